// Debris sprites: launch, flight, bounces and rest, and the debris art.
#include "weapons/debrissprite.h"

#include "host/hostsys.h"
#include "mission/level.h"
#include "mission/missionloop.h"
#include "render/billboardmodel.h"
#include "render/terrain.h"
#include "render/terrainheight.h"
#include "sound/soundman.h"
#include "ui/sequence.h"
#include "world/objects/worldgrid.h"

#include <cmath>

namespace {

// Flies thrown pieces from launch to their end, and owns the art they are drawn with. Launch sets
// up a piece and starts it through the base class; the effect walk then calls Tick, which either
// waits out a rest or calls Move, and Move hands a piece that reaches the ground to HitGround.
// HitGround sinks it, bounces it, lays it to rest or recycles it, so Move must look at m_live
// afterwards. The art table is shared by all pieces and has to be loaded before GetDebrisArt
// returns any sequence.
constexpr int kSnowEnvironment = 1;
constexpr uint8_t kSplashCells = 0x10 | 0x40;
// A piece is recycled once it is not strictly inside this x-z window.
constexpr float kDebrisEdgeLow = 20.0f, kDebrisEdgeHigh = 131052.0f;
constexpr float kDebrisGravity = 4.0f;
// Added to the terrain height, so a piece touches down, bounces and rests 30 units above the
// terrain.
constexpr float kAboveGround = 30.0f;

// The table below is as wide as the largest set; sets 0 and 1 leave their last two places null.
constexpr int32_t kDebrisSetSizes[3] = {3, 3, 5};
Sequence* sDebrisArt[3][5] = {};

const SequenceDesc kGroundArt[3] = {
    {"ea01", 10, 1, 14, 23.0f, 1}, {"ea01", 10, 1, 12, 20.0f, 1}, {"ea01", 10, 1, 10, 17.0f, 1}};
const SequenceDesc kSnowGroundArt[3] = {
    {"chnk", 8, 1, 16, 23.0f, 1}, {"chnk", 8, 1, 12, 20.0f, 1}, {"chnk", 8, 1, 8, 17.0f, 1}};
const SequenceDesc kShatterArt[3] = {
    {"da01", 10, 1, 14, 20.0f, 1}, {"db01", 10, 1, 12, 20.0f, 1}, {"dc01", 10, 1, 10, 20.0f, 1}};
const SequenceDesc kRemainsArt[5] = {{"chunk", 4, 1, 10, 30.0f, 1}, {"chunk", 4, 1, 10, 50.0f, 1},
                                     {"chunk", 4, 1, 12, 20.0f, 1}, {"chunk", 4, 1, 9, 40.0f, 1},
                                     {"chunk", 4, 1, 9, 10.0f, 1}};

}  // namespace

DebrisSprite::DebrisSprite(BillboardModel* model) : EffectObject(model) { m_type = kTypeDebris; }

int DebrisSprite::Launch(const Vec3& position, uint16_t angle, Sequence* art, float size, float vx, float vy,
                         float vz, int32_t bounces, uint32_t sourceGuid, uint8_t flags)
{
    auto* model = static_cast<BillboardModel*>(m_pInstance);
    if (model && art) {
        if (size != 0.0f)
            model->SetAnimationTime(art, 0, size, 0.0f);
        else
            model->SetAnimation(art);
    }
    // The shift by 15 further down treats HostRand as a 15-bit number, so 16384 splits the draws
    // in half: one half mirrored, the other plain. Both branches set the flag, since a reused
    // piece still has its last one.
    const bool plain = HostRand() >= 16384;
    if (model) {
        if (plain)
            model->m_billboard.ClearFlags(kBillboardMirror);
        else
            model->m_billboard.SetOptions(kBillboardMirror, nullptr, nullptr, nullptr);
        model->RestartAnimation();
    }
    m_bouncesLeft = bounces;
    m_sourceGuid = sourceGuid;
    m_angle = angle;
    m_flags = flags;
    m_restTick = 0;
    // Start calls UpdateTransform, which reads the flags and the angle, so both are set before it.
    // When it fails it has already recycled the piece.
    if (!Start(position))
        return 0;
    m_velocity = {vx, vy, vz};
    // Cleared on each successful launch, so SetBounceSound has to come after Launch; a sound set
    // before it is lost.
    m_bounceSound = kNoBounceSound;
    return 1;
}

void DebrisSprite::Recycle()
{
    m_bouncesLeft = 0;
    m_sourceGuid = 0;
    EffectObject::Recycle();
}

void DebrisSprite::UpdateTransform(int full)
{
    if (!(m_flags & kDebrisTurned) || !m_pInstance) {
        EffectObject::UpdateTransform(full);
        return;
    }
    const float c = CosineOf(m_angle), s = SineOf(m_angle);
    // Three rows of four, the position in the last column. At angle 0 this is the plain placement;
    // at a quarter turn (c 0, s 1) the sprite's x axis points along -z. The whole matrix is
    // written, so full makes no difference here.
    const float turned[12] = {c, 0, s, m_position.x, 0, 1, 0, m_position.y, -s, 0, c, m_position.z};
    for (int i = 0; i < 12; ++i)
        m_pInstance->m_matrix[i] = turned[i];
}

void DebrisSprite::Tick()
{
    if (m_flags & kDebrisResting) {
        // A rest begun at tick 1000 lasts through tick 1090, and the piece goes at 1091.
        if (m_restTick + kDebrisRestTicks < gLastRunTick)
            Recycle();
        return;
    }
    Move();
}

void DebrisSprite::Move()
{
    Vec3& p = m_position;
    p.x += m_velocity.x;
    // Gravity comes off before the height changes: a piece launched upward at 20 rises 16, 12, 8
    // and 4, stands still for a tick at 40 above its start, then falls.
    m_velocity.y -= kDebrisGravity;
    p.y += m_velocity.y;
    p.z += m_velocity.z;
    // Tested before the grid and terrain lookups, which need a position on the map. Written as a
    // negation so that a NaN coordinate also ends the piece.
    if (!(p.x > kDebrisEdgeLow && p.x < kDebrisEdgeHigh && p.z > kDebrisEdgeLow && p.z < kDebrisEdgeHigh)) {
        Recycle();
        return;
    }
    gWorldGrid.UnregisterEffect(this);
    const float ground = GetTerrainHeight(p.x, p.z) + kAboveGround;
    if (p.y < ground)
        HitGround(ground);
    // HitGround may have recycled the piece; registering it now would put a free piece back into
    // the grid.
    if (!m_live)
        return;
    gWorldGrid.RegisterEffect(this);
    UpdateTransform(0);
}

void DebrisSprite::HitGround(float ground)
{
    // Cells are 512 units wide: x = 1300 falls in cell 2.
    const uint8_t cell = TerrainCellAt(int(m_position.x) >> 9, int(m_position.z) >> 9).flags;
    if (cell & kSplashCells) {
        if (m_flags & kDebrisSplash) {
            const auto* model = static_cast<const BillboardModel*>(m_pInstance);
            // The splash reads the piece's position, which Recycle sets to zero, so it comes
            // first.
            SpawnPieceSplash(cell, *this, model ? model->m_billboard.m_size : 0.0f);
        }
        Recycle();
        return;
    }
    m_position.y = ground;
    if (m_bounceSound != kNoBounceSound && gSoundMan)
        gSoundMan->PlaySound(int16_t(m_bounceSound), DistanceSquaredToListener(m_position), 1.0f, 0, 0, 0);
    // A piece launched with 2 bounces ends at its third touch of the ground.
    if (m_bouncesLeft <= 0) {
        if (m_flags & kDebrisLinger) {
            m_flags |= kDebrisResting;
            m_restTick = gLastRunTick;
        } else {
            Recycle();
        }
        return;
    }
    --m_bouncesLeft;
    static const float kKeep[4] = {0.25f, 0.45f, 0.3f, 0.4f};
    // The random index runs from 0 to 3. A fall at 40 with the factor 0.25 becomes a rise at 10.
    m_velocity.y = std::fabs(m_velocity.y) * kKeep[HostRand() * 4 >> 15];
    static const float kNudge[4][2] = {{2, -2}, {-2, 2}, {2, 2}, {-2, -2}};
    // Chosen by the tick, not by chance: pieces that bounce in the same frame are pushed the same
    // way.
    const float* nudge = kNudge[gLastRunTick & 3];
    m_velocity.x += nudge[0];
    m_velocity.z += nudge[1];
}

void LoadDebrisArt()
{
    // One entry stands for the whole table. The ground set is picked from gEnvironmentType at load
    // time, so the level's environment must be known by then, and a change shows only after
    // FreeDebrisArt.
    if (sDebrisArt[1][0])
        return;
    const SequenceDesc* sets[3] = {gEnvironmentType == kSnowEnvironment ? kSnowGroundArt : kGroundArt, kShatterArt,
                                   kRemainsArt};
    for (int set = 0; set < 3; ++set)
        for (int i = 0; i < kDebrisSetSizes[set]; ++i)
            sDebrisArt[set][i] = Sequence::InitFromDesc(sets[set][i]);
}

void FreeDebrisArt()
{
    for (auto& set : sDebrisArt)
        for (Sequence*& s : set) {
            delete s;
            s = nullptr;
        }
}

int32_t DebrisArtCount(int32_t set) { return set >= 0 && set < 3 ? kDebrisSetSizes[set] : 0; }

Sequence* GetDebrisArt(int32_t set, int32_t i)
{
    // An unknown set has a count of 0, so no index passes and the table is not read.
    return i >= 0 && i < DebrisArtCount(set) ? sDebrisArt[set][i] : nullptr;
}
