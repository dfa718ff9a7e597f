// The object type codes: one constant per code with a row in the object type table (the
// families 77..79, 80..107, 108..126 and 127..128 by their first code), named after the class
// the object bank makes of the code, and the commander unit's code, which has no row.
#pragma once
#include <cstdint>

constexpr uint8_t kTypeLaserShot = 0;                // LaserShot
constexpr uint8_t kTypeHeatSeekingMissile = 1;       // HeatSeekingMissile
constexpr uint8_t kTypeShrapnelGrenade = 2;          // ShrapnelGrenade
constexpr uint8_t kTypeFlachette = 3;                // FlachetteShot
constexpr uint8_t kTypeHiveMissile = 4;              // HiveMissile
constexpr uint8_t kTypeEnergyShield = 5;             // EnergyShield
constexpr uint8_t kTypeMoleMine = 6;                 // MoleMine
constexpr uint8_t kTypeMineLayer = 7;                // MineLayer
constexpr uint8_t kTypeTacticalNuke = 8;             // TacticalNuke
constexpr uint8_t kTypeTomahawkMissile = 9;          // TomahawkMissile
constexpr uint8_t kTypeStageWeapon = 10;             // StageWeaponShot
constexpr uint8_t kTypeReconProbe = 11;              // ReconProbe
constexpr uint8_t kTypeRemoteHealth = 12;            // remote health: no object
constexpr uint8_t kTypeHelixMissile = 13;            // HelixMissile
constexpr uint8_t kTypeSplineShot = 14;              // SplineShot
constexpr uint8_t kTypeCupidMissile = 15;            // CupidMissile
constexpr uint8_t kTypeMine = 16;                    // Mine
constexpr uint8_t kTypeFlameGunShot = 17;            // FlameGunShot
constexpr uint8_t kTypeDisc = 18;                    // DiscShot
constexpr uint8_t kTypeAnvil = 19;                   // AnvilShot
constexpr uint8_t kTypeMindGun = 20;                 // MindGunShot
constexpr uint8_t kTypeWraith = 21;                  // WraithUnit
constexpr uint8_t kTypeSoldier = 22;                 // Soldier
constexpr uint8_t kTypeHeavyTank = 23;               // TankUnit
constexpr uint8_t kTypeAav = 24;                     // AavUnit
constexpr uint8_t kTypeBomber = 25;                  // BomberUnit
constexpr uint8_t kTypeTurret = 26;                  // Turret
constexpr uint8_t kTypeSamSite = 27;                 // SamSite
constexpr uint8_t kTypeLightTurret = 28;             // LightTurret
constexpr uint8_t kTypeHeavyTurret = 29;             // HeavyTurret
constexpr uint8_t kTypeCitadelTurret = 30;           // CitadelTurret
constexpr uint8_t kTypeConvoyTruck = 31;             // ConvoyTruck
constexpr uint8_t kTypeSoldierBuilding = 32;         // SoldierBuilding
constexpr uint8_t kTypeTankBuilding = 33;            // TankBuilding
constexpr uint8_t kTypeAavBuilding = 34;             // AavBuilding
constexpr uint8_t kTypeBomberBuilding = 35;          // BomberBuilding
constexpr uint8_t kTypeSoldierUpgradeBuilding = 36;  // SoldierUpgradeBuilding
constexpr uint8_t kTypeTankUpgradeBuilding = 37;     // TankUpgradeBuilding
constexpr uint8_t kTypeLightTankUpgradeBuilding = 38;// LightTankUpgradeBuilding
constexpr uint8_t kTypeAavUpgradeBuilding = 39;      // AavUpgradeBuilding
constexpr uint8_t kTypeBomberUpgradeBuilding = 40;   // BomberUpgradeBuilding
constexpr uint8_t kTypeSoldierBoosterBuilding = 41;  // SoldierBoosterBuilding
constexpr uint8_t kTypeTankBoosterBuilding = 42;     // TankBoosterBuilding
constexpr uint8_t kTypeLightTankBoosterBuilding = 43;// LightTankBoosterBuilding
constexpr uint8_t kTypeAavBoosterBuilding = 44;      // AavBoosterBuilding
constexpr uint8_t kTypeBomberBoosterBuilding = 45;   // BomberBoosterBuilding
constexpr uint8_t kTypeEnergyBuilding = 46;          // EnergyBuilding
constexpr uint8_t kTypeBmsLauncher = 47;             // BmsLauncher
constexpr uint8_t kTypeTransportShip = 48;           // TransportShip
constexpr uint8_t kTypeJammer = 49;                  // Jammer
constexpr uint8_t kTypeSwarmLightTank = 50;          // SwarmLightTank
constexpr uint8_t kTypeLightTank = 51;               // PlayerLightTank
constexpr uint8_t kTypeSwarmHeavyTank = 52;          // SwarmHeavyTank
constexpr uint8_t kTypeBallisticMissile = 53;        // BallisticMissile
constexpr uint8_t kTypeExplosion = 54;               // Explosion
constexpr uint8_t kTypeBigExplosion = 55;            // BigExplosion
constexpr uint8_t kTypeSmokeColumn = 56;             // SmokeColumn
constexpr uint8_t kTypeParticleBurst = 57;           // ParticleBurst
constexpr uint8_t kTypeSmokePuff = 58;               // SmokePuff
constexpr uint8_t kTypeFire = 59;                    // FireEffect
constexpr uint8_t kTypeTeleportExplosion = 60;       // TeleportExplosion
constexpr uint8_t kTypeTeleporter = 61;              // Teleporter
constexpr uint8_t kTypeTeleportPad = 62;             // TeleportPad
constexpr uint8_t kTypeGate = 63;                    // Gate
constexpr uint8_t kTypeBomb = 64;                    // BomberBomb
constexpr uint8_t kTypeDebris = 65;                  // DebrisSprite
constexpr uint8_t kTypeWreckage = 66;                // Wreckage
constexpr uint8_t kTypeKsatStrike = 67;              // KsatStrike
constexpr uint8_t kTypeBomberMissile = 68;           // BomberMissile
constexpr uint8_t kTypePowerup = 69;                 // Powerup
constexpr uint8_t kTypeMineCanister = 70;            // MineCanister
constexpr uint8_t kTypeSwarmCollector = 71;          // SwarmCollector
constexpr uint8_t kTypeCollectorMound = 72;          // CollectorMound
constexpr uint8_t kTypeFlash = 73;                   // FlashEffect
constexpr uint8_t kTypeTrackingFlash = 74;           // TrackingFlash
constexpr uint8_t kTypeAnchoredFlash = 75;           // AnchoredFlash
constexpr uint8_t kTypeCheckpoint = 76;              // Checkpoint
constexpr uint8_t kTypeHealthBuilding = 77;          // HealthBuilding (family 77..79)
constexpr uint8_t kTypeNeutralBuilding = 80;         // NonPlayerBuilding (family 80..107)
constexpr uint8_t kTypeScenery = 108;                // Scenery (family 108..126)
constexpr uint8_t kTypeArtifact = 127;               // Artifact (family 127..128)

// The last code of each family.
constexpr uint8_t kTypeHealthBuildingLast = 79;
constexpr uint8_t kTypeNeutralBuildingLast = 107;
constexpr uint8_t kTypeSceneryLast = 126;
constexpr uint8_t kTypeArtifactLast = 128;
constexpr uint8_t kTypeCommander = 254;              // the commander unit: no row, never made by the bank

// The five units a side's unit buildings make (Soldier, TankUnit, AavUnit, BomberUnit,
// PlayerLightTank).
constexpr bool IsPlayerUnitType(int type)
{
    return type == kTypeSoldier || type == kTypeHeavyTank || type == kTypeAav || type == kTypeBomber ||
           type == kTypeLightTank;
}

// The three turrets a citadel's defence tower carries (Turret, SamSite, LightTurret).
constexpr bool IsTowerTurretType(int type) { return type >= kTypeTurret && type <= kTypeLightTurret; }
// The four buildings that make units: soldiers, tanks, AAVs and bombers.
constexpr bool IsUnitBuildingType(int type) { return type >= kTypeSoldierBuilding && type <= kTypeBomberBuilding; }
// The four tanks (TankUnit, SwarmLightTank, PlayerLightTank, SwarmHeavyTank).
constexpr bool IsTankType(int type)
{
    return type == kTypeHeavyTank || type == kTypeSwarmLightTank || type == kTypeLightTank || type == kTypeSwarmHeavyTank;
}
// The two aircraft (AavUnit, BomberUnit).
constexpr bool IsAircraftType(int type) { return type == kTypeAav || type == kTypeBomber; }
// The structures a citadel site raises: its tower gun, the upgrade, booster and energy
// buildings, and the ballistic-missile launcher.
constexpr bool IsCitadelStructureType(int type)
{
    return type == kTypeCitadelTurret || (type >= kTypeSoldierUpgradeBuilding && type <= kTypeBmsLauncher);
}
