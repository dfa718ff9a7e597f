// The HUD buttons' drawings and names; see buttonart.h.
#include "content/buttonart.h"

#include "content/hudbuttons.h"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

// 3 x 5 capitals, a row a string, '#' set.
struct Glyph {
    char c;
    const char* rows[5];
};
const Glyph kGlyphs[] = {
    {'A', {".#.", "#.#", "###", "#.#", "#.#"}}, {'B', {"##.", "#.#", "##.", "#.#", "##."}},
    {'C', {".##", "#..", "#..", "#..", ".##"}}, {'D', {"##.", "#.#", "#.#", "#.#", "##."}},
    {'E', {"###", "#..", "##.", "#..", "###"}}, {'F', {"###", "#..", "##.", "#..", "#.."}},
    {'G', {".##", "#..", "#.#", "#.#", ".##"}}, {'H', {"#.#", "#.#", "###", "#.#", "#.#"}},
    {'I', {"###", ".#.", ".#.", ".#.", "###"}}, {'J', {"..#", "..#", "..#", "#.#", ".#."}},
    {'K', {"#.#", "#.#", "##.", "#.#", "#.#"}}, {'L', {"#..", "#..", "#..", "#..", "###"}},
    {'M', {"#.#", "###", "###", "#.#", "#.#"}}, {'N', {"##.", "#.#", "#.#", "#.#", "#.#"}},
    {'O', {".#.", "#.#", "#.#", "#.#", ".#."}}, {'P', {"##.", "#.#", "##.", "#..", "#.."}},
    {'Q', {".#.", "#.#", "#.#", "##.", ".##"}}, {'R', {"##.", "#.#", "##.", "#.#", "#.#"}},
    {'S', {".##", "#..", ".#.", "..#", "##."}}, {'T', {"###", ".#.", ".#.", ".#.", ".#."}},
    {'U', {"#.#", "#.#", "#.#", "#.#", "###"}}, {'V', {"#.#", "#.#", "#.#", "#.#", ".#."}},
    {'W', {"#.#", "#.#", "###", "###", "#.#"}}, {'X', {"#.#", "#.#", ".#.", "#.#", "#.#"}},
    {'Y', {"#.#", "#.#", ".#.", ".#.", ".#."}}, {'Z', {"###", "..#", ".#.", "#..", "###"}},
    {'0', {"###", "#.#", "#.#", "#.#", "###"}}, {'1', {".#.", "##.", ".#.", ".#.", "###"}},
    {'2', {"##.", "..#", ".#.", "#..", "###"}}, {'3', {"##.", "..#", ".#.", "..#", "##."}},
    {'4', {"#.#", "#.#", "###", "..#", "..#"}}, {'5', {"###", "#..", "##.", "..#", "##."}},
    {'6', {".##", "#..", "###", "#.#", "###"}}, {'7', {"###", "..#", ".#.", ".#.", ".#."}},
    {'8', {"###", "#.#", "###", "#.#", "###"}}, {'9', {"###", "#.#", "###", "..#", "##."}},
    {'-', {"...", "...", "###", "...", "..."}}, {'.', {"...", "...", "...", "...", ".#."}},
};

// Finds a letter by linear search. Lower case and the space have no entry and give null, which
// DrawText takes as a blank.
const Glyph* GlyphOf(char c)
{
    for (const Glyph& g : kGlyphs)
        if (g.c == c)
            return &g;
    return nullptr;
}

// Clips to the picture, so text that runs over an edge loses those pixels instead of writing
// outside the pixel array.
void Set(Picture& p, int x, int y, uint8_t colour)
{
    if (x >= 0 && y >= 0 && x < p.width && y < p.height)
        p.At(x, y) = colour;
}

// Each character takes a cell of 4 x scale pixels: three columns and a gap. The returned width
// leaves out the gap after the last one: two letters at scale 2 advance 16 and return 14.
int DrawText(Picture& p, int x, int y, const std::string& text, uint8_t colour, int scale)
{
    int at = x;
    for (char c : text) {
        if (const Glyph* g = GlyphOf(c))
            for (int r = 0; r < 5; ++r)
                for (int k = 0; k < 3; ++k)
                    if (g->rows[r][k] == '#')
                        for (int dy = 0; dy < scale; ++dy)
                            for (int dx = 0; dx < scale; ++dx)
                                Set(p, at + k * scale + dx, y + r * scale + dy, colour);
        // Advances for characters without a glyph too, so a space leaves an empty cell and the
        // width depends on the length alone.
        at += 4 * scale;
    }
    return text.empty() ? 0 : at - x - scale;
}

// The drawings, on a canvas 16 wide and 10 high: filled rectangles (R), discs (C), rings
// (O, a unit thick) and triangles (T).
struct Stroke {
    char kind;
    // By kind: R holds left, top, right, bottom; C and O hold centre x, centre y, radius; T holds
    // three corners as x, y pairs. Values a shape doesn't need are left out of the table and
    // become 0.
    float v[6];
};
struct Drawing {
    ButtonIcon icon;
    std::vector<Stroke> strokes;
};

// Built on the first call and kept for the life of the program, so callers may hold pointers into
// it. Each icon has one entry. Its strokes are joined into one silhouette, so their order doesn't
// matter and overlaps don't show.
const std::vector<Drawing>& Drawings()
{
    static const std::vector<Drawing> kDrawings = {
        {ButtonIcon::Soldier,
         {{'C', {8, 1.7f, 1.5f}}, {'R', {6.6f, 3.4f, 9.4f, 6.6f}}, {'R', {6.6f, 6.6f, 7.7f, 10}},
          {'R', {8.3f, 6.6f, 9.4f, 10}}, {'R', {9, 4, 13.5f, 4.9f}}}},
        {ButtonIcon::LightTank,
         {{'R', {2.5f, 7, 13.5f, 9.6f}}, {'R', {3.5f, 5, 12.5f, 7}}, {'R', {6, 3, 10, 5}},
          {'R', {10, 3.6f, 15, 4.4f}}}},
        {ButtonIcon::HeavyTank,
         {{'R', {0.5f, 7, 15.5f, 9.8f}}, {'R', {1.5f, 4.3f, 14.5f, 7}}, {'R', {4.5f, 1.6f, 11.5f, 4.3f}},
          {'R', {11.5f, 2.2f, 16, 3.6f}}}},
        {ButtonIcon::Gunship,
         {{'R', {4, 4, 12, 7}}, {'T', {12, 4, 15.5f, 5.5f, 12, 7}}, {'R', {0.5f, 4.8f, 4, 6}},
          {'R', {1.5f, 1.6f, 14.5f, 2.5f}}, {'R', {7.5f, 2.5f, 8.5f, 4}}, {'R', {4, 8.6f, 12, 9.4f}},
          {'R', {5.5f, 7, 6.3f, 8.6f}}, {'R', {9.7f, 7, 10.5f, 8.6f}}}},
        {ButtonIcon::Bomber,
         {{'R', {7, 0.3f, 9, 9.7f}}, {'T', {8, 2.5f, 0.5f, 7, 15.5f, 7}}, {'R', {5, 8.6f, 11, 9.7f}}}},
        {ButtonIcon::Energy, {{'T', {10, 0, 4, 6, 8.5f, 6}}, {'T', {7.5f, 4, 12, 4, 6, 10}}}},
        {ButtonIcon::Laser,
         {{'R', {0.5f, 4.4f, 12, 5.6f}}, {'C', {13, 5, 2.2f}}, {'R', {12.5f, 0.5f, 13.5f, 9.5f}}}},
        {ButtonIcon::Missile,
         {{'R', {2.5f, 4, 12, 6}}, {'T', {12, 4, 15.5f, 5, 12, 6}}, {'T', {2.5f, 4, 6, 4, 2.5f, 1.2f}},
          {'T', {2.5f, 6, 6, 6, 2.5f, 8.8f}}, {'T', {2.5f, 4.4f, 0, 5, 2.5f, 5.6f}}}},
        {ButtonIcon::Probe, {{'O', {8, 5, 4.5f}}, {'C', {8, 5, 2}}, {'R', {7.5f, 0, 8.5f, 1}}}},
        {ButtonIcon::Health, {{'R', {6.3f, 0.5f, 9.7f, 9.5f}}, {'R', {3.3f, 3.3f, 12.7f, 6.7f}}}},
        {ButtonIcon::Mole, {{'C', {6, 6, 3.3f}}, {'T', {9, 4.3f, 15.5f, 6, 9, 7.7f}}}},
        {ButtonIcon::Shroud,
         {{'C', {5, 6, 3}}, {'C', {9, 4.5f, 3.5f}}, {'C', {12, 6.5f, 2.5f}}, {'R', {5, 6, 12, 9}}}},
        {ButtonIcon::MineLayer,
         {{'R', {1, 2.5f, 10, 7.5f}}, {'R', {0.5f, 7.5f, 10.5f, 9}}, {'C', {12.5f, 7.5f, 1.6f}},
          {'C', {15, 8.2f, 1}}}},
        {ButtonIcon::Nuke,
         {{'O', {8, 5, 4.8f}}, {'C', {8, 5, 1.2f}}, {'T', {8, 5, 5, 1, 11, 1}}, {'T', {8, 5, 4, 7.5f, 6.5f, 9.4f}},
          {'T', {8, 5, 12, 7.5f, 9.5f, 9.4f}}}},
        {ButtonIcon::Disruptor,
         {{'C', {8, 5, 2.6f}}, {'O', {8, 5, 4.6f}}, {'R', {0.5f, 4.6f, 3, 5.4f}}, {'R', {13, 4.6f, 15.5f, 5.4f}}}},
        {ButtonIcon::Ballistic,
         {{'R', {1.5f, 3.6f, 12.5f, 6.4f}}, {'T', {12.5f, 3.6f, 16, 5, 12.5f, 6.4f}},
          {'T', {1.5f, 3.6f, 5, 3.6f, 1.5f, 0.5f}}, {'T', {1.5f, 6.4f, 5, 6.4f, 1.5f, 9.5f}}}},
        {ButtonIcon::Mortar,
         {{'C', {2, 8.5f, 1}}, {'C', {4, 5, 0.7f}}, {'C', {6.5f, 2.8f, 0.7f}}, {'C', {9.5f, 2.8f, 0.7f}},
          {'C', {12, 5, 0.7f}}, {'C', {14, 8, 1.6f}}}},
        {ButtonIcon::Spline,
         {{'R', {0.5f, 3, 4, 4.5f}}, {'R', {3, 3, 4.5f, 7}}, {'R', {4.5f, 5.5f, 8, 7}}, {'R', {7, 3, 8.5f, 7}},
          {'R', {8.5f, 3, 12, 4.5f}}, {'R', {11, 3, 12.5f, 7}}, {'R', {12.5f, 5.5f, 15.5f, 7}}}},
        {ButtonIcon::Mine,
         {{'C', {8, 6.3f, 3}}, {'R', {7.4f, 1.2f, 8.6f, 3.4f}}, {'R', {2.6f, 5.7f, 5, 6.9f}},
          {'R', {11, 5.7f, 13.4f, 6.9f}}}},
        {ButtonIcon::Flame, {{'T', {8, 0.3f, 4.2f, 8, 11.8f, 8}}, {'C', {8, 7, 3.2f}}, {'T', {11, 2, 9, 6, 12, 6}}}},
        {ButtonIcon::Disc, {{'R', {2.5f, 4, 13.5f, 6}}, {'R', {4.5f, 3, 11.5f, 7}}}},
        {ButtonIcon::Sizzle,
         {{'C', {8, 5, 2.6f}}, {'R', {7.5f, 0, 8.5f, 1.8f}}, {'R', {7.5f, 8.2f, 8.5f, 10}},
          {'R', {2.5f, 4.5f, 4.8f, 5.5f}}, {'R', {11.2f, 4.5f, 13.5f, 5.5f}}}},
        {ButtonIcon::Mind, {{'O', {8, 5, 4.8f}}, {'O', {8, 5, 2.8f}}, {'C', {8, 5, 1}}}},
        {ButtonIcon::Money,
         {{'R', {3, 7.3f, 13, 9.5f}}, {'R', {4, 4.4f, 12, 6.6f}}, {'R', {5, 1.5f, 11, 3.7f}}}},
        {ButtonIcon::Points, {{'T', {8, 0.3f, 4.5f, 9.7f, 11.5f, 9.7f}}, {'T', {1.5f, 3.6f, 14.5f, 3.6f, 8, 8}}}},
        {ButtonIcon::Truck,
         {{'R', {0.5f, 2.5f, 10, 7.5f}}, {'R', {10.5f, 4, 15.5f, 7.5f}}, {'R', {12, 4.6f, 14.6f, 5.8f}},
          {'C', {3, 8.4f, 1.4f}}, {'C', {7.5f, 8.4f, 1.4f}}, {'C', {13, 8.4f, 1.4f}}}},
        {ButtonIcon::Turret,
         {{'R', {3, 6.5f, 13, 9.8f}}, {'R', {5.5f, 3.5f, 10.5f, 6.5f}}, {'R', {10.5f, 4.3f, 15.5f, 5.3f}}}},
        {ButtonIcon::Jammer,
         {{'R', {7.4f, 3, 8.6f, 9.8f}}, {'R', {5, 9, 11, 9.8f}}, {'O', {8, 3, 2.8f}}, {'O', {8, 3, 1.4f}}}},
        {ButtonIcon::Lives,
         {{'C', {5.5f, 3.8f, 2.8f}}, {'C', {10.5f, 3.8f, 2.8f}}, {'T', {2.8f, 4.6f, 13.2f, 4.6f, 8, 9.8f}}}},
    };
    return kDrawings;
}

// The cross product of a-to-b with a-to-p: its sign tells on which side of the line the point
// lies, and 0 means on it. From (0, 0) to (4, 0), the point (1, 2) gives 4 * 2 - 0 * 1 = 8.
float Edge(float ax, float ay, float bx, float by, float px, float py)
{
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

}  // namespace

// Has to agree with what DrawText returns at scale 1, since names are centred by it: three letters
// take 3 * 4 - 1 = 11 pixels.
int TinyTextWidth(const std::string& text) { return text.empty() ? 0 : int(text.size()) * 4 - 1; }

int DrawTinyText(Picture& p, int x, int y, const std::string& text, uint8_t colour)
{
    return DrawText(p, x, y, text, colour, 1);
}

// Tests the centre of each pixel in the rectangle against the icon's strokes and inks it if one
// covers it; other pixels keep what they had. The rectangle must lie inside the picture, because
// At does not clip as Set does.
void DrawButtonIcon(Picture& p, int x0, int y0, int x1, int y1, ButtonIcon icon, uint8_t ink)
{
    const Drawing* drawing = nullptr;
    for (const Drawing& d : Drawings())
        if (d.icon == icon)
            drawing = &d;
    // An empty rectangle has to leave here: its scale would be 0 or negative, and the pixel loop
    // divides by it.
    if (!drawing || x1 <= x0 || y1 <= y0)
        return;
    // The tighter direction sets the scale and the other is centred. A 40 x 20 rectangle gives
    // min(2.5, 2) = 2, so the drawing is 32 x 20 with 4 pixels free at the left and right.
    const float scale = std::min(float(x1 - x0) / 16.0f, float(y1 - y0) / 10.0f);
    const float ox = float(x0) + (float(x1 - x0) - 16.0f * scale) / 2;
    const float oy = float(y0) + (float(y1 - y0) - 10.0f * scale) / 2;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            // The pixel's centre on the canvas.
            const float u = (float(x) + 0.5f - ox) / scale, v = (float(y) + 0.5f - oy) / scale;
            bool in = false;
            for (const Stroke& s : drawing->strokes) {
                const float* a = s.v;
                switch (s.kind) {
                // Left and top edges count, right and bottom don't, so a point on an edge shared
                // by two rectangles belongs to just one of them.
                case 'R': in = in || (u >= a[0] && u < a[2] && v >= a[1] && v < a[3]); break;
                case 'C': in = in || std::hypot(u - a[0], v - a[1]) <= a[2]; break;
                case 'O': {
                    // The band is one canvas unit, but never under 1.2 pixels, so that small rings
                    // don't break up: at scale 0.5 it is 2.4 units, which is 1.2 pixels; at scale
                    // 2 it stays 1 unit, or 2 pixels.
                    const float d = std::hypot(u - a[0], v - a[1]);
                    in = in || (d <= a[2] && d >= a[2] - std::max(1.0f, 1.2f / scale));
                    break;
                }
                case 'T': {
                    // The point is inside when it lies on the same side of all three edges. Both
                    // signs are accepted because the table lists corners in either direction: the
                    // missile's nose gives positive values inside, its upper fin negative ones.
                    // Zero counts as inside for both.
                    const float e0 = Edge(a[0], a[1], a[2], a[3], u, v), e1 = Edge(a[2], a[3], a[4], a[5], u, v),
                                e2 = Edge(a[4], a[5], a[0], a[1], u, v);
                    in = in || (e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0);
                    break;
                }
                }
            }
            if (in)
                p.At(x, y) = ink;
        }
}

// Draws over the plain button pictures in place and returns them under the names they came with.
// The position in the list decides the treatment: index 1 is the pressed picture and 2 the
// disabled one, so this depends on the order in which BuildHudButtonPictures returns them.
std::vector<std::pair<std::string, Picture>> BuildPicturedButton(const std::string& base, int style, int w, int h,
                                                                uint8_t colour, uint8_t ink, ButtonIcon icon,
                                                                const std::string& name, const ButtonRoom& room)
{
    auto pictures = BuildHudButtonPictures(base, style, w, h, colour);
    // The name in a line of its own above what the HUD draws along the bottom, where it fits.
    const int width = TinyTextWidth(name), textTop = room.labelBottom - 6;
    // The name needs two free pixels on either side, so the pressed picture's shift still leaves
    // one. With labelBottom 30 the text starts at 24, fills rows 24 to 28 and leaves row 29 blank.
    // The smallest textTop let through, 13, still leaves the icon 9 rows, 3 to 11.
    const bool named = h >= 28 && width + 4 <= w && textTop > 12;
    for (size_t i = 0; i < pictures.size(); ++i) {
        Picture& p = pictures[i].second;
        const int shift = i == 1 ? 1 : 0;   // the down picture is drawn a pixel down and right
        const uint8_t c = i == 2 ? uint8_t(249) : ink;
        // The right and bottom ends are exclusive. With textTop 24 the icon may use rows 3 to 22,
        // and row 23 stays blank above the name; without a name it may go down to three pixels
        // from the bottom. The shift is added to all four sides, so the pressed icon keeps the
        // size of the raised one and merely moves.
        DrawButtonIcon(p, 3 + shift, 3 + shift, room.iconRight - 1 + shift, (named ? textTop - 1 : h - 3) + shift,
                       icon, c);
        // Centred with the width measured above: a four-letter name is 15 wide, so on a 48-pixel
        // button it starts at (48 - 15) / 2 = 16.
        if (named)
            DrawText(p, (w - width) / 2 + shift, textTop + shift, name, c, 1);
    }
    return pictures;
}

}  // namespace kit
