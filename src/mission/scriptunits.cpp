// The script actions that create units and power-ups and remove named objects: their
// parsers and what each does when it runs.
#include "mission/scriptunits.h"

#include "ai/teamsim.h"
#include "mission/namedobject.h"
#include "mission/scriptactions.h"
#include "mission/scriptargs.h"
#include "mission/scriptoperand.h"
#include "mission/scriptread.h"
#include "mission/scriptvalue.h"
#include "net/netgame.h"
#include "net/session.h"
#include "platform/debuglog.h"
#include "player/wraith.h"
#include "render/terrainheight.h"
#include "weapons/powerup.h"
#include "weapons/tprtexpl.h"
#include "world/maths/worldrandom.h"
#include "world/objects/obbank.h"
#include "world/objects/objtype.h"
#include "world/objects/typecodes.h"
#include "world/objects/worldgrid.h"
#include "world/paths/localpath.h"
#include "world/sides/humanplayer.h"
#include "world/units/unit.h"

namespace {
constexpr int32_t kRingCandidates = 10;
constexpr float kRingReach = 3000.0f;

// The bank's (base type, variant) of a script type: the families that share one prototype
// row take the variant from their offset; any other type the variant the statistics give.
struct BankKey {
    uint8_t type;
    int16_t variant;
};

bool SharedRow(uint8_t type, BankKey* key)
{
    static const uint8_t kFirsts[] = {77, 80, 108, 127};
    static const uint8_t kLasts[] = {79, 107, 126, 128};
    for (int i = 0; i < 4; ++i)
        if (type >= kFirsts[i] && type <= kLasts[i]) {
            *key = BankKey{kFirsts[i], int16_t(type - kFirsts[i])};
            return true;
        }
    return false;
}

BankKey BankKeyFor(uint8_t type, Player* statsOf)
{
    BankKey key{};
    if (SharedRow(type, &key))
        return key;
    return BankKey{type, int16_t(statsOf->GetStat(type, 3, 0))};
}

bool InsideOpenWorld(float x, float z) { return x > 0.0f && x < kWorldSize && z > 0.0f && z < kWorldSize; }

bool BlockedCell(int32_t cx, int32_t cz) { return IsObstacleCell(cx, cz) != 0; }

// A ground object's test of its cell: clear in the obstacle map and, for a soldier, a tank
// or a convoy truck, not closed in on all four sides.
bool GroundCellOpen(uint8_t type, const Vec3& p)
{
    int32_t cx = int32_t(p.x / 512.0f), cz = int32_t(p.z / 512.0f);
    if (BlockedCell(cx, cz))
        return false;
    if (type != kTypeSoldier && type != kTypeHeavyTank && type != kTypeConvoyTruck)
        return true;
    return !(BlockedCell(cx - 1, cz) && BlockedCell(cx + 1, cz) && BlockedCell(cx, cz - 1) && BlockedCell(cx, cz + 1));
}

// The name's object when its record is valid.
WorldObject* ValidObject(ScriptNameRef* name)
{
    NamedObjectRef* r = name->GetObjectRef();
    return r && r->IsValid() ? r->object : nullptr;
}

ScriptAction* ParseNamedObjectAction(bool destroy)
{
    NextScriptToken();
    ScriptNameRef* name = ParseObjectRef();
    if (!name)
        return FailedAction();
    if (destroy)
        return new DestroyUnitAction(name);
    return new RemoveUnitAction(name);
}

// The name and player every power-up keyword begins with; false after an error.
bool ReadPowerUpOwner(OwnedOperand<ScriptNameRef>* name, OwnedOperand<ScriptPlayerRef>* player)
{
    NextScriptToken();
    name->reset(ParseObjectRef());
    if (!*name)
        return false;
    player->reset(ParseExplicitPlayer());
    return *player != nullptr;
}

// The kind keyword and the amount every power-up keyword ends with; false after an error.
bool ReadPowerUpKind(const char* keyword, int32_t* kind, OwnedOperand<ScriptValue>* amount)
{
    if (!ParsePowerUpType(kind))
        return false;
    NextScriptToken();
    amount->reset(ReadActionValue(keyword));
    return *amount != nullptr;
}

}  // namespace

uint16_t ScriptYawHeading(float degrees)
{
    float h = degrees * 5.688889f;
    // A heading beyond the 32-bit range is a whole number of turns as far as a float can tell.
    int32_t truncated = h > -2147483648.0f && h < 2147483648.0f ? int32_t(h) : 0;
    return uint16_t(truncated & kAngleMask);
}

CreateUnitAction::CreateUnitAction(ScriptNameRef* name, ScriptPlayerRef* player, uint8_t type,
                                   ScriptLocValue* location, uint16_t heading, ScriptNameRef* link,
                                   ScriptNameRef* spare)
    : m_pPlayer(player), m_pLocation(location), m_type(type), m_heading(heading), m_pName(name), m_pLink(link),
      m_pSpare(spare)
{
    m_pName->Resolve(kScriptNameObject);
    m_pLink->Resolve(kScriptNameObject);
    m_pSpare->Resolve(kScriptNameObject);
    BankKey key{};
    if (SharedRow(type, &key))
        MakePrototype(key.type, key.variant);
    else if (IsUnitBuildingType(type))
        MakePrototype(type, int16_t(gPlayers[kRebelSlot]->GetStat(type, 3, 0)));
}

CreateUnitAction::~CreateUnitAction()
{
    delete m_pPlayer;
    delete m_pLocation;
    delete m_pName;
    delete m_pLink;
    delete m_pSpare;
}

bool CreateUnitAction::FindSpot(WorldObject* o, const Vec3& requested, Vec3* spot)
{
    const bool aircraft = IsAircraftType(o->m_type);
    const float halfHeight = o->m_halfSize.y;
    // The requested point itself.
    Vec3 p = requested;
    bool open = true;
    if (!aircraft) {
        p.y = GetTerrainHeight(p.x, p.z) + halfHeight;
        open = GroundCellOpen(o->m_type, p);
    }
    if (open && o->IsSpaceFree(p)) {
        *spot = p;
        return true;
    }
    // Then candidates on rings round it; the tenth is drawn but never tried.
    const int32_t twoRadius = int32_t(2.0f * o->m_radius);
    for (int32_t i = 1; i <= kRingCandidates; ++i) {
        float distance = float(twoRadius + int32_t(float(kRingReach - float(twoRadius)) * DrawRandom()));
        Vec3 c = requested;
        int inside = RandomPointOnRing(requested.x, requested.z, distance, &c.x, &c.z);
        if (i == kRingCandidates)
            break;
        // A candidate off the map (near its edge every heading may leave it) stands nowhere.
        if (!inside)
            continue;
        float ground = GetTerrainHeight(c.x, c.z) + halfHeight;
        if (aircraft) {
            c.y = requested.y > ground ? requested.y : ground;
        } else {
            c.y = ground;
            if (!GroundCellOpen(o->m_type, c))
                continue;
        }
        if (o->IsSpaceFree(c)) {
            *spot = c;
            return true;
        }
    }
    return false;
}

int32_t CreateUnitAction::Execute()
{
    Vec3 requested{};
    if (!m_pLocation->GetValue(&requested) || !InsideOpenWorld(requested.x, requested.z))
        return 0;
    NamedObjectRef* record = m_pName->GetObjectRef();
    // One live object under a name.
    if (!record || record->IsValid())
        return 0;
    Player* player = m_pPlayer->GetPlayer();
    if (!player)
        return 0;
    BankKey key = BankKeyFor(m_type, player);
    // A type the mission never made a prototype of would end the program here.
    if (!CanTakeObject(key.type, key.variant)) {
        DebugLog("Script line %d: CREATE_UNIT: no prototype of type %d (variant %d) was made for the mission\n", m_line,
                 int(key.type), int(key.variant));
        return 0;
    }
    auto* object = static_cast<WorldObject*>(TakeObject(key.type, key.variant));
    if (!object)
        return 0;
    Vec3 spot{};
    if (!FindSpot(object, requested, &spot)) {
        object->Recycle();
        return 0;
    }
    auto* flash = static_cast<TeleportExplosion*>(TakeObject(kTypeTeleportExplosion, 0));
    if (!flash) {
        object->Recycle();
        return 0;
    }
    if (!flash->TryTeleportIn(player->NewLocalGuid(), spot, m_heading, object)) {
        object->Recycle();
        flash->Recycle();
        return 0;
    }
    // A unit joins the column of the link's unit, behind it.
    WorldObject* linked = ValidObject(m_pLink);
    if (linked && (linked->m_flags & kObjectUnit) && (object->m_flags & kObjectUnit)) {
        static_cast<Unit*>(linked)->SetRearLink(static_cast<Unit*>(object));
        static_cast<Unit*>(object)->SetFrontLink(static_cast<Unit*>(linked));
    }
    record->Rebind(object);
    // The teleport has placed the object and given it to its player, which runs the flash.
    player->AddObject(flash);
    return 1;
}

CreatePowerUpAction::CreatePowerUpAction(ScriptPlayerRef* player, int32_t fixed, ScriptLocValue* location,
                                         float inner, float outer, int32_t kind, ScriptValue* amount,
                                         ScriptNameRef* name)
    : m_pPlayer(player), m_fixed(fixed), m_pLocation(location), m_inner(inner), m_outer(outer), m_kind(kind),
      m_pAmount(amount), m_pName(name)
{
    if (m_kind != -1)
        LoadPowerupModel(m_kind);
    m_pName->Resolve(kScriptNameObject);
}

CreatePowerUpAction::~CreatePowerUpAction()
{
    delete m_pPlayer;
    delete m_pLocation;
    delete m_pAmount;
    delete m_pName;
}

int32_t CreatePowerUpAction::Execute()
{
    Vec3 at{};
    // A power-up cannot stand off the world's map: placing it there would end the program.
    if (m_fixed && (!m_pLocation->GetValue(&at) || !WorldGrid::IsInWorld(at.x, at.z)))
        return 0;
    HumanPlayer* player = m_pPlayer->GetHumanPlayer();
    if (!player)
        return 0;
    int32_t kind = m_kind, amount = 0;
    if (kind == -1) {
        if (!player->PickPowerUp(&kind, &amount, 0))
            return 0;
    } else if (!m_pAmount->GetValue(&amount)) {
        return 0;
    }
    WorldObject* made = m_fixed ? player->CreatePowerUp(at, kind, amount, 0)
                                : player->DropPowerUps(1, 2048, float(int32_t(m_inner)), float(int32_t(m_outer)), kind,
                                                       amount);
    if (!made) {
        // Nothing here: made on the machine that runs the player (which names nothing here),
        // or not at all.
        bool forwarded = gIsMultiplayer && gNetGame && !IsTeamSimulatedHere(player->m_slot);
        if (!m_fixed) {
            const WraithUnit* w = player->m_pWraith;
            forwarded = forwarded && w && w->m_hitPoints > 0 && !gNoRemotePowerUps;
        }
        return forwarded ? 1 : 0;
    }
    NamedObjectRef* record = m_pName->GetObjectRef();
    if (!record)
        return 0;
    record->Rebind(made);
    return 1;
}

DestroyUnitAction::DestroyUnitAction(ScriptNameRef* name) : m_pName(name) { m_pName->Resolve(kScriptNameObject); }
DestroyUnitAction::~DestroyUnitAction() { delete m_pName; }

int32_t DestroyUnitAction::Execute()
{
    NamedObjectRef* record = m_pName->GetObjectRef();
    if (!record || !record->IsValid())
        return 0;
    WorldObject* o = record->object;
    o->Destroy(nullptr);
    // An object whose destruction already sent it back to the bank must not go back twice.
    if (o->m_guid == record->guid)
        o->Recycle();
    return 1;
}

RemoveUnitAction::RemoveUnitAction(ScriptNameRef* name) : m_pName(name) { m_pName->Resolve(kScriptNameObject); }
RemoveUnitAction::~RemoveUnitAction() { delete m_pName; }

int32_t RemoveUnitAction::Execute()
{
    NamedObjectRef* record = m_pName->GetObjectRef();
    if (!record || !record->IsValid() || (record->object->m_flags & kObjectTeleportingOut))
        return 0;
    WorldObject* o = record->object;
    uint32_t slot = record->guid & 63;
    Player* owner = slot < uint32_t(kPlayerSlots) ? gPlayers[slot] : nullptr;
    if (!owner)
        return 0;
    auto* flash = static_cast<TeleportExplosion*>(TakeObject(kTypeTeleportExplosion, 0));
    if (!flash)
        return 0;
    if (gIsMultiplayer && gNetGame && o->m_type != kTypeWraith)
        gNetGame->SendKill(record->guid, 0);
    flash->Start(owner->NewLocalGuid(), o->m_position, 0, o, 1, 0);
    owner->AddObject(flash);
    return 1;
}

ScriptAction* ParseCreateUnit()
{
    NextScriptToken();
    OwnedOperand<ScriptNameRef> name(ParseObjectRef());
    if (!name)
        return FailedAction();
    OwnedOperand<ScriptPlayerRef> player(ParseExplicitPlayer());
    if (!player)
        return FailedAction();
    int type = FindTypeBySettingsKey(gScriptToken);
    if (type < 0) {
        ScriptLineError("Unknown object type \"%s\"", gScriptToken);
        return FailedAction();
    }
    NextScriptToken();
    OwnedOperand<ScriptLocValue> location(ParseLocation());
    if (!location)
        return FailedAction();
    if (!ExpectActionWord("CREATE_UNIT", "YAW") || !ExpectActionWord("CREATE_UNIT", "("))
        return FailedAction();
    float degrees = 0.0f;
    if (!BeginsScriptNumber(gScriptToken) || !ScriptReal(gScriptToken, &degrees)) {
        ScriptLineError("CREATE_UNIT: a heading in degrees expected, found \"%s\"", gScriptToken);
        return FailedAction();
    }
    NextScriptToken();
    if (!ExpectActionWord("CREATE_UNIT", ")"))
        return FailedAction();
    OwnedOperand<ScriptNameRef> link(ParseObjectRef());
    if (!link)
        return FailedAction();
    OwnedOperand<ScriptNameRef> spare(ParseObjectRef());
    if (!spare)
        return FailedAction();
    return new CreateUnitAction(name.release(), player.release(), uint8_t(type), location.release(),
                                ScriptYawHeading(degrees), link.release(), spare.release());
}

ScriptAction* ParseCreateFallingPu()
{
    OwnedOperand<ScriptNameRef> name;
    OwnedOperand<ScriptPlayerRef> player;
    if (!ReadPowerUpOwner(&name, &player))
        return FailedAction();
    float inner = 0.0f, outer = 0.0f;
    if (!ReadActionCells("CREATE_FALLING_PU", true, &inner) || !ReadActionCells("CREATE_FALLING_PU", true, &outer))
        return FailedAction();
    if (!(inner < outer)) {
        ScriptLineError("CREATE_FALLING_PU: the inner distance must be below the outer one");
        return FailedAction();
    }
    int32_t kind = 0;
    OwnedOperand<ScriptValue> amount;
    if (!ReadPowerUpKind("CREATE_FALLING_PU", &kind, &amount))
        return FailedAction();
    return new CreatePowerUpAction(player.release(), 0, nullptr, inner, outer, kind, amount.release(),
                                   name.release());
}

ScriptAction* ParseCreateFixedPu()
{
    OwnedOperand<ScriptNameRef> name;
    OwnedOperand<ScriptPlayerRef> player;
    if (!ReadPowerUpOwner(&name, &player))
        return FailedAction();
    OwnedOperand<ScriptLocValue> location(ParseLocation());
    if (!location)
        return FailedAction();
    int32_t kind = 0;
    OwnedOperand<ScriptValue> amount;
    if (!ReadPowerUpKind("CREATE_FIXED_PU", &kind, &amount))
        return FailedAction();
    return new CreatePowerUpAction(player.release(), 1, location.release(), 0.0f, 0.0f, kind, amount.release(),
                                   name.release());
}

ScriptAction* ParseDestroyUnit() { return ParseNamedObjectAction(true); }
ScriptAction* ParseRemoveUnit() { return ParseNamedObjectAction(false); }
