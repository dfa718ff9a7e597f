// The demo's defence and building models, each class drawn in a palette row that nothing
// else of the defences level shows:
//   - the defence turrets "ptt1", "sgat1" (gatling), "psa", "ssa", "nsh" (SAM sites), "ppat1",
//     "spat1", "ngh" (anti-missile sites) and "nhs", "nhh", "TBRN" (heavy turrets), in
//     `kDemoTurretRamp`: a squat hull, a turret and a gun, two muzzles on the human gatling
//     and the SAM sites, two wreck pieces each;
//   - the towers' rising body (democitadels.h) in `kDemoTowerRamp`;
//   - the unit buildings "nihb" ... "nbsb" in `kDemoUnitBuildingRamp`;
//   - the boosters "pbbb", "sbbb" and the energy buildings "ppob", "spob" (its vanes turning
//     through frame 80) in `kDemoEnergyRamp`;
//   - the jammer "wt12", the health buildings "rhb1" ... "rhb3" and the neutral buildings
//     "ARDT", "ATEC", "TRDT" (the two towers' dishes turning through frame 5000) in
//     `kDemoFixedBuildingRamp`, a row of unshaded colours.
// Every building has hull faces, aim and fire points and two wreck pieces.
#pragma once
#include "content/archivewriter.h"

namespace kit {

// The palette's ramp rows are few: the turrets take the gate's row and the towers the
// checkpoint markers', neither of which the defences level shows; the unit buildings the
// halls' row and the energy and booster buildings the human tank's, which it does not show
// either.
constexpr int kDemoTurretRamp = 2;
constexpr int kDemoTowerRamp = 3;
constexpr int kDemoUnitBuildingRamp = 8;
constexpr int kDemoEnergyRamp = 12;
constexpr int kDemoFixedBuildingRamp = 10;
// The frames the towers' rise, the energy building's vanes and the sensor towers' dishes
// run through.
constexpr int kDemoTowerRiseFrames = 624;
constexpr int kDemoEnergyFrames = 80;
constexpr int kDemoDishFrames = 5000;

bool AddDemoDefenceModels(ArchiveWriter& game);

}  // namespace kit
