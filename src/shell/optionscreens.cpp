// The graphics (row 7) and audio (row 8) option screens: the options list with its arrows,
// whose settings reach the renderer when the screen is left, and the audio panel.
#include "shell/shellmenus.h"

#include "render/graphicsoptions.h"
#include "shell/customize.h"
#include "shell/layout.h"
#include "shell/optionslist.h"
#include "shell/profile.h"
#include "ui/button.h"
#include "ui/imagewidget.h"
#include "ui/scrolllist.h"
#include "ui/uidispatch.h"

#include <algorithm>
#include <initializer_list>

namespace {

constexpr int32_t kOptionsArrowIds[2] = {241, 242};
constexpr int32_t kCellWidth = 90, kListHeight = 105;
constexpr int kSubPanel = 5;
constexpr const char* kArrowImages[2][2] = {
    {"media\\dibs\\customize\\upArrowOff.bmp", "media\\dibs\\customize\\upArrowOn.bmp"},
    {"media\\dibs\\customize\\downArrowOff.bmp", "media\\dibs\\customize\\downArrowOn.bmp"}};

// The profile's horizon (option 4) and its shadow (5) in the renderer's units; the list
// shows them in hundredths.
constexpr int kHundredths[2] = {4, 5};

}  // namespace

void ApplyProfileGraphics(void (*setOption)(int option, int value))
{
    if (!gProfile)
        return;
    int32_t* o = gProfile->graphicsOptions;
    for (int option : {0, 2, 3, 15})
        setOption(option, o[option]);
    for (int option : kHundredths)
        o[option] *= 100;
    for (int option : {4, 5, 6, 8, 9, 10, 11, 12, 13, 14})
        setOption(option, o[option]);
    setOption(1, gProfile->detailPercent);
    setOption(7, o[7]);
}

int32_t ShellMenus::EnterGraphics(ShellMenus* menus)
{
    if (!menus)
        return 1;
    menus->HideSoloEntries();
    menus->CreateBackButton();
    if (menus->m_pOptionsList) {
        ShowActive(menus->m_pOptionsList);
        for (Button* arrow : menus->m_pOptionsArrows)
            ShowActive(arrow);
        return 1;
    }
    if (gProfile)
        for (int option : kHundredths)
            gProfile->graphicsOptions[option] /= 100;
    // Four cells would run past the screen's edge from the sub-screen panel: as many as fit.
    const LayoutRect& panel = kMenuRects[kSubPanel];
    auto* list = new SmoothScrollList(kTechListId, 0, nullptr);
    list->SetWidth(std::min(4 * kCellWidth, (panel.right - panel.left - 40) / kCellWidth * kCellWidth));
    list->SetHeight(kListHeight);
    list->MoveTo(panel.left + 20, panel.top + 60, 11);
    menus->m_pOptionsList = list;
    const int32_t directions[2] = {1, -1};
    for (int i = 0; i < 2; ++i) {
        auto* arrow = new Button(kOptionsArrowIds[i], kArrowImages[i][0], kArrowImages[i][1], kArrowImages[i][1],
                                 nullptr, kTechListId, kCmdScrollDown, uint32_t(directions[i]), -1, 0);
        arrow->SetImagesKeyColour(kNoFill);
        arrow->SetImagesDrawMode(kDrawKeyed);
        menus->m_pOptionsArrows[i] = arrow;
    }
    BuildOptionsList(list);
    // The arrows centred over and under the list.
    const UiRect& r = list->m_rect;
    const int32_t middle = (r.left + r.right) / 2;
    if (Button* up = menus->m_pOptionsArrows[0])
        up->MoveTo(middle - up->GetWidth() / 2, r.top - 4 - up->GetHeight(), 11);
    if (Button* down = menus->m_pOptionsArrows[1])
        down->MoveTo(middle - down->GetWidth() / 2, r.bottom + 4, 11);
    ShowActive(list);
    for (Button* arrow : menus->m_pOptionsArrows)
        ShowActive(arrow);
    menus->SetTitleText("GRAPHICS");
    return 1;
}

int32_t ShellMenus::LeaveGraphics(ShellMenus* menus)
{
    if (!menus)
        return 1;
    menus->CreateExitButton();
    const bool built = menus->m_pOptionsList != nullptr;
    menus->FreeOptionsList();
    // The settings reach the renderer only from a list that divided them.
    if (built)
        ApplyProfileGraphics(SetGraphicsOption);
    menus->SetTitleText(kMainMenuTitle);
    return 1;
}

void ShellMenus::FreeOptionsList()
{
    delete m_pOptionsList;   // its option boxes with it
    m_pOptionsList = nullptr;
    for (Button*& arrow : m_pOptionsArrows) {
        delete arrow;
        arrow = nullptr;
    }
}

int32_t ShellMenus::EnterAudio(ShellMenus* menus)
{
    if (!menus)
        return 1;
    menus->HideSoloEntries();
    menus->CreateBackButton();
    menus->LayoutAudioPanel();
    menus->ShowAudioPanel();
    menus->SetTitleText("AUDIO");
    return 1;
}

int32_t ShellMenus::LeaveAudio(ShellMenus* menus)
{
    if (!menus)
        return 1;
    menus->CreateExitButton();
    menus->HideAudioPanel();
    menus->SetTitleText(kMainMenuTitle);
    return 1;
}
