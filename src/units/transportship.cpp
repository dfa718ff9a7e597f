// The transport ship: placement with its curve and rocking drawn, the descent over the pad on
// a cubic curve, the release by the controller, the turn and climb away, the engine sound
// that follows the ship, and the saved record with its link to the pad's controller.
#include "units/transportship.h"

#include "mission/map.h"
#include "mission/missionloop.h"
#include "platform/debuglog.h"
#include "platform/savestream.h"
#include "sound/soundman.h"
#include "units/citadel.h"
#include "units/upgrade.h"
#include "world/objects/worldgrid.h"

#include <cmath>

namespace {

constexpr int16_t kEngineSound = 88;
constexpr int16_t kLeaveSound = 32;
constexpr float kEnginePitch = 0.55f;
// The fall from the placement height to the release height: 70000 less 5000 above the pad.
constexpr float kDescent = 65000.0f;
// Carry holds x and z between these limits, so a curve beside a pad near the map's edge cannot
// swing past them.
constexpr float kEdgeLow = 1000.0f;
constexpr float kEdgeHigh = 130072.0f;

float Clamp(float v, float lo, float hi) { return v < lo ? lo : v > hi ? hi : v; }

// Maps a masked angle to -1023..1024 so that rolls and pitches can be compared around zero: 2000
// becomes -48.
int Signed(int angle)
{
    angle &= kAngleMask;
    return angle > 1024 ? angle - 2048 : angle;
}

}  // namespace

TransportShip::TransportShip(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
                             Transform* model)
    : MobileObject(halfSize, radius, spheres, sphereCount, model)
{
    m_type = kTypeTransportShip;
    m_flags |= kShipObjectFlags;
}

TransportShip::TransportShip(WorldObject* prototype) : MobileObject(prototype)
{
    m_type = kTypeTransportShip;
    m_flags |= kShipObjectFlags;
}

// Clears the voice first, so that without a sound manager no old voice number remains. The
// quartered squared distance makes the ship sound half as far away as it is.
void TransportShip::StartEngineSound()
{
    m_engineSound = -1;
    if (!gSoundMan)
        return;
    gSoundMan->PlaySound(kEngineSound, 0.25f * DistanceSquaredToListener(m_position), 1.0f, kEnginePitch, kSoundLoop,
                         1);
    // Must be read straight after PlaySound, since the next sound started would replace it.
    m_engineSound = gSoundMan->m_nLastVoice;
}

// Draws everything that makes one flight differ from another, then places the ship. It leaves
// m_pUpgrade alone because the controller has already set it.
int TransportShip::Place(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll)
{
    m_radius = kShipRadius;
    m_verticalSpeed = 0.0f;
    m_cruiseHeight = position.y;
    m_placementTick = gGameTick;
    m_desiredHeading = int16_t(heading & kAngleMask);
    m_turnRate = 0;
    m_phase = 0;
    // Two swings on an even tick, three on an odd one. Rock takes the direction from the parity of
    // this count, so the amplitude's sign must match: even is negative, odd positive. A draw of
    // 0.5 on an even tick gives two swings, the first to -57.
    m_rockSwings = 2 + (gGameTick & 1);
    m_rockAmplitude = int16_t(50 + int(15.0f * DrawRandom()));
    if ((m_rockSwings & 1) == 0)
        m_rockAmplitude = int16_t(-m_rockAmplitude);
    // Zero end points start and finish the curve exactly over the pad. The two middle points lie
    // between -7500 and 22500 on each axis.
    m_pathPoints[0] = m_pathPoints[3] = {0.0f, 0.0f, 0.0f};
    for (int i = 1; i <= 2; ++i) {
        m_pathPoints[i].x = 30000.0f * DrawRandom() - 7500.0f;
        m_pathPoints[i].y = 0.0f;
        m_pathPoints[i].z = 30000.0f * DrawRandom() - 7500.0f;
    }
    // Set ahead of the base placement because StartEngineSound measures the distance from it.
    m_position = position;
    StartEngineSound();
    return MobileObject::Place(guid, position, heading, pitch, roll);
}

void TransportShip::Recycle()
{
    // The engine sound loops, so it would play on after the ship has gone unless stopped here.
    if (m_engineSound != -1 && gSoundMan)
        gSoundMan->StopSound(kEngineSound, m_engineSound);
    m_engineSound = -1;
    m_pUpgrade = nullptr;
    MobileObject::Recycle();
}

// A cubic Bezier in x and z; Carry drives the height itself. At t = 0.5 the weights are 0.125,
// 0.375, 0.375 and 0.125, so middle points at x 8000 and 16000 give an offset of 9000.
Vec3 TransportShip::CurveOffset(float t) const
{
    float u = 1.0f - t;
    float b0 = u * u * u, b1 = 3.0f * u * u * t, b2 = 3.0f * u * t * t, b3 = t * t * t;
    const Vec3* p = m_pathPoints;
    return {b0 * p[0].x + b1 * p[1].x + b2 * p[2].x + b3 * p[3].x, 0.0f,
            b0 * p[0].z + b1 * p[1].z + b2 * p[2].z + b3 * p[3].z};
}

void TransportShip::Carry()
{
    // With no controller the ship switches to leaving and does not move this tick. When the
    // controller has cleared its carrier, the leaving sound plays and the ship still makes one
    // last descent step below.
    if (!m_pUpgrade || !m_pUpgrade->m_pCarrier) {
        m_phase = 1;
        m_turnRate = 0;
        float r = DrawRandom();
        // Picks a heading up to half a circle either way: a draw of 0.75 adds 512, so 100 becomes
        // 612.
        m_desiredHeading = int16_t((m_heading - int((r * 360.0f - 180.0f) * -2048.0f / 360.0f)) & kAngleMask);
        if (!m_pUpgrade)
            return;
        if (gSoundMan)
            gSoundMan->PlaySound(kLeaveSound, DistanceSquaredToListener(m_position), 1.0f, 1.0f, 0, 0);
    }
    float t = (m_cruiseHeight - m_position.y) / kDescent;
    // Uses t before it is clamped. The fall holds at 450 a tick until about two thirds of the way,
    // is 280 at t = 0.8 and never drops below 20, so a ship not yet released keeps sinking past
    // the release height.
    m_verticalSpeed = Clamp((1.0f - t) * -1400.0f, -450.0f, -20.0f);
    t = Clamp(t, 0.0f, 1.0f);
    m_position.y += m_verticalSpeed;
    const Vec3 pad = m_pUpgrade->PadPoint();
    const Vec3 offset = CurveOffset(t);
    m_position.x = Clamp(pad.x + offset.x, kEdgeLow, kEdgeHigh);
    m_position.z = Clamp(pad.z + offset.z, kEdgeLow, kEdgeHigh);
}

void TransportShip::Leave()
{
    // The turn rate starts at 0 and has a 1 in 20 chance each tick to grow, up to 3, so the ship
    // eases into its turn.
    if (DrawRandom() * 20.0f < 1.0f)
        m_turnRate = int16_t(m_turnRate + 1);
    m_turnRate = int16_t(m_turnRate < 0 ? 0 : m_turnRate > 3 ? 3 : m_turnRate);
    int heading = m_heading, desired = m_desiredHeading & kAngleMask;
    // Compares plain numbers, not the shorter way round: from 10 to 2040 it turns up through the
    // whole range. A step past the goal makes the reached heading the new goal, which ends the
    // turn instead of swinging back and forth: 100 toward 98 at rate 3 stops at 97.
    if (heading > desired) {
        heading -= m_turnRate;
        if (heading < desired)
            m_desiredHeading = int16_t(heading & kAngleMask);
    } else if (heading < desired) {
        heading += m_turnRate;
        if (heading > desired)
            m_desiredHeading = int16_t(heading & kAngleMask);
    }
    m_heading = uint16_t(heading & kAngleMask);
    // The remaining fall is braked by 0.75 a tick, so from -20 the ship sinks on for 26 ticks
    // before the climb builds by 3.6 a tick up to 450.
    if (m_verticalSpeed >= 0.0f)
        m_verticalSpeed = Clamp(m_verticalSpeed + 3.6f, 0.0f, 450.0f);
    else
        m_verticalSpeed += 0.75f;
    m_position.y += m_verticalSpeed;
}

// Waits until the fall is slower than 200 a tick, then makes the swings, levels the roll and
// finally tips the pitch, one stage after another.
void TransportShip::Rock()
{
    if (m_verticalSpeed <= -200.0f)
        return;
    int roll = Signed(m_roll);
    if (m_rockSwings > 0) {
        bool rising = (m_rockSwings & 1) != 0;
        roll += rising ? 2 : -2;
        // The roll is set exactly to the amplitude, then count and sign change together to keep
        // their parity rule. With three swings of 57 it goes to 57, -57 and 57.
        if (rising ? roll >= m_rockAmplitude : roll <= m_rockAmplitude) {
            roll = m_rockAmplitude;
            m_rockSwings -= 1;
            m_rockAmplitude = int16_t(-m_rockAmplitude);
        }
    } else if (roll != 0) {
        int next = roll > 0 ? roll - 2 : roll + 2;
        // Steps of 2 would jump over zero from an odd roll, so a change of sign counts as level: 1
        // would become -1 and is set to 0.
        roll = (roll > 0) != (next > 0) || next == 0 ? 0 : next;
    } else {
        int pitch = Signed(m_pitch);
        // Lowers the pitch by 3 a tick and stops at -426, about 75 degrees, when it started level.
        if (pitch > -426)
            m_pitch = uint16_t((pitch - 3) & kAngleMask);
    }
    m_roll = uint16_t(roll & kAngleMask);
}

void TransportShip::Move()
{
    // Skips every fourth tick, and leaves the voice alone once it has stopped playing. Climbing at
    // 450 raises the pitch from 0.55 to 1.0.
    if ((gGameTick & 3) != 0 && m_engineSound != -1 && gSoundMan &&
        gSoundMan->IsSoundStillPlaying(kEngineSound, m_engineSound)) {
        float pitch = m_verticalSpeed >= 0.0f ? kEnginePitch + 0.001f * m_verticalSpeed : kEnginePitch;
        gSoundMan->ChangeSoundPitch(kEngineSound, pitch, m_engineSound);
        float d2 = 0.25f * DistanceSquaredToListener(m_position);
        gSoundMan->ChangeSoundVolume(kEngineSound, gSoundMan->DistanceGain(kEngineSound, d2), m_engineSound);
    }
    // The ship leaves the grid before its position changes and returns only after its world points
    // are rebuilt.
    gWorldGrid.Unregister(this);
    if (m_phase == 0) {
        Carry();
    } else {
        Leave();
        // Checked only while leaving. A recycled ship must not be registered again, hence the
        // return. One placed without a controller ends here on its second tick, as its first climb
        // step already lifts it above its starting height.
        if (m_position.y >= m_cruiseHeight) {
            Recycle();
            return;
        }
    }
    Rock();
    UpdateMatrix();
    UpdateWorldPoints();
    gWorldGrid.Register(this);
}

void TransportShip::Save(SaveStream& stream)
{
    MobileObject::Save(stream);
    stream.WriteFloat(m_verticalSpeed).WriteFloat(m_cruiseHeight);
    stream.WriteShort(uint16_t(m_desiredHeading)).WriteShort(uint16_t(m_turnRate)).WriteShort(uint16_t(m_rockAmplitude));
    stream.WriteInt(m_rockSwings).WriteInt(m_phase).WriteInt(m_placementTick);
    for (const Vec3& p : m_pathPoints) {
        const float v[3] = {p.x, p.y, p.z};
        stream.WriteFloats(v, 3);
    }
    // Site 2, pad 3 is stored as 0x00020003. Without a controller, a site or valid numbers, the
    // word stays at no link.
    uint32_t link = kShipNoLink;
    if (m_pUpgrade && m_pUpgrade->m_pSite && m_pUpgrade->m_pSite->m_id >= 0 && m_pUpgrade->m_pad >= 0)
        link = (uint32_t(m_pUpgrade->m_pSite->m_id) << 16) | (uint32_t(m_pUpgrade->m_pad) & 0xFFFF);
    stream.WriteUnsigned(link);
}

int TransportShip::Load(SaveStream& stream)
{
    // Cleared before the base record is read, so a failure there leaves no old link or voice
    // behind.
    m_pUpgrade = nullptr;
    m_engineSound = -1;
    m_radius = kShipRadius;
    if (!MobileObject::Load(stream))
        return 0;
    uint16_t desired = 0, rate = 0, amplitude = 0;
    stream.ReadFloat(&m_verticalSpeed, -450.0f, 450.0f).ReadFloat(&m_cruiseHeight);
    stream.ReadShort(&desired).ReadShort(&rate).ReadShort(&amplitude);
    stream.ReadInt(&m_rockSwings).ReadInt(&m_phase).ReadInt(&m_placementTick);
    for (Vec3& p : m_pathPoints) {
        float v[3] = {};
        stream.ReadFloats(v, 3, -kWorldSize, kWorldSize);
        p = {v[0], v[1], v[2]};
    }
    stream.ReadUnsigned(&m_linkWord);
    m_desiredHeading = int16_t(desired);
    m_turnRate = int16_t(rate);
    m_rockAmplitude = int16_t(amplitude);
    const char* fault = nullptr;
    if (stream.Failed())
        fault = "its fields could not be read";
    else if (m_phase != 0 && m_phase != 1)
        fault = "its phase is neither 0 nor 1";
    else if (m_rockSwings < 0 || m_rockSwings > 3)
        fault = "its swings left lie outside 0..3";
    else if (m_turnRate < 0 || m_turnRate > 3 || desired > kAngleMask)
        fault = "its turn does not fit";
    if (fault) {
        DebugLog("Saved transport ship %u refused: %s\n", unsigned(m_guid), fault);
        m_linkWord = kShipNoLink;
        Recycle();
        return 0;
    }
    // Started last, since it needs the loaded position and a refused ship must not leave a loop
    // playing.
    StartEngineSound();
    return 1;
}

void TransportShip::RelinkAfterLoad()
{
    MobileObject::RelinkAfterLoad();
    uint32_t word = m_linkWord;
    // The word is used up here, so a second relink cannot apply it again.
    m_linkWord = kShipNoLink;
    m_pUpgrade = nullptr;
    if (word == kShipNoLink)
        return;
    int site = int(word >> 16), pad = int(word & 0xFFFF);
    if (!gCitadelSites || site >= gCitadelSiteCount || !gCitadelSites[site] ||
        pad >= gCitadelSites[site]->PadsInUse()) {
        DebugLog("Saved transport ship %u: no site %d pad %d to carry for; it leaves\n", unsigned(m_guid), site, pad);
        // With the link left null, Carry sends the ship away on its next tick if it was still
        // carrying.
        return;
    }
    m_pUpgrade = gCitadelSites[site]->m_pPadUpgrades[pad];
}
