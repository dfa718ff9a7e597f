// Cameras. STAND-IN: the current camera, the cameras the pause clock and the vehicle
// controls use, the angle steps of the look controls, the orbit camera's subject, the seven
// cameras a mission makes and the frame's update (the cockpit view of the local Wraith, with
// the cells in view collected and the renderer's view set from it), until the camera code is
// built.
#pragma once
#include <cstdint>

class WorldObject;

struct Camera {
    float x = 0, y = 0, z = 0;
    uint16_t heading = 0;   // 2048ths of a turn, 0..2047
    int32_t pitch = 0;
    int32_t roll = 0;       // 2048ths of a turn; the sky turns with it

    // Once a frame: sits on the local player's Wraith, looks along its heading, collects the
    // world-grid cells in view and sets the renderer's view (billboard spin, frustum, camera
    // matrix, walk axis) from itself.
    void Update();
    // What the camera follows (null: the local Wraith) and the choice of it.
    WorldObject* GetTarget() const { return target; }
    void SetTarget(WorldObject* object) { target = object; }
    WorldObject* target = nullptr;

    void AddPitch(int step) { pitch += step; }
    void SubtractPitch(int step) { pitch -= step; }
    void AddHeading(int step) { heading = uint16_t((heading + step) & 2047); }
    void SubtractHeading(int step) { heading = uint16_t((heading - step) & 2047); }
};

// The camera that circles an object; it keeps the subject it was given.
struct OrbitCamera : Camera {
    WorldObject* subject = nullptr;
    void SetSubject(WorldObject* object) { subject = object; }
};

extern Camera* gCurrentCamera;
extern Camera* gObjectCamera;
extern Camera* gCockpitCamera;
extern Camera* gChaseCamera;   // while current, the look controls turn it
extern OrbitCamera* gOrbitCamera;   // made for a mission, null outside one

extern Camera* gCitadelGunCamera;

void SetCurrentCamera(Camera* camera);
// Mission set-up: the seven cameras, the cockpit camera current; teardown deletes them.
void CreateCameras();
void DestroyCameras();
// Back to the camera before the object camera.
void ReturnToPreviousCamera();
