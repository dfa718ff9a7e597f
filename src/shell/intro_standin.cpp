// STAND-IN until the front-end video screens and the title, credits and slides screens are
// built: the publisher's and the maker's logos as their still pictures on the five-second
// timer (a click or a key goes on at once), the intro and the training video going straight
// on (to the title, to the mission's start), the title picture, and the closing slides.
#include "shell/callbacks.h"
#include "shell/screentable.h"
#include "shell/shell.h"
#include "shell/shellmenus.h"
#include "sound/cdaudio.h"
#include "sound/soundman.h"
#include "ui/control.h"
#include "ui/display.h"
#include "ui/image.h"
#include "ui/imagewidget.h"
#include "ui/scrolllist.h"
#include "ui/text.h"
#include "ui/uidispatch.h"

namespace {

HotSpot* gVideoHotSpot = nullptr;     // the full-screen click area
ImageWidget* gVideoStill = nullptr;   // the still picture in the video's place
int32_t gVideoFallback = 0;           // the screen runs without its video

constexpr int32_t kClickAreaId = 362;

ImageWidget* ShowPicture(const char* file)
{
    auto* picture = new ImageWidget(file, kImageSurface, 0);
    if (picture) {
        picture->MoveTo(0, 0, 0);
        picture->Show();
    }
    return picture;
}

HotSpot* MakeClickArea(int32_t next)
{
    auto* spot = new HotSpot(kClickAreaId, kShellRootId, kCmdShowScreen, uint32_t(next));
    if (spot) {
        spot->SetRect(0, 0, 640, 480);
        spot->Enable();
    }
    return spot;
}

void StartTimedAdvance(int32_t next)
{
    gNextTimedScreen = next;
    gTimedScreenStart = gShellTime;
    if (gUiDispatcher)
        gUiDispatcher->AddTimer(TimedScreenAdvance, 0);
}

// A logo shown as its still picture until its time is up, a click or a key.
void ShowLogoStill(const char* palette, const char* picture, int32_t next)
{
    ClearDisplay();
    if (!gVideoHotSpot)
        gVideoHotSpot = MakeClickArea(next);
    SetPaletteFromBitmap(palette);
    RebuildTextBlendTable(256, kTextBlendTarget, 0, 0);
    gVideoStill = ShowPicture(picture);
    StartTimedAdvance(next);
    if (gUiDispatcher)
        gUiDispatcher->SetScreenHandler(EndVideoScreen, uint32_t(next));
}

void LeaveLogo()
{
    if (gUiDispatcher) {
        gUiDispatcher->RemoveTimer(TimedScreenAdvance);
        gUiDispatcher->ClearScreenHandler(0);
    }
    delete gVideoHotSpot;
    gVideoHotSpot = nullptr;
    delete gVideoStill;
    gVideoStill = nullptr;
    ClearDisplay();
}


}  // namespace

// ---- the logos and the intro

int32_t ShellMenus::EnterPublisherLogo(ShellMenus*)
{
    HideCursor();
    gVideoFallback = 1;
    ShowLogoStill("media\\palettes\\logoVexpal.bmp", "media\\dibs\\intros\\logoVex.bmp", kScreenMakerLogo);
    return 1;
}

int32_t ShellMenus::LeavePublisherLogo(ShellMenus*)
{
    gVideoFallback = 0;
    LeaveLogo();
    return 1;
}

int32_t ShellMenus::EnterMakerLogo(ShellMenus*)
{
    ShowLogoStill("media\\palettes\\logokestrompal.bmp", "media\\dibs\\intros\\logokestrom.bmp", kScreenIntro);
    return 1;
}

int32_t ShellMenus::LeaveMakerLogo(ShellMenus*)
{
    LeaveLogo();
    return 1;
}

int32_t ShellMenus::EnterIntro(ShellMenus*)
{
    if (gIntroShown)
        return 1;
    gVideoFallback = 1;
    if (gUiDispatcher)
        gUiDispatcher->AddTimer(AutoAdvanceTimer, kScreenTitle);
    gIntroShown = 1;
    return 1;
}

int32_t ShellMenus::LeaveIntro(ShellMenus*)
{
    if (gVideoFallback) {
        if (gUiDispatcher)
            gUiDispatcher->RemoveTimer(AutoAdvanceTimer);
        gVideoFallback = 0;
    }
    SetPaletteFromBitmap(kShellPalette);
    RebuildTextBlendTable(256, kTextBlendTarget, 0, 0);
    if (gSoundMan && !gSoundMan->IsGroupLoaded(1))
        gSoundMan->LoadGroup(1);
    CreateScrollArrows();
    gIntroShown = 0;
    return 1;
}

// ---- the training video: no film, straight on to the mission's start

int32_t ShellMenus::EnterTrainingVideo(ShellMenus*)
{
    ClearDisplay();
    if (gUiDispatcher)
        gUiDispatcher->AddTimer(AutoAdvanceTimer, kScreenStartGame);
    return 1;
}

int32_t ShellMenus::LeaveTrainingVideo(ShellMenus*)
{
    if (gCdAudio)
        gCdAudio->PlayTrack(0);
    return 1;
}

// ---- the title picture

int32_t ShellMenus::EnterTitle(ShellMenus* menus)
{
    if (!menus || menus->m_pTitlePicture)
        return 1;
    ClearDisplay();
    SetPaletteFromBitmap("media\\palettes\\titlepal.bmp");
    RebuildTextBlendTable(256, kTextBlendTarget, 0, 0);
    menus->m_pTitlePicture = ShowPicture("media\\dibs\\intros\\titlescreen.bmp");
    menus->m_pTitleHotSpot = MakeClickArea(kScreenMainMenu);
    StartTimedAdvance(kScreenMainMenu);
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

int32_t ShellMenus::EnterSlides(ShellMenus* menus)
{
    if (!menus)
        return 1;
    menus->Teardown();
    gSlideIndex = 0;
    ClearDisplay();
    SetPaletteFromBitmap("media\\palettes\\slide1pal.bmp");
    RebuildTextBlendTable(256, kTextBlendTarget, 0, 0);
    menus->m_pSlides[0] = ShowPicture("media\\dibs\\intros\\slide1.bmp");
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
