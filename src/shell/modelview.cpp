// The model view widget.
#include "shell/modelview.h"

#include "platform/debuglog.h"

#include "host/hostdisplay.h"
#include "host/hosttime.h"
#include "render/matrix.h"
#include "render/modelnode.h"
#include "render/polybuffers.h"
#include "render/raster.h"
#include "render/view.h"
#include "ui/display.h"
#include "ui/draw2d.h"
#include "ui/uidispatch.h"
#include "world/objects/bdm.h"

#include <cstring>

namespace {

// Shows a model that spins by itself and that the mouse can turn or zoom. The mouse handlers only
// record positions and start or end a drag. Update, run as a tick, turns those positions into
// steps, moves the model and camera, and has Render draw into an inner image. Draw later copies
// that image to the target. Rendering borrows the global screen size, view and polygon list, so it
// must put them back before it returns.
constexpr uint8_t kTransparent = 254, kOutlineColour = 251;
constexpr uint32_t kSampleMs = 25;
// The numbers of the Windows mouse messages.
constexpr uint32_t kLeftButtonDown = 513, kLeftButtonUp = 514, kRightButtonDown = 516, kRightButtonUp = 517,
                   kMouseMove = 512;

// The model's 3 x 4 matrix turned about an axis (its translation stays).
void RotateModel(float* m, int16_t angle, int32_t axis)
{
    // Each column is turned as a vector, so the turn is about the fixed axes and not the model's
    // own: a sideways drag spins it the same way whatever its pose. Elements 3, 7 and 11 hold the
    // translation and are not touched.
    float columns[3][3];
    for (int c = 0; c < 3; ++c) {
        const float in[3] = {m[c], m[4 + c], m[8 + c]};
        RotateAboutAxis(columns[c], in, angle, axis);
    }
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            m[r * 4 + c] = columns[c][r];
}

}  // namespace

ModelView::ModelView(int32_t width, int32_t height) : ImageWidget(width, height, 1), m_width(width), m_height(height)
{
    SetCamera();
    // The picture is kept apart from the widget's own image and drawn keyed, so what lies behind
    // shows wherever the model leaves the fill colour.
    m_pInner = new ImageWidget(width, height, 1);
    if (m_pInner) {
        m_pInner->m_keyColour = kTransparent;
        m_pInner->SetDrawMode(kDrawKeyed);
        m_pInner->Fill(kTransparent);
    }
    // Two bytes a pixel: a 200 by 150 view takes 60000. Render checks for null and then leaves out
    // the solid model, while outlines still work.
    m_pDepth = static_cast<uint16_t*>(PoolAlloc(size_t(width) * size_t(height) * 2));
    EnableMouse();
}

ModelView::~ModelView()
{
    // The drag and the handlers go first, as they hold pointers to this widget and its rectangles.
    EndDragging();
    DisableMouse();
    PoolFree(m_pDepth);
    delete m_pInner;
    delete m_pModel;
}

// The camera is global, so Update sets it again before each Render.
void ModelView::SetCamera()
{
    SetCameraView(gCameraView, m_cameraPosition[0], m_cameraPosition[1], m_cameraPosition[2], m_cameraAngles[0],
                  m_cameraAngles[1], m_cameraAngles[2]);
    SetViewAxis(m_cameraAngles[2]);
}

int ModelView::LoadModel(const char* fileName)
{
    // The idle spin: 5 angle units of yaw at every Update until a drag replaces it.
    m_yawStep = 5;
    m_pitchStep = 0;
    m_zoomStep = 0.0f;
    // The old model goes before the new one is read, so a failed load leaves the view empty.
    FreeModel();
    if (!fileName || !LoadViewerBdmModel(&m_pModel, fileName) || !m_pModel) {
        DebugLog("Model view: %s could not be loaded\n", fileName ? fileName : "(no name)");
        m_pModel = nullptr;
        MarkDirty();
        return 0;
    }
    m_pModel->m_direct = 1;
    m_cameraPosition[0] = m_cameraPosition[1] = 0.0f;
    // The distance follows the model's size: a radius of 100 puts the camera at 330, inside the
    // zoom range of 200 to 1000 that Update keeps.
    m_cameraPosition[2] = 3.3f * ModelNode::GetRadius(m_pModel);
    m_cameraAngles[0] = m_cameraAngles[1] = 0;
    m_cameraAngles[2] = -1024;
    SetCamera();
    return 1;
}

int ModelView::FreeModel()
{
    delete m_pModel;
    m_pModel = nullptr;
    return 1;
}

void ModelView::EnableMouse()
{
    // The flag prevents a second registration. Without a dispatcher it stays 0, so a later call
    // can still succeed.
    if (m_mouseOn || !gUiDispatcher)
        return;
    gUiDispatcher->AddTick(this, UiTickHandler(&ModelView::Update), 0);
    gUiDispatcher->AddMouseHandler(this, &m_rect, kLeftButtonDown, UiMouseHandler(&ModelView::OnLeftDown), 0);
    gUiDispatcher->AddMouseHandler(this, &m_rect, kRightButtonDown, UiMouseHandler(&ModelView::OnRightDown), 0);
    m_mouseOn = 1;
}

void ModelView::DisableMouse()
{
    if (!m_mouseOn)
        return;
    if (gUiDispatcher)
        gUiDispatcher->RemoveOwner(this, 0);
    m_mouseOn = 0;
}

void ModelView::BeginDragAt(int32_t x, int32_t y)
{
    UiDispatcher* drag = BeginDrag(this);
    if (!drag)
        return;
    // The drag's dispatcher gets its own Update tick, so the model follows the mouse during the
    // drag.
    drag->AddMouseHandler(this, &m_dragRect, kMouseMove, UiMouseHandler(&ModelView::OnDragMove), 0);
    drag->AddTick(this, UiTickHandler(&ModelView::Update), 0);
    m_lastX = m_currentX = x;
    m_lastY = m_currentY = y;
    // Taking hold of the model stops its spin.
    m_yawStep = m_pitchStep = 0;
    m_zoomStep = 0.0f;
    m_lastSample = 0;
}

void ModelView::EndDragging()
{
    if (!m_leftDrag && !m_rightDrag)
        return;
    // A drag that belongs to another widget is left alone.
    if (gDragOwner == this)
        EndDrag();
    // Only the zoom stops. The yaw and pitch steps stay, so a model released in motion keeps
    // turning at its last speed.
    if (m_rightDrag)
        m_zoomStep = 0.0f;
    // Both flags go together, so releasing either button ends both kinds of drag.
    m_leftDrag = m_rightDrag = 0;
}

int32_t ModelView::OnLeftDown(int32_t x, int32_t y, uint32_t, uint32_t)
{
    m_leftDrag = 1;
    BeginDragAt(x, y);
    // BeginDragAt may have got no drag, so ownership is tested before the release handler is
    // added.
    if (gUiDispatcher && gDragOwner == this)
        gUiDispatcher->AddMouseHandler(this, &m_dragRect, kLeftButtonUp, UiMouseHandler(&ModelView::OnLeftUp), 0);
    return 1;
}

int32_t ModelView::OnRightDown(int32_t x, int32_t y, uint32_t, uint32_t)
{
    m_rightDrag = 1;
    BeginDragAt(x, y);
    if (gUiDispatcher && gDragOwner == this)
        gUiDispatcher->AddMouseHandler(this, &m_dragRect, kRightButtonUp, UiMouseHandler(&ModelView::OnRightUp), 0);
    return 1;
}

int32_t ModelView::OnDragMove(int32_t x, int32_t y, uint32_t, uint32_t)
{
    m_currentX = x;
    m_currentY = y;
    return 1;
}

int32_t ModelView::OnLeftUp(int32_t, int32_t, uint32_t, uint32_t)
{
    EndDragging();
    return 1;
}

int32_t ModelView::OnRightUp(int32_t, int32_t, uint32_t, uint32_t)
{
    EndDragging();
    return 1;
}

int32_t ModelView::Update(uint32_t)
{
    if (!m_pModel)
        return 0;
    if (m_rightDrag) {
        // Four units of distance a pixel, downwards being away. With radius 100 and distance 330,
        // 10 pixels down give 370. 40 pixels up would give 170, below 200, so that step is dropped
        // whole and not shortened to the limit.
        m_zoomStep = float(m_currentY - m_lastY) * 2.0f * 2.0f;
        const float r = ModelNode::GetRadius(m_pModel), d = m_cameraPosition[2];
        if (d + m_zoomStep < 2.0f * r || d + m_zoomStep > 10.0f * r)
            m_zoomStep = 0.0f;
    }
    if (m_leftDrag) {
        // Two angle units a pixel: 6 pixels to the right of the last sample give a yaw step of 12.
        m_yawStep = int16_t(float(m_currentX - m_lastX) * 2.0f);
        m_pitchStep = int16_t(float(m_currentY - m_lastY) * 2.0f);
    }
    const uint32_t now = HostTimeMs();
    // The reference position catches up only after more than 25 ms, and after the steps are taken
    // from it. A mouse held still therefore brings the steps to 0, and a release then leaves the
    // model at rest. The unsigned difference stays right when the clock wraps.
    if (now - m_lastSample > kSampleMs) {
        m_lastSample = now;
        m_lastX = m_currentX;
        m_lastY = m_currentY;
    }
    RotateModel(m_pModel->m_matrix, m_yawStep, 1);
    RotateModel(m_pModel->m_matrix, m_pitchStep, 0);
    m_cameraPosition[2] += m_zoomStep;
    SetCamera();
    Render();
    MarkDirty();
    return 0;
}

void ModelView::Render()
{
    if (!m_pInner || !m_pInner->m_pSurface || !m_pModel)
        return;
    m_pInner->Fill(kTransparent);
    const int32_t w = m_pInner->GetWidth(), h = m_pInner->GetHeight();
    if (w <= 0 || h <= 0)
        return;
    // From here to the restoring lines at the end there must be no early return, or the rest of
    // the program would draw with this small view's size.
    const int32_t savedWidth = gScreenWidth, savedHeight = gScreenHeight;
    const ViewParams savedView = gViewParams;
    gScreenWidth = w;
    gScreenHeight = h;
    // The list starts empty, so that only this model's polygons are drawn.
    gFramePolygons = nullptr;
    ResetPolyBuffers();
    SetViewParams(&gViewParams, float(w) / 2.0f, float(h) / 2.0f, float(w), float(h), 0.0f, float(h), 0.0f,
                  float(w));
    m_pModel->Render();
    if (m_pDepth)
        ClearDepthBuffer(m_pDepth, w * h * 2);
    HostSurfaceDesc desc;
    if (HostLockSurface(m_pInner->m_pSurface, &desc) == HOST_S_OK) {
        // The rasterizer writes w by h single bytes, so a surface of another depth or a smaller
        // size is skipped.
        if (desc.bitsPerPixel == 8 && desc.pixels && desc.width >= w && desc.height >= h) {
            if (!m_wireframe) {
                if (m_pDepth)
                    RasterizePolygons(static_cast<uint8_t*>(desc.pixels), desc.pitch, m_pDepth, w, gFramePolygons, w,
                                      h);
            } else {
                // The outlines go through the 2D drawing, into this surface and inside it.
                const HostSurfaceDesc savedDesc = gSurfaceDesc;
                const ClipRect savedClip = gClipRect;
                gSurfaceDesc = desc;
                gClipRect = ClipRect{0, 0, w, h};
                DrawPolylines(gFramePolygons, kOutlineColour);
                gClipRect = savedClip;
                gSurfaceDesc = savedDesc;
            }
        }
        HostUnlockSurface(m_pInner->m_pSurface);
    }
    // Emptied again so the model's polygons do not turn up in the next picture built from the
    // shared list.
    gFramePolygons = nullptr;
    ResetPolyBuffers();
    gViewParams = savedView;
    gScreenWidth = savedWidth;
    gScreenHeight = savedHeight;
}

int ModelView::Draw(HostSurface* target, int32_t a, int32_t b, const UiRect* clip)
{
    if (!m_pModel || !m_pInner)
        return 0;
    // The inner image has no place of its own and takes the widget's position and depth before
    // every draw.
    m_pInner->MoveTo(m_rect.left, m_rect.top, m_depth);
    return m_pInner->Draw(target, a, b, clip);
}
