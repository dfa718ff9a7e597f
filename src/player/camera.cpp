// STAND-IN until the camera code is built.
#include "player/camera.h"

#include "player/wraith.h"
#include "render/billboard.h"
#include "render/graphicsoptions.h"
#include "render/terrainheight.h"
#include "render/view.h"
#include "world/humanplayer.h"
#include "world/worldgrid.h"

#include <algorithm>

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
        // Above the ground under the Wraith, which does not hover on its own yet.
        y = std::max(w->m_position.y, GetTerrainHeight(x, z)) + 200.0f;
        z = w->m_position.z;
        heading = uint16_t(w->m_heading & 2047);
    }
    WorldGrid::CollectViewCells(x, z, heading);
    // The renderer's view of the frame from this camera.
    const auto h = int16_t(heading), p = int16_t(pitch), r = int16_t(roll);
    SetBillboardSpin(int16_t(-r));
    SetViewFrustum(&gViewFrustum, x, y, z, r, p, h, float(gHorizonDistance));
    SetCameraView(gCameraView, x, y, z, r, p, h);
    SetViewAxis(h);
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
