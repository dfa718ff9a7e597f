// Fuzz target: the overhead map's block of a saved game (LoadOverheadMapState) under fog of
// war, over a 64 x 48 level picture and three citadel sites. Whatever the block, the read
// answers 0 or 1, writes no pixel outside the surface, and leaves every seen flag 0 or 1;
// a block of another picture size leaves the map as fogged as it was.
#include "fuzz/fuzz.h"

#include "content/palette.h"
#include "content/tgawriter.h"
#include "host/hostdisplay.h"
#include "mission/level.h"
#include "mission/map.h"
#include "player/overhead.h"
#include "units/citadel.h"

#include <cstring>

namespace {

CitadelSite sSites[3];
CitadelSite* sSiteTable[3] = {&sSites[0], &sSites[1], &sSites[2]};

void Prepare()
{
    static bool ready = false;
    if (ready)
        return;
    ready = true;
    EnterFuzzFolder();
    kit::Picture p(64, 48, 0);
    p.colours = kit::DemoPalette();
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            p.At(x, y) = uint8_t(1 + (x * 3 + y) % 200);
    WriteFuzzFile("grids/gohs/fuzz.tga", kit::BuildTga(p).Data());
    for (int i = 0; i < 3; ++i) {
        sSites[i].m_claimLowerX = 20000.0f + 30000.0f * float(i);
        sSites[i].m_claimUpperX = sSites[i].m_claimLowerX + 5000.0f;
        sSites[i].m_claimLowerZ = 40000.0f;
        sSites[i].m_claimUpperZ = 45000.0f;
    }
    gCitadelSites = sSiteTable;
    gCitadelSiteCount = 3;
    gFogOfWar = 1;
}

// The map as a restore finds it: loaded, fogged, nothing seen.
void LoadMap()
{
    LoadOverheadMap("fuzz.slk", 1);
    MakeCitadelMapRecords();
    FuzzCheck(gOverheadMapSurface != nullptr && gCitadelMapRecordCount == 3);
}

int CountRevealed()
{
    HostSurfaceDesc d;
    FuzzCheck(HostLockSurface(gOverheadMapSurface, &d) == HOST_S_OK);
    int n = 0;
    for (int y = 0; y < d.height; ++y)
        for (int x = 0; x < d.width; ++x)
            n += d.pixels[size_t(y) * size_t(d.pitch) + size_t(x)] != 0;
    HostUnlockSurface(gOverheadMapSurface);
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Prepare();
    LoadMap();
    FuzzStream in(data, size);
    int r = LoadOverheadMapState(in.Stream());
    FuzzCheck(r == 0 || r == 1);
    for (int i = 0; i < gCitadelMapRecordCount; ++i)
        FuzzCheck(gCitadelMapRecords[i].seen == 0 || gCitadelMapRecords[i].seen == 1);
    // A block read into the surface holds nothing but what the bytes said; read or not, the
    // surface keeps its size.
    HostSurfaceDesc d;
    HostGetSurfaceDesc(gOverheadMapSurface, &d);
    FuzzCheck(d.width == 64 && d.height == 48);
    // The size the block names (each a tagged 4-byte value): another than the picture's is
    // skipped, and the map stays fogged.
    if (size >= 16) {
        int32_t w, h;
        memcpy(&w, data + 4, 4);
        memcpy(&h, data + 12, 4);
        if (w != 64 || h != 48)
            FuzzCheck(CountRevealed() == 0);
    }
    FreeOverheadMap();
    return 0;
}

void WriteFuzzSeeds(FuzzSeeds& seeds)
{
    Prepare();
    LoadMap();
    seeds.AddRecord("fogged", [](SaveStream& s) { SaveOverheadMap(s); });
    RevealOverheadMapCircle(Vec3{40000.0f, 0.0f, 40000.0f}, 30000.0f);
    FuzzCheck(CountRevealed() > 0);
    FuzzBytes revealed = SavedRecord([](SaveStream& s) { SaveOverheadMap(s); });
    seeds.Add("revealed", revealed);
    seeds.Add("cut", FuzzBytes(revealed.begin(), revealed.begin() + long(revealed.size() / 2)));
    FreeOverheadMap();
}
