// Fuzz target: the effect settings files ("text\flash.stg", "text\smoke.stg") read by
// ReadSettingsText, as ReadSettingsFile hands them over. Whatever a file holds, the tables
// stay within their sizes, every declared flash starts, runs, draws and ends on its own
// values (a static and an anchored one), every block, polygon record and list node is back
// in its pool after, the multi-effect queries answer within their lists, and a puff of every
// smoke type lives its loops inside the world with its fade level within 0..255.
#include "fuzz/fuzz.h"
#include "fuzz/fuzzworld.h"

#include "content/stgwriter.h"
#include "mission/missionloop.h"
#include "render/billboardmodel.h"
#include "render/view.h"
#include "weapons/effectshape.h"
#include "weapons/flash.h"
#include "weapons/flashdecl.h"
#include "weapons/flashshape.h"
#include "weapons/multifx.h"
#include "weapons/settings.h"
#include "weapons/smokepuff.h"
#include "world/objects/obbank.h"

namespace {

void Quiet(const char*, void*) {}

// A flash of the declaration through its whole life: started, stepped by a few elapsed
// counts, drawn, and recycled if it still runs.
void RunFlash(uint8_t type, int32_t index)
{
    auto* flash = static_cast<FlashEffect*>(static_cast<EffectObject*>(TakeObject(type, 0)));
    if (!flash)
        return;
    if (!flash->Start({65536.0f, 500.0f, 65536.0f}, int32_t(index % 3), index)) {
        FuzzCheck(!flash->m_live);
        return;
    }
    for (int32_t elapsed : {1, 3, 0, 40, 1000}) {
        if (!flash->m_live)
            break;
        flash->CatchUp(gPrevFrameTick, elapsed);
        if (flash->m_live) {
            FuzzCheck(flash->m_position.x >= 0.0f && flash->m_position.x < 131072.0f);
            FuzzCheck(flash->m_alpha >= 0.0f && flash->m_alpha <= 1.0f);
            flash->Draw();
        }
    }
    if (flash->m_live)
        flash->Recycle();
    FuzzCheck(flash->m_pInstance == nullptr);
}

// A puff of the smoke type through up to 400 ticks of its life.
void RunPuff(int type)
{
    auto* puff = static_cast<SmokePuff*>(static_cast<EffectObject*>(TakeObject(58, 0)));
    if (!puff)
        return;
    const int32_t clock = gPrevFrameTick;
    if (!puff->Start({65536.0f, 500.0f, 65536.0f}, type)) {
        FuzzCheck(!puff->m_live);
        return;
    }
    const Billboard& b = static_cast<BillboardModel*>(puff->m_pInstance)->m_billboard;
    for (int t = 0; t < 400 && puff->m_live; ++t, ++gPrevFrameTick) {
        puff->Tick();
        if (puff->m_live) {
            FuzzCheck(puff->m_position.x > 0.0f && puff->m_position.x < 131072.0f);
            FuzzCheck(puff->m_position.z > 0.0f && puff->m_position.z < 131072.0f);
            FuzzCheck(b.m_vertices[0].w >= 0.0f && b.m_vertices[0].w <= 255.0f);
        }
    }
    gPrevFrameTick = clock;
    if (puff->m_live)
        puff->Recycle();
}

// The smoke types as the program starts with them.
SmokeType* DefaultSmokeTypes()
{
    static SmokeType defaults[kSmokeTypeCount];
    return defaults;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnterFuzzWorld();
    InitFlashPools();
    SetSettingsMessageSink(Quiet, nullptr);
    SetViewParams(&gViewParams, 320, 240, 640, 480, 0, 480, 0, 640);
    const float view[12] = {1, 0, 0, -65536, 0, 1, 0, -500, 0, 0, 1, -64000};
    for (int i = 0; i < 12; ++i)
        gCameraView[i] = view[i];

    ReadSettingsText("fuzz.stg", reinterpret_cast<const char*>(data), size);
    for (int type = 0; type < kSmokeTypeCount; ++type)
        RunPuff(type);

    FuzzCheck(ShapeCount() <= ShapeTableSize());
    for (int32_t i = 0; i < ShapeCount(); ++i) {
        const EffectShapeReader* shape = GetShape(i);
        FuzzCheck(shape->m_polygonCount >= 0 && shape->m_polygonCount <= kMaxShapePolygons);
    }
    FuzzCheck(EffectTextureCount() <= kMaxEffectTextures);
    for (int32_t i = 0; i < FlashCount(); ++i) {
        const FlashReader* f = GetFlash(i);
        FuzzCheck(f->m_update.count <= kMaxFlashBehaviours && f->m_start.count <= kMaxFlashBehaviours);
        RunFlash(kTypeFlash, i);
        RunFlash(kTypeAnchoredFlash, i);
    }
    ReleaseFlashDrawLists();
    for (const FlashBlockPool& pool : gFlashBlockPools)
        FuzzCheck(pool.m_freeCount == pool.m_size);
    FuzzCheck(gPolygonPool && gPolygonPool->freeList.m_count == kPolygonRecordCount);

    int32_t kind = 0, flash = 0;
    for (int32_t k = -1; k <= kMultiFxKindCount; ++k)
        for (int32_t level = -1; level <= 4; ++level) {
            const int32_t count = MultiFxCount(k, level);
            FuzzCheck(count >= 0 && count <= kMultiFxNodeCount);
            FuzzCheck(MultiFxGet(k, level, count, &kind, &flash) == 0);
            if (count > 0)
                FuzzCheck(MultiFxGet(k, level, count - 1, &kind, &flash) == 1);
        }

    // The next input starts from empty tables and the compiled-in smoke types, as a
    // mission's first file does.
    for (int type = 0; type < kSmokeTypeCount; ++type)
        *SmokeTypeRecord(type) = DefaultSmokeTypes()[type];
    FreeFlashTable();
    ReleaseShapeStore();
    SetUpShapeStore();
    FreeMultiFxStore();
    MakeMultiFxStore();
    FuzzCheck(MultiFxFreeNodes() == kMultiFxNodeCount);
    SetSettingsMessageSink(nullptr, nullptr);
    return 0;
}

void WriteFuzzSeeds(FuzzSeeds& seeds)
{
    seeds.AddDemoArchiveEntries(".stg");
    kit::StgWriter stg("every block kind");
    stg.Add(kit::StgShape{"RING", 8, false, {{"TORUS", {"1", "2"}}, {"TEXTURE", {"glow"}}}});
    stg.Add(kit::StgShape{"BALL", 9, true, {{"SPHERE", {}}}});
    stg.Add(kit::StgFlash{"SPIN", "ROTATING_SHAPE", "RING",
                          {{"ROTATIONSPEED", "700"}, {"ATTACK", "2"}, {"SUSTAIN", "3"}, {"DECAY", "5"}},
                          {{"PULSE_SIZE", {"40", "3"}}, {"PULSE_ALPHA", {"0.3", "2"}}, {"RANDOMIZE_SIZE", {"80"}}}});
    stg.Add(kit::StgFlash{"WAVE", "SHOCKWAVE_SHAPE", "BALL", {{"DELTASIZE", "-20"}},
                          {{"GROUND_ALIGNED", {}}, {"MOVE", {"3", "1", "2"}}, {"GRAVITY", {"0", "-1", "0"}},
                           {"RANDOMIZE_MOVE", {"1", "1", "1"}}, {"POSITION", {"0", "50", "0"}}}});
    stg.Add(kit::StgMulti{"DEATH_SHROUD", 1, {{"FLASH", "SPIN", "0"}, {"MOVER", "WAVE", "2"}}});
    stg.Add(kit::StgSmoke{"NUKE", {{"ARTTYPE", "ART_NUKE_FIREBALL"}, {"FADEDELAY", "0.5"}}});
    stg.Add(kit::StgSmoke{"3", {{"NUMBEROFLOOPS", "3"}, {"FADEDELAY", "0.9"}, {"MINDURATION", "8"}}});
    const std::string text = stg.Build();
    seeds.Add("kit.stg", FuzzBytes(text.begin(), text.end()));
    const std::string broken = "BEGIN SMOKE BASIC SET X BEGIN END BEGIN SHAPE S END\r\n"
                               "BEGIN MULTI BOMB 9 ADD FLASH A 0 END\nBEGIN SMOKE SMOG SET STARTSIZE 4 END\n"
                               "BEGIN SMOKE 7.5 SET MAXDURATION -40000 SET HORIZONTALCHANGE 2e9 SET FADEDELAY 1e30 END\n"
                               "BEGIN FLASH F SET ATTACK 3e9 SET NUMPOLYS";
    seeds.Add("broken.stg", FuzzBytes(broken.begin(), broken.end()));
}
