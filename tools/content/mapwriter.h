// The map file writer. The file is text with a binary terrain block (and, from version 1.05,
// a binary version block after the start lines):
//
//   "SLICK <version>", "terrain <offset>", "slots <offset>": byte offsets from the file's
//   start of the terrain block and of the start-slot section (computed here)
//   the terrain block (terrainwriter.h)
//   "slots <n>" and n start lines "x z heading" (cells, degrees), the Imperium's first
//   version 1.05 and later: a word, a line feed, a u32 count and count u32 values
//   "num_citadels <n>"; each "citadel owner r p [claim value]", r rectangle lines
//   "x1 z1 x2 z2", "claim" and the claim rectangle, "base x z heading", "upgrades", p pad
//   lines "x z heading kind"
//   "objects <n>"; rows "type owner x z height heading name word link a b [mask]"
//   "movement_paths <n>"; each "[movement_paths] name count value" and its "x z height" lines
//   "teleporters <n>"; rows "name heading padX padZ padHeight destX destZ destHeight"
//
// Positions are in terrain cells (512 units), headings in degrees; owners -1 none, 4 the
// Imperium, 5 the rebels (in object rows 8 too), else a start slot. Comment lines start "#".
#pragma once
#include "content/kitfile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kit {

struct MapPoint {
    float x, z, heading;
};

struct MapRectCells {
    int x1, z1, x2, z2;
};

struct MapPadDef {
    float x, z, heading;
    int kind;   // 0 empty, 1..12 an upgrade kind
};

struct MapCitadelDef {
    int owner = -1;
    bool withClaimValue = true;   // false writes the three-value citadel line
    int claimValue = 5000;
    std::vector<MapRectCells> rects;
    MapRectCells claim{};
    MapPoint base{};
    std::vector<MapPadDef> pads;
};

struct MapObjectDef {
    int typeIndex = 0;
    int owner = -1;
    float x = 0, z = 0, height = 0, heading = 0;   // cells, degrees
    std::string name = "NULL";
    std::string word = "NULL";
    std::string link = "NULL";
    int a = 0, b = 0;
    int citadelMask = -1;   // -1 leaves the field out
};

struct MapPathDef {
    std::string name;
    int value = 0;
    bool keyword = true;   // write the header with "movement_paths" in front
    std::vector<MapPoint> points;   // x, z, height (cells) in x, z, heading
};

struct MapTeleporterDef {
    std::string name = "NULL";
    float heading = 0, padX = 0, padZ = 0, padHeight = 0, destX = 0, destZ = 0, destHeight = 0;
};

struct MapFile {
    std::string version = "1.00";
    std::string blockWord = "block";     // the version block, written from 1.05 on
    std::vector<uint32_t> blockValues;
    std::vector<uint8_t> terrain;        // the terrain block's bytes
    std::vector<MapPoint> starts;        // the Imperium's, then the human starts
    std::vector<MapCitadelDef> citadels;
    std::vector<MapObjectDef> objects;
    std::vector<MapPathDef> paths;
    std::vector<MapTeleporterDef> teleporters;
    std::vector<std::string> comments;   // written as "#" lines before the sections
};

Bytes BuildMapFile(const MapFile& map);
// A number as the text of the file: the fewest decimals that read back as the same float.
std::string MapNumber(float v);

}  // namespace kit
