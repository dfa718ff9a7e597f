// The citadel mine masks: for every citadel of the map an 80 x 80-cell bit mask centred on
// it, marking the terrain cells 16 to 39 cells out where the Imperium may lay mines. Built at
// map load, stored in saved games, freed at exit.
#pragma once
#include <cstdint>

class SaveStream;

constexpr int kMineMaskSize = 80;
constexpr int kMineMaskBytes = kMineMaskSize * kMineMaskSize / 8;   // 80 rows of 10 bytes
constexpr int kMineRings = 24;
constexpr int kFirstRingRadius = 16;

class CitadelMineMasks {
public:
    uint8_t** m_masks = nullptr;    // one mask per citadel in map order; null when none
    int32_t m_count = 0;

    CitadelMineMasks() = default;
    ~CitadelMineMasks() { Free(); }

    void Build();
    void Free();
    void Save(SaveStream& stream) const;
    // Replaces the masks with the saved ones; 0 (no masks) when the count does not match
    // the map's citadels or a mask is cut short.
    int Load(SaveStream& stream);
    void Dump(int citadel) const;

    // Whether mask cell (x, z) of a citadel is marked.
    bool IsMarked(int citadel, int x, int z) const
    {
        return (m_masks[citadel][z * 10 + (x >> 3)] >> (x & 7)) & 1;
    }
};

extern CitadelMineMasks gCitadelMineMasks;

// Sets bit (40 + dx, 40 + dz) of an 80 x 80 bitmap and counts the plot.
void PlotRingCell(int dx, int dz, uint8_t* bitmap, int* counter);
