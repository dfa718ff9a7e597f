// Explosions. STAND-IN: the option that spares the explosion's own side, the kind byte
// damage code reads, the explosion and big explosion as the object bank makes them (on a
// billboard model), and the blast's start operation with the fields the damage rules read,
// until the explosion code is built.
#pragma once
#include <cstdint>

#include "world/mobileobject.h"

class BillboardModel;
class WorldObject;

// 1 when the explosion (type 54) spares the objects of its own owner slot; no explosions
// exist yet, so 0.
int ExplosionSparesOwnSide(const WorldObject& explosion);
// The kind byte of an explosion (type 54); 0 here.
uint8_t ExplosionKindByte(const WorldObject& explosion);

// Type 54.
class Explosion : public MobileObject {
public:
    Explosion() { m_type = 54; }
    explicit Explosion(BillboardModel* model);
    explicit Explosion(WorldObject* prototype) : MobileObject(prototype) {}

    // Starts the blast with an art kind (0..7) or a sequence; the stand-in keeps what it is
    // given: GUID, position, parent, the source's type, art, the two display sizes, damage
    // and its kind, radius, the flags byte, smoke type and the crater schedule.
    void StartWithArt(uint32_t guid, Vec3* position, WorldObject* parent, uint8_t sourceType, uint16_t art,
                      float size, float secondSize, int32_t damage, uint32_t damageKind, float radius,
                      uint8_t flags, uint32_t smokeType, int16_t craterInterval, float craterDepth,
                      int16_t craterRadius);

    WorldObject* m_pAttachedTo = nullptr;   // the object the blast rides on, or null
    int32_t m_damage = 0;          // dealt once to everything touched
    uint32_t m_damageKind = 0;     // row of the damage multiplier table
    uint8_t m_sourceType = 0;      // type of what caused the blast (21: the Wraith)
    uint8_t m_options = 0;         // bit 0 on the ground, bit 1 spares the owner, bit 2 no smoke
    uint16_t m_art = 0;
    float m_sizes[2] = {};
    float m_blastRadius = 0;
    int16_t m_craterRadius = -1;
};

// Type 55.
class BigExplosion : public MobileObject {
public:
    explicit BigExplosion(BillboardModel* model);
    explicit BigExplosion(WorldObject* prototype) : MobileObject(prototype) {}
};
