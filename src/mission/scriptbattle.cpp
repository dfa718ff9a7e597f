// The navigation, view, unit and strike actions: their parsers and what each does.
#include "mission/scriptbattle.h"

#include "mission/map.h"
#include "mission/namedobject.h"
#include "mission/scriptactions.h"
#include "mission/scriptargs.h"
#include "mission/scriptoperand.h"
#include "mission/scriptread.h"
#include "mission/scriptvalue.h"
#include "net/netgame.h"
#include "net/session.h"
#include "platform/debuglog.h"
#include "player/overhead.h"
#include "player/wraith.h"
#include "render/terrainheight.h"
#include "sound/soundman.h"
#include "units/citadel.h"
#include "weapons/explosion.h"
#include "weapons/ksatstrike.h"
#include "world/objects/obbank.h"
#include "world/objects/objtype.h"
#include "world/objects/tickmessage.h"
#include "world/objects/typecodes.h"
#include "world/sides/humanplayer.h"

#include <climits>

namespace {
// Parses and runs the actions that claim citadels, mark navigation points, change a player's view,
// give free units and launch strikes. Each parser steps over its keyword, reads the operands into
// OwnedOperand holders and builds an action that AdoptOperands makes their owner; a failed operand
// frees those already read and yields FailedAction. Execute evaluates the operands afresh on every
// run, so variables may change between runs. In a network game, navigation markers and nukes are
// applied locally and then sent through gNetGame.
constexpr float kStrikeHeight = 10000.0f;
constexpr int16_t kStrikeSound = 10;
constexpr uint16_t kNukeSound = 168;

// The free-unit field of a type FREE_UNITS gives, or -1; the swarm tanks have none.
int FreeUnitKindOf(int type)
{
    switch (type) {
    case kTypeSoldier: return kFreeSoldiers;
    case kTypeHeavyTank: return kFreeHeavyTanks;
    case kTypeAav: return kFreeAavs;
    case kTypeBomber: return kFreeBombers;
    case kTypeLightTank: return kFreeLightTanks;
    default: return -1;
    }
}

bool IsFreeUnitType(int type)
{
    // The swarm tanks pass here although FreeUnitKindOf answers -1 for them: a script naming one
    // compiles, but FreeUnitsAction::Execute stops at the negative kind and gives nothing.
    return FreeUnitKindOf(type) >= 0 || type == kTypeSwarmLightTank || type == kTypeSwarmHeavyTank;
}

// A count that grows by n > 0 and stops at the largest int.
void AddCount(int32_t* count, int32_t n) { *count = *count > INT32_MAX - n ? INT32_MAX : *count + n; }

// Callers use gNetGame straight after this test, so the pointer is part of it.
bool Networked() { return gIsMultiplayer && gNetGame; }

}  // namespace

ImpGrabCitadelAction::~ImpGrabCitadelAction() { delete m_pNumber; }

int32_t ImpGrabCitadelAction::Execute()
{
    int32_t n = 0;
    if (!m_pNumber->GetValue(&n))
        return 0;
    // The number comes from the script, so its range is tested before it indexes gCitadelSites:
    // with 4 sites, 3 is the last one accepted. An empty entry or a site that already has an owner
    // also gives 0.
    Player* imperium = gPlayers[kImperiumSlot];
    if (!imperium || !imperium->m_active || n < 0 || n >= gCitadelSiteCount || !gCitadelSites[n] ||
        gCitadelSites[n]->m_owner)
        return 0;
    // Only an answer of 3 from Claim counts as success; any other makes the action answer 0.
    return gCitadelSites[n]->Claim(imperium, 1) == 3 ? 1 : 0;
}

SetNavPointAction::~SetNavPointAction() { delete m_pLocation; }

int32_t SetNavPointAction::Execute()
{
    Vec3 v{};
    if (!m_pLocation->GetValue(&v))
        return 0;
    // The nearest marker goes for ON as well as OFF, so ON replaces a marker instead of adding
    // one. Removing after placing could take away the new marker.
    RemoveNearestWaypointMarker(v.x, v.z);
    if (m_on == 1)
        SetWaypointMarker(v.x, v.z, -1);
    // OFF is sent too, since the other side has to drop its marker as well.
    if (Networked())
        gNetGame->SendNavPoint(m_on, v);
    return 1;
}

UpdateNavPointAction::UpdateNavPointAction(ScriptLValue* slot, ScriptNameRef* object)
    : m_pSlot(slot), m_pObject(object)
{
    // The name is resolved once, when the action is built during parsing; Execute then only asks
    // for the reference.
    m_pObject->Resolve(kScriptNameObject);
}

UpdateNavPointAction::~UpdateNavPointAction()
{
    delete m_pSlot;
    delete m_pObject;
}

// The script's variable carries the marker's number from one run to the next, with -1 for no
// marker. It should hold -1 before the first run, because any other number is taken for an
// existing marker.
int32_t UpdateNavPointAction::Execute()
{
    NamedObjectRef* r = m_pObject->GetObjectRef();
    if (!r)
        return 0;
    int32_t* storage = m_pSlot->GetAddress();
    if (!storage)
        return 0;
    // The old number goes in and the answer is stored back, so repeated runs move the marker along
    // with the object.
    if (r->IsValid()) {
        *storage = SetWaypointMarker(r->object->m_position.x, r->object->m_position.z, *storage);
        if (Networked())
            gNetGame->SendNavMarker(*storage, r->name);
        return 1;
    }
    // Once the object is no longer valid, the marker is cleared and its number sent before the
    // variable becomes -1; resetting it first would lose the number both calls need. Later runs
    // find -1 and change nothing.
    if (*storage != -1) {
        ClearWaypointMarker(*storage);
        if (Networked())
            gNetGame->SendNavMarker(*storage, r->name);
        *storage = -1;
    }
    return 1;
}

GotoAction::~GotoAction() { delete m_pPlayer; }

int32_t GotoAction::Execute()
{
    // A missing player, or one without a Wraith that has hit points, is passed over quietly; the
    // answer is 1 either way. The view is not switched here but requested through a tick message
    // to the player.
    HumanPlayer* p = m_pPlayer->GetHumanPlayer();
    if (p && p->m_inGame && p->m_pWraith && p->m_pWraith->m_hitPoints != 0) {
        if (m_view == kViewOverhead)
            p->SendTick(PLAYER_JUMP_TO_OVERHEAD);
        else if (m_view == kViewCitadel)
            p->SendTick(PLAYER_LEAVE_TANK);
    }
    return 1;
}

FreeUnitsAction::~FreeUnitsAction()
{
    delete m_pPlayer;
    delete m_pAmount;
}

int32_t FreeUnitsAction::Execute()
{
    HumanPlayer* p = m_pPlayer->GetHumanPlayer();
    if (!p || !p->m_active || !p->m_inGame)
        return 0;
    int32_t n = 0;
    // Refusing 0 and negative amounts also keeps AddCount's precondition: INT32_MAX - n would
    // overflow for a negative n.
    if (!m_pAmount->GetValue(&n) || n <= 0)
        return 0;
    int kind = FreeUnitKindOf(m_type);
    if (kind < 0)
        return 0;
    // A unit the player calls in is taken from the bank then: a type the mission never made
    // a prototype of would end the program there.
    int16_t variant = int16_t(p->GetStat(m_type, 3, 0));
    // Tested before either count changes, so a refused type leaves the player's counts as they
    // were.
    if (!CanTakeObject(m_type, variant)) {
        DebugLog("Script line %d: FREE_UNITS: no prototype of type %d (variant %d) was made for the mission\n",
                 m_line, int(m_type), int(variant));
        return 0;
    }
    // The sum stops at the limit: 2147483640 plus 10 becomes 2147483647 instead of wrapping to a
    // negative count.
    AddCount(&p->m_freeUnits[kind], n);
    // Not every type need have a ready count; the range test keeps such a slot from indexing
    // outside m_readyUnits.
    int ready = gObjectTypes[m_type].freeUnitSlot;
    if (ready >= 0 && ready < kReadyUnitCounts)
        AddCount(&p->m_readyUnits[ready], n);
    return 1;
}

StrikeAction::~StrikeAction()
{
    delete m_pLocation;
    delete m_pPlayer;
}

// The place is evaluated only when there is a player. On false the place may be unset, so callers
// must return without using it.
bool StrikeAction::PlayerAndPlace(Player** player, Vec3* place) const
{
    *player = m_pPlayer->GetPlayer();
    return *player && m_pLocation->GetValue(place);
}

int32_t KillerSatAction::Execute()
{
    Player* p = nullptr;
    Vec3 v{};
    if (!PlayerAndPlace(&p, &v))
        return 0;
    // Nothing can stand off the map: the strike would end the game.
    if (!(v.x >= 0.0f && v.x < kWorldSize && v.z >= 0.0f && v.z < kWorldSize))
        return 0;
    // Asked before TakeObject, which must not be called for a type without a prototype.
    if (!CanTakeObject(kTypeKsatStrike, 0)) {
        DebugLog("Script line %d: KILLER_SAT: no satellite strike was made for the mission\n", m_line);
        return 0;
    }
    // The place's own height is dropped: the strike starts 10000 units above the ground, so ground
    // at 300 gives 10300. The map test comes first, so the terrain is only asked about places on
    // the map.
    v.y = GetTerrainHeight(v.x, v.z) + kStrikeHeight;
    auto* strike = static_cast<KsatStrike*>(static_cast<WorldObject*>(TakeObject(kTypeKsatStrike, 0)));
    if (!strike)
        return 0;
    // The player receives the strike only after it has been placed; on failure it goes back to the
    // bank, or the taken object would be lost.
    if (!strike->TryPlace(p->NewGlobalGuid(), v)) {
        strike->Recycle();   // back at the front of the bank's free list
        return 0;
    }
    p->AddObject(strike);
    // Sound is optional: without a sound manager the strike still counts as launched.
    if (gSoundMan)
        gSoundMan->PlaySound(kStrikeSound, DistanceSquaredToListener(v), 1.0f, 0.0f, 0, 0);
    return 1;
}

int32_t NukeItAction::Execute()
{
    Player* p = nullptr;
    Vec3 v{};
    if (!PlayerAndPlace(&p, &v))
        return 0;
    // The blast is set on the ground, whatever height the location gave. The same adjusted place
    // is sent below, with the player's slot number, since a pointer means nothing on another
    // machine.
    v.y = GetTerrainHeight(v.x, v.z);
    DetonateNuke(p, v, kNukeSound);
    if (Networked())
        gNetGame->SendNuke(p->m_slot, v);
    return 1;
}

// ---- the parsers ----

namespace {

// GOTO_OVERHEAD, GOTO_CITADEL and GOTO_PTRI: the keyword and a player.
ScriptAction* ParseGoto(const char* keyword, int32_t view)
{
    NextScriptToken();
    OwnedOperand<ScriptPlayerRef> player(ReadActionPlayer(keyword));
    if (!player)
        return FailedAction();
    // The action gets plain pointers while the holder still owns them; AdoptOperands releases the
    // holder only if the action was made, so nothing leaks or is freed twice.
    return AdoptOperands(new GotoAction(view, player.get()), player);
}

// KILLER_SAT and NUKE_IT: the keyword, a player and a place.
template <typename Action>
ScriptAction* ParseStrike(const char* keyword)
{
    NextScriptToken();
    OwnedOperand<ScriptPlayerRef> player(ReadActionPlayer(keyword));
    if (!player)
        return FailedAction();
    OwnedOperand<ScriptLocValue> location(ReadActionLocation(keyword));
    if (!location)
        return FailedAction();
    // The script gives the player first and the place second, but the constructor takes them the
    // other way round.
    return AdoptOperands(new Action(location.get(), player.get()), location, player);
}

}  // namespace

ScriptAction* ParseImpGrabCitadel()
{
    NextScriptToken();
    OwnedOperand<ScriptValue> number(ReadActionValue("IMP_GRAB_CITADEL"));
    if (!number)
        return FailedAction();
    return AdoptOperands(new ImpGrabCitadelAction(number.get()), number);
}

ScriptAction* ParseSetNavPoint()
{
    NextScriptToken();
    OwnedOperand<ScriptLocValue> location(ReadActionLocation("SET_NAV_POINT"));
    if (!location)
        return FailedAction();
    int32_t on = 0;
    // ON or OFF is stepped over only after both tests, so the error can quote the wrong word.
    if (ScriptTokenIs("ON")) {
        on = 1;
    } else if (!ScriptTokenIs("OFF")) {
        ScriptLineError("SET_NAV_POINT: ON or OFF expected, found \"%s\"", gScriptToken);
        return FailedAction();
    }
    NextScriptToken();
    return AdoptOperands(new SetNavPointAction(location.get(), on), location);
}

ScriptAction* ParseUpdateNp()
{
    NextScriptToken();
    // No shared reader exists for object names, so the count is saved and the error worded here in
    // the same way.
    int32_t errors = ScriptErrorCount();
    OwnedOperand<ScriptNameRef> object(ParseObjectRef());
    if (!object) {
        FailScriptOperand(errors, "UPDATE_NP needs an object's name, found \"%s\"", gScriptToken);
        return FailedAction();
    }
    OwnedOperand<ScriptLValue> slot(ReadActionIntVariable("UPDATE_NP"));
    if (!slot)
        return FailedAction();
    return AdoptOperands(new UpdateNavPointAction(slot.get(), object.get()), slot, object);
}

ScriptAction* ParseGotoOverhead() { return ParseGoto("GOTO_OVERHEAD", kViewOverhead); }
ScriptAction* ParseGotoCitadel() { return ParseGoto("GOTO_CITADEL", kViewCitadel); }
ScriptAction* ParseGotoPtri() { return ParseGoto("GOTO_PTRI", kViewPowerTriangle); }

ScriptAction* ParseFreeUnits()
{
    NextScriptToken();
    OwnedOperand<ScriptPlayerRef> player(ReadActionPlayer("FREE_UNITS"));
    if (!player)
        return FailedAction();
    int type = ReadActionObjectType("FREE_UNITS");
    if (type < 0)
        return FailedAction();
    // Checked before the amount is read. The type's token has already been passed, so the message
    // takes the name from the type table.
    if (!IsFreeUnitType(type)) {
        ScriptLineError("FREE_UNITS: %s is no unit that can be given free", gObjectTypes[type].settingsKey);
        return FailedAction();
    }
    OwnedOperand<ScriptValue> amount(ReadActionValue("FREE_UNITS"));
    if (!amount)
        return FailedAction();
    return AdoptOperands(new FreeUnitsAction(player.get(), uint8_t(type), amount.get()), player, amount);
}

ScriptAction* ParseKillerSat() { return ParseStrike<KillerSatAction>("KILLER_SAT"); }
ScriptAction* ParseNukeIt() { return ParseStrike<NukeItAction>("NUKE_IT"); }
