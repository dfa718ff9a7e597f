// Teleporters and their pads: placement, the switch, the owner colours, the beam and the
// saved record.
#include "units/teleporter.h"

#include "mission/missionloop.h"
#include "platform/savestream.h"
#include "player/camera.h"
#include "render/billboardmodel.h"
#include "render/terrainheight.h"
#include "render/transform.h"
#include "sound/soundman.h"
#include "weapons/particleburst.h"
#include "world/objects/typecodes.h"
#include "world/sides/humanplayer.h"
#include "world/sides/player.h"

namespace {
constexpr int16_t kSwitchSound = 10;
constexpr float kTeleporterHalfSize = 300.0f;

}  // namespace

// The pitch range and colours stay as set here, while HandleUniverseTick overwrites both headings
// right before it spawns a burst.
ParticleBurstDesc gTeleporterBeam = {
    .flags = 0,
    .minSpeed = 0.01f,
    .maxSpeed = 0.02f,
    .minRadius = 0.75f,
    .maxRadius = 1.0f,
    .minHeading = 0.0f,
    .maxHeading = 0.0f,
    .minPitch = 0.0f,
    .maxPitch = 360.0f,
    .count = 15,
    .life = 12,
    .startColour = 16,
    .endColour = 31,
    .colourSteps = 12,
};

TeleportPad::TeleportPad(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
                         Transform* model)
    : StaticObject(halfSize, radius, spheres, sphereCount, model)
{
    m_type = kTypeTeleportPad;
}

TeleportPad::TeleportPad(WorldObject* prototype) : StaticObject(prototype) {}

int TeleportPad::Place(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll)
{
    Vec3 at = position;
    LowestGroundUnder(&at, heading);
    // The sink scales with the model: a half height of 100 puts the pad 32 below the lowest ground
    // found, so its underside does not show on a slope.
    at.y -= 0.32f * m_halfSize.y;
    return WorldObject::Place(guid, at, heading, pitch, roll);
}

Teleporter::Teleporter(const float halfSize[3], BillboardModel* model)
    : StaticObject(halfSize, kTeleporterHalfSize, nullptr, 0, model)
{
    m_type = kTypeTeleporter;
    m_flags = (m_flags | kObjectIgnoredByQueries | kObjectNeverTarget) & ~kObjectGridLayer1;
    // The model keeps a pointer back to its teleporter, so each constructor sets it for its own
    // object.
    if (model)
        model->m_pOwner = this;
}

Teleporter::Teleporter(WorldObject* prototype) : StaticObject(prototype)
{
    m_flags = (m_flags | kObjectIgnoredByQueries | kObjectNeverTarget) & ~kObjectGridLayer1;
    m_pTeleportOwner = nullptr;   // the prototype shows no owner's colours
    // The cast holds only when the prototype is itself a teleporter, whose constructor takes
    // nothing but a BillboardModel.
    if (m_pModel)
        static_cast<BillboardModel*>(m_pModel)->m_pOwner = this;
}

// Uses only x and z of the pad position: over ground at 1000 the teleporter stands at 1350,
// whatever height was passed in. The fade starts at 0 and the pad link is stored whether or not
// Place succeeds; the caller gets Place's result.
int Teleporter::PlaceWithPad(uint32_t guid, const Vec3& padPosition, const Vec3& destination, TeleportPad* pad)
{
    m_destination = destination;
    m_active = 1;
    Vec3 at = padPosition;
    at.y = GetTerrainHeight(at.x, at.z) + kTeleporterHover;
    int placed = Place(guid, at, 0, 0, 0);
    m_fadeDirection = 0;
    m_fade = 0.0f;
    m_lastUpdateTick = 0;
    m_pPad = pad;
    return placed;
}

void Teleporter::SetActive(int32_t on)
{
    // Without this return, a script that repeats the same state would replay the switch sound.
    if (on == m_active)
        return;
    m_active = on;
    if (gSoundMan)
        gSoundMan->PlaySound(kSwitchSound, DistanceSquaredToListener(m_position), 1.0f, 0.0f, 0, 0);
}

// Recolours the pad only at the moment of the call, so the pad must be linked first. With no pad
// the owner is still remembered.
void Teleporter::SetOwner(Player* owner)
{
    m_pTeleportOwner = owner;
    if (m_pPad && m_pPad->m_pModel)
        m_pPad->m_pModel->SetColourRemap(owner ? owner->m_shadeRemap : gDefaultRemap);
}

// Runs the fade and spawns one burst a tick. While the teleporter is off or the camera is out of
// range the fade stands still and later resumes from the same value. Range is measured in x and z
// only.
void Teleporter::HandleUniverseTick()
{
    if (!m_active || !gCurrentCamera)
        return;
    float dx = m_position.x - gCurrentCamera->x, dz = m_position.z - gCurrentCamera->z;
    if (dx * dx + dz * dz > kTeleporterBeamRange * kTeleporterBeamRange)
        return;
    m_lastUpdateTick = gGameTick;
    // Each direction takes about 20 ticks at 0.05 a step. After placement the first step falls
    // below 0, is held at 0 and turns the fade upward.
    if (m_fadeDirection == 0) {
        m_fade -= kTeleporterFadeStep;
        if (m_fade < 0.0f) {
            m_fade = 0.0f;
            m_fadeDirection = 1;
        }
    } else {
        m_fade += kTeleporterFadeStep;
        if (m_fade >= 1.0f) {
            m_fade = 1.0f;
            m_fadeDirection = 0;
        }
    }
    // The pad's heading turned a quarter circle, in degrees.
    float angle = float(((m_pPad ? m_pPad->m_heading : 0) + 512) & 0xFFFF) * 0.17578125f;
    // A circle is 2048 heading units, so pad heading 0 gives 90 degrees and 512 gives 180. Equal
    // limits leave the burst a single heading.
    gTeleporterBeam.minHeading = gTeleporterBeam.maxHeading = angle;
    const Vec3 at = {m_position.x, m_position.y + 0.65f * m_halfSize.y, m_position.z};
    const Vec3 still = {0.0f, 0.0f, 0.0f};
    // The fade scales the burst's size: 0.5 gives 300.
    SpawnParticleBurst(at, still, m_fade * kTeleporterBeamSize, &gTeleporterBeam, 0, 0, 0);
}

// Writes the teleporter's own fields ahead of the base record, and Load must read them in this
// same order. Pointers go out as a GUID, 0 for no pad, and a player slot, -1 for no owner.
void Teleporter::Save(SaveStream& stream)
{
    const float destination[3] = {m_destination.x, m_destination.y, m_destination.z};
    stream.WriteFloats(destination, 3);
    stream.WriteInt(m_active);
    stream.WriteUnsigned(m_pPad ? m_pPad->m_guid : 0);
    stream.WriteInt(m_pTeleportOwner ? int32_t(m_pTeleportOwner->m_slot) : -1);
    StaticObject::Save(stream);
}

int Teleporter::Load(SaveStream& stream)
{
    float destination[3] = {0.0f, 0.0f, 0.0f};
    int32_t active = 0, slot = -1;
    uint32_t padGuid = 0;
    stream.ReadFloats(destination, 3, -kWorldSize, kWorldSize);
    stream.ReadInt(&active).ReadUnsigned(&padGuid).ReadInt(&slot);
    // Values are read into locals and checked here, before they reach a member.
    if (stream.Failed()) {
        Recycle();   // as a failed world-object read leaves it
        return 0;
    }
    m_destination = {destination[0], destination[1], destination[2]};
    m_active = active;
    // The links stay null until RelinkAfterLoad, because the pad may not be loaded yet.
    m_pPad = nullptr;
    m_pTeleportOwner = nullptr;
    m_savedPadGuid = padGuid;
    m_savedOwnerSlot = slot >= -1 && slot < kPlayerSlots ? slot : -1;
    m_fadeDirection = 0;
    m_fade = 0.0f;
    m_lastUpdateTick = 0;
    return StaticObject::Load(stream);
}

void Teleporter::RelinkAfterLoad()
{
    WorldObject* pad = m_savedPadGuid ? FindObjectByGuid(m_savedPadGuid) : nullptr;
    // The type is checked before the cast, so a GUID that now belongs to another kind of object
    // gives no pad.
    m_pPad = pad && pad->m_type == kTypeTeleportPad ? static_cast<TeleportPad*>(pad) : nullptr;
    // Comes after the pad link because SetOwner colours through m_pPad. Slot -1 restores the
    // default colours.
    SetOwner(m_savedOwnerSlot >= 0 ? gPlayers[m_savedOwnerSlot] : nullptr);
}
