// The cockpit guns: their models, their placement at the camera, the Wraith gun's wobble and
// the citadel gun's recoil.
#include "player/cockpitgun.h"

#include "host/hostsys.h"
#include "mission/missionloop.h"
#include "player/camera.h"
#include "player/rigidbody.h"
#include "render/modelnode.h"
#include "units/citadelturret.h"
#include "world/objects/bdm.h"
#include "world/objects/typecodes.h"
#include "world/objects/weaponrecord.h"
#include "world/sides/humanplayer.h"

// Keeps two gun models and two wobble bodies for the length of a mission and poses them at the
// current camera whenever they are drawn. LoadCockpitGuns fills the arrays and records the Wraith
// gun node's rest pose, which DrawCockpitGuns combines with the view and the wobble.
// JoltCockpitGuns feeds hits into the bodies, and drawing the Wraith's gun is what steps them.
// UpdateCockpitGunRecoil separately runs the citadel model's animation from a start tick. Missing
// models or bodies are skipped, so each pointer is tested before use.
ModelNode* gCockpitGunModels[2] = {};
RigidBody* gCockpitGunBodies[2] = {};
int16_t gCockpitGunRestAngles[3] = {};
Vec3 gCockpitGunRestOffset = {0.0f, 0.0f, 0.0f};
int32_t gCitadelGunRecoilTick = 0;
int32_t gCockpitGunsHidden = 0;

namespace {

constexpr float kGunSpinScale = 0.00005f;
constexpr uint32_t kHeldFire1 = 0x10000;

// The flat array is stored row by row with the translation last in each row, at m[3], m[7] and
// m[11].
void ToMatrix34(Matrix34* out, const float m[12])
{
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            out->m[row][column] = m[row * 4 + column];
}

void FromMatrix34(float m[12], const Matrix34& in)
{
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            m[row * 4 + column] = in.m[row][column];
}

// 2500..4999 ms from a fresh 15-bit number.
uint32_t WobbleMs() { return uint32_t(2500 + (HostRand() * 2500) / 32768); }

}  // namespace

// With three zero angles it serves DrawCockpitGuns as the matrix that turns nothing.
void BuildAnglesMatrix(Matrix34* out, int heading, int pitch, int roll)
{
    BuildOrientationMatrix(out, heading, pitch, roll, Vec3{0.0f, 0.0f, 0.0f});
}

// The pointers are overwritten without deleting what they held, so FreeCockpitGuns must run before
// a second load. A model that fails to load leaves its entry unchanged, and the answer is still 1.
int LoadCockpitGuns()
{
    static const char* const kNames[] = {"citadel_guns_anim", "wra1"};
    for (int i = 0; i < 2; ++i) {
        float half[3];
        float radius = 0.0f;
        ModelNode* model = nullptr;
        // The collision, point and wreck blocks are read past: a cockpit gun touches nothing.
        if (LoadBdmModel(int16_t(i), kNames, half, &radius, nullptr, nullptr, &model, nullptr, nullptr, nullptr,
                         nullptr) &&
            model) {
            model->m_renderFlags |= kRenderFullBright;
            gCockpitGunModels[i] = model;
        }
    }
    gCitadelGunRecoilTick = 0;
    // The rest pose must be read before the first draw, because DrawCockpitGuns overwrites this
    // node's matrix.
    if (ModelNode* gun = gCockpitGunModels[1] ? gCockpitGunModels[1]->m_pFirstChild : nullptr) {
        Matrix34 rest;
        ToMatrix34(&rest, gun->m_matrix);
        uint16_t h, p, r;
        MatrixToAngles(rest, &h, &p, &r);
        gCockpitGunRestAngles[0] = int16_t(h);
        gCockpitGunRestAngles[1] = int16_t(p);
        gCockpitGunRestAngles[2] = int16_t(r);
        gCockpitGunRestOffset = {rest.m[0][3], rest.m[1][3], rest.m[2][3]};
    }
    for (RigidBody*& body : gCockpitGunBodies) {
        body = new RigidBody;
        if (body)
            body->m_spinScale = kGunSpinScale;
    }
    return 1;
}

// Pointers are nulled after deletion, so a repeated call does nothing more, and later draws or
// jolts find nothing to work on. gCockpitGunsHidden keeps its setting.
void FreeCockpitGuns()
{
    for (ModelNode*& model : gCockpitGunModels) {
        delete model;
        model = nullptr;
    }
    for (RigidBody*& body : gCockpitGunBodies) {
        delete body;
        body = nullptr;
    }
    for (int16_t& a : gCockpitGunRestAngles)
        a = 0;
    gCockpitGunRestOffset = {0.0f, 0.0f, 0.0f};
    gCitadelGunRecoilTick = 0;
}

int DrawCockpitGuns(int mode)
{
    const Camera* c = gCurrentCamera;
    // The return comes before the bodies are stepped, so a wobble does not advance while the guns
    // are hidden.
    if (gCockpitGunsHidden || !c)
        return 1;
    const Vec3 eye{c->x, c->y, c->z};
    // The citadel gun takes the camera's full orientation and no wobble. Any mode other than 0
    // draws the Wraith's gun.
    if (mode == 0) {
        if (ModelNode* gun = gCockpitGunModels[0]) {
            Matrix34 m;
            BuildOrientationMatrix(&m, c->heading, c->pitch, c->roll, eye);
            FromMatrix34(gun->m_matrix, m);
            gun->Render();
        }
        return 1;
    }
    ModelNode* model = gCockpitGunModels[1];
    if (!model)
        return 1;
    Matrix34 wobble[2];
    for (int i = 0; i < 2; ++i) {
        // Each body is stepped once per draw; without a body its matrix stays neutral.
        if (gCockpitGunBodies[i])
            gCockpitGunBodies[i]->Step(&wobble[i]);
        else
            BuildAnglesMatrix(&wobble[i], 0, 0, 0);
    }
    // The model turns with the view's heading and roll, not its pitch, and wobbles.
    Matrix34 m;
    BuildOrientationMatrix(&m, c->heading, 0, c->roll, eye);
    MultiplyMatrix34(&m, m, wobble[0]);
    FromMatrix34(model->m_matrix, m);
    // Its gun node pitches with the view about its rest placement, and wobbles too.
    if (ModelNode* gun = model->m_pFirstChild) {
        Matrix34 node, r;
        // The node is rebuilt from the rest pose on every draw. Starting from its current matrix
        // would add the pitch again each time.
        BuildAnglesMatrix(&node, 0, 0, 0);
        node.m[0][3] = gCockpitGunRestOffset.x;
        node.m[1][3] = gCockpitGunRestOffset.y;
        node.m[2][3] = gCockpitGunRestOffset.z;
        // Only the pitch follows the view: a view pitch of 300 with a rest pitch of -100 gives
        // 200.
        BuildAnglesMatrix(&r, gCockpitGunRestAngles[0], c->pitch + gCockpitGunRestAngles[1], gCockpitGunRestAngles[2]);
        MultiplyMatrix34(&node, r, node);
        MultiplyMatrix34(&node, wobble[1], node);
        FromMatrix34(gun->m_matrix, node);
    }
    model->Render();
    return 1;
}

void JoltCockpitGuns(WorldObject*, float forceX, float forceY, float forceZ, const Vec3& hitPoint)
{
    const Camera* c = gCurrentCamera;
    if (!c)
        return;
    // The contact point is taken relative to the eye, where the models are drawn.
    Vec3 offset{hitPoint.x - c->x, hitPoint.y - c->y, hitPoint.z - c->z};
    // Both durations are drawn before the bodies are tested, so a jolt takes two random numbers
    // whether or not the bodies exist.
    uint32_t d0 = WobbleMs();
    uint32_t d1 = WobbleMs();
    if (gCockpitGunBodies[0])
        gCockpitGunBodies[0]->AddSegmentContact(Vec3{forceX, forceY, forceZ}, offset, d0);
    if (gCockpitGunBodies[1])
        gCockpitGunBodies[1]->AddSegmentContact(Vec3{-forceX, -forceY, -forceZ}, offset, d1);
}

void UpdateCockpitGunRecoil()
{
    auto* local = gLocalPlayer && gLocalPlayer->IsHuman() ? static_cast<HumanPlayer*>(gLocalPlayer) : nullptr;
    WorldObject* vehicle = local ? local->m_pControlledVehicle : nullptr;
    // Leaving the tower during a recoil keeps the start tick; the elapsed-time test below ends
    // that recoil once a tower is manned again.
    if (!vehicle || vehicle->m_type != kTypeCitadelTurret)
        return;
    const WeaponRecord* record = local->m_weaponRecords[kRecordCitadelTurret];
    // Without a weapon record the reload is 0, so a recoil ends on the next call.
    int32_t reload = record ? record->m_reload : 0;
    ModelNode* gun = gCockpitGunModels[0];
    // Fire is looked at only while idle, so holding it cannot restart a running recoil. With a
    // reload of 30, one started at tick 100 ends at 130, and the held button starts the next at
    // 131.
    if (gCitadelGunRecoilTick == 0) {
        if (!(static_cast<CitadelTurret*>(vehicle)->m_heldBits & kHeldFire1))
            return;
        gCitadelGunRecoilTick = gGameTick;
        if (gun) {
            ModelNode::SetAnimationMode(gun, 0);
            ModelNode::StopAnimationsAt(gun, reload);
            ModelNode::StartAnimationsAt(gun, 0);
        }
    } else if (gGameTick - gCitadelGunRecoilTick >= reload) {
        gCitadelGunRecoilTick = 0;
        if (gun) {
            // The gun is put back to its first position, ready for the next shot.
            ModelNode::StopAnimations(gun);
            ModelNode::SetAnimationPosition(gun, 0.0f);
        }
    }
}
