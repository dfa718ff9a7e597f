// Citadel sites: claims and their network rules, checking, calling, selling and clearing the
// pads, the pads' sectors, the saved sites; the pads' controllers: delivery by ship, release
// and fall, repair, the tower's defence turrets, and the release at the end of the tick; the
// head-up display's building call reaching the home citadel.
#include "citadelfixture.h"

#include "player/keycommands.h"
#include "player/overhead.h"
#include "support/savedgame.h"
#include "weapons/tprtexpl.h"
#include "world/objects/worldgrid.h"

#include <algorithm>
#include <cmath>

namespace {

class CitadelTest : public CitadelWorld {};

TEST_F(CitadelTest, TheCheckAnswersByTowerFreePadPrerequisitesPriceAndMoney)
{
    MakeSites({0, 3, 3});
    Load();
    ASSERT_EQ(Site(0)->Claim(gPlayers[0], 1), 3);
    ASSERT_EQ(Site(1)->Claim(gPlayers[0], 0), 3);   // no tower
    ASSERT_EQ(Site(2)->Claim(gPlayers[8], 1), 3);
    int32_t pad = -1;
    EXPECT_EQ(Site(0)->CheckUpgrade(1, &pad), 1);   // a tower, no upgrade pads
    EXPECT_EQ(Site(1)->CheckUpgrade(1, &pad), 3);   // upgrade pads, no tower
    ASSERT_EQ(Site(1)->Claim(gPlayers[0], 1), 3);
    struct Case {
        const char* what;
        int site;
        int16_t kind;
        int32_t money;
        int16_t result;
        int32_t pad;
    };
    const Case cases[] = {
        {"a soldier building", 1, 1, 100000, 0, 1},
        {"without the money", 1, 2, 10, 2, 1},
        {"a booster without two of its building", 1, 6, 100000, 4, 1},
        {"the Imperium's light tank building, which it does not field", 2, 11, 100000, 4, 1},
    };
    for (const Case& c : cases) {
        CitadelPlayer* owner = AsCitadelPlayer(Site(c.site)->m_owner);
        owner->m_money = c.money;
        pad = -1;
        EXPECT_EQ(Site(c.site)->CheckUpgrade(c.kind, &pad), c.result) << c.what;
        if (c.result == 0) {
            EXPECT_EQ(pad, c.pad) << c.what;
        }
    }
    // Pads 1 and 3 taken: the free one is 2.
    Side(0)->m_money = 100000;
    ASSERT_EQ(Site(1)->CallUpgrade(1, 1), 0);
    ASSERT_EQ(Site(1)->CallUpgrade(3, 3), 0);
    pad = -1;
    EXPECT_EQ(Site(1)->CheckUpgrade(2, &pad), 0);
    EXPECT_EQ(pad, 2);
    ASSERT_EQ(Site(1)->CallUpgrade(2, 2), 0);
    EXPECT_EQ(Site(1)->CheckUpgrade(2, &pad), 1);   // all taken
}

TEST_F(CitadelTest, ACallNeedsAFreePadThatExistsAndPaysOnlyWhenItIsMade)
{
    MakeSites({2});
    Load();
    ASSERT_EQ(Site(0)->Claim(gPlayers[0], 1), 3);
    ASSERT_EQ(Site(0)->CallUpgrade(1, 1), 0);
    Play();
    const int32_t money = Side(0)->m_money;
    struct Case {
        const char* what;
        int kind;
        int32_t pad;
        int16_t result;
    };
    const Case cases[] = {
        {"no kind", 0, 2, -1}, {"a kind beyond the table", 13, 2, -1}, {"the tower's pad", 2, 0, 4},
        {"an occupied pad", 2, 1, 4}, {"a pad the site does not have", 2, 3, 4},
    };
    Load();   // the pads as given, not as the check finds them
    for (const Case& c : cases) {
        EXPECT_EQ(Site(0)->CallUpgrade(c.kind, c.pad), c.result) << c.what;
        EXPECT_EQ(Side(0)->m_money, money) << c.what;
        EXPECT_EQ(Pad(0, 2), nullptr) << c.what;
    }
    // During play the check finds the pad and the price is paid.
    Play();
    EXPECT_EQ(Site(0)->CallUpgrade(2, -1), 0);
    ASSERT_NE(Pad(0, 2), nullptr);
    EXPECT_EQ(Pad(0, 2)->GetKind(), 2);
    EXPECT_EQ(Side(0)->m_money, money - Side(0)->GetUpgradeCost(2));
    EXPECT_EQ(Site(0)->m_occupiedCount, 3);
}

TEST_F(CitadelTest, WithoutATowerOrABuildingFromTheBankNothingIsRaisedOrSpent)
{
    MakeSites({3, 3});
    // A model variant the bank has no model for.
    SetHumanStat(30, kUnitStatModelVariant, 7);
    Load();
    testing::internal::CaptureStderr();
    EXPECT_EQ(Site(0)->Claim(gPlayers[0], 1), 3);
    EXPECT_EQ(Pad(0, 0), nullptr);
    EXPECT_EQ(Site(0)->m_occupiedCount, 0);
    EXPECT_EQ(Side(0)->m_buildingCounts[kKindCitadelTurret], 0);

    SetHumanStat(30, kUnitStatModelVariant, 0);
    SetHumanStat(36, kUnitStatModelVariant, 7);
    ASSERT_EQ(Site(1)->Claim(gPlayers[1], 1), 3);
    ASSERT_NE(Pad(1, 0), nullptr);   // a tower the bank has
    AsCitadelPlayer(gPlayers[1])->m_money = 5000;
    EXPECT_EQ(Site(1)->CallUpgrade(1, 1), 4);
    EXPECT_EQ(Pad(1, 1), nullptr);
    EXPECT_EQ(AsCitadelPlayer(gPlayers[1])->m_money, 5000);
    EXPECT_EQ(AsCitadelPlayer(gPlayers[1])->m_buildingCounts[kKindInfantryUpgrade], 0);
    testing::internal::GetCapturedStderr();
}

TEST_F(CitadelTest, SellingRefundsHalfTheTowerDisablesTheRestAndTheLastLeavesTheSiteUnowned)
{
    MakeSites({3});
    Load();
    ASSERT_EQ(Site(0)->Claim(gPlayers[0], 1), 3);
    ASSERT_EQ(Site(0)->CallUpgrade(2, 1), 0);
    auto* building = static_cast<UpgradeStructure*>(Pad(0, 1)->m_pStructure);
    const int32_t armour = building->m_armorClass;
    ASSERT_GT(armour, 0);
    Play();
    int32_t money = Side(0)->m_money;
    // Selling an empty pad or one the site does not have does nothing.
    for (int32_t pad : {2, 3, 4, -1}) {
        Site(0)->RecycleUpgrade(pad);
        Site(0)->ClearPad(pad);
        EXPECT_EQ(Side(0)->m_money, money) << pad;
        EXPECT_EQ(Site(0)->m_owner, gPlayers[0]) << pad;
    }
    WorldObject* tower = Pad(0, 0)->m_pStructure;
    Site(0)->RecycleUpgrade(0);
    EXPECT_EQ(Side(0)->m_money, money + Price(0, 30) / 2);
    EXPECT_EQ(Pad(0, 0), nullptr);
    // Teleporting out: the flash's 18th tick takes it back to the bank.
    EXPECT_NE(tower->m_flags & kObjectTeleportingOut, 0u);
    for (int t = 0; t < 18; ++t)
        RunTick();
    EXPECT_EQ(tower->m_guid, 0u);
    EXPECT_EQ(Site(0)->GetIncome(), 0);
    EXPECT_NE(building->m_upgradeFlags & kUpgradeTowerLost, 0);
    EXPECT_EQ(building->m_armorClass, 0);
    EXPECT_EQ(Site(0)->m_owner, gPlayers[0]);   // the building holds it

    // Claimed again, the tower comes back at its price and the building fights again.
    money = Side(0)->m_money;
    EXPECT_EQ(Site(0)->Claim(gPlayers[0], 1), 3);
    EXPECT_EQ(Side(0)->m_money, money - Price(0, 30));
    ASSERT_NE(Pad(0, 0), nullptr);
    EXPECT_EQ(Pad(0, 0)->m_state, kUpgradeDelivering);
    EXPECT_EQ(building->m_upgradeFlags & kUpgradeTowerLost, 0);
    EXPECT_EQ(building->m_armorClass, armour);
    EXPECT_EQ(Site(0)->Claim(gPlayers[0], 1), 1);   // it stands already

    money = Side(0)->m_money;
    Site(0)->RecycleUpgrade(0);
    Site(0)->RecycleUpgrade(1);
    EXPECT_EQ(Side(0)->m_money, money + Price(0, 30) / 2 + Side(0)->GetUpgradeCost(2) / 2);
    EXPECT_EQ(Site(0)->m_owner, nullptr);
    EXPECT_EQ(Site(0)->m_claimTick, 0);
    EXPECT_EQ(Side(0)->m_claimedCitadels.m_pNext, nullptr);
}

// Sold as the mission ends, before their flashes take them out: the players' objects cleared,
// the tower and the building are gone from the world too, not left in its grid for the next
// mission to meet.
TEST_F(CitadelTest, StructuresSoldAsTheMissionEndsLeaveTheWorldWithTheirFlashes)
{
    MakeSites({3});
    Load();
    ASSERT_EQ(Site(0)->Claim(gPlayers[0], 1), 3);
    ASSERT_EQ(Site(0)->CallUpgrade(2, 1), 0);
    const std::vector<WorldObject*> sold = {Pad(0, 0)->m_pStructure, Pad(0, 1)->m_pStructure};
    ASSERT_NE(sold[0], nullptr);
    ASSERT_NE(sold[1], nullptr);
    Play();
    Site(0)->RecycleUpgrade(1);
    Site(0)->RecycleUpgrade(0);
    for (WorldObject* s : sold)
        ASSERT_NE(s->m_flags & kObjectTeleportingOut, 0u);
    auto inGrid = [] {
        std::vector<WorldObject*> all;
        for (int layer : {kLayerObjects, kLayerOverlay})
            for (int cx = 0; cx < kGridCells; ++cx)
                for (int cz = 0; cz < kGridCells; ++cz)
                    for (ObjectRoot* e = gWorldGrid.GetCell(layer, cx, cz)->m_next; e; e = e->m_next)
                        all.push_back(static_cast<WorldObject*>(e));
        return all;
    };
    std::vector<WorldObject*> before = inGrid();
    for (WorldObject* s : sold)
        EXPECT_NE(std::find(before.begin(), before.end(), s), before.end());
    // As the mission's teardown goes: the sites, then every player's objects.
    FreeCitadelSites();
    for (Player* p : gPlayers)
        if (p)
            p->ClearObjects();
    // Only the pointers are compared: the structures went with their flashes.
    const std::vector<WorldObject*> after = inGrid();
    for (WorldObject* s : sold)
        EXPECT_EQ(std::find(after.begin(), after.end(), s), after.end()) << "it stays in the world";
}

TEST_F(CitadelTest, AClaimNeedsMoneyAFreeSiteAndThisMachinesPlayer)
{
    MakeSites({3, 3});
    Play();
    Side(0)->m_money = Price(0, 30) - 1;
    EXPECT_EQ(Site(0)->Claim(gPlayers[0], 1), 0);
    EXPECT_EQ(Site(0)->m_owner, nullptr);
    Side(0)->m_money = 100000;
    EXPECT_EQ(Site(0)->Claim(gPlayers[0], 1), 3);
    EXPECT_EQ(Site(0)->Claim(gPlayers[8], 1), 2);   // another side's

    // A client's claim goes to the host and changes nothing here.
    CitadelNet net;
    gNetGame = &net;
    gIsMultiplayer = 1;
    gIsHost = 0;
    const int32_t money = Side(0)->m_money;
    EXPECT_EQ(Site(1)->Claim(gPlayers[0], 1), 3);
    EXPECT_EQ(Site(1)->m_owner, nullptr);
    EXPECT_EQ(Pad(1, 0), nullptr);
    EXPECT_EQ(Side(0)->m_money, money);
    ASSERT_EQ(net.claims.size(), 1u);
    EXPECT_EQ(std::get<0>(net.claims[0]), 1);
    EXPECT_EQ(std::get<1>(net.claims[0]), 0);
    EXPECT_NE(std::get<3>(net.claims[0]), 0u);   // the GUIDs it reserved
    // Another machine's human is refused.
    EXPECT_EQ(Site(1)->Claim(gPlayers[1], 1), 2);
    EXPECT_EQ(net.claims.size(), 1u);
}

TEST_F(CitadelTest, ThePadSectorCoversTheBuildingAndRunsAcrossHeadingZeroNorthOfTheTower)
{
    MakeSites({3});
    Load();
    ASSERT_EQ(Site(0)->Claim(gPlayers[0], 1), 3);
    ASSERT_EQ(Site(0)->CallUpgrade(2, 1), 0);   // south-east
    ASSERT_EQ(Site(0)->CallUpgrade(2, 2), 0);   // north-east
    // Pad 3 moved straight north of the tower.
    Site(0)->m_padPoints[3] = Vec3{Site(0)->m_padPoints[0].x, 0.0f, Site(0)->m_padPoints[0].z + 1500.0f};
    ASSERT_EQ(Site(0)->CallUpgrade(2, 3), 0);
    for (int pad = 1; pad <= 3; ++pad) {
        const PadSector& s = Site(0)->m_padSectors[pad];
        EXPECT_GT(s.basePitch, s.topPitch) << pad;   // the top is higher: a smaller pitch down
    }
    const PadSector& east = Site(0)->m_padSectors[2];
    EXPECT_LT(east.lowHeading, east.highHeading);
    EXPECT_LT(east.highHeading - east.lowHeading, 512);
    const PadSector& north = Site(0)->m_padSectors[3];
    EXPECT_GT(north.lowHeading, 1024);    // from just west of north ...
    EXPECT_LT(north.highHeading, 1024);   // ... over 0 to just east of it
    // Cleared (sold), the sector is empty again.
    Site(0)->RecycleUpgrade(3);
    EXPECT_EQ(Site(0)->m_padSectors[3].basePitch, kEmptySector);
}

TEST_F(CitadelTest, ARestoredSiteStandsAtOnceAndASavedFallGoesOn)
{
    MakeSites({3});
    Load();
    ASSERT_EQ(Site(0)->Claim(gPlayers[0], 1), 3);
    ASSERT_EQ(Site(0)->CallUpgrade(2, 1), 0);
    auto* standing = static_cast<ChargingStructure*>(Pad(0, 1)->m_pStructure);
    standing->m_chargeStart = 700;
    // A soldier building called during play, still falling.
    Play();
    SetTick(1200);
    ASSERT_EQ(Site(0)->CallUpgrade(1, 2), 0);
    Upgrade* delivery = Pad(0, 2);
    int ticks = 0;
    while (delivery->m_pCarrier && ticks++ < 1000)
        RunTick();
    Ticks(5);
    ASSERT_EQ(delivery->m_state, kUpgradeDelivering);
    const Vec3 midFall = delivery->m_pStructure->m_position;
    const int32_t fallLeft = delivery->m_startTick + delivery->m_fallTicks - gGameTick;
    ASSERT_GT(fallLeft, 2);

    SavedGame game;
    SaveStream out = game.Writer();
    Site(0)->Save(out);
    ASSERT_FALSE(out.Failed());
    // Everything on the site taken away, the site unowned.
    for (int pad = 0; pad < 4; ++pad)
        if (Upgrade* u = Pad(0, pad)) {
            u->Discard();
            delete u;
            Site(0)->m_pPadUpgrades[pad] = nullptr;
        }
    Side(0)->LetGoOfCitadels();
    Site(0)->m_owner = nullptr;
    Site(0)->m_occupiedCount = 0;

    Load();
    gLoadingPlayer = gPlayers[0];
    SaveStream in = game.Reader();
    ASSERT_EQ(Site(0)->Load(in), 1);
    gLoadingPlayer = nullptr;
    Site(0)->RelinkUpgrades();
    EXPECT_EQ(Site(0)->m_owner, gPlayers[0]);
    ASSERT_TRUE(Pad(0, 0) && Pad(0, 1) && Pad(0, 2));
    EXPECT_EQ(Pad(0, 0)->m_state, kUpgradeStanding);
    EXPECT_EQ(Pad(0, 1)->m_state, kUpgradeStanding);
    EXPECT_EQ(static_cast<ChargingStructure*>(Pad(0, 1)->m_pStructure)->m_chargeStart, 700);
    EXPECT_EQ(Pad(0, 1)->GetKind(), 2);
    ASSERT_EQ(Pad(0, 2)->m_state, kUpgradeDelivering);
    EXPECT_FLOAT_EQ(Pad(0, 2)->m_pStructure->m_position.y, midFall.y);
    EXPECT_EQ(Site(0)->m_occupiedCount, 3);

    Play();
    EXPECT_EQ(TicksUntilStanding(0, 2), fallLeft);
    const Vec3 pad = Site(0)->m_padPoints[2];
    EXPECT_FLOAT_EQ(Pad(0, 2)->m_pStructure->m_position.y, pad.y + Pad(0, 2)->m_pStructure->m_halfSize.y);
}

TEST_F(CitadelTest, ASavedSiteIsRefusedForAnotherOwnerAndKeepsNothingForAMissingPad)
{
    MakeSites({1, 3});
    Load();
    ASSERT_EQ(Site(0)->Claim(gPlayers[8], 0), 3);
    auto write = [](SaveStream& s, int32_t tower, std::array<int32_t, 3> kinds) {
        s.WriteInt(tower);
        s.WriteInts(kinds.data(), 3);
    };
    testing::internal::CaptureStderr();
    {
        SavedGame game;
        SaveStream out = game.Writer();
        write(out, 0, {0, 0, 0});
        SaveStream in = game.Reader();
        gLoadingPlayer = gPlayers[0];
        EXPECT_EQ(Site(0)->Load(in), 0);   // the Imperium's
        EXPECT_EQ(Site(0)->m_owner, gPlayers[8]);
    }
    {
        // A kind for pad 3 of a site with one upgrade pad: nothing made for it.
        Site(0)->m_owner = nullptr;
        Side(8)->LetGoOfCitadels();
        SavedGame game;
        SaveStream out = game.Writer();
        write(out, 0, {0, 0, 2});
        SaveStream in = game.Reader();
        gLoadingPlayer = gPlayers[0];
        EXPECT_EQ(Site(0)->Load(in), 1);
        EXPECT_EQ(Site(0)->m_owner, gPlayers[0]);
        EXPECT_EQ(Pad(0, 1), nullptr);
    }
    {
        // A tower flag that is neither 0 nor 1.
        SavedGame game;
        SaveStream out = game.Writer();
        write(out, 2, {0, 0, 0});
        SaveStream in = game.Reader();
        EXPECT_EQ(Site(1)->Load(in), 0);
        EXPECT_EQ(Site(1)->m_owner, nullptr);
    }
    testing::internal::GetCapturedStderr();
    gLoadingPlayer = nullptr;
}

TEST_F(CitadelTest, TheShipCarriesEachKindAtItsOffsetAndReleasesAt5000)
{
    MakeSites({3, 3, 3});
    Load();
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(Site(i)->Claim(gPlayers[0], 1), 3);
    Play();
    struct Case {
        int site;
        int32_t pad;
        int kind;
        float offset;
    };
    const Case cases[] = {{0, 1, 4, 1000.0f}, {1, 1, 1, 225.0f}, {2, 1, 10, 400.0f}, {0, 2, 2, 500.0f}};
    for (const Case& c : cases) {
        ASSERT_EQ(Site(c.site)->CallUpgrade(c.kind, c.pad), 0) << c.kind;
        Upgrade* u = Pad(c.site, c.pad);
        ASSERT_TRUE(u->IsCarried()) << c.kind;
        EXPECT_FLOAT_EQ(u->m_pCarrier->m_position.y, Site(c.site)->m_padPoints[c.pad].y + 70000.0f);
        EXPECT_FLOAT_EQ(u->m_pCarrier->m_position.y - u->m_pStructure->m_position.y, c.offset) << c.kind;
    }
    // Carried down to 5000 above its pad, then let go.
    Upgrade* bomber = Pad(0, 1);
    const float pad = Site(0)->m_padPoints[1].y;
    float lastCarried = 0.0f;
    while (bomber->IsCarried()) {
        lastCarried = bomber->m_pStructure->m_position.y;
        RunTick();
        if (bomber->IsCarried()) {
            EXPECT_FLOAT_EQ(bomber->m_pCarrier->m_position.y - bomber->m_pStructure->m_position.y, 1000.0f);
        }
    }
    const float releasedAt = bomber->m_pStructure->m_position.y;
    EXPECT_LE(releasedAt - pad, 5000.0f);
    EXPECT_GT(lastCarried - pad, 5000.0f);
    EXPECT_EQ(bomber->m_fallTicks,
              int32_t(std::sqrt(2.0f * (releasedAt - (pad + bomber->m_pStructure->m_halfSize.y)) * 0.2857143f)));
}

TEST_F(CitadelTest, AFallLandsAfterItsComputedTicksFromAnyHeightEvenFromNone)
{
    MakeSites({3});
    Load();
    ASSERT_EQ(Site(0)->Claim(gPlayers[0], 1), 3);
    ASSERT_EQ(Site(0)->CallUpgrade(2, 1), 0);
    Upgrade* u = Pad(0, 1);
    WorldObject* s = u->m_pStructure;
    const Vec3 pad = Site(0)->m_padPoints[1];
    Play();
    for (float height : {0.0f, 1.0f, 700.0f, 5000.0f, 40000.0f}) {
        gWorldGrid.Unregister(s);
        s->m_position = Vec3{pad.x + 300.0f, pad.y + s->m_halfSize.y + height, pad.z - 200.0f};
        gWorldGrid.Register(s);
        u->m_state = kUpgradeDelivering;
        u->BeginFall(s->m_halfSize.y, s->m_position);
        const int32_t expected = std::max(1, int32_t(std::sqrt(2.0f * height * 0.2857143f)));
        EXPECT_EQ(u->m_fallTicks, expected) << height;
        EXPECT_EQ(TicksUntilStanding(0, 1), expected) << height;
        EXPECT_FLOAT_EQ(s->m_position.x, pad.x) << height;
        EXPECT_FLOAT_EQ(s->m_position.y, pad.y + s->m_halfSize.y) << height;
        EXPECT_FLOAT_EQ(s->m_position.z, pad.z) << height;
    }
}

TEST_F(CitadelTest, ACarrierLostStartsTheFallAtOnceFromWhereTheStructureIs)
{
    MakeSites({3});
    Load();
    ASSERT_EQ(Site(0)->Claim(gPlayers[0], 1), 3);
    Play();
    ASSERT_EQ(Site(0)->CallUpgrade(2, 1), 0);
    Upgrade* u = Pad(0, 1);
    Ticks(20);
    ASSERT_TRUE(u->IsCarried());
    TransportShip* ship = u->m_pCarrier;
    ship->UnlinkFromOwnerList();
    ship->Recycle();
    const float from = u->m_pStructure->m_position.y;
    RunTick();
    EXPECT_FALSE(u->IsCarried());
    EXPECT_NE(u->m_fallTicks, kStillCarried);
    EXPECT_EQ(u->m_fallTicks,
              int32_t(std::sqrt(2.0f * (from - u->m_pStructure->m_halfSize.y) * 0.2857143f)));
    EXPECT_GT(TicksUntilStanding(0, 1), 0);
}

TEST_F(CitadelTest, RepairStepsAThreeHundredthOfTheMaximumAtLeastOneAndNeverPastIt)
{
    MakeSites({3, 3});
    struct Case {
        int32_t most;
        int32_t step;
    };
    const Case cases[] = {{599, 1}, {3000, 10}};
    for (int i = 0; i < 2; ++i) {
        const Case& c = cases[i];
        SetHumanStat(36, kUnitStatHitPoints, c.most);
        Load();
        ASSERT_EQ(Site(i)->Claim(gPlayers[0], 1), 3);
        ASSERT_EQ(Site(i)->CallUpgrade(1, 1), 0);
        Upgrade* u = Pad(i, 1);
        ASSERT_EQ(u->GetMaxHitPoints(), c.most);
        EXPECT_EQ(u->m_repairStep, c.step);
        u->m_pStructure->m_hitPoints = c.most - 5 * c.step - 1;
        u->AddRepair(1000);
        Play();
        std::vector<int32_t> seen;
        for (int t = 0; t < 8; ++t) {
            RunTick();
            seen.push_back(u->GetHitPoints());
        }
        std::vector<int32_t> expected;
        for (int t = 1; t <= 8; ++t)
            expected.push_back(std::min(c.most, c.most - 5 * c.step - 1 + t * c.step));
        EXPECT_EQ(seen, expected) << c.most;
        EXPECT_EQ(u->m_pendingRepair, 0) << c.most;
    }
}

TEST_F(CitadelTest, TheTowersDefenceTurretsComeInByTeleportAndAreRefundedByTheirHitPoints)
{
    MakeSites({3});
    Load();
    ASSERT_EQ(Site(0)->Claim(gPlayers[0], 1), 3);
    Play();
    auto* tower = static_cast<CitadelTurretUpgrade*>(Pad(0, 0));
    const Vec3 at = Site(0)->m_padPoints[0];
    EXPECT_EQ(tower->PlaceDefenceTurret(28, at.x + 2000.0f, at.z, 1), 0);   // a dry run
    EXPECT_EQ(tower->m_freeTurretSlots, 4);
    ASSERT_EQ(tower->PlaceDefenceTurret(28, at.x + 2000.0f, at.z, 0), 0);
    ASSERT_EQ(tower->PlaceDefenceTurret(28, at.x - 3000.0f, at.z, 0), 0);
    EXPECT_EQ(tower->m_freeTurretSlots, 2);
    ASSERT_TRUE(tower->m_pTurrets[0] && tower->m_pTurrets[1]);
    // A tower on its way out takes no more: the teleport is refused, the slot kept.
    tower->m_pStructure->m_flags |= kObjectTeleportingOut;
    EXPECT_EQ(tower->PlaceDefenceTurret(28, at.x, at.z + 3000.0f, 0), 6);
    EXPECT_EQ(tower->m_freeTurretSlots, 2);
    EXPECT_EQ(tower->m_pTurrets[2], nullptr);
    tower->m_pStructure->m_flags &= ~kObjectTeleportingOut;
    WorldObject* first = tower->m_pTurrets[0];
    WorldObject* second = tower->m_pTurrets[1];
    const int32_t most = first->GetMaxHitPoints();
    first->m_hitPoints = most / 4;
    const int64_t cost = gPlayers[0]->GetUnitCost(28);
    ASSERT_GT(cost, 0);
    const int32_t money = Side(0)->m_money;
    Site(0)->RecycleUpgrade(0);
    EXPECT_EQ(Side(0)->m_money, money + Price(0, 30) / 2 + int32_t(cost * (most / 4) / most) + int32_t(cost));
    // Both teleported out with the tower, gone on the flashes' tick.
    EXPECT_NE(first->m_flags & kObjectTeleportingOut, 0u);
    EXPECT_NE(second->m_flags & kObjectTeleportingOut, 0u);
    EXPECT_EQ(tower->m_freeTurretSlots, 4);
    for (int t = 0; t < 18; ++t)
        RunTick();   // the controller is freed on the first, the turrets go on the flashes' 18th
    EXPECT_EQ(first->m_guid, 0u);
    EXPECT_EQ(second->m_guid, 0u);
}

TEST_F(CitadelTest, AControllerLetGoStaysValidUntilTheTickEndsAndIsReleasedOnce)
{
    MakeSites({3});
    Load();
    ASSERT_EQ(Site(0)->Claim(gPlayers[0], 1), 3);
    ASSERT_EQ(Site(0)->CallUpgrade(1, 1), 0);
    Upgrade* u = Pad(0, 1);
    Site(0)->RecycleUpgrade(1);
    EXPECT_EQ(Pad(0, 1), nullptr);
    ASSERT_EQ(gFreedUpgrades, u);
    EXPECT_EQ(u->GetKind(), 1);   // still readable
    EXPECT_EQ(u->m_pStructure, nullptr);
    ReleaseUpgrade(u);
    ReleaseUpgrade(u);
    EXPECT_EQ(u->m_pNextFreed, nullptr);   // on the list once
    Play();
    RunTick();   // the tick's end frees it
    EXPECT_EQ(gFreedUpgrades, nullptr);
}

TEST_F(CitadelTest, TheHudsBuildingCallReachesTheHomeCitadelAndShowsTheResultOfItsRequest)
{
    // Three own sites at x 40000, 60000 and 80000; the middle one's single pad is taken.
    MakeSites({3, 1, 3});
    Load();
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(Site(i)->Claim(gPlayers[0], 1), 3);
    ASSERT_EQ(Site(1)->CallUpgrade(1, 1), 0);
    Play();
    HumanPlayer* local = Human(0);
    ASSERT_NE(GiveWraith(0, 65000.0f, 60000.0f), nullptr);
    struct Case {
        const char* what;
        int32_t rememberedTower;
        int32_t money;
        int32_t result;    // shown by the upgrade message; -1 none shown
        int32_t site;      // the site the request went out for; -1 nothing sent
    };
    const Case cases[] = {
        {"the nearest own site that takes it", -1, 100000, 0, 2},
        {"the remembered tower's full site", 1, 100000, 1, -1},
        {"the remembered tower's site without the money", 0, 10, 2, -1},
        {"no site can take it", -1, 10, -1, -1},
    };
    for (const Case& c : cases) {
        FreeTickMessageChain(local->m_pTickHead);
        local->m_pTickHead = local->m_pTickTail = nullptr;
        local->m_rememberedTower = c.rememberedTower;
        local->m_money = c.money;
        m_sounds.Clear();
        CallInBuilding(1);
        // The result's refusal: no free pad 74, no money 49.
        EXPECT_EQ(m_sounds.Count(74), c.result == 1 ? 1u : 0u) << c.what;
        EXPECT_EQ(m_sounds.Count(49), c.result == 2 ? 1u : 0u) << c.what;
        EXPECT_EQ(m_sounds.Count(73), c.result < 0 ? 0u : 1u) << c.what;   // the call's sound
        EXPECT_EQ(m_sounds.Count(23), c.result < 0 ? 1u : 0u) << c.what;   // the refusal's
        const TickMessage* m = local->m_pTickHead;
        if (c.site < 0) {
            EXPECT_EQ(m, nullptr) << c.what;
            continue;
        }
        ASSERT_NE(m, nullptr) << c.what;
        EXPECT_EQ(m->m_kind, PLAYER_CALL_UPGRADE) << c.what;
        EXPECT_EQ(m->GetByte(0), 1) << c.what;
        EXPECT_EQ(m->GetByte(1), c.site) << c.what;
        EXPECT_EQ(m->Next(), nullptr) << c.what;
    }
    FreeTickMessageChain(local->m_pTickHead);
    local->m_pTickHead = local->m_pTickTail = nullptr;
    local->m_rememberedTower = -1;
}

}  // namespace
