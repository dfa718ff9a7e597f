// The conditions of the mission scripts: the parser and what each condition tests.
#include "mission/scriptcond.h"

#include "mission/map.h"
#include "mission/namedobject.h"
#include "mission/scriptoperand.h"
#include "mission/scriptread.h"
#include "mission/scriptvalue.h"
#include "net/session.h"
#include "player/input.h"
#include "player/wraith.h"
#include "units/citadel.h"
#include "units/citadelturret.h"
#include "units/pathlines.h"
#include "units/upgrade.h"
#include "world/objects/typecodes.h"
#include "world/objects/worldrules.h"
#include "world/sides/citadelplayer.h"
#include "world/sides/humanplayer.h"

#include <cstring>
#include <memory>

namespace {
// Compared for equality with the turret's raise step, so a turret at step 29 does not yet count.
constexpr int32_t kTowerFullyRaised = 30;


// The radius of a distance value in cells, squared; false when the value is not available.
bool RadiusSquared(ScriptValue* distance, float* out)
{
    int32_t d = 0;
    if (!distance->GetValue(&d))
        return false;
    // A cell is 512 units wide: a distance of 4 gives a radius of 2048 and 4194304 squared.
    // Squaring drops the sign, so -4 means the same as 4; with 0 only the very same position is
    // close.
    float r = float(d) * 512.0f;
    *out = r * r;
    return true;
}

// Squared like the radius, which spares a square root. The height counts here: points 300 apart in
// x and 400 in height give 250000, while DistanceSquaredGround gives 90000.
float DistanceSquared3(const Vec3& a, const Vec3& b)
{
    float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

float DistanceSquaredGround(const Vec3& a, const Vec3& b)
{
    float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

// The object of a name operand when its record is valid.
WorldObject* ValidObject(ScriptNameRef* name)
{
    // A record can outlast its object, so the pointer is handed out only after IsValid; callers
    // use it for the one test and do not keep it.
    NamedObjectRef* r = name->GetObjectRef();
    return r && r->IsValid() ? r->object : nullptr;
}

// The Wraith of the human player when it has hit points left.
WraithUnit* LiveWraith(ScriptPlayerRef* player)
{
    HumanPlayer* p = player->GetHumanPlayer();
    WraithUnit* w = p ? p->m_pWraith : nullptr;
    // A missing player, a player without a Wraith and a Wraith at 0 hit points or below all give
    // null, so the callers need one test only.
    return w && w->m_hitPoints > 0 ? w : nullptr;
}

// The kinds build on each other: the first passes for every site, kTowerStanding needs an upgrade
// on pad 0, and the remaining kind also needs that upgrade's structure to be a fully raised
// citadel turret.
bool MeetsTowerKind(const CitadelSite* site, int32_t kind)
{
    if (kind == kTowerNotNeeded)
        return true;
    Upgrade* tower = site->m_pPadUpgrades[0];
    if (!tower)
        return false;
    if (kind == kTowerStanding)
        return true;
    WorldObject* structure = tower->GetStructure();
    // The type is compared before the cast, because static_cast checks nothing and m_raiseStep
    // exists only in a turret.
    return structure && structure->m_type == kTypeCitadelTurret &&
           static_cast<CitadelTurret*>(structure)->m_raiseStep == kTowerFullyRaised;
}

// A value operand: null after an error (noted here when the value parser said nothing).
ScriptValue* ReadValue(const char* keyword)
{
    int32_t errors = ScriptErrorCount();
    ScriptValue* v = ParseValue();
    if (!v)
        FailScriptOperand(errors, "%s needs a value, found \"%s\"", keyword, gScriptToken);
    return v;
}

// Holds an operand while the rest of the form is read, so an early return frees it. release() then
// passes it to the condition, whose destructor deletes it.
template <typename T>
using Owned = std::unique_ptr<T>;

// An error gives a real node, not null, so the conditions around it have a child they can evaluate
// and delete.
ScriptCondition* Failed() { return new ErrorCondition; }

// AND / OR "(" condition condition ")" and NOT "(" condition ")", the keyword consumed.
ScriptCondition* ParseLogic(const char* keyword, int operands)
{
    if (!ScriptTokenIs("(")) {
        ScriptLineError("\"(\" expected after %s, found \"%s\"", keyword, gScriptToken);
        return Failed();
    }
    NextScriptToken();
    // Two statements, so the first condition is read before the second; nothing separates them in
    // the script. For NOT the second stays null.
    Owned<ScriptCondition> first(ParseCondition());
    Owned<ScriptCondition> second(operands == 2 ? ParseCondition() : nullptr);
    if (!ScriptTokenIs(")")) {
        ScriptLineError("\")\" expected to close %s, found \"%s\"", keyword, gScriptToken);
        return Failed();
    }
    NextScriptToken();
    if (!first || (operands == 2 && !second))
        return Failed();
    if (operands == 1)
        return new NotCondition(first.release());
    // The one-operand form has left already, so whatever is not AND here is OR.
    if (strcmp(keyword, "AND") == 0)
        return new AndCondition(first.release(), second.release());
    return new OrCondition(first.release(), second.release());
}

ScriptCondition* ParseClose()
{
    // HTANK right after CLOSE selects the Wraith form, so an object of that name cannot stand
    // first in the plain form.
    if (ScriptTokenIs("HTANK")) {
        NextScriptToken();
        Owned<ScriptPlayerRef> player(ParseExplicitPlayer());
        if (!player)
            return Failed();
        Owned<ScriptNameRef> object(ParseObjectRef());
        if (!object)
            return Failed();
        Owned<ScriptValue> distance(ReadValue("CLOSE HTANK"));
        if (!distance)
            return Failed();
        // Read as player, object, distance, but passed with the object first.
        return new WraithCloseToObjectCondition(object.release(), player.release(), distance.release());
    }
    Owned<ScriptNameRef> first(ParseObjectRef());
    if (!first)
        return Failed();
    Owned<ScriptNameRef> second(ParseObjectRef());
    if (!second)
        return Failed();
    Owned<ScriptValue> distance(ReadValue("CLOSE"));
    if (!distance)
        return Failed();
    return new ObjectsCloseCondition(first.release(), second.release(), distance.release());
}

ScriptCondition* ParseClosePoint()
{
    // Remembered because the token moves on at once, while the two player forms read the same
    // operands and part only at the end.
    bool wraith = ScriptTokenIs("HTANK");
    if (wraith || ScriptTokenIs("RECONS")) {
        NextScriptToken();
        Owned<ScriptPlayerRef> player(ParseExplicitPlayer());
        if (!player)
            return Failed();
        Owned<ScriptLocValue> location(ParseLocation());
        if (!location)
            return Failed();
        Owned<ScriptValue> distance(ReadValue("CLOSE_PT"));
        if (!distance)
            return Failed();
        if (wraith)
            return new WraithCloseToPointCondition(player.release(), location.release(), distance.release());
        return new ReconCloseToPointCondition(player.release(), location.release(), distance.release());
    }
    // No keyword matched, so the current token must itself name the object; it has not been
    // consumed.
    Owned<ScriptNameRef> object(ParseObjectRef());
    if (!object)
        return Failed();
    Owned<ScriptLocValue> location(ParseLocation());
    if (!location)
        return Failed();
    Owned<ScriptValue> distance(ReadValue("CLOSE_PT"));
    if (!distance)
        return Failed();
    return new ObjectCloseToPointCondition(object.release(), location.release(), distance.release());
}

ScriptCondition* ParseCitadelOwned(int32_t towerKind)
{
    Owned<ScriptPlayerRef> player(ParseExplicitPlayer());
    if (!player)
        return Failed();
    // A plain pointer will do: once it is set, no return comes before the condition takes it over.
    ScriptCitadelIndex* index = nullptr;
    // ALL is the starting mode, so its branch below only consumes the word.
    int32_t mode = kSiteAll;
    if (ScriptTokenIs("ANY")) {
        NextScriptToken();
        mode = kSiteAny;
    } else if (ScriptTokenIs("ALL")) {
        NextScriptToken();
    } else {
        int32_t errors = ScriptErrorCount();
        // A variable is tried before a number. A digit counts only if this attempt noted no error,
        // so a faulty variable is not read again as a constant.
        ScriptLValue* variable = ParseIntLValue();
        if (variable) {
            index = new CitadelIndexVar(variable);
            mode = kSiteByIndex;
        } else if (IsScriptDigit(gScriptToken[0]) && ScriptErrorCount() == errors) {
            // The number is taken from the token before the step to the next one, which replaces
            // gScriptToken.
            index = new CitadelIndexConst(ScriptInteger(gScriptToken));
            mode = kSiteByIndex;
            NextScriptToken();
        } else {
            // The condition stands all the same, over all sites.
            FailScriptOperand(errors, "ANY, ALL or a citadel number expected, found \"%s\"", gScriptToken);
        }
        if (mode == kSiteByIndex && !index)
            mode = kSiteAll;
    }
    return new CitadelOwnedCondition(index, towerKind, player.release(), mode);
}

ScriptCondition* ParsePlayerProps()
{
    // The position in this table is passed on as the property number, so the order must match the
    // kProp values that Evaluate switches on.
    static const char* const kProperties[] = {"IN_GAME", "IN_OVERHEAD_MAP", "IN_CITADEL", "IN_POWER_TRI"};
    Owned<ScriptPlayerRef> player(ParseExplicitPlayer());
    if (!player)
        return Failed();
    for (int32_t i = 0; i < 4; ++i)
        if (ScriptTokenIs(kProperties[i])) {
            NextScriptToken();
            return new PlayerPropsCondition(player.release(), i);
        }
    ScriptLineError("unknown player property \"%s\"", gScriptToken);
    return Failed();
}

// Serves each condition whose only operand is a name. It does not care what the name stands for:
// the condition's constructor binds it, GateUpCondition to a gate line and the others to an
// object. The cast gives both arms of the choice one type.
template <typename Condition>
ScriptCondition* ParseObjectTest()
{
    ScriptNameRef* object = ParseObjectRef();
    return object ? static_cast<ScriptCondition*>(new Condition(object)) : Failed();
}

template <typename Condition>
ScriptCondition* ParsePlayerTest()
{
    ScriptPlayerRef* player = ParseExplicitPlayer();
    return player ? static_cast<ScriptCondition*>(new Condition(player)) : Failed();
}

ScriptCondition* ParseVblTest()
{
    Owned<ScriptValue> left(ReadValue("VBL_TEST"));
    if (!left)
        return Failed();
    int32_t comparison = 0;
    // The comparison stays the current token until the step below. Its number, 0 to 5, is the one
    // VblTestCondition switches on.
    if (!ParseCompareOp(gScriptToken, &comparison))
        return Failed();
    NextScriptToken();
    Owned<ScriptValue> right(ReadValue("VBL_TEST"));
    if (!right)
        return Failed();
    return new VblTestCondition(left.release(), right.release(), comparison);
}

ScriptCondition* ParseConditionForm()
{
    if (ScriptTokenIs("(")) {
        NextScriptToken();
        ScriptCondition* inner = ParseCondition();
        // A missing ")" is noted, but the inner condition is still returned.
        if (!ScriptTokenIs(")"))
            ScriptLineError("\")\" expected after the condition, found \"%s\"", gScriptToken);
        NextScriptToken();
        return inner;
    }
    static const char* const kLogic[] = {"AND", "OR", "NOT"};
    // Index 2 is NOT, the one form here with a single operand.
    for (int i = 0; i < 3; ++i)
        if (ScriptTokenIs(kLogic[i])) {
            NextScriptToken();
            return ParseLogic(kLogic[i], i == 2 ? 1 : 2);
        }
    // The index is passed on as the tower kind, so this order must follow the kinds that
    // MeetsTowerKind tells apart.
    static const char* const kOwned[] = {"CITADEL_OWNED", "CITADEL_OWNED_W_TOWER", "CITADEL_OWNED_W_STRG_TOWER"};
    for (int32_t kind = 0; kind < 3; ++kind)
        if (ScriptTokenIs(kOwned[kind])) {
            NextScriptToken();
            return ParseCitadelOwned(kind);
        }
    struct Form {
        const char* keyword;
        ScriptCondition* (*parse)();
    };
    // CLOSE stands before CLOSE_PT, which works only while ScriptTokenIs compares whole tokens; a
    // prefix match would send CLOSE_PT to the wrong parser.
    static const Form kForms[] = {
        {"CLOSE", ParseClose},
        {"CLOSE_PT", ParseClosePoint},
        {"PLAYER_PROPS", ParsePlayerProps},
        {"IS_ALIVE", ParseObjectTest<IsAliveCondition>},
        {"LIVED_AND_DIED", ParseObjectTest<LivedAndDiedCondition>},
        {"DIED_WELL", ParseObjectTest<DiedWellCondition>},
        {"DIED_VIOLENT", ParseObjectTest<DiedViolentCondition>},
        {"GATE_UP", ParseObjectTest<GateUpCondition>},
        {"ONLY_I_SURVIVE", ParsePlayerTest<OnlyISurviveCondition>},
        {"PLAYER_HAS_UNITS", ParsePlayerTest<PlayerHasUnitsCondition>},
        {"VBL_TEST", ParseVblTest},
    };
    for (const Form& f : kForms)
        if (ScriptTokenIs(f.keyword)) {
            // The keyword is consumed here, so the parsers in the table start on their first
            // operand, unlike the action parsers, which step past their keyword themselves.
            NextScriptToken();
            return f.parse();
        }
    ScriptLineError("Expected token indicating start of Condition, found token \"%s\"", gScriptToken);
    return Failed();
}

}  // namespace

// Each node deletes its children, so deleting the root frees the whole tree.
AndCondition::~AndCondition()
{
    delete m_pFirst;
    delete m_pSecond;
}

// The second condition is not evaluated when the first answers 0, so a random number in it is then
// not drawn. Evaluating both, or swapping them, would change the draws that follow.
int AndCondition::Evaluate() { return m_pFirst->Evaluate() && m_pSecond->Evaluate() ? 1 : 0; }

OrCondition::~OrCondition()
{
    delete m_pFirst;
    delete m_pSecond;
}

// Here the second is skipped once the first holds, with the same effect on random draws.
int OrCondition::Evaluate() { return m_pFirst->Evaluate() || m_pSecond->Evaluate() ? 1 : 0; }

NotCondition::~NotCondition() { delete m_pCondition; }

// A condition also answers 0 when an operand is not available, and NOT turns that into 1: NOT of
// IS_ALIVE holds for a name that has no record at all.
int NotCondition::Evaluate() { return m_pCondition->Evaluate() ? 0 : 1; }

ObjectsCloseCondition::ObjectsCloseCondition(ScriptNameRef* first, ScriptNameRef* second, ScriptValue* distance)
    : m_pFirst(first), m_pSecond(second), m_pDistance(distance)
{
    // Bound once, when the script is read; Evaluate then only asks the names for their records.
    m_pFirst->Resolve(kScriptNameObject);
    m_pSecond->Resolve(kScriptNameObject);
}

ObjectsCloseCondition::~ObjectsCloseCondition()
{
    delete m_pFirst;
    delete m_pSecond;
    delete m_pDistance;
}

int ObjectsCloseCondition::Evaluate()
{
    // The operands are read in their order (a distance that draws a random number draws it
    // only when both names have records); validity is tested once all are read.
    NamedObjectRef* a = m_pFirst->GetObjectRef();
    NamedObjectRef* b = a ? m_pSecond->GetObjectRef() : nullptr;
    float r2 = 0.0f;
    if (!b || !RadiusSquared(m_pDistance, &r2) || !a->IsValid() || !b->IsValid())
        return 0;
    // The height counts, and the limit itself is inside: with a distance of 2, objects exactly
    // 1024 units apart are close.
    return DistanceSquared3(a->object->m_position, b->object->m_position) <= r2 ? 1 : 0;
}

WraithCloseToObjectCondition::WraithCloseToObjectCondition(ScriptNameRef* object, ScriptPlayerRef* player,
                                                           ScriptValue* distance)
    : m_pObject(object), m_pPlayer(player), m_pDistance(distance)
{
    m_pObject->Resolve(kScriptNameObject);
}

WraithCloseToObjectCondition::~WraithCloseToObjectCondition()
{
    delete m_pObject;
    delete m_pPlayer;
    delete m_pDistance;
}

int WraithCloseToObjectCondition::Evaluate()
{
    // Player, object, distance in that order; then the Wraith's life and the object's
    // validity.
    HumanPlayer* p = m_pPlayer->GetHumanPlayer();
    NamedObjectRef* r = p ? m_pObject->GetObjectRef() : nullptr;
    float r2 = 0.0f;
    if (!r || !RadiusSquared(m_pDistance, &r2))
        return 0;
    // r is set only when p is, so the test of r above also covers p.
    WraithUnit* w = p->m_pWraith;
    if (!w || w->m_hitPoints <= 0 || !r->IsValid())
        return 0;
    return DistanceSquared3(w->m_position, r->object->m_position) <= r2 ? 1 : 0;
}

CloseToPointCondition::CloseToPointCondition(ScriptLocValue* location, ScriptValue* distance)
    : m_pLocation(location), m_pDistance(distance)
{
}

// Frees the two operands the point conditions share; each derived class deletes only the one it
// adds.
CloseToPointCondition::~CloseToPointCondition()
{
    delete m_pLocation;
    delete m_pDistance;
}

bool CloseToPointCondition::PointAndRadius(Vec3* point, float* radiusSquared) const
{
    // The place is read first, and without it the distance is not read, which keeps the order of
    // random draws fixed for all three point conditions.
    return m_pLocation->GetValue(point) && RadiusSquared(m_pDistance, radiusSquared);
}

ObjectCloseToPointCondition::ObjectCloseToPointCondition(ScriptNameRef* object, ScriptLocValue* location,
                                                         ScriptValue* distance)
    : CloseToPointCondition(location, distance), m_pObject(object)
{
    m_pObject->Resolve(kScriptNameObject);
}

ObjectCloseToPointCondition::~ObjectCloseToPointCondition() { delete m_pObject; }

int ObjectCloseToPointCondition::Evaluate()
{
    Vec3 point{};
    float r2 = 0.0f;
    if (!PointAndRadius(&point, &r2))
        return 0;
    // Looked up after the place and the distance, so those are read even when the object is gone.
    WorldObject* o = ValidObject(m_pObject);
    // Measured on the ground: an object high above the point is as close as one standing on it.
    return o && DistanceSquaredGround(o->m_position, point) <= r2 ? 1 : 0;
}

WraithCloseToPointCondition::WraithCloseToPointCondition(ScriptPlayerRef* player, ScriptLocValue* location,
                                                         ScriptValue* distance)
    : CloseToPointCondition(location, distance), m_pPlayer(player)
{
}

WraithCloseToPointCondition::~WraithCloseToPointCondition() { delete m_pPlayer; }

int WraithCloseToPointCondition::Evaluate()
{
    Vec3 point{};
    float r2 = 0.0f;
    if (!PointAndRadius(&point, &r2))
        return 0;
    // The Wraith is looked up anew at each evaluation, so one that has died, or been replaced,
    // since the last test is judged as it is now.
    WraithUnit* w = LiveWraith(m_pPlayer);
    return w && DistanceSquaredGround(w->m_position, point) <= r2 ? 1 : 0;
}

ReconCloseToPointCondition::ReconCloseToPointCondition(ScriptPlayerRef* player, ScriptLocValue* location,
                                                       ScriptValue* distance)
    : CloseToPointCondition(location, distance), m_pPlayer(player)
{
}

ReconCloseToPointCondition::~ReconCloseToPointCondition() { delete m_pPlayer; }

int ReconCloseToPointCondition::Evaluate()
{
    Vec3 point{};
    float r2 = 0.0f;
    if (!PointAndRadius(&point, &r2))
        return 0;
    HumanPlayer* p = m_pPlayer->GetHumanPlayer();
    if (!p)
        return 0;
    // The recon probes are among the movers that are neither units nor jammers.
    for (const WorldObject* o = p->m_listA.m_pOwnerNext; o; o = o->m_pOwnerNext)
        if (o->m_type == kTypeReconProbe && DistanceSquaredGround(o->m_position, point) <= r2)
            return 1;
    // Reached with an empty list too. One probe in range is enough for 1; their number does not
    // matter.
    return 0;
}

CitadelOwnedCondition::~CitadelOwnedCondition()
{
    delete m_pIndex;
    delete m_pPlayer;
}

// The player is needed in all three modes, so a missing one answers 0 before a site or the index
// is looked at.
int CitadelOwnedCondition::Evaluate()
{
    Player* p = m_pPlayer->GetPlayer();
    if (!p)
        return 0;
    if (m_siteMode == kSiteAll) {
        // One failing site settles it, and an empty slot below the count fails as well. On a map
        // with no sites the loop does not run and the answer is 1.
        for (int32_t i = 0; i < gCitadelSiteCount; ++i) {
            const CitadelSite* s = gCitadelSites[i];
            if (!s || s->m_owner != p || !MeetsTowerKind(s, m_towerKind))
                return 0;
        }
        return 1;
    }
    if (m_siteMode == kSiteAny) {
        // Only a citadel player has a list of claimed sites. The rebel slot is ruled out before
        // the conversion, so ANY answers 0 for it.
        CitadelPlayer* c = p->m_slot != kRebelSlot ? AsCitadelPlayer(p) : nullptr;
        if (!c)
            return 0;
        // Walks the player's own list, not the whole map; ownership needs no further test, only
        // the tower.
        for (const CitadelSite* s = c->m_claimedCitadels.m_pNext; s; s = s->m_pNext)
            if (MeetsTowerKind(s, m_towerKind))
                return 1;
        return 0;
    }
    int32_t n = 0;
    // The index is read in this mode only, so a variable or constant without a value answers 0.
    if (!m_pIndex || !m_pIndex->GetValue(&n))
        return 0;
    const CitadelSite* s = gCitadelSites[n];
    return s && s->m_owner == p && MeetsTowerKind(s, m_towerKind) ? 1 : 0;
}

PlayerPropsCondition::~PlayerPropsCondition() { delete m_pPlayer; }

int PlayerPropsCondition::Evaluate()
{
    // A player who is not human, or not there, answers 0 for each property.
    HumanPlayer* p = m_pPlayer->GetHumanPlayer();
    if (!p)
        return 0;
    switch (m_property) {
    case kPropInGame: return p->m_inGame ? 1 : 0;
    case kPropInOverheadMap: return p->m_inOverheadMap ? 1 : 0;
    // Being in the citadel means steering a citadel turret; there is no flag of its own for it.
    case kPropInCitadel: return p->m_pControlledVehicle && p->m_pControlledVehicle->m_type == kTypeCitadelTurret;
    case kPropInPowerTriangle:
        // gInputMode describes this machine's input only, so the question has an answer for the
        // local player alone, and in a network game it is 0 for everyone.
        return !gIsMultiplayer && p == gLocalPlayer && (gInputMode == 5 || gInputMode == 6) ? 1 : 0;
    default: return 0;
    }
}

IsAliveCondition::IsAliveCondition(ScriptNameRef* object) : m_pObject(object) { m_pObject->Resolve(kScriptNameObject); }
IsAliveCondition::~IsAliveCondition() { delete m_pObject; }
// Answers 0 both for an object that has died and for one that never appeared;
// LivedAndDiedCondition tells these apart.
int IsAliveCondition::Evaluate() { return ValidObject(m_pObject) ? 1 : 0; }

PlayerHasUnitsCondition::~PlayerHasUnitsCondition() { delete m_pPlayer; }

int PlayerHasUnitsCondition::Evaluate()
{
    Player* p = m_pPlayer->GetPlayer();
    return p && p->HasForces() ? 1 : 0;
}

OnlyISurviveCondition::~OnlyISurviveCondition() { delete m_pPlayer; }

int OnlyISurviveCondition::Evaluate()
{
    Player* p = m_pPlayer->GetPlayer();
    // Without this test a player who is not there would pass the loop and could count as the
    // survivor.
    if (!p)
        return 0;
    // Allies count as others, so an ally with forces gives 0. The player's own forces are not
    // tested: when nobody else has any, the answer is 1 even if the player has none.
    for (Player* other : gPlayers)
        if (other && other != p && other->m_active && other->HasForces())
            return 0;
    return 1;
}

LivedAndDiedCondition::LivedAndDiedCondition(ScriptNameRef* object) : m_pObject(object)
{
    m_pObject->Resolve(kScriptNameObject);
}

LivedAndDiedCondition::~LivedAndDiedCondition() { delete m_pObject; }

int LivedAndDiedCondition::Evaluate()
{
    const NamedObjectRef* r = m_pObject->GetObjectRef();
    // A guid of 0 means the name never had an object. After that it is dead when the pointer is
    // null or now leads to an object with another guid: a record of 57 gives 0 while the object
    // carries 57, and 1 once it carries 90.
    return r && r->guid != 0 && (!r->object || r->object->m_guid != r->guid) ? 1 : 0;
}

DiedWellCondition::DiedWellCondition(ScriptNameRef* object) : m_pObject(object) { m_pObject->Resolve(kScriptNameObject); }
DiedWellCondition::~DiedWellCondition() { delete m_pObject; }

int DiedWellCondition::Evaluate()
{
    const NamedObjectRef* r = m_pObject->GetObjectRef();
    // Needs the teleport flag and an object whose guid no longer matches; with a null object the
    // answer is 0 even if the flag is set.
    return r && r->object && r->object->m_guid != r->guid && (r->flags & kNamedObjectLeftByTeleport) ? 1 : 0;
}

DiedViolentCondition::DiedViolentCondition(ScriptNameRef* object) : m_pObject(object)
{
    m_pObject->Resolve(kScriptNameObject);
}

DiedViolentCondition::~DiedViolentCondition() { delete m_pObject; }

int DiedViolentCondition::Evaluate()
{
    const NamedObjectRef* r = m_pObject->GetObjectRef();
    // The flag that DiedWellCondition requires rules this one out, so the two cannot both hold for
    // one record.
    if (!r || (r->flags & kNamedObjectLeftByTeleport))
        return 0;
    return (r->object && r->object->m_guid != r->guid) || (!r->object && r->guid != 0) ? 1 : 0;
}

GateUpCondition::GateUpCondition(ScriptNameRef* gateLine) : m_pGateLine(gateLine)
{
    // Bound as a gate line, not as an object, to match the GetGateLine call in Evaluate.
    m_pGateLine->Resolve(kScriptNameGateLine);
}

GateUpCondition::~GateUpCondition() { delete m_pGateLine; }

int GateUpCondition::Evaluate()
{
    const GateLine* line = m_pGateLine->GetGateLine();
    // Each state but 0 counts as up; a name without a gate line counts as down.
    return line && line->m_state != 0 ? 1 : 0;
}

VblTestCondition::~VblTestCondition()
{
    delete m_pLeft;
    delete m_pRight;
}

int VblTestCondition::Evaluate()
{
    int32_t a = 0, b = 0;
    // The left value is read first, and the right one only if the left is there. A missing value
    // answers 0 for every comparison, so a test and its opposite can both fail.
    if (!m_pLeft->GetValue(&a) || !m_pRight->GetValue(&b))
        return 0;
    switch (m_comparison) {
    case 0: return a == b;
    case 1: return a < b;
    case 2: return a > b;
    case 3: return a <= b;
    case 4: return a >= b;
    case 5: {
        // Slots in the low six bits; the table has ten of them.
        int row = a & 63, column = b & 63;
        // The mask leaves 0 to 63, also for negative numbers, so the bound is still needed: 66
        // becomes 2 and is looked up, while -1 becomes 63 and answers 0.
        return row < kPlayerSlots && column < kPlayerSlots && IsAllied(row, column) ? 1 : 0;
    }
    default: return 0;
    }
}

ScriptCondition* ParseCondition()
{
    // This function and the form parsers call each other for nested conditions, so the depth
    // follows the script text. A refused level reads nothing and ends the recursion there.
    ScriptCondition* condition = EnterScriptNesting() ? ParseConditionForm() : nullptr;
    // Called whether or not the level was granted, so each enter has its leave.
    LeaveScriptNesting();
    // Callers get a node in every case; AND, OR and NOT evaluate their children without a null
    // test and rely on this.
    return condition ? condition : new ErrorCondition;
}
