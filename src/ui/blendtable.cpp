// Blend rows by nearest palette colour, and the random colour ramps of gradient text.
#include "ui/blendtable.h"

#include "host/hostsys.h"

#include <algorithm>
#include <cstdlib>

void BlendTable::Build(const HostColour* palette, int target)
{
    // The rows are allocated once and overwritten by later builds; if that allocation fails,
    // m_targetColour keeps its old value.
    if (!m_pBlendRows)
        m_pBlendRows = static_cast<uint8_t*>(PoolAlloc(256 * kBlendLevels));
    if (!m_pBlendRows)
        return;
    m_targetColour = target;
    const HostColour& to = palette[target & 255];
    for (int c = 0; c < 256; ++c) {
        const HostColour& from = palette[c];
        for (int k = 0; k < kBlendLevels; ++k) {
            // The steps run from 1/16 to 16/16, so the last level is the target colour itself.
            // From red 0 to red 160, k = 7 gives t = 0.5 and red 80.
            float t = float(k + 1) * 0.0625f;
            float r = float(from.red) * (1.0f - t) + float(to.red) * t;
            float g = float(from.green) * (1.0f - t) + float(to.green) * t;
            float b = float(from.blue) * (1.0f - t) + float(to.blue) * t;
            // Only an entry at a squared distance below this start value can be chosen; when there
            // is none, index 0 stays.
            float best = 65536.0f;
            int found = 0;
            for (int i = 0; i < 256; ++i) {
                if (i == 253)
                    continue;
                float dr = r - float(palette[i].red), dg = g - float(palette[i].green),
                      db = b - float(palette[i].blue);
                float d = dr * dr + dg * dg + db * db;
                // The strict comparison keeps the lowest index when several palette entries are
                // equally near.
                if (d < best) {
                    best = d;
                    found = i;
                }
            }
            m_pBlendRows[c * kBlendLevels + k] = uint8_t(found);
        }
    }
}

void BlendTable::BuildRamp(int rows, int base, int count)
{
    PoolFree(m_pCycleColours);
    PoolFree(m_pRowTables);
    // Cleared before the new allocations, so an early return leaves null tables and no rows, not
    // pointers to freed memory.
    m_pCycleColours = nullptr;
    m_pRowTables = nullptr;
    m_count = count;
    m_mask = count - 1;
    m_baseColour = base;
    m_rows = 0;
    // 160 colours over 16 rows give 10 colours a row, stored as 655360.
    m_rowStep = rows > 0 ? (count << 16) / rows : 0;
    if (count > 0) {
        m_pCycleColours = static_cast<uint8_t*>(PoolAlloc(size_t(count)));
        if (m_pCycleColours)
            for (int i = 0; i < count; ++i)
                m_pCycleColours[i] = uint8_t(base + HostRand() * count / 32768);
    }
    if (rows <= 0)
        return;
    m_pRowTables = static_cast<uint8_t*>(PoolAlloc(size_t(rows) * 256));
    if (!m_pRowTables)
        return;
    // Set only once the tables exist, so m_rows stays 0 when the allocation fails.
    m_rows = rows;
    for (int r = 0; r < rows; ++r) {
        // Each row draws from its own slice of the ramp, widened by 3 into the next one. With 160
        // colours and 16 rows, row 0 draws offsets 0 to 12, and row 15 is held to 150 to 159.
        int lo = r * count / rows;
        int hi = std::min((r + 1) * count / rows + 3, count);
        for (int i = 0; i < 256; ++i)
            m_pRowTables[r * 256 + i] = uint8_t(base + std::min(lo, hi) + HostRand() * std::abs(hi - lo) / 32768);
    }
}

void BlendTable::Free()
{
    PoolFree(m_pCycleColours);
    PoolFree(m_pRowTables);
    PoolFree(m_pBlendRows);
    m_pCycleColours = nullptr;
    m_pRowTables = nullptr;
    m_pBlendRows = nullptr;
    m_rows = 0;
}
