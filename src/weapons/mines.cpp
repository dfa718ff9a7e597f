/*
 * Runs the life of mines from the throw to the blast. A layer hovers near its launch point and
 * throws canisters at random free spots, each canister flies a computed arc and is replaced by a
 * mine where it was aimed, and the mine waits for damage or the end of its life. Objects come from
 * the object bank and must be started with a new guid before they join a player's list; those that
 * find no room go back. The weapon record travels along this chain and sets variant, life and
 * blast, so it is saved as a selector and looked up again on loading.
 */
#include "weapons/mines.h"

#include "mission/missionloop.h"
#include "net/netgame.h"
#include "net/session.h"
#include "net/tickmsg.h"
#include "platform/debuglog.h"
#include "platform/savestream.h"
#include "player/wraith.h"
#include "render/terrainheight.h"
#include "render/transform.h"
#include "weapons/explosion.h"
#include "weapons/ordnancesupport.h"
#include "weapons/shatter.h"
#include "world/objects/obbank.h"
#include "world/objects/proximity.h"
#include "world/objects/typecodes.h"
#include "world/objects/weaponrecord.h"
#include "world/paths/localpath.h"
#include "world/sides/humanplayer.h"
#include "world/sides/imperiumplayer.h"
#include "world/sides/player.h"

#include <cmath>

namespace {
constexpr uint32_t kMineFlags = 0x400 | 0x800;
constexpr int kLandMineWeapon = 16;
constexpr int32_t kMineLayerLifeTicks = 1960;
constexpr float kDropRange = 4096.0f;
// Height lost per squared unit of horizontal distance: 1250 units after 1000.
constexpr float kArcFall = 0.00125f;
// One tick for every 35 units, so a throw of 3500 units is reckoned at 100 ticks.
constexpr float kFlightTicksPerUnit = 0.028571429f;

// Cells are 512 units wide, so x 1300 falls in column 2.
bool BlockedUnder(float x, float z) { return IsObstacleCell(TruncateToInt(x) >> 9, TruncateToInt(z) >> 9) != 0; }

// A land mine of the record's variant would fit on the ground at the point.
bool MineFits(const WeaponRecord* record, const Vec3& point)
{
    // Borrows a mine from the bank only for its collision shape and gives it back unplaced. An
    // empty bank counts as no room.
    auto* test = static_cast<WorldObject*>(TakeObject(kTypeMine, int16_t(record ? record->m_variant : 0)));
    if (!test)
        return false;
    bool free = test->IsSpaceFree(point) != 0;
    test->Recycle();
    return free;
}

// The player whose tick is running comes first, the owner is the fallback. The result can still be
// null, so callers test it before asking for a guid.
Player* TickingOrOwner(const WorldObject& object)
{
    return gTickingPlayer ? gTickingPlayer : object.OwnerPlayer();
}

}  // namespace

WeaponRecord* MineRecordOf(Player* player, int32_t selector)
{
    if (!player)
        return nullptr;
    // The slot and IsHuman tests guard the downcasts: the Imperium and human records exist only in
    // those player classes. The base record is there for both kinds.
    switch (selector) {
    case kMineRecordImperium:
        return player->m_slot == kImperiumSlot ? static_cast<ImperiumPlayer*>(player)->m_pMineRecord : nullptr;
    case kMineRecordLayer:
        return player->IsHuman() ? static_cast<HumanPlayer*>(player)->m_pMineLayerRecord : nullptr;
    case kMineRecordWeapon:
        return player->IsHuman() ? static_cast<HumanPlayer*>(player)->m_pWraithRecords[kLandMineWeapon] : nullptr;
    case kMineRecordBase:
        return player->m_weaponRecords[kRecordSoldierMine];
    default:
        return nullptr;
    }
}

// ---- Mine ----

Mine::Mine(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount, Transform* model)
    : StaticObject(halfSize, radius, spheres, sphereCount, model)
{
    m_type = kTypeMine;
    m_flags = (m_flags | kMineFlags) & ~kObjectGridLayer1;
}

Mine::Mine(WorldObject* prototype) : StaticObject(prototype)
{
    // Copies the prototype's type, so a clone keeps it unless a derived constructor sets its own
    // afterwards.
    m_type = prototype->m_type;
    m_flags = (m_flags | kMineFlags) & ~kObjectGridLayer1;
}

int Mine::Place(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll,
                WeaponRecord* record, uint8_t sourceType)
{
    m_sourceType = sourceType;
    m_pRecord = record;
    m_placingTick = gGameTick;
    Vec3 at = position;
    // The caller's height is dropped and the mine set on the terrain, so callers may pass a point
    // with any y.
    at.y = GetTerrainHeight(at.x, at.z);
    if (!StaticObject::Place(guid, at, heading, pitch, roll))
        return 0;
    // Only a mine in the local player's slot is sent, and none while a peer's message is being
    // applied, which keeps a received mine from being echoed back. The log line changes nothing:
    // the mine stays placed.
    if (gIsMultiplayer && gNetGame && !gApplyingNetMessage) {
        int slot = OwnerSlot();
        if (slot >= kImperiumSlot && !gIsHost)
            DebugLog("%x: Strange -- creating mine id=%x when not host\n", unsigned(gLocalPlayer ? gLocalPlayer->m_slot : 0),
                     unsigned(guid));
        else if (gLocalPlayer && slot == gLocalPlayer->m_slot)
            gNetGame->SendMine(guid, m_position, heading, pitch, roll, sourceType, m_type);
    }
    return 1;
}

void Mine::HandleUniverseTick()
{
    // A life of 0 means the mine never runs out. Otherwise one placed at tick 1000 with a life of
    // 600 goes off at tick 1600.
    if (m_hitPoints > 0 && m_pRecord && m_pRecord->m_life != 0 && m_placingTick + m_pRecord->m_life <= gGameTick)
        Detonate();
}

void Mine::TakeDamage(WorldObject*, float, float, float, const Vec3*)
{
    // The amount of damage does not matter; one hit sets off a mine that still has hit points.
    if (m_hitPoints > 0)
        Detonate();
}

void Mine::Detonate()
{
    Player* owner = OwnerPlayer();
    // The blast needs an owner for its guid and its object list, so a mine without one leaves only
    // debris.
    auto* blast = owner ? static_cast<Explosion*>(static_cast<WorldObject*>(TakeObject(kTypeExplosion, 0))) : nullptr;
    if (blast) {
        const WeaponRecord* r = m_pRecord;
        Vec3 at = m_position;
        float size = r ? r->m_explosionSize : 0.0f;
        blast->StartWithArt(owner->NewLocalGuid(), &at, nullptr, m_sourceType, r ? r->m_explosionArt : 0, size, size,
                            r ? r->m_blastDamage : 0, r ? uint32_t(r->m_blastDamageKind) : 0, 0.0f,
                            kBlastOnGround | kBlastNoSmoke, 0, 0, 0.0f, -1);
        owner->AddObject(blast);
        SpawnGroundDebris(this, 10, 0.0f, 0.0f, 0.0f);
        if (r)
            PlayAtPoint(int16_t(r->m_impactSound), blast->m_position);
    } else {
        SpawnGroundDebris(this, 10, 0.0f, 0.0f, 0.0f);
    }
    // Last, because the blast, debris and sound above still read the mine's position and record.
    Recycle();
}

void Mine::Save(SaveStream& stream)
{
    WorldObject::Save(stream);
    Player* owner = OwnerPlayer();
    // A record pointer means nothing in a saved game, so it is compared with the owner's records
    // and stored as a selector. The base record is tested first, even for the Imperium, and the
    // weapon record stands for whatever matches none.
    int32_t selector = kMineRecordWeapon;
    if (m_pRecord == MineRecordOf(owner, kMineRecordBase))
        selector = kMineRecordBase;
    else if (OwnerSlot() == kImperiumSlot)
        selector = kMineRecordImperium;
    else if (m_pRecord == MineRecordOf(owner, kMineRecordLayer))
        selector = kMineRecordLayer;
    // Load reads these three values in the same order and sizes; change both together.
    stream.WriteInt(m_placingTick).WriteByte(m_sourceType).WriteInt(selector);
}

int Mine::Load(SaveStream& stream)
{
    if (!WorldObject::Load(stream))
        return 0;
    int32_t placingTick = 0, selector = 0;
    uint8_t sourceType = 0;
    stream.ReadInt(&placingTick).ReadByte(&sourceType).ReadInt(&selector);
    // The values were read into locals, so a failed read hands the mine back without half-loaded
    // fields.
    if (stream.Failed()) {
        DebugLog("Saved mine could not be read\n");
        Recycle();
        return 0;
    }
    m_placingTick = placingTick;
    m_sourceType = sourceType;
    // A selector outside the owner's records falls back to its base record.
    Player* owner = OwnerPlayer();
    // Without an owner both lookups give null, and a mine with no record does not run out of life
    // in HandleUniverseTick.
    WeaponRecord* record = MineRecordOf(owner, selector);
    m_pRecord = record ? record : MineRecordOf(owner, kMineRecordBase);
    return 1;
}

// ---- TacticalNuke ----

TacticalNuke::TacticalNuke(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
                           Transform* model)
    : Mine(halfSize, radius, spheres, sphereCount, model)
{
    m_type = kTypeTacticalNuke;
}

TacticalNuke::TacticalNuke(WorldObject* prototype) : Mine(prototype) { m_type = kTypeTacticalNuke; }

// Reached through the life check in Mine::HandleUniverseTick, since damage is ignored for this
// type.
void TacticalNuke::Detonate()
{
    DetonateNuke(OwnerPlayer(), m_position, m_pRecord ? m_pRecord->m_impactSound : 0);
    SpawnGroundDebris(this, 10, 0.0f, 0.0f, 0.0f);
    Recycle();
}

// ---- MineLayer ----

MineLayer::MineLayer(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
                     Transform* model)
    : BallisticObject(halfSize, radius, spheres, sphereCount, model)
{
    m_type = kTypeMineLayer;
    m_flags |= kObjectNeverTarget;
}

MineLayer::MineLayer(WorldObject* prototype) : BallisticObject(prototype)
{
    m_type = kTypeMineLayer;
    m_flags |= kObjectNeverTarget;
}

void MineLayer::Launch(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll,
                       WeaponRecord* record, WorldObject* shooter)
{
    m_launchTick = gGameTick;
    m_pRecord = record;
    m_pShooter = shooter;
    m_shooterGuid = shooter ? shooter->m_guid : 0;
    m_minesLaid = 0;
    m_lastDropTick = 0;
    float speed = record ? record->m_speed : 0.0f;
    BallisticObject::Launch(guid, position, heading, pitch, roll, speed);
    // These changes must follow the base launch, which is given the plain speed. The sideways kick
    // is multiplied by 10 at pitch 0, and ApplyGravity then damps it quickly.
    m_velocity.y += 0.1f * speed * DrawRandom();
    float spread = 10.0f * (1.0f + SineOf(pitch));
    m_velocity.x *= spread;
    m_velocity.z *= spread;
    // The launch angles have done their work by now. The layer starts upright and unturning, so
    // ApplyGravity can build up the spin and then the tilt from zero.
    m_headingRate = m_pitchRate = m_rollRate = 0;
    m_heading = m_pitch = m_roll = 0;
}

void MineLayer::HandleUniverseTick()
{
    Move();
    // The move may have ended the layer, in which case nothing more may be thrown or laid.
    if (m_hitPoints <= 0)
        return;
    const float ground = GetTerrainHeight(m_position.x, m_position.z);
    // Each stalled tick with room for a mine raises the count, so a stuck layer reaches its limit
    // and ends early instead of hanging there for its whole life time.
    if (BlockedUnder(m_position.x, m_position.z) && (m_velocity.x == 0.0f || m_velocity.z == 0.0f)) {
        m_velocity.x = m_velocity.z = 0.0f;
        // Stalled: the mine it would lay here counts without being laid.
        if (MineFits(MinesRecord(), {m_position.x, ground, m_position.z}))
            ++m_minesLaid;
    }
    if (m_position.y < ground + 200.0f)
        m_position.y = ground + 200.0f;
    // Throws need a tilt of 64 to 1023 and at least 17 ticks between them: after a throw at tick
    // 100 the next can come at 117. A failed try leaves the drop tick alone, so it is repeated on
    // the next tick.
    if (m_roll < 1024 && m_roll >= 64 && m_lastDropTick + 16 < gGameTick)
        DropCanister();
    // For the layer the record's life is a number of canisters, not ticks. Without a record it is
    // 0, and the layer ends on its first tick.
    int32_t count = m_pRecord ? m_pRecord->m_life : 0;
    if (m_launchTick + kMineLayerLifeTicks < gGameTick || m_minesLaid >= count) {
        // This Detonate does not recycle the layer, so its position and owner still serve for the
        // last mine below.
        Detonate(m_position, nullptr, 0);
        Player* ticking = TickingOrOwner(*this);
        WeaponRecord* mines = MinesRecord();
        auto* mine = ticking ? static_cast<Mine*>(static_cast<WorldObject*>(
                                   TakeObject(kTypeMine, int16_t(mines ? mines->m_variant : 0))))
                             : nullptr;
        if (mine) {
            Vec3 at = {m_position.x, ground, m_position.z};
            if (!mine->IsSpaceFree(at))
                mine->Recycle();
            else if (mine->Place(ticking->NewLocalGuid(), at, 0, 0, 0, mines, kMineSourceLayer))
                ticking->AddObject(mine);
        }
        Recycle();
    }
}

// MineRecordOf finds a layer record only for human players; for other owners the layer's own
// record serves its mines too.
WeaponRecord* MineLayer::MinesRecord()
{
    WeaponRecord* mines = MineRecordOf(OwnerPlayer(), kMineRecordLayer);
    return mines ? mines : m_pRecord;
}

void MineLayer::ApplyGravity()
{
    // Damps the launch kick by 30 percent a tick: 100, 70, 49.
    m_velocity.x *= 0.7f;
    m_velocity.z *= 0.7f;
    // The turn rate climbs by 3 a tick and reaches 51 after 17 ticks; only then does the layer
    // start to tilt, by 1 a tick. The tilt stops at 65, just inside the range in which
    // HandleUniverseTick allows throws.
    if (m_headingRate < 50)
        m_headingRate = int16_t(m_headingRate + 3);
    else
        m_rollRate = 1;
    if (m_roll < 1024 && m_roll > 64)
        m_rollRate = 0;
    // Instead of falling, the layer seeks 500 units above the terrain. Between 400 and 600 its
    // vertical speed is zeroed; outside that band it gains a twentieth of the record's speed each
    // tick, 2 units for a speed of 40.
    const float target = GetTerrainHeight(m_position.x, m_position.z) + 500.0f;
    const float step = 0.05f * (m_pRecord ? m_pRecord->m_speed : 0.0f);
    if (std::fabs(m_position.y - target) <= 100.0f)
        m_velocity.y = 0.0f;
    else if (m_position.y < target)
        m_velocity.y += step;
    else
        m_velocity.y -= step;
}

void MineLayer::Integrate()
{
    Vec3 next = {m_position.x + m_velocity.x, m_position.y + m_velocity.y, m_position.z + m_velocity.z};
    // A step onto an obstacle cell is refused whole, height included, but the angles below still
    // advance, so a held layer goes on spinning and tilting.
    if (!BlockedUnder(next.x, next.z))
        m_position = next;
    m_heading = uint16_t((m_heading + m_headingRate) & kAngleMask);
    m_pitch = uint16_t((m_pitch + m_pitchRate) & kAngleMask);
    m_roll = uint16_t((m_roll + m_rollRate) & kAngleMask);
    UpdateMatrix();
    UpdateWorldPoints();
}

// Touching the ground does not end the layer; it is lifted to the height ApplyGravity aims for.
void MineLayer::HitGround(Vec3*)
{
    m_position.y = GetTerrainHeight(m_position.x, m_position.z) + 500.0f;
    m_velocity.y = 0.0f;
}

void MineLayer::TakeDamage(WorldObject* attacker, float, float, float, const Vec3* impactPoint)
{
    // Damage from canisters is ignored, and they ignore the layer's in turn, because each throw
    // starts close to the layer's body.
    if (m_hitPoints <= 0 || (attacker && attacker->m_type == kTypeMineCanister))
        return;
    Detonate(impactPoint ? *impactPoint : m_position, attacker, 0);
    Recycle();
}

void MineLayer::Detonate(const Vec3& point, WorldObject* hitObject, int hitGround)
{
    int32_t blastDamage = m_pRecord ? m_pRecord->m_blastDamage : 0;
    Player* owner = OwnerPlayer();
    // With no blast damage in the record, the blast and debris appear only when a tank is near.
    if ((blastDamage == 0 && !IsNearAnyTank(this, nullptr)) || !owner)
        return;
    // Only a mobile object is handed to the blast; a static one counts as no object hit.
    if (hitObject && !(hitObject->m_flags & kObjectMobile))
        hitObject = nullptr;
    auto* blast = static_cast<Explosion*>(static_cast<WorldObject*>(TakeObject(kTypeExplosion, 0)));
    if (!blast)
        return;
    Vec3 at = point;
    if (hitGround)
        at.y = GetTerrainHeight(at.x, at.z);
    const WeaponRecord* r = m_pRecord;
    float size = r ? r->m_explosionSize : 0.0f;
    blast->StartWithArt(owner->NewLocalGuid(), &at, hitGround ? nullptr : hitObject, m_pShooter ? m_pShooter->m_type : 0,
                        r ? r->m_explosionArt : 0, size, size, blastDamage, r ? uint32_t(r->m_blastDamageKind) : 0,
                        0.0f, kBlastSparesOwner | kBlastNoSmoke, 0, 0, 0.0f, -1);
    owner->AddObject(blast);
    if (r)
        PlayAtPoint(int16_t(r->m_impactSound), blast->m_position);
    ShatterIntoDebris(this, m_pModel, m_matrix, 0.0f, 0.0f, 0.0f, 3, 87);
}

int MineLayer::DropCanister()
{
    Player* ticking = TickingOrOwner(*this);
    if (!ticking)
        return 0;
    // The distance runs from the layer's radius to 4096: with a radius of 96, a draw of 0.5 gives
    // 2096. The direction below uses 2048 steps to the turn.
    float d = (kDropRange - m_radius) * DrawRandom() + m_radius;
    uint16_t a = uint16_t(int32_t(DrawRandom() * 2048.0f));
    Vec3 target = {m_position.x + CosineOf(a) * d, 0.0f, m_position.z + SineOf(a) * d};
    // Checked before a canister is taken, so there is nothing to give back here.
    if (BlockedUnder(target.x, target.z))
        return 0;
    Vec3 start = {m_position.x, m_position.y + m_radius - 50.0f, m_position.z};
    WeaponRecord* mines = MinesRecord();
    auto* canister = static_cast<MineCanister*>(static_cast<WorldObject*>(
        TakeObject(kTypeMineCanister, int16_t(mines ? mines->m_variant : 0))));
    if (!canister)
        return 0;
    target.y = GetTerrainHeight(target.x, target.z);
    // The landing point is tested with the canister's own shape before launch, as HitGround lays
    // the mine there without testing again.
    if (!canister->IsSpaceFree(target)) {
        canister->Recycle();
        return 0;
    }
    WorldObject* wraith = ticking->IsHuman() ? static_cast<WorldObject*>(static_cast<HumanPlayer*>(ticking)->m_pWraith)
                                             : nullptr;
    canister->Launch(ticking->NewLocalGuid(), start, target, d, mines, wraith);
    // A guid of 0 means the launch did not take, so the canister must not enter the list or count
    // as thrown.
    if (canister->m_guid == 0)
        return 0;
    ticking->AddObject(canister);
    m_lastDropTick = gGameTick;
    ++m_minesLaid;
    return 1;
}

// ---- MineCanister ----

MineCanister::MineCanister(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
                           Transform* model)
    : Projectile(halfSize, radius, spheres, sphereCount, model)
{
    m_type = kTypeMineCanister;
}

MineCanister::MineCanister(WorldObject* prototype) : Projectile(prototype) { m_type = kTypeMineCanister; }

void MineCanister::Launch(uint32_t guid, const Vec3& start, const Vec3& target, float distance, WeaponRecord* record,
                          WorldObject* shooter)
{
    // Goes first, because the velocity and turn rates set below replace those of an ordinary shot.
    Fire(guid, start, 0, 0, 0, record, shooter);
    m_start = start;
    m_target = target;
    float dx = target.x - start.x, dy = target.y - start.y, dz = target.z - start.z;
    // At least one tick of flight.
    float ticks = std::fmax(distance * kFlightTicksPerUnit, 1.0f);
    // This is the starting speed only; ApplyGravity raises it each tick, so the canister arrives
    // before the reckoned ticks are up.
    m_velocity = {dx / ticks, 0.0f, dz / ticks};
    // The arc is measured along the horizontal distance travelled, so it passes through the
    // target whatever the direction of the throw.
    float across = std::sqrt(dx * dx + dz * dz);
    // Solves the arc of Integrate for the slope that meets the target's height. For 1000 units
    // across and a drop of 500 it is (-500 + 1250) / 1000 = 0.75, and 750 - 1250 gives the -500
    // again. A throw straight down gets 0 and avoids the division.
    m_slope = across > 0.0f ? (dy + kArcFall * across * across) / across : 0.0f;
    m_velocity.y = m_slope;
    m_headingRate = int16_t(DrawRandom() * 200.0f);
    m_pitchRate = int16_t(DrawRandom() * 200.0f);
    m_rollRate = int16_t(DrawRandom() * 200.0f);
    PlayAtPoint(89, start);
}

void MineCanister::ApplyGravity()
{
    // Both parts grow by the same 5 percent, so the direction holds. The arc keeps its shape too,
    // as height depends on distance and not on time.
    m_velocity.x *= 1.05f;
    m_velocity.z *= 1.05f;
}

void MineCanister::Integrate()
{
    m_position.x += m_velocity.x;
    m_position.z += m_velocity.z;
    m_heading = uint16_t((m_heading + m_headingRate) & kAngleMask);
    m_pitch = uint16_t((m_pitch + m_pitchRate) & kAngleMask);
    m_roll = uint16_t((m_roll + m_rollRate) & kAngleMask);
    float ex = m_position.x - m_start.x, ez = m_position.z - m_start.z;
    float travelled = std::sqrt(ex * ex + ez * ez);
    // The height is worked out afresh from the start point and m_velocity.y is not used, so no
    // error builds up. With a slope of 0.75 the canister is 62.5 units above its start after 500
    // units.
    m_position.y = m_start.y + m_slope * travelled - kArcFall * travelled * travelled;
    UpdateMatrix();
    UpdateWorldPoints();
}

void MineCanister::HitGround(Vec3*)
{
    Player* ticking = TickingOrOwner(*this);
    auto* mine = ticking ? static_cast<Mine*>(static_cast<WorldObject*>(
                               TakeObject(kTypeMine, int16_t(m_pRecord ? m_pRecord->m_variant : 0))))
                         : nullptr;
    if (mine) {
        // The mine goes to the target chosen at the throw, not to where the canister touched down,
        // since that point was found free.
        if (mine->Place(ticking->NewLocalGuid(), m_target, 0, 0, 0, m_pRecord, kMineSourceLayer))
            ticking->AddObject(mine);
    }
    PlayAtPoint(87, m_position);
    Recycle();
}

void MineCanister::TakeDamage(WorldObject* attacker, float, float, float, const Vec3* impactPoint)
{
    if (m_hitPoints <= 0 || (attacker && attacker->m_type == kTypeMineLayer))
        return;
    // A canister shot down in flight detonates and leaves no mine.
    Detonate(impactPoint ? *impactPoint : m_position, attacker, 0);
    Recycle();
}

void MineCanister::UpdateRenderState()
{
    SnapRenderState();
    // Only multiplayer smooths the drawn state, after the snap; the matrix and points must be
    // built from the result before the model is drawn.
    if (gIsMultiplayer)
        InterpolateRenderState();
    UpdateRenderMatrix();
    UpdateRenderPoints();
    if (m_pModel)
        m_pModel->Render();
}
