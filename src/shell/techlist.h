// The technology lists: the loadout panel's list filled for its tab, and the technology
// viewer's description texts. STAND-IN until the technology lists are built: the filler
// empties the list and records the tab it was asked for, and the two hover callbacks a spin
// box gives its up arrow record what they were asked.
#pragma once
#include <cstdint>
#include <vector>

class ScrollList;
class UiObject;

// The list's notify callback (list, 1001, keep-flag): the list refilled with the entries of
// the tab gCustomizeCategory names; 1. The stand-in records the tab in gTechListFills.
int32_t FillTechList(ScrollList* list, int32_t message, int32_t keep);
extern std::vector<int32_t> gTechListFills;

// (spin box, 0 or 1, its cost table): fill the viewer's text list with an upgrade's or a
// technology's description. The stand-in records the call and answers 1.
int32_t FillUpgradeText(UiObject* box, int32_t which, const void* table);
int32_t FillTechDescription(UiObject* box, int32_t which, const void* table);

struct TechTextCall {
    int kind;   // 0 upgrade text, 1 technology description
    UiObject* box;
    int32_t which;
    const void* table;
};
extern std::vector<TechTextCall> gTechTextCalls;
