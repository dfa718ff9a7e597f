// A small battlefield for the weapon tests: the ten players, flat terrain, the object bank
// on a game archive of the content kit's models and sprites (shots, explosions, smoke), a
// camera over the middle of the map, the sound manager on the null device with its log, and
// targets that note what touched them.
#pragma once
#include "content/archivewriter.h"
#include "mission/level.h"
#include "mission/missionloop.h"
#include "net/netgame.h"
#include "net/session.h"
#include "platform/archive.h"
#include "platform/nodepool.h"
#include "platform/startup.h"
#include "player/camera.h"
#include "player/chat.h"
#include "render/graphicsoptions.h"
#include "render/terrain.h"
#include "support/loneplayers.h"
#include "support/process.h"
#include "support/soundlog.h"
#include "ui/namedbitmap.h"
#include "weapons/effectobject.h"
#include "weapons/particleburst.h"
#include "world/bankfixture.h"
#include "world/objects/levelblocks.h"
#include "world/objects/obbank.h"
#include "world/objects/objtype.h"
#include "world/sides/player.h"
#include "world/objects/proximity.h"
#include "world/objects/weaponrecord.h"
#include "world/objects/mobileobject.h"
#include "world/objects/worldgrid.h"
#include "world/objects/typecodes.h"

#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>
#include <vector>

// A target: a mover with one collision sphere that notes every touch; with keepHitPoints
// it takes the touch's damage only into its log, else as any world object does.
class Dummy : public MobileObject {
public:
    using MobileObject::MobileObject;

    struct Touch {
        WorldObject* attacker;
        uint8_t attackerType;
        Vec3 point;
        int32_t tick;
        int32_t damage;
    };

    void TakeDamage(WorldObject* attacker, float vx, float vy, float vz, const Vec3* point) override
    {
        m_touches.push_back({attacker, attacker->m_type, point ? *point : m_position, gGameTick,
                             ComputeDamage(attacker)});
        if (!m_keepHitPoints)
            MobileObject::TakeDamage(attacker, vx, vy, vz, point);
        if (m_touchBack)
            attacker->TakeDamage(this, 0.0f, 0.0f, 0.0f, point);
    }

    std::vector<Touch> m_touches;
    bool m_keepHitPoints = true;
    bool m_touchBack = false;
};

class WeaponWorld : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(getcwd(m_oldDir, sizeof m_oldDir), nullptr);
        ASSERT_EQ(chdir(m_dir.Path().c_str()), 0);
        BuildTrigTables();
        FillRandomTable();
        gRandomIndex = 0;
        BuildObjectTypeTable();
        kit::ArchiveWriter game;
        ASSERT_TRUE(bankfixture::AddBankModels(game));
        ASSERT_TRUE(SoundLog::Write(m_dir.Path(), game, kSounds, {19, 168}));
        ASSERT_TRUE(AddToArchive(game));
        ASSERT_TRUE(game.Write(m_dir.File("tessarok.cln")));
        LoadArchiveDirectories();
        m_sounds.Start();
        ResetNamedBitmaps();
        BeginLevelBlocks();
        gSessionState = kSessionNone;

        gObjectRecordPool.Init(5, kNodeObjectRecord, 5);
        CreateLonePlayers();
        memset(gTankProximityGrid, 0, sizeof gTankProximityGrid);
        ASSERT_EQ(AllocTerrainCells(), 1);
        gIsMultiplayer = 0;
        gNetGame = nullptr;
        gTickingPlayer = nullptr;
        gIgnoreArmour = 0;
        gEnvironmentType = 0;
        SetTick(1000);
        m_camera.x = 60000.0f;
        m_camera.z = 60000.0f;
        gCurrentCamera = &m_camera;

        const float half[3] = {100.0f, 100.0f, 100.0f};
        auto* sphere = static_cast<CollisionSphere*>(PoolAlloc(sizeof(CollisionSphere)));
        *sphere = {{0.0f, 0.0f, 0.0f}, 100.0f};
        m_dummyPrototype.reset(new Dummy(half, 100.0f, sphere, 1, nullptr));
        m_dummyPrototype->m_type = 23;
        m_dummyPrototype->m_flags |= kObjectMobile;
    }

    void TearDown() override
    {
        m_dummies.clear();
        m_dummyPrototype.reset();
        for (Player* p : gPlayers)
            if (p)
                p->ClearObjects();
        FreeTickObjects();
        DeletePlayers();
        ClearObjectBank();
        gObjectRecordPool.FreeAll();
        // Deletes every record a test returned: one that is no pool node fails here, in its own test.
        gWeaponRecordPool.FreeAll();
        FreeTerrain();
        gCurrentCamera = nullptr;
        gTickingPlayer = nullptr;
        gLocalPlayer = nullptr;
        gIgnoreArmour = 0;
        gGameTick = gLastRunTick = gPrevFrameTick = 0;
        memset(gTankProximityGrid, 0, sizeof gTankProximityGrid);
        m_sounds.Stop();
        FreeLevelBlocks();
        FreeNamedBitmapNames();
        ResetNamedBitmaps();
        FreeArchiveDirectories();
        CloseArchiveFiles();
        EXPECT_EQ(chdir(m_oldDir), 0);
    }

    // More entries of the game archive, for a fixture of its own.
    virtual bool AddToArchive(kit::ArchiveWriter&) { return true; }

    static void SetTick(int32_t t) { gGameTick = gLastRunTick = gPrevFrameTick = t; }
    // Every human player's tank counts as near everywhere (1) or nowhere (0).
    static void TanksNear(bool near) { memset(gTankProximityGrid, near ? 1 : 0, sizeof gTankProximityGrid); }
    static void Ally(int a, int b)
    {
        gAlliances[a * 10 + b] = 1;
        gAlliances[b * 10 + a] = 1;
    }

    // A target of the type for the player at the point, in the grid and the player's lists.
    Dummy* Target(int owner, uint8_t type, Vec3 at, uint32_t extraFlags = 0)
    {
        auto* d = new Dummy(m_dummyPrototype.get());
        m_dummies.emplace_back(d);
        d->m_type = type;
        d->m_flags |= extraFlags;
        EXPECT_EQ(d->Place(gPlayers[owner]->NewGlobalGuid(), at, 0, 0, 0), 1);
        d->m_hitPoints = 100000;
        return d;
    }

    // The objects of a player's first list (its shots and blasts), newest first.
    static std::vector<WorldObject*> Movers(int owner)
    {
        std::vector<WorldObject*> out;
        for (WorldObject* o = gPlayers[owner]->m_listA.m_pOwnerNext; o; o = o->m_pOwnerNext)
            out.push_back(o);
        return out;
    }
    static std::vector<WorldObject*> OfType(int owner, uint8_t type)
    {
        std::vector<WorldObject*> out;
        for (WorldObject* o : Movers(owner))
            if (o->m_type == type)
                out.push_back(o);
        return out;
    }
    static int ActiveEffects(uint8_t type)
    {
        int n = 0;
        for (EffectObject* e = gActiveEffects.m_pListNext; e; e = e->m_pListNext)
            n += e->m_type == type && e->m_live ? 1 : 0;
        return n;
    }

    // The live particle bursts of the active list, newest first.
    static std::vector<ParticleBurst*> Bursts()
    {
        std::vector<ParticleBurst*> out;
        for (EffectObject* e = gActiveEffects.m_pListNext; e; e = e->m_pListNext)
            if (e->m_type == kTypeParticleBurst && e->m_live)
                out.push_back(static_cast<ParticleBurst*>(e));
        return out;
    }

    // One mission frame's effect step over the elapsed ticks, as the mission frame makes it.
    static void EffectFrame(int32_t elapsed)
    {
        gGameTick += elapsed;
        gLastRunTick = gGameTick;
        RunTickObjects(elapsed);
        gPrevFrameTick = gLastRunTick;
    }

    // One game tick of the players' objects.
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

    // A record with the fields the tests set; the others zero, ammunition unlimited.
    static void SetRecord(WeaponRecord& r, uint8_t type, float speed, int32_t life, int32_t damage,
                          int32_t blastDamage = 0, uint16_t art = 0, uint16_t sound = 0xFFFF)
    {
        r.m_projectileType = type;
        r.m_speed = speed;
        r.m_life = life;
        r.m_damage = damage;
        r.m_blastDamage = blastDamage;
        r.m_explosionArt = art;
        r.m_impactSound = sound;
        r.m_ammunition = -1;
    }

    static constexpr int kSounds = 170;   // every id the weapons play; 19 and 168 fade with distance
    TempDir m_dir;
    char m_oldDir[4096];
    FixedCamera m_camera;
    SoundLog m_sounds;
    std::unique_ptr<Dummy> m_dummyPrototype;
    std::vector<std::unique_ptr<Dummy>> m_dummies;
};
