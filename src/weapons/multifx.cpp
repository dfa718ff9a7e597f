// Multi-effect lists: the store, the MULTI block and the queries.
#include "weapons/multifx.h"

#include "weapons/flashdecl.h"

#include <cstring>

// The numbers are also positions in the store, so they must run from 0 to 41 without a gap.
const SettingsSymbol kMultiFxKinds[kMultiFxKindCount] = {
    {"COVERING", 0},
    {"BOMB", 1},
    {"TELEPORT", 2},
    {"KSAT", 3},
    {"MINE", 4},
    {"MINELAYER", 5},
    {"NUKE", 6},
    {"POWERUP", 7},
    {"PROJ_GROUND", 8},
    {"PROJ_OBJ", 9},
    {"LASER_GROUND", 10},
    {"LASER_OBJ", 11},
    {"MISSILE_GROUND", 12},
    {"MISSILE_OBJ", 13},
    {"BLOOD", 14},
    {"ARTIFACT", 15},
    {"WRECKAGE", 16},
    {"DISRUPTOR_GLOW", 17},
    {"DISRUPTOR_CHARGING", 18},
    {"DISRUPTOR_HOLDING", 19},
    {"DISRUPTOR_SHOT", 20},
    {"DISRUPTOR_EXPLOSION", 21},
    {"WEAPON_GRENADE", 22},
    {"WEAPON_FLACHETTE", 23},
    {"WEAPON_ENERGY_SHIELD", 24},
    {"WEAPON_MOLE_MINE", 25},
    {"WEAPON_MINE_LAYER", 26},
    {"WEAPON_TOMAHAWK", 27},
    {"WEAPON_HELIX", 28},
    {"WEAPON_SPLINE", 29},
    {"WEAPON_CUPID", 30},
    {"WEAPON_ANVIL", 31},
    {"WEAPON_MIND_CONTROL", 32},
    {"WEAPON_MISSILE_FLAME", 33},
    {"WEAPON_MARAUDER_MISSILE", 34},
    {"WEAPON_FLAME", 35},
    {"WEAPON_MINE", 36},
    {"WEAPON_DISC", 37},
    {"WEAPON_BALLISTIC_MISSILE", 38},
    {"DUST", 39},
    {"DEBUG_EXPLOSION_RADIUS", 40},
    {"DEATH_SHROUD", 41},
};

namespace {

const SettingsSymbol kEntryKinds[] = {{"FLASH", 0}, {"DISRUPTOR", 1}, {"MOVER", 2}};
constexpr int32_t kEntryKindCount = 3;

// BOMB at level 2, for example, is 1 + 2 x 42 = 85.
MultiFxReader* sStore = nullptr;   // kind + level x 42
NodePool sNodes;
// Counted from the making of the store; freeing the store leaves the number readable.
int32_t sRefusals = 0;

// The list answering for the kind and level.
MultiFxReader* SelectList(int32_t kind, int32_t level)
{
    if (!sStore || kind < 0 || kind >= kMultiFxKindCount)
        return nullptr;
    if (level >= kMultiFxLevels) {
        ReportSettingsMessage("Tech Level too high (%d) for multifx type %d \n", int(level), int(kind));
        level = kMultiFxLevels - 1;
    }
    if (level < 0)
        level = 0;
    int32_t index = kind + level * kMultiFxKindCount;
    // Steps down one level at a time: BOMB at level 3 tries 127, 85, 43 and then 1. Level 0 is
    // returned even when undeclared, and its list is then empty.
    while (!sStore[index].m_declared && index >= kMultiFxKindCount)
        index -= kMultiFxKindCount;
    return &sStore[index];
}

}  // namespace

MultiFxReader::~MultiFxReader()
{
    // The records are pool memory the list doesn't free itself, so they go before the list is
    // destroyed.
    RemoveEntries();
    m_entries.Destroy();
}

void MultiFxReader::RemoveEntries()
{
    // Remove hands back the node's record, so one pass releases both.
    while (ListNode* n = m_entries.First())
        PoolFree(m_entries.Remove(n));
}

void MultiFxReader::ReadBlock()
{
    // A duplicate is only reported; the block is still read and replaces the earlier entries.
    if (m_declared)
        ReportSettingsMessage("Duplicate block name in settings file %s line %d\n", SettingsFileLabel(),
                              SettingsLineNumber());
    RemoveEntries();
    char token[kSettingsTokenSize];
    while (NextBlockToken(token)) {
        if (strcmp(token, "ADD") != 0)
            continue;
        char kind[kSettingsShortTokenSize], name[kSettingsShortTokenSize], value[kSettingsShortTokenSize];
        // The three tokens must be read in the order of the ADD line: kind, flash name, value.
        GetSettingsToken(kind, kSettingsShortTokenSize);
        GetSettingsToken(name, kSettingsShortTokenSize);
        GetSettingsToken(value, kSettingsShortTokenSize);
        const MultiFxEntry entry = {SettingsInt(GetSettingsSymbol(kind, kEntryKinds, kEntryKindCount)),
                                    FindFlashIndex(name),
                                    SettingsInt(GetSettingsValue(value, kEntryKinds, kEntryKindCount))};
        auto* record = static_cast<MultiFxEntry*>(PoolAlloc(sizeof(MultiFxEntry)));
        if (record)
            *record = entry;
        // Fails when either the memory or the shared nodes run out. The record then belongs to no
        // list and is released here, and reading goes on so that the rest of the block is still
        // consumed.
        if (!record || !m_entries.Append(record)) {
            PoolFree(record);
            ++sRefusals;
            ReportSettingsMessage("Error: ADD refused, the MULTI lists hold %d entries, in settings file %s, line %d",
                                  int(kMultiFxNodeCount), SettingsFileLabel(), SettingsLineNumber());
        }
    }
    // Declared once its END is read; a block the end of the file cut short is not.
    if (*token)
        m_declared = 1;
}

void MakeMultiFxStore()
{
    // A second call keeps the existing store and its entries.
    if (sStore)
        return;
    if (!sNodes.Make(kMultiFxNodeCount))
        return;
    sNodes.AddUser();   // the store's own, so that the block outlives its lists
    sStore = new MultiFxReader[kMultiFxKindCount * kMultiFxLevels];
    if (!sStore) {
        sNodes.RemoveUser();
        return;
    }
    // Every list draws on the one pool, so a long list leaves fewer nodes for the others.
    for (int32_t i = 0; i < kMultiFxKindCount * kMultiFxLevels; ++i)
        sStore[i].m_entries.Init(&sNodes);
    sRefusals = 0;
}

void FreeMultiFxStore()
{
    if (!sStore)
        return;
    // The lists give back their nodes while the pool is still there; only then does the store let
    // go of it.
    delete[] sStore;
    sStore = nullptr;
    sNodes.RemoveUser();
}

void ReadMultiFxBlock(const char* kindName)
{
    char levelToken[kSettingsTokenSize];
    // The level stands before the block's body, so it is taken first, even if the block is dropped
    // afterwards.
    GetSettingsToken(levelToken);
    const int32_t kind = SettingsInt(GetSettingsSymbol(kindName, kMultiFxKinds, kMultiFxKindCount));
    const int32_t level = SettingsInt(GetSettingsValue(levelToken, nullptr, 0));
    if (level < 0 || level >= kMultiFxLevels) {
        ReportSettingsMessage("Invalid tech level '%d' in settings file %s line %d\n", int(level), SettingsFileLabel(),
                              SettingsLineNumber());
        // The body must be skipped, or its ADD lines would be left for the caller to read.
        SkipSettingsBlock();
        return;
    }
    if (!sStore || kind < 0 || kind >= kMultiFxKindCount) {
        SkipSettingsBlock();
        return;
    }
    sStore[kind + level * kMultiFxKindCount].ReadBlock();
}

int32_t MultiFxCount(int32_t kind, int32_t level)
{
    const MultiFxReader* list = SelectList(kind, level);
    return list ? list->m_entries.m_count : 0;
}

int MultiFxGet(int32_t kind, int32_t level, int32_t i, int32_t* entryKind, int32_t* flashIndex)
{
    MultiFxReader* list = SelectList(kind, level);
    // On a 0 result the two outputs are left untouched.
    if (!list || i < 0 || i >= list->m_entries.m_count)
        return 0;
    ListNode* n = list->m_entries.First();
    // Walks from the head, so entries come in the order of their ADD lines; the check above keeps
    // n from running off the end.
    for (int32_t k = 0; k < i; ++k)
        n = list->m_entries.Next(n);
    const auto* entry = static_cast<const MultiFxEntry*>(n->data);
    *entryKind = entry->kind;
    *flashIndex = entry->flashIndex;
    return 1;
}

int32_t MultiFxFreeNodes() { return sStore ? sNodes.m_freeCount : 0; }
// Not reset by FreeMultiFxStore, only by the next successful MakeMultiFxStore.
int32_t MultiFxRefusals() { return sRefusals; }
