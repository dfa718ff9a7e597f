// The bomber: the altitude stack, placement at cruise height, the call-in's entry and the
// scripts' paths, terrain following, bombing runs on the release table, Imperium
// turn-arounds, the exit leg with its teleport out, the tail gun against AAV gunships, the
// missile a SAM site provokes, destruction, removal with its owner's credit, voices and the
// saved record.
#include "units/bomber.h"

#include "host/hostsys.h"
#include "mission/map.h"
#include "mission/missionloop.h"
#include "mission/savegame.h"
#include "net/session.h"
#include "platform/debuglog.h"
#include "platform/savestream.h"
#include "render/modelnode.h"
#include "render/terrainheight.h"
#include "sound/soundman.h"
#include "units/aav.h"
#include "units/unitstats.h"
#include "weapons/damagetable.h"
#include "weapons/shatter.h"
#include "weapons/tprtexpl.h"
#include "weapons/weapon.h"
#include "weapons/wreckage.h"
#include "world/maths/worldrandom.h"
#include "world/objects/ballisticobject.h"
#include "world/objects/obbank.h"
#include "world/objects/objtype.h"
#include "world/objects/typecodes.h"
#include "world/objects/weaponrecord.h"
#include "world/objects/worldrules.h"
#include "world/sides/citadelplayer.h"
#include "world/sides/humanplayer.h"
#include "world/sides/player.h"
#include "world/units/order.h"

#include <cmath>

// Height above ground for the next bomber placed. Each placement raises it by one step and each
// removal lowers it by one, so bombers called in together fly on separate levels.
float gNextBomberAltitude = kFirstBomberAltitude;
// DoFlee adds 2000 to this for the exit leg's height, which makes 19000 with this value.
int32_t gHighFlightHeight = 17000;
// Tick of the last voice of each sort. A new one has to wait until more than kVoiceGap ticks have
// gone by.
int32_t gLastBomberCallVoice = 0;
int32_t gLastBomberLossVoice = 0;
int32_t gLastBomberAttackedVoice = 0;

// Rows 4 and 5 repeat row 3: no bomber reaches those tech levels.
const int32_t gBombReleaseTable[6][10] = {
    {-32, 10, 10, 10, 10, 10, 10, 10, 10, 10}, {-45, 10, 10, 10, 10, 10, 10, 10, 10, 10},
    {-45, 10, 10, 10, 10, 10, 10, 10, 10, 10}, {-64, 10, 10, 10, 10, 10, 10, 10, 10, 10},
    {-64, 10, 10, 10, 10, 10, 10, 10, 10, 10}, {-64, 10, 10, 10, 10, 10, 10, 10, 10, 10},
};

void ResetBomberAltitude() { gNextBomberAltitude = kFirstBomberAltitude; }

// Entry 0 is the first bomb's offset from the arrival tick, the later ones are gaps between bombs.
// At tech level 1 the first falls 45 ticks before arrival and the rest 10 apart. Both indices are
// clamped, so loads above ten bombs keep using entry 9.
int32_t BombReleaseEntry(int techLevel, int k)
{
    int row = techLevel < 0 ? 0 : techLevel > 5 ? 5 : techLevel;
    int at = k < 0 ? 0 : k > 9 ? 9 : k;
    return gBombReleaseTable[row][at];
}

namespace {
constexpr int16_t kEngineSound = 88;
constexpr uint16_t kTailGunSound = 19;
constexpr uint16_t kDeathSoundOdd = 27;
constexpr uint16_t kDeathSoundEven = 28;
constexpr int32_t kVoiceGap = 96;
constexpr int32_t kExitArgument = 320;
constexpr uint32_t kVoiceFlags = kSoundAttenuate | kSoundPan;
// Upper limits of vertices and faces for each wreck variant; both must hold. A model with 50
// vertices and 60 faces misses the second row by its faces and takes variant 2.
constexpr int kWreckClasses[3][2] = {{20, 20}, {55, 55}, {126, 220}};

// The cast relies on the local player being a HumanPlayer. Callers must expect null.
HumanPlayer* LocalHuman() { return gLocalPlayer ? static_cast<HumanPlayer*>(gLocalPlayer) : nullptr; }

int KindOfTop(const Unit& u) { return u.m_pOrders ? u.m_pOrders->m_kind : -1; }

// Folds an angle into -1023..1024, so 1100 becomes -948 and a difference of headings gives the
// shorter turn with its sign.
int Signed(int angle)
{
    angle &= kAngleMask;
    return angle > 1024 ? angle - 2048 : angle;
}

void PlayAt(int id, const Vec3& at)
{
    if (gSoundMan)
        gSoundMan->PlaySoundAt(int16_t(id), &at, 1.0f, kVoiceFlags, 0);
}

// The upgraded gun's record directly follows the plain one in the owner's list.
WeaponRecord* TailGunRecord(Player* owner, bool upgraded)
{
    int at = kRecordBomberLaser + (upgraded ? 1 : 0);
    return owner ? owner->m_weaponRecords[at] : nullptr;
}

// The building kind of the bomber upgrade building: its controllers take back a returned
// bomber's health as charge.
uint8_t BomberUpgradeKind()
{
    for (int kind = 0; kind < kBuildingKinds; ++kind)
        if (gBuildingKindTypes[kind] == kTypeBomberUpgradeBuilding)
            return uint8_t(kind);
    return 0;
}

}  // namespace

// ---- construction ----

BomberUnit::BomberUnit(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
                       Transform* model)
    : Unit(halfSize, radius, spheres, sphereCount, model)
{
    m_type = kTypeBomber;
    m_flags |= kAavObjectFlags;
}

BomberUnit::BomberUnit(WorldObject* prototype) : Unit(prototype)
{
    m_type = kTypeBomber;
    m_flags |= kAavObjectFlags;
}

BomberUnit::~BomberUnit()
{
    delete m_pTailGun;
    m_pTailGun = nullptr;
}

int BomberUnit::TechLevel() const
{
    Player* owner = OwnerPlayer();
    return owner ? owner->GetTechLevel(kTypeBomber) : 0;
}

int32_t BomberUnit::GetMissileLoad()
{
    Player* owner = OwnerPlayer();
    return owner ? owner->GetStat(kTypeBomber, 6, IsUpgraded()) : 0;
}

int32_t BomberUnit::GetBombLoad()
{
    Player* owner = OwnerPlayer();
    return owner ? owner->GetStat(kTypeBomber, 7, IsUpgraded()) : 0;
}

// Replaces any earlier gun. A record without ammunition gives none unless forced, which Load does
// when the saved bomber had one.
void BomberUnit::CreateTailGun(Player* owner, bool force)
{
    delete m_pTailGun;
    m_pTailGun = nullptr;
    WeaponRecord* record = TailGunRecord(owner, IsUpgraded() != 0);
    const Vec3 ahead = {1.0f, 0.0f, 0.0f};
    if (record && (record->m_ammunition > 0 || force))
        m_pTailGun = new Gun(this, record, kTailGunSound, ahead, ahead, 0, 0, 1, 0, nullptr);
}

void BomberUnit::StartEngineSound()
{
    // -1 stands for no engine voice, and both StepMoving and Recycle test for it.
    m_engineSound = -1;
    if (!gSoundMan)
        return;
    gSoundMan->PlaySound(kEngineSound, DistanceSquaredToListener(m_position), 1.0f, 1.0f, kSoundLoop, 1);
    // Read straight after the call, before another sound can take its place as the last voice.
    m_engineSound = gSoundMan->m_nLastVoice;
}

// ---- placement and entry ----

void BomberUnit::PlaceAtCruise(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll)
{
    m_aimHeading = 0;
    m_turnLeft = 0;
    m_lastMissileTick = 0;
    m_nextDropTick = kNoBombScheduled;
    m_pTrackedAav = nullptr;
    m_trackedAavGuid = 0;
    m_verticalSpeed = 0.0f;
    m_turnStep = 18;
    m_runOutDistance = 7500.0f;
    // The low six bits of the guid name the owner's slot: 451 gives 3. They are read directly
    // because the unit has not been placed yet.
    int slot = int(guid & 63);
    Player* owner = slot < kPlayerSlots ? gPlayers[slot] : nullptr;
    bool upgraded = owner && owner->CountBoosters(kTypeBomber);

    m_cruiseOffset = gNextBomberAltitude;
    // The caller's height is ignored; the bomber starts at its stack level above the ground
    // beneath it.
    Vec3 at = {position.x, GetTerrainHeight(position.x, position.z) + m_cruiseOffset, position.z};
    m_cruiseLevel = m_targetLevel = at.y;
    m_levelChangeTick = m_nextSampleTick = 0;
    m_unitFlags = 0;
    // A failed placement leaves before the stack is raised, so it uses up no level.
    if (!Unit::Place(guid, at, heading, pitch, roll))
        return;
    // Set before the loads and the tail gun are looked up below, since those ask IsUpgraded.
    if (upgraded)
        m_unitFlags |= kUnitUpgraded;
    gNextBomberAltitude += kBomberAltitudeStep;
    // Marks that this bomber has raised the stack, so that Recycle lowers it once and no more.
    m_inAltitudeStack = true;
    StartEngineSound();

    HumanPlayer* local = LocalHuman();
    // Only the local human hears the call-in. The pending voice, one of 616 to 620, is stored even
    // when the chance decides against playing it here.
    if (local && slot == local->m_slot && gGameTick - gLastBomberCallVoice > kVoiceGap) {
        gLastBomberCallVoice = local->m_lastVoiceTick = gGameTick;
        local->m_pendingVoice = uint16_t(616 + HostRand() % 5);
        if (ThreeInFourChance())
            PlayAt(local->m_pendingVoice, m_position);
    }
    m_missilesLeft = GetMissileLoad();
    // The load stays fixed while the bombs left count down; BeginOrder refills from it for every
    // attack run.
    m_bombLoad = m_bombsLeft = GetBombLoad();
    CreateTailGun(owner, false);
}

int BomberUnit::Place(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll)
{
    PlaceAtCruise(guid, position, heading, pitch, roll);
    // PlaceAtCruise reports nothing, so success is read from the guid having been taken on.
    return m_guid == guid && m_hitPoints > 0 ? 1 : 0;
}

void BomberUnit::LaunchAt(uint32_t guid, const Vec3& start, int, uint16_t pitch, uint16_t roll, float targetX,
                          float targetZ, WorldObject* target)
{
    Vec3 t = {targetX, 0.0f, targetZ};
    // A target object overrides the given coordinates, and its position is taken once for the
    // approach heading.
    if (target)
        t = {target->m_position.x, 0.0f, target->m_position.z};
    auto heading = uint16_t(BearingTo(t.x - start.x, t.z - start.z));
    PlaceAtCruise(guid, start, heading, pitch, roll);
    if (m_guid != guid || !(target || (t.x >= 0.0f && t.z >= 0.0f)))
        return;
    // Orders form a stack, so they are pushed last first: the exit goes in before the attack that
    // precedes it.
    PushOrder(0, kOrderFlee, nullptr, &t, 0, kExitArgument, 0);
    PushOrder(0, kOrderAttack, target, &t, 0, 0, 0);
    // Imperium bombers come round twice more. Read from the top, the stack is attack, turn,
    // attack, turn, attack and exit.
    if (OwnerSlot() == kImperiumSlot) {
        for (int pass = 0; pass < 2; ++pass) {
            PushOrder(0, kOrderAttackRockHop, target, &t, 0, 0, 0);
            PushOrder(0, kOrderAttack, target, &t, 0, 0, 0);
        }
    }
}

// Rebuilds the stack from the end of the path. Points A, B and C become moves to A and B, a
// bombing run on C and then the exit. An empty path is left to the base class.
void BomberUnit::FollowWaypoints(MovementPath* path)
{
    int n = path && path->m_pPoints ? path->m_pointCount : 0;
    if (n <= 0) {
        Unit::FollowWaypoints(path);
        return;
    }
    FreeOrders(m_pOrders);
    m_pOrders = NewOrder();
    m_pOrders->Reset();
    Vec3 last = path->m_pPoints[n - 1];
    last.y = kAnyHeight;
    m_pOrders = m_pOrders->Push(0, kOrderFlee, nullptr, &last, 0, kExitArgument, 0);
    m_pOrders = m_pOrders->Push(0, kOrderAttack, nullptr, &last, 0, 0, 0);
    for (int i = n - 2; i >= 0; --i) {
        Vec3 p = path->m_pPoints[i];
        p.y = kAnyHeight;
        m_pOrders = m_pOrders->Push(0, kOrderMoveTo, nullptr, &p, 0, 0, 0);
    }
    BeginOrder();
}

// A one-point path is all attack and exit, so this command bombs the point and leaves the map
// instead of stopping there.
void BomberUnit::CommandMoveTo(Vec3& point)
{
    MovementPath one{&point, 1, 0};
    FollowWaypoints(&one);
    // The point belongs to the caller, so the path lets go of it before it goes out of scope.
    one.m_pPoints = nullptr;
}

// ---- orders and destinations ----

void BomberUnit::BeginOrder()
{
    Unit::BeginOrder();
    const Order* order = m_pOrders;
    if (!order)
        return;
    if (order->m_kind == kOrderAttack) {
        // Each attack starts with nothing scheduled and a full load, whatever the run before it
        // dropped.
        m_nextDropTick = kNoBombScheduled;
        m_bombsLeft = m_bombLoad;
        if (order->m_pTarget) {
            // The aim point is copied at the start of the run, so a target that moves afterwards
            // is not followed.
            m_runPoint = order->m_pTarget->m_position;
            m_pointRun = 0;
        } else {
            m_runPoint = order->m_position;
            m_pointRun = 1;
        }
    } else if (order->m_kind == kOrderAttackRockHop) {
        // The turn ends 768 units away from the present heading, 135 degrees: from 200 the goal is
        // 1480.
        m_turnGoal = uint16_t((m_heading - 768) & kAngleMask);
    }
}

// Fixes a straight course with an equal step for each tick. With 300 and 400 to go at speed 10,
// the distance is 500, the steps are 6 and 8 and arrival is 50 ticks away. DoAttack times its
// first bomb by that arrival tick.
void BomberUnit::SetDestination(float x, float y, float z)
{
    m_orderState = kOrderStateMoving;
    m_levelChangeTick = 0;
    m_movePoint.x = x;
    m_movePoint.z = z;
    float dy = 0.0f;
    // Only the exit leg uses the given height. Other legs keep the cruise level, so the vertical
    // difference stays 0 and the whole speed goes into x and z.
    if (KindOfTop(*this) == kOrderFlee) {
        m_movePoint.y = m_destination.y = y;
        dy = y - m_position.y;
    } else {
        m_movePoint.y = m_destination.y = m_cruiseLevel;
    }
    float dx = x - m_position.x, dz = z - m_position.z;
    float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Already there, or a record without speed: no motion, arriving now.
    if (length > 0.0f && m_speed > 0.0f) {
        m_stepX = dx * m_speed / length;
        m_stepZ = dz * m_speed / length;
        m_verticalSpeed = dy * m_speed / length;
        float ticks = length / m_speed;
        // The cap keeps the conversion to an integer in range when the speed is tiny.
        m_arrivalTick = gGameTick + (ticks < 16777216.0f ? int32_t(ticks) : 16777216);
    } else {
        m_stepX = m_stepZ = m_verticalSpeed = 0.0f;
        m_arrivalTick = gGameTick;
    }
    m_aimHeading = (dx == 0.0f && dz == 0.0f) ? m_heading : uint16_t(BearingTo(dx, dz));
    // Positive means the heading has to fall: 100 with an aim of 30 leaves 70, worked off at 7 a
    // tick in ten ticks. The same number becomes the bank, so sharper turns roll further.
    m_turnLeft = int16_t(Signed(int(m_heading) - int(m_aimHeading)));
    m_bank = m_turnLeft;
}

void BomberUnit::OrderMoveTo(float x, float z) { SetDestination(x, GetTerrainHeight(x, z) + m_cruiseLevel, z); }

// ---- the flight step ----

void BomberUnit::StepMoving()
{
    m_unitFlags |= kUnitMoved;
    // Turning changes only where the nose points. The position follows the straight course from
    // the first tick, even while the heading lags behind.
    if (std::abs(m_turnLeft) >= 5) {
        m_heading = uint16_t((m_heading + (m_turnLeft < 0 ? 7 : -7)) & kAngleMask);
        m_turnLeft = int16_t(m_turnLeft + (m_turnLeft < 0 ? 7 : -7));
    } else {
        m_heading = m_aimHeading;
        m_turnLeft = 0;
        m_bank = 0;
    }
    int roll = Signed(m_roll);
    // The roll moves 5 a tick and settles within 2 of the bank. A gap of 3 overshoots to 2 and
    // then settles, so it does not swing back and forth.
    if (std::abs(roll - m_bank) > 2)
        roll += roll < m_bank ? 5 : -5;
    else
        roll = m_bank;
    m_roll = uint16_t(roll & kAngleMask);

    // One tick's travel plus a margin of 1, so the bomber cannot step over its goal. Each axis
    // stops by itself, and arrival also needs the turn to be finished.
    float step = m_speed + 1.0f;
    bool nearX = std::fabs(m_position.x - m_movePoint.x) <= step;
    bool nearZ = std::fabs(m_position.z - m_movePoint.z) <= step;
    if (!nearX)
        m_position.x += m_stepX;
    if (!nearZ)
        m_position.z += m_stepZ;
    if (nearX && nearZ && m_heading == m_aimHeading) {
        m_position.x = m_movePoint.x;
        m_position.z = m_movePoint.z;
        m_orderState = kOrderStateIdle;
        return;
    }
    // Flying off the map removes the bomber, so nothing below may touch it any more. One with
    // health left is credited to its owner in Recycle.
    if (!IsInsideWorld()) {
        m_unitFlags &= uint8_t(~kUnitMoved);
        Recycle();
        return;
    }
    if (KindOfTop(*this) == kOrderFlee)
        m_position.y += 20.0f;

    float ground = GetTerrainHeight(m_position.x, m_position.z) + 250.0f;
    // At least 250 is kept above the ground directly below, whatever the cruise level says.
    if (m_position.y < ground) {
        m_position.y = ground;
    } else {
        if (gGameTick >= m_nextSampleTick) {
            m_nextSampleTick = gGameTick + 12;
            // Looks twelve ticks ahead along the course, as long as the pause until the next
            // sample, with the point held inside the map.
            float sx = m_position.x + 12.0f * m_stepX, sz = m_position.z + 12.0f * m_stepZ;
            sx = sx < 0.0f ? 0.0f : sx > kWorldSize ? kWorldSize : sx;
            sz = sz < 0.0f ? 0.0f : sz > kWorldSize ? kWorldSize : sz;
            float h = GetTerrainHeight(sx, sz) + m_cruiseOffset;
            // Rising ground counts at once, falling ground only after 60 ticks without a change,
            // which keeps the bomber from dipping between ridges. SetDestination zeroes the change
            // tick, so a new leg need not wait out the last change.
            if (h > m_targetLevel || (h < m_targetLevel && gGameTick - m_levelChangeTick >= 60)) {
                m_targetLevel = h;
                m_levelChangeTick = gGameTick;
            }
        }
        float gap = m_targetLevel - m_cruiseLevel;
        // Smaller gaps are flown as they are. At speed 100 a gap of 600 shrinks by 50 a tick and
        // is left alone at 500. Position and cruise level move by the same amount to stay in step.
        if (std::fabs(gap) > 500.0f) {
            float move = 0.5f * m_speed;
            if (move >= std::fabs(gap)) {
                m_position.y += gap;
                m_cruiseLevel = m_targetLevel;
            } else {
                m_position.y += gap > 0.0f ? move : -move;
                m_cruiseLevel += gap > 0.0f ? move : -move;
            }
        }
    }
    if ((gGameTick & 3) != 0 && m_engineSound != -1 && gSoundMan &&
        gSoundMan->IsSoundStillPlaying(kEngineSound, m_engineSound))
        gSoundMan->ChangeSoundVolume(
            kEngineSound, gSoundMan->DistanceGain(kEngineSound, DistanceSquaredToListener(m_position)), m_engineSound);
}

// ---- order handlers ----

bool BomberUnit::RunTargetGone()
{
    const Order* order = m_pOrders;
    // A target whose guid no longer matches the order's has been removed or its object reused.
    // Runs on a bare point have no target to lose. On true the order is already finished, so
    // callers must return.
    if (m_pointRun || !order || !order->m_pTarget || order->m_pTarget->m_guid == order->m_targetGuid)
        return false;
    m_orderState = kOrderStateIdle;
    FinishOrder();
    return true;
}

void BomberUnit::DoMoveTo()
{
    FireTailGun();
    if (m_orderState != kOrderStateIdle)
        return;
    float step = m_speed + 1.0f;
    // Idle can mean not started or arrived, and the distance tells which. The window matches the
    // one in StepMoving.
    if (std::fabs(m_position.x - m_destination.x) <= step && std::fabs(m_position.z - m_destination.z) <= step)
        FinishOrder();
    else
        OrderMoveTo(m_destination.x, m_destination.z);
}

void BomberUnit::ReleaseDueBomb(int techLevel)
{
    DropBomb();
    m_bombsLeft -= 1;
    // The number of bombs dropped so far picks the gap: with a load of 4, the first drop leaves 3
    // and uses entry 1.
    if (m_bombsLeft > 0)
        m_nextDropTick = gGameTick + BombReleaseEntry(techLevel, m_bombLoad - m_bombsLeft);
}

void BomberUnit::DoAttack()
{
    FireTailGun();
    if (RunTargetGone())
        return;
    int tl = TechLevel();
    // The first entry is negative, so the drops open before arrival: tick 968 for an arrival at
    // 1000 and tech level 0. The equality lets this happen once per leg.
    if (gGameTick == m_arrivalTick + BombReleaseEntry(tl, 0)) {
        m_nextDropTick = gGameTick;
        HumanPlayer* local = LocalHuman();
        if (local && OwnerSlot() == local->m_slot && gGameTick - local->m_lastVoiceTick > kVoiceGap)
            local->m_lastVoiceTick = gGameTick;
    }
    // The drop test asks for the exact tick, so in multiplayer an overdue drop is moved up to the
    // present one.
    if (gIsMultiplayer && m_nextDropTick != kNoBombScheduled && m_nextDropTick < gGameTick)
        m_nextDropTick = gGameTick;
    if (gGameTick == m_nextDropTick && m_bombsLeft > 0) {
        ReleaseDueBomb(tl);
        if (m_bombsLeft <= 0) {
            m_nextDropTick = kNoBombScheduled;
            FinishOrder();
            // After the last bomb the bomber flies on along its nose for the run-out distance,
            // held two radii inside the map edge. The move is pushed on top, so the following turn
            // or exit waits for it.
            float m = 2.0f * m_radius;
            Vec3 out = {m_position.x + SineOf(m_heading) * m_runOutDistance, m_position.y,
                        m_position.z + CosineOf(m_heading) * m_runOutDistance};
            out.x = out.x < m ? m : out.x > kWorldSize - m ? kWorldSize - m : out.x;
            out.z = out.z < m ? m : out.z > kWorldSize - m ? kWorldSize - m : out.z;
            PushOrder(0, kOrderMoveTo, nullptr, &out, 0, 0, 0);
            return;
        }
    }
    if (m_orderState != kOrderStateIdle)
        return;
    float step = m_speed + 1.0f;
    // Reaching the aim point ends the run as well, even with bombs still aboard.
    if (std::fabs(m_position.x - m_runPoint.x) <= step && std::fabs(m_position.z - m_runPoint.z) <= step)
        FinishOrder();
    else
        OrderMoveTo(m_runPoint.x, m_runPoint.z);
}

void BomberUnit::DoAttackRockHop()
{
    FireTailGun();
    if (RunTargetGone() || m_orderState != kOrderStateIdle)
        return;
    Vec3 p{};
    NextTurnPoint(m_turnStep, 6, &p, *this, 1);
    // Within one turn step of the goal heading the turn-around is done and the next order takes
    // over.
    if (AngleDifference(m_heading, m_turnGoal) <= m_turnStep) {
        FinishOrder();
        return;
    }
    OrderMoveTo(p.x, p.z);
    // Must follow OrderMoveTo, which sets the bank from the small turn to the next point. Four
    // times 50 gives 200, while 90 would give 360 and is held to 307, about 54 degrees.
    int bank = m_bank * 4;
    m_bank = int16_t(bank < -307 ? -307 : bank > 307 ? 307 : bank);
}

void BomberUnit::DoFlee()
{
    FireTailGun();
    int tl = TechLevel();
    // Bombs still aboard are let go on the way out, starting at once and then at the table's gaps.
    if (m_nextDropTick == kNoBombScheduled)
        m_nextDropTick = gGameTick;
    if (gIsMultiplayer && m_bombsLeft > 0 && m_nextDropTick < gGameTick)
        m_nextDropTick = gGameTick;
    if (gGameTick == m_nextDropTick && m_bombsLeft > 0)
        ReleaseDueBomb(tl);
    Order* order = m_pOrders;
    if (m_orderState != kOrderStateIdle || !order)
        return;
    // The order's argument is its stage. Above 0 it is the exit leg's length in ticks of flight,
    // at 0 the leg has been flown and the teleport starts, and -1 matches neither branch.
    if (order->m_argument > 0) {
        Vec3 exit{};
        // At speed 50 the argument of 320 puts the exit point 16000 away, in an arc about the
        // present heading.
        RandomPointInArc(1024, m_heading, m_speed * float(order->m_argument), m_position, &exit);
        order->m_argument = 0;
        SetDestination(exit.x, float(gHighFlightHeight) + 2000.0f, exit.z);
    } else if (order->m_argument == 0) {
        Player* ticking = gTickingPlayer ? gTickingPlayer : OwnerPlayer();
        auto* flash = static_cast<TeleportExplosion*>(static_cast<WorldObject*>(TakeObject(kTypeTeleportExplosion, 0)));
        order->m_argument = -1;
        if (flash && ticking && flash->Start(ticking->NewLocalGuid(), m_position, m_heading, this, 1, 0))
            ticking->AddObject(flash);
        else if (flash)
            flash->Recycle();
    }
}

// ---- releases ----

void BomberUnit::Release(uint8_t type, float vx, float vy, float vz, Player* by)
{
    // Two players can be involved: the owner's stats choose the shot's variant, while the other
    // player gives the guid and takes the shot into its list.
    Player* owner = OwnerPlayer();
    if (!by || !owner)
        return;
    int variant = owner->GetStat(kTypeBomber, kUnitStatShotVariant, IsUpgraded());
    auto* o = static_cast<WorldObject*>(TakeObject(type, int16_t(variant)));
    if (!o)
        return;
    // An object without the ballistic flag goes back, because the cast below depends on it.
    if (!(o->m_flags & kObjectBallistic)) {
        o->Recycle();
        return;
    }
    auto* shot = static_cast<BallisticObject*>(o);
    shot->LaunchWithVelocity(by->NewLocalGuid(), m_position, 512, 0, 0, vx, vy, vz, 0, 85, 11);
    by->AddObject(shot);
}

void BomberUnit::DropBomb()
{
    // The bomb keeps the bomber's horizontal speed and so travels on while it falls, which is why
    // runs release it ahead of the aim point.
    Release(kTypeBomb, m_stepX, 0.0f, m_stepZ, gTickingPlayer ? gTickingPlayer : OwnerPlayer());
    m_unitFlags |= kUnitMoved;
}

void BomberUnit::ReleaseMissile()
{
    // At least 16 ticks lie between two missiles, however often this is called.
    if (m_missilesLeft <= 0 || gGameTick - m_lastMissileTick < 16)
        return;
    m_missilesLeft -= 1;
    m_lastMissileTick = gGameTick;
    // Thrown 12 to 18 to a random side on each axis, with three quarters of the bomber's own speed
    // and 20 downward.
    float kick = 12.0f + 6.0f * DrawRandom();
    float sx = DrawRandom() < 0.5f ? -kick : kick;
    float sz = DrawRandom() < 0.5f ? -kick : kick;
    Release(kTypeBomberMissile, sx + 0.75f * m_stepX, -20.0f, sz + 0.75f * m_stepZ, OwnerPlayer());
}

// ---- the tail gun ----

void BomberUnit::FireTailGun()
{
    if (!m_pTailGun)
        return;
    // A changed guid means the object no longer is the gunship that was tracked.
    if (m_pTrackedAav && m_pTrackedAav->m_guid != m_trackedAavGuid) {
        m_pTrackedAav = nullptr;
        m_trackedAavGuid = 0;
    }
    // Scans at most once in 33 ticks. A different gunship replaces the tracked one, while an empty
    // scan keeps it.
    if (gGameTick - m_lastScanTick > 32) {
        WorldObject* found = FindTargetInRange(kObjectAirborne, 0);
        if (found && found->m_type == kTypeAav && found != m_pTrackedAav) {
            m_pTrackedAav = found;
            m_trackedAavGuid = found->m_guid;
        }
        m_lastScanTick = gGameTick;
    }
    WorldObject* aav = m_pTrackedAav;
    const WeaponRecord* record = m_pTailGun->m_pRecord;
    if (!aav || m_pTailGun->m_lastFire + (record ? record->m_reload : 0) > gGameTick)
        return;
    // Past one and a half times the scan range the gun holds its fire but does not forget the
    // target.
    if (ApproxDistance(m_position.x, m_position.z, aav->m_position.x, aav->m_position.z) > 1.5f * float(m_scanRange))
        return;
    Vec3 a = m_position;
    aav->GetPosition(&a);
    float r1 = DrawRandom(), r2 = DrawRandom();
    // Scatters the shot by up to 30 units, about 5 degrees, in heading and pitch. The elevation is
    // subtracted because a target above needs a negative pitch.
    int heading = Atan2Angle(a.x - m_position.x, a.z - m_position.z) + int(60.0f * r1) - 30;
    int pitch = int(60.0f * r2) - 30 -
                Atan2Angle(a.y - m_position.y, ApproxDistance(m_position.x, m_position.z, a.x, a.z));
    m_pTailGun->FireAngles(uint16_t(heading & kAngleMask), uint16_t(Signed(pitch) & kAngleMask), m_roll, m_matrix);
}

int32_t BomberUnit::GetDamageAgainst(const UnitStats*, WorldObject* target)
{
    if (!target || target->m_type != kTypeAav || !m_pTailGun || !m_pTailGun->m_pRecord)
        return 0;
    const WeaponRecord* record = m_pTailGun->m_pRecord;
    float m = DamageMultiplier(record->m_damageKind, target->m_armorClass);
    return int32_t(float(record->m_damage) * m - float(target->m_stat1));
}

// ---- reactions, destruction and removal ----

void BomberUnit::ReactToAttack(WorldObject* attacker, int32_t)
{
    // Voice only: the bomber must be the local player's, the attacker not allied and the last such
    // voice more than 96 ticks old. The choice runs from 621 to 625.
    HumanPlayer* local = LocalHuman();
    if (!attacker || !local || OwnerSlot() != local->m_slot || gGameTick - gLastBomberAttackedVoice <= kVoiceGap ||
        IsAllied(attacker->OwnerSlot(), OwnerSlot()))
        return;
    gLastBomberAttackedVoice = local->m_lastVoiceTick = gGameTick;
    local->m_pendingVoice = uint16_t(621 + HostRand() % 5);
    if (ThreeInFourChance())
        PlayAt(local->m_pendingVoice, m_position);
}

void BomberUnit::Destroy(WorldObject* killer)
{
    CreditKill(killer);
    WorldObject::Explode(2, 2, 0xFFFF);
    if (gSoundMan)
        gSoundMan->PlaySound(int16_t((gGameTick & 1) ? kDeathSoundOdd : kDeathSoundEven),
                             0.25f * DistanceSquaredToListener(m_position), 1.0f, 1.0f, 0, 0);
    Vec3 v = {m_stepX, 0.0f, m_stepZ};
    if (killer && (killer->m_flags & kObjectBallistic)) {
        const Vec3& k = static_cast<BallisticObject*>(killer)->m_velocity;
        v = {0.7f * k.x, 60.0f + 0.7f * k.y, 0.7f * k.z};
    }
    auto* node = static_cast<ModelNode*>(m_pModel);
    const ModelPart* part = node ? node->m_pPart : nullptr;
    int points = part ? part->m_vertexCount : 0, faces = part ? part->m_faceCount : 0;
    ShatterIntoDebris(this, m_pModel, m_matrix, v.x, v.y, v.z, points / 6, 87);

    // Turns the motion onto the heading, which lags behind the course during a turn, so the wreck
    // flies on where the nose points.
    float speed = std::sqrt(m_stepX * m_stepX + m_verticalSpeed * m_verticalSpeed + m_stepZ * m_stepZ);
    m_stepX = SineOf(m_heading) * speed;
    m_verticalSpeed = SineOf(m_pitch) * speed;
    m_stepZ = CosineOf(m_heading) * speed;

    Player* owner = OwnerPlayer();
    const ObjectTypeInfo& row = gObjectTypes[kTypeBomber];
    int variant = owner ? owner->GetStat(kTypeBomber, kUnitStatModelVariant, IsUpgraded()) : 0;
    bool hasVariant = variant >= 0 && variant < row.variantCount && row.wreckPieceCounts && row.wreckPieceLists;
    int32_t count = hasVariant ? row.wreckPieceCounts[variant] : 0;
    DebrisPart* parts = hasVariant ? row.wreckPieceLists[variant] : nullptr;
    // The draw gives 0 to 3, and only 3 breaks the bomber up on the spot. Otherwise a whole wreck
    // falls and takes the same pieces along as cargo.
    int r = int(4.0f * DrawRandom());
    if (r > 2) {
        SpawnDebris(count, parts, 0.0f, 0.0f, 0);
        return;
    }
    int wreckVariant = 2;
    // The first row that holds both counts wins, so the smallest fitting variant is used; a model
    // too large for the rows keeps variant 2.
    for (int k = 0; k < 3; ++k)
        if (points <= kWreckClasses[k][0] && faces <= kWreckClasses[k][1]) {
            wreckVariant = k;
            break;
        }
    auto* wreck = owner ? static_cast<Wreckage*>(static_cast<WorldObject*>(TakeObject(kTypeWreckage, int16_t(wreckVariant))))
                        : nullptr;
    if (!wreck)
        return;
    wreck->SetModel(m_pModel, m_pSpheres, m_sphereCount);
    wreck->Start(owner->NewLocalGuid(), m_position, uint16_t(m_heading & kAngleMask), uint16_t(Signed(m_pitch)),
                 uint16_t(Signed(m_roll)), m_stepX, 0.0f, m_stepZ, 2, (gGameTick & 3) == 0 ? 143 : 159, 0, m_guid, 0);
    wreck->SetCargo(count, parts, 0, nullptr, 18, 0.0f, 40.0f, 0.0f);
    owner->AddObject(wreck);
}

void BomberUnit::Recycle()
{
    if (m_engineSound != -1 && gSoundMan)
        gSoundMan->StopSound(kEngineSound, m_engineSound);
    m_engineSound = -1;
    if (m_inAltitudeStack) {
        m_inAltitudeStack = false;
        // A loss gets a voice, while a bomber removed alive feeds its remaining health to the
        // owner's upgrades: 300 of 400 points give 0.75. One marked as teleporting out is not
        // credited here.
        if (m_hitPoints <= 0) {
            if (gGameTick - gLastBomberLossVoice > kVoiceGap && ThreeInFourChance()) {
                gLastBomberLossVoice = gGameTick;
                if (HumanPlayer* local = LocalHuman())
                    local->m_lastVoiceTick = gGameTick;
                uint16_t human = uint16_t((HostRand() & 1) ? 627 : 626);
                uint16_t imperium = uint16_t((HostRand() & 1) ? 629 : 628);
                PlayAt(PickBySide(human, imperium), m_position);
            }
        } else if (!(m_flags & kObjectTeleportingOut)) {
            if (Player* owner = OwnerPlayer()) {
                int32_t most = GetMaxHitPoints();
                owner->FeedUpgrades(BomberUpgradeKind(), most > 0 ? float(m_hitPoints) / float(most) : 0.0f);
            }
        }
        gNextBomberAltitude -= kBomberAltitudeStep;
        // The level may already have been reset while this bomber was flying, so it is held at the
        // first one.
        if (gNextBomberAltitude < kFirstBomberAltitude)
            gNextBomberAltitude = kFirstBomberAltitude;
    }
    delete m_pTailGun;
    m_pTailGun = nullptr;
    m_pTrackedAav = nullptr;
    m_trackedAavGuid = 0;
    Unit::Recycle();
}

// ---- saved state ----

void BomberUnit::Save(SaveStream& stream)
{
    Unit::Save(stream);
    stream.WriteShort(m_aimHeading).WriteShort(uint16_t(m_bank)).WriteShort(uint16_t(m_turnLeft));
    const float run[3] = {m_runPoint.x, m_runPoint.y, m_runPoint.z};
    stream.WriteFloats(run, 3);
    stream.WriteInt(m_pointRun).WriteInt(m_nextDropTick).WriteInt(m_bombsLeft).WriteInt(m_bombLoad);
    stream.WriteInt(m_arrivalTick).WriteInt(0).WriteFloat(m_cruiseOffset).WriteFloat(m_cruiseLevel);
    stream.WriteFloat(m_targetLevel).WriteInt(m_levelChangeTick).WriteInt(m_nextSampleTick);
    stream.WriteInt(m_missilesLeft).WriteInt(m_lastMissileTick);
    // A pointer cannot be saved, so the guid stands in for it, and only if the gunship is still
    // the same object. RelinkAfterLoad finds it again.
    bool tracked = m_pTrackedAav && m_pTrackedAav->m_guid == m_trackedAavGuid;
    stream.WriteUnsigned(tracked ? m_trackedAavGuid : 0);
    stream.WriteShort(m_turnGoal).WriteShort(uint16_t(m_turnStep)).WriteFloat(m_runOutDistance);
    // Tells Load whether a gun record follows. The fields above must keep their order and widths,
    // as Load reads them in the same sequence.
    stream.WriteInt(m_pTailGun ? 1 : 0);
    if (m_pTailGun)
        m_pTailGun->Save(stream);
}

int BomberUnit::Load(SaveStream& stream)
{
    delete m_pTailGun;
    m_pTailGun = nullptr;
    m_engineSound = -1;
    m_inAltitudeStack = false;
    if (!Unit::Load(stream))
        return 0;
    uint16_t bank = 0, turnLeft = 0, turnStep = 0;
    float run[3] = {};
    stream.ReadShort(&m_aimHeading).ReadShort(&bank).ReadShort(&turnLeft);
    stream.ReadFloats(run, 3, -kWorldSize, kWorldSize);
    stream.ReadInt(&m_pointRun).ReadInt(&m_nextDropTick).ReadInt(&m_bombsLeft).ReadInt(&m_bombLoad);
    stream.ReadInt(&m_arrivalTick).ReadInt(&m_reserved).ReadFloat(&m_cruiseOffset).ReadFloat(&m_cruiseLevel);
    stream.ReadFloat(&m_targetLevel).ReadInt(&m_levelChangeTick).ReadInt(&m_nextSampleTick);
    stream.ReadInt(&m_missilesLeft).ReadInt(&m_lastMissileTick).ReadUnsigned(&m_trackedAavGuid);
    stream.ReadShort(&m_turnGoal).ReadShort(&turnStep).ReadFloat(&m_runOutDistance);
    m_bank = int16_t(bank);
    m_turnLeft = int16_t(turnLeft);
    m_turnStep = int16_t(turnStep);
    m_runPoint = {run[0], run[1], run[2]};
    m_verticalSpeed = 0.0f;
    m_pTrackedAav = nullptr;
    const char* fault = nullptr;
    int32_t mark = 0;
    // Read only after the fields came through; the checks below take the first fault they find and
    // none of the later ones.
    if (!stream.Failed())
        stream.ReadInt(&mark);
    if (stream.Failed())
        fault = "its fields could not be read";
    else if (m_pointRun != 0 && m_pointRun != 1)
        fault = "its point-run flag is neither 0 nor 1";
    else if (m_bombLoad < 0 || m_bombLoad > 64 || m_bombsLeft < 0 || m_bombsLeft > m_bombLoad)
        fault = "its bombs left do not fit its load";
    else if (m_missilesLeft < 0 || m_missilesLeft > 64)
        fault = "its missile count does not fit";
    else if (m_turnStep <= 0 || m_turnStep > 1024 || m_aimHeading > kAngleMask || m_turnGoal > kAngleMask)
        fault = "its turn step or a heading does not fit";
    else if (mark != 0 && mark != 1)
        fault = "its tail gun's mark is neither 0 nor 1";
    if (!fault) {
        // A saved tail gun is rebuilt regardless of its record's ammunition, so its state is read.
        CreateTailGun(gLoadingPlayer ? gLoadingPlayer : OwnerPlayer(), mark == 1);
        // If the owner has no record for it, the gun cannot be rebuilt, yet its data must still be
        // read past. This throwaway gun takes it, so the stream stays in step for what follows.
        Gun empty(this, nullptr, kNoFireSound, Vec3{}, Vec3{}, 0, 0, 1, 0, nullptr);
        if (mark == 1)
            (m_pTailGun ? m_pTailGun : &empty)->Load(stream);
        if (stream.Failed())
            fault = "its tail gun could not be read";
    }
    if (fault) {
        DebugLog("Saved bomber %u refused: %s\n", unsigned(m_guid), fault);
        m_trackedAavGuid = 0;
        // Refused before it counted in the altitude stack: its removal frees no level.
        Recycle();
        return 0;
    }
    // Set only once the record is accepted, so that from here on Recycle treats the bomber like a
    // placed one.
    m_inAltitudeStack = true;
    StartEngineSound();
    return 1;
}

void BomberUnit::RelinkAfterLoad()
{
    Unit::RelinkAfterLoad();
    // Done after loading, when the gunship can be looked up. If it is not found the guid is
    // cleared too, since FireTailGun relies on the pair agreeing.
    m_pTrackedAav = m_trackedAavGuid ? FindObjectByGuid(m_trackedAavGuid) : nullptr;
    if (!m_pTrackedAav)
        m_trackedAavGuid = 0;
}
