// The players. STAND-IN: the ten slots, the local and ticking players, the few operations
// the world objects call on their owner (GUIDs, object hand-over and the look-up by GUID
// among them), what the area pathfinder reads of a player (its slot, whether it takes part,
// where its Wraith is and whether it lives) and what the proximity grid reads of a human
// player (in game, camera subject, class counters) and what units read of one (remembered
// target, claimed citadels), until the player code is built.
#pragma once
#include <cstdint>

#include "units/citadel.h"
#include "world/worldobject.h"

struct UnitStats;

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
    // The object of this player's lists that holds the GUID, or null.
    virtual WorldObject* FindObject(uint32_t guid) { return nullptr; }
    // A new GUID of this player that only this machine uses.
    uint32_t NewLocalGuid();
    // Takes an object into the player's objects.
    virtual void AddObject(WorldObject* object);
    // Attribute i (0..21) of the side's record of a type, base or upgraded half.
    virtual int32_t GetStat(int type, int index, int upgraded);
    // A new shared GUID of this player.
    uint32_t NewGlobalGuid();
    // A unit of the type is near this human player's own tank, and one of another side.
    virtual void ChargeCommandPoints(int type) {}
    virtual void CountForeignUnitNearby(int type) {}
    bool IsHuman() const { return m_slot < 8; }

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
    uint32_t m_localGuidCounter = 0x2000000;
    uint32_t m_sharedGuidCounter = 1;
    int32_t m_convoyCount = 0;
    int32_t m_addedObjects = 0;
    WorldObject* m_pLastAdded = nullptr;
};

class HumanPlayer : public Player {
public:
    explicit HumanPlayer(int slot) : Player(slot) {}
    WorldObject* m_pWraith = nullptr;
    int32_t m_inGame = 0;
    WorldObject* m_pCameraSubject = nullptr;
    int32_t m_classCounters[3] = {};   // other sides' soldiers, tanks and AAVs near the subject this tick
    WorldObject* m_pRememberedTarget = nullptr;   // the head-up display target the player last sent
    uint32_t m_rememberedTargetGuid = 0;
    CitadelSite m_claimedCitadels;                // head: its next link is the first claimed

    // The remembered target exists and still holds the remembered GUID.
    bool IsTargetValid() const
    {
        return m_pRememberedTarget && m_pRememberedTarget->m_guid == m_rememberedTargetGuid;
    }
};

extern Player* gPlayers[kPlayerSlots];
extern Player* gLocalPlayer;      // always a HumanPlayer
extern Player* gTickingPlayer;    // whose tick operations run now, null between ticks

