// The script run-time: set-up, the run list and its run, the saved script block, teardown.
#include "mission/script.h"

#include "ai/imperiumsettings.h"
#include "mission/level.h"
#include "mission/map.h"
#include "mission/namedobject.h"
#include "mission/scriptaction.h"
#include "mission/scriptactions.h"
#include "mission/scriptfile.h"
#include "net/session.h"
#include "net/takeover.h"
#include "platform/newnew.h"
#include "platform/savestream.h"
#include "platform/textutil.h"
#include "shell/shell.h"
#include "units/pathlines.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

ScriptAction** gScriptRunList = nullptr;
int32_t gScriptRunCount = 0;
ScriptAction* gDefaultVictoryStatement = nullptr;
int32_t gUseDefaultVictory = 0;
int32_t gScriptTechLevelCaps[kCampaignTechItems];
int32_t gScriptMissionReward = 0;
int32_t gSwitchToCampaign = kScriptUnset;
int32_t gSwitchToMission = kScriptUnset;
int32_t gScriptFlags[kScriptFlags] = {};

namespace {

// One value of the script state: a 32-bit integer, or a real kept as a real.
struct StateValue {
    int32_t* integer;
    float* real;
};

// The 110 values in their order in the block.
std::vector<StateValue> StateLayout()
{
    std::vector<StateValue> v;
    v.reserve(kScriptStateWords);
    auto level = [&](int index) { v.push_back({GetLevelValueAddress(index), nullptr}); };
    auto value = [&](int32_t* p) { v.push_back({p, nullptr}); };
    value(&gUseDefaultVictory);
    for (int i = 0; i <= 2; ++i)
        level(i);
    // The Imperium's attack forces as stored, not their integer copies.
    for (int i = 3; i <= 5; ++i)
        v.push_back({nullptr, ImperiumScriptForce(i)});
    for (int i = 6; i <= 18; ++i)
        level(i);
    // The 17 level values the campaign carries, in the saved level block's order.
    for (int32_t* p : {&gImperiumInPlay, &gRebelsInPlay, &gNoMapCitadelsForHumans, &gStartSlotShuffle,
                       &gLevelHasScript, &gUseRandomPowerUps, &gSoldierRate, &gTankRate, &gAavRate, &gBomberRate,
                       &gCollectorRespawnDelay, &gMpMaxLives, &gMpMaxFrags, &gMpMaxLaps, &gMpMaxTime,
                       &gTechScreenValue, &gSpareLevelValue})
        value(p);
    for (int i : {23, 24, 25, 26, 28, 30, 29, 27})
        level(i);
    for (int i = 31; i <= 38; ++i)
        level(i);
    for (int32_t& cap : gScriptTechLevelCaps)
        value(&cap);
    value(&gScriptMissionReward);
    value(&gSwitchToCampaign);
    value(&gSwitchToMission);
    return v;
}

// The block read whole into words: false for a short read or a force that is no finite
// number.
bool ReadStateWords(FILE* file, uint32_t* words)
{
    uint8_t bytes[kScriptStateWords * 4];
    if (!file || fread(bytes, 1, sizeof bytes, file) != sizeof bytes)
        return false;
    for (int i = 0; i < kScriptStateWords; ++i)
        words[i] = uint32_t(bytes[4 * i]) | uint32_t(bytes[4 * i + 1]) << 8 | uint32_t(bytes[4 * i + 2]) << 16 |
                   uint32_t(bytes[4 * i + 3]) << 24;
    std::vector<StateValue> layout = StateLayout();
    for (int i = 0; i < kScriptStateWords; ++i)
        if (layout[size_t(i)].real && !std::isfinite(std::bit_cast<float>(words[i])))
            return false;
    return true;
}

void ApplyStateWords(const uint32_t* words)
{
    std::vector<StateValue> layout = StateLayout();
    for (int i = 0; i < kScriptStateWords; ++i) {
        const StateValue& s = layout[size_t(i)];
        if (s.real)
            *s.real = std::bit_cast<float>(words[i]);
        else if (s.integer)
            *s.integer = int32_t(words[i]);
    }
}

// The 32 name bytes of a variable, zero after the name (an entry that could not be made
// has an empty name).
void WriteName(SaveStream& stream, const char* name)
{
    char bytes[kScriptNameSize] = {};
    CopyString(bytes, name, sizeof bytes);
    stream.WriteChars(bytes, sizeof bytes);
}

// The saved name must be the variable's (exactly, as the variables are looked up).
bool ReadName(SaveStream& stream, const char* expected)
{
    char bytes[kScriptNameSize];
    stream.ReadChars(bytes, sizeof bytes);
    return !stream.Failed() && memchr(bytes, '\0', sizeof bytes) && strcmp(bytes, expected ? expected : "") == 0;
}

// The saved count must be the table's.
bool ReadCount(SaveStream& stream, int32_t expected)
{
    int32_t count = -1;
    stream.ReadInt(&count);
    return !stream.Failed() && count == expected;
}

void WritePoint(SaveStream& stream, const Vec3& p)
{
    const float xyz[3] = {p.x, p.y, p.z};
    stream.WriteFloats(xyz, 3);
}

bool ReadPoint(SaveStream& stream, Vec3* p)
{
    float xyz[3];
    stream.ReadFloats(xyz, 3);
    if (stream.Failed())
        return false;
    *p = Vec3{xyz[0], xyz[1], xyz[2]};
    return true;
}

// A script block read and checked, not yet applied.
struct ScriptBlockImage {
    uint32_t state[kScriptStateWords];
    std::vector<int32_t> ints;
    std::vector<Vec3> locations;
    std::vector<std::vector<int32_t>> intLists;
    std::vector<std::vector<Vec3>> locationLists;
    std::vector<SavedNamedObjectRef> names;
};

// A table's count, then per entry its name and what readEntry reads of it (the entry may
// be null: a record that could not be made, saved with an empty name and no values).
template <typename Record, typename ReadEntry>
bool ReadTable(SaveStream& stream, const ScriptVariableTable<Record>& table, ReadEntry readEntry)
{
    if (!ReadCount(stream, table.m_count))
        return false;
    for (int32_t i = 0; i < table.m_count; ++i) {
        const Record* v = table.At(i);
        if (!ReadName(stream, v ? v->m_name : nullptr) || !readEntry(v))
            return false;
    }
    return true;
}

template <typename Record, typename WriteEntry>
void WriteTable(SaveStream& stream, const ScriptVariableTable<Record>& table, WriteEntry writeEntry)
{
    stream.WriteInt(table.m_count);
    for (int32_t i = 0; i < table.m_count; ++i) {
        const Record* v = table.At(i);
        WriteName(stream, v ? v->m_name : nullptr);
        writeEntry(v);
    }
}

// A list's length, which must be the compiled list's, then its items.
template <typename Item, typename ReadItem>
bool ReadItems(SaveStream& stream, int32_t count, std::vector<Item>* items, ReadItem readItem)
{
    if (!ReadCount(stream, count))
        return false;
    for (int32_t n = 0; n < count; ++n) {
        Item item{};
        if (!readItem(&item))
            return false;
        items->push_back(item);
    }
    return true;
}

bool ReadInt(SaveStream& stream, int32_t* value)
{
    stream.ReadInt(value);
    return !stream.Failed();
}

bool ReadBlock(SaveStream& stream, ScriptBlockImage* image)
{
    auto readInt = [&](int32_t* value) { return ReadInt(stream, value); };
    auto readPoint = [&](Vec3* p) { return ReadPoint(stream, p); };
    if (!ReadStateWords(stream.m_file, image->state))
        return false;
    bool ok = ReadTable(stream, gIntVariables,
                        [&](const IntVariable*) { return readInt(&image->ints.emplace_back()); }) &&
              ReadTable(stream, gLocVariables,
                        [&](const LocVariable*) { return readPoint(&image->locations.emplace_back()); }) &&
              ReadTable(stream, gIntListVariables,
                        [&](const IntListVariable* v) {
                            return ReadItems(stream, v ? v->m_count : 0, &image->intLists.emplace_back(), readInt);
                        }) &&
              ReadTable(stream, gLocListVariables, [&](const LocListVariable* v) {
                  return ReadItems(stream, v ? v->m_count : 0, &image->locationLists.emplace_back(), readPoint);
              });
    if (!ok)
        return false;
    image->names.resize(size_t(CountNamedObjectRefs()));
    return ReadNamedObjectRefs(stream, image->names.data()) == 1;
}

void ApplyBlock(const ScriptBlockImage& image)
{
    ApplyStateWords(image.state);
    for (int32_t i = 0; i < gIntVariables.m_count; ++i)
        if (IntVariable* v = gIntVariables.At(i))
            v->m_value = image.ints[size_t(i)];
    for (int32_t i = 0; i < gLocVariables.m_count; ++i)
        if (LocVariable* v = gLocVariables.At(i))
            v->m_point = image.locations[size_t(i)];
    for (int32_t i = 0; i < gIntListVariables.m_count; ++i)
        if (IntListVariable* v = gIntListVariables.At(i))
            for (int32_t n = 0; n < v->m_count; ++n)
                v->m_pValues[n] = image.intLists[size_t(i)][size_t(n)];
    for (int32_t i = 0; i < gLocListVariables.m_count; ++i)
        if (LocListVariable* v = gLocListVariables.At(i))
            for (int32_t n = 0; n < v->m_count; ++n)
                v->m_pPoints[n] = image.locationLists[size_t(i)][size_t(n)];
    ApplyNamedObjectRefs(image.names.data());
}

}  // namespace

void InitMissionScripts()
{
    // What a mission left behind is freed first; the map's lines and paths are the map's.
    DeleteNamedObjectRefChain(gNamedObjectRefs);
    gNamedObjectRefs = new NamedObjectRef("dummy", nullptr);
    PoolFree(gScriptRunList);
    gScriptRunList = nullptr;
    gScriptRunCount = 0;
    gMovementPaths = nullptr;
    gMovementPathCount = 0;
    delete gDefaultVictoryStatement;
    gDefaultVictoryStatement = nullptr;
    FreeScriptStatements();

    ResetGateLines();
    ResetCheckpointLines();

    // A level named on the command line plays without the default victory test; so does a
    // single-player level without a computer side.
    gUseDefaultVictory = gExitAfterMission ? 0 : 1;
    if (!gIsMultiplayer && !gImperiumInPlay && !gRebelsInPlay)
        gUseDefaultVictory = 0;

    ResetScriptVariables();
    gDefaultVictoryStatement = new DefaultVictoryStatement;
    memcpy(gCampaignVariableSnapshot, gCampaignVariables, sizeof gCampaignVariableSnapshot);
    gScriptMissionReward = 0;
    for (int32_t& cap : gScriptTechLevelCaps)
        cap = kScriptUnset;
    gSwitchToCampaign = kScriptUnset;
    gSwitchToMission = kScriptUnset;
    for (int32_t& f : gScriptFlags)
        f = 0;
}

void BuildScriptRunList()
{
    PoolFree(gScriptRunList);
    gScriptRunList = nullptr;
    gScriptRunCount = 0;
    int32_t n = gDefaultVictoryStatement ? 1 : 0;
    for (ScriptAction* s = gScriptRoot; s; s = s->m_pNext)
        ++n;
    if (n == 0)
        return;
    gScriptRunList = static_cast<ScriptAction**>(PoolAlloc(sizeof(ScriptAction*) * size_t(n)));
    if (!gScriptRunList)
        return;
    for (ScriptAction* s = gScriptRoot; s; s = s->m_pNext)
        gScriptRunList[gScriptRunCount++] = s;
    if (gDefaultVictoryStatement)
        gScriptRunList[gScriptRunCount++] = gDefaultVictoryStatement;
}

void RunMissionScripts()
{
    if (gIsMultiplayer && (!gIsHost || gLocalHostQuitting))
        return;
    RunScriptStatements(gScriptRunList, gScriptRunCount);
}

void FreeMissionScripts()
{
    FreeGateLines();
    FreeCheckpointLines();
    DeleteNamedObjectRefChain(gNamedObjectRefs);
    gNamedObjectRefs = nullptr;
    FreeMovementPaths();
    // The run list holds the top-level statements and the default victory test; each is
    // deleted once, through the chain that owns it.
    PoolFree(gScriptRunList);
    gScriptRunList = nullptr;
    gScriptRunCount = 0;
    FreeScriptStatements();
    delete gDefaultVictoryStatement;
    gDefaultVictoryStatement = nullptr;
    FreeScriptVariables();
}

int SaveScriptState(FILE* file)
{
    std::vector<StateValue> layout = StateLayout();
    uint8_t bytes[kScriptStateWords * 4];
    for (int i = 0; i < kScriptStateWords; ++i) {
        const StateValue& s = layout[size_t(i)];
        uint32_t w = s.real ? std::bit_cast<uint32_t>(*s.real) : s.integer ? uint32_t(*s.integer) : 0;
        for (int b = 0; b < 4; ++b)
            bytes[4 * i + b] = uint8_t(w >> (8 * b));
    }
    return file && fwrite(bytes, 1, sizeof bytes, file) == sizeof bytes ? 1 : 0;
}

int LoadScriptState(FILE* file)
{
    uint32_t words[kScriptStateWords];
    if (!ReadStateWords(file, words))
        return 0;
    ApplyStateWords(words);
    return 1;
}

void SaveScriptBlock(SaveStream& stream)
{
    if (!SaveScriptState(stream.m_file))
        stream.m_failed = 1;

    WriteTable(stream, gIntVariables, [&](const IntVariable* v) { stream.WriteInt(v ? v->m_value : 0); });
    WriteTable(stream, gLocVariables, [&](const LocVariable* v) { WritePoint(stream, v ? v->m_point : Vec3{}); });
    WriteTable(stream, gIntListVariables, [&](const IntListVariable* v) {
        stream.WriteInt(v ? v->m_count : 0);
        for (int32_t n = 0; v && n < v->m_count; ++n)
            stream.WriteInt(v->m_pValues[n]);
    });
    WriteTable(stream, gLocListVariables, [&](const LocListVariable* v) {
        stream.WriteInt(v ? v->m_count : 0);
        for (int32_t n = 0; v && n < v->m_count; ++n)
            WritePoint(stream, v->m_pPoints[n]);
    });
    SaveNamedObjectRefs(stream);
}

int LoadScriptBlock(SaveStream& stream)
{
    if (stream.Failed())
        return 0;
    ScriptBlockImage image;
    if (!ReadBlock(stream, &image))
        return 0;
    ApplyBlock(image);
    return 1;
}
