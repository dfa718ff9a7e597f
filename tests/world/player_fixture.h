// A world with the ten players, the message and weapon-record pools, and a small object
// bank of prototypes with free clones, for the player tests.
#pragma once
#include "mission/missionloop.h"
#include "net/netgame.h"
#include "platform/gameclock.h"
#include "platform/nodepool.h"
#include "platform/savestream.h"
#include "player/wraith.h"
#include "host/hosttime.h"
#include "world/sides/humanplayer.h"
#include "world/bankslot.h"
#include "world/objects/obbank.h"
#include "world/objects/objtype.h"
#include "world/sides/player.h"
#include "world/objects/tickmessage.h"
#include "world/sides/missionend.h"
#include "world/units/unit.h"
#include "world/maths/util3d.h"
#include "support/loneplayers.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

// A unit that counts its think steps and its ticks. It saves only the mobile object's
// record, so that the player tests can spell their records out by hand.
class CountingUnit : public Unit {
public:
    CountingUnit() = default;
    explicit CountingUnit(WorldObject* prototype) : Unit(prototype) {}
    void Think() override { ++thinks; }
    void HandleUniverseTick() override { ++ticks; }
    void RelinkAfterLoad() override { ++relinks; }
    void Save(SaveStream& stream) override { MobileObject::Save(stream); }
    int Load(SaveStream& stream) override { return MobileObject::Load(stream); }
    int thinks = 0;
    int ticks = 0;
    int relinks = 0;
};

// Any other object, counting its ticks.
class CountingObject : public WorldObject {
public:
    CountingObject() = default;
    explicit CountingObject(WorldObject* prototype) : WorldObject(prototype) {}
    void HandleUniverseTick() override { ++ticks; }
    void RelinkAfterLoad() override { ++relinks; }
    int ticks = 0;
    int relinks = 0;
};

// The end of a side's saved record with every counter and alliance 0.
inline void WriteCountersAndAlliances(SaveStream& s)
{
    for (int i = 0; i < 4; ++i)
        s.WriteInt(0);
    int32_t zeros[54] = {};
    s.WriteInts(zeros, 20);
    s.WriteInts(zeros, 54);
    s.WriteInts(zeros, 20);
    s.WriteInts(zeros, 20);
    for (int i = 0; i < 10; ++i)
        s.WriteInt(0);
}

class PlayerWorld : public ::testing::Test {
protected:
    void SetUp() override
    {
        BuildObjectTypeTable();
        gSmallMessagePool.Init(6, kNodeSmallTickMessage, 4, 0);
        gMediumMessagePool.Init(6, kNodeMediumTickMessage, 4, 0);
        gLargeMessagePool.Init(3, kNodeLargeTickMessage, 1, 0);
        gWeaponRecordPool.Init(1, kNodeWeaponRecord, 1);
        CreateLonePlayers();
        gGameTick = 0;
        gParticipantCount = 1;
        SetRealTick(0);
    }

    void TearDown() override
    {
        for (Player* p : gPlayers)
            if (p)
                p->ClearObjects();
        DeletePlayers();
        ClearObjectBank();
        gSmallMessagePool.FreeAll();
        gMediumMessagePool.FreeAll();
        gLargeMessagePool.FreeAll();
        gWeaponRecordPool.FreeAll();
        gIsMultiplayer = 0;
        gNetGame = nullptr;
        gForcedGuid = 0;
        gRunningTickMessage = 0;
        gGameTick = 0;
        gParticipantCount = 0;
        memset(gAlliances, 0, sizeof gAlliances);
    }

    static HumanPlayer* Human(int slot) { return static_cast<HumanPlayer*>(gPlayers[slot]); }

    // Moves the mission clock's base so that the real clock's tick is now t.
    static void SetRealTick(int32_t t) { gGameClockBase = HostTimeMs() - uint32_t(t) * 32u - 5u; }

    // The prototype of a type in the stand-in bank, made on first use with the flags.
    static WorldObject* PrototypeOf(uint8_t type, uint32_t flags)
    {
        if (!BankSlot(type)) {
            const float half[3] = {10, 10, 10};
            auto* p = new WorldObject(half, 10.0f, nullptr, 0, nullptr);
            p->m_type = type;
            p->m_flags = flags;
            BankSlot(type) = p;
        }
        return static_cast<WorldObject*>(BankSlot(type));
    }

    // Free clones of a type for loads to take.
    static void AddFreeClones(uint8_t type, uint32_t flags, int n)
    {
        WorldObject* p = PrototypeOf(type, flags);
        for (int i = 0; i < n; ++i) {
            WorldObject* c = (flags & kObjectUnit) ? static_cast<WorldObject*>(new CountingUnit(p))
                                                   : static_cast<WorldObject*>(new CountingObject(p));
            c->Recycle();
        }
    }

    // A clone of the type placed for the player with its next shared GUID and added to its lists.
    static WorldObject* Placed(Player* owner, uint8_t type, uint32_t flags, Vec3 at)
    {
        AddFreeClones(type, flags, 1);
        auto* o = static_cast<WorldObject*>(TakeObject(type, 0));
        EXPECT_NE(o, nullptr);
        EXPECT_EQ(o->Place(owner->NewGlobalGuid(), at, 0, 0, 0), 1);
        owner->AddObject(o);
        return o;
    }

    // The members of a list in order.
    static std::vector<WorldObject*> Members(const WorldObject& head)
    {
        std::vector<WorldObject*> out;
        for (WorldObject* o = head.m_pOwnerNext; o; o = o->m_pOwnerNext)
            out.push_back(o);
        return out;
    }
};

constexpr uint32_t kUnitFlags = kObjectMobile | kObjectUnit;
constexpr uint32_t kPadBuildingFlags = kObjectBuilding | kObjectOnPad;
