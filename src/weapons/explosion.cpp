// Explosions: the art sets, the blast's start and per-tick life (riding, the one damage
// pass, craters, smoke), the nuke's big blast and smoke columns, and the nuke pattern.
#include "weapons/explosion.h"

#include "host/hostsys.h"
#include "mission/missionloop.h"
#include "net/netgame.h"
#include "platform/debuglog.h"
#include "platform/nodepool.h"
#include "render/billboardmodel.h"
#include "render/graphicsoptions.h"
#include "render/lighthalo.h"
#include "render/terrainheight.h"
#include "sound/soundman.h"
#include "ui/sequence.h"
#include "units/digcrater.h"
#include "weapons/smokepuff.h"
#include "world/objects/obbank.h"
#include "world/objects/typecodes.h"
#include "world/sides/player.h"
#include "world/objects/proximity.h"
#include "world/objects/worldgrid.h"

#include <cmath>

// Each kind's sequences fill its row from slot 0, and the count says how many are valid. The table
// owns them until FreeExplosionArt.
Sequence* gExplosionArt[kExplosionArtKinds][kMaxExplosionArtSequences] = {};
int32_t gExplosionArtCounts[kExplosionArtKinds] = {};

namespace {
constexpr uint32_t kExplosionFlags = 0x10 | 0x400 | 0x800 | 0x1000000 | 0x4000000;
// Includes the kUntouchable bit, so a started blast is untouchable until its damage pass lifts the
// flag for a moment.
constexpr uint32_t kStartedFlags = 0x1000420;
constexpr uint32_t kUntouchable = 0x20;      // projectiles pass a blast while it is set
constexpr uint32_t kSettled = 0x40000;       // render state copied for good
constexpr uint32_t kBillboardAnimated = 0x10000000;
constexpr uint32_t kBillboardSmoke = 0x800;
constexpr uint32_t kBillboardColourFlag = 0x4000;
constexpr int kTeleportArt = 5;
constexpr int kNukeArt = 7;
constexpr int32_t kSmokePuffsPerBlast = 16;

// The art sets by kind: (name, frames, angles, ticks, world size, flags).
struct ArtDesc {
    int kind;
    SequenceDesc sequence;
};
// A kind listed more than once, as 4 is, gets several sequences, and StartWithArt picks one of
// them at random.
const ArtDesc kArt[] = {
    {0, {"exp2", 20, 1, 47, 300.0f, 0x14}},  {1, {"exp2", 20, 1, 120, 250.0f, 0x14}},
    {2, {"bmb", 8, 1, 21, 300.0f, 0x1C}},    {3, {"exp2", 20, 1, 25, 150.0f, 0x1C}},
    {4, {"Ndrk", 24, 1, 22, 320.0f, 0x1C}},  {4, {"Nndrk", 21, 1, 32, 380.0f, 0x1C}},
    {5, {"tele", 21, 1, 26, 1500.0f, 0x1C}}, {6, {"bl", 9, 1, 17, 280.0f, 0x0C}},
    {7, {"pwe3c", 20, 1, 33, 250.0f, 0x14}},
};

const float kNoSize[3] = {0.0f, 0.0f, 0.0f};

BillboardModel* BillboardOf(WorldObject* o) { return static_cast<BillboardModel*>(o->m_pModel); }

// The world matrix of an object: a mover's own, a static object's model matrix.
Matrix34 WorldMatrixOf(const WorldObject* o)
{
    if (o->m_flags & kObjectMobile)
        return static_cast<const MobileObject*>(o)->m_matrix;
    // Without a model the result is an unrotated matrix at the object's position.
    Matrix34 m = {{{1, 0, 0, o->m_position.x}, {0, 1, 0, o->m_position.y}, {0, 0, 1, o->m_position.z}}};
    if (o->m_pModel)
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                m.m[r][c] = o->m_pModel->m_matrix[r * 4 + c];
    return m;
}

void SetIdentityAt(float* matrix, const Vec3& p)
{
    for (int i = 0; i < 12; ++i)
        matrix[i] = kIdentityMatrix[i];
    matrix[3] = p.x;
    matrix[7] = p.y;
    matrix[11] = p.z;
}

}  // namespace

// Kind 0's count serves as the "already made" mark, so a second call does nothing until
// FreeExplosionArt has reset the counts. Kind 0 must therefore keep an entry in kArt.
void InitExplosionArt()
{
    if (gExplosionArtCounts[0])
        return;
    for (const ArtDesc& a : kArt) {
        int32_t& n = gExplosionArtCounts[a.kind];
        gExplosionArt[a.kind][n++] = Sequence::InitFromDesc(a.sequence);
    }
}

// A blast holds a plain pointer to its sequence and LifeTicks reads through it, so no blast may be
// ticked after this with a sequence from the table.
void FreeExplosionArt()
{
    for (int k = 0; k < kExplosionArtKinds; ++k) {
        for (Sequence*& s : gExplosionArt[k]) {
            delete s;
            s = nullptr;
        }
        gExplosionArtCounts[k] = 0;
    }
}

int IsBlast(const WorldObject& o) { return o.m_type == kTypeExplosion || o.m_type == kTypeBigExplosion; }

// The type test comes first because the cast is only valid for a blast; anything else answers 0.
int ExplosionSparesOwnSide(const WorldObject& o)
{
    if (!IsBlast(o))
        return 0;
    return (static_cast<const Explosion&>(o).m_options & kBlastSparesOwner) ? 1 : 0;
}

uint8_t ExplosionKindByte(const WorldObject& o)
{
    if (!IsBlast(o))
        return 0;
    return static_cast<const Explosion&>(o).m_sourceType;
}

// ---- Explosion ----

Explosion::Explosion()
{
    m_type = kTypeExplosion;
    m_flags |= kExplosionFlags;
}

Explosion::Explosion(BillboardModel* model) : MobileObject(kNoSize, 0.0f, nullptr, 0, model)
{
    m_type = kTypeExplosion;
    m_flags |= kExplosionFlags;
    if (model)
        model->m_pOwner = this;
}

// The prototype's type is carried over so that a copied big blast stays a big one; any other
// prototype type becomes a plain explosion.
Explosion::Explosion(WorldObject* prototype) : MobileObject(prototype)
{
    m_type = prototype->m_type == kTypeBigExplosion ? kTypeBigExplosion : kTypeExplosion;
    m_flags |= kExplosionFlags;
    if (m_pModel)
        BillboardOf(this)->m_pOwner = this;
}

// A blast without a sequence lives 0 ticks: its first tick already recycles it. The damage pass
// waits for elapsed 1, so it takes a life of at least 2 ticks to be reached.
int32_t Explosion::LifeTicks() const { return m_pSequence ? m_pSequence->m_rate : 0; }

// The matrix is never rotated, whatever heading the blast was placed with.
void Explosion::UpdateMatrix()
{
    if (gIsMultiplayer)
        m_heading = m_pitch = m_roll = 0;
    m_matrix = {{{1, 0, 0, m_position.x}, {0, 1, 0, m_position.y}, {0, 0, 1, m_position.z}}};
}

void Explosion::UpdateRenderMatrix()
{
    if (m_pModel)
        SetIdentityAt(m_pModel->m_matrix, m_renderPosition);
}

void Explosion::UpdateRenderState()
{
    if (!(m_flags & kSettled)) {
        SnapRenderState();
        UpdateRenderMatrix();
        // Settling saves the copying for a blast that stands still. One that rides a parent is
        // kept out, since its position can change on every tick.
        if (!m_pParent && m_renderPosition.x == m_position.x && m_renderPosition.y == m_position.y &&
            m_renderPosition.z == m_position.z)
            m_flags |= kSettled;
    }
    if (m_pModel)
        m_pModel->Render();
}

void Explosion::StartWithArt(uint32_t guid, Vec3* position, WorldObject* parent, uint8_t sourceType, uint16_t artKind,
                             float size, float secondSize, int32_t damage, uint32_t damageKind, float radius,
                             uint8_t flags, uint32_t smokeType, int16_t craterInterval, float craterDepth,
                             int16_t craterRadius)
{
    if (artKind >= kExplosionArtKinds) {
        DebugLog("Explosion art %u is not an art kind; kind 0 is shown\n", unsigned(artKind));
        artKind = 0;
    }
    int count = gExplosionArtCounts[artKind];
    // The draw is made even when the kind has one sequence or none, so the number of draws does
    // not depend on the art. With two sequences a draw of 0.7 gives index 1; the test on the next
    // line holds an index equal to the count to the last slot.
    int index = int(DrawRandom() * float(count));
    Sequence* sequence = count > 0 ? gExplosionArt[artKind][index < count ? index : count - 1] : nullptr;
    Start(guid, position, 0, parent, sourceType, sequence, size, secondSize, damage, damageKind, radius, flags,
          smokeType, craterInterval, craterDepth, craterRadius);
    m_art = artKind;
}

void Explosion::StartWithSequence(uint32_t guid, Vec3* position, WorldObject* parent, uint8_t sourceType,
                                  Sequence* sequence, float size, float secondSize, int32_t damage,
                                  uint32_t damageKind, float radius, uint8_t flags, uint32_t smokeType,
                                  int16_t craterInterval, float craterDepth, int16_t craterRadius)
{
    Start(guid, position, 0, parent, sourceType, sequence, size, secondSize, damage, damageKind, radius, flags,
          smokeType, craterInterval, craterDepth, craterRadius);
}

// The common start of both entry points. The steps build on each other: the sprite gives the
// width, the width the radius, the radius the margin to the world's edge, and the final position
// the parent offset. The position is changed in place, so the caller sees where the blast really
// went.
void Explosion::Start(uint32_t guid, Vec3* position, uint16_t heading, WorldObject* parent, uint8_t sourceType,
                      Sequence* sequence, float size, float secondSize, int32_t damage, uint32_t damageKind,
                      float radius, uint8_t flags, uint32_t smokeType, int16_t craterInterval, float craterDepth,
                      int16_t craterRadius)
{
    m_teleportArt = sequence && gExplosionArtCounts[kTeleportArt] && sequence == gExplosionArt[kTeleportArt][0] ? 4 : 0;
    m_sourceType = sourceType;
    m_startTick = gGameTick;
    m_options = flags;
    m_pSequence = sequence;
    m_sizes[0] = size;
    m_sizes[1] = secondSize;

    BillboardModel* model = BillboardOf(this);
    if (model && sequence) {
        // With both sizes 0 no size is handed to the model. Otherwise only the first size is used
        // here; the second merely takes part in this test.
        if (size == 0.0f && secondSize == 0.0f)
            model->SetAnimation(sequence);
        else
            model->SetAnimationTime(sequence, 0, size, 0.0f);
    }
    // Mirrored at random, drawn whether or not there is a sprite, so every machine draws alike.
    bool mirror = int(2.0f * DrawRandom()) == 0;
    if (model) {
        if (mirror)
            model->m_billboard.SetOptions(kBillboardMirror, nullptr, nullptr, nullptr);
        else
            model->m_billboard.ClearFlags(kBillboardMirror);
        model->m_billboard.SetOptions(kBillboardAnimated, nullptr, nullptr, nullptr);
        model->RestartAnimation();
    }

    m_damageKind = damageKind;
    m_damage = damage;
    m_flags |= kStartedFlags;

    // The width comes from the model's billboard if it has been set up, else from the size given,
    // else from the sequence, else it is 0. An explicit radius wins over it; a sprite 300 wide
    // without one gives a radius of 150.
    float spriteWidth = model && sequence ? model->m_billboard.m_size : size != 0.0f ? size : sequence ? sequence->m_size : 0.0f;
    float spriteHeight = model && sequence ? model->m_billboard.m_height : spriteWidth;
    m_radius = radius != 0.0f ? radius : 0.5f * spriteWidth;
    m_halfSize = {m_radius, m_radius, m_radius};
    BuildBoundingBox();

    // The blast is pushed inward until it is two radii from every edge: with a radius of 2000, an
    // x of 1000 becomes 4000. This comes before the terrain lookup so that the height belongs to
    // the final spot.
    float margin = 2.0f * m_radius;
    position->x = position->x < margin ? margin : position->x > kWorldSize - margin ? kWorldSize - margin : position->x;
    position->z = position->z < margin ? margin : position->z > kWorldSize - margin ? kWorldSize - margin : position->z;
    if (flags & kBlastOnGround)
        position->y = GetTerrainHeight(position->x, position->z) + 0.15f * spriteHeight;

    m_smokeType = smokeType;
    m_craterInterval = craterInterval;
    m_craterDepth = craterDepth;
    m_craterRadius = craterRadius;
    m_smokePuffsMade = 0;
    m_lastCraterTime = 0;

    m_pParent = nullptr;
    m_parentGuid = 0;
    // A parent without hit points is not ridden. The guid is kept beside the pointer so that the
    // tick can tell when the object has become another one.
    if (parent && parent->m_hitPoints >= 1) {
        m_pParent = parent;
        m_parentGuid = parent->m_guid;
        Matrix34 p = WorldMatrixOf(parent);
        Vec3 d = {position->x - parent->m_position.x, position->y - parent->m_position.y,
                  position->z - parent->m_position.z};
        // Multiplying by the transposed axes turns the world offset into the parent's own frame,
        // and the tick's TransformPoint turns it back. For a parent whose first matrix row is (0,
        // 0, 1), a world offset of (10, 0, 0) is stored as (0, 0, 10).
        m_parentOffset = {p.m[0][0] * d.x + p.m[1][0] * d.y + p.m[2][0] * d.z,
                          p.m[0][1] * d.x + p.m[1][1] * d.y + p.m[2][1] * d.z,
                          p.m[0][2] * d.x + p.m[1][2] * d.y + p.m[2][2] * d.z};
    }
    if (MobileObject::Place(guid, *position, heading, 0, 0))
        TransformBoundingBox(m_matrix);
}

void Explosion::SpawnSmokePuff()
{
    // Counted before any test, even if no puff appears. The loops in HandleUniverseTick run until
    // this counter reaches their target and would never end if a suppressed puff were not counted.
    ++m_smokePuffsMade;
    if (!GetGraphicsOption(kGraphicsOptionSmoke) || !IsNearCamera(*this))
        return;
    float margin = 2.0f * m_radius;
    const Vec3& p = m_position;
    // Written as a negated range test so that a coordinate that is not a number fails it too and
    // makes no puff.
    if (!(p.y >= -30000.0f && p.y <= 30000.0f && p.x >= margin && p.x <= kWorldSize - margin && p.z >= margin &&
          p.z <= kWorldSize - margin))
        return;
    auto* puff = static_cast<SmokePuff*>(TakeObject(kTypeSmokePuff, 0));
    if (puff && puff->Start(p, int(m_smokeType)))
        puff->AddToList(&gActiveEffects);
}

// One tick of a blast: end it if its life is over, otherwise follow the parent, deal the damage
// once, dig a due crater and bring the smoke up to date. Riding comes first so that damage, crater
// and smoke all use the new position.
void Explosion::HandleUniverseTick()
{
    if (gGameTick < m_startTick)
        return;
    int32_t elapsed = gGameTick - m_startTick;
    int32_t life = LifeTicks();
    // Worked out before the life test because the last tick may dig too. The interval must be met
    // exactly and counts from the previous crater: 10 digs at 10, 20 and 30. A negative crater
    // radius turns digging off, and an interval of 0 can only match at elapsed 0.
    bool craterDue = m_craterRadius >= 0 && elapsed - m_lastCraterTime == m_craterInterval;
    if (elapsed >= life) {
        if (craterDue)
            DigCrater(m_position, m_craterDepth, m_craterRadius);
        // Makes up the puffs still missing, so that a blast which lives out its time accounts for
        // all 16.
        if (!(m_options & kBlastNoSmoke))
            while (m_smokePuffsMade < kSmokePuffsPerBlast)
                SpawnSmokePuff();
        Recycle();
        return;
    }

    // Riding: the parent's axes carry the start offset; a parent that died is let go.
    if (m_pParent && m_pParent->m_guid != m_parentGuid)
        m_pParent = nullptr;
    if (m_pParent) {
        // The blast leaves the grid before it moves and returns only if it is still inside the
        // world; carried outside, it is recycled at once, without its remaining smoke.
        gWorldGrid.Unregister(this);
        Matrix34 p = WorldMatrixOf(m_pParent);
        TransformPoint(&m_position, p, m_parentOffset);
        UpdateMatrix();
        TransformBoundingBox(m_matrix);
        if (!IsInsideWorld()) {
            Recycle();
            return;
        }
        gWorldGrid.Register(this);
    }

    // The damage pass: every touched object once, on the tick after the start.
    if (elapsed == 1 && m_damage != 0) {
        // The flag is down only for the length of the pass. The damage is zeroed after the loop,
        // not before, so that a target which reads it from the blast still finds it.
        m_flags &= ~kUntouchable;
        HandleCollisions(m_position);
        for (PoolNode* node = m_pContacts; node; node = node->m_next) {
            auto* record = static_cast<ObjectRecord*>(node);
            Vec3 point = {record->m_values[0], record->m_values[1], record->m_values[2]};
            record->m_object->TakeDamage(this, 0.0f, 0.0f, 0.0f, &point);
        }
        ReleaseContacts();
        m_damage = 0;
        m_flags |= kUntouchable;
    }

    if (craterDue) {
        DigCrater(m_position, m_craterDepth, m_craterRadius);
        m_lastCraterTime = int16_t(elapsed);
    }
    // Spreads 16 puffs evenly over the life: with a life of 32, 5 are due by elapsed 10. The
    // division is sound because the end-of-life test above has already returned for a life of 0.
    if (!(m_options & kBlastNoSmoke))
        while (m_smokePuffsMade < kSmokePuffsPerBlast * elapsed / life)
            SpawnSmokePuff();
}

// Light only for blasts with a radius above 100, fading evenly to nothing over the life. A radius
// of 150, 10 ticks into a life of 40, gives a fade of 0.75 and the values 337.5 and 6.75. The cap
// at 1 covers a run tick that is still behind the start tick.
void Explosion::Animate()
{
    int32_t life = LifeTicks();
    if (m_radius <= 100.0f || life <= 0)
        return;
    float fade = 1.0f - float(gLastRunTick - m_startTick) / float(life);
    if (fade > 1.0f)
        fade = 1.0f;
    AddLightHalo(m_renderPosition, fade * m_radius * 3.0f, fade * 9.0f, 0, 0);
}

// ---- BigExplosion ----

void BigExplosion::StartWithArt(uint32_t guid, Vec3* position, WorldObject* parent, uint8_t sourceType,
                                uint16_t artKind, float size, float secondSize, int32_t damage, uint32_t damageKind,
                                float radius, uint8_t flags, uint32_t smokeType, int16_t, float, int16_t)
{
    // The caller's crater settings are dropped: a radius of -1 turns off the repeated craters, and
    // a single fixed one is dug instead. It is dug after the start because only then does
    // m_position hold the corrected spot.
    Explosion::StartWithArt(guid, position, parent, sourceType, artKind, size, secondSize, damage, damageKind, radius,
                            flags, smokeType, 0, 0.0f, -1);
    DigCrater(m_position, 40.0f, 2);
    m_columnCount = 0;
}

void BigExplosion::HandleUniverseTick()
{
    Explosion::HandleUniverseTick();
    // The base tick may just have recycled the blast, so the hit points are tested before any
    // column is raised.
    if (m_hitPoints <= 0)
        return;
    // The first tick raises 32 columns at once; later ones come singly, on every fourth frame
    // tick. Each of these first lifts the blast by 5 more than the one before: 5, 10, 15, which
    // makes 30 after three, so new columns start higher and higher.
    if (m_columnCount == 0) {
        for (int i = 0; i < 32; ++i)
            RaiseColumn();
        m_columnCount = 32;
    } else if (gPrevFrameTick % 4 == 0) {
        ++m_columnCount;
        if (m_columnCount > 32)
            m_position.y += 5.0f * float(m_columnCount - 32);
        RaiseColumn();
    }
}

void BigExplosion::RaiseColumn()
{
    auto* column = static_cast<SmokeColumn*>(TakeObject(kTypeSmokeColumn, 0));
    if (!column)
        return;
    // SmokeColumn::Start does not set the size limit, growth rate or velocity itself, so they are
    // given here. The rate must be negative for the size formula in Tick to grow toward the limit.
    column->m_maxSize = 800.0f;
    column->m_growthRate = -0.17f;
    int r1 = HostRand(), r2 = HostRand(), r3 = HostRand();
    // Scales a 15-bit random number to a range: sideways -65..64, upward 80..359. A draw of 16384
    // gives 0 sideways and 220 upward.
    column->m_velocity = {float((r1 * 130 >> 15) - 65), float((r2 * 280 >> 15) + 80), float((r3 * 130 >> 15) - 65)};
    // A reused column may still carry the colour that its last fade set.
    if (column->m_pInstance)
        static_cast<BillboardModel*>(column->m_pInstance)->m_billboard.ClearFlags(kBillboardColourFlag);
    if (column->Start(m_position))
        column->AddToList(&gActiveEffects);
}

// ---- SmokeColumn ----

SmokeColumn::SmokeColumn(BillboardModel* model) : EffectObject(model) { m_type = kTypeSmokeColumn; }

int SmokeColumn::Start(const Vec3& position)
{
    m_life = 360;
    m_fadeTime = 160;
    m_period = 40;
    m_anchor = position;
    m_top = position.y + 800.0f;
    if (auto* model = static_cast<BillboardModel*>(m_pInstance)) {
        if (Sequence* art = SmokeArt(0)) {
            float size = SmokeTypeRecord(0)->m_startSize;
            model->SetAnimationTime(art, 0, size, 360.0f);
            // Plays the whole sequence once in m_period ticks: 20 frames over 40 ticks is half a
            // frame a tick. The loop flag is set on the shared art itself, not on this column, and
            // lets the animation repeat through the 360 ticks.
            model->m_frameRate = float(art->m_frameCount) / float(m_period);
            art->m_flags |= kSequenceLoop;
        }
        model->m_billboard.SetOptions(kBillboardSmoke, nullptr, nullptr, nullptr);
        model->RestartAnimation();
    }
    m_startTime = gPrevFrameTick;
    return EffectObject::Start(position);
}

// Moves the column by its velocity, damps that to 0.8, then adds lift and a sideways force for the
// next tick. Together they shape a stem that is drawn in below m_top and spreads out above it.
void SmokeColumn::Tick()
{
    int32_t age = gPrevFrameTick - m_startTime;
    if (age >= m_life) {
        Recycle();
        return;
    }
    Vec3& p = m_position;
    Vec3& v = m_velocity;
    p.x += v.x;
    p.y += v.y;
    p.z += v.z;
    v.x *= 0.8f;
    v.y *= 0.8f;
    v.z *= 0.8f;
    m_top += 15.0f;

    float dx = p.x - m_anchor.x, dz = p.z - m_anchor.z;
    float d = std::sqrt(dx * dx + dz * dz);
    float spread = d * 0.033333335f;
    // Lift is strongest over the anchor, about 4.8 a tick, and halves at a distance of 600. With
    // the damping, the speed at the centre settles near 24, so smoke there overtakes m_top, which
    // climbs 15 a tick.
    v.y += 1920.0001f / (spread * spread + 400.1f);

    float fx = dx * (p.y - m_top);
    float fz = dz * (p.y - m_top);
    // Below m_top the force points to the anchor: 100 out and 400 under the top, fx is 0.4 and is
    // taken from the velocity. Above it the sign turns and the smoke is driven outward: 400 out
    // and 100 over, fx is -0.5.
    if (p.y <= m_top) {
        fx *= -0.00001f;
        fz *= -0.00001f;
    } else if (d > 0.0f) {
        float k = (d * 0.05f) * (d * 0.05f) + 80.0f;
        fx = fx / d * -2.4f / k;
        fz = fz / d * -2.4f / k;
    } else {
        // Right over the anchor there is nothing to pull toward.
        fx = fz = 0.0f;
    }
    v.x -= fx;
    v.z -= fz;

    if (auto* model = static_cast<BillboardModel*>(m_pInstance)) {
        // Starts at 0 and levels off at m_maxSize: with a rate of -0.17 and a limit of 800 it is
        // about 654 at age 10.
        float size = (1.0f - std::exp(float(age) * m_growthRate)) * m_maxSize;
        model->m_billboard.m_size = size;
        model->m_billboard.m_height = size;
        // The colour value falls through the last 160 ticks: 255 at age 200, 127 at age 280, 1 at
        // age 359.
        if (m_life - age <= m_fadeTime)
            model->m_billboard.SetColour((m_life - age) * 255 / m_fadeTime);
    }

    if (p.x > 0.0f && p.x < kWorldSize && p.z > 0.0f && p.z < kWorldSize) {
        // Filed anew after each move so that the grid follows the column; one that leaves the
        // world is recycled instead.
        gWorldGrid.UnregisterEffect(this);
        gWorldGrid.RegisterEffect(this);
        UpdateTransform(0);
    } else {
        Recycle();
    }
}

// ---- the nuke ----

void DetonateNuke(Player* player, const Vec3& position, uint16_t soundId)
{
    if (!player)
        return;
    for (float x : {position.x - 4000.0f, position.x, position.x + 4000.0f}) {
        for (float z : {position.z - 4000.0f, position.z, position.z + 4000.0f}) {
            // The comparison is exact because the middle loop values are the position's own
            // coordinates, not computed ones.
            bool centre = x == position.x && z == position.z;
            auto* blast = static_cast<Explosion*>(TakeObject(centre ? kTypeBigExplosion : kTypeExplosion, 0));
            if (!blast)
                continue;
            // A fresh vector for each blast, since the start may move it. Near an edge the margin
            // of 4000 can bring blasts together: for a centre at x 3000, both -1000 and 3000
            // become 4000.
            Vec3 at = {x, position.y, z};
            blast->StartWithArt(player->NewLocalGuid(), &at, nullptr, 0, kNukeArt, 2000.0f, 2000.0f, 10000, 18, 2000.0f,
                                kBlastNoSmoke, 0, 0, 0.0f, -1);
            // Set after the start, which has just stored the 0 passed as source type.
            blast->m_sourceType = kTypeWraith;
            player->AddObject(blast);
        }
    }
    // One sound for the whole pattern, at the distance of its centre.
    if (gSoundMan)
        gSoundMan->PlaySound(soundId, DistanceSquaredToListener(position), 1.0f, 0, 0, 0);
}
