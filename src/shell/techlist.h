// The technology lists: one scroll list filled with the catalogue of the Wraith's weapons, the
// Wraith chassis and the unit and building kinds, the support items or the game options. On
// the research page and the codex each entry is a technology item (a CycleButton carrying
// its levels, statistics and models) shown in one column; on the customize and network
// set-up screens each is a spin box in a grid of 5 or 3 columns, spending and refunding the
// game's tech credits. Also the texts the customize screens write into the menus' text panel.
#pragma once
#include <cstdint>

class CycleButton;
class ScrollList;
class UiObject;

// The list mode: 0 weapons, 1 units, 2 support items, 3 game options (the callbacks' table
// calls it gTechListTab).
extern int32_t gTechListTab;
// The technology item clicked last; null after every refill.
extern CycleButton* gSelectedTechItem;
// The level every codex entry points to: 2 for the fourth race (its other soldier model), else 0.
extern int32_t gCodexDummyLevel;

// The widget id of the technology list (also the graphics screen's options list).
constexpr int32_t kTechListId = 530;
constexpr int32_t kTechEntryIdBase = 420;
constexpr int kWeaponCatalogueSize = 11;
constexpr int kUnitCatalogueSize = 12;   // the Wraith chassis and eleven kinds
constexpr int kSupportItems = 6;

// The Wraith's weapon slots in HUD order.
extern const int32_t kWeaponCatalogue[kWeaponCatalogueSize];
// The six support items in row order: names, prices in thousands, maxima, the minima a sale
// stops at, and the index of the value in a campaign player record.
struct SupportItem {
    const char* name;
    int32_t priceThousands;
    int32_t maximum;
    int32_t sellMinimum;
    int32_t recordIndex;
};
extern const SupportItem kSupportCatalogue[kSupportItems];

// The list's notify callback (list, 1001, keep-flag): clears and refills it for the screen
// shown and the list mode (the codex: its race's units); on the research page, the campaign
// map and the codex the first entry is then clicked. 1.
int32_t FillTechList(ScrollList* list, int32_t message, int32_t keep);
void FillWeaponList(ScrollList* list);
void FillUnitList(ScrollList* list);
void FillSupportList(ScrollList* list);
void FillGameOptionList(ScrollList* list);

// A customize spin box's pointer-enter callback (box, 0 weapons or 1 units, its cost table):
// its level's name and description into the menus' text panel.
int32_t ShowTechText(UiObject* box, int32_t which, const void* table);
// The up arrow's enter and leave: "NEXT UPGRADE:" and the next level's texts, then the text of
// ShowTechText again.
int32_t FillUpgradeText(UiObject* box, int32_t which, const void* table);
int32_t FillTechDescription(UiObject* box, int32_t which, const void* table);

// A technology item's click: it becomes the selected item and is shown by its screen. 1.
int32_t OnTechItemClicked(UiObject* item, int32_t message, uint32_t parameter);
// After a purchase: the selected item shown again.
void RefreshSelectedTech();

// The level an item points to, held to -1 .. its highest level (0 without a pointer).
int32_t TechItemLevel(const CycleButton* item);
