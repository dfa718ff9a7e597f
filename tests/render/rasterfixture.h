// Shared by the rasteriser tests and the captured-frame test: memory targets with canary
// margins around them, and the tiny scenes with the exact pixels they must give.
#pragma once
#include "pipelinefixture.h"
#include "render/palette.h"
#include "render/pipeline.h"
#include "render/raster.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

constexpr uint8_t kCanary = 0xCC;
constexpr uint16_t kDepthCanary = 0xC0C0;

// A frame of width x height over a depth buffer of depth rows (width entries and a margin
// each side, or exactly width entries with sideMargins false, as a display mode's buffer),
// both inside margins of canaries; the frame starts as background, the depth cleared.
struct Canvas {
    int32_t width, height, margin, pitch, depthMargin, depthWidth;
    std::vector<uint8_t> frame;
    std::vector<uint16_t> depth;

    Canvas(int32_t w, int32_t h, uint8_t background = 0, bool sideMargins = true, int32_t m = 8)
        : width(w), height(h), margin(m), pitch(w + 2 * m), depthMargin(sideMargins ? m : 0),
          depthWidth(w + 2 * depthMargin), frame(size_t(pitch) * size_t(h + 2 * m), kCanary),
          depth(size_t(depthWidth) * size_t(h + 2 * m), kDepthCanary)
    {
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                At(x, y) = background;
                DepthAt(x, y) = 0xFFFF;
            }
        }
    }
    uint8_t* Bits() { return &frame[size_t(margin) * size_t(pitch) + size_t(margin)]; }
    uint16_t* Depth() { return &depth[size_t(margin) * size_t(depthWidth) + size_t(depthMargin)]; }
    uint8_t& At(int32_t x, int32_t y) { return Bits()[ptrdiff_t(y) * pitch + x]; }
    uint16_t& DepthAt(int32_t x, int32_t y) { return Depth()[ptrdiff_t(y) * depthWidth + x]; }
    void Draw(Polygon* list, bool withDepth = true)
    {
        RasterizePolygons(Bits(), pitch, withDepth ? Depth() : nullptr, depthWidth, list, width, height);
    }
    // Nothing written in the margins.
    bool CanariesIntact()
    {
        for (int32_t y = -margin; y < height + margin; ++y) {
            for (int32_t x = -margin; x < pitch - margin; ++x) {
                bool inside = x >= 0 && x < width && y >= 0 && y < height;
                if (!inside && Bits()[ptrdiff_t(y) * pitch + x] != kCanary)
                    return false;
            }
            for (int32_t x = -depthMargin; x < depthWidth - depthMargin; ++x) {
                bool inside = x >= 0 && x < width && y >= 0 && y < height;
                if (!inside && Depth()[ptrdiff_t(y) * depthWidth + x] != kDepthCanary)
                    return false;
            }
        }
        return true;
    }
};

// Row y covers x0 .. x1 - 1.
struct PixelRun {
    int32_t y, x0, x1;
};

// A scene: its polygons (owning their data) and the colour each covered pixel must get.
struct Scene {
    const char* name;
    std::vector<std::unique_ptr<Shape>> shapes;
    std::vector<std::unique_ptr<uint8_t[]>> textures;
    std::vector<std::unique_ptr<TextureRef>> refs;
    std::vector<PixelRun> runs;
    std::function<uint8_t(int32_t x, int32_t y)> colour;

    Shape& Add(std::initializer_list<PolyVertex> points, uint32_t flags)
    {
        shapes.push_back(std::make_unique<Shape>(points, flags));
        if (shapes.size() > 1)
            shapes[shapes.size() - 2]->p.next = &shapes.back()->p;
        return *shapes.back();
    }
    // A texture of exactly width x height texels (so that a read past it is caught), texel
    // (u, v) = texel(u, v).
    TextureRef* Texture(int32_t width, int32_t height, const std::function<uint8_t(int32_t, int32_t)>& texel)
    {
        textures.emplace_back(new uint8_t[size_t(width) * size_t(height)]);
        for (int32_t v = 0; v < height; ++v)
            for (int32_t u = 0; u < width; ++u)
                textures.back()[size_t(v) * size_t(width) + size_t(u)] = texel(u, v);
        refs.push_back(std::make_unique<TextureRef>(TextureRef{uint16_t(width), uint16_t(height), textures.back().get()}));
        return refs.back().get();
    }
    Polygon* List() { return shapes.empty() ? nullptr : &shapes.front()->p; }
};

// Every pixel of the runs has its colour and every other one of the width x height at
// (x, y) the background.
inline void ExpectPixels(int32_t width, int32_t height, const std::function<uint8_t(int32_t, int32_t)>& at,
                         const Scene& s, uint8_t background)
{
    std::vector<uint8_t> covered(size_t(width) * size_t(height), 0);
    for (const PixelRun& r : s.runs)
        for (int32_t x = r.x0; x < r.x1; ++x)
            covered[size_t(r.y) * size_t(width) + size_t(x)] = 1;
    int32_t wrong = 0;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            uint8_t expected = covered[size_t(y) * size_t(width) + size_t(x)] ? s.colour(x, y) : background;
            uint8_t got = at(x, y);
            if (got != expected && wrong++ < 8)
                ADD_FAILURE() << s.name << ": pixel (" << x << ", " << y << ") is " << int(got) << ", not "
                              << int(expected);
        }
    }
    EXPECT_EQ(wrong, 0) << s.name;
}

// The same on a canvas, whose margins must be untouched too.
inline void ExpectScene(Canvas& c, const Scene& s, uint8_t background)
{
    ExpectPixels(c.width, c.height, [&](int32_t x, int32_t y) { return c.At(x, y); }, s, background);
    EXPECT_TRUE(c.CanariesIntact()) << s.name;
}

// The shade table kept and put back round a test; Synthetic() makes row r move colour c by
// r - 32 (row 32 leaves it, as the palette's table does), so that a pixel drawn over colour 0
// shows the shift it took.
class ShadeTableGuard {
public:
    ShadeTableGuard() { m_saved.assign(gShadeTable, gShadeTable + 256 * 256); }
    ~ShadeTableGuard() { std::copy(m_saved.begin(), m_saved.end(), gShadeTable); }
    ShadeTableGuard(const ShadeTableGuard&) = delete;
    ShadeTableGuard& operator=(const ShadeTableGuard&) = delete;
    static void Synthetic()
    {
        for (int r = 0; r < 256; ++r)
            for (int c = 0; c < 256; ++c)
                gShadeTable[r * 256 + c] = uint8_t((c + r - 32) & 0xFF);
    }

private:
    std::vector<uint8_t> m_saved;
};

// The tiny scenes, each small enough for a 24 x 16 target.
namespace scenes {

// A flat triangle: top (10.5, 2.5), lower left (4.5, 8.5), lower right (16.5, 8.5); its
// sides have slopes -1 and 1, so the edges lie on whole x at each scanline.
inline std::unique_ptr<Scene> Flat()
{
    auto s = std::make_unique<Scene>();
    s->name = "flat triangle";
    Shape& t = s->Add({{10.5f, 2.5f, 10, 0.1f}, {4.5f, 8.5f, 10, 0.1f}, {16.5f, 8.5f, 10, 0.1f}}, 0);
    t.p.colour = 77;
    s->runs = {{3, 11, 12}, {4, 10, 13}, {5, 9, 14}, {6, 8, 15}, {7, 7, 16}, {8, 6, 17}};
    s->colour = [](int32_t, int32_t) { return uint8_t(77); };
    return s;
}

// The same triangle shaded 40 at the top, 16 and 64 below: the shade is 4 x - 2 exactly.
inline std::unique_ptr<Scene> Gouraud()
{
    auto s = Flat();
    s->name = "Gouraud triangle";
    Shape& t = *s->shapes[0];
    t.p.flags = kPolyShaded;
    t.shade = {40, 16, 64};
    t.p.attrib = t.shade.data();
    s->colour = [](int32_t x, int32_t) { return uint8_t(4 * x - 2); };
    return s;
}

// A 16 x 4 quad from (0.5, 0.5) to (16.5, 4.5) mapped one texel a pixel onto a 16 x 4
// texture whose texel (u, v) is 16 v + u: pixel (x, y) shows 16 (y - 1) + x - 1.
inline std::unique_ptr<Scene> Textured()
{
    auto s = std::make_unique<Scene>();
    s->name = "textured quad";
    TextureRef* tex = s->Texture(16, 4, [](int32_t u, int32_t v) { return uint8_t(16 * v + u); });
    Shape& q = s->Add({{0.5f, 0.5f, 10, 0.1f}, {0.5f, 4.5f, 10, 0.1f}, {16.5f, 4.5f, 10, 0.1f}, {16.5f, 0.5f, 10, 0.1f}},
                      kPolyTextured);
    q.uv = {0, 0, 0, 4, 16, 4, 16, 0};
    q.p.attrib = q.uv.data();
    q.p.texture = tex;
    for (int32_t y = 1; y <= 4; ++y)
        s->runs.push_back({y, 1, 17});
    s->colour = [](int32_t x, int32_t y) { return uint8_t(16 * (y - 1) + x - 1); };
    return s;
}

// A triangle reaching past the top-left corner, (-10, -10), (-10, 10), (10, 10), clipped
// by the screen clipper to the target's bounds: row y keeps x = 0 .. y.
inline std::unique_ptr<Scene> Clipped(int32_t width, int32_t height, Scratch& scratch)
{
    auto s = std::make_unique<Scene>();
    s->name = "clipped triangle";
    Shape& t = s->Add({{-10, -10, 10, 0.1f}, {-10, 10, 10, 0.1f}, {10, 10, 10, 0.1f}}, 0);
    t.p.colour = 200;
    Polygon* head = &t.p;
    Polygon* tail = nullptr;
    ClipPolygonsToScreen(&head, &tail, -0.5f, -0.5f, float(width) - 1, float(height) - 1, scratch.cursors);
    for (int32_t y = 0; y <= 10; ++y)
        s->runs.push_back({y, 0, y + 1});
    s->colour = [](int32_t, int32_t) { return uint8_t(200); };
    return s;
}

// Two depth-tested squares crossing in depth: A over x 1..8 (depth 100 + 10 x, colour 50),
// B over x 5..12 (depth 205 - 10 x, colour 60), rows 1..8; the nearer one shows.
inline std::unique_ptr<Scene> Overlap(bool bFirst)
{
    auto s = std::make_unique<Scene>();
    s->name = bFirst ? "overlap, B first" : "overlap, A first";
    auto square = [&](float x0, float x1, float z0, float z1, uint8_t colour) {
        Shape& q = s->Add({{x0, 0.5f, z0, 0}, {x0, 8.5f, z0, 0}, {x1, 8.5f, z1, 0}, {x1, 0.5f, z1, 0}},
                          kPolyDepthWrite | kPolyDepthTest);
        q.p.colour = colour;
    };
    auto a = [&] { square(0.5f, 8.5f, 105, 185, 50); };
    auto b = [&] { square(4.5f, 12.5f, 160, 80, 60); };
    if (bFirst) {
        b();
        a();
    } else {
        a();
        b();
    }
    for (int32_t y = 1; y <= 8; ++y)
        s->runs.push_back({y, 1, 13});
    s->colour = [](int32_t x, int32_t) {
        bool inA = x <= 8, inB = x >= 5;
        if (inA && inB)
            return uint8_t(100 + 10 * x < 205 - 10 * x ? 50 : 60);
        return uint8_t(inA ? 50 : 60);
    };
    return s;
}

}  // namespace scenes
