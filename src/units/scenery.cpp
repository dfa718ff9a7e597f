// Scenery and artifacts: placement, statistics by variant, flattening and break-up, and the
// artifact's pick-up.
#include "units/scenery.h"

#include "player/chat.h"
#include "render/modelnode.h"
#include "units/unitstats.h"
#include "weapons/explosion.h"
#include "world/objects/obbank.h"
#include "world/objects/objtype.h"
#include "world/objects/typecodes.h"
#include "world/sides/player.h"

namespace {
// Places scenery and artifacts on the ground, reads their statistics by variant and breaks them
// up. VariantStatic holds what both share: the record lookup, the getters, and two helpers that
// the Destroy methods use in turn, ExplodeUnlessWraith for the speed of the pieces and Parts for
// the pieces themselves. Scenery loses hit points like other objects, with outright kills for some
// attackers. An artifact ignores damage except from a wraith, which makes it vanish in a blast.
constexpr uint16_t kBreakSound = 28;
constexpr float kSpeedAfterWraith = 15.0f;
constexpr float kSpeedAfterBlast = 30.0f;
constexpr int kBreakVertical = -4080;

}  // namespace

VariantStatic::VariantStatic(uint8_t type, int16_t variant, const float halfSize[3], float radius,
                             CollisionSphere* spheres, int16_t sphereCount, Transform* model)
    : StaticObject(halfSize, radius, spheres, sphereCount, model), m_variant(variant)
{
    m_type = type;
}

VariantStatic::VariantStatic(WorldObject* prototype)
    : StaticObject(prototype), m_variant(static_cast<VariantStatic*>(prototype)->m_variant)
{
}

const UnitStats* VariantStatic::Record() const
{
    // Any type other than scenery falls through to the artifact table, so a new subclass would
    // need its own branch here.
    if (m_type == kTypeScenery)
        return m_variant >= 0 && m_variant < kSceneryRecords ? &gSceneryStats[m_variant] : nullptr;
    return m_variant >= 0 && m_variant < kArtifactRecords ? &gArtifactStats[m_variant] : nullptr;
}

int VariantStatic::Place(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll)
{
    Vec3 at = position;
    // The heading is passed because it turns the footprint whose lowest ground is sought.
    LowestGroundUnder(&at, heading);
    return WorldObject::Place(guid, at, heading, pitch, roll);
}

int32_t VariantStatic::GetMaxHitPoints()
{
    const UnitStats* r = Record();
    return r ? r->Get(kUnitStatHitPoints) : 0;
}

int32_t VariantStatic::GetStat1()
{
    const UnitStats* r = Record();
    return r ? r->Get(kUnitStatDamageReduction) : 0;
}

int32_t VariantStatic::GetArmorClass()
{
    const UnitStats* r = Record();
    // The armour switch gives 0 here whoever owns the object.
    return r && !gIgnoreArmour ? r->Get(kUnitStatArmorClass) : 0;
}

// Does more than choose a speed: unless the killer is a wraith, it also sets off the explosion. A
// wraith's kill gives no explosion and pieces at 15 instead of 30.
float VariantStatic::ExplodeUnlessWraith(WorldObject* killer)
{
    if (killer && killer->m_type == kTypeWraith)
        return kSpeedAfterWraith;
    Explode(0, 2, kBreakSound);
    return kSpeedAfterBlast;
}

const DebrisPart* VariantStatic::Parts(int32_t* count) const
{
    const ObjectTypeInfo& row = gObjectTypes[m_type];
    *count = 0;
    // The variant indexes both arrays, so it is checked against the row first; a failed check
    // returns null with the count already 0.
    if (!row.wreckPieceCounts || !row.wreckPieceLists || m_variant < 0 || m_variant >= row.variantCount)
        return nullptr;
    *count = row.wreckPieceCounts[m_variant];
    return row.wreckPieceLists[m_variant];
}

// ---- scenery ----

Scenery::Scenery(int16_t variant, const float halfSize[3], float radius, CollisionSphere* spheres,
                 int16_t sphereCount, Transform* model)
    : VariantStatic(kTypeScenery, variant, halfSize, radius, spheres, sphereCount, model)
{
    m_flags |= kObjectNeverTarget;
}

Scenery::Scenery(WorldObject* prototype) : VariantStatic(prototype) { m_flags |= kObjectNeverTarget; }

int Scenery::Place(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll)
{
    if (!VariantStatic::Place(guid, position, heading, pitch, roll))
        return 0;
    if (m_variant == kSceneryAnimatedVariant) {
        auto* model = static_cast<ModelNode*>(m_pModel);
        ModelNode::StopAnimationsAt(model, kSceneryAnimationFrames);
        ModelNode::StartAnimations(model);
        ModelNode::SetAnimationMode(model, 1);
    }
    return 1;
}

void Scenery::TakeDamage(WorldObject* attacker, float impactX, float impactY, float impactZ,
                         const Vec3* impactPoint)
{
    // Scenery already at 0 ignores further hits, so it is not destroyed twice.
    if (m_hitPoints <= 0)
        return;
    // An Aav flattens any scenery at once. A wraith does so too, except for the animated variant,
    // which takes its hits as ordinary damage.
    if (attacker && (attacker->m_type == kTypeAav ||
                     (attacker->m_type == kTypeWraith && m_variant != kSceneryAnimatedVariant))) {
        // Cleared before Destroy, so a damage call that arrives during the break-up stops at the
        // check above. Recycle comes last because Destroy still needs the object's type and
        // variant.
        m_hitPoints = 0;
        Destroy(attacker);
        Recycle();
        return;
    }
    WorldObject::TakeDamage(attacker, impactX, impactY, impactZ, impactPoint);
}

void Scenery::Destroy(WorldObject* killer)
{
    float speed = ExplodeUnlessWraith(killer);
    int32_t count = 0;
    const DebrisPart* parts = Parts(&count);
    Shatter(count, parts, speed, speed, kBreakVertical, 0);
}

// ---- artifacts ----

Artifact::Artifact(int16_t variant, const float halfSize[3], float radius, CollisionSphere* spheres,
                   int16_t sphereCount, Transform* model)
    : VariantStatic(kTypeArtifact, variant, halfSize, radius, spheres, sphereCount, model)
{
}

Artifact::Artifact(WorldObject* prototype) : VariantStatic(prototype) {}

void Artifact::TakeDamage(WorldObject* attacker, float, float, float, const Vec3*)
{
    // Hit points play no part here: other attackers, and hits on an artifact with guid 0, change
    // nothing.
    if (!attacker || attacker->m_type != kTypeWraith || m_guid == 0)
        return;
    Player* owner = OwnerPlayer();
    if (!owner)
        return;
    auto* blast = static_cast<Explosion*>(static_cast<WorldObject*>(TakeObject(kTypeExplosion, 0)));
    // The bank may give nothing or an object of another type, which is handed back. The artifact
    // is recycled in either case, only without a blast.
    if (blast && blast->m_type == kTypeExplosion) {
        Vec3 at = m_position;
        // The blast is sized from the artifact, three times its radius, so one of radius 100
        // passes 300. This must precede Recycle, while position and radius still belong to the
        // artifact.
        blast->StartWithArt(owner->NewLocalGuid(), &at, nullptr, m_type, 5, 3.0f * m_radius, 3.0f * m_radius, 0, 0,
                            100.0f, 4, 0, 0, 0.0f, -1);
        owner->AddObject(blast);
    } else if (blast) {
        blast->Recycle();
    }
    Recycle();
}

void Artifact::Destroy(WorldObject* killer)
{
    // Must run before the pieces are spawned, since it supplies the speed that SpawnDebris takes
    // twice.
    float speed = ExplodeUnlessWraith(killer);
    int32_t count = 0;
    const DebrisPart* parts = Parts(&count);
    SpawnDebris(count, parts, speed, speed, 0);
}
