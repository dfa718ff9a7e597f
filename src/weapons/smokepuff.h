// Smoke puffs. STAND-IN: the eight smoke types with their compiled-in defaults (no
// "smoke.stg" is read), the five smoke sequences, and the puff (type 58), which starts at a
// point and ends after its type's shortest duration without drifting, until the smoke code
// is built.
#pragma once
#include <cstdint>

#include "weapons/effectobject.h"

class BillboardModel;
class Sequence;

constexpr int kSmokeTypeCount = 8;
constexpr int kSmokeArtCount = 5;

struct SmokeType {
    int32_t artType = 0;            // 0..4
    int32_t minDuration = 20;       // ticks
    int32_t maxDuration = 70;
    int32_t loops = 0;
    int32_t horizontalChange = 30;
    int32_t verticalChange = 60;
    float startSize = 18.0f;
    float horizontalIncrease = 3.6f;
    float verticalIncrease = 4.0f;
    int32_t minRotation = 5;
    int32_t maxRotation = 20;
    float fadeDelay = 0.1f;
};

// Smoke type i (0..7; any other the first), and the sequence of its art type (null before
// InitSmokeTypes).
SmokeType* SmokeTypeRecord(int i);
Sequence* SmokeArt(int i);

// A SMOKE block of a settings file: the smoke type of the name reads its SET lines. STAND-IN
// until the smoke types are built: the block's body is read and dropped.
void ReadSmokeBlock(const char* name);

// The five smoke sequences, made once (the object bank, before the puff prototype).
void InitSmokeTypes();
void FreeSmokeTypes();

// Type 58.
class SmokePuff : public EffectObject {
public:
    SmokePuff() = default;
    explicit SmokePuff(BillboardModel* model);
    explicit SmokePuff(EffectObject* prototype) : EffectObject(prototype) {}

    using EffectObject::Start;
    // Starts the puff of a smoke type at the point; 0 (back to its free list) outside the
    // world.
    int Start(const Vec3& position, int smokeKind);
    void Tick() override;

    int m_smokeKind = 0;
    int32_t m_startTick = 0;
    int32_t m_duration = 0;
};
