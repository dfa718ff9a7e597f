// The real program plays the demo's fog-of-war level and a player works the overhead map:
// R opens it black but round the Wraith, a click selects the own citadel, a pad and an
// upgrade are chosen, Shift and a click set a waypoint, the right button leaves; after a
// drive the map opens again with more of it uncovered. The run ends cleanly.
#include "support/frames.h"
#include "support/menuscript.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Display mode 1: the map area of the layout, and the demo's ground ramp (128 .. 143) its
// picture is drawn in; the waypoint's diamond in 246.
constexpr int32_t kLeft = 175, kTop = 2, kRight = 638, kBottom = 460;

struct MapLook {
    bool overhead = false;
    int64_t revealed = 0;   // ground pixels of the map area
    int64_t waypoint = 0;   // colour 246 pixels round the waypoint
};

constexpr int32_t kWaypointX = 450, kWaypointY = 330;

MapLook LookAt(const CapturedFrame& f)
{
    MapLook look;
    int64_t black = 0, ground = 0;
    for (int32_t y = kTop + 1; y < kBottom; y += 2)
        for (int32_t x = kLeft + 1; x < kRight; x += 2) {
            uint8_t p = f.At(x, y);
            black += p == 0;
            ground += p >= 128 && p < 144;
        }
    const int64_t area = int64_t((kBottom - kTop) / 2) * ((kRight - kLeft) / 2);
    look.overhead = black > area / 2 && ground > 0;
    look.revealed = ground;
    for (int32_t y = kWaypointY - 12; y <= kWaypointY + 12; ++y)
        for (int32_t x = kWaypointX - 12; x <= kWaypointX + 12; ++x)
            look.waypoint += f.At(x, y) == 246;
    return look;
}

// A script whose mouse moves are the overhead map's raw cursor moves.
class MapScript {
public:
    void At(int ms, const std::string& line) { m_text += std::to_string(ms) + " " + line + "\n"; }
    // The cursor to (x, y): first into the top-left corner, where it stops, then there.
    void MoveTo(int ms, int32_t x, int32_t y)
    {
        At(ms, "mouse -4000 -4000");
        At(ms + 20, "mouse " + std::to_string(x) + " " + std::to_string(y));
    }
    void Click(int ms, int32_t x, int32_t y)
    {
        MoveTo(ms, x, y);
        At(ms + 60, "press left");
        At(ms + 110, "release left");
    }
    const std::string& Text() const { return m_text; }

private:
    std::string m_text;
};

TEST(OverheadMapE2eTest, TheMapOpensFoggedSelectsTheCitadelSetsAWaypointAndShowsMoreAfterADrive)
{
    TempDir dir;
    ASSERT_TRUE(CopyDemoContent(dir));
    MapScript s;
    s.At(3000, "key R");
    s.Click(3600, 522, 345);   // the own citadel
    s.Click(4200, 71, 178);    // pad 1
    s.Click(4800, 53, 358);    // the heavy-tank upgrade
    s.At(6000, "keydown LSHIFT");
    s.Click(6100, kWaypointX, kWaypointY);
    s.At(6400, "keyup LSHIFT");
    s.MoveTo(6600, 600, 60);   // the cursor off the waypoint
    s.At(7500, "press right");
    s.At(7550, "release right");
    s.At(8000, "keydown W");
    s.At(16000, "keyup W");
    s.At(16500, "key R");
    s.At(18500, "quit");

    std::vector<std::pair<int, MapLook>> looks;
    ProcessResult r = RunGameCapturing(dir, {"fogmap.lfl"}, s.Text(), 1400, 10,
                                       [&](int n, const CapturedFrame& f) { looks.push_back({n, LookAt(f)}); });
    ASSERT_EQ(r.status, 0) << r.output;
    for (const char* report : {"runtime error", "Sanitizer"})
        EXPECT_EQ(r.output.find(report), std::string::npos) << report << "\n" << r.output;

    // Two stretches of overhead frames with the cockpit between them.
    std::vector<std::vector<MapLook>> stretches;
    bool inside = false;
    for (auto& [n, look] : looks) {
        if (look.overhead && !inside)
            stretches.emplace_back();
        if (look.overhead)
            stretches.back().push_back(look);
        inside = look.overhead;
    }
    ASSERT_EQ(stretches.size(), 2u);
    // The waypoint's diamond blinks in 246 on the first visit.
    int64_t diamond = 0;
    for (const MapLook& l : stretches[0])
        diamond = std::max(diamond, l.waypoint);
    EXPECT_GT(diamond, 10);
    // After the drive more of the map is uncovered.
    EXPECT_GT(stretches[1].back().revealed, stretches[0].back().revealed * 11 / 10);
}

}  // namespace
