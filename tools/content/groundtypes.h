// The ground types of the demo's natural terrain and how a cell's type follows from its
// height field: rock on steep ground and on the tops, bare earth on the middle slopes, sand
// along the water, water where the map has it, grass elsewhere. The demo landscape and the
// smaller demo maps choose their tiles through it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kit {

enum class Ground : uint8_t { Grass, Earth, Sand, Rock, Water };

// What decides a cell's ground: its height (the mean of its four corners), its slope (the
// steepest rise between two neighbouring corners, world units over the 512 of a cell), its
// distance to the nearest wet cell in cells, and whether it is wet itself.
struct GroundCell {
    float height = 0.0f;
    float slope = 0.0f;
    float waterDistance = 1e9f;
    bool wet = false;
};

// The thresholds: at and above earthSlope a slope is bare earth, at and above rockSlope rock;
// ground at or above topHeight is rock whatever its slope; within shoreCells of water it is
// sand unless steep enough for rock.
struct GroundRules {
    float earthSlope = 230.0f;
    float rockSlope = 400.0f;
    float topHeight = 2700.0f;
    float shoreCells = 3.5f;
};

Ground ChooseGround(const GroundCell& cell, const GroundRules& rules = GroundRules{});

// Corner heights of a periodic field of cols x rows cells, one corner a cell row by row:
// corner (cols, z) is corner (0, z), as the game's wrapping map meets itself.
struct HeightField {
    int cols = 0, rows = 0;
    std::vector<float> corners;

    HeightField(int c, int r) : cols(c), rows(r), corners(size_t(c) * size_t(r), 0.0f) {}
    float& Corner(int x, int z) { return corners[Index(x, z)]; }
    float Corner(int x, int z) const { return corners[Index(x, z)]; }
    float CellHeight(int x, int z) const;
    float CellSlope(int x, int z) const;

private:
    size_t Index(int x, int z) const
    {
        x = ((x % cols) + cols) % cols;
        z = ((z % rows) + rows) % rows;
        return size_t(z) * size_t(cols) + size_t(x);
    }
};

// The ground of every cell (row by row) of the field, wet (cols x rows, non-zero for a wet
// cell) giving the water; distances to water are counted in steps of cells, diagonals
// included, up to a few cells past the shore.
std::vector<Ground> ChooseGrounds(const HeightField& field, const std::vector<uint8_t>& wet,
                                  const GroundRules& rules = GroundRules{});

// The brightness byte (255 facing the light) of a corner lit from the west-south-west, low
// enough in the sky that a slope turned from it reads darker than the flat and one turned
// to it lighter.
uint8_t CornerBrightness(const HeightField& field, int x, int z);

}  // namespace kit
