// Rasteriser fill rate: flat, affine, perspective, translucent (0x800, 0x811) and
// depth-tested (0x19, 0x119) spans, on one view-filling quad and on a field of mid-sized
// triangles, at 640 x 480 and 1024 x 768. Each reports pixels per second and, as
// vs_memset, its time over that of one memset pass over the colour and depth buffers of
// the same size, measured in the same run.
#include "benchframe.h"
#include "render/palette.h"
#include "render/polygon.h"
#include "render/raster.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>

namespace {

constexpr int kTexture = 256;

// A list of polygons with their own vertices and attributes.
struct Scene {
    std::vector<PolyVertex> vertices;
    std::vector<PolyVertex*> corners;
    std::vector<float> uvs;
    std::vector<Polygon> polygons;
    std::vector<uint8_t> texels;
    TextureRef texture{};

    // Vertex (x, y) of a plane leaning away to the right: 1 / z from 1/100 to 1/1000.
    void Vertex(float x, float y, float width, bool perspective)
    {
        float z = 100.0f + 900.0f * x / width;
        float w = 1.0f / z;
        vertices.push_back({x, y, z, w});
        float u = x * 0.25f, v = y * 0.25f;
        uvs.push_back(perspective ? u * w : u);
        uvs.push_back(perspective ? v * w : v);
    }
    void Link(uint32_t flags)
    {
        texels.resize(kTexture * kTexture);
        for (size_t i = 0; i < texels.size(); ++i)
            texels[i] = uint8_t((i * 7) ^ (i >> 8));
        texture = TextureRef{kTexture, kTexture, texels.data()};
        for (PolyVertex& v : vertices)
            corners.push_back(&v);
        size_t n = polygons.size();
        for (size_t i = 0, c = 0; i < n; ++i) {
            Polygon& p = polygons[i];
            p.vertices = &corners[c];
            p.attrib = &uvs[c * 2];
            p.flags = flags;
            p.texture = &texture;
            p.colour = 40;
            p.shadeTable = gIdentityTable;
            p.next = i + 1 < n ? &polygons[i + 1] : nullptr;
            c += size_t(p.count);
        }
    }
};

// The whole view as one quad, wound top, left side, bottom, right side.
void ViewQuad(Scene& s, int32_t w, int32_t h, uint32_t flags)
{
    float fw = float(w), fh = float(h), p = flags & kPolyPerspective;
    s.Vertex(-0.5f, -0.5f, fw, p);
    s.Vertex(-0.5f, fh - 1, fw, p);
    s.Vertex(fw - 1, fh - 1, fw, p);
    s.Vertex(fw - 1, -0.5f, fw, p);
    Polygon q{};
    q.count = 4;
    s.polygons.push_back(q);
    s.Link(flags);
}

// Triangles of 40 x 30 pixel cells over the view, two a cell.
void TriangleField(Scene& s, int32_t w, int32_t h, uint32_t flags)
{
    bool p = flags & kPolyPerspective;
    for (float y = -0.5f; y + 30 <= float(h); y += 30)
        for (float x = -0.5f; x + 40 <= float(w); x += 40) {
            s.Vertex(x, y, float(w), p);
            s.Vertex(x, y + 30, float(w), p);
            s.Vertex(x + 40, y + 30, float(w), p);
            s.Vertex(x, y, float(w), p);
            s.Vertex(x + 40, y + 30, float(w), p);
            s.Vertex(x + 40, y, float(w), p);
            Polygon t{};
            t.count = 3;
            s.polygons.push_back(t);
            s.polygons.push_back(t);
        }
    s.Link(flags);
}

// Draws the scene each iteration.
void Fill(benchmark::State& state, void (*build)(Scene&, int32_t, int32_t, uint32_t))
{
    const uint32_t flags = uint32_t(state.range(0));
    const int32_t w = int32_t(state.range(1)), h = w == 1024 ? 768 : 480;
    InitRasterTables();
    InitColourKeyTable();
    for (int r = 0; r < 256; ++r)
        for (int c = 0; c < 256; ++c)
            gShadeTable[r * 256 + c] = uint8_t((c + r) & 0xFF);
    BenchFrame frame(w, h);
    Scene scene;
    build(scene, w, h, flags);

    TimeFrameFills(state, frame, flags & kPolyDepthTest, [&] {
        RasterizePolygons(frame.colour.data(), w, frame.depth.data(), w, &scene.polygons[0], w, h);
    });
}

// Flat, affine, perspective, translucent, translucent depth-tested, depth-tested model,
// depth-tested billboard; at both sizes.
void Kinds(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"flags", "width"});
    for (int64_t flags : {0x0, 0x1, 0x5, 0x800, 0x811, 0x19, 0x119})
        for (int64_t width : {640, 1024})
            b->Args({flags, width});
}

}  // namespace

static void BM_FillViewQuad(benchmark::State& state) { Fill(state, ViewQuad); }
BENCHMARK(BM_FillViewQuad)->Apply(Kinds);

static void BM_FillTriangleField(benchmark::State& state) { Fill(state, TriangleField); }
BENCHMARK(BM_FillTriangleField)->Apply(Kinds);
