// The block that the two sides holding citadels (the human players and the Imperium) add to
// the player base: standing buildings counted by building kind, money, and the list of the
// citadels the side has claimed, with the operations that work on them.
#pragma once
#include <cstdint>

#include "units/citadel.h"
#include "world/sides/player.h"

// Building kinds, the index of the building counts (the citadel upgrade kinds).
enum BuildingKind : int {
    kKindCitadelTurret = 0,       // type 30, the tower on pad 0
    kKindInfantryUpgrade = 1,     // 36
    kKindTankUpgrade = 2,         // 37
    kKindAavUpgrade = 3,          // 39
    kKindBomberUpgrade = 4,       // 40
    kKindBmsLauncher = 5,         // 47
    kKindInfantryBooster = 6,     // 41
    kKindTankBooster = 7,         // 42
    kKindAavBooster = 8,          // 44
    kKindBomberBooster = 9,       // 45
    kKindEnergy = 10,             // 46
    kKindLightTankUpgrade = 11,   // 38
    kKindLightTankBooster = 12,   // 43
    kBuildingKinds = 13,
};

// The building type of each building kind.
extern const uint8_t gBuildingKindTypes[kBuildingKinds];

class CitadelPlayer : public Player {
public:
    explicit CitadelPlayer(int slot) : Player(slot) {}
    // The claimed sites keep their state and leave the list.
    ~CitadelPlayer() override;
    // Empties the list of claimed sites; each keeps its state.
    void LetGoOfCitadels();
    // After a restore, once every object is back: the pads' controllers find theirs again.
    void RelinkClaimedCitadels();

    // money + amount; counted as received.
    void AddMoney(int32_t amount) override;
    void SetMoney(int32_t amount) override { m_money = amount; }
    // Hands the amount to every upgrade of the kind on the claimed citadels (list order, pads
    // in order), each answering what it did not take; stops as soon as nothing is left.
    void FeedUpgrades(uint8_t kind, float amount) override;
    // The booster count serving a unit type (22, 23, 24, 25, 51); 0 for any other type.
    int CountBoosters(int unitType) override;
    // Building types from the building counts; other types as the base.
    int CountObjectsOfType(int type) override;

    // Building count of a kind + 1 (a citadel upgrade's building stands) and - 1 (recycled).
    void CountBuilding(int16_t kind);
    void UncountBuilding(int16_t kind);
    // Whether the buildings a citadel upgrade kind needs are standing.
    bool HasPrereqs(int16_t kind) const;
    // What an upgrade kind needs, as the head-up display shows it.
    static const char* GetPrereqText(int16_t kind);
    // The part of MakePrototypes both sides share: the base prototypes, the counts cleared,
    // the transport ship, the citadel turret and the buildings the side fields.
    void MakeBasePrototypes();
    // Money, the claimed citadels' ids, the base record, then each claimed citadel's record
    // from the last id to the first.
    void SaveWithCitadels(SaveStream& stream);
    // Reads what SaveWithCitadels wrote. Refused (0): a failed stream, a count or id that does
    // not fit the map's citadels, an id listed twice, or a record that does not load.
    int LoadWithCitadels(SaveStream& stream);

    // The per-tick step of the upgrade on every pad of every claimed citadel.
    void ThinkCitadelUpgrades();
    // Every claimed citadel's UpdateUpgrades, in list order.
    void UpdateClaimedCitadels();
    // The first building of a claimed citadel's upgrades that holds the GUID, or null.
    WorldObject* FindCitadelObject(uint32_t guid);
    int CountClaimedCitadels() const;

    int32_t m_buildingCounts[kBuildingKinds] = {};
    int32_t m_money = 0;
    CitadelSite m_claimedCitadels;   // head: its next link is the first claimed citadel
};

// The citadel block of a player of slot 0..8, or null (the rebels hold no citadels).
CitadelPlayer* AsCitadelPlayer(Player* player);
