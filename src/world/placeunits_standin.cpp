// STAND-IN until the player's call-ins are built.
#include "world/placeunits_standin.h"

#include "player/wraith.h"
#include "render/terrainheight.h"
#include "world/humanplayer.h"
#include "world/localpath.h"
#include "world/obbank.h"
#include "world/player.h"
#include "world/worldrandom.h"

#include <vector>

// Finds room for called-in units at random terrain cells in an arc round the player's Wraith, and
// places a bomber at a given start point. Both functions first take an object from TakeObject,
// then either place it and hand it to the player or recycle it. A dry run recycles what it took
// and leaves the player's objects and ready count alone.
Vec3 gLastBomberTarget = {0.0f, 0.0f, 0.0f};

namespace {

constexpr int kSpotsPerRing = 10;
constexpr int kMostSpots = 200;

// Snaps to the middle of a 512-unit cell: 1000 >> 9 is 1, which gives 768. A coordinate of -100
// gives -256, which the bounds test in PlaceNewUnits rejects.
float CellCentre(float v) { return float((int(v) >> 9) * 512 + 256); }

}  // namespace

int32_t PlaceNewUnits(Player* player, int type, int count, int arcWidth, float distance, float ringStep,
                      int dryRun)
{
    if (!player || !player->IsHuman() || count <= 0)
        return 2;
    WraithUnit* wraith = static_cast<HumanPlayer*>(player)->m_pWraith;
    if (!wraith || wraith->m_hitPoints <= 0)
        return 2;
    int16_t variant = int16_t(player->GetStat(type, 3, 0));
    std::vector<WorldObject*> placed;
    float ring = 0.0f;
    int failed = 0;
    for (int spot = 0; spot < kMostSpots && int(placed.size()) < count; ++spot) {
        Vec3 at;
        RandomPointInArc(arcWidth, wraith->m_heading, distance + ring * DrawRandom(), wraith->m_position, &at);
        at.x = CellCentre(at.x);
        at.z = CellCentre(at.z);
        auto* unit = static_cast<WorldObject*>(TakeObject(uint8_t(type), variant));
        if (!unit)
            break;
        bool free = at.x > 0.0f && at.x < kWorldSize && at.z > 0.0f && at.z < kWorldSize &&
                    !IsObstacleCell(int(at.x) >> 9, int(at.z) >> 9);
        at.y = GetTerrainHeight(at.x, at.z) + unit->m_halfSize.y;
        if (free && unit->IsSpaceFree(at) && (dryRun || unit->Place(player->NewGlobalGuid(), at, wraith->m_heading, 0, 0))) {
            if (dryRun)
                unit->Recycle();
            else
                player->AddObject(unit);
            // In a dry run the unit is already recycled, so the pointer only counts a found spot
            // and must not be followed.
            placed.push_back(unit);
            continue;
        }
        unit->Recycle();
        if (++failed % kSpotsPerRing == 0)
            ring += ringStep;
    }
    if (int(placed.size()) < count) {
        // All or nothing: units already placed leave the owner's list before they are recycled,
        // and the ready count stays as it was.
        if (!dryRun)
            for (WorldObject* unit : placed) {
                unit->UnlinkFromOwnerList();
                unit->Recycle();
            }
        return 6;
    }
    if (!dryRun)
        player->UseReadyUnit(type);
    return 0;
}

int32_t CallInBomber(Player* player, const Vec3& start, float targetX, float targetZ, int dryRun)
{
    if (!player)
        return 2;
    auto* bomber = static_cast<WorldObject*>(TakeObject(25, int16_t(player->GetStat(25, 3, 0))));
    if (!bomber)
        return 6;
    if (dryRun || !bomber->Place(player->NewGlobalGuid(), start, 0, 0, 0)) {
        bomber->Recycle();
        return dryRun ? 0 : 6;
    }
    player->AddObject(bomber);
    gLastBomberTarget = {targetX, 0.0f, targetZ};
    player->UseReadyUnit(25);
    return 0;
}
