// Debris thrown from a destroyed object's model and from the ground under an object.
#include "weapons/shatter.h"

#include "host/hostsys.h"
#include "render/graphicsoptions.h"
#include "render/modelnode.h"
#include "render/terrain.h"
#include "render/terrainheight.h"
#include "weapons/debrissprite.h"
#include "world/objects/obbank.h"
#include "world/objects/proximity.h"
#include "world/objects/worldobject.h"

namespace {

// Turns a destroyed object's model points, or the ground below an object, into flying debris
// sprites. Both routes draw random art for a piece and add it to gActiveEffects only when
// LaunchPlain reports success. They stop at the first null from TakePiece, so a short supply just
// gives fewer pieces.
constexpr uint8_t kSplashCells = 0x10 | 0x40;
constexpr int32_t kShatterArtSet = 1, kGroundArtSet = 0;

// (random x n) >> 15: 0 .. n - 1.
int32_t RandomBelow(int64_t n) { return int32_t(int64_t(HostRand()) * n >> 15); }

DebrisSprite* TakePiece() { return static_cast<DebrisSprite*>(TakeObject(kTypeDebris, 0)); }

}  // namespace

void ShatterIntoDebris(WorldObject* object, Transform* model, const Matrix34& matrix, float vx, float vy, float vz,
                       int32_t step, int32_t bounceSound)
{
    // A step of 0 or less is refused because the loop below advances by step and divides by it.
    if (!gDebrisOption || !object || !IsNearCamera(*object) || step <= 0)
        return;
    // The point list of a model tree is its root part's.
    const ModelPart* part = model ? static_cast<ModelNode*>(model)->m_pPart : nullptr;
    const float* points = part ? part->m_pSourceVertices : nullptr;
    const int32_t count = points ? part->m_vertexCount : 0;
    // Dividing by the radius evens out the speed: a point one radius from the centre gets 20
    // units, whether the radius is 100 or 1000.
    const float k = object->m_radius != 0.0f ? 20.0f / object->m_radius : 0.0f;
    for (int32_t i = 0; i < count; i += step) {
        Vec3 p;
        TransformPoint(&p, matrix, {points[3 * i], points[3 * i + 1], points[3 * i + 2]});
        const Vec3 d = {p.x - object->m_position.x, p.y - object->m_position.y, p.z - object->m_position.z};
        DebrisSprite* piece = TakePiece();
        if (!piece)
            return;
        const float lift = float(RandomBelow(50));
        Sequence* art = GetDebrisArt(kShatterArtSet, RandomBelow(DebrisArtCount(kShatterArtSet)));
        // Sizes run from 100 to 400 by point index, not by piece number, so a step of 4 gives
        // every piece size 100.
        const float size = float(((i & 3) + 1) * 100);
        const int32_t nth = i / step;
        if (!piece->LaunchPlain(p, art, size, k * d.x + vx, k * d.y + lift + vy, k * d.z + vz, nth % 3, object->m_guid,
                                0))
            continue;
        if (uint16_t(bounceSound) != kNoBounceSound && (nth & 1))
            piece->SetBounceSound(uint16_t(bounceSound));
        piece->AddToList(&gActiveEffects);
    }
}

void SpawnGroundDebris(WorldObject* object, int32_t maximum, float vx, float vy, float vz)
{
    if (!gDebrisOption || !object || !IsNearCamera(*object))
        return;
    const Vec3& at = object->m_position;
    // The shift by 9 turns world units into cells of 512 units: 1300 falls in cell 2.
    const uint8_t cell = TerrainCellAt(TruncateToInt(at.x) >> 9, TruncateToInt(at.z) >> 9).flags;
    if (cell & kSplashCells) {
        SpawnGroundSplash(cell, object);
        return;
    }
    const float ground = GetTerrainHeight(at.x, at.z);
    const int32_t count = RandomBelow(maximum);
    for (int32_t i = 0; i < count; ++i) {
        // This value is both the piece's size (10 to 29) and half its starting height, so bigger
        // pieces start higher, 20 to 58 units above the ground.
        const int32_t a = 10 + RandomBelow(20);
        int32_t b = RandomBelow(12);
        const int32_t c = 10 + RandomBelow(42);
        int32_t d = RandomBelow(12);
        // The coin tosses give the sideways speeds a sign, for a range of -11 to 11; the upward
        // speed stays at 10 to 51 before vy is added.
        if (RandomBelow(2) == 0)
            b = -b;
        if (RandomBelow(2) == 0)
            d = -d;
        DebrisSprite* piece = TakePiece();
        if (!piece)
            return;
        Sequence* art = GetDebrisArt(kGroundArtSet, RandomBelow(DebrisArtCount(kGroundArtSet)));
        const Vec3 p = {at.x, ground + 2.0f * float(a), at.z};
        if (piece->LaunchPlain(p, art, float(a), float(b) + vx, float(c) + vy, float(d) + vz, i % 3 + 2,
                               object->m_guid, 0))
            piece->AddToList(&gActiveEffects);
    }
}
