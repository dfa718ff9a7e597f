// The map file as plain records. The file is text read as data lines (ReadDataLine, lines of
// at most 511 characters), with the terrain block and an optional version block in binary:
//
//   header        "SLICK %f" (version), "terrain %d" (byte offset of the terrain block),
//                 "slots %d" (byte offset of the start-slot section)
//   start slots   "slots %d" n, then n lines "%f %f %f": the Imperium's x, z (cells) and an
//                 unused heading, then the human starts' x, z and heading (degrees)
//   version block (version 1.05 and later) a word, every spacing byte after it, a u32 count
//                 and count u32 values, all discarded
//   citadels      "num_citadels %d"; each "citadel %d %d %d [%d]" (owner, rectangles r,
//                 upgrade pads p, claim value), r lines "%d %d %d %d" (two corners in cells),
//                 "claim..." and its rectangle line, "base %f %f %f" (pad 0), "upgrades...",
//                 p lines "%f %f %f %d" (x, z, heading, upgrade kind)
//   objects       "objects %d"; rows "%d %d %f %f %f %f %s %s %s %d %d [%d]": type index,
//                 owner, x, z, height (cells), heading, own name, unused word, link name, two
//                 unused integers, citadel mask
//   paths         "movement_paths %d"; each "[movement_paths] %s %d %d" (name, point count,
//                 value) and its point lines "%f %f %f" (cells)
//   teleporters   "teleporters %d"; rows "%s %f %f %f %f %f %f %f": name, pad heading, pad
//                 x, z (cells), pad height, destination x, z (cells), destination height
//
// The parser checks every count and name: a count that is negative gives an empty section,
// a section count line that does not match leaves the section empty and the line to the next
// section, names are cut to 31 characters (teleporters 15), and rows that do not convert make
// nothing. Conversions to world units happen where the records are applied.
#pragma once
#include <cstdint>
#include <cstdio>

#include "platform/newnew.h"
#include "units/citadel.h"
#include "world/maths/util3d.h"

#include <cstring>
#include <type_traits>

constexpr int kMapLineSize = 512;
constexpr int kMaxStartLines = 9;
constexpr int kMaxUpgradePads = 3;
// The most citadel sites a map may have: the AI keeps a bit for each in a 32-bit mask.
constexpr int kMaxMapCitadels = 32;
constexpr int kMapNameSize = 32;
constexpr int kTeleporterNameSize = 16;

// A growing array of plain records in pool memory.
template <typename T>
struct MapList {
    static_assert(std::is_trivially_copyable_v<T>, "map records are plain data");
    T* items = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;

    // false when the list cannot grow.
    bool Push(const T& value)
    {
        if (count == capacity) {
            if (capacity > (1 << 28))
                return false;
            int32_t grown = capacity ? capacity * 2 : 8;
            T* bigger = static_cast<T*>(PoolAlloc(sizeof(T) * size_t(grown)));
            if (!bigger)
                return false;
            if (items) {
                memcpy(bigger, items, sizeof(T) * size_t(count));
                PoolFree(items);
            }
            items = bigger;
            capacity = grown;
        }
        memcpy(&items[count++], &value, sizeof(T));
        return true;
    }
    void Free()
    {
        PoolFree(items);
        items = nullptr;
        count = capacity = 0;
    }
};

struct MapHeader {
    float version = 0.0f;
    int32_t terrainOffset = 0;
    int32_t slotsOffset = 0;
};

struct MapStart {
    float x, z, heading;   // cells, degrees
};

struct MapPad {
    float x, z, heading;   // cells, degrees
    int32_t kind;          // 0 empty, 1..12 an upgrade kind
};

struct MapCitadel {
    int32_t owner;         // as written: -1 none, 4 the Imperium, 5 the rebels, else a start slot
    int32_t claimValue;    // -1 when the line gives none
    CitadelRect claim;     // cells x 512
    MapList<CitadelRect> rects;
    int32_t upgradePads;
    MapPad pads[kMaxUpgradePads + 1];   // pad 0 the tower's
};

struct MapObjectRow {
    int32_t typeIndex;
    int32_t owner;
    float x, z, height, heading;   // cells, degrees
    char name[kMapNameSize];       // "NULL" for none
    char link[kMapNameSize];
    int32_t citadelMask;           // 0 when absent
};

struct MapPath {
    char name[kMapNameSize];
    int32_t value;
    MapList<Vec3> points;          // cells
};

struct MapTeleporter {
    char name[kTeleporterNameSize];
    float heading, padX, padZ, padHeight, destX, destZ, destHeight;
};

struct MapRecords {
    int32_t slotLines = 0;                 // n of "slots %d"
    int32_t startCount = 0;                // start lines read (Imperium first)
    MapStart starts[kMaxStartLines] = {};
    MapList<MapCitadel> citadels;
    MapList<MapObjectRow> objects;
    MapList<MapPath> paths;
    MapList<MapTeleporter> teleporters;
    char badLine[kMapLineSize] = "";       // the start line that did not convert ("" at the file's end)
    bool startsCut = false;                // the file ends in the start lines
    char cutShort[160] = "";               // a section the file ends inside, "" when none

    MapRecords() = default;
    ~MapRecords();
    MapRecords(const MapRecords&) = delete;
    MapRecords& operator=(const MapRecords&) = delete;
};

// Results of ParseMapSections besides 1 (read) and 0 (a bad map).
constexpr int kMapBadStartLine = -1;

// The three header lines from the file's start; 1 when each converts its value.
int ParseMapHeader(FILE* file, MapHeader* header);
// Everything from the file's position at the start-slot section to its end. 1 when read; 0
// for a bad map (MapFailure says why); kMapBadStartLine when a start line does not give
// three numbers (the line is in records->badLine). A file that ends inside the object,
// path or teleporter section is read (those sections never fail); records->cutShort says
// where it ends.
int ParseMapSections(FILE* file, const MapHeader& header, MapRecords* records);
// Why the last parse or load failed; a failure of the header or the sections says where:
// "cut short at byte N: ..." for a file that ends early, else the line it stopped at.
const char* MapFailure();
void SetMapFailure(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Adds to the failure where the open file stopped (its end, or its position).
void LocateMapFailure(FILE* file);
// The length of the open file; its position is kept.
uint64_t MapFileLength(FILE* file);

// Headings in degrees to the 2048-unit angle: truncate(degrees x 5.688889) modulo 2048.
uint16_t MapHeading(float degrees);
