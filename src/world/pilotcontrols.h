// Vehicle controls. STAND-IN: the pause clock's step that tells the local vehicles the
// game paused, until the player and vehicle-control code is built.
#pragma once

// Issues command 19 to the local Wraith and command 27 to the vehicle the local player
// drives, each when it has hit points left.
void IssuePauseCommands();
