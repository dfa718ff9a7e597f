// The Wraith's death and rebirth: the hit-point loss every damage goes through, the visible
// destruction (debris, the burning shell, the turret and gun flung off), the state change
// that hands the player to the death camera, its owner leaving the game, and its placement
// again near the point a rebirth command chose.
#include "player/wraith.h"

#include "host/hostsys.h"
#include "mission/map.h"
#include "mission/missionloop.h"
#include "net/netgame.h"
#include "net/session.h"
#include "net/tickmsg.h"
#include "platform/textutil.h"
#include "player/camera.h"
#include "player/input.h"
#include "player/overhead.h"
#include "player/pausemenu.h"
#include "render/depthgrid.h"
#include "render/flash.h"
#include "render/modelnode.h"
#include "render/terrain.h"
#include "render/terrainheight.h"
#include "sound/soundman.h"
#include "weapons/energyshield.h"
#include "weapons/shatter.h"
#include "weapons/weapon.h"
#include "weapons/wreckage.h"
#include "world/objects/obbank.h"
#include "world/objects/objtype.h"
#include "world/objects/typecodes.h"
#include "world/objects/worldgrid.h"
#include "world/objects/worldrules.h"
#include "world/sides/humanplayer.h"
#include "world/sides/missionend.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int16_t kDeathSound = 18;
constexpr uint16_t kRebirthVoice = 86;
constexpr uint16_t kGridVoice = 40;
constexpr float kAboveGround = 80.0f;
constexpr uint32_t kShellFlags = 0x6B6;
constexpr uint32_t kGroundPieceFlags = 0x316;
constexpr uint32_t kAirPieceFlags = 0x17;
constexpr float kRebirthRingStep = 1000.0f;

// The warning of a hit that takes the hit points across a fraction of the maximum: the
// first that matches, at most one a hit.
struct Warning {
    double fraction;
    int16_t sound;
};
// The order from lowest to highest matters, since the first match ends the search. With a maximum
// of 1000, a hit from 600 to 200 crosses both 500 and 250, and only sound 34, for 250, is played.
constexpr Warning kWarnings[] = {{0.05, 33}, {0.25, 34}, {0.5, 35}, {0.75, 36}};

// Wreck size classes: the first whose vertex and face counts both hold the mesh; 3 none.
constexpr int kWreckClasses[3][2] = {{20, 20}, {55, 55}, {126, 220}};

// Both counts must fit: 30 vertices with 60 faces fail class 1 on faces and give 2. A null mesh
// counts as empty and gives 0, so the caller has to test for null itself.
int SizeClassOf(const Transform* mesh)
{
    const ModelPart* part = mesh ? static_cast<const ModelNode*>(mesh)->m_pPart : nullptr;
    int vertices = part ? part->m_vertexCount : 0, faces = part ? part->m_faceCount : 0;
    for (int k = 0; k < 3; ++k)
        if (vertices <= kWreckClasses[k][0] && faces <= kWreckClasses[k][1])
            return k;
    return 3;
}

// A value in [low, high) from the host's generator: the destruction runs on one machine
// only, so it must not draw from the shared table.
float LocalRandom(float low, float high) { return low + (high - low) * (float(HostRand()) / 32768.0f); }

// A magnitude in [20, 30) with a sign drawn after it.
float SignedSpeed(float magnitude, bool negative) { return negative ? -magnitude : magnitude; }

// The sound manager is handed the squared distance to the listener, not a plain distance.
void PlayAt(int16_t id, const Vec3& at)
{
    if (gSoundMan)
        gSoundMan->PlaySound(id, DistanceSquaredToListener(at), 1.0f, 0.0f, 0, 0);
}

// The cast is made only after IsHuman has agreed, so a null or other player gives null.
HumanPlayer* AsHuman(Player* p) { return p && p->IsHuman() ? static_cast<HumanPlayer*>(p) : nullptr; }

bool MissionWon(const Player* p) { return p && p->m_counters.m_missionOutcome == 1; }

// The death camera comes while the mission is not won, or when it was ended another way.
bool DeathCameraDue(const Player* p)
{
    return !p || p->m_counters.m_missionOutcome == 0 || p->m_counters.m_quitIndicator != 0;
}

}  // namespace

void WraithUnit::LoseHitPoints(int32_t damage, WorldObject* attacker)
{
    Player* owner = OwnerPlayer();
    // Once the owner's mission is won, its Wraith takes no more damage. Zero and negative amounts
    // are dropped, so this cannot be used to heal.
    if (damage <= 0 || MissionWon(owner))
        return;
    // The shift by two leaves a quarter: 10 becomes 2. A hit of 3 would become 0 and is raised to
    // 1, so each hit costs something.
    if (m_stateFlags & kWraithHalfDamage) {
        damage >>= 2;
        if (damage < 1)
            damage = 1;
    }
    if (IsLocalWraith()) {
        auto* local = static_cast<HumanPlayer*>(gLocalPlayer);
        // The screen flashes only when the player is driving the Wraith itself, not while another
        // vehicle is under control.
        if (local->m_pControlledVehicle == this)
            StartRedFlash();
        double most = double(GetMaxHitPoints());
        // Widened to 64 bits so that a very large damage cannot wrap round to a positive result.
        int64_t before = m_hitPoints, after = int64_t(m_hitPoints) - damage;
        for (const Warning& w : kWarnings) {
            double line = w.fraction * most;
            // The hit points must have been above the line and end on or below it, so a Wraith
            // already under a line does not hear its warning again.
            if (double(after) <= line && line < double(before)) {
                if (gSoundMan)
                    gSoundMan->PlaySound(w.sound, 0.0f, 1.0f, 0.0f, 0, 0);
                break;
            }
        }
    }
    // Both counters stop at the limits of their type instead of wrapping.
    m_hitPoints = int32_t(std::max<int64_t>(int64_t(m_hitPoints) - damage, INT32_MIN));
    m_energyDrained = int32_t(std::min<int64_t>(int64_t(m_energyDrained) + damage, INT32_MAX));
    // Only the machine that controls the Wraith lets it die; the others report the hit and
    // hold it at 1 until the kill arrives.
    if (gIsMultiplayer && gNetGame && !IsControlledLocally()) {
        // Only the machine whose player owns the attacker reports, so one hit is not sent by
        // several machines. The value goes out before it is held at 1, so the controlling player
        // gets the real result.
        if (attacker && gLocalPlayer && attacker->OwnerSlot() == gLocalPlayer->m_slot)
            gNetGame->SendHitPointsDownTo(GetControllingPlayer(), m_guid, m_hitPoints);
        if (m_hitPoints < 1)
            m_hitPoints = 1;
    }
}

// This makes the visible wreck and credits the kill; the change of state is left to Destroyed. It
// runs for the local player's own Wraith, or on any machine while a net message is being applied.
void WraithUnit::Destroy(WorldObject* attacker)
{
    Player* owner = OwnerPlayer();
    if (!gApplyingNetMessage && (!owner || owner != gLocalPlayer))
        return;
    PlayAt(kDeathSound, m_position);
    CreditKill(attacker);
    auto* body = static_cast<ModelNode*>(m_pModel);
    int32_t vertices = body && body->m_pPart ? body->m_pPart->m_vertexCount : 0;
    // A third of the body's vertices, but at least 1: 90 gives 30, while 2 would give 0 and is
    // raised to 1.
    int32_t step = vertices / 3;
    if (vertices > 0)
        ShatterIntoDebris(this, m_pModel, m_matrix, 0.0f, 80.0f, 0.0f, step < 1 ? 1 : step, -1);
    // The wreck pieces take their ids from the owner and are added to its objects, so without an
    // owner only the debris above appears.
    if (!owner)
        return;

    int variant = owner->GetStat(kTypeWraith, 3, 0);
    const ObjectTypeInfo& row = gObjectTypes[kTypeWraith];
    int32_t pieceCount = 0;
    const DebrisPart* pieces = nullptr;
    // The variant comes from a stat, so it is checked against the row before it indexes the two
    // tables. Otherwise the piece count stays 0.
    if (variant >= 0 && variant < row.variantCount && row.wreckPieceCounts && row.wreckPieceLists) {
        pieceCount = row.wreckPieceCounts[variant];
        pieces = row.wreckPieceLists[variant];
    }
    const bool onGround = IsOnGround() != 0;
    // A kill by an attacker of type kTypeMoleMine throws the turret and gun up 60 faster.
    const float lift = kTypeMoleMine == (attacker ? attacker->m_type : 0) ? 60.0f : 0.0f;
    // One sphere array serves the three meshes in order: the body up to m_turretPointStart, the
    // turret up to m_gunPointStart, and the gun for the rest.
    const int16_t turretPoints = int16_t(m_gunPointStart - m_turretPointStart);
    const int16_t gunPoints = int16_t(m_sphereCount - m_gunPointStart);
    const CollisionSphere* spheres = m_pSpheres;

    // A wreck of the mesh's size class, or none for a mesh no class holds.
    auto takeWreck = [](Transform* mesh) -> Wreckage* {
        // Null is tested here because SizeClassOf puts a null mesh in class 0. The class also
        // serves as the variant asked of TakeObject.
        int k = SizeClassOf(mesh);
        if (!mesh || k > 2)
            return nullptr;
        auto* w = static_cast<Wreckage*>(static_cast<WorldObject*>(TakeObject(kTypeWreckage, int16_t(k))));
        // The object taken is checked for its type before it is used as a Wreckage, and one of
        // another type is given back.
        if (w && w->m_type != kTypeWreckage) {
            w->Recycle();
            return nullptr;
        }
        return w;
    };
    // A range without spheres is passed as null, not as a pointer with nothing behind it.
    auto pointsFrom = [spheres](int16_t first, int16_t count) {
        return spheres && count > 0 ? spheres + first : nullptr;
    };

    float cargoSpeed = LocalRandom(50.0f, 70.0f);
    if (onGround) {
        if (Wreckage* shell = takeWreck(m_pModel)) {
            // On the ground the body stays as a shell that carries the wreck pieces as cargo. In
            // the air no shell is made and the pieces are thrown out at once.
            shell->SetModel(m_pModel, pointsFrom(0, m_turretPointStart), m_turretPointStart);
            shell->Start(owner->NewLocalGuid(), m_position, m_heading, m_pitch, m_roll, 0.0f, 0.0f, 0.0f, 0, 145,
                         kShellFlags, m_guid, 0);
            shell->SetCargo(pieceCount, pieces, 0, nullptr, kDeathSound, 0.0f, cargoSpeed, 0.0f);
            owner->AddObject(shell);
        }
    } else {
        SpawnDebris(pieceCount, pieces, 0.0f, cargoSpeed, 0);
    }

    // The turret and gun fly off: at once in the air, 80 and 74 ticks later from the shell.
    Matrix34 turretFrame, gunFrame;
    // The frames are chained from body to turret to gun, so each ends up in world space and gives
    // the piece its true starting place and angles.
    MultiplyMatrix34(&turretFrame, m_matrix, m_turretMatrix);
    MultiplyMatrix34(&gunFrame, turretFrame, m_gunMatrix);
    // What differs between the two flung parts: mesh, world frame, sphere range, upward speed
    // range, bounces, whether a life is drawn, and the delay.
    struct Piece {
        Transform* mesh;
        const Matrix34* frame;
        int16_t first, count;
        float lowLift, highLift;
        int bounces;
        bool drawsLife;
        int delay;
    };
    const Piece parts[2] = {
        {m_pTurretNode, &turretFrame, m_turretPointStart, turretPoints, 50.0f, 70.0f, 3, true, onGround ? 80 : 0},
        {m_pGunNode, &gunFrame, m_gunPointStart, gunPoints, 70.0f, 90.0f, 0, false, onGround ? 74 : 0},
    };
    for (const Piece& p : parts) {
        // The random draws come before the wreck is taken, so a part that gets no wreck still uses
        // up the same number of them.
        float x = LocalRandom(20.0f, 30.0f);
        float y = LocalRandom(p.lowLift, p.highLift);
        float z = LocalRandom(20.0f, 30.0f);
        // The lower half of the generator's range gives a negative sign: 10000 doubled and shifted
        // is 0, while 20000 gives 1.
        x = SignedSpeed(x, (HostRand() * 2 >> 15) == 0);
        z = SignedSpeed(z, (HostRand() * 2 >> 15) == 0);
        y += lift;
        // The turret draws a life from 60 to 239; the gun is started with 0.
        int life = p.drawsLife ? 60 + int(180.0f * (float(HostRand()) / 32768.0f)) : 0;
        Wreckage* piece = takeWreck(p.mesh);
        if (!piece)
            continue;
        piece->SetModel(p.mesh, pointsFrom(p.first, p.count), p.count > 0 ? p.count : 0);
        uint16_t heading, pitch, roll;
        MatrixToAngles(*p.frame, &heading, &pitch, &roll);
        // The last column of the frame holds its position.
        Vec3 at{p.frame->m[0][3], p.frame->m[1][3], p.frame->m[2][3]};
        piece->Start(owner->NewLocalGuid(), at, heading, pitch, roll, x, y, z, p.bounces, life,
                     onGround ? kGroundPieceFlags : kAirPieceFlags, m_guid, p.delay);
        owner->AddObject(piece);
    }
}

// A plane is laid through the ground under the four contact corners. The Wraith counts as on the
// ground while it is less than kAboveGround over the height at which it would rest on that plane.
int WraithUnit::IsOnGround()
{
    Vec3 c[4];
    for (int i = 0; i < 4; ++i) {
        TransformPoint(&c[i], m_matrix, m_contactCorners[i]);
        // Only the corner's x and z are kept, and its height is replaced by the ground's.
        c[i].y = GroundLevelAt(c[i].x, c[i].z);
    }
    auto planeNormal = [](const Vec3& a, const Vec3& b, const Vec3& o) {
        Vec3 u, v, n;
        VectorSubtract(&u, a, o);
        VectorSubtract(&v, b, o);
        n = {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
        float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        // Corners that coincide or hold no number give no direction, so level ground is assumed.
        if (!(length > 0.0f) || !std::isfinite(length))
            return Vec3{0.0f, 1.0f, 0.0f};
        return Vec3{n.x / length, n.y / length, n.z / length};
    };
    Vec3 n = planeNormal(c[0], c[2], c[1]);
    Vec3 d;
    VectorSubtract(&d, c[3], c[1]);
    // Four points need not lie in one plane. If corner 3 stands above the plane of the first
    // three, the plane of corners 1, 2 and 3 is used instead. Both contain corner 1, which the
    // height formula relies on.
    if (d.x * n.x + d.y * n.y + d.z * n.z > 0.0f)
        n = planeNormal(c[1], c[3], c[2]);
    // The normal has to point upward, because the next step divides by n.y.
    if (!(n.y > 0.0f) || n.y > 1.0f || !std::isfinite(n.x) || !std::isfinite(n.z))
        n = {0.0f, 1.0f, 0.0f};
    float hover = gWraithHoverExtents[1];
    // The plane, raised by the hover height, is solved for y at the Wraith's x and z. On level
    // ground at 200 with a hover of 30 this gives 230, so below 310 it is on the ground.
    float rest = (n.x * c[1].x + n.y * c[1].y + n.z * c[1].z + hover - n.x * m_position.x - n.z * m_position.z) / n.y;
    return m_position.y < rest + kAboveGround ? 1 : 0;
}

// The change of state at death. Weapons are stopped, counted and then deleted in that order, since
// the later steps remove what the earlier ones read. What follows the owner's test concerns a
// human owner, and the end only the local one.
void WraithUnit::Destroyed()
{
    m_unitFlags = 0;
    m_hitPoints = 0;
    m_powerShift = 0;
    m_powerShiftReleased = 0;
    m_energyDrained = 0;
    gWorldGrid.Unregister(this);
    StopContinuousWeapons(2);
    // What each weapon had left: a rebirth gives the special weapons of types 12-20 back.
    for (int t = 0; t < kWraithWeaponSlots; ++t)
        if (m_pWeapons[t])
            m_ammunitionAtDeath[t] = m_pWeapons[t]->m_ammunition;
    DeleteWeapons();
    ClearCommands();
    HumanPlayer* owner = AsHuman(OwnerPlayer());
    // A player who was driving another vehicle is brought back to the Wraith before the death is
    // handled further.
    if (owner && owner->m_pControlledVehicle && owner->m_pControlledVehicle != this)
        owner->ReturnToWraith();
    // Only the low six bits stay while it is dead; Rebirth hands Place a new id.
    m_guid &= 63;
    ReleaseContacts();
    UnlinkNeighbours();
    if (!owner)
        return;
    owner->m_inOverheadMap = 0;
    // In multiplayer, the last life gone clears the quit mark before DeathCameraDue reads it, and
    // the local player gets the text for the end.
    if (gIsMultiplayer && owner->m_lives < 1) {
        owner->m_counters.m_quitIndicator = 0;
        if (owner == gLocalPlayer)
            CopyString(gMissionEndText, "Last wraith destroyed", sizeof gMissionEndText);
    }
    if (owner != gLocalPlayer)
        return;
    PopPauseMenus();
    // A player already out keeps that input mode, so the revive mode must not replace it.
    if (gInputMode == kInputOutOfGame)
        return;
    if (gInputMode == kInputOverheadMap)
        ResetOverheadMapSelection();
    if (DeathCameraDue(owner)) {
        SetInputMode(kInputRevive);
        StartDeathCamera();
    }
}

// Groups 0 and 1 stop only what the selected type of that group keeps running. Group 2 stops all
// four kinds whatever is selected, as death needs. Other values do nothing.
void WraithUnit::StopContinuousWeapons(int group)
{
    auto stopSpline = [this] { m_pActiveSpline = nullptr; };
    auto stopFlame = [this] { m_pActiveFlame = nullptr; };
    auto stopShield = [this] {
        if (!m_pEnergyShield)
            return;
        if (Weapon* launcher = m_pWeapons[5])
            static_cast<ShieldLauncher*>(launcher)->Collapse();
        // The pointer is read again after Collapse, and cleared before Recycle, so that the Wraith
        // does not hold on to a recycled shield.
        if (EnergyShield* up = m_pEnergyShield) {
            m_pEnergyShield = nullptr;
            up->Recycle();
        }
    };
    auto stopCharge = [this] {
        if (m_pWeapons[10])
            static_cast<ChargeLauncher*>(m_pWeapons[10])->Release();
    };
    if (group == 2) {
        stopSpline();
        stopFlame();
        stopShield();
        stopCharge();
        return;
    }
    if (group != 0 && group != 1)
        return;
    switch (m_selectedTypes[group]) {
    case 5: stopShield(); break;
    case 10: stopCharge(); break;
    case 14: stopSpline(); break;
    case 17: stopFlame(); break;
    default: break;
    }
}

void WraithUnit::OwnerOut()
{
    // Set for any owner, before the human test. ApplyControls does nothing while this differs from
    // -1, so the Wraith stops being driven.
    m_deathTick = gGameTick;
    HumanPlayer* owner = AsHuman(OwnerPlayer());
    if (!owner)
        return;
    owner->m_inOverheadMap = 0;
    if (owner != gLocalPlayer)
        return;
    if (gInputMode == kInputOverheadMap)
        ResetOverheadMapSelection();
    SetInputMode(kInputOutOfGame);
    if (DeathCameraDue(owner))
        StartDeathCamera();
}

void WraithUnit::StartDeathCamera()
{
    if (!gDeathCamera)
        return;
    float hover = gWraithHoverExtents[1];
    // From the chase or cockpit camera the death view starts where the player was looking from.
    // From other cameras it starts at the drawn Wraith.
    if (gCurrentCamera && (gCurrentCamera->mode == kCameraChase || gCurrentCamera->mode == kCameraCockpit))
        gDeathCamera->SetKeyPoints(Vec3{gCurrentCamera->x, gCurrentCamera->y, gCurrentCamera->z}, m_position,
                                   gCurrentCamera->heading, hover);
    else
        gDeathCamera->SetKeyPoints(m_renderPosition, m_position, m_renderHeading, hover);
    SetCurrentCamera(gDeathCamera);
}

// Turns a point on the map into a resting place at hover height. It refuses points without a
// number or within two radii of the edge, and then leaves *out untouched. Whether the place is
// free is left to CanPlaceAt.
bool WraithUnit::RingCandidate(float x, float z, Vec3* out) const
{
    float margin = 2.0f * m_radius;
    if (!std::isfinite(x) || !std::isfinite(z) || x < margin || z < margin || x > kWorldSize - margin ||
        z > kWorldSize - margin)
        return false;
    *out = {x, GroundLevelAt(x, z) + gWraithHoverExtents[1], z};
    return true;
}

// The places are tried in order: the chosen point, rings of growing size round it, the player's
// start, and at last the point itself even if taken. The Wraith is therefore placed somewhere
// whenever there is a player to name it.
void WraithUnit::Rebirth(const Vec3& position, uint16_t heading)
{
    if (gIsMultiplayer)
        ClearCommands();
    Player* ticking = gTickingPlayer ? gTickingPlayer : OwnerPlayer();
    if (!ticking)
        return;
    Vec3 at{0.0f, 0.0f, 0.0f};
    bool found = RingCandidate(position.x, position.z, &at) && CanPlaceAt(at);
    // Rings of 1000 k round the point, 12 k candidates each, the first due +z; only rings
    // inside the world whose step is still above 0.
    for (int k = 1; !found; ++k) {
        float radius = kRebirthRingStep * float(k);
        // The step narrows as the rings grow, which keeps the candidates about evenly spaced: 170
        // for the first ring, 85 for the second. At k = 171 the division gives 0, which would keep
        // the inner loop from advancing.
        int step = 2048 / (12 * k);
        if (radius >= kWorldSize || step <= 0)
            break;
        for (int a = 0; a < 2048 && !found; a += step)
            found = RingCandidate(position.x + radius * SineOf(a), position.z + radius * CosineOf(a), &at) &&
                    CanPlaceAt(at);
    }
    if (!found) {
        // Nowhere free near the point: the player's start, else the point itself, taken
        // or not (a point outside the world is brought inside it).
        HumanPlayer* human = AsHuman(OwnerPlayer());
        // The start is picked by colour scheme; a scheme past the table, or an owner that is not
        // human, uses start 0.
        int start = human && human->m_colourScheme < kMapHumanStarts ? human->m_colourScheme : 0;
        const Vec3& home = gHumanStarts[start];
        found = RingCandidate(home.x, home.z, &at) && CanPlaceAt(at);
        if (!found) {
            float margin = 2.0f * m_radius;
            float x = std::isfinite(position.x) ? std::fmin(std::fmax(position.x, margin), kWorldSize - margin) : margin;
            float z = std::isfinite(position.z) ? std::fmin(std::fmax(position.z, margin), kWorldSize - margin) : margin;
            // The clamped point lies inside the margin, so this fills in the place and its result
            // need not be read.
            RingCandidate(x, z, &at);
        }
    }
    Place(ticking->NewGlobalGuid(), at, heading, 0, 0);
    // Types below 12 keep what they have after Place. The rest get back the counts that Destroyed
    // saved, for the weapons that exist by now.
    for (int t = 12; t < kWraithWeaponSlots; ++t)
        if (m_pWeapons[t])
            m_pWeapons[t]->m_ammunition = m_ammunitionAtDeath[t];
    if (!IsLocalWraith())
        return;
    ReturnToPreviousCamera();
    SetInputMode(kInputWraith);
    // Both begin as the end mark, so the report simply stops early if no grid sounds are filled
    // in.
    uint16_t letter = kSoundQueueEnd, digit = kSoundQueueEnd;
    GetGridReferenceSounds(*this, &letter, &digit);
    const uint16_t report[] = {kRebirthVoice, kGridVoice, letter, digit, kSoundQueueEnd};
    // The voice is noted as pending only when the queue has accepted the report.
    if (gSoundMan && gSoundMan->QueueSounds(report)) {
        auto* local = static_cast<HumanPlayer*>(gLocalPlayer);
        local->m_pendingVoice = kRebirthVoice;
        local->m_lastVoiceTick = gGameTick;
    }
}
