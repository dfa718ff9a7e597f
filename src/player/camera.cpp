// STAND-IN until the camera code is built.
#include "player/camera.h"

Camera* gCurrentCamera = nullptr;
Camera* gObjectCamera = nullptr;
Camera* gCockpitCamera = nullptr;
Camera* gChaseCamera = nullptr;
OrbitCamera* gOrbitCamera = nullptr;

void SetCurrentCamera(Camera* camera) { gCurrentCamera = camera; }
