// STAND-IN until the smoke code is built: default smoke types, their art, SMOKE blocks read
// and dropped, and puffs that only last.
#include "weapons/smokepuff.h"

#include "mission/missionloop.h"
#include "render/billboardmodel.h"
#include "ui/sequence.h"
#include "weapons/settings.h"

namespace {

SmokeType sSmokeTypes[kSmokeTypeCount];
Sequence* sSmokeArt[kSmokeArtCount] = {};

const SequenceDesc kSmokeArtDescs[kSmokeArtCount] = {
    {"smke", 1, 1, 30, 0.0f, 1},  {"taila", 1, 1, 15, 0.0f, 2},   {"tailb", 1, 1, 4, 0.0f, 2},
    {"bex", 1, 1, 33, 250.0f, 20}, {"smke", 1, 1, 33, 250.0f, 1},
};

}  // namespace

SmokeType* SmokeTypeRecord(int i) { return &sSmokeTypes[i >= 0 && i < kSmokeTypeCount ? i : 0]; }

Sequence* SmokeArt(int i)
{
    int art = SmokeTypeRecord(i)->artType;
    return sSmokeArt[art >= 0 && art < kSmokeArtCount ? art : 0];
}

void ReadSmokeBlock(const char*) { SkipSettingsBlock(); }

void InitSmokeTypes()
{
    if (sSmokeArt[0])
        return;
    for (int i = 0; i < kSmokeArtCount; ++i)
        sSmokeArt[i] = Sequence::InitFromDesc(kSmokeArtDescs[i]);
}

void FreeSmokeTypes()
{
    for (Sequence*& s : sSmokeArt) {
        delete s;
        s = nullptr;
    }
}

SmokePuff::SmokePuff(BillboardModel* model) : EffectObject(model) { m_type = 58; }

int SmokePuff::Start(const Vec3& position, int smokeKind)
{
    m_smokeKind = smokeKind;
    m_startTick = gPrevFrameTick;
    m_duration = SmokeTypeRecord(smokeKind)->minDuration;
    return EffectObject::Start(position);
}

void SmokePuff::Tick()
{
    if (gPrevFrameTick >= m_startTick + m_duration)
        Recycle();
}
