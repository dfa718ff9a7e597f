// Fuzz target: the script block of a saved game (LoadScriptBlock). A script of every saved
// kind is compiled over a few named objects, as a restore compiles the saved level's
// script; the input is then read as its block. It is taken whole or refused whole: a
// refused block leaves every variable and named object as the compilation made them.
#include "fuzz/fuzz.h"

#include "content/scriptwriter.h"
#include "mission/level.h"
#include "mission/namedobject.h"
#include "mission/script.h"
#include "mission/scriptfile.h"
#include "mission/scriptvars.h"
#include "net/session.h"
#include "platform/textutil.h"
#include "world/objects/objtype.h"
#include "world/objects/worldobject.h"
#include "world/sides/player.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

WorldObject sTank;

std::string BlockScript()
{
    return kit::ScriptWriter()
        .VInt("wave", 1)
        .VInt("done", 0)
        .VLoc("home", kit::ScriptLoc::Cells(10, 20, 1))
        .VIntList("rewards", {100, 250, 500})
        .VLocList("sites", {kit::ScriptLoc::Cells(1, 2), kit::ScriptLoc::Cells(3, 4)})
        .VNameList("raiders", {"RAIDER1", "RAIDER2"})
        .If("AND ( IS_ALIVE Tank IS_ALIVE raiders [ wave ] )", true,
            [](kit::ScriptWriter& s) { s.Action("PRINT_ERROR {x}"); })
        .Text();
}

void Prepare()
{
    static bool ready = false;
    if (ready)
        return;
    ready = true;
    EnterFuzzFolder();
    BuildObjectTypeTable();
    CreatePlayers();
    for (int slot : {0, 1, 8})
        gPlayers[slot]->Activate();
    sTank.m_guid = 0x41;
    sTank.m_hitPoints = 100;
    gPlayers[1]->AddObject(&sTank);
    const std::string script = BlockScript();
    WriteFuzzFile("grids/block.bws", FuzzBytes(script.begin(), script.end()));
    CopyString(gScriptFileName, "block.bws", sizeof gScriptFileName);
    gLevelHasScript = 1;
}

// The script as a restore compiles it; its values as the compilation left them.
void Compile()
{
    FreeMissionScripts();
    InitMissionScripts();
    FindOrAddNamedObjectRef("tank", &sTank);
    FuzzCheck(ParseScriptFile() == 1);
}

// What a refusal must leave as it was.
uint64_t ScriptChecksum()
{
    uint64_t sum = 1469598103934665603ull;
    auto mix = [&sum](uint64_t v) { sum = (sum ^ v) * 1099511628211ull; };
    auto bits = [](float f) {
        uint32_t b;
        memcpy(&b, &f, 4);
        return uint64_t(b);
    };
    mix(uint32_t(gUseDefaultVictory));
    mix(uint32_t(gScriptMissionReward));
    mix(uint32_t(gImperiumInPlay));
    for (int32_t i = 0; i < gIntVariables.m_count; ++i)
        mix(uint32_t(gIntVariables.At(i)->m_value));
    for (int32_t i = 0; i < gLocVariables.m_count; ++i)
        mix(bits(gLocVariables.At(i)->m_point.x));
    for (int32_t i = 0; i < gIntListVariables.m_count; ++i)
        for (int32_t n = 0; n < gIntListVariables.At(i)->m_count; ++n)
            mix(uint32_t(gIntListVariables.At(i)->m_pValues[n]));
    for (const NamedObjectRef* r = gNamedObjectRefs; r; r = r->next) {
        mix(r->guid);
        mix(r->flags);
        mix(uint64_t(uintptr_t(r->object)));
    }
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Prepare();
    Compile();
    uint64_t before = ScriptChecksum();
    FuzzStream in(data, size);
    int r = LoadScriptBlock(in.Stream());
    FuzzCheck(r == 0 || r == 1);
    if (r == 0) {
        FuzzCheck(ScriptChecksum() == before);
    } else {
        for (const NamedObjectRef* r2 = gNamedObjectRefs; r2; r2 = r2->next) {
            FuzzCheck((r2->flags & ~kNamedObjectLeftByTeleport) == 0);
            FuzzCheck(r2->object == nullptr || r2->object->m_guid == r2->guid);
        }
        for (int32_t i = 0; i < gLocListVariables.m_count; ++i)
            for (int32_t n = 0; n < gLocListVariables.At(i)->m_count; ++n)
                FuzzCheck(std::isfinite(gLocListVariables.At(i)->m_pPoints[n].y));
    }
    FreeMissionScripts();
    SetLevelDefaults();
    return 0;
}

void WriteFuzzSeeds(FuzzSeeds& seeds)
{
    Prepare();
    Compile();
    seeds.AddRecord("as_compiled", [](SaveStream& s) { SaveScriptBlock(s); });
    // A game in progress: values changed, a raider gone through a teleporter, the default
    // victory test switched off.
    gUseDefaultVictory = 0;
    gIntVariables.At(0)->m_value = 2;
    gIntListVariables.At(0)->m_pValues[1] = -7;
    gLocListVariables.At(0)->m_pPoints[0] = Vec3{512, 64, 1024};
    NamedObjectRef* raider = FindNamedObjectRef("RAIDER2");
    FuzzCheck(raider != nullptr);
    raider->guid = 0x88;
    raider->flags = kNamedObjectLeftByTeleport;
    FuzzBytes playing = SavedRecord([](SaveStream& s) { SaveScriptBlock(s); });
    seeds.Add("in_play", playing);
    seeds.Add("cut", FuzzBytes(playing.begin(), playing.begin() + long(playing.size() / 2)));
    FreeMissionScripts();
    SetLevelDefaults();
}
