// A battlefield for the unit tests (field.h), with the sound manager on the null device
// playing every sound id, a camera over the middle of the map, and helpers to place and tick.
#pragma once
#include "content/cstwriter.h"
#include "content/kitfile.h"
#include "mission/level.h"
#include "mission/map.h"
#include "platform/startup.h"
#include "player/camera.h"
#include "player/wraith.h"
#include "support/process.h"
#include "support/savedgame.h"
#include "support/soundlog.h"
#include "units/field.h"
#include "units/tank.h"
#include "weapons/weapon.h"
#include "weapons/wreckage.h"
#include "world/sides/imperiumplayer.h"
#include "world/objects/worldgrid.h"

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
        ASSERT_TRUE(AddTestModels(game));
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

    // A test's own models, added after the field's (a name already there is replaced).
    virtual bool AddTestModels(kit::ArchiveWriter&) { return true; }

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

    // The human player's Wraith from the bank at (x, z), driven and followed by the camera.
    static WraithUnit* GiveWraith(int slot, float x, float z, uint16_t heading = 0)
    {
        HumanPlayer* h = Human(slot);
        auto* wraith = static_cast<WraithUnit*>(
            static_cast<WorldObject*>(TakeObject(kTypeWraith, int16_t(h->GetStat(kTypeWraith, 3, 0)))));
        EXPECT_NE(wraith, nullptr);
        if (!wraith)
            return nullptr;
        h->m_pWraith = wraith;
        h->m_pControlledVehicle = h->m_pCameraSubject = wraith;
        EXPECT_TRUE(wraith->Place(h->NewGlobalGuid(), Vec3{x, wraith->m_halfSize.y, z}, heading, 0, 0));
        return wraith;
    }

    // The demo's map of the name copied beside the archive (the map, its depth file and tile
    // packs), named as the level's, the human side at start slot 0 and the Imperium at its own,
    // and read.
    void EnterDemoMap(const std::string& name)
    {
        const std::string demo = TESSAROK_DEMO_DIR;
        for (const std::string& file : {"grids/" + name + ".slk", "grids/depths/" + name + ".dph",
                                        "grids/packs/" + name + "_01.pak", "grids/packs/" + name + "_02.pak",
                                        "grids/packs/" + name + "_03.pak"}) {
            std::string to = m_dir.File(file);
            ASSERT_TRUE(kit::MakeFolders(to.substr(0, to.rfind('/'))));
            ASSERT_TRUE(kit::CopyFile(demo + "/" + file, to)) << file;
        }
        snprintf(gSlkFileName, sizeof gSlkFileName, "%s.slk", name.c_str());
        gLevelHasScript = 0;
        gUseTerrainPaks = 1;
        gGenerateTerrainPaks = 0;
        for (int32_t& owner : gStartSlotOwner)
            owner = -1;
        gStartSlotOwner[0] = 0;
        gStartSlotOwner[8] = 8;
        ASSERT_EQ(LoadMapFile(), 1);
    }
    // What the map reader built, freed (the sites before the bank goes).
    static void LeaveDemoMap()
    {
        FreeCitadelSites();
        FreeMovementPaths();
        for (int32_t& owner : gStartSlotOwner)
            owner = -1;
        gSlkFileName[0] = '\0';
    }

    // The unit saved, recycled, and loaded into a clone from the bank for the same owner
    // (in its lists when the load took).
    template <class T>
    static T* RoundTrip(T* unit, SavedGame& game, int* loaded)
    {
        SaveStream out = game.Writer();
        unit->Save(out);
        EXPECT_FALSE(out.Failed());
        const uint8_t type = unit->m_type;
        const int owner = unit->OwnerSlot();
        unit->UnlinkFromOwnerList();
        unit->Recycle();
        int16_t variant = int16_t(gPlayers[owner]->GetStat(type, kUnitStatModelVariant, 0));
        auto* fresh = static_cast<T*>(static_cast<WorldObject*>(TakeObject(type, variant)));
        gLoadingPlayer = gPlayers[owner];
        SaveStream in = game.Reader();
        *loaded = fresh->Load(in);
        gLoadingPlayer = nullptr;
        if (*loaded)
            gPlayers[owner]->AddObject(fresh);
        return fresh;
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
    FixedCamera m_camera;
    SoundLog m_sounds;
};
