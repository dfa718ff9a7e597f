// Flash declarations: the FLASH blocks of "flash.stg". Each declares a kind of flash: the
// shape it shows and how (static, rotating, a shockwave), its attack, sustain and decay
// envelope, its size and growth, and the behaviours that run when a flash of it starts and
// on every update (rotation, pulses, motion under gravity, offsets, randomised size and
// motion, lying flat on the ground).
#pragma once
#include "weapons/settings.h"
#include "world/maths/util3d.h"

#include <cstdint>

// The shape kinds.
constexpr uint32_t kFlashStaticShape = 0;
constexpr uint32_t kFlashRotatingShape = 1;
constexpr uint32_t kFlashShockwaveShape = 2;

// The behaviours: operations of the flash effect that take the elapsed ticks.
enum FlashBehaviour : uint8_t {
    kBehaviourRotate,
    kBehaviourPulseSize,
    kBehaviourPulseAlpha,
    kBehaviourMove,
    kBehaviourMoveStart,
    kBehaviourOffset,
    kBehaviourRandomizeSize,
    kBehaviourRandomizeMove,
    kBehaviourGroundAlign,
    kFlashBehaviourCount
};

// A list of behaviours in the order of their keywords; at most 11.
constexpr int32_t kMaxFlashBehaviours = 11;
struct FlashBehaviourList {
    uint8_t entries[kMaxFlashBehaviours];
    int32_t count;
};

// Flash names are kept in 20-character buffers: 19 characters at most.
constexpr int32_t kFlashNameSize = 20;

class FlashReader : public SettingsReader {
public:
    // The block's keywords and SET lines until END; then the attack and decay rates.
    void ReadBlock() override;
    void SetVariable(const char* variable, float value) override;

    uint32_t m_shapeKind = kFlashStaticShape;
    float m_startHeight = 800.0f;
    float m_heightVelocity = 0.0f;
    float m_heightAcceleration = 0.0f;
    float m_startWidth = 800.0f;
    float m_widthVelocity = 0.0f;
    float m_widthAcceleration = 0.0f;
    float m_attackRate = 0.0f;     // alpha per tick
    float m_decayRate = 0.0f;      // alpha per tick, negative
    float m_alpha = 1.0f;          // the peak
    int32_t m_shape = 0;           // index of the shape table
    int32_t m_attack = 0, m_sustain = 0, m_decay = 0;   // ticks
    int32_t m_rotationSpeed = 0;   // angle units per tick
    int32_t m_pulseSizeStep = 0;   // angle units per update
    float m_pulseSizeAmplitude = 0.0f;
    float m_pulseAlphaStep = 0.0f;
    float m_pulseAlphaAmplitude = 0.0f;
    float m_spinRandomisation = 0.0f;
    float m_sizeRandomisation = 0.0f;
    Vec3 m_moveRandomisation = {};
    Vec3 m_positionOffset = {};
    Vec3 m_moveVelocity = {};
    Vec3 m_gravity = {};
    FlashBehaviourList m_update = {};
    FlashBehaviourList m_start = {};

private:
    void Append(FlashBehaviourList* list, FlashBehaviour behaviour);
};

// A FLASH block of the name: the next record of the flash table reads it (the table made
// as the shapes' is, DeclareEffect). A name of 20 characters or more is refused.
void DeclareFlash(const char* name);
// The declaration of an index; null for one that is not declared.
FlashReader* GetFlash(int32_t index);
// The index of a declared flash; an unknown name is reported and gives 0.
int32_t FindFlashIndex(const char* name);
int32_t FlashCount();
// The flash table and names freed, the declaration counter cleared (the flash tear-down).
void FreeFlashTable();
