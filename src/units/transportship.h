// The transport ship (type 48). STAND-IN: the ship that carries a structure down to its
// citadel pad: while its controller holds it, it sinks straight down over the pad at a fixed
// speed; let go, it climbs back to its cruise height and goes back to the bank; its saved
// record keeps its site and pad, until the transport ship code is built.
#pragma once
#include <cstdint>

#include "world/objects/mobileobject.h"
#include "world/objects/plainform.h"

class Upgrade;

constexpr float kShipSinkSpeed = 250.0f;
constexpr float kShipCruiseHeight = 70000.0f;

class TransportShip : public PlainFormOf<MobileObject, 48> {
public:
    using PlainFormOf::PlainFormOf;

    void HandleUniverseTick() override;
    // The mobile object's record, then the link word: site << 16 | pad, or -1.
    void Save(SaveStream& stream) override;
    int Load(SaveStream& stream) override;
    // The controller of the saved site and pad, when both exist.
    void RelinkAfterLoad() override;

    Upgrade* m_pUpgrade = nullptr;   // the controller it carries for, null once let go
    float m_verticalSpeed = 0.0f;    // units a tick, up positive
    int32_t m_linkWord = -1;         // between a load and the relink
};
