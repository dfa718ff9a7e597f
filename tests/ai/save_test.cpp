// The Imperium AI's saved record on the battlefield: a record comes back whole, with and
// without the mine weapon, its units found again by their GUIDs; records that do not fit
// the level or the task table, or that are cut short or damaged, are refused; and a game
// saved in the middle of its tasks and loaded into a fresh world of the same level goes on
// as the one that was not saved.
#include "develop_fixture.h"

#include "ai/imperiumtasks.h"
#include "support/savedgame.h"
#include "units/bmslauncher.h"
#include "units/turret.h"
#include "units/tanks.h"
#include "weapons/ballisticmissile.h"
#include "weapons/projectile.h"
#include "weapons/weapon.h"
#include "world/sides/humanplayer.h"
#include "world/objects/typecodes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

ImperiumSettings& S = gImperiumSettings;

class SaveTest : public DevelopWorld {
protected:
    static std::vector<uint8_t> Record(ImperiumAi* ai)
    {
        SavedGame game;
        SaveStream out = game.Writer();
        ai->Save(out);
        EXPECT_FALSE(out.Failed());
        return game.Bytes();
    }
    // The bytes loaded into a new AI of the level (its mine weapon kept or dropped); 1 loaded.
    static int LoadInto(ImperiumAi* ai, const std::vector<uint8_t>& bytes)
    {
        SavedGame game;
        FILE* f = game.Writer().m_file;
        if (!bytes.empty())
            fwrite(bytes.data(), 1, bytes.size(), f);
        SaveStream in = game.Reader();
        return ai->Load(in);
    }
    // The level's sites, pads, masks and AI gone, for the next case to make its own.
    static void ClearLevel()
    {
        FreeCitadelSites();
        FreeUpgradePool();
        gCitadelMineMasks.Free();
        delete imperium()->m_pAi;
        imperium()->m_pAi = nullptr;
    }
    static ImperiumAi* FreshAi(bool mineWeapon)
    {
        imperium()->CreateImperiumAi();
        ImperiumAi* ai = imperium()->m_pAi;
        if (!mineWeapon) {
            delete ai->m_pMineWeapon;
            ai->m_pMineWeapon = nullptr;
        }
        return ai;
    }

    // An AI with something in every part of its record: units in its slots and task arrays,
    // tasks part way through their steps, routes, targets and the measures of its tasks.
    ImperiumAi* Busy()
    {
        ImperiumAi* ai = Start("IH.I");
        Build(1, 1, kKindTankUpgrade);
        Unit* head = PlaceTank(kImperiumSlot, 50, 60000.0f, 50000.0f);
        Unit* follower = PlaceTank(kImperiumSlot, 50, 60500.0f, 50000.0f);
        head->m_pRearLink = follower;
        follower->m_pFrontLink = head;
        head->m_pFrontLink = ai;
        ai->m_pSiteUnits[2][3] = head;
        ai->m_pSiteSlotBusy[2][3] = 1;
        ai->m_pSiteUnitKinds[2][2] = 2;
        ai->m_pHuntUnits[1][4] = follower;
        KeepUnit(ai->m_pEscortUnits[10][0], ai->m_nEscortGuids[10][0], head);
        KeepUnit(ai->m_pWaveUnits2[5][7], ai->m_nWave2Guids[5][7], follower);
        // A kept unit that has gone (its object handed out again) is saved as none.
        ai->m_pSquadUnits[3][2] = follower;
        ai->m_nSquadGuids[3][2] = follower->m_guid + 64;
        ai->ActivateTask(5);
        ai->m_nTaskStep[5] = 2;
        ai->m_nTaskPhase[5] = 5;
        ai->ActivateTask(10);
        ai->m_nTaskStep[10] = 1;
        ai->m_nTaskPhase[10] = 2;
        ai->ActivateTask(1);
        ai->m_nTaskStep[1] = 1;   // finishing at its next visit
        ai->m_pTaskTarget[5] = Site(1);
        ai->m_pTaskTargetObject[5] = Pad(1, 1)->GetStructure();
        ai->m_nTaskTargetGuid[5] = Pad(1, 1)->GetStructure()->m_guid;
        for (int i = 0; i < 40; ++i)
            ai->m_pTaskRoute[5]->AppendCell(uint8_t(40 + i), uint8_t(60), 1.0f, 0);
        ai->m_pTaskRoute2[5]->AppendCell(3, 4, 1.0f, 2);
        ai->m_nTaskSearch[5] = 17;
        ai->m_nWaveSoldiers[5] = 6;
        ai->m_nWavePointCount = 3;
        ai->m_vWavePoint[2] = Vec3{1.0f, 2.0f, 3.0f};
        ai->m_vHuntPoint[1] = Vec3{4.0f, 5.0f, 6.0f};
        ai->m_nMinedSites = 1u << 3;
        ai->m_nMiningSite = 3;
        ai->m_nMiningRow = 12;
        ai->m_nAttackStats[kAttackByTank][1] = 9;
        ai->m_pAttackStartTick[1] = 900;
        ai->m_nHuntObjectGuid = head->m_guid;
        ai->m_pHuntObject = head;
        ai->m_nSiteCursor = 1;
        return ai;
    }
};

TEST_F(SaveTest, TheRecordComesBackWholeWithAndWithoutTheMineWeapon)
{
    for (bool mineWeapon : {true, false}) {
        SCOPED_TRACE(mineWeapon);
        ImperiumAi* ai = Busy();
        if (!mineWeapon) {
            delete ai->m_pMineWeapon;
            ai->m_pMineWeapon = nullptr;
            ai->m_nMinedSites = 0;
            ai->m_nMiningSite = -1;
        } else {
            ASSERT_NE(ai->m_pMineWeapon, nullptr);
            ai->m_pMineWeapon->m_ammunition = 33;
        }
        Unit* head = ai->m_pSiteUnits[2][3];
        Unit* follower = ai->m_pHuntUnits[1][4];
        const std::vector<uint8_t> saved = Record(ai);

        ImperiumAi* loaded = FreshAi(mineWeapon);
        ASSERT_EQ(LoadInto(loaded, saved), 1);
        EXPECT_EQ(loaded->m_pSiteUnits[2][3], nullptr);   // until the relink
        loaded->RelinkAfterLoad();
        EXPECT_EQ(loaded->m_pSiteUnits[2][3], head);
        EXPECT_EQ(loaded->m_pHuntUnits[1][4], follower);
        EXPECT_EQ(loaded->m_pEscortUnits[10][0], head);
        EXPECT_EQ(loaded->m_pWaveUnits2[5][7], follower);
        EXPECT_EQ(loaded->m_nWave2Guids[5][7], follower->m_guid);
        EXPECT_EQ(loaded->m_pSquadUnits[3][2], nullptr);
        EXPECT_EQ(loaded->m_nSquadGuids[3][2], 0u);
        EXPECT_EQ(loaded->m_pHuntObject, head);
        EXPECT_EQ(loaded->m_pTaskTargetObject[5], Pad(1, 1)->GetStructure());
        EXPECT_EQ(loaded->m_pTaskTarget[5], Site(1));
        // The whole slot table comes back, errand flags of every site included.
        EXPECT_EQ(loaded->m_pSiteSlotBusy[2][3], 1);
        EXPECT_EQ(loaded->m_pSiteUnitKinds[2][2], 2);
        EXPECT_EQ(loaded->m_pTaskRoute[5]->CellCount(), 40);
        if (mineWeapon) {
            EXPECT_EQ(loaded->m_pMineWeapon->m_ammunition, 33);
        }
        // Saved again, the same record.
        EXPECT_EQ(Record(loaded), saved);

        // A record with the weapon for a mission without one, and the other way round.
        ImperiumAi* other = FreshAi(!mineWeapon);
        EXPECT_EQ(LoadInto(other, saved), 0);
        ClearLevel();
    }
}

// A level without citadel sites (the Imperium's placed tanks only): the AI's record, with no
// site arrays, comes back and saves again the same; on a level with sites it is refused.
TEST_F(SaveTest, TheRecordOfALevelWithoutSitesComesBack)
{
    ImperiumAi* ai = Start("");
    ASSERT_EQ(ai->m_nSiteCount, 0);
    Unit* tank = PlaceTank(kImperiumSlot, 50, 60000.0f, 50000.0f);
    ai->m_pHuntUnits[0][1] = tank;
    ai->m_nWavePointCount = 2;
    const std::vector<uint8_t> saved = Record(ai);

    ImperiumAi* loaded = FreshAi(true);
    ASSERT_EQ(LoadInto(loaded, saved), 1);
    loaded->RelinkAfterLoad();
    EXPECT_EQ(loaded->m_pHuntUnits[0][1], tank);
    EXPECT_EQ(loaded->m_nWavePointCount, 2);
    EXPECT_EQ(Record(loaded), saved);
    ClearLevel();

    ImperiumAi* withSites = Start("I..");
    ASSERT_EQ(withSites->m_nSiteCount, 3);
    EXPECT_EQ(LoadInto(FreshAi(true), saved), 0);
    ClearLevel();
}

TEST_F(SaveTest, ARecordThatDoesNotFitTheLevelOrTheTaskTableIsRefused)
{
    CitadelSite stranger;   // a site of another level: an id past the table
    stranger.m_id = 4;
    struct Case {
        const char* what;
        std::function<void(ImperiumAi*)> spoil;
    };
    const Case cases[] = {
        {"a task target of site id 4 on a level of 4", [&](ImperiumAi* ai) { ai->m_pTaskTarget[3] = &stranger; }},
        {"a step past its task's table", [](ImperiumAi* ai) { ai->m_nTaskStep[10] = 4; }},
        {"a phase past its step's", [](ImperiumAi* ai) { ai->m_nTaskPhase[5] = 9; }},
        {"an inactive task part way", [](ImperiumAi* ai) { ai->m_nTaskStep[2] = 1; }},
        {"a task bit past the fifteen", [](ImperiumAi* ai) { ai->m_nActiveTasks |= 0x8000; }},
        {"a current task past the fifteen", [](ImperiumAi* ai) { ai->m_nCurrentTask = 15; }},
        {"a site to mine past the level's", [](ImperiumAi* ai) { ai->m_nMinedSites |= 1u << 4; }},
        {"a mining row past the mask", [](ImperiumAi* ai) { ai->m_nMiningRow = 81; }},
        {"a weakest pad past the pads", [](ImperiumAi* ai) { ai->m_pWeakestPad[0] = 4; }},
        {"a call-in point past the twenty", [](ImperiumAi* ai) { ai->m_nWavePointIndex = 20; }},
        {"a hunted slot past the players", [](ImperiumAi* ai) { ai->m_nHuntTarget = 8; }},
        {"a tower slot past the eight", [](ImperiumAi* ai) { ai->m_nTowerSlot = 8; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImperiumAi* ai = Busy();
        const std::vector<uint8_t> good = Record(ai);
        c.spoil(ai);
        const std::vector<uint8_t> bad = Record(ai);
        ImperiumAi* loaded = FreshAi(true);
        EXPECT_EQ(LoadInto(loaded, bad), 0);
        loaded = FreshAi(true);
        EXPECT_EQ(LoadInto(loaded, good), 1);
        ClearLevel();
    }

    // Cut short anywhere, a route among the rest, or damaged: refused or read, never past
    // an array or the stream.
    ImperiumAi* ai = Busy();
    const std::vector<uint8_t> good = Record(ai);
    for (size_t cut = 0; cut < good.size(); cut += 13) {
        ImperiumAi* loaded = FreshAi(true);
        EXPECT_EQ(LoadInto(loaded, std::vector<uint8_t>(good.begin(), good.begin() + long(cut))), 0) << cut;
    }
    for (size_t at = 0; at < good.size(); at += 11) {
        std::vector<uint8_t> damaged = good;
        damaged[at] ^= 0x5a;
        ImperiumAi* loaded = FreshAi(true);
        if (LoadInto(loaded, damaged))
            loaded->RelinkAfterLoad();
    }
    // A different level: more sites than the record's.
    std::vector<CitadelSite*> more;
    for (int i = 0; i < 5; ++i)
        more.push_back(field::MakeSite(10 + i, 20000.0f + 20000.0f * float(i), 100000.0f, 3));
    CitadelSite** table = gCitadelSites;
    int16_t count = gCitadelSiteCount;
    field::UseSites(more);
    ImperiumAi* wrongLevel = FreshAi(true);
    EXPECT_EQ(LoadInto(wrongLevel, good), 0);
    delete imperium()->m_pAi;
    imperium()->m_pAi = nullptr;
    FreeCitadelSites();
    gCitadelSites = table;
    gCitadelSiteCount = count;
}

// Every gun of the sides' tanks and turrets, the citadel towers among them.
template <typename F>
void ForEachGun(F f)
{
    auto each = [&](WorldObject* o) {
        if (auto* tank = dynamic_cast<TankUnit*>(o))
            for (Gun* gun : {tank->m_pPrimaryGun, tank->m_pSecondaryGun})
                if (gun)
                    f(gun);
    };
    for (int slot : {0, 1, kImperiumSlot})
        for (WorldObject* head : {&gPlayers[slot]->m_listA, &gPlayers[slot]->m_listB, &gPlayers[slot]->m_listC,
                                  &gPlayers[slot]->m_listD})
            for (WorldObject* o = head->m_pOwnerNext; o; o = o->m_pOwnerNext)
                each(o);
    for (int i = 0; i < gCitadelSiteCount; ++i)
        if (Upgrade* tower = gCitadelSites[i]->m_pPadUpgrades[0])
            each(tower->GetStructure());
}

// A world's state as the AI records it, every 100 ticks, and the Imperium's money.
struct Trace {
    std::vector<std::vector<uint8_t>> records;
    std::vector<int32_t> money;
    std::vector<std::pair<float, float>> strikes;
};

TEST_F(SaveTest, AGameSavedPartWayGoesOnAsTheOneThatWasNotSaved)
{
    // Two Imperium citadels built up with a launcher, two of player 1's to strike: the AI
    // thinks in the players' ticks, strikes one of them and sends a wave at it.
    const std::string layout = "IIHH";
    auto build = [&]() {
        ImperiumAi* ai = Start(layout);
        int kinds[6] = {2, 10, 4, 1, 3, 5};
        for (int k = 0; k < 6; ++k)
            Build(k / 3, 1 + k % 3, kinds[k]);
        for (int site : {2, 3})
            for (int pad = 1; pad < 4; ++pad)
                Build(site, pad, pad);
        ai->m_nBoosterType = 0;
        ai->m_nNextStrikeTick = 0;
        return ai;
    };
    S.m_ksatSweepPlatform = 1;
    S.m_ksatRepeat = 1;
    S.m_ksatAttackRate = 400;
    S.m_expandRate = 999999999;
    ImperiumAi* ai = build();
    imperium()->m_money = 20000;
    // Player 1's towers hold their fire: of a gun the saved game keeps only the ammunition and
    // the last firing (not the burst under way, the turret's lead or the shots in flight), so
    // the towers' fight with the wave would go on differently after the load.
    for (int site : {2, 3}) {
        auto* tower = dynamic_cast<TankUnit*>(Pad(site, 0)->GetStructure());
        ASSERT_NE(tower, nullptr) << site;
        for (Gun* gun : {tower->m_pPrimaryGun, tower->m_pSecondaryGun})
            if (gun)
                gun->m_ammunition = 0;
    }
    // The human players' Wraiths, far from every citadel.
    auto wraiths = [] {
        GiveWraith(0, 120000.0f, 120000.0f);
        GiveWraith(1, 110000.0f, 120000.0f);
    };
    wraiths();
    // Eleven mine cells a row round site 0, taken up just before the game is saved: a row a
    // tick, the mining half done at the save.
    for (int row = 0; row < 80; ++row)
        for (int c = 30; c < 41; ++c)
            gCitadelMineMasks.m_masks[0][row * 10 + c / 8] |= uint8_t(1 << (c & 7));
    // The mines the AI lays on the sites; a soldier's own mines (local GUIDs) are not counted.
    auto mines = [] {
        int n = 0;
        for (WorldObject* head : {&imperium()->m_listA, &imperium()->m_listB, &imperium()->m_listC})
            for (WorldObject* o = head->m_pOwnerNext; o; o = o->m_pOwnerNext)
                n += o->m_type == kTypeMine && !(o->m_guid & 0x80000000u);
        return n;
    };
    auto run = [&](int32_t from, int32_t to, Trace* trace) {
        for (int32_t t = from; t < to; ++t) {
            if (gGameTick == 1480)
                imperium()->m_pAi->m_nMinedSites |= 1u;
            // The launcher's launch state, aim and missiles in flight are not in the saved
            // record (a loaded launcher unfolds again from its first state), so a salvo under
            // way would start over after the load. The launcher is kept folded in both runs:
            // the strikes compared are the AI's own launch requests.
            auto launcherOnPad = [] { return static_cast<BmsLauncher*>(Pad(1, 3)->GetStructure()); };
            if (BmsLauncher* folded = launcherOnPad()) {
                folded->m_launchState = 1;
                folded->m_stateDeadline = INT32_MAX;
            }
            // Likewise a gun's burst under way is not kept: a loaded gun starts on a whole
            // burst. The tanks and turrets refill theirs whole in both runs (not by chance),
            // so that a gun between bursts is the same loaded or not.
            ForEachGun([](Gun* gun) { gun->m_randomBurst = 0; });
            RunTick();
            BmsLauncher* launcher = launcherOnPad();
            if (launcher && launcher->m_launchRequested) {
                launcher->m_launchRequested = 0;
                if (trace)
                    trace->strikes.emplace_back(launcher->m_targetPoint.x, launcher->m_targetPoint.z);
            }
            if (trace && gGameTick % 100 == 0) {
                trace->records.push_back(Record(imperium()->m_pAi));
                trace->money.push_back(imperium()->m_money);
            }
        }
    };
    SetTick(1000);
    run(1000, 1510, nullptr);
    // Shots in flight are not in the saved game (of the projectiles only ballistic missiles
    // are): the shots at the towers would be lost by the load and the fight go on
    // differently. The game is saved on the first tick with none in flight or on its way.
    auto shotsInFlight = [] {
        int n = 0;
        for (int slot : {0, 1, kImperiumSlot})
            for (WorldObject* o = gPlayers[slot]->m_listA.m_pOwnerNext; o; o = o->m_pOwnerNext)
                n += dynamic_cast<Projectile*>(o) != nullptr && dynamic_cast<BallisticMissile*>(o) == nullptr;
        // A gun part way through a burst counts as shots to come.
        ForEachGun([&](Gun* gun) { n += gun->m_shotsLeft > 0 && gun->m_shotsLeft < gun->m_burstSize; });
        return n;
    };
    while (shotsInFlight() && gGameTick < 1600)
        run(gGameTick, gGameTick + 1, nullptr);
    ASSERT_EQ(shotsInFlight(), 0) << "no tick without shots in flight or a burst under way to save on";
    // Saved with the strikes, a wave on its way and the mines part way.
    ASSERT_TRUE(ai->IsTaskActive(13)) << "the strike task is under way when the game is saved";
    ASSERT_TRUE(ai->IsTaskActive(5));
    ASSERT_EQ(ai->m_nTaskStep[5], 2) << "the wave is launched when the game is saved";
    std::vector<uint32_t> wave;
    for (int k = 0; k < 8; ++k)
        if (Unit* u = KeptUnit(ai->m_pSquadUnits[5][k], ai->m_nSquadGuids[5][k]))
            wave.push_back(u->m_guid);
    ASSERT_FALSE(wave.empty()) << "the wave's soldiers are kept when the game is saved";

    SavedGame game;
    {
        SaveStream out = game.Writer();
        for (int slot : {0, 1, kImperiumSlot})
            gPlayers[slot]->Save(out);
        ASSERT_FALSE(out.Failed());
    }
    const int32_t savedTick = gGameTick;
    ASSERT_GT(imperium()->m_pAi->m_nMiningRow, 0);
    Trace unsaved;
    run(savedTick, savedTick + 2000, &unsaved);
    ASSERT_FALSE(unsaved.strikes.empty());
    const int unsavedMines = mines();
    EXPECT_EQ(unsavedMines, 80 * 11);

    // A fresh world of the same level: the sites as the map makes them, the sides' objects
    // gone, the mission's prototypes and the AI made again, then the players read back.
    Load();
    FreeCitadelSites();
    FreeUpgradePool();
    for (int slot : {0, 1, kImperiumSlot})
        gPlayers[slot]->ClearObjects();
    std::vector<CitadelSite*> sites;
    for (size_t i = 0; i < layout.size(); ++i)
        sites.push_back(field::MakeSite(int(i), 30000.0f + 20000.0f * float(i), 60000.0f, 3));
    field::UseSites(sites);
    for (int slot : {0, 1, kImperiumSlot})
        gPlayers[slot]->MakePrototypes();
    wraiths();
    SetTick(savedTick);
    imperium()->CreateImperiumAi();
    {
        SaveStream in = game.Reader();
        for (int slot : {0, 1, kImperiumSlot}) {
            gLoadingPlayer = gPlayers[slot];
            ASSERT_EQ(gPlayers[slot]->Load(in), 1) << slot;
        }
        gLoadingPlayer = nullptr;
    }
    for (int slot : {0, 1, kImperiumSlot})
        gPlayers[slot]->RelinkObjects();
    Play();
    // The wave's soldiers found again by their GUIDs.
    std::vector<uint32_t> restoredWave;
    for (int k = 0; k < 8; ++k)
        if (Unit* u = KeptUnit(imperium()->m_pAi->m_pSquadUnits[5][k], imperium()->m_pAi->m_nSquadGuids[5][k]))
            restoredWave.push_back(u->m_guid);
    EXPECT_EQ(restoredWave, wave);
    Trace restored;
    run(savedTick, savedTick + 2000, &restored);
    EXPECT_EQ(mines(), unsavedMines);
    EXPECT_EQ(restored.strikes, unsaved.strikes);
    EXPECT_EQ(restored.money, unsaved.money);
    ASSERT_EQ(restored.records.size(), unsaved.records.size());
    for (size_t i = 0; i < restored.records.size(); ++i)
        EXPECT_EQ(restored.records[i], unsaved.records[i]) << "at tick " << savedTick + 100 * int(i + 1);
}

}  // namespace
