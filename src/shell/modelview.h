// ModelView: a rectangle of the shell screen showing one ".bdm" model turning, drawn by the
// game's software renderer into an off-screen image of the view's size with a depth buffer
// of its own, solid or as outlines in colour 251 on the transparent key colour. Dragging with
// the left button spins it (it keeps the last drag's speed), with the right button moves the
// camera between twice and ten times the model's radius.
#pragma once
#include <cstdint>
#include "ui/imagewidget.h"

class ModelNode;
class UiDispatcher;

class ModelView : public ImageWidget {
public:
    ModelView(int32_t width, int32_t height);
    ~ModelView() override;

    // Draws the inner image at the view's corner; 0 without a model.
    int Draw(HostSurface* target, int32_t a, int32_t b, const UiRect* clip) override;

    // The model of the file in place of the old one, turning by 5 units a frame, the camera at
    // 3.3 radii; 0 when nothing was loaded (the view is empty then).
    int LoadModel(const char* fileName);
    int FreeModel();
    // The per-frame step and the two button handlers registered over the view, or removed.
    void EnableMouse();
    void DisableMouse();
    // One frame: the drag's steps, the turn, the camera, the render; nothing without a model.
    int32_t Update(uint32_t data);
    // The model into the inner image, at the inner image's size.
    void Render();

    int32_t OnLeftDown(int32_t x, int32_t y, uint32_t flags, uint32_t data);
    int32_t OnRightDown(int32_t x, int32_t y, uint32_t flags, uint32_t data);
    int32_t OnDragMove(int32_t x, int32_t y, uint32_t flags, uint32_t data);
    int32_t OnLeftUp(int32_t x, int32_t y, uint32_t flags, uint32_t data);
    int32_t OnRightUp(int32_t x, int32_t y, uint32_t flags, uint32_t data);

    int32_t m_wireframe = 0;
    int32_t m_mouseOn = 0;
    // The camera: its position and its roll, pitch and heading.
    float m_cameraPosition[3] = {0.0f, 0.0f, 1435.0f};
    int16_t m_cameraAngles[3] = {0, 0, -1024};
    ImageWidget* m_pInner = nullptr;
    uint16_t* m_pDepth = nullptr;
    ModelNode* m_pModel = nullptr;
    int32_t m_lastX = 0, m_lastY = 0;
    int32_t m_currentX = 0, m_currentY = 0;
    UiRect m_dragRect{0, 0, 640, 480};
    int32_t m_leftDrag = 0, m_rightDrag = 0;
    int16_t m_pitchStep = 0, m_yawStep = 0;
    float m_zoomStep = 0.0f;
    uint32_t m_lastSample = 0;

private:
    void SetCamera();
    void BeginDragAt(int32_t x, int32_t y);
    void EndDragging();
    int32_t m_width, m_height;
};
