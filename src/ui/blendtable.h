// Colour tables of the text renderer: a ramp of colours for gradients and colour cycles,
// per-row noise tables, and the blend rows that mix every screen colour toward a target
// colour in 16 steps (translucent text).
#pragma once
#include "host/hostdisplay.h"
#include "platform/newnew.h"

#include <cstdint>

constexpr int kBlendLevels = 16;

class BlendTable : public PoolObject {
public:
    BlendTable() = default;
    ~BlendTable() { Free(); }
    BlendTable(const BlendTable&) = delete;
    BlendTable& operator=(const BlendTable&) = delete;

    // Fills the blend rows: entry [c][k] is the palette colour nearest to colour c mixed
    // (k + 1) / 16 of the way toward the target (colour 253 is never chosen).
    void Build(const HostColour* palette, int target);
    // Fills the cycle colours and one noise table of 256 entries per row (rows is the
    // font height) from the C-runtime generator.
    void BuildRamp(int rows, int base, int count);
    void Free();

    // The blend row of screen colour c (16 entries); null before Build.
    const uint8_t* BlendRow(uint8_t c) const { return m_pBlendRows ? m_pBlendRows + c * kBlendLevels : nullptr; }
    const uint8_t* RowTable(int row) const { return m_pRowTables ? m_pRowTables + row * 256 : nullptr; }

    int32_t m_count = 160;
    int32_t m_mask = 0;
    int32_t m_baseColour = 16;
    int32_t m_rowStep = 0;           // (count << 16) / rows, 16.16 fixed point
    int32_t m_targetColour = 0;
    int32_t m_rows = 0;
    uint8_t* m_pCycleColours = nullptr;   // m_count entries
    uint8_t* m_pRowTables = nullptr;      // m_rows x 256
    uint8_t* m_pBlendRows = nullptr;      // 256 x 16
};
