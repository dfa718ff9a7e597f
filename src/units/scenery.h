// Scenery (type 108, 19 variants: trees, rocks, bushes and props) and artifacts (type 127,
// the energy shield and stage weapon pick-ups). Each reads its hit points, damage reduction
// and armour from its class's record of its variant. A Wraith or an AAV gunship flattens
// scenery at once (the animated variant 18 excepted); a Wraith takes an artifact, which
// turns into an explosion object carrying the artifact's type.
#pragma once
#include <cstdint>

#include "world/objects/staticobject.h"
#include "world/objects/typecodes.h"
constexpr int kSceneryVariants = 19;
constexpr int kArtifactVariants = 2;
constexpr int32_t kSceneryAnimatedVariant = 18;   // "TBRN": not flattened, animated to frame 75
constexpr int32_t kSceneryAnimationFrames = 75;

class VariantStatic : public StaticObject {
public:
    VariantStatic(uint8_t type, int16_t variant, const float halfSize[3], float radius, CollisionSphere* spheres,
                  int16_t sphereCount, Transform* model);
    explicit VariantStatic(WorldObject* prototype);

    // On the lowest ground under its footprint.
    int Place(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll) override;
    int32_t GetMaxHitPoints() override;
    int32_t GetStat1() override;
    int32_t GetArmorClass() override;

    int32_t m_variant;

protected:
    // Kind 0 with 2 more blasts and sound 28 unless a Wraith is the killer; the speed its
    // pieces fly with (15 after a Wraith, else 30).
    float ExplodeUnlessWraith(WorldObject* killer);
    // The break-up parts the bank filled for the variant; count 0 when none.
    const DebrisPart* Parts(int32_t* count) const;

private:
    // The class's statistics record of the variant; null outside the table.
    const struct UnitStats* Record() const;
};

class Scenery : public VariantStatic {
public:
    Scenery(int16_t variant, const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
            Transform* model);
    explicit Scenery(WorldObject* prototype);

    int Place(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll) override;
    void Destroy(WorldObject* killer) override;
    void TakeDamage(WorldObject* attacker, float impactX, float impactY, float impactZ,
                    const Vec3* impactPoint) override;
};

class Artifact : public VariantStatic {
public:
    Artifact(int16_t variant, const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
             Transform* model);
    explicit Artifact(WorldObject* prototype);

    void Destroy(WorldObject* killer) override;
    // Only a Wraith's touch: the owner's explosion carrying type 127, and the artifact goes.
    void TakeDamage(WorldObject* attacker, float impactX, float impactY, float impactZ,
                    const Vec3* impactPoint) override;
};
