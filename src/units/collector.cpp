// The swarm collector's flights and its mission globals.
#include "units/collector.h"

#include "mission/level.h"
#include "mission/missionloop.h"
#include "platform/savestream.h"
#include "render/terrain.h"
#include "sound/soundman.h"
#include "weapons/wreckage.h"
#include "world/objects/obbank.h"
#include "world/objects/objtype.h"
#include "world/objects/typecodes.h"
#include "world/sides/player.h"

// Sends flying collectors to fetch wrecks and take them out of the world. SpawnSwarmCollector
// decides whether a wreck gets one, takes it from the object bank and calls Start, which launches
// it under the wreck and gives it to the Imperium's player. HandleUniverseTick then steps its
// path: at the end of the approach the wreck is recycled and the dive begins, and at the end of
// the dive the collector recycles itself. The spawn raises gLiveCollectors and Recycle lowers it,
// while gNextCollectorTick spaces the spawns.
int32_t gNextCollectorTick = 0;
int32_t gLiveCollectors = 0;

namespace {

// The flights, as offsets from where each starts.
const Vec3 kApproach[5] = {
    {0.0f, 1500.0f, 750.0f}, {0.0f, 1875.0f, 1125.0f}, {0.0f, 1968.75f, 1312.5f}, {0.0f, 2000.0f, 1500.0f},
    {0.0f, 1968.75f, 1687.5f}};
const Vec3 kCarryAway[3] = {{0.0f, -125.0f, 187.5f}, {0.0f, -500.0f, 562.5f}, {0.0f, -2000.0f, 1500.0f}};
const Vec3 kGiveUp[2] = {{0.0f, -40.0f, 60.0f}, {0.0f, -2000.0f, 1500.0f}};
constexpr float kApproachSpeed = 25.0f, kCarrySpeed = 30.0f, kGiveUpSpeed = 32.0f;
// The collector starts this far under (and toward -z of) the wreck.
const Vec3 kStartOffset = {0.0f, -2000.0f, -1500.0f};
constexpr uint16_t kStartPitch = 2048 - 640;
// Any of these flags under a wreck keeps collectors away.
constexpr uint8_t kNoCollectorCells = 0x77;

}  // namespace

void ResetCollectors()
{
    gLiveCollectors = 0;
    gNextCollectorTick = 0;
}

int32_t SpawnSwarmCollector(Wreckage* wreck)
{
    if (!wreck)
        return 0;
    if (gTerrainCells) {
        // Terrain cells are 512 units wide, so the shift by 9 turns a coordinate into a cell
        // index: x 1300 lies in cell 2.
        const TerrainCell& cell =
            TerrainCellAt(TruncateToInt(wreck->m_position.x) >> 9, TruncateToInt(wreck->m_position.z) >> 9);
        if (cell.flags & kNoCollectorCells)
            return 0;
    }
    // A respawn delay of -1 switches collectors off altogether.
    if (gCollectorRespawnDelay == -1 || gGameTick < gNextCollectorTick)
        return 0;
    // The clock moves on before the tests below, so a request refused for the limit or an inactive
    // Imperium still uses up the interval.
    gNextCollectorTick = gGameTick + SecondsToTicks(gCollectorRespawnDelay);
    Player* imperium = gPlayers[kImperiumSlot];
    if (gLiveCollectors >= kMaxLiveCollectors || !imperium || !imperium->m_active)
        return 0;
    // The count rises only when the bank had a collector to give, though the result is 1 either
    // way.
    if (auto* collector = static_cast<SwarmCollector*>(TakeObject(kTypeSwarmCollector, 0))) {
        collector->Start(wreck);
        ++gLiveCollectors;
    }
    return 1;
}

SwarmCollector::~SwarmCollector() { delete m_pPath; }

void SwarmCollector::Launch(uint32_t guid, const Vec3& point)
{
    const Vec3 at = {point.x + kStartOffset.x, point.y + kStartOffset.y, point.z + kStartOffset.z};
    LaunchWithVelocity(guid, at, 0, kStartPitch, 0, 0.0f, 0.0f, 0.0f, 0, 6, 0);
}

void SwarmCollector::Start(Wreckage* wreck)
{
    gSoundMan->PlaySound(kCollectorSound, 0.0f, 1.0f, 1.0f, 0, 0);
    m_pWreck = wreck;
    // The GUID is kept beside the pointer because a wreck object can be recycled and used again; a
    // changed GUID shows that the link is stale.
    m_wreckGuid = wreck->m_guid;
    wreck->m_life = 1000;
    Player* imperium = gPlayers[kImperiumSlot];
    const uint32_t guid = imperium->NewLocalGuid();
    gSoundMan->PlaySound(kCollectorSound, 0.0f, 1.0f, 1.0f, 0, 0);
    Launch(guid, wreck->m_position);
    m_hitPoints *= 8;
    m_stat1 = 100;
    imperium->AddObject(this);
    m_leaving = 0;
    // The fourth approach point (0, 2000, 1500) cancels kStartOffset exactly, so the path passes
    // through the wreck's position before the fifth point carries it 187.5 further along z.
    StartPath(kApproach, 5, kApproachSpeed);
}

bool SwarmCollector::IsFetching(const Wreckage& wreck) const
{
    return !m_leaving && m_pWreck == &wreck && wreck.m_guid == m_wreckGuid;
}

void SwarmCollector::LaunchAt(uint32_t guid, const Vec3& point)
{
    gSoundMan->PlaySound(kCollectorSound, 0.0f, 1.0f, 1.0f, 0, 0);
    Launch(guid, point);
}

void SwarmCollector::StartPath(const Vec3* points, int32_t count, float speed)
{
    // The path object is made at the first flight and used again for later ones; the destructor
    // frees it.
    if (!m_pPath)
        m_pPath = new PointSequence;
    if (m_pPath)
        m_pPath->Start(this, points, count, 0, speed);
}

void SwarmCollector::HandleUniverseTick()
{
    if (!m_leaving && (!m_pWreck || m_pWreck->m_guid != m_wreckGuid)) {
        m_pWreck = nullptr;
        StartPath(kGiveUp, 2, kGiveUpSpeed);
        m_leaving = 1;
    }
    if (m_pPath && m_pPath->Step()) {
        if (!m_leaving) {
            // The wreck is still valid here, because a lost one has set m_leaving above in this
            // same tick.
            Wreckage* wreck = m_pWreck;
            m_pWreck = nullptr;
            wreck->Recycle();
            StartPath(kCarryAway, 3, kCarrySpeed);
            m_leaving = 1;
        } else {
            Recycle();
            // A recycled collector must not go on to the move below.
            return;
        }
    }
    BallisticObject::Move();
}

void SwarmCollector::Recycle()
{
    m_pWreck = nullptr;
    --gLiveCollectors;
    BallisticObject::Recycle();
}

void SwarmCollector::Save(SaveStream& stream)
{
    MobileObject::Save(stream);
    // A stale link is written as 0, so that the loader does not look for a wreck that has gone.
    stream.WriteLong(int32_t(m_pWreck && m_pWreck->m_guid == m_wreckGuid ? m_wreckGuid : 0));
}

int SwarmCollector::Load(SaveStream& stream)
{
    if (!MobileObject::Load(stream))
        return 0;
    int32_t guid = 0;
    stream.ReadLong(&guid);
    m_pWreck = nullptr;
    m_wreckGuid = uint32_t(guid);
    // Leaving is not saved. A collector saved on its dive has no wreck, so it loads with GUID 0
    // and starts the give-up flight on its next tick.
    m_leaving = 0;
    return !stream.Failed();
}

void SwarmCollector::RelinkAfterLoad()
{
    MobileObject::RelinkAfterLoad();
    WorldObject* found = m_wreckGuid ? FindObjectByGuid(m_wreckGuid) : nullptr;
    m_pWreck = found && found->m_type == kTypeWreckage ? static_cast<Wreckage*>(found) : nullptr;
    // No path is saved: a restored collector that has its wreck flies straight to it; without
    // one it gives up on its next tick.
    if (m_pWreck) {
        // Path points are offsets from the flight's start, hence the subtraction: a collector at
        // height 100 with its wreck at 600 gets a y of 500.
        m_resumePoint = {m_pWreck->m_position.x - m_position.x, m_pWreck->m_position.y - m_position.y,
                         m_pWreck->m_position.z - m_position.z};
        StartPath(&m_resumePoint, 1, kApproachSpeed);
    }
}
