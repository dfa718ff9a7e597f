// The player's tick messages: the makers, the queue, routing of commands received from
// other machines, the frame every player command runs in, and the run of due commands.
#include "world/sides/player.h"

#include "mission/missionloop.h"
#include "net/netgame.h"
#include "platform/debuglog.h"
#include "platform/gameclock.h"
#include "player/target.h"
#include "player/wraith.h"
#include "units/citadel.h"
#include "units/citadelturret.h"
#include "units/upgrade.h"
#include "world/sides/humanplayer.h"
#include "world/objects/tickmessage.h"

// Carries player commands from the request to the tick on which they run. A maker takes a pooled
// node, stamps it with tick, kind and slot, fills it and posts it to the queue and, in
// multiplayer, to the network. Commands from other machines enter through the router, which picks
// a queue by owner and kind range. Once the game tick reaches a message's stamp, the due loop pops
// it, runs it and releases the node. The queues belong to the human player class, so a slot test
// has to come before each cast to it.
TickMessage* Player::NewTick(uint8_t sizeClass, uint8_t kind)
{
    TickMessage* m = TakeTickMessage(sizeClass);
    if (!m)
        return nullptr;
    m->m_tick = GetRealGameTick();
    m->m_kind = kind;
    m->m_owner = m_slot;
    m->m_firstGuid = 0;
    return m;
}

void Player::PostTick(TickMessage* m)
{
    QueueTick(m);
    if (gIsMultiplayer && gNetGame)
        gNetGame->SendCommand(m);
}

TickMessage* Player::NewGuidTick(uint8_t sizeClass, uint8_t kind, int n)
{
    TickMessage* m = NewTick(sizeClass, kind);
    // GUIDs are reserved only once a node is in hand, so a failed take uses up none of them.
    if (m)
        m->m_firstGuid = ReserveGuids(n);
    return m;
}

template <class... Values> void Player::PostFields(TickMessage* m, Values... values)
{
    // The null test here lets the makers pass the result of NewTick or NewGuidTick straight in
    // without checking it themselves.
    if (!m)
        return;
    m->SetFields(values...);
    PostTick(m);
}

void Player::SetQuitSent()
{
    if (IsHuman())
        static_cast<HumanPlayer*>(this)->m_quitSent = 1;
}

void Player::SendTick(uint8_t kind)
{
    TickMessage* m = NewTick(kTickSmall, kind);
    // The flag is set only when a node was free, so a quit that could not be queued is not
    // recorded as sent.
    if (m && kind == PLAYER_QUIT_GAME)
        SetQuitSent();
    PostFields(m);
}

void Player::SendTickByte(uint8_t kind, uint8_t b) { PostFields(NewTick(kTickMedium, kind), b); }

void Player::SendTickTwoBytes(uint8_t kind, uint8_t a, uint8_t b) { PostFields(NewTick(kTickMedium, kind), a, b); }

void Player::SendTickShort(uint8_t kind, int16_t value) { PostFields(NewTick(kTickMedium, kind), value); }

void Player::SendTickFourShorts(uint8_t kind, int16_t a, int16_t b, int16_t c, int16_t d)
{
    PostFields(NewTick(kTickMedium, kind), a, b, c, d);
}

void Player::SendTickInt(uint8_t kind, int32_t value) { PostFields(NewTick(kTickMedium, kind), value); }

void Player::SendTickTwoInts(uint8_t kind, int32_t a, int32_t b) { PostFields(NewTick(kTickMedium, kind), a, b); }

void Player::SendTickGUID(uint8_t kind, int n)
{
    DebugLog("SendTickGUID %d %d\n", int(kind), n);
    TickMessage* m = NewGuidTick(kTickSmall, kind, n);
    if (m && kind == PLAYER_QUIT_GAME)
        SetQuitSent();
    PostFields(m);
}

void Player::SendTickByteGUID(uint8_t kind, uint8_t b, int n) { PostFields(NewGuidTick(kTickMedium, kind, n), b); }

void Player::SendTickTwoBytesGUID(uint8_t kind, uint8_t a, uint8_t b, int n)
{
    if (IsHuman()) {
        WraithUnit* wraith = static_cast<HumanPlayer*>(this)->m_pWraith;
        if (wraith && wraith->m_hitPoints > 0)
            DebugLog("%d Sending tick3 to dead guy %d\n", int(m_slot), int(kind));
    }
    PostFields(NewGuidTick(kTickMedium, kind, n), a, b);
}

void Player::SendTickShortGUID(uint8_t kind, int16_t value, int n)
{
    PostFields(NewGuidTick(kTickMedium, kind, n), value);
}

void Player::SendTickPosGUID(uint8_t kind, uint32_t xBits, uint32_t zBits, int n)
{
    PostFields(NewGuidTick(kTickMedium, kind, n), int32_t(xBits), int32_t(zBits));
}

void Player::SendTargetTick()
{
    WorldObject* s = gTarget;
    uint32_t g = gTargetGuid;
    if (!s || !IsHuman())
        return;
    auto* self = static_cast<HumanPlayer*>(this);
    // The GUID stored with the target must still be the object's own, or the object has changed
    // identity since it was picked. The low six bits must be this player's slot: for slot 2, GUIDs
    // 66 and 130 pass and 67 does not.
    if (s == self->m_pWraith || s->m_guid != g || (g & 63) != m_slot)
        return;
    if (s->m_flags & kObjectBuilding) {
        for (CitadelSite* site = self->m_claimedCitadels.m_pNext; site; site = site->m_pNext) {
            int pads = site->m_padCount < kCitadelPads ? site->m_padCount : kCitadelPads;
            for (int pad = 0; pad < pads; ++pad) {
                Upgrade* u = site->m_pPadUpgrades[pad];
                if (u && u->FindStructure(g)) {
                    // An upgrade is named by citadel id and pad, not by GUID, because the selected
                    // structure is only one way to find it.
                    PostFields(NewTick(kTickMedium, PLAYER_SELL_UPGRADE), uint8_t(site->m_id), uint8_t(pad));
                    return;
                }
            }
        }
        return;
    }
    if (s->m_flags & kObjectTeleportingOut)
        return;
    PostFields(NewTick(kTickMedium, PLAYER_SELL_UNIT_BACK), int32_t(g));
}

void Player::QueueTick(TickMessage* m)
{
    if (!m)
        return;
    if (!IsHuman()) {
        // Only human players run commands; the computer sides keep no queue.
        DebugLog("Player %d keeps no command queue: kind %d released\n", int(m_slot), int(m->m_kind));
        FreeTickMessage(m);
        return;
    }
    auto* self = static_cast<HumanPlayer*>(this);
    InsertTickMessage(self->m_pTickHead, self->m_pTickTail, m);
}

namespace {

// The controls of the site's tower turret when it carries the GUID, else null.
PilotControls* TurretOnTower(CitadelSite* site, uint32_t owner)
{
    if (site->m_padCount < 1 || !site->m_pPadUpgrades[0])
        return nullptr;
    WorldObject* structure = site->m_pPadUpgrades[0]->m_pStructure;
    // The type test must come before the cast below, since pad 0 may carry another kind of
    // structure.
    if (!structure || structure->m_type != kTypeCitadelTurret || structure->m_guid != owner)
        return nullptr;
    return static_cast<CitadelTurret*>(structure);
}

}  // namespace

void Player::RouteReceivedTick(TickMessage* m)
{
    if (!m)
        return;
    // IsHuman stands before the cast so that a computer side never reaches the human player's own
    // check.
    if (!CheckReceivedTick(m) || !IsHuman() || !static_cast<HumanPlayer*>(this)->CheckReceivedCommand(m)) {
        DebugLog("Player %d: received command kind %d owner %x dropped\n", int(m_slot), int(m->m_kind),
                 unsigned(m->m_owner));
        FreeTickMessage(m);
        return;
    }
    auto* self = static_cast<HumanPlayer*>(this);
    // Player commands belong to the player, vehicle commands to one of its vehicles.
    if (m->m_owner == m_slot) {
        // The kind must suit the owner: player kinds start at kFirstPlayerTickKind, turret kinds
        // lie between TICK_HUMAN_TRRT_START_FIRE and that, and Wraith kinds come below both. A
        // mismatch falls through to the release at the end.
        if (m->m_kind >= kFirstPlayerTickKind) {
            if (m->m_kind == PLAYER_QUIT_GAME)
                self->m_quitSent = 1;
            QueueTick(m);
            return;
        }
    } else if (self->m_pWraith && m->m_owner != 0 && m->m_owner == self->m_pWraith->m_guid) {
        if (m->m_kind < TICK_HUMAN_TRRT_START_FIRE) {
            self->m_pWraith->QueueCommand(m);
            return;
        }
    } else {
        for (CitadelSite* site = self->m_claimedCitadels.m_pNext; site; site = site->m_pNext) {
            PilotControls* turret = TurretOnTower(site, m->m_owner);
            if (!turret)
                continue;
            if (m->m_kind >= TICK_HUMAN_TRRT_START_FIRE && m->m_kind < kFirstPlayerTickKind) {
                turret->QueueCommand(m);
                return;
            }
            // The GUID has named its turret, so no other tower can match and the unsuitable
            // message is released.
            break;
        }
    }
    FreeTickMessage(m);
}

void Player::ExecuteTick(TickMessage* m)
{
    if (gIsMultiplayer) {
        gRunningTickMessage = 1;
        if (m->m_firstGuid) {
            // Objects the command makes take their GUIDs from here, 64 apart, so a first GUID of
            // 66 names them 66, 130 and so on alike on every machine.
            gForcedGuid = m->m_firstGuid;
            DebugLog("GUID from tick=%x type=%d\n", unsigned(m->m_firstGuid), int(m->m_kind));
        }
    }
    if (m->m_kind >= kFirstPlayerTickKind && m->m_kind <= kLastPlayerTickKind)
        ExecuteTickKind(m);
    // Cleared after each command, or later objects made outside it would go on drawing from its
    // reserved GUIDs.
    gForcedGuid = 0;
    gRunningTickMessage = 0;
}

void Player::RunDueTicks()
{
    if (!IsHuman())
        return;
    auto* self = static_cast<HumanPlayer*>(this);
    // The queue is sorted by tick, so the first message that lies in the future ends the run.
    while (self->m_pTickHead && self->m_pTickHead->m_tick <= gGameTick) {
        // Popped before it runs, so a command that queues another message finds the list whole; if
        // that one is already due, this same loop runs it.
        TickMessage* m = PopTickMessage(self->m_pTickHead, self->m_pTickTail);
        ExecuteTick(m);
        FreeTickMessage(m);
    }
}
