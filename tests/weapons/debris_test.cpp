// Debris: the pieces a shattered model throws (which points, bounces, sounds, velocities),
// their flight, bounces, rest and end, splashes on water-like cells, ground debris, the art
// sets by environment, and the starts the world cannot take.
#include "weapons/debrissprite.h"
#include "weapons/shatter.h"

#include "render/billboardmodel.h"
#include "render/modelnode.h"
#include "render/terrain.h"
#include "ui/sequence.h"
#include "weaponworld.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr uint16_t kBounceSound = 87;

class DebrisTest : public WeaponWorld {
protected:
    // A model tree whose root part holds the points.
    static std::unique_ptr<ModelNode> PointModel(const std::vector<Vec3>& points)
    {
        auto node = std::make_unique<ModelNode>("points");
        auto* part = new ModelPart("points");
        part->m_vertexCount = int32_t(points.size());
        part->m_pSourceVertices = static_cast<float*>(PoolAlloc(sizeof(float) * 3 * (points.size() + 1)));
        for (size_t i = 0; i < points.size(); ++i)
            memcpy(&part->m_pSourceVertices[3 * i], &points[i], sizeof(Vec3));
        node->m_pPart = part;
        return node;
    }
    static Matrix34 Placed(Vec3 at)
    {
        Matrix34 m = {{{1, 0, 0, at.x}, {0, 1, 0, at.y}, {0, 0, 1, at.z}}};
        return m;
    }
    // The live pieces in the order they were launched (the list has the newest first).
    static std::vector<DebrisSprite*> Pieces()
    {
        std::vector<DebrisSprite*> out;
        for (EffectObject* e = gActiveEffects.m_pListNext; e; e = e->m_pListNext)
            if (e->m_live && e->m_type == kTypeDebris)
                out.insert(out.begin(), static_cast<DebrisSprite*>(e));
        return out;
    }
    // n frames of one tick each: the effects are stepped as the mission frame steps them.
    static void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            EffectFrame(1);
    }
    DebrisSprite* Piece()
    {
        auto* piece = static_cast<DebrisSprite*>(TakeObject(kTypeDebris, 0));
        EXPECT_NE(piece, nullptr);
        return piece;
    }
    // A piece started and on the active list.
    DebrisSprite* Launched(Vec3 at, Vec3 v, int32_t bounces, uint8_t flags)
    {
        DebrisSprite* piece = Piece();
        EXPECT_EQ(piece->LaunchPlain(at, GetDebrisArt(1, 0), 100.0f, v.x, v.y, v.z, bounces, 77, flags), 1);
        piece->AddToList(&gActiveEffects);
        return piece;
    }
};

TEST_F(DebrisTest, AShatteredModelThrowsAPieceFromEveryStepthPoint)
{
    Dummy* tank = Target(8, kTypeHeavyTank, {60000, 0, 60000});
    std::vector<Vec3> points;
    for (int i = 0; i < 10; ++i)
        points.push_back({float(10 * i), 200.0f, -50.0f});
    auto model = PointModel(points);
    const Matrix34 m = Placed(tank->m_position);
    ShatterIntoDebris(tank, model.get(), m, 5.0f, 40.0f, -5.0f, 3, kBounceSound);

    std::vector<DebrisSprite*> pieces = Pieces();
    ASSERT_EQ(pieces.size(), 4u);   // points 0, 3, 6, 9
    const int points3[4] = {0, 3, 6, 9};
    const int32_t bounces[4] = {0, 1, 2, 0};
    const float sizes[4] = {100, 400, 300, 200};
    const float k = 20.0f / tank->m_radius;
    for (int n = 0; n < 4; ++n) {
        SCOPED_TRACE(n);
        DebrisSprite* p = pieces[size_t(n)];
        const Vec3 at = {60000.0f + 10.0f * float(points3[n]), 200.0f, 59950.0f};
        EXPECT_EQ(p->m_position.x, at.x);
        EXPECT_EQ(p->m_position.y, at.y);
        EXPECT_EQ(p->m_position.z, at.z);
        EXPECT_EQ(p->m_bouncesLeft, bounces[n]);
        EXPECT_EQ(p->m_sourceGuid, tank->m_guid);
        EXPECT_EQ(p->m_bounceSound, n == 1 || n == 3 ? kBounceSound : kNoBounceSound);
        // Away from the object's centre, the base velocity, a lift of 0..49.
        EXPECT_FLOAT_EQ(p->m_velocity.x, k * (at.x - 60000.0f) + 5.0f);
        EXPECT_FLOAT_EQ(p->m_velocity.z, k * -50.0f - 5.0f);
        const float lift = p->m_velocity.y - (k * 200.0f + 40.0f);
        EXPECT_GE(lift, 0.0f);
        EXPECT_LT(lift, 50.0f);
        EXPECT_EQ(lift, std::floor(lift));
        auto* model = static_cast<BillboardModel*>(p->m_pInstance);
        EXPECT_EQ(model->m_billboard.m_size, sizes[n]);
        const Sequence* art = model->m_pSequence;
        EXPECT_TRUE(art == GetDebrisArt(1, 0) || art == GetDebrisArt(1, 1) || art == GetDebrisArt(1, 2));
    }

    // Each piece bounces as often as it was given, then vanishes; the sounding ones sound
    // at every touch: the piece of point 3 twice, that of point 9 once.
    Frames(200);
    EXPECT_TRUE(Pieces().empty());
    EXPECT_EQ(m_sounds.Count(kBounceSound), 3u);
}

TEST_F(DebrisTest, NoPiecesWithoutAStepTheOptionOrACameraNearby)
{
    Dummy* tank = Target(8, kTypeHeavyTank, {60000, 0, 60000});
    auto model = PointModel({{0, 0, 0}, {1, 1, 1}});
    auto empty = PointModel({});
    const Matrix34 m = Placed(tank->m_position);
    ShatterIntoDebris(tank, model.get(), m, 0, 0, 0, 0, -1);
    ShatterIntoDebris(tank, empty.get(), m, 0, 0, 0, 1, -1);
    ShatterIntoDebris(tank, nullptr, m, 0, 0, 0, 1, -1);
    SetGraphicsOption(12, 0);
    ShatterIntoDebris(tank, model.get(), m, 0, 0, 0, 1, -1);
    SpawnGroundDebris(tank, 20, 0, 0, 0);
    SetGraphicsOption(12, 1);
    m_camera.x = 60000.0f + 24577.0f;
    ShatterIntoDebris(tank, model.get(), m, 0, 0, 0, 1, -1);
    SpawnGroundDebris(tank, 20, 0, 0, 0);
    EXPECT_TRUE(Pieces().empty());
}

TEST_F(DebrisTest, AnObjectOfRadiusZeroThrowsItsPiecesAtTheBaseVelocity)
{
    Dummy* tank = Target(8, kTypeHeavyTank, {60000, 0, 60000});
    tank->m_radius = 0.0f;
    auto model = PointModel({{300, 100, 0}, {-300, 100, 0}});
    ShatterIntoDebris(tank, model.get(), Placed(tank->m_position), 3.0f, 10.0f, 4.0f, 1, -1);
    for (DebrisSprite* p : Pieces()) {
        EXPECT_EQ(p->m_velocity.x, 3.0f);
        EXPECT_EQ(p->m_velocity.z, 4.0f);
        EXPECT_GE(p->m_velocity.y, 10.0f);
        EXPECT_LT(p->m_velocity.y, 60.0f);
        EXPECT_TRUE(std::isfinite(p->m_velocity.y));
    }
    EXPECT_EQ(Pieces().size(), 2u);
}

TEST_F(DebrisTest, APieceFallsBouncesAndEitherVanishesOrRestsNinetyTicks)
{
    // No bounces, no linger: gone at the first touch (the ground is 30 above the terrain).
    DebrisSprite* plain = Launched({60000, 100, 60000}, {0, 0, 0}, 0, 0);
    // With linger it rests where it touched.
    DebrisSprite* resting = Launched({61000, 100, 60000}, {0, 0, 0}, 0, kDebrisLinger);
    // One bounce: it keeps a share of its speed and is nudged by the tick.
    DebrisSprite* bouncing = Launched({62000, 100, 60000}, {0, 20, 0}, 1, 0);

    int32_t touched = -1;
    for (int t = 0; t < 20 && plain->m_live; ++t)
        Frames(1);
    touched = gLastRunTick;
    EXPECT_EQ(plain->m_live, 0);
    EXPECT_EQ(resting->m_live, 1);
    EXPECT_NE(resting->m_flags & kDebrisResting, 0);
    EXPECT_EQ(resting->m_position.y, 30.0f);
    EXPECT_EQ(resting->m_restTick, touched);
    EXPECT_EQ(plain->m_bouncesLeft, 0);
    EXPECT_EQ(plain->m_sourceGuid, 0u);   // cleared by the recycle

    // The bouncing piece: back up with 0.25, 0.45, 0.3 or 0.4 of its speed.
    Vec3 before = bouncing->m_velocity;
    int32_t bounceTick = -1;
    while (bouncing->m_bouncesLeft == 1) {
        before = bouncing->m_velocity;
        Frames(1);
        bounceTick = gLastRunTick;
    }
    const float fall = std::fabs(before.y - 4.0f);
    const float share = bouncing->m_velocity.y / fall;
    EXPECT_TRUE(share == 0.25f || share == 0.45f || share == 0.3f || share == 0.4f) << share;
    const float nudge[4][2] = {{2, -2}, {-2, 2}, {2, 2}, {-2, -2}};
    EXPECT_EQ(bouncing->m_velocity.x, nudge[bounceTick & 3][0]);
    EXPECT_EQ(bouncing->m_velocity.z, nudge[bounceTick & 3][1]);

    // The resting piece goes once 90 ticks have passed since it touched.
    while (gLastRunTick < touched + 90)
        Frames(1);
    EXPECT_EQ(resting->m_live, 1);
    Frames(1);
    EXPECT_EQ(resting->m_live, 0);
}

TEST_F(DebrisTest, PiecesSinkInWaterLikeCellsWithASplashWhenAsked)
{
    for (int cz : {117, 118})
        for (int cx : {117, 118, 119})
            TerrainCellAt(cx, cz).flags = cx == 119 ? 0x40 : 0x10;
    DebrisSprite* splashing = Launched({60000, 100, 60000}, {0, 0, 0}, 2, kDebrisSplash);
    DebrisSprite* quiet = Launched({60300, 100, 60000}, {0, 0, 0}, 2, 0);
    Frames(20);
    EXPECT_EQ(splashing->m_live, 0);
    EXPECT_EQ(quiet->m_live, 0);
    ASSERT_EQ(Bursts().size(), 1u);
    EXPECT_EQ(Bursts()[0]->m_size, 200.0f);   // twice the art's size
    EXPECT_EQ(Bursts()[0]->m_position.x, 60000.0f);
    EXPECT_EQ(m_sounds.Count(31), 1u);

    // Ground debris over such a cell: one splash, no pieces.
    Dummy* mine = Target(8, kTypeMine, {61000, 0, 60000});
    SpawnGroundDebris(mine, 10, 0, 0, 0);
    EXPECT_EQ(Bursts().size(), 2u);
    EXPECT_TRUE(Pieces().empty());
}

TEST_F(DebrisTest, GroundDebrisIsThrownUpUnderTheObject)
{
    Dummy* mine = Target(8, kTypeMine, {60000, 0, 60000});
    int made = 0;
    for (int round = 0; round < 20; ++round) {
        SpawnGroundDebris(mine, 10, 1.0f, 2.0f, 3.0f);
        std::vector<DebrisSprite*> pieces = Pieces();
        EXPECT_LT(pieces.size(), 10u);
        for (size_t i = 0; i < pieces.size(); ++i) {
            DebrisSprite* p = pieces[i];
            const float a = (p->m_position.y - 0.0f) / 2.0f;
            EXPECT_GE(a, 10.0f);
            EXPECT_LT(a, 30.0f);
            EXPECT_EQ(static_cast<BillboardModel*>(p->m_pInstance)->m_billboard.m_size, a);
            EXPECT_EQ(p->m_position.x, 60000.0f);
            EXPECT_EQ(p->m_bouncesLeft, int32_t(i % 3) + 2);
            EXPECT_LE(std::fabs(p->m_velocity.x - 1.0f), 11.0f);
            EXPECT_GE(p->m_velocity.y, 12.0f);
            EXPECT_LT(p->m_velocity.y, 54.0f);
            p->Recycle();
        }
        made += int(pieces.size());
    }
    EXPECT_GT(made, 0);
}

TEST_F(DebrisTest, GroundDebrisTakesTheSnowChunksInSnowLevels)
{
    struct Case {
        int32_t environment;
        const char* name;
        uint16_t frames;
    };
    for (const Case& c : {Case{1, "chnk", 8}, Case{0, "ea01", 10}, Case{3, "ea01", 10}}) {
        gEnvironmentType = c.environment;
        DebrisSprite* piece = Piece();   // the first piece loads the art
        ASSERT_NE(GetDebrisArt(0, 2), nullptr);
        for (int i = 0; i < DebrisArtCount(0); ++i) {
            EXPECT_STREQ(GetDebrisArt(0, i)->m_pName, c.name);
            EXPECT_EQ(GetDebrisArt(0, i)->m_frameCount, c.frames);
        }
        EXPECT_STREQ(GetDebrisArt(1, 1)->m_pName, "db01");
        EXPECT_STREQ(GetDebrisArt(2, 4)->m_pName, "chunk");
        EXPECT_EQ(GetDebrisArt(2, 4)->m_size, 10.0f);
        EXPECT_EQ(GetDebrisArt(3, 0), nullptr);
        EXPECT_EQ(GetDebrisArt(0, 3), nullptr);
        piece->Recycle();
        ClearObjectBank();
    }
    EXPECT_EQ(DebrisArtCount(2), 5);
    EXPECT_EQ(DebrisArtCount(-1), 0);
}

TEST_F(DebrisTest, PiecesOutsideTheWorldGoBackToTheirFreeList)
{
    // A start the grid cannot hold is refused, never the program's end.
    DebrisSprite* piece = Piece();
    EXPECT_EQ(piece->LaunchPlain({-5, 100, 60000}, GetDebrisArt(1, 0), 0, 0, 0, 0, 0, 1, 0), 0);
    EXPECT_EQ(piece->m_live, 0);
    EXPECT_EQ(piece->m_pPrototype->m_next, piece);
    // One flying out of the world's window is recycled.
    DebrisSprite* leaving = Launched({131000, 5000, 60000}, {100, 0, 0}, 0, 0);
    Frames(1);
    EXPECT_EQ(leaving->m_live, 0);
    // Shattering at the edge makes only the pieces inside.
    Dummy* tank = Target(8, kTypeHeavyTank, {100, 0, 60000});
    m_camera.x = 100.0f;
    auto model = PointModel({{-500, 0, 0}, {0, 0, 0}});
    ShatterIntoDebris(tank, model.get(), Placed(tank->m_position), 0, 0, 0, 1, -1);
    EXPECT_EQ(Pieces().size(), 1u);
}

TEST_F(DebrisTest, ATurnedPieceTurnsItsSpriteAboutTheVertical)
{
    DebrisSprite* piece = Piece();
    ASSERT_EQ(piece->Launch({60000, 500, 60000}, 512, GetDebrisArt(1, 0), 0, 0, 0, 0, 0, 1, kDebrisTurned), 1);
    const float* m = piece->m_pInstance->m_matrix;
    const float expected[12] = {CosineOf(512), 0, SineOf(512), 60000, 0, 1, 0, 500, -SineOf(512), 0, CosineOf(512), 60000};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(m[i], expected[i]) << i;
    // Its own size when none is given.
    EXPECT_EQ(static_cast<BillboardModel*>(piece->m_pInstance)->m_billboard.m_size, GetDebrisArt(1, 0)->m_size);
    piece->Recycle();
}

}  // namespace
