// Fuzz target: the saved citadel mine masks (CitadelMineMasks::Save) loaded on the world's
// map of three citadels; every cell of every loaded mask is read, then the map's own masks
// are built again.
#include "fuzz/fuzz.h"
#include "fuzz/fuzzworld.h"

#include "world/paths/minemask.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnterFuzzWorld();
    FuzzStream in(data, size);
    if (gCitadelMineMasks.Load(in.Stream())) {
        FuzzCheck(gCitadelMineMasks.m_count == kFuzzCitadels);
        int marked = 0;
        for (int c = 0; c < gCitadelMineMasks.m_count; ++c)
            for (int z = 0; z < kMineMaskSize; ++z)
                for (int x = 0; x < kMineMaskSize; ++x)
                    marked += gCitadelMineMasks.IsMarked(c, x, z);
        FuzzCheck(marked <= kFuzzCitadels * kMineMaskSize * kMineMaskSize);
    } else {
        FuzzCheck(gCitadelMineMasks.m_count == 0);
    }
    gCitadelMineMasks.Build();
    return 0;
}

void WriteFuzzSeeds(FuzzSeeds& seeds)
{
    EnterFuzzWorld();
    seeds.AddRecord("the_maps_masks", [](SaveStream& s) { gCitadelMineMasks.Save(s); });
}
