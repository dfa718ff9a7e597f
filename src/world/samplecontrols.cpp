// The local player's controls of a frame. STAND-IN: no command is sent, until the player
// command code is built.
#include "world/player.h"

void Player::SampleControls(int32_t) {}
