/*
 * Receives and sends the typed messages that keep a network mission's objects in step between
 * machines. ProcessTickMessage looks up byte 1 in kTickTypes, checks the length and the host-only
 * types, and calls the handler, which finds its object by GUID and changes it here. The sends
 * write the same byte layouts, and QueueTickMessage takes size and reliability from the same
 * table, so row, send and handler must change together. A GUID's low six bits name the owner's
 * slot and bit 31 marks a number of one machine alone. Kills and removals that come before their
 * creation are kept in a ring that later creations consult.
 */
#include "net/tickmsg.h"

#include "ai/teamsim.h"
#include "mission/map.h"
#include "net/bundle.h"
#include "net/netgame.h"
#include "net/packet.h"
#include "net/session.h"
#include "platform/debuglog.h"
#include "player/wraith.h"
#include "units/citadel.h"
#include "units/aav.h"
#include "units/upgrade.h"
#include "net/takeover.h"
#include "weapons/ksatstrike.h"
#include "weapons/mines.h"
#include "weapons/weapon.h"
#include "world/objects/typecodes.h"
#include "world/objects/weaponrecord.h"
#include "weapons/powerup.h"
#include "world/objects/obbank.h"
#include "world/objects/objtype.h"
#include "world/sides/humanplayer.h"
#include "world/units/unit.h"

#include <cmath>
#include <cstring>

// While this is not zero, the sends of removals, mines, strikes, creations, move and target
// orders, power-ups and kills queue nothing. The hit point, position and controller sends do not
// look at it.
int32_t gApplyingNetMessage = 0;

// Indexed by MessageDropReason like gMessageDrops; LogMessageDrops pairs the two by position, so
// the order must follow the enum.
const char* const kMessageDropNames[kMessageDropReasons] = {
    "bundle kind", "bundle truncated", "short", "bad type", "bad owner",
    "bad index",   "bad sound",        "bad float", "host slot", "authority",
};
uint32_t gMessageDrops[kMessageDropReasons] = {};

void CountMessageDrop(MessageDropReason reason)
{
    // A reason outside the table is ignored, as it would write past the array.
    if (reason >= 0 && reason < kMessageDropReasons)
        gMessageDrops[reason] += 1;
}

// The sum over every reason; LogMessageDrops uses it to stay silent when nothing was dropped.
uint32_t TotalMessageDrops()
{
    uint32_t n = 0;
    for (uint32_t c : gMessageDrops)
        n += c;
    return n;
}

namespace {

// A ring of the last ended GUIDs that had no object here. Zero marks an empty entry, which is why
// zero is refused as a GUID both when storing and when searching.
uint32_t sEarlyEnds[kEarlyEnds];
int sEarlyEndNext = 0;

// A kill or removal of a shared GUID that names nothing here.
void KeepEarlyEnd(uint32_t guid)
{
    // A GUID already kept is not stored again, so a repeated kill or removal does not push other
    // entries out of the ring.
    if (guid == 0 || (guid & 0x80000000u) || EndedBeforeCreated(guid))
        return;
    // Once the ring is full this overwrites the oldest entry, and a late creation of that GUID is
    // then made as usual.
    sEarlyEnds[sEarlyEndNext] = guid;
    sEarlyEndNext = (sEarlyEndNext + 1) % kEarlyEnds;
}

}  // namespace

// Empties the ring and starts it at its first entry. Until this is called, a kept GUID goes on
// blocking mines and objects created under the same number.
void ForgetEarlyEnds()
{
    memset(sEarlyEnds, 0, sizeof sEarlyEnds);
    sEarlyEndNext = 0;
}

bool EndedBeforeCreated(uint32_t guid)
{
    // Without this test zero would match the first empty entry and count as ended.
    if (guid == 0)
        return false;
    for (uint32_t kept : sEarlyEnds)
        if (kept == guid)
            return true;
    return false;
}

// Writes one line with a count per reason, then clears the counters, so each call reports the
// drops since the one before.
void LogMessageDrops()
{
    if (TotalMessageDrops() != 0) {
        DebugLog("Network messages dropped:");
        for (int i = 0; i < kMessageDropReasons; ++i)
            DebugLog(" %s %u", kMessageDropNames[i], gMessageDrops[i]);
        DebugLog("\n");
    }
    memset(gMessageDrops, 0, sizeof gMessageDrops);
}

float ReadWireFloat(const uint8_t* p)
{
    // Copies the bits instead of converting the number: 0x3F800000 becomes 1.0. NaN and infinity
    // come through as well, so callers must test the result before they use it as a position.
    uint32_t bits = uint32_t(ReadWireInt(p));
    float f;
    memcpy(&f, &bits, sizeof f);
    return f;
}

void WriteWireFloat(uint8_t* p, float v)
{
    uint32_t bits;
    memcpy(&bits, &v, sizeof bits);
    WriteWireInt(p, int32_t(bits));
}

// Twelve bytes: x, y and z at 0, 4 and 8. Nothing is checked here; ReadPoint adds the test for a
// world point.
Vec3 ReadWireVec(const uint8_t* p) { return {ReadWireFloat(p), ReadWireFloat(p + 4), ReadWireFloat(p + 8)}; }

void WriteWireVec(uint8_t* p, const Vec3& v)
{
    WriteWireFloat(p, v.x);
    WriteWireFloat(p + 4, v.y);
    WriteWireFloat(p + 8, v.z);
}

// The slot of the machine that runs an owner's objects. A human runs their own, the host both
// computer sides: with the host in slot 2, owner 5 gives 5 and kImperiumSlot gives 2. The result
// is -1 when there is no host or the owner is neither kind.
int RunnerSlotOfOwner(int owner)
{
    if (owner >= 0 && owner < kHumanSlots)
        return owner;
    if (owner == kImperiumSlot || owner == kRebelSlot)
        return gHostPlayer ? int(gHostPlayer->m_slot) : -1;
    return -1;
}

// The map covers 0 up to but not including 131072 in x and z. The height y need only be finite, so
// points below zero or high above the ground pass.
bool IsWorldPoint(float x, float y, float z)
{
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && x >= 0.0f && x < 131072.0f && z >= 0.0f &&
           z < 131072.0f;
}

namespace {

constexpr uint32_t kLocalGuidBit = 0x80000000u;
// An object with this flag is left alone by ProcessRemove and ProcessKill.
constexpr uint32_t kObjectKeepFlag = 0x20000;

uint32_t U32(const uint8_t* p) { return uint32_t(ReadWireInt(p)); }

bool Shared(uint32_t guid) { return guid != 0 && !(guid & kLocalGuidBit); }

// A GUID a peer names an object to be made under: a shared one; a local-only GUID (bit 31)
// would collide with this machine's own numbers, and is counted.
bool SharedFromPeer(uint32_t guid)
{
    if (Shared(guid))
        return true;
    // Zero ends up here too, counted under the same reason as a local-only GUID.
    CountMessageDrop(kDropBadOwner);
    return false;
}

// A creation of a GUID whose kill or removal came first: nothing is made, and the owner's
// counter moves past the GUID as the creation would have moved it.
bool EndedAlready(Player* owner, uint32_t guid, const char* what)
{
    if (!EndedBeforeCreated(guid))
        return false;
    DebugLog("%s %x made after its end\n", what, unsigned(guid));
    owner->usenewGUID(guid);
    return true;
}

// A world point read from a message; counts the drop when it is none.
bool ReadPoint(const uint8_t* p, Vec3* out)
{
    *out = ReadWireVec(p);
    // The point is already written to out when the test fails, so a caller must not use it after
    // false.
    if (IsWorldPoint(out->x, out->y, out->z))
        return true;
    CountMessageDrop(kDropBadFloat);
    return false;
}

// The owner player of a GUID from a message: null (the drop counted) for an owner of 10 or
// more; null without a count for an owner slot with no player.
Player* OwnerOf(uint32_t guid)
{
    // The low six bits give 0 to 63, so the value cannot be negative: GUID 0x1C3 belongs to slot
    // 3.
    int owner = int(guid & 63);
    if (owner >= kPlayerSlots) {
        CountMessageDrop(kDropBadOwner);
        return nullptr;
    }
    return gPlayers[owner];
}

// Whether the sender runs the object: the machine of its human owner, the machine a
// computer side's unit names as controller, or the host for the computer sides.
bool SenderRuns(WorldObject* o, int sender)
{
    // A negative sender skips the check, as it does for the host-only types in ProcessTickMessage.
    if (sender < 0)
        return true;
    int owner = o->OwnerSlot();
    if (owner < kHumanSlots)
        return sender == owner;
    // A computer side's unit can be handed to another machine by type 27. That controller is
    // accepted here, and the host still passes by the last line.
    if (auto* u = dynamic_cast<Unit*>(o))
        if (sender == u->GetControllingPlayer())
            return true;
    return sender == RunnerSlotOfOwner(owner);
}

// The same rule for an object that does not exist yet, so there is no controller to ask. With no
// host, a computer side's runner is -1, which no peer's slot equals, and the message is refused.
bool SenderRunsOwner(int owner, int sender) { return sender < 0 || sender == RunnerSlotOfOwner(owner); }


// ---- handlers of the world types ----

void ProcessAttacked(const uint8_t* m, uint32_t, int)
{
    // The victim must be a unit, while the attacker may be any object. If either is not known here
    // the message is passed over without counting a drop.
    auto* victim = dynamic_cast<Unit*>(FindObjectByGuid(U32(m + 4)));
    WorldObject* attacker = FindObjectByGuid(U32(m + 8));
    if (!victim || !attacker)
        return;
    ApplyGuarded([&] { victim->ReactToAttack(attacker, ReadWireInt(m + 12)); });
}

void ProcessOrderByPlayer(const uint8_t* m, uint32_t, int)
{
    // The priority as the order, the target's GUID as the argument: the runner engages it.
    if (auto* unit = dynamic_cast<Unit*>(FindObjectByGuid(U32(m + 4))))
        unit->EngageByGuid(ReadWireInt(m + 8), uint32_t(ReadWireInt(m + 12)));
}

// Corrects a unit's place gradually: the difference is stored as a step and a number of ticks
// instead of being written to m_position. Destination, angles and speed are taken over at once.
void ProcessPosition(const uint8_t* m, uint32_t, int sender)
{
    auto* unit = dynamic_cast<Unit*>(FindObjectByGuid(U32(m + 4)));
    if (!unit)
        return;
    Vec3 p, destination = ReadWireVec(m + 20);
    if (!ReadPoint(m + 8, &p))
        return;
    // The destination need only be finite; unlike the position it may lie outside the map.
    if (!std::isfinite(destination.x) || !std::isfinite(destination.y) || !std::isfinite(destination.z)) {
        CountMessageDrop(kDropBadFloat);
        return;
    }
    // The last of the checks, all made before the first write, so a refused message leaves the
    // unit exactly as it was.
    if (!SenderRuns(unit, sender)) {
        CountMessageDrop(kDropAuthority);
        return;
    }
    // With the unit at x 1000 and 1040 sent, the step is 1 over 40 ticks, or 4 over 10 ticks for
    // an AAV.
    int n = unit->m_type == kTypeAav ? 10 : 40;
    unit->m_correctionStep = {(p.x - unit->m_position.x) / float(n), (p.y - unit->m_position.y) / float(n),
                              (p.z - unit->m_position.z) / float(n)};
    unit->m_correctionTicks = n;
    unit->m_movePoint = destination;
    unit->m_heading = uint16_t(ReadWireShort(m + 36));
    unit->m_pitch = uint16_t(ReadWireShort(m + 38));
    unit->m_roll = uint16_t(ReadWireShort(m + 40));
    unit->m_speed = float(ReadWireShort(m + 42));
}

// Lets a value only fall, so messages that arrive late or out of order cannot heal the object. The
// machine that simulates the owner then tells everyone the value it ended with.
void ProcessHitPointsDown(const uint8_t* m, uint32_t, int)
{
    WorldObject* o = FindObjectByGuid(U32(m + 4));
    if (!o)
        return;
    int32_t sent = ReadWireShort(m + 8);
    // With 80 here, 60 is taken and 90 is ignored. Zero or less is ignored too: death comes by
    // type 32, not through this value.
    if (sent > 0 && sent < o->m_hitPoints)
        o->m_hitPoints = sent;
    // The answer goes out even when nothing changed, so a peer with too high a value is brought
    // down. Machines that do not simulate this side send nothing, which ends the exchange.
    if (IsTeamSimulatedHere(o->OwnerSlot())) {
        if (gNetGame)
            gNetGame->SendHitPointsDown(o->m_guid, o->m_hitPoints);
        if (o->m_type >= kTypeSoldierBuilding)
            o->WarnUnderAttack();
    }
}

// The counterpart of ProcessHitPointsDown: a value can only rise here.
void ProcessHitPointsUp(const uint8_t* m, uint32_t, int)
{
    WorldObject* o = FindObjectByGuid(U32(m + 4));
    if (!o)
        return;
    int32_t sent = ReadWireShort(m + 8);
    if (sent > o->m_hitPoints)
        o->m_hitPoints = sent;
    // The machine in control answers with type 6, not 23. If its unit went from 50 to 70, a copy
    // at 90 elsewhere comes down to 70, while a copy at 60 stays.
    if (o->m_type < kTypeSoldierBuilding)
        if (auto* u = dynamic_cast<Unit*>(o); u && u->IsControlledLocally() && gNetGame)
            gNetGame->SendHitPointsDown(o->m_guid, o->m_hitPoints);
}

void ProcessAavRecord(const uint8_t* m, uint32_t, int sender) { ApplyAavRecord(m, sender); }
void ProcessUnitOrderRecord(const uint8_t* m, uint32_t, int sender) { ApplyUnitOrderRecord(m, sender); }

// Takes an object out without the kill counting that ProcessKill does. Only the machine that runs
// the object may ask for it.
void ProcessRemove(const uint8_t* m, uint32_t, int sender)
{
    WorldObject* o = FindObjectByGuid(U32(m + 4));
    // The creation may still be on its way; keeping the GUID stops ProcessMine or ProcessCreate
    // from making an object that has already ended.
    if (!o)
        KeepEarlyEnd(U32(m + 4));
    if (!o || (o->m_flags & kObjectKeepFlag))
        return;
    if (!SenderRuns(o, sender)) {
        CountMessageDrop(kDropAuthority);
        return;
    }
    ApplyGuarded([&] {
        // A Wraith is ended by its own Destroyed and is not recycled, here as in ProcessKill.
        if (o->m_type == kTypeWraith) {
            static_cast<WraithUnit*>(o)->Destroyed();
        } else {
            // Set first, so the turret has no hit points left while Recycle runs.
            if (o->m_type == kTypeCitadelTurret)
                o->m_hitPoints = 0;
            o->Recycle();
        }
    });
}

// The side that owns the shared object a peer lays with the GUID at the point read from
// at; null when the point is unreadable, the GUID no shared one of a known side, or (counted)
// the sender does not run that side.
Player* SharedObjectOwner(uint32_t guid, const uint8_t* at, Vec3* p, int sender)
{
    // Looked up before the point is read, so a message with both a bad owner and a bad point
    // counts two drops.
    Player* owner = OwnerOf(guid);
    if (!ReadPoint(at, p) || !owner || !SharedFromPeer(guid))
        return nullptr;
    // A known owner is not enough: the sender must also run that side, or a peer could lay objects
    // in another player's name.
    if (!SenderRunsOwner(owner->m_slot, sender)) {
        CountMessageDrop(kDropAuthority);
        return nullptr;
    }
    return owner;
}

// True when an object of the type already carries the GUID; another object under it is
// recycled to make room.
bool AlreadyLaid(uint32_t guid, uint8_t type)
{
    // Makes a repeated message harmless, since the second one finds its object. Because it may
    // recycle another object, callers ask it only after SharedObjectOwner has accepted the sender.
    WorldObject* o = FindObjectByGuid(guid);
    if (!o)
        return false;
    if (o->m_type == type)
        return true;
    o->Recycle();
    return false;
}

// The record a peer's mine or nuke of the owner is laid with: a human owner's from its
// Wraith's weapon of that type (none while that Wraith or weapon is missing or dead), a
// computer side's its own.
WeaponRecord* RemoteMineRecord(Player* owner, uint8_t type)
{
    // A computer side has no Wraith to take the weapon from, so its record is chosen by side.
    if (!owner->IsHuman())
        return MineRecordOf(owner, owner->m_slot == kImperiumSlot ? kMineRecordImperium : kMineRecordBase);
    WraithUnit* wraith = static_cast<HumanPlayer*>(owner)->m_pWraith;
    if (!wraith) {
        DebugLog("Bugging out -- no tank\n");
        return nullptr;
    }
    // A dead Wraith can still be pointed to, so its hit points are tested as well as the pointer.
    if (wraith->m_hitPoints <= 0) {
        DebugLog("Bugging out -- tank is dead\n");
        return nullptr;
    }
    Weapon* weapon = wraith->WeaponOfType(type);
    if (!weapon || !weapon->m_pRecord) {
        DebugLog("Bugging out -- mine not available\n");
        return nullptr;
    }
    return weapon->m_pRecord;
}

// Type 19: a mine (16) or tactical nuke (8) laid on the owner's machine, laid here under its
// GUID with the source type of byte 26.
void ProcessMine(const uint8_t* m, uint32_t, int sender)
{
    // Layout: GUID at 4, point at 8, heading, pitch and roll at 20, 22 and 24, source type at 26,
    // type at 27.
    uint32_t guid = U32(m + 4);
    uint8_t type = m[27], sourceType = m[26];
    // Checked first because the type later picks the bank object that is cast to Mine, and the
    // source type is handed on to Place.
    if ((type != kTypeMine && type != kTypeTacticalNuke) || sourceType >= kObjectTypeCount) {
        CountMessageDrop(kDropBadType);
        return;
    }
    Vec3 p;
    Player* owner = SharedObjectOwner(guid, m + 8, &p, sender);
    // The order matters: the sender is accepted first, then an early end moves the owner's
    // counter, and only then may AlreadyLaid recycle something.
    if (!owner || EndedAlready(owner, guid, "Mine") || AlreadyLaid(guid, type))
        return;
    WeaponRecord* record = RemoteMineRecord(owner, type);
    if (!record)
        return;
    // The variant comes from the owner's record, so the record must be found before the bank can
    // be asked.
    const int16_t variant = int16_t(record->m_variant);
    if (!CanTakeObject(type, variant)) {
        CountMessageDrop(kDropBadType);
        return;
    }
    ApplyGuarded([&] {
        auto* mine = static_cast<Mine*>(static_cast<WorldObject*>(TakeObject(type, variant)));
        if (!mine)
            return;
        // When the mine cannot be placed it is recycled and the owner gets neither the object nor
        // a moved counter.
        if (!mine->Place(guid, p, uint16_t(ReadWireShort(m + 20)), uint16_t(ReadWireShort(m + 22)),
                         uint16_t(ReadWireShort(m + 24)), record, sourceType)) {
            mine->Recycle();
            return;
        }
        owner->AddObject(mine);
        // Moves the owner's counter past this GUID, so that a number given out here later does not
        // repeat it.
        owner->usenewGUID(guid);
    });
}

// Type 20: the owner's satellite strike landed at a map spot; landed here too, unless a
// jammer refuses it on this machine.
void ProcessStrike(const uint8_t* m, uint32_t, int sender)
{
    uint32_t guid = U32(m + 4);
    Vec3 p;
    Player* owner = SharedObjectOwner(guid, m + 8, &p, sender);
    if (!owner || AlreadyLaid(guid, kTypeKsatStrike))
        return;
    // Strikes have the one variant 0, so no record is needed as it is for a mine.
    if (!CanTakeObject(kTypeKsatStrike, 0)) {
        CountMessageDrop(kDropBadType);
        return;
    }
    ApplyGuarded([&] {
        auto* strike = static_cast<KsatStrike*>(static_cast<WorldObject*>(TakeObject(kTypeKsatStrike, 0)));
        if (!strike)
            return;
        if (!strike->TryPlace(guid, p)) {
            strike->Recycle();
            return;
        }
        owner->AddObject(strike);
        owner->usenewGUID(guid);
    });
}

// The turret mount of the owner whose tower has the GUID, or null.
CitadelTurretUpgrade* MountOfTower(uint32_t towerGuid)
{
    // Goes through the pads of every citadel site, whoever holds it. The cast gives null for an
    // empty pad or another kind of upgrade, and a mount without a structure is skipped.
    for (int i = 0; i < gCitadelSiteCount; ++i) {
        CitadelSite* site = gCitadelSites[i];
        for (int pad = 0; site && pad < kCitadelPads; ++pad) {
            auto* mount = dynamic_cast<CitadelTurretUpgrade*>(site->m_pPadUpgrades[pad]);
            if (mount && mount->m_pStructure && mount->m_pStructure->m_guid == towerGuid)
                return mount;
        }
    }
    return nullptr;
}

// Makes an object of a type with no message of its own. The GUID is at 4, the type at 8, the point
// at 12, the angles from 24 and, for a tower's turret, the tower's GUID at 32.
void ProcessCreate(const uint8_t* m, uint32_t, int sender)
{
    uint32_t guid = U32(m + 4);
    uint8_t type = m[8];
    Vec3 p;
    Player* owner = SharedObjectOwner(guid, m + 12, &p, sender);
    if (!owner || EndedAlready(owner, guid, "Object"))
        return;
    // A building or artifact family member is made as the family's first code, its place in
    // the family the variant; every other type (scenery too) takes the variant of the side's
    // record.
    int16_t variant;
    uint8_t bankType = type;
    int family = FamilyFirstCode(type);
    // If a family starts at code F, type F + 2 is taken from the bank as type F with variant 2.
    if (family >= 0 && family != kTypeScenery) {
        bankType = uint8_t(family);
        variant = int16_t(type - family);
    } else {
        variant = int16_t(owner->GetStat(type, 3, 0));
    }
    // A human's object is controlled from its owner's slot; a computer side's starts with slot 0
    // until type 27 names another.
    uint8_t controller = uint8_t(owner->m_slot < kHumanSlots ? owner->m_slot : 0);
    // A repeated creation keeps the object that is there and renews only its controller.
    if (WorldObject* o = FindObjectByGuid(guid)) {
        if (o->m_type == type) {
            o->m_controllerSlot = controller;
            return;
        }
    }
    // Tested before the recycling below, so a creation that cannot be carried out does not cost
    // the object now using the GUID.
    if (!MakesWorldObject(bankType) || !CanTakeObject(bankType, variant)) {
        CountMessageDrop(kDropBadType);
        return;
    }
    // An object still found here has another type and must go before the GUID is used again.
    if (WorldObject* o = FindObjectByGuid(guid))
        o->Recycle();
    ApplyGuarded([&] {
        auto* o = static_cast<WorldObject*>(TakeObject(bankType, variant));
        if (!o)
            return;
        o->Place(guid, p, uint16_t(ReadWireShort(m + 24)), uint16_t(ReadWireShort(m + 26)),
                 uint16_t(ReadWireShort(m + 28)));
        if (IsTowerTurretType(type)) {
            // If the tower is not known here, the turret is still made and given to its owner,
            // only without a mount.
            if (CitadelTurretUpgrade* mount = MountOfTower(U32(m + 32)); mount && mount->m_pSite) {
                mount->AddTurret(o);
                // The free slots are worked out from the site's occupied count instead of being
                // counted down, so they cannot drift from it.
                mount->m_freeTurretSlots = kDefenceTurretSlots - mount->m_pSite->m_occupiedCount;
            }
        }
        owner->AddObject(o);
        o->m_controllerSlot = controller;
        owner->usenewGUID(guid);
    });
}

void ProcessController(const uint8_t* m, uint32_t, int sender)
{
    auto* unit = dynamic_cast<Unit*>(FindObjectByGuid(U32(m + 4)));
    if (!unit)
        return;
    uint8_t slot = m[8];
    // Only human slots can control a unit, so a larger number is refused before it is stored.
    if (slot >= kHumanSlots) {
        CountMessageDrop(kDropBadIndex);
        return;
    }
    // The host may hand over any unit, even one it does not run; other machines only those they
    // run.
    if (!SenderRuns(unit, sender) && !(gHostPlayer && sender == int(gHostPlayer->m_slot))) {
        CountMessageDrop(kDropAuthority);
        return;
    }
    unit->m_controllerSlot = slot;
    // An AAV drops to idle with the change, so it does not go on in the order state it had under
    // the former controller.
    if (unit->m_type == kTypeAav)
        unit->m_orderState = kOrderStateIdle;
}

// Handles two cases: a request to the machine that runs the owner, and that machine's announcement
// to the others.
void ProcessPowerUp(const uint8_t* m, uint32_t, int sender)
{
    uint32_t guid = U32(m + 4);
    Player* owner = OwnerOf(guid);
    Vec3 p;
    if (!ReadPoint(m + 8, &p) || !owner)
        return;
    int32_t a = ReadWireInt(m + 20), b = ReadWireInt(m + 24);
    uint8_t flags = m[28];
    // A machine that drops a power-up for a player it does not run asks that player's
    // machine, which numbers it and tells everyone.
    if (IsTeamSimulatedHere(owner->m_slot) && sender != int(gLocalPlayer ? gLocalPlayer->m_slot : -1)) {
        // Of the GUID in a request only the owner bits count; the number is replaced by a new one
        // from the owner's counter, so two machines asking at once cannot collide.
        guid = owner->NewGlobalGuid();
        // Sent before ApplyGuarded, since SendPowerUp queues nothing while gApplyingNetMessage is
        // set.
        if (gNetGame)
            gNetGame->SendPowerUp(guid, p, a, b, flags);
    } else if (!SenderRunsOwner(owner->m_slot, sender)) {
        CountMessageDrop(kDropAuthority);
        return;
    }
    // Any object under the GUID stops the creation, whatever its type; unlike AlreadyLaid this
    // recycles nothing.
    if (FindObjectByGuid(guid) || !CanTakeObject(kTypePowerup, 0))
        return;
    ApplyGuarded([&] {
        auto* powerup = static_cast<Powerup*>(TakeObject(kTypePowerup, 0));
        if (!powerup)
            return;
        // A kind outside the table is refused and the power-up goes back to the bank.
        if (!powerup->Start(guid, p, a, b, flags))
            return;
        owner->AddObject(powerup);
        owner->usenewGUID(guid);
    });
}

// Ends an object as killed, and counts the loss and the kill when the killer cannot be found here.
void ProcessKill(const uint8_t* m, uint32_t, int)
{
    WorldObject* victim = FindObjectByGuid(U32(m + 4));
    if (!victim)
        KeepEarlyEnd(U32(m + 4));
    // An object without hit points is passed over, so a kill that comes twice is counted once.
    if (!victim || victim->m_hitPoints <= 0 || (victim->m_flags & kObjectKeepFlag))
        return;
    uint32_t killerGuid = U32(m + 8);
    // A local-only GUID is not looked up, because here the same number could name an unrelated
    // object.
    WorldObject* killer = killerGuid && Shared(killerGuid) ? FindObjectByGuid(killerGuid) : nullptr;
    // Destroy will get a null killer, so the counters are served from the GUIDs: killer 0x85 has
    // low bits 5 and counts for slot 5. Each count is made only on the machine that simulates that
    // side.
    if (killerGuid && !killer) {
        int victimOwner = victim->OwnerSlot();
        int killerSlot = int(killerGuid & 63);
        if (victimOwner < kPlayerSlots && gPlayers[victimOwner] && IsTeamSimulatedHere(victimOwner))
            gPlayers[victimOwner]->m_counters.CountLoss(victim->m_type);
        // Losing an object to one's own side adds a loss but no kill.
        if (killerSlot != victimOwner && killerSlot < kPlayerSlots && gPlayers[killerSlot] &&
            IsTeamSimulatedHere(killerSlot))
            gPlayers[killerSlot]->m_counters.CountKill(victim->m_type);
    }
    ApplyGuarded([&] {
        victim->Destroy(killer);
        if (victim->m_type == kTypeWraith) {
            victim->Destroy(nullptr);
            static_cast<WraithUnit*>(victim)->Destroyed();
        } else {
            victim->m_hitPoints = 0;
            victim->Recycle();
        }
    });
}

void ProcessPowerUpTaken(const uint8_t* m, uint32_t, int)
{
    int slot = ReadWireShort(m + 2);
    // This message names a player by slot in bytes 2 and 3 instead of an object by GUID, so the
    // range is tested here.
    if (slot < 0 || slot >= kHumanSlots) {
        CountMessageDrop(kDropBadIndex);
        return;
    }
    ProcessPowerup(slot, ReadWireInt(m + 4), ReadWireInt(m + 8), int32_t(m[12]));
}

void ProcessRearm(const uint8_t* m, uint32_t, int)
{
    WorldObject* o = FindObjectByGuid(U32(m + 4));
    if (!o || o->m_type != kTypeWraith || o->m_hitPoints <= 0)
        return;
    // The second weapon place is the one a rearm fills; the amount does not touch the others.
    Weapon* missiles = static_cast<WraithUnit*>(o)->m_pWeapons[1];
    int32_t amount = ReadWireInt(m + 8);
    // A negative ammunition count is left as it is, and an amount of zero or less cannot take
    // ammunition away.
    if (!missiles || !missiles->m_pRecord || missiles->m_ammunition < 0 || amount <= 0)
        return;
    int32_t full = missiles->m_pRecord->m_ammunition;
    // Added in 64 bits because a large amount could overflow 32. With a full load of 12, 10 plus 5
    // gives 15 and is cut to 12.
    int64_t sum = int64_t(missiles->m_ammunition) + amount;
    missiles->m_ammunition = int32_t(sum < full ? sum : full);
}

void ProcessMoveOrder(const uint8_t* m, uint32_t, int sender)
{
    auto* unit = dynamic_cast<Unit*>(FindObjectByGuid(U32(m + 4)));
    Vec3 p;
    if (!unit || !ReadPoint(m + 12, &p))
        return;
    // An order is obeyed only from the machine that runs the unit, so two machines cannot steer it
    // against each other.
    if (!SenderRuns(unit, sender)) {
        CountMessageDrop(kDropAuthority);
        return;
    }
    ApplyGuarded([&] { unit->GiveMoveOrder(ReadWireInt(m + 8), p); });
}

void ProcessTargetOrder(const uint8_t* m, uint32_t, int sender)
{
    auto* unit = dynamic_cast<Unit*>(FindObjectByGuid(U32(m + 4)));
    if (!unit)
        return;
    if (!SenderRuns(unit, sender)) {
        CountMessageDrop(kDropAuthority);
        return;
    }
    // The target is passed on as a GUID and not looked up, so an unknown target does not stop the
    // message here.
    ApplyGuarded([&] { unit->GiveTargetOrderByGuid(ReadWireInt(m + 8), U32(m + 12)); });
}

}  // namespace

// Sizes as on the wire; sent unreliably: 2, 6 and 23. Senders as the rules of the machine
// that runs an object (checked in the handlers that name an object) and of the host's
// scripts.
const TickTypeInfo kTickTypes[kTickMessageTypes] = {
    {16, 1, kFromAnyone, ProcessAttacked},          // 0
    {16, 1, kFromAnyone, ProcessOrderByPlayer},     // 1
    {44, 0, kFromRunner, ProcessPosition},          // 2
    {258, 1, kFromHost, ProcessHudMessage},         // 3
    {264, 1, kFromHost, ProcessBanner},             // 4
    {8, 1, kFromHost, ProcessSound},                // 5
    {12, 0, kFromAnyone, ProcessHitPointsDown},     // 6
    {532, 1, kFromHost, ProcessEndMission},         // 7
    {66, 1, kFromHost, ProcessMovementPath},        // 8
    {40, 1, kFromHost, ProcessGate},                // 9
    {20, 1, kFromAnyone, ProcessCitadelClaim},      // 10
    {40, 1, kFromHost, ProcessTeleporter},          // 11
    {8, 1, kFromHost, ProcessRefillWeapons},        // 12
    {40, 1, kFromHost, ProcessTeleporterOwner},     // 13
    {20, 1, kFromHost, ProcessNavPoint},            // 14
    {40, 1, kFromHost, ProcessNavMarker},           // 15
    {20, 1, kFromAnyone, ProcessUpgradeCall},       // 16
    {28, 1, kFromRunner, ProcessAavRecord},         // 17
    {8, 1, kFromRunner, ProcessRemove},             // 18
    {28, 1, kFromRunner, ProcessMine},              // 19
    {28, 1, kFromRunner, ProcessStrike},            // 20
    {92, 1, kFromAnyone, ProcessScores},            // 21
    {12, 1, kFromAnyone, ProcessUpgradeRemoved},    // 22
    {12, 0, kFromAnyone, ProcessHitPointsUp},       // 23
    {24, 1, kFromRunner, ProcessMoveOrder},         // 24
    {16, 1, kFromRunner, ProcessTargetOrder},       // 25
    {36, 1, kFromRunner, ProcessCreate},            // 26
    {12, 1, kFromRunner, ProcessController},        // 27
    {12, 1, kFromHost, ProcessScriptInt},           // 28
    {20, 1, kFromHost, ProcessScriptLocation},      // 29
    {8, 1, kFromHost, ProcessDefaultVictory},       // 30
    {32, 1, kFromAnyone, ProcessPowerUp},           // 31
    {12, 1, kFromAnyone, ProcessKill},              // 32
    {60, 1, kFromRunner, ProcessUnitOrderRecord},   // 33
    {16, 1, kFromAnyone, ProcessPowerUpTaken},      // 34
    {8, 1, kFromAnyone, ProcessIAmHost},            // 35
    {8, 1, kFromAnyone, ProcessDropRequest},        // 36
    {0, 1, kFromAnyone, nullptr},                   // 37 not used
    {16, 1, kFromAnyone, ProcessCheckpoint},        // 38
    {16, 1, kFromHost, ProcessNuke},                // 39
    {54, 1, kFromAnyone, ProcessScoreRow},          // 40
    {260, 1, kFromHost, ProcessCitadelList},        // 41
    {3, 1, kFromAnyone, ProcessHostQuitting},       // 42
    {524, 1, kFromHost, ProcessDebriefText},        // 43
    {12, 1, kFromAnyone, ProcessRearm},             // 44
};

// The entry for every received message. The handlers read fixed offsets without looking at the
// length, so the tests here must come before the call.
void ProcessTickMessage(const uint8_t* message, uint32_t length, int senderSlot)
{
    if (!message || length < 2)
        return;
    // Read as signed, so a byte of 200 becomes -56 and fails the first test. A size of 0 marks an
    // unused number.
    int type = int8_t(message[1]);
    if (type < 0 || type >= kTickMessageTypes || kTickTypes[type].size == 0) {
        DebugLog("Bad tick type %d\n", type);
        CountMessageDrop(kDropBadType);
        return;
    }
    const TickTypeInfo& info = kTickTypes[type];
    // A row's size must cover the last byte its handler reads: ProcessCreate reads four bytes at
    // 32, hence 36. A longer message is accepted.
    if (length < info.size) {
        DebugLog("Short tick message: type %d, %u bytes\n", type, length);
        CountMessageDrop(kDropShort);
        return;
    }
    // With no host known, a peer's host-only message is refused. The kFromRunner rule is not
    // tested here, as it needs the object or owner; the handlers apply it.
    if (info.sender == kFromHost && senderSlot >= 0 && (!gHostPlayer || senderSlot != int(gHostPlayer->m_slot))) {
        CountMessageDrop(kDropAuthority);
        return;
    }
    if (info.handler)
        info.handler(message, length, senderSlot);
}

// Copies as many bytes as the type's row says, so the buffer must be at least that long. A
// negative slot means every peer, otherwise the message goes to that player's machine.
void QueueTickMessage(const uint8_t* message, int slot)
{
    int type = message[1];
    if (type >= kTickMessageTypes || kTickTypes[type].size == 0)
        return;
    int mode = kTickTypes[type].reliable ? kQueueReliable : kQueueUnreliable;
    if (slot < 0)
        QueueForEveryPeer(kTickTypes[type].size, message, mode);
    else
        QueueForPlayerMachine(slot, kTickTypes[type].size, message, mode);
}

// ---- the sends of the world types ----

namespace {


}  // namespace

// Sends go out only for shared victims, as a local-only GUID means nothing on another machine.
void NetGame::SendAttacked(int slot, uint32_t victim, uint32_t attacker, int32_t argument)
{
    if (!Shared(victim))
        return;
    TickOut t(0);
    WriteWireInt(t.b + 4, int32_t(victim));
    WriteWireInt(t.b + 8, int32_t(attacker));
    WriteWireInt(t.b + 12, argument);
    QueueTickMessage(t.b, slot);
}

void NetGame::SendOrderByPlayer(int slot, uint32_t guid, int32_t order, int32_t argument)
{
    if (!Shared(guid))
        return;
    TickOut t(1);
    WriteWireInt(t.b + 4, int32_t(guid));
    WriteWireInt(t.b + 8, order);
    WriteWireInt(t.b + 12, argument);
    QueueTickMessage(t.b, slot);
}

void NetGame::SendPosition(int slot, uint32_t guid, const Vec3& position, const Vec3& destination, int32_t state,
                           uint16_t heading, uint16_t pitch, uint16_t roll, uint16_t speed)
{
    // The receiver would refuse such a position in ReadPoint, so it is not sent at all.
    if (!Shared(guid) || !IsWorldPoint(position.x, position.y, position.z))
        return;
    TickOut t(2);
    WriteWireInt(t.b + 4, int32_t(guid));
    WriteWireVec(t.b + 8, position);
    WriteWireVec(t.b + 20, destination);
    WriteWireInt(t.b + 32, state);
    // The cast keeps the bits: a heading of 49152 travels as -16384, and ProcessPosition casts it
    // back to 49152.
    WriteWireShort(t.b + 36, int16_t(heading));
    WriteWireShort(t.b + 38, int16_t(pitch));
    WriteWireShort(t.b + 40, int16_t(roll));
    WriteWireShort(t.b + 42, int16_t(speed));
    QueueTickMessage(t.b, slot);
}

namespace {

void SendHitPoints(uint8_t type, int slot, uint32_t guid, int32_t hitPoints)
{
    // Only logged, not limited: 40000 goes out as -25536, which ProcessHitPointsDown ignores
    // because it is below zero.
    if (hitPoints > 32767 || hitPoints < -32768)
        DebugLog("Hit points %d sent as 16 bits\n", int(hitPoints));
    TickOut t(type);
    WriteWireInt(t.b + 4, int32_t(guid));
    WriteWireShort(t.b + 8, int16_t(hitPoints));
    QueueTickMessage(t.b, slot);
}

}  // namespace

// The form for a single machine; SendHitPointsDown sends the same message to every peer.
void NetGame::SendHitPointsDownTo(int slot, uint32_t guid, int32_t hp)
{
    if (Shared(guid))
        SendHitPoints(6, slot, guid, hp);
}
void NetGame::SendHitPointsDown(uint32_t guid, int32_t hp) { SendHitPoints(6, -1, guid, hp); }
void NetGame::SendHitPointsUpTo(int slot, uint32_t guid, int32_t hp)
{
    if (Shared(guid))
        SendHitPoints(23, slot, guid, hp);
}
void NetGame::SendHitPointsUp(uint32_t guid, int32_t hp)
{
    if (Shared(guid))
        SendHitPoints(23, -1, guid, hp);
}

void NetGame::SendRemove(uint32_t guid)
{
    // Without the second test, a removal being applied from a peer could be sent out again from
    // here.
    if (!Shared(guid) || gApplyingNetMessage)
        return;
    TickOut t(18);
    WriteWireInt(t.b + 4, int32_t(guid));
    QueueTickMessage(t.b, -1);
}

void NetGame::SendMine(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll,
                       uint8_t value, uint8_t type)
{
    if (!Shared(guid) || gApplyingNetMessage)
        return;
    TickOut t(19);
    WriteWireInt(t.b + 4, int32_t(guid));
    WriteWireVec(t.b + 8, position);
    WriteWireShort(t.b + 20, int16_t(heading));
    WriteWireShort(t.b + 22, int16_t(pitch));
    WriteWireShort(t.b + 24, int16_t(roll));
    t.b[26] = value;
    t.b[27] = type;
    QueueTickMessage(t.b, -1);
}

void NetGame::SendStrike(uint32_t guid, const Vec3& position)
{
    if (!Shared(guid) || gApplyingNetMessage)
        return;
    int owner = int(guid & 63);
    // Peers accept a computer side's objects only from the host, so a machine that is not host, or
    // has said that it quits, sends none.
    if ((owner == kImperiumSlot || owner == kRebelSlot) && (!gIsHost || gLocalHostQuitting)) {
        DebugLog("%x: Strange -- creating id=%x when not host\n", unsigned(gLocalDpid), unsigned(guid));
        return;
    }
    TickOut t(20);
    WriteWireInt(t.b + 4, int32_t(guid));
    WriteWireVec(t.b + 8, position);
    QueueTickMessage(t.b, -1);
}

void NetGame::SendMoveOrder(uint32_t guid, int32_t order, const Vec3& position)
{
    if (!Shared(guid) || gApplyingNetMessage)
        return;
    TickOut t(24);
    WriteWireInt(t.b + 4, int32_t(guid));
    WriteWireInt(t.b + 8, order);
    WriteWireVec(t.b + 12, position);
    QueueTickMessage(t.b, -1);
}

void NetGame::SendTargetOrder(uint32_t guid, int32_t order, uint32_t targetGuid)
{
    if (!Shared(guid) || gApplyingNetMessage)
        return;
    TickOut t(25);
    WriteWireInt(t.b + 4, int32_t(guid));
    WriteWireInt(t.b + 8, order);
    WriteWireInt(t.b + 12, int32_t(targetGuid));
    QueueTickMessage(t.b, -1);
}

void NetGame::SendCreate(uint8_t type, uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch,
                         uint16_t roll, uint32_t towerGuid)
{
    if (!Shared(guid) || gApplyingNetMessage || gRunningTickMessage)
        return;
    // Announces objects of the computer sides and of this machine's own player; other humans'
    // machines announce theirs.
    int owner = int(guid & 63);
    if (owner != kImperiumSlot && owner != kRebelSlot && !(gLocalPlayer && owner == gLocalPlayer->m_slot))
        return;
    switch (type) {
    // Objects of these types are not announced by type 26. A new type that must stay out of it
    // belongs in this list.
    case 21: case 54: case 57: case 58: case 59: case 60: case 61: case 62: case 64: case 65: case 66:
        return;
    default:
        break;
    }
    TickOut t(26);
    WriteWireInt(t.b + 4, int32_t(guid));
    t.b[8] = type;
    WriteWireVec(t.b + 12, position);
    WriteWireShort(t.b + 24, int16_t(heading));
    WriteWireShort(t.b + 26, int16_t(pitch));
    WriteWireShort(t.b + 28, int16_t(roll));
    // ProcessCreate reads this only for a tower's turret; for other types the value has no effect.
    WriteWireInt(t.b + 32, int32_t(towerGuid));
    QueueTickMessage(t.b, -1);
}

void NetGame::SendController(uint32_t guid, int slot)
{
    if (!Shared(guid))
        return;
    TickOut t(27);
    WriteWireInt(t.b + 4, int32_t(guid));
    // ProcessController reads just the byte at 8, so the slot must fit in that one byte.
    WriteWireInt(t.b + 8, slot);
    QueueTickMessage(t.b, -1);
}

void NetGame::SendPowerUp(uint32_t guid, const Vec3& position, int32_t a, int32_t b, uint8_t flags)
{
    // Unlike the test with Shared, this lets zero through: its low bits still name slot 0, which
    // is enough for a request.
    if (guid & kLocalGuidBit || gApplyingNetMessage)
        return;
    TickOut t(31);
    WriteWireInt(t.b + 4, int32_t(guid));
    WriteWireVec(t.b + 8, position);
    WriteWireInt(t.b + 20, a);
    WriteWireInt(t.b + 24, b);
    t.b[28] = flags;
    int owner = int(guid & 63);
    // The machine that simulates the owner tells everyone; any other sends only to the owner's
    // runner, which numbers the power-up in ProcessPowerUp and announces it.
    QueueTickMessage(t.b, IsTeamSimulatedHere(owner) ? -1 : RunnerSlotOfOwner(owner));
}

void NetGame::SendKill(uint32_t victim, uint32_t killer)
{
    // The killer is not tested: zero means none, and for one unknown to the receiver the low six
    // bits still tell whose kill it was.
    if (!Shared(victim) || gApplyingNetMessage)
        return;
    TickOut t(32);
    WriteWireInt(t.b + 4, int32_t(victim));
    WriteWireInt(t.b + 8, int32_t(killer));
    QueueTickMessage(t.b, -1);
}

void NetGame::SendPowerUpTaken(int16_t slot, int32_t kind, int32_t amount, uint8_t weaponType)
{
    TickOut t(34);
    // The slot sits in bytes 2 and 3, ahead of where the other messages here put their GUID.
    WriteWireShort(t.b + 2, slot);
    WriteWireInt(t.b + 4, kind);
    WriteWireInt(t.b + 8, amount);
    t.b[12] = weaponType;
    QueueTickMessage(t.b, -1);
}

void NetGame::SendRearm(uint32_t guid, int32_t amount)
{
    TickOut t(44);
    WriteWireInt(t.b + 4, int32_t(guid));
    WriteWireInt(t.b + 8, amount);
    QueueTickMessage(t.b, -1);
}
