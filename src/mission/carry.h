// What the players carry from mission to mission. STAND-IN: the mission start's application
// of the level's start values to the players (no campaign records are carried yet) and the
// clearing of the carried state, counted, until the campaign player record code is built.
#pragma once

// Each human player: convoy tech level (PLR_CONVOY_TL, 0..4), money, lives, free units, the
// power-up table with its weight total and the power-up ranges from the level settings; more
// than 4 participants turn the rebels and the Imperium's AI off.
void ApplyCampaignCarryState();

// Marks the carried records, game values and computer sides' tech levels unset; the
// stand-in counts the calls.
void ClearCampaignCarryState();
extern int gCarryStateClears;
