// Fuzz target: headless input scripts (TESSAROK_INPUT), read when the host starts and
// played out as their times come; a scripted stick (TESSAROK_JOYSTICK) takes the stick lines.
#include "fuzz/fuzz.h"

#include "host/host.h"
#include "host/hosttime.h"
#include "host/hostwindow.h"

#include <cstdlib>
#include <string>

namespace {

FuzzBytes Text(const std::string& text) { return FuzzBytes(text.begin(), text.end()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteFuzzFile("input.txt", data, size);
    HostShutdown();
    setenv("TESSAROK_INPUT", "input.txt", 1);
    setenv("TESSAROK_JOYSTICK", "axes=6;buttons=12;hats=2;ff=1", 1);
    bool read = HostInit();   // a script it refuses stops the start, with a line on standard error
    unsetenv("TESSAROK_INPUT");
    unsetenv("TESSAROK_JOYSTICK");
    if (read) {
        // Every event's time comes: each verb does its work on the devices and the queue.
        uint32_t before = HostPeekTimeMs();
        HostSetVirtualTime(0xFFFFFFFFu);
        HostMsg msg;
        while (HostPeekMessage(&msg, PM_REMOVE)) {
        }
        HostSetVirtualTime(before);
    }
    HostShutdown();
    // A refused script leaves nothing behind that keeps the host from starting again.
    FuzzCheck(HostInit());
    return 0;
}

void WriteFuzzSeeds(FuzzSeeds& seeds)
{
    seeds.Add("every_verb.txt", Text("# every verb once\n"
                                     "0 key A\n5 keydown LSHIFT\n5 keyup LSHIFT\n10 char 97\n"
                                     "20 move 320 240\n30 click 10 20\n31 rclick 10 20\n32 down 5 5\n"
                                     "33 up 6 6\n40 msg 0x400 -1 4294967295\n50 mouse -5 7\n"
                                     "60 press left\n61 release left\n62 press right\n63 release right\n"
                                     "70 wheel -2\n80 activate 0\n81 activate 1\n90 quit\n"));
    seeds.Add("stick.txt", Text("0 axis 0 -32768\n1 axis 5 32767\n2 hat 1 27000\n3 hat 0 centre\n"
                                "4 button 11 down\n5 button 11 up\n6 fflose\n7 unplug\n8 axis 1 5\n"));
    seeds.Add("stick_refused.txt", Text("0 axis 6 0\n1 hat 2 100\n2 button 12 up\n3 hat 0 36000\n"));
    seeds.Add("refused.txt", Text("10 key A\n\t20 move 5 # the y is missing\n"));
    seeds.Add("backwards.txt", Text("20 key A\r\n10 key B\r\n"));
    // A wait for a file that never comes, and one for a folder that is always there.
    seeds.Add("waits.txt", Text("0 key A\n5 wait no-such-file\n6 key B\n"));
    seeds.Add("wait_passes.txt", Text("0 wait .\n4294967295 key C\n"));
}
