// The human player's commands 28-58, each whole in one place: the fields a command received
// from another machine must carry, its dry run before it is sent where it has one, and its
// body, run at its tick on every machine (what only the local player should see or hear
// happens only for it). Then the per-frame sampling that turns the head-up display's target
// into commands.
#include "world/objects/typecodes.h"
#include "world/sides/humanplayer.h"

#include "mission/level.h"
#include "mission/missionloop.h"
#include "mission/script.h"
#include "net/session.h"
#include "platform/debuglog.h"
#include "player/camera.h"
#include "player/headsup.h"
#include "player/target.h"
#include "player/hudmenu.h"
#include "player/input.h"
#include "player/overhead.h"
#include "render/terrainheight.h"
#include "weapons/tprtexpl.h"
#include "world/sides/commandsupport.h"
#include "world/objects/obbank.h"
#include "world/objects/objtype.h"
#include "world/objects/tickmessage.h"
#include "world/units/unit.h"
#include "world/objects/worldrules.h"

#include <cmath>
#include <cstdio>
#include <iterator>

void HumanPlayer::SetCameraSubject(WorldObject* object)
{
    m_pCameraSubject = object;
    if (IsLocalPlayer(this) && gOrbitCamera)
        gOrbitCamera->SetSubject(object);
}

// Control passes from the vehicle driven now to another.
static void HandOver(HumanPlayer* p, WorldObject* to)
{
    if (PilotControls* from = VehicleControls(p->m_pControlledVehicle))
        from->ReleaseControls();
    p->m_pControlledVehicle = to;
    if (PilotControls* next = VehicleControls(to))
        next->TakeControls();
    p->SetCameraSubject(to);
}

static void PostTowerLocation(const WorldObject* turret)
{
    char text[kHudMessageSize];
    snprintf(text, sizeof text, "CITADEL TOWER LOCATION: %c %d", GridLetter(turret->m_position.x),
             GridNumber(turret->m_position.z));
    PostLine(text);
}

// The local player's view moves into a citadel gun.
static void ViewFromTower(CitadelTurret* turret, int16_t stopSound)
{
    if (gSoundMan)
        gSoundMan->StopSound(stopSound, 0);
    if (gCitadelGunCamera) {
        gCitadelGunCamera->SetTarget(turret);
        SetCurrentCamera(gCitadelGunCamera);
    }
}

void HumanPlayer::ReturnToWraith()
{
    if (m_pControlledVehicle != m_pWraith)
        HandOver(this, m_pWraith);
    m_inOverheadMap = 0;
    if (!IsLocalPlayer(this))
        return;
    if (gInputMode == kInputOverheadMap)
        ResetOverheadMapSelection();
    if (gSoundMan)
        gSoundMan->PlaySound(12, 0.0f, 0.88f, 0.0f, 1, 0);
    ReturnToPreviousCamera();
    SetInputMode(kInputWraith);
    SetHudView(0);
    if (IsHudMenuOpen()) {
        int32_t dx = 0, dy = 0;
        ClampMouseToMenuRect(&dx, &dy);
    }
    PlayLocalSound(16);
    PostLine("RETURNED TO WRAITH");
}

void HumanPlayer::Repair(int index, int pad)
{
    if (gTrainingSoundGroup == 2 && ((index == 0 && pad == 1) || (index == 1 && (pad == 1 || pad == 2))))
        gScriptFlags[index * pad] = 1;
    CitadelSite* site = CitadelAt(index);
    if (!site || site->m_owner != this)
        return;
    Upgrade* u = UpgradeOnPad(site, pad);
    if (!u)
        return;
    int32_t maxHitPoints = u->GetMaxHitPoints();
    // A price or maximum of 0 gives no rate: nothing can be repaired for money.
    float rate = maxHitPoints > 0 ? 0.6f * float(u->GetPrice(this)) / float(maxHitPoints) : 0.0f;
    if (!(rate > 0.0f))
        return;
    int32_t missing = maxHitPoints - u->m_pendingRepair - u->GetHitPoints();
    if (missing <= 0)
        return;
    int32_t price = int32_t(float(missing) * rate);
    int32_t amount = missing;
    if (price > m_money) {
        price = m_money;
        amount = int32_t(float(m_money) / rate);
    }
    if (amount <= 0)
        return;
    u->AddRepair(amount);
    Spend(price);
    if (IsLocalPlayer(this)) {
        char text[kHudMessageSize];
        snprintf(text, sizeof text, "Fixed for $%d", int(price));
        PostLine(text);
    }
}

void EmptyUnitGroup(HumanPlayer* p)
{
    for (int i = 0; i < kUnitGroupSize; ++i) {
        p->m_pGroupMembers[i] = nullptr;
        p->m_groupGuids[i] = 0;
        p->m_groupTicks[i] = 0;
    }
    p->m_groupCount = 0;
}

// The engage or target order to every group member that still holds its GUID, then the
// group is emptied.
void OrderUnitGroup(HumanPlayer* p, WorldObject* target, bool engage)
{
    for (int i = 0; i < p->m_groupCount && i < kUnitGroupSize; ++i) {
        WorldObject* m = p->m_pGroupMembers[i];
        if (!m || m->m_guid != p->m_groupGuids[i] || !(m->m_flags & kObjectUnit))
            continue;
        if (engage)
            static_cast<Unit*>(m)->OrderEngage(2, target);
        else
            static_cast<Unit*>(m)->GiveTargetOrder(2, target);
        if (IsLocalAndTicking(p))
            PlayLocalSound(23);
    }
    EmptyUnitGroup(p);
}

// The commands, in kind order. Each is whole where it stands: what a received one must carry
// (a peer's citadel and pad indices, GUIDs, points and called-in units are checked before the
// command is queued, and one that fails is dropped unrun), the dry run on the sending machine
// where the command has one, and its body.
namespace {

bool WraithHasHitPoints(const HumanPlayer& p) { return p.m_pWraith && p.m_pWraith->m_hitPoints != 0; }

bool IsCitadelIndex(int index) { return index >= 0 && index < gCitadelSiteCount && gCitadelSites && gCitadelSites[index]; }

bool IsPadOf(int index, int pad)
{
    return IsCitadelIndex(index) && pad >= 0 && pad < gCitadelSites[index]->m_padCount && pad < kCitadelPads;
}

bool IsWorldCoordinate(float v) { return std::isfinite(v) && v >= 0.0f && v <= kWorldSize; }

// A point carried as two floats, x then z.
bool CarriesWorldPoint(const TickMessage& m) { return IsWorldCoordinate(m.GetFloat(0)) && IsWorldCoordinate(m.GetFloat(4)); }

// A GUID carried as the first 32-bit value, of a slot that exists.
bool CarriesPlayerGuid(HumanPlayer&, const TickMessage& m) { return (uint32_t(m.GetInt(0)) & 63) < kPlayerSlots; }

// A citadel index in byte 0 and a pad in byte 1.
bool CarriesPad(HumanPlayer&, const TickMessage& m) { return IsPadOf(m.GetByte(0), m.GetByte(1)); }

// Whether the side's object of a type can be taken: while the mission loop runs, only when
// the mission made its prototype, since the object bank answers a prototype asked for during
// play by ending the program. A command of another machine that calls in a unit its side
// never made is dropped.
bool SideMadeType(HumanPlayer& p, int type)
{
    if (gSessionState != kSessionMission)
        return true;   // the bank makes a missing prototype
    int slot = PrototypeSlot(uint8_t(type), int16_t(p.GetStat(type, 3, 0)));
    return slot >= 0 && gObjectTypes[type].prototypes[slot];
}

// Kind 28 PLAYER_QUIT_GAME: the player leaves the game.
void LeaveGame(HumanPlayer& p, const TickMessage&) { p.QuitGame(1); }

// Kind 29 PLAYER_CALL_UPGRADE (byte 0 upgrade kind, byte 1 citadel index): an upgrade called
// down onto a citadel of the ticking player.
bool CarriesUpgradeCall(HumanPlayer&, const TickMessage& m) { return m.GetByte(0) < kUpgradeKinds && IsCitadelIndex(m.GetByte(1)); }

void CallUpgrade(HumanPlayer& p, const TickMessage& m)
{
    if (!gIsMultiplayer && !WraithHasHitPoints(p))
        return;
    int kind = m.GetByte(0);
    CitadelSite* site = CitadelAt(m.GetByte(1));
    if (!site || kind >= kUpgradeKinds)
        return;
    if (site->m_owner != gTickingPlayer) {
        if (IsLocalPlayer(gTickingPlayer))
            PostLine("You don't own this citadel");
        return;
    }
    int16_t result = site->CallUpgrade(kind, -1);
    if (IsLocalPlayer(gTickingPlayer))
        ShowUpgradeMessage(result, kind);
}

// Kinds 30-35 and 48-50: the call-ins, asked of the player's production. Each asks for one
// type, with a and b of the request from its data: none, the number of soldiers (byte 0),
// or the target or placement point (two floats, truncated to integers).
enum class CallInData { kNone, kCount, kPoint };

struct CallIn {
    uint8_t kind;
    int type;
    CallInData data;
};

constexpr CallIn kCallIns[] = {
    {PLAYER_CALL_SOLDIER, 22, CallInData::kCount}, {PLAYER_CALL_AI_TANK, 23, CallInData::kNone},
    {PLAYER_CALL_LIGHTTANK, 51, CallInData::kNone}, {PLAYER_CALL_AAV, 24, CallInData::kNone},
    {PLAYER_CALL_BOMBER, 25, CallInData::kPoint},   {PLAYER_CALL_KILLER_SAT, 67, CallInData::kPoint},
    {PLAYER_CALL_TURRET, 26, CallInData::kPoint},   {PLAYER_CALL_SAMS, 27, CallInData::kPoint},
    {PLAYER_CALL_ABM, 28, CallInData::kPoint},
};

// The call-in of a kind; only the call-in kinds of the command table come here.
const CallIn& CallInOf(uint8_t kind)
{
    for (const CallIn& c : kCallIns)
        if (c.kind == kind)
            return c;
    return kCallIns[0];
}

// The units, turrets and the bomber come from the side's own prototype (its variant); the
// strike comes only from a launcher, which a side has with the strike's prototype.
bool CarriesCallIn(HumanPlayer& p, const TickMessage& m)
{
    const CallIn& c = CallInOf(m.m_kind);
    return (c.data != CallInData::kPoint || CarriesWorldPoint(m)) && (c.type == kTypeKsatStrike || SideMadeType(p, c.type));
}

// The dry run, as the local player's own tick would run it; a and b as the input code
// passes them (the number of soldiers, or the integer point).
int DryRunCallIn(HumanPlayer& p, uint8_t kind, int32_t a, int32_t b)
{
    const CallIn& c = CallInOf(kind);
    if (c.data == CallInData::kNone)
        a = 0;
    if (c.data != CallInData::kPoint)
        b = 0;
    Player* ticking = gTickingPlayer;
    gTickingPlayer = gLocalPlayer;
    int result = p.RequestProduction(c.type, a, b, 1);
    gTickingPlayer = ticking;
    return result;
}

void CallInUnits(HumanPlayer& p, const TickMessage& m)
{
    if (!gIsMultiplayer && !WraithHasHitPoints(p))
        return;
    const CallIn& c = CallInOf(m.m_kind);
    int32_t a = 0, b = 0;
    if (c.data == CallInData::kCount) {
        a = m.GetByte(0);
    } else if (c.data == CallInData::kPoint) {
        a = int32_t(m.GetFloat(0));
        b = int32_t(m.GetFloat(4));
    }
    p.RequestProduction(c.type, a, b, 0);
}

// Kind 36 PLAYER_CALL_JAMMER (the point, two floats): a jammer bought and placed there.

bool CarriesJammer(HumanPlayer& p, const TickMessage& m) { return CarriesWorldPoint(m) && SideMadeType(p, kTypeJammer); }

int DryRunJammer(HumanPlayer& p, uint8_t, int32_t, int32_t) { return p.CanAfford(p.GetStat(kTypeJammer, 8, 0)); }

void CallJammer(HumanPlayer& p, const TickMessage& m)
{
    if (!gIsMultiplayer && !WraithHasHitPoints(p))
        return;
    int32_t price = p.GetStat(kTypeJammer, 8, 0);
    if (p.IsDrivenHere() && !p.CanAfford(price)) {
        if (IsLocalPlayer(&p)) {
            PlayLocalSound(23);
            char text[kHudMessageSize];
            snprintf(text, sizeof text, "Jammer costs $%d to produce", int(price));
            PostLine(text);
        }
        return;
    }
    Vec3 point = {m.GetFloat(0), 0.0f, m.GetFloat(4)};
    // A point off the map has nowhere to stand.
    if (!(point.x > 0.0f && point.x < kWorldSize && point.z > 0.0f && point.z < kWorldSize))
        return;
    auto* jammer = static_cast<WorldObject*>(TakeObject(kTypeJammer, int16_t(p.GetStat(kTypeJammer, 3, 0))));
    if (!jammer)
        return;   // nothing to stand there: nothing is paid
    p.Spend(price);
    if (!jammer->Place(p.NewGlobalGuid(), point, 0, 0, 0)) {
        jammer->Recycle();
        return;
    }
    p.AddObject(jammer);
    if (gSoundMan)
        gSoundMan->PlaySound(7, DistanceSquaredToListener(point), 1.0f, 0.0f, 0, 0);
}

// Kind 37 PLAYER_AUTO_CALL_IN (four u16: the call-in point and the move point, halved): the
// automatic action carried out.
void AutoCall(HumanPlayer& p, const TickMessage& m)
{
    if (!WraithHasHitPoints(p) || (gIsMultiplayer && !p.IsDrivenHere()))
        return;
    p.AutoCallIn(uint16_t(m.GetShort(0)), uint16_t(m.GetShort(2)), uint16_t(m.GetShort(4)), uint16_t(m.GetShort(6)));
}

// Kind 38 PLAYER_LEAVE_TANK: from the Wraith into the first ready tower of a claimed citadel.
void LeaveTank(HumanPlayer& p, const TickMessage&)
{
    if (!p.m_pWraith || p.m_pControlledVehicle != p.m_pWraith || p.m_inOverheadMap || !WraithHasHitPoints(p))
        return;
    bool rising = false, pending = false;
    CitadelSite* ready = nullptr;
    for (CitadelSite* site = p.m_claimedCitadels.m_pNext; site && !ready; site = site->m_pNext) {
        if (TowerReady(site))
            ready = site;
        else if (Upgrade* tower = TowerOf(site))
            (tower->m_state == kUpgradeStanding ? rising : pending) = true;
    }
    if (ready) {
        CitadelTurret* turret = TowerTurretOf(ready);
        HandOver(&p, turret);
        if (IsLocalAndTicking(&p)) {
            SetHudView(1);
            ViewFromTower(turret, 12);
            PlayLocalSound(16);
            SetInputMode(kInputCitadelGun);
            PostTowerLocation(turret);
        }
    } else if (IsLocalAndTicking(&p)) {
        PostLine(rising || pending ? "NO CITADELS ONLINE" : "YOU OWN NO CITADEL TOWERS");
    }
}

// Kind 39 PLAYER_RETURN_TO_TANK: back into the Wraith.
void ReturnToTank(HumanPlayer& p, const TickMessage&) { p.ReturnToWraith(); }

// Kind 40 PLAYER_CHANGE_AGENT: from the driven tower to the next ready one round the claimed
// citadels.
void ChangeAgent(HumanPlayer& p, const TickMessage&)
{
    if (!WraithHasHitPoints(p) || p.m_pControlledVehicle == p.m_pWraith || p.m_inOverheadMap)
        return;
    CitadelSite* current = CitadelOfTurret(&p, p.m_pControlledVehicle);
    if (!current)
        return;
    CitadelSite* next = current;
    do {
        next = next->m_pNext ? next->m_pNext : p.m_claimedCitadels.m_pNext;
    } while (next != current && !TowerReady(next));
    if (next == current)
        return;
    CitadelTurret* turret = TowerTurretOf(next);
    HandOver(&p, turret);
    if (IsLocalAndTicking(&p)) {
        ViewFromTower(turret, 26);
        PlayLocalSound(16);
        PostTowerLocation(turret);
    }
}

// Kind 41 PLAYER_SHIFT_EYES (i16 citadel index, or -1 for the Wraith): the overhead map's
// camera on an own tower or back on the Wraith.
int EyesIndex(const TickMessage& m) { return m.GetShort(0); }

bool CarriesEyes(HumanPlayer&, const TickMessage& m) { return EyesIndex(m) == -1 || IsCitadelIndex(EyesIndex(m)); }

void ShiftEyes(HumanPlayer& p, const TickMessage& m)
{
    if (!p.m_inOverheadMap || !WraithHasHitPoints(p))
        return;
    int index = EyesIndex(m);
    CitadelSite* site = index == -1 ? nullptr : CitadelAt(index);
    CitadelTurret* turret = site && site->m_owner == &p ? TowerTurretOf(site) : nullptr;
    p.SetCameraSubject(turret ? static_cast<WorldObject*>(turret) : p.m_pWraith);
    p.m_cameraSubjectTick = gGameTick;
}

// Kinds 42-45 (i16 heading): the dead Wraith reborn, for a life, where the kind says: where
// it keeps its rebirth position, at the start location, at the closest or the newest claimed
// citadel.
void Rebirth(HumanPlayer& p, const TickMessage& m)
{
    if (IsLocalPlayer(&p) && gReviveChoice == 3)
        gReviveChoice = m.m_kind == PLAYER_REBIRTH_CLOSEST_CITADEL   ? 0
                        : m.m_kind == PLAYER_REBIRTH_NEWEST_CITADEL ? 1
                                                                      : 2;
    WraithUnit* wraith = p.m_pWraith;
    if (!wraith)
        return;
    if (gIsMultiplayer && wraith->m_hitPoints != 0) {
        if (m.m_kind == PLAYER_REBIRTH)
            DebugLog("Forcing hitpoints to 0\n");
        wraith->m_hitPoints = 0;
        wraith->Destroyed();
    }
    if (wraith->m_hitPoints > 0)
        return;
    if (p.m_lives <= 0) {
        if (gIsMultiplayer && IsLocalPlayer(&p))
            RequestMissionExit();
        return;
    }
    --p.m_lives;
    uint16_t heading = uint16_t(m.GetShort(0));
    Vec3 at = wraith->m_rebirthPosition;
    CitadelSite* chosen = nullptr;
    if (m.m_kind == PLAYER_REBIRTH_CLOSEST_CITADEL) {
        float best = 0.0f;
        for (CitadelSite* site = p.m_claimedCitadels.m_pNext; site; site = site->m_pNext) {
            Vec3 c = site->GetCentre();
            float dx = c.x - wraith->m_position.x, dz = c.z - wraith->m_position.z;
            float d = dx * dx + dz * dz;
            if (!chosen || d < best) {
                chosen = site;
                best = d;
            }
        }
    } else if (m.m_kind == PLAYER_REBIRTH_NEWEST_CITADEL) {
        for (CitadelSite* site = p.m_claimedCitadels.m_pNext; site; site = site->m_pNext)
            if (!chosen || site->m_claimTick > chosen->m_claimTick)
                chosen = site;
    }
    if (chosen) {
        at = chosen->GetCentre();
        at.y = GetTerrainHeight(at.x, at.z);
    } else if (m.m_kind != PLAYER_REBIRTH) {
        // The start location of the player's colour scheme, also when no citadel is held.
        int start = p.m_colourScheme < kMapHumanStarts ? p.m_colourScheme : 0;
        at = gHumanStarts[start];
        heading = gHumanStartHeadings[start];
    }
    wraith->Rebirth(at, heading);
}

// Kind 46 PLAYER_SELL_UPGRADE (byte 0 citadel index, byte 1 pad): the upgrade on an own pad
// recycled for its refund.
void SellUpgrade(HumanPlayer& p, const TickMessage& m)
{
    CitadelSite* site = CitadelAt(m.GetByte(0));
    int pad = m.GetByte(1);
    if (WraithHasHitPoints(p) && site && site->m_owner == &p && UpgradeOnPad(site, pad))
        site->RecycleUpgrade(pad);
}

// Kind 47 PLAYER_REPAIR_UPGRADE (byte 0 citadel index, byte 1 pad).
void RepairUpgrade(HumanPlayer& p, const TickMessage& m) { p.Repair(m.GetByte(0), m.GetByte(1)); }

// Kind 51 PLAYER_SELL_UNIT_BACK (u32 GUID): an own object teleported out, for its share of
// the price unless it stands on a pad.

void SellUnitBack(HumanPlayer& p, const TickMessage& m)
{
    if (!WraithHasHitPoints(p))
        return;
    WorldObject* o = p.FindObject(uint32_t(m.GetInt(0)));
    if (!o || (o->m_flags & kObjectTeleportingOut))
        return;
    if (!(o->m_flags & kObjectOnPad)) {
        if (o->m_type == kTypeConvoyTruck) {
            if (gSoundMan)
                gSoundMan->PlaySound(23, DistanceSquaredToListener(o->m_position), 1.0f, 0.0f, 0, 0);
            return;
        }
        int32_t maxHitPoints = o->GetMaxHitPoints();
        // Nothing to refund for an object without a maximum.
        float fraction = maxHitPoints > 0 ? float(o->m_hitPoints) / float(maxHitPoints) : 0.0f;
        if (o->m_type == kTypeSoldier)
            fraction *= 0.33333334f;
        p.AddMoney(int32_t(float(p.GetUnitCost(o->m_type)) * fraction));
    }
    auto* flash = static_cast<TeleportExplosion*>(TakeObject(kTypeTeleportExplosion, 0));
    if (!flash)
        return;
    uint32_t guid = p.NewLocalGuid();
    flash->Start(guid, o->m_position, 0, o, 1, 0);
    p.AddObject(flash);
}

// The remembered target, and the Wraith's while the player drives it.
void RememberTarget(HumanPlayer& p, WorldObject* target, uint32_t guid)
{
    p.m_pRememberedTarget = target;
    p.m_rememberedTargetGuid = guid;
    if (p.m_pWraith && p.m_pControlledVehicle == p.m_pWraith) {
        p.m_pWraith->m_pTarget = target;
        p.m_pWraith->m_targetGuid = guid;
    }
}

// Kind 52 PLAYER_UNSET_TARGET.
void UnsetTarget(HumanPlayer& p, const TickMessage&) { RememberTarget(p, nullptr, 0); }

// Kind 53 PLAYER_UPDATE_TARGET (u32 GUID): the target set, when it can be targeted.
constexpr uint32_t kFlagTargetable = 0x40 | 0x80 | 0x100 | 0x2000000;

void UpdateTarget(HumanPlayer& p, const TickMessage& m)
{
    if (!WraithHasHitPoints(p))
        return;
    uint32_t guid = uint32_t(m.GetInt(0));
    WorldObject* o = FindObjectByGuid(guid);
    if (o && (o->m_flags & kFlagTargetable))
        RememberTarget(p, o, guid);
    else
        RememberTarget(p, nullptr, 0);
}

// Kind 54 PLAYER_SELECT_UNIT: the remembered target joins or leaves the unit group, or the
// group is sent at it.
constexpr int32_t kMaxGroup = 9;

void SelectUnit(HumanPlayer& p, const TickMessage&)
{
    if (!WraithHasHitPoints(p))
        return;
    WorldObject* t = p.m_pRememberedTarget;
    if (p.IsTargetValid() && t->m_type == kTypeBomber)
        return;
    if (!p.IsTargetValid()) {
        EmptyUnitGroup(&p);
        if (IsLocalAndTicking(&p))
            PlayLocalSound(23);
        return;
    }
    if (p.m_groupCount > kUnitGroupSize)
        p.m_groupCount = kUnitGroupSize;
    for (int i = 0; i < p.m_groupCount; ++i) {
        if (p.m_groupGuids[i] != p.m_rememberedTargetGuid)
            continue;
        p.RemoveGroupMember(i);
        return;
    }
    bool own = int(p.m_rememberedTargetGuid & 63) == p.m_slot;
    if (own && p.m_groupCount < kMaxGroup) {
        if (t->m_flags & kObjectUnit) {
            p.m_pGroupMembers[p.m_groupCount] = t;
            p.m_groupGuids[p.m_groupCount] = p.m_rememberedTargetGuid;
            p.m_groupTicks[p.m_groupCount] = gGameTick;
            ++p.m_groupCount;
            if (IsLocalAndTicking(&p))
                PlayLocalSound(23);
        } else {
            OrderUnitGroup(&p, t, false);
        }
        return;
    }
    if (p.m_groupCount == 0)
        return;
    int owner = t->OwnerSlot();
    if ((owner < kPlayerSlots && gAlliances[p.m_slot * kPlayerSlots + owner]) || !IsUnitButNotLocalWraith(*t))
        return;
    OrderUnitGroup(&p, t, true);
}

// Kind 55 PLAYER_JUMP_TO_OVERHEAD: into the overhead map, from the Wraith or a tower.
void JumpToOverhead(HumanPlayer& p, const TickMessage&)
{
    if (!WraithHasHitPoints(p) || p.m_inOverheadMap)
        return;
    p.m_pWraith->CentreTurret();
    if (p.m_pControlledVehicle && p.m_pControlledVehicle != p.m_pWraith) {
        CitadelSite* site = CitadelOfTurret(&p, p.m_pControlledVehicle);
        p.m_rememberedTower = site ? site->m_id : -1;
        HandOver(&p, p.m_pWraith);
    } else {
        p.m_rememberedTower = -1;
    }
    p.m_inOverheadMap = 1;
    if (IsLocalPlayer(&p))
        EnterOverheadMap();
}

// Kind 56 PLAYER_LEAVE_OVERHEAD (byte 0 mode, byte 1 citadel index for mode 2): out of the
// overhead map, into the remembered (mode 3) or the named (mode 2) own ready tower, else
// the Wraith.
bool CarriesLeaveOverhead(HumanPlayer&, const TickMessage& m) { return m.GetByte(0) != 2 || IsCitadelIndex(m.GetByte(1)); }

void LeaveOverhead(HumanPlayer& p, const TickMessage& m)
{
    if (!p.m_inOverheadMap)
        return;
    int mode = m.GetByte(0);
    CitadelSite* target = mode == 3 && p.m_rememberedTower != -1 ? CitadelAt(p.m_rememberedTower)
                          : mode == 2                            ? CitadelAt(m.GetByte(1))
                                                                 : nullptr;
    if (target && (target->m_owner != &p || !TowerReady(target)))
        target = nullptr;
    p.m_inOverheadMap = 0;
    if (!target) {
        p.SetCameraSubject(p.m_pWraith);
        if (IsLocalPlayer(&p)) {
            PlayLocalSound(73);
            ResetOverheadMapSelection();
            ReturnToPreviousCamera();
            SetInputMode(kInputWraith);
            SetHudView(0);
        }
        return;
    }
    CitadelTurret* turret = TowerTurretOf(target);
    HandOver(&p, turret);
    if (IsLocalPlayer(&p)) {
        if (gSoundMan)
            gSoundMan->StopSound(12, 0);
        PlayLocalSound(73);
        ResetOverheadMapSelection();
        ViewFromTower(turret, 12);
        SetInputMode(kInputCitadelGun);
        SetHudView(1);
    }
}

// Kinds 57 PLAYER_SET_ALLIES and 58 PLAYER_UNSET_ALLIES (byte mask of slots 0..7): the
// player's own row of the alliances; it stays allied with itself.
void ChangeAllies(HumanPlayer& p, const TickMessage& m)
{
    uint8_t mask = m.GetByte(0);
    int32_t value = m.m_kind == PLAYER_SET_ALLIES ? 1 : 0;
    for (int i = 0; i < 8; ++i)
        if (mask & (1u << i))
            gAlliances[p.m_slot * kPlayerSlots + i] = value;
    if (!value)
        gAlliances[p.m_slot * kPlayerSlots + p.m_slot] = 1;
}

struct PlayerCommand {
    uint8_t kind;
    // Whether a received command's fields may be used; null: it carries none that could be wrong.
    bool (*carries)(HumanPlayer& p, const TickMessage& m);
    // The dry run before sending (a and b as the input code passes them); null: never refused.
    int (*dryRun)(HumanPlayer& p, uint8_t kind, int32_t a, int32_t b);
    void (*run)(HumanPlayer& p, const TickMessage& m);
};

constexpr PlayerCommand kPlayerCommands[] = {
    {PLAYER_QUIT_GAME, nullptr, nullptr, LeaveGame},
    {PLAYER_CALL_UPGRADE, CarriesUpgradeCall, nullptr, CallUpgrade},
    {PLAYER_CALL_SOLDIER, CarriesCallIn, DryRunCallIn, CallInUnits},
    {PLAYER_CALL_AI_TANK, CarriesCallIn, DryRunCallIn, CallInUnits},
    {PLAYER_CALL_LIGHTTANK, CarriesCallIn, DryRunCallIn, CallInUnits},
    {PLAYER_CALL_AAV, CarriesCallIn, DryRunCallIn, CallInUnits},
    {PLAYER_CALL_BOMBER, CarriesCallIn, DryRunCallIn, CallInUnits},
    {PLAYER_CALL_KILLER_SAT, CarriesCallIn, DryRunCallIn, CallInUnits},
    {PLAYER_CALL_JAMMER, CarriesJammer, DryRunJammer, CallJammer},
    {PLAYER_AUTO_CALL_IN, nullptr, nullptr, AutoCall},
    {PLAYER_LEAVE_TANK, nullptr, nullptr, LeaveTank},
    {PLAYER_RETURN_TO_TANK, nullptr, nullptr, ReturnToTank},
    {PLAYER_CHANGE_AGENT, nullptr, nullptr, ChangeAgent},
    {PLAYER_SHIFT_EYES, CarriesEyes, nullptr, ShiftEyes},
    {PLAYER_REBIRTH, nullptr, nullptr, Rebirth},
    {PLAYER_REBIRTH_STARTING_LOC, nullptr, nullptr, Rebirth},
    {PLAYER_REBIRTH_CLOSEST_CITADEL, nullptr, nullptr, Rebirth},
    {PLAYER_REBIRTH_NEWEST_CITADEL, nullptr, nullptr, Rebirth},
    {PLAYER_SELL_UPGRADE, CarriesPad, nullptr, SellUpgrade},
    {PLAYER_REPAIR_UPGRADE, CarriesPad, nullptr, RepairUpgrade},
    {PLAYER_CALL_TURRET, CarriesCallIn, DryRunCallIn, CallInUnits},
    {PLAYER_CALL_SAMS, CarriesCallIn, DryRunCallIn, CallInUnits},
    {PLAYER_CALL_ABM, CarriesCallIn, DryRunCallIn, CallInUnits},
    {PLAYER_SELL_UNIT_BACK, CarriesPlayerGuid, nullptr, SellUnitBack},
    {PLAYER_UNSET_TARGET, nullptr, nullptr, UnsetTarget},
    {PLAYER_UPDATE_TARGET, CarriesPlayerGuid, nullptr, UpdateTarget},
    {PLAYER_SELECT_UNIT, nullptr, nullptr, SelectUnit},
    {PLAYER_JUMP_TO_OVERHEAD, nullptr, nullptr, JumpToOverhead},
    {PLAYER_LEAVE_OVERHEAD, CarriesLeaveOverhead, nullptr, LeaveOverhead},
    {PLAYER_SET_ALLIES, nullptr, nullptr, ChangeAllies},
    {PLAYER_UNSET_ALLIES, nullptr, nullptr, ChangeAllies},
};

constexpr bool InKindOrder()
{
    for (size_t i = 0; i < std::size(kPlayerCommands); ++i)
        if (kPlayerCommands[i].kind != kFirstPlayerTickKind + i)
            return false;
    return std::size(kPlayerCommands) == size_t(kLastPlayerTickKind - kFirstPlayerTickKind + 1);
}
static_assert(InKindOrder(), "one row per player command, in kind order");

// The row of a player command kind, or null for another kind.
const PlayerCommand* CommandOf(uint8_t kind)
{
    if (kind < kFirstPlayerTickKind || kind > kLastPlayerTickKind)
        return nullptr;
    return &kPlayerCommands[kind - kFirstPlayerTickKind];
}

}  // namespace

int HumanPlayer::CheckReceivedCommand(const TickMessage* m)
{
    const PlayerCommand* c = CommandOf(m->m_kind);
    return !c || !c->carries || c->carries(*this, *m);
}

int HumanPlayer::PrecheckCommand(int kind, int32_t a, int32_t b)
{
    if (!gIsMultiplayer)
        return 1;
    if (!m_pWraith || m_pWraith->m_hitPoints <= 0)
        return 0;
    const PlayerCommand* c = kind >= 0 && kind <= 255 ? CommandOf(uint8_t(kind)) : nullptr;
    return c && c->dryRun ? c->dryRun(*this, uint8_t(kind), a, b) : 1;
}

void HumanPlayer::ExecuteTickKind(TickMessage* m)
{
    if (const PlayerCommand* c = CommandOf(m->m_kind))
        c->run(*this, *m);
}

void Player::SampleControls(int32_t tick)
{
    if (!IsHuman())
        return;
    auto* self = static_cast<HumanPlayer*>(this);
    if (gTargetGuid != self->m_rememberedTargetGuid) {
        if (gTargetGuid == 0)
            SendTick(PLAYER_UNSET_TARGET);
        else
            SendTickInt(PLAYER_UPDATE_TARGET, int32_t(gTargetGuid));
    }
    int issued = 0;
    if (self->m_pWraith)
        issued = self->m_pWraith->SendMoveState(tick);
    if (self->m_pControlledVehicle != self->m_pWraith)
        if (PilotControls* other = VehicleControls(self->m_pControlledVehicle))
            issued = other->SendMoveState(tick);
    if (self->m_inOverheadMap && self->m_pCameraSubject != self->m_pWraith && self->m_pWraith &&
        self->m_pWraith->m_heldBits) {
        SendTickInt(PLAYER_SHIFT_EYES, -1);
        issued = 1;
    }
    if (gIsMultiplayer && !issued)
        SendTick(PLAYER_NOTE_TIME);
}
