// World maths: the tables, angle arithmetic, distances, vectors and matrices.
#include "world/maths/util3d.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// The suite fills the shared global tables once, before its first test. The angle, distance and
// matrix checks below read those tables or call functions whose expected values come from them, so
// no test has to build them itself.
class Util3dTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        BuildTrigTables();
        BuildReciprocalTable();
    }
};

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

TEST_F(Util3dTest, TablesHoldTheirEndsAndExactQuarterTurns)
{
    // Angles run 2048 to a full turn, so 512 is a quarter. These comparisons are exact on purpose:
    // the float sine of a rounded pi is a tiny non-zero number, and a zero that is slightly off
    // would leak into every axis-aligned matrix.
    EXPECT_EQ(gSineTable[0], 0.0f);
    EXPECT_EQ(gSineTable[512], 1.0f);
    EXPECT_EQ(gSineTable[1024], 0.0f);
    EXPECT_EQ(gSineTable[1536], -1.0f);
    EXPECT_FLOAT_EQ(gSineTable[256], std::sqrt(0.5f));
    EXPECT_EQ(CosineOf(0), 1.0f);
    EXPECT_EQ(CosineOf(-512), 0.0f);   // angles wrap

    // Index 1024 stands for 0 and the ends for -1 and 1. The ends hold 511, one short of a quarter
    // turn. The fine table starts at 364, which is the arcsine of 0.9 cut to a whole unit (64.16
    // degrees is 364.99 units).
    EXPECT_EQ(gAsinTable[0], -511);
    EXPECT_EQ(gAsinTable[1024], 0);
    EXPECT_EQ(gAsinTable[2048], 511);
    EXPECT_EQ(gAsinFineTable[0], 364);
    EXPECT_EQ(gAsinFineTable[2048], 511);
    // The arctangent ends are 255, one short of the eighth turn of 256. That missing unit explains
    // the odd diagonal results in the next test.
    EXPECT_EQ(gAtanTable[0], -255);
    EXPECT_EQ(gAtanTable[1024], 0);
    EXPECT_EQ(gAtanTable[2048], 255);

    // Entry i holds 1 / (i + 1), so a divisor n is looked up at n - 1 and there is no entry for
    // zero.
    EXPECT_EQ(gReciprocalTable[0], 1.0f);
    EXPECT_EQ(gReciprocalTable[1], 0.5f);
    EXPECT_EQ(gReciprocalTable[1023], 1.0f / 1024.0f);
}

TEST_F(Util3dTest, ExactAngleValues)
{
    struct Case {
        const char* what;
        int got;
        int expected;
    };
    // Heading 0 faces +z and 512 faces +x. The diagonal gives 257 because 512 - 255 = 257, with
    // 255 the last arctangent entry. AsinAngle(0.9) reads index 1945, from 1024 + 921.6 cut down.
    // ExtrapolateAngle goes on by half the last step the short way round: 2000 to 100 is a step of
    // 148, so 100 + 74 = 174. MidAngle(2000, 100) is halfway from 2000 to 2148, which is 2074, or
    // 26 after the wrap. IsAngleBetween counts both ends and accepts arcs that pass through 0.
    const Case cases[] = {
        {"Atan2Angle(1, 1)", Atan2Angle(1.0f, 1.0f), 257},
        {"Atan2Angle(0, 0)", Atan2Angle(0.0f, 0.0f) & 2047, 1792},
        {"Atan2Angle(0, 1)", Atan2Angle(0.0f, 1.0f), 0},
        {"Atan2Angle(1, 0)", Atan2Angle(1.0f, 0.0f), 512},
        {"Atan2Angle(0, -1)", Atan2Angle(0.0f, -1.0f), 1024},
        {"Atan2Angle(-1, 0)", Atan2Angle(-1.0f, 0.0f), 1536},
        {"Atan2Angle(-1, -1)", Atan2Angle(-1.0f, -1.0f), 1281},
        {"Atan2Angle(-1, 2) masked", Atan2Angle(-1.0f, 2.0f) & 2047, 2048 + gAtanTable[512]},
        {"AtanAngle(1)", AtanAngle(1.0f), 257},
        {"BearingTo(-1, 1)", BearingTo(-1.0f, 1.0f), 1791},
        {"AsinAngle(1.0)", AsinAngle(1.0f), 511},
        {"AsinAngle(-1.0)", AsinAngle(-1.0f), -511},
        {"AsinAngle(0)", AsinAngle(0.0f), 0},
        {"AsinAngle(0.5)", AsinAngle(0.5f), 170},
        {"AsinAngle(0.9)", AsinAngle(0.9f), gAsinTable[1945]},
        {"AngleDifference(0, 1536)", AngleDifference(0, 1536), 512},
        {"AngleDifference(1536, 0)", AngleDifference(1536, 0), 512},
        {"AngleDifference(100, 1124)", AngleDifference(100, 1124), 1024},
        {"AngleDifference(10, 20)", AngleDifference(10, 20), 10},
        {"ExtrapolateAngle(100, 200)", ExtrapolateAngle(100, 200), 250},
        {"ExtrapolateAngle(2000, 100)", ExtrapolateAngle(2000, 100), 174},
        {"ExtrapolateAngle(100, 2000)", ExtrapolateAngle(100, 2000), 1926},
        {"ExtrapolateAngle(200, 100)", ExtrapolateAngle(200, 100), 50},
        {"ExtrapolateAngle(5, 5)", ExtrapolateAngle(5, 5), 5},
        {"IsAngleBetween(0, 2000, 100)", IsAngleBetween(0, 2000, 100), 1},
        {"IsAngleBetween(500, 2000, 100)", IsAngleBetween(500, 2000, 100), 0},
        {"IsAngleBetween(500, 100, 1000)", IsAngleBetween(500, 100, 1000), 1},
        {"IsAngleBetween(1000, 1000, 100)", IsAngleBetween(1000, 1000, 100), 1},
        {"IsAngleBetween(1001, 100, 1000)", IsAngleBetween(1001, 100, 1000), 0},
        {"MidAngle(100, 300)", MidAngle(100, 300), 200},
        {"MidAngle(2000, 100)", MidAngle(2000, 100), 26},
        {"MidAngle(100, 2000)", MidAngle(100, 2000), 26},
        {"MidAngle(300, 300)", MidAngle(300, 300), 300},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;
}

TEST_F(Util3dTest, OctantBoundariesGoToTheDiagonal)
{
    struct Case {
        float x, z;
        int expected;
    };
    // The result is one of eight headings, 256 apart. A ratio of 2 to 1 still counts as diagonal
    // while 10 to 1 snaps to the axis. The origin has no direction and gives 1792, the same value
    // Atan2Angle gives for it.
    const Case cases[] = {
        {0, 0, 1792},   {1, 10, 0},     {10, 1, 512},    {1, 1, 256},    {2, 1, 256},
        {1, 2, 256},    {10, -1, 512},  {1, -10, 1024},  {1, -1, 768},   {-1, -10, 1024},
        {-10, -1, 1536}, {-1, -1, 1280}, {-10, 1, 1536}, {-1, 10, 0},    {-1, 1, 1792},
        {0, 5, 0},      {5, 0, 512},    {0, -5, 1024},   {-5, 0, 1536},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OctantOf(c.x, c.z), c.expected) << c.x << ", " << c.z;
}

TEST_F(Util3dTest, AnglesOfBadArgumentsStayInTheTables)
{
    // Arguments beyond 1 in size, infinities included, take the end entries, because an index
    // computed from them would fall outside the table. NaN has no nearer end and gives 0.
    EXPECT_EQ(AsinAngle(1.0001f), 511);
    EXPECT_EQ(AsinAngle(-1.5f), -511);
    EXPECT_EQ(AsinAngle(kInf), 511);
    EXPECT_EQ(AsinAngle(-kInf), -511);
    EXPECT_EQ(AsinAngle(kNaN), 0);
    // NaN in either component gives 1792, as the origin does. Two infinities land there too, since
    // their ratio is NaN. A single infinity has a usable ratio of 0 and gives the plain axis
    // heading.
    EXPECT_EQ(Atan2Angle(kNaN, 1.0f), 1792);
    EXPECT_EQ(Atan2Angle(1.0f, kNaN), 1792);
    EXPECT_EQ(Atan2Angle(kInf, kInf), 1792);
    EXPECT_EQ(Atan2Angle(kInf, 3.0f), 512);
    EXPECT_EQ(Atan2Angle(3.0f, -kInf), 1024);
    // Huge finite components give the angle of their ratio, not an overflowed index.
    EXPECT_EQ(Atan2Angle(1e38f, 3e38f), Atan2Angle(1.0f, 3.0f));
    // The ratio has to be formed before it is scaled to an index: 3e38 times 1024 passes the
    // largest float, about 3.4e38, and would become infinity.
    EXPECT_EQ(Atan2Angle(-3e38f, 1e38f), Atan2Angle(-3.0f, 1.0f));
}

TEST_F(Util3dTest, Atan2AngleCountsItsCalls)
{
    // The counter is global and other tests raise it too, so only the difference is checked. The
    // call with no direction counts like an ordinary one.
    uint32_t before = bwatan2count;
    Atan2Angle(0.0f, 0.0f);
    Atan2Angle(2.0f, 1.0f);
    EXPECT_EQ(bwatan2count, before + 2);
}

TEST_F(Util3dTest, OctagonalDistances)
{
    // The estimate is the larger side plus half the smaller: 4 + 1.5 = 5.5, where the true
    // distance is 5. Swapping the sides must not change it.
    EXPECT_EQ(ApproxDistance(0, 0, 3, 4), 5.5f);
    EXPECT_EQ(ApproxDistance(0, 0, 4, 3), 5.5f);
    EXPECT_EQ(ApproxDistance(10, -10, 10, -10), 0.0f);
    EXPECT_EQ(ApproxDistance(-2, 0, 2, 4), 6.0f);   // a tie takes the first form
    // Signs are dropped before the sides are compared: 6 + 2 / 2 = 7.
    EXPECT_EQ(ApproxLength(-6, 2), 7.0f);
}

TEST_F(Util3dTest, NormalisingLeavesZeroAndUnitVectors)
{
    // NormalizeVector works in place and returns the length the vector had before. A zero vector
    // returns 0 and keeps its components, where dividing by its length would fill them with NaN.
    Vec3 v = {3, 0, 4};
    EXPECT_EQ(NormalizeVector(&v), 5.0f);
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.z, 0.8f);
    Vec3 zero = {0, 0, 0};
    EXPECT_EQ(NormalizeVector(&zero), 0.0f);
    EXPECT_EQ(zero.x, 0.0f);
    Vec3 unit = {0, 1, 0};
    EXPECT_EQ(NormalizeVector(&unit), 1.0f);

    // Normalize writes to a separate output, so for zero input it must store zeros itself;
    // otherwise out would keep the -1 left in z by the call before.
    Vec3 out;
    Normalize(&out, Vec3{0, 0, -2});
    EXPECT_EQ(out.z, -1.0f);
    Normalize(&out, Vec3{0, 0, 0});
    EXPECT_EQ(out.x, 0.0f);
    EXPECT_EQ(out.y, 0.0f);
    EXPECT_EQ(out.z, 0.0f);
    // Height plays no part: 3 * 3 + 4 * 4 = 25 although the points lie 107 apart in y.
    EXPECT_EQ(DistanceSquaredXZ(Vec3{1, 100, 1}, Vec3{4, -7, 5}), 25.0f);
}

TEST_F(Util3dTest, OutputsMayShareStorageWithInputs)
{
    // Callers may pass the same vector as input and output. Here a goes from (1, 2, 3) to (2, 4,
    // 6), then (1, 3, 5), then (2, 6, 10).
    Vec3 a = {1, 2, 3};
    VectorAdd(&a, a, a);
    EXPECT_EQ(a.x, 2.0f);
    EXPECT_EQ(a.z, 6.0f);
    VectorSubtract(&a, a, Vec3{1, 1, 1});
    EXPECT_EQ(a.y, 3.0f);
    ScaleVector(&a, 2.0f, a);
    EXPECT_EQ(a.x, 2.0f);

    Matrix34 m;
    // Heading 512 turns the forward axis from +z to +x, so the point one unit ahead lands at (10 +
    // 1, 20, 30). Writing p.x before p.x, p.y and p.z have all been read would spoil the other two
    // results.
    BuildOrientationMatrix(&m, 512, 0, 0, Vec3{10, 20, 30});
    Vec3 p = {0, 0, 1};   // one unit forward
    TransformPoint(&p, m, p);
    EXPECT_NEAR(p.x, 11.0f, 1e-6);
    EXPECT_NEAR(p.y, 20.0f, 1e-6);
    EXPECT_NEAR(p.z, 30.0f, 1e-6);

    Matrix34 b;
    BuildOrientationMatrix(&b, 100, 200, 300, Vec3{1, 2, 3});
    Matrix34 separate;
    // The reference product has to be taken first, because the next call overwrites m, one of its
    // own inputs. Both calls do the same arithmetic, so the elements are compared exactly.
    MultiplyMatrix34(&separate, m, b);
    MultiplyMatrix34(&m, m, b);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(m.m[i][j], separate.m[i][j]);

    Vec3 c = {0, 0, 0};
    // The contact point divides the line between the centres by the radii: 1 / (1 + 3) of the way
    // along 4 units gives x = 1.
    ContactPoint(&c, c, 1.0f, Vec3{4, 0, 0}, 3.0f);
    EXPECT_EQ(c.x, 1.0f);
}

TEST_F(Util3dTest, ContactOfTwoPointsWithoutSizeIsTheFirstPoint)
{
    Vec3 c;
    // With both radii zero the dividing fraction is 0 / 0. The function must return the first
    // centre and not let NaN into the result.
    ContactPoint(&c, Vec3{5, 6, 7}, 0.0f, Vec3{5, 6, 7}, 0.0f);
    EXPECT_EQ(c.x, 5.0f);
    EXPECT_EQ(c.y, 6.0f);
    EXPECT_EQ(c.z, 7.0f);
}

TEST_F(Util3dTest, MultiplyAppliesTheRightMatrixFirst)
{
    // The origin tells the two orders apart. Shifted first, it goes to (0, 0, 5) and the turn
    // carries it to (5, 0, 0); turned first, it would stay put and end at (0, 0, 5).
    Matrix34 turn, shift, both;
    BuildOrientationMatrix(&turn, 512, 0, 0, Vec3{0, 0, 0});
    BuildOrientationMatrix(&shift, 0, 0, 0, Vec3{0, 0, 5});
    MultiplyMatrix34(&both, turn, shift);   // shift 5 along z, then turn a quarter
    Vec3 p;
    TransformPoint(&p, both, Vec3{0, 0, 0});
    EXPECT_NEAR(p.x, 5.0f, 1e-6);
    EXPECT_NEAR(p.z, 0.0f, 1e-6);
}

TEST_F(Util3dTest, OrientationForwardAxisAndAngleRecovery)
{
    Matrix34 m;
    BuildOrientationMatrix(&m, 300, 100, 0, Vec3{0, 0, 0});
    // Column 2 is the forward axis (sin h cos p, -sin p, cos h cos p).
    EXPECT_FLOAT_EQ(m.m[0][2], SineOf(300) * CosineOf(100));
    EXPECT_FLOAT_EQ(m.m[1][2], -SineOf(100));
    EXPECT_FLOAT_EQ(m.m[2][2], CosineOf(300) * CosineOf(100));

    struct Case {
        int heading, pitch, roll;
    };
    // The pitches stay inside a quarter turn either way, while some rolls go beyond it to cover
    // upside-down orientations.
    const Case cases[] = {{0, 0, 0},      {512, 0, 0},       {1024, 0, 0},       {1536, 0, 0},
                          {300, 100, 50}, {1900, -200, 300}, {700, 400, -300},   {100, 0, -500},
                          {1200, -450, 1000}, {40, 300, -900}};
    for (const Case& c : cases) {
        BuildOrientationMatrix(&m, c.heading, c.pitch, c.roll, Vec3{0, 0, 0});
        uint16_t h, p, r;
        MatrixToAngles(m, &h, &p, &r);
        // Pitch and roll come back as signed values.
        EXPECT_LE(int16_t(p), 1024);
        EXPECT_GE(int16_t(p), -1023);
        EXPECT_LE(int16_t(r), 1024);
        EXPECT_GE(int16_t(r), -1023);
        // The angles rebuild the same orientation (upside-down rolls come back as the
        // equivalent turned-over angles).
        Matrix34 again;
        BuildOrientationMatrix(&again, h, p, r, Vec3{0, 0, 0});
        // One angle unit is about 0.003 radians, so the 0.01 tolerance leaves room for angles that
        // were cut to whole units.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_NEAR(again.m[i][j], m.m[i][j], 0.01f)
                    << c.heading << " " << c.pitch << " " << c.roll << " [" << i << "][" << j << "]";
        // Two different sets of angles can describe one orientation. Only a roll within a quarter
        // turn is sure to come back as the set that went in, so the angles themselves are compared
        // just for those cases.
        if (c.roll > -512 && c.roll < 512) {
            EXPECT_LE(AngleDifference(h, c.heading & 2047), 2) << c.heading << " " << c.pitch << " " << c.roll;
            EXPECT_LE(AngleDifference(p, c.pitch & 2047), 2) << c.heading << " " << c.pitch << " " << c.roll;
            EXPECT_LE(AngleDifference(r, c.roll & 2047), 2) << c.heading << " " << c.pitch << " " << c.roll;
        }
        // The shorter function must agree exactly with the full one, so that callers can swap one
        // for the other.
        uint16_t h2, p2;
        MatrixToHeadingPitch(m, &h2, &p2);
        EXPECT_EQ(h2, h);
        EXPECT_EQ(p2, p);
    }
}

TEST_F(Util3dTest, XRotationTurnsAboutItsPivot)
{
    Matrix34 m;
    Vec3 pivot = {1, 100, 200};
    Vec3 offset = {5, 6, 7};
    // The pivot itself only moves by the offset. The point 10 above it turns from +y to +z and
    // ends at 200 + 7 + 10 = 217.
    BuildXRotationMatrix(&m, 512, pivot, offset);
    Vec3 p;
    TransformPoint(&p, m, pivot);
    EXPECT_FLOAT_EQ(p.x, 6.0f);
    EXPECT_FLOAT_EQ(p.y, 106.0f);
    EXPECT_FLOAT_EQ(p.z, 207.0f);
    // A point above the pivot turns to lie in front of it.
    TransformPoint(&p, m, Vec3{1, 110, 200});
    EXPECT_FLOAT_EQ(p.y, 106.0f);
    EXPECT_FLOAT_EQ(p.z, 217.0f);
}

TEST_F(Util3dTest, SegmentFaceCrossingStrictlyBetweenTheEnds)
{
    // The square lies in the plane y = 0 with its normal pointing up. The bare face shares that
    // plane but has no edges to reject a crossing, so even a hit at x = 50 counts.
    const Vec3 square[4] = {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}, {10, 0, 0}};
    CollisionFace face = {4, square, {0, 1, 0}};
    CollisionFace bare = {0, nullptr, {0, 1, 0}};
    struct Case {
        const char* what;
        Vec3 start, end;
        const CollisionFace* face;
        int expected;
    };
    const Case cases[] = {
        {"through the middle", {5, 5, 5}, {5, -5, 5}, &face, 1},
        {"upward through it", {2, -1, 8}, {2, 3, 8}, &face, 1},
        {"starting on the face (t = 0)", {5, 0, 5}, {5, -5, 5}, &face, 0},
        {"ending on the face (t = 1)", {5, 5, 5}, {5, 0, 5}, &face, 0},
        {"beside the face", {15, 5, 5}, {15, -5, 5}, &face, 0},
        {"stopping short", {5, 5, 5}, {5, 1, 5}, &face, 0},
        {"parallel to the plane", {5, 5, 5}, {6, 5, 5}, &face, 0},
        {"in the plane", {5, 0, 5}, {6, 0, 5}, &face, 0},
        {"a face without vertices", {50, 5, 50}, {50, -5, 50}, &bare, 1},
    };
    for (const Case& c : cases) {
        // The hit starts at -1, so the check on y also shows that a crossing really wrote it.
        // Nothing is asked of the hit when there is no crossing.
        Vec3 hit = {-1, -1, -1};
        EXPECT_EQ(IntersectSegmentFace(c.start, c.end, *c.face, &hit), c.expected) << c.what;
        if (c.expected) {
            EXPECT_NEAR(hit.y, 0.0f, 1e-6) << c.what;
        }
    }
    Vec3 hit;
    // ASSERT stops the test here on a miss, because hit would then be read without a value. The
    // segment crosses halfway, with 4 units on each side.
    ASSERT_EQ(IntersectSegmentFace(Vec3{2, 4, 8}, Vec3{2, -4, 8}, face, &hit), 1);
    EXPECT_FLOAT_EQ(hit.x, 2.0f);
    EXPECT_FLOAT_EQ(hit.z, 8.0f);
}

}  // namespace
