// Shared by the tests and the benchmarks: the demo world as the renderer draws it, from the
// demo content folder (the working folder while this lives; nothing is written there). The
// map's Imperium tanks, village, citadel towers and pads, the trees near the sites and the
// first human's Wraith stand on it as model instances, with a squad of soldiers (sprite
// models with their ground shadows), a laser shot with its glow and a fire burning by the
// Imperium's tanks. SetUpMode readies the display and the renderer's tables at a display
// mode; DrawFrame draws a whole frame from a camera in the mission frame's order, sky first,
// into the back buffer. Header only, free of the test framework.
#pragma once
#include "content/palette.h"
#include "host/hostdisplay.h"
#include "host/hostsys.h"
#include "mission/level.h"
#include "mission/mapfile.h"
#include "platform/archive.h"
#include "platform/newnew.h"
#include "platform/startup.h"
#include "platform/textutil.h"
#include "player/camera.h"
#include "render/billboardmodel.h"
#include "render/crater.h"
#include "render/drawbuckets.h"
#include "render/effectpoly.h"
#include "render/graphicsoptions.h"
#include "render/lighthalo.h"
#include "render/matrix.h"
#include "render/modelnode.h"
#include "render/palette.h"
#include "render/patchcache.h"
#include "render/patchmesh.h"
#include "render/polybuffers.h"
#include "render/quadbatch.h"
#include "render/raster.h"
#include "render/sky.h"
#include "render/terrain.h"
#include "render/terrainheight.h"
#include "render/terrainwalk.h"
#include "render/view.h"
#include "support/demomodels.h"
#include "ui/display.h"
#include "ui/draw2d.h"
#include "ui/namedbitmap.h"
#include "ui/sequence.h"
#include "weapons/wreckage.h"
#include "world/objects/levelblocks.h"
#include "world/objects/seqmodel.h"
#include "world/maths/util3d.h"
#include "world/objects/worldobject.h"

#include <cmath>
#include <cstdio>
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
        if (!getcwd(m_oldDir, sizeof m_oldDir) || chdir(TESSAROK_DEMO_DIR) != 0)
            return;
        m_entered = true;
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
        m_savedCamera = gCurrentCamera;
        m_ok = ReadMap() && LoadPrototypes() && PlaceInstances() && PlaceEffects();
    }
    ~DemoScene()
    {
        gCurrentCamera = m_savedCamera;
        SetDrawSky(0);
        for (Instance& i : m_instances)
            delete i.model;
        for (ModelNode* p : m_prototypes)
            delete p;
        for (Soldier& s : m_soldiers) {
            delete s.model;
            delete s.owner;
        }
        delete m_soldierPrototype;   // and its sequences
        delete m_fire;
        delete m_fireSequence;
        FreeFrameTables();
        FreeTerrain();
        ReleaseDemoArchive();
        gSlkFileName[0] = '\0';
        if (m_entered && chdir(m_oldDir) != 0)
            return;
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
                   InitRasterTables() && InitPolyBuffers() && AllocTerrainWalkBuffers() && InitLightHaloPool() &&
                   InitQuadBatch() && InitTerrainRenderer() && LoadPockmarkBitmap() && BuildEffectRecipTable() &&
                   LoadSky("tempsky");
        BuildWobbleTables();
        SetClearColour(kSkyColour);
        SetDrawSky(1);
        gCurrentCamera = &m_camera;
        return m_tables;
    }

    // One frame from the camera in the order of the mission frame, up to the flip: the view,
    // the frame's pools reset, the camera, the objects in view, the terrain walk, the mask
    // rectangles, the depth buffer cleared, the back buffer begun with the sky, the frame
    // list rasterised, the halos and effect polygons.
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
    // The world part of a frame: pools, camera, objects, terrain, masks.
    void DrawWorld(const SceneCamera& c)
    {
        BeginWorld(c);
        if (m_drawModels)
            DrawObjects(c);
        DrawTerrain(&gViewFrustum, gCameraView);
        MaskEffects();
    }
    // The frame's pools reset and the camera's view made.
    void BeginWorld(const SceneCamera& c)
    {
        ResetPolyBuffers();
        ResetDrawBuckets();
        ResetLightHalos();
        ResetQuadBatch();
        ResetEffectPolygons();
        const float y = GetTerrainHeight(c.x, c.z) + c.aboveGround;
        m_camera.x = c.x, m_camera.y = y, m_camera.z = c.z;
        m_camera.heading = uint16_t(c.heading & 2047), m_camera.pitch = c.pitch, m_camera.roll = c.roll;
        SetBillboardSpin(int16_t(-c.roll));
        SetViewFrustum(&gViewFrustum, c.x, y, c.z, c.roll, c.pitch, c.heading, float(gHorizonDistance));
        SetCameraView(gCameraView, c.x, y, c.z, c.roll, c.pitch, c.heading);
        SetViewAxis(c.heading);
    }
    // The halos' and effect polygons' rectangles cut out of the frame's list.
    static void MaskEffects()
    {
        if (LightHaloCount() > 0 || gEffectPolygonHead)
            ApplyMaskRects(gFramePolygons);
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
        for (Soldier& s : m_soldiers) {
            s.owner->m_position = Vec3{s.x, GetTerrainHeight(s.x, s.z), s.z};
            s.model->m_matrix[3] = s.x, s.model->m_matrix[7] = s.owner->m_position.y + 140.0f, s.model->m_matrix[11] = s.z;
            s.model->Render();
        }
        if (m_fire) {
            const float y = GetTerrainHeight(m_fireAt[0], m_fireAt[2]);
            m_fire->m_matrix[3] = m_fireAt[0], m_fire->m_matrix[7] = y + 100.0f, m_fire->m_matrix[11] = m_fireAt[2];
            m_fire->Render();
            AddLightHalo(Vec3{m_fireAt[0], y + 100.0f, m_fireAt[2]}, 800.0f, 9.0f, 0, 0);
        }
    }
    void RasterizeFrame()
    {
        LockBackBuffer();
        RasterizePolygons(gSurfaceDesc.pixels, gSurfaceDesc.pitch, m_depth.data(), m_width, gFramePolygons, m_width,
                          m_height);
        DrawLightHalos(gSurfaceDesc.pixels, gSurfaceDesc.pitch, m_depth.data(), m_width, m_width, m_height);
        DrawEffectPolygons(gSurfaceDesc.pixels, gSurfaceDesc.pitch, m_depth.data(), m_width, gEffectPolygonHead,
                           m_width, m_height);
        ResetEffectPolygons();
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
            {"the squad under fire", 187.5f * 512.0f, 700, 74.3f * 512.0f, 512, 100, 0},
        };
        return cameras;
    }

private:
    struct Instance {
        ModelNode* model;
        float x, z;
        int16_t heading;
    };

    // A soldier of the squad: its sprite model and the object owning it (its shadow's size).
    class Trooper : public WorldObject {
    public:
        Trooper(float x, float z, uint16_t heading)
        {
            m_type = kTypeSoldier;
            m_radius = 218.75f;   // the soldier prototype's
            m_heading = heading;
            m_position = Vec3{x, 0, z};
        }
    };
    struct Soldier {
        SequenceModel* model;
        Trooper* owner;
        float x, z;
    };

    // The squad by the Imperium's column, a laser shot over it and a fire beside it.
    bool PlaceEffects()
    {
        static const struct {
            const char* name;
            uint16_t frames, angles;
            int32_t rate;
            uint8_t flags;
        } kSprites[7] = {{"inrn", 10, 8, 25, 1}, {"insh", 6, 8, 15, 0}, {"insit", 3, 4, 24, 0}, {"incrc", 1, 4, 64, 1},
                         {"insta", 3, 4, 24, 0}, {"inst", 2, 8, 120, 1}, {"indi", 10, 4, 40, 2}};
        auto** table = static_cast<Sequence**>(PoolAlloc(sizeof(Sequence*) * 7));
        if (!table)
            return false;
        bool loaded = true;
        for (int i = 0; i < 7; ++i) {
            table[i] = Sequence::InitFromName(kSprites[i].name, kSprites[i].frames, kSprites[i].angles,
                                              kSprites[i].rate, 280.0f, kSprites[i].flags);
            loaded = loaded && Loaded(table[i], kSprites[i].frames, kSprites[i].angles);
        }
        m_soldierPrototype = new SequenceModel(table, 7);
        if (!loaded)
            return false;
        for (int i = 0; i < 5; ++i) {
            Soldier s;
            s.x = (190.0f + 1.2f * float(i)) * 512.0f;
            s.z = (74.0f + 0.7f * float(i % 2)) * 512.0f;
            s.owner = new Trooper(s.x, s.z, uint16_t(1536 + 60 * i));
            s.model = m_soldierPrototype->Clone();
            if (!s.model)
                return false;
            s.model->m_pOwner = s.owner;
            s.model->SelectSequence(i == 4 ? 5 : 0);
            m_soldiers.push_back(s);
        }
        // The laser: full bright, glowing (kind 0) along its axis.
        ModelNode* laser = LoadLaser();
        if (!laser)
            return false;
        laser->m_renderFlags = kRenderFullBright | kRenderGlow;
        m_prototypes.push_back(laser);
        ModelNode* shot = laser->Clone();
        if (!shot)
            return false;
        shot->m_renderFlags = kRenderFullBright | kRenderGlow;
        m_instances.push_back({shot, 192.0f * 512.0f, 76.0f * 512.0f, int16_t(MapHeading(270.0f))});
        m_shotHeight = 260.0f;
        m_fireSequence = Sequence::InitFromName("fire", 10, 1, 20, 260.0f, 1);
        if (!Loaded(m_fireSequence, 10, 1))
            return false;
        m_fire = new BillboardModel;
        m_fire->m_renderFlags = kRenderFullBright;
        m_fire->SetAnimation(m_fireSequence);
        m_fireAt[0] = 193.5f * 512.0f, m_fireAt[2] = 71.5f * 512.0f;
        return true;
    }
    // Whether the sequence has its frames from the demo's sprites, at their counts.
    static bool Loaded(const Sequence* s, uint16_t frames, uint16_t angles)
    {
        return s && s->m_ppFrames && s->m_frameCount == frames && s->m_angleCount == angles && s->m_frameWidth > 0;
    }
    static ModelNode* LoadLaser()
    {
        static const char* const kNames[] = {"wls1"};
        float half[3], radius;
        ModelNode* model = nullptr;
        if (!LoadBdmModel(0, kNames, half, &radius, nullptr, nullptr, &model, nullptr, nullptr, nullptr, nullptr))
            return nullptr;
        return model;
    }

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
        const float lift = (i.model->m_renderFlags & kRenderGlow) ? m_shotHeight : 0.0f;
        BuildOrientationMatrix(&m, i.heading, 0, 0, Vec3{x, GetTerrainHeight(i.x, i.z) + lift, z});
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
        FreeSkyBitmaps();
        FreeEffectRecipTable();
        FreePockmarkBitmap();
        FreeTerrainTables();
        FreeQuadBatch();
        FreeLightHaloPool();
        FreeTerrainWalkBuffers();
        FreePolyBuffers();
        FreeBlendTables();
        m_tables = false;
    }

    char m_oldDir[4096] = "";
    bool m_entered = false;
    bool m_ok = false;
    FixedCamera m_camera;
    Camera* m_savedCamera = nullptr;
    SequenceModel* m_soldierPrototype = nullptr;
    std::vector<Soldier> m_soldiers;
    Sequence* m_fireSequence = nullptr;
    BillboardModel* m_fire = nullptr;
    float m_fireAt[3] = {};
    float m_shotHeight = 0.0f;
    bool m_tables = false;
    bool m_drawModels = true;
    MapRecords m_map;
    std::vector<ModelNode*> m_prototypes;
    std::vector<Instance> m_instances;
    uint8_t m_remap[8 * 256] = {};
    std::vector<uint16_t> m_depth;
    int32_t m_width = 0, m_height = 0;
};
