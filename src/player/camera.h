// Cameras. STAND-IN: the current camera, the cameras the pause clock and the vehicle
// controls use, the angle steps of the look controls and the orbit camera's subject, until
// the camera code is built.
#pragma once
#include <cstdint>

struct Camera {
    float x = 0, y = 0, z = 0;
    uint16_t heading = 0;   // 2048ths of a turn, 0..2047
    int32_t pitch = 0;
    int32_t roll = 0;       // 2048ths of a turn; the sky turns with it

    void AddPitch(int step) { pitch += step; }
    void SubtractPitch(int step) { pitch -= step; }
    void AddHeading(int step) { heading = uint16_t((heading + step) & 2047); }
    void SubtractHeading(int step) { heading = uint16_t((heading - step) & 2047); }
};

class WorldObject;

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

void SetCurrentCamera(Camera* camera);
