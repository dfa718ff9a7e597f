// The citadel mine masks on synthetic terrains: rings, runs, the reach test, the share of
// long runs, saving and loading, and the diagnostic dump.
#include "mission/level.h"
#include "mission/map.h"
#include "platform/debuglog.h"
#include "render/terrain.h"
#include "units/citadel.h"
#include "world/paths/areapath.h"
#include "world/paths/localpath.h"
#include "world/paths/minemask.h"
#include "world/maths/util3d.h"

#include "pathsupport.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Cell = std::pair<int, int>;

// Ring k in mask coordinates and walking order, drawn here on its own: the midpoint circle
// of radius 16 + k around (40, 40), walked from (40, 40 + r) trying (+1, 0), (+1, +1),
// (+1, -1), (0, +1), (0, -1), (-1, 0), (-1, +1), (-1, -1).
Cells RingCells(int k)
{
    int r = 16 + k;
    std::set<Cell> set;
    auto plot = [&](int dx, int dz) { set.insert({40 + dx, 40 + dz}); };
    plot(0, r);
    plot(0, -r);
    plot(r, 0);
    plot(-r, 0);
    int x = 0, y = r;
    float d = 1.0f - float(r);
    while (x < y) {
        ++x;
        if (d < 0) {
            d += float(2 * x + 1);
        } else {
            --y;
            d += float(2 * (x - y) + 1);
        }
        for (int sx : {1, -1})
            for (int sy : {1, -1}) {
                plot(sx * x, sy * y);
                plot(sx * y, sy * x);
            }
    }
    Cells ring{{40, 40 + r}};
    set.erase(ring[0]);
    const int steps[8][2] = {{1, 0}, {1, 1}, {1, -1}, {0, 1}, {0, -1}, {-1, 0}, {-1, 1}, {-1, -1}};
    for (;;) {
        bool moved = false;
        for (auto& s : steps) {
            Cell next{ring.back().first + s[0], ring.back().second + s[1]};
            if (set.erase(next)) {
                ring.push_back(next);
                moved = true;
                break;
            }
        }
        if (!moved)
            return ring;
    }
}

class MineMaskTest : public testing::Test {
protected:
    CitadelSite sites[2];
    CitadelSite* sitePointers[2] = {&sites[0], &sites[1]};

    void SetUp() override
    {
        ASSERT_EQ(AllocTerrainCells(), 1);
        SetCentre(0, 128, 128);
        SetCentre(1, 60, 190);
        gCitadelSites = sitePointers;
        gCitadelSiteCount = 1;
        gImperiumMinePercentChance = 66;
        FillRandom({0.5f});
    }
    void TearDown() override
    {
        gCitadelMineMasks.Free();
        gCitadelSites = nullptr;
        gCitadelSiteCount = 0;
        FreeTerrain();
    }

    // The claim rectangle whose middle lies in terrain cell (x, z).
    void SetCentre(int site, int x, int z)
    {
        sites[site].m_claimLowerX = float(x * 512 + 256 - 1500);
        sites[site].m_claimUpperX = float(x * 512 + 256 + 1500);
        sites[site].m_claimLowerZ = float(z * 512 + 100 - 700);
        sites[site].m_claimUpperZ = float(z * 512 + 100 + 700);
    }

    static void FillRandom(const std::vector<float>& pattern)
    {
        for (int i = 0; i < 1024; ++i)
            gRandomTable[i] = pattern[size_t(i) % pattern.size()];
        gRandomIndex = 0;
    }

    // Blocks every cell of ring k of the citadel at (cx, cz) but the run of ring indices
    // start .. start + length - 1 (wrapping).
    static void LeaveRun(int k, int start, int length, int cx = 128, int cz = 128)
    {
        Cells ring = RingCells(k);
        int n = int(ring.size());
        for (int i = 0; i < n; ++i) {
            int offset = ((i - start) % n + n) % n;
            if (offset >= length)
                TerrainCellAt(ring[size_t(i)].first - 40 + cx, ring[size_t(i)].second - 40 + cz).flags = kTerrainBlocked;
        }
    }

    static std::set<Cell> Marked(int citadel)
    {
        std::set<Cell> marked;
        for (int z = 0; z < kMineMaskSize; ++z)
            for (int x = 0; x < kMineMaskSize; ++x)
                if (gCitadelMineMasks.IsMarked(citadel, x, z))
                    marked.insert({x, z});
        return marked;
    }

    // The ring cells of indices first .. last (wrapping).
    static std::set<Cell> RingSpan(int k, int first, int last)
    {
        Cells ring = RingCells(k);
        int n = int(ring.size());
        std::set<Cell> cells;
        for (int i = first;; ++i) {
            cells.insert(ring[size_t((i % n + n) % n)]);
            if ((i % n + n) % n == (last % n + n) % n)
                break;
        }
        return cells;
    }
};

} // namespace

TEST(MineRings, EveryRingFitsItsListAndClosesAroundTheCentre)
{
    for (int k = 0; k < kMineRings; ++k) {
        Cells ring = RingCells(k);
        EXPECT_LE(int(ring.size()), 96 + 6 * k) << k;
        EXPECT_GT(int(ring.size()), 5 * (16 + k)) << k;
        EXPECT_LE(std::abs(ring.back().first - 40) + std::abs(ring.back().second - 56 - k), 2) << k;
    }
    // The top of the first ring, from (40, 56) towards larger x.
    Cells ring = RingCells(0);
    Cells top(ring.begin(), ring.begin() + 10);
    EXPECT_EQ(top, (Cells{{40, 56}, {41, 56}, {42, 56}, {43, 56}, {44, 55}, {45, 55}, {46, 55}, {47, 54}, {48, 54}, {49, 53}}));
}

TEST_F(MineMaskTest, FreeSurroundingsGiveAnEmptyMask)
{
    ASSERT_EQ(gAreaPathfinder.BuildAreaGrid(), 1);
    ASSERT_EQ(gCitadelMineMasks.m_count, 1);
    EXPECT_TRUE(Marked(0).empty());
}

TEST_F(MineMaskTest, NoCitadelsGiveNoMasks)
{
    gCitadelSiteCount = 0;
    ASSERT_EQ(gAreaPathfinder.BuildAreaGrid(), 1);
    EXPECT_EQ(gCitadelMineMasks.m_count, 0);
    EXPECT_EQ(gCitadelMineMasks.m_masks, nullptr);
}

TEST_F(MineMaskTest, RunsMarkTheirCellsWithFreeSurroundings)
{
    struct Case {
        int start, length;
        int first, last;   // the ring indices expected marked
    };
    const Case cases[] = {
        // Four cells: the two at the ends touch the blocked ring cells beside them.
        {1, 4, 2, 3},
        // Eight cells: the first and the last are dropped, the six inner ones marked.
        {1, 8, 2, 7},
        // Twelve cells: each of the ten inner ones with the set share (a draw of 0.5 < 66%).
        {1, 12, 2, 11},
        // A run across the end of the list wraps to its start.
        {-2, 4, -1, 0},
        {1, 24, 2, 23},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(AllocTerrainCells(), 1);
        LeaveRun(0, c.start, c.length);
        FillRandom({0.5f});
        ASSERT_EQ(gAreaPathfinder.BuildAreaGrid(), 1);
        EXPECT_EQ(Marked(0), RingSpan(0, c.first, c.last)) << c.length << " from " << c.start;
        EXPECT_EQ(gRandomIndex, c.length > 10 ? c.length - 2 : 0) << c.length;
    }
}

TEST_F(MineMaskTest, RunsTooShortOrTooLongGetNoMarks)
{
    for (int length : {1, 25, 40}) {
        ASSERT_EQ(AllocTerrainCells(), 1);
        LeaveRun(3, 5, length);
        ASSERT_EQ(gAreaPathfinder.BuildAreaGrid(), 1);
        EXPECT_TRUE(Marked(0).empty()) << length;
        EXPECT_EQ(gRandomIndex, 0);
    }
}

TEST_F(MineMaskTest, TheShareOfLongRunsFollowsThePercentage)
{
    struct Case {
        int percent, length;
        std::vector<float> draws;
        int marked;
    };
    const Case cases[] = {
        {0, 12, {0.0f}, 0},
        {0, 10, {0.0f}, 8},   // runs of up to 10 take no share
        {100, 12, {0.9999999f}, 10},
        {66, 12, {0.5f, 0.9f}, 5},   // every other draw is below 66
        {66, 12, {0.66f}, 0},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(AllocTerrainCells(), 1);
        LeaveRun(10, 20, c.length);
        gImperiumMinePercentChance = c.percent;
        FillRandom(c.draws);
        ASSERT_EQ(gAreaPathfinder.BuildAreaGrid(), 1);
        std::set<Cell> marked = Marked(0);
        EXPECT_EQ(int(marked.size()), c.marked) << c.percent << "% of " << c.length;
        std::set<Cell> inner = RingSpan(10, 21, 20 + c.length - 2);
        for (const Cell& m : marked)
            EXPECT_TRUE(inner.count(m));
    }
}

TEST_F(MineMaskTest, ARunThatCannotReachTheCentreGetsNoMarks)
{
    // A closed box around the centre.
    for (int i = -3; i <= 3; ++i) {
        TerrainCellAt(128 + i, 125).flags = kTerrainBlocked;
        TerrainCellAt(128 + i, 131).flags = kTerrainBlocked;
        TerrainCellAt(125, 128 + i).flags = kTerrainBlocked;
        TerrainCellAt(131, 128 + i).flags = kTerrainBlocked;
    }
    LeaveRun(0, 1, 8);
    ASSERT_EQ(gAreaPathfinder.BuildAreaGrid(), 1);
    EXPECT_TRUE(Marked(0).empty());
    // The search ran out of calls and is left behind for the next start to discard.
    EXPECT_NE(gLocalPathfinder.GetSearchId(), 0);
}

TEST_F(MineMaskTest, EachCitadelGetsItsOwnMask)
{
    gCitadelSiteCount = 2;
    LeaveRun(0, 1, 8, 60, 190);
    ASSERT_EQ(gAreaPathfinder.BuildAreaGrid(), 1);
    ASSERT_EQ(gCitadelMineMasks.m_count, 2);
    EXPECT_TRUE(Marked(0).empty());
    EXPECT_EQ(Marked(1), RingSpan(0, 2, 7));
}

TEST_F(MineMaskTest, SavedMasksLoadByteForByte)
{
    gCitadelSiteCount = 2;
    LeaveRun(0, 1, 8, 60, 190);
    LeaveRun(5, 30, 12);
    ASSERT_EQ(gAreaPathfinder.BuildAreaGrid(), 1);
    SaveBytes bytes = SavedBytes([](SaveStream& s) { gCitadelMineMasks.Save(s); });
    ASSERT_EQ(bytes.size(), 8 + 2 * (4 + 800u));
    std::vector<uint8_t> first(gCitadelMineMasks.m_masks[0], gCitadelMineMasks.m_masks[0] + 800);
    std::vector<uint8_t> second(gCitadelMineMasks.m_masks[1], gCitadelMineMasks.m_masks[1] + 800);

    gCitadelMineMasks.Free();
    ASSERT_EQ(LoadFrom(bytes, [](SaveStream& s) { return gCitadelMineMasks.Load(s); }), 1);
    ASSERT_EQ(gCitadelMineMasks.m_count, 2);
    EXPECT_EQ(std::vector<uint8_t>(gCitadelMineMasks.m_masks[0], gCitadelMineMasks.m_masks[0] + 800), first);
    EXPECT_EQ(std::vector<uint8_t>(gCitadelMineMasks.m_masks[1], gCitadelMineMasks.m_masks[1] + 800), second);
    EXPECT_EQ(SavedBytes([](SaveStream& s) { gCitadelMineMasks.Save(s); }), bytes);
}

TEST_F(MineMaskTest, MasksOfAnotherMapOrCutShortAreRefused)
{
    gCitadelSiteCount = 2;
    ASSERT_EQ(gAreaPathfinder.BuildAreaGrid(), 1);
    SaveBytes good = SavedBytes([](SaveStream& s) { gCitadelMineMasks.Save(s); });

    std::vector<SaveBytes> bad;
    for (int32_t count : {1, 3, -1, 0x7FFFFFFF}) {
        SaveBytes b = good;
        PutInt(b, 4, count);
        bad.push_back(b);
    }
    for (size_t cut = 0; cut < good.size(); cut += 37)
        bad.push_back(SaveBytes(good.begin(), good.begin() + long(cut)));
    for (const SaveBytes& b : bad) {
        EXPECT_EQ(LoadFrom(b, [](SaveStream& s) { return gCitadelMineMasks.Load(s); }), 0) << b.size();
        EXPECT_EQ(gCitadelMineMasks.m_count, 0);
        EXPECT_EQ(gCitadelMineMasks.m_masks, nullptr);
    }
    gCitadelSiteCount = 0;
    SaveBytes none = SavedBytes([](SaveStream& s) { s.WriteInt(0); });
    EXPECT_EQ(LoadFrom(none, [](SaveStream& s) { return gCitadelMineMasks.Load(s); }), 1);
}

TEST_F(MineMaskTest, TheDumpDrawsRowsAndColumnsFromTheHighEnd)
{
    setenv("TESSAROK_DEBUG", "1", 1);
    if (!DebugLogEnabled())
        GTEST_SKIP() << "the debug log was switched off before this test";
    LeaveRun(0, 1, 8);
    ASSERT_EQ(gAreaPathfinder.BuildAreaGrid(), 1);
    testing::internal::CaptureStderr();
    gCitadelMineMasks.Dump(0);
    gCitadelMineMasks.Dump(5);   // no such citadel: nothing
    std::string text = testing::internal::GetCapturedStderr();
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 80u);
    for (const std::string& line : lines)
        ASSERT_EQ(line.size(), 80u);
    auto at = [&](int x, int z) { return lines[size_t(79 - z)][size_t(79 - x)]; };
    EXPECT_EQ(at(42, 56), 'M');
    EXPECT_EQ(at(47, 54), 'M');
    EXPECT_EQ(at(41, 56), ' ');   // a free run cell beside a blocked one
    EXPECT_EQ(at(40, 56), 'X');   // a blocked ring cell
    EXPECT_EQ(at(40, 40), ' ');
}
