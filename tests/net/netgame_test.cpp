// The network game object: dispatch of received messages by their first byte, the inbox,
// chat, the host's pause and resume carried in the bundle, bundles from peers, the host's
// announcement, and what the object leaves behind when it goes.
#include "net/netgame.h"

#include "net/bundle.h"
#include "net/release.h"
#include "netfixture.h"
#include "queuedmessages.h"
#include "platform/nodepool.h"
#include "host/hostinput.h"
#include "player/alliesmenu.h"
#include "player/chat.h"
#include "player/msglog.h"
#include "player/wraith.h"
#include "world/objects/tickmessage.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace netfixture;

namespace {

// Follows the m_next link of the PoolNode base, so the same helper counts both the inbox and a
// slot's bundle list; a null head gives 0.
int Length(PacketBuffer* head)
{
    int n = 0;
    for (PoolNode* b = head; b; b = b->m_next)
        ++n;
    return n;
}

// The terminator is not included, so Bytes("A<") is exactly two bytes, which matters in the rows
// about sizes.
std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Everything after the type byte is zero. The size must be at least 1, because the first byte is
// written without a check; the type is written only when there is room for it.
std::vector<uint8_t> Tick(uint8_t type, size_t size)
{
    std::vector<uint8_t> m(size, 0);
    m[0] = 'H';
    if (size > 1)
        m[1] = type;
    return m;
}

// Each row calls the dispatcher directly, with no wire in between, then drains the inbox and the
// bundles in turn to see which of them acts on the message.
TEST(NetDispatchTest, MessagesGoWhereTheirFirstByteSays)
{
    // The sender is a network id, not a slot: DpidOf(1) is 0x201 and must be resolved to slot 1, 0
    // is the system sender, and 0x4444 belongs to no slot.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int32_t sender;
        int ticks, inbox, bundles;   // ticks: handed on as they arrive (checked there)
        std::string banner;
        int pausedByInbox, pausedByBundles;   // on the host (machine 0)
    };
    // The limit counts the text without its leading G: 127 characters make a message of 128 bytes
    // and are shown, while one more makes 129 bytes and is dropped.
    std::vector<uint8_t> chat127 = Bytes("G" + std::string(127, 'c'));
    std::vector<uint8_t> chat128 = Bytes("G" + std::string(128, 'c'));
    // The sender decides as much as the first byte does. From the system sender, ticks and chat
    // are dropped and a bundle lands in the inbox instead of a slot's list; a bundle from an
    // unknown id is kept nowhere. Odd tick types and sizes are still handed on, since the
    // recording object only notes them.
    const Case cases[] = {
        {"a tick message", Tick(30, 8), int32_t(DpidOf(1)), 1, 0, 0, "", 0, 0},
        {"a tick message from the system sender", Tick(30, 8), 0, 0, 0, 0, "", 0, 0},
        {"a long tick message goes straight on", Tick(3, 258), int32_t(DpidOf(1)), 1, 0, 0, "", 0, 0},
        {"a tick type above 44", Tick(45, 300), int32_t(DpidOf(1)), 1, 0, 0, "", 0, 0},
        {"the unused type 37", Tick(37, 300), int32_t(DpidOf(1)), 1, 0, 0, "", 0, 0},
        {"a negative tick type", Tick(0x90, 300), int32_t(DpidOf(1)), 1, 0, 0, "", 0, 0},
        {"a tick message shorter than its type", Tick(21, 91), int32_t(DpidOf(1)), 1, 0, 0, "", 0, 0},
        {"a bundle", Bytes("A<"), int32_t(DpidOf(1)), 0, 0, 1, "", 0, 1},
        {"a bundle from the system sender", Bytes("A<"), 0, 0, 1, 0, "", 0, 0},
        {"a bundle from an id no slot has", Bytes("A<"), 0x4444, 0, 0, 0, "", 0, 0},
        {"chat", Bytes("Ghello"), int32_t(DpidOf(1)), 0, 0, 0, "hello", 0, 0},
        {"chat of 127", chat127, int32_t(DpidOf(1)), 0, 0, 0, std::string(127, 'c'), 0, 0},
        {"chat of 128", chat128, int32_t(DpidOf(1)), 0, 0, 0, "", 0, 0},
        {"chat from the system sender", Bytes("Gnobody"), 0, 0, 0, 0, "", 0, 0},
        {"a pause request", Bytes("E"), int32_t(DpidOf(1)), 0, 1, 0, "", 1, 1},
        {"an unlisted byte", Bytes("Cxyz"), int32_t(DpidOf(1)), 0, 1, 0, "", 0, 0},
        {"128 bytes fit a buffer", Bytes("C" + std::string(127, 'x')), int32_t(DpidOf(1)), 0, 1, 0, "", 0, 0},
        {"129 bytes do not", Bytes("C" + std::string(128, 'x')), int32_t(DpidOf(1)), 0, 0, 0, "", 0, 0},
        {"nothing at all", {}, int32_t(DpidOf(1)), 0, 0, 0, "", 0, 0},
    };
    for (const Case& c : cases) {
        // A new game for each row gives an empty inbox, empty bundle lists, a blank banner and a
        // cleared pause flag, so no row sees what the one before it left.
        Game g(2);
        g[0].Run([&] {
            HandleNetMessage(gNetGame, c.bytes.data(), uint32_t(c.bytes.size()), c.sender);
            EXPECT_EQ(int(g[0].net->m_receivedTicks.size()), c.ticks) << c.what;
            EXPECT_EQ(Length(gNetGame->m_pInboxHead), c.inbox) << c.what;
            EXPECT_EQ(Length(gNetGame->m_pBundleHeads[1]), c.bundles) << c.what;
            EXPECT_EQ(std::string(gBannerText), c.banner) << c.what;
            // Only a pause request in the inbox does anything; a bundle of the system sender
            // never runs.
            gNetGame->ProcessInbox();
            EXPECT_EQ(gGamePaused, c.pausedByInbox) << c.what;
            EXPECT_EQ(gNetGame->m_pInboxHead, nullptr);
            gNetGame->ExecuteBundles();
            // This flag is cumulative: the pause request row expects 1 here too, because the pause
            // set by the inbox is still in force, while the bundle row turns to 1 only at this
            // step.
            EXPECT_EQ(gGamePaused, c.pausedByBundles) << c.what;
        });
    }
}

TEST(NetChatTest, ChatFromAPlayerOutOfTheMissionIsDropped)
{
    Game g(3);
    // The player table is shared by the machines, so this one write takes slot 2 out of the
    // mission for all of them. Its network id still resolves, which leaves the active flag as the
    // reason for the drop.
    gPlayers[2]->m_active = 0;   // still holds its slot
    std::vector<uint8_t> m = Bytes("Ghi");
    g[0].Run([&] {
        HandleNetMessage(gNetGame, m.data(), uint32_t(m.size()), int32_t(DpidOf(2)));
        EXPECT_STREQ(gBannerText, "");
        EXPECT_EQ(gNetGame->m_pInboxHead, nullptr);
        HandleNetMessage(gNetGame, m.data(), uint32_t(m.size()), int32_t(DpidOf(1)));
        EXPECT_STREQ(gBannerText, "hi");
        // An accepted line is stored twice: in the banner of the machine that receives it, and in
        // the player object of the sender.
        EXPECT_STREQ(static_cast<HumanPlayer*>(gPlayers[1])->m_messageText, "hi");
    });
}

TEST(NetChatTest, SendingChatLines)
{
    Game g(3);
    g[0].Run([&] {
        // These four calls must queue nothing: an empty line, one a character over the limit, one
        // to the sender's own id, and one to an id that no slot has.
        SendChatText("", 0);
        SendChatText(std::string(128, 'x').c_str(), 0);
        SendChatText("to myself", int32_t(DpidOf(0)));
        SendChatText("to nobody", 0x4444);
        EXPECT_TRUE(Queued(1).empty());
        EXPECT_TRUE(Queued(2).empty());
        SendChatText("just two", int32_t(DpidOf(2)));
        EXPECT_TRUE(Queued(1).empty());
        ASSERT_EQ(Queued(2).size(), 1u);
        EXPECT_EQ(Queued(2)[0], Bytes("Gjust two"));
        std::string longest(127, 'y');
        // A target of 0 means every other player, so slot 2 now holds two messages and slot 1 its
        // first. No terminator is sent.
        SendChatText(longest.c_str(), 0);
        ASSERT_EQ(Queued(1).size(), 1u);
        EXPECT_EQ(Queued(1)[0], Bytes("G" + longest));
        EXPECT_EQ(Queued(2).size(), 2u);
    });
    // Through the wire, it is shown on both other machines.
    for (int f = 0; f < 5; ++f)
        g.Frame();
    // Slot 2 was sent two lines, and its banner shows the later one. The wire has no loss or
    // reordering here, as its chances stay at 0.
    EXPECT_EQ(std::string(g[1].banner), std::string(127, 'y'));
    EXPECT_EQ(std::string(g[2].banner), std::string(127, 'y'));
}

// The chat line of a mission: Enter sends it to every other active player whose box the
// messages page ticked, as typed, even when it is a command word or only the prefix.
TEST(NetChatTest, TheTypedLineGoesToTheTickedPlayers)
{
    Game g(4);
    // Slot 3 is ticked below like the others, so its empty queue shows that being out of the
    // mission overrides the tick.
    gPlayers[3]->m_active = 0;   // holds its slot, out of the mission
    auto press = [](uint32_t scan) { ChatKeyHandler(HostInputRecord{scan, HOST_INPUT_PRESSED, 0, 0}); };
    constexpr uint32_t kEnter = 28;
    g[0].Run([&] {
        InitMessageLog();
        for (int32_t& flag : gChatToPlayer)
            flag = 1;
        StartChatLine();
        press(kEnter);
        // With nothing typed, the line is just the sender's name and the separator; the name
        // "player" is the one the fixture gives to each slot.
        EXPECT_EQ(Queued(1), (std::vector<std::vector<uint8_t>>{Bytes("Gplayer: ")}));
        EXPECT_EQ(Queued(2).size(), 1u);
        EXPECT_TRUE(Queued(3).empty());
        // A command word is only text here; slot 2 is not ticked.
        gChatToPlayer[2] = 0;
        StartChatLine();
        for (uint32_t scan : {37, 30, 48, 24, 24, 50})   // K A B O O M
            press(scan);
        press(kEnter);
        // The word went through the chat key handler without being run as a cheat.
        EXPECT_EQ(gGodModeLevel, 0);
        ASSERT_EQ(Queued(1).size(), 2u);
        EXPECT_EQ(Queued(1)[1], Bytes("Gplayer: KABOOM"));
        EXPECT_EQ(Queued(2).size(), 1u);
        EXPECT_STREQ(gMessageLogLines[gMessageLogCount - 1], "player: KABOOM");
        // The ticks are not part of a machine's swapped share, so they are set again here to keep
        // the cleared box of slot 2 from reaching later code.
        for (int32_t& flag : gChatToPlayer)
            flag = 1;
    });
    for (int f = 0; f < 5; ++f)
        g.Frame();
    EXPECT_STREQ(g[1].banner, "player: KABOOM");
    EXPECT_STREQ(g[2].banner, "player: ");
    // The log is released only after the frames have delivered the chat to the other machines.
    g[0].Run([] { FreeMessageLog(); });
}

// The pause and the resume travel in one bundle. While the host is paused, the bundle stays open
// and nothing is queued for the peers; an accepted resume closes it and queues it.
TEST(NetPauseTest, TheHostResumesOnlyAfterFourHundredMilliseconds)
{
    Game g(2);
    g[0].Run([&] {
        gNetGame->PauseNow();
        EXPECT_EQ(gGamePaused, 1);
        ASSERT_NE(gNetGame->m_pCurrentBundle, nullptr);
        // Two bytes: the leading A of a bundle and the pause record.
        EXPECT_EQ(gNetGame->m_pCurrentBundle->m_used, 2u);
        EXPECT_EQ(gNetGame->m_pCurrentBundle->m_data[1], kBundlePause);
        gNetGame->PauseNow();   // already paused: nothing more
        EXPECT_EQ(gNetGame->m_pCurrentBundle->m_used, 2u);
        // At 300 ms the resume is refused and the bundle stays open. The further 100 ms reach
        // exactly 400, which is enough.
        HostAdvanceTime(300);
        gNetGame->ResumeNow();
        EXPECT_EQ(gGamePaused, 1);
        EXPECT_EQ(Queued(1).size(), 0u);
        HostAdvanceTime(100);
        gNetGame->ResumeNow();
        EXPECT_EQ(gGamePaused, 0);
        EXPECT_EQ(gNetGame->m_pCurrentBundle, nullptr);
        std::vector<std::vector<uint8_t>> q = Queued(1);
        ASSERT_EQ(q.size(), 1u);
        ASSERT_EQ(q[0].size(), 7u);
        EXPECT_EQ(q[0][0], 'A');
        EXPECT_EQ(q[0][1], kBundlePause);
        EXPECT_EQ(q[0][2], kBundleResume);
        // The resume record carries the length of the pause in milliseconds, low byte first: 400
        // is 0x190, sent as 90 01 00 00. The upper bound leaves some room for a clock that runs by
        // itself.
        uint32_t d = q[0][3] | (q[0][4] << 8) | (q[0][5] << 16) | (uint32_t(q[0][6]) << 24);
        EXPECT_GE(d, 400u);
        EXPECT_LT(d, 420u);
        gNetGame->ResumeNow();   // not paused: nothing
        EXPECT_EQ(Queued(1).size(), 1u);
    });
}

// The host pauses; the client asks to resume (and, with leave set, to leave the mission).
void ClientResumeRequest(int32_t leave)
{
    // The commands a leaving player makes come from the mission's message pools.
    gSmallMessagePool.Init(6, kNodeSmallTickMessage, 4, 0);
    gMediumMessagePool.Init(6, kNodeMediumTickMessage, 4, 0);
    gLargeMessagePool.Init(3, kNodeLargeTickMessage, 1, 0);
    Game g(2);
    for (int f = 0; f < 3; ++f)
        g.Frame(40);
    g[0].Run([&] { gNetGame->PauseNow(); });
    // 15 frames of 40 ms make 600 ms, past the 400 ms the host must stay paused before it accepts
    // a resume.
    for (int f = 0; f < 15; ++f)
        g.Frame(40);
    EXPECT_EQ(g[0].paused, 1);
    EXPECT_EQ(g[1].paused, 0);   // the host's records leave only when it runs again
    g[1].Run([&] {
        gNetGame->RequestPause();   // a client's pause request goes to the host too
        gNetGame->RequestResume(leave);
        // Asking does not pause the client itself; both requests only wait in the queue for slot
        // 0, in the order they were made.
        EXPECT_EQ(gGamePaused, 0);
        std::vector<std::vector<uint8_t>> q = Queued(0);
        ASSERT_EQ(q.size(), 2u);
        EXPECT_EQ(q[0], Bytes("E"));
        EXPECT_EQ(q[1], Bytes("F"));
    });
    // 1600 ms give the requests time to reach the host, and the host's bundle time to come back
    // and run.
    for (int f = 0; f < 40; ++f)
        g.Frame(40);
    EXPECT_EQ(g[0].paused, 0);
    EXPECT_EQ(g[0].exitRequested, 0);
    // The client paused and resumed with the host's bundle; with leave set it aborts: its
    // leaving command is queued, and when it runs at its tick the client's mission ends.
    EXPECT_EQ(g[1].paused, 0);
    EXPECT_EQ(std::string(g[1].endText), leave ? "Mission Aborted." : "");
    g[1].Run([&] {
        auto* client = static_cast<HumanPlayer*>(gPlayers[1]);
        EXPECT_EQ(client->m_pTickHead && client->m_pTickHead->m_kind == PLAYER_QUIT_GAME, leave == 1);
        // A tick this far ahead makes the queued command due at once. The game tick is swapped per
        // machine, so the host's stays as it was.
        gGameTick = 1 << 30;
        client->RunDueTicks();
    });
    EXPECT_EQ(g[1].exitRequested, leave);
    for (MessagePool* pool : {&gSmallMessagePool, &gMediumMessagePool, &gLargeMessagePool})
        pool->FreeAll();
}

TEST(NetPauseTest, AClientThatAskedToLeaveLeavesWhenTheHostResumes) { ClientResumeRequest(1); }

TEST(NetPauseTest, AClientThatAskedToResumeOnlyResumes) { ClientResumeRequest(0); }

TEST(NetPauseTest, RequestsReachingAClientAreIgnored)
{
    Game g(2);
    g[1].Run([&] {
        for (const char* m : {"E", "F"})
            HandleNetMessage(gNetGame, reinterpret_cast<const uint8_t*>(m), 1, int32_t(DpidOf(0)));
        gNetGame->ProcessInbox();
        EXPECT_EQ(gGamePaused, 0);
    });
    // The same byte does pause the host, so the client ignored it because of its role and not
    // because the message was malformed.
    g[0].Run([&] {
        HandleNetMessage(gNetGame, reinterpret_cast<const uint8_t*>("E"), 1, int32_t(DpidOf(1)));
        gNetGame->ProcessInbox();
        EXPECT_EQ(gGamePaused, 1);
    });
}

TEST(NetBundleTest, APeersResumeWaitsAtMostTwoSecondsBeyondTheOwnPause)
{
    struct Case {
        // All in milliseconds: the wait a peer's resume record asks for, the time this machine has
        // already been paused, and the wait allowed, which is the smaller of wait and own + 2000.
        // For 2500 and 0 that is 2000; for 2500 and 1000 the limit is 3000, so 2500 stands.
        uint32_t wait, own, result;
    };
    const Case cases[] = {{2500, 1000, 2500}, {2500, 0, 2000}, {100, 500, 100}, {100000, 0, 2000},
                          {5000, 4000, 5000}, {0xFFFFFFFF, 10, 2010}};
    for (const Case& c : cases)
        EXPECT_EQ(BoundResumeWait(c.wait, c.own), c.result) << c.wait << " " << c.own;

    Game g(2);
    g[1].Run([&] {
        // The caller owns the buffer: executing a bundle does not give it back, so each taken
        // buffer is returned by hand afterwards.
        PacketBuffer* b = gNetGame->TakeBuffer();
        const uint8_t bundle[] = {'A', '<', '=', 0xA0, 0x86, 0x01, 0x00};   // 100000 ms
        memcpy(b->m_data, bundle, sizeof bundle);
        b->m_used = sizeof bundle;
        // In a buffer the sender is a slot number, not a network id; 0 is the host.
        b->m_sender = 0;
        // The pause and the resume run back to back, so the own pause is about 0 and the 100000 ms
        // asked for are cut to 2000. The call returns only once that wait is over.
        uint32_t start = HostTimeMs();
        gNetGame->ExecuteBundle(b);
        uint32_t took = HostTimeMs() - start;
        gNetGame->ReturnBuffer(b);
        EXPECT_EQ(gGamePaused, 0);
        EXPECT_GE(took, 2000u);
        EXPECT_LT(took, 2100u);
    });
}

TEST(NetBundleTest, ARecordNotKnownEndsTheWalkOfItsBundleOnly)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int sender;
        int paused;
    };
    // Records before the bad one keep their effect, and those after it are not reached: in the
    // third row the game stays paused because the walk stops at Z. The cut-short resume has two of
    // its four duration bytes and is not carried out.
    const Case cases[] = {
        {"pause", {'A', '<'}, 0, 1},
        {"unknown first", {'A', 'Z', '<'}, 0, 0},
        {"pause, then unknown, then resume", {'A', '<', 'Z', '=', 0, 0, 0, 0}, 0, 1},
        {"a resume cut short", {'A', '<', '=', 1, 0}, 0, 1},
        {"from a slot nobody holds", {'A', '<'}, 1, 0},
        {"from no slot", {'A', '<'}, -1, 0},
    };
    for (const Case& c : cases) {
        Game g(2);
        // Slot 1 is given up so that a sender which is a valid index but has no player can be
        // tried beside -1.
        static_cast<HumanPlayer*>(gPlayers[1])->m_inGame = 0;
        g[0].Run([&] {
            PacketBuffer* b = gNetGame->TakeBuffer();
            memcpy(b->m_data, c.bytes.data(), c.bytes.size());
            b->m_used = uint32_t(c.bytes.size());
            b->m_sender = c.sender;
            gNetGame->ExecuteBundle(b);
            gNetGame->ReturnBuffer(b);
            EXPECT_EQ(gGamePaused, c.paused) << c.what;
        });
    }
}

TEST(NetServiceTest, TheHostAnnouncesItselfEveryTwentySeconds)
{
    Game g(3);
    // Counts the type 35 messages whose byte 4, the slot of the announced host, is 0. The list is
    // cleared afterwards, so each call covers only the time since the last one.
    auto announcements = [&](int slot) {
        int n = 0;
        for (const auto& t : g[slot].net->m_receivedTicks)
            n += t.size() == 8 && t[1] == 35 && t[4] == 0;
        g[slot].net->m_receivedTicks.clear();
        return n;
    };
    g.Frame();
    for (int f = 0; f < 10; ++f)
        g.Frame(100);
    EXPECT_EQ(announcements(1), 1);
    EXPECT_EQ(announcements(2), 1);
    // 200 frames of 100 ms are one full interval, so exactly one more announcement is due.
    for (int f = 0; f < 200; ++f)
        g.Frame(100);   // 20 s more
    EXPECT_EQ(announcements(1), 1);
    // The new host's announcement moves the computer sides' GUID counters on.
    g[1].Run([&] {
        int32_t before = gPlayers[kImperiumSlot]->m_sharedGuidCounter;
        gNetGame->SendIAmHost(1);
        EXPECT_EQ(gPlayers[kImperiumSlot]->m_sharedGuidCounter, before + 256);
        std::vector<std::vector<uint8_t>> q = Queued(2);
        ASSERT_FALSE(q.empty());
        // Only the last entry is checked, since other messages may be queued before it. The final
        // four bytes hold slot 1, low byte first.
        EXPECT_EQ(q.back(), (std::vector<uint8_t>{'H', 35, 0, 0, 1, 0, 0, 0}));
    });
}

// The object is built without the fixture's game, so the globals a machine would swap in are set
// by hand here and put back at the end.
TEST(NetGameLifeTest, WhatTheObjectLeavesBehind)
{
    CreatePlayers();
    for (int s = 0; s < 3; ++s)
        static_cast<HumanPlayer*>(gPlayers[s])->SetIdentity(int32_t(DpidOf(s)), "p", nullptr);
    gPlayers[1]->m_active = 1;
    // Without a wire, sends are only kept in the session and nothing arrives. The session lives on
    // the stack, so the network object must be deleted before this function returns.
    FakeSession session(nullptr, DpidOf(0));
    gDirectPlay = &session;
    gLocalDpid = int32_t(DpidOf(0));
    gReleasePending = 0;
    // A leftover value from an earlier game, there to show that the constructor clears it.
    gPeerTimeoutState[1] = 2;
    auto* net = new NetGame(2000, 150);
    EXPECT_EQ(net->m_linkLatency, 150);
    EXPECT_EQ(gPeerTimeoutState[1], 0);   // a new object starts every peer connected
    uint8_t m[4] = {'H', 1, 2, 3};
    // The packet is still queued when the object is deleted, so the destructor has a live record
    // for slot 1 to free.
    ASSERT_EQ(QueuePacket(1, 4, m, kQueueReliable), 1);
    HandleNetMessage(net, reinterpret_cast<const uint8_t*>("Cx"), 2, 0);
    delete net;
    EXPECT_EQ(gPlayerNetRecords[1], nullptr);
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(static_cast<HumanPlayer*>(gPlayers[s])->m_networkId, -1) << s;
    // Deleting the object leaves a release pending. The flag is global and outlives the object, so
    // it is cleared again for whatever runs next.
    EXPECT_EQ(gReleasePending, 1);
    gReleasePending = 0;
    gDirectPlay = nullptr;
    gLocalDpid = -1;
    DeletePlayers();
}

}  // namespace
