// Saved games: the tagged values they are made of, the mission part of a ".sfl" (rows 1-23)
// with values chosen by the caller, the campaign block and the ".sav" that holds both.
//
// Every value is a 4-byte little-endian tag, then the value: 0xFEDCBA90 unsigned, 0xFEDCBA91
// byte, 0xFEDCBA92 int, 0xFEDCBA93 float, 0xFEDCBA94 long, 0xFEDCBA97 short, 0xFEDCBA9A ints, 0xFEDCBA9B
// floats, 0xFEDCBAA0 chars; an array is one tag and its elements, with no count.
#pragma once
#include "content/kitfile.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kit {

class TaggedWriter {
public:
    void Unsigned(uint32_t v) { Tag(0xfedcba90); m_bytes.U32(v); }
    void Byte(uint8_t v) { Tag(0xfedcba91); m_bytes.U8(v); }
    void Int(int32_t v) { Tag(0xfedcba92); m_bytes.I32(v); }
    void Float(float v) { Tag(0xfedcba93); m_bytes.F32(v); }
    void Long(int32_t v) { Tag(0xfedcba94); m_bytes.I32(v); }
    void Short(uint16_t v) { Tag(0xfedcba97); m_bytes.U16(v); }
    void Ints(const int32_t* v, size_t n);
    void Floats(const float* v, size_t n);
    void Chars(const void* v, size_t n);
    // A text as its length with the terminator (int), then its characters and the terminator.
    void Text(const std::string& s);
    // A name in a fixed field of n characters, zeros after it.
    void Field(const std::string& s, size_t n);
    // Untagged bytes, as some blocks hold.
    void Raw(const std::vector<uint8_t>& bytes) { m_bytes.Raw(bytes.data(), bytes.size()); }

    size_t Size() const { return m_bytes.Size(); }
    const std::vector<uint8_t>& Data() const { return m_bytes.Data(); }

private:
    void Tag(uint32_t tag) { m_bytes.U32(tag); }
    Bytes m_bytes;
};

// An idle pathfinder's block (no search running).
struct SavedAreaPathfinder {
    int32_t searchCounter = 1;
    float costBound = 0.0f;
    int32_t penaltyBound = 0;
    float candidateWindow = 0.0f;
};
struct SavedLocalPathfinder {
    int32_t searchCounter = 1;
    int32_t spare = 0;
    int32_t window[4] = {};   // x0, z0, z1, x1; all 0 while idle
    float costBound = 0.0f;
};

// The script block's tables.
struct SavedIntVariable {
    std::string name;
    int32_t value = 0;
};
struct SavedLocVariable {
    std::string name;
    float x = 0, y = 0, z = 0;
};
struct SavedIntList {
    std::string name;
    std::vector<int32_t> values;
};
struct SavedLocList {
    std::string name;
    std::vector<std::array<float, 3>> points;
};
struct SavedNamedRef {
    std::string name;
    uint32_t guid = 0;
    uint8_t flags = 0;
};

struct MissionPart {
    std::string folder = "grids";
    std::string levelName;                              // rows 4 and 6
    std::string baseName;                               // row 5
    std::array<int32_t, 17> levelValues{};              // row 7
    std::array<std::array<int32_t, 54>, 3> techLevels{};   // rows 8-10: Imperium, rebels, local
    std::array<std::array<int32_t, 2>, 10> powerUps{};     // row 11: weight, amount
    std::vector<int32_t> claims;                        // row 12, one per citadel site of the map
    std::vector<std::vector<uint8_t>> playerBlocks;     // rows 13-15, as given
    uint16_t triangleValue = 3;                         // row 16
    std::array<float, 3> triangleWeights{1.0f / 3, 1.0f / 3, 1.0f / 3};
    SavedAreaPathfinder area;                           // row 17
    SavedLocalPathfinder local;                         // row 18
    // Rows 19, 20: every gate segment (checkpoint marker) of the map's lines, its own record,
    // in line and chain order, as given.
    std::vector<uint8_t> gateLines, checkpointLines;
    std::array<int32_t, 110> scriptState{};             // row 21: untagged
    std::vector<SavedIntVariable> intVariables;
    std::vector<SavedLocVariable> locVariables;
    std::vector<SavedIntList> intLists;
    std::vector<SavedLocList> locLists;
    std::vector<SavedNamedRef> namedRefs;               // the registry's head first, when any
    std::vector<uint8_t> overheadMap;                   // row 22 (BuildOverheadMapBlock), empty without fog
    int32_t gameTick = 0;                               // row 23
};

// Row 22 of a level under fog of war: the picture's width and height (ints), its revealed
// pixels untagged, row by row from the top (width x height bytes, 0 still fogged), then per
// citadel site its map centre x and y (longs) and its seen flag (int).
struct SavedCitadelMapRecord {
    int32_t centreX = 0, centreY = 0, seen = 0;
};
std::vector<uint8_t> BuildOverheadMapBlock(int32_t width, int32_t height, const std::vector<uint8_t>& pixels,
                                           const std::vector<SavedCitadelMapRecord>& records);

struct MissionPartBytes {
    std::vector<uint8_t> data;
    std::array<size_t, 24> rowStarts{};   // rowStarts[r - 1] is where row r begins; [23] the end
};
MissionPartBytes BuildMissionPart(const MissionPart& part);

// The campaign block: word 0 (the mission part's offset, written by BuildSavFile), the name,
// the missions' completed flags, money, current mission, 100 variables, 54 tech limits, eight
// player records of 85 values, the start mission and the current campaign.
struct CampaignBlock {
    std::string name;
    int32_t money = 0;
    std::vector<int32_t> completed;      // one per mission
    int32_t currentMission = 0;
    std::array<int32_t, 100> variables{};
    std::array<int32_t, 54> techLimits{};
    std::array<std::array<int32_t, 85>, 8> records{};
    int32_t startMission = -22;
    int32_t currentCampaign = 0;
};
// The block with word 0 = 0 (a campaign saved between missions).
std::vector<uint8_t> BuildCampaignBlock(const CampaignBlock& block);
// A ".sav": the campaign block, word 0 its length, then the mission part.
std::vector<uint8_t> BuildSavFile(const CampaignBlock& block, const std::vector<uint8_t>& missionPart);

}  // namespace kit
