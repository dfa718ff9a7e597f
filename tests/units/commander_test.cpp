// The squad commander: its commanders of mission start, quotas and squad settings, the
// choice of squad for each new unit, the squads' attacks, the chains when a head dies, the
// spot search, and the saved record with its refusals.
#include "fieldworld.h"

#include "units/unitbuilding.h"
#include "units/commander.h"
#include "world/objects/typecodes.h"

#include <functional>

namespace {

class CommanderTest : public FieldWorld {
protected:
    void SetUp() override
    {
        FieldWorld::SetUp();
        gPlayers[kRebelSlot]->Activate();
        gPlayers[kRebelSlot]->MakePrototypes();
        UnlinkActivePlayers();
        LinkActivePlayers();
        gSoldierBuildingSquads = {2, 3, 3, 12};
    }
    void TearDown() override
    {
        gTickingPlayer = nullptr;
        FieldWorld::TearDown();
    }
    static UnitBuilding* RebelBuilding(uint8_t type, float x, float z)
    {
        auto* b = static_cast<UnitBuilding*>(static_cast<WorldObject*>(TakeObject(type, 0)));
        EXPECT_NE(b, nullptr);
        Player* rebels = gPlayers[kRebelSlot];
        EXPECT_TRUE(b->Place(rebels->NewGlobalGuid(), Vec3{x, b->m_halfSize.y, z}, 0, 0, 0));
        rebels->AddObject(b);
        return b;
    }
    static int ChainLength(Unit* head)
    {
        int n = 0;
        for (; head; head = head->m_pRearLink)
            ++n;
        return n;
    }
};

TEST_F(CommanderTest, EachRebelUnitBuildingGetsItsOwnCommanderWithItsTypesSettings)
{
    UnitBuilding* barracks = RebelBuilding(kTypeSoldierBuilding, 30000, 30000);
    UnitBuilding* second = RebelBuilding(kTypeSoldierBuilding, 50000, 30000);
    gTankBuildingSquads = {1, 1, 1, 5};
    UnitBuilding* depot = RebelBuilding(kTypeTankBuilding, 70000, 30000);
    SetUpRebelCommanders();
    for (UnitBuilding* b : {barracks, second, depot}) {
        ASSERT_NE(b->m_pCommander, nullptr);
        EXPECT_EQ(GetAttachedCommander(*b), b->m_pCommander);
        EXPECT_EQ(b->m_pCommander->OwnerSlot(), kRebelSlot);
        EXPECT_EQ(b->m_pCommander->m_buildingCount, 1);
        EXPECT_EQ(b->m_pCommander->m_position.x, b->m_position.x);
        EXPECT_EQ(b->m_pCommander->GetScanRange(), kCommanderSightRange);
    }
    EXPECT_NE(barracks->m_pCommander, second->m_pCommander);
    CommanderUnit* c = barracks->m_pCommander;
    EXPECT_EQ(c->m_defenceSquads, 2);
    EXPECT_EQ(c->m_defenceSquadSize, 3);
    EXPECT_EQ(c->m_attackSquadSize, 3);
    EXPECT_EQ(c->m_quotas[0], 12);
    EXPECT_EQ(depot->m_pCommander->m_quotas[1], 5);
    // The rebels find a commander by its GUID through its building.
    EXPECT_EQ(gPlayers[kRebelSlot]->FindObject(c->m_guid), c);

    // A second building under the same commander adds 8/9 of its settings; removing one takes
    // a quarter of the quota; -1 clears the settings.
    c->AddBuilding();
    c->SetupForBuilding(32);
    EXPECT_EQ(c->m_defenceSquads, 2 + 2 * 8 / 9);
    EXPECT_EQ(c->m_quotas[0], 24);
    EXPECT_EQ(c->RemoveBuilding(32), 1);
    EXPECT_EQ(c->m_quotas[0], 18);
    EXPECT_EQ(c->RemoveBuilding(40), 0);   // another type changes no quota
    EXPECT_EQ(c->m_quotas[0], 18);
    c->AddBuildingQuota(32, -1, 5, 5, 5);
    EXPECT_EQ(c->m_defenceSquads, 0);
    EXPECT_EQ(c->m_quotas[0], 0);
}

TEST_F(CommanderTest, DefenceSquadsFillFirstAndAttackSquadsLeaveOnlyOnceTheyAreFull)
{
    UnitBuilding* barracks = RebelBuilding(kTypeSoldierBuilding, 30000, 30000);
    SetUpRebelCommanders();
    CommanderUnit* c = barracks->m_pCommander;
    // With nothing in sight and no citadel mask: nothing.
    gTickingPlayer = gPlayers[kRebelSlot];
    EXPECT_EQ(c->SpawnSquadMember(barracks), -1);

    TankUnit* target = PlaceTank(0, kTypeHeavyTank, 30000, 42000);
    // Attack squads of two here: the spots in front of the building run out after eight.
    c->m_attackSquadSize = 2;
    std::vector<int> squads;
    for (int i = 0; i < 8; ++i)
        squads.push_back(c->SpawnSquadMember(barracks));
    EXPECT_EQ(squads, (std::vector<int>{0, 1, 0, 1, 0, 1, 2, 2}));
    EXPECT_EQ(ChainLength(c->m_pSquadHeads[0]), 3);
    EXPECT_EQ(c->m_pTarget, target);
    // Every new soldier goes to its building first, beside it and toward the target.
    Unit* newest = c->m_pSquadHeads[2];
    EXPECT_EQ(newest->m_type, 22);
    EXPECT_EQ(newest->OwnerSlot(), kRebelSlot);
    EXPECT_EQ(newest->m_pOrders->m_targetGuid, barracks->m_guid);
    EXPECT_GT(newest->m_position.z, barracks->m_position.z);
    EXPECT_LT(ApproxDistance(newest->m_position.x, newest->m_position.z, 30000, 30000),
              1.1f * (barracks->m_radius + 1200.0f) + 400.0f);

    // The full attack squad leaves at the next think.
    SetTick(gGameTick + 40);
    c->Think();
    EXPECT_EQ(c->m_squadAttacking[2], 1);
    EXPECT_EQ(newest->m_pOrders->m_kind, kOrderAttack);
    EXPECT_EQ(newest->m_pOrders->m_pTarget, target);
    EXPECT_EQ(c->m_squadAttacking[3], 0);

    // A dead head passes the squad down its chain; the last one leaves it empty and idle.
    Unit* oldHead = c->m_pSquadHeads[2];
    c->ForgetLink(oldHead);
    EXPECT_EQ(c->m_pSquadHeads[2], oldHead->m_pRearLink);
    c->RecountSquads();
    EXPECT_EQ(c->m_squadSizes[2], 1);

    // The quota is a ceiling over every squad.
    c->m_quotas[0] = 7;
    EXPECT_EQ(c->SpawnSquadMember(barracks), -1);
}

TEST_F(CommanderTest, TheSpotSearchClosesInAndAFailedSearchReturnsTheUnitToTheBank)
{
    UnitBuilding* barracks = RebelBuilding(kTypeSoldierBuilding, 30000, 30000);
    SetUpRebelCommanders();
    CommanderUnit* c = barracks->m_pCommander;
    PlaceTank(0, kTypeHeavyTank, 30000, 42000);
    gTickingPlayer = gPlayers[kRebelSlot];
    // Only the cells close round the building are open: the reach closes from 1200 in.
    const float near = barracks->m_radius + 700.0f;
    for (int x = 0; x < 256; ++x)
        for (int z = 0; z < 256; ++z) {
            const float cx = float(x * 512 + 256), cz = float(z * 512 + 256);
            const float d = ApproxDistance(cx, cz, 30000, 30000);
            if (d > near)
                field::Block(x, z, x, z);
        }
    ASSERT_EQ(c->SpawnSquadMember(barracks), 0);
    Unit* u = c->m_pSquadHeads[0];
    EXPECT_LE(ApproxDistance(u->m_position.x, u->m_position.z, 30000, 30000), near);

    // Nowhere to stand: no unit, and the one taken is back with the bank.
    field::Block(0, 0, 255, 255);
    const int before = int(Members(gPlayers[kRebelSlot]->m_listB).size());
    EXPECT_EQ(c->SpawnSquadMember(barracks), -1);
    EXPECT_EQ(int(Members(gPlayers[kRebelSlot]->m_listB).size()), before);
    auto* again = static_cast<WorldObject*>(TakeObject(kTypeSoldier, 0));
    EXPECT_NE(again, nullptr);
    again->Recycle();
}

TEST_F(CommanderTest, TheSavedCommanderRelinksItsHeadsAndRefusesForgedSquads)
{
    UnitBuilding* barracks = RebelBuilding(kTypeSoldierBuilding, 30000, 30000);
    SetUpRebelCommanders();
    CommanderUnit* c = barracks->m_pCommander;
    PlaceTank(0, kTypeHeavyTank, 30000, 42000);
    gTickingPlayer = gPlayers[kRebelSlot];
    ASSERT_EQ(c->SpawnSquadMember(barracks), 0);
    ASSERT_EQ(c->SpawnSquadMember(barracks), 1);
    c->m_squadAttacking[1] = 1;
    gTickingPlayer = nullptr;

    struct Case {
        const char* name;
        std::function<void(CommanderUnit&)> forge;
        int loads;
    };
    const Case cases[] = {
        {"as saved", [](CommanderUnit&) {}, 1},
        {"defence squads above 5", [](CommanderUnit& k) { k.m_defenceSquads = 6; }, 0},
        {"defence squads below 0", [](CommanderUnit& k) { k.m_defenceSquads = -1; }, 0},
        {"a negative squad size", [](CommanderUnit& k) { k.m_squadSizes[3] = -2; }, 0},
        {"a negative quota", [](CommanderUnit& k) { k.m_quotas[1] = -5; }, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CommanderUnit copy(c->m_position);
        copy.m_guid = c->m_guid;
        for (int s = 0; s < kCommanderSquads; ++s) {
            copy.m_pSquadHeads[s] = c->m_pSquadHeads[s];
            copy.m_squadSizes[s] = c->m_squadSizes[s];
            copy.m_squadAttacking[s] = c->m_squadAttacking[s];
        }
        for (int q = 0; q < 3; ++q)
            copy.m_quotas[q] = c->m_quotas[q];
        copy.m_defenceSquads = c->m_defenceSquads;
        copy.m_defenceSquadSize = c->m_defenceSquadSize;
        copy.m_attackSquadSize = c->m_attackSquadSize;
        k.forge(copy);
        SavedGame game;
        SaveStream out = game.Writer();
        copy.Save(out);
        ASSERT_FALSE(out.Failed());
        CommanderUnit back(c->m_position);
        SaveStream in = game.Reader();
        gLoadingPlayer = gPlayers[kRebelSlot];
        EXPECT_EQ(back.Load(in), k.loads);
        gLoadingPlayer = nullptr;
        if (!k.loads)
            continue;
        back.RelinkAfterLoad();
        EXPECT_EQ(back.m_pSquadHeads[0], c->m_pSquadHeads[0]);
        EXPECT_EQ(back.m_pSquadHeads[1], c->m_pSquadHeads[1]);
        EXPECT_EQ(back.m_squadAttacking[1], 1);
        EXPECT_EQ(back.m_quotas[0], 12);
        EXPECT_EQ(back.m_defenceSquads, 2);
        EXPECT_EQ(back.m_pSquadHeads[2], nullptr);
    }

    // A head gone by the relink leaves its squad empty and not attacking.
    SavedGame game;
    SaveStream out = game.Writer();
    c->Save(out);
    Unit* gone = c->m_pSquadHeads[1];
    c->ForgetLink(gone);
    gone->UnlinkFromOwnerList();
    gone->Recycle();
    CommanderUnit back(c->m_position);
    SaveStream in = game.Reader();
    gLoadingPlayer = gPlayers[kRebelSlot];
    ASSERT_EQ(back.Load(in), 1);
    gLoadingPlayer = nullptr;
    back.RelinkAfterLoad();
    EXPECT_EQ(back.m_pSquadHeads[1], nullptr);
    EXPECT_EQ(back.m_squadSizes[1], 0);
    EXPECT_EQ(back.m_squadAttacking[1], 0);
}

}  // namespace
