// The object type table: one row of constants per object type code 0..128 (settings key,
// model names, statistics arrays of the three sides, tech-level slot, kill bounty and
// category, call-in slots, HUD icon and name, level-file keys) plus the per-type slots the
// object bank fills while a mission runs. Also the map-code table that turns the one-byte
// object codes of map files into type codes.
#pragma once
#include <cstdint>

#include "world/maths/util3d.h"
#include "world/objects/typecodes.h"

struct UnitStats;
struct DebrisPart;
struct SurfaceImage;
class ObjectRoot;

constexpr int kObjectTypeCount = 129;        // rows 0..128
constexpr int kTechLevelSlots = 54;          // a player's tech levels: weapons 0..20, types 21..53

struct ObjectTypeInfo {
    int32_t techLevelSlot;          // index into a player's tech levels giving this type's level
    UnitStats* humanStats;          // one record per tech level, players 0..7
    UnitStats* rebelStats;          // player slot 9
    UnitStats* imperiumStats;       // player slot 8
    int32_t humanLevelCount;
    int32_t rebelLevelCount;
    int32_t imperiumLevelCount;
    int32_t variantCount;
    const char* const* modelNames;  // variantCount names, or null
    int32_t* wreckPieceCounts;      // per variant, filled by the object bank
    DebrisPart** wreckPieceLists;   // per variant: the wreck-piece records, blocks owned by the bank
    int32_t* pointCounts;           // per variant: gun points of the model
    Vec3** pointLists;              // per variant, blocks owned by the bank
    const char* settingsKey;        // the type's name in scripts and settings, or null
    ObjectRoot** prototypes;        // per variant (one slot for single-prototype types), bank-owned
    int32_t killCategory;           // 0..9 kill/loss counter, -1 none
    int32_t freeUnitSlot;           // 1..9 ready-unit count (call-in class), -1 none
    int32_t targetClass;            // 1..13 row of the automatic call-in table, 0 none
    int32_t bounty;                 // money for destroying one
    int32_t iconRow;                // type whose identification icon the HUD shows
    const char* iconName;           // "%s\IdIcons\id%s.bmp" name, or null
    SurfaceImage* iconImage;        // loaded and freed by the HUD
    const char* displayName;        // HUD target label and overhead map, or null
    const char* imperiumLevelKey;   // level-file key setting slot 8's tech level, or null
    const char* rebelLevelKey;      // level-file key setting slot 9's tech level, or null
};

extern ObjectTypeInfo gObjectTypes[kObjectTypeCount];
extern uint8_t gMapObjectTypes[256];
// The player tank's (type 21's) model name, "ppt1"; the front end's hidden commands put
// another letter in its third place to choose an alternative model.
extern char gPlayerTankModel[8];

// Fills the 256 map-code entries; run once at game-wide initialisation before the type table.
void BuildMapCodeTable();
// The type code of a map code (the low byte of the argument indexes the table).
uint8_t MapCodeToType(int mapCode);
// Fills the 129 rows; run once at game-wide initialisation.
void BuildObjectTypeTable();

// Families: codes 77..79, 80..107, 108..126 and 127..128 are one class each, made only under
// the family's first code with variant = code - first code. Answers the first code of the
// family holding the code, or -1 for a code outside every family.
int FamilyFirstCode(int type);

// The type whose settings key equals the token exactly (case-sensitive, rows in code
// order, rows without a key never match), or -1.
int FindTypeBySettingsKey(const char* token);

// When the line begins with a row's Imperium or rebel level key (rows in code order, the
// Imperium key of a row before its rebel key), answers the key's length and gives the
// type code and the side's player slot (8 or 9); otherwise 0.
int MatchTechLevelKey(const char* line, int* type, int* slot);

// The highest buyable tech level of a type: the weapon table's level count - 1 for codes
// 0..20, the human level count - 1 for the others; -1 for a code without a row.
int HighestBuyableLevel(int type);
