// The mission-script compiler: the file grammar, the declarations and the statement lists.
#include "mission/scriptfile.h"

#include "host/hostfile.h"
#include "mission/level.h"
#include "mission/namedobject.h"
#include "mission/scriptaction.h"
#include "mission/scriptoperand.h"
#include "mission/scriptread.h"
#include "mission/scriptvars.h"
#include "platform/newnew.h"
#include "platform/textutil.h"
#include "player/wraith.h"
#include "world/sides/humanplayer.h"

#include <cstdio>
#include <cstring>
#include <vector>

// Compiles a level's script in one forward pass over its tokens. ParseScriptFile opens the file,
// checks the opening keyword, has the declarations entered in the variable tables and hangs the
// statements that follow on gScriptRoot. The parsers share one current token, gScriptToken: a
// routine starts with its first token already loaded and calls NextScriptToken only once it has
// accepted what it sees. Errors are noted through ScriptLineError while the pass goes on, and
// gScriptError decides the result at the end.
ScriptAction* gScriptRoot = nullptr;

namespace {

// Kept after the compile because FormatScriptFault names the file from it. The prefix "grids\"
// takes 6 of the 8 extra bytes and the terminator one; snprintf cuts anything longer.
char sScriptPath[kLevelNameSize + 8];


// The declaration's name, the current token; consumed when it is one. Without one the line
// is an error.
bool TakeDeclaredName(const char* kind, char* name)
{
    if (!TakeScriptName(name)) {
        ScriptLineError("%s: \"%s\" is no name (a letter first, at most 31 characters)", kind, gScriptToken);
        return false;
    }
    // The name is already copied into the caller's buffer, which must hold kScriptNameSize
    // characters, so the token may now be replaced.
    NextScriptToken();
    return true;
}

bool ReadLocation(const char* kind, const char* name, Vec3* point)
{
    // The literal parsers answer 1 for success; any other answer makes the location fail, and the
    // caller then stores nothing from point.
    if (ScriptTokenIs("LOC"))
        return ParseLocLiteral(point) == 1;
    if (ScriptTokenIs("VEC"))
        return ParseVecLiteral(point) == 1;
    ScriptLineError("%s %s: LOC or VEC expected, found \"%s\"", kind, name, gScriptToken);
    return false;
}

// "(" item "," item ... ")": the items read, in a loop (a list may be long). A list that
// is not opened, or whose first item is bad, gives no items; an item followed by anything
// but "," or ")" ends the list with the items before it.
template <typename Item, typename ReadItem>
void ReadList(const char* kind, const char* name, std::vector<Item>* items, ReadItem readItem)
{
    if (!ScriptTokenIs("(")) {
        ScriptLineError("%s %s: \"(\" expected, found \"%s\"", kind, name, gScriptToken);
        return;
    }
    NextScriptToken();
    if (ScriptTokenIs(")")) {
        ScriptLineError("%s %s: the list is empty", kind, name);
        return;
    }
    for (;;) {
        Item item{};
        if (!readItem(&item))
            return;
        // Stored before the separator is checked, so a faulty tail does not lose it: "( 3 , 5 7 )"
        // stores 3 and 5, reports the 7 and returns, and the caller still makes a list of two. In
        // "( 3 , )" the item reader refuses the ")" and the 3 remains.
        items->push_back(item);
        if (ScriptTokenIs(",")) {
            NextScriptToken();
            continue;
        }
        if (!ScriptTokenIs(")")) {
            ScriptLineError("%s %s: \",\" or \")\" expected, found \"%s\"", kind, name, gScriptToken);
            return;
        }
        NextScriptToken();
        return;
    }
}

// Copies the items into one pool block, three int32_t taking 12 bytes, because the vector dies
// with the parser while the variable lives on. The elements are assigned into raw memory, so only
// plain types such as numbers, points and pointers fit. Callers turn away an empty list first and
// must expect null when the pool has no room.
template <typename Item>
Item* PoolArray(const std::vector<Item>& items)
{
    auto* array = static_cast<Item*>(PoolAlloc(sizeof(Item) * items.size()));
    if (array)
        for (size_t i = 0; i < items.size(); ++i)
            array[i] = items[i];
    return array;
}

void ParseIntDeclaration()
{
    char name[kScriptNameSize];
    if (!TakeDeclaredName("VINT", name)) {
        AddIntVariable("foo", 0);
        return;
    }
    int32_t value = 0;
    if (BeginsScriptNumber(gScriptToken)) {
        value = ScriptInteger(gScriptToken);
        NextScriptToken();
    } else {
        // The variable is still added below, with 0, so the name exists for the statements that
        // follow; the noted error makes the compile fail anyway.
        ScriptLineError("VINT %s: a number expected, found \"%s\"", name, gScriptToken);
    }
    AddIntVariable(name, value);
}

void ParseLocDeclaration()
{
    char name[kScriptNameSize];
    Vec3 point{};
    if (TakeDeclaredName("VLOC", name) && ReadLocation("VLOC", name, &point))
        AddLocVariable(name, point);
}

void ParseIntListDeclaration()
{
    char name[kScriptNameSize];
    if (!TakeDeclaredName("VINTLIST", name))
        return;
    std::vector<int32_t> items;
    ReadList("VINTLIST", name, &items, [&](int32_t* item) {
        // Testing the first character for a digit is what refuses "-5" here, while VINT goes
        // through BeginsScriptNumber and takes a sign.
        if (!IsScriptDigit(gScriptToken[0])) {
            ScriptLineError("VINTLIST %s: a number without a sign expected, found \"%s\"", name, gScriptToken);
            return false;
        }
        *item = ScriptInteger(gScriptToken);
        NextScriptToken();
        return true;
    });
    if (items.empty())
        return;
    if (int32_t* values = PoolArray(items))
        AddIntListVariable(name, int32_t(items.size()), values);
}

void ParseLocListDeclaration()
{
    char name[kScriptNameSize];
    if (!TakeDeclaredName("VLOCLIST", name))
        return;
    std::vector<Vec3> items;
    ReadList("VLOCLIST", name, &items, [&](Vec3* item) { return ReadLocation("VLOCLIST", name, item); });
    if (items.empty())
        return;
    if (Vec3* points = PoolArray(items))
        AddLocListVariable(name, int32_t(items.size()), points);
}

void ParseNameListDeclaration()
{
    char name[kScriptNameSize];
    if (!TakeDeclaredName("VNAMELIST", name))
        return;
    std::vector<char*> items;
    ReadList("VNAMELIST", name, &items, [&](char** item) {
        char entry[kScriptNameSize];
        if (!TakeScriptName(entry)) {
            ScriptLineError("VNAMELIST %s: \"%s\" is no name", name, gScriptToken);
            return false;
        }
        NextScriptToken();
        // One byte more for the terminator: "ALPHA" takes 6. Each name gets its own block, since
        // entry is gone when the reader returns.
        size_t n = strlen(entry) + 1;
        *item = static_cast<char*>(PoolAlloc(n));
        if (!*item) {
            ScriptLineError("VNAMELIST %s: no memory for the name %s", name, entry);
            return false;
        }
        memcpy(*item, entry, n);
        return true;
    });
    if (items.empty())
        return;
    char** names = PoolArray(items);
    // Nothing else points to the copied names yet, so they are given back one by one. Once the
    // array exists, both it and the names go to the variable and must not be freed here.
    if (!names) {
        for (char* item : items)
            PoolFree(item);
        return;
    }
    AddNameListVariable(name, int32_t(items.size()), names);
}

// VDECL consumed: the kind and its declaration.
void ParseDeclaration()
{
    // The kind is consumed before its parser is called, because each of those parsers expects the
    // variable's name as the current token.
    if (ScriptTokenIs("VINT")) {
        NextScriptToken();
        ParseIntDeclaration();
    } else if (ScriptTokenIs("VLOC")) {
        NextScriptToken();
        ParseLocDeclaration();
    } else if (ScriptTokenIs("VINTLIST")) {
        NextScriptToken();
        ParseIntListDeclaration();
    } else if (ScriptTokenIs("VLOCLIST")) {
        NextScriptToken();
        ParseLocListDeclaration();
    } else if (ScriptTokenIs("VNAMELIST")) {
        NextScriptToken();
        ParseNameListDeclaration();
    } else {
        ScriptLineError("VDECL: unknown kind of variable \"%s\"", gScriptToken);
    }
}

// HTANK0 .. HTANK7, each bound to its slot's Wraith (a name the map gave first keeps its
// object, and the record made for the Wraith goes).
void RegisterWraithNames()
{
    if (!gNamedObjectRefs)
        return;
    char name[] = "HTANKX";
    for (int slot = 0; slot < kHumanSlots; ++slot) {
        // Index 5 is the X, so slot 3 gives "HTANK3". A single character is replaced, which limits
        // the scheme to slots 0 to 9.
        name[5] = char('0' + slot);
        auto* human = static_cast<HumanPlayer*>(gPlayers[slot]);
        // An empty slot, or a player without a Wraith, still gets a record, with a null object, so
        // the name itself is registered.
        WorldObject* wraith = human && human->m_pWraith ? static_cast<WorldObject*>(human->m_pWraith) : nullptr;
        auto* record = new NamedObjectRef(name, wraith);
        // A refused record was not taken over by the registry and is still owned here.
        if (record && !InsertNamedObjectRef(gNamedObjectRefs, record))
            delete record;
    }
}

}  // namespace

ScriptAction* ParseStatementList()
{
    ScriptAction* first = nullptr;
    // tail points at the link to fill next: first itself, then the m_pNext of the last statement.
    // Script order is kept and an empty list needs no special case. The chain ends only because a
    // new statement's own m_pNext is null; nothing here writes it.
    ScriptAction** tail = &first;
    while (IsStatementKeyword(gScriptToken)) {
        ScriptAction* statement = ParseStatement();
        if (!statement)
            break;
        *tail = statement;
        tail = &statement->m_pNext;
    }
    return first;
}

int ParseScriptFile()
{
    // Done before the test for a script, so that a level without one does not keep the statements
    // of the level before.
    FreeScriptStatements();
    if (!gLevelHasScript)
        return 1;
    // Must come before the parsing: actions resolve their unit names when they are constructed,
    // and HTANK0 and the rest have to be registered by then.
    RegisterWraithNames();
    snprintf(sScriptPath, sizeof sScriptPath, "grids\\%s", gScriptFileName);
    FILE* file = HostFopen(sScriptPath, "r");
    BeginScriptReader(file);
    if (!file) {
        // There is no line to blame, so the fault is written directly instead of through
        // ScriptLineError.
        gScriptError = 1;
        CopyString(gScriptFault.text, "the file cannot be opened", sizeof gScriptFault.text);
        return 0;
    }
    NextScriptToken();
    if (ScriptTokenIs("START_SCRIPT_FILE"))
        NextScriptToken();
    else
        ScriptLineError("START_SCRIPT_FILE expected first, found \"%s\"", gScriptToken);
    while (ScriptTokenIs("VDECL")) {
        NextScriptToken();
        ParseDeclaration();
    }
    // The statements stay on gScriptRoot even when the result is 0, until FreeScriptStatements is
    // called.
    gScriptRoot = ParseStatementList();
    if (!ScriptTokenIs("END_SCRIPT_FILE"))
        ScriptLineError("END_SCRIPT_FILE expected, found \"%s\"", gScriptToken);
    fclose(file);
    // The reader's pointer would otherwise still name the closed file.
    gScriptFile = nullptr;
    return gScriptError ? 0 : 1;
}

void FreeScriptStatements()
{
    // The root moves on before the delete, as the link lies inside the statement being deleted. It
    // ends null, so a second call finds nothing to do.
    while (ScriptAction* s = gScriptRoot) {
        gScriptRoot = s->m_pNext;
        delete s;
    }
}

void FormatScriptFault(char* out, size_t size)
{
    char more[48] = "";
    if (gScriptFault.more > 0)
        snprintf(more, sizeof more, " (and %d more error%s)", gScriptFault.more, gScriptFault.more == 1 ? "" : "s");
    if (gScriptFault.line > 0)
        snprintf(out, size, "Bad script file %s: line %d: %s%s", sScriptPath, gScriptFault.line, gScriptFault.text,
                 more);
    else
        snprintf(out, size, "Bad script file %s: %s%s", sScriptPath, gScriptFault.text, more);
}
