// Flash effects: effect objects that play one FLASH declaration through its delay, attack,
// sustain and decay, grow or shrink, run the declaration's behaviours and draw through a
// shape instance taken from a block pool of its shape kind. FlashEffect (type 73) stands
// where it is started; TrackingFlash (74) and AnchoredFlash (75, the one without the throb)
// follow a target object, end when the target's GUID changes and may be let go by a byte
// their starter owns. Also the flash set-up and tear-down the object bank runs around the
// flash prototypes, which read "flash.stg".
#pragma once
#include <cstdint>

#include "weapons/effectobject.h"
#include "world/objects/typecodes.h"

class FlashReader;
class FlashShapeInstance;
class WorldObject;

constexpr uint32_t kFlashFinished = 0;
constexpr uint32_t kFlashDelay = 1;
constexpr uint32_t kFlashAttack = 2;
constexpr uint32_t kFlashSustain = 3;
constexpr uint32_t kFlashDecay = 4;

// Blocks of one shape-instance class: 100 static, 800 rotating, 100 shockwave. A take from
// an empty pool is refused and counted.
class FlashBlockPool {
public:
    // count blocks of size bytes; false when they cannot be had.
    bool Make(int32_t count, size_t size);
    void Free();
    void* Take();
    void Give(void* block);

    int32_t m_freeCount = 0;
    int32_t m_size = 0;
    int32_t m_refusals = 0;

private:
    struct Block {
        Block* next;
        FlashBlockPool* pool;
    };
    static constexpr size_t kHeader = 16;   // the block header, keeping the storage aligned
    unsigned char* m_pMemory = nullptr;
    Block* m_pFree = nullptr;
};
constexpr int32_t kStaticShapeBlocks = 100;
constexpr int32_t kRotatingShapeBlocks = 800;
constexpr int32_t kShockwaveShapeBlocks = 100;
extern FlashBlockPool gFlashBlockPools[3];   // by shape kind

// The envelope.
class Flash : public EffectObject {
public:
    Flash() = default;
    explicit Flash(EffectObject* prototype) : EffectObject(prototype) {}

    // Flashes advance by the elapsed ticks in Update, never tick by tick.
    int CatchUp(int32_t effectTick, int32_t elapsed) final { return Update(effectTick, elapsed); }
    // The envelope's states by the elapsed ticks; at the end of the decay the flash
    // recycles. 1.
    virtual int Update(int32_t effectTick, int32_t elapsed);
    using EffectObject::Start;
    // State 1 for the delay, live at the position and on the active list; 0 when the
    // position is outside the world (the flash is back on its free list).
    virtual int Start(const Vec3& position, int32_t delay, int32_t unused);
    void Hold() { m_hold = 1; }
    void Release() { m_hold = 0; }

    uint32_t m_state = kFlashFinished;
    int32_t m_timer = 0;    // ticks left in the state
    uint8_t m_hold = 0;     // while set the sustain does not end
    float m_rate = 0.0f;    // alpha per tick
    float m_alpha = 0.0f;

protected:
    // What the envelope reads: the declaration (null in the base).
    virtual const FlashReader* Declaration() const { return nullptr; }
    virtual void ShowAlpha(float) {}
};

class FlashEffect : public Flash {
public:
    FlashEffect() { m_type = kTypeFlash; }
    explicit FlashEffect(EffectObject* prototype) : Flash(prototype) {}
    // The shape instance goes back to its block.
    ~FlashEffect() override;

    void Recycle() override;
    // The envelope, then (after the delay) the size and the update behaviours. 1.
    int Update(int32_t effectTick, int32_t elapsed) override;
    void Draw() override;
    // The declaration of the flash index shown by a shape instance of its kind, after the
    // delay; the start behaviours run once. 0, the flash back on its free list, when the
    // index is not declared, the kind's block pool is empty or the position is outside the
    // world.
    int Start(const Vec3& position, int32_t delay, int32_t flashIndex) override;
    // Another declaration for the running flash: its size velocities, the envelope from the
    // start; size, position and instance stay. 0 (an undeclared index recycles the flash).
    virtual int Reset(int32_t flashIndex);
    void SetSize(float size) { m_height = m_width = size; }
    float GetSize() const { return m_height; }

    float m_heightVelocity = 0.0f, m_height = 0.0f, m_widthVelocity = 0.0f, m_width = 0.0f;
    int32_t m_sizePhase = 0, m_alphaPhase = 0;
    Vec3 m_velocity = {};
    int32_t m_heading = 0;
    FlashReader* m_pDeclaration = nullptr;

    // The behaviours the declaration lists, by the elapsed ticks.
    void Rotate(int32_t elapsed);
    void PulseSize(int32_t elapsed);
    void PulseAlpha(int32_t elapsed);
    void Move(int32_t elapsed);
    void MoveStart(int32_t elapsed);
    void Offset(int32_t elapsed);
    void RandomizeSize(int32_t elapsed);
    void RandomizeMove(int32_t elapsed);
    void GroundAlign(int32_t elapsed);

protected:
    const FlashReader* Declaration() const override { return m_pDeclaration; }
    void ShowAlpha(float alpha) override;
    FlashShapeInstance* Shape() const;
    void RunBehaviours(const uint8_t* list, int32_t count, int32_t elapsed);
    // Out of its cell, placed (x and z kept within the world), registered again.
    void MoveTo(const Vec3& position);
    void ReleaseShape();
};

// A flash on a target object, held in its sustain until released.
class TrackingFlash : public FlashEffect {
public:
    TrackingFlash() { m_type = kTypeTrackingFlash; }
    explicit TrackingFlash(EffectObject* prototype) : FlashEffect(prototype) {}

    // Throb, follow, the keep-alive, then the flash's update.
    int Update(int32_t effectTick, int32_t elapsed) override;
    // On the local Wraith seen from the cockpit: at a fixed point low in the view at a
    // quarter of its size.
    void Draw() override;
    // Target and keep-alive forgotten, the flash started and held.
    int Start(const Vec3& position, int32_t delay, int32_t flashIndex) override;
    void SetTarget(WorldObject* object);
    void SetTargetPosition(float x, float y, float z) { m_offset = {x, y, z}; }
    // At the target's matrix applied to the offset; a target that is no longer the one set
    // (its GUID changed) ends the flash. Without a target the flash stays where it is.
    void Follow();

    WorldObject* m_pTarget = nullptr;
    Vec3 m_offset = {};
    uint32_t m_targetGuid = 0;
    const uint8_t* m_pKeepAlive = nullptr;   // the starter's: at 0 the sustain ends
    float m_throbPhase = 0.0f;

protected:
    // Follow and the keep-alive, then the flash's update.
    int FollowAndUpdate(int32_t effectTick, int32_t elapsed);
};

// A tracking flash without the throb or the hold.
class AnchoredFlash : public TrackingFlash {
public:
    AnchoredFlash() { m_type = kTypeAnchoredFlash; }
    explicit AnchoredFlash(EffectObject* prototype) : TrackingFlash(prototype) {}

    int Update(int32_t effectTick, int32_t elapsed) override { return FollowAndUpdate(effectTick, elapsed); }
    void Draw() override { FlashEffect::Draw(); }
    int Start(const Vec3& position, int32_t delay, int32_t flashIndex) override;
};

// The flash preparations the object bank runs before it makes the flash prototype (the
// multi-effect store, the flash declaration counter, the flash shape system, which reads
// "flash.stg", and the three block pools; once until the release), and the releases it
// runs when it is cleared, after every flash is gone.
void InitFlashPools();
void FreeFlashPools();
void FreeEffectSettingsPools();
