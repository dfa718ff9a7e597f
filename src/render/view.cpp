// The view parameters, the camera view matrix, the frustum corners and the view axis.
#include "render/view.h"

#include "ui/display.h"
#include "ui/draw2d.h"
#include "world/maths/util3d.h"

#include <cmath>
#include <cstring>

// Turns the camera's position and angles into the projection values, the world-to-camera matrix
// and the far corners of the view. SetCameraView builds the inverse of the placement that
// SetViewFrustum builds, so both need the same position and angles to agree. SetViewParams and
// SetViewFrustum also share gHalfFov, which must be set before either runs.
ViewParams gViewParams = {};
float gCameraView[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
ViewFrustum gViewFrustum = {};
int32_t gViewAxis = 1;
float gViewShift = 0.0f;
float gHalfFov = 30.0f;
float gFieldOfView = 60.0f;

namespace {

// Sine and cosine of an angle, and of the negated angle as the camera matrix reads them.
inline float Sin(int a) { return gSineTable[a & kAngleMask]; }
// Cosine is the sine a quarter turn later, so angle 0 reads entry 512.
inline float Cos(int a) { return gSineTable[(a + 512) & kAngleMask]; }
inline float SinNeg(int a) { return gSineTable[(-a) & kAngleMask]; }
inline float CosNeg(int a) { return gSineTable[(512 - a) & kAngleMask]; }

float TanHalfFov() { return std::tan(gHalfFov * float(kDegreesToRadians)); }

}  // namespace

void SetViewParams(ViewParams* view, float centreX, float centreY, float width, float height,
                   float top, float bottom, float left, float right)
{
    view->centreX = centreX;
    view->centreY = centreY;
    view->top = top;
    view->left = left;
    view->bottom = bottom;
    view->right = right;
    view->topInt = int32_t(top);
    view->leftInt = int32_t(left);
    view->bottomInt = int32_t(bottom);
    view->rightInt = int32_t(right);
    // A 640 x 480 view gives 1920 / 1920 = 1.0.
    view->aspect = height * 4.0f / (width * 3.0f);
    // Places a point at the half angle on the view's side edge: 640 pixels and 30 degrees give
    // about 554.
    view->focal = width * 0.5f / TanHalfFov();
}

void SetCameraView(float* matrix, float x, float y, float z, int16_t roll, int16_t pitch,
                   int16_t heading)
{
    // Heading: the rotation rows applied to the negated position.
    float ch = CosNeg(heading), sh = SinNeg(heading);
    // The fourth column is each rotation row times the negated position, so the camera's own
    // position maps to the origin.
    Matrix34 m = {{{ch, 0.0f, sh, -x * ch - z * sh},
                   {0.0f, 1.0f, 0.0f, -y},
                   {-sh, 0.0f, ch, -x * -sh - z * ch}}};
    float cp = CosNeg(pitch), sp = SinNeg(pitch);
    Matrix34 p = {{{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, cp, -sp, 0.0f}, {0.0f, sp, cp, 0.0f}}};
    // The newer rotation multiplies from the left, so a point is turned by heading first, then
    // pitch, then roll.
    MultiplyMatrix34(&p, p, m);
    float cr = CosNeg(roll), sr = SinNeg(roll);
    m = Matrix34{{{cr, -sr, 0.0f, 0.0f}, {sr, cr, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}}};
    MultiplyMatrix34(&m, m, p);
    memcpy(matrix, &m, sizeof m);
}

void SetViewFrustum(ViewFrustum* frustum, float x, float y, float z, int16_t roll, int16_t pitch,
                    int16_t heading, float distance)
{
    frustum->position[0] = x;
    frustum->position[1] = y;
    frustum->position[2] = z;

    // The same half extent serves across and up, so the far face is square whatever the aspect; at
    // 30 degrees and distance 1000 it is about 577.
    float t = TanHalfFov() * distance;
    const float corners[4][3] = {{t, t, distance}, {-t, t, distance}, {-t, -t, distance}, {t, -t, distance}};

    // The placement Ry(heading) Rx(pitch) Rz(roll) with the position as translation.
    float cr = Cos(roll), sr = Sin(roll), cp = Cos(pitch), sp = Sin(pitch);
    float r0[3] = {cr, -sr, 0.0f};
    float r1[3] = {cp * sr, cp * cr, -sp};
    float r2[3] = {sp * sr, sp * cr, cp};
    float ch = Cos(heading), sh = Sin(heading);
    Matrix34 m;
    // The r rows already hold pitch times roll. Heading turns about Y, so it mixes rows 0 and 2
    // and leaves row 1 as it is.
    for (int i = 0; i < 3; ++i) {
        m.m[0][i] = ch * r0[i] + sh * r2[i];
        m.m[1][i] = r1[i];
        m.m[2][i] = -sh * r0[i] + ch * r2[i];
    }
    m.m[0][3] = x;
    m.m[1][3] = y;
    m.m[2][3] = z;

    for (int c = 0; c < 4; ++c) {
        Vec3 world;
        TransformPoint(&world, m, Vec3{corners[c][0], corners[c][1], corners[c][2]});
        frustum->corners[c][0] = world.x;
        frustum->corners[c][1] = world.y;
        frustum->corners[c][2] = world.z;
    }
}

void SetViewAxis(int16_t heading)
{
    // The bounds themselves count as north or south: 256 gives 1, 257 gives 0.
    gViewAxis = (heading > 256 && heading < 768) || (heading > 1280 && heading < 1792) ? 0 : 1;
}

void SetViewShift(float shift)
{
    gViewShift = shift;
    // The shift is truncated: height 480 and shift 40.5 give 440. The screen height must be
    // current, since a later change does not move this edge.
    gClipRect.bottom = gScreenHeight - int32_t(shift);
}

// A copy, not a link: changing gHalfFov later leaves gFieldOfView as it was.
void InitViewFov() { gFieldOfView = 2.0f * gHalfFov; }
