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

// ---- the title picture

int32_t ShellMenus::EnterTitle(ShellMenus* menus)
{
    // The picture pointer doubles as the mark that the title is up, so a second enter returns
    // before it makes another picture, click area or timer.
    if (!menus || menus->m_pTitlePicture)
        return 1;
    ClearDisplay();
    SetPaletteFromBitmap("media\\palettes\\titlepal.bmp");
    RebuildTextBlendTable(256, kTextBlendTarget, 0, 0);
    menus->m_pTitlePicture = ShowStillPicture("media\\dibs\\intros\\titlescreen.bmp");
    menus->m_pTitleHotSpot = MakeVideoClickArea(kScreenMainMenu);
    // The click area, the timer and the screen handler are all given the main menu as their
    // target, so whichever comes first leads to the same place.
    StartFiveSecondTimer(kScreenMainMenu, gShellTime);
    if (gUiDispatcher)
        gUiDispatcher->SetScreenHandler(EndVideoScreen, kScreenMainMenu);
    return 1;
}

int32_t ShellMenus::LeaveTitle(ShellMenus* menus)
{
    // Done even when menus is null, so neither the timer nor the handler outlives the title.
    if (gUiDispatcher) {
        gUiDispatcher->RemoveTimer(TimedScreenAdvance);
        gUiDispatcher->ClearScreenHandler(0);
    }
    if (menus) {
        delete menus->m_pTitlePicture;
        // EnterTitle tests this pointer; left set, it would refuse to show the title again.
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

int32_t ShellMenus::EnterSlides(ShellMenus* menus)
{
    if (!menus)
        return 1;
    menus->Teardown();
    gSlideIndex = 0;
    ClearDisplay();
    SetPaletteFromBitmap("media\\palettes\\slide1pal.bmp");
    RebuildTextBlendTable(256, kTextBlendTarget, 0, 0);
    // Only the first slide is made here. Index, picture and start time are all set before the
    // timer that works on them is added.
    menus->m_pSlides[0] = ShowStillPicture("media\\dibs\\intros\\slide1.bmp");
    gSlideStart = gShellTime;
    if (gUiDispatcher)
        gUiDispatcher->AddTimer(ClosingSlidesTimer, 0);
    return 1;
}

int32_t ShellMenus::LeaveSlides(ShellMenus* menus)
{
    if (gUiDispatcher)
        gUiDispatcher->RemoveTimer(ClosingSlidesTimer);
    // The loop variable is a reference, so the null reaches the member itself. Slides that were
    // not made are null, and deleting null does nothing.
    if (menus)
        for (ImageWidget*& slide : menus->m_pSlides) {
            delete slide;
            slide = nullptr;
        }
    return 1;
}
