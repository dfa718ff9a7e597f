// Cameras. STAND-IN: the current camera and the two cameras the pause clock switches
// between, until the camera code is built.
#pragma once

struct Camera {
    float x = 0, y = 0, z = 0;
};

extern Camera* gCurrentCamera;
extern Camera* gObjectCamera;
extern Camera* gCockpitCamera;

void SetCurrentCamera(Camera* camera);
