// The effect fills, the sky and the effect objects. Each effect filler (flat, shaded,
// translucent, each with and without the depth test) on one view-filling quad and on a field
// of 40-pixel quads; the sky (DrawSky and rasterising its list) looking level at the horizon
// and looking up; at 640 x 480 and 1024 x 768. Each reports, as vs_memset, its time over
// that of one memset pass over the colour and depth buffers of the same size, measured in
// the same run. The frame's effect step with 2000 debris pieces bouncing over the demo
// terrain reports x_empty_step, its time over the same step of 2000 effects whose tick is
// empty; 500 live flashes updated, projected and queued report vs_memset at 640 x 480. In
// view of the demo's first camera, 100 particle bursts of 100 points, 1000 smoke puffs and
// 200 fires: their frame's step of one tick reports x_empty_step against as many effects
// with an empty tick, and their drawing (billboards and point lists through the draw buckets
// and the rasteriser) vs_memset at 640 x 480.
#include "benchframe.h"
#include "mission/missionloop.h"
#include "render/billboardmodel.h"
#include "support/demoterrain.h"
#include "support/demoscene.h"
#include "weapons/debrissprite.h"
#include "weapons/fireeffect.h"
#include "weapons/particleburst.h"
#include "weapons/smokepuff.h"
#include "weapons/flash.h"
#include "weapons/flashshape.h"
#include "weapons/settings.h"
#include "world/objects/worldgrid.h"
#include "player/camera.h"
#include "render/effectpoly.h"
#include "render/palette.h"
#include "render/polybuffers.h"
#include "render/polygon.h"
#include "render/raster.h"
#include "render/sky.h"
#include "render/view.h"
#include "world/maths/util3d.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <chrono>
#include <cstring>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

// Effect polygons over their own corners: quads wound clockwise on the screen.
struct Quads {
    std::vector<PolyVertex> corners;
    std::vector<EffectPolygon> records;
    void Add(float x0, float y0, float x1, float y1, uint32_t flags)
    {
        const size_t first = corners.size();
        for (PolyVertex v : {PolyVertex{x0, y0, 100, 0}, PolyVertex{x1, y0, 100, 0}, PolyVertex{x1, y1, 100, 0},
                             PolyVertex{x0, y1, 100, 0}})
            corners.push_back(v);
        EffectPolygon p{};
        p.count = 4;
        for (int i = 0; i < 4; ++i)
            p.indices[i] = int16_t(first + size_t(i));
        // Colours 40 .. 70 across the corners, or translucency level 8.
        const uint8_t shaded[4] = {40, 50, 60, 70};
        for (int i = 0; i < 4; ++i)
            p.values[i] = (flags & kEffectShaded) ? shaded[i] : (flags & kEffectTranslucent) ? 8 : 40;
        p.flags = flags;
        records.push_back(p);
    }
    EffectPolygon* Link()
    {
        for (size_t i = 0; i < records.size(); ++i) {
            records[i].vertices = corners.data();
            records[i].next = i + 1 < records.size() ? &records[i + 1] : nullptr;
        }
        return records.empty() ? nullptr : &records[0];
    }
};

void ViewQuad(Quads& q, int32_t w, int32_t h, uint32_t flags) { q.Add(0, 0, float(w), float(h), flags); }

// 40 x 40 pixel quads over the view.
void QuadField(Quads& q, int32_t w, int32_t h, uint32_t flags)
{
    for (int32_t y = 0; y + 40 <= h; y += 40)
        for (int32_t x = 0; x + 40 <= w; x += 40)
            q.Add(float(x), float(y), float(x + 40), float(y + 40), flags);
}

// Draws the polygons each iteration.
void Fill(benchmark::State& state, void (*build)(Quads&, int32_t, int32_t, uint32_t))
{
    const uint32_t flags = uint32_t(state.range(0));
    const int32_t w = int32_t(state.range(1)), h = w == 1024 ? 768 : 480;
    if (!BuildEffectRecipTable()) {
        state.SkipWithError("no reciprocal table");
        return;
    }
    for (int r = 0; r < 256; ++r)
        for (int c = 0; c < 256; ++c)
            gShadeTable[r * 256 + c] = uint8_t((c + r) & 0xFF);
    SetViewParams(&gViewParams, float(w) / 2, float(h) / 2, float(w), float(h), 0, float(h), 0, float(w));
    BenchFrame frame(w, h);
    Quads quads;
    build(quads, w, h, flags);
    EffectPolygon* first = quads.Link();

    TimeFrameFills(state, frame, flags & kEffectDepth,
                   [&] { DrawEffectPolygons(frame.colour.data(), w, frame.depth.data(), w, first, w, h); });
    FreeEffectRecipTable();
}

// Flat, shaded, translucent, each without and with the depth test; at both sizes.
void Kinds(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"flags", "width"});
    for (int64_t flags : {int64_t(0), int64_t(kEffectShaded), int64_t(kEffectTranslucent), int64_t(kEffectDepth),
                          int64_t(kEffectShaded | kEffectDepth), int64_t(kEffectTranslucent | kEffectDepth)})
        for (int64_t width : {640, 1024})
            b->Args({flags, width});
}

// The demo's sky, from the demo content folder, drawn from a camera at the pitch.
void Sky(benchmark::State& state)
{
    const int16_t pitch = int16_t(state.range(0));
    const int32_t w = int32_t(state.range(1)), h = w == 1024 ? 768 : 480;
    char old[4096];
    if (!getcwd(old, sizeof old) || chdir(TESSAROK_DEMO_DIR) != 0) {
        state.SkipWithError("no demo content folder");
        return;
    }
    BuildTrigTables();
    InitRasterTables();
    InitColourKeyTable();
    const bool ready = InitPolyBuffers() && LoadSky("tempsky") && gSkyDomeOn && gSkyHorizonOn;
    if (chdir(old) != 0 || !ready) {
        state.SkipWithError("the demo sky could not be loaded");
        FreeSkyBitmaps();
        FreePolyBuffers();
        return;
    }
    SetViewParams(&gViewParams, float(w) / 2, float(h) / 2, float(w), float(h), 0, float(h), 0, float(w));
    FixedCamera camera;
    camera.heading = 300;
    camera.pitch = pitch;
    camera.roll = 0;
    Camera* saved = gCurrentCamera;
    gCurrentCamera = &camera;
    BenchFrame frame(w, h);

    TimeFrameFills(state, frame, false, [&] {
        ResetPolyBuffers();
        gFramePolygons = nullptr;
        DrawSky();
        RasterizePolygons(frame.colour.data(), w, frame.depth.data(), w, gFramePolygons, w, h);
        // The camera drifts, so that the dome moves as in a mission.
        gViewFrustum.position[0] += 40.0f;
    });
    gCurrentCamera = saved;
    gFramePolygons = nullptr;
    FreeSkyBitmaps();
    FreePolyBuffers();
}

constexpr int kEffectCount = 2000;

// One frame's effect step of one tick, as the mission frame makes it.
double StepSeconds()
{
    ++gGameTick;
    gLastRunTick = gGameTick;
    const auto a = std::chrono::steady_clock::now();
    RunTickObjects(1);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
    gPrevFrameTick = gLastRunTick;
    return s;
}

// 2000 pieces over the demo map, each bouncing without end; the pieces that come to rest
// in a lake are launched again outside the timing.
void DebrisStep(benchmark::State& state)
{
    DemoLandscape& demo = LoadedDemoLandscape();
    if (!demo.Ok() || !gTerrainCells) {
        state.SkipWithError("no demo terrain");
        return;
    }
    DebrisSprite prototype(new BillboardModel);
    std::vector<std::unique_ptr<DebrisSprite>> pieces;
    uint32_t seed = 1;
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
    auto launch = [&](DebrisSprite* p) {
        gWorldGrid.UnregisterEffect(p);   // off its free list, as the bank hands it out
        const Vec3 at = {float(20000 + next() % 90000), 3000.0f, float(20000 + next() % 90000)};
        p->LaunchPlain(at, nullptr, 100.0f, float(int(next() % 21) - 10), float(next() % 60),
                       float(int(next() % 21) - 10), 1 << 30, 1, 0);
        p->AddToList(&gActiveEffects);
    };
    for (int i = 0; i < kEffectCount; ++i) {
        pieces.emplace_back(new DebrisSprite(&prototype));
        launch(pieces.back().get());
    }
    // The same step over 2000 effects that do nothing a tick.
    EffectObject plainPrototype;
    std::vector<std::unique_ptr<EffectObject>> plain;
    auto stepPlain = [&]() {
        for (auto& p : pieces)
            p->UnlinkFromList();
        for (int i = 0; i < kEffectCount; ++i) {
            plain.emplace_back(new EffectObject(&plainPrototype));
            plain.back()->Start({float(1000 + i * 60), 0.0f, 5000.0f});
            plain.back()->AddToList(&gActiveEffects);
        }
    };

    double debris = 0;
    for (auto _ : state) {
        debris += StepSeconds();
        state.PauseTiming();
        for (auto& p : pieces)
            if (!p->m_live)
                launch(p.get());
        state.ResumeTiming();
    }
    stepPlain();
    double empty = 0;
    for (int64_t i = 0; i < int64_t(state.iterations()); ++i)
        empty += StepSeconds();
    state.SetItemsProcessed(int64_t(state.iterations()) * kEffectCount);
    state.counters["x_empty_step"] = empty > 0 ? debris / empty : 0.0;
    // Each leaves its cell and the list as it goes.
    plain.clear();
    pieces.clear();
}

// 500 flashes held in their sustain (100 static, 300 rotating, 100 shockwave, the blocks'
// own counts but the rotating ones'), pulsing and moving, before the camera: each update,
// projection and queuing of all of them, against one memset pass at 640 x 480.
void FlashStep(benchmark::State& state)
{
    const int32_t w = 640, h = 480;
    InitFlashPools();
    // 400 ordinary polygons and 100 of the reserve: the whole polygon pool.
    const std::string text = "BEGIN SHAPE GLOW SPRITE END\n"
                             "BEGIN SHAPE RING USE_SECRET_STASH SPRITE END\n"
                             "BEGIN FLASH S STATIC_SHAPE GLOW SET SUSTAIN 9 PULSE_SIZE 30 4 PULSE_ALPHA 0.2 3 END\n"
                             "BEGIN FLASH R ROTATING_SHAPE GLOW SET ROTATIONSPEED 30 SET SUSTAIN 9 MOVE 1 0 1 END\n"
                             "BEGIN FLASH W SHOCKWAVE_SHAPE RING SET DELTASIZE 1 SET SUSTAIN 9 END\n";
    ReadSettingsText("bench.stg", text.data(), text.size());
    SetViewParams(&gViewParams, float(w) / 2, float(h) / 2, float(w), float(h), 0, float(h), 0, float(w));
    const float view[12] = {1, 0, 0, -60000, 0, 1, 0, -500, 0, 0, 1, -50000};
    memcpy(gCameraView, view, sizeof view);
    FlashEffect prototype;
    std::vector<std::unique_ptr<FlashEffect>> flashes;
    const int32_t kinds[3] = {100, 300, 100};
    for (int32_t kind = 0; kind < 3; ++kind)
        for (int32_t i = 0; i < kinds[kind]; ++i) {
            flashes.emplace_back(new FlashEffect(&prototype));
            const Vec3 at = {60000.0f + float(i % 25 - 12) * 300.0f, 500.0f, 52000.0f + float(i / 25) * 400.0f};
            if (flashes.back()->Start(at, 0, kind))
                flashes.back()->Hold();
        }
    int32_t live = 0;
    for (auto& f : flashes)
        live += f->m_live;
    if (live != 500) {
        state.SkipWithError("the flashes did not all start");
    } else {
        BenchFrame frame(w, h);
        TimeFrameFills(state, frame, false, [&] {
            for (auto& f : flashes) {
                f->CatchUp(gPrevFrameTick, 1);
                f->Draw();
            }
            ReleaseFlashDrawLists();
        });
    }
    flashes.clear();
    FreeFlashPools();
    FreeEffectSettingsPools();
    memcpy(gCameraView, kIdentityMatrix, sizeof view);
}

// 100 bursts of 100 points, 1000 puffs and 200 fires from 1500 to 4500 units ahead of the
// demo's first camera and up to 1500 to either side, all lasting as long as the run: the
// points drift slowly outward, the puffs loop, the fires burn until told.
class EffectField {
public:
    static constexpr int kBursts = 100, kPuffs = 1000, kFires = 200;

    explicit EffectField(const SceneCamera& view)
        : m_burst(new ParticleSystem(kBurstCapacity)), m_puff(FullBright()), m_fire(FullBright())
    {
        InitSmokeTypes();
        InitFireArt();
        FillRandomTable();
        m_savedType = *SmokeTypeRecord(0);
        SmokeTypeRecord(0)->m_loops = 30000;
        const float sh = SineOf(view.heading), ch = CosineOf(view.heading);
        uint32_t seed = 7;
        auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
        auto ahead = [&](float height) {
            const float d = 1500.0f + float(next() % 3000), side = float(int(next() % 3000) - 1500);
            Vec3 p = {view.x + d * sh + side * ch, 0.0f, view.z + d * ch - side * sh};
            p.y = GetTerrainHeight(p.x, p.z) + height;
            return p;
        };
        const ParticleBurstDesc desc = {kBurstDamped, 0.001f, 0.003f, 0.0f, 0.9f, 0.0f, 360.0f, -90.0f, 90.0f,
                                        100, 30000, 198, 202, 30};
        for (int i = 0; i < kBursts; ++i) {
            auto* b = new ParticleBurst(&m_burst);
            m_effects.emplace_back(b);
            b->m_size = 200.0f;
            b->m_life = desc.life;
            b->m_flags = desc.flags;
            b->m_colourStepsLeft = desc.colourSteps;
            b->System()->Init(desc);
            Launch(b, b->Start(ahead(300.0f)));
        }
        for (int i = 0; i < kPuffs; ++i) {
            auto* p = new SmokePuff(&m_puff);
            m_effects.emplace_back(p);
            Launch(p, p->Start(ahead(200.0f), 0));
        }
        for (int i = 0; i < kFires; ++i) {
            auto* f = new FireEffect(&m_fire);
            m_effects.emplace_back(f);
            Launch(f, f->Start(ahead(0.0f), 150.0f, 220.0f, kFireBurnsUntilTold));
        }
    }
    ~EffectField()
    {
        m_effects.clear();
        *SmokeTypeRecord(0) = m_savedType;
        FreeFireArt();
        FreeSmokeTypes();
    }
    bool AllLive() const
    {
        for (const auto& e : m_effects)
            if (!e->m_live)
                return false;
        return true;
    }
    void Draw() const
    {
        for (const auto& e : m_effects)
            e->Draw();
    }
    void Unlink()
    {
        for (auto& e : m_effects)
            e->UnlinkFromList();
    }
    size_t Count() const { return m_effects.size(); }

private:
    static BillboardModel* FullBright()
    {
        auto* model = new BillboardModel;
        model->m_renderFlags = kRenderFullBright;
        return model;
    }
    static void Launch(EffectObject* e, int started)
    {
        if (started)
            e->AddToList(&gActiveEffects);
    }

    ParticleBurst m_burst;
    SmokePuff m_puff;
    FireEffect m_fire;
    SmokeType m_savedType;
    std::vector<std::unique_ptr<EffectObject>> m_effects;
};

// The demo world in the headless screen, as the other drawing benchmarks have it: a machine
// without a display runs them too.
DemoScene& Scene()
{
    setenv("TESSAROK_HOST", "headless", 1);
    static DemoScene scene;
    return scene;
}

// The field's step of one tick a frame against the same walk over as many effects that do
// nothing a tick.
void FieldStep(benchmark::State& state)
{
    DemoScene& scene = Scene();
    if (!scene.Ok() || !scene.SetUpMode(640, 480)) {
        state.SkipWithError("the demo world could not be set up");
        return;
    }
    const SceneCamera view = DemoScene::Cameras()[0];
    EffectField field(view);
    if (!field.AllLive()) {
        state.SkipWithError("the effects did not all start");
        return;
    }
    double step = 0;
    for (auto _ : state)
        step += StepSeconds();
    field.Unlink();
    EffectObject plainPrototype;
    std::vector<std::unique_ptr<EffectObject>> plain;
    for (size_t i = 0; i < field.Count(); ++i) {
        plain.emplace_back(new EffectObject(&plainPrototype));
        plain.back()->Start({float(1000 + i * 60), 0.0f, 5000.0f});
        plain.back()->AddToList(&gActiveEffects);
    }
    double empty = 0;
    for (int64_t i = 0; i < int64_t(state.iterations()); ++i)
        empty += StepSeconds();
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(field.Count()));
    state.counters["x_empty_step"] = empty > 0 ? step / empty : 0.0;
    plain.clear();
}

// The field drawn from the demo's first camera: each effect projected and queued in the
// draw buckets, the buckets' lists collected patch by patch and rasterised over a frame
// whose depth is cleared outside the timing.
void FieldDraw(benchmark::State& state)
{
    const int32_t w = 640, h = 480;
    DemoScene& scene = Scene();
    if (!scene.Ok() || !scene.SetUpMode(w, h)) {
        state.SkipWithError("the demo world could not be set up");
        return;
    }
    const SceneCamera view = DemoScene::Cameras()[0];
    EffectField field(view);
    BenchFrame frame(w, h);
    int64_t polygons = 0;
    TimeFrameFills(state, frame, true, [&] {
        SetViewParams(&gViewParams, float(w) / 2, float(h) / 2, float(w), float(h), 0, float(h), 0, float(w));
        scene.BeginWorld(view);
        field.Draw();
        Polygon* list = nullptr;
        Polygon** end = &list;
        for (int32_t pz = 0; pz < 64; ++pz)
            for (int32_t px = 0; px < 64; ++px) {
                Polygon* tail = nullptr;
                if (Polygon* head = CollectPatchObjects(px, pz, &tail)) {
                    *end = head;
                    end = &tail->next;
                }
            }
        *end = nullptr;
        for (Polygon* p = list; p; p = p->next)
            ++polygons;
        RasterizePolygons(frame.colour.data(), w, frame.depth.data(), w, list, w, h);
    });
    state.counters["records"] = state.iterations() ? double(polygons) / double(state.iterations()) : 0.0;
}

}  // namespace

static void BM_EffectFieldStep(benchmark::State& state) { FieldStep(state); }
BENCHMARK(BM_EffectFieldStep);

static void BM_EffectFieldDraw(benchmark::State& state) { FieldDraw(state); }
BENCHMARK(BM_EffectFieldDraw);

static void BM_EffectStepDebris(benchmark::State& state) { DebrisStep(state); }
BENCHMARK(BM_EffectStepDebris);

static void BM_FlashStep(benchmark::State& state) { FlashStep(state); }
BENCHMARK(BM_FlashStep);

static void BM_EffectViewQuad(benchmark::State& state) { Fill(state, ViewQuad); }
BENCHMARK(BM_EffectViewQuad)->Apply(Kinds);

static void BM_EffectQuadField(benchmark::State& state) { Fill(state, QuadField); }
BENCHMARK(BM_EffectQuadField)->Apply(Kinds);

// Pitch 0 looks level at the horizon band, -400 up into the dome.
static void BM_Sky(benchmark::State& state) { Sky(state); }
BENCHMARK(BM_Sky)->ArgNames({"pitch", "width"})->ArgsProduct({{0, -400}, {640, 1024}});
