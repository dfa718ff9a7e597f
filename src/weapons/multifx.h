// Multi-effect lists: the MULTI blocks of "flash.stg". For each of 42 kinds of event (a bomb,
// a teleport, a weapon firing, blood, a disruptor charging ...) and each tech level 0..3 a
// list of entries, each a kind (FLASH, DISRUPTOR, MOVER), a flash declaration and a value.
// A level without a list of its own answers with the nearest lower level that has one.
#pragma once
#include "weapons/flashshape.h"
#include "weapons/settings.h"

#include <cstdint>

constexpr int32_t kMultiFxKindCount = 42;
constexpr int32_t kMultiFxLevels = 4;
constexpr int32_t kMultiFxNodeCount = 201;   // the nodes of every list together

constexpr int32_t kMultiFxFlash = 0;
constexpr int32_t kMultiFxDisruptor = 1;
constexpr int32_t kMultiFxMover = 2;

struct MultiFxEntry {
    int32_t kind;
    int32_t flashIndex;
    int32_t value;   // kept, answered by no query
};

// The 42 kind names with their numbers (COVERING 0 ... DEATH_SHROUD 41).
extern const SettingsSymbol kMultiFxKinds[kMultiFxKindCount];

// The list of one kind and level.
class MultiFxReader : public SettingsReader {
public:
    MultiFxReader() = default;
    ~MultiFxReader() override;
    // A later block of the same kind and level replaces the entries; ADD lines until END.
    void ReadBlock() override;
    // Every entry freed, its node back to the pool.
    void RemoveEntries();

    NodeList m_entries;
    uint8_t m_declared = 0;
};

// The 168 lists and their node pool, made before the flash set-up reads "flash.stg" (once
// until freed), and freed when the object bank is cleared.
void MakeMultiFxStore();
void FreeMultiFxStore();

// A MULTI block of the kind name: its tech level token, then the list of that kind and level
// reads the block. A level outside 0..3 is reported and the block dropped.
void ReadMultiFxBlock(const char* kindName);

// The entries of a kind at a tech level (above 3: reported, 3; below 0: 0), falling back
// to lower levels without a list; 0 for a kind outside 0..41.
int32_t MultiFxCount(int32_t kind, int32_t level);
// Entry i (from 0) of that list: 1 with its kind and flash index, 0 when there is none.
int MultiFxGet(int32_t kind, int32_t level, int32_t i, int32_t* entryKind, int32_t* flashIndex);
// The nodes left in the store's pool, and the ADD lines it refused.
int32_t MultiFxFreeNodes();
int32_t MultiFxRefusals();
