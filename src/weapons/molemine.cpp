/*
 * Runs a mine along the ground from launch to blast. Fire takes its target from the shooting unit
 * and sets life, scale and turn rate; ApplyGravity then steers and lets a thrown mole fall, and
 * Integrate keeps it at the run height. TakeDamage sets it off on contact, while TouchesGround
 * reports contact once its life has run out. Recycle undoes what Fire set up, so the same object
 * can be fired again. The hump model must be loaded before the first mole is constructed, since
 * its mesh sizes the hump buffer.
 */
#include "weapons/molemine.h"

#include "mission/missionloop.h"
#include "net/session.h"
#include "platform/errorreport.h"
#include "platform/newnew.h"
#include "render/builtmesh.h"
#include "render/modelnode.h"
#include "render/terrainheight.h"
#include "render/transform.h"
#include "weapons/ordnancesupport.h"
#include "weapons/shatter.h"
#include "world/objects/bdm.h"
#include "world/objects/typecodes.h"
#include "world/objects/weaponrecord.h"
#include "world/sides/humanplayer.h"
#include "world/sides/player.h"
#include "world/units/unit.h"

#include <cmath>

ModelNode* gMoleHumpModel = nullptr;

namespace {
constexpr int16_t kRunSound = 22;
constexpr float kRunHeight = 50.0f;
// Turns by speed / 1000 radians a tick, so the tightest circle has a radius of 1000 units at
// whatever speed. Angles count 2048 to a full turn: a speed of 100 gives 32, about 5.6 degrees.
constexpr float kTurnPerSpeed = 2048.0f * 0.00015915507752443827f;   // 1 / (2 pi x 1000 units)
constexpr int kBladeStep = 130;
constexpr int kWobbleStep = 90;

// The hump model's mesh: the root's part, or its first child's.
const ModelPart* HumpPart()
{
    if (!gMoleHumpModel)
        return nullptr;
    if (gMoleHumpModel->m_pPart)
        return gMoleHumpModel->m_pPart;
    return gMoleHumpModel->m_pFirstChild ? gMoleHumpModel->m_pFirstChild->m_pPart : nullptr;
}

float RunHeightAt(float x, float z) { return GetTerrainHeight(x, z) + kRunHeight; }

void CopyToModel(Transform* model, const Matrix34& m)
{
    if (!model)
        return;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            model->m_matrix[row * 4 + column] = m.m[row][column];
}

void ScaleRotation(Matrix34* m, float scale)
{
    // The fourth column holds the position and stays as it is, so the model shrinks in place.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            m->m[row][column] *= scale;
}

}   // namespace

void LoadMoleHumpModel()
{
    if (gMoleHumpModel)
        return;
    static const char* const kNames[] = {"wmm1"};
    float half[3], radius;
    CollisionSphere* spheres = nullptr;
    int32_t count = 0;
    if (!LoadBdmModel(0, kNames, half, &radius, &spheres, &count, &gMoleHumpModel, nullptr, nullptr, nullptr,
                      nullptr))
        EndForContentError(0, "Error", "Could not find mole mine hump model\n");
    // Only the model is kept; the collision spheres that came with it are released here.
    PoolFree(spheres);
}

void FreeMoleHumpModel()
{
    delete gMoleHumpModel;
    // Null again, so that a later LoadMoleHumpModel loads the model afresh.
    gMoleHumpModel = nullptr;
}

MoleMine::MoleMine(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
                   Transform* model, Transform* blades, int32_t bladeX, int32_t bladeY, int32_t bladeZ)
    : Projectile(halfSize, radius, spheres, sphereCount, model), m_pBlades(blades)
{
    m_type = kTypeMoleMine;
    m_flags &= ~kObjectGridLayer1;
    m_bladeCount = blades ? 1 : 0;
    m_bladeOffset = {float(bladeX), float(bladeY), float(bladeZ)};
    m_bodyRadius = ModelNode::GetRadius(dynamic_cast<ModelNode*>(model));
    // Without a loaded hump model m_pHump stays null, and clones of this prototype get no hump
    // either.
    if (const ModelPart* part = HumpPart())
        m_pHump = new BuiltMeshNode(int16_t(part->m_vertexCount), int16_t(part->m_faceCount));
}

MoleMine::MoleMine(WorldObject* prototype) : Projectile(prototype)
{
    auto* source = static_cast<MoleMine*>(prototype);
    m_type = kTypeMoleMine;
    m_flags &= ~kObjectGridLayer1;
    // The destructor deletes blades and hump, so each copy needs its own; a shared pointer would
    // be deleted twice.
    m_pBlades = source->m_pBlades ? source->m_pBlades->Clone() : nullptr;
    m_bladeCount = m_pBlades ? 1 : 0;
    m_bladeOffset = source->m_bladeOffset;
    m_bodyRadius = source->m_bodyRadius;
    m_pHump = source->m_pHump ? new BuiltMeshNode(*source->m_pHump) : nullptr;
}

MoleMine::~MoleMine()
{
    delete m_pBlades;
    delete m_pHump;
}

WorldObject* MoleMine::Usable(WorldObject* target, uint32_t guid) const
{
    // The guid tells whether the pointer still leads to the same object; guid 0 counts as no
    // target.
    if (!target || guid == 0 || target->m_guid != guid)
        return nullptr;
    if (target->OwnerSlot() == OwnerSlot() || (target->m_flags & kObjectAirborne))
        return nullptr;
    return target;
}

void MoleMine::Fire(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll,
                    WeaponRecord* record, WorldObject* shooter)
{
    SetGuid(guid);   // the side the target is checked against
    const ModelPart* hump = HumpPart();
    // Recycle empties the hump's mesh, so every launch fills it again from the shared model.
    if (m_pHump && hump)
        m_pHump->CopyMesh(hump);
    m_pTarget = nullptr;
    m_targetGuid = 0;
    if (shooter && (shooter->m_flags & kObjectUnit)) {
        auto* unit = static_cast<Unit*>(shooter);
        if (unit->HasTarget() && Usable(unit->m_pTarget, unit->m_targetGuid)) {
            m_pTarget = unit->m_pTarget;
            m_targetGuid = unit->m_targetGuid;
        }
    }
    Vec3 at = position;
    // Stays 0 unless a Wraith fires the mole, and UpdateRenderState draws no hump of size 0.
    m_humpSize = 0.0f;
    m_startDepth = 0.0f;
    if (shooter && shooter->m_type == kTypeWraith) {
        if (m_pHump)
            m_pHump->SetFaceTexture(GetTerrainAttrib(at.x, at.z));
        at.y = RunHeightAt(at.x, at.z);
        const float humpRadius = hump ? hump->m_radius : 0.0f;
        m_humpSize = 0.75f * humpRadius;
        // Starts the hump deep and lets Integrate raise it by a tenth each tick: with a body
        // radius of 30 it goes from -80 to 0 in about ten ticks.
        m_startDepth = -(m_bodyRadius + kRunHeight);
    }
    m_humpWobble = 0;
    m_bladeAngle = 0;
    Projectile::Fire(guid, at, heading, pitch, roll, record, shooter);
    m_soundVoice = PlayAtPoint(kRunSound, m_position, 0.0f, kSoundLoop);
    const bool thrown = shooter && shooter->m_type == kTypeAav;
    m_airborne = thrown ? 1 : 0;
    // A thrown mole starts at a hundredth of its size and grows by 0.01 a tick, or jumps to full
    // size when it lands.
    m_scale = thrown ? 0.01f : 1.0f;
    // A target known at launch doubles the life; one that Home picks up later does not lengthen
    // it.
    m_life = GetLife() * (m_pTarget ? 2 : 1);
    m_turnRate = int16_t(GetSpeed() * kTurnPerSpeed);
}

void MoleMine::ApplyGravity()
{
    // Home changes only x and z and the fall only y, so the two don't disturb each other.
    Home();
    // A thrown mole falls whether or not it homes, so none hangs in the air.
    if (m_airborne) {
        m_velocity.y -= 2.0f;
        // The fall gains 2 units a tick and is capped at 150, reached after 75 ticks from rest.
        if (m_velocity.y < -150.0f)
            m_velocity.y = -150.0f;
    }
}

void MoleMine::Home()
{
    // The target now carries another guid, so it is dropped before its position is used.
    if (m_pTarget && m_pTarget->m_guid != m_targetGuid) {
        m_pTarget = nullptr;
        m_targetGuid = 0;
    }
    if (!m_pTarget) {
        int slot = OwnerSlot();
        // Only the slots below kHumanSlots are treated as HumanPlayer; the cast below relies on
        // this test.
        Player* owner = slot < kHumanSlots ? OwnerPlayer() : nullptr;
        if (owner) {
            auto* human = static_cast<HumanPlayer*>(owner);
            if (human->IsTargetValid() && Usable(human->m_pRememberedTarget, human->m_rememberedTargetGuid)) {
                m_pTarget = human->m_pRememberedTarget;
                m_targetGuid = human->m_rememberedTargetGuid;
            }
        }
        // With nothing to chase the velocity is left alone and the mole runs straight on.
        if (!m_pTarget)
            return;
    }
    Vec3 seen = m_position;   // as seen from the mine
    m_pTarget->GetPosition(&seen);
    const float dx = seen.x - m_position.x, dz = seen.z - m_position.z;
    const float vx = m_velocity.x, vz = m_velocity.z;
    const float lengths = std::sqrt(dx * dx + dz * dz) * std::sqrt(vx * vx + vz * vz);
    // Zero when the mole is right at the target or has no ground speed; there is no angle to find
    // and the division below would fail.
    if (lengths == 0.0f)
        return;
    float c = (vx * dx + vz * dz) / lengths;
    // Rounding can push the cosine just past 1, where acos gives no number.
    c = c > 1.0f ? 1.0f : (c < -1.0f ? -1.0f : c);
    // Radians to angle units: a target at a right angle gives about 512. acos yields no sign, so
    // the side comes from the cross product below.
    int angle = int(std::acos(c) * (1024.0f / 3.14159265f));
    if (angle > m_turnRate)
        angle = m_turnRate;
    // A positive cross product (velocity x target) turns toward +heading.
    const int side = (vz * dx - vx * dz) >= 0.0f ? 1 : -1;
    const float s = SineOf(angle * side), co = CosineOf(angle * side);
    float nx = vx * co + vz * s;
    float nz = vz * co - vx * s;
    float k = 1.0f;
    if (!m_airborne) {
        // The slope counts toward the speed. With speed 100, a level step of 100 and a rise of 75,
        // the path is 125 long, so k is 0.8 and the mole advances only 80 over the ground.
        const float h = RunHeightAt(m_position.x + nx, m_position.z + nz) - m_position.y;
        const float length = std::sqrt(nx * nx + h * h + nz * nz);
        k = length > 0.0f ? GetSpeed() / length : 1.0f;
    }
    m_velocity.x = nx * k;
    m_velocity.z = nz * k;
}

void MoleMine::Integrate()
{
    m_position.x += m_velocity.x;
    m_position.z += m_velocity.z;
    // Taken after x and z have moved, so the height belongs to the new spot.
    const float g = RunHeightAt(m_position.x, m_position.z);
    if (!m_airborne) {
        m_position.y = g;
    } else if (m_position.y - g >= 100.0f) {
        m_position.y += m_velocity.y;
    } else {
        // Within 100 units of the run height the mole lands by snapping to it. The same test
        // catches one that the last step carried below that height.
        m_position.y = g;
        // Must come before the fall speed is cleared, as that speed throws the debris upward.
        SpawnGroundDebris(this, 12, -0.2f * m_velocity.x, -0.3f * m_velocity.y, -0.2f * m_velocity.z);
        m_velocity.y = 0.0f;
        m_scale = 1.0f;
        m_airborne = 0;
    }
    // Without ground speed there is no direction to read, so the old heading stays.
    if (m_velocity.x != 0.0f || m_velocity.z != 0.0f)
        m_heading = uint16_t(Atan2Angle(m_velocity.x, m_velocity.z) & kAngleMask);
    m_bladeAngle = int16_t((m_bladeAngle + kBladeStep) & kAngleMask);
    m_humpWobble = int16_t((m_humpWobble + kWobbleStep) & kAngleMask);
    if (m_pShooter && m_pShooter->m_type == kTypeWraith && m_startDepth < 0.0f) {
        m_startDepth += (m_bodyRadius + kRunHeight) * 0.1f;
        if (m_startDepth > 0.0f)
            m_startDepth = 0.0f;
    }
    int pitch = 0, roll = 0;
    // Needs the new heading, since pitch and roll of the slope depend on which way the mole faces.
    TerrainPitchRoll(m_position.x, m_position.z, m_heading, &pitch, &roll);
    m_pitch = uint16_t(pitch & kAngleMask);
    m_roll = uint16_t(roll & kAngleMask);
    // Position and all three angles must be final before the matrix and the world points are
    // rebuilt.
    UpdateMatrix();
    UpdateWorldPoints();
}

void MoleMine::HandleUniverseTick()
{
    Move();
    // Move may have used up the mole; then there is no sound or debris left to update.
    if (m_hitPoints <= 0)
        return;
    // Every fourth tick is enough for the volume. A voice that has stopped is left alone.
    if ((gGameTick & 3) == 0 && gSoundMan && m_soundVoice >= 0 &&
        gSoundMan->IsSoundStillPlaying(kRunSound, m_soundVoice))
        gSoundMan->ChangeSoundVolume(kRunSound,
                                     gSoundMan->DistanceGain(kRunSound, DistanceSquaredToListener(m_position)),
                                     m_soundVoice);
    if (!m_airborne) {
        if (m_pHump)
            m_pHump->SetFaceTexture(GetTerrainAttrib(m_position.x, m_position.z));
        // No debris in the first ten ticks of a Wraith's mole, while its hump is still coming up.
        const bool rising = m_pShooter && m_pShooter->m_type == kTypeWraith && gGameTick - m_launchTick < 10;
        if (!rising)
            SpawnGroundDebris(this, 8, -0.5f * m_velocity.x, 0.0f, -0.5f * m_velocity.z);
    } else {
        m_scale += 0.01f;
        if (m_scale > 1.0f)
            m_scale = 1.0f;
    }
}

int MoleMine::TouchesGround(Vec3* normal)
{
    // Launched at tick 100 with a life of 50, it reports no contact up to tick 149 and contact
    // from tick 150 on.
    if (m_launchTick + m_life - 1 >= gGameTick)
        return 0;
    if (normal)
        *normal = {0.0f, 1.0f, 0.0f};
    return 1;
}

// A backstop 1000 ticks after the life has ended, for a mole that ground contact did not finish.
int MoleMine::IsExpired() { return m_launchTick + m_life + 1000 < gGameTick; }

void MoleMine::SetOff(const Vec3& point, WorldObject* attacker, bool recycle)
{
    SpawnGroundDebris(this, 15, 0.0f, 20.0f, 0.0f);
    // Detonate runs before Recycle, which clears the mole's state.
    Detonate(point, attacker, 0);
    if (recycle)
        Recycle();
}

void MoleMine::TakeDamage(WorldObject* attacker, float, float, float, const Vec3* impactPoint)
{
    // A mole without hit points is already spent and can't go off again. The damage amounts are
    // ignored: what counts is who struck.
    if (!attacker || m_hitPoints <= 0)
        return;
    const Vec3 point = impactPoint ? *impactPoint : m_position;
    // Damaging objects set it off only when a Wraith other than its own shooter fired them; other
    // shots pass without effect.
    if (attacker->m_flags & kObjectDamaging) {
        WorldObject* shooter = GetShooter(*attacker);
        if (shooter && shooter->m_type == kTypeWraith && shooter != m_pShooter)
            SetOff(point, attacker, true);
        return;
    }
    if (attacker->m_flags & (kObjectUnit | kObjectOnPad | kObjectBuilding))
        SetOff(point, attacker, attacker->m_hitPoints > 0);
}

void MoleMine::Recycle()
{
    // The voice loops, so it would go on sounding if it weren't stopped here.
    StopVoice(kRunSound, &m_soundVoice);
    if (m_pHump)
        m_pHump->ClearMesh();
    m_life = 0;
    m_pTarget = nullptr;
    m_targetGuid = 0;
    Projectile::Recycle();
}

bool MoleMine::IsVisible() const { return !(CellFlagsUnder(m_renderPosition) & kCellLiquid); }

bool MoleMine::ShowsBlades() const
{
    // A Wraith's mole goes by its owner's level for the mole mine itself, any other by the level
    // of the shooter's type. The second case also needs the shooter to be still the same object.
    if (m_pShooter && m_pShooter->m_type == kTypeWraith) {
        Player* owner = OwnerPlayer();
        return owner && owner->GetTechLevel(kTypeMoleMine) > 1;
    }
    if (!m_pShooter || m_pShooter->m_guid != m_shooterGuid)
        return false;
    Player* player = m_pShooter->OwnerPlayer();
    return player && player->GetTechLevel(m_pShooter->m_type) > 1;
}

void MoleMine::UpdateRenderMatrix()
{
    Matrix34 body;
    BuildOrientationMatrix(&body, m_renderHeading, m_renderPitch, m_renderRoll, m_renderPosition);
    if (m_scale < 1.0f)
        ScaleRotation(&body, m_scale);
    CopyToModel(m_pModel, body);
    if (m_pHump) {
        // The hump sits under the body, lowered while the mole rises out of the ground.
        Matrix34 hump;
        // m_startDepth is 0 or negative, so this lowers the hump alone and leaves the body where
        // it is.
        const Vec3 under = {m_renderPosition.x, m_renderPosition.y + m_startDepth, m_renderPosition.z};
        BuildOrientationMatrix(&hump, m_renderHeading, m_renderPitch, m_renderRoll, under);
        if (m_scale < 1.0f)
            ScaleRotation(&hump, m_scale);
        CopyToModel(m_pHump, hump);
    }
    if (m_pBlades) {
        Matrix34 spin;
        BuildXRotationMatrix(&spin, m_bladeAngle, {0.0f, 0.0f, 0.0f}, m_bladeOffset);
        Matrix34 blades;
        // The spin is carried by the body's matrix, which is already scaled, so the blades shrink
        // with the body without a scaling of their own.
        MultiplyMatrix34(&blades, body, spin);
        CopyToModel(m_pBlades, blades);
    }
}

void MoleMine::UpdateRenderState()
{
    SnapRenderState();
    if (gIsMultiplayer) {
        // How many ticks the drawn state trails. With last run tick 100, frame tick 90 and average
        // lag 4.5, the sum is cut to 94 and n is 6, so the mole is drawn six steps ahead.
        const int32_t n = gLastRunTick - int32_t(float(gFrameSimTick) + gTickLagAverage);
        if (n > 0) {
            m_renderPosition.x += m_velocity.x * float(n);
            m_renderPosition.z += m_velocity.z * float(n);
            const float ground = RunHeightAt(m_renderPosition.x, m_renderPosition.z);
            // The guessed spot may lie under a slope; the mole is lifted to the run height there
            // but not lowered.
            if (m_renderPosition.y < ground)
                m_renderPosition.y = ground;
            m_renderHeading = uint16_t((m_renderHeading + kBladeStep * n) & kAngleMask);
        }
    }
    // Asked after the shift above, because it looks at the ground under the drawn position.
    if (!IsVisible())
        return;
    UpdateRenderMatrix();
    UpdateRenderPoints();
    if (m_pHump && !m_airborne && m_humpSize != 0.0f && m_pHump->m_hasMesh)
        m_pHump->Render();
    if (m_pModel)
        m_pModel->Render();
    if (m_pBlades && ShowsBlades())
        m_pBlades->Render();
}
