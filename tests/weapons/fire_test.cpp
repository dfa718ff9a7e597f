// Fires: growth with the flame's foot on the ground, burning for a duration or until told,
// shrinking and going out, burning down and putting out (also after the fire has gone),
// the fire option and art, and a start outside the world.
#include "weapons/fireeffect.h"

#include "render/billboardmodel.h"
#include "ui/sequence.h"
#include "weaponworld.h"
#include "world/objects/typecodes.h"

#include <vector>

namespace {

constexpr uint32_t kFireOption = 0x10000000;

class FireTest : public WeaponWorld {
protected:
    // A fire 90 wide and 120 tall on the ground at height 50, on the active list.
    FireEffect* Fire(int32_t duration, Vec3 at = {60000, 50, 60000})
    {
        auto* fire = static_cast<FireEffect*>(static_cast<EffectObject*>(TakeObject(kTypeFire, 0)));
        EXPECT_NE(fire, nullptr);
        if (!fire || !fire->Start(at, 90.0f, 120.0f, duration))
            return nullptr;
        fire->AddToList(&gActiveEffects);
        return fire;
    }
    static const Billboard& BillboardOf(FireEffect* fire)
    {
        return static_cast<BillboardModel*>(fire->m_pInstance)->m_billboard;
    }
    // One-tick frames until the fire is out, with the tick its state changed at.
    static std::vector<std::pair<int32_t, int32_t>> Run(FireEffect* fire, int limit = 400)
    {
        std::vector<std::pair<int32_t, int32_t>> changes = {{fire->m_state, 0}};
        for (int t = 1; t <= limit && fire->m_live; ++t) {
            EffectFrame(1);
            const int32_t state = fire->m_live ? fire->m_state : -1;
            if (state != changes.back().first)
                changes.push_back({state, t});
        }
        return changes;
    }
};

TEST_F(FireTest, AFireGrowsBurnsForItsDurationShrinksAndGoesOut)
{
    using Changes = std::vector<std::pair<int32_t, int32_t>>;
    struct Case {
        int32_t duration;
        Changes changes;   // state from the frame of that tick on; -1 recycled
    };
    const Case cases[] = {
        {100, {{kFireGrowing, 0}, {kFireBurning, 20}, {kFireShrinking, 80}, {-1, 101}}},
        // The growth takes the rest: shrinking on the first burning tick.
        {30, {{kFireGrowing, 0}, {kFireBurning, 20}, {kFireShrinking, 21}, {-1, 42}}},
        // Shorter than the growth: the same, never a fire that burns until told.
        {19, {{kFireGrowing, 0}, {kFireBurning, 20}, {kFireShrinking, 21}, {-1, 42}}},
    };
    for (const Case& c : cases) {
        FireEffect* fire = Fire(c.duration);
        ASSERT_NE(fire, nullptr);
        EXPECT_EQ(Run(fire), c.changes) << c.duration;
    }
}

TEST_F(FireTest, AFireThatBurnsUntilToldBurnsUntilItIsBurntDown)
{
    FireEffect* fire = Fire(kFireBurnsUntilTold);
    ASSERT_NE(fire, nullptr);
    for (int i = 0; i < 500; ++i)
        EffectFrame(1);
    EXPECT_EQ(fire->m_state, kFireBurning);
    EXPECT_EQ(fire->m_duration, kFireBurnsUntilTold);
    fire->BurnDown();
    EXPECT_EQ(fire->m_step, 20);
    const auto changes = Run(fire);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1], std::make_pair(-1, 21));
}

TEST_F(FireTest, TheFlameGrowsAndShrinksWithItsFootOnTheGround)
{
    FireEffect* fire = Fire(60, {60000, 50, 60000});
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->m_centreHeight, 110.0f);
    const Billboard& b = BillboardOf(fire);
    EXPECT_EQ(b.m_size, 0.0f);
    EXPECT_EQ(b.m_height, 0.0f);
    float lastHeight = 0.0f;
    for (int t = 1; t <= 19; ++t) {
        EffectFrame(1);
        const float f = float(t + 1) / 21.0f;
        EXPECT_FLOAT_EQ(b.m_size, 90.0f * f) << t;
        EXPECT_FLOAT_EQ(b.m_height, 120.0f * f) << t;
        EXPECT_GT(b.m_height, lastHeight);
        lastHeight = b.m_height;
        // The sprite stands on its centre: its bottom stays at the start's height.
        EXPECT_NEAR(fire->m_position.y - b.m_height * 0.5f, 50.0f, 1e-3f) << t;
        EXPECT_EQ(fire->m_pInstance->m_matrix[7], fire->m_position.y);
    }
    EffectFrame(1);
    EXPECT_EQ(fire->m_state, kFireBurning);
    EXPECT_EQ(b.m_height, 120.0f);
    EXPECT_EQ(fire->m_position.y, 110.0f);
    lastHeight = b.m_height;
    fire->BurnDown();
    while (fire->m_live) {
        EffectFrame(1);
        if (fire->m_live) {
            EXPECT_LT(b.m_height, lastHeight + 1.0f);
            lastHeight = b.m_height;
            EXPECT_NEAR(fire->m_position.y - b.m_height * 0.5f, 50.0f, 1e-3f);
        }
    }
}

TEST_F(FireTest, PuttingOutRecyclesALiveFireAndOnlyMarksOneThatHasGone)
{
    FireEffect* fire = Fire(kFireBurnsUntilTold);
    ASSERT_NE(fire, nullptr);
    fire->Extinguish();
    EXPECT_EQ(fire->m_live, 0);
    EXPECT_EQ(fire->m_state, kFireOut);
    EXPECT_EQ(fire->m_pPrototype->m_next, fire);
    EXPECT_EQ(ActiveEffects(kTypeFire), 0);

    FireEffect* gone = Fire(30);
    ASSERT_EQ(gone, fire);   // from the free list
    Run(gone);
    EXPECT_EQ(gone->m_live, 0);
    gone->Extinguish();
    EXPECT_EQ(gone->m_state, kFireOut);
    EXPECT_EQ(gone->m_pPrototype->m_next, gone);   // still the head: not put back twice
    EXPECT_EQ(gone->m_next ? gone->m_next->m_prev : gone, gone);
    EXPECT_EQ(gone->m_position.x, 0.0f);
}

TEST_F(FireTest, FiresHaveTheFireOptionAndArtAndNeverStartOutsideTheWorld)
{
    FireEffect* fire = Fire(50);
    ASSERT_NE(fire, nullptr);
    const auto* model = static_cast<BillboardModel*>(fire->m_pInstance);
    EXPECT_EQ(model->m_billboard.m_polygon.flags & kFireOption, kFireOption);
    const auto* prototype = static_cast<BillboardModel*>(fire->m_pPrototype->m_pInstance);
    EXPECT_EQ(prototype->m_billboard.m_polygon.flags & kFireOption, kFireOption);
    ASSERT_NE(model->m_pSequence, nullptr);
    EXPECT_STREQ(model->m_pSequence->m_pName, "fire");
    EXPECT_EQ(model->m_pSequence->m_frameCount, 10);
    EXPECT_EQ(model->m_pSequence->m_flags, 5);

    auto* outside = static_cast<FireEffect*>(static_cast<EffectObject*>(TakeObject(kTypeFire, 0)));
    ASSERT_NE(outside, nullptr);
    EXPECT_EQ(outside->Start({60000, 0, 131072}, 90.0f, 120.0f, 50), 0);
    EXPECT_EQ(outside->m_live, 0);
    EXPECT_EQ(outside->m_pPrototype->m_next, outside);
}

}  // namespace
