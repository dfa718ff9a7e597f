// Tick messages on the wire and the host's hand-over: every type leaves at its size, checks
// drop what a peer may not send (each reason counted), the watchdog's time-out, the
// take-over with its citadel list, two announcements settling on the lower slot, a leaving
// host's count of live players, the script and player messages' receivers, and the scores
// the digest keeps.
#include "net/tickmsg.h"

#include "host/hosttime.h"
#include "net/netdigest.h"
#include "net/netgame.h"
#include "net/playermsg.h"
#include "net/takeover.h"
#include "netfixture.h"
#include "queuedmessages.h"
#include "mission/debrieftext.h"
#include "player/msglog.h"
#include "player/wraith.h"
#include "render/terrain.h"
#include "weapons/ksatstrike.h"
#include "weapons/mines.h"
#include "weapons/weapon.h"
#include "world/bankslot.h"
#include "world/objects/weaponrecord.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

using namespace netfixture;

namespace {

std::vector<uint8_t> Message(uint8_t type)
{
    std::vector<uint8_t> m(kTickTypes[type].size ? kTickTypes[type].size : 2, 0);
    m[0] = 'H';
    m[1] = type;
    return m;
}

// Machines that apply what they receive.
void Applying(Game& g)
{
    for (int s = 0; s < g.Count(); ++s)
        g[s].net->m_applyReceived = true;
}

TEST(TickWireTest, EveryTypeLeavesAtItsSize)
{
    Game g(2);
    g[0].Run([&] {
        NetGame& n = *gNetGame;
        const Vec3 p{1000.0f, 0.0f, 2000.0f};
        const int32_t counters[20] = {1, 2, 3};
        const std::string long60(60, 's'), long600(600, 't');
        struct Case {
            uint8_t type;
            std::function<void()> send;
        };
        const Case cases[] = {
            {0, [&] { n.NetGame::SendAttacked(1, 0x41, 0x42, 3); }},
            {1, [&] { n.NetGame::SendOrderByPlayer(1, 0x41, 2, 0x49); }},
            {2, [&] { n.NetGame::SendPosition(1, 0x41, p, p, 0, 1, 2, 3, 40); }},
            {3, [&] { n.NetGame::SendHudMessage(1, long600.c_str()); }},
            {4, [&] { n.NetGame::SendBanner(1, 5, long600.c_str()); }},
            {5, [&] { n.NetGame::SendSound(1, 7); }},
            {6, [&] { n.NetGame::SendHitPointsDown(0x41, 30); }},
            {7, [&] { n.NetGame::SendEndMission(1, 1, 10, 0, long600.c_str()); }},
            {8, [&] { n.NetGame::SendMovementPath("unit", "path"); }},
            {9, [&] { n.NetGame::SendGate(1, "gate"); }},
            {10, [&] { n.NetGame::SendCitadelClaim(2, 1, 1, 0x81); }},
            {11, [&] { n.NetGame::SendTeleporter("tp", 1); }},
            {12, [&] { n.NetGame::SendRefillWeapons(1); }},
            {13, [&] { n.NetGame::SendTeleporterOwner(1, "tp"); }},
            {14, [&] { n.NetGame::SendNavPoint(1, p); }},
            {15, [&] { n.NetGame::SendNavMarker(2, "unit"); }},
            {16, [&] { n.NetGame::SendUpgradeCall(2, 3, 1, 0x81); }},
            {18, [&] { n.NetGame::SendRemove(0x41); }},
            {19, [&] { n.NetGame::SendMine(0x40, p, 1, 2, 3, 4, 16); }},
            {20, [&] { n.NetGame::SendStrike(0x40, p); }},
            {21, [&] { n.NetGame::SendScores(0, 99, counters); }},
            {22, [&] { n.NetGame::SendUpgradeRemoved(2, 1); }},
            {23, [&] { n.NetGame::SendHitPointsUp(0x41, 80); }},
            {24, [&] { n.NetGame::SendMoveOrder(0x48, 2, p); }},
            {25, [&] { n.NetGame::SendTargetOrder(0x48, 2, 0x41); }},
            {26, [&] { n.NetGame::SendCreate(12, 0x48, p, 1, 2, 3, 0); }},
            {27, [&] { n.NetGame::SendController(0x48, 1); }},
            {28, [&] { n.NetGame::SendScriptInt(3, 9); }},
            {29, [&] { n.NetGame::SendScriptLocation(3, p); }},
            {30, [&] { n.NetGame::SendDefaultVictory(1); }},
            {31, [&] { n.NetGame::SendPowerUp(0x40, p, 2, 500, 3); }},
            {32, [&] { n.NetGame::SendKill(0x41, 0x40); }},
            {34, [&] { n.NetGame::SendPowerUpTaken(0, 4, 2, 7); }},
            {35, [&] { n.NetGame::SendIAmHost(0); }},
            {38, [&] { n.NetGame::SendCheckpoint(3, 400, 0); }},
            {39, [&] { n.NetGame::SendNuke(0, p); }},
            {40, [&] { n.NetGame::SendScoreRow(0, 2, long60.c_str()); }},
            {41, [&] { uint8_t m[260] = {'H', 41}; QueueTickMessage(m, 1); }},
            {42, [&] { SayNotHost(); }},
            {43, [&] { n.NetGame::SendDebriefText(-1, -1, long600.c_str()); }},
            {44, [&] { n.NetGame::SendRearm(0x40, 3); }},
        };
        for (const Case& c : cases) {
            size_t before = Queued(1).size();
            c.send();
            std::vector<std::vector<uint8_t>> q = Queued(1);
            if (kTickTypes[c.type].reliable == 0) {
                // Unreliable messages are not kept in the reliable queue: see the size in the table.
                EXPECT_TRUE(c.type == 2 || c.type == 6 || c.type == 23);
                continue;
            }
            ASSERT_EQ(q.size(), before + 1) << int(c.type);
            EXPECT_EQ(q.back().size(), kTickTypes[c.type].size) << int(c.type);
            EXPECT_EQ(q.back()[0], 'H');
            EXPECT_EQ(q.back()[1], c.type);
        }
        // Texts are cut to their fields and terminated.
        std::vector<std::vector<uint8_t>> q = Queued(1);
        for (const auto& m : q) {
            if (m[1] == 40) {
                EXPECT_EQ(strlen(reinterpret_cast<const char*>(m.data() + 4)), 49u);
            }
            if (m[1] == 3) {
                EXPECT_EQ(m[257], 0);
            }
        }
    });
}

// One message from the machine of slot 1 to machine 0, and how many drops of the reason it
// made there.
uint32_t DropsFrom(Game& g, const std::vector<uint8_t>& m, MessageDropReason reason, int sender = 1)
{
    uint32_t drops = 0;
    g[0].Run([&] {
        uint32_t before = gMessageDrops[reason];
        ProcessTickMessage(m.data(), uint32_t(m.size()), sender);
        drops = gMessageDrops[reason] - before;
        EXPECT_EQ(gApplyingNetMessage, 0);
    });
    return drops;
}

// A mine of the GUID and type laid by the source type, at a point in the world (type 19).
void Mine19(std::vector<uint8_t>& m, uint32_t guid, uint8_t type, uint8_t source)
{
    WriteWireInt(m.data() + 4, int32_t(guid));
    WriteWireFloat(m.data() + 8, 100.0f);
    m[26] = source;
    m[27] = type;
}

TEST(TickCheckTest, EveryMendRowIsDroppedAndCounted)
{
    Game g(3);
    auto with = [](uint8_t type, std::function<void(std::vector<uint8_t>&)> fill) {
        std::vector<uint8_t> m = Message(type);
        fill(m);
        return m;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::vector<uint8_t> m;
        MessageDropReason reason;
        int sender;
    };
    std::vector<uint8_t> shortScores = Message(21);
    shortScores.pop_back();

    const Case cases[] = {
        {"shorter than its type", shortScores, kDropShort, 1},
        {"type 45", {'H', 45, 0, 0, 0, 0, 0, 0}, kDropBadType, 1},
        {"type 37", {'H', 37, 0, 0, 0, 0, 0, 0}, kDropBadType, 1},
        {"a negative type", {'H', 0x80, 0, 0}, kDropBadType, 1},
        {"a create of owner 12", with(26, [](auto& m) { WriteWireInt(m.data() + 4, 0x4C); }), kDropBadOwner, 1},
        {"a power-up of owner 63", with(31, [](auto& m) { WriteWireInt(m.data() + 4, 0x7F); }), kDropBadOwner, 1},
        {"a create at NaN", with(26, [&](auto& m) {
             WriteWireInt(m.data() + 4, 0x41);
             WriteWireFloat(m.data() + 12, nan);
         }), kDropBadFloat, 1},
        {"a create outside the world", with(26, [](auto& m) {
             WriteWireInt(m.data() + 4, 0x41);
             WriteWireFloat(m.data() + 12, 131072.0f);
         }), kDropBadFloat, 1},
        {"a create of another machine's object", with(26, [](auto& m) {
             WriteWireInt(m.data() + 4, 0x42);
             WriteWireFloat(m.data() + 12, 100.0f);
         }), kDropAuthority, 1},
        {"a power-up taken by slot 9", with(34, [](auto& m) { WriteWireShort(m.data() + 2, 9); }), kDropBadIndex, 1},
        {"an end of mission for slot 8", with(7, [](auto& m) { WriteWireInt(m.data() + 4, 8); }), kDropBadIndex, 0},
        {"a score row 8", with(40, [](auto& m) { m[3] = 8; }), kDropBadIndex, 1},
        {"a claim of citadel 300", with(10, [](auto& m) { WriteWireInt(m.data() + 4, 300); }), kDropBadIndex, 0},
        {"a sound of id 672", with(5, [](auto& m) { WriteWireInt(m.data() + 4, 672); }), kDropBadSound, 0},
        {"a sound of id -1", with(5, [](auto& m) { WriteWireInt(m.data() + 4, -1); }), kDropBadSound, 0},
        {"a debrief line 7", with(43, [](auto& m) { WriteWireInt(m.data() + 4, 7); }), kDropBadIndex, 0},
        {"a script integer no table has", with(28, [](auto& m) { WriteWireInt(m.data() + 4, 5000); }),
         kDropBadIndex, 0},
        {"a script banner from a client", with(4, [](auto&) {}), kDropAuthority, 1},
        {"an end of mission from a client", with(7, [](auto& m) { WriteWireInt(m.data() + 4, 0); }),
         kDropAuthority, 2},
        {"the scores of the Imperium from a client", with(21, [](auto& m) { WriteWireInt(m.data() + 4, 8); }),
         kDropAuthority, 1},
        {"a host announcement for another slot", with(35, [](auto& m) { WriteWireInt(m.data() + 4, 2); }),
         kDropHostSlot, 1},
        {"a host announcement for slot 300", with(35, [](auto& m) { WriteWireInt(m.data() + 4, 300); }),
         kDropBadIndex, 1},
        {"a quitting host of slot 200", with(42, [](auto& m) { m[2] = 200; }), kDropBadIndex, 1},
        {"a mine of type 9", with(19, [](auto& m) { Mine19(m, 0x41, 9, 21); }), kDropBadType, 1},
        {"a mine laid by type 200", with(19, [](auto& m) { Mine19(m, 0x41, 16, 200); }), kDropBadType, 1},
        {"a mine of owner 10", with(19, [](auto& m) { Mine19(m, 0x4A, 16, 21); }), kDropBadOwner, 1},
        {"a mine under a local GUID", with(19, [](auto& m) { Mine19(m, 0x80000041u, 16, 21); }), kDropBadOwner, 1},
        {"a mine at infinity", with(19, [&](auto& m) {
             Mine19(m, 0x41, 16, 21);
             WriteWireFloat(m.data() + 16, std::numeric_limits<float>::infinity());
         }), kDropBadFloat, 1},
        {"another machine's mine", with(19, [](auto& m) { Mine19(m, 0x42, 16, 21); }), kDropAuthority, 1},
        {"a strike outside the world", with(20, [](auto& m) {
             WriteWireInt(m.data() + 4, 0x41);
             WriteWireFloat(m.data() + 8, -1.0f);
         }), kDropBadFloat, 1},
        {"a strike under a local GUID", with(20, [](auto& m) {
             WriteWireInt(m.data() + 4, int32_t(0x80000041u));
             WriteWireFloat(m.data() + 8, 100.0f);
         }), kDropBadOwner, 1},
        {"the Imperium's strike from a client", with(20, [](auto& m) {
             WriteWireInt(m.data() + 4, 0x48);
             WriteWireFloat(m.data() + 8, 100.0f);
         }), kDropAuthority, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DropsFrom(g, c.m, c.reason, c.sender), 1u) << c.what;
    // Nothing of those was applied: the host is still the host, the banner empty.
    EXPECT_EQ(g[0].isHost, 1);
    EXPECT_STREQ(g[0].banner, "");
}

TEST(TickPlayerTest, TheScriptsAndPlayersMessagesAsTheyArrive)
{
    Game g(2);
    Applying(g);
    g[1].Run([&] {
        // The banner shows the text even with the local Wraith dead; a text without its
        // terminator is cut at the message's end.
        std::vector<uint8_t> banner = Message(4);
        WriteWireInt(banner.data() + 4, 3);
        memset(banner.data() + 8, 'b', 256);
        ProcessTickMessage(banner.data(), uint32_t(banner.size()), 0);
        EXPECT_EQ(gBannerText[0], 'b');
        EXPECT_LE(strlen(gBannerText), 255u);
        // Par time and a line of the debriefing.
        std::vector<uint8_t> par = Message(43);
        WriteWireInt(par.data() + 4, -1);
        memcpy(par.data() + 12, "00:12:00", 8);
        ProcessTickMessage(par.data(), uint32_t(par.size()), 0);
        ASSERT_NE(gDebriefParTime, nullptr);
        EXPECT_STREQ(gDebriefParTime, "00:12:00");
        std::vector<uint8_t> line = Message(43);
        WriteWireInt(line.data() + 4, 2);
        WriteWireInt(line.data() + 8, 1);
        memcpy(line.data() + 12, "Hold", 4);
        ProcessTickMessage(line.data(), uint32_t(line.size()), 0);
        EXPECT_STREQ(gDebriefLines[2], "Hold");
        EXPECT_EQ(gDebriefLineStatus[2], 1);
        ClearDebriefTexts();
        // The scores of a slot, from its own machine; a score row cut to 49 characters.
        std::vector<uint8_t> scores = Message(21);
        WriteWireInt(scores.data() + 8, 1234);
        WriteWireInt(scores.data() + 12 + 4 * 19, 7);
        ProcessTickMessage(scores.data(), uint32_t(scores.size()), 0);
        EXPECT_EQ(gPlayers[0]->m_counters.m_moneyReceived, 1234);
        EXPECT_EQ(gPlayers[0]->m_counters.m_killCounts[19], 7);
        std::vector<uint8_t> row = Message(40);
        row[2] = 0;
        row[3] = 1;
        memset(row.data() + 4, 'r', 50);
        ProcessTickMessage(row.data(), uint32_t(row.size()), 0);
        EXPECT_EQ(strlen(gScoreList.m_texts[1]), size_t(kScoreTextSize - 1));
        // An end of mission for another player's slot changes nothing here.
        std::vector<uint8_t> end = Message(7);
        WriteWireInt(end.data() + 4, 0);
        ProcessTickMessage(end.data(), uint32_t(end.size()), 0);
        EXPECT_EQ(gMissionExitRequested, 0);
    });
}

// A weapon of the Wraith that only carries its record.
class CarriedWeapon : public Weapon {
public:
    explicit CarriedWeapon(WeaponRecord* record) : Weapon(nullptr, record, 0, nullptr) {}
    int Fire(const Matrix34&) override { return 0; }
    int FireAngles(uint16_t, uint16_t, uint16_t, const Matrix34&) override { return 0; }
    void Launch(const Vec3&, const Matrix34&, uint16_t, uint16_t, uint16_t) override {}
};

// Two machines on flat ground whose bank makes mines, nukes and satellite strikes; slot 0's
// Wraith carries the land mine and the nuke.
class RemoteObjectsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(AllocTerrainCells(), 1);
        for (int i = 0; i < kTerrainCellCount; ++i)
            gTerrainCells[i] = {};
        const float half[3] = {20.0f, 20.0f, 20.0f};
        BankSlot(16) = new Mine(half, 20.0f, nullptr, 0, nullptr);
        BankSlot(8) = new TacticalNuke(half, 20.0f, nullptr, 0, nullptr);
        BankSlot(67) = new KsatStrike(half, 20.0f, nullptr, 0, nullptr);
        Applying(g);
        wraith = new WraithUnit;
        wraith->m_guid = gPlayers[0]->NewGlobalGuid();
        wraith->m_hitPoints = 100;
        wraith->m_pWeapons[16] = new CarriedWeapon(&mineRecord);
        wraith->m_pWeapons[8] = new CarriedWeapon(&nukeRecord);
        Human()->m_pWraith = wraith;
    }
    void TearDown() override
    {
        Human()->m_pWraith = nullptr;
        delete wraith;
        // The prototypes and the clones back on their free lists are the test's to free.
        for (uint8_t type : {16, 8, 67}) {
            ObjectRoot* prototype = BankSlot(type);
            while (ObjectRoot* clone = prototype->m_next) {
                prototype->m_next = clone->m_next;
                clone->m_next = clone->m_prev = nullptr;
                delete static_cast<WorldObject*>(clone);
            }
            delete static_cast<WorldObject*>(prototype);
            BankSlot(type) = nullptr;
        }
        FreeTerrain();
    }
    static HumanPlayer* Human() { return static_cast<HumanPlayer*>(gPlayers[0]); }

    // What machine 0 made, taken away again, as machine 1 never had it.
    static void Forget(WorldObject* o) { o->Recycle(); }

    Game g{2};
    WraithUnit* wraith = nullptr;
    WeaponRecord mineRecord, nukeRecord;
};

TEST_F(RemoteObjectsTest, AMineAndAStrikeMadeOnOneMachineAppearOnTheOther)
{
    const Vec3 minePoint{20000.0f, 300.0f, 21000.0f}, strikePoint{40000.0f, 9000.0f, 41000.0f};
    WeaponRecord layerRecord;   // what machine 0 laid them with
    uint32_t mineGuid = 0, nukeGuid = 0, strikeGuid = 0;
    int32_t counter = 0;
    g[0].Run([&] {
        counter = gPlayers[0]->m_sharedGuidCounter;
        auto* mine = static_cast<Mine*>(static_cast<WorldObject*>(TakeObject(16, 0)));
        mineGuid = gPlayers[0]->NewGlobalGuid();
        ASSERT_EQ(mine->Place(mineGuid, minePoint, 100, 200, 300, &layerRecord, 21), 1);
        gPlayers[0]->AddObject(mine);
        auto* nuke = static_cast<Mine*>(static_cast<WorldObject*>(TakeObject(8, 0)));
        nukeGuid = gPlayers[0]->NewGlobalGuid();
        ASSERT_EQ(nuke->Place(nukeGuid, Vec3{minePoint.x + 2000.0f, 0.0f, minePoint.z}, 0, 0, 0, &layerRecord, 21), 1);
        gPlayers[0]->AddObject(nuke);
        auto* strike = static_cast<KsatStrike*>(static_cast<WorldObject*>(TakeObject(67, 0)));
        strikeGuid = gPlayers[0]->NewGlobalGuid();
        ASSERT_EQ(strike->TryPlace(strikeGuid, strikePoint), 1);
        gPlayers[0]->AddObject(strike);
    });
    for (uint32_t guid : {mineGuid, nukeGuid, strikeGuid})
        Forget(FindObjectByGuid(guid));
    gPlayers[0]->m_sharedGuidCounter = counter;
    for (int f = 0; f < 5; ++f)
        g.Frame();
    auto* mine = dynamic_cast<Mine*>(FindObjectByGuid(mineGuid));
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->m_type, 16);
    EXPECT_EQ(mine->OwnerPlayer(), gPlayers[0]);
    EXPECT_EQ(mine->m_position.x, minePoint.x);
    EXPECT_EQ(mine->m_position.z, minePoint.z);
    EXPECT_EQ(mine->m_position.y, 0.0f);   // on the ground, as every mine is laid
    EXPECT_EQ(mine->m_heading, 100);
    EXPECT_EQ(mine->m_pitch, 200);
    EXPECT_EQ(mine->m_roll, 300);
    EXPECT_EQ(mine->m_sourceType, 21);
    EXPECT_EQ(mine->m_pRecord, &mineRecord);   // made here with the owner's Wraith's land mine
    auto* nuke = dynamic_cast<TacticalNuke*>(FindObjectByGuid(nukeGuid));
    ASSERT_NE(nuke, nullptr);
    EXPECT_EQ(nuke->m_pRecord, &nukeRecord);
    auto* strike = dynamic_cast<KsatStrike*>(FindObjectByGuid(strikeGuid));
    ASSERT_NE(strike, nullptr);
    EXPECT_EQ(strike->m_position.x, strikePoint.x);
    EXPECT_EQ(strike->m_position.y, strikePoint.y);
    // Slot 0's own numbers go on past what was made.
    EXPECT_GT(gPlayers[0]->m_sharedGuidCounter, int32_t(strikeGuid >> 6));
    // Made while applying: machine 1 sends none of them on.
    g[1].Run([&] {
        for (const SentMessage& s : g[1].net->m_sentMessages)
            EXPECT_TRUE(s.type != 19 && s.type != 20) << int(s.type);
    });
    // Announced again (a repeat), nothing changes; a Wraith that is dead makes no mine.
    std::vector<uint8_t> again = Message(19);
    WriteWireInt(again.data() + 4, int32_t(mineGuid));
    WriteWireVec(again.data() + 8, Vec3{minePoint.x + 500.0f, 0.0f, minePoint.z});
    again[26] = 21;
    again[27] = 16;
    g[1].Run([&] { ProcessTickMessage(again.data(), uint32_t(again.size()), 0); });
    EXPECT_EQ(FindObjectByGuid(mineGuid), mine);
    EXPECT_EQ(mine->m_position.x, minePoint.x);
    wraith->m_hitPoints = 0;
    const uint32_t fresh = (900u << 6) | 0;
    WriteWireInt(again.data() + 4, int32_t(fresh));
    g[1].Run([&] { ProcessTickMessage(again.data(), uint32_t(again.size()), 0); });
    EXPECT_EQ(FindObjectByGuid(fresh), nullptr);
    for (uint32_t guid : {mineGuid, nukeGuid, strikeGuid})
        Forget(FindObjectByGuid(guid));
}

// Runs the machines of the slots one frame each, with the watchdog; then the clock moves on.
void FrameOf(Game& g, std::initializer_list<int> slots, uint32_t ms)
{
    for (int s : slots)
        g[s].Run([&] {
            gGameTick += kSendPassTicks;
            gNetGame->Service();
            gNetGame->ExecuteBundles();
            CheckPlayerTimeouts();
        });
    HostAdvanceTime(ms);
}

TEST(TakeOverTest, TheHostSilentForFortySecondsIsDroppedAndSlotOneTakesOver)
{
    Game g(3);
    Applying(g);
    for (int f = 0; f < 5; ++f)
        FrameOf(g, {0, 1, 2}, 100);
    for (int f = 0; f < 39; ++f)
        FrameOf(g, {1, 2}, 1000);
    EXPECT_EQ(g[1].timeout[0], 0);   // 39 s: still there
    EXPECT_EQ(g[1].isHost, 0);
    for (int f = 0; f < 3; ++f)
        FrameOf(g, {1, 2}, 1000);
    EXPECT_EQ(g[1].timeout[0], 2);   // 41 s: dropped, once
    EXPECT_EQ(g[2].timeout[0], 2);
    EXPECT_EQ(g[1].isHost, 1);
    EXPECT_EQ(g[1].hostPlayer, gPlayers[1]);
    for (int f = 0; f < 10; ++f)
        FrameOf(g, {1, 2}, 100);
    EXPECT_EQ(g[2].isHost, 0);
    EXPECT_EQ(g[2].hostPlayer, gPlayers[1]);
    // Slot 2 told the new host its citadels (type 41); slot 1 announced itself (35).
    bool list = false, announced = false;
    for (const auto& t : g[1].net->m_receivedTicks)
        list = list || (t[1] == 41 && t[2] == 2);
    for (const auto& t : g[2].net->m_receivedTicks)
        announced = announced || (t[1] == 35 && t[4] == 1);
    EXPECT_TRUE(list);
    EXPECT_TRUE(announced);
}

TEST(TakeOverTest, TwoAnnouncementsSettleOnTheLowerSlot)
{
    Game g(3);
    Applying(g);
    for (int f = 0; f < 3; ++f)
        FrameOf(g, {0, 1, 2}, 100);
    // Both think they took over.
    for (int s : {1, 2})
        g[s].Run([&] {
            gIsHost = 1;
            gHostPlayer = gLocalPlayer;
            gNetGame->SendIAmHost(s);
        });
    for (int f = 0; f < 5; ++f)
        FrameOf(g, {1, 2}, 100);
    EXPECT_EQ(g[1].isHost, 1);
    EXPECT_EQ(g[2].isHost, 0);
    EXPECT_EQ(g[2].hostPlayer, gPlayers[1]);
    EXPECT_EQ(g[1].hostPlayer, gPlayers[1]);
}

TEST(TakeOverTest, ALeavingHostCountsTheLivePlayers)
{
    Game g(3);
    Applying(g);
    g[0].Run([&] {
        EXPECT_EQ(CountLivePlayers(), 3);
        gPeerTimeoutState[2] = 1;
        EXPECT_EQ(CountLivePlayers(), 2);
        gPeerTimeoutState[2] = 0;
        SayNotHost();
        EXPECT_EQ(gLocalHostQuitting, 1);
        EXPECT_EQ(CountLivePlayers(), 2);   // a host that said it quits is not counted
        EXPECT_EQ(IsNotHost(), 0);
    });
    for (int f = 0; f < 3; ++f)
        FrameOf(g, {0, 1, 2}, 100);
    EXPECT_EQ(g[1].peerQuitting[0], 1);
    // The watchdog sees the host gone: slot 1 takes over, and the old host accepts it.
    for (int f = 0; f < 5; ++f)
        FrameOf(g, {0, 1, 2}, 100);
    EXPECT_EQ(g[1].isHost, 1);
    EXPECT_EQ(g[0].isHost, 0);
}

TEST(ScoreUpdateTest, ChangedStatisticsGoOutEveryTwoSeconds)
{
    Game g(2);
    g[0].Run([&] {
        gLastScoreUpdate = 0;
        gPlayers[0]->m_counters.m_changed = 1;
        gPlayers[0]->m_counters.m_moneyReceived = 77;
        size_t before = Queued(1).size();
        SendScoreUpdates();
        EXPECT_EQ(Queued(1).size(), before + 1);
        EXPECT_EQ(gPlayers[0]->m_counters.m_changed, 0);
        gPlayers[0]->m_counters.m_changed = 1;
        SendScoreUpdates();   // less than 2 s later: nothing
        EXPECT_EQ(Queued(1).size(), before + 1);
        HostAdvanceTime(2000);
        SendScoreUpdates();
        EXPECT_EQ(Queued(1).size(), before + 2);
        gLastScoreUpdate = 0;
    });
}

// The Imperium's earnings leave its changed flag alone, so the host does not send them and
// each machine's sum of its energy income stands apart: the digest leaves that sum out and
// keeps its kill and loss counters, which the host counts and sends, and a human's score.
TEST(ScoreUpdateTest, TheDigestKeepsWhatTheScoresCarry)
{
    Game g(2);
    g[0].Run([&] {
        gLastScoreUpdate = 0;
        Player* imperium = gPlayers[kImperiumSlot];
        ASSERT_NE(imperium, nullptr);
        const std::string before = NetDigestLine(0);
        const size_t queued = Queued(1).size();
        imperium->EarnMoney(4);
        EXPECT_EQ(imperium->m_counters.m_moneyReceived, 4);
        SendScoreUpdates();
        EXPECT_EQ(Queued(1).size(), queued);
        EXPECT_EQ(NetDigestLine(0), before);

        // A kill as the host counts it.
        ++imperium->m_counters.m_killCounts[0];
        imperium->m_counters.m_changed = 1;
        const std::string afterKill = NetDigestLine(0);
        EXPECT_NE(afterKill, before);
        SendScoreUpdates();
        EXPECT_EQ(Queued(1).size(), queued + 1);

        gPlayers[0]->m_counters.m_moneyReceived += 7;
        EXPECT_NE(NetDigestLine(0), afterKill);
        gLastScoreUpdate = 0;
    });
}

}  // namespace
