/*
 * Keeps a damaging sphere centred on its shooter. Start raises it with small opening radii; after
 * that each HandleUniverseTick sets the radii from the owner's tech level, moves the shield to the
 * shooter, rebuilds the contact list through GatherContacts, damages what is on the list and
 * throws the sparks. The order matters, because gathering reads both the new position and the new
 * outer radius. The contact list is emptied again before the tick ends.
 */
#include "weapons/energyshield.h"

#include "mission/missionloop.h"
#include "player/wraith.h"
#include "render/billboardmodel.h"
#include "render/terrainheight.h"
#include "weapons/ordnancesupport.h"
#include "world/objects/typecodes.h"
#include "world/objects/weaponrecord.h"
#include "world/objects/worldgrid.h"
#include "world/sides/player.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int kShieldWeapon = 5;
constexpr uint32_t kNotTouched = 0x200020;
constexpr float kTableRadius[3] = {1000.0f, 1500.0f, 2000.0f};
constexpr uint8_t kRingColours[3][2] = {{0xBF, 0xA0}, {0x10, 0x1F}, {0x9F, 0x90}};
// A template only: the constructors copy it into m_ringBurst, whose colours and headings the tick
// rewrites for its own shield.
const ParticleBurstDesc kRingBurst = {0, 0.0f, 0.0f, 0.8f, 0.8f, 0.0f, 360.0f, 90.0f, -90.0f, 3, 31, 0xBF, 0xA0, 9};
const ParticleBurstDesc kHitBurst = {1,     0.03f, 0.08f, 0.01f, 0.02f, 0.0f, 360.0f,
                                     90.0f, -90.0f, 10,   31,    0xBF,  0xA0, 9};

bool Untouchable(uint8_t type)
{
    return type == kTypeMoleMine || type == kTypeTeleporter || type == kTypeTeleportPad || type == kTypeGate;
}

}  // namespace

// The level is clamped before the cap is applied: level 5 with a cap of 1800 reads 2000 from the
// table and gives 1800.
float ShieldRadius(int techLevel, float cap)
{
    return std::min(kTableRadius[std::clamp(techLevel, 0, 2)], cap);
}

EnergyShield::EnergyShield(const float halfSize[3], BillboardModel* model)
    : Projectile(halfSize, 0.0f, nullptr, 0, model), m_ringBurst(kRingBurst)
{
    m_type = kTypeEnergyShield;
    if (model)
        model->m_pOwner = this;
}

EnergyShield::EnergyShield(WorldObject* prototype) : Projectile(prototype), m_ringBurst(kRingBurst)
{
    m_type = kTypeEnergyShield;
    if (auto* model = dynamic_cast<BillboardModel*>(m_pModel))
        model->m_pOwner = this;
}

// A shield without an owner counts as level 0. The clamp also makes the result a valid index into
// kRingColours.
int EnergyShield::TechLevel() const
{
    Player* owner = OwnerPlayer();
    return owner ? std::clamp(owner->GetTechLevel(kShieldWeapon), 0, 2) : 0;
}

void EnergyShield::Start(uint32_t guid, const Vec3& position, WeaponRecord* record, WorldObject* shooter)
{
    // The height passed in is ignored; the shield starts on the terrain.
    Vec3 at = {position.x, GetTerrainHeight(position.x, position.z), position.z};
    Fire(guid, at, 0, 0, 0, record, shooter);
    // Opening radii, in force until the first tick. The squares are written out and must follow
    // any change: 500 * 500 = 250000, 520 * 520 = 270400.
    m_shieldRadius = 500.0f;
    m_outerRadius = 520.0f;
    m_radiusSquared = 250000.0f;
    m_outerRadiusSquared = 270400.0f;
    if (shooter && shooter->m_type == kTypeWraith)
        static_cast<WraithUnit*>(shooter)->m_pEnergyShield = this;
}

int EnergyShield::GatherContacts()
{
    const int cx = TruncateToInt(m_position.x) >> kGridCellShift;
    const int cz = TruncateToInt(m_position.z) >> kGridCellShift;
    const int reach = m_outerRadius >= 2048.0f ? 2 : 1;
    int found = 0;
    for (int dz = -reach; dz <= reach; ++dz)
        for (int dx = -reach; dx <= reach; ++dx) {
            int x = cx + dx, z = cz + dz;
            if (x < 0 || z < 0 || x >= kGridCells || z >= kGridCells)
                continue;
            for (ObjectRoot* node = gWorldGrid.GetCell(kLayerObjects, x, z)->m_next; node; node = node->m_next) {
                auto* other = static_cast<WorldObject*>(node);
                if (other == this || other == m_pShooter || (other->m_flags & kNotTouched) || Untouchable(other->m_type))
                    continue;
                float ox = other->m_position.x - m_position.x, oz = other->m_position.z - m_position.z;
                // Measured on the ground plane, to the object's edge: with an outer radius of
                // 1020, an object of radius 100 is touched at a distance of 1119 but not at 1120.
                // Height plays no part.
                if (std::sqrt(ox * ox + oz * oz) - other->m_radius >= m_outerRadius)
                    continue;
                AddContact(other, other->m_position);
                ++found;
            }
        }
    return found;
}

void EnergyShield::HandleUniverseTick()
{
    const int level = TechLevel();
    // Without a record the cap is the largest table radius, so the table value stands.
    m_shieldRadius = ShieldRadius(level, m_pRecord ? m_pRecord->m_explosionSize : kTableRadius[2]);
    m_outerRadius = m_shieldRadius + 20.0f;
    m_radiusSquared = m_shieldRadius * m_shieldRadius;
    m_outerRadiusSquared = m_outerRadius * m_outerRadius;

    // The guid check drops a shooter whose object now carries another guid; the shield then stays
    // where it is.
    WorldObject* shooter = m_pShooter && m_pShooter->m_guid == m_shooterGuid ? m_pShooter : nullptr;
    if (shooter) {
        // Out of the grid before the position changes and back in after it, so the shield is filed
        // under the cell it really occupies.
        gWorldGrid.Unregister(this);
        m_position = shooter->m_position;
        UpdateMatrix();
        UpdateWorldPoints();
        gWorldGrid.Register(this);
    }

    ReleaseContacts();
    GatherContacts();
    for (PoolNode* node = m_pContacts; node; node = node->m_next) {
        auto* record = static_cast<ObjectRecord*>(node);
        WorldObject* other = record->m_object;
        Vec3 at = {record->m_values[0], record->m_values[1], record->m_values[2]};
        other->TakeDamage(this, 0.0f, 0.0f, 0.0f, &at);
        Vec3 from = shooter ? shooter->m_position : m_position;
        Vec3 direction = {at.x - from.x, at.y - from.y, at.z - from.z};
        float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
        // A contact at the very same point has no direction; the vector stays zero instead of
        // being divided by zero.
        if (length > 0.0f)
            direction = {direction.x / length, direction.y / length, direction.z / length};
        SpawnParticleBurst(at, direction, 600.0f, &kHitBurst, 0, 0, 0);
    }
    ReleaseContacts();

    m_ringBurst.startColour = kRingColours[level][0];
    m_ringBurst.endColour = kRingColours[level][1];
    if (gGameTick % 32 != 0)
        PlayAtPoint(16, m_position);

    Vec3 step = {0.0f, 0.0f, 0.0f};
    if (shooter && shooter->m_type == kTypeWraith)
        step = static_cast<WraithUnit*>(shooter)->m_lastMovement;
    const Vec3 at = {m_position.x + step.x, m_position.y + step.y, m_position.z + step.z};
    const Vec3 drift = {0.25f * step.x, 0.25f * step.y, 0.25f * step.z};
    // 2048 units make a full turn (360 / 2048 = 0.17578125). Levels 0 and 1 advance 64 units a
    // tick, 32 ticks a turn; level 2 advances 128. Each pass adds half a turn, which puts the two
    // 5 degree wedges opposite each other: at tick 8 on level 0, u is 512 and the wedges start at
    // 270 and 450 degrees, the latter being 90.
    uint32_t u = uint32_t((level / 2 + 1) * gGameTick * 64) % 2048u;
    for (int ring = 0; ring < 2; ++ring) {
        u += 1024;
        float start = float(uint16_t(u) & 0xFFFF) * 0.17578125f;
        m_ringBurst.minHeading = start;
        m_ringBurst.maxHeading = start + 5.0f;
        SpawnParticleBurst(at, drift, m_shieldRadius, &m_ringBurst, 0, 0, 0);
    }
}

void EnergyShield::UpdateRenderState()
{
    SnapRenderState();
    UpdateRenderMatrix();
}
