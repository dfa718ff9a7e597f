// The controllers of the pads: delivery by ship, release and fall, landing and what it
// crushes, repair, the standing step, removal in its three modes, the questions the players
// ask, the tower's defence turrets, the saved state, and the deferred release.
#include "units/upgrade.h"

#include "mission/missionloop.h"
#include "net/netgame.h"
#include "player/wraith.h"
#include "net/session.h"
#include "platform/debuglog.h"
#include "platform/nodepool.h"
#include "platform/savestream.h"
#include "render/terrainheight.h"
#include "render/transform.h"
#include "sound/soundman.h"
#include "units/citadel.h"
#include "units/citadelturret.h"
#include "units/transportship.h"
#include "units/bmslauncher.h"
#include "units/turret.h"
#include "units/unitstats.h"
#include "units/upgradestructure.h"
#include "weapons/tprtexpl.h"
#include "world/objects/ballisticobject.h"
#include "world/objects/typecodes.h"
#include "world/sides/citadelplayer.h"
#include "world/sides/humanplayer.h"
#include "world/paths/localpath.h"
#include "world/objects/obbank.h"
#include "world/sides/player.h"
#include "world/objects/worldgrid.h"
#include "world/maths/worldrandom.h"

#include <cmath>

// Head of a singly linked list threaded through m_pNextFreed. ReleaseUpgrade pushes controllers
// onto it and FreeUpgradePool deletes them, so a released controller can still be read until the
// pool is freed.
Upgrade* gFreedUpgrades = nullptr;

namespace {
constexpr float kShipStartHeight = 70000.0f;
constexpr float kReleaseHeight = 5000.0f;
// Taken off the vertical fall velocity once per tick. BeginFall's factor 0.2857143 is its
// reciprocal, so the two must change together.
constexpr float kFallGravity = 3.5f;
constexpr uint32_t kDeliveredModelFlag = 0x20;
constexpr uint32_t kSphereFreezes = kObjectFreezeRenderSpheres | kObjectFreezeWorldSpheres;
constexpr int16_t kReleaseHuman = 32, kReleaseImperium = 173;
constexpr int16_t kLandHuman = 6, kLandImperium = 172;

// How far the structure hangs below the ship, by kind. The tower (0) and the launcher (5) take the
// default of 400.
float CarryOffsetOf(int32_t kind)
{
    switch (kind) {
    case 1: return 225.0f;
    case 2: case 3: case 11: return 500.0f;
    case 4: return 1000.0f;
    default: return 400.0f;
    }
}

// Sets or clears one bit of the model's render flags and leaves the others alone. An object
// without a model is passed over.
void SetDeliveredLook(WorldObject* o, bool delivered)
{
    if (!o->m_pModel)
        return;
    if (delivered)
        o->m_pModel->m_renderFlags |= kDeliveredModelFlag;
    else
        o->m_pModel->m_renderFlags &= uint8_t(~kDeliveredModelFlag);
}

// The contacts of a mover's collision step, handed over as the caller's list.
ObjectRecord* MoverContacts(WorldObject* o)
{
    // The cast is unchecked, so only structures that are MobileObjects may come here; the tower
    // and the launcher use it.
    auto* mover = static_cast<MobileObject*>(o);
    mover->ReleaseContacts();
    mover->HandleCollisions(mover->m_position);
    ObjectRecord* list = mover->m_pContacts;
    // Detaching the list hands its records to the caller alone, and UpdateDelivery returns them to
    // the pool. Left attached, the mover would still point at records already given back.
    mover->m_pContacts = nullptr;
    return list;
}

}  // namespace

// ---- the base ----

Upgrade::Upgrade(int32_t kind, CitadelSite* site, int16_t pad, WorldObject* structure)
    : m_kind(kind), m_pSite(site), m_pad(pad), m_pStructure(structure)
{
    // Counted at construction, so the owner's tally includes a building before it has been placed
    // or has landed.
    if (CitadelPlayer* owner = AsCitadelPlayer(Owner()))
        owner->CountBuilding(int16_t(kind));
}

// Null when there is no site, so callers test it before asking for stats or GUIDs.
Player* Upgrade::Owner() const { return m_pSite ? m_pSite->m_owner : nullptr; }

Vec3 Upgrade::PadPoint() const
{
    // Without a site, a point table or a valid pad number the answer is the origin, which callers
    // cannot tell from a real pad there.
    return m_pSite && m_pSite->m_padPoints && m_pSite->IsPad(m_pad) ? m_pSite->m_padPoints[m_pad]
                                                                    : Vec3{0.0f, 0.0f, 0.0f};
}

uint16_t Upgrade::PadHeading() const
{
    return m_pSite && m_pSite->m_padHeadings && m_pSite->IsPad(m_pad) ? m_pSite->m_padHeadings[m_pad] : 0;
}

// Ships are recycled, so the pointer alone proves nothing. Comparing the GUID noted at the start
// shows whether the object is still the same ship.
bool Upgrade::IsCarried() const { return m_pCarrier && m_carrierGuid != 0 && m_pCarrier->m_guid == m_carrierGuid; }

// Sets up either way of arriving. A delivery takes a ship from the bank, hangs the structure below
// it and leaves the rest to UpdateDelivery; a placement at once goes straight to the kind's
// PlaceAtOnce. Without a structure or an owner only the tick, the state and the cleared carrier
// are set.
void Upgrade::Start(int32_t tick, int placedAtOnce)
{
    m_startTick = tick;
    m_state = placedAtOnce ? kUpgradeStanding : kUpgradeDelivering;
    m_pCarrier = nullptr;
    m_carrierGuid = 0;
    Player* owner = Owner();
    if (!m_pStructure || !owner)
        return;
    if (!placedAtOnce) {
        const Vec3 pad = PadPoint();
        const Vec3 shipAt = {pad.x, pad.y + kShipStartHeight, pad.z};
        // Attribute 3 is the model variant, so the bank is asked for the ship model that belongs
        // to this owner.
        auto* ship = static_cast<TransportShip*>(
            static_cast<WorldObject*>(TakeObject(kTypeTransportShip, int16_t(owner->GetStat(kTypeTransportShip, 3, 0)))));
        if (ship) {
            ship->m_pUpgrade = this;
            if (ship->Place(owner->NewGlobalGuid(), shipAt, PadHeading(), 0, 0)) {
                owner->AddObject(ship);
                m_pCarrier = ship;
                m_carrierGuid = ship->m_guid;
            }
        }
        m_carryOffset = CarryOffsetOf(m_kind);
        // For kind 4 over a pad at height 0, the ship starts at 70000 and the structure 1000 below
        // it, at 69000.
        PlaceCarried(Vec3{shipAt.x, shipAt.y - m_carryOffset, shipAt.z});
        SetDeliveredLook(m_pStructure, true);
        // Stands for a fall not yet begun. It is the largest fall length Load accepts, and it
        // keeps UpdateDelivery in its moving branch until BeginFall puts in a real tick count.
        m_fallTicks = kStillCarried;
        m_state = kUpgradeDelivering;
        // No ship to carry it: it falls from where it is.
        if (!m_pCarrier && m_pStructure)
            BeginFall(m_pStructure->m_halfSize.y, m_pStructure->m_position);
    } else {
        PlaceAtOnce();
    }
    m_pendingRepair = 0;
    int32_t most = m_pStructure ? m_pStructure->GetMaxHitPoints() : 0;
    // A repair tick restores a three-hundredth of the maximum, but at least 1, so small structures
    // still gain. A maximum of 9000 gives 30 a tick; 450 gives 1.
    m_repairStep = most / 300 > 1 ? most / 300 : 1;
}

// Turns the present height into a fall time by t = sqrt(2h / gravity), then spreads the sideways
// distance evenly over it. From 4480 above the resting height that is sqrt(2560), cut to 50 ticks;
// being 100 off in x then means 2 a tick. At or below the resting height h counts as none.
void Upgrade::BeginFall(float halfHeight, const Vec3& position)
{
    const Vec3 pad = PadPoint();
    float h = position.y - (pad.y + halfHeight);
    float ticks = h > 0.0f ? std::sqrt(2.0f * h * 0.2857143f) : 0.0f;
    // Even from no height the fall takes a tick.
    m_fallTicks = int32_t(ticks) > 1 ? int32_t(ticks) : 1;
    // The clock restarts here, because UpdateDelivery measures m_fallTicks from m_startTick.
    m_startTick = gGameTick;
    m_fallSpin[0] = m_fallSpin[1] = m_fallSpin[2] = 0;
    m_fallVelocity.x = (pad.x - position.x) / float(m_fallTicks);
    m_fallVelocity.z = (pad.z - position.z) / float(m_fallTicks);
    // Reads the ship's speed, so BeginFall has to run before LetCarrierGo zeroes that speed and
    // before the carrier is forgotten. Without a ship the fall starts from rest.
    m_fallVelocity.y = IsCarried() ? 0.3f * m_pCarrier->m_verticalSpeed : 0.0f;
}

// Cuts the ship's pointer back to this controller and stops its vertical motion. It leaves
// m_pCarrier and m_carrierGuid set; the callers clear them afterwards.
void Upgrade::LetCarrierGo()
{
    if (IsCarried()) {
        m_pCarrier->m_pUpgrade = nullptr;
        m_pCarrier->m_verticalSpeed = 0.0f;
    }
}

// Plays one of two sounds by side, at the structure's distance from the listener. The rebel slot
// gets none, and any other side that is not human gets the Imperium's.
void Upgrade::PlaySideSound(int16_t human, int16_t imperium)
{
    Player* owner = Owner();
    if (!owner || !gSoundMan || !m_pStructure || owner->m_slot == kRebelSlot)
        return;
    gSoundMan->PlaySound(owner->IsHuman() ? human : imperium, DistanceSquaredToListener(m_pStructure->m_position),
                         1.0f, 0.0f, 0, 0);
}

void Upgrade::Update()
{
    if (m_state == kUpgradeDelivering)
        UpdateDelivery();
    else
        UpdateStanding();
}

// One tick of a delivery: take the structure off the grid, move it with the ship or by its own
// fall, land it when the time is up, then trade damage with whatever it touches. It goes back on
// the grid only if it survives, and damage may clear m_pStructure on the way, hence the local
// copy.
void Upgrade::UpdateDelivery()
{
    WorldObject* s = m_pStructure;
    if (!s)
        return;
    // Comes off the grid before its position changes and is registered again at the end, at the
    // new place.
    gWorldGrid.Unregister(s);
    const Vec3 pad = PadPoint();
    if (gGameTick - m_startTick < m_fallTicks) {
        if (IsCarried()) {
            const TransportShip* ship = m_pCarrier;
            s->m_heading = ship->m_heading;
            s->m_pitch = ship->m_pitch;
            s->m_roll = ship->m_roll;
            s->m_position = {ship->m_position.x, ship->m_position.y - m_carryOffset, ship->m_position.z};
            s->m_flags &= ~kSphereFreezes;
            // Checked against the structure's own position, not the ship's. Over a pad at height 0
            // it lets go at 5000 or lower.
            if (s->m_position.y <= pad.y + kReleaseHeight) {
                // The order matters: BeginFall needs the ship's speed, LetCarrierGo needs the
                // pointer, and only then may both carrier fields be cleared.
                BeginFall(s->m_halfSize.y, s->m_position);
                LetCarrierGo();
                m_pCarrier = nullptr;
                m_carrierGuid = 0;
                PlaySideSound(kReleaseHuman, kReleaseImperium);
            }
        } else {
            // The ship is gone, or another object now: the structure falls from here.
            if (m_fallTicks == kStillCarried) {
                m_pCarrier = nullptr;
                m_carrierGuid = 0;
                BeginFall(s->m_halfSize.y, s->m_position);
            }
            // Moves first and adds gravity after, so the first step uses the starting velocity
            // alone. Let go by the ship at rest with 50 ticks to fall, it moves on 49 of them,
            // 4116 downward in all; Land then sets the exact resting place.
            s->m_position.x += m_fallVelocity.x;
            s->m_position.y += m_fallVelocity.y;
            s->m_position.z += m_fallVelocity.z;
            s->m_flags &= ~kSphereFreezes;
            m_fallVelocity.y -= kFallGravity;
            s->m_heading = uint16_t((s->m_heading + m_fallSpin[0]) & kAngleMask);
            s->m_pitch = uint16_t((s->m_pitch + m_fallSpin[1]) & kAngleMask);
            s->m_roll = uint16_t((s->m_roll + m_fallSpin[2]) & kAngleMask);
        }
    }
    // Tested anew instead of as an else, since the branch above may have restarted the clock. A
    // fall lasts at least one tick, so it cannot land on the tick it is released.
    if (gGameTick - m_startTick >= m_fallTicks) {
        PlaySideSound(kLandHuman, kLandImperium);
        Land();
    }
    // Recomputed after the move or landing and before the contact search, so the matrix and the
    // points match this tick's position.
    s->UpdateMatrix();
    s->UpdateWorldPoints();
    ObjectRecord* contacts = Contacts();
    for (ObjectRecord* c = contacts; c; c = static_cast<ObjectRecord*>(c->m_next)) {
        WorldObject* other = c->m_object;
        // Ships are no victims of a fall, the one it hangs from least of all (the buildings'
        // contact search takes units and wrecks only; the tower and launcher the same).
        if (other->m_type == kTypeTransportShip)
            continue;
        const Vec3 point = {c->m_values[0], c->m_values[1], c->m_values[2]};
        Vec3 v = {0.0f, 0.0f, 0.0f};
        // Only ballistic objects are cast for a velocity; anything else strikes the structure with
        // zero velocity.
        if (other->m_flags & kObjectBallistic)
            v = static_cast<BallisticObject*>(other)->m_velocity;
        // Both sides take damage from one contact, the structure first. If that destroys it, the
        // other object is spared and the remaining contacts are dropped.
        s->TakeDamage(other, v.x, v.y, v.z, &point);
        // Destroyed by the touch: its loss cleared the pad.
        if (s->m_hitPoints <= 0 || m_pStructure != s)
            break;
        other->TakeDamage(s, 0.0f, 0.0f, 0.0f, &point);
        if (s->m_hitPoints <= 0 || m_pStructure != s)
            break;
    }
    // Also reached after a break, so the records go back to the pool however the loop ended.
    if (contacts)
        gObjectRecordPool.PutList(contacts);
    if (m_pStructure == s && s->m_hitPoints > 0)
        gWorldGrid.Register(s);
}

// Works off pending repair, keeps the charge clock started and then runs the structure's own tick,
// which UpdateDelivery does not call.
void Upgrade::UpdateStanding()
{
    WorldObject* s = m_pStructure;
    if (!s)
        return;
    if (m_pendingRepair > 0) {
        // The last step takes only what is left. With 100 pending and a step of 30 the ticks
        // restore 30, 30, 30 and 10.
        int32_t step = m_repairStep < m_pendingRepair ? m_repairStep : m_pendingRepair;
        int32_t most = s->GetMaxHitPoints();
        s->m_hitPoints = s->m_hitPoints + step < most ? s->m_hitPoints + step : most;
        // At full strength the rest of the repair is forfeited, not kept for later damage.
        if (s->m_hitPoints >= most)
            m_pendingRepair = 0;
        else
            m_pendingRepair = m_pendingRepair - m_repairStep > 0 ? m_pendingRepair - m_repairStep : 0;
    }
    // The buildings' charge clocks start once and then run; the launcher's charge is only
    // restarted by its landing and its launches.
    if (m_kind != kKindBmsLauncher)
        RestartCharge();
    s->HandleUniverseTick();
}

// Called when the structure is gone by other means than Remove. It drops the ship and the
// structure pointer before the site clears the pad, and it does not recycle the structure.
void Upgrade::StructureLost(WorldObject*)
{
    LetCarrierGo();
    m_pCarrier = nullptr;
    m_carrierGuid = 0;
    m_pStructure = nullptr;
    if (m_pSite)
        m_pSite->ClearPad(m_pad);
}

// A GUID of 0 counts as no structure, so one taken from the bank but not yet placed is not
// reported.
WorldObject* Upgrade::GetStructure() { return m_pStructure && m_pStructure->m_guid != 0 ? m_pStructure : nullptr; }

WorldObject* Upgrade::FindStructure(uint32_t guid)
{
    return m_pStructure && guid != 0 && m_pStructure->m_guid == guid ? m_pStructure : nullptr;
}

int32_t Upgrade::GetPrice(Player* player)
{
    return player && m_pStructure ? player->GetStat(m_pStructure->m_type, kUnitStatPrice, 0) : 0;
}

int32_t Upgrade::GetHitPoints() { return m_pStructure ? m_pStructure->m_hitPoints : 0; }
int32_t Upgrade::GetMaxHitPoints() { return m_pStructure ? m_pStructure->GetMaxHitPoints() : 0; }

// n may be negative. The sum is stored as it comes; the cap at the maximum is applied by
// UpdateStanding while a repair is pending.
void Upgrade::AddHitPoints(int32_t n)
{
    if (m_pStructure)
        m_pStructure->m_hitPoints += n;
}

Vec3* Upgrade::GetPosition(Vec3* out)
{
    *out = m_pStructure ? m_pStructure->m_position : Vec3{0.0f, 0.0f, 0.0f};
    return out;
}

// Hands the object to a teleport effect, which the owner then lists. If no effect can be had or it
// refuses to start, the object is marked, unlinked and returned to the bank at once.
void Upgrade::TeleportOut(WorldObject* object)
{
    Player* owner = Owner();
    auto* effect = owner ? static_cast<TeleportExplosion*>(static_cast<WorldObject*>(TakeObject(kTypeTeleportExplosion, 0)))
                         : nullptr;
    if (effect && effect->Start(owner->NewLocalGuid(), object->m_position, object->m_heading, object, 1, 0)) {
        owner->AddObject(effect);
        return;
    }
    // Without an effect to take it, it goes all the same.
    if (effect)
        effect->Recycle();
    object->m_flags |= kObjectTeleportingOut;
    // Unlinked before it is recycled, so the owner's list does not keep an object that is back in
    // the bank.
    object->UnlinkFromOwnerList();
    object->Recycle();
}

// Mode 1 teleports the structure out, mode 2 destroys it and then returns it, and any other mode
// returns it without a show. The ship is let go in each case. The pad itself is not cleared here.
void Upgrade::Remove(int mode)
{
    LetCarrierGo();
    m_pCarrier = nullptr;
    m_carrierGuid = 0;
    WorldObject* s = m_pStructure;
    // The structure's back pointer goes first, so nothing it does while leaving can reach this
    // controller through it. ForgetOwner reads m_pStructure and so must come before that is
    // cleared.
    ForgetOwner();
    m_pStructure = nullptr;
    if (!s)
        return;
    if (mode == 1) {
        TeleportOut(s);
    } else if (mode == 2) {
        s->Destroy(nullptr);
        // Put back only for the call, because the kinds' RemoveQuietly finds its object through
        // m_pStructure.
        m_pStructure = s;
        RemoveQuietly();
        m_pStructure = nullptr;
    } else {
        m_pStructure = s;
        RemoveQuietly();
        m_pStructure = nullptr;
    }
}

// Returns the structure without effect or destruction. The pointer is cleared last because both
// calls before it need it.
void Upgrade::Discard()
{
    if (!m_pStructure)
        return;
    ForgetOwner();
    RemoveQuietly();
    m_pStructure = nullptr;
}

// Writes the controller's own fields; each kind writes its structure before calling this. Load
// reads in the same order, so the two must change together. The ship goes in as a GUID, since a
// pointer means nothing in another run.
void Upgrade::Save(SaveStream& stream)
{
    stream.WriteInt(m_startTick).WriteInt(m_state).WriteInt(m_pendingRepair).WriteInt(m_repairStep);
    stream.WriteUnsigned(m_carrierGuid).WriteFloat(m_carryOffset).WriteInt(m_fallTicks);
    stream.WriteFloat(m_fallVelocity.x).WriteFloat(m_fallVelocity.y).WriteFloat(m_fallVelocity.z);
    for (int16_t spin : m_fallSpin)
        stream.WriteShort(uint16_t(spin));
}

// Reads everything into locals and checks it before touching a member, so a refused record leaves
// the base fields as they were. Returns 1 when taken and 0 when refused. The start tick is
// compared with gGameTick, which must therefore already hold the saved game's tick.
int Upgrade::Load(SaveStream& stream)
{
    int32_t start = 0, state = 0, pending = 0, step = 0, fall = 0;
    uint32_t carrier = 0;
    float offset = 0.0f, v[3] = {};
    uint16_t spin[3] = {};
    stream.ReadInt(&start).ReadInt(&state).ReadInt(&pending).ReadInt(&step);
    stream.ReadUnsigned(&carrier).ReadFloat(&offset, 0.0f, 100000.0f).ReadInt(&fall);
    for (float& f : v)
        stream.ReadFloat(&f, -1000000.0f, 1000000.0f);
    for (uint16_t& s : spin)
        stream.ReadShort(&s);
    const char* fault = nullptr;
    if (stream.Failed())
        fault = "its fields could not be read";
    else if (state != kUpgradeDelivering && state != kUpgradeStanding)
        fault = "its state is neither delivering nor standing";
    else if (start > gGameTick || pending < 0 || step < 1)
        fault = "its tick or repair does not fit";
    else if (fall < (state == kUpgradeDelivering ? 1 : 0) || fall > kStillCarried)
        fault = "its fall does not fit";   // a fall lasts a tick at least; one placed at once none
    if (fault) {
        DebugLog("Saved upgrade of kind %d refused: %s\n", int(m_kind), fault);
        return 0;
    }
    m_startTick = start;
    m_state = state;
    m_pendingRepair = pending;
    m_repairStep = step;
    m_carrierGuid = carrier;
    // Stays null until Relink finds the ship. An update before then would take a carried structure
    // for one whose ship is gone and start its fall.
    m_pCarrier = nullptr;
    m_carryOffset = offset;
    m_fallTicks = fall;
    m_fallVelocity = {v[0], v[1], v[2]};
    for (int i = 0; i < 3; ++i)
        m_fallSpin[i] = int16_t(spin[i] & kAngleMask);
    // The look is not in the record; it is set again from the state.
    if (m_pStructure)
        SetDeliveredLook(m_pStructure, m_state == kUpgradeDelivering);
    return 1;
}

// Runs once the loaded objects can be found by GUID. If the GUID is unknown or belongs to
// something other than a ship, the carrier is dropped, and the next delivery tick starts the fall.
void Upgrade::Relink()
{
    WorldObject* o = m_carrierGuid ? FindObjectByGuid(m_carrierGuid) : nullptr;
    if (o && o->m_type == kTypeTransportShip) {
        m_pCarrier = static_cast<TransportShip*>(o);
    } else {
        m_pCarrier = nullptr;
        m_carrierGuid = 0;
    }
}

// ---- the tower ----

CitadelTurretUpgrade::CitadelTurretUpgrade(CitadelSite* site) : Upgrade(0, site, 0, nullptr)
{
    // The tower is taken from the bank here, whereas the other kinds are handed their structure.
    // It is always on pad 0 with kind 0.
    if (Player* owner = Owner())
        m_pStructure = static_cast<WorldObject*>(TakeObject(kTypeCitadelTurret, int16_t(owner->GetStat(kTypeCitadelTurret, 3, 0))));
}

CitadelTurret* CitadelTurretUpgrade::Tower() const { return static_cast<CitadelTurret*>(m_pStructure); }

// The turret slots are emptied before the base places the tower, so it starts with all of them
// free.
void CitadelTurretUpgrade::Start(int32_t tick, int placedAtOnce)
{
    for (WorldObject*& t : m_pTurrets)
        t = nullptr;
    for (uint32_t& g : m_turretGuids)
        g = 0;
    m_freeTurretSlots = kDefenceTurretSlots;
    Upgrade::Start(tick, placedAtOnce);
}

void CitadelTurretUpgrade::PlaceCarried(const Vec3& position)
{
    if (Player* owner = Owner())
        Tower()->PlaceOnCitadel(owner->NewGlobalGuid(), position, PadHeading(), 0, 0, this);
}

void CitadelTurretUpgrade::PlaceAtOnce()
{
    Player* owner = Owner();
    const Vec3 pad = PadPoint();
    // The object's position is its middle, so it is raised by half its height to stand on the pad:
    // a pad at 100 and a half height of 300 put it at 400.
    if (owner)
        Tower()->PlaceOnCitadel(owner->NewGlobalGuid(), Vec3{pad.x, pad.y + m_pStructure->m_halfSize.y, pad.z},
                                PadHeading(), 0, 0, this);
}

void CitadelTurretUpgrade::Land()
{
    CitadelTurret* tower = Tower();
    const Vec3 pad = PadPoint();
    m_state = kUpgradeStanding;
    tower->m_position = {pad.x, pad.y + tower->m_halfSize.y, pad.z};
    tower->m_heading = PadHeading();
    tower->m_pitch = tower->m_roll = 0;
    SetDeliveredLook(tower, false);
    // The tower's top: its middle plus half its height, or the pad height plus twice the half
    // height.
    tower->m_sparkPoint = {tower->m_position.x, tower->m_position.y + tower->m_halfSize.y, tower->m_position.z};
    tower->m_sparkRising = 0;
}

ObjectRecord* CitadelTurretUpgrade::Contacts() { return MoverContacts(m_pStructure); }

void CitadelTurretUpgrade::RemoveQuietly() { Tower()->RemoveFromCitadel(); }

void CitadelTurretUpgrade::ForgetOwner()
{
    if (m_pStructure)
        Tower()->m_pOwningUpgrade = nullptr;
}

// The tower thinks only once it stands, not while it is carried or falling.
void CitadelTurretUpgrade::Think()
{
    if (m_state == kUpgradeStanding && m_pStructure)
        Tower()->Think();
}

// Asks by the tower's type code and not through the structure, so the price is known even when no
// tower exists.
int32_t CitadelTurretUpgrade::GetPrice(Player* player)
{
    return player ? player->GetStat(kTypeCitadelTurret, kUnitStatPrice, 0) : 0;
}

// Beyond the base change, a network game is told the new total, not the difference. 500 with n at
// -200 goes out as 300 in a hit-points-down message. Nothing is sent for n of 0 or when the tower
// is left with none.
void CitadelTurretUpgrade::AddHitPoints(int32_t n)
{
    if (!m_pStructure)
        return;
    CitadelTurret* tower = Tower();
    tower->m_hitPoints += n;
    if (!gIsMultiplayer || !gNetGame || tower->m_hitPoints <= 0 || n == 0)
        return;
    // A tower controlled here uses the general message; one controlled elsewhere has it addressed
    // to the controlling player.
    if (tower->IsControlledLocally()) {
        if (n > 0)
            gNetGame->SendHitPointsUp(tower->m_guid, tower->m_hitPoints);
        else
            gNetGame->SendHitPointsDown(tower->m_guid, tower->m_hitPoints);
    } else if (n > 0) {
        gNetGame->SendHitPointsUpTo(tower->GetControllingPlayer(), tower->m_guid, tower->m_hitPoints);
    } else {
        gNetGame->SendHitPointsDownTo(tower->GetControllingPlayer(), tower->m_guid, tower->m_hitPoints);
    }
}

void CitadelTurretUpgrade::DestroyTurrets()
{
    for (WorldObject*& t : m_pTurrets) {
        // A GUID of 0 marks a turret already returned to the bank; its slot is only cleared, as
        // recycling it again would return it twice.
        if (t && t->m_guid != 0) {
            t->Destroy(nullptr);
            t->UnlinkFromOwnerList();
            t->Recycle();
        }
        t = nullptr;
    }
    m_freeTurretSlots = kDefenceTurretSlots;
}

void CitadelTurretUpgrade::StructureLost(WorldObject* structure)
{
    // The turrets fall with their tower, and go before the base clears the pad.
    DestroyTurrets();
    Upgrade::StructureLost(structure);
}

// Mode 1 sells the defence turrets along with the tower, mode 2 destroys them, and any other mode
// leaves them alone. The base then deals with the tower itself.
void CitadelTurretUpgrade::Remove(int mode)
{
    Player* owner = Owner();
    if (mode == 1) {
        // Out of the tower before it goes.
        if (owner && owner->IsHuman()) {
            auto* human = static_cast<HumanPlayer*>(owner);
            // If the human player is controlling this very tower, control and camera go back to
            // the Wraith, so neither is left on an object about to vanish.
            if (m_pStructure && human->m_pControlledVehicle == m_pStructure && human->m_pWraith) {
                human->m_pControlledVehicle = human->m_pWraith;
                human->m_pCameraSubject = human->m_pWraith;
            }
        }
        for (WorldObject*& t : m_pTurrets) {
            if (t && t->m_guid != 0 && owner) {
                int32_t most = t->GetMaxHitPoints();
                // The refund is the cost scaled by remaining strength: cost 1000 at 2500 of 5000
                // hit points pays 500. The product is taken in 64 bits because it can exceed 32,
                // and a maximum of 0 is skipped to avoid dividing by it.
                if (most > 0)
                    owner->AddMoney(int32_t(int64_t(owner->GetUnitCost(t->m_type)) * t->m_hitPoints / most));
                TeleportOut(t);
            }
            t = nullptr;
        }
        m_freeTurretSlots = kDefenceTurretSlots;
    } else if (mode == 2) {
        DestroyTurrets();
    }
    Upgrade::Remove(mode);
}

// Finds a free cell at or near the point and has a teleport effect put the turret there. Returns 0
// on success and 6 on any failure. A dry run does the same search, then gives the turret back and
// reports whether a place was found.
int32_t CitadelTurretUpgrade::PlaceDefenceTurret(uint8_t type, float x, float z, int dryRun)
{
    Player* owner = Owner();
    // Taken even for a dry run, since the search needs the real turret's size and its space test.
    auto* turret =
        owner ? static_cast<WorldObject*>(TakeObject(type, int16_t(owner->GetStat(type, 3, 0)))) : nullptr;
    if (!turret)
        return 6;
    // The shared draw this placement owes, its value unused.
    DrawRandom();
    // Snaps to the middle of a 512-unit cell and sets the turret on the ground. An x of 1300 lies
    // in cell 2 and becomes 1280.
    auto candidate = [&](float cx, float cz) {
        Vec3 p = {float((int(cx) >> 9) * 512 + 256), 0.0f, float((int(cz) >> 9) * 512 + 256)};
        p.y = GetTerrainHeight(p.x, p.z) + turret->m_halfSize.y;
        return p;
    };
    auto isFree = [&](const Vec3& p) {
        return turret->IsSpaceFree(p) && !IsObstacleCell(int(p.x) >> 9, int(p.z) >> 9);
    };
    Vec3 at = candidate(x, z);
    bool found = isFree(at);
    // A point on or beyond the world's edge gets its one direct try and no search around it.
    if (!found && !(x <= 0.0f || x >= kWorldSize || z <= 0.0f || z >= kWorldSize)) {
        float radius = 3.0f * turret->m_radius;
        for (int i = 0; i < 20 && !found; ++i) {
            float px = x, pz = z;
            RandomPointOnRing(x, z, radius, &px, &pz);
            at = candidate(px, pz);
            found = isFree(at);
            // The ring widens by one turret radius after tries 8 and 16. For a radius of 100,
            // tries 1 to 8 use 300, 9 to 16 use 400 and the last four 500.
            if ((i + 1) % 8 == 0)
                radius += turret->m_radius;
        }
    }
    if (!found || dryRun) {
        turret->Recycle();
        return found ? 0 : 6;
    }
    // The slot is claimed before the effect starts and given back on both failures below, so the
    // count stays in step with the turrets placed or under way.
    --m_freeTurretSlots;
    auto* effect = static_cast<TeleportExplosion*>(static_cast<WorldObject*>(TakeObject(kTypeTeleportExplosion, 0)));
    uint32_t towerGuid = m_pStructure ? m_pStructure->m_guid : 0;
    if (!effect) {
        turret->Recycle();
        ++m_freeTurretSlots;
        return 6;
    }
    // The flash places the turret and gives it to the owner, or, with the tower gone,
    // returns it to the bank; it plays either way.
    int placed = effect->Start(owner->NewGlobalGuid(), at, 0, turret, 0, towerGuid);
    owner->AddObject(effect);
    if (!placed) {
        ++m_freeTurretSlots;
        return 6;
    }
    return 0;
}

// Stores the turret in the first empty slot, ignoring one already listed. m_freeTurretSlots is not
// touched, because PlaceDefenceTurret has already counted it. With every slot filled the turret is
// not listed.
void CitadelTurretUpgrade::AddTurret(WorldObject* turret)
{
    if (auto* gun = dynamic_cast<Turret*>(turret); gun && m_pStructure)
        gun->m_towerId = m_pStructure->m_guid;
    for (WorldObject* t : m_pTurrets)
        if (t == turret)
            return;
    for (WorldObject*& t : m_pTurrets)
        if (!t) {
            t = turret;
            return;
        }
}

void CitadelTurretUpgrade::RemoveTurret(WorldObject* turret)
{
    // The count rises only when the turret is found, so removing the same one twice frees one
    // slot, not two.
    for (WorldObject*& t : m_pTurrets)
        if (t == turret) {
            t = nullptr;
            ++m_freeTurretSlots;
            return;
        }
}

void CitadelTurretUpgrade::Save(SaveStream& stream)
{
    if (m_pStructure)
        m_pStructure->Save(stream);
    stream.WriteInt(m_freeTurretSlots);
    for (WorldObject* t : m_pTurrets)
        stream.WriteUnsigned(t && t->m_guid ? t->m_guid : 0);
    Upgrade::Save(stream);
}

// Reads in Save's order: tower, free count, turret GUIDs, then the base fields. The GUIDs wait in
// m_turretGuids until Relink can look them up.
int CitadelTurretUpgrade::Load(SaveStream& stream)
{
    if (!m_pStructure)
        return 0;
    // The load replaces the position, so the tower leaves the grid while it is still where it was
    // registered.
    gWorldGrid.Unregister(m_pStructure);
    CitadelTurret* tower = Tower();
    if (!tower->Load(stream)) {
        // The refused tower went back to the bank without its controller hearing.
        m_pStructure = nullptr;
        return 0;
    }
    tower->m_pOwningUpgrade = this;
    // A loaded building is not registered by its load: it goes where the saved state put it.
    gWorldGrid.TryRegister(tower);
    int32_t free = 0;
    stream.ReadInt(&free);
    for (uint32_t& g : m_turretGuids)
        stream.ReadUnsigned(&g);
    for (WorldObject*& t : m_pTurrets)
        t = nullptr;
    if (stream.Failed() || free < 0 || free > kDefenceTurretSlots)
        return 0;
    m_freeTurretSlots = free;
    return Upgrade::Load(stream);
}

void CitadelTurretUpgrade::Relink()
{
    // Each GUID read is turned into its turret once: a second relink keeps them.
    for (int i = 0; i < kDefenceTurretSlots; ++i) {
        if (!m_turretGuids[i])
            continue;
        WorldObject* t = FindObjectByGuid(m_turretGuids[i]);
        // Accepts only type codes from kTypeTurret to kTypeHeavyTurret, which relies on the turret
        // types being numbered together. A missing or different object leaves the slot empty.
        m_pTurrets[i] = t && t->m_type >= kTypeTurret && t->m_type <= kTypeHeavyTurret ? t : nullptr;
        m_turretGuids[i] = 0;
    }
    Upgrade::Relink();
    if (m_pStructure)
        m_pStructure->RelinkAfterLoad();
}

// ---- buildings ----

BuildingUpgrade::BuildingUpgrade(CitadelSite* site, int16_t pad, WorldObject* structure, int32_t kind)
    : Upgrade(kind, site, pad, structure)
{
}

// An unchecked cast that passes null through, so callers test m_pStructure first or are reached
// only when it is set.
ChargingStructure* BuildingUpgrade::Building() const { return static_cast<ChargingStructure*>(m_pStructure); }

void BuildingUpgrade::PlaceCarried(const Vec3& position)
{
    if (Player* owner = Owner())
        Building()->PlaceUpgrade(owner->NewGlobalGuid(), position, PadHeading(), 0, 0, this, 0);
}

void BuildingUpgrade::PlaceAtOnce()
{
    // The pad point goes in as it is, without the half height the tower and launcher add. The last
    // argument is 1 here and 0 for a carried building.
    if (Player* owner = Owner())
        Building()->PlaceUpgrade(owner->NewGlobalGuid(), PadPoint(), PadHeading(), 0, 0, this, 1);
}

void BuildingUpgrade::Land()
{
    ChargingStructure* b = Building();
    b->Speak(3);
    Vec3 at = PadPoint();
    // Takes the point by address and may change it, so the building is set where this leaves it
    // and not simply on the pad point.
    b->LowestGroundUnder(&at, PadHeading());
    b->m_position = at;
    b->m_heading = PadHeading();
    b->m_pitch = b->m_roll = 0;
    SetDeliveredLook(b, false);
    m_state = kUpgradeStanding;
    RestartCharge();
}

ObjectRecord* BuildingUpgrade::Contacts() { return Building()->FindContacts(); }

void BuildingUpgrade::RemoveQuietly() { Building()->ReleaseSilently(); }

void BuildingUpgrade::ForgetOwner()
{
    if (m_pStructure)
        Building()->m_pOwningUpgrade = nullptr;
}

void BuildingUpgrade::SetTowerLost(int lost)
{
    if (m_pStructure)
        Building()->SetTowerLost(lost);
}

int BuildingUpgrade::GetUnitType() { return m_pStructure ? Building()->GetUnitType() : 0; }

int32_t BuildingUpgrade::Produce(uint32_t a, uint32_t b, int dryRun)
{
    return m_pStructure ? Building()->Produce(a, b, dryRun) : 1;
}

// Without a building nothing is used up, so the whole fraction comes back.
float BuildingUpgrade::AddCharge(float fraction) { return m_pStructure ? Building()->AddCharge(fraction) : fraction; }

int32_t BuildingUpgrade::ChargePercentLeft()
{
    // While it is being delivered, or with no building, the full charge is reported as still to
    // come.
    if (m_state != kUpgradeStanding || !m_pStructure)
        return 100;
    return Building()->ChargePercentLeft();
}

void BuildingUpgrade::RestartCharge()
{
    // Starts the clock only if it is not running. UpdateStanding calls this every tick, and
    // without the test the charge would begin again each time.
    if (m_pStructure && !Building()->ChargeStarted())
        Building()->StartCharge();
}

void BuildingUpgrade::Save(SaveStream& stream)
{
    if (m_pStructure)
        m_pStructure->Save(stream);
    Upgrade::Save(stream);
}

int BuildingUpgrade::Load(SaveStream& stream)
{
    if (!m_pStructure)
        return 0;
    gWorldGrid.Unregister(m_pStructure);
    // The placement set the duration; the saved record brings the clock and the flags.
    ChargingStructure* b = Building();
    // On refusal the pointer is dropped and the building is neither registered nor tied to this
    // controller.
    if (!b->Load(stream)) {
        m_pStructure = nullptr;
        return 0;
    }
    b->m_pOwningUpgrade = this;
    gWorldGrid.TryRegister(b);
    return Upgrade::Load(stream);
}

// ---- the launcher ----

BmsUpgrade::BmsUpgrade(CitadelSite* site, int16_t pad, WorldObject* structure) : Upgrade(5, site, pad, structure) {}

BmsLauncher* BmsUpgrade::Launcher() const { return static_cast<BmsLauncher*>(m_pStructure); }

void BmsUpgrade::PlaceCarried(const Vec3& position)
{
    if (Player* owner = Owner())
        Launcher()->PlaceForUpgrade(owner->NewGlobalGuid(), position, PadHeading(), 0, 0, this, 0);
}

void BmsUpgrade::PlaceAtOnce()
{
    Player* owner = Owner();
    Vec3 at = PadPoint();
    // Raised by half its height here, and only then given to the launcher, which is told 0 as its
    // last argument in both ways of placing.
    at.y += m_pStructure->m_halfSize.y;
    if (owner)
        Launcher()->PlaceForUpgrade(owner->NewGlobalGuid(), at, PadHeading(), 0, 0, this, 0);
    // Standing from the start, it charges from the start.
    RestartCharge();
}

void BmsUpgrade::Land()
{
    BmsLauncher* l = Launcher();
    m_state = kUpgradeStanding;
    l->Speak(3);
    const Vec3 pad = PadPoint();
    l->m_position = {pad.x, pad.y + l->m_halfSize.y, pad.z};
    l->m_heading = PadHeading();
    l->m_pitch = l->m_roll = 0;
    SetDeliveredLook(l, false);
    RestartCharge();
}

ObjectRecord* BmsUpgrade::Contacts() { return MoverContacts(m_pStructure); }

void BmsUpgrade::RemoveQuietly() { Launcher()->ReleaseSilently(); }

void BmsUpgrade::ForgetOwner()
{
    // The launcher's m_pCarrier is its pointer back to this controller, not to the transport ship
    // that Upgrade::m_pCarrier means.
    if (m_pStructure)
        Launcher()->m_pCarrier = nullptr;
}

void BmsUpgrade::SetTowerLost(int lost)
{
    if (m_pStructure)
        Launcher()->SetOffline(lost);
}

int32_t BmsUpgrade::Produce(uint32_t a, uint32_t b, int dryRun)
{
    return m_pStructure ? Launcher()->LaunchAtPlayerTarget(float(a), float(b), dryRun) : 1;
}

int32_t BmsUpgrade::ChargePercentLeft()
{
    if (m_state != kUpgradeStanding || !m_pStructure)
        return 100;
    return Launcher()->GetChargePercentLeft();
}

// Unlike the buildings' version this zeroes the charge every time. That is why UpdateStanding
// leaves out the launcher's kind: called each tick, it would keep the charge at nothing.
void BmsUpgrade::RestartCharge()
{
    if (m_pStructure)
        Launcher()->m_charge = 0.0f;
}

void BmsUpgrade::Save(SaveStream& stream)
{
    if (m_pStructure)
        m_pStructure->Save(stream);
    Upgrade::Save(stream);
}

int BmsUpgrade::Load(SaveStream& stream)
{
    if (!m_pStructure)
        return 0;
    gWorldGrid.Unregister(m_pStructure);
    if (!m_pStructure->Load(stream)) {
        m_pStructure = nullptr;
        return 0;
    }
    // The link back is set again after the load, so that OwningUpgradeOf finds this controller
    // from the launcher.
    Launcher()->m_pCarrier = this;
    gWorldGrid.TryRegister(m_pStructure);
    return Upgrade::Load(stream);
}

// ---- the free functions ----

Upgrade* OwningUpgradeOf(const WorldObject& object)
{
    // Every pad structure is a building.
    if (!(object.m_flags & kObjectBuilding))
        return nullptr;
    // The type code decides which class the object is cast to, as each keeps its link in a field
    // of its own. A new kind of pad structure needs a branch here, or it will seem to have no
    // controller.
    uint8_t type = object.m_type;
    if (type == kTypeCitadelTurret)
        return static_cast<const CitadelTurret&>(object).m_pOwningUpgrade;
    if (IsUpgradeStructureType(type))
        return static_cast<const UpgradeStructure&>(object).m_pOwningUpgrade;
    if (type == kTypeBmsLauncher)
        return static_cast<const BmsLauncher&>(object).m_pCarrier;
    return nullptr;
}

// Answers 1 only for a pad structure whose controller is still delivering, whether it hangs from
// the ship or falls. Other buildings answer 0, and a type not expected here is also logged.
int IsFallingUpgrade(const WorldObject& object)
{
    if (!(object.m_flags & kObjectBuilding))
        return 0;
    if (!IsCitadelStructureType(object.m_type)) {
        // The unit, health and neutral buildings are never delivered.
        const uint8_t t = object.m_type;
        if ((t < kTypeSoldierBuilding || t > kTypeBomberBuilding) && t != kTypeHealthBuilding && t != kTypeNeutralBuilding)
            DebugLog("In IsFallingUpgrade, have unknown type of upgrade structure: %d\n", int(object.m_type));
        return 0;
    }
    Upgrade* u = OwningUpgradeOf(object);
    return u && u->m_state == kUpgradeDelivering ? 1 : 0;
}

// Twice the victim's present hit points, so 300 left gives 600. Once the structure stands, or is
// teleporting out, it is 0.
int32_t FallingUpgradeDamage(const WorldObject& object, const WorldObject& victim)
{
    if (object.m_flags & kObjectTeleportingOut)
        return 0;
    if (!IsCitadelStructureType(object.m_type))
        return 0;
    Upgrade* u = OwningUpgradeOf(object);
    return u && u->m_state == kUpgradeDelivering ? 2 * victim.m_hitPoints : 0;
}

// Only a tower leads to its site; any other object, or a tower without a controller, gives null.
CitadelSite* GetTurretCitadel(const WorldObject& turret)
{
    if (turret.m_type != kTypeCitadelTurret)
        return nullptr;
    Upgrade* u = OwningUpgradeOf(turret);
    return u ? u->m_pSite : nullptr;
}

void ReleaseUpgrade(Upgrade* upgrade)
{
    // The flag keeps a controller from being listed twice, which would loop the list and delete it
    // twice. The delete is put off because a caller such as UpdateDelivery still reads its members
    // after damage has cleared the pad.
    if (!upgrade || upgrade->m_released)
        return;
    upgrade->m_released = 1;
    upgrade->m_pNextFreed = gFreedUpgrades;
    gFreedUpgrades = upgrade;
}

void FreeUpgradePool()
{
    while (Upgrade* u = gFreedUpgrades) {
        // The head moves on before the delete, since the link to the next one lies inside the
        // object being deleted.
        gFreedUpgrades = u->m_pNextFreed;
        delete u;
    }
}

void ResetUpgradePool() { FreeUpgradePool(); }
