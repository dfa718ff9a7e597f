// STAND-IN until the technology lists are built: the list is emptied and the calls are
// recorded.
#include "shell/techlist.h"

#include "shell/callbacks.h"
#include "ui/scrolllist.h"

std::vector<TechTextCall> gTechTextCalls;
std::vector<int32_t> gTechListFills;

int32_t FillTechList(ScrollList* list, int32_t, int32_t)
{
    if (list)
        list->Clear();
    gTechListFills.push_back(gCustomizeCategory);
    return 1;
}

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
