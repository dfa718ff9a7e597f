// Ground shadows. STAND-IN: the round shadow drawn on the ground, until the shadow and glow
// quads are built.
#pragma once

// Queues a round ground shadow of the radius at the position; nothing here.
void DrawGroundShadow(const float position[3], float radius);
