// The map file's reader: the header and terrain, then the sections parsed into records, then
// the records applied to the world in the order the file gives them.
#include "mission/map.h"

#include "host/hostfile.h"
#include "host/hostwindow.h"
#include "mission/dataline.h"
#include "mission/level.h"
#include "mission/mapfile.h"
#include "mission/namedobject.h"
#include "mission/savegame.h"
#include "platform/debuglog.h"
#include "platform/errorreport.h"
#include "platform/newnew.h"
#include "platform/textutil.h"
#include "player/camera.h"
#include "player/wraith.h"
#include "render/depthgrid.h"
#include "render/terrain.h"
#include "render/terrainheight.h"
#include "units/citadel.h"
#include "units/teleporter.h"
#include "units/pathlines.h"
#include "units/energybuilding.h"
#include "units/neutralbuilding.h"
#include "units/unitbuilding.h"
#include "weapons/mines.h"
#include "world/objects/typecodes.h"
#include "world/paths/areapath.h"
#include "world/sides/humanplayer.h"
#include "world/sides/imperiumplayer.h"
#include "world/objects/obbank.h"
#include "world/objects/objtype.h"
#include "world/units/unit.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <strings.h>

// Turns a map file into a playable world. LoadMapFile checks the header's offsets, reads the
// terrain, has the other sections parsed into MapRecords and closes the file before an Apply
// function touches the world. Starts and citadels are applied first, then the area grid is built,
// then objects, paths and teleporters follow; gPlayers and gStartSlotOwner must be filled before
// that. A failing step leaves its text through SetMapFailure and returns 0, and ExitForBadMap
// shows that text. With gSaveFile set, citadels stay unclaimed, and object and teleporter rows
// only prepare prototypes and names.
Vec3 gImperiumStart = {0.0f, 0.0f, 0.0f};
// Entry k holds the file's start k + 1, because start 0 is the Imperium's. Entries without a start
// stay at the origin with heading 0.
Vec3 gHumanStarts[kMapHumanStarts] = {};
uint16_t gHumanStartHeadings[kMapHumanStarts] = {};
// Allocated for all the file's citadels at once; gCitadelSiteCount tells how many leading entries
// hold a finished site.
CitadelSite** gCitadelSites = nullptr;
int16_t gCitadelSiteCount = 0;
// Each path owns its point array and its name, both from the pool; FreeMovementPaths releases them
// with the path.
MovementPath** gMovementPaths = nullptr;
int32_t gMovementPathCount = 0;

namespace {
constexpr int kMineLayerCode = 66;

// The structure type of each upgrade kind 1..12.
constexpr uint8_t kUpgradeKindTypes[13] = {0, 36, 37, 39, 40, 47, 41, 42, 44, 45, 46, 38, 43};

// Shared by the loader and the failure texts, so MakeMapPath must run before OpenMapFile or
// ExitWithMapText.
char sMapPath[160] = "";

// The name is cut to at most 127 characters, so with the six of the folder prefix and the end mark
// the path takes 134 of the 160 bytes.
void MakeMapPath(const char* name)
{
    char safe[128];
    MakeSafeFileName(name, safe, sizeof safe);
    snprintf(sMapPath, sizeof sMapPath, "grids\\%s", safe);
}

// The end for a map the mission cannot be played on. A level that names no map is the
// level file's fault, and the level file is named.
[[noreturn]] void ExitWithMapText(const char* debugText)
{
    DebugLog("%s", debugText);
    // With no map name the path would be only the folder, so the text blames the level file and
    // adds its known damage, if there is any.
    if (!gSlkFileName[0]) {
        const char* damage = LevelFileDamage();
        EndForContentError(0, "Error", "The level file %s cannot be used: it names no map (no SLK_FILE line)%s%s",
                           LevelFilePath(), damage[0] ? "; " : "", damage);
    }
    EndForContentError(0, "Error", "The map file %s cannot be used:\n%s", sMapPath, debugText);
}

// The map file opened, or the end of the program naming why it cannot be.
FILE* OpenMapFile()
{
    FILE* file = gSlkFileName[0] ? HostFopen(sMapPath, "rb") : nullptr;
    if (!file) {
        char text[200];
        snprintf(text, sizeof text, "The file cannot be opened (%s).\n", strerror(errno));
        ExitWithMapText(text);
    }
    return file;
}

// An offset of the header that must lie inside the file.
bool OffsetInside(int32_t offset, uint64_t length, const char* what)
{
    // An offset equal to the length is refused too, since no byte is left to read there: in a file
    // of 1000 bytes 999 passes and 1000 fails.
    if (offset >= 0 && uint64_t(offset) < length)
        return true;
    SetMapFailure("cut short at byte %llu: its %s at byte %d lies past the end", (unsigned long long)length, what,
                  int(offset));
    return false;
}

// Map cells are 512 world units wide, so x = 2.5 becomes 1280. The height is passed through
// unscaled; a caller with a height in cells multiplies it first.
Vec3 CellsToWorld(float x, float z, float y = 0.0f) { return Vec3{x * 512.0f, y, z * 512.0f}; }

// The lower edges belong to the world and the upper ones do not. A coordinate that is not a number
// fails the comparisons and so counts as outside.
bool InsideWorld(const Vec3& p) { return p.x >= 0.0f && p.x < kWorldSize && p.z >= 0.0f && p.z < kWorldSize; }

// The player of a start-slot table entry, or null.
Player* SlotPlayer(int entry)
{
    // Null covers three cases: an entry outside the table, a start slot nobody took (-1), and a
    // player slot with no player object. Callers treat them alike, as a side that is absent.
    if (entry < 0 || entry >= kStartSlots)
        return nullptr;
    int slot = gStartSlotOwner[entry];
    return slot >= 0 && slot < kPlayerSlots ? gPlayers[slot] : nullptr;
}

// The highest-numbered player slot that takes part: the owner of scenery, artifacts and
// teleporters.
Player* HighestPlayerInPlay()
{
    // Counting down lets the computer sides win over the humans: with slots 0, 8 and 9 active the
    // result is slot 9, and with only 0 and 8 it is slot 8.
    for (int slot = kPlayerSlots - 1; slot >= 0; --slot)
        if (gPlayers[slot] && gPlayers[slot]->m_active)
            return gPlayers[slot];
    return nullptr;
}

// A player's Wraith at a start: its own variant from the bank, the controlled vehicle and
// the object the camera follows, placed with a new shared GUID.
WraithUnit* GiveWraith(Player* player, const Vec3& at, uint16_t heading)
{
    // Null here means that no Wraith is due, while the null below means that the bank gave none.
    // Callers repeat the IsHuman test to tell a skipped slot from a failure.
    if (!player || !player->IsHuman())
        return nullptr;
    auto* human = static_cast<HumanPlayer*>(player);
    int16_t variant = int16_t(player->GetStat(kTypeWraith, 3, 0));
    auto* wraith = static_cast<WraithUnit*>(static_cast<WorldObject*>(TakeObject(kTypeWraith, variant)));
    if (!wraith)
        return nullptr;
    human->m_pWraith = wraith;
    human->m_pControlledVehicle = wraith;
    human->m_pCameraSubject = wraith;
    // Each human player's own subject is set above, but the one orbit camera follows only the
    // local player's Wraith.
    if (player == gLocalPlayer && gOrbitCamera)
        gOrbitCamera->SetSubject(wraith);
    wraith->Place(player->NewGlobalGuid(), at, heading, 0, 0);
    return wraith;
}

// Checks all starts before it changes anything, so a bad later start cannot leave earlier Wraiths
// already placed.
int ApplyStarts(const MapRecords& records)
{
    // A start off the map would put a Wraith (or the Imperium's base) outside the world.
    for (int k = 0; k < records.startCount; ++k)
        if (!InsideWorld(CellsToWorld(records.starts[k].x, records.starts[k].z))) {
            SetMapFailure("a start lies outside the world");
            return 0;
        }
    const MapStart& imperium = records.starts[0];
    gImperiumStart = CellsToWorld(imperium.x, imperium.z);
    // Clears what an earlier map left, since this map may fill fewer entries.
    for (int k = 0; k < kMapHumanStarts; ++k) {
        gHumanStarts[k] = Vec3{0.0f, 0.0f, 0.0f};
        gHumanStartHeadings[k] = 0;
    }
    if (records.slotLines < 2) {
        // One start serves both sides; player slot 0 drives from it with weapons 0 and 1.
        gHumanStarts[0] = gImperiumStart;
        WraithUnit* wraith = GiveWraith(gPlayers[0], gHumanStarts[0], 0);
        // A missing or non-human player in slot 0 is accepted without a Wraith; only a human who
        // got none fails the map.
        if (gPlayers[0] && gPlayers[0]->IsHuman() && !wraith) {
            SetMapFailure("no Wraith for the start");
            return 0;
        }
        if (wraith) {
            wraith->m_selectedTypes[0] = 0;
            wraith->m_selectedTypes[1] = 1;
        }
        return 1;
    }
    // With three starts in the file, k runs over 0 and 1: starts 1 and 2 become human starts 0 and
    // 1, and gStartSlotOwner[k] tells who drives from each. The position is kept even when nobody
    // took the slot.
    for (int k = 0; k + 1 < records.startCount; ++k) {
        const MapStart& s = records.starts[k + 1];
        gHumanStarts[k] = CellsToWorld(s.x, s.z);
        gHumanStartHeadings[k] = MapHeading(s.heading);
        Player* player = SlotPlayer(k);
        if (player && player->IsHuman() && !GiveWraith(player, gHumanStarts[k], gHumanStartHeadings[k])) {
            SetMapFailure("no Wraith for a start");
            return 0;
        }
    }
    return 1;
}

// Builds the site's arrays from the parsed record, with world positions and terrain heights worked
// out, so the terrain must be loaded. The arrays are handed over by pointer and are freed here
// only when no site comes of it.
CitadelSite* MakeSite(int id, const MapCitadel& c)
{
    // upgradePads leaves out pad 0, so a citadel with three upgrade pads needs four points and
    // four headings.
    int pads = c.upgradePads + 1;
    auto* points = static_cast<Vec3*>(PoolAlloc(sizeof(Vec3) * size_t(pads)));
    auto* headings = static_cast<uint16_t*>(PoolAlloc(sizeof(uint16_t) * size_t(pads)));
    CitadelRect* rects = nullptr;
    if (c.rects.count > 0) {
        rects = static_cast<CitadelRect*>(PoolAlloc(sizeof(CitadelRect) * size_t(c.rects.count)));
        if (rects)
            memcpy(rects, c.rects.items, sizeof(CitadelRect) * size_t(c.rects.count));
    }
    // No rectangles is a valid citadel, so a null rects counts as a failure only when the record
    // has some.
    if (!points || !headings || (c.rects.count > 0 && !rects)) {
        PoolFree(points);
        PoolFree(headings);
        PoolFree(rects);
        return nullptr;
    }
    for (int i = 0; i < pads; ++i) {
        points[i] = CellsToWorld(c.pads[i].x, c.pads[i].z);
        // The map gives pads no height of their own here; each one takes the terrain's height
        // under it.
        points[i].y = GetTerrainHeight(points[i].x, points[i].z);
        headings[i] = MapHeading(c.pads[i].heading);
    }
    auto* site = new CitadelSite(id, c.claimValue, c.claim, points, headings, int16_t(c.upgradePads), rects,
                                 int16_t(c.rects.count));
    if (!site) {
        PoolFree(points);
        PoolFree(headings);
        PoolFree(rects);
    }
    return site;
}

// The claim of a site the map hands to a side, with the upgrades its pads call in.
void ClaimMapSite(CitadelSite* site, const MapCitadel& c)
{
    // In a saved game no claim is made from the map. Owners outside 0..9 leave the site unclaimed.
    if (gSaveFile || c.owner < 0 || c.owner > 9)
        return;
    // Map owner 4 stands for table entry 8, the Imperium, and 5 for entry 9, the rebels; the other
    // numbers are used as they are. RowObject maps owner 8 differently, so the two mappings cannot
    // be shared.
    int entry = c.owner == 4 ? 8 : c.owner == 5 ? 9 : c.owner;
    Player* player = SlotPlayer(entry);
    if (!player || (player->IsHuman() && gNoMapCitadelsForHumans))
        return;
    site->Claim(player, 1);
    // Starts at 1 because pad 0 takes no upgrade. The site is claimed first, so the upgrades are
    // called in for a site that already has its owner.
    for (int pad = 1; pad <= c.upgradePads; ++pad) {
        int kind = c.pads[pad].kind;
        // The range test must come before the lookup, as the kind indexes a table of 13 entries. A
        // pad with no valid kind, or one whose structure type has tech level -1 for this player,
        // is left without an upgrade.
        if (kind < 1 || kind > 12 || player->GetTechLevel(kUpgradeKindTypes[kind]) == -1)
            continue;
        // The light tank buildings are the human side's.
        if ((kind == 11 || kind == 12) && !player->IsHuman())
            continue;
        site->CallUpgrade(kind, pad);
    }
}

// Tests every pad of every citadel before the first allocation, so a bad pad is reported with no
// site made and none claimed.
int ApplyCitadels(const MapRecords& records)
{
    int count = records.citadels.count;
    // The tower and the upgrades stand on the pads: one off the map is as bad as a start.
    for (int i = 0; i < count; ++i) {
        const MapCitadel& c = records.citadels.items[i];
        for (int pad = 0; pad <= c.upgradePads; ++pad)
            if (!InsideWorld(CellsToWorld(c.pads[pad].x, c.pads[pad].z))) {
                SetMapFailure("a citadel pad lies outside the world");
                return 0;
            }
    }
    if (count > 0) {
        gCitadelSites = static_cast<CitadelSite**>(PoolAlloc(sizeof(CitadelSite*) * size_t(count)));
        if (!gCitadelSites) {
            SetMapFailure("no memory for the citadels");
            return 0;
        }
        memset(gCitadelSites, 0, sizeof(CitadelSite*) * size_t(count));
    }
    for (int i = 0; i < count; ++i) {
        const MapCitadel& c = records.citadels.items[i];
        CitadelSite* site = MakeSite(i, c);
        if (!site) {
            SetMapFailure("no memory for a citadel");
            return 0;
        }
        gCitadelSites[i] = site;
        // The count grows with each finished site, so after a failure halfway FreeCitadelSites
        // deletes exactly the sites that exist.
        gCitadelSiteCount = int16_t(i + 1);
        ClaimMapSite(site, c);
    }
    return 1;
}

// A map type index that the type table lists (unlisted entries hold 0, as do the three
// laser entries 0..2).
bool IsListedMapType(int index) { return index >= 0 && index <= 255 && (index <= 2 || gMapObjectTypes[index] != 0); }

// The row's object made, placed and handed to its owner, or null when the row makes none.
// The type, variant and owner of the object a row makes; false when it makes none.
bool RowObject(const MapObjectRow& row, int* typeOut, int* variantOut, Player** ownerOut)
{
    // This test guards the table lookup below. Owner -1 passes because scenery and artifacts
    // ignore the row's owner; for other types it finds no player and the row makes nothing.
    if (!IsListedMapType(row.typeIndex) || row.owner < -1 || row.owner > 9) {
        DebugLog("Map object row of type index %d and owner %d makes nothing\n", row.typeIndex, row.owner);
        return false;
    }
    int code = gMapObjectTypes[row.typeIndex];
    // A variant of -1 means not yet known. A family member sets it from its code: if a family
    // starts at code 20, code 22 becomes type 20, variant 2. Other types ask the owner's stats
    // further down.
    int type = code, variant = -1;
    // A family's member is made under the family's first code, its place in the family the variant.
    if (int first = FamilyFirstCode(code); first >= 0)
        type = first, variant = code - first;
    // The table lists the effects too; an effect is no object of the battlefield.
    if (!MakesWorldObject(uint8_t(type))) {
        DebugLog("Map object row of type index %d names effect type %d and makes nothing\n", row.typeIndex, type);
        return false;
    }

    Player* owner;
    if (type == kTypeScenery || type == kTypeArtifact) {
        owner = HighestPlayerInPlay();
    } else {
        // Owner 8 means the rebels here, as 5 does, so a row reaches the Imperium only through
        // owner 4.
        int entry = row.owner == 4 ? 8 : (row.owner == 5 || row.owner == 8) ? 9 : row.owner;
        owner = SlotPlayer(entry);
    }
    // A side that does not take part simply gets no objects, so one map can serve missions with
    // different sides.
    if (!owner)
        return false;
    // The rebels' mines are not laid.
    if (type == kTypeMine && owner->m_slot == 9)
        return false;
    // Has to wait until the owner is known, because the same type may have another variant for
    // another player.
    if (variant < 0)
        variant = owner->GetStat(type, 3, 0);
    *typeOut = type;
    *variantOut = variant;
    *ownerOut = owner;
    return true;
}

// Makes one row's object in full: RowObject decides what and whose, the bank supplies it, and it
// is placed, added to its owner and registered under its name. A row that fails is skipped with
// null and does not fail the map.
WorldObject* PlaceRow(const MapObjectRow& row)
{
    int type = 0, variant = 0;
    Player* owner = nullptr;
    if (!RowObject(row, &type, &variant, &owner))
        return nullptr;
    Vec3 at = CellsToWorld(row.x, row.z, row.height * 512.0f);
    if (!InsideWorld(at)) {
        DebugLog("Map object row outside the world at %f, %f skipped\n", double(row.x), double(row.z));
        return nullptr;
    }
    auto* object = static_cast<WorldObject*>(TakeObject(uint8_t(type), int16_t(variant)));
    if (!object) {
        DebugLog("Map object of type %d variant %d cannot be made\n", type, variant);
        return nullptr;
    }
    // The type test makes the cast valid, since only unit buildings have the mask. A mask of 0 or
    // less leaves the building's own value.
    if ((object->m_flags & kObjectGetsCommander) && IsUnitBuildingType(type) && row.citadelMask > 0)
        static_cast<UnitBuilding*>(object)->m_citadelMask = uint32_t(row.citadelMask);
    // Aircraft, scenery and artifacts keep the height the row gives. Everything else is put on the
    // ground: adding half the object's height to the terrain's sets its base, not its middle, at
    // ground level.
    if (type != kTypeAav && type != kTypeBomber && type != kTypeScenery && type != kTypeArtifact)
        at.y = GetTerrainHeight(at.x, at.z) + object->m_halfSize.y;
    uint16_t heading = MapHeading(row.heading);
    if (type == kTypeMine) {
        // A mine also needs a weapon record, which human and computer players keep in different
        // fields. The cast to ImperiumPlayer relies on RowObject having turned away the mines of
        // slot 9.
        WeaponRecord* record = owner->IsHuman() ? static_cast<HumanPlayer*>(owner)->m_pMineLayerRecord
                                                : static_cast<ImperiumPlayer*>(owner)->m_pMineRecord;
        static_cast<Mine*>(object)->Place(owner->NewGlobalGuid(), at, heading, 0, 0, record, kMineLayerCode);
    } else {
        object->Place(owner->NewGlobalGuid(), at, heading, 0, 0);
    }
    owner->AddObject(object);
    // The word NULL in a row means no name; registering it would tie all unnamed objects to one
    // entry.
    if (strcmp(row.name, "NULL") != 0)
        FindOrAddNamedObjectRef(row.name, object);
    return object;
}

// Works in two passes, because a row may link to one further down the file and both units must
// exist before they can be joined.
int ApplyObjects(const MapRecords& records)
{
    int count = records.objects.count;
    if (count == 0)
        return 1;
    // Runs parallel to the rows, with null for a row that made no unit, so a row number found by
    // name also finds its unit.
    auto* units = static_cast<Unit**>(PoolAlloc(sizeof(Unit*) * size_t(count)));
    if (!units) {
        SetMapFailure("no memory for the object rows");
        return 0;
    }
    for (int i = 0; i < count; ++i) {
        const MapObjectRow& row = records.objects.items[i];
        units[i] = nullptr;
        if (gSaveFile) {
            // The saved game brings the objects back, from the prototypes the rows would have
            // used; their names wait for them.
            int type = 0, variant = 0;
            Player* owner = nullptr;
            if (RowObject(row, &type, &variant, &owner))
                MakePrototype(uint8_t(type), int16_t(variant));
            if (strcmp(row.name, "NULL") != 0)
                FindOrAddNamedObjectRef(row.name, nullptr);
            continue;
        }
        WorldObject* object = PlaceRow(row);
        if (object && (object->m_flags & kObjectUnit))
            units[i] = static_cast<Unit*>(object);
    }
    // Columns: a row's link names the unit in front of it.
    for (int i = 0; i < count && !gSaveFile; ++i) {
        const char* link = records.objects.items[i].link;
        if (strcmp(link, "NULL") == 0)
            continue;
        // The first row with the name ends the search, even when it made no unit. If row B links
        // to A, B gets A as its front and A gets B as its rear; a second row linking to A replaces
        // B as A's rear, while B still points to A.
        for (int j = 0; j < count; ++j) {
            if (strcmp(records.objects.items[j].name, link) != 0)
                continue;
            if (units[i] && units[j]) {
                units[i]->m_pFrontLink = units[j];
                units[j]->m_pRearLink = units[i];
            }
            break;
        }
    }
    PoolFree(units);
    return 1;
}

// The list copied into an array of exactly its size; null for none.
template <typename T>
T** ExactArray(T** list, int32_t count, bool* failed)
{
    // An empty list is no failure: the result is null and the flag is left alone. The flag is only
    // ever set here, so one variable can gather the outcome of several calls.
    if (count == 0)
        return nullptr;
    auto** array = static_cast<T**>(PoolAlloc(sizeof(T*) * size_t(count)));
    if (!array) {
        *failed = true;
        return nullptr;
    }
    memcpy(array, list, sizeof(T*) * size_t(count));
    return array;
}

// Sorts the file's paths into gate lines, checkpoint lines and plain movement paths by the start
// of their names, then stores each group in an array of its own size.
int ApplyPaths(const MapRecords& records)
{
    int count = records.paths.count;
    gGateLineCount = 0;
    gCheckpointLineCount = 0;
    gMovementPathCount = 0;
    if (count == 0)
        return 1;
    // Each temporary list has room for all the paths, since every one of them might fall into the
    // same group.
    auto** gates = static_cast<GateLine**>(PoolAlloc(sizeof(GateLine*) * size_t(count)));
    auto** checkpoints = static_cast<CheckpointLine**>(PoolAlloc(sizeof(CheckpointLine*) * size_t(count)));
    auto** paths = static_cast<MovementPath**>(PoolAlloc(sizeof(MovementPath*) * size_t(count)));
    bool failed = !gates || !checkpoints || !paths;
    int gateCount = 0, checkpointCount = 0, pathCount = 0;
    for (int i = 0; i < count && !failed; ++i) {
        const MapPath& p = records.paths.items[i];
        int m = p.points.count;
        auto* points = m > 0 ? static_cast<Vec3*>(PoolAlloc(sizeof(Vec3) * size_t(m))) : nullptr;
        if (m > 0 && !points) {
            failed = true;
            break;
        }
        for (int k = 0; k < m; ++k)
            points[k] = CellsToWorld(p.points.items[k].x, p.points.items[k].z, p.points.items[k].y * 512.0f);
        // Only the first letters count and their case does not, so "Gate2" and "GATEWAY" are both
        // gates. In a level without a script such names stay ordinary movement paths.
        if (gLevelHasScript && strncasecmp(p.name, "gate", 4) == 0) {
            gates[gateCount] = new GateLine(points, m, p.name);
            failed = !gates[gateCount++];
            // The line needs the points only while it is constructed, so they are released at
            // once. A movement path keeps its array instead.
            PoolFree(points);
        } else if (gLevelHasScript && strncasecmp(p.name, "cp_", 3) == 0) {
            checkpoints[checkpointCount] = new CheckpointLine(points, m, p.name);
            failed = !checkpoints[checkpointCount++];
            PoolFree(points);
        } else {
            auto* path = static_cast<MovementPath*>(PoolAlloc(sizeof(MovementPath)));
            char* name = PoolCopyString(p.name);
            if (!path || !name) {
                PoolFree(path);
                PoolFree(name);
                PoolFree(points);
                failed = true;
                break;
            }
            *path = MovementPath{points, m, p.value, name};
            paths[pathCount++] = path;
        }
    }
    gGateLines = ExactArray(gates, gateCount, &failed);
    // The count follows the array: if the copy could not be made it is 0, so no loop runs over a
    // null pointer.
    gGateLineCount = gGateLines ? gateCount : 0;
    gCheckpointLines = ExactArray(checkpoints, checkpointCount, &failed);
    gCheckpointLineCount = gCheckpointLines ? checkpointCount : 0;
    gMovementPaths = ExactArray(paths, pathCount, &failed);
    gMovementPathCount = gMovementPaths ? pathCount : 0;
    PoolFree(gates);
    PoolFree(checkpoints);
    PoolFree(paths);
    if (failed) {
        SetMapFailure("no memory for the movement paths");
        return 0;
    }
    return 1;
}

// Makes a pad and a teleporter for each row. It has no failing result: a row that cannot be made
// is logged and left out, and the mission goes on.
int ApplyTeleporters(const MapRecords& records)
{
    Player* owner = HighestPlayerInPlay();
    for (int i = 0; i < records.teleporters.count; ++i) {
        const MapTeleporter& t = records.teleporters.items[i];
        bool named = strcmp(t.name, "NULL") != 0;
        // As with object rows, a saved game needs only the prototypes and the name. The name is
        // registered even when no player is in play.
        if (gSaveFile) {
            if (owner) {
                MakePrototype(kTypeTeleportPad, 0);
                MakePrototype(kTypeTeleporter, 0);
            }
            if (named)
                FindOrAddNamedObjectRef(t.name, nullptr);
            continue;
        }
        Vec3 padAt = CellsToWorld(t.padX, t.padZ, t.padHeight);
        Vec3 destination = CellsToWorld(t.destX, t.destZ, t.destHeight);
        if (!owner || !InsideWorld(padAt)) {
            DebugLog("Map teleporter %s makes nothing\n", t.name);
            continue;
        }
        auto* pad = static_cast<TeleportPad*>(static_cast<WorldObject*>(TakeObject(kTypeTeleportPad, 0)));
        auto* teleporter = static_cast<Teleporter*>(static_cast<WorldObject*>(TakeObject(kTypeTeleporter, 0)));
        // The two are of use only as a pair, so if one is missing the other goes back and the row
        // makes nothing.
        if (!pad || !teleporter) {
            if (pad)
                pad->Recycle();
            if (teleporter)
                teleporter->Recycle();
            DebugLog("Map teleporter %s cannot be made\n", t.name);
            continue;
        }
        pad->Place(owner->NewGlobalGuid(), padAt, MapHeading(t.heading), 0, 0);
        teleporter->PlaceWithPad(owner->NewGlobalGuid(), padAt, destination, pad);
        owner->AddObject(pad);
        owner->AddObject(teleporter);
        // The owner supplies the GUIDs and holds the teleporter in its object list, but the
        // teleporter itself ends up belonging to no side; the pad keeps its owner.
        teleporter->SetOwner(nullptr);
        // The name leads to the teleporter, not to its pad.
        if (named)
            FindOrAddNamedObjectRef(t.name, teleporter);
    }
    return 1;
}

}  // namespace

int LoadMapFile()
{
    // The open fails as the reader's failure always did: the mission's set-up ends the
    // program, with this text.
    MakeMapPath(gSlkFileName);
    FILE* file = gSlkFileName[0] ? HostFopen(sMapPath, "rb") : nullptr;
    if (!file) {
        SetMapFailure("the file cannot be opened (%s)", strerror(errno));
        return 0;
    }
    // The length is needed for the offset checks and is named again in the texts about a file cut
    // short, after the file has been closed.
    const uint64_t length = MapFileLength(file);
    MapHeader header;
    MapRecords records;
    int ok = ParseMapHeader(file, &header);
    // Both offsets are checked before either is used, so a bad slots offset is found before the
    // terrain is read.
    if (ok)
        ok = OffsetInside(header.terrainOffset, length, "terrain block") &&
             OffsetInside(header.slotsOffset, length, "start-slot section") &&
             fseek(file, header.terrainOffset, SEEK_SET) == 0;
    if (ok && !ReadTerrainBlock(file)) {
        ok = 0;
        SetMapFailure("its terrain block: %s", TerrainFailure());
        // Must run while the file is still open, as it works from the file itself.
        LocateMapFailure(file);
    }
    if (ok)
        LoadDepthGrid();
    if (ok && fseek(file, header.slotsOffset, SEEK_SET) != 0)
        ok = 0, SetMapFailure("the slots offset is outside the file");
    if (ok) {
        int parsed = ParseMapSections(file, header, &records);
        // This result gets its own ending, because the text quotes the faulty line or says where
        // the file stops. The file is closed first, since ExitWithMapText does not return.
        if (parsed == kMapBadStartLine) {
            fclose(file);
            char text[kMapLineSize + 120];
            if (records.startsCut)
                snprintf(text, sizeof text, "cut short at byte %llu: a start loc was expected%s%s%s",
                         (unsigned long long)length, records.badLine[0] ? " where the file ends in \"" : "",
                         records.badLine, records.badLine[0] ? "\"" : "");
            else
                snprintf(text, sizeof text, "Bad slk file line \"%s\" where a start loc was expected", records.badLine);
            ExitWithMapText(text);
        }
        ok = parsed;
    }
    fclose(file);
    if (!ok)
        return 0;
    // The sections after the citadels never fail: a file that ends in them is played with
    // what it holds, and said so.
    if (records.cutShort[0])
        NoteContentOnce(sMapPath,
                        "The map file %s is cut short at byte %llu: %s; the mission is played without the rest",
                        sMapPath, (unsigned long long)length, records.cutShort);

    if (!ApplyStarts(records) || !ApplyCitadels(records))
        return 0;
    // By now the terrain and the citadel sites are in place, but no object row has been placed.
    gAreaPathfinder.BuildAreaGrid();
    // The chain stops at the first step that fails, so MapFailure still holds that step's text.
    return ApplyObjects(records) && ApplyPaths(records) && ApplyTeleporters(records) ? 1 : 0;
}

// Reads just the header and the count line, and returns the number of human starts. A file it
// cannot use ends the program instead of giving a number.
int CountMapStartSlots(const char* mapName)
{
    MakeMapPath(mapName);
    FILE* file = OpenMapFile();
    const uint64_t length = MapFileLength(file);
    MapHeader header;
    if (!ParseMapHeader(file, &header)) {
        fclose(file);
        char text[500];
        snprintf(text, sizeof text, "The file has no map header: %s.\n", MapFailure());
        ExitWithMapText(text);
    }
    char line[kMapLineSize];
    int n = 0;
    bool inside = OffsetInside(header.slotsOffset, length, "start-slot section");
    bool read = inside && fseek(file, header.slotsOffset, SEEK_SET) == 0 && ReadDataLine(line, sizeof line, file) &&
                sscanf(line, "slots %d", &n) == 1;
    fclose(file);
    // One of the lines is the Imperium's, so "slots 5" gives 4 human starts.
    if (read && n >= 2 && n <= kMaxStartLines)
        return n - 1;
    // A single start is shared by both sides, as in ApplyStarts, so it still counts as one human
    // start.
    if (read && n < 2)
        return 1;
    char text[500];
    if (!inside)
        snprintf(text, sizeof text, "%s.\n", MapFailure());
    else if (!read)
        snprintf(text, sizeof text, "Its start-slot section at byte %d has no \"slots\" count line.\n",
                 int(header.slotsOffset));
    else
        snprintf(text, sizeof text, "File needs 1 slot for imperium and 1-4 slots for human - this has %d\n", n);
    ExitWithMapText(text);
}

void ExitForBadMap()
{
    // The path is built again because CountMapStartSlots may have left another map's name in it.
    MakeMapPath(gSlkFileName);
    char text[600];
    snprintf(text, sizeof text, "Bad map file: %s\n", MapFailure());
    ExitWithMapText(text);
}

// Clearing the pointer and the count makes a second call harmless and leaves the globals ready for
// the next map.
void FreeCitadelSites()
{
    for (int i = 0; i < gCitadelSiteCount; ++i)
        delete gCitadelSites[i];
    PoolFree(gCitadelSites);
    gCitadelSites = nullptr;
    gCitadelSiteCount = 0;
}

// The points and the name must go before the path that holds their pointers. Gate and checkpoint
// lines are not freed here.
void FreeMovementPaths()
{
    for (int32_t i = 0; i < gMovementPathCount; ++i) {
        PoolFree(gMovementPaths[i]->m_pPoints);
        PoolFree(gMovementPaths[i]->m_pName);
        PoolFree(gMovementPaths[i]);
    }
    PoolFree(gMovementPaths);
    gMovementPaths = nullptr;
    gMovementPathCount = 0;
}
