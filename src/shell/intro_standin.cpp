// STAND-IN until the title, credits and slides screens are built: the title picture on the
// five-second timer (a click or a key goes on at once), and the closing slides.
#include "shell/callbacks.h"
#include "shell/screentable.h"
#include "shell/shell.h"
#include "shell/shellmenus.h"
#include "shell/videoscreens.h"
#include "ui/control.h"
#include "ui/display.h"
#include "ui/image.h"
#include "ui/imagewidget.h"
#include "ui/text.h"
#include "ui/uidispatch.h"

#include <cstdio>

namespace {

int32_t gSlideIndex = 0;
uint32_t gSlideStart = 0;

void ShowSlide(ShellMenus* menus, int index)
{
    char picture[64], palette[64];
    snprintf(picture, sizeof picture, "media\\dibs\\intros\\slide%d.bmp", index + 1);
    snprintf(palette, sizeof palette, "media\\palettes\\slide%dpal.bmp", index + 1);
    ClearDisplay();
    SetPaletteFromBitmap(palette);
    RebuildTextBlendTable(256, kTextBlendTarget, 0, 0);
    menus->m_pSlides[index] = ShowStillPicture(picture);
}

}  // namespace

// ---- the title picture

int32_t ShellMenus::EnterTitle(ShellMenus* menus)
{
    if (!menus || menus->m_pTitlePicture)
        return 1;
    ClearDisplay();
    SetPaletteFromBitmap("media\\palettes\\titlepal.bmp");
    RebuildTextBlendTable(256, kTextBlendTarget, 0, 0);
    menus->m_pTitlePicture = ShowStillPicture("media\\dibs\\intros\\titlescreen.bmp");
    menus->m_pTitleHotSpot = MakeVideoClickArea(kScreenMainMenu);
    StartFiveSecondTimer(kScreenMainMenu, gShellTime);
    if (gUiDispatcher)
        gUiDispatcher->SetScreenHandler(EndVideoScreen, kScreenMainMenu);
    return 1;
}

int32_t ShellMenus::LeaveTitle(ShellMenus* menus)
{
    if (gUiDispatcher) {
        gUiDispatcher->RemoveTimer(TimedScreenAdvance);
        gUiDispatcher->ClearScreenHandler(0);
    }
    if (menus) {
        delete menus->m_pTitlePicture;
        menus->m_pTitlePicture = nullptr;
        delete menus->m_pTitleHotSpot;
        menus->m_pTitleHotSpot = nullptr;
    }
    ClearDisplay();
    SetPaletteFromBitmap(kShellPalette);
    RebuildTextBlendTable(256, kTextBlendTarget, 0, 0);
    if (menus)
        menus->Build();
    return 1;
}

// ---- the closing slides

int32_t ClosingSlidesTimer(int32_t, int32_t, uint32_t)
{
    if (gShellTime - gSlideStart < 13000 || !gShellMenus)
        return 1;
    gSlideStart = gShellTime;
    if (gSlideIndex + 1 > 2) {
        RequestScreen(kScreenQuit);
        return 1;
    }
    delete gShellMenus->m_pSlides[gSlideIndex];
    gShellMenus->m_pSlides[gSlideIndex] = nullptr;
    ++gSlideIndex;
    ShowSlide(gShellMenus, gSlideIndex);
    return 1;
}

int32_t ShellMenus::EnterSlides(ShellMenus* menus)
{
    if (!menus)
        return 1;
    menus->Teardown();
    gSlideIndex = 0;
    ShowSlide(menus, 0);
    gSlideStart = gShellTime;
    if (gUiDispatcher)
        gUiDispatcher->AddTimer(ClosingSlidesTimer, 0);
    return 1;
}

int32_t ShellMenus::LeaveSlides(ShellMenus* menus)
{
    if (gUiDispatcher)
        gUiDispatcher->RemoveTimer(ClosingSlidesTimer);
    if (menus)
        for (ImageWidget*& slide : menus->m_pSlides) {
            delete slide;
            slide = nullptr;
        }
    return 1;
}
