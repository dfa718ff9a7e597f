// Fuzz target: the Imperium AI's saved record (ImperiumAi::Save), loaded into the AI the
// mission set-up makes for the fuzz world's citadels. A record that loads is relinked and
// saved again, and what it saves must load as well.
#include "fuzz/fuzz.h"
#include "fuzz/fuzzworld.h"

#include "ai/imperiumai.h"
#include "mission/level.h"
#include "mission/map.h"
#include "units/citadel.h"
#include "world/paths/route.h"
#include "world/sides/imperiumplayer.h"

namespace {

ImperiumPlayer* Imperium() { return static_cast<ImperiumPlayer*>(gPlayers[kImperiumSlot]); }

// A new AI for the world, as the mission set-up makes it.
ImperiumAi* FreshAi()
{
    EnterFuzzWorld();
    gImperiumInPlay = 1;
    Imperium()->CreateImperiumAi();
    return Imperium()->m_pAi;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ImperiumAi* ai = FreshAi();
    FuzzCheck(ai != nullptr);
    FuzzStream in(data, size);
    if (ai->Load(in.Stream())) {
        ai->RelinkAfterLoad();
        FuzzBytes again = SavedRecord([&](SaveStream& s) { ai->Save(s); });
        ImperiumAi* next = FreshAi();
        FuzzStream back(again.data(), again.size());
        FuzzCheck(next->Load(back.Stream()) == 1);
    }
    return 0;
}

void WriteFuzzSeeds(FuzzSeeds& seeds)
{
    ImperiumAi* fresh = FreshAi();
    seeds.AddRecord("fresh", [&](SaveStream& s) { fresh->Save(s); });

    // Tasks part way, a target site, routes, mines to lay and the measures of a wave.
    ImperiumAi* ai = FreshAi();
    ai->ActivateTask(5);
    ai->m_nTaskStep[5] = 2;
    ai->m_nTaskPhase[5] = 6;
    ai->ActivateTask(13);
    ai->m_nTaskStep[13] = 1;
    ai->m_pTaskTarget[13] = gCitadelSites[1];
    ai->m_pTaskTarget[5] = gCitadelSites[2];
    for (int i = 0; i < 35; ++i)
        ai->m_pTaskRoute[5]->AppendCell(uint8_t(20 + i), uint8_t(40), 1.0f, 0);
    ai->m_pTaskRoute2[5]->AppendCell(7, 9, 1.0f, 0);
    ai->m_nMiningSite = -1;
    ai->m_nWavePointCount = 2;
    ai->m_nWaveTanks[5] = 3;
    ai->m_pSiteSlotBusy[1][2] = 1;
    ai->m_pAttackStartTick[2] = 500;
    ai->m_nNextStrikeTick = 12345;
    seeds.AddRecord("busy", [&](SaveStream& s) { ai->Save(s); });
    delete Imperium()->m_pAi;
    Imperium()->m_pAi = nullptr;
}
