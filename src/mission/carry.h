// What the players carry from mission to mission. STAND-IN: the mission start's application
// of the level's start values to the players (no campaign records are carried yet), until the
// campaign player record code is built.
#pragma once

// Each human player: convoy tech level (PLR_CONVOY_TL, 0..4), money, lives, free units, the
// power-up table with its weight total and the power-up ranges from the level settings; more
// than 4 participants turn the rebels and the Imperium's AI off.
void ApplyCampaignCarryState();
