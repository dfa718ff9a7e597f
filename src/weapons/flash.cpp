// Flash effects: the envelope, the size and the behaviours, the tracking kinds, the block
// pools of the shape instances and the flash set-up and tear-down.
#include "weapons/flash.h"

#include "host/hostsys.h"
#include "player/camera.h"
#include "player/wraith.h"
#include "render/terrain.h"
#include "render/terrainheight.h"
#include "render/view.h"
#include "weapons/flashdecl.h"
#include "weapons/flashshape.h"
#include "weapons/multifx.h"
#include "world/objects/mobileobject.h"
#include "world/objects/typecodes.h"
#include "world/objects/worldgrid.h"
#include "world/sides/humanplayer.h"

#include <cmath>
#include <cstring>
#include <new>

// Flashes are driven from outside through Start, Update and Draw. Start takes a shape instance
// from the pool of the declaration's shape kind, sets the envelope to its delay and runs the start
// behaviours. Each Update spends the elapsed ticks on the envelope, which may recycle the flash,
// then grows the size and runs the update behaviours, which adjust the instance that Draw projects
// and renders. Tracking flashes first move to their target. The pools are shared by all flashes,
// so they must be made before the first Start and freed only after the last instance is given
// back.
FlashBlockPool gFlashBlockPools[3];

namespace {
// Limits for x and z only; MoveTo passes y through unclamped.
constexpr float kWorldLow = 1.0f, kWorldHigh = 131071.0f;
bool sFlashPoolsMade = false;

// a + b within the 32-bit range (envelope times come from the settings file).
int32_t AddTicks(int32_t a, int64_t b)
{
    // The sum is formed in 64 bits, so it cannot overflow before it is clamped to the 32-bit
    // limits.
    const int64_t sum = int64_t(a) + b;
    return sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : int32_t(sum);
}

float Clamp01(float v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; }
// Within the world's x-z; a position that is no number (motion from settings values that
// overflowed) takes the low edge rather than leaving the grid.
float ClampWorld(float v) { return !(v >= kWorldLow) ? kWorldLow : v > kWorldHigh ? kWorldHigh : v; }

// From -1 to just below 1.
float FlashRandom() { return float(HostRand() & 255) / 128.0f - 1.0f; }

// The angle brought into 0..2048 by whole turns, as adding or subtracting 2048 while it is
// below 0 or above 2048 would.
int32_t WrapRotation(int64_t a)
{
    // Rounding up in the division gives the fewest turns that reach 0 or more: -1 becomes 2047 and
    // -2048 becomes 0. Above the range, 2049 becomes 1 and 4096 becomes 2048, while 2048 itself
    // stays as it is.
    if (a < 0)
        a += 2048 * ((-a + 2047) / 2048);
    else if (a > 2048)
        a -= 2048 * ((a - 1) / 2048);
    return int32_t(a);
}

// Phases are read modulo 2048; they wrap instead of overflowing.
int32_t WrapPhase(double v)
{
    // 2 to the 32nd is a multiple of 2048, so dropping whole multiples of it leaves the phase
    // modulo 2048 unchanged. A value of -1 becomes 4294967295, which reads back as -1 in 32 bits.
    const double turn = 4294967296.0;
    double w = std::fmod(std::trunc(v), turn);
    if (w < 0)
        w += turn;
    return int32_t(uint32_t(w));
}

// The world matrix of the object a flash follows.
void TargetMatrix(const WorldObject& target, Matrix34* out)
{
    // The order of the cases matters: a Wraith with a model uses the model's matrix even if it is
    // also mobile. An object that is neither has its matrix built from its angles and position.
    if (target.m_type == kTypeWraith && target.m_pModel) {
        memcpy(out->m, target.m_pModel->m_matrix, sizeof out->m);
        return;
    }
    if (target.m_flags & kObjectMobile) {
        *out = static_cast<const MobileObject&>(target).m_matrix;
        return;
    }
    BuildOrientationMatrix(out, target.m_heading, target.m_pitch, target.m_roll, target.m_position);
}

// Constructs the class for the kind inside a pool block; kinds above 2 are treated as 0. Returns
// null when the pool is empty. The object lives in pool memory, so it must be ended through
// ReleaseShape and not by a plain delete.
FlashShapeInstance* NewShapeInstance(uint32_t kind)
{
    if (kind > 2)
        kind = 0;
    FlashBlockPool& pool = gFlashBlockPools[kind];
    void* block = pool.Take();
    if (!block)
        return nullptr;
    FlashShapeInstance* instance;
    if (kind == 1) {
        auto* rotating = ::new (block) RotatingShapeInstance;
        // A random first angle from 0 to 2047 keeps flashes started together from turning in step.
        rotating->m_angle = HostRand() & 2047;
        instance = rotating;
    } else if (kind == 2) {
        instance = ::new (block) ShockwaveShapeInstance;
    } else {
        instance = ::new (block) FlashShapeInstance;
    }
    // ReleaseShape reads this pointer to know which pool gets the block back.
    instance->m_pBlockPool = &pool;
    return instance;
}

}  // namespace

// ---- block pools ----

bool FlashBlockPool::Make(int32_t count, size_t size)
{
    // Any earlier memory goes first, so no instance may still be living in this pool when it is
    // made again.
    Free();
    // The storage is rounded up to a multiple of 16 behind the 16-byte header: a size of 40 gives
    // 16 + 48 = 64 bytes per block, so each block's storage keeps the same alignment.
    const size_t blockSize = kHeader + (size + 15) / 16 * 16;
    m_pMemory = static_cast<unsigned char*>(PoolAlloc(blockSize * size_t(count)));
    if (!m_pMemory)
        return false;
    // Linking from the last block to the first leaves the lowest block at the head, so takes from
    // a fresh pool run upward through memory.
    for (int32_t i = count - 1; i >= 0; --i) {
        auto* block = reinterpret_cast<Block*>(m_pMemory + size_t(i) * blockSize);
        block->next = m_pFree;
        block->pool = this;
        m_pFree = block;
    }
    m_size = m_freeCount = count;
    m_refusals = 0;
    return true;
}

// Leaves an empty pool whose Take refuses, so calling it again or before Make does no harm to the
// counts. Pointers handed out earlier become invalid.
void FlashBlockPool::Free()
{
    PoolFree(m_pMemory);
    m_pMemory = nullptr;
    m_pFree = nullptr;
    m_size = m_freeCount = 0;
}

void* FlashBlockPool::Take()
{
    Block* block = m_pFree;
    if (!block) {
        ++m_refusals;
        return nullptr;
    }
    m_pFree = block->next;
    --m_freeCount;
    return reinterpret_cast<unsigned char*>(block) + kHeader;
}

void FlashBlockPool::Give(void* storage)
{
    // The header is found by stepping back from the storage, so the pointer must be one that Take
    // returned, given back once and with its object already destroyed.
    auto* block = reinterpret_cast<Block*>(static_cast<unsigned char*>(storage) - kHeader);
    block->next = m_pFree;
    m_pFree = block;
    ++m_freeCount;
}

// ---- the envelope ----

int Flash::Start(const Vec3& position, int32_t delay, int32_t)
{
    // The envelope is reset before the position is checked, and the flash joins the active list
    // only when that check succeeds.
    m_state = kFlashDelay;
    m_timer = delay;
    m_hold = 0;
    m_rate = 0.0f;
    m_alpha = 0.0f;
    if (!EffectObject::Start(position))
        return 0;
    AddToList(&gActiveEffects);
    return 1;
}

int Flash::Update(int32_t, int32_t elapsed)
{
    const FlashReader* d = Declaration();
    if (!m_live || !d)
        return 1;
    m_timer = AddTicks(m_timer, -int64_t(elapsed));
    // A long step can cross several states, because each new duration is added to the overshoot.
    // With delay 5, attack 10, sustain 20 and 18 ticks elapsed, the timer goes 5 to -13, then -3
    // in the attack, then 17 in the sustain, where the loop stops.
    while (m_timer < 1) {
        if (m_state == kFlashDelay) {
            m_state = kFlashAttack;
            m_timer = AddTicks(m_timer, d->m_attack);
            m_rate = d->m_attackRate;
        } else if (m_state == kFlashAttack) {
            m_state = kFlashSustain;
            // Alpha is set to the declared level here, so rounding or a skipped attack leaves no
            // error in the sustain.
            m_alpha = d->m_alpha;
            m_rate = 0.0f;
            m_timer = AddTicks(m_timer, d->m_sustain);
        } else if (m_state == kFlashSustain) {
            if (m_hold) {
                // A held sustain parks the timer at 1, which ends the loop; once the hold is
                // released, the next tick starts the decay.
                m_timer = 1;
            } else {
                m_state = kFlashDecay;
                m_timer = AddTicks(m_timer, d->m_decay);
                m_rate = d->m_decayRate;
            }
        } else {
            m_state = kFlashFinished;
            Recycle();
            // Returns before the alpha is shown, since Recycle has just given up the shape
            // instance.
            return 1;
        }
    }
    m_alpha = Clamp01(m_alpha + float(elapsed) * m_rate);
    ShowAlpha(m_alpha);
    return 1;
}

// ---- the flash effect ----

FlashEffect::~FlashEffect() { ReleaseShape(); }

// The cast relies on Start being what fills m_pInstance, always with a flash shape instance.
FlashShapeInstance* FlashEffect::Shape() const { return static_cast<FlashShapeInstance*>(m_pInstance); }

void FlashEffect::ReleaseShape()
{
    FlashShapeInstance* instance = Shape();
    if (!instance)
        return;
    // The pointer is cleared first, so a second call, as when a recycled flash is destroyed, finds
    // nothing to release. The pool is read before the destructor runs because the instance holds
    // it.
    m_pInstance = nullptr;
    if (FlashBlockPool* pool = instance->m_pBlockPool) {
        instance->~FlashShapeInstance();
        pool->Give(instance);
    } else {
        delete instance;
    }
}

void FlashEffect::Recycle()
{
    ReleaseShape();
    EffectObject::Recycle();
}

void FlashEffect::ShowAlpha(float alpha)
{
    if (FlashShapeInstance* instance = Shape())
        instance->m_alpha = alpha;
}

int FlashEffect::Start(const Vec3& position, int32_t delay, int32_t flashIndex)
{
    m_heading = 0;
    m_pDeclaration = GetFlash(flashIndex);
    // An undeclared index and an empty pool both end as a null instance and share one failure
    // path.
    FlashShapeInstance* instance = m_pDeclaration ? NewShapeInstance(m_pDeclaration->m_shapeKind) : nullptr;
    if (!instance) {
        Recycle();
        return 0;
    }
    // Stored before the position check so that Recycle or the destructor can find the instance and
    // return its block if the start fails.
    m_pInstance = instance;
    const FlashReader& d = *m_pDeclaration;
    m_heightVelocity = d.m_heightVelocity;
    m_height = d.m_startHeight;
    m_widthVelocity = d.m_widthVelocity;
    m_width = d.m_startWidth;
    m_sizePhase = m_alphaPhase = 0;
    m_velocity = d.m_moveVelocity;
    if (!Flash::Start(position, delay, flashIndex))
        return 0;
    instance->SetShape(d.m_shape);
    instance->m_height = d.m_startHeight;
    instance->m_width = d.m_startWidth;
    instance->m_alpha = 0.0f;
    // Runs last because behaviours need the velocity, size and instance set and the flash placed
    // in the world. Elapsed is 0, so a listed Move changes nothing, while Offset and the random
    // ones take full effect.
    RunBehaviours(d.m_start.entries, d.m_start.count, 0);
    return 1;
}

// The timer of 0 sends the next Update straight into the attack. The instance is kept, so the
// shape and shape kind remain those of the earlier declaration.
int FlashEffect::Reset(int32_t flashIndex)
{
    m_pDeclaration = GetFlash(flashIndex);
    if (!m_pDeclaration) {
        Recycle();
        return 0;
    }
    m_heightVelocity = m_pDeclaration->m_heightVelocity;
    m_widthVelocity = m_pDeclaration->m_widthVelocity;
    m_state = kFlashDelay;
    m_timer = 0;
    m_hold = 0;
    m_rate = 0.0f;
    m_alpha = 0.0f;
    return 0;
}

int FlashEffect::Update(int32_t effectTick, int32_t elapsed)
{
    Flash::Update(effectTick, elapsed);
    // The envelope may just have recycled the flash, so it is checked again before anything else
    // is touched. Size and behaviours stand still during the delay.
    if (!m_live || m_state == kFlashDelay || !m_pDeclaration)
        return 1;
    const FlashReader& d = *m_pDeclaration;
    const float e = float(elapsed);
    m_heightVelocity += d.m_heightAcceleration * e;
    m_height += m_heightVelocity * e;
    m_widthVelocity += d.m_widthAcceleration * e;
    m_width += m_widthVelocity * e;
    if (m_height < 0.0f)
        m_height = 0.0f;
    if (m_width < 0.0f)
        m_width = 0.0f;
    // The plain size is written before the behaviours run, so PulseSize can add its wave on top of
    // it.
    if (FlashShapeInstance* instance = Shape()) {
        instance->m_height = m_height;
        instance->m_width = m_width;
    }
    RunBehaviours(d.m_update.entries, d.m_update.count, elapsed);
    return 1;
}

void FlashEffect::Draw()
{
    FlashShapeInstance* instance = Shape();
    if (m_state == kFlashDelay || !instance)
        return;
    instance->Project(m_position);
    instance->Render();
}

void FlashEffect::RunBehaviours(const uint8_t* list, int32_t count, int32_t elapsed)
{
    using Behaviour = void (FlashEffect::*)(int32_t);
    // The position in this table is the number a declaration lists, so the order must not change.
    // Numbers beyond the table are skipped, and the loop stops once the flash is no longer live.
    static const Behaviour kBehaviours[kFlashBehaviourCount] = {
        &FlashEffect::Rotate,        &FlashEffect::PulseSize,     &FlashEffect::PulseAlpha,
        &FlashEffect::Move,          &FlashEffect::MoveStart,     &FlashEffect::Offset,
        &FlashEffect::RandomizeSize, &FlashEffect::RandomizeMove, &FlashEffect::GroundAlign,
    };
    for (int32_t i = 0; i < count && m_live; ++i)
        if (list[i] < kFlashBehaviourCount)
            (this->*kBehaviours[list[i]])(elapsed);
}

void FlashEffect::MoveTo(const Vec3& position)
{
    // The flash leaves the grid while it still has its old position and is registered again only
    // once the new one is in place.
    gWorldGrid.UnregisterEffect(this);
    m_position = {ClampWorld(position.x), position.y, ClampWorld(position.z)};
    UpdateTransform(0);
    gWorldGrid.RegisterEffect(this);
}

void FlashEffect::Rotate(int32_t elapsed)
{
    FlashShapeInstance* instance = Shape();
    // Only the rotating kind has an angle, so the check guards the cast below.
    if (!instance || instance->m_shapeKind != 1)
        return;
    auto* rotating = static_cast<RotatingShapeInstance*>(instance);
    rotating->m_angle = WrapRotation(int64_t(rotating->m_angle) + int64_t(m_pDeclaration->m_rotationSpeed) * elapsed);
}

void FlashEffect::PulseSize(int32_t)
{
    // The wave goes to the instance alone and never into m_height or m_width, so it does not build
    // up. The phase moves one step per call, whatever the elapsed ticks.
    const float s = SineOf(m_sizePhase) * m_pDeclaration->m_pulseSizeAmplitude;
    m_sizePhase = int32_t(uint32_t(m_sizePhase) + uint32_t(m_pDeclaration->m_pulseSizeStep));
    if (FlashShapeInstance* instance = Shape()) {
        instance->m_height = m_height + s;
        instance->m_width = m_width + s;
    }
}

void FlashEffect::PulseAlpha(int32_t)
{
    const float a = SineOf(m_alphaPhase) * m_pDeclaration->m_pulseAlphaAmplitude + m_alpha;
    m_alphaPhase = WrapPhase(double(m_alphaPhase) + double(m_pDeclaration->m_pulseAlphaStep));
    // Only the shown alpha is changed; m_alpha stays the envelope's own value.
    ShowAlpha(Clamp01(a));
}

void FlashEffect::Move(int32_t elapsed)
{
    const Vec3& g = m_pDeclaration->m_gravity;
    const float e = float(elapsed), c = CosineOf(m_heading), s = SineOf(m_heading);
    // The horizontal pull is turned by the heading that MoveStart picked, or 0 if it did not run.
    // Velocity changes before position: from rest, a y pull of -2 over 3 ticks gives a speed of -6
    // and a drop of 18.
    m_velocity.x += (c * g.x - s * g.z) * e;
    m_velocity.z += (c * g.z + s * g.x) * e;
    Vec3 p = m_position;
    p.x += m_velocity.x * e;
    p.z += m_velocity.z * e;
    m_velocity.y += g.y * e;
    p.y += m_velocity.y * e;
    MoveTo(p);
}

void FlashEffect::MoveStart(int32_t)
{
    m_heading = HostRand() % 2047;
    const float c = CosineOf(m_heading), s = SineOf(m_heading);
    // Both old components are saved because each new one needs both; the turn changes the
    // direction but not the horizontal speed.
    const float vx = m_velocity.x, vz = m_velocity.z;
    m_velocity.x = c * vx - s * vz;
    m_velocity.z = c * vz + s * vx;
}

void FlashEffect::Offset(int32_t)
{
    const Vec3& o = m_pDeclaration->m_positionOffset;
    MoveTo({m_position.x + o.x, m_position.y + o.y, m_position.z + o.z});
}

void FlashEffect::RandomizeSize(int32_t)
{
    // One draw serves both height and width. Growth is scaled before the size changes: height 4,
    // velocity 2 and a draw of 1 give velocity 2.5 and height 5.
    const float d = FlashRandom() * m_pDeclaration->m_sizeRandomisation;
    // A size of 0 keeps its growth as it is (the growth scales with the size).
    if (m_height != 0.0f)
        m_heightVelocity *= d / m_height + 1.0f;
    m_height += d;
    if (m_width != 0.0f)
        m_widthVelocity *= d / m_width + 1.0f;
    m_width += d;
}

void FlashEffect::RandomizeMove(int32_t)
{
    // One draw scales all three axes, so the added velocity lies along a single line.
    const float r = FlashRandom();
    const Vec3& m = m_pDeclaration->m_moveRandomisation;
    m_velocity.x += r * m.x;
    m_velocity.y += r * m.y;
    m_velocity.z += r * m.z;
}

void FlashEffect::GroundAlign(int32_t)
{
    // Aligns to the terrain at the current position, so a Move listed after it leaves the tilt of
    // the earlier spot until the next run.
    FlashShapeInstance* instance = Shape();
    if (!instance || instance->m_shapeKind != 2)
        return;
    float n[3];
    GetTerrainNormal(n, m_position.x, m_position.z);
    static_cast<ShockwaveShapeInstance*>(instance)->AlignToNormal({n[0], n[1], n[2]});
}

// ---- tracking flashes ----

void TrackingFlash::SetTarget(WorldObject* object)
{
    m_pTarget = object;
    // The GUID is kept beside the pointer so that Follow can tell when the object there is no
    // longer the one chosen.
    m_targetGuid = object ? object->m_guid : 0;
}

int TrackingFlash::Start(const Vec3& position, int32_t delay, int32_t flashIndex)
{
    // Start clears the target, offset and keep-alive, so callers must set them after it succeeds.
    // Hold also has to follow, because the envelope's start clears m_hold.
    m_pTarget = nullptr;
    m_targetGuid = 0;
    if (!FlashEffect::Start(position, delay, flashIndex))
        return 0;
    m_offset = {0.0f, 0.0f, 0.0f};
    m_pKeepAlive = nullptr;
    m_throbPhase = 0.0f;
    Hold();
    return 1;
}

int AnchoredFlash::Start(const Vec3& position, int32_t delay, int32_t flashIndex)
{
    if (!TrackingFlash::Start(position, delay, flashIndex))
        return 0;
    Release();
    return 1;
}

void TrackingFlash::Follow()
{
    if (!m_live || !m_pTarget)
        return;
    // The GUID is read through the stored pointer, so the target's memory must stay readable after
    // the object ends.
    if (m_pTarget->m_guid != m_targetGuid) {
        Recycle();
        return;
    }
    Matrix34 m;
    TargetMatrix(*m_pTarget, &m);
    Vec3 p;
    TransformPoint(&p, m, m_offset);
    MoveTo(p);
}

int TrackingFlash::FollowAndUpdate(int32_t effectTick, int32_t elapsed)
{
    Follow();
    if (!m_live)
        return 1;
    // Acts only in the sustain and bypasses the hold. A byte that drops to 0 during the attack
    // takes effect on the first update that begins in the sustain.
    if (m_pKeepAlive && *m_pKeepAlive == 0 && m_state == kFlashSustain && m_pDeclaration) {
        m_state = kFlashDecay;
        m_timer = m_pDeclaration->m_decay;
        m_rate = m_pDeclaration->m_decayRate;
    }
    return FlashEffect::Update(effectTick, elapsed);
}

int TrackingFlash::Update(int32_t effectTick, int32_t elapsed)
{
    FlashShapeInstance* instance = Shape();
    if (m_live && instance && m_heightVelocity == 0.0f) {
        const float value =
            instance->m_height + 0.5f * float(elapsed) * SineOf(TruncateToInt(m_throbPhase) & 2047);
        instance->m_height = instance->m_width = value;
        m_throbPhase += 85.0f;
    }
    return FollowAndUpdate(effectTick, elapsed);
}

void TrackingFlash::Draw()
{
    FlashShapeInstance* instance = Shape();
    if (m_state == kFlashDelay || !instance)
        return;
    const WorldObject* wraith = gLocalPlayer ? static_cast<HumanPlayer*>(gLocalPlayer)->m_pWraith : nullptr;
    // A missing camera, player or Wraith, another view or another target falls back to the normal
    // drawing in the world.
    if (!gCurrentCamera || gCurrentCamera->mode != kCameraCockpit || !wraith || m_pTarget != wraith) {
        FlashEffect::Draw();
        return;
    }
    const float height = instance->m_height;
    instance->m_height = instance->m_width = height * 0.25f;
    const ViewParams& v = gViewParams;
    // Centred across the view and 85 percent of the way down: with top 0 and bottom 480 the point
    // lies at 408.
    instance->SetScreenPoint((v.left + v.right) * 0.5f, v.top + (v.bottom - v.top) * 0.85f, 165.0f);
    instance->Render();
    // Put back after drawing so that repeated draws do not shrink the flash by a quarter each
    // time.
    instance->m_height = instance->m_width = height;
}

// ---- set-up and tear-down ----

void InitFlashPools()
{
    // Runs on every call, ahead of the flag, while the rest is done once until FreeFlashPools
    // clears the flag.
    MakeMultiFxStore();
    if (sFlashPoolsMade)
        return;
    // The count starts at 0 before the shape system reads the declarations.
    gFlashDeclarationCount = 0;
    InitFlashShapeSystem();
    gFlashBlockPools[0].Make(kStaticShapeBlocks, sizeof(FlashShapeInstance));
    gFlashBlockPools[1].Make(kRotatingShapeBlocks, sizeof(RotatingShapeInstance));
    gFlashBlockPools[2].Make(kShockwaveShapeBlocks, sizeof(ShockwaveShapeInstance));
    sFlashPoolsMade = true;
}

void FreeFlashPools()
{
    ReleaseFlashShapeSystem();
    FreeFlashTable();
    for (FlashBlockPool& pool : gFlashBlockPools)
        pool.Free();
    sFlashPoolsMade = false;
}

void FreeEffectSettingsPools() { FreeMultiFxStore(); }
