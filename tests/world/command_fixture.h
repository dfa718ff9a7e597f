// The human world for the command tests: flat open ground with the obstacle map clear, the
// shared random table from its start, the head-up message lines whose queued texts tell what
// the local player was told, pad points for every citadel, towers with real citadel turrets,
// and objects of the bank's own classes for each type a command takes.
#pragma once
#include "human_fixture.h"

#include "player/camera.h"
#include "player/headsup.h"
#include "player/hudmessages.h"
#include "player/input.h"
#include "player/target.h"
#include "render/terrain.h"
#include "units/citadelturret.h"
#include "units/jammer.h"
#include "units/tanks.h"
#include "units/aav.h"
#include "units/bomber.h"
#include "weapons/powerup.h"
#include "weapons/tprtexpl.h"
#include "world/paths/localpath.h"
#include "world/maths/worldrandom.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// Statistics attributes the commands read.
constexpr int kStatVariant = 3;
constexpr int kStatPrice = 8;
constexpr int kStatCommandCost = 20;

class CommandWorld : public HumanWorld {
protected:
    void SetUp() override
    {
        HumanWorld::SetUp();
        BuildTrigTables();
        FillRandomTable();
        gRandomIndex = 0;
        ASSERT_EQ(AllocTerrainCells(), 1);
        for (int i = 0; i < kTerrainCellCount; ++i) {
            gTerrainCells[i].height = 0;
            gTerrainCells[i].flags = 0;
        }
        gLocalPathfinder.Reset();
        BlockEveryCell(false);
        CreateHudMessages();
        ASSERT_NE(gHudMessages, nullptr);
        gHudMessages->Reset();
        for (int i = 0; i < kSites; ++i) {
            for (int pad = 0; pad < 4; ++pad)
                padPoints[i][pad] = Vec3{sites[i].m_claimLowerX + 500.0f * float(pad), 0.0f, sites[i].m_claimLowerZ};
            sites[i].m_padPoints = padPoints[i];
        }
        human = Human(0);
        human->m_inGame = 1;
        human->Activate();
        wraith = new WraithUnit;
        AdoptWraith(wraith);
        gTickingPlayer = human;
        gInputMode = kInputWraith;
        gHudView = 0;
        gReviveChoice = 3;
        gMissionEndText[0] = 0;
        // The tanks and the defence turrets are made from their own prototypes.
        const float half[3] = {10.0f, 10.0f, 10.0f};
        const Vec3 none = {0.0f, 0.0f, 0.0f};
        BankSlot(kTypeHeavyTank) = new TankUnit(half, 10.0f, nullptr, 0, 0, 0, none, none, none, nullptr);
        BankSlot(kTypeLightTank) = new PlayerLightTank(half, 10.0f, nullptr, 0, 0, 0, none, none, none, nullptr);
        BankSlot(kTypeTurret) = new Turret(half, 10.0f, nullptr, 0, 0, 0, none, none, none, nullptr);
        BankSlot(kTypeSamSite) = new SamSite(half, 10.0f, nullptr, 0, 0, 0, none, none, none, nullptr);
        BankSlot(kTypeLightTurret) = new LightTurret(half, 10.0f, nullptr, 0, 0, 0, none, none, none, nullptr);
        for (uint8_t type : {23, 51, 26, 27, 28})
            static_cast<WorldObject*>(BankSlot(type))->m_flags |= kUnitFlags;
        for (uint8_t type : {22, 24, 25})
            PrototypeOf(type, kUnitFlags);
        BankSlot(kTypeJammer) = new Jammer(half, 10.0f, nullptr, 0, nullptr);
        PrototypeOf(60, 0);
        PrototypeOf(69, 0);
        sound.ClearLog();
    }

    void TearDown() override
    {
        for (int i = 0; i < kSites; ++i)
            sites[i].m_padPoints = nullptr;
        delete gHudMessages;
        gHudMessages = nullptr;
        gTickingPlayer = nullptr;
        gTargetGuid = 0;
        gTarget = nullptr;
        gInputMode = kInputNone;
        gHudView = 0;
        gReviveChoice = 0;
        gMissionEndText[0] = 0;
        gMissionExitRequested = 0;
        gCitadelGunCamera = nullptr;
        gOrbitCamera = nullptr;
        gCurrentCamera = nullptr;
        // The towers are the fixture's to free, even once a clearance released them.
        for (Upgrade** link = &gFreedUpgrades; *link;)
            if (std::any_of(towers.begin(), towers.end(), [&](const auto& t) { return t.get() == *link; }))
                *link = (*link)->m_pNextFreed;
            else
                link = &(*link)->m_pNextFreed;
        HumanWorld::TearDown();
        towers.clear();
        BlockEveryCell(false);
        FreeTerrain();
    }

    // The Wraith of the local player, with its next shared GUID, driven and followed.
    void AdoptWraith(WraithUnit* w)
    {
        w->m_guid = human->NewGlobalGuid();
        w->m_hitPoints = 100;
        w->m_position = Vec3{30000.0f, 0.0f, 30000.0f};
        human->m_pWraith = w;
        wraith = w;
        human->m_pControlledVehicle = w;
        human->m_pCameraSubject = w;
    }

    static void BlockEveryCell(bool blocked)
    {
        for (int x = 0; x < 256; ++x)
            for (int z = 0; z < 256; ++z)
                gLocalPathfinder.SetBlocked(x, z, blocked);
    }

    // What the local player was told since the last Reset: the queued texts, line by line.
    static std::vector<std::string> Told()
    {
        std::vector<std::string> out;
        for (int line = 0; line < kHudMessageLines; ++line)
            for (int i = 0; i < gHudMessages->m_count[line]; ++i)
                out.emplace_back(gHudMessages->m_queued[line][(gHudMessages->m_head[line] + i) % kHudMessageSlots]);
        return out;
    }
    void ForgetTold()
    {
        gHudMessages->Reset();
        if (gSoundMan)
            gSoundMan->StopAllSounds();
        sound.ClearLog();
    }

    // An object of the type as the bank makes it, placed for the owner with its next shared
    // GUID and added to its lists.
    static WorldObject* Spawn(Player* owner, uint8_t type, Vec3 at, uint32_t flags = kUnitFlags)
    {
        PrototypeOf(type, flags);
        auto* o = static_cast<WorldObject*>(TakeObject(type, 0));
        EXPECT_NE(o, nullptr);
        EXPECT_EQ(o->Place(owner->NewGlobalGuid(), at, 0, 0, 0), 1);
        owner->AddObject(o);
        return o;
    }

    // The free clones of a type's prototype.
    static int FreeClones(uint8_t type) { return BankArchive::Pooled(type, 0); }

    // The objects of a type in the player's lists.
    static std::vector<WorldObject*> ObjectsOf(Player* p, uint8_t type)
    {
        std::vector<WorldObject*> out;
        for (WorldObject* head : {&p->m_listA, &p->m_listB, &p->m_listD, &p->m_listC})
            for (WorldObject* o = head->m_pOwnerNext; o; o = o->m_pOwnerNext)
                if (o->m_type == type)
                    out.push_back(o);
        return out;
    }

    // A tower on pad 0 of the site: a citadel turret of the owner under its controller, with
    // the turret slots still free, standing or still falling, and the turret's rise so far.
    // The turret is in its owner's lists, where the teleport of a defence turret finds it.
    CitadelTurret* RaiseTower(CitadelSite* site, int32_t turrets = 0, bool landed = true, int32_t stage = 30)
    {
        auto* turret = new CitadelTurret;
        turret->m_flags |= kObjectBuilding | kObjectOnPad;
        turret->m_hitPoints = 100;
        turret->m_position = site->m_padPoints ? site->m_padPoints[0] : site->GetCentre();
        turret->m_raiseStep = stage;
        if (site->m_owner) {
            turret->m_guid = site->m_owner->NewGlobalGuid();
            site->m_owner->AddObject(turret);
        } else {
            structures.push_back(turret);
        }
        auto* u = new CitadelTurretUpgrade(nullptr);   // takes no turret from the bank
        u->m_pSite = site;
        u->m_pStructure = turret;
        u->m_freeTurretSlots = turrets;
        u->m_state = landed ? kUpgradeStanding : kUpgradeDelivering;
        turret->m_pOwningUpgrade = u;
        towers.emplace_back(u);
        site->m_pPadUpgrades[0] = u;
        return turret;
    }

    // The tower's controller on pad 0 of map site id.
    CitadelTurretUpgrade* TowerAt(int id) { return static_cast<CitadelTurretUpgrade*>(sites[id].m_pPadUpgrades[0]); }

    // The defence turrets the tower has placed.
    static int PlacedTurrets(const CitadelTurretUpgrade* tower)
    {
        int n = 0;
        for (WorldObject* t : tower->m_pTurrets)
            n += t != nullptr;
        return n;
    }

    // The player's count of standing buildings of a building type.
    static void SetBuildings(HumanPlayer* p, int buildingType, int32_t count)
    {
        for (int kind = 0; kind < kBuildingKinds; ++kind)
            if (gBuildingKindTypes[kind] == buildingType)
                p->m_buildingCounts[kind] = count;
    }

    // A command of the player's as the input code makes it, run at once as its tick would.
    // The ticking player is the command's own unless another is named.
    static void Run(HumanPlayer* p, TickMessage* m, Player* ticking = nullptr)
    {
        ASSERT_NE(m, nullptr);
        Player* before = gTickingPlayer;
        gTickingPlayer = ticking ? ticking : p;
        p->ExecuteTick(m);
        FreeTickMessage(m);
        gTickingPlayer = before;
    }
    static TickMessage* Command(HumanPlayer* p, uint8_t kind)
    {
        TickMessage* m = TakeTickMessage(kTickMedium);
        if (m) {
            m->m_kind = kind;
            m->m_owner = p->m_slot;
            m->m_tick = gGameTick;
        }
        return m;
    }
    static void RunBytes(HumanPlayer* p, uint8_t kind, uint8_t b0, uint8_t b1 = 0)
    {
        TickMessage* m = Command(p, kind);
        if (m) {
            m->SetByte(0, b0);
            m->SetByte(1, b1);
        }
        Run(p, m);
    }
    static void RunShort(HumanPlayer* p, uint8_t kind, int16_t value)
    {
        TickMessage* m = Command(p, kind);
        if (m)
            m->SetShort(0, value);
        Run(p, m);
    }
    static void RunInt(HumanPlayer* p, uint8_t kind, int32_t value)
    {
        TickMessage* m = Command(p, kind);
        if (m)
            m->SetInt(0, value);
        Run(p, m);
    }
    static void RunPoint(HumanPlayer* p, uint8_t kind, float x, float z)
    {
        TickMessage* m = Command(p, kind);
        if (m) {
            int32_t bits[2];
            memcpy(&bits[0], &x, 4);
            memcpy(&bits[1], &z, 4);
            m->SetInt(0, bits[0]);
            m->SetInt(4, bits[1]);
        }
        Run(p, m);
    }

    // The kinds waiting in the player's command queue.
    static std::vector<int> QueuedKinds(const HumanPlayer* p)
    {
        std::vector<int> out;
        for (TickMessage* m = p->m_pTickHead; m; m = m->Next())
            out.push_back(m->m_kind);
        return out;
    }

    HumanPlayer* human = nullptr;
    WraithUnit* wraith = nullptr;
    Vec3 padPoints[kSites][4] = {};
    std::vector<std::unique_ptr<CitadelTurretUpgrade>> towers;
};
