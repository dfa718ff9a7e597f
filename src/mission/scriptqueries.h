// The script actions that read the world into variables:
//
//   GET_LOCATION HTANK player target [radius]   where the player's Wraith is
//   GET_LOCATION object target [radius]         where the named object is
//   GET_BLDG_LOCATION citadel pad target        where the building on the pad stands
//   GET_BLDG_TYPE citadel pad target            its object type
//
// target is a location variable (an integer variable for GET_BLDG_TYPE); radius, in cells
// (digits only), moves the place to a random point at that distance round the subject, at
// its height. citadel is a site number or an integer variable (checked against the map's
// sites each time), pad an integer expression (0 the tower's). A failed GET_LOCATION clears
// its variable, a failed GET_BLDG_LOCATION leaves it, a failed GET_BLDG_TYPE stores 6969.
#pragma once
#include <cstdint>

#include "mission/scriptaction.h"

class ScriptCitadelIndex;
class ScriptLValue;
class ScriptLocValue;
class ScriptNameRef;
class ScriptPlayerRef;
class ScriptValue;

constexpr int32_t kNoBuildingType = 6969;

class WraithLocationAction : public ScriptAction {
public:
    WraithLocationAction(ScriptPlayerRef* player, ScriptLocValue* target, float radius)
        : m_pPlayer(player), m_pTarget(target), m_radius(radius)
    {
    }
    ~WraithLocationAction() override;
    // 1, or 0 with the variable at (0, 0, 0) when the Wraith is missing or dead or stands on
    // or off the world's edge.
    int32_t Execute() override;
    ScriptPlayerRef* m_pPlayer;
    ScriptLocValue* m_pTarget;
    float m_radius;   // world units
};

class ObjectLocationAction : public ScriptAction {
public:
    ObjectLocationAction(ScriptNameRef* object, ScriptLocValue* target, float radius);
    ~ObjectLocationAction() override;
    // As for the Wraith, of the named object while it is valid.
    int32_t Execute() override;
    ScriptNameRef* m_pObject;
    ScriptLocValue* m_pTarget;
    float m_radius;
};

class BuildingLocationAction : public ScriptAction {
public:
    BuildingLocationAction(ScriptLocValue* target, ScriptCitadelIndex* citadel, ScriptValue* pad)
        : m_pTarget(target), m_pCitadel(citadel), m_pPad(pad)
    {
    }
    ~BuildingLocationAction() override;
    // 1 with the structure's position; 0 (the variable unchanged) for an unowned site, a pad
    // outside the site's or an empty one.
    int32_t Execute() override;
    ScriptLocValue* m_pTarget;
    ScriptCitadelIndex* m_pCitadel;
    ScriptValue* m_pPad;
};

class BuildingTypeAction : public ScriptAction {
public:
    BuildingTypeAction(ScriptLValue* target, ScriptCitadelIndex* citadel, ScriptValue* pad)
        : m_pTarget(target), m_pCitadel(citadel), m_pPad(pad)
    {
    }
    ~BuildingTypeAction() override;
    // 1 with the structure's type code; 0 with kNoBuildingType where the location would fail.
    int32_t Execute() override;
    ScriptLValue* m_pTarget;
    ScriptCitadelIndex* m_pCitadel;
    ScriptValue* m_pPad;
};
