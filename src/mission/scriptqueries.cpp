// The location and building query actions: their parsers and what each reads.
#include "mission/scriptqueries.h"

#include "mission/map.h"
#include "mission/namedobject.h"
#include "mission/scriptactions.h"
#include "mission/scriptargs.h"
#include "mission/scriptoperand.h"
#include "mission/scriptread.h"
#include "mission/scriptvalue.h"
#include "player/wraith.h"
#include "units/citadel.h"
#include "units/upgrade.h"
#include "world/maths/worldrandom.h"
#include "world/sides/humanplayer.h"

namespace {

// Writes the subject's place, moved out to the radius, into the variable: 1; or clears the
// variable and 0 when there is no subject, no variable, or the subject is on or past the
// world's edge.
int32_t StoreLocation(const WorldObject* subject, ScriptLocValue* target, float radius)
{
    // A target without an address, such as a list element out of range, receives nothing: its
    // Clear has no point to reset either, and only the 0 tells of the failure.
    Vec3* storage = target->GetAddress();
    // The tests are written as "not inside", so a coordinate that is not a number is refused as
    // well. Exactly 0 and exactly kWorldSize count as outside.
    if (!storage || !subject || !(subject->m_position.x > 0.0f && subject->m_position.x < kWorldSize) ||
        !(subject->m_position.z > 0.0f && subject->m_position.z < kWorldSize)) {
        target->Clear();
        return 0;
    }
    // The height is the subject's own, not that of the ground at the chosen point.
    storage->y = subject->m_position.y;
    float x = 0.0f, z = 0.0f;
    RandomPointOnRing(subject->m_position.x, subject->m_position.z, radius, &x, &z);
    storage->x = x;
    storage->z = z;
    return 1;
}

// The structure on the pad of an owned site of the map, or null.
WorldObject* PadStructure(ScriptCitadelIndex* citadel, ScriptValue* pad)
{
    int32_t c = 0, p = 0;
    // A value from GetValue has passed InRange, so it can index gCitadelSites without another
    // check.
    if (!citadel->GetValue(&c))
        return nullptr;
    CitadelSite* site = gCitadelSites[c];
    // The pad expression is evaluated only once the site is known to be owned. The pad must lie
    // below both the site's own count and the general limit kCitadelPads.
    if (!site || !site->m_owner || !pad->GetValue(&p) || p < 0 || p >= site->m_padCount || p >= kCitadelPads)
        return nullptr;
    Upgrade* upgrade = site->m_pPadUpgrades[p];
    return upgrade ? upgrade->GetStructure() : nullptr;
}

// The optional radius after a location's target: digits read as cells, else 0 and the
// token left.
bool ReadRadius(float* radius)
{
    *radius = 0.0f;
    // Anything but a digit is a success with radius 0, and the token stays for whoever parses
    // next.
    return !IsScriptDigit(gScriptToken[0]) || ReadActionCells("GET_LOCATION", false, radius);
}

// The citadel and the pad of both building queries; false after an error.
bool ReadPad(const char* keyword, OwnedOperand<ScriptCitadelIndex>* citadel, OwnedOperand<ScriptValue>* pad)
{
    NextScriptToken();
    // ParseCitadelIndex reports its own errors, so a bare false is enough here.
    citadel->reset(ParseCitadelIndex());
    if (!*citadel)
        return false;
    pad->reset(ReadActionValue(keyword));
    return *pad != nullptr;
}

}  // namespace

// The action owns both operands; the parser released them to it.
WraithLocationAction::~WraithLocationAction()
{
    delete m_pPlayer;
    delete m_pTarget;
}

int32_t WraithLocationAction::Execute()
{
    HumanPlayer* p = m_pPlayer->GetHumanPlayer();
    const WraithUnit* w = p ? p->m_pWraith : nullptr;
    // A dead Wraith is treated like a missing one, so StoreLocation clears the target.
    if (w && w->m_hitPoints <= 0)
        w = nullptr;
    return StoreLocation(w, m_pTarget, m_radius);
}

ObjectLocationAction::ObjectLocationAction(ScriptNameRef* object, ScriptLocValue* target, float radius)
    : m_pObject(object), m_pTarget(target), m_radius(radius)
{
    // The lookup happens once, at construction. Without it GetObjectRef would give null, since the
    // kind would not match.
    m_pObject->Resolve(kScriptNameObject);
}

ObjectLocationAction::~ObjectLocationAction()
{
    delete m_pObject;
    delete m_pTarget;
}

int32_t ObjectLocationAction::Execute()
{
    NamedObjectRef* r = m_pObject->GetObjectRef();
    // Validity is asked at each run, and a record that fails it counts as no subject.
    return StoreLocation(r && r->IsValid() ? r->object : nullptr, m_pTarget, m_radius);
}

BuildingLocationAction::~BuildingLocationAction()
{
    delete m_pTarget;
    delete m_pCitadel;
    delete m_pPad;
}

int32_t BuildingLocationAction::Execute()
{
    Vec3* storage = m_pTarget->GetAddress();
    // Without a place to store the result, the citadel and pad are not evaluated at all.
    if (!storage)
        return 0;
    WorldObject* structure = PadStructure(m_pCitadel, m_pPad);
    if (!structure)
        return 0;
    *storage = structure->m_position;
    return 1;
}

BuildingTypeAction::~BuildingTypeAction()
{
    delete m_pTarget;
    delete m_pCitadel;
    delete m_pPad;
}

int32_t BuildingTypeAction::Execute()
{
    int32_t* storage = m_pTarget->GetAddress();
    if (!storage)
        return 0;
    WorldObject* structure = PadStructure(m_pCitadel, m_pPad);
    // Writing the marker keeps a type from an earlier run from being taken for the current one.
    if (!structure) {
        *storage = kNoBuildingType;
        return 0;
    }
    *storage = structure->m_type;
    return 1;
}

ScriptAction* ParseGetLocation()
{
    NextScriptToken();
    // HTANK is tested before names, so an object of that name cannot be asked for here.
    if (ScriptTokenIs("HTANK")) {
        NextScriptToken();
        // The player must be written out; leaving it off is an error and does not mean the local
        // player.
        OwnedOperand<ScriptPlayerRef> player(ParseExplicitPlayer());
        if (!player)
            return FailedAction();
        OwnedOperand<ScriptLocValue> target(ReadActionLocVariable("GET_LOCATION"));
        float radius = 0.0f;
        if (!target || !ReadRadius(&radius))
            return FailedAction();
        // Ownership passes to the action only now that every part has parsed. Until here an early
        // return lets the holders free what was read.
        return new WraithLocationAction(player.release(), target.release(), radius);
    }
    OwnedOperand<ScriptNameRef> object(ParseObjectRef());
    if (!object)
        return FailedAction();
    OwnedOperand<ScriptLocValue> target(ReadActionLocVariable("GET_LOCATION"));
    float radius = 0.0f;
    if (!target || !ReadRadius(&radius))
        return FailedAction();
    return new ObjectLocationAction(object.release(), target.release(), radius);
}

ScriptAction* ParseGetBldgLocation()
{
    OwnedOperand<ScriptCitadelIndex> citadel;
    OwnedOperand<ScriptValue> pad;
    if (!ReadPad("GET_BLDG_LOCATION", &citadel, &pad))
        return FailedAction();
    OwnedOperand<ScriptLocValue> target(ReadActionLocVariable("GET_BLDG_LOCATION"));
    if (!target)
        return FailedAction();
    // The script names citadel and pad before the target, while the constructor takes the target
    // first.
    return new BuildingLocationAction(target.release(), citadel.release(), pad.release());
}

ScriptAction* ParseGetBldgType()
{
    OwnedOperand<ScriptCitadelIndex> citadel;
    OwnedOperand<ScriptValue> pad;
    if (!ReadPad("GET_BLDG_TYPE", &citadel, &pad))
        return FailedAction();
    OwnedOperand<ScriptLValue> target(ReadActionIntVariable("GET_BLDG_TYPE"));
    if (!target)
        return FailedAction();
    return new BuildingTypeAction(target.release(), citadel.release(), pad.release());
}
