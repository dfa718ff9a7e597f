// The Internet lobby against the test name server on loopback: the reply codec (plain and
// encoded, counts, names, the replies to ignore), the requests' resending, registering a
// game and its renewal and withdrawal, the host-name look-up, the join screen's refills
// through the lobby, the lobby items of the connection list and finding a listed game's
// session at its address.
#include "net/nameserver.h"
#include "net/nameserver/testnameserver.h"

#include "host/hostkeys.h"
#include "host/hostlobby.h"
#include "host/hosttime.h"
#include "net/connect.h"
#include "net/release.h"
#include "net/session.h"
#include "platform/startup.h"
#include "platform/textutil.h"
#include "shell/msgbox.h"
#include "support/listitems.h"
#include "ui/button.h"
#include "ui/display.h"
#include "ui/scrolllist.h"
#include "ui/widgetfixture.h"
#include "world/sides/humanplayer.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kLobby = 2;   // "Internet lobby 3"

uint32_t Ip(const char* dotted)
{
    in_addr a;
    inet_pton(AF_INET, dotted, &a);
    return a.s_addr;
}

// A free UDP port of a loopback address (bound a moment and given back).
uint16_t FreePort(const char* address)
{
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = Ip(address);
    // The zeroed port makes the system choose one; after the close nothing holds it, so nobody
    // listens there.
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t length = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
    close(fd);
    return ntohs(a.sin_port);
}

// Waits in real time for the condition, up to three seconds (or the time given), doing the
// step meanwhile.
bool Eventually(const std::function<bool()>& condition, const std::function<void()>& step = [] {}, int ms = 3000)
{
    // The steady clock keeps this limit real even while the host's clock is virtual. The condition
    // is tested before the first step, so one that holds already returns without running it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        step();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// The real clock for a wait the test server's thread must end: on the virtual clock a wait
// takes no real time, so a loaded machine's server thread could miss it.
struct OnTheRealClock {
    OnTheRealClock() { HostSetVirtualClock(false); }
    // Being a destructor, this brings the virtual clock back even when a failed ASSERT leaves the
    // scope early.
    ~OnTheRealClock() { HostSetVirtualClock(true); }
};

class LobbyTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        gAppActive = 1;
        CreatePlayers();
        ResetSessionSlots();
        gIsMultiplayer = 1;
        // Port 0 takes whatever port is free, so the variable with the port can be set only after
        // this succeeds.
        ASSERT_TRUE(m_server.Start("127.0.0.1", 0));
        setenv("TESSAROK_NAMESERVER", "127.0.0.1", 1);
        setenv("TESSAROK_NAMESERVER_PORT", std::to_string(m_server.Port()).c_str(), 1);
        setenv("TESSAROK_NET_ADDRESS", "127.0.0.2", 1);
        gConnectionTcpIp = gConnectionLobby = 1;
        gLobbyIndex = kLobby;
        gIsHost = 0;
        ResetLobby();
        HostSetVirtualTime(100000);
    }
    void TearDown() override
    {
        // Withdrawing needs the lobby's sockets and a server that can answer, so it comes before
        // ResetLobby and the server's Stop.
        UnregisterGame();
        CloseSessionList();
        ResetLobby();
        if (gDirectPlay) {
            gDirectPlay->Release();
            gDirectPlay = nullptr;
        }
        gSessionOpen = 0;
        m_server.Stop();
        DeletePlayers();
        delete m_list;
        // Unsetting a variable that was not set does no harm, so the port that a single test sets
        // is cleared here for all.
        for (const char* name : {"TESSAROK_NAMESERVER", "TESSAROK_NAMESERVER_PORT", "TESSAROK_NET_ADDRESS",
                                 "TESSAROK_NET_PORT"})
            unsetenv(name);
        gConnectionTcpIp = gConnectionLobby = gLobbyIndex = 0;
        gIsHost = 0;
        gIsMultiplayer = 0;
        gAppActive = 0;
        // Clicks that no box took would otherwise wait in the queue for the next test's box.
        Drain();
        WidgetTest::TearDown();
    }
    static void ResetLobby()
    {
        CloseNameServerSockets();
        gNameServerActive = gGameRegistered = 0;
        gRegisteredName[0] = '\0';
        gLookupName[0] = '\0';
        gLookupReplyMark = 0;
        gLobbyGameCount = gLobbyListNew = 0;
        // From zero the first request gets id 1, which the expected log lines rely on.
        gRequestCounter = 0;
        gNameServerAddress = 0;
    }
    static void Drain()
    {
        HostMsg msg;
        while (HostPeekMessage(&msg, PM_REMOVE)) {
        }
    }
    // Window messages dispatched until the look-up has answered.
    static bool AwaitLookup()
    {
        // The mark is nonzero for a failed look-up too (2 for a name not found), so true means
        // only that an answer came.
        return Eventually([] { return gLookupReplyMark != 0; },
                          [] {
                              HostMsg msg;
                              while (HostPeekMessage(&msg, PM_REMOVE))
                                  HostDispatchMessage(&msg);
                          });
    }
    // The sockets open on the test server with the lobby's address known.
    void OpenOnServer() { ASSERT_EQ(OpenNameServerSockets(Ip("127.0.0.1")), 1); }
    // A click on the OK of the network's 500 x 76 box, waiting for the next box.
    static void PressOkOfNextBox()
    {
        // The box is centred in the view and the click lands at its middle, 51 rows below its top.
        // In a 640 x 480 view at 0,0 that is x = 70 + 250 = 320 and y = 202 + 51 = 253. The
        // messages are posted before the call that shows the box, since that call returns only
        // after the click.
        const DisplayMode& m = gDisplayModes[gCurrentDisplayMode];
        const int32_t x = m.m_viewLeft + (m.m_viewRight - m.m_viewLeft - 500) / 2 + 250;
        const int32_t y = m.m_viewTop + (m.m_viewBottom - m.m_viewTop - 76) / 2 + 75 - 39 + 15;
        HostPostMessageAt(nullptr, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(x, y), x, y);
        HostPostMessageAt(nullptr, WM_LBUTTONUP, 0, MakeLParam(x, y), x, y);
    }
    ScrollList* List(int32_t id, ScrollListNotify notify)
    {
        // The fixture owns the list: a pointer from an earlier call is dead after this, and
        // TearDown deletes the last one.
        delete m_list;
        m_list = new ScrollList(id, kListHoverTracking | kListClickable, notify, nullptr);
        m_list->SetWidth(300);
        m_list->SetHeight(150);
        m_list->MoveTo(20, 200, 1);
        m_list->Show();
        m_list->Activate();
        return m_list;
    }
    // The server's name looked up already, so that a wait's time is its own.
    static void AnswerLookUpFirst()
    {
        const HostLookupEntry* entry = nullptr;
        // -1 means the look-up is under way, 1 that it delivered an entry, 0 that it failed.
        ASSERT_EQ(LookUpHostAsync("127.0.0.1", &entry), -1);
        ASSERT_TRUE(AwaitLookup());
    }
    // A game-list request pending, as the join screen's consultation leaves it.
    static void PendGameRequest(uint32_t id)
    {
        // Starting from an empty request drops the send state of an earlier one, so the next poll
        // sends this at once instead of waiting out the resend interval.
        gPendingGameRequest = NameServerRequest{};
        gPendingGameRequest.id = id;
        gPendingGameRequest.lobby = kLobby;
    }

    TestNameServer m_server;
    ScrollList* m_list = nullptr;
};

// ---- the reply codec: no socket, the datagrams from the test server's writer

struct Listed {
    int32_t count;
    std::vector<std::string> names;
    std::vector<uint32_t> addresses;
    // Compares the unused entries as well, since Current copies all of them and not just the
    // counted ones.
    bool operator==(const Listed&) const = default;
};
Listed Current()
{
    Listed l{gLobbyGameCount, {}, {}};
    for (int i = 0; i < kLobbyGames; ++i) {
        l.names.push_back(gLobbyGameNames[i]);
        l.addresses.push_back(gLobbyGameAddresses[i]);
    }
    return l;
}

const std::vector<nsreply::Listing> kGames = {
    {"Friday night", Ip("10.0.0.5")},
    {std::string(28, 'W'), Ip("10.0.0.6")},   // fills its 28 bytes: no terminator
    {"Zed", Ip("192.168.1.9")},
};

TEST_F(LobbyTest, PlainAndEncodedListsDecodeToTheSameRecord)
{
    const uint32_t server = Ip("127.0.0.1");
    // Set by hand because no look-up runs here, and a reply from any other sender is ignored.
    gNameServerAddress = server;
    const std::vector<uint8_t> plain = nsreply::Record(7, kGames);
    const std::vector<uint8_t> encoded = nsreply::Encoded(plain);
    // Shows that the zero runs really were coded, so the second half tests something other than
    // literal bytes.
    ASSERT_LT(encoded.size(), plain.size());
    PendGameRequest(7);
    ParseNameServerReply(plain.data(), server, uint32_t(plain.size()));
    EXPECT_EQ(gPendingGameRequest.id, 0u);
    EXPECT_EQ(gLobbyListNew, 1);
    const Listed fromPlain = Current();
    EXPECT_EQ(fromPlain.count, 3);
    EXPECT_EQ(fromPlain.names[0], "Friday night");
    EXPECT_EQ(fromPlain.names[1], std::string(28, 'W'));   // terminated past its 28 bytes
    EXPECT_EQ(fromPlain.names[3], "");
    EXPECT_EQ(fromPlain.addresses[2], Ip("192.168.1.9"));

    // Without this the names of the first decoding would still be there and the comparison would
    // pass even if the second wrote none. Unused entries are filled too, so they must come back
    // empty.
    memset(gLobbyGameNames, 'x', sizeof gLobbyGameNames);
    gLobbyGameCount = gLobbyListNew = 0;
    PendGameRequest(8);
    const std::vector<uint8_t> again = nsreply::Encoded(nsreply::Record(8, kGames));
    ParseNameServerReply(again.data(), server, uint32_t(again.size()));
    EXPECT_EQ(gPendingGameRequest.id, 0u);
    EXPECT_EQ(Current(), fromPlain);
}

TEST_F(LobbyTest, TheCountIsClampedAndWhatAReplyLeavesOutCountsAsZero)
{
    const uint32_t server = Ip("127.0.0.1");
    gNameServerAddress = server;
    struct Case {
        const char* what;
        // -1 makes Record write the real number, which is 3 here.
        int64_t count;
        size_t cutTo;       // 0: whole
        bool encoded;
        int32_t listed;
        std::string second;   // the second game's name
    };
    // The mask turns -5 into 4294967291, which is not negative as an int64_t, so Record writes it
    // instead of the real number, and read as a signed 32-bit value it is -5 again. The cut of 52
    // + 32 + 10 = 94 bytes falls ten bytes into the second name, which starts at 84.
    const Case cases[] = {
        {"thirty", 30, 0, false, 30, std::string(28, 'W')},
        {"thirty-one", 31, 0, false, 30, std::string(28, 'W')},
        {"a huge count", 0x7FFFFFFF, 0, true, 30, std::string(28, 'W')},
        {"a negative count", -5 & 0xFFFFFFFF, 0, false, 0, std::string(28, 'W')},
        {"cut inside the second name", -1, 52 + 32 + 10, false, 3, std::string(10, 'W')},
        {"cut before the count", -1, 40, false, 0, ""},
        {"encoded, ending inside the second name", -1, 52 + 32 + 10, true, 3, std::string(10, 'W')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PendGameRequest(21);
        std::vector<uint8_t> bytes = nsreply::Record(21, kGames, c.count);
        // The cut comes before the coding, so the encoded case is a well-formed stream that simply
        // decodes to fewer bytes than a record.
        if (c.cutTo)
            bytes.resize(c.cutTo);
        if (c.encoded)
            bytes = nsreply::Encoded(bytes);
        // None of the cases expects -1, so a reply that left the count alone would fail the check.
        gLobbyGameCount = -1;
        ParseNameServerReply(bytes.data(), server, uint32_t(bytes.size()));
        EXPECT_EQ(gPendingGameRequest.id, 0u);
        EXPECT_EQ(gLobbyGameCount, c.listed);
        // The names are taken whatever the count says: with a negative count nothing is listed,
        // yet the second name is there.
        EXPECT_EQ(std::string(gLobbyGameNames[1]), c.second);
    }
}

TEST_F(LobbyTest, RepliesFromElsewhereOfOtherTagsIdsOrSizesChangeNothing)
{
    const uint32_t server = Ip("127.0.0.1");
    gNameServerAddress = server;
    const std::vector<uint8_t> good = nsreply::Record(5, kGames);
    std::vector<uint8_t> room = good, lower = good, zeroId = nsreply::Record(0, kGames);
    memcpy(room.data(), "room", 4);
    // Differs from both list tags in case alone.
    memcpy(lower.data(), "GAME", 4);
    std::vector<uint8_t> overlong = good;
    // One byte over the limit; its first 1012 bytes are a valid answer, so nothing but the length
    // can rule it out.
    overlong.resize(1025, 0);
    // An encoded body that would decode past the record's 1008 bytes.
    std::vector<uint8_t> past = {'G', 'a', 'm', 'e'};
    // 0x80 stands for 257 - 128 = 129 zeros.
    for (int i = 0; i < 9; ++i)
        past.push_back(0x80);   // 129 zeros each: 1161 in all
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        uint32_t sender;
    };
    // Each reply has one defect. Id 0 matters because zero also marks a request that is not
    // pending. In the last case 0x05 announces six literal bytes and only two follow.
    const Case cases[] = {
        {"another sender", good, Ip("127.0.0.9")},
        {"an unknown id", nsreply::Record(6, kGames), server},
        {"id 0", zeroId, server},
        {"tag room", room, server},
        {"tag GAME", lower, server},
        {"longer than 1024 bytes", overlong, server},
        {"decoding past the record", past, server},
        {"shorter than a tag", {'g', 'a'}, server},
        {"an encoded run cut short", {'G', 'a', 'm', 'e', 0x05, 1, 2}, server},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gLobbyGameCount = 0;
        gLobbyListNew = 0;
        memset(gLobbyGameNames, 0, sizeof gLobbyGameNames);
        // The good record answers id 5, so a reply with its defect overlooked would end this
        // request; the other two ids show that no other request is ended by mistake.
        PendGameRequest(5);
        gPendingMakeRequest.id = 3;
        gPendingCloseRequest.id = 4;
        ParseNameServerReply(c.bytes.data(), c.sender, uint32_t(c.bytes.size()));
        EXPECT_EQ(gPendingGameRequest.id, 5u);
        EXPECT_EQ(gPendingMakeRequest.id, 3u);
        EXPECT_EQ(gPendingCloseRequest.id, 4u);
        EXPECT_EQ(gLobbyListNew, 0);
        EXPECT_EQ(gLobbyGameCount, 0);
        EXPECT_STREQ(gLobbyGameNames[0], "");
    }
    // Replies to make and close end only their request and leave the list alone.
    for (uint32_t id : {3u, 4u}) {
        // These carry a full list, so the unchanged flag below shows that the list was passed
        // over, not that there was none.
        const std::vector<uint8_t> reply = nsreply::Record(id, kGames);
        ParseNameServerReply(reply.data(), server, uint32_t(reply.size()));
    }
    EXPECT_EQ(gPendingMakeRequest.id, 0u);
    EXPECT_EQ(gPendingCloseRequest.id, 0u);
    EXPECT_EQ(gPendingGameRequest.id, 5u);
    EXPECT_EQ(gLobbyListNew, 0);
}

TEST_F(LobbyTest, TheLobbyHostNameTakesTheNumberInTwoDigitsAndNothingElseOfThePattern)
{
    char name[64];
    struct Case {
        const char* pattern;
        int lobby;
        const char* expected;   // null: no name
    };
    // Lobby numbers count from 1 here, so 0 and 31 give no name. Only %02d is replaced; %s and %n
    // come through as text, since the pattern is not used as a printf format.
    const Case cases[] = {
        {"lobby%02d.example.net", 3, "lobby03.example.net"},
        {"lobby%02d.example.net", 30, "lobby30.example.net"},
        {"ns-%02d-%s-%n", 12, "ns-12-%s-%n"},
        {"fixed.example.net", 7, "fixed.example.net"},
        {"lobby%02d", 0, nullptr},
        {"lobby%02d", 31, nullptr},
        {"", 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        setenv("TESSAROK_NAMESERVER", c.pattern, 1);
        const bool made = NameServerHostName(c.lobby, name, sizeof name);
        EXPECT_EQ(made, c.expected != nullptr);
        // The buffer is looked at only after success, as a refusal promises nothing about its
        // contents.
        if (c.expected && made) {
            EXPECT_STREQ(name, c.expected);
        }
    }
    // 70 characters do not fit the 64-byte buffer, and the name is refused rather than cut.
    setenv("TESSAROK_NAMESERVER", std::string(70, 'n').c_str(), 1);
    EXPECT_FALSE(NameServerHostName(1, name, sizeof name));
}

// ---- requests on the wire

TEST_F(LobbyTest, APendingRequestIsResentAfterFiveSecondsAndEndsOnlyByItsAnswer)
{
    // A silent server still logs what it receives, so the sends can be counted while nothing ends
    // the request.
    m_server.SetFaults({.silent = true});
    OpenOnServer();
    PendGameRequest(9);
    const uint32_t t0 = 200000;
    HostSetVirtualTime(t0);
    PollNameServer();
    EXPECT_EQ(gPendingGameRequest.lastSend, t0);
    // The server's thread runs in real time whatever the virtual clock says, so the log has to be
    // waited for.
    ASSERT_TRUE(m_server.WaitForLog(1));
    HostSetVirtualTime(t0 + 4999);
    PollNameServer();
    EXPECT_EQ(gPendingGameRequest.lastSend, t0);
    HostSetVirtualTime(t0 + 5000);
    PollNameServer();
    EXPECT_EQ(gPendingGameRequest.lastSend, t0 + 5000);
    ASSERT_TRUE(m_server.WaitForLog(2));
    EXPECT_EQ(m_server.Log(), (std::vector<std::string>{"game lobby=2 id=9 from=127.0.0.2",
                                                        "game lobby=2 id=9 from=127.0.0.2"}));
    // Once answered, it is done.
    m_server.SetFaults({});
    // Five seconds after the second send, so the next poll sends a third time, and now the server
    // answers.
    HostSetVirtualTime(t0 + 10000);
    ASSERT_TRUE(Eventually([] { return gPendingGameRequest.id == 0; }, [] { PollNameServer(); }));
    EXPECT_EQ(gLobbyListNew, 1);
    const size_t sent = m_server.Log().size();
    // A request still pending would be long overdue by now, so an unchanged log proves that it
    // ended.
    HostSetVirtualTime(t0 + 20000);
    PollNameServer();
    // That nothing arrives cannot be waited for, so the server gets 20 ms of real time to log a
    // stray datagram.
    usleep(20000);
    EXPECT_EQ(m_server.Log().size(), sent);
    // Outside a lobby connection nothing is polled.
    gConnectionLobby = 0;
    PendGameRequest(10);
    PollNameServer();
    EXPECT_EQ(gPendingGameRequest.sent, 0);
}

TEST_F(LobbyTest, ServerFaultsLeaveTheRequestPending)
{
    OpenOnServer();
    struct Case {
        const char* what;
        TestNameServer::Faults faults;
        bool answered;
    };
    // Ids run from 41, so the unknown-id case asks with 44 and is answered with 1044. A reply of
    // just tag and id still counts as an answer, its missing count and names being zero.
    const Case cases[] = {
        {"plain", {}, true},
        {"encoded", {.encoded = true}, true},
        {"from another address", {.otherSource = true}, false},
        {"an unknown id", {.unknownId = true}, false},
        {"longer than 1024 bytes", {.overlong = true}, false},
        {"cut to its tag and id", {.cutTo = 8}, true},
    };
    uint32_t id = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The server reads its faults when it replies, so they must be in place before the request
        // goes out.
        m_server.SetFaults(c.faults);
        gLobbyListNew = 0;
        const size_t logged = m_server.Log().size();
        // A new id for each case keeps a late answer to an earlier one from ending this request.
        PendGameRequest(++id);
        PollNameServer();
        // Once the request is known to have arrived, a missing answer can be put down to the
        // fault.
        ASSERT_TRUE(m_server.WaitForLog(logged + 1));
        // An answer takes well under a second on loopback.
        const bool answered =
            Eventually([] { return gPendingGameRequest.id == 0; }, [] { PollNameServer(); }, c.answered ? 3000 : 300);
        EXPECT_EQ(answered, c.answered);
        EXPECT_EQ(gLobbyListNew, c.answered ? 1 : 0);
    }
}

TEST_F(LobbyTest, RequestIdsSkipZeroWhenTheCounterWraps)
{
    gNameServerActive = gGameRegistered = 1;
    CopyString(gRegisteredName, "Wrapped", sizeof gRegisteredName);
    // The next number would be 0, which marks a request as not pending, so the counter has to go
    // on to 1.
    gRequestCounter = 0xFFFFFFFFu;
    HostSetVirtualTime(300000);
    // Exactly one minute ago, which makes the renewal due at once.
    gLastRegistration = 300000 - 60000;
    RenewRegistration();
    EXPECT_EQ(gPendingMakeRequest.id, 1u);
    EXPECT_EQ(gRequestCounter, 1u);
}

// ---- hosting through a lobby

TEST_F(LobbyTest, ALongGameNameRegistersAsItsFirst28RenewsEveryMinuteAndIsWithdrawn)
{
    gIsHost = 1;
    const std::string name = "A forty character game name for lobby 3";
    ASSERT_EQ(name.size(), 39u);
    const std::string forty = name + "!";
    {
        OnTheRealClock real;
        // Looks up the server, sends the registration and returns once it is answered; all of that
        // depends on other threads, hence the real clock.
        ASSERT_EQ(ResolveHostName(forty.c_str()), 1);
    }
    EXPECT_EQ(gNameServerActive, 1);
    EXPECT_EQ(gGameRegistered, 1);
    EXPECT_EQ(gPendingMakeRequest.id, 0u);
    EXPECT_STREQ(gRegisteredName, forty.substr(0, 28).c_str());
    auto makes = m_server.LogOf("make");
    ASSERT_FALSE(makes.empty());
    // Only the first line is checked, since a slow machine may have sent the request again.
    EXPECT_EQ(makes[0], "make lobby=2 id=1 name=" + forty.substr(0, 28) + " from=127.0.0.2");
    // Registered already: nothing more to do.
    EXPECT_EQ(ResolveHostName("Other"), 1);

    const size_t before = m_server.LogOf("make").size();
    const uint32_t last = gLastRegistration;
    HostSetVirtualTime(last + 59999);
    RenewRegistration();
    // At 59999 ms the renewal is still one millisecond away.
    EXPECT_EQ(gPendingMakeRequest.id, 0u);
    const size_t logged = m_server.Log().size();
    HostSetVirtualTime(last + 60000);
    // This call only makes the request pending.
    RenewRegistration();
    EXPECT_NE(gPendingMakeRequest.id, 0u);
    RenewRegistration();   // the next frame sends it
    ASSERT_TRUE(m_server.WaitForLog(logged + 1));
    makes = m_server.LogOf("make");
    ASSERT_EQ(makes.size(), before + 1);
    // The space after the name pins its end, so a name longer than 28 bytes would not match.
    EXPECT_NE(makes.back().find("name=" + forty.substr(0, 28) + " "), std::string::npos);
    ASSERT_TRUE(Eventually([] { return gPendingMakeRequest.id == 0; }, [] { RenewRegistration(); }));

    {
        OnTheRealClock real;
        const uint32_t start = HostTimeMs();
        UnregisterGame();
        EXPECT_LT(HostTimeMs() - start, 5000u);   // answered, long before the 10 s limit
    }
    EXPECT_EQ(gGameRegistered, 0);
    EXPECT_EQ(gNameServerActive, 0);
    ASSERT_EQ(m_server.LogOf("clos").size(), 1u);
    EXPECT_EQ(m_server.LogOf("clos")[0].rfind("clos lobby=2 ", 0), 0u);
}

TEST_F(LobbyTest, AnUnansweredRegistrationSendsOneCloseAndGivesUpThreeSecondsLater)
{
    gIsHost = 1;
    m_server.SetFaults({.silent = true});
    // With the look-up done beforehand, the time measured below is that of the registration alone.
    AnswerLookUpFirst();
    const uint32_t start = HostTimeMs();
    EXPECT_EQ(ResolveHostName("Nobody home"), 0);
    const uint32_t took = HostTimeMs() - start;
    // Requests go out at 0, 5 and 10 s, the close follows at 15 s and the wait ends 3 s later, at
    // 18 s. The extra 100 ms leaves room for the steps of the wait.
    EXPECT_GE(took, 18000u);
    EXPECT_LT(took, 18100u);
    EXPECT_EQ(gNameServerActive, 0);
    EXPECT_EQ(gGameRegistered, 0);
    // The 18 seconds were virtual and may have passed in a moment, so the server's thread may
    // still be reading.
    ASSERT_TRUE(Eventually([&] { return m_server.LogOf("clos").size() == 1; }));
    const std::vector<std::string> log = m_server.Log();
    // The close is the last line, so no registration was sent after it.
    EXPECT_EQ(log.back().rfind("clos lobby=2 ", 0), 0u);
    EXPECT_GE(m_server.LogOf("make").size(), 3u);   // at 0, 5 and 10 s
    // Leaving afterwards has nothing more to withdraw.
    UnregisterGame();
    usleep(20000);
    EXPECT_EQ(m_server.LogOf("clos").size(), 1u);
}

TEST_F(LobbyTest, WithdrawingWaitsAtMostTenSeconds)
{
    gIsHost = 1;
    {
        OnTheRealClock real;
        ASSERT_EQ(ResolveHostName("Quiet withdrawal"), 1);
    }
    // Silenced only after the registration was answered, so that the withdrawal alone goes
    // unanswered.
    m_server.SetFaults({.silent = true});
    const uint32_t start = HostTimeMs();
    UnregisterGame();
    const uint32_t took = HostTimeMs() - start;
    EXPECT_GE(took, 10000u);
    EXPECT_LT(took, 10100u);
    // The game counts as withdrawn here even though no answer came.
    EXPECT_EQ(gGameRegistered, 0);
    ASSERT_TRUE(Eventually([&] { return m_server.LogOf("clos").size() >= 2; }));   // at 0 and 5 s
}

TEST_F(LobbyTest, NoRegistrationIsMadeUnlessThisHostGoesThroughALobby)
{
    struct Case {
        int32_t host, lobby;
    };
    // A player joining through a lobby, then a host without one; having nothing to register counts
    // as success.
    for (const Case& c : {Case{0, 1}, Case{1, 0}}) {
        gIsHost = c.host;
        gConnectionLobby = c.lobby;
        EXPECT_EQ(ResolveHostName("Not here"), 1);
        EXPECT_EQ(gGameRegistered, 0);
    }
    usleep(20000);
    EXPECT_TRUE(m_server.Log().empty());
    // No server name: the registration fails at once.
    gIsHost = gConnectionLobby = 1;
    unsetenv("TESSAROK_NAMESERVER");
    EXPECT_EQ(ResolveHostName("Nameless"), 0);
}

// ---- the look-up

TEST_F(LobbyTest, TheLookUpIsAskedAgainAfterFifteenSecondsOrForAnotherName)
{
    const HostLookupEntry* entry = nullptr;
    // The counter is not reset between tests, so only differences from this value are compared.
    const uint32_t started = HostLookupsStarted();
    const uint32_t t0 = 400000;
    HostSetVirtualTime(t0);
    EXPECT_EQ(LookUpHostAsync("127.0.0.1", &entry), -1);
    EXPECT_EQ(HostLookupsStarted(), started + 1);
    ASSERT_TRUE(AwaitLookup());
    HostSetVirtualTime(t0 + 14999);
    ASSERT_EQ(LookUpHostAsync("127.0.0.1", &entry), 1);
    ASSERT_NE(entry, nullptr);
    ASSERT_GE(entry->count, 1u);
    EXPECT_EQ(entry->addresses[0], Ip("127.0.0.1"));
    // The answer is taken once; the same name within 15 s waits for nothing new.
    HostSetVirtualTime(t0 + 14999);
    EXPECT_EQ(LookUpHostAsync("127.0.0.1", &entry), -1);
    EXPECT_EQ(HostLookupsStarted(), started + 1);
    HostSetVirtualTime(t0 + 15000);
    EXPECT_EQ(LookUpHostAsync("127.0.0.1", &entry), -1);
    EXPECT_EQ(HostLookupsStarted(), started + 2);
    // Another name starts a look-up at once, without waiting for the 15 seconds to pass.
    EXPECT_EQ(LookUpHostAsync("127.0.0.3", &entry), -1);
    EXPECT_EQ(HostLookupsStarted(), started + 3);
    // The superseded look-ups' answers are dropped: the one that counts is for 127.0.0.3.
    ASSERT_TRUE(AwaitLookup());
    ASSERT_EQ(LookUpHostAsync("127.0.0.3", &entry), 1);
    EXPECT_EQ(entry->addresses[0], Ip("127.0.0.3"));
    // A name that cannot be found fails.
    EXPECT_EQ(LookUpHostAsync("no such host.invalid", &entry), -1);
    ASSERT_TRUE(AwaitLookup());
    EXPECT_EQ(gLookupReplyMark, 2);
    EXPECT_EQ(LookUpHostAsync("no such host.invalid", &entry), 0);
}

// ---- the join screen through a lobby

TEST_F(LobbyTest, TheListFillsOnTheRefillTheAnswerTriggersAndShowsOnTheNext)
{
    m_server.AddGame(kLobby, "Zulu base", "10.1.1.1");
    m_server.AddGame(kLobby, "alpha camp", "10.1.1.2");
    m_server.AddGame(kLobby, "Broadcast", "255.255.255.255");
    m_server.AddGame(kLobby, "Nowhere", "0.0.0.0");
    m_server.AddGame(kLobby + 1, "Other lobby", "10.1.1.3");
    ScrollList* list = List(kSessionListId, RefreshSessionList);
    OpenSessionList();
    const uint32_t started = HostLookupsStarted();
    // The first refill only starts the look-up.
    RefreshSessionList(list, kCmdListNotify, 0);
    EXPECT_EQ(HostLookupsStarted(), started + 1);
    EXPECT_EQ(gPendingGameRequest.id, 0u);
    EXPECT_TRUE(ListLabels(list).empty());
    EXPECT_EQ(gListFromNameServer, 1);
    // Its answer makes the timer refill the list, which asks for the games.
    ASSERT_TRUE(AwaitLookup());
    HostSetVirtualTime(HostTimeMs() + 1000);
    SessionListTimer(0, 0, 0);
    EXPECT_NE(gPendingGameRequest.id, 0u);
    // The request has only just been made, so there is nothing to show yet.
    EXPECT_TRUE(ListLabels(list).empty());
    // The list arrives through the polls; the refill it triggers shows the games by name.
    ASSERT_TRUE(Eventually([] { return gLobbyListNew == 1 || gLobbyGameCount > 0; }, [] { PollNameServer(); }));
    SessionListTimer(0, 0, 0);
    // The refill takes the flag back, so one answer does not refill the list again and again.
    EXPECT_EQ(gLobbyListNew, 0);
    // Sorted without regard to case: by character codes "Zulu base" would come first, as Z is 90
    // and a is 97.
    EXPECT_EQ(ListLabels(list), (std::vector<std::string>{"alpha camp", "Zulu base"}));
    EXPECT_EQ(m_server.LogOf("game"), (std::vector<std::string>{"game lobby=2 id=1 from=127.0.0.2"}));
    // Choosing a game selects its host address.
    ClickListItem(list, 1);
    // Items count from 0, so item 1 is "Zulu base" at 10.1.1.1.
    EXPECT_EQ(uint32_t(gSelectedSession), Ip("10.1.1.1"));
}

TEST_F(LobbyTest, TheConsultationsFailuresShowTheirBoxes)
{
    ScrollList* list = List(kSessionListId, RefreshSessionList);
    OpenSessionList();
    // No server name.
    unsetenv("TESSAROK_NAMESERVER");
    // The click is queued first because the box runs inside the next call.
    PressOkOfNextBox();
    EXPECT_EQ(ConsultNameServer(), 0);
    EXPECT_STREQ(gLastShellMessageText, "No response from name server");
    // The reply port is taken.
    setenv("TESSAROK_NAMESERVER", "127.0.0.1", 1);
    // Holds the port the lobby has to bind for the replies, so opening its sockets fails.
    const int blocker = HostLobbyOpenSocket(m_server.Port());
    ASSERT_GE(blocker, 0);
    EXPECT_EQ(ConsultNameServer(), 1);   // the look-up starts
    ASSERT_TRUE(AwaitLookup());
    // The look-up's step takes one waiting message before the box shows.
    HostPostMessage(nullptr, WM_NULL, 0, 0);
    PressOkOfNextBox();
    EXPECT_EQ(ConsultNameServer(), 0);
    EXPECT_STREQ(gLastShellMessageText, "Error from winsock");
    HostLobbyCloseSocket(blocker);
    EXPECT_TRUE(ListLabels(list).empty());
}

TEST_F(LobbyTest, TheConnectionListOffersThirtyLobbiesOnlyWithANameServer)
{
    ScrollList* list = List(600, RefreshConnectionList);
    RefreshConnectionList(list, kCmdListNotify, 0);
    std::vector<std::string> expected = {"TCP/IP"};
    for (int n = 1; n <= 30; ++n)
        expected.push_back("Internet lobby " + std::to_string(n));
    EXPECT_EQ(ListLabels(list), expected);
    ClickListItem(list, 5);
    EXPECT_EQ(gConnectionTcpIp, 1);
    EXPECT_EQ(gConnectionLobby, 1);
    // Item 0 is TCP/IP, so item 5 is "Internet lobby 5", whose index counted from 0 is 4.
    EXPECT_EQ(gLobbyIndex, 4);
    unsetenv("TESSAROK_NAMESERVER");
    RefreshConnectionList(list, kCmdListNotify, 0);
    // The variable is read on each refill, and the refill drops the old items, or TCP/IP would be
    // there twice.
    EXPECT_EQ(ListLabels(list), (std::vector<std::string>{"TCP/IP"}));
}

TEST_F(LobbyTest, NoAddressOrNoSessionThereEndsOnItsBox)
{
    OpenSessionList();
    PressOkOfNextBox();
    EXPECT_EQ(ConnectToLobbyGame(0), 0);
    EXPECT_STREQ(gLastShellMessageText, "Cannot connect to address");
    // Address 0 is refused without leaving a session object behind.
    EXPECT_EQ(gDirectPlay, nullptr);
    // Nobody at the address: Esc ends the search.
    setenv("TESSAROK_NET_PORT", std::to_string(FreePort("127.0.0.6")).c_str(), 1);
    const HostKey* esc = HostFindKeyByName("ESCAPE");
    ASSERT_NE(esc, nullptr);
    // Held down before the call, since the test cannot press it while the search is running.
    HostSetKeyDown(HostKeyDeviceCode(*esc), true);
    PressOkOfNextBox();
    EXPECT_EQ(ConnectToLobbyGame(Ip("127.0.0.6")), 0);
    HostSetKeyDown(HostKeyDeviceCode(*esc), false);
    // The box took the OK click; the session object was then released.
    HostMsg msg;
    // Had no box come up, the button-up message would still be in the queue.
    bool clickLeft = false;
    while (HostPeekMessage(&msg, PM_REMOVE))
        clickLeft |= msg.message == WM_LBUTTONUP;
    EXPECT_FALSE(clickLeft);
    EXPECT_STREQ(gLastShellMessageText, "Releasing DirectPlay");
    EXPECT_EQ(gDirectPlay, nullptr);
    EXPECT_EQ(gSessionOpen, 0);
}

TEST_F(LobbyTest, OnlyUsableAddressesBecomeItems)
{
    OpenSessionList();
    AddLobbyGameItem("Zero", 0, nullptr);
    AddLobbyGameItem("Broadcast", 0xFFFFFFFFu, nullptr);
    EXPECT_EQ(gPendingSessionItems, nullptr);
    AddLobbyGameItem("Good", Ip("10.2.2.2"), nullptr);
    ASSERT_NE(gPendingSessionItems, nullptr);
    EXPECT_STREQ(gPendingSessionItems->m_name, "Good");
    // The button carries the game's address as its release parameter.
    EXPECT_EQ(static_cast<Button*>(gPendingSessionItems->m_pItem)->m_releaseParameter, Ip("10.2.2.2"));
    // These items were never handed to a list, so the test frees them itself.
    FreePendingSessionItems();
}

}  // namespace
