// The screen objects' lifetime.
#include "shell/screens.h"

namespace {

// Makes the shell's lasting screen objects where their globals are null, and deletes them with the
// debriefing, clearing the globals so a later creation starts afresh.
template <typename T>
void Make(T*& object)
{
    if (!object)
        object = new T;
}

template <typename T>
void Free(T*& object)
{
    delete object;
    object = nullptr;
}

}  // namespace

void CreateScreenObjects()
{
    Make(gCampaignScreen);
    Make(gResearchScreen);
    Make(gCodexScreen);
    Make(gSupportScreen);
}

void DeleteScreenObjects()
{
    Free(gDebriefScreen);
    Free(gCampaignScreen);
    Free(gResearchScreen);
    Free(gCodexScreen);
    Free(gSupportScreen);
}
