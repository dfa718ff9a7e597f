// A citadel of the map. STAND-IN: the fields the pathfinders, the players, units and the map
// reader read and fill, the site made from map data, the claim into a player's newest-first
// list, the upgrade call the map makes (noted, no structure made), the sale of an upgrade
// (noted), the per-tick update and income, the saved pad state, and the site a building
// stands on, until the citadel site code is built.
#pragma once
#include "platform/newnew.h"
#include "world/util3d.h"

#include <cstdint>

class Player;
class SaveStream;
class Unit;
class Upgrade;
class WorldObject;

constexpr int kCitadelPads = 8;   // upgrade slots the stand-in keeps per site

// A rectangle of the ground: minimum x, minimum z, maximum x, maximum z in world units.
struct CitadelRect {
    float minX, minZ, maxX, maxZ;
};

class CitadelSite : public PoolObject {
public:
    CitadelSite() = default;
    // A site from map data: it keeps the pad points (pad 0 the tower's; y the terrain height),
    // pad headings and extra rectangles, all from PoolAlloc; a claim value of -1 becomes 5000.
    CitadelSite(int32_t id, int32_t claimValue, const CitadelRect& claim, Vec3* padPoints, uint16_t* padHeadings,
                int16_t upgradePads, CitadelRect* rects, int16_t rectCount);
    ~CitadelSite();
    CitadelSite(const CitadelSite&) = delete;
    CitadelSite& operator=(const CitadelSite&) = delete;

    // Claims the site for a human player or the Imperium: it leaves any list, takes the
    // player as owner and the game tick as claim tick, and goes right after the head of
    // the player's list. 2 when another player owns it, else 1. The stand-in raises no tower.
    int Claim(Player* player, int raiseTower);
    // Calls an upgrade kind (1..12) onto a pad: the stand-in notes the kind on the pad and
    // makes no structure. 0, -1 for a kind outside 1..12, 4 for a pad the site does not have.
    int16_t CallUpgrade(int kind, int32_t pad);
    // Sells the upgrade on the pad back (refund and removal): the stand-in notes the pad.
    void RecycleUpgrade(int32_t pad);
    int32_t m_recycledPads = 0;   // bit p set once pad p was sold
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
    int32_t m_claimValue = 5000;        // the energy reserve
    uint16_t* m_padHeadings = nullptr;  // one per pad
    CitadelRect* m_pRects = nullptr;    // extra rectangles
    int16_t m_rectCount = 0;
    int16_t m_calledKinds[kCitadelPads] = {};   // the kinds the map called onto the pads
    int32_t m_claimTick = 0;            // 0 while unclaimed
    int16_t m_padCount = 0;
    Vec3* m_padPoints = nullptr;        // one per pad; pad 0 is the tower
    Upgrade* m_pPadUpgrades[kCitadelPads] = {};   // pad 0's structure is the citadel turret
    CitadelSite* m_pNext = nullptr;     // the owner's claimed-citadels list
    CitadelSite* m_pPrev = nullptr;
    bool m_ownsArrays = false;          // a site from map data frees its arrays
};

// The site whose pad holds the building (a citadel turret, type 30, or a building of types
// 36..47), or null.
CitadelSite* GetBuildingSite(const WorldObject& building);
// The unit the building's citadel-site records name, whose calm ticks a hit resets; none
// in the stand-in.
Unit* GetBuildingSiteUnit(const WorldObject& building);
