// The network test peer: several of these, each in its own folder, form one session on
// loopback and play the network side of a mission. Peer 0 creates the session and hands out
// the player slots (as the set-up does: in the order the players arrive, in a table it
// repeats to everyone); the others join it. Then each queues numbered reliable tick messages
// for every other with QueuePacket and checks, through NetGame::Service, that every other's
// arrive once and in order, and that unreliable ones never arrive stale.
//
// The test that runs the peers talks to them through files in a shared folder: a peer writes
// "port.<i>" (its port, session token and member id) once it is in the session, "phase1.<i>"
// once it has every other's first messages, "phase2.<i>" once it has the survivors' second
// messages (after "kill" appears: peer 0 is gone by then), and leaves when "stop" appears,
// printing its result and its dropped-datagram counts.
//
//   netpeer <index> <count> <shared folder> <first messages> <second messages> [hostile <h>]
//
// With "hostile <h>" peer h is hostile: once every honest peer has written "ready.<i>" it
// sends each of them the messages of HostileTraffic (hostiletraffic.h) through the packet
// layer, then, once they are all acknowledged, every packet it has sent once more (a
// replay), and writes "attacked.<h>". It prints what each honest peer must have dropped,
// "expect <reason>=<n>..."; an honest peer applies what it receives and prints what it
// dropped, "messages <reason>=<n>..." (reasons with '_' for ' '), and whether its world
// (its digest line, its pause) is as before the attack. Neither sends the test traffic.
//
// Its set-up modes ("host" and "join", joinpeer.cpp) host and join a game through the front
// end's operations instead; its "mission" mode joins a real program's game that way and
// sends the hostile traffic into the running mission.
#include "hostiletraffic.h"
#include "host/host.h"
#include "host/hostnet.h"
#include "host/hostsys.h"
#include "host/hosttime.h"
#include "mission/missionloop.h"
#include "net/netdigest.h"
#include "net/netgame.h"
#include "net/packet.h"
#include "net/session.h"
#include "net/takeover.h"
#include "net/tickmsg.h"
#include "support/recordingnet.h"
#include "platform/gameclock.h"
#include "platform/gameinit.h"
#include "world/sides/humanplayer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr uint8_t kTableMark = 'T';   // set-up traffic: never a packet's 0x20
constexpr uint32_t kGiveUpMs = 90000;

int gIndex, gCount;
int gHostile = -1;   // the hostile peer's index, -1 for none
std::string gShared;

bool Exists(const std::string& name)
{
    struct stat st;
    return stat((gShared + "/" + name).c_str(), &st) == 0;
}

void WriteShared(const std::string& name, const std::string& text)
{
    std::string tmp = gShared + "/." + name + ".tmp";
    FILE* f = fopen(tmp.c_str(), "w");
    if (!f)
        return;
    fputs(text.c_str(), f);
    fclose(f);
    rename(tmp.c_str(), (gShared + "/" + name).c_str());
}

std::string ReadShared(const std::string& name)
{
    FILE* f = fopen((gShared + "/" + name).c_str(), "r");
    if (!f)
        return "";
    char line[256] = {};
    if (!fgets(line, sizeof line, f))
        line[0] = '\0';
    fclose(f);
    return line;
}

[[noreturn]] void Fail(const char* why)
{
    printf("result %d fail %s\n", gIndex, why);
    fflush(stdout);
    exit(1);
}

void Pause(uint32_t ms) { HostSleep(ms); }

// The reliable test message: a score message of 92 bytes, sender slot and number in it.
std::vector<uint8_t> Numbered(uint8_t type, int slot, uint32_t n)
{
    std::vector<uint8_t> m(type == 21 ? 92 : 44, 0);
    m[0] = 'H';
    m[1] = type;
    m[4] = uint8_t(slot);
    for (int i = 0; i < 4; ++i)
        m[8 + i] = uint8_t(n >> (8 * i));
    m[12 + n % (m.size() - 12)] = uint8_t(n * 7 + 1);
    return m;
}

uint32_t NumberIn(const std::vector<uint8_t>& m)
{
    return uint32_t(m[8]) | (uint32_t(m[9]) << 8) | (uint32_t(m[10]) << 16) | (uint32_t(m[11]) << 24);
}

HostSessionDesc GameDesc()
{
    HostSessionDesc d;
    d.flags = HOSTNET_SESSION_KEEPALIVE | HOSTNET_SESSION_MIGRATEHOST;
    d.application = gApplicationGuid;
    d.maxPlayers = 11;
    snprintf(d.name, sizeof d.name, "peer test");
    return d;
}

// The hostile peer's session object: it keeps every game packet it sends, to send again.
class ReplayingSession : public HostNetSession {
public:
    HostResult Send(HostNetId from, HostNetId to, uint32_t flags, const void* data, uint32_t size) override
    {
        auto* bytes = static_cast<const uint8_t*>(data);
        if (bytes && size && bytes[0] == kPacketMark)
            m_kept.push_back({from, to, std::vector<uint8_t>(bytes, bytes + size)});
        return HostNetSession::Send(from, to, flags, data, size);
    }

    void Replay()
    {
        for (const Kept& k : m_kept)
            HostNetSession::Send(k.from, k.to, 0, k.bytes.data(), uint32_t(k.bytes.size()));
    }

private:
    struct Kept {
        HostNetId from, to;
        std::vector<uint8_t> bytes;
    };
    std::vector<Kept> m_kept;
};

std::string ReasonName(int reason)
{
    std::string name = kMessageDropNames[reason];
    for (char& c : name)
        if (c == ' ')
            c = '_';
    return name;
}

void PrintDrops(const char* label, const uint32_t (&counts)[kMessageDropReasons])
{
    printf("%s", label);
    for (int r = 0; r < kMessageDropReasons; ++r)
        printf(" %s=%u", ReasonName(r).c_str(), counts[r]);
    printf("\n");
}

HostNetSession* CreateOrJoin()
{
    HostNetSession* s = gIndex == gHostile ? new ReplayingSession : HostNetCreate(kHostNetTcpIpProvider);
    if (!s)
        Fail("no session object");
    if (gIndex == 0) {
        if (s->Open(GameDesc(), HOSTNET_OPEN_CREATE) != DP_OK)
            Fail("create");
        return s;
    }
    uint32_t start = HostTimeMs();
    std::string port;
    while ((port = ReadShared("port.0")).empty()) {
        if (HostTimeMs() - start > kGiveUpMs)
            Fail("no creator");
        Pause(20);
    }
    unsigned creatorPort = 0;
    sscanf(port.c_str(), "%u", &creatorPort);
    setenv("TESSAROK_NET_HOSTS", ("127.0.0.1:" + std::to_string(creatorPort)).c_str(), 1);
    for (;;) {
        if (HostTimeMs() - start > kGiveUpMs)
            Fail("no session to join");
        HostSessionDesc found;
        bool any = false;
        auto take = [](const HostSessionDesc* d, uint32_t*, uint32_t, void* context) -> int {
            if (!d)
                return 0;
            *static_cast<HostSessionDesc*>(context) = *d;
            return 0;
        };
        found.instance = {};
        HostSessionDesc filter = GameDesc();
        s->EnumSessions(filter, 0, take, &found, HOSTNET_ENUM_AVAILABLE);
        for (uint8_t b : found.instance.bytes)
            any |= b != 0;
        if (any && s->Open(found, HOSTNET_OPEN_JOIN) == DP_OK)
            return s;
    }
}

// The slot table: every player's id by slot; the creator fills it as players arrive.
std::vector<HostNetId> FormTable(HostNetSession* s, HostNetId self)
{
    std::vector<HostNetId> table;
    if (gIndex == 0)
        table.push_back(self);
    uint32_t start = HostTimeMs();
    uint8_t buffer[2048];
    while (int(table.size()) < gCount || gIndex != 0) {
        if (HostTimeMs() - start > kGiveUpMs)
            Fail("slot table");
        HostNetId from = 0, to = 0;
        uint32_t size = sizeof buffer;
        HostResult r = s->Receive(&from, &to, 1, buffer, &size);
        if (r != DP_OK) {
            Pause(5);
            continue;
        }
        if (gIndex == 0) {
            HostNetSystemMessage m;
            if (from == 0 && HostNetReadSystemMessage(buffer, size, &m) && m.type == HOSTNET_SYS_CREATEPLAYER)
                table.push_back(m.id);
            continue;
        }
        if (from != 0 && size >= 2 && buffer[0] == kTableMark && buffer[1] == gCount &&
            size == 2 + 4u * uint32_t(gCount)) {
            for (int i = 0; i < gCount; ++i)
                table.push_back(uint32_t(buffer[2 + 4 * i]) | (uint32_t(buffer[3 + 4 * i]) << 8) |
                                (uint32_t(buffer[4 + 4 * i]) << 16) | (uint32_t(buffer[5 + 4 * i]) << 24));
            return table;
        }
    }
    return table;
}

void SendTable(HostNetSession* s, HostNetId self, const std::vector<HostNetId>& table)
{
    std::vector<uint8_t> m = {kTableMark, uint8_t(table.size())};
    for (HostNetId id : table)
        for (int i = 0; i < 4; ++i)
            m.push_back(uint8_t(id >> (8 * i)));
    s->Send(self, 0, 0, m.data(), uint32_t(m.size()));
}

}  // namespace

int RunSetUpPeer(int argc, char** argv);

int main(int argc, char** argv)
{
    InstallGameHooks();
    if (argc >= 2 && (strcmp(argv[1], "host") == 0 || strcmp(argv[1], "join") == 0 || strcmp(argv[1], "mission") == 0))
        return RunSetUpPeer(argc, argv);
    if (argc == 8 && strcmp(argv[6], "hostile") == 0)
        gHostile = atoi(argv[7]);
    else if (argc != 6)
        return 2;
    gIndex = atoi(argv[1]);
    gCount = atoi(argv[2]);
    gShared = argv[3];
    const uint32_t first = uint32_t(atoi(argv[4]));
    const uint32_t second = uint32_t(atoi(argv[5]));
    if (gIndex < 0 || gCount < 2 || gCount > 8 || gIndex >= gCount || gHostile >= gCount)
        return 2;
    if (!HostInit())
        return 3;
    uint32_t lockError = 0;
    int lock = HostAcquireInstanceLock("Tessarok2", &lockError);
    if (lock < 0)
        Fail("instance lock");

    CreatePlayers();
    HostNetSession* session = CreateOrJoin();
    HostNetId self = 0;
    std::string name = "peer" + std::to_string(gIndex);
    uint8_t data[44] = {};
    if (session->CreatePlayer(&self, name.c_str(), data, sizeof data, gIndex == 0 ? HOSTNET_PLAYER_SERVER : 0) != DP_OK)
        Fail("player");
    WriteShared("port." + std::to_string(gIndex), std::to_string(session->LocalPort()) + " " +
                                                      std::to_string(session->SessionToken()) + " " +
                                                      std::to_string(session->MemberId()) + "\n");
    std::vector<HostNetId> table = FormTable(session, self);
    int mySlot = -1;
    for (int s = 0; s < gCount; ++s) {
        auto* p = static_cast<HumanPlayer*>(gPlayers[s]);
        p->SetIdentity(int32_t(table[size_t(s)]), ("peer" + std::to_string(s)).c_str(), nullptr);
        p->Activate();
        if (table[size_t(s)] == self)
            mySlot = s;
    }
    if (mySlot < 0)
        Fail("own slot");

    gDirectPlay = session;
    gSessionOpen = 1;
    gLocalDpid = int32_t(self);
    gLocalPlayer = gPlayers[mySlot];
    gHostPlayer = gPlayers[0];
    gIsMultiplayer = 1;
    gIsHost = mySlot == 0;
    gSessionState = kSessionMission;
    gGameClockBase = HostTimeMs();
    // The numbered messages are the packet layer's test traffic: recorded, not applied. Beside
    // a hostile peer, the honest ones apply what they receive.
    auto* net = new RecordingNetGame(gLinkBaud, gLinkLatency);
    const bool hostile = gIndex == gHostile, honest = gHostile >= 0 && !hostile;
    net->m_applyReceived = honest;
    gNetGame = net;
    // An honest peer's world as it stands before the hostile peer's traffic can arrive.
    const std::string worldBefore = NetDigestLine(0);
    if (honest)
        WriteShared("ready." + std::to_string(gIndex), "done\n");
    uint32_t expectedDrops[kMessageDropReasons] = {};
    std::vector<uint32_t> hostileUpTo(size_t(gCount), 0);   // the last reliable number of the traffic
    int attackStage = 0;   // 1: sent, 2: replayed
    uint32_t replayedAt = 0;

    std::vector<uint32_t> sent(size_t(gCount), 0), expected(size_t(gCount), 0), lastUnreliable(size_t(gCount), 0);
    std::vector<uint32_t> unreliableSent(size_t(gCount), 1);
    uint32_t start = HostTimeMs(), lastTable = 0;
    int32_t lastFillTick = -1;
    bool killed = false, said1 = false, said2 = false;
    long received = 0, unreliableReceived = 0;
    while (!Exists("stop")) {
        if (HostTimeMs() - start > kGiveUpMs)
            Fail("timed out");
        if (mySlot == 0 && HostTimeMs() - lastTable > 200) {
            lastTable = HostTimeMs();
            SendTable(session, self, table);
        }
        killed = killed || Exists("kill");
        uint32_t target = killed ? first + second : first;
        gGameTick = GetRealGameTick();
        for (int s = 0; s < gCount; ++s) {
            if (s == mySlot || (killed && s == 0))
                continue;
            // A few at a time, as a mission's messages come.
            PlayerNetRecord* r = gPlayerNetRecords[s];
            for (int k = 0; k < 2 && sent[size_t(s)] < target && (!r || r->queueCount < 200); ++k) {
                std::vector<uint8_t> m = Numbered(21, mySlot, sent[size_t(s)]);
                if (!QueuePacket(s, uint32_t(m.size()), m.data(), kQueueReliable))
                    break;
                ++sent[size_t(s)];
                r = gPlayerNetRecords[s];
            }
        }
        if (hostile && attackStage == 0) {
            bool ready = true;
            for (int i = 0; i < gCount; ++i)
                ready = ready && (i == gIndex || Exists("ready." + std::to_string(i)));
            if (ready) {
                // The same for every honest peer, but for the slot named as its own.
                for (int s = 0; s < gCount; ++s) {
                    if (s == mySlot)
                        continue;
                    const bool count = s == (mySlot == 0 ? 1 : 0);
                    for (const HostileMessage& m : HostileTraffic(mySlot, s, mySlot == 0)) {
                        if (!QueuePacket(s, uint32_t(m.bytes.size()), m.bytes.data(), kQueueReliable))
                            Fail("hostile traffic not queued");
                        expectedDrops[m.reason] += count ? 1 : 0;
                    }
                    hostileUpTo[size_t(s)] = gPlayerNetRecords[s]->reliableOut;
                }
                attackStage = 1;
            }
        }
        if (hostile && attackStage == 1) {
            // Once nothing of it waits for an acknowledgement (the trickle may).
            bool acknowledged = true;
            for (int s = 0; s < gCount; ++s)
                for (int i = 0; s != mySlot && gPlayerNetRecords[s] && i < gPlayerNetRecords[s]->queueCount; ++i)
                    acknowledged = acknowledged && (!(gPlayerNetRecords[s]->queue[i].flags & RECORD_RELIABLE) ||
                                                    gPlayerNetRecords[s]->queue[i].sequence > hostileUpTo[size_t(s)]);
            if (acknowledged) {
                // Every packet again, with the sequence numbers the receivers have seen.
                static_cast<ReplayingSession*>(session)->Replay();
                attackStage = 2;
                replayedAt = HostTimeMs();
            }
        }
        if (hostile && attackStage == 2 && replayedAt && HostTimeMs() - replayedAt > 1500) {
            replayedAt = 0;
            WriteShared("attacked." + std::to_string(gIndex), "done\n");
        }
        // Once a send interval: an unreliable counter and a reliable trickle, which lets
        // losses show even when the numbered messages are all out. Where honest peers apply
        // what they receive, the trickle is a rearm of no object, which changes nothing.
        if (gGameTick / kSendPassTicks != lastFillTick) {
            lastFillTick = gGameTick / kSendPassTicks;
            for (int s = 0; s < gCount; ++s) {
                if (s == mySlot || (killed && s == 0))
                    continue;
                if (gHostile >= 0) {
                    uint8_t rearm[12] = {'H', 44};
                    QueuePacket(s, sizeof rearm, rearm, kQueueReliable);
                    continue;
                }
                std::vector<uint8_t> u = Numbered(2, mySlot, unreliableSent[size_t(s)]++);
                QueuePacket(s, uint32_t(u.size()), u.data(), kQueueUnreliable);
                uint8_t filler[8] = {'H', 30, 0, 0, 0, 0, 0, 0};
                QueuePacket(s, sizeof filler, filler, kQueueReliable);
            }
        }
        gNetGame->Service();
        gNetGame->ExecuteBundles();
        CheckPlayerTimeouts();
        // (The hostile peer's messages are the honest peers' to judge.)
        for (const std::vector<uint8_t>& t : gHostile < 0 ? net->m_receivedTicks : std::vector<std::vector<uint8_t>>{}) {
            int from = t.size() > 4 ? t[4] : -1;
            if (t[1] == 21) {
                if (from < 0 || from >= gCount || from == mySlot)
                    Fail("message from a slot that does not send");
                if (NumberIn(t) != expected[size_t(from)]) {
                    fprintf(stderr, "peer %d: from %d got %u, wanted %u\n", gIndex, from, NumberIn(t),
                            expected[size_t(from)]);
                    Fail("out of order or twice");
                }
                ++expected[size_t(from)];
                ++received;
            } else if (t[1] == 2) {
                if (from < 0 || from >= gCount || NumberIn(t) <= lastUnreliable[size_t(from)])
                    Fail("stale unreliable message");
                lastUnreliable[size_t(from)] = NumberIn(t);
                ++unreliableReceived;
            }
        }
        net->m_receivedTicks.clear();
        bool all1 = true, all2 = true;
        for (int s = 0; s < gCount; ++s) {
            if (s == mySlot)
                continue;
            all1 = all1 && expected[size_t(s)] >= first;
            if (s != 0)
                all2 = all2 && expected[size_t(s)] >= first + second;
        }
        if (all1 && !said1) {
            said1 = true;
            WriteShared("phase1." + std::to_string(gIndex), "done\n");
        }
        if (killed && all2 && !said2) {
            said2 = true;
            WriteShared("phase2." + std::to_string(gIndex), "done\n");
        }
        Pause(4);
    }
    printf("result %d ok received %ld unreliable %ld drops", gIndex, received, unreliableReceived);
    for (int r = 0; r < kNetDropReasons; ++r)
        printf(" %s=%u", HostNetDropName(r), session->DropCount(r));
    printf("\n");
    if (hostile)
        PrintDrops("expect", expectedDrops);
    if (honest) {
        PrintDrops("messages", gMessageDrops);
        printf("world %s paused %d\n", NetDigestLine(0) == worldBefore ? "same" : "changed", gGamePaused);
        if (NetDigestLine(0) != worldBefore)
            printf("before %s\nafter  %s\n", worldBefore.c_str(), NetDigestLine(0).c_str());
    }
    fflush(stdout);
    delete gNetGame;
    gNetGame = nullptr;
    session->Release();
    gDirectPlay = nullptr;
    DeletePlayers();
    HostReleaseInstanceLock(lock);
    return 0;
}
