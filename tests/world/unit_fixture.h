// A small world for the unit tests: the ten players, the shared tables, the object-record
// pool, an empty obstacle map, a stand-in bank with unit prototypes and free clones, and a
// concrete test unit whose order handlers record that they ran and do the least a real
// unit class would (a WAIT ends on its tick, a MOVE_TO walks straight to its point).
#pragma once
#include "mission/missionloop.h"
#include "mission/map.h"
#include "net/netgame.h"
#include "net/takeover.h"
#include "net/tickmsg.h"
#include "platform/gameclock.h"
#include "platform/nodepool.h"
#include "host/hosttime.h"
#include "player/wraith.h"
#include "support/straightwalker.h"
#include "weapons/explosion.h"
#include "weapons/projectile.h"
#include "world/sides/humanplayer.h"
#include "world/paths/localpath.h"
#include "world/bankslot.h"
#include "world/objects/obbank.h"
#include "world/objects/objtype.h"
#include "world/units/order.h"
#include "world/sides/player.h"
#include "world/objects/proximity.h"
#include "world/units/unit.h"
#include "world/maths/util3d.h"
#include "world/objects/worldgrid.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

// A unit whose handlers note the order kind they ran for.
class TestUnit : public StraightWalker {
public:
    using StraightWalker::StraightWalker;

    void DoMoveTo() override
    {
        m_handled.push_back(kOrderMoveTo);
        StraightWalker::DoMoveTo();
    }
    void DoWait() override
    {
        m_handled.push_back(kOrderWait);
        if (gGameTick >= m_waitUntil)
            FinishOrder();
    }
    void DoMoveAt() override { m_handled.push_back(kOrderMoveAt); }
    void DoFlee() override { m_handled.push_back(kOrderFlee); }
    void DoGuardActive() override { m_handled.push_back(kOrderGuardActive); }
    void DoGuardLeash() override { m_handled.push_back(kOrderGuardLeash); }
    void DoAttack() override { m_handled.push_back(kOrderAttack); }
    void DoAttackRange() override { m_handled.push_back(kOrderAttackRange); }
    void DoAttackRockHop() override { m_handled.push_back(kOrderAttackRockHop); }
    void DoReturnToBase() override { m_handled.push_back(kOrderReturnToBase); }
    void DoInRoute() override { m_handled.push_back(kOrderInRoute); }
    void DoRabbleAdd() override { m_handled.push_back(kOrderRabbleAdd); }
    void DoAvoid() override { m_handled.push_back(kOrderAvoid); }
    void DoHide() override { m_handled.push_back(kOrderHide); }
    void DoTakeCitadel() override { m_handled.push_back(kOrderTakeCitadel); }
    void Speak(int event) override { m_spoken.push_back(event); }
    void ReactToAttack(WorldObject* attacker, int32_t damage) override { m_reactions.push_back(damage); }
    // A set amount stands in for the damage rules, which answer 0 until they are built.
    int32_t ComputeDamage(WorldObject* source) override
    {
        int32_t normal = Unit::ComputeDamage(source);
        return m_damage >= 0 && source->m_type != kTypeMindGun ? m_damage : normal;
    }

    int32_t m_damage = -1;

    std::vector<int> m_handled;
    std::vector<int> m_spoken;
    std::vector<int> m_reactions;
};

class UnitWorld : public ::testing::Test {
protected:
    void SetUp() override
    {
        BuildTrigTables();
        FillRandomTable();
        gRandomIndex = 0;
        BuildObjectTypeTable();
        gObjectRecordPool.Init(5, kNodeObjectRecord, 5);
        CreatePlayers();
        gLocalPlayer = gPlayers[0];
        for (int s = 0; s < 8; ++s)
            Human(s)->m_inGame = 1;
        memset(gAlliances, 0, sizeof gAlliances);
        for (int s = 0; s < kPlayerSlots; ++s)
            gAlliances[s * 10 + s] = 1;
        memset(gTankProximityGrid, 0, sizeof gTankProximityGrid);
        gGameTick = 0;
        gIsMultiplayer = 0;
        gIsHost = 1;
        gNetGame = nullptr;
        gApplyingNetMessage = 0;
        gLocalHostQuitting = 0;
        gWraithHitPointsSendTime = 0;
        for (int x = 0; x < 256; ++x)
            for (int z = 0; z < 256; ++z)
                gLocalPathfinder.SetBlocked(x, z, false);
        // Dying units' blasts come from an explosion prototype without art.
        BankSlot(kTypeExplosion) = new Explosion;
    }

    void TearDown() override
    {
        // The explosions dying units made are the bank's, not the test's.
        for (Player* p : gPlayers) {
            if (!p)
                continue;
            while (WorldObject* o = p->m_listA.m_pOwnerNext) {
                o->UnlinkFromOwnerList();
                if (p->m_listA.m_pOwnerNext == o)
                    p->m_listA.m_pOwnerNext = o->m_pOwnerNext;
                delete o;
            }
        }
        for (auto it = m_objects.rbegin(); it != m_objects.rend(); ++it)
            delete *it;
        // The blasts back on the explosion prototype's free list are the bank's too.
        if (ObjectRoot* blasts = BankSlot(kTypeExplosion)) {
            while (ObjectRoot* blast = blasts->m_next) {
                blasts->m_next = blast->m_next;
                blast->m_next = blast->m_prev = nullptr;
                delete static_cast<WorldObject*>(blast);
            }
        }
        for (WraithUnit* w : m_wraiths)
            delete w;
        for (int t = 0; t < kObjectTypeCount; ++t) {
            if (!gObjectTypes[t].prototypes || !BankSlot(uint8_t(t)))
                continue;
            delete static_cast<WorldObject*>(BankSlot(uint8_t(t)));
            BankSlot(uint8_t(t)) = nullptr;
        }
        ClearObjectBank();
        DeletePlayers();
        gObjectRecordPool.FreeAll();
        FreeOrderPool();
        gIsMultiplayer = 0;
        gNetGame = nullptr;
        gGameTick = 0;
        gLocalHostQuitting = 0;
        memset(gAlliances, 0, sizeof gAlliances);
        memset(gTankProximityGrid, 0, sizeof gTankProximityGrid);
    }

    static HumanPlayer* Human(int slot) { return static_cast<HumanPlayer*>(gPlayers[slot]); }

    // Moves the mission clock's base so that the real clock's tick is now t.
    static void SetRealTick(int32_t t) { gGameClockBase = HostTimeMs() - uint32_t(t) * 32u - 5u; }

    // A free clone of the type taken from the bank, after one more clone of T (made is set to
    // it) went onto the free list; a prototype of T is made on first use.
    template <class T> T* TakeClone(uint8_t type, T** made = nullptr)
    {
        if (!BankSlot(type)) {
            const float half[3] = {50.0f, 50.0f, 50.0f};
            auto* prototype = new T(half, 100.0f, nullptr, 0, nullptr);
            prototype->m_type = type;
            prototype->m_flags |= kObjectMobile;
            BankSlot(type) = prototype;
        }
        auto* clone = new T(static_cast<WorldObject*>(BankSlot(type)));
        m_objects.push_back(clone);
        clone->Recycle();
        if (made)
            *made = clone;
        return static_cast<T*>(static_cast<WorldObject*>(TakeObject(type, 0)));
    }

    // A free clone of the type, taken from the bank (the test's prototype made on first use).
    TestUnit* Take(uint8_t type) { return TakeClone<TestUnit>(type); }

    // A shot of the owner (a damaging object, type 7) with the owner's next local GUID.
    Projectile* Shot(int owner)
    {
        auto* shot = new Projectile;
        shot->m_type = kTypeMineLayer;
        shot->m_guid = gPlayers[owner]->NewLocalGuid();
        m_objects.push_back(shot);
        return shot;
    }

    // A unit of the type placed for the owner with the owner's next shared GUID, in its lists.
    TestUnit* Placed(uint8_t type, int owner, Vec3 at)
    {
        TestUnit* u = Take(type);
        EXPECT_EQ(u->Place(gPlayers[owner]->NewGlobalGuid(), at, 0, 0, 0), 1);
        gPlayers[owner]->AddObject(u);
        return u;
    }

    // A living Wraith for a human player at the point (not in the world grid).
    WraithUnit* GiveWraith(int slot, float x, float z)
    {
        auto* w = new WraithUnit();
        w->m_guid = gPlayers[slot]->NewGlobalGuid();
        w->m_position = {x, 0.0f, z};
        w->m_hitPoints = 100;
        Human(slot)->m_pWraith = w;
        m_wraiths.push_back(w);
        return w;
    }

    static int FreeOrderCount()
    {
        int n = 0;
        for (Order* o = gFreeOrders; o; o = o->Next())
            ++n;
        return n;
    }

    // The kinds of a stack from the top, n entries (rings go round).
    static std::vector<int> Kinds(const Order* top, int n)
    {
        std::vector<int> out;
        for (; top && n > 0; top = top->Next(), --n)
            out.push_back(top->m_kind);
        return out;
    }

    std::vector<WorldObject*> m_objects;
    std::vector<WraithUnit*> m_wraiths;
};

// One message a unit sent to the peers.
struct NetSend {
    const char* what;
    uint32_t guid;
    int32_t a, b;   // slot or priority, kind or hit points, as the message has them
};

// A network game object that records the unit messages.
class RecordingNet : public NetGame {
public:
    void SendCreate(uint8_t type, uint32_t guid, const Vec3&, uint16_t, uint16_t, uint16_t,
                           uint32_t tower) override
    {
        m_sends.push_back({"created", guid, type, int32_t(tower)});
    }
    void SendHitPointsDown(uint32_t guid, int32_t hp) override { m_sends.push_back({"hp", guid, -1, hp}); }
    void SendHitPointsDownTo(int slot, uint32_t guid, int32_t hp) override { m_sends.push_back({"hpto", guid, slot, hp}); }
    void SendHitPointsUp(uint32_t guid, int32_t hp) override { m_sends.push_back({"hpup", guid, -1, hp}); }
    void SendMoveOrder(uint32_t guid, int32_t priority, const Vec3&) override
    {
        m_sends.push_back({"guardpoint", guid, priority, 0});
    }
    void SendTargetOrder(uint32_t guid, int32_t priority, uint32_t object) override
    {
        m_sends.push_back({"guardobject", guid, priority, int32_t(object)});
    }
    void SendController(uint32_t guid, int slot) override { m_sends.push_back({"controller", guid, slot, 0}); }
    void SendUnitOrder(uint32_t guid, int32_t priority, int32_t kind, WorldObject*, const Vec3&, int, int32_t, int,
                       uint8_t, const Vec3&) override
    {
        m_sends.push_back({"order", guid, priority, kind});
    }
    void SendPosition(int slot, uint32_t guid, const Vec3&, const Vec3&, int32_t, uint16_t, uint16_t, uint16_t,
                          uint16_t randomIndex) override
    {
        m_sends.push_back({"position", guid, slot, randomIndex});
        m_positionTicks.push_back(GetRealGameTick());
    }

    int Count(const char* what) const
    {
        int n = 0;
        for (const NetSend& s : m_sends)
            n += std::strcmp(s.what, what) == 0;
        return n;
    }

    std::vector<NetSend> m_sends;
    std::vector<int32_t> m_positionTicks;
};
