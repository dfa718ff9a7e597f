// STAND-IN until the camera Parts are built.
#include "player/camera.h"

Camera* gCurrentCamera = nullptr;
Camera* gObjectCamera = nullptr;
Camera* gCockpitCamera = nullptr;

void SetCurrentCamera(Camera* camera) { gCurrentCamera = camera; }
