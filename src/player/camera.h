// The cameras: seven objects for the whole mission, one per mode, exactly one current. The
// current camera decides where the 3D view is drawn from and is the listener of positioned
// sounds; the frame calls its Update once before the world is drawn. Angles are 2048ths;
// positive pitch tilts the view downward.
#pragma once
#include <cstdint>

#include "platform/newnew.h"
#include "world/maths/util3d.h"

class WorldObject;
class WraithUnit;

enum CameraMode : uint16_t {
    kCameraCockpit = 0,
    kCameraChase = 1,
    kCameraFixed = 2,
    kCameraCitadelGun = 3,
    kCameraOrbit = 4,
    kCameraObject = 5,
    kCameraDeath = 6,
};

class Camera : public PoolObject {
public:
    explicit Camera(uint16_t cameraMode, WorldObject* bound = nullptr) : mode(cameraMode), target(bound) {}
    virtual ~Camera() = default;
    // Places the view point, sets the angles and hands them to the renderer's view.
    virtual void Update() = 0;

    WorldObject* GetTarget() const { return target; }
    void SetTarget(WorldObject* object) { target = object; }
    // 16-bit steps; the pitch is not wrapped (the chase camera clamps it on its update).
    void AddPitch(int step) { pitch = int16_t(pitch + step); }
    void SubtractPitch(int step) { pitch = int16_t(pitch - step); }
    void AddHeading(int step) { heading = uint16_t((heading + step) & kAngleMask); }
    void SubtractHeading(int step) { heading = uint16_t((heading - step) & kAngleMask); }

    uint16_t mode;
    uint16_t heading = 0;
    int16_t pitch = 0;
    int16_t roll = 0;
    float x = 0.0f, y = 0.0f, z = 0.0f;   // the view point
    WorldObject* target;

protected:
    // Every update ends here: the billboard spin, the view frustum out to the horizon
    // distance, the camera view matrix, the view axis and the world-grid cells in view.
    void FinishUpdate();
    // y raised to the terrain height + floor when below it; with insideOnly, only inside the world.
    void ApplyTerrainFloor(float floor, bool insideOnly);
};

// The eye in the Wraith's gun: where the turret and gun point.
class CockpitCamera : public Camera {
public:
    explicit CockpitCamera(WraithUnit* wraith);
    void Update() override;

    Matrix34 matrix;   // body x turret x gun of the Wraith's drawn state
    Vec3 eyeOffset{0.0f, -170.0f, 470.0f};
};

// Behind and above the Wraith; the look controls turn it and the turret follows its view.
class ChaseCamera : public Camera {
public:
    explicit ChaseCamera(WraithUnit* wraith, uint16_t cameraMode = kCameraChase);
    void Update() override;
    // On becoming current: behind the turret, pitched from the gun's pitch.
    void Enter();

    Vec3 followOffset{0.0f, 0.0f, 0.0f};   // 0.7 x the Wraith's height up, 2.2 x its length back

protected:
    // The centre plus twice the follow offset (scaled) turned by pitch, then heading.
    void PlaceBehind(const Vec3& centre, float scale);
};

// Stays where it was put.
class FixedCamera : public Camera {
public:
    FixedCamera() : Camera(kCameraFixed) {}
    void Update() override;
};

// The eye of a citadel gun the player mans.
class CitadelGunCamera : public Camera {
public:
    CitadelGunCamera() : Camera(kCameraCitadelGun) {}
    void Update() override;

    Matrix34 matrix{};   // the turret's body x gun mount x gun
    Vec3 eyeOffset{0.0f, -38.0f, 80.0f};
};

// Circles its subject: a still Wraith after a pause of 16 frames, a citadel gun always.
class OrbitCamera : public ChaseCamera {
public:
    explicit OrbitCamera(WraithUnit* wraith = nullptr) : ChaseCamera(wraith, kCameraOrbit) {}
    void Update() override;
    // Nothing when it is the subject already; a Wraith is held for 16 frames first.
    void SetSubject(WorldObject* object);
    void OrbitWraith(int angle);
    void OrbitObject(int angle);

    uint16_t orbitAngle = 0;
    int32_t holdCounter = 0;
    WorldObject* subject = nullptr;
    int32_t lastTick = 0;
};

// Looks out of the targeted object.
class ObjectCamera : public Camera {
public:
    ObjectCamera() : Camera(kCameraObject) {}
    void Update() override;
    // The target and the GUID it has now: a target recycled since is gone.
    void SetTarget(WorldObject* object);

    uint32_t targetGuid = 0;
};

// Flies in from where the player looked and circles the wreck on a loop of three cubic
// segments of 70 ticks each.
class DeathCamera : public Camera {
public:
    DeathCamera() : Camera(kCameraDeath) {}
    void Update() override;
    void SetKeyPoints(const Vec3& startPoint, const Vec3& centrePoint, int startHeading, float height);

    Vec3 start{};
    Vec3 centre{};
    Vec3 loop[3][4]{};    // a, b, c, d of each segment
    Vec3 ring[9]{};
    Vec3 entry[4]{};
    int32_t entering = 0;
    int32_t startTick = 0;
};

constexpr int kCameraCount = 7;
// The seven cameras in the order chase, cockpit, citadel gun, fixed, orbit, object, death.
extern Camera* gCameras[kCameraCount];
extern Camera* gCurrentCamera;
extern Camera* gPreviousCamera;   // the cockpit or the chase camera, to return to
// Where gCameras holds each mode's camera (null outside a mission).
extern ChaseCamera* gChaseCamera;
extern CockpitCamera* gCockpitCamera;
extern CitadelGunCamera* gCitadelGunCamera;
extern OrbitCamera* gOrbitCamera;
extern ObjectCamera* gObjectCamera;
extern DeathCamera* gDeathCamera;
// Set by the object camera when its target is gone; the mission frame takes the view back
// (also called gObjectViewEnded).
extern uint8_t gObjectViewLost;

// At mission start, after the local Wraith exists: the seven cameras, the cockpit current.
void CreateCameras();
// At mission teardown.
void DestroyCameras();
// Remembers a Wraith camera as the previous one, re-centres the view, sets the HUD view of
// the new mode (the chase camera enters), tells the living local Wraith the new mode when
// the camera changes, and makes it current.
void SetCurrentCamera(Camera* camera);
void ReturnToPreviousCamera();
