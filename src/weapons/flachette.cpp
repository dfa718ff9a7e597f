// The flachette: a sprite shot that grows over the first fifth of its life and wanders.
#include "weapons/flachette.h"

#include "mission/missionloop.h"
#include "weapons/shells.h"
#include "world/objects/seqmodel.h"
#include "world/objects/typecodes.h"

namespace {
constexpr uint32_t kFlachetteFlag = 0x10;

}  // namespace

FlachetteShot::FlachetteShot(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
                             SequenceModel* model)
    : Projectile(halfSize, radius, spheres, sphereCount, model)
{
    m_type = kTypeFlachette;
    m_flags |= kFlachetteFlag;
    // The full size of the art is kept because the drawn size starts at 0 and is later set as a
    // fraction of this one.
    m_artSize = TakeSpriteModel(this);
}

FlachetteShot::FlachetteShot(WorldObject* prototype) : Projectile(prototype)
{
    m_flags |= kFlachetteFlag;
    m_artSize = TakeSpriteModel(this);
}

void FlachetteShot::Fire(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll,
                         WeaponRecord* record, WorldObject* shooter)
{
    // A copy of the position is shifted a little on each axis, so shots fired from one point start
    // slightly apart.
    Vec3 start = position;
    start.x += 2.0f * DrawRandom();
    start.y += 2.0f * DrawRandom();
    start.z += 2.0f * DrawRandom();
    Projectile::Fire(guid, start, heading, pitch, roll, record, shooter);
    // It touches nothing until it has grown.
    m_halfSize = {0.0f, 0.0f, 0.0f};
    m_radius = 0.0f;
    if (auto* sprite = static_cast<SequenceModel*>(m_pModel)) {
        sprite->SelectSequence(0);
        sprite->m_billboard.SetSizeFloat(0.0f);
    }
}

void FlachetteShot::HandleUniverseTick()
{
    // The move comes first, so it uses the size reached on the previous tick. A guid of 0
    // afterwards means the shot ended during the move, and nothing below may bring its size back.
    Move();
    if (!m_guid)
        return;
    int32_t life = GetLife();
    // A record without a life is grown at once.
    float f = life > 0 ? 5.0f * float(gGameTick - m_launchTick) / float(life) : 1.0f;
    // With a life of 50 ticks, tick 5 gives 5 * 5 / 50 = 0.5 and a radius of 50; from tick 10 on
    // the size stays full.
    if (f > 1.0f)
        f = 1.0f;
    if (auto* sprite = static_cast<SequenceModel*>(m_pModel))
        sprite->m_billboard.SetSizeFloat(f * m_artSize);
    // The mask wraps a negative sum back into the angle range.
    m_spriteRoll = uint16_t((m_spriteRoll + int(DrawRandom() * 2048.0f) - 1024) & kAngleMask);
    // The changes add up in the velocity, so the path drifts away from its first line instead of
    // trembling around it.
    m_velocity.x += 0.4f * DrawRandom() - 0.2f;
    m_velocity.y += 0.4f * DrawRandom() - 0.2f;
    m_velocity.z += 0.4f * DrawRandom() - 0.2f;
    m_halfSize = {100.0f * f, 100.0f * f, 100.0f * f};
    m_radius = 100.0f * f;
}
