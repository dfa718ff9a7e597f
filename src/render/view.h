// How the renderer looks at the world: the projection to screen pixels (gViewParams), the
// camera view matrix (gCameraView, world to camera space), the far corners of the view
// (gViewFrustum), the view-axis flag that picks the terrain traversal order and the bottom
// inset of the view. Set once per frame; everything that projects a point reads them.
//
// Camera space: Z is the depth along the view direction, Y is up on the screen and X is to
// the left on the screen. Angles are 16-bit values used modulo 2048 (512 a quarter turn).
#pragma once
#include <cstdint>

struct ViewParams {
    float centreX, centreY;          // screen position of the view axis
    float top, left, bottom, right;  // view rectangle: first row and column inside, first
                                     // row below and first column right of it
    int32_t topInt, leftInt, bottomInt, rightInt;   // the same, truncated toward zero
    float aspect;                    // height * 4 / (width * 3): 1.0 for 4:3 views
    float focal;                     // focal length in pixels
};

// Far corners of the view in world space: camera-space (t, t, d), (-t, t, d), (-t, -t, d)
// and (t, -t, d), i.e. top-left, top-right, bottom-right and bottom-left on the screen.
struct ViewFrustum {
    float position[3];
    float corners[4][3];
};

// Degrees to radians, with pi taken as 3.141595.
constexpr double kDegreesToRadians = 0.01745330555555556;

extern ViewParams gViewParams;
extern float gCameraView[12];    // 3 x 4, rows, translation in the fourth column
extern ViewFrustum gViewFrustum;
extern int32_t gViewAxis;        // 1: heading nearer north or south, 0: nearer east or west
extern float gViewShift;         // bottom inset of the 3D view in pixels
extern float gHalfFov;           // degrees, half the horizontal field of view (30.0 at start)
extern float gFieldOfView;       // degrees, the whole angle (reported by graphics option 3)

// Stores the centre and edges and derives the truncated edges, the aspect and the focal
// length. width and height are those of the projection, not necessarily right - left.
void SetViewParams(ViewParams* view, float centreX, float centreY, float width, float height,
                   float top, float bottom, float left, float right);
// The inverse of the camera's placement: Rz(-roll) Rx(-pitch) Ry(-heading) T(-position).
void SetCameraView(float* matrix, float x, float y, float z, int16_t roll, int16_t pitch,
                   int16_t heading);
// The camera position and the world positions of the four far corners at distance.
void SetViewFrustum(ViewFrustum* frustum, float x, float y, float z, int16_t roll, int16_t pitch,
                    int16_t heading, float distance);
// 0 when 256 < heading < 768 or 1280 < heading < 1792, else 1 (the raw value, unwrapped).
void SetViewAxis(int16_t heading);
// Stores the inset and moves the bottom edge of the 2D clip rectangle to the screen height
// minus the inset.
void SetViewShift(float shift);
// Once at start, before the first frame.
void InitViewFov();

// The projection every stage shares: a camera-space point (x, y) with reciprocal depth
// w = 1 / z lands at (centreX - x w focal, centreY - y w focal aspect).
inline void ProjectToScreen(float centreX, float centreY, float focal, float aspect, float x, float y,
                            float w, float* sx, float* sy)
{
    *sx = centreX - x * w * focal;
    *sy = centreY - y * w * focal * aspect;
}
