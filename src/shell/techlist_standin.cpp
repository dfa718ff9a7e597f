// STAND-IN until the technology lists are built: the calls are recorded.
#include "shell/techlist.h"

std::vector<TechTextCall> gTechTextCalls;

int32_t FillUpgradeText(UiObject* box, int32_t which, const void* table)
{
    gTechTextCalls.push_back({0, box, which, table});
    return 1;
}

int32_t FillTechDescription(UiObject* box, int32_t which, const void* table)
{
    gTechTextCalls.push_back({1, box, which, table});
    return 1;
}
