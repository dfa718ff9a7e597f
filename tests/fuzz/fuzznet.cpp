// The fuzz targets' network game; see fuzznet.h.
#include "fuzz/fuzznet.h"

#include "fuzz/fuzz.h"
#include "fuzz/fuzzworld.h"

using netfixture::DpidOf;

namespace {

constexpr uint32_t kFuzzNetStartMs = 100000;   // a time of 0 reads as "never"

NetGame* sNet = nullptr;
netfixture::FakeSession* sSession = nullptr;

}  // namespace

// The world comes first because the identity loop casts entries of gPlayers that it makes. Each
// call builds a new game and session, so LeaveFuzzNetGame has to run before the next one.
NetGame* EnterFuzzNetGame(bool host)
{
    EnterFuzzWorld();
    HostSetVirtualClock(true);
    HostSetVirtualTime(kFuzzNetStartMs);
    for (int slot : {0, kFuzzPeer, kFuzzIdlePeer})
        static_cast<HumanPlayer*>(gPlayers[slot])->SetIdentity(int32_t(DpidOf(slot)), "player", nullptr);
    // The slot keeps its network id while inactive; LeaveFuzzNetGame sets the flag back to 1.
    gPlayers[kFuzzIdlePeer]->m_active = 0;
    sSession = new netfixture::FakeSession(nullptr, DpidOf(0));
    sSession->m_keepSent = false;
    gDirectPlay = sSession;
    gLocalDpid = int32_t(DpidOf(0));
    gLocalPlayer = gPlayers[0];
    gHostPlayer = gPlayers[0];
    gIsMultiplayer = 1;
    gIsHost = host ? 1 : 0;
    gGameClockBase = HostTimeMs();
    sNet = new NetGame(0, 100);
    gNetGame = sNet;
    return sNet;
}

netfixture::FakeSession* FuzzNetSession() { return sSession; }

void LeaveFuzzNetGame()
{
    // Read before the delete, since the pool is part of the game. With a bundle being filled
    // exactly one buffer may be out, say 100 in total and 99 free; without one, none.
    MessagePool& pool = sNet->m_packetPool;
    FuzzCheck(pool.m_total - pool.m_freeCount == (sNet->m_pCurrentBundle ? 1 : 0));
    // Taking the game down forgets every player's network id and frees the records.
    delete sNet;
    sNet = nullptr;
    gNetGame = nullptr;
    // The session goes after the game, so gDirectPlay still points to a live object while the
    // game's destructor runs.
    delete sSession;
    sSession = nullptr;
    gDirectPlay = nullptr;
    gReleasePending = 0;
    gIsMultiplayer = 0;
    gIsHost = 1;
    gHostPlayer = nullptr;
    gLocalDpid = -1;
    gLocalPlayer = gPlayers[0];
    gHostAnnounceTime = 0;
    gPlayers[kFuzzIdlePeer]->m_active = 1;
    LogMessageDrops();
    gGamePaused = 0;
    gPauseRecorded = 0;
    gPauseTime = 0;
    gMissionExitRequested = 0;
    gMissionEndText[0] = '\0';
    gBannerText[0] = '\0';
    for (int slot : {0, kFuzzPeer, kFuzzIdlePeer})
        static_cast<HumanPlayer*>(gPlayers[slot])->m_messageText[0] = '\0';
    gGameTick = kFuzzGameTick;
}
