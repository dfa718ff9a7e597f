/*
 * Turns terrain held in memory into the bytes of its files. The caller sizes a TerrainBlock with
 * Resize and fills its arrays, and BuildTerrainBlock writes them out in order. Tile pictures go
 * through TileTexels, and HalveTexels if a smaller size is wanted, before BuildTilePack joins
 * them. DepthLevelsFromFlags derives a depth grid from the block's flags in the layout
 * BuildDepthFile packs.
 */
#include "content/terrainwriter.h"

#include <cmath>
#include <deque>

namespace kit {

void TerrainBlock::Resize(int c, int r)
{
    cols = c;
    rows = r;
    tiles.assign(size_t(c) * size_t(r), 0);
    flags.assign(size_t(c) * size_t(r), 0);
    heights.assign(size_t(c + 1) * size_t(r + 1), 0);
    shades.assign(size_t(c + 1) * size_t(r), 0);
}

Bytes BuildTerrainBlock(const TerrainBlock& block)
{
    Bytes out;
    // The arrays are written whole and their lengths are not stored, so they must keep the sizes
    // Resize gives for this cols and rows.
    out.Text(std::to_string(block.cols) + " " + std::to_string(block.rows) + " " +
             std::to_string(block.tileNames.size()) + "\n");
    for (const std::string& name : block.tileNames)
        out.Text(name + "\n");
    for (uint16_t t : block.tiles)
        out.U16(t);
    for (uint8_t f : block.flags)
        out.U8(f);
    for (int16_t h : block.heights)
        out.I16(h);
    for (uint8_t s : block.shades)
        out.U8(s);
    return out;
}

int16_t StoredTerrainHeight(int16_t value) { return int16_t(float(value) * 0.512f); }

int16_t TerrainHeightValue(float worldHeight)
{
    float v = std::round(worldHeight / 0.512f);
    // Clamped while still a float, because converting a value outside int16_t's range is
    // undefined.
    v = std::fmax(-32768.0f, std::fmin(32767.0f, v));
    return int16_t(v);
}

std::vector<uint8_t> TileTexels(const Picture& tile)
{
    std::vector<uint8_t> texels;
    texels.reserve(size_t(tile.width) * size_t(tile.height));
    // Both loops run backwards, which is a half turn: rows "a b" and "c d" come out as d, c, b, a.
    for (int r = tile.height - 1; r >= 0; --r)
        for (int c = tile.width - 1; c >= 0; --c)
            texels.push_back(tile.At(c, r));
    return texels;
}

std::vector<uint8_t> HalveTexels(const std::vector<uint8_t>& texels, int size)
{
    int half = size / 2;
    std::vector<uint8_t> out(size_t(half) * size_t(half));
    // Picks texels and doesn't average them, since they are palette indices: a 4 x 4 tile keeps
    // texels 0, 2, 8 and 10.
    for (int r = 0; r < half; ++r)
        for (int c = 0; c < half; ++c)
            out[size_t(r) * half + c] = texels[size_t(2 * r) * size + 2 * c];
    return out;
}

Bytes BuildTilePack(int size, const std::vector<std::vector<uint8_t>>& tiles)
{
    Bytes out;
    out.U16(uint16_t(size));
    out.U16(uint16_t(size));
    for (const std::vector<uint8_t>& t : tiles)
        out.Raw(t.data(), t.size());
    return out;
}

Bytes BuildDepthFile(const std::vector<uint8_t>& levels)
{
    Bytes table, blocks;
    for (int bx = 0; bx < 32; ++bx)
        for (int bz = 0; bz < 32; ++bz) {
            uint8_t block[128] = {};
            bool present = false;
            for (int r = 0; r < 16; ++r)
                for (int c = 0; c < 16; ++c) {
                    uint8_t level = levels[size_t(16 * bx + r) * kDepthSquares + size_t(16 * bz + c)] & 15;
                    if (!level)
                        continue;
                    present = true;
                    // Two squares share a byte: r = 1, c = 3 with level 5 sets byte 9 to 0x50.
                    block[8 * r + c / 2] |= uint8_t(c % 2 ? level << 4 : level);
                }
            // An all-zero block gets no data, so a present block's place is found by counting the
            // present entries before it.
            table.U32(present ? 1 : 0);
            if (present)
                blocks.Raw(block, sizeof block);
        }
    table.Raw(blocks.Data().data(), blocks.Size());
    return table;
}

std::vector<uint8_t> DepthLevelsFromFlags(const TerrainBlock& block)
{
    const int n = kDepthSquares;
    // -1 marks a square not reached yet.
    std::vector<int> distance(size_t(n) * n, -1);
    std::deque<int> open;
    for (int X = 0; X < n; ++X)
        for (int Z = 0; Z < n; ++Z) {
            // Two squares span a cell each way; squares beyond the block count as dry.
            int cx = X / 2, cz = Z / 2;
            bool deep = cx < block.cols && cz < block.rows &&
                        (block.flags[size_t(cz) * size_t(block.cols) + size_t(cx)] & 0x50);
            if (!deep) {
                distance[size_t(X) * n + Z] = 0;
                open.push_back(X * n + Z);
            }
        }
    // Breadth first from every dry square.
    while (!open.empty()) {
        int at = open.front();
        open.pop_front();
        int X = at / n, Z = at % n;
        const int steps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        for (const auto& s : steps) {
            int x = X + s[0], z = Z + s[1];
            if (x < 0 || x >= n || z < 0 || z >= n || distance[size_t(x) * n + z] >= 0)
                continue;
            // The queue runs in order of distance, so the first visit is already the shortest.
            distance[size_t(x) * n + z] = distance[size_t(at)] + 1;
            open.push_back(x * n + z);
        }
    }
    std::vector<uint8_t> levels(size_t(n) * n);
    for (size_t i = 0; i < levels.size(); ++i)
        levels[i] = uint8_t(distance[i] < 0 || distance[i] > 14 ? 15 : distance[i]);
    return levels;
}

}  // namespace kit
