// Cameras. STAND-IN: the current camera, the cockpit and chase cameras on the local Wraith
// (made, switched and updated, the chase camera's turret aim left out), a fixed camera,
// the orbit camera's subject and the camera the object view would take, until the other
// camera modes are built.
//
// Exactly one camera is current during a mission: it decides where the 3D view is drawn
// from and it is the listener of positioned sounds. Angles are 2048ths; positive pitch
// tilts the view downward.
#pragma once
#include <cstdint>

#include "platform/newnew.h"
#include "world/util3d.h"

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
    void FinishUpdate(bool setViewAxis = true);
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

// Behind and above the Wraith; the look controls turn it.
class ChaseCamera : public Camera {
public:
    explicit ChaseCamera(WraithUnit* wraith, uint16_t cameraMode = kCameraChase);
    void Update() override;
    // On becoming current: behind the turret, pitched from the gun's pitch.
    void Enter();

    Vec3 followOffset{0.0f, 0.0f, 0.0f};   // 0.7 x the Wraith's height up, 2.2 x its length back

protected:
    // The Wraith's drawn position plus twice the follow offset turned by pitch, then heading.
    void PlaceBehind(const Vec3& centre, float scale);
};

// Stays where it was put.
class FixedCamera : public Camera {
public:
    FixedCamera() : Camera(kCameraFixed) {}
    void Update() override;
};

// The orbit camera: only the subject it circles.
class OrbitCamera : public FixedCamera {
public:
    // Nothing when it is the subject already.
    void SetSubject(WorldObject* object);

    uint16_t orbitAngle = 0;
    int32_t holdCounter = 0;
    WorldObject* subject = nullptr;
};

extern Camera* gCurrentCamera;
extern Camera* gPreviousCamera;   // the cockpit or the chase camera, to return to
extern Camera* gObjectCamera;
extern CockpitCamera* gCockpitCamera;
extern ChaseCamera* gChaseCamera;   // while current, the look controls turn it
extern OrbitCamera* gOrbitCamera;   // made for a mission, null outside one

// At mission start, after the local Wraith exists: the cameras, the cockpit camera current.
void CreateCameras();
// At mission teardown.
void DestroyCameras();
// Remembers a Wraith camera as the previous one, re-centres the view, sets the HUD view of
// the new mode (the chase camera enters), tells the living local Wraith the new mode when
// the camera changes, and makes it current.
void SetCurrentCamera(Camera* camera);
void ReturnToPreviousCamera();
