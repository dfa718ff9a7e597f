/*
 * Carries mission, script and score events between machines. Each NetGame::Send method writes its
 * fields at fixed offsets into a TickOut and queues it for one slot or for -1; the Process
 * function of the same event reads the same offsets, so the two must change together. Receivers
 * check indices and positions, and some check that the sender may speak for the player concerned,
 * counting what they refuse by reason. Several sends do nothing while gApplyingNetMessage is set,
 * so that applying a received change does not send it out again.
 */
#include "net/playermsg.h"

#include "host/hosttime.h"
#include "mission/debrieftext.h"
#include "mission/map.h"
#include "mission/namedobject.h"
#include "mission/script.h"
#include "mission/scriptmessages.h"
#include "mission/scriptvars.h"
#include "net/netgame.h"
#include "net/session.h"
#include "net/takeover.h"
#include "net/tickmsg.h"
#include "platform/debuglog.h"
#include "player/hudmessages.h"
#include "player/msglog.h"
#include "player/overhead.h"
#include "player/wraith.h"
#include "sound/soundman.h"
#include "units/citadel.h"
#include "units/gate.h"
#include "units/pathlines.h"
#include "units/teleporter.h"
#include "units/upgrade.h"
#include "weapons/explosion.h"
#include "world/sides/commandsupport.h"
#include "world/objects/tickmessage.h"
#include "world/objects/typecodes.h"
#include "world/sides/humanplayer.h"

#include <cstring>
#include <strings.h>

// Host time of the last score message, 0 before the first.
uint32_t gLastScoreUpdate = 0;

namespace {

constexpr uint16_t kNukeSoundId = 168;
constexpr int kNameField = 32;


// A text into a field of size bytes, cut and always terminated.
void PutText(uint8_t* field, size_t size, const char* text)
{
    // A null text leaves the field as it was.
    if (!text || size == 0)
        return;
    // One byte is kept for the terminator, so a 32-byte name field carries at most 31 characters.
    size_t n = strnlen(text, size - 1);
    memcpy(field, text, n);
    field[n] = 0;
}

// The text of a field of size bytes (its terminator among them): at most size - 1
// characters, cut at the first zero and terminated.
struct TextIn {
    TextIn(const uint8_t* field, size_t size)
    {
        // Takes the smaller of the field and the local buffer, each less its terminator. The field
        // need not be terminated: strnlen stops at the limit, and the copy gets its own zero.
        size_t n = size == 0 ? 0 : (size - 1 < sizeof s - 1 ? size - 1 : sizeof s - 1);
        n = strnlen(reinterpret_cast<const char*>(field), n);
        memcpy(s, field, n);
        s[n] = 0;
    }
    // As large as the longest text field in use, the 512 bytes of the end-of-mission and
    // debriefing messages.
    char s[512];
};

HumanPlayer* HumanAt(int32_t slot)
{
    // The range check comes before the cast, which relies on these low slots holding HumanPlayer
    // objects.
    return slot >= 0 && slot < kHumanSlots ? static_cast<HumanPlayer*>(gPlayers[slot]) : nullptr;
}

bool LocalWraithAlive()
{
    // Decides whether HUD messages and sounds from the network reach the player: not without a
    // local player, without m_pWraith, or when its hit points are used up.
    auto* h = static_cast<HumanPlayer*>(gLocalPlayer);
    return h && h->m_pWraith && h->m_pWraith->m_hitPoints > 0;
}

// A slot from a message: 0..7, or the drop counted.
bool CheckedSlot(int32_t slot)
{
    if (slot >= 0 && slot < kHumanSlots)
        return true;
    CountMessageDrop(kDropBadIndex);
    return false;
}


GateLine* GateLineNamed(const char* name)
{
    // Names match without regard to case, and empty table entries are skipped.
    for (int32_t i = 0; i < gGateLineCount; ++i)
        if (gGateLines[i] && strcasecmp(gGateLines[i]->m_name, name) == 0)
            return gGateLines[i];
    return nullptr;
}

MovementPath* PathNamed(const char* name)
{
    for (int32_t i = 0; i < gMovementPathCount; ++i)
        if (gMovementPaths[i] && gMovementPaths[i]->m_pName && strcasecmp(gMovementPaths[i]->m_pName, name) == 0)
            return gMovementPaths[i];
    return nullptr;
}

Teleporter* TeleporterNamed(const char* name)
{
    NamedObjectRef* r = FindNamedObjectRef(name);
    // The type is checked before the cast, since the name comes from a message and may belong to
    // some other object.
    if (!r || !r->IsValid() || r->object->m_type != kTypeTeleporter)
        return nullptr;
    return static_cast<Teleporter*>(r->object);
}

// The storage of a script integer by its sync id: id - 1 a declared variable, bit 31 a
// level value; null for an id outside the tables.
int32_t* ScriptIntAt(int32_t id)
{
    // Id 0x80000003 means level value 3, while id 5 means the declared variable at index 4.
    if (id & int32_t(0x80000000u))
        return GetLevelValueAddress(id & 0x7FFFFFFF);
    IntVariable* v = gIntVariables.At(id - 1);
    return v ? &v->m_value : nullptr;
}

}  // namespace

// ---- receivers ----

void ProcessHudMessage(const uint8_t* m, uint32_t n, int)
{
    // The text starts right after the first two bytes and runs to the end of the message, 256
    // bytes at most, as SendHudMessage lays it out.
    TextIn text(m + 2, n - 2 < 256 ? n - 2 : 256);
    if (LocalWraithAlive() && gHudMessages)
        gHudMessages->Post(text.s, 1);
}

void ProcessBanner(const uint8_t* m, uint32_t n, int)
{
    TextIn text(m + 8, n - 8 < 256 ? n - 8 : 256);
    // The text is passed as an argument and not as the format, so a percent sign in it is shown as
    // it is.
    ShowBanner(float(ReadWireInt(m + 4)), "%s", text.s);
}

void ProcessSound(const uint8_t* m, uint32_t, int)
{
    int32_t id = ReadWireInt(m + 4);
    // Checked as a full integer, before the narrowing to 16 bits below could turn a large id into
    // a valid one.
    if (id < 0 || id >= kSoundCount) {
        CountMessageDrop(kDropBadSound);
        return;
    }
    if (LocalWraithAlive() && gSoundMan)
        gSoundMan->PlaySound(int16_t(id), 0.0f, 1.0f, 0.0f, 0, 0);
}

void ProcessEndMission(const uint8_t* m, uint32_t n, int)
{
    int32_t slot = ReadWireInt(m + 4);
    if (!CheckedSlot(slot))
        return;
    // Only the machine whose local player is named ends its mission; elsewhere a valid slot is
    // ignored without counting a drop.
    if (!gLocalPlayer || slot != gLocalPlayer->m_slot)
        return;
    TextIn text(m + 20, n - 20 < 512 ? n - 20 : 512);
    DebugLog("Process endmission %d %d\n", int(slot), int(ReadWireInt(m + 8)));
    gLocalPlayer->EndMission(ReadWireInt(m + 8), text.s, ReadWireInt(m + 12), ReadWireInt(m + 16));
}

void ProcessMovementPath(const uint8_t* m, uint32_t, int)
{
    // Two name fields of 32 bytes follow each other, at 2 and at 34.
    TextIn unitName(m + 2, kNameField), pathName(m + 34, kNameField);
    NamedObjectRef* r = FindNamedObjectRef(unitName.s);
    MovementPath* path = PathNamed(pathName.s);
    // Either name may be unknown here or the object already gone; the order is then ignored.
    if (r && path && r->IsValid())
        r->object->FollowWaypoints(path);
}

void ProcessGate(const uint8_t* m, uint32_t, int)
{
    int32_t state = ReadWireInt(m + 4);
    TextIn name(m + 8, kNameField);
    GateLine* line = GateLineNamed(name.s);
    // A repeated message changes nothing, so the gate is not set moving again.
    if (!line || line->m_state == state)
        return;
    // Nonzero closes, zero opens. The new state is recorded even for a line without a first gate.
    if (Gate* first = line->m_pFirstGate) {
        if (state)
            first->Close();
        else
            first->Open();
    }
    line->m_state = state;
}

void ProcessCitadelClaim(const uint8_t* m, uint32_t, int sender)
{
    int32_t index = ReadWireInt(m + 4), slot = ReadWireInt(m + 8);
    CitadelSite* site = CitadelAt(index);
    if (!site || slot < 0 || slot >= kPlayerSlots || !gPlayers[slot]) {
        CountMessageDrop(kDropBadIndex);
        return;
    }
    // A claim comes from the host, or to the host from the machine that runs the claimant.
    bool fromHost = sender < 0 || (gHostPlayer && sender == int(gHostPlayer->m_slot));
    if (!fromHost && !(gIsHost && sender == RunnerSlotOfOwner(slot))) {
        CountMessageDrop(kDropAuthority);
        return;
    }
    // During a change of host the claim is dropped on purpose and is not counted as a bad message.
    if (gLocalHostQuitting) {
        DebugLog("Citadel grabs while transitioning host\n");
        return;
    }
    ApplyGuarded([&] {
        // The sender's first id is in force only while Claim runs. It is put back to 0 at once so
        // that nothing later picks it up.
        gForcedGuid = uint32_t(ReadWireInt(m + 16));
        site->Claim(gPlayers[slot], ReadWireInt(m + 12));
        gForcedGuid = 0;
    });
}

void ProcessTeleporter(const uint8_t* m, uint32_t, int)
{
    // The name field here is 34 bytes, from 2 up to the flag at 36, and not the 32 used by most
    // other messages.
    TextIn name(m + 2, 34);
    if (Teleporter* t = TeleporterNamed(name.s))
        ApplyGuarded([&] { t->SetActive(ReadWireInt(m + 36)); });
}

void ProcessRefillWeapons(const uint8_t* m, uint32_t, int)
{
    int32_t slot = ReadWireInt(m + 4);
    if (CheckedSlot(slot))
        RefillWraithWeapons(HumanAt(slot));
}

void ProcessTeleporterOwner(const uint8_t* m, uint32_t, int)
{
    int32_t slot = ReadWireInt(m + 4);
    // -1 is a valid value and means no owner, so it has to pass before the slot check, which would
    // count it as a drop.
    if (slot != -1 && !CheckedSlot(slot))
        return;
    TextIn name(m + 8, kNameField);
    if (Teleporter* t = TeleporterNamed(name.s))
        t->SetOwner(slot == -1 ? nullptr : gPlayers[slot]);
}

void ProcessNavPoint(const uint8_t* m, uint32_t, int)
{
    Vec3 v{ReadWireFloat(m + 8), ReadWireFloat(m + 12), ReadWireFloat(m + 16)};
    if (!IsWorldPoint(v.x, v.y, v.z)) {
        CountMessageDrop(kDropBadFloat);
        return;
    }
    // The nearest marker goes in either case: a flag of 0 only removes, any other value then sets
    // a marker at the new point.
    RemoveNearestWaypointMarker(131072.0f - v.x, v.z);
    if (ReadWireInt(m + 4))
        SetWaypointMarker(v.x, v.z, -1);
}

void ProcessNavMarker(const uint8_t* m, uint32_t, int)
{
    int32_t marker = ReadWireInt(m + 4);
    TextIn name(m + 8, kNameField);
    NamedObjectRef* r = FindNamedObjectRef(name.s);
    // With the object known, the marker is set at its present position. A name that finds nothing
    // clears the marker instead, unless the number is -1.
    if (r && r->IsValid())
        SetWaypointMarker(r->object->m_position.x, r->object->m_position.z, marker);
    else if (marker != -1)
        ClearWaypointMarker(marker);
}

void ProcessUpgradeCall(const uint8_t* m, uint32_t, int sender)
{
    int32_t index = ReadWireInt(m + 4);
    int16_t kind = ReadWireShort(m + 8);
    CitadelSite* site = CitadelAt(index);
    if (!site || kind < 0 || kind >= kUpgradeKinds) {
        CountMessageDrop(kDropBadIndex);
        return;
    }
    // Kind 0 and a site without an owner are ignored quietly, as neither is a bad index.
    if (!site->m_owner || kind == 0)
        return;
    // Only the machine that runs the owner may call an upgrade for the site; a negative sender
    // skips the check.
    if (sender >= 0 && sender != RunnerSlotOfOwner(site->m_owner->m_slot)) {
        CountMessageDrop(kDropAuthority);
        return;
    }
    // An owner on the site is not enough: the site must also be found in that player's list of
    // claimed citadels. The walk starts at m_pNext because the list head itself is a member of the
    // player.
    bool linked = false;
    if (CitadelPlayer* owner = AsCitadelPlayer(site->m_owner))
        for (CitadelSite* s = owner->m_claimedCitadels.m_pNext; s && !linked; s = s->m_pNext)
            linked = s == site;
    if (!linked)
        return;
    ApplyGuarded([&] {
        // As with a claim, the sender's first id applies to this one call only.
        gForcedGuid = uint32_t(ReadWireInt(m + 16));
        site->CallUpgrade(kind, ReadWireInt(m + 12));
        gForcedGuid = 0;
    });
}

void ProcessScores(const uint8_t* m, uint32_t, int sender)
{
    int32_t slot = ReadWireInt(m + 4);
    if (slot < 0 || slot >= kPlayerSlots) {
        CountMessageDrop(kDropBadIndex);
        return;
    }
    // Scores are accepted only from the machine that runs the player.
    if (sender >= 0 && sender != RunnerSlotOfOwner(slot)) {
        CountMessageDrop(kDropAuthority);
        return;
    }
    Player* p = gPlayers[slot];
    if (!p)
        return;
    // These are totals and not increases, so a later message simply replaces an earlier one and
    // nothing is added twice.
    p->m_counters.m_moneyReceived = ReadWireInt(m + 8);
    for (int i = 0; i < kKillCounters; ++i)
        p->m_counters.m_killCounts[i] = ReadWireInt(m + 12 + 4 * i);
}

void ProcessUpgradeRemoved(const uint8_t* m, uint32_t, int)
{
    CitadelSite* site = CitadelAt(ReadWireInt(m + 4));
    int32_t pad = ReadWireInt(m + 8);
    if (!site || !site->IsPad(pad)) {
        CountMessageDrop(kDropBadIndex);
        return;
    }
    // An empty pad needs no work. Otherwise the upgrade is recycled before the pad lets go of it.
    if (Upgrade* u = site->m_pPadUpgrades[pad]) {
        u->Recycle();
        site->ClearPad(pad);
    }
}

void ProcessScriptInt(const uint8_t* m, uint32_t, int)
{
    int32_t id = ReadWireInt(m + 4);
    // Id 0 stands for no variable; it is turned away here because ScriptIntAt would look it up at
    // index -1.
    int32_t* storage = id ? ScriptIntAt(id) : nullptr;
    if (!storage) {
        DebugLog("Can't find int %d\n", int(id));
        CountMessageDrop(kDropBadIndex);
        return;
    }
    *storage = ReadWireInt(m + 8);
}

void ProcessScriptLocation(const uint8_t* m, uint32_t, int)
{
    int32_t id = ReadWireInt(m + 4);
    // Ids start at 1, so id 1 is the first location. Locations have no level-value form, so a
    // negative id, which has bit 31 set, is refused.
    LocVariable* v = id > 0 ? gLocVariables.At(id - 1) : nullptr;
    if (!v) {
        DebugLog("Couldnt ref locvbl=%d\n", int(id));
        CountMessageDrop(kDropBadIndex);
        return;
    }
    Vec3 p{ReadWireFloat(m + 8), ReadWireFloat(m + 12), ReadWireFloat(m + 16)};
    // The variable keeps its old point when the received one is not in the world.
    if (!IsWorldPoint(p.x, p.y, p.z)) {
        CountMessageDrop(kDropBadFloat);
        return;
    }
    v->m_point = p;
}

void ProcessDefaultVictory(const uint8_t* m, uint32_t, int) { gUseDefaultVictory = ReadWireInt(m + 4); }

void ProcessCheckpoint(const uint8_t* m, uint32_t, int sender)
{
    // The slot travels as a single byte behind the two integers.
    int slot = m[12];
    if (!CheckedSlot(slot))
        return;
    // A player's checkpoint is accepted only from that player's own slot.
    if (sender >= 0 && sender != slot) {
        CountMessageDrop(kDropAuthority);
        return;
    }
    DebugLog("Processcheckpoint for pl=%d %x\n", slot, unsigned(ReadWireInt(m + 4)));
    if (Player* p = gPlayers[slot]) {
        p->m_counters.m_lastCheckpoint = ReadWireInt(m + 4);
        p->m_counters.m_checkpointTick = ReadWireInt(m + 8);
    }
}

void ProcessNuke(const uint8_t* m, uint32_t, int)
{
    int slot = m[2];
    // A byte cannot be negative, so the upper limit is enough. All player slots are allowed here,
    // not just the human ones.
    if (slot >= kPlayerSlots) {
        CountMessageDrop(kDropBadIndex);
        return;
    }
    Vec3 p{ReadWireFloat(m + 4), ReadWireFloat(m + 8), ReadWireFloat(m + 12)};
    if (!IsWorldPoint(p.x, p.y, p.z)) {
        CountMessageDrop(kDropBadFloat);
        return;
    }
    DebugLog("Processnuke %d\n", slot);
    if (gPlayers[slot] && gPlayers[slot]->m_active)
        DetonateNuke(gPlayers[slot], p, kNukeSoundId);
}

void ProcessScoreRow(const uint8_t* m, uint32_t n, int)
{
    int slot = m[2], row = m[3];
    // Both values are bytes, so only their upper limits need checking.
    if (slot >= kHumanSlots || row >= kScoreListRows) {
        CountMessageDrop(kDropBadIndex);
        return;
    }
    TextIn text(m + 4, n - 4 < 50 ? n - 4 : 50);
    ApplyGuarded([&] { gScoreList.SetRow(row, slot, text.s); });
}

void ProcessDebriefText(const uint8_t* m, uint32_t n, int)
{
    int32_t index = ReadWireInt(m + 4), value = ReadWireInt(m + 8);
    DebugLog("Processdebrief %d\n", int(index));
    if (index < -1 || index >= kDebriefLines) {
        CountMessageDrop(kDropBadIndex);
        return;
    }
    TextIn text(m + 12, n - 12 < 512 ? n - 12 : 512);
    // Index -1 addresses the par time instead of a line; value is not used then.
    if (index == -1) {
        SetDebriefParTime(text.s);
        return;
    }
    SetDebriefLine(index, text.s);
    // A value of -1 changes the text but leaves the line's status alone.
    if (value != -1)
        gDebriefLineStatus[index] = value;
}

// ---- sends ----

void NetGame::SendHudMessage(int slot, const char* text)
{
    TickOut t(3);
    PutText(t.b + 2, 256, text);
    QueueTickMessage(t.b, slot);
}

void NetGame::SendBanner(int slot, int32_t seconds, const char* text)
{
    TickOut t(4);
    WriteWireInt(t.b + 4, seconds);
    PutText(t.b + 8, 256, text);
    QueueTickMessage(t.b, slot);
}

void NetGame::SendSound(int slot, int32_t soundId)
{
    TickOut t(5);
    WriteWireInt(t.b + 4, soundId);
    QueueTickMessage(t.b, slot);
}

void NetGame::SendEndMission(int slot, int32_t success, int32_t delay, int32_t reason, const char* text)
{
    TickOut t(7);
    // The slot goes into the message as well as into the address, because ProcessEndMission
    // compares it with its local player.
    WriteWireInt(t.b + 4, slot);
    WriteWireInt(t.b + 8, success);
    WriteWireInt(t.b + 12, delay);
    WriteWireInt(t.b + 16, reason);
    PutText(t.b + 20, 512, text);
    QueueTickMessage(t.b, slot);
}

void NetGame::SendMovementPath(const char* unitName, const char* pathName)
{
    TickOut t(8);
    PutText(t.b + 2, kNameField, unitName);
    PutText(t.b + 34, kNameField, pathName);
    QueueTickMessage(t.b, -1);
}

void NetGame::SendGate(int32_t state, const char* gateName)
{
    TickOut t(9);
    WriteWireInt(t.b + 4, state);
    PutText(t.b + 8, kNameField, gateName);
    QueueTickMessage(t.b, -1);
}

void NetGame::SendCitadelClaim(int32_t citadel, int slot, int32_t claimValue, uint32_t firstGuid)
{
    TickOut t(10);
    WriteWireInt(t.b + 4, citadel);
    WriteWireInt(t.b + 8, slot);
    WriteWireInt(t.b + 12, claimValue);
    WriteWireInt(t.b + 16, int32_t(firstGuid));
    // Other machines send a claim to the host alone, matching the check in ProcessCitadelClaim.
    // The host, or a machine that knows of no host, uses -1.
    QueueTickMessage(t.b, gIsHost || !gHostPlayer ? -1 : int(gHostPlayer->m_slot));
}

void NetGame::SendTeleporter(const char* name, int32_t on)
{
    // Switching a teleporter because of a received message must not send the same message out
    // again.
    if (gApplyingNetMessage)
        return;
    TickOut t(11);
    PutText(t.b + 2, 34, name);
    WriteWireInt(t.b + 36, on);
    QueueTickMessage(t.b, -1);
}

void NetGame::SendRefillWeapons(int slot)
{
    TickOut t(12);
    WriteWireInt(t.b + 4, slot);
    QueueTickMessage(t.b, -1);
}

void NetGame::SendTeleporterOwner(int slot, const char* name)
{
    if (gApplyingNetMessage)
        return;
    TickOut t(13);
    WriteWireInt(t.b + 4, slot);
    PutText(t.b + 8, kNameField, name);
    QueueTickMessage(t.b, -1);
}

void NetGame::SendNavPoint(int32_t on, const Vec3& location)
{
    if (gApplyingNetMessage)
        return;
    TickOut t(14);
    WriteWireInt(t.b + 4, on);
    WriteWireFloat(t.b + 8, location.x);
    WriteWireFloat(t.b + 12, location.y);
    WriteWireFloat(t.b + 16, location.z);
    QueueTickMessage(t.b, -1);
}

void NetGame::SendNavMarker(int32_t markerId, const char* objectName)
{
    if (gApplyingNetMessage)
        return;
    TickOut t(15);
    WriteWireInt(t.b + 4, markerId);
    PutText(t.b + 8, kNameField, objectName);
    QueueTickMessage(t.b, -1);
}

void NetGame::SendUpgradeCall(int32_t citadel, int16_t kind, int32_t value, uint32_t firstGuid)
{
    // An upgrade called while a tick message is running is not announced either.
    if (gApplyingNetMessage || gRunningTickMessage)
        return;
    TickOut t(16);
    WriteWireInt(t.b + 4, citadel);
    WriteWireShort(t.b + 8, kind);
    WriteWireInt(t.b + 12, value);
    WriteWireInt(t.b + 16, int32_t(firstGuid));
    QueueTickMessage(t.b, -1);
}

void NetGame::SendScores(int slot, int32_t score, const int32_t* counters)
{
    TickOut t(21);
    WriteWireInt(t.b + 4, slot);
    WriteWireInt(t.b + 8, score);
    // Without counters only the slot and the score are filled in.
    for (int i = 0; i < kKillCounters && counters; ++i)
        WriteWireInt(t.b + 12 + 4 * i, counters[i]);
    QueueTickMessage(t.b, -1);
}

void NetGame::SendUpgradeRemoved(int32_t citadel, int32_t pad)
{
    if (gRunningTickMessage)
        return;
    TickOut t(22);
    WriteWireInt(t.b + 4, citadel);
    WriteWireInt(t.b + 8, pad);
    QueueTickMessage(t.b, -1);
}

void NetGame::SendScriptInt(int32_t id, int32_t value)
{
    // Id 0 belongs to no variable, and the receiver would only count it as a drop.
    if (gApplyingNetMessage || id == 0)
        return;
    TickOut t(28);
    WriteWireInt(t.b + 4, id);
    WriteWireInt(t.b + 8, value);
    QueueTickMessage(t.b, -1);
}

void NetGame::SendScriptLocation(int32_t id, const Vec3& value)
{
    if (gApplyingNetMessage || id == 0)
        return;
    TickOut t(29);
    WriteWireInt(t.b + 4, id);
    WriteWireFloat(t.b + 8, value.x);
    WriteWireFloat(t.b + 12, value.y);
    WriteWireFloat(t.b + 16, value.z);
    QueueTickMessage(t.b, -1);
}

void NetGame::SendDefaultVictory(int32_t value)
{
    TickOut t(30);
    WriteWireInt(t.b + 4, value);
    QueueTickMessage(t.b, -1);
}

void NetGame::SendCheckpoint(int32_t number, int32_t tick, int slot)
{
    TickOut t(38);
    WriteWireInt(t.b + 4, number);
    WriteWireInt(t.b + 8, tick);
    // Cut to a byte; the receiver checks its range again.
    t.b[12] = uint8_t(slot);
    QueueTickMessage(t.b, -1);
}

void NetGame::SendNuke(int slot, const Vec3& position)
{
    TickOut t(39);
    t.b[2] = uint8_t(slot);
    WriteWireFloat(t.b + 4, position.x);
    WriteWireFloat(t.b + 8, position.y);
    WriteWireFloat(t.b + 12, position.z);
    QueueTickMessage(t.b, -1);
}

void NetGame::SendScoreRow(int slot, int row, const char* text)
{
    if (gApplyingNetMessage)
        return;
    TickOut t(40);
    t.b[2] = uint8_t(slot);
    t.b[3] = uint8_t(row);
    PutText(t.b + 4, 50, text);
    QueueTickMessage(t.b, -1);
}

void NetGame::SendDebriefText(int32_t index, int32_t value, const char* text)
{
    TickOut t(43);
    WriteWireInt(t.b + 4, index);
    WriteWireInt(t.b + 8, value);
    PutText(t.b + 12, 512, text);
    QueueTickMessage(t.b, -1);
}

void SendScoreUpdates()
{
    if (!gIsMultiplayer || !gNetGame)
        return;
    uint32_t now = HostTimeMs();
    // The unsigned difference stays right when the millisecond clock wraps around.
    if (gLastScoreUpdate != 0 && now - gLastScoreUpdate < kScoreUpdateMs)
        return;
    auto send = [now](Player* p) {
        // Only changed scores go out, and sending clears the mark. The timer starts only when
        // something was sent, so after a quiet time the next change goes out at once.
        if (!p || !p->m_counters.m_changed)
            return;
        gNetGame->SendScores(p->m_slot, p->m_counters.m_moneyReceived, p->m_counters.m_killCounts);
        p->m_counters.m_changed = 0;
        // 0 is reserved for never sent, so a clock reading of exactly 0 is stored as 1.
        gLastScoreUpdate = now ? now : 1;
    };
    // The interval was tested once above, so all the sends below can happen in the same call.
    send(gLocalPlayer);
    // The host also reports these two sides, provided their slots are filled and their scores have
    // changed.
    if (gIsHost) {
        send(gPlayers[kRebelSlot]);
        send(gPlayers[kImperiumSlot]);
    }
}
