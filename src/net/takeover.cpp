/*
 * Keeps a running network game supplied with a host and clears out players that stop answering.
 * CheckPlayerTimeouts drives it: it retires silent slots and, when no host remains, lets the
 * lowest staying slot take the role and announce it. The other machines accept or ignore that
 * claim in ProcessIAmHost and reply with the citadels they own, which the new host compares with
 * its own view. A host that leaves on purpose says so first, and gPeerQuittingHost then bars it
 * from counting as a candidate.
 */
#include "net/takeover.h"

#include "mission/map.h"
#include "net/netgame.h"
#include "net/packet.h"
#include "net/session.h"
#include "net/tickmsg.h"
#include "platform/debuglog.h"
#include "host/hosttime.h"
#include "units/citadel.h"
#include "world/sides/humanplayer.h"

#include <cstring>
#include <initializer_list>

int32_t gLocalHostQuitting = 0;
int32_t gPeerQuittingHost[8] = {};

namespace {

// The cast has no IsHuman test; it rests on slots below kHumanSlots holding human players.
HumanPlayer* HumanAt(int slot)
{
    return slot >= 0 && slot < kHumanSlots ? static_cast<HumanPlayer*>(gPlayers[slot]) : nullptr;
}

bool HoldsSlotAndStays(int slot)
{
    HumanPlayer* h = HumanAt(slot);
    return h && h->m_inGame && !gPeerQuittingHost[slot];
}

}  // namespace

void SendHostAnnouncement(int slot)
{
    uint8_t m[8] = {kTickMark, 35, 0, 0};
    WriteWireInt(m + 4, slot);
    QueueTickMessage(m, -1);
}

void CheckPlayerTimeouts()
{
    int local = gLocalPlayer ? int(gLocalPlayer->m_slot) : -1;
    uint32_t now = HostTimeMs();
    for (int slot = 0; slot < kHumanSlots; ++slot) {
        PlayerNetRecord* r = gPlayerNetRecords[slot];
        if (!r || slot == local)
            continue;
        // The state moves from 0 (fine) to 1 (to be dropped) to 2 (done). ProcessDropRequest can
        // also set 1; state 2 keeps the drop from running twice. A zero lastHeardTime never times
        // out.
        if (gPeerTimeoutState[slot] == 0 && r->lastHeardTime != 0 && now - r->lastHeardTime > kPeerTimeoutMs)
            gPeerTimeoutState[slot] = 1;
        if (gPeerTimeoutState[slot] == 1) {
            if (HumanPlayer* h = HumanAt(slot)) {
                h->m_dropped = 1;
                h->HandlePlayerStatus();
            }
            FreePlayerNetRecord(slot);
            gPeerTimeoutState[slot] = 2;
        }
    }
    if (gIsHost || gLocalHostQuitting || local < 0)
        return;
    if (gHostPlayer && HoldsSlotAndStays(gHostPlayer->m_slot))
        return;
    // The lowest staying slot wins on each machine by the same rule: with slots 1 and 3 left, slot
    // 3 stops here and slot 1 takes over.
    for (int slot = 0; slot < local; ++slot)
        if (HoldsSlotAndStays(slot))
            return;
    DebugLog("Slot %d takes over as host\n", local);
    gIsHost = 1;
    gHostPlayer = gLocalPlayer;
    if (gNetGame)
        gNetGame->SendIAmHost(local);
}

void NetGame::SendIAmHost(int slot)
{
    SendHostAnnouncement(slot);
    // The new host's computer-side objects must not reuse GUIDs the old host handed out
    // but never announced.
    for (int side : {kImperiumSlot, kRebelSlot})
        if (gPlayers[side])
            gPlayers[side]->m_sharedGuidCounter += 256;
}

void ProcessIAmHost(const uint8_t* m, uint32_t, int sender)
{
    int32_t s = ReadWireInt(m + 4);
    if (s < 0 || s >= kHumanSlots) {
        CountMessageDrop(kDropBadIndex);
        return;
    }
    // A machine may announce only itself; a negative sender is exempt from this test.
    if (sender >= 0 && sender != s) {
        CountMessageDrop(kDropHostSlot);
        return;
    }
    int local = gLocalPlayer ? int(gLocalPlayer->m_slot) : kHumanSlots;
    if (!gPlayers[s] || (gHostPlayer && gHostPlayer->m_slot == s))
        return;
    // If two machines both claim the role, the lower slot keeps it: host 1 ignores a claim from 3,
    // while host 3 yields to 1. A host that is quitting yields to anyone.
    if (gIsHost && !gLocalHostQuitting && local <= s)
        return;
    gIsHost = 0;
    uint8_t list[260] = {kTickMark, 41, uint8_t(local), 0};
    int n = 0;
    // The count travels in one byte, so the list stops at 255 entries, which with the 4-byte
    // header fits the 260 bytes. The owner is tested for null first, so ownerless sites do not
    // match a missing local player.
    for (int i = 0; i < gCitadelSiteCount && n < 255; ++i)
        if (gCitadelSites[i] && gCitadelSites[i]->m_owner && gCitadelSites[i]->m_owner == gLocalPlayer)
            list[4 + n++] = uint8_t(i);
    list[3] = uint8_t(n);
    gHostPlayer = gPlayers[s];
    DebugLog("Slot %d accepted as host\n", int(s));
    QueueTickMessage(list, s);
}

void ProcessCitadelList(const uint8_t* m, uint32_t, int)
{
    if (!gIsHost)
        return;
    int slot = m[2], n = m[3];
    if (slot >= kHumanSlots || !gPlayers[slot]) {
        CountMessageDrop(kDropBadIndex);
        return;
    }
    bool listed[256] = {};
    for (int k = 0; k < n; ++k) {
        int i = m[4 + k];
        // One bad index discards the whole list before anything is compared.
        if (i >= gCitadelSiteCount) {
            CountMessageDrop(kDropBadIndex);
            return;
        }
        listed[i] = true;
    }
    // Differences are only logged; ownership is not changed.
    for (int i = 0; i < gCitadelSiteCount && i < 256; ++i) {
        bool hostSays = gCitadelSites[i] && gCitadelSites[i]->m_owner == gPlayers[slot];
        if (hostSays != listed[i])
            DebugLog("Citadel %d: slot %d says %s, host says %s\n", i, slot, listed[i] ? "owned" : "not owned",
                     hostSays ? "owned" : "not owned");
    }
}

int CountLivePlayers()
{
    int n = 0;
    for (int slot = 0; slot < kHumanSlots; ++slot) {
        HumanPlayer* h = HumanAt(slot);
        // The condition adds 0 or 1. A slot stops counting once its timeout is flagged, even
        // before the drop is carried out.
        n += h && h->m_active && h->m_inGame && gPeerTimeoutState[slot] == 0 && !gPeerQuittingHost[slot];
    }
    return n;
}

int IsNotHost() { return !gIsHost; }

void SayNotHost()
{
    // gIsHost stays set for now; it is cleared when another machine's announcement is accepted.
    // This flag stops the machine from claiming the role again.
    gLocalHostQuitting = 1;
    int local = gLocalPlayer ? int(gLocalPlayer->m_slot) : 0;
    if (local < kHumanSlots)
        gPeerQuittingHost[local] = 1;
    DebugLog("Saying I'm not host\n");
    uint8_t m[3] = {kTickMark, 42, uint8_t(local)};
    QueueTickMessage(m, -1);
}

void ProcessHostQuitting(const uint8_t* m, uint32_t, int sender)
{
    int slot = m[2];
    if (slot >= kHumanSlots) {
        CountMessageDrop(kDropBadIndex);
        return;
    }
    if (sender >= 0 && sender != slot) {
        CountMessageDrop(kDropAuthority);
        return;
    }
    DebugLog("Host %d is quitting\n", slot);
    gPeerQuittingHost[slot] = 1;
}

void NetGame::SendDropRequest(int slot)
{
    // Only the host can be asked, and not to drop itself; a silent host is left to each machine's
    // own timeout check.
    if (gIsHost || !gHostPlayer || slot == int(gHostPlayer->m_slot))
        return;
    uint8_t m[8] = {kTickMark, 36, 0, 0};
    WriteWireInt(m + 4, slot);
    QueueTickMessage(m, gHostPlayer->m_slot);
}

void ProcessDropRequest(const uint8_t* m, uint32_t, int)
{
    int32_t slot = ReadWireInt(m + 4);
    if (slot < 0 || slot >= kHumanSlots) {
        CountMessageDrop(kDropBadIndex);
        return;
    }
    // Only flags the slot; the next CheckPlayerTimeouts does the dropping. Requests for a slot
    // already flagged or dropped change nothing.
    if (gIsHost && gPlayers[slot] && gPeerTimeoutState[slot] == 0)
        gPeerTimeoutState[slot] = 1;
}
