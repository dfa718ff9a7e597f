/*
 * Runs a teleport behind an explosion flash. A start call records the object, its GUID and the
 * mode, places or flags the object, and hands the art to the explosion base. The universe tick
 * later completes the move, and recycling the flash early completes it on the spot. These steps
 * share the stored pointer and GUID: the pointer says that a teleport is pending, and the GUID
 * shows that the object is still the one recorded. Completion clears both, so it takes effect at
 * most once per start.
 */
#include "weapons/tprtexpl.h"

#include "mission/missionloop.h"
#include "mission/namedobject.h"
#include "platform/debuglog.h"
#include "player/wraith.h"
#include "render/billboardmodel.h"
#include "render/terrainheight.h"
#include "sound/soundman.h"
#include "units/bmslauncher.h"
#include "units/citadelturret.h"
#include "units/jammer.h"
#include "units/upgrade.h"
#include "units/upgradestructure.h"
#include "weapons/particleburst.h"
#include "world/objects/typecodes.h"
#include "world/objects/worldgrid.h"
#include "world/objects/worldrules.h"
#include "world/sides/player.h"

#include <initializer_list>

namespace {
constexpr uint16_t kTeleportArtKind = 5;
constexpr uint8_t kFlashNoSmoke = 4;

// The refused teleport's sparks.
const ParticleBurstDesc kRefusedBurst = {0,     0.03f, 0.08f, 0.01f, 0.02f, 0.0f, 360.0f,
                                         90.0f, -90.0f, 50,   31,    191,   160,  9};

void PlayAt(int16_t sound, const Vec3& point)
{
    if (gSoundMan)
        gSoundMan->PlaySound(sound, DistanceSquaredToListener(point), 1.0f, 0.0f, 0, 0);
}

Player* SlotPlayer(uint32_t guid)
{
    // The low six bits of a GUID give the slot, so 0x1C3 gives slot 3. They can reach 63, hence
    // the check against the size of the player table.
    uint32_t slot = guid & 63;
    return slot < uint32_t(kPlayerSlots) ? gPlayers[slot] : nullptr;
}

// A building going out is taken down by its own removal; any other object is recycled.
void TakeOut(WorldObject* object)
{
    if (!(object->m_flags & kObjectBuilding)) {
        object->Recycle();
        return;
    }
    object->UnlinkFromOwnerList();
    uint8_t type = object->m_type;
    if (type == kTypeCitadelTurret) {
        static_cast<CitadelTurret*>(object)->RemoveFromCitadel();
    } else if (IsUpgradeStructureType(type)) {
        static_cast<UpgradeStructure*>(object)->ReleaseSilently();
    } else if (type == kTypeBmsLauncher) {
        static_cast<BmsLauncher*>(object)->ReleaseSilently();
    } else {
        // No removal of its own: it goes like any object rather than ending the game.
        DebugLog("Trying to teleport out an unknown type of upgrade (type %d); it is recycled\n", int(type));
        object->Recycle();
    }
}

}  // namespace

int IsTeleportingObjectIn(const WorldObject& object)
{
    if (object.m_type != kTypeTeleportExplosion)
        return 0;
    auto& flash = static_cast<const TeleportExplosion&>(object);
    // Completion and a cancelled start both null the object, so this is 1 just while the arrival
    // is pending, not for the whole length of the flash.
    return flash.m_mode == kTeleportIn && flash.m_pObject ? 1 : 0;
}

TeleportExplosion::TeleportExplosion(BillboardModel* model) : Explosion(model) { m_type = kTypeTeleportExplosion; }

TeleportExplosion::TeleportExplosion(WorldObject* prototype) : Explosion(prototype)
{
    m_type = kTypeTeleportExplosion;
}

int TeleportExplosion::Start(uint32_t guid, const Vec3& point, uint16_t heading, WorldObject* object, uint32_t mode,
                             uint32_t towerGuid)
{
    Vec3 at = point;
    PlayAt(17, at);
    m_teleportHeading = heading;
    m_pObject = object;
    m_objectGuid = 0;
    m_towerGuid = towerGuid;
    m_mode = mode;
    Player* owner = SlotPlayer(guid);
    WorldObject* parent = nullptr;
    int started = 1;
    // The flash's size and radius come from the object, even from one whose teleport was
    // cancelled.
    float objectRadius = object ? object->m_radius : 0.0f;
    bool building = object && (object->m_flags & (kObjectOnPad | kObjectBuilding));

    if (object && mode == kTeleportIn) {
        CitadelTurretUpgrade* tower = nullptr;
        // An arrival needs an owner in the flash's slot. When a tower is named, that owner must
        // also still have it, and it must not be leaving itself.
        bool cancelled = !owner;
        if (towerGuid && owner) {
            WorldObject* t = owner->FindObject(towerGuid);
            cancelled = !t || (t->m_flags & kObjectTeleportingOut);
            if (!cancelled && t->m_type == kTypeCitadelTurret) {
                Upgrade* u = static_cast<CitadelTurret*>(t)->m_pOwningUpgrade;
                // The cast is made for kind 0 alone. With another kind the arrival still goes
                // ahead, but the object is not attached to a tower.
                if (u && u->GetKind() == 0)
                    tower = static_cast<CitadelTurretUpgrade*>(u);
            }
        }
        if (!cancelled) {
            // Adding half the height rests the object on the ground: terrain at 200 and a half
            // height of 50 give 250, or 3250 for an airborne object.
            at.y = GetTerrainHeight(at.x, at.z) + object->m_halfSize.y;
            if (object->m_flags & kObjectAirborne)
                at.y += 3000.0f;
            // A refused placement has put the object back on its free list already.
            cancelled = !object->Place(owner->NewGlobalGuid(), at, heading, 0, 0);
            if (!cancelled) {
                // Read after Place, which was handed the new GUID; completion compares the object
                // against this value.
                m_objectGuid = object->m_guid;
                if (tower)
                    tower->AddTurret(object);
                owner->AddObject(object);
                if (object->m_flags & kObjectMobile)
                    parent = object;
                object->m_flags |= kObjectTeleportingIn;
            }
        } else {
            object->SetGuid(0);
            object->Recycle();
        }
        if (cancelled) {
            // The height may have been changed for the placement, so the flash goes back to the
            // requested point. With no object held, completion finds nothing to do.
            at = point;
            m_pObject = nullptr;
            started = 0;
        }
    } else if (object && mode == kTeleportOut) {
        // A leaving object is only flagged here; it stays in the world until completion takes it
        // out.
        m_objectGuid = object->m_guid;
        if (object->m_flags & kObjectMobile)
            parent = object;
        object->m_flags |= kObjectTeleportingOut;
    }

    // A radius of 100 gives a flash of 200 for a building and 400 for other objects; without an
    // object the size is 0.
    float size = (building ? 2.0f : 4.0f) * objectRadius;
    StartWithArt(guid, &at, parent, 0, kTeleportArtKind, size, size, 0, 0, objectRadius, kFlashNoSmoke, 0, 0, 0.0f,
                 -1);
    return started;
}

int TeleportExplosion::TryTeleportIn(uint32_t guid, const Vec3& point, uint16_t heading, WorldObject* object)
{
    // The test comes before Start, so a refused object has not been touched. The 1 returned at the
    // end says only that no jammer refused.
    if (IsPointJammed(point, int(guid & 63))) {
        const Vec3 still = {0.0f, 0.0f, 0.0f};
        float size = object ? 3.0f * object->m_radius : 0.0f;
        SpawnParticleBurst(point, still, size, &kRefusedBurst, 0, 0, 0);
        PlayAt(7, point);
        return 0;
    }
    Start(guid, point, heading, object, kTeleportIn, 0);
    return 1;
}

// Unlike Start, this neither flags nor moves the Wraith. It records the pointer and GUID, and
// completion moves the drawn state to the flash's position.
void TeleportExplosion::StartWraithJump(uint32_t guid, const Vec3& point, WraithUnit* wraith)
{
    Vec3 at = point;
    PlayAt(16, at);
    m_teleportHeading = 0;
    m_pObject = wraith;
    m_objectGuid = wraith ? wraith->m_guid : 0;
    m_towerGuid = 0;
    m_mode = kTeleportWraithJump;
    float radius = wraith ? wraith->m_radius : 0.0f;
    StartWithArt(guid, &at, nullptr, 0, kTeleportArtKind, 3.0f * radius, 3.0f * radius, 0, 0, radius,
                 kFlashNoSmoke, 0, 0, 0.0f, -1);
}

void TeleportExplosion::HandleUniverseTick()
{
    // The equality matches a single tick: a flash started at tick 100 completes at 118.
    if (gGameTick - m_startTick == kTeleportCompletionTick)
        CompleteTeleport();
    Explosion::HandleUniverseTick();
}

void TeleportExplosion::CompleteTeleport()
{
    WorldObject* object = m_pObject;
    uint32_t guid = m_objectGuid;
    // Both fields are cleared before the object is acted on, so a repeated call returns below. The
    // GUID test catches an object that was given another GUID during the wait.
    m_pObject = nullptr;
    m_objectGuid = 0;
    if (!object || !guid || object->m_guid != guid)
        return;
    switch (m_mode) {
    case kTeleportIn:
        object->m_flags &= ~kObjectTeleportingIn;
        break;
    case kTeleportOut:
        TakeOut(object);
        // The scripts now see the object as gone.
        MarkNamedObjectRefsTeleported(guid);
        break;
    case kTeleportWraithJump:
        // A Wraith that has died during the wait is not moved.
        if (object->m_hitPoints > 0)
            static_cast<WraithUnit*>(object)->MoveDrawnStateTo(m_position);
        break;
    default:
        break;
    }
}

namespace {

// 1 when the object is in a list of the world grid's object layers. Only the pointer is
// compared: the object it names may be gone already (the exit's sweep of the grid).
int InWorldGrid(const WorldObject* object)
{
    for (int layer : {kLayerObjects, kLayerOverlay})
        for (int cx = 0; cx < kGridCells; ++cx)
            for (int cz = 0; cz < kGridCells; ++cz)
                for (ObjectRoot* e = gWorldGrid.GetCell(layer, cx, cz)->m_next; e; e = e->m_next)
                    if (e == static_cast<const ObjectRoot*>(object))
                        return 1;
    return 0;
}

}  // namespace

TeleportExplosion::~TeleportExplosion()
{
    // The order of these tests matters. The grid search compares addresses alone, and the GUID is
    // read through the pointer only once the object has been found, since the pointer may name a
    // deleted object.
    WorldObject* object = m_pObject;
    if (m_mode == kTeleportOut && object && m_objectGuid && InWorldGrid(object) && object->m_guid == m_objectGuid)
        delete object;
}

void TeleportExplosion::Recycle()
{
    // A flash recycled before its completion tick finishes the teleport now; otherwise an arriving
    // object would keep its teleporting flag and a leaving one would stay behind.
    if (m_pObject)
        CompleteTeleport();
    m_objectGuid = 0;
    Explosion::Recycle();
}
