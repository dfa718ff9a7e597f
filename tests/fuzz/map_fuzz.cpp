// Fuzz target: map files ("grids\<map>.slk"). The input is parsed into plain records
// (ParseMapHeader, ParseMapSections), whose counts, pads and names must hold what the parser
// promises, then loaded by LoadMapFile over the fuzz world, with the level's script on and
// start slots 0, 1, 8 and 9 taken, and the world runs a few game ticks on what it placed.
// A start line that does not convert, and a ground unit placed on a blocked cell, end the
// program on purpose (the map cannot be played), so such an input is only parsed. Afterwards the world is as it was: its flat
// terrain and citadel sites, every object back on its free list, the Wraiths returned.
#include "fuzz/fuzz.h"
#include "fuzz/fuzzworld.h"

#include "content/bmpwriter.h"
#include "content/mapwriter.h"
#include "content/palette.h"
#include "content/terrainwriter.h"
#include "mission/level.h"
#include "mission/map.h"
#include "mission/mapfile.h"
#include "mission/missionloop.h"
#include "mission/namedobject.h"
#include "mission/savegame.h"
#include "mission/script.h"
#include "net/session.h"
#include "platform/startup.h"
#include "platform/textutil.h"
#include "render/depthgrid.h"
#include "render/terrain.h"
#include "units/citadel.h"
#include "units/pathlines.h"
#include "world/paths/areapath.h"
#include "world/sides/humanplayer.h"
#include "world/objects/levelblocks.h"
#include "world/paths/localpath.h"
#include "world/objects/obbank.h"
#include "world/sides/player.h"
#include "world/objects/proximity.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kSlotsInPlay[] = {0, 1, 8, 9};

CitadelSite** sWorldSites = nullptr;
int16_t sWorldSiteCount = 0;

kit::Picture Tile(uint8_t colour)
{
    kit::Picture p(32, 32, colour);
    p.colours = kit::DemoPalette();
    return p;
}

// Once: the tiles the seeds name, and the prototypes the world leaves unmade (a map is
// read while the mission is set up, when they may be made, but the world keeps its bank
// the same from one input to the next).
void Prepare()
{
    static bool ready = false;
    if (ready)
        return;
    ready = true;
    EnterFuzzWorld();
    FuzzCheck(kit::WriteBmp("tiles1/t0.bmp", Tile(72)) && kit::WriteBmp("tiles1/t1.bmp", Tile(90)));
    gSessionState = 0;
    for (uint8_t type : kFuzzNeverMade)
        for (int v = 0; v < SlotCount(type); ++v)
            AddPoolInstances(type, int16_t(v), 2);
    gSessionState = kSessionMission;
    sWorldSites = gCitadelSites;
    sWorldSiteCount = gCitadelSiteCount;
    CopyString(gSlkFileName, "fuzz.slk", sizeof gSlkFileName);
    for (int32_t& owner : gStartSlotOwner)
        owner = -1;
    for (int slot : kSlotsInPlay)
        gStartSlotOwner[slot] = slot;
}

bool Terminated(const char* s, size_t size) { return memchr(s, 0, size) != nullptr; }

bool IsGroundUnit(int type) { return type == 22 || type == 23 || type == 50 || type == 51 || type == 52; }

// The records of the input's sections; false for a start line that does not convert.
bool ParseRecords(const uint8_t* data, size_t size, MapRecords* records)
{
    FuzzFile file(data, size);
    MapHeader header;
    if (!ParseMapHeader(file, &header) || fseek(file, header.slotsOffset, SEEK_SET) != 0)
        return true;
    int parsed = ParseMapSections(file, header, records);
    if (parsed == kMapBadStartLine) {
        FuzzCheck(Terminated(records->badLine, sizeof records->badLine));
        return false;
    }
    FuzzCheck(parsed == 0 || parsed == 1);
    FuzzCheck(parsed == 1 || MapFailure()[0] != '\0');
    FuzzCheck(records->startCount >= 0 && records->startCount <= kMaxStartLines);
    for (int i = 0; i < records->citadels.count; ++i) {
        const MapCitadel& c = records->citadels.items[i];
        FuzzCheck(c.upgradePads >= 0 && c.upgradePads <= kMaxUpgradePads);
        FuzzCheck(c.rects.count >= 0 && c.rects.count <= c.rects.capacity);
    }
    for (int i = 0; i < records->objects.count; ++i) {
        FuzzCheck(Terminated(records->objects.items[i].name, kMapNameSize));
        FuzzCheck(Terminated(records->objects.items[i].link, kMapNameSize));
    }
    for (int i = 0; i < records->paths.count; ++i)
        FuzzCheck(Terminated(records->paths.items[i].name, kMapNameSize));
    for (int i = 0; i < records->teleporters.count; ++i)
        FuzzCheck(Terminated(records->teleporters.items[i].name, kTeleporterNameSize));
    return true;
}

// Ground units (infantry and tanks) stand on free cells of the obstacle map: a map that
// places one on a blocked cell ends the program on purpose, with a message naming the
// type and the place. Whether a row of the input would, from the input's own terrain.
bool PlacesAGroundUnitOnABlockedCell(const uint8_t* data, size_t size, const MapRecords& records)
{
    bool any = false;
    for (int i = 0; i < records.objects.count && !any; ++i) {
        int index = records.objects.items[i].typeIndex;
        any = index >= 0 && index <= 255 && IsGroundUnit(gMapObjectTypes[index]);
    }
    if (!any)
        return false;
    FuzzFile file(data, size);
    MapHeader header;
    if (!ParseMapHeader(file, &header) || fseek(file, header.terrainOffset, SEEK_SET) != 0 || !ReadTerrainBlock(file))
        return false;
    gLocalPathfinder.BuildBlockMap();
    for (int i = 0; i < records.objects.count; ++i) {
        const MapObjectRow& row = records.objects.items[i];
        if (row.typeIndex < 0 || row.typeIndex > 255 || !IsGroundUnit(gMapObjectTypes[row.typeIndex]))
            continue;
        float x = row.x * 512.0f, z = row.z * 512.0f;
        if (x >= 0.0f && x < kWorldSize && z >= 0.0f && z < kWorldSize && IsObstacleCell(int(x) >> 9, int(z) >> 9))
            return true;
    }
    return false;
}

// Everything the load built goes, and the world's own terrain and sites come back.
void ClearMap()
{
    for (int slot = 0; slot < kHumanSlots; ++slot) {
        auto* human = static_cast<HumanPlayer*>(gPlayers[slot]);
        ReturnFuzzWraith(human);
        human->m_pControlledVehicle = nullptr;
        human->m_pCameraSubject = nullptr;
    }
    for (int slot = 0; slot < kPlayerSlots; ++slot)
        ReturnFuzzObjects(slot);
    // The map's lines, paths and names go with the script state.
    FreeMissionScripts();
    UnclaimFuzzCitadels();
    if (gCitadelSites != sWorldSites)
        FreeCitadelSites();
    gCitadelSites = sWorldSites;
    gCitadelSiteCount = sWorldSiteCount;
    FreeDepthGrid();
    FreeTerrain();
    FuzzCheck(AllocTerrainCells() == 1);
    gAreaPathfinder.Reset();
    gLocalPathfinder.Reset();
    gAreaPathfinder.BuildAreaGrid();
    FreeLevelBlocks();
    gGameTick = kFuzzGameTick;
    gSessionState = kSessionMission;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Prepare();
    static std::vector<int> clones = FuzzFreeClones();
    static const int nodes = FuzzNodesInUse();
    gUseTerrainPaks = 0;
    gGenerateTerrainPaks = 0;
    gLevelHasScript = 1;
    gNoMapCitadelsForHumans = 0;
    gSaveFile = nullptr;
    InitMissionScripts();
    // The level's blocks from here on are the map's tiles (the bank's bitmaps stay where the
    // models hold them).
    BeginLevelBlocks();
    MapRecords records;
    if (!ParseRecords(data, size, &records) || PlacesAGroundUnitOnABlockedCell(data, size, records)) {
        ClearMap();
        return 0;
    }

    WriteFuzzFile("grids/fuzz.slk", data, size);
    gCitadelSites = nullptr;
    gCitadelSiteCount = 0;
    gSessionState = 0;
    if (LoadMapFile()) {
        gSessionState = kSessionMission;
        for (int tick = 0; tick < 4; ++tick) {
            ++gGameTick;
            BuildTankProximityGrid();
            TickActivePlayers();
        }
    } else {
        FuzzCheck(MapFailure()[0] != '\0');
    }
    ClearMap();

    FuzzCheck(FuzzClonesBack(&clones));
    FuzzCheck(FuzzNodesInUse() == nodes);
    return 0;
}

namespace {

std::vector<uint8_t> SmallTerrain()
{
    kit::TerrainBlock b;
    b.Resize(16, 16);
    b.tileNames = {"t0.bmp", "t1.bmp"};
    for (int z = 0; z <= 16; ++z)
        for (int x = 0; x <= 16; ++x)
            b.Height(x, z) = int16_t(100 * x + 50 * z);
    for (int z = 0; z < 16; ++z)
        for (int x = 0; x < 16; ++x)
            b.Tile(x, z) = uint16_t((x ^ z) & 1);
    b.Flags(3, 3) = 0x40;
    b.Flags(4, 3) = 0x10;
    return kit::BuildTerrainBlock(b).Data();
}

kit::MapObjectDef Row(int type, int owner, float x, float z, std::string name = "NULL", std::string link = "NULL")
{
    kit::MapObjectDef o;
    o.typeIndex = type;
    o.owner = owner;
    o.x = x;
    o.z = z;
    o.heading = 90;
    o.name = std::move(name);
    o.link = std::move(link);
    return o;
}

kit::MapFile SmallMap()
{
    kit::MapFile map;
    map.terrain = SmallTerrain();
    map.starts = {{10, 10, 0}, {20.5f, 30.5f, 90}, {40.5f, 50.5f, -90}};
    kit::MapCitadelDef held;
    held.owner = 0;
    held.rects = {{2, 2, 6, 6}, {6, 2, 8, 4}};
    held.claim = {1, 1, 7, 7};
    held.base = {4.5f, 4.5f, 0};
    held.pads = {{3, 3, 45, 1}, {5, 3, 90, 11}, {4, 6, 180, 0}};
    kit::MapCitadelDef imperial;
    imperial.owner = 4;
    imperial.withClaimValue = false;
    imperial.claim = {10, 10, 12, 12};
    imperial.base = {11, 11, 0};
    imperial.pads = {{10.5f, 10.5f, 0, 3}};
    map.citadels = {held, imperial};
    map.objects = {Row(33, 4, 5.5f, 6.5f, "lead"), Row(33, 4, 7.5f, 6.5f, "second", "lead"),
                   Row(33, 8, 9.5f, 6.5f),         Row(170, 4, 2.5f, 8.5f, "stone"),
                   Row(39, 4, 11.5f, 2.5f),        Row(9, 0, 12.5f, 12.5f, "mine"),
                   Row(96, 4, 14.5f, 1.5f),        Row(210, 4, 1.5f, 14.5f)};
    map.objects[6].citadelMask = 3;
    kit::MapPathDef patrol{"patrol", 1, true, {{1, 1, 0}, {8, 2, 0}, {8, 9, 0}}};
    kit::MapPathDef gate{"gate_north", 0, false, {{2, 12, 0}, {6, 12, 0}}};
    kit::MapPathDef checkpoint{"cp_1", 0, true, {{3, 3, 0}, {3, 9, 0}}};
    map.paths = {patrol, gate, checkpoint};
    kit::MapTeleporterDef t;
    t.name = "gate";
    t.padX = 6.5f;
    t.padZ = 9.5f;
    t.destX = 12.5f;
    t.destZ = 3.5f;
    map.teleporters = {t};
    return map;
}

}  // namespace

void WriteFuzzSeeds(FuzzSeeds& seeds)
{
    kit::MapFile map = SmallMap();
    seeds.Add("small.slk", kit::BuildMapFile(map).Data());
    map.version = "1.05";
    map.blockValues = {2, 0x2A, 7};
    map.comments = {"the version block after the starts"};
    seeds.Add("version_105.slk", kit::BuildMapFile(map).Data());
    kit::MapFile single;
    single.terrain = SmallTerrain();
    single.starts = {{8, 8, 0}};
    seeds.Add("one_start.slk", kit::BuildMapFile(single).Data());

    // The demo map's sections behind a small terrain block: its header names where they
    // start.
    bool ok = false;
    FuzzBytes demo = ReadFuzzFile(FuzzDemoPath("grids/demo.slk"), &ok);
    FuzzCheck(ok);
    MapHeader header;
    {
        FuzzFile file(demo.data(), demo.size());
        FuzzCheck(ParseMapHeader(file, &header) == 1);
    }
    FuzzCheck(header.slotsOffset > 0 && size_t(header.slotsOffset) < demo.size());
    std::vector<uint8_t> terrain = SmallTerrain();
    char version[32];
    snprintf(version, sizeof version, "%.2f", double(header.version));
    // Offsets written with a fixed width, so that the header's own length is known first.
    std::string head = std::string("SLICK ") + version + "\nterrain 0000000\nslots 0000000\n";
    char offsets[64];
    snprintf(offsets, sizeof offsets, "terrain %07zu\nslots %07zu\n", head.size(), head.size() + terrain.size());
    head = std::string("SLICK ") + version + "\n" + offsets;
    FuzzBytes sections(head.begin(), head.end());
    sections.insert(sections.end(), terrain.begin(), terrain.end());
    sections.insert(sections.end(), demo.begin() + header.slotsOffset, demo.end());
    seeds.Add("demo_sections.slk", sections);
}
