// Billboard models: construction, cloning and the sequence they show.
#include "render/billboardmodel.h"

#include "platform/hooks.h"
#include "ui/sequence.h"

// Sets up sprite instances that start without a sequence. A clone goes through the same empty
// start and then takes over only options and render flags, so it needs SetAnimation or
// SetAnimationTime for its size and rate, and RestartAnimation for its starting tick.
BillboardModel::BillboardModel()
    : m_pOwner(nullptr), m_pSequence(nullptr), m_startTick(0), m_frameRate(0.0f), m_angle(0)
{
    m_billboard.Clear();
    m_billboard.ResetFlags();
}

BillboardModel::BillboardModel(const BillboardModel& source) : BillboardModel()
{
    const Polygon& p = source.m_billboard.m_polygon;
    m_billboard.SetOptions(p.flags, p.texture2, p.shadeTable, p.blendTable);
    m_renderFlags = source.m_renderFlags;
}

BillboardModel::~BillboardModel() = default;

BillboardModel* BillboardModel::Clone() { return new BillboardModel(*this); }

void BillboardModel::RestartAnimation() { m_startTick = GameTick(); }

void BillboardModel::SetAnimation(Sequence* sequence)
{
    m_pSequence = sequence;
    m_billboard.SetSize(int16_t(sequence->m_frameWidth), int16_t(sequence->m_frameHeight), sequence->m_size);
    m_frameRate = sequence->m_frameSpeed;
}

void BillboardModel::SetAnimationTime(Sequence* sequence, int16_t, float size, float duration)
{
    m_pSequence = sequence;
    m_billboard.SetSize(int16_t(sequence->m_frameWidth), int16_t(sequence->m_frameHeight), size);
    // Eight frames over 40 ticks give 0.2 frames a tick. The test for 0 also avoids a division by
    // zero.
    m_frameRate = duration != 0.0f ? float(sequence->m_frameCount) / duration : sequence->m_frameSpeed;
}
