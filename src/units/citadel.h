// Citadel sites: the fixed places of a map where a side settles. A site has a claim
// rectangle on the ground and up to four pads: pad 0 carries the tower, the others the
// buildings a side calls onto the citadel. Claiming raises the tower; calls, sales and
// clearances of the pads make and release their controllers (upgrade.h). Each player keeps
// the sites it owns in a newest-first list headed by an empty site.
#pragma once
#include "platform/newnew.h"
#include "world/maths/util3d.h"

#include <cstdint>

class Player;
class SaveStream;
class Unit;
class Upgrade;
class WorldObject;

// The tower pad and three upgrade pads at the most (saved games hold three kinds a site).
constexpr int kCitadelPads = 4;
constexpr int16_t kEmptySector = -1;   // 0xFFFF: a pad without a structure

// A rectangle of the ground: minimum x, minimum z, maximum x, maximum z in world units.
struct CitadelRect {
    float minX, minZ, maxX, maxZ;
};

// What a pad's structure covers of the tower gun's view: pitches to its base and top, and
// its lowest and highest heading (exchanged when the sector runs across heading 0).
struct PadSector {
    int16_t basePitch, topPitch, lowHeading, highHeading;
};

class CitadelSite : public PoolObject {
public:
    // The empty head of a player's list.
    CitadelSite();
    // A site from map data: it keeps the pad points (pad 0 the tower's; y the terrain height),
    // pad headings and extra rectangles, all from PoolAlloc; a claim value of -1 becomes 5000.
    // More than three upgrade pads are cut to three.
    CitadelSite(int32_t id, int32_t claimValue, const CitadelRect& claim, Vec3* padPoints, uint16_t* padHeadings,
                int16_t upgradePads, CitadelRect* rects, int16_t rectCount);
    // The pads' structures go back to the bank quietly and their controllers are freed.
    ~CitadelSite();
    CitadelSite(const CitadelSite&) = delete;
    CitadelSite& operator=(const CitadelSite&) = delete;

    // 0 cannot pay, 1 the tower already stands, 2 refused, 3 claimed (or sent to the host).
    int16_t Claim(Player* player, int raiseTower);
    // 0 with the free pad written out; 1 no free pad, 2 cannot pay, 3 no tower, 4 the
    // prerequisites missing or the kind not fielded.
    int16_t CheckUpgrade(int16_t kind, int32_t* pad);
    // The local player's request from the head-up display: the call as a command. 0 sent.
    int32_t RequestUpgrade(int16_t kind);
    // 0 called; 1-4 as for the check (4 also for a pad that is missing, occupied or that no
    // structure can be had for); 2 another machine decides; -1 a kind outside 1-12.
    int16_t CallUpgrade(int kind, int32_t pad);
    // The sale: half the price back, the structure teleported out, the pad cleared.
    void RecycleUpgrade(int32_t pad);
    // Empties a pad; the last one leaves the site unowned.
    void ClearPad(int32_t pad);
    void MeasurePadSector(WorldObject* structure, int32_t pad);
    // The owner's tower income while the tower stands, else 0.
    int32_t GetIncome();
    // Every occupied pad's controller steps, pads in order.
    void UpdateUpgrades();
    // The tower flag, the kinds on pads 1-3, then each controller's record.
    void Save(SaveStream& stream);
    // Claims the site for gLoadingPlayer again and calls the saved kinds back (placed at
    // once and unpaid, whatever the game's state), then reads the controllers; 0 refuses
    // the saved game.
    int Load(SaveStream& stream);
    void RelinkUpgrades();

    // The middle of the claim rectangle at the terrain's height there.
    Vec3 GetCentre() const;
    // The pads that exist: 0 .. PadsInUse() - 1.
    int PadsInUse() const;
    bool IsPad(int32_t pad) const { return pad >= 0 && pad < PadsInUse(); }

    int32_t m_id = -1;
    Player* m_owner = nullptr;          // null while unclaimed
    float m_claimLowerX = -1.0f;        // the claim rectangle, world units
    float m_claimLowerZ = -1.0f;
    float m_claimUpperX = -1.0f;
    float m_claimUpperZ = -1.0f;
    int32_t m_claimValue = 5000;        // the energy reserve
    Upgrade* m_pPadUpgrades[kCitadelPads] = {};
    Vec3* m_padPoints = nullptr;        // one per pad; pad 0 is the tower
    uint16_t* m_padHeadings = nullptr;  // one per pad
    int16_t m_padCount = 0;
    int16_t m_occupiedCount = 0;
    float m_padDistances[kCitadelPads] = {};
    PadSector m_padSectors[kCitadelPads];
    CitadelRect* m_pRects = nullptr;    // extra rectangles
    int16_t m_rectCount = 0;
    CitadelRect m_bounds = {-1.0f, -1.0f, -1.0f, -1.0f};
    float m_centreX = 0.0f;
    float m_centreHeight = 0.0f;
    float m_centreZ = 0.0f;
    int32_t m_claimTick = 0;            // 0 while unclaimed
    CitadelSite* m_pNext = nullptr;     // the owner's list
    CitadelSite* m_pPrev = nullptr;
    bool m_ownsArrays = false;          // a site from map data frees its arrays

private:
    // The claim and the calls of a restore, placed at once and unpaid: 0 refuses.
    int RestorePads(int32_t tower, const int32_t kinds[3]);
    void Unlink();
    void LinkInto(Player* player);
};

// A leaving player's sites lose every pad, teleported out, and end unowned.
void RemovePlayerUpgrades(int slot);

// The site whose pad holds the structure (a tower, or a building of types 36..47), or null.
CitadelSite* GetBuildingSite(const WorldObject& building);
