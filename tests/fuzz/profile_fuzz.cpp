// Fuzz target: the player profile "fonts\settings.cfg" read and applied by LoadProfile,
// then written back (what it wrote must read back the same).
#include "fuzz/fuzz.h"

#include "content/profilewriter.h"
#include "render/graphicsoptions.h"
#include "shell/profile.h"
#include "shell/shell.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteFuzzFile("fonts/settings.cfg", data, size);
    LoadProfile();
    FuzzCheck(gProfile != nullptr);
    FuzzCheck(strlen(gPlayerName) < kPlayerNameSize);
    // What the profile writes is what it holds.
    uint8_t out[2048];
    const size_t written = gProfile->Serialise(out, sizeof out);
    FuzzCheck(written > 0);
    PlayerProfile again;
    again.ReadFromBuffer(out, written);
    uint8_t back[2048];
    FuzzCheck(again.Serialise(back, sizeof back) == written && memcmp(out, back, written) == 0);
    delete gProfile;
    gProfile = nullptr;
    SetDefaultGraphicsOptions();
    return 0;
}

void WriteFuzzSeeds(FuzzSeeds& seeds)
{
    kit::ProfileFile plain;
    seeds.Add("defaults.cfg", plain.Build().Data());
    kit::ProfileFile full;
    full.name = "A player";
    full.lastLevel = "demo.lfl";
    full.extraText = "x";
    full.hudView = 3;
    full.options[8] = 5;
    full.cdVolume = 65535;
    seeds.Add("full.cfg", full.Build().Data());
}
