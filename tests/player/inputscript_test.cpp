// A headless input script through the host into PollInput, driven the way the mission loop
// drives it: the wait over the two events and the window queue, the window procedure for
// the queue, and the game tick running on.
#include "inputfixture.h"

#include "host/host.h"
#include "host/hosttime.h"
#include "platform/startup.h"
#include "support/process.h"

#include <cstdio>
#include <cstdlib>

namespace {

class InputScriptTest : public InputWorld {
protected:
    void TearDown() override
    {
        HostShutdown();
        unsetenv("TESSAROK_INPUT");
        EXPECT_TRUE(HostInit());
        gAppActive = 0;
        InputWorld::TearDown();
    }
    TempDir m_dir;
};

TEST_F(InputScriptTest, ScriptedKeysMovesAndButtonsReachTheHandlersInOrder)
{
    // Times are from the start of the mission clock; a tick is 32 ms.
    struct Line {
        uint32_t at;
        const char* command;
    };
    const Line lines[] = {
        {20, "key W"},          // tick 0: thrown away
        {40, "mouse 3 4"},      // tick 1: thrown away
        {100, "keydown W"},     {110, "mouse 5 -6"}, {120, "press left"}, {130, "wheel 1"},
        {140, "activate 0"},    // W and the left button are let go while the window is away
        {150, "keyup W"},       {160, "release left"},
        {170, "activate 1"},    {200, "key S"},      {210, "press right"}, {220, "release right"},
    };
    uint32_t start = HostTimeMs() + 5;
    std::string path = m_dir.File("input.txt");
    FILE* f = fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    for (const Line& l : lines)
        fprintf(f, "%u %s\n", start + l.at, l.command);
    fclose(f);
    HostShutdown();
    setenv("TESSAROK_INPUT", path.c_str(), 1);
    ASSERT_TRUE(HostInit());

    gAppActive = 1;
    m_wraith.StartMoveForward(1.0f);   // held from before: only the release on return ends it
    HostInputEvent* events[2] = {gMouseEvent, gKeyboardEvent};
    while (int32_t(HostTimeMs() - start) < 300) {
        gGameTick = int32_t(int64_t(HostTimeMs()) - int64_t(start)) / 32;
        uint32_t r = HostWaitForInputOrMessage(2, events, 0);
        if (r < 2) {
            PollInput(nullptr);
        } else if (r == 2) {
            HostMsg msg;
            while (HostPeekMessage(&msg, PM_REMOVE))
                MainWndProc(nullptr, msg.message, msg.wParam, msg.lParam);
        } else {
            HostSleep(4);   // a frame
        }
    }

    // The first two records came before the game ran and were thrown away; W was held
    // and then let go on the return with the left button; the mouse turned the turret and
    // the gun; the wheel does nothing.
    EXPECT_EQ(m_wraith.m_heldBits, 0u);
    EXPECT_EQ(m_wraith.m_axis3, MouseSteerX(2));   // 5 x 0.45
    EXPECT_EQ(m_wraith.m_axis2, -2);               // -6 x 0.45, negated by the y curve
    EXPECT_EQ(Queued(m_wraith), (std::vector<uint8_t>{TANK_FIRE_WEAPON1, TANK_END_FIRE1, TANK_END_FIRE2,
                                                      TANK_FIRE_WEAPON2, TANK_END_FIRE2}));
}

}  // namespace
