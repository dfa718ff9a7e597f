// Flashes: the envelope through its states (all zero, held, released, the delay), the size,
// the behaviours, the tracking kinds (following, losing the target, the keep-alive, the
// cockpit point), the starts that cannot be made (no declaration, no block, outside the
// world); the shape instances on the polygon pool (the reserve rule, a shape that does not
// fit), the projection, and the clip's pieces.
#include "weapons/flash.h"

#include "player/wraith.h"
#include "render/view.h"
#include "weaponworld.h"
#include "weapons/effectshape.h"
#include "weapons/flashdecl.h"
#include "weapons/flashshape.h"
#include "weapons/settings.h"
#include "world/sides/humanplayer.h"
#include "world/objects/typecodes.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

class FlashTest : public WeaponWorld {
protected:
    void SetUp() override
    {
        WeaponWorld::SetUp();
        SetSettingsMessageSink(Collect, &m_messages);
        // The bank's flash set-up; the fixture's archive holds no flash.stg.
        for (uint8_t type : {kTypeFlash, kTypeTrackingFlash, kTypeAnchoredFlash})
            static_cast<EffectObject*>(TakeObject(type, 0))->Recycle();
    }
    void TearDown() override
    {
        WeaponWorld::TearDown();
        SetSettingsMessageSink(nullptr, nullptr);
    }
    void Declare(const std::string& text)
    {
        ReadSettingsText("test.stg", text.data(), text.size());
        EXPECT_TRUE(m_messages.empty()) << m_messages[0];
    }
    template <class T = FlashEffect>
    T* Take(uint8_t type = kTypeFlash)
    {
        return static_cast<T*>(static_cast<EffectObject*>(TakeObject(type, 0)));
    }
    // One update of the elapsed ticks, as the effect step makes it.
    static void Update(Flash* f, int32_t elapsed = 1) { f->CatchUp(gPrevFrameTick, elapsed); }
    static FlashShapeInstance* Shape(FlashEffect* f) { return static_cast<FlashShapeInstance*>(f->m_pInstance); }

    static void Collect(const char* text, void* data) { static_cast<std::vector<std::string>*>(data)->push_back(text); }
    std::vector<std::string> m_messages;
};

const Vec3 kAt = {60000, 100, 60000};

TEST_F(FlashTest, TheEnvelopeRunsDelayAttackSustainAndDecayByTheElapsedTicks)
{
    Declare("BEGIN SHAPE S END\n"
            "BEGIN FLASH ZERO STATIC_SHAPE S END\n"
            "BEGIN FLASH STEPS STATIC_SHAPE S SET ATTACK 2 SET SUSTAIN 1 SET DECAY 2 END\n");
    // All zero: the first update passes every state and recycles the flash.
    FlashEffect* zero = Take();
    ASSERT_EQ(zero->Start(kAt, 0, FindFlashIndex("ZERO")), 1);
    EXPECT_EQ(zero->m_state, kFlashDelay);
    Update(zero);
    EXPECT_EQ(zero->m_live, 0);
    EXPECT_EQ(zero->m_state, kFlashFinished);
    EXPECT_EQ(zero->m_pInstance, nullptr);   // its block is back in the pool
    EXPECT_EQ(gFlashBlockPools[0].m_freeCount, kStaticShapeBlocks);

    struct Step {
        uint32_t state;
        float alpha;
    };
    const Step steps[] = {{kFlashDelay, 0.0f},  {kFlashAttack, 0.5f}, {kFlashAttack, 1.0f},
                          {kFlashSustain, 1.0f}, {kFlashDecay, 0.5f},  {kFlashDecay, 0.0f}};
    FlashEffect* flash = Take();
    ASSERT_EQ(flash->Start(kAt, 2, FindFlashIndex("STEPS")), 1);
    for (const Step& s : steps) {
        Update(flash);
        EXPECT_EQ(flash->m_state, s.state);
        EXPECT_FLOAT_EQ(flash->m_alpha, s.alpha);
        EXPECT_FLOAT_EQ(Shape(flash)->m_alpha, s.alpha);
    }
    Update(flash);
    EXPECT_EQ(flash->m_live, 0);

    // The same in one update of many ticks: the states are passed in one loop.
    FlashEffect* late = Take();
    ASSERT_EQ(late->Start(kAt, 2, FindFlashIndex("STEPS")), 1);
    Update(late, 4);
    EXPECT_EQ(late->m_state, kFlashSustain);
    Update(late, 10);
    EXPECT_EQ(late->m_live, 0);
}

TEST_F(FlashTest, AHeldFlashStaysFullUntilReleasedAndThenDecays)
{
    Declare("BEGIN SHAPE S END BEGIN FLASH HOLD STATIC_SHAPE S SET ALPHA 0.8 SET DECAY 4 END");
    FlashEffect* flash = Take();
    ASSERT_EQ(flash->Start(kAt, 0, 0), 1);
    flash->Hold();
    for (int i = 0; i < 50; ++i)
        Update(flash);
    EXPECT_EQ(flash->m_state, kFlashSustain);
    EXPECT_FLOAT_EQ(flash->m_alpha, 0.8f);
    flash->Release();
    for (float alpha : {0.6f, 0.4f, 0.2f, 0.0f}) {
        Update(flash);
        EXPECT_EQ(flash->m_state, kFlashDecay);
        EXPECT_NEAR(flash->m_alpha, alpha, 1e-6f);
    }
    Update(flash);
    EXPECT_EQ(flash->m_live, 0);
}

TEST_F(FlashTest, DuringItsDelayAFlashNeitherGrowsNorDrawsAndItsSizeStopsAtZero)
{
    Declare("BEGIN SHAPE S END\n"
            "BEGIN FLASH SHRINK STATIC_SHAPE S SET STARTHEIGHT 30 SET DELTAHEIGHT -10 SET DELTAWIDTH 5 SET SUSTAIN 20 END\n");
    FlashEffect* flash = Take();
    ASSERT_EQ(flash->Start(kAt, 5, 0), 1);
    FlashShapeInstance* shape = Shape(flash);
    shape->m_screenX = -123.0f;
    Update(flash);
    Update(flash);
    EXPECT_EQ(flash->m_state, kFlashDelay);
    EXPECT_EQ(flash->m_height, 30.0f);
    EXPECT_EQ(flash->m_width, 800.0f);
    flash->Draw();
    EXPECT_EQ(shape->m_screenX, -123.0f);   // not even projected

    // After the delay: 20, 10, 0, and 0 it stays; the width grows.
    FlashEffect* now = Take();
    ASSERT_EQ(now->Start(kAt, 0, 0), 1);
    for (float h : {20.0f, 10.0f, 0.0f, 0.0f, 0.0f}) {
        Update(now);
        EXPECT_EQ(now->m_height, h);
        EXPECT_EQ(Shape(now)->m_height, h);
    }
    EXPECT_EQ(now->m_width, 825.0f);
}

TEST_F(FlashTest, TheBehavioursTurnPulseMoveAndPlaceTheFlash)
{
    Declare("BEGIN SHAPE S END\n"
            "BEGIN FLASH SPIN ROTATING_SHAPE S SET ROTATIONSPEED 2000 SET SUSTAIN 99 END\n"
            "BEGIN FLASH FALL STATIC_SHAPE S POSITION 10 20 30 MOVE 4 8 0 GRAVITY 0 -2 0 SET SUSTAIN 99 END\n"
            "BEGIN FLASH PULSE STATIC_SHAPE S PULSE_SIZE 50 8 SET SUSTAIN 99 END\n");
    FlashEffect* spin = Take();
    ASSERT_EQ(spin->Start(kAt, 0, FindFlashIndex("SPIN")), 1);
    auto* rotating = static_cast<RotatingShapeInstance*>(spin->m_pInstance);
    ASSERT_EQ(rotating->m_shapeKind, 1u);
    const int32_t first = rotating->m_angle;
    EXPECT_GE(first, 0);
    EXPECT_LT(first, 2048);
    Update(spin, 3);
    // Whole turns taken off until it is within 0..2048.
    int64_t expected = first + 6000;
    while (expected > 2048)
        expected -= 2048;
    EXPECT_EQ(rotating->m_angle, expected);

    // The offset once at the start; then the motion under gravity, turned by the heading the
    // start drew.
    FlashEffect* fall = Take();
    ASSERT_EQ(fall->Start(kAt, 0, FindFlashIndex("FALL")), 1);
    EXPECT_EQ(fall->m_position.y, 120.0f);
    EXPECT_EQ(fall->m_position.x, 60010.0f);
    const int32_t h = fall->m_heading;
    EXPECT_FLOAT_EQ(fall->m_velocity.x, CosineOf(h) * 4.0f);
    EXPECT_FLOAT_EQ(fall->m_velocity.z, SineOf(h) * 4.0f);
    const Vec3 v0 = fall->m_velocity;
    Update(fall, 2);
    EXPECT_FLOAT_EQ(fall->m_velocity.y, 8.0f - 4.0f);
    EXPECT_FLOAT_EQ(fall->m_position.y, 120.0f + 2.0f * 4.0f);
    EXPECT_FLOAT_EQ(fall->m_position.x, 60010.0f + 2.0f * v0.x);
    // The world's edge holds it inside.
    fall->m_velocity = {-200000.0f, 0.0f, 0.0f};
    Update(fall);
    EXPECT_EQ(fall->m_position.x, 1.0f);
    EXPECT_EQ(fall->m_live, 1);

    // The size pulse: the sine of the phase before its step, the phase a step per update.
    FlashEffect* pulse = Take();
    ASSERT_EQ(pulse->Start(kAt, 0, FindFlashIndex("PULSE")), 1);
    Update(pulse);
    Update(pulse);
    const int32_t step = GetFlash(FindFlashIndex("PULSE"))->m_pulseSizeStep;
    EXPECT_EQ(pulse->m_sizePhase, 2 * step);
    EXPECT_FLOAT_EQ(Shape(pulse)->m_height, 800.0f + SineOf(step) * 50.0f);
}

TEST_F(FlashTest, AShockwaveLiesFlatAndTurnsToTheGround)
{
    Declare("BEGIN SHAPE S END BEGIN FLASH WAVE SHOCKWAVE_SHAPE S GROUND_ALIGNED SET SUSTAIN 9 END");
    FlashEffect* wave = Take();
    ASSERT_EQ(wave->Start(kAt, 0, 0), 1);
    auto* shock = static_cast<ShockwaveShapeInstance*>(wave->m_pInstance);
    // On flat ground the normal is up: columns (-1, 0, 0), (0, 0, 1), (0, 1, 0).
    const float flat[12] = {-1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0};
    for (int i : {0, 1, 2, 4, 5, 6, 8, 9, 10})
        EXPECT_FLOAT_EQ(shock->m_matrix[i], flat[i]) << i;
    // A tilted normal: the tangent is normalised, the binormal t x n.
    const float s = std::sqrt(0.5f);
    shock->AlignToNormal({s, s, 0.0f});
    EXPECT_FLOAT_EQ(shock->m_matrix[1], 0.0f);   // t = (0, 0, 1)
    EXPECT_FLOAT_EQ(shock->m_matrix[9], 1.0f);
    EXPECT_FLOAT_EQ(shock->m_matrix[0], -s);      // b = t x n = (-s, s, 0)
    EXPECT_FLOAT_EQ(shock->m_matrix[4], s);
    shock->Project(kAt);
    EXPECT_EQ(shock->m_matrix[3], kAt.x);
    EXPECT_EQ(shock->m_point.z, kAt.z);
}

TEST_F(FlashTest, TrackingFlashesFollowTheirTargetAndEndWithIt)
{
    Declare("BEGIN SHAPE S END BEGIN FLASH T STATIC_SHAPE S SET DECAY 3 END");
    Dummy* target = Target(8, kTypeHeavyTank, {50000, 0, 50000});
    target->m_matrix = {{{1, 0, 0, 50000}, {0, 1, 0, 0}, {0, 0, 1, 50000}}};
    auto* flash = Take<TrackingFlash>(kTypeTrackingFlash);
    ASSERT_EQ(flash->Start(kAt, 0, 0), 1);
    EXPECT_EQ(flash->m_hold, 1);
    flash->SetTarget(target);
    flash->SetTargetPosition(0, 300, 10);
    uint8_t keepAlive = 1;
    flash->m_pKeepAlive = &keepAlive;
    for (int i = 0; i < 20; ++i)
        Update(flash);
    EXPECT_EQ(flash->m_state, kFlashSustain);
    EXPECT_EQ(flash->m_position.x, 50000.0f);
    EXPECT_EQ(flash->m_position.y, 300.0f);
    EXPECT_EQ(flash->m_position.z, 50010.0f);
    ObjectRoot* cell = gWorldGrid.GetCell(kLayerEffects, 50000 >> 12, 50010 >> 12);
    EXPECT_EQ(cell->m_next, flash);
    // The target moves; the flash with it. The starter lets go: the decay.
    target->m_matrix.m[0][3] = 51000.0f;
    keepAlive = 0;
    Update(flash);
    EXPECT_EQ(flash->m_position.x, 51000.0f);
    EXPECT_EQ(flash->m_state, kFlashDecay);
    EXPECT_EQ(flash->m_timer, 2);

    // A target whose GUID changed was recycled and reused: the flash ends.
    auto* anchored = Take<AnchoredFlash>(kTypeAnchoredFlash);
    ASSERT_EQ(anchored->Start(kAt, 0, 0), 1);
    EXPECT_EQ(anchored->m_hold, 0);
    anchored->SetTarget(target);
    Update(anchored);
    EXPECT_EQ(anchored->m_live, 1);
    target->m_guid += 64;
    Update(anchored);
    EXPECT_EQ(anchored->m_live, 0);
}

TEST_F(FlashTest, OnTheLocalWraithInTheCockpitItDrawsLowInTheViewAtAQuarterOfItsSize)
{
    Declare("BEGIN SHAPE S END BEGIN FLASH T STATIC_SHAPE S SET STARTSIZE 400 SET SUSTAIN 9 END");
    auto* wraith = static_cast<WraithUnit*>(static_cast<WorldObject*>(TakeObject(kTypeWraith, 0)));
    ASSERT_NE(wraith, nullptr);
    auto* human = static_cast<HumanPlayer*>(gPlayers[0]);
    human->m_pWraith = wraith;
    SetViewParams(&gViewParams, 320, 240, 640, 480, 0, 400, 0, 640);
    auto* flash = Take<TrackingFlash>(kTypeTrackingFlash);
    ASSERT_EQ(flash->Start(kAt, 0, 0), 1);
    flash->SetTarget(wraith);
    Update(flash);
    FlashShapeInstance* shape = Shape(flash);
    m_camera.mode = kCameraCockpit;
    flash->Draw();
    EXPECT_EQ(shape->m_screenX, 320.0f);
    EXPECT_EQ(shape->m_screenY, 340.0f);   // 85 % down the view
    EXPECT_EQ(shape->m_depth, 165.0f);
    EXPECT_EQ(shape->m_height, 400.0f);     // put back after the drawing
    EXPECT_EQ(shape->m_width, 400.0f);
    // From any other camera it is drawn where it is.
    m_camera.mode = kCameraFixed;
    flash->Draw();
    EXPECT_NE(shape->m_depth, 165.0f);
    human->m_pWraith = nullptr;
    delete wraith;
}

TEST_F(FlashTest, AFlashThatCannotStartGoesBackToItsFreeList)
{
    // No declaration at all.
    FlashEffect* none = Take();
    EXPECT_EQ(none->Start(kAt, 0, 0), 0);
    EXPECT_EQ(none->m_live, 0);
    EXPECT_EQ(none->m_pPrototype->m_next, none);

    // No shape declared: the flashes run with nothing to draw.
    Declare("BEGIN FLASH NOSHAPE SET SUSTAIN 9 END BEGIN FLASH OK SET SUSTAIN 9 END");
    // An index outside the table; a position outside the world.
    FlashEffect* bad = Take();
    EXPECT_EQ(bad->Start(kAt, 0, 7), 0);
    EXPECT_EQ(bad->Start({-10, 0, 5000}, 0, 1), 0);
    EXPECT_EQ(bad->m_pInstance, nullptr);
    EXPECT_EQ(gFlashBlockPools[0].m_freeCount, kStaticShapeBlocks);

    FlashEffect* empty = Take();
    ASSERT_EQ(empty->Start(kAt, 0, 0), 1);
    EXPECT_EQ(Shape(empty)->m_polygons.m_count, 0);
    Update(empty);
    EXPECT_EQ(empty->m_live, 1);

    // The static blocks run out at 100 (one is the empty flash's).
    std::vector<FlashEffect*> flashes;
    for (int i = 0; i < kStaticShapeBlocks - 1; ++i) {
        flashes.push_back(Take());
        ASSERT_EQ(flashes.back()->Start(kAt, 0, 1), 1) << i;
    }
    FlashEffect* extra = Take();
    EXPECT_EQ(extra->Start(kAt, 0, 1), 0);
    EXPECT_EQ(extra->m_live, 0);
    EXPECT_EQ(gFlashBlockPools[0].m_refusals, 1);
    flashes.back()->Recycle();
    EXPECT_EQ(Take()->Start(kAt, 0, 1), 1);
}

TEST_F(FlashTest, OrdinaryShapesLeaveTheLastHundredRecordsToReserveShapes)
{
    Declare("BEGIN SHAPE ONE END BEGIN SHAPE STASH USE_SECRET_STASH END BEGIN SHAPE BIG SET NUMPOLYS 150 END");
    NodeList& free = gPolygonPool->freeList;
    ASSERT_EQ(free.m_count, kPolygonRecordCount);
    // Hold records aside until the pool has the count.
    std::vector<void*> held;
    auto leave = [&](int32_t count) {
        while (free.m_count > count)
            held.push_back(free.Remove(free.First()));
        while (free.m_count < count && !held.empty()) {
            free.Append(held.back());
            held.pop_back();
        }
    };
    struct Case {
        int32_t free;
        const char* shape;
        int result;
        int32_t freeAfter;
    };
    const Case cases[] = {
        {101, "ONE", 1, 100}, {100, "ONE", 0, 100}, {100, "STASH", 1, 99},
        {1, "STASH", 1, 0},   {0, "STASH", 0, 0},   {120, "BIG", 0, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.shape) + " from " + std::to_string(c.free));
        leave(c.free);
        auto* shape = new FlashShapeInstance;
        EXPECT_EQ(shape->SetShape(FindShapeIndex(c.shape)), c.result);
        EXPECT_EQ(free.m_count, c.freeAfter);
        EXPECT_EQ(shape->m_polygons.m_count, c.result ? GetShape(FindShapeIndex(c.shape))->m_polygonCount : 0);
        delete shape;   // its records back
        EXPECT_EQ(free.m_count, c.free);
    }
    leave(kPolygonRecordCount);
    EXPECT_GT(gPolygonPool->refusals, 0);
}

TEST_F(FlashTest, AShapeIsProjectedThroughTheCameraAndNothingNearerThanTenIsQueued)
{
    Declare("BEGIN SHAPE S SET NUMPOLYS 3 END");
    SetViewParams(&gViewParams, 320, 240, 640, 480, 0, 480, 0, 640);
    const float view[12] = {1, 0, 0, -60000, 0, 1, 0, -100, 0, 0, 1, -60000};
    memcpy(gCameraView, view, sizeof view);
    auto* shape = new FlashShapeInstance;
    ASSERT_EQ(shape->SetShape(0), 1);
    shape->m_width = shape->m_height = 50.0f;
    // 1000 ahead and 100 to the left: left of the centre by focal x 100 / 1000.
    shape->Project({60100, 100, 61000});
    EXPECT_EQ(shape->m_depth, 1000.0f);
    EXPECT_FLOAT_EQ(shape->m_invDepth, 0.001f);
    EXPECT_FLOAT_EQ(shape->m_screenX, 320.0f - gViewParams.focal * 100.0f / 1000.0f);
    EXPECT_FLOAT_EQ(shape->m_screenY, 240.0f);
    const int32_t free = gPolygonPool->freeList.m_count;
    shape->Render();   // queued for the clip, which keeps nothing
    EXPECT_EQ(gPolygonPool->freeList.m_count, free);
    for (const NodeList& list : gPolygonPool->drawLists)
        EXPECT_EQ(list.m_count, 0);

    // 5 units ahead: only the depth is kept.
    shape->Project({60100, 100, 60005});
    EXPECT_EQ(shape->m_depth, 5.0f);
    EXPECT_FLOAT_EQ(shape->m_screenX, 320.0f - gViewParams.focal * 100.0f / 1000.0f);
    shape->Render();
    EXPECT_EQ(gPolygonPool->freeList.m_count, free);
    delete shape;
    memcpy(gCameraView, kIdentityMatrix, sizeof view);
}

// The clip against one edge, with a test that says which vertices are out (vertex word 1).
TEST_F(FlashTest, TheClipRebuildsTheInsidePartOnRecordsOfTheSplitList)
{
    Declare("BEGIN SHAPE S END");
    auto outside = [](const FlashPolygon* p, int v, float) { return int(p->vertices[v] == 1); };
    auto cut = [](FlashPolygon* piece, const FlashPolygon*, int inside, int, float) {
        piece->vertices[0] = uint32_t(100 + inside);
    };
    struct Case {
        uint32_t out[3];
        int kept;
        int32_t pieces;
    };
    const Case cases[] = {
        {{0, 0, 0}, 1, 0}, {{1, 0, 0}, 0, 2}, {{0, 1, 1}, 0, 1}, {{1, 1, 0}, 0, 1}, {{1, 1, 1}, 0, 0},
    };
    for (const Case& c : cases) {
        auto* shape = new FlashShapeInstance;
        FlashPolygon polygon = {kFlashPolygonTextured, {c.out[0], c.out[1], c.out[2]}, 7};
        EXPECT_EQ(ClipTriangle(&polygon, &shape->m_split, cut, outside, 0.0f), c.kept);
        ASSERT_EQ(shape->m_split.m_count, c.pieces);
        for (ListNode* n = shape->m_split.First(); n; n = shape->m_split.Next(n)) {
            const auto* piece = static_cast<const FlashPolygon*>(n->data);
            EXPECT_EQ(piece->flags, kFlashPolygonTextured);
            EXPECT_EQ(piece->texture, 7u);
            EXPECT_GE(piece->vertices[0], 100u);
        }
        const int32_t free = gPolygonPool->freeList.m_count;
        shape->Render();   // the split records go back at the next render
        EXPECT_EQ(gPolygonPool->freeList.m_count, free + c.pieces);
        delete shape;
    }
    // The clip of the game keeps nothing and makes no piece.
    FlashPolygon polygon = {};
    NodeList split;
    split.Init(gEffectNodePool);
    EXPECT_EQ(ClipAndQueue(&polygon, &split), 0);
    EXPECT_EQ(split.m_count, 0);
    split.Destroy();
    ReleaseFlashDrawLists();
}

TEST_F(FlashTest, TheEffectStepAdvancesFlashesByTheElapsedTicksAtOnce)
{
    Declare("BEGIN SHAPE S END BEGIN FLASH F STATIC_SHAPE S SET ATTACK 4 SET SUSTAIN 4 SET DECAY 4 END");
    FlashEffect* flash = Take();
    ASSERT_EQ(flash->Start(kAt, 0, 0), 1);
    EXPECT_EQ(gActiveEffects.m_pListNext, flash);
    gLastRunTick = gPrevFrameTick + 3;
    RunTickObjects(3);
    EXPECT_EQ(flash->m_state, kFlashAttack);
    EXPECT_FLOAT_EQ(flash->m_alpha, 0.75f);
    gPrevFrameTick = gLastRunTick;
    gLastRunTick += 10;
    RunTickObjects(10);
    EXPECT_EQ(flash->m_live, 0);
}

}  // namespace
