// The technology viewer's description texts. STAND-IN until the technology lists are
// built: the two hover callbacks a spin box gives its up arrow, recording what they were
// asked.
#pragma once
#include <cstdint>
#include <vector>

class UiObject;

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
