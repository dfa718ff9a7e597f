// The centre view rectangle: the game view of the current display mode, which the message
// boxes, the drags and the interface sounds' panning of that mode are laid out in.
#pragma once

// Recomputes the centre view rectangle of the current display mode: the whole screen of
// the mode. The mode switch of a mission and every camera switch call it.
void SetCentreViewRect();
