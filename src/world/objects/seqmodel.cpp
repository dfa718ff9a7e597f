// The sprite model: sequence choice by pose, view angle by camera, and the fall-back to
// the owner's pose when a sequence ends.
#include "world/objects/seqmodel.h"

#include "mission/missionloop.h"
#include "platform/newnew.h"
#include "player/camera.h"
#include "render/quadbatch.h"
#include "render/terrainheight.h"
#include "ui/sequence.h"
#include "world/maths/util3d.h"
#include "world/objects/worldobject.h"

SequenceModel::SequenceModel(Sequence** sequences, uint16_t count)
    : m_pOwner(nullptr), m_ppSequences(sequences), m_sequenceCount(sequences ? count : 0), m_pCurrent(nullptr),
      m_startTick(0), m_ownsSequences(1)
{
    m_billboard.Clear();
    m_billboard.ResetFlags();
}

SequenceModel::SequenceModel(const SequenceModel& source)
    : m_pOwner(nullptr), m_ppSequences(source.m_ppSequences), m_sequenceCount(source.m_sequenceCount),
      m_pCurrent(nullptr), m_startTick(0), m_ownsSequences(0)
{
    m_billboard.Clear();
    m_billboard.ResetFlags();
    m_pColourRemap = source.m_pColourRemap;
    // The prototype is never drawn: its flags reach the objects through their clones.
    m_renderFlags = source.m_renderFlags;
    const Polygon& p = source.m_billboard.m_polygon;
    m_billboard.SetOptions(p.flags, p.texture2, p.shadeTable, p.blendTable);
}

SequenceModel::~SequenceModel()
{
    if (!m_ownsSequences)
        return;
    for (uint16_t i = 0; i < m_sequenceCount; ++i)
        delete m_ppSequences[i];
    PoolFree(m_ppSequences);
}

SequenceModel* SequenceModel::Clone() { return new SequenceModel(*this); }

void SequenceModel::Show(Sequence* sequence)
{
    m_pCurrent = sequence;
    m_startTick = gGameTick;
    m_billboard.SetSize(int16_t(sequence->m_frameWidth), int16_t(sequence->m_frameHeight), sequence->m_size);
}

void SequenceModel::SelectSequence(int n)
{
    if (n < 0 || n >= m_sequenceCount || !m_ppSequences[n])
        return;
    Show(m_ppSequences[n]);
}

void SequenceModel::SelectSequenceIfChanged(int n)
{
    if (n >= 0 && n < m_sequenceCount && m_ppSequences[n] != m_pCurrent)
        SelectSequence(n);
}

void SequenceModel::Render()
{
    if (!m_pCurrent)
        return;
    const float position[3] = {m_matrix[3], m_matrix[7], m_matrix[11]};
    int view = 0;
    if (m_pCurrent->m_angleCount != 1) {
        float cx = gCurrentCamera ? gCurrentCamera->x : 0.0f;
        float cz = gCurrentCamera ? gCurrentCamera->z : 0.0f;
        int heading = m_pOwner ? m_pOwner->GetHeading() : 0;
        view = Atan2Angle(position[0] - cx, position[2] - cz) + 1024 - heading;
    }
    if (!m_pCurrent->DrawFrame(&m_billboard, uint16_t(view), uint32_t(gGameTick - m_startTick - 1), 0.0f)) {
        // The sequence has ended: the owner's pose takes over from its first frame. A pose
        // outside the table keeps the ended sequence, shown at its first frame.
        int pose = m_pOwner ? m_pOwner->GetPose() : -1;
        if (pose >= 0 && pose < m_sequenceCount && m_ppSequences[pose])
            Show(m_ppSequences[pose]);
        m_pCurrent->DrawFrame(&m_billboard, uint16_t(view), 0, 0.0f);
    }
    if (!(m_renderFlags & kRenderFullBright)) {
        SetLightLevel(GetTerrainLightLevel(position[0], position[1], position[2]));
        m_billboard.SetOptions(kBillboardShadeTable, nullptr, m_pShadeRow, nullptr);
    } else {
        m_billboard.ClearFlags(kBillboardShadeTable);
    }
    m_billboard.Project(position);
    if (m_pOwner && m_pOwner->m_type == kTypeSoldier)
        DrawGroundShadow(position, 0.9f * m_pOwner->m_radius);
}
