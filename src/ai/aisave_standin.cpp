// STAND-IN until the Imperium AI's saved record is built: its GUID, the active-task mask,
// each task's step and phase and the current task, checked when they are read back.
#include "ai/imperiumai.h"

#include "platform/savestream.h"

namespace {

// The step a task may be saved at: any of its steps, or the one after its last (the task
// then finishes at its next visit).
const uint8_t kLastSavedStep[kAiTasks] = {0, 1, 2, 3, 2, 3, 3, 1, 4, 1, 4, 1, 0, 2, 0};

}  // namespace

void ImperiumAi::Save(SaveStream& stream)
{
    stream.WriteUnsigned(m_guid);
    stream.WriteUnsigned(m_nActiveTasks);
    stream.WriteBytes(m_nTaskStep, kAiTasks);
    stream.WriteBytes(m_nTaskPhase, kAiTasks);
    stream.WriteInt(m_nCurrentTask);
}

int ImperiumAi::Load(SaveStream& stream)
{
    uint32_t guid = 0, mask = 0;
    uint8_t steps[kAiTasks] = {}, phases[kAiTasks] = {};
    int32_t current = 0;
    stream.ReadUnsigned(&guid).ReadUnsigned(&mask);
    size_t stepsRead = stream.ReadBytes(steps, kAiTasks);
    size_t phasesRead = stream.ReadBytes(phases, kAiTasks);
    stream.ReadInt(&current);
    if (stream.Failed() || stepsRead != kAiTasks || phasesRead != kAiTasks || (mask & ~kAiTaskBits) || current < 0 || current >= kAiTasks)
        return 0;
    for (int t = 0; t < kAiTasks; ++t) {
        bool active = (mask >> t) & 1;
        // Activation and finishing both start a task at step 0, phase 0.
        if (steps[t] > kLastSavedStep[t] || (!active && (steps[t] || phases[t])))
            return 0;
    }
    m_guid = guid;
    m_nActiveTasks = mask;
    for (int t = 0; t < kAiTasks; ++t) {
        m_nTaskStep[t] = steps[t];
        m_nTaskPhase[t] = phases[t];
    }
    m_nCurrentTask = current;
    return 1;
}
