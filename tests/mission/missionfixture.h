// The demo mission played in process: the game-wide tables a mission needs, a local session
// with slot 0 the local player, the demo folder's archives, and PlayLevel driven frame by
// frame on a mission clock the test sets, with a look at the world before it is torn down.
#pragma once
#include "host/hosttime.h"
#include "mission/missionloop.h"
#include "mission/missionsetup.h"
#include "net/netgame.h"
#include "player/hudmessages.h"
#include "player/wraith.h"
#include "support/worldsum.h"
#include "platform/gameclock.h"
#include "platform/startup.h"
#include "shell/shell.h"
#include "support/missiontables.h"
#include "ui/uifixture.h"
#include "world/sides/humanplayer.h"
#include "world/units/unit.h"
#include "world/maths/util3d.h"
#include "world/objects/typecodes.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

// Whether the text shows on the HUD's message line or waits to: once its owner is out of the
// game the head-up display (and so its message line) is no longer drawn.
inline bool PostedToHud(const char* text)
{
    if (!gHudMessages)
        return false;
    if (strcmp(gHudMessages->m_shown, text) == 0)
        return true;
    for (int line = 0; line < kHudMessageLines; ++line)
        for (int i = 0; i < gHudMessages->m_count[line]; ++i)
            if (strcmp(gHudMessages->m_queued[line][(gHudMessages->m_head[line] + i) % kHudMessageSlots], text) == 0)
                return true;
    return false;
}

// A unit of a test's own class for the player, in its list of units (not in the world grid).
template <typename U>
U* AddUnitTo(Player* p)
{
    auto* u = new U;
    u->m_type = kTypeSoldier;
    u->m_flags = kObjectMobile | kObjectUnit;
    u->m_guid = p->NewGlobalGuid();
    u->m_hitPoints = 10;
    p->AddObject(u);
    return u;
}

class DemoMission : public testing::Test {
protected:
    void SetUp() override
    {
        OpenTestDisplay();
        ASSERT_NE(getcwd(m_oldDir, sizeof m_oldDir), nullptr);
        ASSERT_EQ(chdir(TESSAROK_DEMO_DIR), 0);
        EnterMissionGame("Hacker", m_level);
        gAppActive = 1;
        gShellQuit = 0;
        s_this = this;
    }
    void TearDown() override
    {
        gMissionTraceHook = nullptr;
        s_this = nullptr;
        m_onFrame = nullptr;
        m_onLoopStart = nullptr;
        LeaveMissionGame();
        gShellQuit = 0;
        EXPECT_EQ(chdir(m_oldDir), 0);
    }

    static HumanPlayer* Human(int slot) { return static_cast<HumanPlayer*>(gPlayers[slot]); }

    // Plays the demo level: after set-up, onSetUp runs once; then each frame sets the mission
    // clock to its milliseconds and runs MissionFrame, until frameMs is empty, when the
    // mission is asked to end; beforeTeardown sees the world as the loop left it.
    void Play(std::vector<uint32_t> frameMs, std::function<void()> onSetUp = {},
              std::function<void()> beforeTeardown = {})
    {
        m_frames = std::move(frameMs);
        m_next = 0;
        m_onSetUp = std::move(onSetUp);
        m_beforeTeardown = std::move(beforeTeardown);
        m_steps.clear();
        gMissionTraceHook = Note;
        PlayLevel();
        gMissionTraceHook = nullptr;
    }

    // Frames every 16 ms of the mission clock up to ms.
    static std::vector<uint32_t> FramesUpTo(uint32_t ms)
    {
        std::vector<uint32_t> frames;
        for (uint32_t t = 16; t <= ms; t += 16)
            frames.push_back(t);
        return frames;
    }

    // A sum over every object of the players and the human players' Wraiths (type, GUID,
    // position, heading, hit points), the shared random table's index (unless left out: a
    // restored mission's table is read from its start again) and the game tick.
    static uint64_t WorldChecksum(bool withRandomIndex = true)
    {
        WorldSum sum;
        ForEachPlayersObject([&](const WorldObject* o) {
            sum.Mix(o->m_type);
            sum.Mix(o->m_guid);
            sum.MixPosition(*o);
            sum.Mix(o->m_heading);
            sum.Mix(uint64_t(uint32_t(o->m_hitPoints)));
        });
        if (withRandomIndex)
            sum.Mix(uint64_t(gRandomIndex));
        sum.Mix(uint64_t(gGameTick));
        return sum.sum;
    }

    const char* m_level = "demo.lfl";   // the level played; a derived fixture may name another
    std::vector<std::string> m_steps;   // the mission's steps as set-up, ticks and teardown name them
    // Runs before each frame with its index, once the frame's clock is set (as the input code
    // runs before the frame's ticks).
    std::function<void(size_t)> m_onFrame;
    // Runs once when the loop calls its first frame, before the test sets the clock: the mission
    // as PlayLevel started it.
    std::function<void()> m_onLoopStart;

private:
    static void Note(const char* step)
    {
        DemoMission* self = s_this;
        if (!self)
            return;
        std::string s = step;
        if (s != "BuildTankProximityGrid" && s != "RunMissionScripts" && s != "UpdateCockpitGunRecoil")
            self->m_steps.push_back(s);
        if (s == "PersistentDataInit done") {
            if (self->m_onSetUp)
                self->m_onSetUp();
            gMissionFrameCallback = Frame;
        } else if (s == "TeardownMission" && self->m_beforeTeardown) {
            self->m_beforeTeardown();
        }
    }
    static void Frame()
    {
        DemoMission* self = s_this;
        if (self->m_next == 0 && self->m_onLoopStart)
            self->m_onLoopStart();
        if (self->m_next >= self->m_frames.size()) {
            RequestMissionExit();
            return;
        }
        // A little past the millisecond, so that the frame's clock reads stay in its tick.
        gGameClockBase = HostTimeMs() - self->m_frames[self->m_next] - 2;
        if (self->m_onFrame)
            self->m_onFrame(self->m_next);
        ++self->m_next;
        MissionFrame();
    }

    static inline DemoMission* s_this = nullptr;
    std::vector<uint32_t> m_frames;

protected:
    size_t m_next = 0;   // frames run

private:
    std::function<void()> m_onSetUp;
    std::function<void()> m_beforeTeardown;
    char m_oldDir[4096];
};
