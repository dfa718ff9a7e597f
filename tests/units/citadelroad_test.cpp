// The demo's citadels, played in-process: the level "citadels" read from the demo's map, the
// human side holding the western site with its tower and tank-upgrade building, the
// Imperium the eastern one. The human side claims the free site in the middle (its tower
// brought in by ship and dropped onto the tower pad), calls a tank-upgrade building onto
// it, waits out the charge, produces a heavy tank in front of its Wraith, and sells the
// site off again; a building dropped onto a tank crushes it; a game saved while a building
// falls restores with the building still falling, and it lands.
#include "citadelfixture.h"

#include "support/savedgame.h"

#include <cmath>
#include <numeric>

namespace {

constexpr int kHumanSite = 0, kFreeSite = 1, kImperiumSite = 2;
constexpr int kTankUpgrade = 2;

class CitadelRoadTest : public CitadelWorld {
protected:
    void SetUp() override
    {
        CitadelWorld::SetUp();
        Load();
        EnterDemoMap("citadels");
        Side(0)->m_money = 20000;
        Play();
    }
    void TearDown() override
    {
        LeaveDemoMap();
        CitadelWorld::TearDown();
    }

    static int ReadyTotal()
    {
        const HumanPlayer* h = Human(0);
        return std::accumulate(std::begin(h->m_readyUnits), std::end(h->m_readyUnits), 0);
    }
    static std::vector<WorldObject*> OfType(int slot, uint8_t type)
    {
        std::vector<WorldObject*> out;
        for (const WorldObject* head : {&gPlayers[slot]->m_listA, &gPlayers[slot]->m_listB,
                                        &gPlayers[slot]->m_listC, &gPlayers[slot]->m_listD})
            for (WorldObject* o : Members(*head))
                if (o->m_type == type)
                    out.push_back(o);
        return out;
    }
    // The free site claimed: the tower's ship appears 70000 over the tower pad, lets it go
    // 5000 over it, and the tower lands on the pad.
    void ClaimTheFreeSite()
    {
        const int32_t money = Side(0)->m_money;
        ASSERT_EQ(Site(kFreeSite)->Claim(gPlayers[0], 1), 3);
        EXPECT_EQ(Side(0)->m_money, money - Price(0, 30));
        Upgrade* tower = Pad(kFreeSite, 0);
        ASSERT_NE(tower, nullptr);
        ASSERT_TRUE(tower->IsCarried());
        const Vec3 pad = Site(kFreeSite)->m_padPoints[0];
        EXPECT_FLOAT_EQ(tower->m_pCarrier->m_position.y, pad.y + 70000.0f);
        int ticks = 0;
        while (tower->IsCarried() && ticks++ < 1000)
            RunTick();
        const float releasedAt = tower->m_pStructure->m_position.y - pad.y;
        EXPECT_LE(releasedAt, 5000.0f);
        // Near the release the ship sinks at its slowest, 20 a tick.
        EXPECT_GT(releasedAt, 5000.0f - 20.0f);
        EXPECT_GT(TicksUntilStanding(kFreeSite, 0), 0);
        WorldObject* t = tower->m_pStructure;
        EXPECT_FLOAT_EQ(t->m_position.x, pad.x);
        EXPECT_FLOAT_EQ(t->m_position.y, pad.y + t->m_halfSize.y);
        EXPECT_FLOAT_EQ(t->m_position.z, pad.z);
        // The site pays what the tower's statistics say.
        EXPECT_EQ(Site(kFreeSite)->GetIncome(), gPlayers[0]->GetStat(30, kUnitStatSpeed, 0));
    }
};

TEST_F(CitadelRoadTest, TheMapHandsOutItsSitesStanding)
{
    ASSERT_EQ(gCitadelSiteCount, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Site(i)->m_padCount, 4) << i;
    EXPECT_EQ(Site(kHumanSite)->m_owner, gPlayers[0]);
    EXPECT_EQ(Site(kFreeSite)->m_owner, nullptr);
    EXPECT_EQ(Site(kImperiumSite)->m_owner, gPlayers[8]);
    for (int site : {kHumanSite, kImperiumSite}) {
        ASSERT_NE(Pad(site, 0), nullptr) << site;
        EXPECT_EQ(Pad(site, 0)->m_state, kUpgradeStanding) << site;
    }
    ASSERT_NE(Pad(kHumanSite, 1), nullptr);
    EXPECT_EQ(Pad(kHumanSite, 1)->GetKind(), kTankUpgrade);
    EXPECT_EQ(Pad(kHumanSite, 1)->m_state, kUpgradeStanding);
    EXPECT_EQ(Pad(kImperiumSite, 1), nullptr);
    ASSERT_NE(Human(0)->m_pWraith, nullptr);
}

TEST_F(CitadelRoadTest, ClaimCallChargeProduceAndSellTheFreeSite)
{
    ClaimTheFreeSite();

    // A tank-upgrade building called onto the first upgrade pad, delivered and charged.
    int32_t money = Side(0)->m_money;
    ASSERT_EQ(Site(kFreeSite)->CallUpgrade(kTankUpgrade, -1), 0);
    EXPECT_EQ(Side(0)->m_money, money - Price(0, 37));
    Upgrade* hall = Pad(kFreeSite, 1);
    ASSERT_NE(hall, nullptr);
    EXPECT_GT(TicksUntilStanding(kFreeSite, 1), 0);
    auto* building = static_cast<ChargingStructure*>(hall->m_pStructure);
    EXPECT_EQ(building->m_chargeStart, gGameTick);   // the clock starts on the landing
    EXPECT_EQ(hall->ChargePercentLeft(), 100);
    int charged = 0, readyBefore = 0;
    for (int t = 1; t <= 1000 && !charged; ++t) {
        readyBefore = ReadyTotal();
        RunTick();
        if (building->m_upgradeFlags & kUpgradeCharged)
            charged = t;
    }
    EXPECT_EQ(charged, 906);
    EXPECT_EQ(ReadyTotal(), readyBefore + 1);   // the ready counter of heavy tanks
    const int ready = ReadyTotal();

    // The heavy tank it makes stands in front of the Wraith.
    WraithUnit* wraith = Human(0)->m_pWraith;
    const size_t tanks = OfType(0, kTypeHeavyTank).size();
    gTickingPlayer = gPlayers[0];
    EXPECT_EQ(hall->Produce(0, 0, 0), 0);
    gTickingPlayer = nullptr;
    std::vector<WorldObject*> after = OfType(0, kTypeHeavyTank);
    ASSERT_EQ(after.size(), tanks + 1);
    WorldObject* tank = after.front();   // the newest
    const float dx = tank->m_position.x - wraith->m_position.x, dz = tank->m_position.z - wraith->m_position.z;
    const float ahead = dx * SineOf(wraith->m_heading) + dz * CosineOf(wraith->m_heading);
    EXPECT_GT(ahead, 3000.0f);
    EXPECT_LT(std::sqrt(dx * dx + dz * dz), 9000.0f);
    EXPECT_EQ(ReadyTotal(), ready - 1);
    EXPECT_EQ(hall->ChargePercentLeft(), 100);

    // Sold: the tower for half its price, which leaves the building without its armour; then
    // the building, which leaves the site to nobody.
    money = Side(0)->m_money;
    Site(kFreeSite)->RecycleUpgrade(0);
    EXPECT_EQ(Side(0)->m_money, money + Price(0, 30) / 2);
    EXPECT_NE(building->m_upgradeFlags & kUpgradeTowerLost, 0);
    EXPECT_EQ(building->m_armorClass, 0);
    EXPECT_EQ(Site(kFreeSite)->m_owner, gPlayers[0]);
    Site(kFreeSite)->RecycleUpgrade(1);
    EXPECT_EQ(Side(0)->m_money, money + Price(0, 30) / 2 + Price(0, 37) / 2);
    EXPECT_EQ(Site(kFreeSite)->m_owner, nullptr);
    EXPECT_NE(building->m_flags & kObjectTeleportingOut, 0u);
    for (int t = 0; t < 18; ++t)
        RunTick();   // the flash takes it out on its 18th tick
    EXPECT_EQ(building->m_guid, 0u);
    EXPECT_EQ(gFreedUpgrades, nullptr);
}

TEST_F(CitadelRoadTest, ABuildingDroppedOntoATankCrushesIt)
{
    ASSERT_EQ(Site(kHumanSite)->CallUpgrade(kTankUpgrade, 2), 0);
    Upgrade* hall = Pad(kHumanSite, 2);
    int ticks = 0;
    while (hall->IsCarried() && ticks++ < 1000)
        RunTick();
    // An Imperium tank drives onto the pad as the building falls.
    const Vec3 pad = Site(kHumanSite)->m_padPoints[2];
    auto* tank = PlaceTank(8, kTypeHeavyTank, pad.x, pad.z);
    ASSERT_NE(tank, nullptr);
    const uint32_t guid = tank->m_guid;
    const int losses = gPlayers[8]->GetTotalLosses();
    ASSERT_GT(TicksUntilStanding(kHumanSite, 2), 0);
    EXPECT_NE(tank->m_guid, guid);   // destroyed and back in the bank
    EXPECT_EQ(gPlayers[8]->GetTotalLosses(), losses + 1);
    // The building stands, grazed at most by the tank's flying wreckage.
    WorldObject* building = Pad(kHumanSite, 2)->m_pStructure;
    EXPECT_GE(building->m_hitPoints, building->GetMaxHitPoints() - 100);
}

TEST_F(CitadelRoadTest, AGameSavedWhileABuildingFallsRestoresItFallingAndItLands)
{
    ClaimTheFreeSite();
    ASSERT_EQ(Site(kFreeSite)->CallUpgrade(kTankUpgrade, 1), 0);
    Upgrade* hall = Pad(kFreeSite, 1);
    int ticks = 0;
    while (hall->IsCarried() && ticks++ < 1000)
        RunTick();
    Ticks(10);
    ASSERT_EQ(hall->m_state, kUpgradeDelivering);
    const int32_t landing = hall->m_startTick + hall->m_fallTicks;
    const float height = hall->m_pStructure->m_position.y;

    SavedGame game;
    SaveStream out = game.Writer();
    for (int slot : {0, 8})
        gPlayers[slot]->Save(out);
    ASSERT_FALSE(out.Failed());
    // The world emptied as a restore finds it: no site held, no object in play.
    for (int i = 0; i < gCitadelSiteCount; ++i) {
        for (Upgrade*& u : Site(i)->m_pPadUpgrades)
            if (u) {
                u->Discard();
                delete u;
                u = nullptr;
            }
        Site(i)->m_owner = nullptr;
        Site(i)->m_occupiedCount = 0;
        Site(i)->m_claimTick = 0;
    }
    for (int slot : {0, 8}) {
        AsCitadelPlayer(gPlayers[slot])->LetGoOfCitadels();
        for (WorldObject* head : {&gPlayers[slot]->m_listA, &gPlayers[slot]->m_listB, &gPlayers[slot]->m_listC,
                                  &gPlayers[slot]->m_listD})
            while (WorldObject* o = head->m_pOwnerNext) {
                o->UnlinkFromOwnerList();
                o->Recycle();
            }
    }
    gWorldGrid.Unregister(Human(0)->m_pWraith);

    Load();
    SaveStream in = game.Reader();
    for (int slot : {0, 8}) {
        gLoadingPlayer = gPlayers[slot];
        ASSERT_EQ(gPlayers[slot]->Load(in), 1) << slot;
    }
    gLoadingPlayer = nullptr;
    for (int slot : {0, 8})
        gPlayers[slot]->RelinkObjects();
    Play();

    for (int site : {kHumanSite, kFreeSite})
        EXPECT_EQ(Site(site)->m_owner, gPlayers[0]) << site;
    EXPECT_EQ(Site(kImperiumSite)->m_owner, gPlayers[8]);
    hall = Pad(kFreeSite, 1);
    ASSERT_NE(hall, nullptr);
    ASSERT_EQ(hall->m_state, kUpgradeDelivering);
    EXPECT_FLOAT_EQ(hall->m_pStructure->m_position.y, height);
    EXPECT_EQ(Pad(kHumanSite, 1)->m_state, kUpgradeStanding);
    const int32_t before = gGameTick;
    EXPECT_EQ(TicksUntilStanding(kFreeSite, 1), landing - before);
    const Vec3 pad = Site(kFreeSite)->m_padPoints[1];
    EXPECT_FLOAT_EQ(hall->m_pStructure->m_position.y, pad.y + hall->m_pStructure->m_halfSize.y);
}

}  // namespace
