// The AI's world for its call-ins, turrets and development: the command tests' open ground
// with its obstacle map, terrain, pad points and bank prototypes, the Imperium ticking, its
// citadels' bounding boxes their claim rectangles, and the AI over the four map citadels.
#pragma once
#include "ai_fixture.h"
#include "world/command_fixture.h"

#include "world/objects/obbank.h"
#include "world/paths/minemask.h"
#include "world/objects/typecodes.h"

#include <cmath>
#include <vector>

class CallInWorld : public AiWorldOf<CommandWorld> {
protected:
    void SetUp() override
    {
        AiWorldOf<CommandWorld>::SetUp();
        gImperiumSettings.m_makeInitialSquad = 0;
        for (CitadelSite& site : sites)
            site.m_bounds = {site.m_claimLowerX, site.m_claimLowerZ, site.m_claimUpperX, site.m_claimUpperZ};
        // The Imperium's tanks from tank prototypes, as the command tests' human tanks.
        const float half[3] = {10.0f, 10.0f, 10.0f};
        const Vec3 none = {0.0f, 0.0f, 0.0f};
        BankSlot(kTypeSwarmLightTank) = new SwarmLightTank(half, 10.0f, nullptr, 0, 0, 0, none, none, none, nullptr);
        BankSlot(kTypeSwarmHeavyTank) = new SwarmHeavyTank(half, 10.0f, nullptr, 0, 0, 0, none, none, none, nullptr);
        for (uint8_t type : {50, 52})
            static_cast<WorldObject*>(BankSlot(type))->m_flags |= kUnitFlags;
        imperium()->Activate();
        gTickingPlayer = imperium();
        ai = MakeAi();
        ai->m_nCurrentTask = 4;
    }

    void TearDown() override
    {
        for (WorldObject* o : blockers)
            delete o;
        blockers.clear();
        AiWorldOf<CommandWorld>::TearDown();
    }

    // Marks cell (column, row) of a citadel's mine mask.
    static void MarkMine(int citadel, int column, int row)
    {
        gCitadelMineMasks.m_masks[citadel][row * 10 + column / 8] |= uint8_t(1 << (column & 7));
    }

    // The radius the bank's clones of a unit type get.
    static void SetRadius(uint8_t type, float radius) { PrototypeOf(type, kUnitFlags)->m_radius = radius; }

    // An object in the world grid at the point that keeps units of its radius away.
    WorldObject* Blocker(float x, float z, float radius)
    {
        const float half[3] = {radius, radius, radius};
        auto* o = new WorldObject(half, radius, nullptr, 0, nullptr);
        o->m_type = kTypeHealthBuilding;
        EXPECT_EQ(o->Place(0x80000009u, Vec3{x, 10.0f, z}, 0, 0, 0), 1);
        blockers.push_back(o);
        return o;
    }

    // Every obstacle cell whose centre is nearer than `inner` to the point, or at least
    // `outer` from it, blocked; the cells between free.
    static void OpenRing(float x, float z, float inner, float outer)
    {
        for (int cx = 0; cx < 256; ++cx)
            for (int cz = 0; cz < 256; ++cz) {
                float dx = float(cx) * 512.0f + 256.0f - x, dz = float(cz) * 512.0f + 256.0f - z;
                float d = std::sqrt(dx * dx + dz * dz);
                gLocalPathfinder.SetBlocked(cx, cz, d < inner || d >= outer);
            }
    }

    // The corner of the terrain cell holding the point, where a call-in stands.
    static Vec3 CellCorner(float x, float z) { return {float(int(x) & ~511), 0.0f, float(int(z) & ~511)}; }

    ImperiumAi* ai = nullptr;
    std::vector<WorldObject*> blockers;
};
