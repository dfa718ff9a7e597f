// Smoke puffs (type 58): sprites that rise, drift, grow, turn and fade out, for the smoke of
// explosions, burning buildings, flares, nukes, projectile trails and ground dust. Eight
// smoke types fix how a puff behaves: compiled-in defaults that the SMOKE blocks of
// "smoke.stg" overwrite, one SET variable each. The smoke columns of the big explosions
// read the types and their art too.
#pragma once
#include <cstdint>

#include "weapons/effectobject.h"
#include "weapons/settings.h"

class BillboardModel;
class Sequence;

constexpr int kSmokeTypeCount = 8;
constexpr int kSmokeArtCount = 5;

// A smoke type: its art (0..4) and its motion; a SMOKE block's SET lines set it, the art
// by its symbols (ART_BLACK_SMOKE ... ART_DUST_SMOKE) or a number.
class SmokeType : public SettingsReader {
public:
    SmokeType();
    // The variables below by their names; integers take the value truncated.
    void SetVariable(const char* variable, float value) override;

    int32_t m_artType = 0;             // ARTTYPE
    int32_t m_minDuration = 20;        // MINDURATION, ticks
    int32_t m_maxDuration = 70;        // MAXDURATION
    int32_t m_loops = 0;               // NUMBEROFLOOPS
    int32_t m_horizontalChange = 30;   // HORIZONTALCHANGE, world units
    int32_t m_verticalChange = 60;     // VERTICALCHANGE
    float m_startSize = 18.0f;         // STARTSIZE
    float m_horizontalIncrease = 3.6f; // HORIZONTALINCREASE
    float m_verticalIncrease = 4.0f;   // VERTICALINCREASE
    int32_t m_minRotation = 5;         // ROTATIONMIN, angle units
    int32_t m_maxRotation = 20;        // ROTATIONMAX
    float m_fadeDelay = 0.1f;          // FADEDELAY
};

// Smoke type i (0..7, any other the first); the records live for the whole run.
SmokeType* SmokeTypeRecord(int i);
// The sequence of smoke type i's art type (an art type outside 0..4 the first), or null
// outside the smoke set-up.
Sequence* SmokeArt(int i);

// A SMOKE block of a settings file: the name is a type name (BASIC, BLDG, FLARE, NUKE,
// PROJL_A, PROJL_B, PROJL_C, GROUND) or a number truncated to 0..7, whose type reads the
// block; any other name is reported with the file and the line and its block read to END
// and dropped.
void ReadSmokeBlock(const char* name);

// The smoke set-up of the object bank, before the puff prototype: the five sequences, then
// "smoke.stg". The release frees the sequences.
void InitSmokeTypes();
void FreeSmokeTypes();

class SmokePuff : public EffectObject {
public:
    SmokePuff() = default;
    // The prototype, on its billboard model.
    explicit SmokePuff(BillboardModel* model);
    explicit SmokePuff(EffectObject* prototype) : EffectObject(prototype) {}

    using EffectObject::Start;
    // A puff of smoke type i at the point: its duration, loops, spin and fade drawn, its
    // art at the type's start size; 0 (back to its free list) outside the world, and the
    // caller adds a started puff to the active list.
    int Start(const Vec3& position, int smokeType);
    // On even ticks of the clock: rises, drifts, grows, turns and fades while its loop
    // lasts, then starts the next loop at home or recycles; leaving the world recycles it.
    void Tick() override;

    int32_t m_startTick = 0;
    Vec3 m_home = {};
    int16_t m_duration = 0;      // ticks
    int16_t m_loopsLeft = 0;
    SmokeType* m_pSmokeType = nullptr;
    int32_t m_spin = 0;          // angle units a step
    int32_t m_loopStartTick = 0;
    int32_t m_fadeStartTick = 0;
};
