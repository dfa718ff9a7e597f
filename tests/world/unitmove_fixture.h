// A world for the movement and targeting tests: the unit world of unit_fixture.h with a
// flat terrain of height 0 and the obstacle map built from it (a blocked border), and a
// concrete ground unit that does what a real unit class adds to the base: it aims its step
// vector at every move point, and its gun hits its target every 8 ticks while the target is
// in reach, with a shot of 25 damage that goes through the target's damage rules.
#pragma once
#include "unit_fixture.h"

#include "mission/map.h"
#include "render/terrain.h"
#include "shell/callbacks.h"
#include "weapons/projectile.h"
#include "world/objects/weaponrecord.h"
#include "units/citadel.h"
#include "units/upgrade.h"
#include "world/paths/lineofsight.h"
#include "world/paths/route.h"

#include <cmath>
#include <vector>

class Walker : public Unit {
public:
    using Unit::Unit;

    void OrderMoveTo(float x, float z) override
    {
        Unit::OrderMoveTo(x, z);
        AimStep();
    }
    void SetDestination(float x, float y, float z) override
    {
        Unit::SetDestination(x, y, z);
        AimStep();
    }
    void Speak(int event) override { m_spoken.push_back(event); }
    void DoAttack() override { Fire(); }
    void DoAttackRange() override { Fire(); }

    void AimStep()
    {
        if (m_orderState != kOrderStateMoving)
            return;
        float dx = m_movePoint.x - m_position.x, dz = m_movePoint.z - m_position.z;
        float length = std::sqrt(dx * dx + dz * dz);
        if (length == 0.0f)
            return;
        m_stepX = dx / length * m_speed;
        m_stepZ = dz / length * m_speed;
        m_heading = uint16_t(BearingTo(dx, dz));
    }

    void Fire()
    {
        if (!HasTarget() || DistanceSquared(m_position, m_pTarget->m_position) > m_reach * m_reach) {
            FinishOrder();
            return;
        }
        m_orderState = kOrderStateHolding;
        if (gGameTick - m_lastShot < 8)
            return;
        m_lastShot = gGameTick;
        if (!m_shot.m_guid)
            m_shot.m_guid = OwnerPlayer()->NewLocalGuid();
        m_shot.m_type = kTypeMineLayer;
        m_shot.m_pShooter = this;
        m_shot.m_shooterGuid = m_guid;
        m_shot.m_pRecord = &m_record;
        m_record.m_damage = 25;
        WorldObject* t = m_pTarget;
        t->TakeDamage(&m_shot, 0.0f, 0.0f, 0.0f, &t->m_position);
        m_hitsMade += 1;
        if (t->m_guid == 0)
            m_kills += 1;
    }

    float m_reach = 11000.0f;
    int32_t m_lastShot = -100;
    int m_hitsMade = 0;
    int m_kills = 0;
    std::vector<int> m_spoken;
    Projectile m_shot;
    WeaponRecord m_record;
};

class MoveWorld : public UnitWorld {
protected:
    void SetUp() override
    {
        UnitWorld::SetUp();
        BuildReciprocalTable();
        ASSERT_EQ(AllocTerrainCells(), 1);
        for (int i = 0; i < kTerrainCellCount; ++i)
            gTerrainCells[i].height = 0;
        gLocalPathfinder.Reset();
        gLocalPathfinder.BuildBlockMap();
        gTickingPlayer = nullptr;
        gDifficulty = 1;
        m_savedSites = gCitadelSites;
        m_savedSiteCount = gCitadelSiteCount;
    }

    void TearDown() override
    {
        gTickingPlayer = nullptr;
        gCitadelSites = m_savedSites;
        gCitadelSiteCount = m_savedSiteCount;
        gLocalPathfinder.Reset();
        for (int x = 0; x < 256; ++x)
            for (int z = 0; z < 256; ++z)
                gLocalPathfinder.SetBlocked(x, z, false);
        UnitWorld::TearDown();
        FreeTerrain();
    }

    // A free walker of the type from the stand-in bank.
    Walker* TakeWalker(uint8_t type)
    {
        Walker* clone = nullptr;
        Walker* taken = TakeClone<Walker>(type, &clone);
        EXPECT_EQ(taken, clone);
        return clone;
    }

    // A ground walker of the owner standing on the terrain at (x, z), in the owner's lists,
    // able to hit ground targets.
    Walker* PlaceWalker(int owner, float x, float z, uint8_t type = 23)
    {
        Walker* u = TakeWalker(type);
        EXPECT_EQ(u->Place(gPlayers[owner]->NewGlobalGuid(), Vec3{x, 50.0f, z}, 0, 0, 0), 1);
        gPlayers[owner]->AddObject(u);
        u->m_flags |= kObjectHitsGround;
        return u;
    }

    // Blocks the obstacle cells x0..x1, z0..z1 (inclusive).
    static void Block(int x0, int z0, int x1, int z1)
    {
        for (int x = x0; x <= x1; ++x)
            for (int z = z0; z <= z1; ++z)
                gLocalPathfinder.SetBlocked(x, z, true);
    }

    // Raises the terrain vertices x0..x1, z0..z1 (inclusive) to the height.
    static void Raise(int x0, int z0, int x1, int z1, int16_t height)
    {
        for (int x = x0; x <= x1; ++x)
            for (int z = z0; z <= z1; ++z)
                TerrainCellAt(x, z).height = height;
    }

    static float Centre(int cell) { return float(cell * 512 + 256); }

    static bool OnBlockedCell(const WorldObject& o)
    {
        return IsObstacleCell(int(o.m_position.x) >> 9, int(o.m_position.z) >> 9) != 0;
    }

    // The orders of a stack from the top, n entries at most.
    static std::vector<const Order*> Orders(const Order* top, int n = 64)
    {
        std::vector<const Order*> out;
        for (; top && n > 0; top = top->Next(), --n)
            out.push_back(top);
        return out;
    }

    CitadelSite** m_savedSites = nullptr;
    int16_t m_savedSiteCount = 0;
};
