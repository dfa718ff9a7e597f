// A small world for the Wraith's tests: the ten players, flat terrain that a test may shape
// cell by cell (heights, flags, depths), the object bank on a game archive with a Wraith
// model made by the content kit (body, turret and gun points, four muzzle points), the
// Wraith's statistics set by the test, the message, record and weapon-record pools, and the
// sound manager on the null device with its log.
#pragma once
#include "content/archivewriter.h"
#include "content/bdmwriter.h"
#include "content/bmpwriter.h"
#include "content/palette.h"
#include "mission/missionloop.h"
#include "net/netgame.h"
#include "net/session.h"
#include "platform/archive.h"
#include "platform/gameclock.h"
#include "platform/nodepool.h"
#include "platform/startup.h"
#include "player/camera.h"
#include "player/hudmessages.h"
#include "player/input.h"
#include "player/wraith.h"
#include "render/depthgrid.h"
#include "render/terrain.h"
#include "render/terrainheight.h"
#include "support/loneplayers.h"
#include "support/process.h"
#include "support/soundlog.h"
#include "ui/namedbitmap.h"
#include "units/unitstats.h"
#include "weapons/weapon.h"
#include "world/sides/humanplayer.h"
#include "world/objects/levelblocks.h"
#include "world/objects/obbank.h"
#include "world/objects/objtype.h"
#include "world/objects/proximity.h"
#include "world/objects/tickmessage.h"
#include "world/objects/weaponrecord.h"
#include "world/objects/weapontable.h"
#include "world/objects/worldgrid.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

// A launcher that counts its firings; it fires while it has ammunition.
class CountingWeapon : public Weapon {
public:
    CountingWeapon(WorldObject* owner, WeaponRecord* record, int32_t ammunition) : Weapon(owner, record, 0xFFFF, nullptr)
    {
        m_ammunition = ammunition;
    }
    int Fire(const Matrix34& frame) override
    {
        ++fires;
        lastFrame = frame;
        speedAtFire = m_pRecord ? m_pRecord->m_speed : 0.0f;
        if (m_ammunition == 0)
            return kWeaponEmpty;
        if (m_ammunition > 0)
            --m_ammunition;
        return kWeaponFired;
    }
    int FireAngles(uint16_t, uint16_t, uint16_t, const Matrix34& frame) override { return Fire(frame); }
    void Launch(const Vec3&, const Matrix34&, uint16_t, uint16_t, uint16_t) override {}

    int fires = 0;
    float speedAtFire = 0.0f;
    Matrix34 lastFrame{};
};

class WraithWorld : public ::testing::Test {
protected:
    // The fixture Wraith's model: half sizes (90, 55, 140), so the hover height is 155.
    static constexpr float kHover = 155.0f;
    static constexpr float kCentre = 65536.0f + 256.0f;
    static constexpr int32_t kBaseSpeed = 60;
    static constexpr int kSounds = 100;

    static kit::Bytes WraithModel()
    {
        kit::BdmNode hull = kit::MakeBox({90, 30, 140}, {0, 40, 0}, 0);
        kit::BdmNode turret = kit::MakeBox({50, 20, 50}, {0, 20, 0}, 0);
        kit::BdmNode gun = kit::MakeBox({30, 8, 70}, {0, 0, 70}, 0);
        kit::BdmCollision collision;
        collision.radius = 170;
        collision.halfSize = {90, 55, 140};
        collision.spheres = {{{0, 40, 60}, 95}, {{0, 40, -60}, 95}, {{0, 95, 0}, 55}, {{0, 95, 110}, 25}};
        return kit::BuildTurretedBdm(300, {"fixture.bmp"}, hull, turret, gun, collision, 2, 1,
                                     {kit::Point{0, 70, 0}, kit::Point{0, 20, 30}, kit::Point{0, 0, 0}},
                                     {{-20, 95, 200}, {20, 95, 200}, {-40, 80, 120}, {40, 80, 120}}, {});
    }

    void SetUp() override
    {
        ASSERT_NE(getcwd(m_oldDir, sizeof m_oldDir), nullptr);
        ASSERT_EQ(chdir(m_dir.Path().c_str()), 0);
        BuildTrigTables();
        BuildReciprocalTable();
        FillRandomTable();
        gRandomIndex = 0;
        BuildObjectTypeTable();
        kit::ArchiveWriter game;
        kit::Picture bitmap(8, 8, 9);
        bitmap.colours = kit::DemoPalette();
        ASSERT_TRUE(game.AddStored("bitmaps\\fixture.bmp", kit::BuildBmp(bitmap).Data()));
        ASSERT_TRUE(game.AddStored("models\\ppt1t.bdm", WraithModel().Data()));
        ASSERT_TRUE(SoundLog::Write(m_dir.Path(), game, kSounds, {}));
        AddContent(game);
        ASSERT_TRUE(game.Write(m_dir.File("tessarok.cln")));
        LoadArchiveDirectories();
        ResetNamedBitmaps();
        BeginLevelBlocks();
        m_sounds.Start();
        gSessionState = kSessionNone;

        gObjectRecordPool.Init(8, kNodeObjectRecord, 8);
        gSmallMessagePool.Init(8, kNodeSmallTickMessage, 8, 0);
        gMediumMessagePool.Init(8, kNodeMediumTickMessage, 8, 0);
        gLargeMessagePool.Init(8, kNodeLargeTickMessage, 8, 0);
        gWeaponRecordPool.Init(8, kNodeWeaponRecord, 8);
        CreateLonePlayers();
        memset(gTankProximityGrid, 0, sizeof gTankProximityGrid);
        ASSERT_EQ(AllocTerrainCells(), 1);
        gIsMultiplayer = 0;
        gNetGame = nullptr;
        gTickingPlayer = nullptr;
        gGodModeLevel = 0;
        gUnlimitedAmmo = 0;
        gJoystickPresent = 0;
        SetTick(100);
        CreateHudMessages();

        for (UnitStats& s : m_wraithStats) {
            for (int32_t& a : s.m_attributes)
                a = 0;
            s.m_attributes[kUnitStatHitPoints] = 1000;
            s.m_attributes[kUnitStatSpeed] = kBaseSpeed;
            s.m_attributes[kUnitStatPrice] = 1000;
        }
        m_savedStats = gObjectTypes[kTypeWraith].humanStats;
        m_savedLevels = gObjectTypes[kTypeWraith].humanLevelCount;
        gObjectTypes[kTypeWraith].humanStats = m_wraithStats;
        gObjectTypes[kTypeWraith].humanLevelCount = 4;

        m_human = static_cast<HumanPlayer*>(gPlayers[0]);
        for (int t = 0; t < kWeaponCount; ++t)
            m_human->m_techLevels[t] = -1;
        m_human->m_techLevels[kTypeWraith] = 0;
        for (int t : {0, 1, 5}) {
            WeaponRecord* r = TakeWeaponRecord();
            ASSERT_NE(r, nullptr);
            r->m_projectileType = uint8_t(t);
            r->m_speed = 100.0f;
            r->m_ammunition = 20;
            m_human->m_pWraithRecords[t] = r;
        }
        m_wraith = static_cast<WraithUnit*>(static_cast<WorldObject*>(TakeObject(kTypeWraith, 0)));
        ASSERT_NE(m_wraith, nullptr);
        m_human->m_pWraith = m_wraith;
        m_human->m_pControlledVehicle = m_wraith;
        ASSERT_EQ(m_wraith->Place(m_human->NewGlobalGuid(), Vec3{kCentre, kHover, kCentre}, 0, 0, 0), 1);
    }

    void TearDown() override
    {
        DestroyCameras();
        gCurrentCamera = nullptr;
        for (Player* p : gPlayers)
            if (p)
                p->ClearObjects();
        DeletePlayers();
        ClearObjectBank();
        gObjectTypes[kTypeWraith].humanStats = m_savedStats;
        gObjectTypes[kTypeWraith].humanLevelCount = m_savedLevels;
        gObjectRecordPool.FreeAll();
        gSmallMessagePool.FreeAll();
        gMediumMessagePool.FreeAll();
        gLargeMessagePool.FreeAll();
        gWeaponRecordPool.FreeAll();
        FreeTerrain();
        FreeDepthGrid();
        delete gHudMessages;
        gHudMessages = nullptr;
        gTickingPlayer = nullptr;
        gLocalPlayer = nullptr;
        gGodModeLevel = 0;
        gUnlimitedAmmo = 0;
        gIsMultiplayer = 0;
        gInputMode = kInputNone;
        gGameTick = gLastRunTick = gPrevFrameTick = 0;
        memset(gAlliances, 0, sizeof gAlliances);
        m_sounds.Stop();
        FreeLevelBlocks();
        FreeNamedBitmapNames();
        ResetNamedBitmaps();
        FreeArchiveDirectories();
        CloseArchiveFiles();
        EXPECT_EQ(chdir(m_oldDir), 0);
    }

    // What a derived fixture adds to the game archive.
    virtual void AddContent(kit::ArchiveWriter&) {}

    static void SetTick(int32_t t) { gGameTick = gLastRunTick = gPrevFrameTick = t; }

    // One game tick: every player's objects, the Wraith's commands among them.
    static void RunTick()
    {
        ++gGameTick;
        gLastRunTick = gGameTick;
        for (Player* p : gPlayers) {
            if (!p)
                continue;
            gTickingPlayer = p;
            p->Update();
        }
        gTickingPlayer = nullptr;
    }

    // The frame's control calls for n elapsed ticks: averaged axes, n control steps, the
    // move state sent, the axes cleared.
    void DriveFrame(int n)
    {
        m_wraith->AverageAxes(n);
        for (int i = 0; i < n; ++i)
            m_wraith->ApplyControls(i);
        m_wraith->SendMoveState(gGameTick);
        m_wraith->ClearAxes();
    }

    // Runs every command queued for the Wraith at once (their ticks are the mission clock's).
    void RunQueuedCommands()
    {
        gTickingPlayer = m_human;
        while (TickMessage* m = PopTickMessage(m_wraith->m_commandHead, m_wraith->m_commandTail)) {
            m_wraith->ExecuteCommand(m);
            FreeTickMessage(m);
        }
        gTickingPlayer = nullptr;
    }

    std::vector<uint8_t> Queued() const
    {
        std::vector<uint8_t> kinds;
        for (const TickMessage* m = m_wraith->m_commandHead; m; m = m->Next())
            kinds.push_back(m->m_kind);
        return kinds;
    }

    // Terrain: the height of the cell's low corner vertex and its flags.
    static void SetCellHeight(int cx, int cz, int16_t height) { TerrainCellAt(cx, cz).height = height; }
    static void SetCellFlags(int cx, int cz, uint8_t flags) { TerrainCellAt(cx, cz).flags = flags; }
    // A plane rising along +x by slope units a unit over the cells around the centre.
    static void Slope(float slope)
    {
        for (int cz = 0; cz < kTerrainSize; ++cz)
            for (int cx = 100; cx < 160; ++cx)
                SetCellHeight(cx, cz, int16_t(std::lround(float(cx - 128) * 512.0f * slope)));
    }
    static int Cell(float v) { return int(v) >> 9; }

    // The Wraith's drawn state on the ground at the centre, heading 0, still.
    void Settle(int steps = 40)
    {
        for (int i = 0; i < steps; ++i)
            DriveFrame(1);
        RunQueuedCommands();
    }

    TempDir m_dir;
    char m_oldDir[4096];
    SoundLog m_sounds;
    UnitStats m_wraithStats[4];
    UnitStats* m_savedStats = nullptr;
    int32_t m_savedLevels = 0;
    HumanPlayer* m_human = nullptr;
    WraithUnit* m_wraith = nullptr;
};
