// The players. STAND-IN: the ten slots, the local and ticking players, the few operations
// the world objects call on their owner and what the area pathfinder reads of a player (its
// slot, whether it takes part, where its Wraith is and whether it lives), until the player
// code is built.
#pragma once
#include <cstdint>

struct UnitStats;
class WorldObject;

constexpr int kPlayerSlots = 10;
constexpr int kImperiumSlot = 8;
constexpr int kRebelSlot = 9;

class Player {
public:
    Player() = default;
    explicit Player(int slot) : m_slot(uint16_t(slot)) {}
    virtual ~Player() {}

    // The side's record for the type at its tech level (the generic record when none).
    virtual UnitStats* GetStatsRecord(int type);
    virtual int GetTechLevel(int type);
    virtual void ObjectRecycled(int type) {}

    uint16_t m_slot = 0;
    uint16_t m_colourScheme = 0;
    uint8_t m_colours[4] = {};
    uint8_t m_shadeRemap[8 * 256] = {};   // every model instance of the player draws through it
    int32_t m_techLevels[54] = {};
    int32_t m_active = 0;
    bool m_hasWraith = false;
    float m_wraithX = 0.0f;
    float m_wraithZ = 0.0f;
    int32_t m_wraithHitPoints = 0;
};

class HumanPlayer : public Player {
public:
    explicit HumanPlayer(int slot) : Player(slot) {}
    WorldObject* m_pWraith = nullptr;
};

extern Player* gPlayers[kPlayerSlots];
extern Player* gLocalPlayer;      // always a HumanPlayer
extern Player* gTickingPlayer;    // whose tick operations run now, null between ticks

