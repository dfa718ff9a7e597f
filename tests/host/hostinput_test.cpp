// The keyboard and mouse devices: records and their numbering, the buffer bound, focus and
// acquisition, the events and the wait, and what the headless script's input lines make.
#include "host/host.h"
#include "host/hostinput.h"
#include "host/hostkeys.h"
#include "host/hosttime.h"
#include "host/hostwindow.h"
#include "support/process.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Feeds key and mouse changes to the input devices and compares the records and window messages
// that come out. InputDevices sets up an acquired keyboard and mouse with an event each and feeds
// them by direct calls. ScriptedInput builds on it: it writes a script file, names it in
// TESSAROK_INPUT and restarts the host, which reads it at its start. Results are cut down to Rec
// and Msg so that expected lists can be written out. Focus, the message queue and the environment
// belong to the whole process, so the TearDown methods put them back.
struct Rec {
    uint32_t offset;
    uint32_t data;
    bool operator==(const Rec& o) const { return offset == o.offset && data == o.data; }
};

// Lets a failed comparison print the values. It has to stay in the namespace of Rec for the test
// library to find it.
std::ostream& operator<<(std::ostream& os, const Rec& r) { return os << "{" << r.offset << ", " << r.data << "}"; }

struct Msg {
    uint32_t message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Msg& o) const { return message == o.message && wParam == o.wParam && lParam == o.lParam; }
};

std::ostream& operator<<(std::ostream& os, const Msg& m)
{
    // Goes back to decimal at the end, because the hex setting stays on the stream and would
    // change the numbers printed after it.
    return os << "{" << m.message << ", " << m.wParam << ", " << std::hex << m.lParam << std::dec << "}";
}

// A keyboard and a mouse set up as the game sets them up, with their events.
class InputDevices : public testing::Test {
protected:
    void SetUp() override
    {
        // Comes first because a device cannot be acquired without focus, and Setup acquires both.
        HostInputFocus(true);
        ASSERT_EQ(HostCreateInput(HOST_INPUT_VERSION, &m_input), HOST_S_OK);
        ASSERT_EQ(HostCreateInputDevice(m_input, HOST_INPUT_SYSKEYBOARD, &m_keyboard), HOST_S_OK);
        ASSERT_EQ(HostCreateInputDevice(m_input, HOST_INPUT_SYSMOUSE, &m_mouse), HOST_S_OK);
        ASSERT_EQ(HostCreateInputEvent(&m_keyEvent), HOST_S_OK);
        ASSERT_EQ(HostCreateInputEvent(&m_mouseEvent), HOST_S_OK);
        // The overflow test counts on these 32 places.
        Setup(m_keyboard, HOST_FORMAT_KEYBOARD, m_keyEvent, 32);
        Setup(m_mouse, HOST_FORMAT_MOUSE, m_mouseEvent, 64);
    }
    void TearDown() override
    {
        HostInputFocus(true);
        // The devices go before the events they signal and the input object they were made from.
        HostReleaseInputDevice(m_keyboard);
        HostReleaseInputDevice(m_mouse);
        HostCloseInputEvent(m_keyEvent);
        HostCloseInputEvent(m_mouseEvent);
        HostReleaseInput(m_input);
        HostMsg msg;
        // Empties the queue, so that messages left here do not turn up in the next test.
        while (HostPeekMessage(&msg, PM_REMOVE)) {
        }
    }
    static void Setup(HostInputDevice* d, int format, HostInputEvent* e, uint32_t size)
    {
        // The format has to be set before the acquire at the end, which is refused without one.
        ASSERT_EQ(HostSetInputFormat(d, format), HOST_S_OK);
        // Foreground is what makes the device go away when focus is lost.
        ASSERT_EQ(HostSetInputCooperation(d, nullptr, HOST_INPUT_NONEXCLUSIVE | HOST_INPUT_FOREGROUND), HOST_S_OK);
        ASSERT_EQ(HostSetInputNotification(d, e), HOST_S_OK);
        ASSERT_EQ(HostSetInputBufferSize(d, size), HOST_S_OK);
        ASSERT_EQ(HostAcquireInputDevice(d), HOST_S_OK);
    }
    // Everything the device holds, and the read's result.
    static std::vector<HostInputRecord> Read(HostInputDevice* d, HostResult* result = nullptr)
    {
        // As large as the mouse's buffer, the bigger of the two, so one read takes everything
        // held.
        std::vector<HostInputRecord> out(64);
        uint32_t count = uint32_t(out.size());
        // Count goes in as the room in the buffer and comes back as the number of records read,
        // which the resize below relies on.
        HostResult r = HostReadInput(d, out.data(), &count);
        if (result)
            *result = r;
        out.resize(count);
        return out;
    }
    // Leaves out the sequence number and the time, which differ from run to run.
    static std::vector<Rec> Plain(const std::vector<HostInputRecord>& records)
    {
        std::vector<Rec> out;
        for (const HostInputRecord& r : records)
            out.push_back({r.offset, r.data});
        return out;
    }

    HostInput* m_input = nullptr;
    HostInputDevice* m_keyboard = nullptr;
    HostInputDevice* m_mouse = nullptr;
    HostInputEvent* m_keyEvent = nullptr;
    HostInputEvent* m_mouseEvent = nullptr;
};


TEST_F(InputDevices, RecordsOfBothDevicesShareOneNumbering)
{
    uint32_t before = HostTimeMs();
    HostInputKey(0x1E, true);
    HostInputMouse(HOST_MOUSE_X, -7);
    HostInputMouse(HOST_MOUSE_Y, 0);   // no move, no record
    HostInputMouse(HOST_MOUSE_LEFT, 1);
    HostInputKey(0x1E, false);
    std::vector<HostInputRecord> keys = Read(m_keyboard);
    std::vector<HostInputRecord> mouse = Read(m_mouse);
    EXPECT_EQ(Plain(keys), (std::vector<Rec>{{0x1E, 0x80}, {0x1E, 0}}));
    // A move to the left arrives as an unsigned value, so a reader has to turn it back into a
    // signed one.
    EXPECT_EQ(Plain(mouse), (std::vector<Rec>{{HOST_MOUSE_X, uint32_t(-7)}, {HOST_MOUSE_LEFT, 0x80}}));
    ASSERT_EQ(keys.size(), 2u);
    ASSERT_EQ(mouse.size(), 2u);
    // If the first key is n, the move is n + 1, the button n + 2 and the key's release n + 3. The
    // zero move uses up no number. A reader of both devices can put their records back in order
    // this way.
    EXPECT_EQ(mouse[0].sequence, keys[0].sequence + 1);
    EXPECT_EQ(mouse[1].sequence, keys[0].sequence + 2);
    EXPECT_EQ(keys[1].sequence, keys[0].sequence + 3);
    EXPECT_GE(keys[0].timeMs, before);
    // A read takes what it returns.
    EXPECT_TRUE(Read(m_keyboard).empty());
}

TEST_F(InputDevices, MoreKeysThanTheBufferHoldsOverflowOnce)
{
    // 33 records for 32 places, going round ten key codes from 2 to 11. Even steps press and odd
    // ones release.
    for (int i = 0; i < 33; ++i)
        HostInputKey(uint8_t(2 + (i % 10)), (i & 1) == 0);
    HostResult r = HOST_S_OK;
    std::vector<HostInputRecord> first = Read(m_keyboard, &r);
    // The overflow is reported along with the records, so a reader must still use what it got.
    EXPECT_EQ(r, HOST_INPUT_BUFFEROVERFLOW);
    ASSERT_EQ(first.size(), 32u);
    // The oldest are kept; the 33rd is the one lost.
    EXPECT_EQ(first[0].offset, 2u);
    // Step 31 has code 3. Had the oldest record been dropped instead, the last would be step 32
    // with code 4.
    EXPECT_EQ(first[31].offset, uint32_t(2 + 31 % 10));
    std::vector<HostInputRecord> second = Read(m_keyboard, &r);
    EXPECT_EQ(r, HOST_S_OK);
    EXPECT_TRUE(second.empty());
    // A read smaller than what is held leaves the rest.
    for (int i = 0; i < 3; ++i)
        HostInputKey(0x10, true);
    // Three presses with no release between them made three records: HostInputKey does not filter
    // repeats. One is read here and two are left.
    HostInputRecord one;
    uint32_t count = 1;
    EXPECT_EQ(HostReadInput(m_keyboard, &one, &count), HOST_S_OK);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(Read(m_keyboard).size(), 2u);
}

TEST_F(InputDevices, FocusLossTakesTheDevicesAwayUntilFocusReturns)
{
    HostSetKeyDown(0x2A, true);
    HostInputKey(0x1E, true);
    HostInputFocus(false);
    EXPECT_FALSE(HostIsKeyDown(0x2A));   // held keys are forgotten
    EXPECT_FALSE(HostInputMouseAcquired());
    HostInputKey(0x1F, true);            // nobody hears this one
    HostResult r = HOST_S_OK;
    EXPECT_TRUE(Read(m_keyboard, &r).empty());
    // Only the first read after the loss says that the device was taken away; from the second on
    // it is simply not acquired.
    EXPECT_EQ(r, HOST_E_READFAULT);
    Read(m_keyboard, &r);
    EXPECT_EQ(r, HOST_E_NOTACQUIRED);
    // Acquiring again has to wait for focus, and focus alone does not do it: the game must make
    // the call.
    EXPECT_EQ(HostAcquireInputDevice(m_keyboard), HOST_E_ACCESSDENIED);
    HostInputFocus(true);
    EXPECT_EQ(HostAcquireInputDevice(m_keyboard), HOST_S_OK);
    // Acquiring twice does no harm and is told apart by its result.
    EXPECT_EQ(HostAcquireInputDevice(m_keyboard), HOST_S_FALSE);
    EXPECT_TRUE(Read(m_keyboard, &r).empty());   // nothing from before survives
    EXPECT_EQ(r, HOST_S_OK);
    // Unacquired by the game: not acquired, and its buffer is emptied.
    HostInputMouse(HOST_MOUSE_X, 3);
    EXPECT_EQ(HostUnacquireInputDevice(m_mouse), HOST_S_OK);
    Read(m_mouse, &r);
    EXPECT_EQ(r, HOST_E_NOTACQUIRED);
    // A device without a data format cannot be acquired at all.
    HostInputDevice* bare = nullptr;
    ASSERT_EQ(HostCreateInputDevice(m_input, HOST_INPUT_SYSMOUSE, &bare), HOST_S_OK);
    EXPECT_EQ(HostAcquireInputDevice(bare), HOST_E_INVALIDARG);
    // A mouse does not take the keyboard's format.
    EXPECT_EQ(HostSetInputFormat(bare, HOST_FORMAT_KEYBOARD), HOST_E_INVALIDARG);
    HostReleaseInputDevice(bare);
}

TEST_F(InputDevices, EventsAreSetByRecordsAndResetByTheWait)
{
    // The place in this array is the result of the wait: 0 for the mouse, 1 for the keyboard, and
    // 2, the number of events, for a message.
    HostInputEvent* events[2] = {m_mouseEvent, m_keyEvent};
    HostMsg msg;
    // A message left in the queue would end the waits below at once.
    while (HostPeekMessage(&msg, PM_REMOVE)) {
    }
    EXPECT_EQ(HostWaitForInputOrMessage(2, events, 0), HOST_WAIT_TIMEOUT);
    uint32_t start = HostTimeMs();
    EXPECT_EQ(HostWaitForInputOrMessage(2, events, 30), HOST_WAIT_TIMEOUT);
    // Unsigned subtraction gives the right time even if the clock wraps in between.
    EXPECT_GE(HostTimeMs() - start, 30u);

    // The key comes first in time, yet the wait reports the mouse first, because the order of the
    // array decides.
    HostInputKey(0x1E, true);
    HostInputMouse(HOST_MOUSE_Y, 2);
    EXPECT_TRUE(HostIsInputEventSet(m_keyEvent));
    HostPostMessage(nullptr, WM_USER, 0, 0);
    // The first signalled event comes first, each once; then the waiting message.
    EXPECT_EQ(HostWaitForInputOrMessage(2, events, 0), 0u);
    EXPECT_EQ(HostWaitForInputOrMessage(2, events, 0), 1u);
    EXPECT_EQ(HostWaitForInputOrMessage(2, events, 0), 2u);
    EXPECT_FALSE(HostIsInputEventSet(m_keyEvent));
    // The wait only tells of the message and leaves it in the queue, so it has to be taken out
    // before the next wait can time out.
    ASSERT_TRUE(HostPeekMessage(&msg, PM_REMOVE));
    // Times out although the records have not been read: an event tells of new records, not of
    // ones still held.
    EXPECT_EQ(HostWaitForInputOrMessage(2, events, 0), HOST_WAIT_TIMEOUT);
    // A device that is not acquired gets no records and sets no event.
    HostUnacquireInputDevice(m_keyboard);
    HostInputKey(0x1E, false);
    EXPECT_FALSE(HostIsInputEventSet(m_keyEvent));
}

TEST_F(InputDevices, AnInjectedFailureHitsTheCallAfterTheSkippedOnes)
{
    // Skip one call, then fail one. Creation a passes, b fails, and c passes again because the
    // failure is used up.
    HostInjectInputFailure(HostInputCall::CreateDevice, 1, HOST_E_OUTOFMEMORY);
    HostInputDevice* a = nullptr;
    HostInputDevice* b = nullptr;
    HostInputDevice* c = nullptr;
    EXPECT_EQ(HostCreateInputDevice(m_input, HOST_INPUT_SYSMOUSE, &a), HOST_S_OK);
    EXPECT_EQ(HostCreateInputDevice(m_input, HOST_INPUT_SYSMOUSE, &b), HOST_E_OUTOFMEMORY);
    EXPECT_EQ(b, nullptr);
    EXPECT_EQ(HostCreateInputDevice(m_input, HOST_INPUT_SYSMOUSE, &c), HOST_S_OK);
    HostReleaseInputDevice(a);
    HostReleaseInputDevice(c);
}

// Restarts the headless host with a script of input lines (times from now on), lets its
// time pass and collects the records and messages it made.
class ScriptedInput : public InputDevices {
protected:
    void TearDown() override
    {
        // The script is read when the host starts, so the variable must be gone before the
        // restart. The base class then needs a running host for its own cleaning up.
        HostShutdown();
        unsetenv("TESSAROK_INPUT");
        ASSERT_TRUE(HostInit());
        InputDevices::TearDown();
    }
    bool Run(const std::vector<std::string>& lines)
    {
        // The input devices outlive the restart: the tests go on reading through the same
        // pointers.
        HostShutdown();
        // The 10 ms give the host time to start before the first line is due. The lines then
        // follow 1 ms apart, which keeps their order.
        uint32_t start = HostTimeMs() + 10;
        FILE* f = fopen(m_dir.File("input.txt").c_str(), "w");
        if (!f)
            return false;
        for (size_t i = 0; i < lines.size(); ++i)
            fprintf(f, "%u %s\n", start + uint32_t(i), lines[i].c_str());
        fclose(f);
        setenv("TESSAROK_INPUT", m_dir.File("input.txt").c_str(), 1);
        if (!HostInit())
            return false;
        // Long enough for the last line. With five lines it is due 14 ms from the start, and the
        // sleep is 25 ms.
        HostSleep(20 + uint32_t(lines.size()));
        m_messages.clear();
        HostMsg msg;
        while (HostPeekMessage(&msg, PM_REMOVE))
            m_messages.push_back({msg.message, msg.wParam, msg.lParam});
        return true;
    }
    TempDir m_dir;
    std::vector<Msg> m_messages;
};

TEST_F(ScriptedInput, EachInputLineMakesTheRecordsAndMessagesOfItsDevice)
{
    const HostKey& a = *HostFindKeyByName("A");
    const HostKey& sysrq = *HostFindKeyByName("SYSRQ");
    struct Case {
        std::vector<std::string> lines;
        std::vector<Rec> keys;
        std::vector<Rec> mouse;
        std::vector<Msg> messages;
    };
    // Records keep the raw moves while messages carry the clamped cursor. After moves of 5, -3 and
    // 0, 7 the cursor is at (5, 7) and not (5, 4), as it had stopped at row 0. The cursor begins
    // at (0, 0) in each case, since Run restarts the host. A wheel turn makes a record but no
    // message.
    const Case cases[] = {
        {{"key A"},
         {{0x1E, 0x80}, {0x1E, 0}},
         {},
         {{WM_KEYDOWN, 'A', HostKeyLParam(a, false, false)},
          {WM_CHAR, 'a', HostKeyLParam(a, false, false)},
          {WM_KEYUP, 'A', HostKeyLParam(a, true, false)}}},
        // Auto-repeat of a key already down makes messages but no second record.
        {{"keydown SYSRQ", "keydown SYSRQ", "keyup SYSRQ"},
         {{0xB7, 0x80}, {0xB7, 0}},
         {},
         {{WM_KEYDOWN, 44, HostKeyLParam(sysrq, false, false)},
          {WM_KEYDOWN, 44, HostKeyLParam(sysrq, false, false)},
          {WM_KEYUP, 44, HostKeyLParam(sysrq, true, false)}}},
        // Relative moves; the cursor of the messages stays on the screen.
        {{"mouse 5 -3", "mouse 0 7"},
         {},
         {{HOST_MOUSE_X, 5}, {HOST_MOUSE_Y, uint32_t(-3)}, {HOST_MOUSE_Y, 7}},
         {{WM_MOUSEMOVE, 0, MakeLParam(5, 0)}, {WM_MOUSEMOVE, 0, MakeLParam(5, 7)}}},
        {{"mouse 10 10", "press left", "press right", "release left", "release right"},
         {},
         {{HOST_MOUSE_X, 10}, {HOST_MOUSE_Y, 10}, {HOST_MOUSE_LEFT, 0x80}, {HOST_MOUSE_RIGHT, 0x80},
          {HOST_MOUSE_LEFT, 0}, {HOST_MOUSE_RIGHT, 0}},
         {{WM_MOUSEMOVE, 0, MakeLParam(10, 10)},
          {WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(10, 10)},
          {WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, MakeLParam(10, 10)},
          {WM_LBUTTONUP, MK_RBUTTON, MakeLParam(10, 10)},
          {WM_RBUTTONUP, 0, MakeLParam(10, 10)}}},
        {{"wheel -2"}, {}, {{HOST_MOUSE_WHEEL, uint32_t(-2 * HOST_WHEEL_NOTCH)}}, {}},
        // Away from the window nothing reaches the devices; back, they must be taken again.
        {{"activate 0", "key B", "mouse 1 0", "activate 1", "key C"},
         {},
         {},
         {{WM_ACTIVATEAPP, 0, 0},
          {WM_ACTIVATE, WA_INACTIVE, 0},
          {WM_KEYDOWN, 'B', HostKeyLParam(*HostFindKeyByName("B"), false, false)},
          {WM_CHAR, 'b', HostKeyLParam(*HostFindKeyByName("B"), false, false)},
          {WM_KEYUP, 'B', HostKeyLParam(*HostFindKeyByName("B"), true, false)},
          {WM_MOUSEMOVE, 0, MakeLParam(1, 0)},
          {WM_ACTIVATEAPP, 1, 0},
          {WM_ACTIVATE, WA_ACTIVE, 0},
          {WM_SETFOCUS, 0, 0},
          {WM_KEYDOWN, 'C', HostKeyLParam(*HostFindKeyByName("C"), false, false)},
          {WM_CHAR, 'c', HostKeyLParam(*HostFindKeyByName("C"), false, false)},
          {WM_KEYUP, 'C', HostKeyLParam(*HostFindKeyByName("C"), true, false)}}},
    };
    for (const Case& c : cases) {
        std::string label = c.lines[0];
        // Focus has to be there before the devices are taken, and old records are read away so
        // that only those of this case are compared.
        HostInputFocus(true);
        HostAcquireInputDevice(m_keyboard);
        HostAcquireInputDevice(m_mouse);
        Read(m_keyboard);
        Read(m_mouse);
        ASSERT_TRUE(Run(c.lines)) << label;
        // The result is not checked, as the last case ends with the devices not acquired and an
        // empty list is what it expects.
        HostResult r;
        EXPECT_EQ(Plain(Read(m_keyboard, &r)), c.keys) << label;
        EXPECT_EQ(Plain(Read(m_mouse, &r)), c.mouse) << label;
        EXPECT_EQ(m_messages, c.messages) << label;
    }
}

// A wait outside the message loop sees Escape held while the script holds it, though it
// takes no message; the key's messages wait in the queue for the loop after the wait.
TEST_F(ScriptedInput, AWaitThatTakesNoMessagesSeesAHeldKey)
{
    HostShutdown();
    const uint32_t start = HostTimeMs();
    FILE* f = fopen(m_dir.File("input.txt").c_str(), "w");
    ASSERT_NE(f, nullptr);
    // Down at 50 ms and up at 100 ms. The checks fall at about 0, 60 and 110 ms: before, during
    // and after the hold.
    fprintf(f, "%u keydown ESCAPE\n%u keyup ESCAPE\n", start + 50, start + 100);
    fclose(f);
    setenv("TESSAROK_INPUT", m_dir.File("input.txt").c_str(), 1);
    ASSERT_TRUE(HostInit());
    const uint8_t escape = HostFindKeyByName("ESCAPE")->vk;
    EXPECT_FALSE(HostAsyncKeyHeld(escape));
    HostSleep(60);
    EXPECT_TRUE(HostAsyncKeyHeld(escape));
    EXPECT_FALSE(HostAsyncKeyHeld('A'));
    HostSleep(50);
    EXPECT_FALSE(HostAsyncKeyHeld(escape));
    std::vector<uint32_t> messages;
    HostMsg msg;
    while (HostPeekMessage(&msg, PM_REMOVE))
        messages.push_back(msg.message);
    // Looking at the key state took nothing from the queue.
    EXPECT_EQ(messages, (std::vector<uint32_t>{WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
}

// A wait holds the script until its file exists; the lines after it keep their distance
// from it, counted from the moment the file was seen.
TEST_F(ScriptedInput, AWaitHoldsTheLinesAfterItUntilItsFileExists)
{
    HostShutdown();
    const std::string file = m_dir.File("go");
    const uint32_t start = HostTimeMs();
    FILE* f = fopen(m_dir.File("input.txt").c_str(), "w");
    ASSERT_NE(f, nullptr);
    // B is written 30 ms after the wait, and that distance is what counts, not its own time of 40
    // ms.
    fprintf(f, "%u key A\n%u wait %s\n%u key B\n", start + 5, start + 10, file.c_str(), start + 40);
    fclose(f);
    setenv("TESSAROK_INPUT", m_dir.File("input.txt").c_str(), 1);
    ASSERT_TRUE(HostInit());
    // Empties the queue and returns the letters of the keys pressed, so a later call sees only new
    // ones.
    auto keys = [] {
        std::string down;
        HostMsg msg;
        while (HostPeekMessage(&msg, PM_REMOVE))
            if (msg.message == WM_KEYDOWN)
                down += char(msg.wParam);
        return down;
    };
    // Far beyond the time written for B, so a script that did not hold would give AB.
    HostSleep(500);
    EXPECT_EQ(keys(), "A");
    // The unnamed stream closes at the end of this statement, so the file is complete before the
    // sleep.
    std::ofstream(file) << "go\n";
    HostSleep(15);
    EXPECT_EQ(keys(), "") << "B comes 30 ms after the wait ends";
    // 45 ms in all since the file was made, past the 30 that B needs.
    HostSleep(30);
    EXPECT_EQ(keys(), "B");
}

TEST_F(ScriptedInput, AButtonOtherThanLeftOrRightStopsTheStart)
{
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Run({"press middle"}));
    // Run also returns false when it cannot write the script, so the message shows that the line
    // itself was refused.
    EXPECT_NE(testing::internal::GetCapturedStderr().find("expected left or right"), std::string::npos);
}

}  // namespace
