// Operands of the mission scripts: players, citadel site numbers, places on the map and
// names of map objects, gate lines and movement paths, each a small family of classes with
// its parser. Every operand owns its inner value. At run time an operand yields null or no
// value (an inactive player, an index out of range, a name that resolves to nothing); it
// never fails.
//
// Script player numbers: 0-3 the human slots 0-3, 4 the Imperium (slot 8), 5 the rebels
// (slot 9), 6-11 slots 4-9.
#pragma once
#include <cstdint>

#include "mission/scriptread.h"
#include "platform/newnew.h"
#include "world/maths/util3d.h"

class GateLine;
class HumanPlayer;
class LocListVariable;
class Player;
class ScriptValue;
struct LocVariable;
struct MovementPath;
struct NameListVariable;
struct NamedObjectRef;

// The player slot of a script number, or -1.
int ScriptPlayerSlot(int32_t number);

class ScriptPlayerRef : public PoolObject {
public:
    virtual ~ScriptPlayerRef() = default;
    // The active player of slot 0-9, or null; GetHumanPlayer the same for slots 0-7.
    virtual Player* GetPlayer() = 0;
    virtual HumanPlayer* GetHumanPlayer() = 0;
    virtual int IsDefault() { return 0; }
};

class PlayerSlotRef : public ScriptPlayerRef {
public:
    explicit PlayerSlotRef(int32_t slot) : m_slot(slot) {}
    Player* GetPlayer() override;
    HumanPlayer* GetHumanPlayer() override;
    int32_t m_slot;   // already mapped from the script number
};

// An integer variable or list element holding a script player number.
class PlayerVarRef : public ScriptPlayerRef {
public:
    explicit PlayerVarRef(ScriptValue* value) : m_pValue(value) {}
    ~PlayerVarRef() override;
    Player* GetPlayer() override;
    HumanPlayer* GetHumanPlayer() override;
    ScriptValue* m_pValue;

private:
    int32_t Slot();
};

// The player left out: the host's in a network game, else the local player.
class DefaultPlayerRef : public ScriptPlayerRef {
public:
    Player* GetPlayer() override;
    HumanPlayer* GetHumanPlayer() override;
    int IsDefault() override { return 1; }
};

class ScriptCitadelIndex : public PoolObject {
public:
    virtual ~ScriptCitadelIndex() = default;
    // 1 and the site number when it names a site of the map (0 .. gCitadelSiteCount - 1).
    virtual int GetValue(int32_t* out) = 0;

protected:
    static int InRange(int32_t n, int32_t* out);
};

class CitadelIndexConst : public ScriptCitadelIndex {
public:
    explicit CitadelIndexConst(int32_t number) : m_number(number) {}
    int GetValue(int32_t* out) override { return InRange(m_number, out); }
    int32_t m_number;
};

class CitadelIndexVar : public ScriptCitadelIndex {
public:
    explicit CitadelIndexVar(ScriptValue* value) : m_pValue(value) {}
    ~CitadelIndexVar() override;
    int GetValue(int32_t* out) override;
    ScriptValue* m_pValue;
};

// A point in world units (x and z across the map, y the height). The variable kinds also
// give the stored point to change and carry the sync id their synchronised changes are
// sent with (declaration index + 1; 0 for a list element, which names no variable).
class ScriptLocValue : public PoolObject {
public:
    virtual ~ScriptLocValue() = default;
    virtual int GetValue(Vec3* out) = 0;
    virtual Vec3* GetAddress() { return nullptr; }
    virtual void Clear() {}
    int32_t m_syncId = 0;
};

class LocConstValue : public ScriptLocValue {
public:
    explicit LocConstValue(const Vec3& point) : m_point(point) {}
    int GetValue(Vec3* out) override;
    Vec3 m_point;
};

class LocVariableValue : public ScriptLocValue {
public:
    LocVariableValue(int32_t declaration, LocVariable* variable);
    int GetValue(Vec3* out) override;
    Vec3* GetAddress() override;
    void Clear() override;
    LocVariable* m_pVariable;
};

// Item n of a location list; out of range the point reads (69, 69, 69) and fails.
class LocListElementValue : public ScriptLocValue {
public:
    LocListElementValue(LocListVariable* list, ScriptValue* index) : m_pList(list), m_pIndex(index) {}
    ~LocListElementValue() override;
    int GetValue(Vec3* out) override;
    Vec3* GetAddress() override;
    void Clear() override;
    LocListVariable* m_pList;
    ScriptValue* m_pIndex;
};

// What a name is resolved as.
enum ScriptNameKind : int32_t {
    kScriptNameObject = 0,     // the named-object record of the name
    kScriptNameGateLine = 1,   // the map's gate line of that name (any case)
    kScriptNamePath = 2,       // the map's movement path of that name (any case)
};

class ScriptNameRef : public PoolObject {
public:
    virtual ~ScriptNameRef() = default;
    // Looks the name up once as the kind and keeps the result; other kinds resolve to null.
    virtual void Resolve(int32_t kind) = 0;
    // What the name resolved to, or null.
    virtual void* Get() = 0;
    NamedObjectRef* GetObjectRef() { return m_kind == kScriptNameObject ? static_cast<NamedObjectRef*>(Get()) : nullptr; }
    GateLine* GetGateLine() { return m_kind == kScriptNameGateLine ? static_cast<GateLine*>(Get()) : nullptr; }
    MovementPath* GetPath() { return m_kind == kScriptNamePath ? static_cast<MovementPath*>(Get()) : nullptr; }

protected:
    static void* ResolveName(const char* name, int32_t kind);
    int32_t m_kind = -1;
};

class ObjectNameRef : public ScriptNameRef {
public:
    explicit ObjectNameRef(const char* name);
    void Resolve(int32_t kind) override;
    void* Get() override { return m_pResolved; }
    void* m_pResolved = nullptr;
    char m_name[kScriptNameSize];
};

// Element n of a name list: every name of the list is resolved at once, one picked at
// each Get.
class NameListElementRef : public ScriptNameRef {
public:
    NameListElementRef(NameListVariable* list, ScriptValue* index);
    ~NameListElementRef() override;
    void Resolve(int32_t kind) override;
    void* Get() override;
    NameListVariable* m_pList;
    ScriptValue* m_pIndex;
    void** m_pCache;   // one entry per name of the list; null when none could be made
    int32_t m_cacheCount;
};

// Parsers. Each reads from the current token and leaves the token after what it took.
// A player: an integer variable or list element, a number 0-11, or (nothing consumed) the
// default player; null after an error (a number of 12 or more).
ScriptPlayerRef* ParsePlayer();
// The same, the default form refused with an error.
ScriptPlayerRef* ParseExplicitPlayer();
// An integer variable or list element, or a number beginning with a digit.
ScriptCitadelIndex* ParseCitadelIndex();
// "LOC" ( a , b , c ), "VEC" ( a , b , c ) or a location variable or list element.
ScriptLocValue* ParseLocation();
// A location variable or list element; null with nothing consumed and no error when the
// token is no name.
ScriptLocValue* ParseLocVariable();
// LOC (a, b, c) is x = 131072 - 512 a, z = 512 b, y = 512 c (a counted from the far x edge);
// VEC (a, b, c) is x = -512 a, z = 512 b, y = 512 c. 1, or 0 after an error.
int ParseLocLiteral(Vec3* out);
int ParseVecLiteral(Vec3* out);
// A name, or a name list and "[" index "]"; null after an error.
ScriptNameRef* ParseObjectRef();
