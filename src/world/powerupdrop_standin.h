// Power-up drops. STAND-IN: a player's drop of a power-up round its Wraith and the switch
// that marks a drop as made by a weapon, until the power-up drops are built. It makes
// nothing; it keeps the last request and answers what it is set to answer.
#pragma once
#include <cstdint>

class Player;
class WorldObject;

// Set while a weapon asks for a drop: in a network game only the machine running the
// owner's team makes it.
extern int32_t gNoRemotePowerUps;

struct PowerUpDropCall {
    Player* player;
    int32_t falling;
    int32_t spread;        // angle units, centred on the Wraith's heading plus turret yaw
    float nearest;
    float farthest;
    int32_t kind;
    int32_t amount;
    int32_t noRemote;      // gNoRemotePowerUps during the call
};
extern PowerUpDropCall gLastPowerUpDrop;
extern int32_t gPowerUpDropCalls;
extern WorldObject* gPowerUpDropAnswer;   // what a drop answers (null: none was made)

// One power-up of the kind and amount round the player's Wraith; the power-up, or null
// when none was made.
WorldObject* DropPowerUps(Player* player, int32_t falling, int32_t spread, float nearest, float farthest,
                          int32_t kind, int32_t amount);
