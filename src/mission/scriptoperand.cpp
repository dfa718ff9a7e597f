// The operands of the mission scripts: players, citadel numbers, locations and names.
#include "mission/scriptoperand.h"

#include "mission/map.h"
#include "mission/namedobject.h"
#include "mission/scriptvalue.h"
#include "mission/scriptvars.h"
#include "net/session.h"
#include "platform/textutil.h"
#include "units/pathlines.h"
#include "world/sides/humanplayer.h"

#include <cstring>

namespace {


// Turns the operands of a mission script into small heap objects that statements read again each
// time they run. The Parse functions work on the shared current token and return either an object
// the caller must own or null. A variable operand keeps its expression rather than a value, so
// player numbers, list indices and site numbers are range-checked at each read, not while parsing.
// Names work differently: Resolve looks them up, and later calls of Get return the stored pointer.
Player* ActivePlayer(int32_t slot, int32_t slots)
{
    // The limit comes from the caller: the human getters pass kHumanSlots, which confines their
    // static_cast to the human slots. The -1 of an unmapped number ends here as null too.
    if (slot < 0 || slot >= slots)
        return nullptr;
    Player* p = gPlayers[slot];
    return p && p->m_active ? p : nullptr;
}

// "(" a "," b "," c ")" after LOC or VEC: the three numbers, 1; or 0 after a line error.
int ParseTriple(const char* keyword, float* a, float* b, float* c)
{
    // The current token is still the keyword itself, so it is passed first.
    NextScriptToken();
    float* parts[3] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
        // Each pass takes one mark and one number: "(" before the first, a comma before the other
        // two. The closing bracket is left for after the loop.
        const char* expected = i == 0 ? "(" : ",";
        if (!ScriptTokenIs(expected)) {
            ScriptLineError("%s: \"%s\" expected, found \"%s\"", keyword, expected, gScriptToken);
            return 0;
        }
        NextScriptToken();
        // The first test is needed because ScriptReal relies on strtod, which turns a word without
        // digits into 0 instead of failing.
        if (!BeginsScriptNumber(gScriptToken) || !ScriptReal(gScriptToken, parts[i])) {
            ScriptLineError("%s: a number expected, found \"%s\"", keyword, gScriptToken);
            return 0;
        }
        NextScriptToken();
    }
    if (!ScriptTokenIs(")")) {
        ScriptLineError("%s: \")\" expected, found \"%s\"", keyword, gScriptToken);
        return 0;
    }
    NextScriptToken();
    return 1;
}

}  // namespace

int ScriptPlayerSlot(int32_t number)
{
    if (number >= 0 && number <= 3)
        return number;
    if (number == 4)
        return kImperiumSlot;
    if (number == 5)
        return kRebelSlot;
    // 6 becomes slot 4 and 11 becomes slot 9. Slots 8 and 9 can therefore be reached by two
    // numbers each: 4 and 10, 5 and 11.
    if (number >= 6 && number <= 11)
        return number - 2;
    return -1;
}

Player* PlayerSlotRef::GetPlayer() { return ActivePlayer(m_slot, kPlayerSlots); }
HumanPlayer* PlayerSlotRef::GetHumanPlayer() { return static_cast<HumanPlayer*>(ActivePlayer(m_slot, kHumanSlots)); }

PlayerVarRef::~PlayerVarRef() { delete m_pValue; }

// Evaluated at each call, so a changed variable picks another player. A value that cannot be read
// gives -1, which ActivePlayer turns into null.
int32_t PlayerVarRef::Slot()
{
    int32_t number = 0;
    return m_pValue->GetValue(&number) ? ScriptPlayerSlot(number) : -1;
}

Player* PlayerVarRef::GetPlayer() { return ActivePlayer(Slot(), kPlayerSlots); }
HumanPlayer* PlayerVarRef::GetHumanPlayer() { return static_cast<HumanPlayer*>(ActivePlayer(Slot(), kHumanSlots)); }

// Chosen at each call. Unlike the slot and variable kinds, this one does not test the active flag.
Player* DefaultPlayerRef::GetPlayer() { return gIsMultiplayer ? gHostPlayer : gLocalPlayer; }
HumanPlayer* DefaultPlayerRef::GetHumanPlayer() { return static_cast<HumanPlayer*>(GetPlayer()); }

// When the number is refused, *out is left as it was, so callers must look at the result first.
int ScriptCitadelIndex::InRange(int32_t n, int32_t* out)
{
    if (n < 0 || n >= gCitadelSiteCount)
        return 0;
    *out = n;
    return 1;
}

CitadelIndexVar::~CitadelIndexVar() { delete m_pValue; }

int CitadelIndexVar::GetValue(int32_t* out)
{
    int32_t n = 0;
    return m_pValue->GetValue(&n) ? InRange(n, out) : 0;
}

int LocConstValue::GetValue(Vec3* out)
{
    *out = m_point;
    return 1;
}

LocVariableValue::LocVariableValue(int32_t declaration, LocVariable* variable) : m_pVariable(variable)
{
    // The first declaration, 0, gets id 1, which keeps it apart from the base class default of 0.
    m_syncId = declaration + 1;
}

int LocVariableValue::GetValue(Vec3* out)
{
    *out = m_pVariable->m_point;
    return 1;
}

Vec3* LocVariableValue::GetAddress() { return &m_pVariable->m_point; }
void LocVariableValue::Clear() { m_pVariable->m_point = Vec3{0.0f, 0.0f, 0.0f}; }

// Only the index is owned; the list belongs to the variable table and outlives this operand's use
// of it.
LocListElementValue::~LocListElementValue() { delete m_pIndex; }

int LocListElementValue::GetValue(Vec3* out)
{
    int32_t n = 0;
    if (!m_pIndex->GetValue(&n))
        return 0;
    // The marker point is written only for a bad index. When the index expression itself gives no
    // value, *out stays untouched.
    if (n < 0 || n >= m_pList->m_count) {
        *out = Vec3{69.0f, 69.0f, 69.0f};
        return 0;
    }
    *out = m_pList->m_pPoints[n];
    return 1;
}

// Points into the list's own storage, so writing through it changes the item. The index is
// evaluated anew, and may select another item at the next call.
Vec3* LocListElementValue::GetAddress()
{
    int32_t n = 0;
    if (!m_pIndex->GetValue(&n) || n < 0 || n >= m_pList->m_count)
        return nullptr;
    return &m_pList->m_pPoints[n];
}

void LocListElementValue::Clear()
{
    if (Vec3* p = GetAddress())
        *p = Vec3{0.0f, 0.0f, 0.0f};
}

// The result carries no type, so it must be read back through the getter that matches the kind.
// Lines and paths are searched in table order and the first match wins.
void* ScriptNameRef::ResolveName(const char* name, int32_t kind)
{
    switch (kind) {
    case kScriptNameObject: return FindOrAddNamedObjectRef(name, nullptr);
    case kScriptNameGateLine:
        for (int32_t i = 0; i < gGateLineCount; ++i)
            if (gGateLines[i] && EqualsNoCase(gGateLines[i]->m_name, name))
                return gGateLines[i];
        return nullptr;
    case kScriptNamePath:
        for (int32_t i = 0; i < gMovementPathCount; ++i)
            if (gMovementPaths[i] && gMovementPaths[i]->m_pName && EqualsNoCase(gMovementPaths[i]->m_pName, name))
                return gMovementPaths[i];
        return nullptr;
    default: return nullptr;
    }
}

ObjectNameRef::ObjectNameRef(const char* name) { CopyString(m_name, name, sizeof m_name); }

void ObjectNameRef::Resolve(int32_t kind)
{
    // The typed getters compare against this kind and give null for another, which keeps the cast
    // from void* correct.
    m_kind = kind;
    m_pResolved = ResolveName(m_name, kind);
}

NameListElementRef::NameListElementRef(NameListVariable* list, ScriptValue* index)
    : m_pList(list), m_pIndex(index), m_pCache(nullptr), m_cacheCount(0)
{
    // The cache is sized once, from the list's length now. Its entries start as null, so Get
    // before Resolve gives null; if the allocation fails the count stays 0 and both Resolve and
    // Get find nothing to index.
    if (list->m_count > 0) {
        m_pCache = static_cast<void**>(PoolAlloc(sizeof(void*) * size_t(list->m_count)));
        if (m_pCache) {
            m_cacheCount = list->m_count;
            for (int32_t i = 0; i < m_cacheCount; ++i)
                m_pCache[i] = nullptr;
        }
    }
}

NameListElementRef::~NameListElementRef()
{
    delete m_pIndex;
    PoolFree(m_pCache);
}

void NameListElementRef::Resolve(int32_t kind)
{
    m_kind = kind;
    for (int32_t i = 0; i < m_cacheCount; ++i)
        m_pCache[i] = ResolveName(m_pList->m_pNames[i], kind);
}

void* NameListElementRef::Get()
{
    int32_t n = 0;
    // The bound is the cache's count, not the list's, because the cache is what gets indexed.
    if (!m_pIndex->GetValue(&n) || n < 0 || n >= m_cacheCount)
        return nullptr;
    return m_pCache[n];
}

ScriptPlayerRef* ParsePlayer()
{
    // ParseIntLValue returns null both for "not a variable" and for a variable that failed.
    // Comparing the error count tells them apart, so a failed one is not taken for a default
    // player.
    int32_t errors = ScriptErrorCount();
    if (ScriptLValue* variable = ParseIntLValue())
        return new PlayerVarRef(variable);
    if (ScriptErrorCount() != errors)
        return nullptr;
    if (!IsScriptDigit(gScriptToken[0]))
        return new DefaultPlayerRef;
    int32_t number = ScriptInteger(gScriptToken);
    int slot = ScriptPlayerSlot(number);
    if (slot < 0) {
        ScriptLineError("no player has the number %d", number);
        return nullptr;
    }
    NextScriptToken();
    return new PlayerSlotRef(slot);
}

ScriptPlayerRef* ParseExplicitPlayer()
{
    int32_t errors = ScriptErrorCount();
    ScriptPlayerRef* player = ParsePlayer();
    if (player && !player->IsDefault())
        return player;
    // Reached with null or with the default player. FailScriptOperand writes the message only if
    // ParsePlayer has not reported an error already.
    delete player;
    FailScriptOperand(errors, "a player number or variable expected, found \"%s\"", gScriptToken);
    return nullptr;
}

ScriptCitadelIndex* ParseCitadelIndex()
{
    int32_t errors = ScriptErrorCount();
    if (ScriptLValue* variable = ParseIntLValue())
        return new CitadelIndexVar(variable);
    if (ScriptErrorCount() != errors)
        return nullptr;
    if (IsScriptDigit(gScriptToken[0])) {
        int32_t number = ScriptInteger(gScriptToken);
        NextScriptToken();
        // The number is not checked here; InRange tests it against the map's sites at each read.
        return new CitadelIndexConst(number);
    }
    ScriptLineError("a citadel number or variable expected, found \"%s\"", gScriptToken);
    return nullptr;
}

// LOC (10, 20, 3) gives x = 131072 - 5120 = 125952, y = 1536 and z = 10240. The third number is
// the height.
int ParseLocLiteral(Vec3* out)
{
    float a = 0.0f, b = 0.0f, c = 0.0f;
    if (!ParseTriple("LOC", &a, &b, &c))
        return 0;
    *out = Vec3{131072.0f - 512.0f * a, 512.0f * c, 512.0f * b};
    return 1;
}

// An offset, so the far edge is left out: VEC (10, 20, 3) gives x = -5120, y = 1536, z = 10240.
// Added to a LOC it raises that place's a by 10.
int ParseVecLiteral(Vec3* out)
{
    float a = 0.0f, b = 0.0f, c = 0.0f;
    if (!ParseTriple("VEC", &a, &b, &c))
        return 0;
    *out = Vec3{-512.0f * a, 512.0f * c, 512.0f * b};
    return 1;
}

ScriptLocValue* ParseLocation()
{
    Vec3 point{};
    if (ScriptTokenIs("LOC"))
        return ParseLocLiteral(&point) ? new LocConstValue(point) : nullptr;
    if (ScriptTokenIs("VEC"))
        return ParseVecLiteral(&point) ? new LocConstValue(point) : nullptr;
    int32_t errors = ScriptErrorCount();
    if (ScriptLocValue* variable = ParseLocVariable())
        return variable;
    // ParseLocVariable is silent when the token is no name, so the error for that case is raised
    // here.
    FailScriptOperand(errors, "a location expected, found \"%s\"", gScriptToken);
    return nullptr;
}

ScriptLocValue* ParseLocVariable()
{
    char name[kScriptNameSize];
    // The name is copied out because the next read overwrites gScriptToken, and the bracket after
    // it decides which table is searched.
    if (!TakeScriptName(name))
        return nullptr;
    NextScriptToken();
    if (ScriptTokenIs("[")) {
        int32_t list = FindLocListVariable(name);
        if (list < 0) {
            ScriptLineError("%s is no location list", name);
            return nullptr;
        }
        ScriptValue* index = ParseScriptListIndex(name);
        return index ? new LocListElementValue(gLocListVariables.At(list), index) : nullptr;
    }
    int32_t variable = FindLocVariable(name);
    if (variable < 0) {
        ScriptLineError("%s is no location variable", name);
        return nullptr;
    }
    return new LocVariableValue(variable, gLocVariables.At(variable));
}

ScriptNameRef* ParseObjectRef()
{
    char name[kScriptNameSize];
    if (!TakeScriptName(name)) {
        ScriptLineError("a name expected, found \"%s\"", gScriptToken);
        return nullptr;
    }
    NextScriptToken();
    // A plain name is accepted without any lookup; whether it exists shows only once Resolve is
    // called.
    if (!ScriptTokenIs("["))
        return new ObjectNameRef(name);
    int32_t list = FindNameListVariable(name);
    if (list < 0) {
        ScriptLineError("%s is no name list", name);
        return nullptr;
    }
    ScriptValue* index = ParseScriptListIndex(name);
    return index ? new NameListElementRef(gNameListVariables.At(list), index) : nullptr;
}
