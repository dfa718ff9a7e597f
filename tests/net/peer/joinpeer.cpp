// The test peer's set-up modes: hosting a game and joining one through the front end's own
// operations and widgets, headless, on loopback. The connection list is filled and its
// "TCP/IP" item clicked; then
//   host: the player name, game name, password and slot count go through their text
//         entries, CREATE hosts the game (HostGame) and the set-up timer's receive step runs
//         every frame;
//   join: the join screen's list is refilled until the host's session shows, its item is
//         clicked and JOIN pressed (JoinGame); once in, the receive step runs as on the host.
// The host writes "host" (its port) into the shared folder once its game is up; a joining
// peer writes "joined.<tag>" once JoinGame has returned; each in the game keeps
// "taken.<tag>" (host: "taken.host") up to date. Both leave when "stop" appears and
// print their slot, session state and the taken slots they know ("-" for none), and a
// joining peer the session it chose and whether its join left the session marked open
// (so that leaving closes it). Boxes (in the debug log, TESSAROK_DEBUG) are answered
// by the input script (TESSAROK_INPUT), as a player would.
//
// With "lobby <n>" at the end both go through "Internet lobby n" instead (the name server
// of TESSAROK_NAMESERVER): the host registers its game, renews the registration frame by
// frame and withdraws it once stopped; a joining peer finds the game in the lobby's list.
//
//   netpeer host <shared folder> <player name> <game name> <password> <slot count> [lobby <n>]
//   netpeer join <shared folder> <player name> <password> <tag> [lobby <n>]
//
// Its mission mode joins a real program's game the same way and stays in the mission as a
// hostile machine (Mission below):
//   netpeer mission <shared folder> <player name> <attack tick>
#include "content/cstwriter.h"
#include "host/host.h"
#include "host/hostlobby.h"
#include "host/hostsys.h"
#include "host/hosttime.h"
#include "hostiletraffic.h"
#include "mission/missionloop.h"
#include "net/clocksync.h"
#include "net/connect.h"
#include "net/nameserver.h"
#include "net/netgame.h"
#include "net/packet.h"
#include "net/session.h"
#include "net/setuptimer.h"
#include "net/takeover.h"
#include "net/tickmsg.h"
#include "platform/debuglog.h"
#include "platform/gameclock.h"
#include "platform/startup.h"
#include "shell/shell.h"
#include "support/recordingnet.h"
#include "ui/button.h"
#include "ui/display.h"
#include "ui/scrolllist.h"
#include "ui/shellfonts.h"
#include "ui/textentry.h"
#include "ui/uidispatch.h"
#include "world/sides/humanplayer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

int RunSetUpPeer(int argc, char** argv);

namespace {

constexpr uint32_t kGiveUpMs = 150000;

std::string sShared;
ScrollList* sLists[2] = {};
int sLobby = 0;   // 1-30 through that Internet lobby, 0 straight over TCP/IP

bool SharedExists(const std::string& name)
{
    struct stat st;
    return stat((sShared + "/" + name).c_str(), &st) == 0;
}

void WriteShared(const std::string& name, const std::string& text)
{
    std::string tmp = sShared + "/." + name + ".tmp";
    if (FILE* f = fopen(tmp.c_str(), "w")) {
        fputs(text.c_str(), f);
        fclose(f);
        rename(tmp.c_str(), (sShared + "/" + name).c_str());
    }
}

std::string ReadShared(const std::string& name)
{
    char line[256] = {};
    if (FILE* f = fopen((sShared + "/" + name).c_str(), "r")) {
        if (!fgets(line, sizeof line, f))
            line[0] = '\0';
        fclose(f);
    }
    return line;
}

[[noreturn]] void Fail(const char* why)
{
    printf("setup fail %s\n", why);
    fflush(stdout);
    exit(1);
}

// The shell fonts as blocks, written into the peer's folder.
bool WriteFonts()
{
    mkdir("fonts", 0755);
    kit::CharSetWriter font(8);
    const int blank = font.AddGlyph(3, std::vector<uint8_t>(3 * 8, 0));
    const int block = font.AddGlyph(5, std::vector<uint8_t>(5 * 8, 64));
    font.MapAll(block);
    font.Map(' ', blank);
    for (const char* name : {"fonts/nasal8.cst", "fonts/system12.cst", "fonts/nasal14.cst"})
        if (!font.Write(name))
            return false;
    return true;
}

// What the front end's operations draw with: the display, fonts, a dispatcher.
void OpenFrontEnd()
{
    if (!WriteFonts())
        Fail("fonts");
    if (CreateMainWindow(nullptr) != 1 || SetDisplayMode(640, 480, 8) != 1)
        Fail("display");
    InitShellFonts();
    gUiDispatcher = new UiDispatcher;
    CreateFocusRing();
    gAppActive = 1;
    gShellTime = HostTimeMs();
}

ScrollList* MakeList(int32_t id, ScrollListNotify notify, int32_t top)
{
    auto* list = new ScrollList(id, kListHoverTracking | kListClickable, notify, nullptr);
    list->SetWidth(300);
    list->SetHeight(120);
    list->MoveTo(20, top, 1);
    list->Show();
    list->Activate();
    return list;
}

// Presses and releases the mouse on a list's item, as a player's click does.
void ClickItem(ScrollList* list, Control* item)
{
    const int32_t x = item->m_rect.left + 2, y = item->m_rect.top + 2;
    list->OnLButtonDown(x, y, MK_LBUTTON, 0);
    list->OnLButtonUp(x, y, 0, 0);
}

// The connection list filled and its "TCP/IP" item chosen (or the lobby's).
void ChooseTcpIp()
{
    ScrollList* list = sLists[0] = MakeList(600, RefreshConnectionList, 20);
    RefreshConnectionList(list, kCmdListNotify, 0);
    const std::string wanted = sLobby ? "Internet lobby " + std::to_string(sLobby) : "TCP/IP";
    for (int32_t i = 0; Control* item = list->GetItem(i); ++i) {
        const char* label = GetItemText(static_cast<Button*>(item));
        if (label && wanted == label) {
            ClickItem(list, item);
            break;
        }
    }
    if (!gSelectedProvider || !gConnectionTcpIp || gConnectionLobby != (sLobby ? 1 : 0) ||
        (sLobby && gLobbyIndex != sLobby - 1))
        Fail("no TCP/IP connection");
}

void Enter(TextEntry* entry, const char* text, int (*callback)(TextEntry*, int, uint32_t))
{
    entry->SetText(text);
    callback(entry, 0, 0);
}

std::string TakenSlots()
{
    std::string out;
    for (int slot = 0; slot < kSessionSlots; ++slot) {
        const auto* p = static_cast<const HumanPlayer*>(gPlayers[slot]);
        if (p && p->IsHuman() && p->m_inGame)
            out += (out.empty() ? "" : ",") + std::to_string(slot);
    }
    return out.empty() ? "-" : out;
}

int LocalSlot()
{
    for (int slot = 0; slot < kSessionSlots; ++slot)
        if (gLocalPlayer && gPlayers[slot] == gLocalPlayer)
            return slot;
    return -1;
}

// The set-up timer's receive step frame by frame until "stop"; "taken.<tag>" follows the
// taken slots this machine knows.
void RunSetUp(const std::string& tag)
{
    const uint32_t start = HostTimeMs();
    std::string known;
    // This program stands where the set-up page would be.
    gSetupScreenUp = 1;
    while (!SharedExists("stop")) {
        if (HostTimeMs() - start > kGiveUpMs)
            Fail("never stopped");
        gShellTime = HostTimeMs();
        ConfigTimer(0, 1010, 0);
        if (sLobby)
            RenewRegistration();
        if (TakenSlots() != known) {
            known = TakenSlots();
            WriteShared("taken." + tag, known + "\n");
        }
        HostSleep(5);
    }
}

int Host(const char* player, const char* game, const char* password, const char* slots)
{
    int32_t font = 1, x = 20, y = 200, w = 200, h = 20;
    auto* entry = new TextEntry(700, &font, "", &x, &y, &w, &h);
    Enter(entry, player, OnPlayerNameEntered);
    Enter(entry, game, OnGameNameEntered);
    Enter(entry, password, OnPasswordEntered);
    Enter(entry, slots, OnSlotCountEntered);
    delete entry;
    if (!HostGame(nullptr, 0, 0))
        Fail("HostGame");
    WriteShared("host", std::to_string(gDirectPlay->LocalPort()) + "\n");
    RunSetUp("host");
    // Leaving the set-up withdraws the registration.
    const int registered = gGameRegistered;
    UnregisterGame();
    printf("setup host slot %d state %d taken %s\n", LocalSlot(), gSessionState, TakenSlots().c_str());
    printf("setup registered %d\n", registered);
    return 0;
}

// The join page's steps: the name and password entered, the list refilled until a game
// shows, its item clicked and JOIN pressed. The chosen game's label and whether the join
// left the session marked open are returned beside JoinGame's result.
int JoinListedGame(const char* player, const char* password, uint32_t start, std::string* session, int* opened)
{
    int32_t font = 1, x = 20, y = 200, w = 200, h = 20;
    auto* entry = new TextEntry(700, &font, "", &x, &y, &w, &h);
    Enter(entry, player, OnPlayerNameEntered);
    Enter(entry, password, OnPasswordEntered);
    delete entry;
    if (!OnJoinChosen(nullptr, 0, 0))
        Fail("OnJoinChosen");

    ScrollList* list = sLists[1] = MakeList(kSessionListId, RefreshSessionList, 240);
    OpenSessionList();
    Control* item = nullptr;
    while (!item) {
        if (HostTimeMs() - start > kGiveUpMs)
            Fail("no session listed");
        // Through a lobby the session list's timer refills the list as the answers come.
        if (sLobby && list->GetItem(0) == nullptr && gListFromNameServer) {
            // As the shell's loop would, the look-up's answer is dispatched (the script's
            // clicks, meant for boxes, are not).
            HostMsg msg;
            while (HostPeekMessage(&msg, PM_REMOVE))
                if (msg.message == kHostLookupMessage)
                    HostDispatchMessage(&msg);
            SessionListTimer(0, 0, 0);
            HostSleep(5);
        } else {
            RefreshSessionList(list, kCmdListNotify, 0);
        }
        item = list->GetItem(0);
    }
    const char* label = GetItemText(static_cast<Button*>(item));
    *session = label ? label : "";
    ClickItem(list, item);
    const int joined = JoinGame(nullptr, 0, 0);
    *opened = gSessionOpen;
    CloseSessionList();
    return joined;
}

int Join(const char* player, const char* password, const char* tag)
{
    const uint32_t start = HostTimeMs();
    std::string port;
    while ((port = ReadShared("host")).empty()) {
        if (HostTimeMs() - start > kGiveUpMs)
            Fail("no host");
        HostSleep(20);
    }
    if (!sLobby)
        setenv("TESSAROK_NET_HOSTS", ("127.0.0.1:" + std::to_string(atoi(port.c_str()))).c_str(), 1);
    std::string session;
    int opened = 0;
    const int joined = JoinListedGame(player, password, start, &session, &opened);
    WriteShared("joined." + std::string(tag), "done\n");
    if (joined)
        RunSetUp(tag);
    else
        while (!SharedExists("stop"))
            HostSleep(20);
    printf("setup join %s slot %d state %d taken %s\n", tag, LocalSlot(), gSessionState, TakenSlots().c_str());
    printf("setup session %s\n", session.c_str());
    printf("setup open %d\n", opened);
    return 0;
}

// Raw datagrams the packet layer must bound: a record that claims more bytes than the
// packet has, one longer than any message, and one whose zero runs expand past any message.
std::vector<std::vector<uint8_t>> MalformedPackets()
{
    std::vector<uint8_t> cut = {kPacketMark, 200, 0, RECORD_RELIABLE, 0, 1, 0, 0, 0, 'H', 44, 0, 0};
    std::vector<uint8_t> longRecord(1 + 8 + kMaxNetMessage + 4, 0);
    longRecord[0] = kPacketMark;
    longRecord[1] = uint8_t((8 + kMaxNetMessage + 4) & 0xFF);
    longRecord[2] = uint8_t((8 + kMaxNetMessage + 4) >> 8);
    longRecord[5] = 1;
    longRecord[9] = 'H';
    longRecord[10] = 26;
    std::vector<uint8_t> runs = {kPacketMark, 14, 0, RECORD_COMPRESSED, 0, 0, 0, 0, 0, 'H', 2, 0, 0xFF, 0, 0xFF};
    return {cut, longRecord, runs};
}

// Joins the game on TESSAROK_NET_HOSTS as a player once "go.join" appears, says it is ready
// once the host's level is read, goes through the clock exchange when the host starts, and
// then stands in the mission as a machine that runs nothing: it services the network, and
// at the attack tick it sends every other machine in the game the hostile traffic, reliably,
// and the malformed datagrams. It prints "mission slot <s> attacked at tick <t>" and, at the
// end, what each machine attacked must have dropped, "expect <reason>=<n>...".
int Mission(const char* player, int attackTick)
{
    uint32_t start = HostTimeMs();
    while (!SharedExists("go.join")) {
        if (HostTimeMs() - start > kGiveUpMs)
            Fail("never told to join");
        HostSleep(20);
    }
    start = HostTimeMs();
    std::string session;
    int opened = 0;
    if (!JoinListedGame(player, "", start, &session, &opened))
        Fail("JoinGame");
    // The set-up page's receive step until the final configuration sends this machine to
    // the start; READY is ticked once the host's level is read here (and again after the
    // host's changes untick it).
    gSetupScreenUp = 1;
    while (gSetupScreenUp) {
        if (HostTimeMs() - start > kGiveUpMs)
            Fail("the host never started");
        gShellTime = HostTimeMs();
        ConfigTimer(0, 1010, 0);
        auto* local = static_cast<HumanPlayer*>(gLocalPlayer);
        if (local && gLevelAvailable && !local->m_ready) {
            local->m_ready = 1;
            gOwnRecordChanged = 1;
        }
        HostSleep(5);
    }
    if (!gDirectPlay || gSessionState != kSessionSetUp)
        Fail("left the set-up");
    // As the mission's start does on a client: the players in the game take part.
    for (int slot = 0; slot < kHumanSlots; ++slot)
        if (gPlayers[slot] && static_cast<HumanPlayer*>(gPlayers[slot])->m_inGame)
            gPlayers[slot]->Activate();
    gSessionState = kSessionMissionInit;
    if (!ClientClockSynch())
        Fail("clock exchange");
    const uint32_t agreedStart = gGameClockBase + gAgreedStartTime;
    WaitForAgreedStart();
    gGameClockBase += gAgreedStartTime - 64;
    gGameTick = 1;
    DebugLog("First mission tick at clock %u, agreed start at clock %u\n", unsigned(HostTimeMs()),
             unsigned(agreedStart));
    gSessionState = kSessionMission;
    // What arrives is recorded, not applied: this machine has no world to apply it to.
    auto* net = new RecordingNetGame(gLinkBaud, gLinkLatency);
    net->m_applyReceived = false;
    gNetGame = net;
    const int self = LocalSlot();
    uint32_t expected[kMessageDropReasons] = {};
    bool attacked = false;
    while (!SharedExists("stop")) {
        gGameTick = GetRealGameTick();
        if (!attacked && gGameTick >= attackTick) {
            attacked = true;
            for (int slot = 0; slot < kHumanSlots; ++slot) {
                auto* p = static_cast<HumanPlayer*>(gPlayers[slot]);
                if (slot == self || !p || !p->m_inGame)
                    continue;
                for (const HostileMessage& m : HostileTraffic(self, slot, false)) {
                    if (!QueuePacket(slot, uint32_t(m.bytes.size()), m.bytes.data(), kQueueReliable))
                        Fail("hostile traffic not queued");
                    expected[m.reason] += slot == 0;   // the same for every machine
                }
                for (const std::vector<uint8_t>& d : MalformedPackets())
                    gDirectPlay->Send(HostNetId(gLocalDpid), HostNetId(p->m_networkId), 0, d.data(), uint32_t(d.size()));
            }
            printf("mission slot %d attacked at tick %d\n", self, int(gGameTick));
            fflush(stdout);
        }
        net->Service();
        net->ExecuteBundles();
        CheckPlayerTimeouts();
        net->m_receivedTicks.clear();
        HostSleep(4);
    }
    printf("expect");
    for (int r = 0; r < kMessageDropReasons; ++r) {
        std::string name = kMessageDropNames[r];
        for (char& c : name)
            c = c == ' ' ? '_' : c;
        printf(" %s=%u", name.c_str(), expected[r]);
    }
    printf("\n");
    delete gNetGame;
    gNetGame = nullptr;
    return 0;
}

}  // namespace

int RunSetUpPeer(int argc, char** argv)
{
    const std::string mode = argv[1];
    const int plain = mode == "host" ? 7 : mode == "join" ? 6 : 5;
    if (!((mode == "host" || mode == "join" || mode == "mission") &&
          (argc == plain || (mode != "mission" && argc == plain + 2 && !strcmp(argv[plain], "lobby")))))
        return 2;
    sLobby = argc == plain + 2 ? atoi(argv[plain + 1]) : 0;
    if (argc == plain + 2 && (sLobby < 1 || sLobby > kLobbyCount))
        return 2;
    sShared = argv[2];
    if (!HostInit())
        return 3;
    uint32_t lockError = 0;
    const int lock = HostAcquireInstanceLock("Tessarok2", &lockError);
    if (lock < 0)
        Fail("instance lock");
    OpenFrontEnd();
    CreatePlayers();
    gIsMultiplayer = 1;
    ChooseTcpIp();
    const int status = mode == "host"   ? Host(argv[3], argv[4], argv[5], argv[6])
                       : mode == "join" ? Join(argv[3], argv[4], argv[5])
                                        : Mission(argv[3], atoi(argv[4]));
    fflush(stdout);
    if (gDirectPlay) {
        gDirectPlay->Release();
        gDirectPlay = nullptr;
    }
    for (ScrollList* list : sLists)
        delete list;
    DeletePlayers();
    delete gUiDispatcher;
    gUiDispatcher = nullptr;
    FreeFocusRing();
    FreeShellFonts();
    HostReleaseInstanceLock(lock);
    return status;
}
