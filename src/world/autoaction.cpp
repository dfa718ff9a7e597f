// The automatic call-in and the random power-up drops of the human player's update.
// STAND-IN: the automatic action stays "none" and no power-up is dropped, until the
// automatic call-in and power-up code is built.
#include "world/humanplayer.h"

void HumanPlayer::UpdateAutoAction() { m_autoAction = 0; }

void HumanPlayer::UpdatePowerUpDrop() {}
