// Fuzz target: saved players. The first byte picks the record: even, a human player's
// (HumanPlayer::Save, loaded into slot 2 with a Wraith of its own); odd, the Imperium's
// (ImperiumPlayer::Save, slot 8). A record that loads is relinked; afterwards every object
// goes back to its free list, and the bank must hold at least the free clones it held
// before: a record refused half way returns what it took.
#include "fuzz/fuzz.h"
#include "fuzz/fuzzworld.h"

#include "mission/debrieftext.h"
#include "mission/level.h"
#include "mission/map.h"
#include "mission/savegame.h"
#include "platform/newnew.h"
#include "units/citadel.h"
#include "world/objects/obbank.h"
#include "world/objects/worldobject.h"
#include "world/sides/humanplayer.h"
#include "world/sides/imperiumplayer.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kHumanSlot = 2;

void Prepare()
{
    EnterFuzzWorld();
    auto* imperium = static_cast<ImperiumPlayer*>(gPlayers[kImperiumSlot]);
    gImperiumInPlay = 1;
    if (!imperium->m_pAi)
        imperium->CreateImperiumAi();
}

void Place(Player* owner, uint8_t type, int16_t variant, float x, float z, uint32_t extraFlags = 0)
{
    WorldObject* o = TakeSavedObject(type, variant);
    FuzzCheck(o != nullptr);
    o->m_flags |= extraFlags;
    FuzzCheck(o->Place(owner->NewGlobalGuid(), Vec3{x, 0.0f, z}, 0, 0, 0) == 1);
    owner->AddObject(o);
}

char* Text(const char* s)
{
    auto* copy = static_cast<char*>(PoolAlloc(strlen(s) + 1));
    strcpy(copy, s);
    return copy;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Prepare();
    if (size < 1)
        return 0;
    static std::vector<int> clones = FuzzFreeClones();
    int slot = (data[0] & 1) ? kImperiumSlot : kHumanSlot;
    Player* player = gPlayers[slot];
    auto* human = slot == kHumanSlot ? static_cast<HumanPlayer*>(player) : nullptr;
    if (human)
        GiveFuzzWraith(human);
    FuzzStream in(data + 1, size - 1);
    gLoadingPlayer = player;
    if (player->Load(in.Stream()))
        player->RelinkObjects();
    gLoadingPlayer = nullptr;

    ReturnFuzzObjects(slot);
    if (human)
        ReturnFuzzWraith(human);
    UnclaimFuzzCitadels();
    ClearDebriefTexts();
    FuzzCheck(FuzzClonesBack(&clones));
    return 0;
}

void WriteFuzzSeeds(FuzzSeeds& seeds)
{
    Prepare();
    auto* human = static_cast<HumanPlayer*>(gPlayers[kHumanSlot]);
    strcpy(human->m_name, "Fuzz");
    GiveFuzzWraith(human);
    Place(human, 22, 0, 30000, 30000);
    Place(human, 23, 0, 31000, 30000);
    Place(human, 49, 0, 32000, 30000);
    Place(human, 36, 0, 33000, 30000, kObjectOnPad);
    Place(human, 16, 0, 34000, 30000);
    Place(human, 108, 2, 35000, 30000);
    Place(human, 67, 0, 36000, 30000);
    gCitadelSites[1]->Claim(human, 0);
    gDebriefLineStatus[0] = 12;
    gDebriefLines[0] = Text("First line");
    gDebriefParTime = Text("00:07:00");
    seeds.Add("human.rec", FuzzJoined({0}, SavedRecord([&](SaveStream& s) { human->Save(s); })));
    // A site with its tower and a building both still on their ships, for the controllers'
    // and the ships' records.
    human->m_money = 100000;
    FuzzCheck(gCitadelSites[1]->Claim(human, 1) == 3);
    FuzzCheck(gCitadelSites[1]->CallUpgrade(2, -1) == 0);
    seeds.Add("human-citadel.rec", FuzzJoined({0}, SavedRecord([&](SaveStream& s) { human->Save(s); })));

    auto* imperium = static_cast<ImperiumPlayer*>(gPlayers[kImperiumSlot]);
    Place(imperium, 23, 0, 70000, 70000);
    Place(imperium, 52, 0, 71000, 70000);
    Place(imperium, 127, 0, 72000, 70000);
    gCitadelSites[0]->Claim(imperium, 0);
    gCitadelSites[2]->Claim(imperium, 0);
    seeds.Add("imperium.rec", FuzzJoined({1}, SavedRecord([&](SaveStream& s) { imperium->Save(s); })));
}
