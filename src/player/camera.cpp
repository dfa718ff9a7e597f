// STAND-IN until the camera code is built.
#include "player/camera.h"

#include "player/wraith.h"
#include "world/humanplayer.h"
#include "world/worldgrid.h"

Camera* gCurrentCamera = nullptr;
Camera* gObjectCamera = nullptr;
Camera* gCockpitCamera = nullptr;
Camera* gChaseCamera = nullptr;
OrbitCamera* gOrbitCamera = nullptr;

void SetCurrentCamera(Camera* camera) { gCurrentCamera = camera; }

Camera* gCitadelGunCamera = nullptr;

namespace {
Camera* sMissionCameras[6] = {};
Camera* sPreviousCamera = nullptr;
}  // namespace

void Camera::Update()
{
    auto* local = gLocalPlayer && gLocalPlayer->IsHuman() ? static_cast<HumanPlayer*>(gLocalPlayer) : nullptr;
    if (local && local->m_pWraith) {
        const WorldObject* w = local->m_pWraith;
        x = w->m_position.x;
        y = w->m_position.y + 200.0f;
        z = w->m_position.z;
        heading = uint16_t(w->m_heading & 2047);
    }
    WorldGrid::CollectViewCells(x, z, heading);
}

void CreateCameras()
{
    DestroyCameras();
    for (Camera*& c : sMissionCameras)
        c = new Camera;
    gOrbitCamera = new OrbitCamera;
    gCockpitCamera = sMissionCameras[0];
    gChaseCamera = sMissionCameras[1];
    gObjectCamera = sMissionCameras[2];
    gCitadelGunCamera = sMissionCameras[3];
    gCurrentCamera = gCockpitCamera;
    sPreviousCamera = gCockpitCamera;
}

void DestroyCameras()
{
    for (Camera*& c : sMissionCameras) {
        delete c;
        c = nullptr;
    }
    delete gOrbitCamera;
    gOrbitCamera = nullptr;
    gCurrentCamera = gCockpitCamera = gChaseCamera = gObjectCamera = gCitadelGunCamera = nullptr;
    sPreviousCamera = nullptr;
}

void ReturnToPreviousCamera() { gCurrentCamera = sPreviousCamera; }
