/*
 * Turns a wrapping height field and a wet mask into one ground type per cell, and shades the
 * field's corners. ChooseGrounds first spreads distances outward from the wet cells, then gives
 * each cell's height, slope, distance and wetness to ChooseGround, which applies the thresholds.
 * CornerBrightness stands apart from that path and reads only the heights. Nothing is kept between
 * calls.
 */
#include "content/groundtypes.h"

#include <algorithm>
#include <cmath>

namespace kit {

// The order of the tests is the rule: water beats all, rock beats sand and sand beats earth. With
// the default rules and water 2 cells away, a slope of 300 is sand and one of 450 is rock; the
// slope of 300 becomes earth once water is 5 cells off.
Ground ChooseGround(const GroundCell& cell, const GroundRules& rules)
{
    if (cell.wet)
        return Ground::Water;
    if (cell.slope >= rules.rockSlope || cell.height >= rules.topHeight)
        return Ground::Rock;
    if (cell.waterDistance <= rules.shoreCells)
        return Ground::Sand;
    if (cell.slope >= rules.earthSlope)
        return Ground::Earth;
    return Ground::Grass;
}

float HeightField::CellHeight(int x, int z) const
{
    return (Corner(x, z) + Corner(x + 1, z) + Corner(x, z + 1) + Corner(x + 1, z + 1)) * 0.25f;
}

// Compares the corners along the cell's four edges only, not across its diagonals: corners 0, 100,
// 100 and 200 give 100.
float HeightField::CellSlope(int x, int z) const
{
    const float a = Corner(x, z), b = Corner(x + 1, z), c = Corner(x, z + 1), d = Corner(x + 1, z + 1);
    return std::max({std::fabs(a - b), std::fabs(a - c), std::fabs(b - d), std::fabs(c - d)});
}

// The wet mask needs at least cols x rows entries, as its size is not checked.
std::vector<Ground> ChooseGrounds(const HeightField& field, const std::vector<uint8_t>& wet, const GroundRules& rules)
{
    const int cols = field.cols, rows = field.rows;
    // Distances to water by passes of a chamfer over the wrapping grid, far enough to cover
    // the shore.
    const float far = 1e9f;
    std::vector<float> distance(size_t(cols) * size_t(rows), far);
    for (size_t i = 0; i < distance.size(); ++i)
        if (wet[i])
            distance[i] = 0.0f;
    // A pass carries distances one cell further, so the count must cover the shore's width: 3.5
    // cells give 5 passes. Without any wet cell the distances stay huge and no sand appears.
    const int passes = int(std::ceil(rules.shoreCells)) + 1;
    for (int pass = 0; pass < passes; ++pass) {
        // Reading the old grid while writing a copy keeps a pass to one cell of spread, whatever
        // the scan order.
        std::vector<float> next = distance;
        for (int z = 0; z < rows; ++z)
            for (int x = 0; x < cols; ++x) {
                float& d = next[size_t(z) * size_t(cols) + size_t(x)];
                for (int dz = -1; dz <= 1; ++dz)
                    for (int dx = -1; dx <= 1; ++dx) {
                        // Adding the size before the remainder keeps the index from going negative
                        // at column or row 0.
                        const int nx = (x + dx + cols) % cols, nz = (z + dz + rows) % rows;
                        const float step = dx != 0 && dz != 0 ? 1.4142f : dx != 0 || dz != 0 ? 1.0f : 0.0f;
                        d = std::min(d, distance[size_t(nz) * size_t(cols) + size_t(nx)] + step);
                    }
            }
        distance.swap(next);
    }
    std::vector<Ground> grounds(distance.size());
    for (int z = 0; z < rows; ++z)
        for (int x = 0; x < cols; ++x) {
            const size_t i = size_t(z) * size_t(cols) + size_t(x);
            GroundCell cell;
            cell.height = field.CellHeight(x, z);
            cell.slope = field.CellSlope(x, z);
            cell.waterDistance = distance[i];
            cell.wet = wet[i] != 0;
            grounds[i] = ChooseGround(cell, rules);
        }
    return grounds;
}

uint8_t CornerBrightness(const HeightField& field, int x, int z)
{
    // The two corners lie two cells of 512 units apart, hence the 1024; the result is rise per
    // unit of distance.
    const float dx = (field.Corner(x + 1, z) - field.Corner(x - 1, z)) / 1024.0f;
    const float dz = (field.Corner(x, z + 1) - field.Corner(x, z - 1)) / 1024.0f;
    const float n[3] = {-dx, 1.0f, -dz};
    const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // Towards the sun: west-south-west, about 40 degrees up.
    const float light[3] = {-0.70f, 0.64f, -0.31f};
    // Flat ground gives 0.64 here and so a brightness of 150. A rise of 512 over the 1024 towards
    // +x gives about 0.885 and so 253.
    const float lit = (n[0] * light[0] + n[1] * light[1] + n[2] * light[2]) / length;
    // Flat ground a little below the middle of the range; a slope towards the sun up to 255,
    // one away from it down to 0.
    const float b = 150.0f + 420.0f * (lit - 0.64f);
    return uint8_t(std::clamp(b, 0.0f, 255.0f));
}

}  // namespace kit
