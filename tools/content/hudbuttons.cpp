// HUD button pictures and the overhead picture of a map.
#include "content/hudbuttons.h"

#include <algorithm>

const char* const kit::kHudButtonSuffixes[3][3] = {
    {"_norm", "_down", "_dis"}, {"a", "s", "i"}, {"-off", "-on", "-dis"}};

namespace {

// Shift moves only the left and top lines of the frame inwards; the right and bottom ones stay on
// the last column and row, because the shift cancels out in their tests. With shift 1 the left
// line is at column 1 and the top line at row 1.
kit::Picture Framed(int w, int h, uint8_t fill, uint8_t frame, int shift)
{
    kit::Picture p(w, h, fill);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int fx = x - shift, fy = y - shift;
            if (fx == 0 || fy == 0 || fx == w - 1 - shift || fy == h - 1 - shift)
                p.At(x, y) = frame;
        }
    return p;
}

}  // namespace

// Gives an empty list for a style outside 0 to 2 or a side under 2 pixels; otherwise the order is
// up, down, disabled.
std::vector<std::pair<std::string, kit::Picture>> kit::BuildHudButtonPictures(const std::string& base, int style,
                                                                              int w, int h, uint8_t colour)
{
    std::vector<std::pair<std::string, Picture>> out;
    if (style < 0 || style > 2 || w < 2 || h < 2)
        return out;
    const char* const* suffix = kHudButtonSuffixes[style];
    out.emplace_back(base + suffix[0] + ".bmp", Framed(w, h, colour, 246, 0));
    out.emplace_back(base + suffix[1] + ".bmp", Framed(w, h, colour, 245, 1));
    out.emplace_back(base + suffix[2] + ".bmp", Framed(w, h, 0, colour, 0));
    return out;
}

kit::Picture kit::BuildOverheadPicture(const TerrainBlock& block)
{
    const int side = kOverheadPictureSide;
    Picture p(side, side, 0);
    // Heights belong to corners, one more than the cells each way, while flags belong to cells. A
    // block too small for its own counts gives a full-size picture of colour 0.
    if (block.cols < 1 || block.rows < 1 || block.heights.size() < size_t(block.cols + 1) * size_t(block.rows + 1) ||
        block.flags.size() < size_t(block.cols) * size_t(block.rows))
        return p;
    int16_t low = *std::min_element(block.heights.begin(), block.heights.end());
    int16_t high = *std::max_element(block.heights.begin(), block.heights.end());
    // At least 1, so that a level map does not divide by zero; all its ground then gets step 0.
    int span = std::max(1, int(high) - int(low));
    for (int py = 0; py < side; ++py)
        for (int px = 0; px < side; ++px) {
            // Mirrored: the right edge is cell column 0, the bottom edge cell row 0.
            int cx = std::clamp((side - 1 - px) * block.cols / side, 0, block.cols - 1);
            // With 64 rows, py 479 gives row 0 and py 0 gives 479 * 64 / 480 = 63.
            int cz = std::clamp((side - 1 - py) * block.rows / side, 0, block.rows - 1);
            uint8_t flags = block.flags[size_t(cz) * size_t(block.cols) + size_t(cx)];
            // The cell's height is that of its lowest-numbered corner, and a row of heights is
            // cols + 1 long.
            int h = block.heights[size_t(cz) * size_t(block.cols + 1) + size_t(cx)];
            int step = std::clamp((h - int(low)) * 15 / span, 0, 15);
            // Lava is tested first, so a cell with both flags shows as lava. The colours are 26
            // for lava, 70 to 73 for water and 128 to 143 for ground.
            if (flags & 0x40)
                p.At(px, py) = uint8_t(1 * 16 + 10);   // lava
            else if (flags & 0x10)
                p.At(px, py) = uint8_t(4 * 16 + 6 + step / 4);   // water
            else
                p.At(px, py) = uint8_t(8 * 16 + step);
        }
    return p;
}
