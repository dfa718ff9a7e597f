// World maths and the shared trigonometric and reciprocal tables.
#include "world/maths/util3d.h"

#include <cmath>

// Does the angle, vector and matrix arithmetic of the world, with sines and inverse functions read
// from tables in 2048ths of a turn. BuildTrigTables must run before the angle functions and the
// matrix builders, since the tables start as zeros. BuildOrientationMatrix goes from angles to a
// matrix, and RecoverAngles goes back through AsinAngle, relying on where the builder puts each
// product. AtanAngle and BearingTo rest on Atan2Angle.
float gSineTable[2048];
int16_t gAsinTable[2049];
int16_t gAsinFineTable[2049];
int16_t gAtanTable[2049];
float gReciprocalTable[1024];
uint32_t bwatan2count;

namespace {

// Scratch results: the output of the operations below may be one of their inputs.
Vec3 sScratchVector;
Matrix34 sScratchMatrix;

int TruncToInt(double v) { return int(v); }

}  // namespace

void BuildTrigTables()
{
    for (int i = 0; i < 2048; ++i)
        gSineTable[i] = float(std::sin(double(i) * 0.0030679617));
    // The step is rounded, so sin(1024 steps) would come out near -1.3e-7. Exact quarter turns
    // keep matrices for such angles free of stray terms.
    gSineTable[0] = 0.0f;
    gSineTable[512] = 1.0f;
    gSineTable[1024] = 0.0f;
    gSineTable[1536] = -1.0f;

    const double k = double(kAngleScale);
    // Entry i holds the arcsine of (i - 1024) / 1024, so 0 sits at entry 1024. Entry 1536 is the
    // arcsine of 0.5: 170.67, cut to 170.
    for (int i = 0; i <= 2048; ++i)
        gAsinTable[i] = int16_t(TruncToInt(std::asin(double(i - 1024) / 1024.0) * k));

    // 0.9 and the step 1 - 0.9 as the single-precision values, so that the last entry is
    // the arcsine of exactly 1.
    const float fineStart = 0.9f;
    const float fineSpan = 1.0f - fineStart;
    for (int i = 0; i <= 2048; ++i) {
        double v = double(fineStart) + double(i) * double(fineSpan) / 2048.0;
        gAsinFineTable[i] = int16_t(TruncToInt(std::asin(v) * k));
    }

    for (int i = 0; i <= 2048; ++i)
        gAtanTable[i] = int16_t(TruncToInt(std::atan(double(i - 1024) / 1024.0) * k));
}

void BuildReciprocalTable()
{
    for (int i = 0; i < 1024; ++i)
        gReciprocalTable[i] = 1.0f / float(i + 1);
}

float FloatSqrt(float v) { return std::sqrt(v); }

void VectorAdd(Vec3* out, const Vec3& a, const Vec3& b)
{
    sScratchVector.x = a.x + b.x;
    sScratchVector.y = a.y + b.y;
    sScratchVector.z = a.z + b.z;
    *out = sScratchVector;
}

void VectorSubtract(Vec3* out, const Vec3& a, const Vec3& b)
{
    // Built aside before it is stored, so out may be a or b here too.
    Vec3 r = {a.x - b.x, a.y - b.y, a.z - b.z};
    *out = r;
}

void ScaleVector(Vec3* out, float s, const Vec3& v)
{
    Vec3 r = {s * v.x, s * v.y, s * v.z};
    *out = r;
}

float NormalizeVector(Vec3* v)
{
    float length = std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z);
    if (length != 0.0f && length != 1.0f) {
        v->x = v->x / length;
        v->y = v->y / length;
        v->z = v->z / length;
    }
    return length;
}

void Normalize(Vec3* out, const Vec3& v)
{
    float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length == 1.0f || length == 0.0f) {
        *out = v;
        return;
    }
    Vec3 r = {v.x / length, v.y / length, v.z / length};
    *out = r;
}

float DistanceSquaredXZ(const Vec3& a, const Vec3& b)
{
    float dx = a.x - b.x;
    float dz = a.z - b.z;
    return dx * dx + dz * dz;
}

// Column 3 is added, so this suits positions; a direction would wrongly pick up the translation.
void TransformPoint(Vec3* out, const Matrix34& m, const Vec3& p)
{
    sScratchVector.x = m.m[0][0] * p.x + m.m[0][1] * p.y + m.m[0][2] * p.z + m.m[0][3];
    sScratchVector.y = m.m[1][0] * p.x + m.m[1][1] * p.y + m.m[1][2] * p.z + m.m[1][3];
    sScratchVector.z = m.m[2][0] * p.x + m.m[2][1] * p.y + m.m[2][2] * p.z + m.m[2][3];
    *out = sScratchVector;
}

void MultiplyMatrix34(Matrix34* out, const Matrix34& a, const Matrix34& b)
{
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            sScratchMatrix.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
        // The fourth row is implied as 0, 0, 0, 1: a turns b's position and then adds its own.
        sScratchMatrix.m[i][3] = a.m[i][0] * b.m[0][3] + a.m[i][1] * b.m[1][3] + a.m[i][2] * b.m[2][3] + a.m[i][3];
    }
    *out = sScratchMatrix;
}

void BuildXRotationMatrix(Matrix34* out, int angle, const Vec3& pivot, const Vec3& offset)
{
    float c = CosineOf(angle);
    float s = SineOf(angle);
    Matrix34 r;
    r.m[0][0] = 1.0f;
    r.m[0][1] = 0.0f;
    r.m[0][2] = 0.0f;
    r.m[0][3] = offset.x;
    r.m[1][0] = 0.0f;
    r.m[1][1] = c;
    r.m[1][2] = -s;
    // This is c * (y - pivot.y) - s * (z - pivot.z) + pivot.y + offset.y with the constant terms
    // gathered, so the pivot itself lands on pivot + offset. Row 0 needs no pivot, as the rotation
    // leaves x alone.
    r.m[1][3] = s * pivot.z - c * pivot.y + offset.y + pivot.y;
    r.m[2][0] = 0.0f;
    r.m[2][1] = s;
    r.m[2][2] = c;
    r.m[2][3] = -c * pivot.z - s * pivot.y + offset.z + pivot.z;
    *out = r;
}

// The product of heading, pitch and roll rotations, with roll applied first and heading last.
// RecoverAngles reads the pitch from -sp in row 1 and divides cp out of its neighbours, so a
// change of order or sign here must be matched there.
void BuildOrientationMatrix(Matrix34* out, int heading, int pitch, int roll, const Vec3& position)
{
    float sh = SineOf(heading), ch = CosineOf(heading);
    float sp = SineOf(pitch), cp = CosineOf(pitch);
    float sr = SineOf(roll), cr = CosineOf(roll);
    Matrix34 r;
    r.m[0][0] = sh * sr * sp + cr * ch;
    r.m[0][1] = sp * sh * cr - sr * ch;
    r.m[0][2] = sh * cp;
    r.m[0][3] = position.x;
    r.m[1][0] = sr * cp;
    r.m[1][1] = cr * cp;
    r.m[1][2] = -sp;
    r.m[1][3] = position.y;
    r.m[2][0] = ch * sr * sp - sh * cr;
    r.m[2][1] = sp * cr * ch + sr * sh;
    r.m[2][2] = cp * ch;
    r.m[2][3] = position.z;
    *out = r;
}

namespace {

// A pitch or roll in 2048ths, masked and brought into -1023..1024.
int SignedAngle(int a)
{
    a &= kAngleMask;
    return a > 1024 ? a - 2048 : a;
}

// Pitch, and with a nonzero cosine of it the heading and (when wanted) the roll.
void RecoverAngles(const Matrix34& m, int* heading, int* pitch, int* roll)
{
    int p = AsinAngle(-m.m[1][2]);
    // An up axis that points down is read as a pitch beyond the quarter turn, not as a large roll.
    // Heading 0, pitch 0, roll 1024 comes back as heading 1024, pitch 1024, roll 0, which is the
    // same orientation.
    if (m.m[1][1] < 0.0f)
        p = 1024 - p;
    p = SignedAngle(p);
    *pitch = p;

    float c = CosineOf(p);
    if (c == 0.0f) {
        int h = AsinAngle(-m.m[2][0]);
        if (m.m[0][0] < 0.0f)
            h = 1024 - h;
        *heading = h & kAngleMask;
        if (roll)
            *roll = 0;
        return;
    }

    float s = m.m[0][2] / c;
    float hc = m.m[2][2] / c;
    int h;
    // The arcsine is coarse near 1, so the smaller of sine and cosine is used and the other one's
    // sign picks the half turn. Heading 1536 has s = -1 and hc = 0: 512 - 0 gives 512, and 2048 -
    // 512 gives 1536.
    if (std::fabs(s) >= 0.7071067f) {
        h = 512 - AsinAngle(hc);
        if (s < 0.0f)
            h = 2048 - h;
    } else {
        h = AsinAngle(s);
        if (hc < 0.0f)
            h = 1024 - h;
    }
    *heading = h & kAngleMask;
    if (!roll)
        return;

    float w = m.m[1][0] / c;
    float rc = m.m[1][1] / c;
    int r;
    if (std::fabs(w) >= 0.7071067f) {
        r = 512 - AsinAngle(rc);
        if (w < 0.0f)
            r = 2048 - r;
    } else {
        r = AsinAngle(w);
        if (rc < 0.0f)
            r = 1024 - r;
    }
    *roll = SignedAngle(r);
}

}  // namespace

void MatrixToHeadingPitch(const Matrix34& m, uint16_t* heading, uint16_t* pitch)
{
    int h, p;
    RecoverAngles(m, &h, &p, nullptr);
    *heading = uint16_t(h);
    *pitch = uint16_t(p);
}

// A negative pitch or roll wraps on storing: -1 becomes 65535, which still masks to 2047 because
// 65536 is a multiple of 2048.
void MatrixToAngles(const Matrix34& m, uint16_t* heading, uint16_t* pitch, uint16_t* roll)
{
    int h, p, r;
    RecoverAngles(m, &h, &p, &r);
    *heading = uint16_t(h);
    *pitch = uint16_t(p);
    *roll = uint16_t(r);
}

void ContactPoint(Vec3* out, const Vec3& p1, float r1, const Vec3& p2, float r2)
{
    // Two spheres of no size touch only where they coincide: no fraction to take.
    float sum = r1 + r2;
    float f = sum > 0.0f ? r1 / sum : 0.0f;
    sScratchVector.x = p1.x + (p2.x - p1.x) * f;
    sScratchVector.y = p1.y + (p2.y - p1.y) * f;
    sScratchVector.z = p1.z + (p2.z - p1.z) * f;
    *out = sScratchVector;
}

int IntersectSegmentFace(const Vec3& start, const Vec3& end, const CollisionFace& face, Vec3* out)
{
    const Vec3& n = face.normal;
    // The plane is n.p + d = 0, with d taken from the first vertex.
    float d = face.vertexCount > 0 ? -(n.x * face.vertices[0].x + n.y * face.vertices[0].y + n.z * face.vertices[0].z)
                                   : 0.0f;
    Vec3 span = {end.x - start.x, end.y - start.y, end.z - start.z};
    float along = n.x * span.x + n.y * span.y + n.z * span.z;
    // A segment parallel to the plane has no crossing (and no number for t).
    if (along == 0.0f)
        return 0;
    float t = -(d + (n.x * start.x + n.y * start.y + n.z * start.z)) / along;
    // Written as a negated range so that a NaN t is refused as well.
    if (!(t > 0.0f && t < 1.0f))
        return 0;

    Vec3 hit = {start.x + t * span.x, start.y + t * span.y, start.z + t * span.z};
    for (int i = 0; i < face.vertexCount; ++i) {
        const Vec3& v0 = face.vertices[i];
        const Vec3& v1 = face.vertices[i + 1 < face.vertexCount ? i + 1 : 0];
        Vec3 edge = {v1.x - v0.x, v1.y - v0.y, v1.z - v0.z};
        Vec3 toHit = {hit.x - v0.x, hit.y - v0.y, hit.z - v0.z};
        Vec3 c = {edge.y * toHit.z - edge.z * toHit.y, edge.z * toHit.x - edge.x * toHit.z,
                  edge.x * toHit.y - edge.y * toHit.x};
        NormalizeVector(&c);
        // Edge and toHit both lie in the plane, so their unit cross product is close to n when the
        // hit is on the inner side and close to -n when outside. This needs the vertices
        // counter-clockwise as seen from the side the normal points to. A hit exactly on an edge
        // gives a zero vector and counts as a miss.
        if (n.x * c.x + n.y * c.y + n.z * c.z < 0.99f)
            return 0;
    }
    *out = hit;
    return 1;
}

int Atan2Angle(float x, float z)
{
    ++bwatan2count;
    // No direction: the answer the game has always given, without dividing 0 by 0. A NaN
    // component has no direction either.
    if ((x == 0.0f && z == 0.0f) || std::isnan(x) || std::isnan(z))
        return 1792;

    // Dividing by the larger component keeps the ratio within -1..1, the range of the table. For
    // (1, -2) the ratio is -0.5, entry 512 holds -151, and adding 1024 gives heading 873.
    if (std::fabs(x) < std::fabs(z)) {
        float r = 1024.0f * (x / z);   // the same as (1024 x) / z, without overflow
        if (std::isnan(r))
            return 1792;
        r = r < -1024.0f ? -1024.0f : (r > 1024.0f ? 1024.0f : r);
        int i = int(r + 1024.0f);
        if (z > 0.0f)
            return gAtanTable[i] & kAngleMask;
        return gAtanTable[i] + 1024;
    }
    float r = 1024.0f * (z / x);
    // Two infinite components divide to NaN, which must not be converted to an index.
    if (std::isnan(r))
        return 1792;
    r = r < -1024.0f ? -1024.0f : (r > 1024.0f ? 1024.0f : r);
    int i = int(r + 1024.0f);
    if (x > 0.0f)
        return 512 - gAtanTable[i];
    return 1536 - gAtanTable[i];
}

int AtanAngle(float s) { return Atan2Angle(s, 1.0f); }

int BearingTo(float dx, float dz) { return Atan2Angle(dx, dz) & kAngleMask; }

int AsinAngle(float v)
{
    // Rounding may carry a sine a little past 1; the tables end there.
    if (std::isnan(v))
        return 0;
    if (v > 1.0f)
        v = 1.0f;
    else if (v < -1.0f)
        v = -1.0f;

    // The arcsine is steepest near 1: the last step of the coarse table jumps from 497 to 511,
    // that of the fine table only from 508 to 511. Values below -0.9 use the same fine table with
    // the sign turned.
    if (v > 0.9f) {
        int i = int((v - 0.9f) * 9.999998f * 2048.0f);
        return gAsinFineTable[i > 2048 ? 2048 : i];
    }
    if (v >= -0.9f)
        return gAsinTable[int(v * 1024.0f + 1024.0f)];
    int i = int((-v - 0.9f) * 20479.996f);
    return -gAsinFineTable[i > 2048 ? 2048 : i];
}

int AcosAngle(float c) { return 512 - AsinAngle(c); }

int AngleDifference(int a, int b)
{
    // As signed 16-bit values a stored 65535 counts as -1, so it lies 6 from 5. The two must be
    // less than a turn apart; 2000 and 100 differ by 1900, which folds to 148.
    int16_t sa = int16_t(a), sb = int16_t(b);
    int d = sa > sb ? sa - sb : sb - sa;
    return d > 1024 ? 2048 - d : d;
}

int IsAngleBetween(int a, int b, int c)
{
    int sa = int16_t(a);
    int lo = int16_t(b), hi = int16_t(c);
    if (lo > hi) {
        int t = lo;
        lo = hi;
        hi = t;
    }
    // The shorter arc then runs through 0, outside lo..hi. With ends 1900 and 100, 2000 is between
    // them and 500 is not. The ends count, and their order does not matter.
    if (hi - lo >= 1024)
        return (sa <= lo || sa >= hi) ? 1 : 0;
    return (sa >= lo && sa <= hi) ? 1 : 0;
}

int MidAngle(int a, int b)
{
    // From 2000 to 100 the masked difference is 148, so the middle is 2074, masked to 26.
    int d = (b - a) & kAngleMask;
    if (d > 1024)
        d -= 2048;
    return (a + d / 2) & kAngleMask;
}

// Carries the turn from a to b on by half its shorter arc, for angles in 0..2047: 100 to 200 gives
// 250, and 2000 to 100 gives 174 across the wrap.
int ExtrapolateAngle(int a, int b)
{
    if (a == b)
        return a;
    int d = a > b ? a - b : b - a;
    int half = (d <= 1024 ? d : 2048 - d) >> 1;
    bool forward = (a <= b && a + 1024 >= b) || (a > b && b + 1024 < a);
    return (forward ? b + half : b - half) & kAngleMask;
}

// An axis wins when its component is more than twice the other, so the axis sectors are wider than
// the diagonal ones: (1, 3) gives 0 but (2, 3) gives 256.
int OctantOf(float x, float z)
{
    if (x > 0.0f && z > 0.0f) {
        if (2.0f * x < z)
            return 0;
        if (2.0f * z < x)
            return 512;
        return 256;
    }
    if (x > 0.0f) {   // z <= 0
        float w = -z;
        if (2.0f * w < x)
            return 512;
        if (2.0f * x < w)
            return 1024;
        return 768;
    }
    if (z < 0.0f) {   // x <= 0
        if (-2.0f * x < -z)
            return 1024;
        if (-2.0f * z < -x)
            return 1536;
        return 1280;
    }
    // x <= 0 and z >= 0
    if (2.0f * z < -x)
        return 1536;
    if (-2.0f * x < z)
        return 0;
    // A zero vector also ends here, matching Atan2Angle's answer for no direction.
    return 1792;
}

float ApproxDistance(float x1, float z1, float x2, float z2)
{
    float dx = std::fabs(x1 - x2);
    float dz = std::fabs(z1 - z2);
    // The larger difference plus half the smaller is never short of the true distance and at most
    // about 12 percent over: 3 and 4 give 5.5, not 5.
    if (dx <= dz)
        return dx * 0.5f + dz;
    return dx + dz * 0.5f;
}

float ApproxLength(float x, float z) { return ApproxDistance(x, z, 0.0f, 0.0f); }
