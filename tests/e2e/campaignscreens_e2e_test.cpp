// The campaign screens in the real program on the demo content: SOLO > CAMPAIGN's select
// screen, campaign 2 picked and launched, the map's opening (the exits turning, then the tabs
// and the money line), SUPPORT's "+" and "-" on EXTRA LIVES, R & D's solid and wireframe models and a
// purchase, and BACK's question.
#include "support/frames.h"
#include "support/process.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr UiRect kSecondButton{174, 66, 354, 176};
constexpr UiRect kLaunch{150, 400, 330, 420};
constexpr UiRect kTopExit{587, 286, 611, 310};
constexpr UiRect kTabs{460, 325, 580, 445};
constexpr UiRect kMoneyLine{220, 439, 420, 451};
constexpr UiRect kLivesCount{330, 70, 357, 86};
constexpr UiRect kCurrentView{208, 51, 426, 219};
constexpr UiRect kNextView{461, 51, 599, 189};
constexpr UiRect kBox{221, 181, 418, 298};

int Count(const CapturedFrame& f, const UiRect& r, uint8_t colour)
{
    int n = 0;
    for (int32_t y = r.top; y <= r.bottom; ++y)
        for (int32_t x = r.left; x <= r.right; ++x)
            n += f.At(x, y) == colour;
    return n;
}

int Differing(const CapturedFrame& a, const CapturedFrame& b, const UiRect& r)
{
    int n = 0;
    for (int32_t y = r.top; y <= r.bottom; ++y)
        for (int32_t x = r.left; x <= r.right; ++x)
            n += a.At(x, y) != b.At(x, y);
    return n;
}

TEST(CampaignScreensE2eTest, SelectLaunchOpenTheMapAndBuyOnTheTechPages)
{
    TempDir dir;
    ASSERT_TRUE(CopyDemoContent(dir));
    const std::string script =
        "3000 click 180 170\n4000 click 465 345\n"                       // SOLO > CAMPAIGN
        "6000 click 264 121\n7000 click 240 410\n"                       // campaign 2, LAUNCH
        "12000 click 520 405\n13500 click 403 78\n14600 click 373 78\n"  // SUPPORT, + and - on EXTRA LIVES
        "15000 click 520 375\n16500 click 110 277\n17500 click 524 218\n" // R & D, SOLDIER, BUY
        "19000 click 520 335\n21500 click 600 385\n23000 click 380 275\n" // CAMPAIGN, BACK, NO
        "24500 quit\n";
    const std::vector<uint32_t> times = {5500, 6500, 7600, 8500, 11500, 13000, 14200, 16000, 17000, 18500, 21000, 22500};
    std::vector<CapturedFrame> f;
    ProcessResult r = RunFrontEndAt(dir, script, times, &f, {{"TESSAROK_RUN_LIMIT_MS", "40000"}});
    EXPECT_EQ(r.status, 0) << r.output;
    ASSERT_EQ(f.size(), times.size());
    const CapturedFrame &select = f[0], &picked = f[1], &mapStart = f[2], &mapLater = f[3], &mapOpen = f[4],
                        &support = f[5], &bought = f[6], &research = f[7], &soldier = f[8], &researched = f[9],
                        &map = f[10], &box = f[11];
    // The select screen: campaign 2's button pressed, then LAUNCH.
    EXPECT_GT(Differing(select, picked, kSecondButton), 500);
    EXPECT_GT(Differing(select, picked, kLaunch), 100);
    // The map: the exits turn while the frame opens; the tabs and the money line come after.
    EXPECT_GT(Differing(mapStart, mapLater, kTopExit), 0);
    EXPECT_GT(Differing(mapStart, mapOpen, kTabs), 500);
    EXPECT_GT(Differing(mapStart, mapOpen, kMoneyLine), 10);
    // SUPPORT: "+" on EXTRA LIVES changes the count and the money line ("-" gives it back).
    EXPECT_GT(Differing(support, bought, kLivesCount), 0);
    EXPECT_GT(Differing(support, bought, kMoneyLine), 0);
    // R & D: the next level as outlines in colour 251, the current one solid (no outlines).
    EXPECT_GT(Count(research, kNextView, 251), 20);
    EXPECT_EQ(Count(research, kCurrentView, 251), 0);
    EXPECT_GT(Differing(research, soldier, kCurrentView), 100);   // another model
    EXPECT_GT(Differing(soldier, researched, kMoneyLine), 0);       // BUY took the price
    // BACK asks before the campaign is left: the box over the map.
    EXPECT_GT(Differing(map, box, kBox), 5000);
}

}  // namespace
