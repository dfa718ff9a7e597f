// World maths: the coordinate and angle conventions, the trigonometric and reciprocal
// tables, vectors and 3x4 matrices, angle arithmetic, octagonal distances and the
// segment-against-face test. Everything runs on the main thread.
//
// The world is 131072 x 131072 units in x and z; y is height. An angle is an unsigned
// 16-bit value used modulo 2048: heading 0 faces +z, 512 faces +x, so the horizontal
// direction of heading h is (sin h, cos h); positive pitch points the nose down.
// Every float-to-integer conversion truncates toward zero.
#pragma once
#include <cstdint>

constexpr float kWorldSize = 131072.0f;
constexpr int kAngleTurn = 2048;
constexpr int kAngleMask = 2047;

struct Vec3 {
    float x, y, z;
};

// A point that outside data (a saved game, a peer) may give: x and z on the world's map,
// y within a world's width of the ground (heights, and 32768 for "any height"). False for
// NaN too.
inline bool IsWorldPoint(const Vec3& p)
{
    return p.x >= 0.0f && p.x <= kWorldSize && p.z >= 0.0f && p.z <= kWorldSize && p.y >= -kWorldSize &&
           p.y <= kWorldSize;
}

// A 3x4 matrix in row order: row i is (r_i0, r_i1, r_i2, t_i). Columns 0-2 are the
// images of the local x, y and z axes (z forward, y up); column 3 is the position.
struct Matrix34 {
    float m[3][4];
};

// A collision face for IntersectSegmentFace: a convex polygon with its unit normal.
struct CollisionFace {
    int32_t vertexCount;
    const Vec3* vertices;
    Vec3 normal;
};

// K: a little below 2048 / 2pi, so that a quarter turn comes out as 511.
constexpr float kAngleScale = 325.9493103027344f;

extern float gSineTable[2048];
extern int16_t gAsinTable[2049];
extern int16_t gAsinFineTable[2049];
extern int16_t gAtanTable[2049];
extern float gReciprocalTable[1024];   // entry i = 1 / (i + 1)
extern uint32_t bwatan2count;          // calls of Atan2Angle

void BuildTrigTables();
void BuildReciprocalTable();

// The shared random table: every machine of a network game fills it from the same seed and
// draws from it in the same order (worldrandom). Local-only randomness uses HostRand.
extern float gRandomTable[1024];   // values in [0, 0.9999999]
extern int32_t gRandomIndex;       // 0..1024, the shared read position
// Refills the table from the fixed seed and the current game tick; the index goes to 0.
void FillRandomTable();

// The shared draw: wraps the index at 1024, reads, advances.
inline float DrawRandom()
{
    if (gRandomIndex == 1024)
        gRandomIndex = 0;
    return gRandomTable[gRandomIndex++];
}

// 10 x 10 flags: entry row * 10 + column, both player slots; nonzero means the row's player
// treats the column's player as a friend (worldrules).
extern int32_t gAlliances[100];

inline float SineOf(int angle) { return gSineTable[angle & kAngleMask]; }
inline float CosineOf(int angle) { return gSineTable[(angle + 512) & kAngleMask]; }

// Vectors and matrices. TransformPoint, VectorAdd, ContactPoint and MultiplyMatrix34 let the
// output share storage with an input.
float FloatSqrt(float v);
void VectorAdd(Vec3* out, const Vec3& a, const Vec3& b);
void VectorSubtract(Vec3* out, const Vec3& a, const Vec3& b);
void ScaleVector(Vec3* out, float s, const Vec3& v);
// Scales v to length 1 and returns its former length; length 0 or exactly 1 stays as it is.
float NormalizeVector(Vec3* v);
// out = v / |v|; a vector of length exactly 1 or 0 is copied.
void Normalize(Vec3* out, const Vec3& v);
float DistanceSquaredXZ(const Vec3& a, const Vec3& b);
inline float DistanceSquared(const Vec3& a, const Vec3& b)
{
    float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}
inline Vec3 Midpoint(const Vec3& a, const Vec3& b)
{
    return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f};
}
// Two spheres touch when their centres are no farther apart than the sum of their radii.
inline bool SpheresTouch(const Vec3& a, float ra, const Vec3& b, float rb)
{
    float r = ra + rb;
    return DistanceSquared(a, b) <= r * r;
}
void TransformPoint(Vec3* out, const Matrix34& m, const Vec3& p);
// out = A.B as affine maps: B first, then A.
void MultiplyMatrix34(Matrix34* out, const Matrix34& a, const Matrix34& b);
// Rotation about the x axis by the angle around the pivot, then translation by the offset.
void BuildXRotationMatrix(Matrix34* out, int angle, const Vec3& pivot, const Vec3& offset);
// The orientation of heading, pitch and roll with the position in the fourth column.
void BuildOrientationMatrix(Matrix34* out, int heading, int pitch, int roll, const Vec3& position);
void MatrixToHeadingPitch(const Matrix34& m, uint16_t* heading, uint16_t* pitch);
void MatrixToAngles(const Matrix34& m, uint16_t* heading, uint16_t* pitch, uint16_t* roll);
// The point on the line from p1 to p2 at the fraction r1 / (r1 + r2).
void ContactPoint(Vec3* out, const Vec3& p1, float r1, const Vec3& p2, float r2);
// 1 with the hit in out when the segment crosses the face strictly between its ends.
int IntersectSegmentFace(const Vec3& start, const Vec3& end, const CollisionFace& face, Vec3* out);

// Angles.
int Atan2Angle(float x, float z);      // heading of (x, z); callers mask with 2047
int AtanAngle(float s);                // Atan2Angle(s, 1.0)
int BearingTo(float dx, float dz);     // Atan2Angle masked, 0..2047
int AsinAngle(float v);                // -511..511
int AcosAngle(float c);                // 512 - AsinAngle(c): 1..1023
int AngleDifference(int a, int b);     // shorter-arc distance 0..1024
int IsAngleBetween(int a, int b, int c);
// The angle halfway along the shorter arc from a to b, 0..2047.
int MidAngle(int a, int b);
int ExtrapolateAngle(int a, int b);
int OctantOf(float x, float z);        // 0, 256, ..., 1792

// Octagonal distances.
float ApproxDistance(float x1, float z1, float x2, float z2);
float ApproxLength(float x, float z);
