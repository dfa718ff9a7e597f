// Gate segments: placement on a line's path, the raise and lower with the ripple along the
// chain, cell blocking, the Wraith crush, face collision and the drawn state.
#include "units/gate.h"

#include "mission/missionloop.h"
#include "net/session.h"
#include "platform/savestream.h"
#include "player/wraith.h"
#include "render/depthgrid.h"
#include "render/terrain.h"
#include "render/transform.h"
#include "sound/soundman.h"
#include "world/objects/worldgrid.h"
#include "world/paths/areapath.h"
#include "world/paths/localpath.h"

#include <cmath>

namespace {

// Runs the segments of a gate line, which sink into the ground to let objects pass and rise again
// to block them. Close and Open start a move, and the universe tick then steps height and heading,
// passes the order along the chain and frees the cells at the bottom. Collision uses the segment's
// two faces, and its sphere as well while it rises. Drawing works on a separate render pose, but
// it writes the same face corners as the simulation, so they hold whichever pose was transformed
// last.
constexpr int16_t kGateMoveSound = 30;
constexpr int kGateTurnPerTick = 16;
// Shares its bit with kObjectFreezeRenderSpheres: setting or clearing one does the same to the
// other.
constexpr uint32_t kRenderMatrixValid = kObjectFreezeRenderSpheres;   // 0x40000
// The step per tick: a full move in 62 ticks.
constexpr float kStepPerHalfHeight = 3.0f * 0.016129032f;

// Floor, not truncation: -100 must give cell -1, which InsideCells rejects, and not cell 0.
int CellOf(float v) { return int(std::floor(v / float(kTerrainCellUnits))); }

bool InsideCells(int x, int z) { return x >= 0 && x < kTerrainSize && z >= 0 && z < kTerrainSize; }

void PlayMoveSound(const Gate& gate)
{
    // About every second segment is heard, and always the line's first.
    if ((gate.m_firstOfLine || !(gate.m_guid & 0x40)) && gSoundMan)
        gSoundMan->PlaySound(kGateMoveSound, DistanceSquaredToListener(gate.m_position), 1.0f, 0.0f, 0, 0);
}

}  // namespace

float PathObjectHeight(WorldObject& object, const Vec3& at, uint16_t heading)
{
    Vec3 p = at;
    object.LowestGroundUnder(&p, heading);
    p.y += GetDepthAt(p.x, p.z);
    int cx = CellOf(p.x), cz = CellOf(p.z);
    // Off the map, or before the terrain is loaded, the height stays unsunk. A cell both blocked
    // and deep sinks by 40, since blocked is tested first.
    if (gTerrainCells && InsideCells(cx, cz)) {
        uint8_t flags = TerrainCellAt(cx, cz).flags;
        if (flags & kTerrainBlocked)
            p.y -= 40.0f;
        else if (flags & kTerrainDeep)
            p.y -= 100.0f;
    }
    return p.y;
}

int GetGateState(const WorldObject& gate)
{
    const auto* g = gate.m_type == kTypeGate ? dynamic_cast<const Gate*>(&gate) : nullptr;
    // The 0 for other objects equals kGateRaised, so the result alone cannot tell a raised gate
    // from something that is no gate.
    return g ? g->m_state : 0;
}

Gate::Gate(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount, Transform* model)
    : MobileObject(halfSize, radius, spheres, sphereCount, model)
{
    m_type = kTypeGate;
    m_flags |= kObjectNeverTarget;
    BuildFaces();
}

Gate::Gate(WorldObject* prototype) : MobileObject(prototype)
{
    m_type = kTypeGate;
    m_flags |= kObjectNeverTarget;
    BuildFaces();
}

void Gate::BuildFaces()
{
    m_spare = 0;
    // Only the highest sphere is kept (the prototype owns the array; clones share it).
    if (!m_pPrototype && m_pSpheres && m_sphereCount > 1) {
        int highest = 0;
        for (int i = 1; i < m_sphereCount; ++i)
            if (m_pSpheres[i].centre.y > m_pSpheres[highest].centre.y)
                highest = i;
        // Contact reads sphere 0 alone, so the highest one has to be moved there before the count
        // drops to 1.
        m_pSpheres[0] = m_pSpheres[highest];
        m_sphereCount = 1;
    }
    const float a = m_halfSize.x, b = m_halfSize.y, c = m_halfSize.z;
    m_faceCount = 2;
    for (int f = 0; f < 2; ++f) {
        GateFace& face = m_faces[f];
        float z = f == 0 ? -c : c;
        face.cornerCount = 4;
        face.localCorners[0] = {-a, b, z};
        face.localCorners[1] = {a, b, z};
        face.localCorners[2] = {a, -b, z};
        face.localCorners[3] = {-a, -b, z};
        Vec3 e1, e2;
        VectorSubtract(&e1, face.localCorners[1], face.localCorners[0]);
        VectorSubtract(&e2, face.localCorners[3], face.localCorners[0]);
        // The edges are (2a, 0, 0) and (0, -2b, 0), so the cross product points along -z. The
        // corner order is the same for both faces, and so is the normal (0, 0, -1).
        Vec3 n = {e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
        NormalizeVector(&n);
        face.localNormal = n;
        for (int k = 0; k < 4; ++k)
            face.worldCorners[k] = face.localCorners[k];
        face.worldNormal = n;
    }
}

int Gate::ObstacleCellX() const { return CellOf(m_position.x); }
int Gate::ObstacleCellZ() const { return CellOf(m_position.z); }

int Gate::PlaceOnPath(uint32_t guid, const Vec3& position, uint16_t heading, int32_t firstOfLine)
{
    Vec3 at = position;
    at.y = PathObjectHeight(*this, position, heading);
    int cx = CellOf(at.x), cz = CellOf(at.z);
    m_firstOfLine = firstOfLine;
    m_state = kGateRaised;
    m_moveStartTick = 0;
    // Both marks must be taken before the segment blocks anything, because SetCellsBlocked(0)
    // relies on them to leave terrain that was already blocked as it was. The area grid is half as
    // fine, hence the division by 2.
    m_obstacleCellWasBlocked = IsObstacleCell(cx, cz) ? 1 : 0;
    m_areaCellWasBlocked = InsideCells(cx, cz) && gAreaPathfinder.IsBaseBlocked(cx / 2, cz / 2) ? 1 : 0;
    if (!MobileObject::Place(guid, at, heading, 0, 0))
        return 0;
    // Taken from m_position after the base placement, so the limits match where the segment really
    // stands.
    m_topHeight = m_position.y;
    // With a half height of 100 and a centre at 500, the raised segment spans 400 to 600 and the
    // lowered one 100 to 300, a half height below its former foot.
    m_bottomHeight = m_topHeight - 3.0f * m_halfSize.y;
    m_restHeading = uint16_t(heading % 2048);
    m_step = m_halfSize.y * kStepPerHalfHeight;
    return 1;
}

void Gate::SetCellsBlocked(int block)
{
    int cx = ObstacleCellX(), cz = ObstacleCellZ();
    // A segment off the map has no cells to change.
    if (!InsideCells(cx, cz))
        return;
    if (block) {
        gLocalPathfinder.SetBlocked(cx, cz, true);
        gAreaPathfinder.SetCellBlocked(cx, cz, 1);
        return;
    }
    // The two grids are restored separately, since the cell may have been blocked in one and free
    // in the other.
    if (!m_obstacleCellWasBlocked)
        gLocalPathfinder.SetBlocked(cx, cz, false);
    if (!m_areaCellWasBlocked)
        gAreaPathfinder.SetCellBlocked(cx, cz, 0);
}

void Gate::StartMove(int state)
{
    PlayMoveSound(*this);
    m_state = state;
    m_moveStartTick = gGameTick;
    // The model's matrix is about to go stale; with the bit left set, UpdateRenderMatrix would
    // keep drawing the resting pose.
    m_flags &= ~kRenderMatrixValid;
}

void Gate::Close()
{
    StartMove(kGateRising);
    // The cells are blocked as soon as the rise begins, while Open leaves them blocked until the
    // segment reaches the bottom, so paths do not lead through a moving gate.
    SetCellsBlocked(1);
}

void Gate::Open() { StartMove(kGateSinking); }

void Gate::HandleUniverseTick()
{
    if (m_state == kGateSinking) {
        m_position.y -= m_step;
        // The mask wraps a negative heading into the 2048-unit circle: 8 - 16 = -8 becomes 2040.
        m_heading = uint16_t((m_heading - kGateTurnPerTick) & 2047);
        if (m_position.y < m_bottomHeight) {
            m_position.y = m_bottomHeight;
            m_state = kGateLowered;
            SetCellsBlocked(0);
        }
        // The matrix goes first, because UpdateWorldPoints transforms the faces by it.
        UpdateMatrix();
        UpdateWorldPoints();
        // The exact tick passes the order on once. The first segment starts at tick T, the second
        // at T + 13 and the third at T + 26. A reversal before then resets m_moveStartTick, so the
        // next segment gets the new order instead.
        if (m_pNextGate && gGameTick == m_moveStartTick + kGateRippleTicks)
            m_pNextGate->Open();
    } else if (m_state == kGateRising) {
        m_position.y += m_step;
        m_heading = uint16_t((m_heading + kGateTurnPerTick) & 2047);
        if (m_position.y > m_topHeight) {
            m_position.y = m_topHeight;
            m_state = kGateRaised;
            // The turns of a move need not add up to a full circle, so the heading is set back to
            // the placed one at the top.
            m_heading = m_restHeading;
        }
        UpdateMatrix();
        UpdateWorldPoints();
        if (m_pNextGate && gGameTick == m_moveStartTick + kGateRippleTicks)
            m_pNextGate->Close();
        // Backs down off a Wraith under it, a bounded number of times, never below its bottom.
        for (int check = 0; check < kGateCrushChecks && CrushWraith(); ++check) {
            // Undoes this tick's step and one more, then tests again. Each hit costs another 50
            // hit points, so 16 checks take at most 800 in a tick.
            m_position.y -= 2.0f * m_step;
            if (m_position.y < m_bottomHeight)
                m_position.y = m_bottomHeight;
            UpdateMatrix();
            UpdateWorldPoints();
            // No room is left to back down, so a Wraith still touching is not hit again this tick.
            if (m_position.y <= m_bottomHeight)
                break;
        }
    }
}

int Gate::CrushWraith()
{
    CellNeighbourhood* around = gWorldGrid.GetNeighbourhood(m_position.x, m_position.z);
    if (!around)
        return 0;
    // The heads are list anchors and not objects, so the walk starts at the node after each.
    for (ObjectRoot* head : around->cells) {
        for (ObjectRoot* node = head->m_next; node; node = node->m_next) {
            auto* other = static_cast<WorldObject*>(node);
            if (other == this || other->m_type != kTypeWraith || other->m_hitPoints <= 0)
                continue;
            Vec3 contact;
            if (!CollideWith(other, &contact))
                continue;
            // Taken straight from the hit points, without going through TakeDamage.
            other->m_hitPoints -= kGateCrushDamage;
            if (other->m_hitPoints <= 0) {
                auto* wraith = static_cast<WraithUnit*>(other);
                wraith->Destroy(this);
                wraith->Destroyed();
            }
            // Returns after one Wraith, so the list is not walked further once Destroy has run.
            // The caller's loop finds any others.
            return 1;
        }
    }
    return 0;
}

// ---- collision ----

int Gate::Contact(WorldObject* other, const Vec3& otherPosition, const Vec3* otherCentres,
                  const OutlineSegment* segments, Vec3* contact)
{
    // While rising, the segment also hits with its sphere, which catches objects above it that
    // cross neither face. The whole-body radii are compared first, and a miss there skips the
    // faces too.
    if (m_state == kGateRising) {
        if (!SpheresTouch(m_position, m_radius, otherPosition, other->m_radius))
            return 0;
        const Vec3& mine = m_pWorldSphereCentres && m_sphereCount > 0 ? m_pWorldSphereCentres[0] : m_position;
        float myRadius = m_pSpheres && m_sphereCount > 0 ? m_pSpheres[0].radius : m_radius;
        // An object without its own spheres is tested as one sphere of its full radius.
        if (other->m_pSpheres && other->m_sphereCount > 0 && otherCentres) {
            for (int i = 0; i < other->m_sphereCount; ++i) {
                if (SpheresTouch(mine, myRadius, otherCentres[i], other->m_pSpheres[i].radius)) {
                    ContactPoint(contact, mine, myRadius, otherCentres[i], other->m_pSpheres[i].radius);
                    return 1;
                }
            }
        } else if (SpheresTouch(mine, myRadius, otherPosition, other->m_radius)) {
            ContactPoint(contact, mine, myRadius, otherPosition, other->m_radius);
            return 1;
        }
    }
    if (!segments)
        return 0;
    for (int s = 0; s < other->m_outlineCount; ++s) {
        for (int f = 0; f < m_faceCount; ++f) {
            const CollisionFace face = {m_faces[f].cornerCount, m_faces[f].worldCorners, m_faces[f].worldNormal};
            if (IntersectSegmentFace(segments[s].start, segments[s].end, face, contact)) {
                // Names the outline segment that hit. Both callers set -1 beforehand, so a sphere
                // contact or a miss leaves -1.
                other->m_lastHitSegment = s;
                return 1;
            }
        }
    }
    return 0;
}

int Gate::CollideWith(WorldObject* other, Vec3* contact)
{
    other->m_lastHitSegment = -1;
    // The outline is brought up to the object's current pose before Contact reads it. Mobile
    // objects already have a matrix; for others one is built from their angles.
    if (other->m_pWorldOutline) {
        Matrix34 m;
        if (other->m_flags & kObjectMobile)
            m = static_cast<MobileObject*>(other)->m_matrix;
        else
            BuildOrientationMatrix(&m, other->m_heading, other->m_pitch, other->m_roll, other->m_position);
        other->TransformBoundingBox(m);
    }
    return Contact(other, other->m_position, other->m_pWorldSphereCentres, other->m_pWorldOutline, contact);
}

int Gate::TestCollision(WorldObject* mover, Vec3* contact, const Vec3*)
{
    mover->m_lastHitSegment = -1;
    if (!(mover->m_flags & kObjectMobile))
        return CollideWith(mover, contact);
    // A mobile object is tested where it is drawn, not at its simulated position, so its corners
    // are transformed by the render pose first.
    auto* mobile = static_cast<MobileObject*>(mover);
    Matrix34 drawn;
    BuildOrientationMatrix(&drawn, mobile->m_renderHeading, mobile->m_renderPitch, mobile->m_renderRoll,
                           mobile->m_renderPosition);
    mobile->TransformCorners(drawn);
    return Contact(mover, mobile->m_renderPosition, mobile->m_pRenderSphereCentres, mobile->m_pRenderOutline,
                   contact);
}

// ---- drawn state ----

void Gate::TransformFaces(const Matrix34& matrix)
{
    // Normals are directions, so they are turned by a copy of the matrix without its translation;
    // the corners below take the full one.
    const Matrix34 turn = {{{matrix.m[0][0], matrix.m[0][1], matrix.m[0][2], 0.0f},
                            {matrix.m[1][0], matrix.m[1][1], matrix.m[1][2], 0.0f},
                            {matrix.m[2][0], matrix.m[2][1], matrix.m[2][2], 0.0f}}};
    for (int f = 0; f < m_faceCount; ++f) {
        GateFace& face = m_faces[f];
        TransformPoint(&face.worldNormal, turn, face.localNormal);
        for (int k = 0; k < face.cornerCount; ++k)
            TransformPoint(&face.worldCorners[k], matrix, face.localCorners[k]);
    }
}

void Gate::UpdateWorldPoints()
{
    TransformFaces(m_matrix);
    m_flags &= ~kObjectWorldSpheresFrozen;
    MobileObject::UpdateWorldPoints();
}

void Gate::UpdateRenderPoints()
{
    // Reads the pose back from the model's matrix, so UpdateRenderMatrix has to run before this.
    // Without a model the faces keep their last corners.
    if (m_pModel) {
        Matrix34 render;
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column)
                render.m[row][column] = m_pModel->m_matrix[row * 4 + column];
        TransformFaces(render);
    }
    m_flags &= ~kObjectRenderSpheresFrozen;
    MobileObject::UpdateRenderPoints();
}

void Gate::UpdateRenderMatrix()
{
    if (m_flags & kRenderMatrixValid)
        return;
    if (m_pModel) {
        Matrix34 render;
        BuildOrientationMatrix(&render, m_renderHeading, 0, 0, m_renderPosition);
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column)
                m_pModel->m_matrix[row * 4 + column] = render.m[row][column];
    }
    // The matrix is kept only when the segment rests and the drawn pose equals the simulated one;
    // otherwise it is rebuilt on the next call.
    bool resting = m_state == kGateRaised || m_state == kGateLowered;
    if (resting && m_renderPosition.x == m_position.x && m_renderPosition.y == m_position.y &&
        m_renderPosition.z == m_position.z && m_renderHeading == m_heading)
        m_flags |= kRenderMatrixValid;
}

void Gate::UpdateRenderState()
{
    // A lowered segment is under the ground and is not drawn at all.
    if (m_state == kGateLowered)
        return;
    SnapRenderState();
    if (gIsMultiplayer && (m_state == kGateRising || m_state == kGateSinking)) {
        // The drawn pose is run forward by the ticks the frame lags: 3 ticks at a step of 6 draw a
        // rising segment 18 higher and 48 heading units on. The clamp stops it at the end of its
        // travel, and the simulated pose is untouched.
        int ahead = gLastRunTick - gFrameSimTick;
        if (ahead > 0) {
            if (m_state == kGateRising) {
                m_renderPosition.y = std::fmin(m_renderPosition.y + float(ahead) * m_step, m_topHeight);
                m_renderHeading = uint16_t((m_renderHeading + ahead * kGateTurnPerTick) & 2047);
            } else {
                m_renderPosition.y = std::fmax(m_renderPosition.y - float(ahead) * m_step, m_bottomHeight);
                m_renderHeading = uint16_t((m_renderHeading - ahead * kGateTurnPerTick) & 2047);
            }
        }
    }
    UpdateRenderMatrix();
    UpdateRenderPoints();
    if (m_pModel)
        m_pModel->Render();
}

// ---- saved state ----

void Gate::Save(SaveStream& stream)
{
    MobileObject::Save(stream);
    // The heights, step, rest heading and blocked marks are not written here; they come from
    // PlaceOnPath. The start tick is needed for a move saved before its ripple to reach the next
    // segment on time.
    stream.WriteInt(m_moveStartTick).WriteInt(m_state);
}

int Gate::Load(SaveStream& stream)
{
    if (!MobileObject::Load(stream))
        return 0;
    int32_t start = 0, state = -1;
    stream.ReadInt(&start).ReadInt(&state);
    if (stream.Failed() || state < kGateRaised || state > kGateSinking)
        return 0;
    m_moveStartTick = start;
    m_state = state;
    m_flags &= ~kRenderMatrixValid;
    // The cells follow from the state: any segment not fully lowered blocks them, as it does in
    // play.
    SetCellsBlocked(state == kGateLowered ? 0 : 1);
    return 1;
}
