// A citadel of the map. STAND-IN: the fields the pathfinders, the players and units read,
// the claim into a player's newest-first list, the per-tick update and income, the saved
// pad state, and the site a building stands on, until the citadel site code is built.
#pragma once
#include "world/util3d.h"

#include <cstdint>

class Player;
class SaveStream;
class Unit;
class Upgrade;
class WorldObject;

constexpr int kCitadelPads = 8;   // upgrade slots the stand-in keeps per site

class CitadelSite {
public:
    // Claims the site for a human player or the Imperium: it leaves any list, takes the
    // player as owner and the game tick as claim tick, and goes right after the head of
    // the player's list. 2 when another player owns it, else 1. The stand-in raises no tower.
    int Claim(Player* player, int raiseTower);
    // Each pad's upgrade runs its update, pads in order.
    void UpdateUpgrades();
    // The owner's income statistic of the citadel turret while pad 0 holds the tower, else 0.
    int32_t GetIncome();
    // The pad state: whether pad 0 is occupied and the kinds on pads 1..3.
    void Save(SaveStream& stream);
    // Reads it back and claims the site for gLoadingPlayer again; 0 when the stream failed
    // or no player is being restored.
    int Load(SaveStream& stream);
    // The middle of the claim rectangle (height 0).
    Vec3 GetCentre() const;
    // Pads that can be walked: the pad count within the stand-in's slots.
    int PadsInUse() const;

    int32_t m_id = -1;
    Player* m_owner = nullptr;          // null while unclaimed
    float m_claimLowerX = 0.0f;         // the claim rectangle, world units
    float m_claimLowerZ = 0.0f;
    float m_claimUpperX = 0.0f;
    float m_claimUpperZ = 0.0f;
    int32_t m_claimTick = 0;            // 0 while unclaimed
    int16_t m_padCount = 0;
    Vec3* m_padPoints = nullptr;        // one per pad; pad 0 is the tower
    Upgrade* m_pPadUpgrades[kCitadelPads] = {};   // pad 0's structure is the citadel turret
    CitadelSite* m_pNext = nullptr;     // the owner's claimed-citadels list
    CitadelSite* m_pPrev = nullptr;
};

// The site whose pad holds the building (a citadel turret, type 30, or a building of types
// 36..47), or null.
CitadelSite* GetBuildingSite(const WorldObject& building);
// The unit the building's citadel-site records name, whose calm ticks a hit resets; none
// in the stand-in.
Unit* GetBuildingSiteUnit(const WorldObject& building);
