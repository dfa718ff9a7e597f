// STAND-IN until the teleport code is built.
#include "weapons/tprtexpl.h"

#include "mission/namedobject.h"
#include "player/wraith.h"
#include "platform/debuglog.h"
#include "render/billboardmodel.h"
#include "units/citadelturret.h"
#include "units/turret.h"
#include "units/bmslauncher.h"
#include "units/upgrade.h"
#include "units/jammer.h"
#include "units/upgradestructure.h"
#include "world/sides/player.h"
#include "world/maths/util3d.h"

#include <initializer_list>

namespace {
const float kNoSize[3] = {0.0f, 0.0f, 0.0f};

// The object's own removal without reporting back.
void RecycleQuietly(WorldObject* object)
{
    object->UnlinkFromOwnerList();
    uint8_t type = object->m_type;
    if (type == kTypeCitadelTurret)
        static_cast<CitadelTurret*>(object)->RemoveFromCitadel();
    else if (type >= 36 && type <= 46)
        static_cast<UpgradeStructure*>(object)->ReleaseSilently();
    else if (type == 47)
        static_cast<BmsLauncher*>(object)->ReleaseSilently();
    else
        object->Recycle();
}
}  // namespace

int IsTeleportingObjectIn(const WorldObject&) { return 0; }

TeleportExplosion::TeleportExplosion(BillboardModel* model) : MobileObject(kNoSize, 0.0f, nullptr, 0, model)
{
    m_type = 60;
}

int TeleportExplosion::TryTeleportIn(uint32_t guid, const Vec3& point, uint16_t heading, WorldObject* object)
{
    if (IsPointJammed(point, int(guid & 63)))
        return 0;
    Start(guid, point, heading, object, 0, 0);
    return 1;
}

int TeleportExplosion::Start(uint32_t guid, const Vec3& position, uint16_t heading, WorldObject* object, int mode,
                             uint32_t towerGuid)
{
    if (mode == 1) {
        m_guid = guid;
        m_position = position;
        m_hitPoints = 1;   // ticks with the living
        m_pLeaving = object;
        m_leavingGuid = object ? object->m_guid : 0;
        if (object)
            object->m_flags |= kObjectTeleportingOut;
        return 1;
    }
    CitadelTurretUpgrade* tower = nullptr;
    if (towerGuid) {
        WorldObject* t = FindObjectByGuid(towerGuid);
        if (!t || t->m_type != kTypeCitadelTurret || (t->m_flags & kObjectTeleportingOut))
            return 0;
        Upgrade* u = static_cast<CitadelTurret*>(t)->m_pOwningUpgrade;
        if (!u || u->GetKind() != 0)
            return 0;
        tower = static_cast<CitadelTurretUpgrade*>(u);
    }
    if (object) {
        if (!object->Place(guid, position, heading, 0, 0))
            return 0;
        if (tower)
            tower->AddTurret(object);
    }
    // The flash itself is not shown: back to the bank.
    Recycle();
    return 1;
}

void TeleportExplosion::StartWraithJump(uint32_t guid, const Vec3& point, WorldObject* wraith)
{
    m_guid = guid;
    m_position = point;
    m_hitPoints = 1;   // ticks with the living
    m_pJumper = wraith;
    m_jumperGuid = wraith ? wraith->m_guid : 0;
}

void TeleportExplosion::HandleUniverseTick()
{
    if (m_pJumper && m_pJumper->m_guid == m_jumperGuid && m_pJumper->m_hitPoints > 0)
        static_cast<WraithUnit*>(m_pJumper)->MoveDrawnStateTo(m_position);
    m_pJumper = nullptr;
    m_jumperGuid = 0;
    if (m_pLeaving && m_pLeaving->m_guid == m_leavingGuid) {
        RecycleQuietly(m_pLeaving);
        // The scripts' names of the object now tell that it left through a teleporter.
        MarkNamedObjectRefsTeleported(m_leavingGuid);
    }
    m_pLeaving = nullptr;
    m_leavingGuid = 0;
    Recycle();
}
