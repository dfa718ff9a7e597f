// Connection types, hosting and joining: the connection list's labels and what a choice
// selects, the session list's order and its choice kept over a refill, the client's wait for
// the host (join messages, the time limit, Esc, the refusals and their boxes), hosting a
// game, a failed direct join, and the set-up handlers' size and sender checks.
#include "net/connect.h"
#include "net/setupmessages.h"
#include "shell/requestlog.h"

#include "host/hostkeys.h"
#include "host/hosttime.h"
#include "net/release.h"
#include "net/session.h"
#include "net/setupmsg.h"
#include "net/setuptimer.h"
#include "platform/startup.h"
#include "shell/msgbox.h"
#include "support/listitems.h"
#include "shell/screentable.h"
#include "ui/button.h"
#include "ui/display.h"
#include "ui/scrolllist.h"
#include "ui/widgetfixture.h"
#include "world/sides/humanplayer.h"

#include <cstdlib>
#include <cstring>
#include <deque>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace setupmsg;

// The fake session's GetPlayerFlags knows these two ids alone and gives the server flag to the
// first only. The sender checks can therefore tell the host's machine, another client and an
// unknown machine apart.
constexpr HostNetId kServerId = 0x0101;   // the session's server player: the host's machine
constexpr HostNetId kOtherId = 0x0301;    // another client

// One call of Send. The time is the host clock's at the moment of sending, so a test can measure
// the gaps between messages as well as their contents.
struct SentMessage {
    HostNetId from, to;
    std::vector<uint8_t> bytes;
    uint32_t at;
};

// A session object that opens no socket: what the game sends is kept, what it receives is
// queued by the test, and every empty receive moves the clock on by 100 ms.
class FakeSession : public HostNetSession {
public:
    // The seam is left empty because the datagram overrides below stand in for it: nothing ever
    // arrives and what is written is dropped.
    FakeSession() : HostNetSession(DatagramSeam{}) {}

    // The bytes are copied because the caller's buffer need not outlive the call. Sending always
    // succeeds, so no test here covers a failed send.
    HostResult Send(HostNetId from, HostNetId to, uint32_t, const void* data, uint32_t size) override
    {
        const auto* b = static_cast<const uint8_t*>(data);
        sent.push_back({from, to, std::vector<uint8_t>(b, b + size), HostTimeMs()});
        return DP_OK;
    }
    // Hands out one queued message per call, oldest first. A pending answerSlot is turned into a
    // message before the queue is looked at, so it arrives in the same call that finds the local
    // id set.
    HostResult Receive(HostNetId* from, HostNetId* to, uint32_t, void* buffer, uint32_t* size) override
    {
        // The client's own record can only be made once its id is known.
        if (answerSlot >= 0 && gLocalDpid != -1) {
            // The record goes behind whatever is already queued. Clearing answerSlot straight
            // after keeps it to one record, however often the client polls.
            inbox.push_back({kServerId, Record(answerSlot, HostNetId(gLocalDpid), "Tester")});
            answerSlot = -1;
        }
        if (inbox.empty()) {
            // A wait that keeps polling reaches its time limit through these steps, so two minutes
            // of game time need no two minutes of real time. While messages are queued this
            // function leaves the clock alone.
            HostAdvanceTime(100);
            return DPERR_NOMESSAGES;
        }
        // Both names refer into the front entry of the queue, so the entry may be popped only once
        // its bytes and sender have been copied out.
        const auto& [sender, bytes] = inbox.front();
        if (bytes.size() > *size) {
            // A message too big for the buffer is dropped, not kept for another try; otherwise the
            // same message would block the queue on each later call.
            inbox.pop_front();
            return DPERR_BUFFERTOOSMALL;
        }
        memcpy(buffer, bytes.data(), bytes.size());
        *size = uint32_t(bytes.size());
        *from = sender;
        *to = 0;
        inbox.pop_front();
        return DP_OK;
    }
    HostResult GetPlayerFlags(HostNetId id, uint32_t* flags) override
    {
        // An id outside the known pair is an error, which is a different answer from a known
        // player without the server flag.
        if (id != kServerId && id != kOtherId)
            return DPERR_INVALIDPLAYER;
        *flags = id == kServerId ? HOSTNET_PLAYER_SERVER : 0;
        return DP_OK;
    }
    // A fixed byte in place of random data makes what is drawn the same in each run.
    void DrawRandom(void* out, uint32_t size) override { memset(out, 0x5a, size); }
    bool ReadDatagram(uint8_t*, uint32_t, uint32_t*, uint32_t*, uint16_t*) override { return false; }
    void WriteDatagram(uint32_t, uint16_t, const uint8_t*, uint32_t) override {}

    std::deque<std::pair<HostNetId, std::vector<uint8_t>>> inbox;
    std::vector<SentMessage> sent;
    int answerSlot = -1;   // the host's record of this slot for the local player, once
};

// Fixture for the tests below. It builds the players and a connection list and sets up a
// multiplayer game with four slots. Tests of the wait and of the handlers point gDirectPlay at
// m_fake, while those of hosting, listing and joining let the game make its own session object.
// Nearly all the state is global, so TearDown has to put back whatever a test may have changed.
class ConnectTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        gAppActive = 1;
        // Clicks are posted to a queue that outlives a single test. One left over would otherwise
        // press something in this test, so the queue is emptied here and again in TearDown.
        Drain();
        // The slots are read and written through the objects in gPlayers, so the players are made
        // before the slots are reset.
        CreatePlayers();
        ResetSessionSlots();
        gIsMultiplayer = 1;
        gSlotCount = 4;
        snprintf(gPlayerName, sizeof gPlayerName, "Tester");
        gGameName[0] = gSessionPassword[0] = '\0';
        m_requests = new RequestLog;
        m_connections = MakeList(600, 20);
    }
    void TearDown() override
    {
        // m_fake is a member of the fixture and ends with it, so it must not be released. Any
        // other session was made by the game, and may still be here because the test left it or
        // stopped early at a failed ASSERT.
        if (gDirectPlay && gDirectPlay != &m_fake)
            gDirectPlay->Release();
        ResetSessionGlobals();
        CloseSessionList();
        // Only the session list test makes this list; elsewhere the pointer is still null and the
        // delete does nothing.
        delete m_sessions;
        delete m_connections;
        delete m_requests;
        DeletePlayers();
        gSelectedProvider = nullptr;
        gConnectionTcpIp = gConnectionLobby = gLobbyIndex = 0;
        gAppActive = 0;
        // The variable belongs to the whole process. Left set, it would send later tests looking
        // for hosts on ports that are closed by then.
        unsetenv("TESSAROK_NET_HOSTS");
        Drain();
        WidgetTest::TearDown();
    }
    static void Drain()
    {
        HostMsg msg;
        while (HostPeekMessage(&msg, PM_REMOVE)) {
        }
    }
    // The caller owns the list; TearDown deletes the ones kept in the fixture's members.
    static ScrollList* MakeList(int32_t id, int32_t top)
    {
        auto* list = new ScrollList(id, kListHoverTracking | kListClickable, nullptr, nullptr);
        list->SetWidth(300);
        list->SetHeight(150);
        list->MoveTo(20, top, 1);
        list->Show();
        list->Activate();
        return list;
    }
    // A click on the OK of the network's 500 x 76 box, waiting for the next box.
    static void PressOkOfNextBox()
    {
        // The box is centred in the view, and the click lands halfway across it and 75 - 39 + 15 =
        // 51 pixels below its top. In a 640 x 480 view starting at 0, 0 that is x = 70 + 250 = 320
        // and y = 202 + 51 = 253. Only the messages are posted here: they lie in the queue until a
        // box reads them, so this is called before the code that opens the box and does not return
        // until it is closed.
        const DisplayMode& m = gDisplayModes[gCurrentDisplayMode];
        const int32_t x = m.m_viewLeft + (m.m_viewRight - m.m_viewLeft - 500) / 2 + 250;
        const int32_t y = m.m_viewTop + (m.m_viewBottom - m.m_viewTop - 76) / 2 + 75 - 39 + 15;
        HostPostMessageAt(nullptr, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(x, y), x, y);
        HostPostMessageAt(nullptr, WM_LBUTTONUP, 0, MakeLParam(x, y), x, y);
    }
    // The TCP/IP connection chosen through its item.
    void ChooseTcpIp()
    {
        // The refill puts TCP/IP in as item 0, which is why the click needs no search for the
        // label.
        RefreshConnectionList(m_connections, kCmdListNotify, 0);
        ClickListItem(m_connections, 0);
        ASSERT_NE(gSelectedProvider, nullptr);
    }
    // A client waiting in the fake session, which holds a local player of its own.
    void StartClient()
    {
        // The session is opened as a new one so that the fake can hold a local player without a
        // host to join. The game still acts as a client, because gIsHost is 0 and the server flag
        // belongs to kServerId.
        HostSessionDesc d;
        d.application = gApplicationGuid;
        ASSERT_EQ(m_fake.Open(d, HOSTNET_OPEN_CREATE), DP_OK);
        gDirectPlay = &m_fake;
        gIsHost = 0;
    }
    // Lets the sounds playing end (each has one voice) and starts the log afresh.
    void Quiet()
    {
        HostAdvanceTime(1000);
        ClearSoundLog();
    }
    // The interface sounds played or waiting for a voice since the log was cleared.
    std::vector<int> Sounds() const
    {
        // Sounds already played come before those still waiting for a voice, so the list keeps the
        // order in which they were asked for.
        std::vector<int> ids = PlayedSounds(), queued = m_sound.QueuedIds();
        ids.insert(ids.end(), queued.begin(), queued.end());
        return ids;
    }
    // The cast is unchecked and relies on the first kSessionSlots entries of gPlayers being human
    // players, the same range that TakenCount walks.
    static HumanPlayer* Human(int slot) { return static_cast<HumanPlayer*>(gPlayers[slot]); }
    static int TakenCount()
    {
        int n = 0;
        for (int s = 0; s < kSessionSlots; ++s)
            n += Human(s)->m_inGame ? 1 : 0;
        return n;
    }

    FakeSession m_fake;
    RequestLog* m_requests = nullptr;
    ScrollList* m_connections = nullptr;
    ScrollList* m_sessions = nullptr;
};

TEST_F(ConnectTest, ProvidersAreLabelledAndTheLobbyServicesSkipped)
{
    RefreshConnectionList(m_connections, kCmdListNotify, 0);
    EXPECT_EQ(gSelectedProvider, nullptr);
    const HostGuid other = {{7, 7, 7}};
    // The answer is 1 for a skipped name too, since anything else could end the listing before the
    // providers that follow. HEAT is given in two spellings to show that case does not matter.
    for (const char* name : {"Play on HEAT", "play on heat", "PLAY ON MPLAYER", "Null modem link"})
        EXPECT_EQ(EnumProviderCallback(other, name, m_connections), 1) << name;
    // The TCP/IP provider carries its own label whatever its name.
    EnumProviderCallback(kHostNetTcpIpProvider, "Winsock", m_connections);
    // The first TCP/IP comes from the refill and the last from the call above. Of the four names
    // in the loop only the null modem link got in.
    EXPECT_EQ(ListLabels(m_connections), (std::vector<std::string>{"TCP/IP", "Null modem link", "TCP/IP"}));
}

TEST_F(ConnectTest, AChosenConnectionSelectsItsProviderAndLobby)
{
    RefreshConnectionList(m_connections, kCmdListNotify, 0);   // entry 0: TCP/IP
    const HostGuid other = {{7, 7, 7}};
    EnumProviderCallback(other, "Null modem link", m_connections);   // entry 1
    struct Case {
        const char* label;
        uint32_t entry;
        int32_t tcpIp, lobby, index;
    };
    // The entry picks the provider and the label decides about the lobby. A number from 1 to 30
    // gives an index one lower, so lobby 5 gives 4 and lobby 30 gives 29. With 31, or with no
    // number at all, the index ends as 0 while the lobby flag is still set.
    const Case cases[] = {
        {"TCP/IP", 0, 1, 0, 0},           {"Internet lobby 5", 0, 1, 1, 4}, {"Internet lobby 1", 0, 1, 1, 0},
        {"Internet lobby 30", 0, 1, 1, 29}, {"Internet lobby 31", 0, 1, 1, 0}, {"Internet lobby", 0, 1, 1, 0},
        {"Null modem link", 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Without this the 29 from the lobby 30 row would still be there when the next row, which
        // expects 0, is tried.
        gLobbyIndex = 0;
        TextButton item(kConnectionItemId, 1, c.label, 5, 200, -1, -1, -1, OnConnectionChosen, c.entry, nullptr, 0,
                        nullptr);
        EXPECT_EQ(OnConnectionChosen(&item, 514, c.entry), 1);
        ASSERT_NE(gSelectedProvider, nullptr);
        EXPECT_EQ(*gSelectedProvider == kHostNetTcpIpProvider, c.tcpIp == 1);
        EXPECT_EQ(gConnectionTcpIp, c.tcpIp);
        EXPECT_EQ(gConnectionLobby, c.lobby);
        EXPECT_EQ(gLobbyIndex, c.index);
    }
    // A refill forgets the choice.
    RefreshConnectionList(m_connections, kCmdListNotify, 0);
    EXPECT_EQ(gSelectedProvider, nullptr);
}

TEST_F(ConnectTest, SessionNamesAreOrderedWithoutRegardToCase)
{
    // Both pairs that differ only in case arrive apart, with other names between them, so the test
    // also shows where an equal name is put: "BETA" comes in after "beta" and must go behind it,
    // not in front.
    const char* arrivals[] = {"beta", "Alpha", "Charlie", "alpha", "BETA", "bravo"};
    for (const char* name : arrivals)
        InsertSessionItemSorted(new TextButton(kConnectionItemId, 1, name, 5, 200, -1, -1, -1, nullptr, 0, nullptr, 0,
                                               nullptr),
                                name);
    std::vector<std::string> order;
    for (PendingSessionItem* n = gPendingSessionItems; n; n = n->m_pNext)
        order.push_back(n->m_name);
    // Equal names keep the order they came in.
    EXPECT_EQ(order, (std::vector<std::string>{"Alpha", "alpha", "beta", "BETA", "bravo", "Charlie"}));
    // The pending list is global, so each test that fills it empties it again before it ends.
    FreePendingSessionItems();
    EXPECT_EQ(gPendingSessionItems, nullptr);
}

TEST_F(ConnectTest, OnlyTheLettersFoldTheSignsBesideThemDoNot)
{
    // '@' and '[' lie either side of 'A'..'Z', '`' and '{' of 'a'..'z': only the letters fold.
    const char* arrivals[] = {"z", "[", "a", "{", "@", "Z", "`", "A"};
    for (const char* name : arrivals)
        InsertSessionItemSorted(new TextButton(kConnectionItemId, 1, name, 5, 200, -1, -1, -1, nullptr, 0, nullptr, 0,
                                               nullptr),
                                name);
    std::vector<std::string> order;
    for (PendingSessionItem* n = gPendingSessionItems; n; n = n->m_pNext)
        order.push_back(n->m_name);
    // The order shows that letters are compared as lower case. '[' and '`' have codes below 'a'
    // and so come before every letter; folded to upper case, 'A' and 'Z' would come before '['.
    // Within a pair the earlier arrival leads: "a" came before "A" and "z" before "Z".
    EXPECT_EQ(order, (std::vector<std::string>{"@", "[", "`", "a", "A", "z", "Z", "{"}));
    FreePendingSessionItems();
}

TEST_F(ConnectTest, ARefillListsAtMostAHundredSessionsByTheirPlainNames)
{
    // This makes the table of session ids with room for 20. TearDown closes it, and does so for
    // tests that never opened it as well.
    OpenSessionList();
    EXPECT_EQ(gSessionGuids.m_capacity, 20);
    HostSessionDesc d;
    memset(d.name, 'n', sizeof d.name);   // no terminator in the whole field
    // A control character and a closing brace in the name must each come out as a space, which
    // gives the two spaces after the first letter in the check below.
    d.name[1] = '\x01';
    d.name[2] = '}';
    // Five more sessions are offered than the list takes. The first id byte numbers them, so the
    // check can tell which ones were kept, and the answer stays 1 for the five that are dropped.
    for (int i = 0; i < 105; ++i) {
        d.instance.bytes[0] = uint8_t(i);
        EXPECT_EQ(EnumSessionsCallback(&d, nullptr, 0, nullptr), 1);
    }
    EXPECT_EQ(gSessionGuids.m_count, 100);
    // The table starts at 20 and grows to 40, 80 and then 160, the first size that holds 100.
    EXPECT_EQ(gSessionGuids.m_capacity, 160);   // doubled whenever full
    EXPECT_EQ(gSessionGuids.m_pEntries[99].bytes[0], 99);
    int pending = 0;
    // One letter, two spaces and kHostNetNameSize - 3 letters make the full field length, so the
    // item's copy needs one byte more than the field for its terminator.
    for (PendingSessionItem* n = gPendingSessionItems; n; n = n->m_pNext, ++pending)
        EXPECT_EQ(std::string(n->m_name), "n  " + std::string(kHostNetNameSize - 3, 'n'));   // the whole field, ended
    EXPECT_EQ(pending, 100);
    // The listing's last call ends it.
    EXPECT_EQ(EnumSessionsCallback(nullptr, nullptr, HOSTNET_ENUM_TIMEDOUT, nullptr), 0);
    FreePendingSessionItems();
}

TEST_F(ConnectTest, TheChosenSessionIsChosenAgainAfterARefillWhileItIsListed)
{
    // Two games hosted in this process, found through their ports.
    HostNetSession* hosts[2] = {HostNetCreate(kHostNetTcpIpProvider), HostNetCreate(kHostNetTcpIpProvider)};
    // The names are in the opposite of their sorted order, so the list rows cannot match the order
    // of hosting by accident.
    const char* names[2] = {"bob's game", "Ann's game"};
    std::string addresses;
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(hosts[i], nullptr);
        HostSessionDesc d;
        d.flags = kSessionFlags;
        d.application = gApplicationGuid;
        d.maxPlayers = kSessionMaxPlayers;
        snprintf(d.name, sizeof d.name, "%s", names[i]);
        ASSERT_EQ(hosts[i]->Open(d, HOSTNET_OPEN_CREATE), DP_OK);
        // The port is asked for only after Open has succeeded, because the session has no
        // listening port to report before that.
        addresses += "127.0.0.1:" + std::to_string(hosts[i]->LocalPort()) + ",";
    }
    setenv("TESSAROK_NET_HOSTS", addresses.c_str(), 1);
    ChooseTcpIp();
    m_sessions = MakeList(kSessionListId, 200);
    OpenSessionList();
    ASSERT_TRUE(CreateDirectPlay());
    RefreshSessionList(m_sessions, kCmdListNotify, 0);
    ASSERT_EQ(ListLabels(m_sessions), (std::vector<std::string>{"Ann's game", "bob's game"}));
    EXPECT_EQ(gSelectedSession, kNoSession);
    ClickListItem(m_sessions, 1);
    ASSERT_NE(gSelectedSession, kNoSession);
    HostSessionDesc bob;
    ASSERT_EQ(hosts[0]->GetSessionDesc(&bob), DP_OK);
    // gSelectedSession is an index into the table of ids, not a list row. Rows are sorted by name
    // and the table is not, so the choice is checked through the id it leads to.
    EXPECT_TRUE(gSessionGuids.m_pEntries[gSelectedSession] == bob.instance);

    // A refill rebuilds the table, and the same game may land at another index. The test therefore
    // compares the id again and not the number.
    RefreshSessionList(m_sessions, kCmdListNotify, 0);
    ASSERT_NE(gSelectedSession, kNoSession);
    EXPECT_TRUE(gSessionGuids.m_pEntries[gSelectedSession] == bob.instance);

    // Once bob's game is gone (and no longer remembered as heard), nothing is chosen.
    hosts[0]->Release();
    HostAdvanceTime(6000);
    RefreshSessionList(m_sessions, kCmdListNotify, 0);
    EXPECT_EQ(ListLabels(m_sessions), (std::vector<std::string>{"Ann's game"}));
    EXPECT_EQ(gSelectedSession, kNoSession);
    // The hosts were made by the test and never stored in gDirectPlay, so TearDown would not
    // release them.
    hosts[1]->Release();
}

TEST_F(ConnectTest, TheWaitingClientSendsItsJoinEveryFiveSecondsAndGivesUpAfterTwoMinutes)
{
    StartClient();
    // No player is made in this test, so the id and the joining state are set by hand, as the wait
    // expects to find them.
    gLocalDpid = 0x1234;
    gSessionState = kSessionJoining;
    const uint32_t start = HostTimeMs();
    EXPECT_EQ(WaitForHostResponse(), kHostResponseTimedOut);
    // The limit can only be noticed once per pass of the wait, so the end may come up to 300 ms
    // late but not early.
    EXPECT_GT(HostTimeMs() - start, 120000u);
    EXPECT_LE(HostTimeMs() - start, 120300u);
    // Gaps of at most 5200 ms fit 23 times into 120000 ms, so 20 is a loose lower bound. It also
    // keeps the loop below from passing on an empty list.
    ASSERT_GE(m_fake.sent.size(), 20u);
    uint32_t last = start;
    for (const SentMessage& m : m_fake.sent) {
        EXPECT_EQ(m.bytes, Join(0x1234));
        EXPECT_EQ(m.from, 0x1234u);
        // Receiver 0 addresses everyone in the session, not one player.
        EXPECT_EQ(m.to, 0u);
        EXPECT_GT(m.at - last, 5000u);   // the first one too: not at once
        EXPECT_LE(m.at - last, 5200u);   // a pass of the wait: its panel and a receive
        last = m.at;
    }
}

TEST_F(ConnectTest, TheHostsAnswerEndsTheWaitWithItsBox)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> answer;   // from the host's machine
        bool escHeld;
        int slot;                      // the slot the client ends in, -1 none
        const char* box;
    };
    // Each row is a different way out of the wait. The own record goes through answerSlot because
    // it must carry an id that does not exist until the player is made; refusals carry none and
    // can be queued at once. "no answer" runs the clock to the limit, and "Esc held" ends the wait
    // with the key already down.
    const Case cases[] = {
        {"own record", {}, false, 2, nullptr},
        {"full", {SESSION_FULL}, false, -1, "No more room in the game"},
        {"wrong version", {SESSION_WRONG_VERSION}, false, -1, "You have different versions"},
        {"wrong password", {SESSION_WRONG_PASSWORD}, false, -1, "You have a bad password"},
        {"gone", {SESSION_GONE}, false, -1, "No more room in the game"},
        {"no answer", {}, false, -1, "Waited too long to hear from host"},
        {"Esc held", {}, true, -1, "Aborted"},
    };
    const HostKey* esc = HostFindKeyByName("ESCAPE");
    ASSERT_NE(esc, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fake is shared by all the rows, so the session of the row before is closed before
        // StartClient opens it again.
        m_fake.Close();
        m_fake.sent.clear();
        m_fake.inbox.clear();
        ResetSessionSlots();
        // Slot 5 is taken beforehand so that the later count of 0 proves the slots were cleared,
        // and did not merely start out empty.
        Human(5)->SetIdentity(0x999, "left over", nullptr);
        StartClient();
        if (!c.answer.empty())
            m_fake.inbox.push_back({kServerId, c.answer});
        HostSetKeyDown(HostKeyDeviceCode(*esc), c.escHeld);
        // An empty text here keeps a box from an earlier row from satisfying the check when this
        // row shows none.
        gLastShellMessageText[0] = '\0';
        m_fake.answerSlot = c.slot;
        // The clicks must be queued first because CreateSessionPlayer returns only after its boxes
        // are closed. A row that needs fewer than two leaves the rest in the queue for Drain at
        // the end.
        PressOkOfNextBox();
        PressOkOfNextBox();   // "gone" shows its own box first
        const int got = CreateSessionPlayer();
        // The key is let go before any check, so that a row after this one does not start with Esc
        // held.
        HostSetKeyDown(HostKeyDeviceCode(*esc), false);
        EXPECT_EQ(got, c.slot >= 0 ? 1 : 0);
        if (c.slot >= 0) {
            EXPECT_EQ(gSessionState, kSessionSetUp);
            // The local player becomes the one in the slot that the record names, here 2, though
            // slots 0 and 1 are free as well.
            EXPECT_EQ(gLocalPlayer, gPlayers[c.slot]);
            EXPECT_EQ(Human(c.slot)->m_networkId, gLocalDpid);
        }
        if (c.box) {
            EXPECT_STREQ(gLastShellMessageText, c.box);
            EXPECT_EQ(TakenCount(), 0) << "every slot is cleared";
        }
        Drain();
    }
}

TEST_F(ConnectTest, HostingPutsTheHostInSlotZeroOfASessionNamedAfterItsGame)
{
    ChooseTcpIp();
    // Without a player name nothing is made.
    gPlayerName[0] = '\0';
    ClearSoundLog();
    EXPECT_EQ(HostGame(nullptr, 0, 0), 0);
    EXPECT_EQ(gDirectPlay, nullptr);
    EXPECT_EQ(Sounds(), (std::vector<int>{79}));
    EXPECT_TRUE(m_requests->screens.empty());

    struct Case {
        const char* game;
        const char* sessionName;
    };
    // An empty game name falls back on the player's name, so the second session is called
    // "Hostess".
    const Case cases[] = {{"Friday night", "Friday night"}, {"", "Hostess"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game);
        snprintf(gPlayerName, sizeof gPlayerName, "Hostess");
        snprintf(gGameName, sizeof gGameName, "%s", c.game);
        m_requests->screens.clear();
        Quiet();
        // Cleared so that the 100 expected below can only have been put there by HostGame.
        gLinkLatency = 0;
        ASSERT_EQ(HostGame(nullptr, 0, 0), 1);
        ASSERT_NE(gDirectPlay, nullptr);
        EXPECT_EQ(Sounds(), (std::vector<int>{78}));
        EXPECT_EQ(m_requests->screens, (std::vector<int32_t>{52}));
        EXPECT_EQ(gIsHost, 1);
        EXPECT_EQ(gSessionOpen, 1);
        EXPECT_EQ(gSessionState, kSessionSetUp);
        EXPECT_EQ(gLocalPlayer, gPlayers[0]);
        EXPECT_TRUE(Human(0)->m_inGame);
        EXPECT_EQ(Human(0)->m_networkId, gLocalDpid);
        EXPECT_STREQ(Human(0)->m_name, "Hostess");
        EXPECT_EQ(gLinkLatency, 100);   // the service has measured nothing yet
        uint32_t flags = 0;
        EXPECT_EQ(gDirectPlay->GetPlayerFlags(HostNetId(gLocalDpid), &flags), DP_OK);
        EXPECT_EQ(flags, HOSTNET_PLAYER_SERVER);
        HostSessionDesc d;
        ASSERT_EQ(gDirectPlay->GetSessionDesc(&d), DP_OK);
        EXPECT_STREQ(d.name, c.sessionName);
        EXPECT_EQ(d.flags, kSessionFlags);
        EXPECT_EQ(d.maxPlayers, kSessionMaxPlayers);
        // The session must be gone before the next row hosts again, and the null pointer also
        // tells TearDown that nothing is left to release.
        DestroySession();
        EXPECT_EQ(gDirectPlay, nullptr);
    }
}

TEST_F(ConnectTest, AFailedDirectJoinLeavesTheSessionForTheMainMenu)
{
    ChooseTcpIp();
    ASSERT_EQ(OnJoinChosen(nullptr, 0, 0), 1);
    EXPECT_EQ(m_requests->screens, (std::vector<int32_t>{49}));
    ASSERT_NE(gDirectPlay, nullptr);
    OpenSessionList();
    // Nothing chosen: refused at once.
    ClearSoundLog();
    EXPECT_EQ(JoinGame(nullptr, 0, 0), 0);
    EXPECT_EQ(Sounds(), (std::vector<int>{79}));
    EXPECT_EQ(gJoining, 0);
    // A session that no host answers for.
    gSessionGuids.m_pEntries[0] = HostGuid{{1, 2, 3, 4}};
    gSessionGuids.m_count = 1;
    OnSessionChosen(nullptr, 514, 0);
    ASSERT_EQ(gSelectedSession, 0);
    m_requests->screens.clear();
    Quiet();
    // JoinGame shows its box and waits for the OK before it returns, so the click has to be in the
    // queue already.
    PressOkOfNextBox();
    EXPECT_EQ(JoinGame(nullptr, 0, 0), 0);
    EXPECT_STREQ(gLastShellMessageText, "Session closed");   // the box came first
    // A failed join gives up the session object as well, so another attempt has to start from
    // choosing to join again.
    EXPECT_EQ(gDirectPlay, nullptr);
    EXPECT_EQ(gSessionOpen, 0);
    EXPECT_EQ(m_requests->screens, (std::vector<int32_t>{7}));
    EXPECT_EQ(Sounds(), (std::vector<int>{78, 79}));   // the box's OK, then the refusal
    EXPECT_EQ(gJoining, 0);
}

// The set-up handlers: each row a machine in a state, one message and what must follow.
TEST_F(ConnectTest, TheSetUpHandlersCheckSizesAndSenders)
{
    // Neither id is known to the fake's GetPlayerFlags, and neither is in a slot when a row
    // begins.
    constexpr HostNetId kLocal = 0x0701;
    constexpr HostNetId kStranger = 0x0901;
    struct Case {
        const char* what;
        bool host;
        int32_t state;
        HostNetId sender;   // 0: a system message
        std::vector<uint8_t> message;
        int handled;        // HandleSessionMessage's answer (not for system messages)
        int32_t stateAfter;
        uint8_t firstSent;  // type of the first message sent, 0 none
        HostNetId sentTo;
        int slot;           // a slot to look at afterwards, and whether it is taken
        bool taken;
    };
    // At the start of each row slot 0 holds the host and slot 2 the other client, which makes slot
    // 1 the first free one. An admitted newcomer therefore lands in slot 1, and a client that
    // leaves frees slot 2. The short messages lack a single byte, or are cut to 30 bytes, and must
    // change nothing. A join or record from a machine that does not hold the slot is answered with
    // SESSION_GONE, except that a record for a slot held by another is dropped without an answer.
    const Case cases[] = {
        {"refusal from the host", false, kSessionJoining, kServerId, {SESSION_FULL}, 1, kSessionRefusedFull, 0, 0, -1, false},
        {"refusal from a client", false, kSessionJoining, kOtherId, {SESSION_FULL}, 0, kSessionJoining, 0, 0, -1, false},
        {"password refusal", false, kSessionJoining, kServerId, {SESSION_WRONG_PASSWORD}, 1, kSessionRefusedPassword, 0, 0, -1, false},
        {"version refusal", false, kSessionJoining, kServerId, {SESSION_WRONG_VERSION}, 1, kSessionRefusedVersion, 0, 0, -1, false},
        {"gone from a client", false, kSessionSetUp, kOtherId, {SESSION_GONE}, 0, kSessionSetUp, 0, 0, 0, true},
        {"own record from a client", false, kSessionJoining, kOtherId, Record(3, kLocal, "me"), 0, kSessionJoining, 0, 0, 3, false},
        {"own record from the host", false, kSessionJoining, kServerId, Record(3, kLocal, "me"), 1, kSessionSetUp, 0, 0, 3, true},
        {"short own record", false, kSessionJoining, kServerId, Record(3, kLocal, "me", 4, kPlayerRecordSize - 1), 0, kSessionJoining, 0, 0, 3, false},
        {"record with a bad slot count", false, kSessionJoining, kServerId, Record(3, kLocal, "me", 9), 0, kSessionJoining, 0, 0, 3, false},
        {"host: a record in another's name", true, kSessionSetUp, kStranger, Record(2, kOtherId, "forged"), 0, kSessionSetUp, 0, 0, 2, true},
        {"host: a record of a free slot", true, kSessionSetUp, kStranger, Record(4, kStranger, "new"), 1, kSessionSetUp, SESSION_GONE, kStranger, 4, false},
        {"host: short join", true, kSessionSetUp, kOtherId, Join(kOtherId, kSessionJoinSize - 1), 0, kSessionSetUp, 0, 0, -1, false},
        {"host: join from no slot", true, kSessionSetUp, kStranger, Join(kStranger), 1, kSessionSetUp, SESSION_GONE, kStranger, -1, false},
        {"host: join in another's name", true, kSessionSetUp, kOtherId, Join(kStranger), 1, kSessionSetUp, SESSION_GONE, kOtherId, -1, false},
        {"host: join", true, kSessionSetUp, kOtherId, Join(kOtherId), 1, kSessionSetUp, SESSION_PLAYER, kOtherId, 2, true},
        {"host: data of 43 bytes", true, kSessionSetUp, 0, PlayerCreated(kStranger, PlayerData("Pass", 43), "x"), 0, kSessionSetUp, SESSION_WRONG_VERSION, kStranger, 1, false},
        {"host: password in another case", true, kSessionSetUp, 0, PlayerCreated(kStranger, PlayerData("pass"), "x"), 0, kSessionSetUp, SESSION_WRONG_PASSWORD, kStranger, 1, false},
        {"host: admitted", true, kSessionSetUp, 0, PlayerCreated(kStranger, PlayerData("Pass"), "Newcomer"), 0, kSessionSetUp, SESSION_PLAYER, kStranger, 1, true},
        {"host: a short system message", true, kSessionSetUp, 0, Cut(PlayerCreated(kStranger, PlayerData("Pass"), "Newcomer"), 30), 0, kSessionSetUp, 0, 0, 1, false},
        {"host: a client left", true, kSessionSetUp, 0, PlayerDestroyed(kOtherId), 0, kSessionSetUp, 0, 0, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetSessionSlots();
        m_fake.sent.clear();
        gDirectPlay = &m_fake;
        gIsHost = c.host ? 1 : 0;
        // The capital letter matters: a newcomer that sends "pass" is refused, so the comparison
        // minds case.
        snprintf(gSessionPassword, sizeof gSessionPassword, "Pass");
        gSlotCount = 4;
        Human(0)->SetIdentity(int32_t(kServerId), "host", nullptr);
        Human(2)->SetIdentity(int32_t(kOtherId), "other", nullptr);
        gLocalDpid = int32_t(c.host ? kServerId : kLocal);
        // A client has no player of its own until its record arrives from the host, so the pointer
        // starts as null.
        gLocalPlayer = c.host ? gPlayers[0] : nullptr;
        gSessionState = c.state;
        // This has to come before the copy, which would otherwise write past the end of the global
        // buffer.
        ASSERT_LE(c.message.size(), sizeof gSessionMessage);
        memset(gSessionMessage, 0xee, sizeof gSessionMessage);   // stale bytes behind the message
        // The handlers take only the size, and the sender where there is one; the message itself
        // is read from this global buffer.
        memcpy(gSessionMessage, c.message.data(), c.message.size());
        if (c.sender == 0) {
            HandleSessionSystemMessage(uint32_t(c.message.size()));
        } else {
            EXPECT_EQ(HandleSessionMessage(uint32_t(c.message.size()), c.sender), c.handled);
        }
        EXPECT_EQ(gSessionState, c.stateAfter);
        if (c.firstSent) {
            // Only the first message is compared, because an admission is followed by more of
            // them.
            ASSERT_FALSE(m_fake.sent.empty());
            EXPECT_EQ(m_fake.sent[0].bytes[0], c.firstSent);
            EXPECT_EQ(m_fake.sent[0].to, c.sentTo);
        } else {
            EXPECT_TRUE(m_fake.sent.empty());
        }
        if (c.slot >= 0) {
            EXPECT_EQ(bool(Human(c.slot)->m_inGame), c.taken);
        }
        gDirectPlay = nullptr;
    }
    // An admitted player's name arrives as plain text in its slot; the rest go to all.
    ResetSessionSlots();
    m_fake.sent.clear();
    gDirectPlay = &m_fake;
    gIsHost = 1;
    gSessionState = kSessionSetUp;
    Human(0)->SetIdentity(int32_t(kServerId), "host", nullptr);
    // The brace also ends the hex escape. A letter from a to f directly after \x01, such as the c
    // of "comer", would be read as part of the number.
    const std::vector<uint8_t> created = PlayerCreated(kStranger, PlayerData("Pass"), "New\x01}comer");
    memcpy(gSessionMessage, created.data(), created.size());
    HandleSessionSystemMessage(uint32_t(created.size()));
    EXPECT_STREQ(Human(1)->m_name, "New  comer");
    ASSERT_GE(m_fake.sent.size(), 3u);
    EXPECT_EQ(m_fake.sent.back().to, 0u);
    // The last message goes to everyone and carries the newcomer's slot, so the players already
    // there learn of it too.
    EXPECT_EQ(m_fake.sent.back().bytes[kRecordSlotAt], 1);
    gDirectPlay = nullptr;
}

}  // namespace

