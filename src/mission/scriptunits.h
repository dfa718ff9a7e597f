// The script actions that bring objects into the battle and take them out of it:
//
//   CREATE_UNIT name player type location YAW ( degrees ) link spare
//   CREATE_FALLING_PU name player inner outer kind amount   (inner, outer: cells from the Wraith)
//   CREATE_FIXED_PU name player location kind amount
//   DESTROY_UNIT name
//   REMOVE_UNIT name
//
// CREATE_UNIT makes one live object under a name: while the name's object lives it makes
// nothing. The object comes in by teleport at the place or, when the place is taken, on a
// ring round it, and exists on this machine only (a local GUID). The power-up actions give
// the newest power-up the name. DESTROY_UNIT blows the object up (DIED_VIOLENT), REMOVE_UNIT
// teleports it away (DIED_WELL). Every action owns its operands.
#pragma once
#include <cstdint>

#include "mission/scriptaction.h"
#include "world/maths/util3d.h"

class Player;
class ScriptLocValue;
class ScriptNameRef;
class ScriptPlayerRef;
class ScriptValue;
class WorldObject;

// A YAW in degrees as a heading: degrees x 5.688889 in single precision, truncated, masked to
// 0-2047 (90 is 512, -90 is 1536, 360 is 0).
uint16_t ScriptYawHeading(float degrees);

class CreateUnitAction : public ScriptAction {
public:
    // Binds the three names and makes the prototype the object will be taken from where
    // play could not make it: unit-production buildings (32-35, in the variant the rebels'
    // statistics give), health buildings (77-79), neutral buildings (80-107), scenery
    // (108-126) and artifacts (127-128).
    CreateUnitAction(ScriptNameRef* name, ScriptPlayerRef* player, uint8_t type, ScriptLocValue* location,
                     uint16_t heading, ScriptNameRef* link, ScriptNameRef* spare);
    ~CreateUnitAction() override;
    // 1 when the object was made and is coming in; 0 (nothing changed) when the place is off
    // the map's open square, the name's object still lives, the player or the object is
    // missing (in play also a prototype the mission never made), no spot was found or a
    // jammer refused the teleport.
    int32_t Execute() override;

    ScriptPlayerRef* m_pPlayer;
    ScriptLocValue* m_pLocation;
    uint8_t m_type;
    uint16_t m_heading;
    ScriptNameRef* m_pName;
    ScriptNameRef* m_pLink;
    ScriptNameRef* m_pSpare;   // read and kept; the action never uses it

private:
    // The point, or a ring candidate round it, where the object may stand; false when none.
    bool FindSpot(WorldObject* object, const Vec3& requested, Vec3* spot);
};

// Both power-up keywords. The name is rebound to each new power-up; earlier ones stay in
// the world unnamed.
class CreatePowerUpAction : public ScriptAction {
public:
    // The falling form has no location; inner and outer are world units. A kind other than
    // PU_RANDOM (-1) has its model loaded here, never in play.
    CreatePowerUpAction(ScriptPlayerRef* player, int32_t fixed, ScriptLocValue* location, float inner, float outer,
                        int32_t kind, ScriptValue* amount, ScriptNameRef* name);
    ~CreatePowerUpAction() override;
    // 1 when a power-up was made here (the name then follows it) or the request went to the
    // machine that runs the player; 0 when nothing was made: a missing operand or player, a
    // place off the map, no draw from the player's table, a dead Wraith or no free spot.
    int32_t Execute() override;

    ScriptPlayerRef* m_pPlayer;
    int32_t m_fixed;
    ScriptLocValue* m_pLocation;   // null in the falling form
    float m_inner;
    float m_outer;
    int32_t m_kind;
    ScriptValue* m_pAmount;
    ScriptNameRef* m_pName;
};

// The named object is destroyed with its explosion and goes back to the bank at once. 0
// unless the name's object is valid.
class DestroyUnitAction : public ScriptAction {
public:
    explicit DestroyUnitAction(ScriptNameRef* name);
    ~DestroyUnitAction() override;
    int32_t Execute() override;
    ScriptNameRef* m_pName;
};

// The named object leaves through a teleport of its owner; in a network game the others
// are told it is gone (not for a Wraith). 0 unless the object is valid and not already
// leaving.
class RemoveUnitAction : public ScriptAction {
public:
    explicit RemoveUnitAction(ScriptNameRef* name);
    ~RemoveUnitAction() override;
    int32_t Execute() override;
    ScriptNameRef* m_pName;
};
