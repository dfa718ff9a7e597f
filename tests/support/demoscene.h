// Shared by the tests and the benchmarks: the demo world as the renderer draws it. The
// content kit writes the demo landscape and a game archive with the demo models and the
// pockmark into a temporary folder (the working folder while this lives); the map's
// Imperium tanks, village, citadel towers and pads, the trees near the sites and the
// first human's Wraith stand on it as model instances. SetUpMode readies the display and
// the renderer's tables at a display mode; DrawFrame draws a whole frame from a camera in
// the mission frame's order into the back buffer. Header only, free of the test framework.
#pragma once
#include "content/archivewriter.h"
#include "content/bmpwriter.h"
#include "content/demolandscape.h"
#include "content/demomodels.h"
#include "content/palette.h"
#include "content/renderart.h"
#include "host/hostdisplay.h"
#include "host/hostsys.h"
#include "mission/level.h"
#include "mission/mapfile.h"
#include "platform/archive.h"
#include "platform/newnew.h"
#include "platform/textutil.h"
#include "render/crater.h"
#include "render/drawbuckets.h"
#include "render/graphicsoptions.h"
#include "render/matrix.h"
#include "render/modelnode.h"
#include "render/palette.h"
#include "render/patchcache.h"
#include "render/patchmesh.h"
#include "render/polybuffers.h"
#include "render/raster.h"
#include "render/terrain.h"
#include "render/terrainheight.h"
#include "render/terrainwalk.h"
#include "render/view.h"
#include "support/demomodels.h"
#include "support/demoterrain.h"
#include "ui/display.h"
#include "ui/draw2d.h"
#include "ui/namedbitmap.h"
#include "weapons/wreckmodels.h"
#include "world/levelblocks.h"
#include "world/util3d.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

// A camera of the demo frames: world x and z, its height above the ground there, and
// 2048-unit angles (a positive pitch looks down).
struct SceneCamera {
    const char* name;
    float x, aboveGround, z;
    int16_t heading, pitch, roll;
};

class DemoScene {
public:
    // The colour the frame is cleared to and the distance fog fades to: a sky blue.
    static constexpr uint8_t kSkyColour = 234;

    DemoScene()
    {
        if (!getcwd(m_oldDir, sizeof m_oldDir) || !mkdtemp(m_dir) || chdir(m_dir) != 0)
            return;
        kit::ArchiveWriter game;
        if (!kit::WriteDemoLandscape(m_dir) || !kit::AddDemoModels(game) ||
            !game.AddStored("data\\pockmark.bmp", kit::BuildBmp(kit::PockmarkPicture()).Data()) ||
            !game.Write("tessarok.cln"))
            return;
        LoadArchiveDirectories();
        ResetNamedBitmaps();
        BeginLevelBlocks();
        CopyString(gSlkFileName, "demo.slk", sizeof gSlkFileName);
        gUseTerrainPaks = 1;
        gGenerateTerrainPaks = 0;
        BuildTrigTables();
        // The owner's key colours in red and orange.
        const uint8_t owners[2] = {0x1C, 0x2A}, keys[2] = {251, 252};
        BuildShadeRemap(m_remap, 2, owners, keys);
        m_ok = ReadMap() && LoadPrototypes() && PlaceInstances();
    }
    ~DemoScene()
    {
        for (Instance& i : m_instances)
            delete i.model;
        for (ModelNode* p : m_prototypes)
            delete p;
        FreeFrameTables();
        FreeTerrain();
        ReleaseDemoArchive();
        gSlkFileName[0] = '\0';
        if (chdir(m_oldDir) != 0)
            return;
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
    DemoScene(const DemoScene&) = delete;
    DemoScene& operator=(const DemoScene&) = delete;

    bool Ok() const { return m_ok; }
    size_t InstanceCount() const { return m_instances.size(); }
    // Whether the frames draw the model instances (on at first).
    void DrawModels(bool on) { m_drawModels = on; }

    // The display at width x height with the demo palette, and the renderer's tables for it
    // as the game and mission set-ups make them; the noise from the seed. False when a
    // set-up fails.
    bool SetUpMode(int32_t width, int32_t height, uint32_t seed = 1998)
    {
        FreeFrameTables();
        if (!gMainWindow && !CreateMainWindow(nullptr))
            return false;
        if (!SetDisplayMode(width, height, 8))
            return false;
        HostColour colours[256];
        std::vector<kit::Rgb> demo = kit::DemoPalette();
        for (int i = 0; i < 256; ++i)
            colours[i] = HostColour{demo[size_t(i)].red, demo[size_t(i)].green, demo[size_t(i)].blue, 0};
        HostPalette* palette = nullptr;
        if (HostCreatePalette(gDirectDraw, colours, &palette) != HOST_S_OK)
            return false;
        HostSetSurfacePalette(gPrimarySurface, palette);
        HostReleasePalette(palette);
        m_width = width;
        m_height = height;
        m_depth.assign(size_t(width) * size_t(height), 0xFFFF);
        HostSrand(seed);
        m_tables = BuildPaletteShadeTables() && BuildBlendTables(kSkyColour) && InitColourKeyTable() &&
                   InitRasterTables() && InitPolyBuffers() && AllocTerrainWalkBuffers() && InitTerrainRenderer() &&
                   LoadPockmarkBitmap();
        BuildWobbleTables();
        SetClearColour(kSkyColour);
        return m_tables;
    }

    // One frame from the camera in the order of the mission frame, up to the flip: the view,
    // the frame's pools reset, the camera, the objects in view, the terrain walk, the depth
    // buffer cleared, the back buffer begun, the frame list rasterised.
    void DrawFrame(const SceneCamera& c)
    {
        SetViewParams(&gViewParams, float(m_width) / 2, float(m_height) / 2, float(m_width), float(m_height), 0,
                      float(m_height), 0, float(m_width));
        DrawWorld(c);
        ClearDepthBuffer(m_depth.data(), m_width * m_height * 2);
        BeginFrame();
        RasterizeFrame();
    }
    // Shows the frame drawn (captured when the host is asked to).
    static void Present() { FlipDisplay(); }
    // The world part of a frame: pools, camera, objects, terrain.
    void DrawWorld(const SceneCamera& c)
    {
        ResetPolyBuffers();
        ResetDrawBuckets();
        const float y = GetTerrainHeight(c.x, c.z) + c.aboveGround;
        SetViewFrustum(&gViewFrustum, c.x, y, c.z, c.roll, c.pitch, c.heading, float(gHorizonDistance));
        SetCameraView(gCameraView, c.x, y, c.z, c.roll, c.pitch, c.heading);
        SetViewAxis(c.heading);
        if (m_drawModels)
            DrawObjects(c);
        DrawTerrain(&gViewFrustum, gCameraView);
    }
    // The instances within the horizon of the camera queue their polygons.
    void DrawObjects(const SceneCamera& c)
    {
        const float reach = float(gHorizonDistance);
        for (Instance& i : m_instances) {
            float dx = WrapDelta(i.x - c.x), dz = WrapDelta(i.z - c.z);
            if (dx * dx + dz * dz > reach * reach)
                continue;
            // The instance as seen across the world's seam: its nearest copy.
            Place(i, c.x + dx, c.z + dz);
            i.model->Render();
        }
    }
    void RasterizeFrame()
    {
        LockBackBuffer();
        RasterizePolygons(gSurfaceDesc.pixels, gSurfaceDesc.pitch, m_depth.data(), m_width, gFramePolygons, m_width,
                          m_height);
        UnlockBackBuffer();
    }

    // The back buffer before it is shown (rows top first) and the depth buffer.
    std::vector<uint8_t> Colour() const
    {
        std::vector<uint8_t> out(size_t(m_width) * size_t(m_height));
        HostSurfaceDesc d{};
        if (HostLockSurface(gBackBuffer, &d) != HOST_S_OK)
            return out;
        for (int32_t y = 0; y < m_height; ++y)
            memcpy(&out[size_t(y) * size_t(m_width)], d.pixels + ptrdiff_t(y) * d.pitch, size_t(m_width));
        HostUnlockSurface(gBackBuffer);
        return out;
    }
    const std::vector<uint16_t>& Depth() const { return m_depth; }
    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }

    // The fixed cameras of the demo frames.
    static const std::vector<SceneCamera>& Cameras()
    {
        static const std::vector<SceneCamera> cameras = {
            {"along z up the valley", 136 * 512.0f, 1600, 8 * 512.0f, 0, 70, 0},
            {"along x to the range", 112 * 512.0f, 1800, 172 * 512.0f, 512, 60, 0},
            {"across the seam", 6 * 512.0f, 1400, 128 * 512.0f, 1536, 70, 0},
            {"low over the range", 150 * 512.0f, 500, 150 * 512.0f, 256, 30, 0},
            {"the Imperium's citadel and its tanks", 184 * 512.0f, 500, 78 * 512.0f, 720, 70, 0},
        };
        return cameras;
    }

private:
    struct Instance {
        ModelNode* model;
        float x, z;
        int16_t heading;
    };

    static float WrapDelta(float d)
    {
        d = std::fmod(d, 131072.0f);
        if (d > 65536.0f)
            d -= 131072.0f;
        else if (d < -65536.0f)
            d += 131072.0f;
        return d;
    }

    bool ReadMap()
    {
        FILE* file = fopen("grids/demo.slk", "rb");
        if (!file)
            return false;
        MapHeader header;
        bool ok = ParseMapHeader(file, &header) && fseek(file, header.terrainOffset, SEEK_SET) == 0 &&
                  ReadTerrainBlock(file) == 1 && fseek(file, header.slotsOffset, SEEK_SET) == 0 &&
                  ParseMapSections(file, header, &m_map) == 1;
        fclose(file);
        return ok;
    }

    bool LoadPrototypes()
    {
        m_prototypes = {LoadDemoTank(), LoadDemoBuilding(), LoadDemoTree(), LoadDemoWraith()};
        for (ModelNode* p : m_prototypes)
            if (!p)
                return false;
        return true;
    }

    void Place(Instance& i, float x, float z)
    {
        Matrix34 m;
        BuildOrientationMatrix(&m, i.heading, 0, 0, Vec3{x, GetTerrainHeight(i.x, i.z), z});
        memcpy(i.model->m_matrix, &m, sizeof m);
    }

    bool Add(int prototype, float cellX, float cellZ, float degrees)
    {
        ModelNode* clone = m_prototypes[size_t(prototype)]->Clone();
        if (!clone)
            return false;
        clone->SetColourRemap(m_remap);
        m_instances.push_back({clone, cellX * 512.0f, cellZ * 512.0f, int16_t(MapHeading(degrees))});
        return true;
    }

    // The Imperium's tanks, the village, a building on every citadel's tower pad and filled
    // pad, the trees within 24 cells of a site and the first human's Wraith.
    bool PlaceInstances()
    {
        enum { kTank, kBuilding, kTree, kWraith };
        for (int32_t i = 0; i < m_map.objects.count; ++i) {
            const MapObjectRow& o = m_map.objects.items[i];
            if (o.typeIndex == 33 && !Add(kTank, o.x, o.z, o.heading))
                return false;
            if (o.typeIndex == 210 && !Add(kBuilding, o.x, o.z, o.heading))
                return false;
            if (o.typeIndex == 165) {
                bool nearSite = false;
                for (int32_t c = 0; c < m_map.citadels.count; ++c) {
                    const MapPad& tower = m_map.citadels.items[c].pads[0];
                    float dx = o.x - tower.x, dz = o.z - tower.z;
                    nearSite = nearSite || dx * dx + dz * dz < 24.0f * 24.0f;
                }
                if (nearSite && !Add(kTree, o.x, o.z, o.heading))
                    return false;
            }
        }
        for (int32_t c = 0; c < m_map.citadels.count; ++c) {
            const MapCitadel& site = m_map.citadels.items[c];
            for (int32_t p = 0; p <= site.upgradePads && p <= kMaxUpgradePads; ++p)
                if ((p == 0 || site.pads[p].kind != 0) && !Add(kBuilding, site.pads[p].x, site.pads[p].z, site.pads[p].heading))
                    return false;
        }
        if (m_map.startCount > 1 && !Add(kWraith, m_map.starts[1].x, m_map.starts[1].z, m_map.starts[1].heading))
            return false;
        return true;
    }

    void FreeFrameTables()
    {
        if (!m_tables)
            return;
        FreePockmarkBitmap();
        FreeTerrainTables();
        FreeTerrainWalkBuffers();
        FreePolyBuffers();
        FreeBlendTables();
        m_tables = false;
    }

    char m_oldDir[4096] = "";
    char m_dir[32] = "/tmp/tessarok-scene-XXXXXX";
    bool m_ok = false;
    bool m_tables = false;
    bool m_drawModels = true;
    MapRecords m_map;
    std::vector<ModelNode*> m_prototypes;
    std::vector<Instance> m_instances;
    uint8_t m_remap[8 * 256] = {};
    std::vector<uint16_t> m_depth;
    int32_t m_width = 0, m_height = 0;
};
