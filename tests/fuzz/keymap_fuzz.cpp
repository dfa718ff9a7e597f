// Fuzz target: the key map file ("fonts\keymap.cfg") read by LoadKeyMapFromBuffer. Whatever
// it holds, every action is one the input handler knows and every button one of the 128 a
// stick can have, also after the joystick map is rebuilt from its own entries; the defaults
// come back after.
#include "fuzz/fuzz.h"

#include "content/keymapwriter.h"
#include "player/keymap.h"

namespace {

void CheckTables()
{
    for (uint32_t action : gKeyActions)
        FuzzCheck(action <= kLastKeyAction);
    for (uint32_t button : gJoystickButtons)
        FuzzCheck(button < kJoystickCaptureButtons || button == kNoJoystickButton);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SetDefaultKeyMap();
    int whole = LoadKeyMapFromBuffer(data, size);
    FuzzCheck(whole == (size >= kKeyMapFileSize ? 1 : 0));
    CheckTables();
    const int32_t own = 2;
    SelectJoystickLayout(&own);
    CheckTables();
    SetDefaultKeyMap();
    return 0;
}

void WriteFuzzSeeds(FuzzSeeds& seeds)
{
    seeds.AddDemoFile("fonts/keymap.cfg");
    kit::KeyMapWriter odd;
    odd.Bind(0, 1);
    odd.Bind(254, kLastKeyAction);
    odd.SetButton(0, 31);
    odd.SetButton(31, 0);
    odd.SetButton(19, 127);
    odd.SetButton(20, 128);
    seeds.Add("edges.cfg", odd.Build());
}
