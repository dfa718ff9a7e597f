// The map file: start slots and the Wraiths, the version block, citadel sites with their
// claims and pads, object rows (owners, types, variants, heights, names and columns), movement
// paths, gate and checkpoint lines, teleporters, restoring a saved game, and files that are
// cut, corrupted or written with other line ends.
#include "mission/mapfixture.h"

#include "player/wraith.h"
#include "units/checkpoint.h"
#include "units/citadel.h"
#include "units/gate.h"
#include "units/upgrade.h"
#include "units/energybuilding.h"
#include "units/neutralbuilding.h"
#include "units/unitbuilding.h"
#include "weapons/mines.h"
#include "world/paths/localpath.h"
#include "world/units/unit.h"
#include "world/objects/typecodes.h"

#include <cmath>

namespace {

using MapFileTest = MapWorld;

// Map coordinates count cells of 512 world units. The height argument is not scaled, so Cells(12,
// 14) is (6144, 0, 7168) and a height has to be given in world units.
Vec3 Cells(float x, float z, float y = 0.0f) { return Vec3{x * 512.0f, y, z * 512.0f}; }

// This has to return void because ASSERT_NE leaves the function with a plain return. A null object
// ends this helper alone; the calling test goes on, and the text in what tells the failing call
// apart from the others.
void ExpectAt(const WorldObject* o, const Vec3& p, const char* what)
{
    ASSERT_NE(o, nullptr) << what;
    EXPECT_FLOAT_EQ(o->m_position.x, p.x) << what;
    EXPECT_FLOAT_EQ(o->m_position.y, p.y) << what;
    EXPECT_FLOAT_EQ(o->m_position.z, p.z) << what;
}

TEST_F(MapFileTest, StartLinesGiveTheImperiumsStartAndTheHumansTheirWraiths)
{
    ASSERT_EQ(Load(BaseMap()), 1);
    // The start line gives cells, so 5120 is 10 cells times 512.
    EXPECT_FLOAT_EQ(gImperiumStart.x, 5120.0f);
    EXPECT_FLOAT_EQ(gImperiumStart.z, 5120.0f);
    EXPECT_FLOAT_EQ(gHumanStarts[0].x, 20.5f * 512);
    EXPECT_FLOAT_EQ(gHumanStarts[1].z, 50.5f * 512);
    // A full turn is 2048 heading units, so 90 degrees is 90 / 360 * 2048 = 512. For the second
    // human -90 gives -512, and adding a full turn makes it 1536.
    EXPECT_EQ(gHumanStartHeadings[0], 512);
    EXPECT_EQ(gHumanStartHeadings[1], 1536);   // -90 degrees wraps
    for (int slot : {0, 1}) {
        WraithUnit* wraith = Human(slot)->m_pWraith;
        ExpectAt(wraith, gHumanStarts[slot], "the Wraith");
        EXPECT_EQ(wraith->OwnerSlot(), slot);
        EXPECT_EQ(Human(slot)->m_pControlledVehicle, wraith);
        EXPECT_EQ(Human(slot)->m_pCameraSubject, wraith);
        EXPECT_EQ(wraith->m_heading, gHumanStartHeadings[slot]);
    }
    // The count leaves out the Imperium's line. Slot 2 has no start line, so its player is left
    // without a Wraith.
    EXPECT_EQ(Human(2)->m_pWraith, nullptr);
    EXPECT_EQ(CountMapStartSlots("test.slk"), 2);
    // The pathfinders' grids are built from the map's terrain: deep ground that refuses
    // placement bars the way.
    EXPECT_TRUE(IsObstacleCell(3, 3));
    EXPECT_FALSE(IsObstacleCell(5, 5));
}

// With a single start line there is no separate line for the Imperium, so the human is placed from
// the same one. Its heading of 33 degrees, which would be about 187 units, is not taken over: the
// human's heading is expected to be 0.
TEST_F(MapFileTest, OneStartLineServesBothSidesAndSelectsWeaponsZeroAndOne)
{
    AddPoolInstances(kTypeWraith, 0, 1);
    // Entry 21 is the Wraith's type, and the instances waiting in its pool hang behind the
    // prototype. Keeping the pointer lets the test prove below that the load took this very
    // instance.
    auto* waiting = static_cast<WraithUnit*>(static_cast<WorldObject*>(gObjectTypes[21].prototypes[0]->m_next));
    // The value 7 is neither of the expected ones, so the zero and one found after the load must
    // have been written by it and cannot be left over from the pool.
    waiting->m_selectedTypes[0] = waiting->m_selectedTypes[1] = 7;
    kit::MapFile map = BaseMap();
    map.starts = {{12, 14, 33}};
    gStartSlotOwner[0] = -1;   // the single start goes to player slot 0 all the same
    ASSERT_EQ(Load(map), 1);
    ExpectAt(Human(0)->m_pWraith, Cells(12, 14), "the Wraith");
    EXPECT_EQ(Human(0)->m_pWraith, waiting);
    EXPECT_EQ(gHumanStartHeadings[0], 0);
    EXPECT_EQ(waiting->m_selectedTypes[0], 0);
    EXPECT_EQ(waiting->m_selectedTypes[1], 1);
    EXPECT_EQ(Human(1)->m_pWraith, nullptr);
    EXPECT_EQ(CountMapStartSlots("test.slk"), 1);
}

// The first line is the Imperium's, so nine lines fill slots 0 to 7. The load and the separate
// count are checked side by side because both apply this limit, but they answer differently when
// it is passed.
TEST_F(MapFileTest, NineStartLinesAreEightHumanStartsAndTenRefuseTheMap)
{
    kit::MapFile map = BaseMap();
    map.starts.clear();
    for (int k = 0; k < 9; ++k)
        map.starts.push_back({float(k), float(2 * k), 0});
    // A human start is used when its slot has an owner, so the remaining slots are given to the
    // players of the same number before loading.
    for (int slot = 2; slot < 8; ++slot)
        gStartSlotOwner[slot] = slot;
    ASSERT_EQ(Load(map), 1);
    EXPECT_EQ(CountMapStartSlots("test.slk"), 8);
    ExpectAt(Human(7)->m_pWraith, Cells(8, 16), "the eighth Wraith");
    ClearMap();

    struct Case {
        int lines, slots;
    };
    // From two lines on the count is the lines less one, so five lines give 4. With one line or
    // none it is still 1, because the Imperium's line then serves the human too.
    for (Case c : {Case{0, 1}, Case{2, 1}, Case{3, 2}, Case{5, 4}}) {
        kit::MapFile m = BaseMap();
        // The builder is given at least one start, so the zero case first writes a line and then
        // has its count changed in the text.
        m.starts.resize(size_t(std::max(c.lines, 1)), {1, 1, 0});
        kit::Bytes bytes = kit::BuildMapFile(m);
        std::string text(bytes.Data().begin(), bytes.Data().end());
        // Searching from the end finds the section's own count and not the earlier header entry
        // that also starts with "slots". The replacement has the same 8 characters, so the offsets
        // held in the header stay right.
        if (c.lines == 0)   // "slots 0" still carries the Imperium's line
            text.replace(text.rfind("slots 1\n"), 8, "slots 0\n");
        Write(std::vector<uint8_t>(text.begin(), text.end()));
        EXPECT_EQ(CountMapStartSlots("test.slk"), c.slots) << c.lines << " lines";
    }

    // The tenth line makes the load return 0, while counting the slots of the same file ends the
    // program with a message that names the number found.
    map.starts.push_back({9, 9, 0});
    ASSERT_EQ(Load(map), 0);
    EXPECT_EXIT(CountMapStartSlots("test.slk"), testing::ExitedWithCode(1), "this has 10");
}

// Death tests run their statement in a child process, so the exits here leave this process and its
// globals as they were, and one test can go through several of them.
TEST_F(MapFileTest, ABadStartLineOrHeaderEndsTheProgram)
{
    kit::Bytes bytes = kit::BuildMapFile(BaseMap());
    std::string text(bytes.Data().begin(), bytes.Data().end());
    // Both strings are 12 characters long, so nothing after them moves and the word that is no
    // number is the sole thing wrong with the file.
    text.replace(text.rfind("20.5 30.5 90"), 12, "20.5 north 9");
    Write(std::vector<uint8_t>(text.begin(), text.end()));
    EXPECT_EXIT(LoadMapFile(), testing::ExitedWithCode(1), "Bad slk file line \"20.5 north 9");
    // This file stops after its first two lines. Counting its slots ends the program, but
    // LoadMapFile, called on the same file further down, returns 0 and leaves the decision to its
    // caller.
    Write({'#', '\n', 'S', 'L', 'I', 'C', 'K', '\n'});
    EXPECT_EXIT(CountMapStartSlots("test.slk"), testing::ExitedWithCode(1), "grids.test.slk");
    EXPECT_EXIT(CountMapStartSlots("absent.slk"), testing::ExitedWithCode(1), "absent.slk");
    EXPECT_EQ(LoadMapFile(), 0);
    CopyString(gSlkFileName, "absent.slk", sizeof gSlkFileName);
    EXPECT_EQ(LoadMapFile(), 0);
    EXPECT_EXIT(ExitForBadMap(), testing::ExitedWithCode(1), "absent.slk");
}

// Versions below 1.05 have no block, and 1.1 counts as later than 1.05. One byte that could be
// spacing is skipped ahead of the block's binary count, so a count whose low byte is a line feed
// is misread.
TEST_F(MapFileTest, TheVersionBlockIsReadFrom105OnAndLosesALeadingSpacingByte)
{
    struct Case {
        const char* version;
        std::vector<uint32_t> values;
        int loaded;
    };
    // In the last case the count 10 is stored as 0A 00 00 00 and its first byte is skipped. The
    // next four bytes are 00 00 00 and the 01 that begins the first value, which, low byte first,
    // make 0x01000000.
    const Case cases[] = {
        {"1.00", {}, 1},
        {"1.04", {}, 1},
        {"1.05", {0xDEADBEEF, 7}, 1},
        {"1.05", {}, 1},
        {"1.1", {1, 2, 3}, 1},
        // A count of 10 begins with a line feed, which the skip takes: the count read is
        // 0x01000000 and the values run out.
        {"1.05", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0},
    };
    for (const Case& c : cases) {
        kit::MapFile map = BaseMap();
        map.version = c.version;
        map.blockValues = c.values;
        map.objects = {{}};
        // Row index 165 is scenery variant 0. Looking for the object at (3, 4) shows that a load
        // reported as good also went on to read its rows.
        map.objects[0].typeIndex = 165;
        map.objects[0].x = 3;
        map.objects[0].z = 4;
        EXPECT_EQ(Load(map), c.loaded) << c.version << " with " << c.values.size() << " values";
        if (c.loaded) {
            EXPECT_NE(ObjectAt(3, 4), nullptr) << c.version;
        }
        ClearMap();
    }
    // A block that ends early refuses the map.
    kit::MapFile map = BaseMap();
    map.version = "1.05";
    map.blockValues = {1, 2, 3};
    kit::Bytes bytes = kit::BuildMapFile(map);
    std::string text(bytes.Data().begin(), bytes.Data().end());
    // The six characters of "block\n" are passed over, so this position is the first byte of the
    // count.
    size_t block = text.find("block\n") + 6;
    // The count takes 4 bytes and is kept; the 12 bytes after it are the three 4-byte values.
    text.erase(block + 4, 12);   // the count says 3, no values follow
    Write(std::vector<uint8_t>(text.begin(), text.end()));
    EXPECT_EQ(LoadMapFile(), 0);
}

// Builds one citadel section with known numbers that the tests compare against. The base becomes
// pad 0 of the site and each kind adds one more pad, so three kinds make four pads.
kit::MapCitadelDef Citadel(int owner, std::vector<int> kinds, bool withValue = true, int value = 7000)
{
    kit::MapCitadelDef c;
    c.owner = owner;
    c.withClaimValue = withValue;
    c.claimValue = value;
    // The claim lies wholly inside this rectangle, so the site's bounds must come out as the
    // rectangle's own: x from 2, z up to 7.
    c.rects = {{2, 2, 6, 7}};
    c.claim = {6, 4, 3, 2};   // corners in any order
    c.base = {4.5f, 4.5f, 90};
    // The step is added before the value is used, so the first pad stands at 3.5, the second at
    // 4.5 and so on.
    float x = 2.5f;
    for (int kind : kinds)
        c.pads.push_back({x += 1.0f, 6.25f, 180, kind});
    return c;
}

TEST_F(MapFileTest, CitadelSitesTakeTheirClaimsPadsAndUpgradesFromTheMap)
{
    kit::MapFile map = BaseMap();
    map.citadels = {
        Citadel(0, {11, 3, 0}),            // the first human's, with a light tank building
        Citadel(4, {11, 12, 2}, false),    // the Imperium's: the light tank kinds stay empty
        Citadel(8, {}),                    // entry 8 of the start-slot table: the Imperium too
        Citadel(-1, {5}),                  // nobody's
        Citadel(12, {1}),                  // an owner outside -1..9
        Citadel(2, {1}),                   // a start slot nobody took
        Citadel(1, {2, 13, 1}),            // kind 2 is not available to this player; 13 is no kind
    };
    // A tech level of -1 makes the upgrade of type 37 unavailable to player 1. It has to be set
    // before the load, because the upgrades are chosen while the sites are made.
    gPlayers[1]->m_techLevels[gObjectTypes[37].techLevelSlot] = -1;
    ASSERT_EQ(Load(map), 1);
    ASSERT_EQ(gCitadelSiteCount, 7);
    // Sites keep the order of the file, and -1 here stands for no owner. File owner 4 becomes
    // player 8. File owner 8 becomes player 8 as well, although the same 8 in an object row
    // becomes player 9, so the two translations must stay apart.
    const int owners[7] = {0, 8, 8, -1, -1, -1, 1};
    for (int i = 0; i < 7; ++i) {
        CitadelSite* site = gCitadelSites[i];
        EXPECT_EQ(site->m_id, i);
        EXPECT_EQ(site->m_owner, owners[i] < 0 ? nullptr : gPlayers[owners[i]]) << "site " << i;
    }
    CitadelSite* first = gCitadelSites[0];
    EXPECT_EQ(first->m_claimValue, 7000);
    // Site 1 was written without a claim value, and 5000 is what a site gets then.
    EXPECT_EQ(gCitadelSites[1]->m_claimValue, 5000);
    // The claim was given as x 6 to 3 and z 4 to 2. The lower corner takes the smaller of each
    // pair and the upper corner the larger.
    EXPECT_FLOAT_EQ(first->m_claimLowerX, 3 * 512.0f);
    EXPECT_FLOAT_EQ(first->m_claimLowerZ, 2 * 512.0f);
    EXPECT_FLOAT_EQ(first->m_claimUpperX, 6 * 512.0f);
    EXPECT_FLOAT_EQ(first->m_claimUpperZ, 4 * 512.0f);
    // One extra rectangle becomes the bounding box (widened by the claim).
    EXPECT_EQ(first->m_rectCount, 0);
    EXPECT_FLOAT_EQ(first->m_bounds.maxZ, 7 * 512.0f);
    EXPECT_FLOAT_EQ(first->m_bounds.minX, 2 * 512.0f);
    ASSERT_EQ(first->m_padCount, 4);
    // The map gives a pad x, z and a heading but no height, so the height comes from the terrain
    // at that point.
    for (int pad = 0; pad < 4; ++pad) {
        const Vec3& p = first->m_padPoints[pad];
        EXPECT_FLOAT_EQ(p.y, GetTerrainHeight(p.x, p.z)) << "pad " << pad;
        EXPECT_GT(p.y, 0.0f);
    }
    EXPECT_FLOAT_EQ(first->m_padPoints[0].x, 4.5f * 512);
    EXPECT_FLOAT_EQ(first->m_padPoints[3].z, 6.25f * 512);
    EXPECT_EQ(first->m_padHeadings[0], 512);
    EXPECT_EQ(first->m_padHeadings[1], 1024);
    // No upgrade pads were listed for this site, which leaves the base as its one pad.
    EXPECT_EQ(gCitadelSites[2]->m_padCount, 1);

    // Starts at pad 1 because pad 0 is the base. A pad without an upgrade is reported as 0, the
    // same number the map uses for an empty pad.
    auto kinds = [](int site) {
        const CitadelSite* s = gCitadelSites[site];
        std::vector<int> out;
        for (int pad = 1; pad < s->m_padCount; ++pad)
            out.push_back(s->m_pPadUpgrades[pad] ? s->m_pPadUpgrades[pad]->GetKind() : 0);
        return out;
    };
    EXPECT_EQ(kinds(0), (std::vector<int>{11, 3, 0}));
    // An upgrade that its owner cannot have leaves the pad in place but empty, so the later kinds
    // keep their pads: {11, 12, 2} becomes {0, 0, 2} for the Imperium.
    EXPECT_EQ(kinds(1), (std::vector<int>{0, 0, 2}));
    // Kind 5 was asked for, but a site without an owner gets no upgrades.
    EXPECT_EQ(kinds(3), (std::vector<int>{0}));
    EXPECT_EQ(kinds(6), (std::vector<int>{0, 0, 1}));
}

TEST_F(MapFileTest, NoMapCitadelGoesToAHumanWhenTheLevelSaysSoOrWhileRestoring)
{
    kit::MapFile map = BaseMap();
    map.citadels = {Citadel(0, {11}), Citadel(4, {2})};
    // The flag takes the owner away from the human's site and leaves the Imperium's alone. The
    // site itself is still made.
    gNoMapCitadelsForHumans = 1;
    ASSERT_EQ(Load(map), 1);
    EXPECT_EQ(gCitadelSites[0]->m_owner, nullptr);
    EXPECT_EQ(gCitadelSites[1]->m_owner, gPlayers[8]);
    ClearMap();
    // The flag is cleared again so that the missing owners in the second half can be due to the
    // open save file alone.
    gNoMapCitadelsForHumans = 0;
    // An open file is enough to make the load a restoring one, even an empty one.
    gSaveFile = tmpfile();
    ASSERT_EQ(Load(map), 1);
    EXPECT_EQ(gCitadelSites[0]->m_owner, nullptr);
    EXPECT_EQ(gCitadelSites[1]->m_owner, nullptr);
    // Kind 2 is one the Imperium does receive in an ordinary load, so the empty pad shows that
    // restoring puts up no upgrades from the map.
    EXPECT_EQ(gCitadelSites[1]->m_pPadUpgrades[1], nullptr);
}

TEST_F(MapFileTest, AMapHoldsAtMostThirtyTwoCitadels)
{
    kit::MapFile map = BaseMap();
    map.citadels.assign(32, Citadel(-1, {0}));
    ASSERT_EQ(Load(map), 1);
    EXPECT_EQ(gCitadelSiteCount, 32);
    ClearMap();
    map.citadels.push_back(Citadel(-1, {0}));
    // The site past the limit refuses the whole map and is not just dropped. Using rfind with
    // position 0 below tests how the message begins, leaving the byte number after it open.
    EXPECT_EQ(Load(map), 0);
    // The failure says where the file stopped, after what is wrong.
    EXPECT_EQ(std::string(MapFailure()).rfind("more than 32 citadels (in the line before byte ", 0), 0u)
        << MapFailure();
    ClearMap();
}

// Each case damages one line of a good map. A citadel section is read strictly, unlike object and
// path rows, where a row that does not convert is passed over and the load goes on.
TEST_F(MapFileTest, CitadelSectionsThatDoNotConvertRefuseTheMap)
{
    struct Case {
        const char* what;
        std::string from, to;
    };
    // Three numbers after "citadel" are the least that convert, as the claim value may be left
    // out. The count 40000 would turn into 40000 - 65536 = -25536 in a signed 16-bit number, and
    // since negative counts are empty, it would pass as a map without citadels if it were narrowed
    // before the check.
    const Case cases[] = {
        {"four upgrade pads", "citadel 0 1 3 7000", "citadel 0 1 4 7000"},
        {"two values", "citadel 0 1 3 7000", "citadel 0 1"},
        {"no num_citadels", "num_citadels 1", "citadels 1"},
        {"a short rectangle", "2 2 6 7\n", "2 2 6\n"},
        {"no claim", "claim\n", "clam\n"},
        {"a base without numbers", "base 4.5", "base four"},
        {"no upgrades line", "upgrades\n", "upgrade\n"},
        {"a pad without its kind", "3.5 6.25 180 11", "3.5 6.25 180"},
        {"more sites than written", "num_citadels 1", "num_citadels 2"},
        {"more sites than a 16-bit count", "num_citadels 1", "num_citadels 40000"},
    };
    kit::MapFile map = BaseMap();
    map.citadels = {Citadel(0, {11, 0, 0})};
    kit::Bytes bytes = kit::BuildMapFile(map);
    const std::string good(bytes.Data().begin(), bytes.Data().end());
    for (const Case& c : cases) {
        std::string text = good;
        // The search starts at the citadel count, so a matching word earlier in the file is not
        // changed by mistake.
        size_t at = text.find(c.from, size_t(text.find("num_citadels")));
        ASSERT_NE(at, std::string::npos) << c.what;
        text.replace(at, c.from.size(), c.to);
        Write(std::vector<uint8_t>(text.begin(), text.end()));
        EXPECT_EQ(LoadMapFile(), 0) << c.what;
        ClearMap();
    }
    // Negative counts are empty: no rectangles, no pads, no citadels.
    std::string text = good;
    // The 27 characters are the 19 of the citadel line and the 8 of its rectangle. The rectangle
    // must go along with its count, or it would be read as the next line the section expects.
    text.replace(text.find("citadel 0 1 3 7000\n2 2 6 7\n"), 27, "citadel 0 -2 -1 7000\n");
    text.replace(text.find("upgrades\n") + 9, text.find("objects") - text.find("upgrades\n") - 9, "");
    Write(std::vector<uint8_t>(text.begin(), text.end()));
    ASSERT_EQ(LoadMapFile(), 1);
    ASSERT_EQ(gCitadelSiteCount, 1);
    // The base has its own line outside the counted pads, so it remains when the pad count is
    // negative.
    EXPECT_EQ(gCitadelSites[0]->m_padCount, 1);
    EXPECT_EQ(gCitadelSites[0]->m_rectCount, 0);
}

// The height is in cells, so 3 means 1536 world units where it is used, and the heading of 45
// degrees becomes 256. The word NULL is what a row carries in place of a name or a link.
kit::MapObjectDef Row(int type, int owner, float x, float z, std::string name = "NULL", std::string link = "NULL")
{
    kit::MapObjectDef o;
    o.typeIndex = type;
    o.owner = owner;
    o.x = x;
    o.z = z;
    o.height = 3;
    o.heading = 45;
    o.name = std::move(name);
    o.link = std::move(link);
    return o;
}

// A row's first number is an index into the map's own list and not an object type: 33 makes type
// 23 and 39 makes type 24. Runs of indices share a type and give the variant, so 170 is 5 past
// scenery's first index 165, and 237 is 27 past 210.
TEST_F(MapFileTest, ObjectRowsMakeTheirObjectsForTheirOwners)
{
    // Unit buildings take the citadel mask; their prototype carries the commander flag.
    MakePrototype(kTypeSoldierBuilding, 0);
    // Objects are made from the prototype, so the flag has to be there before the map is loaded.
    static_cast<WorldObject*>(gObjectTypes[32].prototypes[0])->m_flags |= kObjectGetsCommander;
    kit::MapFile map = BaseMap();
    map.objects = {
        Row(33, 4, 5.5f, 6.5f, "lead"),            // a tank of the Imperium, on the ground
        Row(33, 8, 7.5f, 6.5f),                    // owner 8 in a row: the rebels
        Row(33, 0, 9.5f, 6.5f),                    // the first human's
        Row(170, 4, 2.5f, 8.5f, "stone"),          // scenery variant 5 of the last slot in play
        Row(39, 4, 11.5f, 2.5f),                   // an AAV keeps the row's height
        Row(9, 0, 12.5f, 12.5f, "mine"),           // a mine is laid on the ground
        Row(9, 5, 13.5f, 12.5f),                   // the rebels lay none
        Row(96, 4, 14.5f, 1.5f),                   // a unit building with a citadel mask
        Row(210, 4, 1.5f, 14.5f),                  // neutral building variant 0
        Row(237, 4, 3.5f, 14.5f),                  // neutral building variant 27
        Row(183, 4, 4.5f, 8.5f),                   // the last scenery variant, 18
    };
    // Entry 9 is the neutral building of index 237 and entry 7 below is the unit building. Both
    // are addressed by position, so a row put in above them would shift these changes onto other
    // objects.
    map.objects[9].heading = -90;
    map.objects[7].citadelMask = 5;
    ASSERT_EQ(Load(map), 1);

    struct Expect {
        float x, z;
        int type, variant, owner;
        bool onGround;
    };
    // The owners are player slots after translation: 4 became 8 and 8 became 9. Both scenery rows
    // name 4 but expect 9, because scenery goes to the last slot in play whatever the row says.
    const Expect expected[] = {
        {5.5f, 6.5f, 23, 0, 8, true},  {7.5f, 6.5f, 23, 0, 9, true},  {9.5f, 6.5f, 23, 0, 0, true},
        {2.5f, 8.5f, 108, 5, 9, true}, {11.5f, 2.5f, 24, 0, 8, false}, {14.5f, 1.5f, 32, 0, 8, true},
        {1.5f, 14.5f, 80, 0, 8, true}, {3.5f, 14.5f, 80, 27, 8, true}, {4.5f, 8.5f, 108, 18, 9, true},
    };
    for (const Expect& e : expected) {
        WorldObject* o = ObjectAt(e.x, e.z);
        ASSERT_NE(o, nullptr) << e.x << ", " << e.z;
        EXPECT_EQ(o->m_type, e.type);
        EXPECT_EQ(o->m_pPrototype, gObjectTypes[e.type].prototypes[PrototypeSlot(uint8_t(e.type), int16_t(e.variant))]);
        EXPECT_EQ(o->OwnerSlot(), e.owner) << e.x << ", " << e.z;
        float ground = GetTerrainHeight(o->m_position.x, o->m_position.z);
        // Scenery stands on the lowest ground under its footprint whatever the row's height.
        Vec3 lowest = o->m_position;
        // The heading is passed along because turning the footprint changes which ground lies
        // beneath it.
        o->LowestGroundUnder(&lowest, o->m_heading);
        // A position is the middle of the object, so one standing on the ground is raised by half
        // its height. The AAV is the one row here whose own height counts, 3 * 512 = 1536.
        float expectedY = e.type == kTypeScenery ? lowest.y : e.onGround ? ground + o->m_halfSize.y : 3 * 512.0f;
        // Unit, neutral and health buildings on the lowest ground too, whatever the row says.
        if (IsUnitBuildingType(e.type) || e.type == kTypeHealthBuilding || e.type == kTypeNeutralBuilding)
            EXPECT_LE(o->m_position.y, ground + o->m_halfSize.y) << e.x << ", " << e.z;
        else
            EXPECT_FLOAT_EQ(o->m_position.y, expectedY) << e.x << ", " << e.z;
        // Every row has 45 degrees, which is 256, except the one set to -90, which wraps to 1536.
        EXPECT_EQ(o->m_heading, e.type == kTypeNeutralBuilding && e.variant == 27 ? 1536 : 256);
    }
    auto* mine = static_cast<Mine*>(ObjectAt(12.5f, 12.5f));
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->m_type, 16);
    // Unlike the tank, the mine is placed at the ground height itself, with no half height added.
    EXPECT_FLOAT_EQ(mine->m_position.y, GetTerrainHeight(mine->m_position.x, mine->m_position.z));
    EXPECT_EQ(mine->m_sourceType, 66);
    EXPECT_EQ(mine->OwnerSlot(), 0);
    EXPECT_EQ(ObjectAt(13.5f, 12.5f), nullptr);
    EXPECT_EQ(static_cast<UnitBuilding*>(ObjectAt(14.5f, 1.5f))->m_citadelMask, 5u);
    // Eleven rows were written, and the mine of the rebels made nothing.
    EXPECT_EQ(Objects().size(), 10u);

    // Looking a name up ignores case, though the link column of a row does not.
    NamedObjectRef* lead = FindNamedObjectRef("LEAD");
    ASSERT_NE(lead, nullptr);
    EXPECT_EQ(lead->object, ObjectAt(5.5f, 6.5f));
    EXPECT_EQ(lead->guid, lead->object->m_guid);
    EXPECT_NE(FindNamedObjectRef("stone"), nullptr);
    EXPECT_EQ(FindNamedObjectRef("mine")->object, mine);
}

TEST_F(MapFileTest, RowsThatDoNotFitMakeNothing)
{
    kit::MapFile map = BaseMap();
    // Of these eleven rows two make an object, the one with index 0 and the one with the long
    // name. None of the others stops the load. The world is 256 cells wide, and a position of
    // exactly 256 is already outside.
    map.objects = {
        Row(29, 4, 1.5f, 1.5f, "unlisted"),   // no type at this index
        Row(256, 4, 2.5f, 1.5f),
        Row(-1, 4, 3.5f, 1.5f),
        Row(33, 10, 4.5f, 1.5f),              // owners outside -1..9
        Row(33, -2, 5.5f, 1.5f),
        Row(33, 2, 6.5f, 1.5f, "absent"),     // a start slot nobody took
        Row(33, 4, 256.0f, 1.5f),             // outside the world
        Row(33, 4, -0.5f, 1.5f),
        Row(33, 4, 7.5f, 300.0f),
        Row(0, 4, 8.5f, 1.5f),                // the laser entries are listed
        Row(33, 4, 9.5f, 1.5f, std::string(40, 'n')),
    };
    ASSERT_EQ(Load(map), 1);
    ASSERT_EQ(Objects().size(), 2u);
    ASSERT_NE(ObjectAt(8.5f, 1.5f), nullptr);
    EXPECT_EQ(ObjectAt(8.5f, 1.5f)->m_type, 0);
    // A name is recorded for rows that made their object, so a refused row leaves no name behind
    // that points at nothing.
    EXPECT_EQ(FindNamedObjectRef("unlisted"), nullptr);
    EXPECT_EQ(FindNamedObjectRef("absent"), nullptr);
    // The list begins with an entry that carries no name of its own, so the first real one is its
    // next.
    NamedObjectRef* cut = gNamedObjectRefs->next;
    ASSERT_NE(cut, nullptr);
    // The 40 letters are cut to 31, which leaves room for the closing zero in 32 bytes.
    EXPECT_EQ(std::string(cut->name), std::string(31, 'n'));
    EXPECT_EQ(cut->object, ObjectAt(9.5f, 1.5f));

    // A row of ten values is skipped; the rest are read.
    kit::Bytes bytes = kit::BuildMapFile(map);
    std::string text(bytes.Data().begin(), bytes.Data().end());
    // This splits one row in two: the first part ends early at x, and the second takes over the
    // rest of the old row at 10.5. The count is raised to 12 below because a skipped row still
    // uses up one of the counted lines.
    text.replace(text.find("33 4 9.5 1.5 3 45"), 17, "33 4 9.5 1.5 3 45 x\n33 4 10.5 1.5 3 45");
    text.replace(text.find("objects 11"), 10, "objects 12");
    // Dropping the last of eleven values leaves ten, one short of a full row, so the object that
    // loaded before is now missing.
    text.replace(text.find("0 4 8.5 1.5 3 45 NULL NULL NULL 0 0"), 35, "0 4 8.5 1.5 3 45 NULL NULL NULL 0");
    ClearMap();
    Write(std::vector<uint8_t>(text.begin(), text.end()));
    ASSERT_EQ(LoadMapFile(), 1);
    EXPECT_EQ(ObjectAt(8.5f, 1.5f), nullptr);
    EXPECT_EQ(ObjectAt(9.5f, 1.5f), nullptr);
    EXPECT_NE(ObjectAt(10.5f, 1.5f), nullptr);
}

// The link column names the unit in front. The named unit gets the linking one as its rear, and
// each new link to the same name replaces the one before.
TEST_F(MapFileTest, LinksMakeColumnsOfUnitsOnly)
{
    kit::MapFile map = BaseMap();
    map.objects = {
        Row(33, 4, 1.5f, 1.5f, "head"),
        Row(33, 4, 2.5f, 1.5f, "middle", "head"),
        Row(33, 4, 3.5f, 1.5f, "tail", "middle"),
        Row(33, 4, 4.5f, 1.5f, "second_tail", "middle"),   // the last to name it is its rear
        Row(33, 2, 5.5f, 1.5f, "ghost"),                   // no object: links to it find none
        Row(33, 4, 6.5f, 1.5f, "lost", "ghost"),
        Row(33, 4, 7.5f, 1.5f, "nowhere", "Head"),         // names match exactly
        Row(210, 4, 8.5f, 1.5f, "house"),
        Row(33, 4, 9.5f, 1.5f, "by_house", "house"),       // a building is no unit
    };
    ASSERT_EQ(Load(map), 1);
    // The cast is unchecked, so this may be used just for the columns where a tank stands and not
    // for the building at 8.5.
    auto unit = [](float x) { return static_cast<Unit*>(ObjectAt(x, 1.5f)); };
    EXPECT_EQ(unit(1.5f)->m_pRearLink, unit(2.5f));
    EXPECT_EQ(unit(1.5f)->m_pFrontLink, nullptr);
    EXPECT_EQ(unit(2.5f)->m_pFrontLink, unit(1.5f));
    // The two directions need not agree: both tails keep "middle" as their front, while "middle"
    // knows the later one alone as its rear.
    EXPECT_EQ(unit(2.5f)->m_pRearLink, unit(4.5f));
    EXPECT_EQ(unit(3.5f)->m_pFrontLink, unit(2.5f));
    EXPECT_EQ(unit(4.5f)->m_pFrontLink, unit(2.5f));
    EXPECT_EQ(unit(6.5f)->m_pFrontLink, nullptr);
    EXPECT_EQ(unit(7.5f)->m_pFrontLink, nullptr);
    EXPECT_EQ(unit(9.5f)->m_pFrontLink, nullptr);
    EXPECT_EQ(FindNamedObjectRef("ghost"), nullptr);
}

// Names decide what a path becomes, but a level without a script keeps them all as plain movement
// paths, including those named like gates and checkpoints.
TEST_F(MapFileTest, PathsBecomeGateAndCheckpointLinesOnlyWithAScript)
{
    kit::MapFile map = BaseMap();
    kit::MapPathDef gate{"Gate_North", 0, true, {{1, 2, 0.5f}, {3, 2, 0}}};
    kit::MapPathDef checkpoint{"CP_3", 0, false, {{4, 4, 0}, {5, 6, 0}, {7, 8, 0}}};
    kit::MapPathDef patrol{"patrol", 3, true, {{1, 1, 1}}};
    map.paths = {gate, checkpoint, patrol};
    for (int script : {0, 1}) {
        // The flag is read during the load, so it must be set before it.
        gLevelHasScript = script;
        ASSERT_EQ(Load(map), 1);
        EXPECT_EQ(gGateLineCount, script) << script;
        EXPECT_EQ(gCheckpointLineCount, script) << script;
        // With a script the gate and the checkpoint leave the movement paths and 1 of 3 remains.
        // The patrol was written last, so it is the last entry either way.
        ASSERT_EQ(gMovementPathCount, script ? 1 : 3) << script;
        MovementPath* last = gMovementPaths[gMovementPathCount - 1];
        EXPECT_STREQ(last->m_pName, "patrol");
        EXPECT_EQ(last->m_mode, 3);
        ASSERT_EQ(last->m_pointCount, 1);
        // The third number of a path point is a height in cells, so 1 becomes 512.
        EXPECT_FLOAT_EQ(last->m_pPoints[0].y, 512.0f);
        if (script) {
            EXPECT_STREQ(gGateLines[0]->m_name, "Gate_North");
            // Along the leg of about 1055 units (it climbs half a cell): segments at 0, 502
            // and 1004, the head last made.
            std::vector<Gate*> chain;
            // New segments are put in front, so walking from the head goes backwards along the
            // line and chain[2] is the first segment made, at x = 1 cell.
            for (Gate* g = gGateLines[0]->m_pFirstGate; g; g = g->m_pNextGate)
                chain.push_back(g);
            ASSERT_EQ(chain.size(), 3u);
            EXPECT_NEAR(chain[2]->m_position.x, 512.0f, 0.01f);
            EXPECT_EQ(chain[2]->m_firstOfLine, 1);
            EXPECT_STREQ(gCheckpointLines[0]->m_name, "CP_3");
            // The number is taken from the name, the 3 of "CP_3".
            EXPECT_EQ(gCheckpointLines[0]->m_number, 3);
            // Legs of about 1145 and 1448 units: three markers and four.
            int markers = 0;
            for (Checkpoint* c = gCheckpointLines[0]->m_pFirstMarker; c; c = c->m_pNextMarker)
                ++markers;
            EXPECT_EQ(markers, 7);
        } else {
            EXPECT_STREQ(gMovementPaths[0]->m_pName, "Gate_North");
            EXPECT_STREQ(gMovementPaths[1]->m_pName, "CP_3");
            EXPECT_EQ(gGateLines, nullptr);
        }
        ClearMap();
    }
}

// A point that does not convert still uses up its place in the count but adds nothing to the path.
// A section that is absent does not swallow the line found in its place, which is left for the
// section after it.
TEST_F(MapFileTest, BadPathRowsAreSkippedAndMissingSectionsLeaveTheirLineToTheNext)
{
    kit::MapFile map = BaseMap();
    map.paths = {{"first", 0, true, {{1, 1, 0}, {2, 2, 0}}}, {"second", 0, true, {{3, 3, 0}}}};
    kit::Bytes bytes = kit::BuildMapFile(map);
    std::string text(bytes.Data().begin(), bytes.Data().end());
    text.replace(text.find("1 1 0\n"), 6, "1 one 0\n");   // a point that does not convert
    text.replace(text.find("objects 0\n"), 10, "");       // no object section at all
    Write(std::vector<uint8_t>(text.begin(), text.end()));
    ASSERT_EQ(LoadMapFile(), 1);
    ASSERT_EQ(gMovementPathCount, 2);
    EXPECT_EQ(gMovementPaths[0]->m_pointCount, 1);
    // The first point was lost, so the path now begins with the second, at 2 * 512 = 1024.
    EXPECT_FLOAT_EQ(gMovementPaths[0]->m_pPoints[0].x, 1024.0f);
    EXPECT_EQ(gMovementPaths[1]->m_pointCount, 1);
    ClearMap();

    // Negative counts are empty sections; the teleporter line need not be there at all.
    text = std::string(bytes.Data().begin(), bytes.Data().end());
    text.replace(text.find("movement_paths 2"), 16, "movement_paths -4");
    text.erase(text.find("teleporters 0"));
    Write(std::vector<uint8_t>(text.begin(), text.end()));
    ASSERT_EQ(LoadMapFile(), 1);
    EXPECT_EQ(gMovementPathCount, 0);
    // An empty section leaves the array null as well as the count at zero, so code walking it has
    // to go by the count.
    EXPECT_EQ(gMovementPaths, nullptr);
}

// Each teleporter is made together with a separate pad object that it points to, and both belong
// to slot 9 without the map naming an owner.
TEST_F(MapFileTest, TeleportersStandOnTheirPadsForTheLastSlotInPlay)
{
    kit::MapFile map = BaseMap();
    kit::MapTeleporterDef t;
    t.name = "gateway_to_the_east";   // cut to 15 characters
    t.heading = 90;
    t.padX = 6;
    t.padZ = 7;
    t.padHeight = 40;
    t.destX = 100;
    t.destZ = 120;
    // The destination's x and z are in cells, but its height is in world units: 100 becomes 51200
    // while 250 stays 250.
    t.destHeight = 250;
    kit::MapTeleporterDef unnamed = t;
    unnamed.name = "NULL";
    unnamed.padX = 8;
    map.teleporters = {t, unnamed};
    ASSERT_EQ(Load(map), 1);
    // Found in spite of the capitals, and with the 15 characters that are kept. A teleporter's
    // name is cut shorter than an object row's, which keeps 31.
    NamedObjectRef* ref = FindNamedObjectRef("Gateway_To_The_");
    ASSERT_NE(ref, nullptr);
    EXPECT_STREQ(ref->name, "gateway_to_the_");
    auto* teleporter = static_cast<Teleporter*>(ref->object);
    ASSERT_NE(teleporter, nullptr);
    EXPECT_EQ(teleporter->m_type, 61);
    EXPECT_EQ(teleporter->OwnerSlot(), 9);
    // The height is the ground under the pad plus 350. The pad height of 40 from the map has no
    // part in it.
    EXPECT_FLOAT_EQ(teleporter->m_position.y, GetTerrainHeight(6 * 512.0f, 7 * 512.0f) + 350.0f);
    EXPECT_FLOAT_EQ(teleporter->m_destination.x, 100 * 512.0f);
    EXPECT_FLOAT_EQ(teleporter->m_destination.y, 250.0f);
    EXPECT_EQ(teleporter->m_pTeleportOwner, nullptr);
    ASSERT_NE(teleporter->m_pPad, nullptr);
    EXPECT_EQ(teleporter->m_pPad->m_type, 62);
    EXPECT_EQ(teleporter->m_pPad->m_heading, 512);
    // Two teleporters and their two pads. The one named NULL is made like the other.
    EXPECT_EQ(Objects().size(), 4u);
}

// While restoring, the map still supplies what it describes as fixed, such as citadel sites and
// paths, and the Wraiths. Object rows and teleporters leave just their names, each with a null
// object, so code that looks up a name must allow for that.
TEST_F(MapFileTest, RestoringASavedGameMakesNoObjectsButKeepsTheirNames)
{
    kit::MapFile map = BaseMap();
    map.citadels = {Citadel(0, {11})};
    map.objects = {Row(33, 4, 5.5f, 6.5f, "lead"), Row(165, -1, 6.5f, 6.5f)};
    kit::MapTeleporterDef t;
    t.name = "tele";
    map.teleporters = {t};
    map.paths = {{"patrol", 1, true, {{1, 1, 0}}}};
    // This must come before the load, which looks at the save file to decide whether rows make
    // objects.
    gSaveFile = tmpfile();
    ASSERT_EQ(Load(map), 1);
    EXPECT_TRUE(Objects().empty());
    ASSERT_NE(FindNamedObjectRef("lead"), nullptr);
    EXPECT_EQ(FindNamedObjectRef("lead")->object, nullptr);
    ASSERT_NE(FindNamedObjectRef("tele"), nullptr);
    EXPECT_EQ(FindNamedObjectRef("tele")->object, nullptr);
    EXPECT_EQ(gCitadelSiteCount, 1);
    EXPECT_EQ(gCitadelSites[0]->m_owner, nullptr);
    EXPECT_EQ(gMovementPathCount, 1);
    EXPECT_NE(Human(0)->m_pWraith, nullptr);
}

TEST_F(MapFileTest, CarriageReturnsAreDroppedFromEveryLine)
{
    kit::MapFile map = BaseMap();
    map.objects = {Row(33, 4, 5.5f, 6.5f, "lead", "NULL")};
    map.paths = {{"patrol", 1, true, {{1, 1, 0}}}};
    kit::Bytes bytes = kit::BuildMapFile(map);
    std::string text(bytes.Data().begin(), bytes.Data().end());
    // Starting the search at the terrain entry finds the header's "slots" line, whose number is
    // the byte offset of the start slots, and not the section further down.
    size_t slots = text.find("slots ", text.find("terrain ")) ;
    long slotsOffset = std::stol(text.substr(slots + 6));
    // Line ends are changed from that offset on and nowhere before it. A longer front part would
    // push the sections away from the offset written in the header, and the load would start in
    // the wrong place.
    std::string tail = text.substr(size_t(slotsOffset)), crlf;
    for (char c : tail)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    text = text.substr(0, size_t(slotsOffset)) + crlf;
    Write(std::vector<uint8_t>(text.begin(), text.end()));
    ASSERT_EQ(LoadMapFile(), 1);
    ASSERT_NE(FindNamedObjectRef("lead"), nullptr);
    // The comparison is exact, so a carriage return left in a name would show here.
    EXPECT_STREQ(FindNamedObjectRef("lead")->name, "lead");
    EXPECT_STREQ(gMovementPaths[0]->m_pName, "patrol");
}

// Cut and corrupted files: every reader answers, none reads past its buffers (under ASan).
TEST_F(MapFileTest, CutAndCorruptedMapsAreRefusedCleanly)
{
    kit::MapFile map = BaseMap();
    map.version = "1.05";
    map.blockValues = {3, 4};
    map.citadels = {Citadel(0, {11, 2}), Citadel(4, {1}, false)};
    map.objects = {Row(33, 4, 5.5f, 6.5f, "lead"), Row(33, 4, 6.5f, 6.5f, "next", "lead"), Row(165, -1, 2, 2)};
    map.paths = {{"patrol", 1, true, {{1, 1, 0}, {2, 3, 0}}}};
    kit::MapTeleporterDef t;
    t.name = "tele";
    map.teleporters = {t};
    const std::vector<uint8_t> whole = kit::BuildMapFile(map).Data();
    MapHeader header;
    {
        MemoryFile file(whole);
        ASSERT_EQ(ParseMapHeader(file, &header), 1);
    }
    const size_t slots = size_t(header.slotsOffset);
    // Both are filled by the latest call of parse below, so they have to be read before the next
    // one.
    bool startsCut = false;
    std::string cutShort;
    // Goes through the same steps as a load, header first and then the sections from the slots
    // offset, but stops at the records and makes nothing in the world. That keeps hundreds of
    // damaged files quick, and fresh records each time keep one trial from touching the next.
    auto parse = [&](const std::vector<uint8_t>& bytes) {
        MemoryFile file(bytes);
        MapRecords records;
        MapHeader h;
        if (!ParseMapHeader(file, &h) || fseek(file, h.slotsOffset, SEEK_SET) != 0)
            return 0;
        int result = ParseMapSections(file, h, &records);
        startsCut = records.startsCut;
        cutShort = records.cutShort;
        return result;
    };
    ASSERT_EQ(parse(whole), 1);
    EXPECT_EQ(cutShort, "");
    // A cut file is blamed for where it ends, never for what it would have said.
    int refused = 0, cutSections = 0;
    // A cut can end in three ways. The map is refused with a message, a start line is incomplete,
    // or the read succeeds because the sections that are gone may be absent; cutShort then tells
    // that something was lost.
    for (size_t cut = slots; cut < whole.size(); ++cut) {
        int result = parse(std::vector<uint8_t>(whole.begin(), whole.begin() + long(cut)));
        const std::string at = "cut short at byte " + std::to_string(cut) + ": ";
        if (result == 0) {
            EXPECT_EQ(std::string(MapFailure()).rfind(at, 0), 0u) << MapFailure();
            ++refused;
        } else if (result == kMapBadStartLine) {
            // A malformed start line gives the same result, so startsCut is what sets a line lost
            // to the cut apart from one that is wrong.
            EXPECT_TRUE(startsCut) << "cut at " << cut;
        } else {
            EXPECT_EQ(result, 1) << "cut at " << cut;
            cutSections += !cutShort.empty();
        }
    }
    // Without these two counts the loop would still pass if no cut ever reached the branch in
    // question.
    EXPECT_GT(refused, 0);
    EXPECT_GT(cutSections, 0);
    // Random bytes over the text sections, from a fixed seed.
    uint32_t seed = 12345;
    for (int trial = 0; trial < 400; ++trial) {
        std::vector<uint8_t> bytes = whole;
        for (int k = 0; k < 4; ++k) {
            seed = seed * 1103515245u + 12345u;
            // The low bits of such a generator repeat after few steps, so they are shifted out
            // first. The remainder keeps the position between the slots offset and the end of the
            // file.
            size_t at = slots + (seed >> 8) % (whole.size() - slots);
            seed = seed * 1103515245u + 12345u;
            bytes[at] = uint8_t(seed >> 16);
        }
        int result = parse(bytes);
        // Random damage may well leave a readable map, so each of the three results is accepted.
        // What is tested is that the parser returns one of them at all.
        EXPECT_TRUE(result == 0 || result == 1 || result == kMapBadStartLine) << "trial " << trial;
    }
    // The header and terrain: a cut anywhere before the start slots fails the load, and
    // says where the file ends.
    for (size_t cut = 0; cut < slots; cut += 97) {
        Write(std::vector<uint8_t>(whole.begin(), whole.begin() + long(cut)));
        EXPECT_EQ(LoadMapFile(), 0) << "cut at " << cut;
        EXPECT_NE(std::string(MapFailure()).find("cut short at byte " + std::to_string(cut) + ":"), std::string::npos)
            << MapFailure();
    }
}

}  // namespace
