// Cameras. STAND-IN: the current camera, the cameras the pause clock and the vehicle
// controls use, and the angle steps of the look controls, until the camera code is built.
#pragma once
#include <cstdint>

struct Camera {
    float x = 0, y = 0, z = 0;
    uint16_t heading = 0;   // 2048ths of a turn, 0..2047
    int32_t pitch = 0;

    void AddPitch(int step) { pitch += step; }
    void SubtractPitch(int step) { pitch -= step; }
    void AddHeading(int step) { heading = uint16_t((heading + step) & 2047); }
    void SubtractHeading(int step) { heading = uint16_t((heading - step) & 2047); }
};

extern Camera* gCurrentCamera;
extern Camera* gObjectCamera;
extern Camera* gCockpitCamera;
extern Camera* gChaseCamera;   // while current, the look controls turn it

void SetCurrentCamera(Camera* camera);
