// STAND-IN until the pause menu's LOAD GAME and SAVE GAME pages can be opened inside the front
// end: the campaign screens' load/save tab opens nothing; its BACK rebuilds the sub-screen.
#include "mission/campaignmap.h"

#include "mission/campaignsave.h"

int32_t OpenLoadSaveTab(UiObject*, int32_t, uint32_t)
{
    DeleteMissionButtons();
    return 1;
}

int32_t LoadTabButton(UiObject*, int32_t, uint32_t) { return 1; }
int32_t SaveTabButton(UiObject*, int32_t, uint32_t) { return 1; }

int32_t LoadSaveTabBack(UiObject*, int32_t, uint32_t)
{
    gLoadSavePageOpen = 0;
    RefreshCampaignScreen();
    return 1;
}

int32_t ClickLoadSaveBack() { return 0; }
