// The AI on the unit tests' battlefield, where citadel pads take real buildings delivered by
// ship: four sites of three upgrade pads in a row, the Imperium's and the human side's by
// the test's layout, and the AI made for them with the Imperium ticking and paying.
#pragma once
#include "ai_fixture.h"
#include "units/citadelfixture.h"

#include "world/objects/worldgrid.h"
#include "world/paths/minemask.h"

#include <string>
#include <vector>

class DevelopWorld : public AiWorldOf<CitadelWorld> {
protected:
    void TearDown() override
    {
        gCitadelMineMasks.Free();
        AiWorldOf<CitadelWorld>::TearDown();
    }

    // The sites by a layout: 'I' the Imperium's with its tower, 'H' human player 1's and 'L'
    // the local player's (slot 0) with their towers, '.' nobody's; every site with three
    // upgrade pads. The AI is made over them.
    ImperiumAi* Start(const std::string& layout)
    {
        gImperiumSettings.m_makeInitialSquad = 0;
        SetTick(1000);
        std::vector<CitadelSite*> made;
        for (size_t i = 0; i < layout.size(); ++i)
            made.push_back(field::MakeSite(int(i), 30000.0f + 20000.0f * float(i), 60000.0f, 3));
        field::UseSites(made);
        Load();
        for (size_t i = 0; i < layout.size(); ++i) {
            if (layout[i] == 'I') {
                EXPECT_EQ(Site(int(i))->Claim(gPlayers[kImperiumSlot], 1), 3);
            } else if (layout[i] == 'H' || layout[i] == 'L') {
                EXPECT_EQ(Site(int(i))->Claim(gPlayers[layout[i] == 'H' ? 1 : 0], 1), 3);
            }
        }
        const int n = int(layout.size());
        MakeEmptyMineMasks();
        Play();
        gTickingPlayer = imperium();
        ImperiumAi* ai = MakeAi(n);
        imperium()->m_money = 100000;
        ai->AssessSites(1);
        return ai;
    }

    // A building of the kind on a pad of a site, standing at once, unpaid.
    static Upgrade* Build(int site, int pad, int kind, int32_t startTick = 0)
    {
        Load();
        EXPECT_EQ(Site(site)->CallUpgrade(kind, pad), 0);
        Play();
        Upgrade* u = Pad(site, pad);
        if (u)
            u->m_startTick = startTick;
        return u;
    }

    // The kinds standing or on their way, site by site, pads 1 to 3 ("-" empty).
    static std::string Pads()
    {
        std::string out;
        for (int i = 0; i < gCitadelSiteCount; ++i) {
            if (i)
                out += ' ';
            for (int pad = 1; pad < 4; ++pad) {
                Upgrade* u = Pad(i, pad);
                out += u ? std::to_string(u->GetKind()) : std::string("-");
                if (pad < 3)
                    out += ',';
            }
        }
        return out;
    }

    // One development visit at the tick: the survey first, as the sense runs it.
    static void Develop(ImperiumAi* ai, int32_t tick)
    {
        SetTick(tick);
        ai->AssessSites(1);
        ai->ActivateTask(1);
        ai->m_nCurrentTask = 1;
        ai->DevelopCitadels(1);
    }
};
