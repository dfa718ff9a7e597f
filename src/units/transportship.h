// The transport ship (type 48): brings a structure a player calls onto a citadel pad down
// from the sky. The pad's controller places it 70000 above the pad with the structure under
// it; it comes down along a curve that swings out and ends over the pad, slowing to 20 a tick
// toward the release height, rocks as it slows, lets the controller release the structure at
// 5000 above the pad, then turns to a new heading and climbs back to its starting height,
// where it goes back to the bank. It carries no weapon and is no target.
#pragma once
#include <cstdint>

#include "world/objects/mobileobject.h"
#include "world/objects/typecodes.h"

class Upgrade;
// The ship's own object flags: mark 0x8, ignored in collisions, never a target, grid layer 1.
constexpr uint32_t kShipObjectFlags = 0x8 | 0x400 | 0x800 | 0x1000000;
constexpr float kShipRadius = 2048.0f;
// The link word of a ship that carries for no controller.
constexpr uint32_t kShipNoLink = 0xFFFFFFFF;

class TransportShip : public MobileObject {
public:
    TransportShip(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
                  Transform* model);
    explicit TransportShip(WorldObject* prototype);

    // The controller sets the link first.
    int Place(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll) override;
    // Engine off, then back to the bank.
    void Recycle() override;
    // The mobile object's record, then the ship's fields and its link word: site << 16 | pad,
    // or 0xFFFFFFFF.
    void Save(SaveStream& stream) override;
    // 0 refuses the saved game: a failed stream, or a phase, swing count or turn rate out of
    // range. The engine sound plays again.
    int Load(SaveStream& stream) override;
    // The link word to the pad's controller; a site or pad that does not exist gives none
    // (the ship then leaves).
    void RelinkAfterLoad() override;
    // One tick: the engine's pitch and volume, the descent on its curve or the climb away,
    // and the rocking.
    void Move() override;

    // The offset of the descent curve at t (0 at the start, 1 at the release height).
    Vec3 CurveOffset(float t) const;

    float m_verticalSpeed = 0.0f;    // units a tick, up positive
    float m_cruiseHeight = 0.0f;     // the height it was placed at
    int16_t m_desiredHeading = 0;
    int16_t m_turnRate = 0;          // 0..3 a tick
    int16_t m_rockAmplitude = 0;     // the roll of the next swing, 50..64 either way
    int32_t m_rockSwings = 0;        // half-swings still to make
    int32_t m_phase = 0;             // 0 carrying, 1 leaving
    int32_t m_placementTick = 0;
    int32_t m_engineSound = -1;
    Upgrade* m_pUpgrade = nullptr;   // the controller it carries for, null once let go
    Vec3 m_pathPoints[4]{};          // the curve's control points, offsets from the pad (x, z)
    uint32_t m_linkWord = kShipNoLink;   // between a load and the relink

private:
    void StartEngineSound();
    void Carry();
    void Leave();
    void Rock();
};
