// Smoke: the eight smoke types and their SMOKE blocks, the five smoke sequences, and the
// puffs' start and steps.
#include "weapons/smokepuff.h"

#include "host/hostsys.h"
#include "mission/missionloop.h"
#include "render/billboardmodel.h"
#include "render/graphicsoptions.h"
#include "ui/sequence.h"
#include "world/maths/util3d.h"
#include "world/objects/typecodes.h"
#include "world/objects/worldgrid.h"

#include <cstring>

namespace {
// Loads the smoke settings and art, and runs the puffs that use them. InitSmokeTypes builds the
// shared sequences and reads the settings, while ReadSmokeBlock fills one record of the type
// table. SmokePuff::Start draws a duration and spin from a record and sets up the sprite; Tick
// then drifts, grows, turns and fades the puff until its repeats run out. Puffs point at the
// shared record instead of copying it, so Tick reads its current values.
constexpr uint32_t kBillboardSmoke = 0x800;
constexpr uint32_t kBillboardColourFlag = 0x4000;
constexpr int kTranslucentSmoke = 2;

// The numbers are indexes into kSmokeArtDescs and sSmokeArt, so the order of these tables must
// agree.
const SettingsSymbol kArtSymbols[kSmokeArtCount] = {
    {"ART_BLACK_SMOKE", 0.0f}, {"ART_TOMAHAWK_SMOKE", 1.0f}, {"ART_MISSILE_SMOKE", 2.0f},
    {"ART_NUKE_FIREBALL", 3.0f}, {"ART_DUST_SMOKE", 4.0f},
};

// The numbers are indexes into sSmokeTypes.
const SettingsName kTypeNames[kSmokeTypeCount] = {
    {"BASIC", 0}, {"BLDG", 1}, {"FLARE", 2}, {"NUKE", 3}, {"PROJL_A", 4}, {"PROJL_B", 5}, {"PROJL_C", 6}, {"GROUND", 7},
};

const SequenceDesc kSmokeArtDescs[kSmokeArtCount] = {
    {"smke", 1, 1, 30, 0.0f, 1},   {"taila", 1, 1, 15, 0.0f, 2},  {"tailb", 1, 1, 4, 0.0f, 2},
    {"bex", 1, 1, 33, 250.0f, 20}, {"smke", 1, 1, 33, 250.0f, 1},
};

SmokeType sSmokeTypes[kSmokeTypeCount];
Sequence* sSmokeArt[kSmokeArtCount] = {};

// A fresh 15-bit random number scaled to n: the signed product shifted right by 15.
int64_t ScaledRandom(int64_t n) { return (int64_t(HostRand()) * n) >> 15; }

// Out-of-range values stick at the limit instead of wrapping: 40000 becomes 32767.
int16_t ToInt16(int64_t v) { return int16_t(v < INT16_MIN ? INT16_MIN : v > INT16_MAX ? INT16_MAX : v); }
int32_t ToInt32(int64_t v) { return int32_t(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v); }

}  // namespace

SmokeType::SmokeType() : SettingsReader(kArtSymbols, kSmokeArtCount) {}

// Looks the name up in two tables of member pointers, one for whole numbers and one for floats, so
// a new setting needs only a table row. Names must match exactly; unmatched ones go to the base
// reader.
void SmokeType::SetVariable(const char* variable, float value)
{
    struct IntVariable {
        const char* name;
        int32_t SmokeType::*member;
    };
    static const IntVariable kInts[] = {
        {"ARTTYPE", &SmokeType::m_artType},           {"MINDURATION", &SmokeType::m_minDuration},
        {"MAXDURATION", &SmokeType::m_maxDuration},   {"NUMBEROFLOOPS", &SmokeType::m_loops},
        {"HORIZONTALCHANGE", &SmokeType::m_horizontalChange}, {"VERTICALCHANGE", &SmokeType::m_verticalChange},
        {"ROTATIONMIN", &SmokeType::m_minRotation},   {"ROTATIONMAX", &SmokeType::m_maxRotation},
    };
    struct FloatVariable {
        const char* name;
        float SmokeType::*member;
    };
    static const FloatVariable kFloats[] = {
        {"STARTSIZE", &SmokeType::m_startSize},
        {"HORIZONTALINCREASE", &SmokeType::m_horizontalIncrease},
        {"VERTICALINCREASE", &SmokeType::m_verticalIncrease},
        {"FADEDELAY", &SmokeType::m_fadeDelay},
    };
    for (const IntVariable& v : kInts)
        if (strcmp(variable, v.name) == 0) {
            this->*v.member = SettingsInt(value);
            return;
        }
    for (const FloatVariable& v : kFloats)
        if (strcmp(variable, v.name) == 0) {
            this->*v.member = value;
            return;
        }
    SettingsReader::SetVariable(variable, value);
}

// A number outside the table gives record 0, so the result is never null.
SmokeType* SmokeTypeRecord(int i) { return &sSmokeTypes[i >= 0 && i < kSmokeTypeCount ? i : 0]; }

// A bad art number falls back to the first sequence. The result is null before InitSmokeTypes and
// after FreeSmokeTypes, which is why Start tests it.
Sequence* SmokeArt(int i)
{
    const int32_t art = SmokeTypeRecord(i)->m_artType;
    return sSmokeArt[art >= 0 && art < kSmokeArtCount ? art : 0];
}

void ReadSmokeBlock(const char* name)
{
    // Stays -1 if the text is neither a known name nor a number, and so ends in the error branch.
    int32_t type = -1;
    float number;
    if (!LookupSettingsName(name, kTypeNames, kSmokeTypeCount, &type) && ReadSettingsNumber(name, &number))
        type = SettingsInt(number);
    if (type < 0 || type >= kSmokeTypeCount) {
        ReportSettingsMessage("Error: Unknown smoke type (%s) in settings file %s, line %d\n", name,
                              SettingsFileLabel(), SettingsLineNumber());
        // The block's contents have to be passed over, or its settings would be left for the
        // reader to meet next.
        SkipSettingsBlock();
        return;
    }
    sSmokeTypes[type].ReadBlock();
}

void InitSmokeTypes()
{
    // The first slot doubles as the loaded mark: a second call does nothing until FreeSmokeTypes
    // has cleared it.
    if (sSmokeArt[0])
        return;
    for (int i = 0; i < kSmokeArtCount; ++i)
        sSmokeArt[i] = Sequence::InitFromDesc(kSmokeArtDescs[i]);
    ReadSettingsFile("smoke.stg");
}

void FreeSmokeTypes()
{
    for (Sequence*& s : sSmokeArt) {
        delete s;
        s = nullptr;
    }
}

// ---- SmokePuff ----

SmokePuff::SmokePuff(BillboardModel* model) : EffectObject(model) { m_type = kTypeSmokePuff; }

int SmokePuff::Start(const Vec3& position, int smokeType)
{
    SmokeType& type = *SmokeTypeRecord(smokeType);
    m_pSmokeType = &type;
    const int64_t shortest = type.m_minDuration;
    // A maximum of 0 means a fixed duration. Otherwise the maximum itself is not reached: 20 and
    // 50 give 20 to 49.
    m_duration = ToInt16(type.m_maxDuration != 0 ? shortest + ScaledRandom(int64_t(type.m_maxDuration) - shortest)
                                                 : shortest);
    m_loopsLeft = ToInt16(type.m_loops);
    int64_t spin = type.m_minRotation + ScaledRandom(int64_t(type.m_maxRotation) - type.m_minRotation);
    // Half of the puffs turn the other way: limits of 10 and 30 give 10 to 29 in either direction.
    if (ScaledRandom(2) != 0)
        spin = -spin;
    m_spin = ToInt32(spin);
    m_startTick = m_loopStartTick = gPrevFrameTick;
    // The delay is a fraction of loops times duration: 1 loop of 40 ticks at 0.5 starts the fade
    // after 20. With 0 loops the product is 0 and the fade starts at once.
    const int32_t fadeDelay = SettingsInt(float(int32_t(m_loopsLeft) * int32_t(m_duration)) * type.m_fadeDelay);
    m_fadeStartTick = ToInt32(int64_t(m_startTick) + fadeDelay);

    if (auto* model = static_cast<BillboardModel*>(m_pInstance)) {
        if (Sequence* art = SmokeArt(smokeType))
            model->SetAnimationTime(art, ToInt16(SettingsInt(type.m_startSize)), type.m_startSize, float(m_duration));
        // The flag is cleared as well as set, so a model used before does not keep the look of an
        // earlier option.
        if (GetGraphicsOption(kGraphicsOptionSmoke) == kTranslucentSmoke)
            model->m_billboard.SetOptions(kBillboardSmoke, nullptr, nullptr, nullptr);
        else
            model->m_billboard.ClearFlags(kBillboardSmoke);
        model->RestartAnimation();
    }
    m_home = position;
    return EffectObject::Start(position);
}

void SmokePuff::Tick()
{
    const int32_t now = gPrevFrameTick;
    // Odd ticks are skipped, so the per-step changes below apply at most every second tick.
    if (now & 1)
        return;
    const SmokeType* type = m_pSmokeType;
    auto* model = static_cast<BillboardModel*>(m_pInstance);
    if (!type || !model) {
        Recycle();
        return;
    }
    // The sum is made in 64 bits so that a late start tick cannot overflow it.
    if (int64_t(now) < int64_t(m_loopStartTick) + m_duration) {
        if (type->m_verticalChange > 0)
            m_position.y += float(type->m_verticalChange);
        const int64_t h = type->m_horizontalChange;
        if (h > 0) {
            // Subtracting half the range centres the jitter near zero: a change of 10 gives -5 to
            // 4.
            m_position.x += float(ScaledRandom(h) - (h >> 1));
            m_position.z += float(ScaledRandom(h) - (h >> 1));
        }
        Billboard& b = model->m_billboard;
        b.m_size += type->m_horizontalIncrease;
        b.m_height += type->m_verticalIncrease;
        model->m_angle = int16_t((model->m_angle + m_spin) & kAngleMask);
        if (now < m_fadeStartTick) {
            b.ClearFlags(kBillboardColourFlag);
        } else {
            // A fade whose span is empty or reversed is left out; the level stays in 0..255
            // in every loop.
            const int64_t end = int64_t(m_startTick) + m_duration;
            const int64_t span = end - m_fadeStartTick;
            if (span > 0) {
                // Falls from 255 to 0 over the span: started at 100 with duration 40 and a fade
                // from 120, tick 130 gives 127.
                int64_t level = (end - now) * 255 / span;
                b.SetColour(int32_t(level < 0 ? 0 : level > 255 ? 255 : level));
            }
        }
    } else if (m_loopsLeft <= 0) {
        // The loop count is the number of repeats, so a puff with 0 loops plays once and one with
        // 2 plays three times.
        Recycle();
        return;
    } else {
        // A repeat goes back to the starting place, but the size and angle carry on from where
        // they were.
        m_position = m_home;
        m_loopStartTick = now;
        --m_loopsLeft;
    }
    const Vec3& p = m_position;
    // Testing for inside and negating it also catches a position that is not a number. It comes
    // before the grid update, so a puff outside the world is not registered again.
    if (!(p.x > 0.0f && p.x < kWorldSize && p.z > 0.0f && p.z < kWorldSize)) {
        Recycle();
        return;
    }
    // The puff may have moved to another part of the grid, so its old entry is removed before it
    // is entered at the new position.
    gWorldGrid.UnregisterEffect(this);
    gWorldGrid.RegisterEffect(this);
    UpdateTransform(0);
}
