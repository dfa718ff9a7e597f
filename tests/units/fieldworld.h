// A battlefield for the unit tests (field.h), with the sound manager on the null device
// playing every sound id, a camera over the middle of the map, and helpers to place and tick.
#pragma once
#include "player/camera.h"
#include "player/wraith.h"
#include "support/process.h"
#include "support/soundlog.h"
#include "units/field.h"
#include "units/tank.h"
#include "weapons/weapon.h"
#include "weapons/wreckage.h"
#include "world/imperiumplayer.h"
#include "world/worldgrid.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

class FieldWorld : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(getcwd(m_oldDir, sizeof m_oldDir), nullptr);
        ASSERT_EQ(chdir(m_dir.Path().c_str()), 0);
        kit::ArchiveWriter game;
        ASSERT_TRUE(field::AddModels(game));
        ASSERT_TRUE(SoundLog::Write(m_dir.Path(), game, kSoundCount, {}, 3));
        ASSERT_TRUE(game.Write(m_dir.File("tessarok.cln")));
        ASSERT_TRUE(field::Enter());
        m_sounds.Start();
        m_camera.x = m_camera.z = 60000.0f;
        gCurrentCamera = &m_camera;
    }

    void TearDown() override
    {
        gCurrentCamera = nullptr;
        m_sounds.Stop();
        field::Leave();
        EXPECT_EQ(chdir(m_oldDir), 0);
    }

    static HumanPlayer* Human(int slot) { return static_cast<HumanPlayer*>(gPlayers[slot]); }
    static ImperiumPlayer* Imperium() { return static_cast<ImperiumPlayer*>(gPlayers[8]); }
    static void SetTick(int32_t t) { field::SetTick(t); }
    // Every human player's tank counts as near everywhere (true) or nowhere (false).
    static void TanksNear(bool near) { memset(gTankProximityGrid, near ? 1 : 0, sizeof gTankProximityGrid); }
    static void Block(int x0, int z0, int x1, int z1) { field::Block(x0, z0, x1, z1); }

    // A tank of the type for the owner on the ground at (x, z), in the owner's lists.
    template <class T = TankUnit>
    static T* PlaceTank(int owner, uint8_t type, float x, float z, uint16_t heading = 0)
    {
        T* tank = field::Place<T>(owner, type, x, z, heading);
        EXPECT_NE(tank, nullptr);
        return tank;
    }

    static void RunTick() { field::Tick(); }
    // A tick with the proximity grid built first from the human players' camera subjects.
    static void RunWorldTick()
    {
        BuildTankProximityGrid();
        field::Tick();
    }

    // The objects of a list of a player, newest first.
    static std::vector<WorldObject*> Members(const WorldObject& head)
    {
        std::vector<WorldObject*> out;
        for (WorldObject* o = head.m_pOwnerNext; o; o = o->m_pOwnerNext)
            out.push_back(o);
        return out;
    }

    static constexpr int kSoundCount = 672;
    TempDir m_dir;
    char m_oldDir[4096];
    Camera m_camera;
    SoundLog m_sounds;
};
