// The network set-up: the host's admission and the records, levels, settings and slot bits
// that keep the machines in step, punting, the set-up timer's drops and heartbeat, the
// launch's checks and its feed, and the start-of-game clock exchange.
#include "net/setupmessages.h"
#include "shell/boxclicks.h"
#include "shell/requestlog.h"

#include "host/hosttime.h"
#include "mission/carry.h"
#include "mission/level.h"
#include "net/clocksync.h"
#include "net/mpscreen.h"
#include "net/session.h"
#include "net/setupmsg.h"
#include "net/setuptimer.h"
#include "net/wirebytes.h"
#include "platform/gameclock.h"
#include "platform/textutil.h"
#include "player/msglog.h"
#include "render/graphicsoptions.h"
#include "shell/msgbox.h"
#include "shell/screenstack.h"
#include "ui/button.h"
#include "ui/display.h"
#include "ui/widgetfixture.h"
#include "world/sides/humanplayer.h"

#include <cstring>
#include <deque>
#include <functional>
#include <random>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace setupmsg;

constexpr HostNetId IdOf(int slot) { return HostNetId(0x100 * (slot + 1) + 1); }
constexpr HostNetId kStranger = 0x0901;

struct Sent {
    HostNetId to;
    std::vector<uint8_t> bytes;
    uint32_t at;   // mission time
};

// A session object that opens no socket: sends are kept (and a test may answer them),
// receives take what the test queued; the host's machine is the server player.
class FakeSession : public HostNetSession {
public:
    FakeSession() : HostNetSession(DatagramSeam{}) {}
    HostResult Send(HostNetId, HostNetId to, uint32_t, const void* data, uint32_t size) override
    {
        const auto* b = static_cast<const uint8_t*>(data);
        sent.push_back({to, std::vector<uint8_t>(b, b + size), GetGameTime()});
        if (answer)
            answer(sent.back());
        return DP_OK;
    }
    HostResult Receive(HostNetId* from, HostNetId* to, uint32_t, void* buffer, uint32_t* size) override
    {
        if (inbox.empty())
            return DPERR_NOMESSAGES;
        auto [sender, bytes] = inbox.front();
        inbox.pop_front();
        memcpy(buffer, bytes.data(), bytes.size());
        *size = uint32_t(bytes.size());
        *from = sender;
        *to = 0;
        return DP_OK;
    }
    HostResult GetPlayerFlags(HostNetId id, uint32_t* flags) override
    {
        *flags = id == IdOf(0) ? HOSTNET_PLAYER_SERVER : 0;
        return DP_OK;
    }
    void DrawRandom(void* out, uint32_t size) override { memset(out, 0x5a, size); }
    bool ReadDatagram(uint8_t*, uint32_t, uint32_t*, uint32_t*, uint16_t*) override { return false; }
    void WriteDatagram(uint32_t, uint16_t, const uint8_t*, uint32_t) override {}

    // The messages of a type sent so far (to one player, or any with to = -1).
    std::vector<Sent> Of(uint8_t type, HostNetId to = HostNetId(-1)) const
    {
        std::vector<Sent> out;
        for (const Sent& s : sent)
            if (!s.bytes.empty() && s.bytes[0] == type && (to == HostNetId(-1) || s.to == to))
                out.push_back(s);
        return out;
    }

    std::deque<std::pair<HostNetId, std::vector<uint8_t>>> inbox;
    std::vector<Sent> sent;
    std::function<void(const Sent&)> answer;
};

class SetupTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        HostSetVirtualClock(true);
        CreatePlayers();
        ResetSessionSlots();
        gDirectPlay = &m_fake;
        gIsMultiplayer = 1;
        gSlotCount = 4;
        gSessionState = kSessionSetUp;
        gLaunching = 0;
        gSetupScreenUp = 1;
        gHeartbeatTime = HostTimeMs();
        gSlotsChanged = gLevelChanged = gSettingsChanged = gOwnRecordChanged = gSetupLineChanged = 0;
        gOwnRecordTime = gSetupLineTime = 0;
        CopyString(gLevelFolder, "grids", sizeof gLevelFolder);
        m_requests = new RequestLog;
    }
    void TearDown() override
    {
        delete m_requests;
        ResetSessionGlobals();
        gSetupScreenUp = 0;
        gLinkLatency = 0;
        DeletePlayers();
        WidgetTest::TearDown();
    }
    static HumanPlayer* Human(int slot) { return static_cast<HumanPlayer*>(gPlayers[slot]); }
    // This machine in a slot, the host in slot 0; others take slots as listed.
    void Seat(int local, std::initializer_list<int> others)
    {
        gIsHost = local == 0;
        Human(local)->SetIdentity(int32_t(IdOf(local)), "local", nullptr);
        if (local != 0)
            Human(0)->SetIdentity(int32_t(IdOf(0)), "host", nullptr);
        for (int s : others)
            Human(s)->SetIdentity(int32_t(IdOf(s)), "other", nullptr);
        gLocalPlayer = gPlayers[local];
        gHostPlayer = gPlayers[0];
        gLocalDpid = int32_t(IdOf(local));
        gHostHeard = 1;
    }
    // A message handed to the handlers as the receive loop would.
    int Hear(HostNetId from, std::vector<uint8_t> m)
    {
        memcpy(gSessionMessage, m.data(), m.size());
        return from == 0 ? (HandleSessionSystemMessage(uint32_t(m.size())), 1)
                         : HandleSessionMessage(uint32_t(m.size()), from);
    }
    static std::vector<uint8_t> Short(uint8_t type, uint32_t value16)
    {
        std::vector<uint8_t> m(4, 0);
        m[0] = type;
        WirePut16(&m[2], value16);
        return m;
    }
    static std::vector<uint8_t> FullRecord(int slot, HostNetId id, uint8_t type, int16_t ready, int32_t money)
    {
        std::vector<uint8_t> m = Record(slot, id, "peer");
        m[0] = type;
        WirePut16(&m[kRecordReadyAt], uint16_t(ready));
        WirePut32(&m[kRecordMoneyAt], uint32_t(money));
        return m;
    }

    FakeSession m_fake;
    RequestLog* m_requests = nullptr;
};

// ---- admission and records

TEST_F(SetupTest, TheHostAdmitsByExactPasswordAndFreeSlotBelowTheCount)
{
    Seat(0, {1, 2});
    snprintf(gSessionPassword, sizeof gSessionPassword, "Secret");
    Hear(0, PlayerCreated(kStranger, PlayerData("secret"), "Case"));
    ASSERT_EQ(m_fake.Of(SESSION_WRONG_PASSWORD, kStranger).size(), 1u);
    // Slot 3 closed: the open slots 4-7 lie beyond the count of 4.
    Human(3)->m_open = 0;
    Hear(0, PlayerCreated(kStranger, PlayerData("Secret"), "Late"));
    EXPECT_EQ(m_fake.Of(SESSION_FULL, kStranger).size(), 1u);
    EXPECT_FALSE(Human(4)->m_inGame);
    // Opened again: the newcomer sits in 3 and hears the whole picture.
    Human(3)->m_open = 1;
    Hear(0, PlayerCreated(kStranger, PlayerData("Secret"), "Joiner"));
    EXPECT_TRUE(Human(3)->m_inGame);
    EXPECT_STREQ(Human(3)->m_name, "Joiner");
    EXPECT_EQ(m_fake.Of(SESSION_PLAYER, kStranger).size(), 5u);   // its own, then slots 0-3
    EXPECT_EQ(m_fake.Of(SESSION_SLOTS, kStranger).size(), 1u);
    EXPECT_EQ(m_fake.Of(SESSION_LEVEL, kStranger).size(), 1u);
    EXPECT_EQ(m_fake.Of(SESSION_SETTINGS, kStranger).size(), 1u);
    EXPECT_EQ(gSlotsChanged, 1);
}

TEST_F(SetupTest, AClientKeepsItsOwnChoicesUntilTheFinalRecord)
{
    Seat(2, {});
    Human(2)->m_ready = 1;
    gCampaignPlayerRecords[2].m_values[kRecordMoney] = 1234;
    Hear(IdOf(0), FullRecord(2, IdOf(2), SESSION_PLAYER, 0, 999));
    EXPECT_EQ(Human(2)->m_ready, 1);
    EXPECT_EQ(gCampaignPlayerRecords[2].m_values[kRecordMoney], 1234);
    Hear(IdOf(0), FullRecord(2, IdOf(2), SESSION_PLAYER_FINAL, 0, 999));
    EXPECT_EQ(Human(2)->m_ready, 0);
    EXPECT_EQ(gCampaignPlayerRecords[2].m_values[kRecordMoney], 999);
    EXPECT_EQ(gNetCampaignPlayerRecords[2].m_values[kRecordMoney], 999);
    EXPECT_EQ(gdoneplayerconfig[2], 1);
    // Another slot's plain record is applied, sign-extended.
    Hear(IdOf(0), FullRecord(1, IdOf(1), SESSION_PLAYER, -1, 5));
    EXPECT_TRUE(Human(1)->m_inGame);
    EXPECT_EQ(Human(1)->m_ready, -1);
}

// Over a lossy link a client may have missed every record of another player: the host's slot
// bits name that slot taken, and the client confirms its final configuration only once the
// host's next feed has brought that slot's final record too (it would otherwise start the
// mission without that player, and ignore its traffic).
TEST_F(SetupTest, AClientConfirmsOnlyWithTheFinalRecordOfEverySlotTheHostNamesTaken)
{
    Seat(2, {});
    gLevelConfigDone = gGameConfigDone = 1;
    Hear(IdOf(0), FullRecord(0, IdOf(0), SESSION_PLAYER_FINAL, 1, 0));
    Hear(IdOf(0), FullRecord(2, IdOf(2), SESSION_PLAYER_FINAL, 1, 0));
    Hear(IdOf(0), Short(SESSION_SLOTS, 0x0707));   // slots 0, 1 and 2 taken
    ConfigTimer(0, 1010, 0);
    EXPECT_TRUE(m_fake.Of(SESSION_CONFIG_COMPLETE).empty());
    EXPECT_TRUE(m_requests->screens.empty());
    EXPECT_FALSE(Human(1)->m_inGame);
    // The next feed's record of slot 1 arrives.
    Hear(IdOf(0), FullRecord(1, IdOf(1), SESSION_PLAYER_FINAL, 1, 0));
    ConfigTimer(0, 1010, 0);
    EXPECT_TRUE(Human(1)->m_inGame);
    ASSERT_EQ(m_fake.Of(SESSION_CONFIG_COMPLETE, IdOf(0)).size(), 1u);
    EXPECT_EQ(m_requests->screens, std::vector<int32_t>{kScreenStartNetGame});
    gLevelConfigDone = gGameConfigDone = 0;
}

TEST_F(SetupTest, SlotBitsOpenWithoutFillingAndPuntTheLocalPlayer)
{
    Seat(2, {1});
    Human(5)->m_open = 0;
    // Slots 0-2 taken, 5 opened by bit 13: it stays empty.
    Hear(IdOf(0), Short(SESSION_SLOTS, 0x07 | (0xffu << 8)));
    EXPECT_EQ(Human(5)->m_open, 1);
    EXPECT_FALSE(Human(5)->m_inGame);
    // Not from the host: ignored.
    Hear(IdOf(1), Short(SESSION_SLOTS, 0x01 | (0xffu << 8)));
    EXPECT_TRUE(Human(2)->m_inGame);
    PostOkAnswer(500, 76);
    Hear(IdOf(0), Short(SESSION_SLOTS, 0x03 | (0xffu << 8)));
    EXPECT_FALSE(Human(2)->m_inGame);
    EXPECT_STREQ(gLastShellMessageText, "Punted by host");
    EXPECT_EQ(m_requests->screens, std::vector<int32_t>{kScreenMainMenu});
    EXPECT_EQ(gSetupScreenUp, 0);
}

TEST_F(SetupTest, APuntedClientsSlotCheckIsAnsweredGoneToItAlone)
{
    Seat(0, {1, 2});
    gSlotMenuSlot = 2;
    OnPuntPlayer(nullptr, 514, 0);
    EXPECT_FALSE(Human(2)->m_inGame);
    EXPECT_EQ(gSlotsChanged, 1);
    Hear(IdOf(2), Short(SESSION_SLOT_CHECK, 0x07 | (0xffu << 8)));
    Hear(IdOf(1), Short(SESSION_SLOT_CHECK, 0x07 | (0xffu << 8)));
    EXPECT_EQ(m_fake.Of(SESSION_GONE).size(), 1u);
    EXPECT_EQ(m_fake.Of(SESSION_GONE, IdOf(2)).size(), 1u);
    // The one still in sees the host's bits.
    ASSERT_EQ(m_fake.Of(SESSION_SLOTS, IdOf(1)).size(), 1u);
    EXPECT_EQ(WireGet16(&m_fake.Of(SESSION_SLOTS, IdOf(1))[0].bytes[2]) & 0xff, 0x03u);
}

TEST_F(SetupTest, PeerFieldsOutOfRangeAreRefusedOrClamped)
{
    Seat(2, {});
    std::vector<uint8_t> level(kLevelMessageSize, 0);
    level[0] = SESSION_LEVEL;
    auto put = [&](const char* name, const char* folder, uint32_t slots) {
        memset(&level[1], 0, 131);
        memcpy(&level[kLevelNameAt], name, strnlen(name, 64));
        memcpy(&level[kLevelFolderAt], folder, strlen(folder));
        WirePut32(&level[kLevelSlotCountAt], slots);
        return level;
    };
    const std::string longName(64, 'x');
    EXPECT_EQ(Hear(IdOf(0), put(longName.c_str(), "grids", 4)), 0);
    EXPECT_EQ(Hear(IdOf(0), put("a.lfl", "..", 4)), 0);
    EXPECT_EQ(Hear(IdOf(0), put("a.lfl", "grids", 9)), 0);
    EXPECT_EQ(Hear(IdOf(0), Cut(put("a.lfl", "grids", 4), kLevelMessageSize - 1)), 0);
    EXPECT_STREQ(gLevelName, "");
    EXPECT_EQ(Hear(IdOf(0), put("a.lfl", "custom", 3)), 1);
    EXPECT_STREQ(gLevelName, "a.lfl");
    EXPECT_STREQ(gLevelFolder, "custom");
    EXPECT_EQ(gSlotCount, 3);
    // Settings: the customize values held to their rows' bounds.
    std::vector<uint8_t> settings(kSettingsMessageSize, 0);
    settings[0] = SESSION_SETTINGS;
    WirePut32(&settings[kSettingsValuesAt + 4 * 11], 0);
    WirePut32(&settings[kSettingsValuesAt + 4 * 15], 77);
    WirePut32(&settings[kSettingsValuesAt + 4 * 14], 0xffffffffu);
    Hear(IdOf(0), settings);
    EXPECT_EQ(gCarriedLevelSettings[11], 1);
    EXPECT_EQ(gCarriedLevelSettings[15], 4);
    EXPECT_EQ(gCarriedLevelSettings[14], 60);
    // A record's slot count outside 2-8 drops it.
    EXPECT_EQ(Hear(IdOf(0), Record(1, IdOf(1), "x", 1)), 0);
    EXPECT_FALSE(Human(1)->m_inGame);
}

TEST_F(SetupTest, ACreditChangeUnreadiesAndSendsTheCustomizerBackOnce)
{
    Seat(2, {});
    MultiplayerScreen screen;
    gMultiplayerScreen = &screen;
    screen.m_pReadyBoxes[2] = new CheckBox(-1, 0, "R", 5, 10, 10, -1, -1, nullptr, 0, nullptr, 0, nullptr);
    Human(2)->m_ready = 1;
    screen.m_pReadyBoxes[2]->Check();
    // On the network customize screen (a root whose start and quit do nothing).
    ScreenFunction savedTable[kScreenFunctions];
    memcpy(savedTable, gScreenTable, sizeof savedTable);
    gScreenTable[0] = gScreenTable[2] = ReturnOne;
    gScreenStack = ScreenStack{};
    gShellRoot = new ShellRoot(-2);
    gShellRoot->m_current = kScreenNetCustomize;
    gTechCredits = 100;
    gTechCreditsLeft = 40;
    std::vector<uint8_t> settings(kSettingsMessageSize, 0);
    settings[0] = SESSION_SETTINGS;
    for (int i = 11; i <= 16; ++i)
        WirePut32(&settings[kSettingsValuesAt + 4 * i], uint32_t(gCarriedLevelSettings[i]));
    WirePut32(&settings[kSettingsCreditsAt], 300);
    Hear(IdOf(0), settings);
    EXPECT_EQ(Human(2)->m_ready, 0);
    EXPECT_FALSE(screen.m_pReadyBoxes[2]->m_checked);
    EXPECT_EQ(gTechCredits, 300);
    EXPECT_EQ(gTechCreditsLeft, 300);
    EXPECT_EQ(gOwnRecordChanged, 1);
    WirePut32(&settings[kSettingsCreditsAt], 350);
    Hear(IdOf(0), settings);
    EXPECT_EQ(m_requests->screens, std::vector<int32_t>{kScreenNetSetup});
    gMultiplayerScreen = nullptr;
    gDirectPlay = nullptr;   // the screen going ends the session
    delete gShellRoot;
    gShellRoot = nullptr;
    memcpy(gScreenTable, savedTable, sizeof savedTable);
}

TEST_F(SetupTest, AReceivedHorizonIsHeldToTheRenderersRange)
{
    Seat(2, {});
    const int saved = GetGraphicsOption(kGraphicsOptionHorizon);
    std::vector<uint8_t> settings(kSettingsMessageSize, 0);
    settings[0] = SESSION_SETTINGS_FINAL;
    for (int i = 0; i < kCarriedLevelSettingCount; ++i)
        WirePut32(&settings[kSettingsValuesAt + 4 * i], uint32_t(gCarriedLevelSettings[i]));
    WirePut32(&settings[kSettingsCreditsAt], uint32_t(gTechCredits));
    struct Case {
        uint32_t sent;
        int kept;
    };
    for (const Case& c : {Case{200, 1500}, Case{0xffffffffu, 1500}, Case{100000, 65023}, Case{3000, 3000}}) {
        SetGraphicsOption(kGraphicsOptionHorizon, 20000);
        WirePut32(&settings[kSettingsHorizonAt], c.sent);
        EXPECT_EQ(Hear(IdOf(0), settings), 1) << c.sent;
        EXPECT_EQ(GetGraphicsOption(kGraphicsOptionHorizon), c.kept) << c.sent;
    }
    // A joiner's nearer horizon likewise (its player data opens with it).
    Seat(0, {});
    SetGraphicsOption(kGraphicsOptionHorizon, 20000);
    std::vector<uint8_t> data = PlayerData("");
    WirePut32(&data[0], 0x80000000u);
    Hear(0, PlayerCreated(kStranger, data, "Near"));
    EXPECT_EQ(GetGraphicsOption(kGraphicsOptionHorizon), 1500);
    SetGraphicsOption(kGraphicsOptionHorizon, saved);
}

// ---- the set-up timer

TEST_F(SetupTest, SilentClientsAreDroppedAfterTheirTimeLimits)
{
    Seat(0, {1, 2});
    HostSetVirtualTime(5000);   // a time of 0 means "never"
    const uint32_t start = HostTimeMs();
    gSlotTakenTime[1] = gSlotTakenTime[2] = start;
    gLastHeardTime[1] = gLastHeardTime[2] = 0;
    // Slot 2 speaks once at 100 s.
    HostSetVirtualTime(start + 100000);
    Hear(IdOf(2), Short(SESSION_CONFIG_COMPLETE, 2));
    HostSetVirtualTime(start + 219000);
    ConfigTimer(0, 1010, 0);
    EXPECT_TRUE(Human(1)->m_inGame);
    EXPECT_TRUE(Human(2)->m_inGame);
    HostSetVirtualTime(start + 221000);   // 121 s after slot 2's last word
    ConfigTimer(0, 1010, 0);
    EXPECT_TRUE(Human(1)->m_inGame);
    EXPECT_FALSE(Human(2)->m_inGame);
    HostSetVirtualTime(start + 241000);   // 241 s after slot 1 was taken, never heard
    ConfigTimer(0, 1010, 0);
    EXPECT_FALSE(Human(1)->m_inGame);
}

TEST_F(SetupTest, AHeartbeatResendsTheWholePictureAcrossTheClockWrap)
{
    Seat(0, {1});
    HostSetVirtualTime(0xffffffffu - 5000);
    gHeartbeatTime = HostTimeMs();
    ConfigTimer(0, 1010, 0);
    EXPECT_TRUE(m_fake.sent.empty());
    HostSetVirtualTime(16000);   // 21 s later, past the wrap
    ConfigTimer(0, 1010, 0);
    for (uint8_t type : {SESSION_SLOTS, SESSION_LEVEL, SESSION_SETTINGS, SESSION_PLAYER, SESSION_SETUP_LINE})
        EXPECT_EQ(m_fake.Of(type, 0).size(), 1u) << int(type);
}

TEST_F(SetupTest, LaunchNeedsTheHostAndAnotherReadyWithinTheLevelsSlots)
{
    Seat(0, {1, 2});
    CopyString(gSlkFileName, "missing.slk", sizeof gSlkFileName);
    struct Case {
        int hostReady, oneReady, twoReady;
    };
    for (const Case& c : {Case{1, 0, 0}, Case{0, 1, 1}}) {
        Human(0)->m_ready = c.hostReady;
        Human(1)->m_ready = c.oneReady;
        Human(2)->m_ready = c.twoReady;
        gAllReady = 1;
        gLastShellMessageText[0] = '\0';
        LaunchGame(nullptr, 514, 0);
        EXPECT_EQ(gAllReady, 0);
        EXPECT_STREQ(gLastShellMessageText, "");
        EXPECT_TRUE(m_fake.Of(SESSION_PLAYER_FINAL).empty());
    }
}

TEST_F(SetupTest, LaunchRefusesAReadyPlayerBeyondTheLevelsHumanSlots)
{
    Seat(0, {1, 2});
    for (int s : {0, 1, 2})
        Human(s)->m_ready = 1;
    gAllReady = 1;
    // The duel's map has two human starts: slot 2 is one too many.
    CopyString(gSlkFileName, "netduel.slk", sizeof gSlkFileName);
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(chdir(TESSAROK_DEMO_DIR), 0);
    PostOkAnswer(500, 76);
    LaunchGame(nullptr, 514, 0);
    ASSERT_EQ(chdir(here), 0);
    EXPECT_STREQ(gLastShellMessageText, "This level doesn't have enough slots.");
    EXPECT_EQ(gAllReady, 0);
    EXPECT_TRUE(m_fake.Of(SESSION_PLAYER_FINAL).empty());
    EXPECT_TRUE(m_requests->screens.empty());
}

TEST_F(SetupTest, LaunchFeedsEachClientOnceASecondUntilConfirmed)
{
    Seat(0, {1, 2});
    for (int s : {0, 1, 2})
        Human(s)->m_ready = 1;
    gAllReady = 1;
    CopyString(gSlkFileName, "netfour.slk", sizeof gSlkFileName);
    // The clients confirm on their second feed.
    int feeds[8] = {};
    m_fake.answer = [&](const Sent& s) {
        if (s.bytes[0] == SESSION_SETTINGS_FINAL && ++feeds[FindPlayerByDpid(int32_t(s.to))] == 2)
            m_fake.inbox.push_back({s.to, Short(SESSION_CONFIG_COMPLETE, uint32_t(FindPlayerByDpid(int32_t(s.to))))});
    };
    // The level's map is the demo's.
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(chdir(TESSAROK_DEMO_DIR), 0);
    LaunchGame(nullptr, 514, 0);
    ASSERT_EQ(chdir(here), 0);
    EXPECT_EQ(m_requests->screens, std::vector<int32_t>{kScreenStartNetGame});
    const std::vector<Sent> finals = m_fake.Of(SESSION_SETTINGS_FINAL);
    ASSERT_EQ(finals.size(), 4u);
    for (size_t i = 1; i < finals.size(); ++i)
        EXPECT_GE(finals[i].at - finals[i - 1].at, 1000u);
    EXPECT_EQ(finals[0].to, IdOf(1));
    EXPECT_EQ(finals[1].to, IdOf(2));
}

// ---- the clock exchange

class ClockTest : public SetupTest {
protected:
    // A client in slot 1 that answers every probe at once with a clock 5000 ms ahead and
    // confirms every offset.
    void AnswerAsClient()
    {
        m_fake.answer = [this](const Sent& s) {
            if (s.bytes[0] == CLOCK_PROBE) {
                std::vector<uint8_t> m = s.bytes;
                WirePut32(&m[4], GetGameTime() + 5000);
                m_fake.inbox.push_back({IdOf(1), m});
            } else if (s.bytes[0] == CLOCK_OFFSET && s.to == IdOf(1)) {
                std::vector<uint8_t> m = s.bytes;
                m[0] = CLOCK_CONFIRM;
                m_fake.inbox.push_back({IdOf(1), m});
            }
        };
    }
};

TEST_F(ClockTest, TheHostProbesEveryThreeLatenciesAndAgreesAt3800)
{
    Seat(0, {1});
    gLinkLatency = 100;
    m_fake.inbox.push_back({IdOf(1), Short(CLOCK_HELLO, 1)});
    m_fake.inbox.push_back({IdOf(1), Short(CLOCK_HELLO, 8)});   // a slot out of range: nothing
    m_fake.answer = [](const Sent&) {};
    ASSERT_EQ(HostClockSynch(), 0);   // never confirmed: fails a second before the start
    EXPECT_EQ(gAgreedStartTime, 3800u);
    const std::vector<Sent> probes = m_fake.Of(CLOCK_PROBE, 0);
    ASSERT_GT(probes.size(), 6u);
    for (size_t i = 0; i < probes.size(); ++i) {
        // Six three latencies apart; then, the client still unconfirmed, one every half
        // latency under the same numbers, the last leaving the exchange its second before
        // the start.
        if (i < 6)
            EXPECT_NEAR(double(probes[i].at), 300.0 * double(i + 1), 10.0) << i;
        else
            EXPECT_NEAR(double(probes[i].at - probes[i - 1].at), 52.0, 3.0) << i;
        EXPECT_EQ(probes[i].bytes[1], i % 6);
        EXPECT_EQ(WireGet32(&probes[i].bytes[4]), 3800u);
    }
    EXPECT_LT(probes.back().at, 3800u - kClockFinishMs);
    EXPECT_GE(probes.back().at + 100, 3800u - kClockFinishMs);
    // The failure is told to every machine once the exchange must end.
    const std::vector<Sent> aborts = m_fake.Of(CLOCK_HOST_ABORT, 0);
    ASSERT_FALSE(aborts.empty());
    EXPECT_GE(aborts[0].at, 3800u - kClockFinishMs);
    EXPECT_LT(aborts[0].at, 3800u - kClockFinishMs + 100);
}

TEST_F(ClockTest, AnAnsweringClientGetsItsOffsetAndTheHostConfirms)
{
    Seat(0, {1});
    gLinkLatency = 100;
    m_fake.inbox.push_back({IdOf(1), Short(CLOCK_HELLO, 1)});
    AnswerAsClient();
    ASSERT_EQ(HostClockSynch(), 1);
    const std::vector<Sent> offsets = m_fake.Of(CLOCK_OFFSET, IdOf(1));
    ASSERT_FALSE(offsets.empty());
    EXPECT_NEAR(double(int32_t(WireGet32(&offsets[0].bytes[4]))), 5000.0, 2.0);
    EXPECT_EQ(m_fake.Of(CLOCK_PROBE, 0).size(), 4u);
    EXPECT_EQ(m_fake.Of(CLOCK_CONFIRM, 0).size(), 1u);
}

// Over a lossy link only the sixth probe comes through: its answers still count, as long
// as they come within the probes' spacing and one repeat of a confirm.
TEST_F(ClockTest, AnswersToTheSixthProbeStillConfirmTheClient)
{
    Seat(0, {1});
    gLinkLatency = 100;
    m_fake.inbox.push_back({IdOf(1), Short(CLOCK_HELLO, 1)});
    m_fake.answer = [this](const Sent& s) {
        if (s.bytes[0] == CLOCK_PROBE && s.bytes[1] == kClockProbes - 1) {
            std::vector<uint8_t> m = s.bytes;
            WirePut32(&m[4], GetGameTime() + 5000);
            m_fake.inbox.push_back({IdOf(1), m});
        } else if (s.bytes[0] == CLOCK_OFFSET && s.to == IdOf(1)) {
            std::vector<uint8_t> m = s.bytes;
            m[0] = CLOCK_CONFIRM;
            m_fake.inbox.push_back({IdOf(1), m});
        }
    };
    ASSERT_EQ(HostClockSynch(), 1);
    EXPECT_EQ(m_fake.Of(CLOCK_PROBE, 0).size(), 6u);
    EXPECT_TRUE(m_fake.Of(CLOCK_HOST_ABORT, 0).empty());
    EXPECT_EQ(m_fake.Of(CLOCK_CONFIRM, 0).size(), 1u);
}

TEST_F(ClockTest, AHostAloneSucceedsAfterItsFourthProbe)
{
    Seat(0, {});
    gLinkLatency = 100;
    ASSERT_EQ(HostClockSynch(), 1);
    EXPECT_EQ(m_fake.Of(CLOCK_PROBE, 0).size(), 4u);
}

TEST_F(ClockTest, TheClientTakesTheHostsLastOffsetAndAConfirmEndsItsWait)
{
    Seat(1, {});
    auto offset = [](uint32_t base) {
        std::vector<uint8_t> m(8, 0);
        m[0] = CLOCK_OFFSET;
        WirePut32(&m[4], base);
        return m;
    };
    m_fake.inbox = {{IdOf(0), offset(111)}, {IdOf(2), offset(999)}, {IdOf(0), offset(222)}, {IdOf(0), Short(CLOCK_CONFIRM, 0)}};
    gGameClockBase = 5;
    ASSERT_EQ(ClientClockSynch(), 1);
    EXPECT_EQ(gGameClockBase, 222u);   // the second replaced the first; not the stranger's
    EXPECT_EQ(m_fake.Of(CLOCK_CONFIRM, IdOf(0)).size(), 2u);
    // A confirmation before any offset: done, the base unchanged.
    m_fake.inbox = {{IdOf(0), Short(CLOCK_CONFIRM, 0)}};
    ASSERT_EQ(ClientClockSynch(), 1);
    EXPECT_EQ(gGameClockBase, 222u);
}

// A client that missed the host's confirmation still confirms every 750 ms: the host,
// waiting for the start, answers it then, not only once play has begun.
TEST_F(ClockTest, TheHostAnswersLateConfirmsWhileItWaitsForTheStart)
{
    Seat(0, {1});
    gGameClockBase = HostTimeMs();
    gAgreedStartTime = 3000;
    std::vector<uint8_t> confirm(8, 0);
    confirm[0] = CLOCK_CONFIRM;
    m_fake.inbox = {{IdOf(1), confirm}};
    m_fake.answer = [](const Sent&) {};
    WaitForAgreedStart();
    EXPECT_GE(int32_t(GetGameTime() - gAgreedStartTime), 0);
    const std::vector<Sent> answers = m_fake.Of(CLOCK_CONFIRM, IdOf(1));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_LT(answers[0].at, 100u);
    EXPECT_EQ(answers[0].bytes.size(), size_t(kClockShortSize));
    // In the last moments before the start nothing is taken: a client's first packet may be
    // among them.
    gGameClockBase = HostTimeMs();
    m_fake.inbox = {{IdOf(1), confirm}};
    gAgreedStartTime = kStartQuietMs - 10;
    WaitForAgreedStart();
    EXPECT_EQ(m_fake.inbox.size(), 1u);
}

// Three clients behind a link that loses a share of the messages each way (and delays the
// rest by up to 3 ms), each following the client's side of the exchange: hellos every
// 500 ms until probed, each probe answered with its own clock (5000 ms apart from the next
// client's), each offset taken and confirmed, a confirmation repeated every 750 ms, the
// host's confirmation ending its wait.
class LossyClockLink : public HostNetSession {
public:
    LossyClockLink(double loss, uint32_t seed) : HostNetSession(DatagramSeam{}), m_loss(loss), m_random(seed) {}

    struct Client {
        int phase = 1;
        bool sent = false;
        uint32_t lastSend = 0;
        uint32_t base = 0;
        uint32_t agreed = 0;
        std::vector<uint8_t> confirm;
        bool done = false;
        uint32_t doneAt = 0;   // the host's mission time of the host's confirmation
        uint32_t RawClock(int slot) const { return HostPeekTimeMs() + 5000u * uint32_t(slot); }
    };
    Client clients[4];

    HostResult Send(HostNetId, HostNetId to, uint32_t, const void* data, uint32_t size) override
    {
        const auto* b = static_cast<const uint8_t*>(data);
        for (int slot = 1; slot <= 3; ++slot)
            if (to == 0 || to == IdOf(slot))
                Carry(IdOf(0), IdOf(slot), std::vector<uint8_t>(b, b + size));
        return DP_OK;
    }
    HostResult Receive(HostNetId* from, HostNetId* to, uint32_t, void* buffer, uint32_t* size) override
    {
        Pump();
        for (auto it = m_flight.begin(); it != m_flight.end(); ++it) {
            if (it->to != IdOf(0) || int32_t(HostPeekTimeMs() - it->at) < 0)
                continue;
            memcpy(buffer, it->bytes.data(), it->bytes.size());
            *size = uint32_t(it->bytes.size());
            *from = it->from;
            *to = it->to;
            m_flight.erase(it);
            return DP_OK;
        }
        return DPERR_NOMESSAGES;
    }
    HostResult GetPlayerFlags(HostNetId id, uint32_t* flags) override
    {
        *flags = id == IdOf(0) ? HOSTNET_PLAYER_SERVER : 0;
        return DP_OK;
    }
    void DrawRandom(void* out, uint32_t size) override { memset(out, 0x5a, size); }
    bool ReadDatagram(uint8_t*, uint32_t, uint32_t*, uint32_t*, uint16_t*) override { return false; }
    void WriteDatagram(uint32_t, uint16_t, const uint8_t*, uint32_t) override {}

private:
    struct InFlight {
        uint32_t at;
        HostNetId from, to;
        std::vector<uint8_t> bytes;
    };
    void Carry(HostNetId from, HostNetId to, std::vector<uint8_t> bytes)
    {
        if (std::uniform_real_distribution<double>(0, 1)(m_random) < m_loss)
            return;
        const uint32_t delay = std::uniform_int_distribution<uint32_t>(0, 3)(m_random);
        m_flight.push_back({HostPeekTimeMs() + delay, from, to, std::move(bytes)});
    }
    // The clients' own sends, and the messages that reached them.
    void Pump()
    {
        const uint32_t now = HostPeekTimeMs();
        for (int slot = 1; slot <= 3; ++slot) {
            Client& c = clients[slot];
            if (c.done)
                continue;
            if (c.phase == 1 && (!c.sent || now - c.lastSend > kHelloRepeatMs)) {
                std::vector<uint8_t> hello = {CLOCK_HELLO, 0, uint8_t(slot), 0};
                Carry(IdOf(slot), IdOf(0), hello);
                c.sent = true;
                c.lastSend = now;
            } else if (c.phase == 3 && now - c.lastSend > kConfirmRepeatMs) {
                Carry(IdOf(slot), IdOf(0), c.confirm);
                c.lastSend = now;
            }
        }
        for (size_t i = 0; i < m_flight.size();) {
            InFlight m = m_flight[i];
            if (m.to == IdOf(0) || int32_t(now - m.at) < 0) {
                ++i;
                continue;
            }
            m_flight.erase(m_flight.begin() + long(i));
            const int slot = int(m.to / 0x100) - 1;
            Client& c = clients[slot];
            if (c.done)
                continue;
            std::vector<uint8_t> reply = m.bytes;
            switch (m.bytes[0]) {
            case CLOCK_PROBE:
                c.phase = c.phase == 1 ? 2 : c.phase;
                c.agreed = WireGet32(&m.bytes[4]);
                WirePut32(&reply[4], c.RawClock(slot));
                Carry(m.to, m.from, reply);
                break;
            case CLOCK_OFFSET:
                c.base = WireGet32(&m.bytes[4]);
                reply[0] = CLOCK_CONFIRM;
                c.confirm = reply;
                Carry(m.to, m.from, reply);
                c.phase = 3;
                c.lastSend = now;
                break;
            case CLOCK_CONFIRM:
                c.done = true;
                c.doneAt = GetGameTime();
                break;
            default: break;
            }
        }
    }

    double m_loss;
    std::mt19937 m_random;
    std::vector<InFlight> m_flight;
};

// With 30 % of the messages lost each way, four machines start (at the default latency and
// at a measured 10 ms): every client has the host's confirmation before the agreed start and
// a clock base that reads the host's time. Six probes alone (one try needing the probe, its
// answer and the offset through) leave about half of such starts failing.
TEST_F(ClockTest, FourMachinesStartOnTimeWithAThirdOfTheMessagesLost)
{
    Seat(0, {1, 2, 3});
    int failed = 0, late = 0, worst = 0;
    const int runs = 200;
    for (uint32_t seed = 1; seed <= uint32_t(runs); ++seed) {
        for (uint32_t latency : {100u, 10u}) {
            LossyClockLink link(0.3, seed);
            gDirectPlay = &link;
            gLinkLatency = int32_t(latency);
            if (HostClockSynch() != 1) {
                ++failed;
                continue;
            }
            WaitForAgreedStart();
            for (int slot = 1; slot <= 3; ++slot) {
                const LossyClockLink::Client& c = link.clients[slot];
                late += !c.done || c.agreed != gAgreedStartTime || int32_t(c.doneAt - gAgreedStartTime) >= 0;
                // The client's mission clock, its raw clock less its base, against the host's.
                const int32_t error = int32_t(c.RawClock(slot) - c.base - GetGameTime());
                worst = std::max(worst, std::abs(error));
            }
        }
    }
    gDirectPlay = &m_fake;
    EXPECT_LE(failed, 1) << "of " << 2 * runs;
    EXPECT_LE(late, 1);
    // Half the banner's frame (drawn after each probe leaves) and the links' 3 ms.
    EXPECT_LE(worst, 12);
}

TEST_F(ClockTest, AClientAbortReachesTheOthersAndASilentHostEndsTheWait)
{
    Seat(1, {2});
    m_fake.inbox = {{IdOf(2), Short(CLOCK_CLIENT_ABORT, 0)}};
    EXPECT_EQ(ClientClockSynch(), 0);
    EXPECT_STREQ(GetBannerText(), "Game aborted by client.");
    m_fake.inbox.clear();
    const uint32_t start = HostTimeMs();
    EXPECT_EQ(ClientClockSynch(), 0);
    EXPECT_GE(HostTimeMs() - start, kClockSilenceMs);
    EXPECT_STREQ(GetBannerText(), "Game aborted by host.");
}

}  // namespace
