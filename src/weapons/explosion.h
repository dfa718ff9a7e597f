// Explosions: the visible blast of every impact and death. A blast is a camera-facing
// sprite animation at a point that deals its damage once to what it touches, may dig a
// crater, trails smoke puffs, lights its surroundings while it is large, rides on the object
// it hit, and goes back to the bank when its animation has played. The nuke's centre blast
// also raises a column of big smoke sprites. The eight art sets live from the first
// explosion prototype until the bank is cleared.
#pragma once
#include <cstdint>

#include "weapons/effectobject.h"
#include "world/objects/mobileobject.h"

class BillboardModel;
class Player;
class Sequence;
class WorldObject;

// The flags byte of a blast.
constexpr uint8_t kBlastOnGround = 0x1;     // its height is taken from the terrain
constexpr uint8_t kBlastSparesOwner = 0x2;  // its own player's objects are not touched
constexpr uint8_t kBlastNoSmoke = 0x4;

constexpr int kExplosionArtKinds = 8;       // kind 5 the teleport flash, 7 the nuke blast
constexpr int kMaxExplosionArtSequences = 2;

// The art sets: one or two sequences per kind (null before InitExplosionArt).
extern Sequence* gExplosionArt[kExplosionArtKinds][kMaxExplosionArtSequences];
extern int32_t gExplosionArtCounts[kExplosionArtKinds];
void InitExplosionArt();
void FreeExplosionArt();

// 1 for a blast that deals damage to what it touches: an Explosion (type 54) or the nuke's
// centre blast (type 55), which is one too.
int IsBlast(const WorldObject& o);
// 1 when the blast (type 54 or 55) leaves its own player's objects alone (flags bit 1).
int ExplosionSparesOwnSide(const WorldObject& explosion);
// The type code of what caused the blast (25 for a bomber's bomb); 0 for other objects.
uint8_t ExplosionKindByte(const WorldObject& explosion);

// Type 54.
class Explosion : public MobileObject {
public:
    Explosion();
    explicit Explosion(BillboardModel* model);
    explicit Explosion(WorldObject* prototype);

    // The identity at the position (the angles zeroed first in a network game).
    void UpdateMatrix() override;
    // A blast cannot be hurt.
    void TakeDamage(WorldObject* attacker, float impactX, float impactY, float impactZ,
                    const Vec3* impactPoint) override {}
    void HandleUniverseTick() override;
    // The light halo of a large blast, each frame.
    void Animate() override;
    void UpdateRenderState() override;
    // A blast moves only with its parent.
    void Move() override {}
    void UpdateRenderMatrix() override;

    // The start every caller uses: art kind 0..7, one of the kind's sequences by the
    // shared random table. A kind of 8 or more (from data) starts kind 0 and notes it.
    virtual void StartWithArt(uint32_t guid, Vec3* position, WorldObject* parent, uint8_t sourceType,
                              uint16_t artKind, float size, float secondSize, int32_t damage, uint32_t damageKind,
                              float radius, uint8_t flags, uint32_t smokeType, int16_t craterInterval,
                              float craterDepth, int16_t craterRadius);
    // The same with an explicit sequence.
    virtual void StartWithSequence(uint32_t guid, Vec3* position, WorldObject* parent, uint8_t sourceType,
                                   Sequence* sequence, float size, float secondSize, int32_t damage,
                                   uint32_t damageKind, float radius, uint8_t flags, uint32_t smokeType,
                                   int16_t craterInterval, float craterDepth, int16_t craterRadius);
    // Starts the blast: the position may be moved (kept inside the world, put on the
    // ground). Sizes of 0 keep the sequence's own; radius 0 is half the sprite's width.
    virtual void Start(uint32_t guid, Vec3* position, uint16_t heading, WorldObject* parent, uint8_t sourceType,
                       Sequence* sequence, float size, float secondSize, int32_t damage, uint32_t damageKind,
                       float radius, uint8_t flags, uint32_t smokeType, int16_t craterInterval, float craterDepth,
                       int16_t craterRadius);

    // The sequence's length in ticks: the blast's life.
    int32_t LifeTicks() const;
    // One puff of the blast's smoke type, near a camera, with the smoke option on.
    void SpawnSmokePuff();

    int32_t m_startTick = 0;
    int32_t m_damage = 0;          // dealt once to everything touched; 0 after the damage pass
    uint32_t m_damageKind = 0;     // row of the damage multiplier table
    uint8_t m_options = 0;         // the flags byte: kBlastOnGround, kBlastSparesOwner, kBlastNoSmoke
    WorldObject* m_pParent = nullptr;
    uint32_t m_parentGuid = 0;
    uint8_t m_sourceType = 0;      // type of what caused the blast (21: the Wraith)
    Vec3 m_parentOffset = {};      // the start position in the parent's axes
    int32_t m_smokePuffsMade = 0;  // 0..16
    uint32_t m_smokeType = 0;
    int16_t m_craterRadius = -1;   // terrain cells; negative: none
    int16_t m_craterInterval = 0;
    float m_craterDepth = 0.0f;
    int16_t m_lastCraterTime = 0;  // ticks after the start
    uint32_t m_teleportArt = 0;    // 4 when it shows the teleport flash
    // What the blast was started with: the art kind and the two display sizes.
    uint16_t m_art = 0;
    float m_sizes[2] = {};
    Sequence* m_pSequence = nullptr;
};

// Type 55: the nuke's centre blast, with its crater and its column of smoke.
class BigExplosion : public Explosion {
public:
    BigExplosion() { m_type = 55; }
    explicit BigExplosion(BillboardModel* model) : Explosion(model) { m_type = 55; }
    explicit BigExplosion(WorldObject* prototype) : Explosion(prototype) {}

    // The blast's step; 32 columns on its first tick, then one more every fourth effect
    // tick, the blast rising as the column grows.
    void HandleUniverseTick() override;
    // Without a crater schedule: one crater (depth 40, radius 2 cells) at once.
    void StartWithArt(uint32_t guid, Vec3* position, WorldObject* parent, uint8_t sourceType, uint16_t artKind,
                      float size, float secondSize, int32_t damage, uint32_t damageKind, float radius, uint8_t flags,
                      uint32_t smokeType, int16_t craterInterval, float craterDepth, int16_t craterRadius) override;

    int32_t m_columnCount = 0;

private:
    void RaiseColumn();
};

// Type 56: a big smoke sprite of the nuke's column, in the effect layer.
class SmokeColumn : public EffectObject {
public:
    SmokeColumn() { m_type = 56; }
    explicit SmokeColumn(BillboardModel* model);
    explicit SmokeColumn(EffectObject* prototype) : EffectObject(prototype) {}

    // Starts a column standing at the point, drawn with smoke type 0's art; 0 (back to its
    // free list) outside the world.
    int Start(const Vec3& position) override;
    // One step: rise, pull toward the column, grow, fade, move cell; it ends after its life
    // or outside the world.
    void Tick() override;

    int32_t m_startTime = 0;       // in effect-clock ticks
    Vec3 m_anchor = {};
    Vec3 m_velocity = {};
    int16_t m_life = 360;
    int16_t m_fadeTime = 160;
    int16_t m_period = 40;
    float m_maxSize = 800.0f;
    float m_growthRate = -0.17f;
    float m_top = 0.0f;
};

// The nuke: a 3 x 3 grid of blasts 4000 apart round the point, the centre one big, and the
// sound at the point's distance from the listener.
void DetonateNuke(Player* player, const Vec3& position, uint16_t soundId);
