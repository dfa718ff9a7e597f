// The flame gun: the tables its flames are shaped from, the flame art and its drawing, and
// the jet's links (firing, steering toward what burns, touches, the end of a link and of the
// older part of the jet, the jet's sound).
#include "weapons/flamegun.h"

#include "host/hostsys.h"
#include "mission/missionloop.h"
#include "net/session.h"
#include "platform/errorreport.h"
#include "platform/nodepool.h"
#include "player/wraith.h"
#include "render/drawbuckets.h"
#include "render/graphicsoptions.h"
#include "render/pipeline.h"
#include "render/terrainheight.h"
#include "render/view.h"
#include "sound/soundman.h"
#include "ui/image.h"
#include "ui/namedbitmap.h"
#include "world/objects/objtype.h"
#include "world/objects/typecodes.h"
#include "world/objects/worldgrid.h"
#include "world/sides/player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// Both tables are filled by InitFlameTables, which has to run before any FlameArt is shaped from
// them.
Vec3 gFlameDirections[8];
float gFlameTextureCells[64][2];

namespace {
constexpr uint32_t kFlamePolygonFlags = kPolyTextured | kPolyDepthWrite | kPolyDepthTest | kPolyColourKey;   // 0x119
constexpr float kGroundClearance = 80.0f;
constexpr float kTextureScroll = 64.0f;

// The jet sound of the local player's jet.
int32_t sJetVoice = -1;

// The neighbour pointers may hold a link, the shooter or a burning object. Null for anything but a
// live link is what ends every walk along the chain.
FlameGunShot* AsLink(WorldObject* o) { return IsFlameLink(o) ? static_cast<FlameGunShot*>(o) : nullptr; }

// Where the shooter keeps its newest link; null for shooters without one.
WorldObject** JetHeadOf(WorldObject* shooter)
{
    // The address of the pointer is returned, so callers can both read the newest link and replace
    // or clear it.
    if (shooter && shooter->m_type == kTypeWraith)
        return &static_cast<WraithUnit*>(shooter)->m_pActiveFlame;
    return nullptr;
}

bool IsLocalLink(const WorldObject& link) { return gLocalPlayer && link.OwnerPlayer() == gLocalPlayer; }

void StartJetSound(const Vec3& at)
{
    if (!gSoundMan)
        return;
    gSoundMan->PlaySound(kFlameJetSound, DistanceSquaredToListener(at), 1.0f, 0.0f, kSoundLoop, 0);
    // The voice number has to be read straight after PlaySound, before another sound replaces it.
    sJetVoice = gSoundMan->m_nLastVoice;
}

void StopJetSound()
{
    // The voice is asked whether it still plays the jet sound, so a voice number that has gone
    // stale stops nothing.
    if (gSoundMan && sJetVoice >= 0 && gSoundMan->IsSoundStillPlaying(kFlameJetSound, sJetVoice))
        gSoundMan->StopSound(kFlameJetSound, sJetVoice);
    sJetVoice = -1;
}

// The jet's sound follows its oldest link; started again when it stopped.
void KeepJetSound(const Vec3& at)
{
    if (!gSoundMan)
        return;
    if (sJetVoice >= 0 && gSoundMan->IsSoundStillPlaying(kFlameJetSound, sJetVoice))
        gSoundMan->ChangeSoundVolume(kFlameJetSound,
                                     gSoundMan->DistanceGain(kFlameJetSound, DistanceSquaredToListener(at)), sJetVoice);
    else
        StartJetSound(at);
}

// The target of the link and of every newer link.
void SetTargetTowardGun(FlameGunShot* from, WorldObject* target, uint32_t guid)
{
    // The walk ends at the shooter, which is the newest link's m_pNewer but no link itself.
    for (FlameGunShot* s = from; s; s = AsLink(s->m_pNewer)) {
        s->m_pTarget = target;
        s->m_targetGuid = guid;
    }
}

// The newer neighbour lets go of the link.
void DetachFromNewer(FlameGunShot* link)
{
    // The pointer is cleared only while it still names this link. A neighbour that has been joined
    // to something else, such as a burning object, keeps that; a shooter whose newest link is
    // cleared starts a new jet with its next shot.
    if (FlameGunShot* newer = AsLink(link->m_pNewer)) {
        if (newer->m_pOlder == link)
            newer->m_pOlder = nullptr;
    } else if (WorldObject** head = JetHeadOf(link->m_pNewer)) {
        if (*head == link)
            *head = nullptr;
    }
}

// A link's two drawn points: its spheres' centres (its position without them).
void LinkPoints(const FlameGunShot& s, Vec3* first, Vec3* second)
{
    if (s.m_pRenderSphereCentres && s.m_sphereCount >= 2) {
        *first = s.m_pRenderSphereCentres[0];
        *second = s.m_pRenderSphereCentres[1];
    } else {
        *first = *second = s.m_renderPosition;
    }
}

// The Wraith's flame muzzle: a point of its gun frame taken through turret and body.
Vec3 FlameMuzzle(const WraithUnit& wraith)
{
    Matrix34 frame;
    // Body, turret and gun matrices are multiplied in that order, so the local point passes
    // through the gun's frame first and the body's last.
    MultiplyMatrix34(&frame, wraith.m_matrix, wraith.m_turretMatrix);
    MultiplyMatrix34(&frame, frame, wraith.m_gunMatrix);
    const Vec3 local = {-0.5f * wraith.m_halfSize.y, 0.5f * wraith.m_halfSize.z, 0.0f};
    Vec3 out;
    TransformPoint(&out, frame, local);
    return out;
}

// The polygon's corners in the other order (its texture pairs with them).
void Reverse(Polygon* p)
{
    // Corner 0 stays and the rest swap from both ends inward: 0, 1, 2 becomes 0, 2, 1.
    for (int32_t i = 1, j = p->count - 1; i < j; ++i, --j) {
        std::swap(p->vertices[i], p->vertices[j]);
        if (p->attrib) {
            std::swap(p->attrib[2 * i], p->attrib[2 * j]);
            std::swap(p->attrib[2 * i + 1], p->attrib[2 * j + 1]);
        }
    }
}

bool FacesCamera(const Polygon& p)
{
    // The sign of the cross product of two screen edges tells the winding, so the corners must be
    // projected already. Corners (0,0), (0,1), (1,1) give 1 and face the camera; the opposite
    // order gives -1, and a triangle without area counts as not facing.
    const PolyVertex *v0 = p.vertices[0], *v1 = p.vertices[1], *v2 = p.vertices[2];
    return (v0->x - v1->x) * (v2->y - v1->y) - (v2->x - v1->x) * (v0->y - v1->y) > 0.0f;
}

}  // namespace

void InitFlameTables()
{
    for (int d = 0; d < 8; ++d) {
        // Eight unit vectors 45 degrees apart across the flame's length: entry 0 is (0, 1, 0) and
        // entry 2 is (-1, 0, 0).
        const double a = d * 3.14159265358979323846 / 4.0;
        gFlameDirections[d] = {float(-std::sin(a)), float(std::cos(a)), 0.0f};
    }
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) {
            // Cells are indexed by column + 8 * row; cell 42 is column 2 of row 5, at 25.5 and
            // 39.875.
            gFlameTextureCells[c + 8 * r][0] = float(c) * 12.5f + 0.5f;
            gFlameTextureCells[c + 8 * r][1] = float(r) * 7.875f + 0.5f;
        }
}

int32_t FlameJetVoice() { return sJetVoice; }

bool IsFlameLink(const WorldObject* o) { return o && o->m_type == kTypeFlameGunShot && o->m_guid != 0; }

// ---- FlameArt ----

FlameArt::FlameArt(int16_t variant)
{
    const ObjectTypeInfo& row = gObjectTypes[kTypeFlameGunShot];
    // A type row without names, or a variant outside its count, falls back to the default bitmap.
    const char* name = row.modelNames && variant >= 0 && variant < row.variantCount ? row.modelNames[variant]
                                                                                    : "flame.bmp";
    char path[96];
    snprintf(path, sizeof path, "bitmaps\\%s", name);
    NamedBitmap* bitmap = FindOrLoadNamedBitmap(path);
    if (!bitmap)
        EndForContentError(kExitFlameBitmap, "Error", "Error loading bitmap %s in function FlameArt::FlameArt\n%s", path,
                           GameFileProblem());
    m_pTexture = bitmap;
    Shape(0.5f);
}

FlameArt::FlameArt(TextureRef* texture, float widening) : m_pTexture(texture) { Shape(widening); }

// A clone shares the texture but draws its own random triangles, with a stronger widening toward
// the far end than the first art.
FlameArt* FlameArt::Clone() { return new FlameArt(m_pTexture, 0.75f); }

void FlameArt::Shape(float widening)
{
    for (int t = 0; t < kFlameTriangles; ++t) {
        int draws[3];
        for (int& r : draws)
            r = HostRand() & 0xFF;
        // The low three bits of the first draw choose a direction. The other two corners turn from
        // it by -2 to 1 and by -1 to 2 steps, and the mask wraps the sum, so -2 becomes 6.
        const int d1 = draws[0] & 7;
        const int directions[3] = {d1, (d1 + (draws[1] & 3) - 2) & 7, (d1 + (draws[2] & 3) - 1) & 7};
        for (int k = 0; k < 3; ++k) {
            const int r = draws[k], i = t * 3 + k;
            // Higher bits of the same draw give the place along the flame (row) and the distance
            // from its axis (column). A draw of 173 gives row 5 and column 2, so a is 0.714 and s
            // is 0.667; with a widening of 0.5 the width is 0.607 and the corner lies 0.405 off
            // the axis.
            const int row = (r >> 3) & 7, col = (r >> 6) & 3;
            const float a = float(row) * 0.14285715f, s = float(col) * 0.33333334f;
            const float width = 0.25f + widening * a;
            const Vec3& d = gFlameDirections[directions[k]];
            m_vertices[i * 3] = d.x * s * width;
            m_vertices[i * 3 + 1] = d.y * s * width;
            // The length runs from -0.5 at the near end, where the flame is narrowest, to 0.5 at
            // the far end.
            m_vertices[i * 3 + 2] = a - 0.5f;
            const float* cell = gFlameTextureCells[col + 8 * row];
            m_textureCoords[i * 2] = cell[0];
            m_textureCoords[i * 2 + 1] = cell[1];
            // The unscrolled coordinate is kept apart, because Draw adds the scroll to it afresh
            // each time instead of piling it up.
            m_baseV[i] = cell[1];
        }
    }
}

void FlameArt::Draw(const Vec3& nearPoint, const Vec3& farPoint, float age)
{
    Vec3 axis = {farPoint.x - nearPoint.x, farPoint.y - nearPoint.y, farPoint.z - nearPoint.z};
    const float length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    // Written as a negated test so that a length that is not a number is refused along with zero;
    // the axis is divided by it next.
    if (!(length > 0.0f) || !m_pTexture)
        return;
    axis = {axis.x / length, axis.y / length, axis.z / length};
    // Two directions across the flame, turned by the roll.
    Vec3 up = std::fabs(axis.y) < 0.99f ? Vec3{0.0f, 1.0f, 0.0f} : Vec3{1.0f, 0.0f, 0.0f};
    Vec3 side = {up.y * axis.z - up.z * axis.y, up.z * axis.x - up.x * axis.z, up.x * axis.y - up.y * axis.x};
    // The cross product is a unit vector only when up is square to the axis, so it is normalized.
    // The lift below needs no such step, being the product of two perpendicular unit vectors.
    NormalizeVector(&side);
    const Vec3 lift = {axis.y * side.z - axis.z * side.y, axis.z * side.x - axis.x * side.z,
                       axis.x * side.y - axis.y * side.x};
    const int roll = int(age * 2047.0f);
    const float c = CosineOf(roll), s = SineOf(roll);
    // The flame widens from 80 to 330 over its life. The stretch makes it overlap its neighbours:
    // a link 100 long is drawn 130 long, 15 past each end.
    const float width = 80.0f + 250.0f * age, stretch = 1.3f * length;
    const Vec3 x = {(c * side.x + s * lift.x) * width, (c * side.y + s * lift.y) * width, (c * side.z + s * lift.z) * width};
    const Vec3 y = {(c * lift.x - s * side.x) * width, (c * lift.y - s * side.y) * width, (c * lift.z - s * side.z) * width};
    const Vec3 mid = Midpoint(nearPoint, farPoint);
    // The columns are the two scaled cross directions, the stretched axis and the midpoint, so the
    // mesh's z runs from the near point to the far point.
    const Matrix34 model = {{{x.x, y.x, axis.x * stretch, mid.x},
                             {x.y, y.y, axis.y * stretch, mid.y},
                             {x.z, y.z, axis.z * stretch, mid.z}}};

    Vec3 low = {1e30f, 1e30f, 1e30f}, high = {-1e30f, -1e30f, -1e30f};
    for (int i = 0; i < kFlameVertices; ++i) {
        Vec3 w;
        TransformPoint(&w, model, Vec3{m_vertices[i * 3], m_vertices[i * 3 + 1], m_vertices[i * 3 + 2]});
        low = {std::min(low.x, w.x), std::min(low.y, w.y), std::min(low.z, w.z)};
        high = {std::max(high.x, w.x), std::max(high.y, w.y), std::max(high.z, w.z)};
    }
    const float centre[3] = {(low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f, (low.z + high.z) * 0.5f};
    const float hx = (high.x - low.x) * 0.5f, hy = (high.y - low.y) * 0.5f, hz = (high.z - low.z) * 0.5f;
    // Half the diagonal of the world box gives a sphere that holds every corner; the draw buckets
    // get this sphere.
    const float radius = std::sqrt(hx * hx + hy * hy + hz * hz);

    // The texture scrolls along the flame as it ages.
    for (int i = 0; i < kFlameVertices; ++i)
        m_textureCoords[i * 2 + 1] = m_baseV[i] + kTextureScroll * age;
    // Reverse swaps corner pointers, so every draw points them at the transformed vertices again.
    for (int t = 0; t < kFlameTriangles; ++t) {
        Polygon& p = m_polygons[t];
        p = Polygon{};
        p.count = 3;
        p.vertices = m_corners + t * 3;
        p.attrib = m_textureCoords + t * 6;
        p.texture = m_pTexture;
        p.flags = kFlamePolygonFlags;
        for (int k = 0; k < 3; ++k)
            m_corners[t * 3 + k] = m_transformed + t * 3 + k;
    }
    // Camera space, the near and far clip, the projection.
    Matrix34 view, toCamera;
    std::copy(gCameraView, gCameraView + 12, &view.m[0][0]);
    MultiplyMatrix34(&toCamera, view, model);
    TransformPoints(&toCamera.m[0][0], m_vertices, m_vertices + kFlameVertices * 3, m_transformed);
    // Vertices that the clip creates land in the batch pool between these two marks. They are not
    // part of m_transformed and need a projection of their own.
    PolyVertex* made = gBatchVertices.next;
    Polygon* list = ClipPolygonsToDepthRange(m_polygons, kFlameTriangles, kMeshNearDistance,
                                             float(gHorizonDistance + 512), gBatchCursors);
    PolyVertex* madeEnd = gBatchVertices.next;
    const ViewParams& v = gViewParams;
    // Projection follows the depth clip, since it divides by depth and corners at or behind the
    // camera must be gone from the polygons by then.
    ProjectVertices(m_transformed, m_transformed + kFlameVertices, v.centreX, v.centreY, v.focal, v.aspect);
    ProjectVertices(made, madeEnd, v.centreX, v.centreY, v.focal, v.aspect);
    // Fire has no back: a triangle seen from behind is drawn the other way round.
    for (Polygon* p = list; p; p = p->next) {
        p->flags = kFlamePolygonFlags;
        p->shadeTable = nullptr;
        p->blendTable = nullptr;
        if (p->count >= 3 && !FacesCamera(*p))
            Reverse(p);
    }
    Polygon *head, *tail;
    CullAndClipToView(list, &head, &tail);
    // Nothing is queued when no part of the flame is left in the view.
    if (head)
        AddToDrawBuckets(centre, radius, head, tail);
}

// ---- FlameGunShot ----

FlameGunShot* MakeFlameGunShotPrototype(int16_t variant)
{
    // Until the shot is made, both allocations belong to this function, which releases them on
    // either failure.
    auto* art = new FlameArt(variant);
    auto* spheres = static_cast<CollisionSphere*>(PoolAlloc(sizeof(CollisionSphere) * 2));
    if (!art || !spheres) {
        delete art;
        PoolFree(spheres);
        return nullptr;
    }
    const float r = DrawRandom() * 14.0f + 16.0f;
    // The two spheres touch at the link's centre. With r = 20 they have radius 10 at z = -10 and z
    // = 10 and reach from -20 to 20, as far as the link's own radius. The first one is on the
    // gun's side.
    spheres[0] = {{0.0f, 0.0f, -r * 0.5f}, r * 0.5f};
    spheres[1] = {{0.0f, 0.0f, r * 0.5f}, r * 0.5f};
    const float half[3] = {r, r, r};
    auto* shot = new FlameGunShot(half, r, spheres, art);
    if (!shot) {
        delete art;
        PoolFree(spheres);
    }
    return shot;
}

FlameGunShot::FlameGunShot(const float halfSize[3], float radius, CollisionSphere* spheres, FlameArt* art)
    : Projectile(halfSize, radius, spheres, 2, art)
{
    m_type = kTypeFlameGunShot;
}

FlameGunShot::FlameGunShot(WorldObject* prototype) : Projectile(prototype)
{
    m_type = kTypeFlameGunShot;
    // Each copy draws its own size, so the links of one jet differ.
    const float r = DrawRandom() * 14.0f + 16.0f;
    m_halfSize = {r, r, r};
    m_radius = r;
}

void FlameGunShot::Fire(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t,
                        WeaponRecord* record, WorldObject* shooter)
{
    // Old neighbours are dropped before the base class starts the shot, so a start that fails
    // leaves no link joined to anything.
    m_pNewer = m_pOlder = m_pTarget = nullptr;
    m_targetGuid = 0;
    Projectile::Fire(guid, position, heading, pitch, 0, record, shooter);
    if (!m_guid)
        return;
    // The forward axis of the matrix, the third column, is the course that Steer keeps while there
    // is no target.
    m_direction = {m_matrix.m[0][2], m_matrix.m[1][2], m_matrix.m[2][2]};
    m_pNewer = shooter;
    WorldObject** head = JetHeadOf(shooter);
    // Only a link still joined to this shooter carries the jet on.
    FlameGunShot* older = head ? AsLink(*head) : nullptr;
    if (older && older->m_pNewer != shooter)
        older = nullptr;
    // The chain runs from the shooter through its newest link to the oldest. The new link goes in
    // between: its newer side is the shooter, its older side the former newest link.
    m_pOlder = older;
    if (head)
        *head = this;
    // Only a shot that starts a new jet starts the sound; later links join a jet that already has
    // it.
    if (!older) {
        if (IsLocalLink(*this))
            StartJetSound(m_position);
        return;
    }
    older->m_pNewer = this;
    // The new link takes over the target, so it steers for the object the jet is already burning.
    m_pTarget = older->m_pTarget;
    m_targetGuid = older->m_targetGuid;
}

void FlameGunShot::HandleUniverseTick()
{
    // A different guid means the target object has ended or been reused, so the whole jet forgets
    // it before Move can steer toward it.
    if (m_pTarget && m_pTarget->m_guid != m_targetGuid) {
        SetTargetTowardGun(this, nullptr, 0);
        FlameGunShot* last = this;
        for (FlameGunShot* s = AsLink(m_pOlder); s; s = AsLink(s->m_pOlder)) {
            s->m_pTarget = nullptr;
            s->m_targetGuid = 0;
            last = s;
        }
        // The oldest link may have the burning object itself as its older neighbour, and that tie
        // is cut too.
        last->m_pOlder = nullptr;
    }
    Move();
}

void FlameGunShot::Steer()
{
    // The link turns straight to the target with no limit on the turn. Without a target, or
    // exactly on top of it, the last direction is kept, which also avoids a division by zero.
    if (m_pTarget && m_pTarget->m_guid == m_targetGuid) {
        Vec3 aim;
        m_pTarget->GetPosition(&aim);
        Vec3 d = {aim.x - m_position.x, aim.y - m_position.y, aim.z - m_position.z};
        const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        if (length > 0.0f) {
            m_direction = {d.x / length, d.y / length, d.z / length};
            m_heading = uint16_t(Atan2Angle(m_direction.x, m_direction.z) & kAngleMask);
        }
    }
    const float speed = GetSpeed();
    m_velocity = {m_direction.x * speed, m_direction.y * speed, m_direction.z * speed};
    // The speed is a distance per tick, added once per call.
    m_position.x += m_velocity.x;
    m_position.y += m_velocity.y;
    m_position.z += m_velocity.z;
    // Over ground at height 100 the link never sinks below 180. The clamp comes before the matrix
    // and the collision points are rebuilt, so they match the final position.
    const float floor = GetTerrainHeight(m_position.x, m_position.z) + kGroundClearance;
    if (m_position.y < floor)
        m_position.y = floor;
    UpdateMatrix();
    UpdateWorldPoints();
}

void FlameGunShot::Move()
{
    Steer();
    if (IsInsideWorld() && !IsExpired()) {
        // The link is out of the grid while it looks for contacts, and goes back in only if it
        // outlives them.
        gWorldGrid.Unregister(this);
        HandleCollisions(m_position);
        if (ObjectRecord* first = m_pContacts) {
            WorldObject* other = first->m_object;
            const Vec3 point = {first->m_values[0], first->m_values[1], first->m_values[2]};
            // The other object is hurt first. If that leaves it without hit points or guid, the
            // link's own TakeDamage returns at once and the link flies on. Only the first contact
            // counts; the rest are released.
            other->TakeDamage(this, 0.0f, 0.0f, 0.0f, &point);
            TakeDamage(other, 0.0f, 0.0f, 0.0f, &point);
            if (m_hitPoints <= 0)
                return;   // ended: its contacts went with it
        }
        ReleaseContacts();
        gWorldGrid.Register(this);
        // A null older neighbour marks the jet's oldest link; a jet that ends at a burning object
        // has none.
        if (!m_pOlder && IsLocalLink(*this))
            KeepJetSound(m_position);
        return;
    }
    // Out of the world or burnt out.
    DetachFromNewer(this);
    // This has to come before Recycle, which clears m_pNewer and with it the way to the newer
    // links. Those fly on in their last direction.
    SetTargetTowardGun(AsLink(m_pNewer), nullptr, 0);
    Recycle();
}

void FlameGunShot::TakeDamage(WorldObject* attacker, float, float, float, const Vec3* impactPoint)
{
    // Objects that are already dead, and links that have already ended, change nothing.
    if (!attacker || attacker->m_hitPoints <= 0 || !attacker->m_guid || m_hitPoints <= 0)
        return;
    // The newer links follow to the object just touched. The guid is stored with the pointer so
    // that a later tick can notice when the object is gone.
    if (attacker != m_pTarget || attacker->m_guid != m_targetGuid)
        SetTargetTowardGun(this, attacker, attacker->m_guid);
    Detonate(impactPoint ? *impactPoint : m_position, attacker, 0);
    if (!m_pNewer) {
        Recycle();
        return;
    }
    if (FlameGunShot* newer = AsLink(m_pNewer)) {
        // The jet now ends at the burning object.
        newer->m_pOlder = attacker;
        // Recycle takes this link and the older ones behind it. The newer link no longer names
        // this one as its neighbour, so the detaching in Recycle leaves its tie to the burning
        // object alone.
        Recycle();
    }
    // The link at the gun stays.
}

void FlameGunShot::Recycle()
{
    // The newest link of the local jet takes the jet's sound with it.
    if (m_guid && !AsLink(m_pNewer) && IsLocalLink(*this))
        StopJetSound();
    // Along the chain away from the gun, without recursion.
    FlameGunShot* s = this;
    while (s) {
        // The older neighbour is read before the pointers are cleared, and it is followed only if
        // it still names this link as its newer one.
        FlameGunShot* older = AsLink(s->m_pOlder);
        if (older && older->m_pNewer != s)
            older = nullptr;
        DetachFromNewer(s);
        s->m_pNewer = s->m_pOlder = s->m_pTarget = nullptr;
        s->m_targetGuid = 0;
        // The qualified call runs the base version, not this override, which would walk the chain
        // again.
        s->Projectile::Recycle();
        s = older;
    }
}

void FlameGunShot::SegmentEnds(Vec3* nearPoint, Vec3* farPoint) const
{
    // Neighbouring links meet at the same point, because both take the midpoint between the one's
    // second point and the other's first. With those at 80 and 100 along the jet, both segments
    // end at 90 and no gap shows.
    Vec3 first, second;
    LinkPoints(*this, &first, &second);
    if (const FlameGunShot* newer = AsLink(m_pNewer)) {
        Vec3 a, b;
        LinkPoints(*newer, &a, &b);
        *nearPoint = Midpoint(first, b);
    } else if (m_pNewer && m_pNewer == m_pShooter && m_pShooter->m_guid == m_shooterGuid &&
               m_pNewer->m_type == kTypeWraith) {
        *nearPoint = FlameMuzzle(*static_cast<const WraithUnit*>(m_pNewer));
    } else {
        *nearPoint = first;
    }
    if (const FlameGunShot* older = AsLink(m_pOlder)) {
        Vec3 a, b;
        LinkPoints(*older, &a, &b);
        *farPoint = Midpoint(second, a);
    } else if (m_pOlder && m_pOlder == m_pTarget && m_pOlder->m_guid == m_targetGuid) {
        // The last segment reaches halfway to the burning object, as long as the guid shows it is
        // still the same one.
        Vec3 aim;
        m_pOlder->GetPosition(&aim);
        *farPoint = Midpoint(second, aim);
    } else {
        *farPoint = second;
    }
}

void FlameGunShot::UpdateRenderState()
{
    if (gIsMultiplayer)
        InterpolateRenderState();
    else
        SnapRenderState();
    UpdateRenderMatrix();
    // The render points have to be current before SegmentEnds reads the sphere centres.
    UpdateRenderPoints();
    auto* art = dynamic_cast<FlameArt*>(m_pModel);
    if (!art)
        return;
    Vec3 nearPoint, farPoint;
    SegmentEnds(&nearPoint, &farPoint);
    const int32_t life = GetLife();
    // Age runs from 0 to 1 and sets width, roll and scroll: 10 ticks into a life of 40 it is 0.25,
    // which makes the flame 142.5 wide. A life of 0 keeps it at 0.
    const float age = life > 0 ? std::clamp(float(gGameTick - m_launchTick) / float(life), 0.0f, 1.0f) : 0.0f;
    art->Draw(nearPoint, farPoint, age);
}
