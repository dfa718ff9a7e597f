// The graphics options list and the surround test.
#include "shell/optionslist.h"

#include "player/optionsmenu.h"
#include "shell/profile.h"
#include "shell/shellmenus.h"
#include "sound/soundman.h"
#include "ui/button.h"
#include "ui/scrolllist.h"
#include "ui/spinbox.h"
#include "ui/uidispatch.h"

namespace {

// Fills the graphics options list from a table of rows and runs the surround test.
// BuildOptionsList takes each row's profile member and gives its address to a spin box, so the
// list must not outlive gProfile. Whether gShellMenus exists decides between the front end's two
// columns and the pause menu's single line. The surround test is driven by its check box: ticking
// it starts the sound and a timer whose steps move it, while unticking it or calling
// StopSurroundTestBox ends both.
constexpr const char* kResolutionTexts[5] = {"320", "640", "640", "800", "1024"};
constexpr const char* kMapStyleTexts[2] = {"SATI", "TOPO"};

// An option row: its label, the profile member it edits, step and bounds, the texts of a
// choice box (null for the others).
struct OptionRow {
    const char* label;
    int32_t* (*field)(PlayerProfile* profile);
    int32_t step, minimum, maximum;
    const char* const* texts;
};

// The field of view's row has no member: it is never built. The horizon runs to the limit
// LoadProfile sets for the memory there is.
const OptionRow kOptionTable[kOptionRows] = {
    {"RESOLUTION", [](PlayerProfile* p) { return &p->graphicsOptions[0]; }, 1, 0, 1, kResolutionTexts},
    {"FIELD OF VIEW", nullptr, 1, 20, 89, nullptr},
    {"HORIZON DISTANCE", [](PlayerProfile* p) { return &p->graphicsOptions[4]; }, 10, 70, 300, nullptr},
    {"TEXTURES HIGH RES", [](PlayerProfile* p) { return &p->graphicsOptions[2]; }, 1, 0, 1, nullptr},
    {"DYNAMIC LIGHTING", [](PlayerProfile* p) { return &p->graphicsOptions[6]; }, 1, 0, 1, nullptr},
    {"LASER GLOW", [](PlayerProfile* p) { return &p->graphicsOptions[9]; }, 1, 0, 1, nullptr},
    {"Z-BUFFER EXPLOSIONS", [](PlayerProfile* p) { return &p->graphicsOptions[14]; }, 1, 0, 1, nullptr},
    {"SCREEN SIZE", [](PlayerProfile* p) { return &p->detailPercent; }, 10, 40, 100, nullptr},
    {"OVERHEAD MAP STYLE", [](PlayerProfile* p) { return &p->graphicsOptions[7]; }, 1, 0, 1, kMapStyleTexts},
    {"SKY", [](PlayerProfile* p) { return &p->graphicsOptions[8]; }, 1, 0, 1, nullptr},
    {"SHADOWS", [](PlayerProfile* p) { return &p->graphicsOptions[10]; }, 1, 0, 1, nullptr},
    {"DEBRIS", [](PlayerProfile* p) { return &p->graphicsOptions[12]; }, 1, 0, 1, nullptr},
};
// Indices into kOptionTable, to be changed together with the order of its rows.
constexpr int kHorizonRow = 2, kMapStyleRow = 8;

SpinBox* MakeOptionBox(int row, const OptionRow& o, int32_t* value)
{
    const int32_t id = kOptionBoxIdBase + row;
    // The horizon's table maximum of 300 is not used: the limit set at profile loading, 250 or
    // 500, replaces it.
    const int32_t maximum = row == kHorizonRow ? gHorizonDistanceLimit : o.maximum;
    if (o.texts)
        return new ChoiceSpinBox(id, value, o.label, o.texts, o.step, o.minimum, maximum, 0, 0, 0);
    // A maximum of 1 without texts marks a plain switch.
    if (maximum == 1)
        return new OnOffSpinBox(id, value, o.label, o.step, o.minimum, maximum, 0, 0, 0);
    return new SpinBox(id, value, o.label, o.step, o.minimum, maximum, 0, 0, 0, 0);
}

}  // namespace

int BuildOptionsList(ScrollList* list)
{
    if (!list)
        return 1;
    list->Clear();
    if (!gProfile)
        return 1;
    const bool frontEnd = gShellMenus != nullptr;
    int built = 0;
    // The pause menu starts at row 3, past resolution, field of view and horizon.
    for (int row = frontEnd ? 0 : 3; row < kOptionRows; ++row) {
        const OptionRow& o = kOptionTable[row];
        if (!o.field || (!frontEnd && row == kMapStyleRow))
            continue;
        SpinBox* box = MakeOptionBox(row, o, o.field(gProfile));
        if (!box)
            continue;
        box->Activate();
        box->m_pContainer = list;
        if (frontEnd) {
            const UiRect& r = list->m_rect;
            // Placed by the count of boxes built, not by the row, so a skipped row leaves no gap:
            // the horizon is row 2 but the second box, and goes to the right column of the first
            // line.
            list->AddItemAt(box, r.left + (built % 2) * box->GetWidth(), r.top + (built / 2) * box->GetHeight());
        } else {
            // Only the pause menu's boxes report each change; the front end's settings are applied
            // when its screen is left.
            box->m_changeCallback = OnGraphicsOptionChanged;
            list->AddItemRight(box, box->GetWidth());
        }
        ++built;
    }
    return 1;
}

int32_t OnSurroundTestBox(UiObject* sender, int32_t, uint32_t)
{
    auto* box = static_cast<CheckBox*>(sender);
    const bool on = box && box->m_checked;
    if (box)
        box->SetLabel(ShellString(on ? 4 : 3));
    // Removed before a possible AddTimer, so that a repeated tick does not leave the timer
    // registered twice.
    if (gUiDispatcher)
        gUiDispatcher->RemoveTimer(StepSurroundTestTimer);
    if (on) {
        if (gUiDispatcher)
            gUiDispatcher->AddTimer(StepSurroundTestTimer, 0);
        if (gSoundMan)
            gSoundMan->StartSurroundTest();
    } else if (gSoundMan) {
        gSoundMan->StopSurroundTest();
    }
    return 1;
}

// Stops the sound and the timer but leaves the box's tick and label as they are.
int32_t StopSurroundTestBox()
{
    if (gUiDispatcher)
        gUiDispatcher->RemoveTimer(StepSurroundTestTimer);
    if (gSoundMan)
        gSoundMan->StopSurroundTest();
    return 1;
}

int32_t StepSurroundTestTimer(int32_t, int32_t, uint32_t)
{
    if (gSoundMan)
        gSoundMan->StepSurroundTest();
    return 1;
}
