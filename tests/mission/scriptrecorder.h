// A statement that notes the game tick of every run, put first in the mission's script, so
// that a test sees when and how often the scripts ran.
#pragma once
#include "mission/missionloop.h"
#include "mission/script.h"
#include "mission/scriptaction.h"
#include "mission/scriptfile.h"

#include <cstdint>
#include <vector>

class RecordingStatement : public ScriptAction {
public:
    explicit RecordingStatement(std::vector<int32_t>* ticks) : m_pTicks(ticks) {}
    int32_t Execute() override
    {
        m_pTicks->push_back(gGameTick);
        return 0;
    }
    std::vector<int32_t>* m_pTicks;
};

// The statement leads the top-level statements (which own it) and the run list is made
// again.
inline void RecordScriptRuns(std::vector<int32_t>* ticks)
{
    auto* s = new RecordingStatement(ticks);
    s->m_pNext = gScriptRoot;
    gScriptRoot = s;
    BuildScriptRunList();
}
