// The tank variants: the light tanks' weapons, the swarm light tank's volleys in formation,
// and the swarm heavy tank's escorts (deploy, formation, loss and return, regroup with
// repair and a replacement, release), its destruction, recycle and saved record.
#include "fieldworld.h"

#include "ai/imperiumai.h"
#include "units/tanks.h"
#include "world/paths/route.h"

#include <functional>

namespace {

// The Imperium's AI with call-ins that place a unit at the point, or refuse.
class FakeAi : public ImperiumAi {
public:
    Unit* CallInUnit(int type, const Vec3& near, bool, float) override
    {
        ++calls;
        if (refuse)
            return nullptr;
        return field::Place<Unit>(kImperiumSlot, uint8_t(type), near.x + 600.0f * float(calls % 3), near.z + 800.0f);
    }
    int calls = 0;
    bool refuse = false;
};

class TankVariantsTest : public FieldWorld {
protected:
    void SetUp() override
    {
        FieldWorld::SetUp();
        m_ai = new FakeAi;
        Imperium()->m_pAi = m_ai;
    }
    void TearDown() override
    {
        Imperium()->m_pAi = nullptr;
        delete m_ai;
        FieldWorld::TearDown();
    }
    // A route of cells (x, z) in 1024-unit cells.
    static Route* MakeRoute(std::initializer_list<std::pair<int, int>> cells)
    {
        auto* r = new Route;
        for (auto [x, z] : cells)
            r->AppendCell(uint8_t(x), uint8_t(z), 1.0f, 0);
        return r;
    }
    SwarmHeavyTank* Assault(TankUnit* target)
    {
        auto* heavy = PlaceTank<SwarmHeavyTank>(8, kTypeSwarmHeavyTank, 40000, 40000);
        Route* route = MakeRoute({{30, 30}, {32, 34}, {36, 38}, {39, 39}});
        heavy->StartAssault(target, route);
        delete route;
        return heavy;
    }
    FakeAi* m_ai = nullptr;
};

TEST_F(TankVariantsTest, TheVariantsArmThemselvesByTheirTables)
{
    auto* light = PlaceTank<PlayerLightTank>(0, kTypeLightTank, 30000, 30000);
    EXPECT_EQ(light->m_pPrimaryGun->m_pRecord, Human(0)->m_weaponRecords[kRecordLightTank]);
    EXPECT_EQ(light->m_pPrimaryGun->m_fireSound, 1);
    auto* swarm = PlaceTank<SwarmLightTank>(8, kTypeSwarmLightTank, 34000, 30000);
    ASSERT_NE(swarm->m_pPrimaryGun, nullptr);
    EXPECT_EQ(swarm->m_pPrimaryGun->m_burstSize, 5);
    EXPECT_EQ(swarm->m_pPrimaryGun->m_pRecord, Imperium()->m_weaponRecords[kRecordLightTank]);
    auto* heavy = PlaceTank<SwarmHeavyTank>(8, kTypeSwarmHeavyTank, 38000, 30000);
    ASSERT_NE(heavy->m_pThirdGun, nullptr);
    EXPECT_EQ(heavy->m_pThirdGun->m_burstSize, 3);
    EXPECT_EQ(heavy->m_pThirdGun->m_pRecord, Imperium()->m_weaponRecords[kRecordHeavyTank]);
    EXPECT_EQ(heavy->m_pPrimaryGun->m_fireSound, 20);
}

TEST_F(TankVariantsTest, ALinkedFormationFiresOnlyWhenAllThreeGunsAreReady)
{
    auto* lone = PlaceTank<SwarmLightTank>(8, kTypeSwarmLightTank, 30000, 30000);
    lone->m_pPrimaryGun->m_lastFire = 0;
    EXPECT_TRUE(lone->IsGunReady(gGameTick));   // alone: whenever its gun is

    TankUnit* target = PlaceTank(0, kTypeHeavyTank, 30000, 45000);
    SwarmHeavyTank* heavy = Assault(target);
    heavy->Think();   // deploy: three call-ins, all dispatched
    ASSERT_EQ(heavy->m_escortState, kEscortsFormation);
    EXPECT_EQ(m_ai->calls, 3);
    SwarmLightTank* e[3] = {heavy->Escort(0), heavy->Escort(1), heavy->Escort(2)};
    for (SwarmLightTank* x : e) {
        ASSERT_NE(x, nullptr);
        EXPECT_EQ(x->m_pOrders->m_kind, kOrderMoveTo);   // the route's waypoints on top
    }
    // Two ready, one reloading: nobody fires.
    for (SwarmLightTank* x : e)
        x->m_pPrimaryGun->m_lastFire = 0;
    e[2]->m_pPrimaryGun->m_lastFire = gGameTick;
    for (SwarmLightTank* x : e)
        x->IsGunReady(gGameTick);
    heavy->Think();
    for (SwarmLightTank* x : e) {
        EXPECT_EQ(x->m_linked, 1);
        EXPECT_FALSE(x->IsGunReady(gGameTick));
    }
    // All three ready: all fire.
    e[2]->m_pPrimaryGun->m_lastFire = 0;
    for (SwarmLightTank* x : e)
        x->IsGunReady(gGameTick);
    heavy->Think();
    for (SwarmLightTank* x : e)
        EXPECT_TRUE(x->IsGunReady(gGameTick));
}

TEST_F(TankVariantsTest, ALostEscortSendsTheOthersBackAndARegroupRepairsAllAndCallsAReplacement)
{
    TankUnit* target = PlaceTank(0, kTypeHeavyTank, 30000, 45000);
    SwarmHeavyTank* heavy = Assault(target);
    heavy->Think();
    ASSERT_EQ(heavy->m_escortState, kEscortsFormation);
    SwarmLightTank* lost = heavy->Escort(1);
    lost->UnlinkFromOwnerList();
    lost->Recycle();
    // Move the survivors far off: they are recalled, not yet regrouped.
    for (int s : {0, 2})
        heavy->Escort(s)->m_position.x = heavy->m_position.x + 9000.0f;
    heavy->Think();
    EXPECT_EQ(heavy->m_escortState, kEscortsRegroup);
    for (int s : {0, 2}) {
        EXPECT_EQ(heavy->Escort(s)->m_linked, 0);
        EXPECT_EQ(heavy->Escort(s)->m_pOrders->m_priority, 1);
    }
    heavy->Think();
    EXPECT_EQ(heavy->m_escortState, kEscortsRegroup);   // still 9000 away

    // Back within 4000, damaged: a replacement, everyone repaired and sent again.
    for (int s : {0, 2}) {
        heavy->Escort(s)->m_position.x = heavy->m_position.x + 1000.0f;
        heavy->Escort(s)->m_hitPoints = 5;
    }
    const int calls = m_ai->calls;
    heavy->m_pThirdGun->m_ammunition = -1;
    heavy->Think();
    EXPECT_EQ(heavy->m_escortState, kEscortsFormation);
    EXPECT_EQ(m_ai->calls, calls + 1);
    for (int s = 0; s < kEscortCount; ++s) {
        ASSERT_NE(heavy->Escort(s), nullptr);
        EXPECT_EQ(heavy->Escort(s)->m_hitPoints, heavy->Escort(s)->GetMaxHitPoints());
    }
    // The salvos give their rounds back; an unlimited gun stays unlimited (never empty).
    EXPECT_EQ(heavy->m_pThirdGun->m_ammunition, -1);
}

TEST_F(TankVariantsTest, AFailedCallInRetriesTheDeployAndALostTargetReleasesTheEscorts)
{
    TankUnit* target = PlaceTank(0, kTypeHeavyTank, 30000, 45000);
    SwarmHeavyTank* heavy = Assault(target);
    m_ai->refuse = true;
    heavy->Think();
    EXPECT_EQ(heavy->m_escortState, kEscortsDeploy);
    m_ai->refuse = false;
    heavy->Think();
    ASSERT_EQ(heavy->m_escortState, kEscortsFormation);
    heavy->Think();
    target->UnlinkFromOwnerList();
    target->Recycle();
    heavy->Think();
    EXPECT_EQ(heavy->m_escortState, kEscortsReleased);
    for (int s = 0; s < kEscortCount; ++s)
        EXPECT_EQ(heavy->Escort(s)->m_linked, 0);
}

TEST_F(TankVariantsTest, RecyclingTheHeavyTankTakesItsEscortsAndAReloadedOneHasLetThemGo)
{
    TankUnit* target = PlaceTank(0, kTypeHeavyTank, 30000, 45000);
    SwarmHeavyTank* heavy = Assault(target);
    heavy->Think();
    SwarmLightTank* e0 = heavy->Escort(0);
    ASSERT_NE(e0, nullptr);

    SavedGame game;
    int loaded = 0;
    heavy->m_pThirdGun->m_ammunition = 9;
    // The round trip's recycle takes the escorts with it.
    SwarmHeavyTank* back = RoundTrip(heavy, game, &loaded);
    ASSERT_EQ(loaded, 1);
    EXPECT_EQ(e0->m_guid, 0u);
    EXPECT_EQ(back->m_escortState, kEscortsReleased);
    ASSERT_NE(back->m_pThirdGun, nullptr);
    EXPECT_EQ(back->m_pThirdGun->m_ammunition, 9);
    EXPECT_EQ(back->m_pAssaultTarget, nullptr);
}

}  // namespace
