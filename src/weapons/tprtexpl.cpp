// STAND-IN until the teleport code is built.
#include "weapons/tprtexpl.h"

#include "platform/debuglog.h"
#include "render/billboardmodel.h"
#include "units/citadelturret.h"
#include "units/turrets.h"
#include "units/upgrade.h"
#include "units/upgradestructure.h"
#include "world/player.h"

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

int TeleportExplosion::Start(uint32_t guid, const Vec3& position, uint16_t heading, WorldObject* object, int out,
                             uint32_t towerGuid)
{
    if (!Place(guid, position, heading, 0, 0))
        return 0;
    if (!object)
        return 1;
    if (out) {
        object->m_flags |= kObjectTeleportingOut;
        RecycleQuietly(object);
        return 1;
    }
    Player* owner = OwnerPlayer();
    if (!owner || !object->Place(owner->NewGlobalGuid(), position, heading, 0, 0))
        return 1;
    owner->AddObject(object);
    WorldObject* tower = towerGuid ? FindObjectByGuid(towerGuid) : nullptr;
    if (tower && tower->m_type == kTypeCitadelTurret)
        if (Upgrade* u = static_cast<CitadelTurret*>(tower)->m_pOwningUpgrade)
            if (u->GetKind() == 0)
                static_cast<CitadelTurretUpgrade*>(u)->AddTurret(object);
    return 1;
}

void TeleportExplosion::HandleUniverseTick()
{
    UnlinkFromOwnerList();
    Recycle();
}
