// The UDP session service, several sessions of one process on loopback: creating, listing
// and joining sessions, players and their system messages, messages between players, a
// member going silent, the creator leaving, refused joins, the impairment hook, and bad
// datagrams dropped and counted by reason.
#include "host/hostnet.h"

#include "content/kitfile.h"
#include "host/hosttime.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

const HostGuid kApp = {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}};

struct Got {
    HostNetId from;
    HostNetId to;
    std::vector<uint8_t> bytes;
};

struct Peer {
    HostNetSession* s = nullptr;
    HostNetId player = 0;
    std::vector<Got> got;

    std::vector<HostNetSystemMessage> System(uint32_t type) const
    {
        std::vector<HostNetSystemMessage> out;
        for (const Got& g : got) {
            HostNetSystemMessage m;
            if (g.from == 0 && HostNetReadSystemMessage(g.bytes.data(), uint32_t(g.bytes.size()), &m) &&
                m.type == type)
                out.push_back(m);
        }
        return out;
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> out;
        for (const Got& g : got)
            if (g.from != 0)
                out.emplace_back(g.bytes.begin(), g.bytes.end());
        return out;
    }
};

class HostNetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("TESSAROK_NET_PORT", "0", 1);
        unsetenv("TESSAROK_NET_IMPAIR");
        unsetenv("TESSAROK_NET_HOSTS");
    }
    void TearDown() override
    {
        for (auto& p : m_peers)
            if (p->s)
                p->s->Release();
        unsetenv("TESSAROK_NET_PORT");
        unsetenv("TESSAROK_NET_HOSTS");
    }

    static HostSessionDesc Desc(const char* name)
    {
        HostSessionDesc d;
        d.flags = HOSTNET_SESSION_KEEPALIVE | HOSTNET_SESSION_MIGRATEHOST;
        d.application = kApp;
        d.maxPlayers = 11;
        snprintf(d.name, sizeof d.name, "%s", name);
        return d;
    }

    Peer& Create(const char* name)
    {
        m_peers.push_back(std::make_unique<Peer>());
        Peer& p = *m_peers.back();
        p.s = HostNetCreate(kHostNetTcpIpProvider);
        EXPECT_NE(p.s, nullptr);
        EXPECT_EQ(p.s->Open(Desc(name), HOSTNET_OPEN_CREATE), DP_OK);
        EXPECT_NE(p.s->LocalPort(), 0);
        return p;
    }

    // The sessions a new session object finds by asking the given port.
    static std::vector<HostSessionDesc> List(HostNetSession* s, uint16_t port, uint32_t flags = HOSTNET_ENUM_AVAILABLE)
    {
        setenv("TESSAROK_NET_HOSTS", ("127.0.0.1:" + std::to_string(port)).c_str(), 1);
        std::vector<HostSessionDesc> found;
        HostSessionDesc filter;
        filter.application = kApp;
        auto collect = [](const HostSessionDesc* d, uint32_t*, uint32_t flags, void* context) -> int {
            if (d)
                static_cast<std::vector<HostSessionDesc>*>(context)->push_back(*d);
            else
                EXPECT_EQ(flags, HOSTNET_ENUM_TIMEDOUT);
            return 1;
        };
        EXPECT_EQ(s->EnumSessions(filter, 0, collect, &found, flags), DP_OK);
        return found;
    }

    // A new session object that lists the sessions at port and joins the first.
    Peer& Join(uint16_t port, HostResult expected = DP_OK)
    {
        m_peers.push_back(std::make_unique<Peer>());
        Peer& p = *m_peers.back();
        p.s = HostNetCreate(kHostNetTcpIpProvider);
        // A listing is asked once per call: over a lossy link it may take a few.
        std::vector<HostSessionDesc> found;
        for (int attempt = 0; attempt < 20 && found.empty(); ++attempt)
            found = List(p.s, port);
        EXPECT_EQ(found.size(), 1u);
        if (!found.empty()) {
            EXPECT_EQ(p.s->Open(found[0], HOSTNET_OPEN_JOIN), expected);
        }
        return p;
    }

    // Lets every session run for ms of the clock, collecting what each receives.
    void Settle(uint32_t ms, const std::vector<Peer*>& skip = {})
    {
        uint32_t start = HostTimeMs();
        do {
            for (auto& p : m_peers) {
                bool skipped = false;
                for (Peer* s : skip)
                    skipped |= s == p.get();
                if (!p->s || skipped)
                    continue;
                uint8_t buffer[kHostNetMaxMessage + 256];
                for (;;) {
                    Got g;
                    uint32_t size = sizeof buffer;
                    if (p->s->Receive(&g.from, &g.to, 1, buffer, &size) != DP_OK)
                        break;
                    g.bytes.assign(buffer, buffer + size);
                    p->got.push_back(std::move(g));
                }
            }
            HostSleep(5);
        } while (HostTimeMs() - start < ms);
    }

    void MakePlayer(Peer& p, const char* name, uint8_t tag)
    {
        uint8_t data[44] = {};
        data[0] = tag;
        ASSERT_EQ(p.s->CreatePlayer(&p.player, name, data, sizeof data, 0), DP_OK);
        EXPECT_NE(p.player, 0u);
        EXPECT_NE(p.player, 0xFFFFFFFFu);
    }

    // A session of the named players: the first creates it, the others join; each makes its
    // player and the members settle.
    std::vector<Peer*> Meet(const char* session, const std::vector<const char*>& names)
    {
        std::vector<Peer*> peers = {&Create(session)};
        for (size_t i = 1; i < names.size(); ++i)
            peers.push_back(&Join(peers[0]->s->LocalPort()));
        for (size_t i = 0; i < names.size(); ++i)
            MakePlayer(*peers[i], names[i], uint8_t(i));
        Settle(300);
        return peers;
    }

    static HostResult Say(Peer& from, HostNetId to, const std::string& text)
    {
        return from.s->Send(from.player, to, 0, text.data(), uint32_t(text.size()));
    }

    std::vector<std::unique_ptr<Peer>> m_peers;
};

TEST_F(HostNetTest, OneProviderForTcpIp)
{
    std::vector<std::string> names;
    HostNetEnumProviders(
        [](const HostGuid& g, const char* name, void* context) -> int {
            EXPECT_TRUE(g == kHostNetTcpIpProvider);
            static_cast<std::vector<std::string>*>(context)->push_back(name);
            return 1;
        },
        &names);
    EXPECT_EQ(names, std::vector<std::string>{"TCP/IP"});
    HostGuid other = kHostNetTcpIpProvider;
    other.bytes[0] ^= 1;
    EXPECT_EQ(HostNetCreate(other), nullptr);
}

TEST_F(HostNetTest, EightSessionsMeetAndTalk)
{
    Peer& host = Create("Friday");
    MakePlayer(host, "host", 0);
    std::vector<HostSessionDesc> found = List(host.s, host.s->LocalPort());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_STREQ(found[0].name, "Friday");
    EXPECT_EQ(found[0].flags, HOSTNET_SESSION_KEEPALIVE | HOSTNET_SESSION_MIGRATEHOST);
    EXPECT_EQ(found[0].maxPlayers, 11u);
    EXPECT_EQ(found[0].currentPlayers, 1u);

    for (int i = 1; i < 8; ++i)
        Join(host.s->LocalPort());
    Settle(300);
    for (int i = 1; i < 8; ++i) {
        Peer& p = *m_peers[i];
        EXPECT_EQ(p.s->MemberId(), uint32_t(i + 1));
        EXPECT_EQ(p.s->SessionToken(), host.s->SessionToken());
        EXPECT_FALSE(p.s->HoldsHostRole());
        std::string name = "p" + std::to_string(i);
        MakePlayer(p, name.c_str(), uint8_t(i));
        Settle(50);
    }
    EXPECT_TRUE(host.s->HoldsHostRole());
    Settle(300);

    // Each hears "player created" for every player made after it joined, with its data.
    for (int i = 0; i < 8; ++i) {
        std::vector<HostNetSystemMessage> made = m_peers[i]->System(HOSTNET_SYS_CREATEPLAYER);
        // Everyone joined before the six others made theirs; the host's own was made first.
        EXPECT_EQ(made.size(), size_t(i == 0 ? 7 : 6)) << i;
        for (const HostNetSystemMessage& m : made) {
            EXPECT_EQ(m.dataSize, 44u);
            EXPECT_EQ(m.data[0], uint8_t(m.id >> 8) - 1);
            EXPECT_EQ(std::string(m.name), "p" + std::to_string(m.data[0]));
        }
        m_peers[i]->got.clear();
    }
    HostSessionDesc now;
    ASSERT_EQ(m_peers[5]->s->GetSessionDesc(&now), DP_OK);
    EXPECT_EQ(now.currentPlayers, 8u);

    // Everyone to everyone else, and one to one.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(Say(*m_peers[i], 0, "all from " + std::to_string(i)), DP_OK);
    EXPECT_EQ(Say(*m_peers[3], m_peers[6]->player, "just six"), DP_OK);
    Settle(100);
    for (int i = 0; i < 8; ++i) {
        std::vector<std::string> texts = m_peers[i]->Texts();
        EXPECT_EQ(texts.size(), size_t(i == 6 ? 8 : 7)) << i;
        for (const Got& g : m_peers[i]->got)
            EXPECT_EQ(g.to, m_peers[i]->player);
    }
    EXPECT_EQ(m_peers[6]->Texts().back(), "just six");

    // A player leaves: everyone else hears it once.
    ASSERT_EQ(m_peers[4]->s->DestroyPlayer(m_peers[4]->player), DP_OK);
    EXPECT_EQ(m_peers[4]->s->DestroyPlayer(m_peers[4]->player), DPERR_INVALIDPLAYER);
    for (auto& p : m_peers)
        p->got.clear();
    Settle(300);
    for (int i = 0; i < 8; ++i) {
        std::vector<HostNetSystemMessage> gone = m_peers[i]->System(HOSTNET_SYS_DESTROYPLAYER);
        ASSERT_EQ(gone.size(), size_t(i == 4 ? 0 : 1)) << i;
        if (i != 4) {
            EXPECT_EQ(gone[0].id, m_peers[4]->player);
        }
    }
    EXPECT_EQ(Say(*m_peers[1], m_peers[4]->player, "to nobody"), DPERR_INVALIDPLAYER);
    for (auto& p : m_peers)
        for (int reason : {kNetDropHeader, kNetDropVersion, kNetDropSender, kNetDropLength})
            EXPECT_EQ(p->s->DropCount(reason), 0u) << HostNetDropName(reason);
}

// The host's player carries the server flag to members that joined before it was made and
// after; players nobody made are unknown.
TEST_F(HostNetTest, EveryMemberKnowsTheServerPlayer)
{
    Peer& host = Create("flags");
    Peer& early = Join(host.s->LocalPort());
    uint8_t data[44] = {};
    ASSERT_EQ(host.s->CreatePlayer(&host.player, "host", data, sizeof data, HOSTNET_PLAYER_SERVER), DP_OK);
    Peer& late = Join(host.s->LocalPort());
    MakePlayer(early, "early", 1);
    MakePlayer(late, "late", 2);
    Settle(300);
    struct Case {
        Peer* asker;
        HostNetId player;
        HostResult result;
        uint32_t flags;
    };
    const Case cases[] = {
        {&host, host.player, DP_OK, HOSTNET_PLAYER_SERVER}, {&early, host.player, DP_OK, HOSTNET_PLAYER_SERVER},
        {&late, host.player, DP_OK, HOSTNET_PLAYER_SERVER}, {&host, early.player, DP_OK, 0},
        {&late, early.player, DP_OK, 0},                    {&early, 0x4444, DPERR_INVALIDPLAYER, 77},
    };
    for (const Case& c : cases) {
        uint32_t flags = 77;
        EXPECT_EQ(c.asker->s->GetPlayerFlags(c.player, &flags), c.result) << c.player;
        EXPECT_EQ(flags, c.flags) << c.player;
    }
    EXPECT_EQ(host.s->GetPlayerFlags(host.player, nullptr), DPERR_INVALIDPARAMS);
}

TEST_F(HostNetTest, SendsAreCheckedBeforeAnythingLeaves)
{
    std::unique_ptr<HostNetSession, void (*)(HostNetSession*)> closed(HostNetCreate(kHostNetTcpIpProvider),
                                                                      [](HostNetSession* s) { s->Release(); });
    EXPECT_EQ(closed->Send(1, 0, 0, "x", 1), DPERR_INVALIDOBJECT);
    HostNetId id = 0;
    EXPECT_EQ(closed->CreatePlayer(&id, "x", nullptr, 0, 0), DPERR_NOCONNECTION);

    std::vector<Peer*> peers = Meet("checks", {"host", "guest"});
    Peer &host = *peers[0], &guest = *peers[1];
    std::vector<uint8_t> big(kHostNetMaxMessage + 1, 7);
    EXPECT_EQ(host.s->Send(host.player, 0, 0, big.data(), uint32_t(big.size())), DPERR_INVALIDPARAMS);
    EXPECT_EQ(host.s->Send(host.player, 0, 0, big.data(), 0), DPERR_INVALIDPARAMS);
    EXPECT_EQ(host.s->Send(guest.player, 0, 0, "x", 1), DPERR_INVALIDPLAYER);   // not a local player
    EXPECT_EQ(host.s->Send(host.player, 0x7777, 0, "x", 1), DPERR_INVALIDPLAYER);
    EXPECT_EQ(host.s->Send(host.player, guest.player, 0, big.data(), kHostNetMaxMessage), DP_OK);
    uint8_t data[kHostNetMaxPlayerData + 1] = {};
    EXPECT_EQ(host.s->CreatePlayer(&id, "big", data, sizeof data, 0), DPERR_INVALIDPARAMS);

    // A message too long for the caller's buffer is dropped, and the next comes through.
    EXPECT_EQ(Say(host, guest.player, "next"), DP_OK);
    Settle(50, {&guest});
    uint8_t small[16];
    uint32_t size = sizeof small;
    HostNetId from = 0, to = 0;
    EXPECT_EQ(guest.s->Receive(&from, &to, 1, small, &size), DPERR_BUFFERTOOSMALL);
    EXPECT_EQ(size, kHostNetMaxMessage);
    size = sizeof small;
    ASSERT_EQ(guest.s->Receive(&from, &to, 1, small, &size), DP_OK);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(small), size), "next");
    EXPECT_EQ(from, host.player);
    EXPECT_EQ(guest.s->DropCount(kNetDropQueue), 1u);
    size = sizeof small;
    EXPECT_EQ(guest.s->Receive(&from, &to, 1, small, &size), DPERR_NOMESSAGES);
}

TEST_F(HostNetTest, ASilentMemberIsGoneForTheOthersAfterThirtySeconds)
{
    std::vector<Peer*> peers = Meet("keepalive", {"host", "a", "quiet"});
    Peer &host = *peers[0], &a = *peers[1], &quiet = *peers[2];
    for (auto& p : m_peers)
        p->got.clear();
    // The quiet one stops answering; the others keep talking with each other.
    Settle(kHostNetKeepAliveMs - 2000, {&quiet});
    EXPECT_TRUE(host.System(HOSTNET_SYS_DESTROYPLAYER).empty());
    Settle(3000, {&quiet});
    for (Peer* p : {&host, &a}) {
        std::vector<HostNetSystemMessage> gone = p->System(HOSTNET_SYS_DESTROYPLAYER);
        ASSERT_EQ(gone.size(), 1u);
        EXPECT_EQ(gone[0].id, quiet.player);
    }
    // The two that kept talking still have each other.
    EXPECT_EQ(Say(a, host.player, "still here"), DP_OK);
    Settle(50, {&quiet});
    EXPECT_EQ(host.Texts().back(), "still here");
    EXPECT_EQ(Say(a, quiet.player, "gone"), DPERR_INVALIDPLAYER);
}

TEST_F(HostNetTest, TheSessionOutlivesItsCreator)
{
    std::vector<Peer*> peers = Meet("migrate", {"host", "second", "third"});
    Peer &host = *peers[0], &second = *peers[1], &third = *peers[2];
    HostNetId creatorPlayer = host.player;
    host.s->Release();
    host.s = nullptr;
    Settle(200);
    for (Peer* p : {&second, &third}) {
        std::vector<HostNetSystemMessage> gone = p->System(HOSTNET_SYS_DESTROYPLAYER);
        ASSERT_EQ(gone.size(), 1u);
        EXPECT_EQ(gone[0].id, creatorPlayer);
    }
    // The oldest member now holds the host role: it answers listings and takes joins.
    EXPECT_TRUE(second.s->HoldsHostRole());
    EXPECT_FALSE(third.s->HoldsHostRole());
    Peer& late = Join(second.s->LocalPort());
    EXPECT_EQ(late.s->MemberId(), 4u);
    MakePlayer(late, "late", 3);
    Settle(300);
    EXPECT_EQ(third.System(HOSTNET_SYS_CREATEPLAYER).back().id, late.player);
    EXPECT_EQ(Say(late, third.player, "hello"), DP_OK);
    EXPECT_EQ(Say(third, late.player, "welcome"), DP_OK);
    Settle(50);
    EXPECT_EQ(third.Texts().back(), "hello");
    EXPECT_EQ(late.Texts().back(), "welcome");
}

TEST_F(HostNetTest, JoinsThatTheSessionRefuses)
{
    Peer& host = Create("small");
    HostSessionDesc d = Desc("small");
    d.maxPlayers = 2;
    ASSERT_EQ(host.s->SetSessionDesc(d), DP_OK);
    MakePlayer(host, "host", 0);
    Peer& second = Join(host.s->LocalPort());
    MakePlayer(second, "second", 1);
    Settle(100);
    // Full: not listed as available, listed with all, and a join is refused.
    auto probe = std::unique_ptr<HostNetSession, void (*)(HostNetSession*)>(HostNetCreate(kHostNetTcpIpProvider),
                                                                            [](HostNetSession* s) { s->Release(); });
    EXPECT_TRUE(List(probe.get(), host.s->LocalPort()).empty());
    std::vector<HostSessionDesc> all = List(probe.get(), host.s->LocalPort(), HOSTNET_ENUM_ALL);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].currentPlayers, 2u);
    EXPECT_EQ(probe->Open(all[0], HOSTNET_OPEN_JOIN), DPERR_CANTADDPLAYER);
    HostNetId id = 0;
    EXPECT_EQ(host.s->CreatePlayer(&id, "third", nullptr, 0, 0), DPERR_CANTADDPLAYER);

    // Joins disabled: the change reaches the other member too.
    d.maxPlayers = 11;
    d.flags |= HOSTNET_SESSION_JOINDISABLED;
    ASSERT_EQ(host.s->SetSessionDesc(d), DP_OK);
    Settle(100);
    HostSessionDesc seen;
    ASSERT_EQ(second.s->GetSessionDesc(&seen), DP_OK);
    EXPECT_EQ(seen.flags & HOSTNET_SESSION_JOINDISABLED, HOSTNET_SESSION_JOINDISABLED);
    EXPECT_EQ(probe->Open(all[0], HOSTNET_OPEN_JOIN), DPERR_NOSESSIONS);

    // A session that was never listed is not joined.
    HostSessionDesc unknown = all[0];
    unknown.instance.bytes[3] ^= 0x55;
    EXPECT_EQ(probe->Open(unknown, HOSTNET_OPEN_JOIN), DPERR_NOSESSIONS);
}

TEST_F(HostNetTest, ImpairmentSettings)
{
    std::unique_ptr<HostNetSession, void (*)(HostNetSession*)> s(HostNetCreate(kHostNetTcpIpProvider),
                                                                 [](HostNetSession* x) { x->Release(); });
    const char* good[] = {"",
                          "drop=0.2;dup=0.1;reorder=0.2;delay=40;seed=7",
                          "drop=1",
                          "seed=3|to=127.0.0.1:5000;drop=0.5;delay=10",
                          "delay=0;"};
    for (const char* t : good)
        EXPECT_TRUE(s->SetImpairment(t)) << t;
    const char* bad[] = {"drop=2", "drop=-0.1", "loss=0.1", "drop", "delay=x", "to=nowhere;drop=1",
                         "to=127.0.0.1:0;drop=1", "delay=999999", "seed="};
    for (const char* t : bad)
        EXPECT_FALSE(s->SetImpairment(t)) << t;
}

TEST_F(HostNetTest, ImpairedLinksStillFormTheSessionAndDuplicateOrLoseGameMessages)
{
    setenv("TESSAROK_NET_IMPAIR", "drop=0.3;dup=0.2;reorder=0.3;delay=10;seed=11", 1);
    Peer& host = Create("rough");
    Peer& guest = Join(host.s->LocalPort());
    MakePlayer(host, "host", 0);
    MakePlayer(guest, "guest", 1);
    unsetenv("TESSAROK_NET_IMPAIR");
    Settle(2000);
    // The service's own records came through in spite of the losses.
    ASSERT_EQ(host.System(HOSTNET_SYS_CREATEPLAYER).size(), 1u);
    HostSessionDesc d;
    ASSERT_EQ(guest.s->GetSessionDesc(&d), DP_OK);
    EXPECT_EQ(d.currentPlayers, 2u);

    // Game messages are not resent: everything lost stays lost, a duplicate arrives twice.
    ASSERT_TRUE(host.s->SetImpairment("drop=1"));
    for (int i = 0; i < 20; ++i)
        Say(host, guest.player, "lost");
    Settle(100);
    EXPECT_TRUE(guest.Texts().empty());
    ASSERT_TRUE(host.s->SetImpairment("dup=1"));
    Say(host, guest.player, "twice");
    Settle(100);
    EXPECT_EQ(guest.Texts(), (std::vector<std::string>{"twice", "twice"}));

    // Only towards one destination.
    Peer& third = Join(host.s->LocalPort());
    MakePlayer(third, "third", 2);
    Settle(300);
    ASSERT_TRUE(host.s->SetImpairment(("to=127.0.0.1:" + std::to_string(guest.s->LocalPort()) + ";drop=1").c_str()));
    guest.got.clear();
    third.got.clear();
    Say(host, 0, "everyone");
    Settle(100);
    EXPECT_TRUE(guest.Texts().empty());
    EXPECT_EQ(third.Texts(), std::vector<std::string>{"everyone"});
}

// A machine that joined knows every player of the session as soon as it is in: a player's
// messages that arrive before its record (lost once, resent) wait for it and follow its
// "player created", in their order, where they were dropped as from an unknown player.
TEST_F(HostNetTest, MessagesThatOvertakeTheirPlayersRecordWaitForIt)
{
    Peer& host = Create("overtaken");
    Peer& guest = Join(host.s->LocalPort());
    MakePlayer(guest, "guest", 1);
    Settle(100);
    const std::string toGuest = "to=127.0.0.1:" + std::to_string(guest.s->LocalPort()) + ";drop=1";
    ASSERT_TRUE(host.s->SetImpairment(toGuest.c_str()));
    // The host's new player's record to the guest is lost, and so is its first resend; the
    // next resend is 200 ms away.
    MakePlayer(host, "host", 0);
    Settle(20, {&guest});
    ASSERT_TRUE(host.s->SetImpairment(""));
    for (const char* text : {"first", "second"})
        ASSERT_EQ(Say(host, 0, text), DP_OK);
    ASSERT_EQ(Say(host, guest.player, "third"), DP_OK);
    Settle(600);
    EXPECT_EQ(guest.Texts(), (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_EQ(guest.s->DropCount(kNetDropUnknown), 0u);
    // The host's player was announced before anything it said.
    ASSERT_EQ(guest.System(HOSTNET_SYS_CREATEPLAYER).size(), 1u);
    EXPECT_EQ(guest.System(HOSTNET_SYS_CREATEPLAYER)[0].id, host.player);
    size_t created = guest.got.size(), firstText = guest.got.size();
    for (size_t i = 0; i < guest.got.size(); ++i) {
        HostNetSystemMessage m;
        if (guest.got[i].from == 0 && created == guest.got.size() &&
            HostNetReadSystemMessage(guest.got[i].bytes.data(), uint32_t(guest.got[i].bytes.size()), &m) &&
            m.type == HOSTNET_SYS_CREATEPLAYER)
            created = i;
        if (guest.got[i].from == host.player && firstText == guest.got.size())
            firstText = i;
    }
    EXPECT_LT(created, firstText);
}

// A listing asks again while it listens: over links that lose half the datagrams each way
// (a quarter of the request-answer pairs get through) most calls still find the session,
// where a single request would find it in about one call of four.
TEST_F(HostNetTest, AListingOverLossyLinksAsksAgainWhileItListens)
{
    Peer& host = Create("lossy");
    ASSERT_TRUE(host.s->SetImpairment("drop=0.5;seed=3"));
    int found = 0;
    const int calls = 20;
    for (int i = 0; i < calls; ++i) {
        // A new session object each time: nothing heard before counts.
        HostNetSession* lister = HostNetCreate(kHostNetTcpIpProvider);
        ASSERT_NE(lister, nullptr);
        ASSERT_TRUE(lister->SetImpairment(("drop=0.5;seed=" + std::to_string(100 + i)).c_str()));
        found += List(lister, host.s->LocalPort()).size() == 1;
        lister->Release();
    }
    EXPECT_GE(found, 14) << found << " of " << calls;
}

// A datagram as the wire format has it.
std::vector<uint8_t> Datagram(uint8_t kind, uint32_t token, uint32_t sender, const std::vector<uint8_t>& body,
                              uint8_t version = 1, uint8_t mark = 'T')
{
    kit::Bytes b;
    b.U8(mark);
    b.U8('2');
    b.U8(version);
    b.U8(kind);
    b.U32(token);
    b.U32(sender);
    b.Raw(body.data(), body.size());
    return b.Data();
}

TEST_F(HostNetTest, BadDatagramsAreDroppedAndCountedByReason)
{
    std::vector<Peer*> peers = Meet("target", {"host", "guest", "gone"});
    Peer &host = *peers[0], &guest = *peers[1], &gone = *peers[2];
    uint32_t token = host.s->SessionToken();
    uint32_t guestId = guest.s->MemberId();
    // A member whose machine went quiet without a word: the host still knows it, and a
    // sender that took over its port speaks in its name. Its next record is its second.
    const uint32_t goneId = gone.s->MemberId();
    const uint16_t gonePort = gone.s->LocalPort();
    ASSERT_TRUE(gone.s->SetImpairment("drop=1"));
    gone.s->Release();
    gone.s = nullptr;
    auto memberAdded = [&](uint32_t id, uint32_t highest) {
        kit::Bytes record;
        record.U32(2);
        record.U8(1);
        record.U32(id);
        record.U32(0x7F000001);
        record.U16(4000);
        record.U32(highest);
        return Datagram(6, token, goneId, record.Data());
    };
    kit::Bytes data;
    data.U32(guest.player);
    data.U32(host.player);
    data.Raw("hi", 2);
    kit::Bytes badName;   // a listing answer whose name claims more bytes than a name holds
    badName.Zeros(4 + 16 + 16 + 4 + 4);
    badName.U8(200);
    badName.Zeros(200);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int reason;
        uint16_t fromPort = 0;   // 0: a stranger's socket
    };
    const Case cases[] = {
        {"short", {'T', '2', 1, 11, 0, 0}, kNetDropShort},
        {"long", std::vector<uint8_t>(kHostNetMaxDatagram + 1, 0), kNetDropLong},
        {"not our mark", Datagram(11, token, guestId, data.Data(), 1, 'X'), kNetDropHeader},
        {"unknown kind", Datagram(99, token, guestId, data.Data()), kNetDropHeader},
        {"wrong version", Datagram(11, token, guestId, data.Data(), 2), kNetDropVersion},
        {"wrong token", Datagram(11, token ^ 0x100, guestId, data.Data()), kNetDropToken},
        {"known id, other address", Datagram(11, token, guestId, data.Data()), kNetDropSender},
        {"unknown id", Datagram(11, token, 99, data.Data()), kNetDropUnknown},
        {"join answer nobody asked for", Datagram(4, token, 1, std::vector<uint8_t>(40, 0)), kNetDropUnknown},
        {"listing request cut short", Datagram(1, 0, 0, {1, 2, 3}), kNetDropLength},
        {"join request cut short", Datagram(3, 0, 0, std::vector<uint8_t>(17, 0)), kNetDropLength},
        {"listing answer with a long name", Datagram(2, 0, 1, badName.Data()), kNetDropLength},
        {"a member added past the last id", memberAdded(0xFFFFFFFF, 9), kNetDropLength, gonePort},
        // The next id handed out would wrap to 0 and every later join fail.
        {"a member added with the highest id past the last", memberAdded(9, 0xFFFFFFFF), kNetDropLength, gonePort},
    };
    for (const Case& c : cases) {
        uint32_t before[kNetDropReasons];
        for (int r = 0; r < kNetDropReasons; ++r)
            before[r] = host.s->DropCount(r);
        ASSERT_TRUE(HostNetSendDatagram("127.0.0.1", host.s->LocalPort(), c.bytes.data(), uint32_t(c.bytes.size()),
                                        c.fromPort))
            << c.what;
        Settle(20);
        for (int r = 0; r < kNetDropReasons; ++r)
            EXPECT_EQ(host.s->DropCount(r) - before[r], r == c.reason ? 1u : 0u)
                << c.what << ": " << HostNetDropName(r);
    }
    EXPECT_TRUE(host.Texts().empty());
    // Every kind with the right token and a random body of every length, in the names of
    // nobody and of the guest: dropped or ignored, never read past its end.
    std::mt19937 rng(17);
    for (int i = 0; i < 600; ++i) {
        std::vector<uint8_t> body(rng() % 80);
        for (uint8_t& b : body)
            b = uint8_t(rng() % 4 ? rng() : 0);
        uint32_t sender = i % 3 == 0 ? 0 : i % 3 == 1 ? guestId : 1;
        std::vector<uint8_t> d = Datagram(uint8_t(1 + i % 11), i % 2 ? token : 0, sender, body);
        HostNetSendDatagram("127.0.0.1", host.s->LocalPort(), d.data(), uint32_t(d.size()));
        if (i % 50 == 0)
            Settle(5);
    }
    Settle(20);
    EXPECT_TRUE(host.Texts().empty());
    // The session goes on as before, and still takes a new member under the next id.
    EXPECT_EQ(Say(guest, host.player, "fine"), DP_OK);
    Settle(50);
    EXPECT_EQ(host.Texts(), std::vector<std::string>{"fine"});
    Peer& late = Join(host.s->LocalPort());
    EXPECT_EQ(late.s->MemberId(), goneId + 1);
}

}  // namespace

namespace {

TEST(HostNetSystemMessageTest, OnlyWholeRecordsRead)
{
    kit::Bytes made;
    made.U32(HOSTNET_SYS_CREATEPLAYER);
    made.U32(0x201);
    made.U32(HOSTNET_PLAYER_SERVER);
    made.U32(3);
    made.Raw("abc", 3);
    made.U32(4);
    made.Raw("Kate", 4);
    HostNetSystemMessage m;
    ASSERT_TRUE(HostNetReadSystemMessage(made.Data().data(), uint32_t(made.Size()), &m));
    EXPECT_EQ(m.id, 0x201u);
    EXPECT_EQ(m.flags, HOSTNET_PLAYER_SERVER);
    EXPECT_EQ(m.dataSize, 3u);
    EXPECT_STREQ(m.name, "Kate");
    for (size_t cut = 0; cut < made.Size(); ++cut)
        EXPECT_FALSE(HostNetReadSystemMessage(made.Data().data(), uint32_t(cut), &m)) << cut;
    std::vector<uint8_t> longer = made.Data();
    longer.push_back(0);
    EXPECT_FALSE(HostNetReadSystemMessage(longer.data(), uint32_t(longer.size()), &m));
    std::vector<uint8_t> otherType = made.Data();
    otherType[0] = 4;
    EXPECT_FALSE(HostNetReadSystemMessage(otherType.data(), uint32_t(otherType.size()), &m));
    std::vector<uint8_t> hugeData = made.Data();
    hugeData[12] = 0xFF;
    EXPECT_FALSE(HostNetReadSystemMessage(hugeData.data(), uint32_t(hugeData.size()), &m));
    std::vector<uint8_t> longName = made.Data();
    longName[19] = 64;   // the name length
    EXPECT_FALSE(HostNetReadSystemMessage(longName.data(), uint32_t(longName.size()), &m));
}

}  // namespace
