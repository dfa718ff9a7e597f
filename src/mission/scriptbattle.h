// The script actions on the battlefield and on a player's view:
//
//   IMP_GRAB_CITADEL number               the Imperium claims an unowned site
//   SET_NAV_POINT location ON|OFF         a navigation point of the overhead map moved there, or removed
//   UPDATE_NP name variable               a navigation point kept on a named object
//   GOTO_OVERHEAD player, GOTO_CITADEL player, GOTO_PTRI player    the player's view switched
//   FREE_UNITS player type amount         free units for a human player
//   KILLER_SAT player location            a satellite strike dropped
//   NUKE_IT player location               a tactical nuke detonated on the ground
//
// The navigation points are the overhead map's waypoint markers (15 of them). The
// navigation-point and nuke actions tell the other machines of a network game; the others
// send nothing of their own. Every action owns its operands.
#pragma once
#include <cstdint>

#include "mission/scriptaction.h"

class Player;
class ScriptLValue;
class ScriptLocValue;
class ScriptNameRef;
class ScriptPlayerRef;
class ScriptValue;
struct Vec3;

// 1 when the Imperium (in play) claimed the site; 0 for a site outside the map's, one with
// an owner, or a claim refused.
class ImpGrabCitadelAction : public ScriptAction {
public:
    explicit ImpGrabCitadelAction(ScriptValue* number) : m_pNumber(number) {}
    ~ImpGrabCitadelAction() override;
    int32_t Execute() override;
    ScriptValue* m_pNumber;
};

// The point nearest the place within 4096 units is removed; ON then sets one there (in the
// first free slot; none when all 15 are taken).
class SetNavPointAction : public ScriptAction {
public:
    SetNavPointAction(ScriptLocValue* location, int32_t on) : m_pLocation(location), m_on(on) {}
    ~SetNavPointAction() override;
    int32_t Execute() override;
    ScriptLocValue* m_pLocation;
    int32_t m_on;
};

// The variable holds the slot of the point (-1 none, its start): while the object lives the
// point follows it (a free slot taken when it has none); once the object is gone the point
// is freed and the variable is -1 again.
class UpdateNavPointAction : public ScriptAction {
public:
    // The name is bound to the named-object registry here.
    UpdateNavPointAction(ScriptLValue* slot, ScriptNameRef* object);
    ~UpdateNavPointAction() override;
    int32_t Execute() override;
    ScriptLValue* m_pSlot;
    ScriptNameRef* m_pObject;
};

// View kinds of GotoAction.
enum ScriptView : int32_t {
    kViewOverhead = 0,
    kViewCitadel = 1,
    kViewPowerTriangle = 2,   // compiles; switches nothing
};

// A human player in the game with a living Wraith asks for the view (its command); 1.
class GotoAction : public ScriptAction {
public:
    GotoAction(int32_t view, ScriptPlayerRef* player) : m_view(view), m_pPlayer(player) {}
    ~GotoAction() override;
    int32_t Execute() override;
    int32_t m_view;
    ScriptPlayerRef* m_pPlayer;
};

// Adds the amount to a human player's free units of the type (SOLDIER, AI_TANK, AAV, BOMBER,
// PLR_LIGHTTANK) and to its ready units of that call-in: 1. 0 for an amount of 0 or less, a
// player not in the game, and the swarm tanks (SWARM_LIGHTTANK, SWARM_HVYTANK), which
// compile and give nothing.
class FreeUnitsAction : public ScriptAction {
public:
    FreeUnitsAction(ScriptPlayerRef* player, uint8_t type, ScriptValue* amount)
        : m_pPlayer(player), m_type(type), m_pAmount(amount)
    {
    }
    ~FreeUnitsAction() override;
    int32_t Execute() override;
    ScriptPlayerRef* m_pPlayer;
    uint8_t m_type;
    ScriptValue* m_pAmount;
};

// A strike of a player at a place (KILLER_SAT, NUKE_IT); the operands are owned.
class StrikeAction : public ScriptAction {
public:
    StrikeAction(ScriptLocValue* location, ScriptPlayerRef* player) : m_pLocation(location), m_pPlayer(player) {}
    ~StrikeAction() override;
    ScriptLocValue* m_pLocation;
    ScriptPlayerRef* m_pPlayer;

protected:
    // The striking player and the place; false while either is not available.
    bool PlayerAndPlace(Player** player, Vec3* place) const;
};

// The player's satellite strike comes down 10000 above the ground at the place (sound 10): 1.
// 0 when a jammer refuses it (the strike back in the bank, no sound), for a place off the
// map, and without the player or a strike.
class KillerSatAction : public StrikeAction {
public:
    using StrikeAction::StrikeAction;
    int32_t Execute() override;
};

// The player's nuke on the ground at the place: 3 x 3 blasts 4000 apart, sound 168.
class NukeItAction : public StrikeAction {
public:
    using StrikeAction::StrikeAction;
    int32_t Execute() override;
};
