// STAND-IN until the options screens are built: the pause menu's part of the graphics
// options list.
#include "shell/optionslist.h"

#include "player/optionsmenu.h"
#include "shell/profile.h"
#include "shell/shellmenus.h"
#include "ui/scrolllist.h"
#include "ui/spinbox.h"

namespace {

// A mission's options: row, label, the profile field, step and bounds.
struct OptionRow {
    // The option's row in the full list, not its index here: it is added to kOptionBoxIdBase, so
    // SKY with row 9 gets id 429.
    int32_t row;
    const char* label;
    int32_t* (*field)(PlayerProfile* profile);
    int32_t step, minimum, maximum;
};

// Rows 0 to 2 and 8 are absent, so those options cannot be changed during a mission.
const OptionRow kMissionOptions[] = {
    {3, "TEXTURES HIGH RES", [](PlayerProfile* p) { return &p->graphicsOptions[2]; }, 1, 0, 1},
    {4, "DYNAMIC LIGHTING", [](PlayerProfile* p) { return &p->graphicsOptions[6]; }, 1, 0, 1},
    {5, "LASER GLOW", [](PlayerProfile* p) { return &p->graphicsOptions[9]; }, 1, 0, 1},
    {6, "Z-BUFFER EXPLOSIONS", [](PlayerProfile* p) { return &p->graphicsOptions[14]; }, 1, 0, 1},
    {7, "SCREEN SIZE", [](PlayerProfile* p) { return &p->detailPercent; }, 10, 40, 100},
    {9, "SKY", [](PlayerProfile* p) { return &p->graphicsOptions[8]; }, 1, 0, 1},
    {10, "SHADOWS", [](PlayerProfile* p) { return &p->graphicsOptions[10]; }, 1, 0, 1},
    {11, "DEBRIS", [](PlayerProfile* p) { return &p->graphicsOptions[12]; }, 1, 0, 1},
};

}  // namespace

// Builds one box per table entry, each working on the profile member whose address it is given;
// the profile must therefore outlive the boxes.
int BuildOptionsList(ScrollList* list)
{
    if (!list)
        return 1;
    list->Clear();
    // The list has been cleared by now, so in the front end or without a profile it stays empty.
    if (gShellMenus || !gProfile)
        return 1;
    for (const OptionRow& o : kMissionOptions) {
        int32_t* value = o.field(gProfile);
        // A maximum of 1 makes an on/off box; only SCREEN SIZE, 40 to 100 in steps of 10, becomes
        // a numeric one.
        SpinBox* box = o.maximum == 1 ? new OnOffSpinBox(kOptionBoxIdBase + o.row, value, o.label, o.step, o.minimum,
                                                         o.maximum, 0, 0, 0)
                                      : new SpinBox(kOptionBoxIdBase + o.row, value, o.label, o.step, o.minimum,
                                                    o.maximum, 0, 0, 0, 0);
        box->Activate();
        box->m_pContainer = list;
        box->m_changeCallback = OnGraphicsOptionChanged;
        list->AddItemRight(box, box->GetWidth());
    }
    return 1;
}
