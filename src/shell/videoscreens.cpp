// The front end's film screens: finding a film, playing it over the click area and the
// any-key handler, and the enter and leave bodies of the seven screens with their fallbacks
// (the logos' stills on the five-second timer, or on at once).
#include "shell/videoscreens.h"

#include "host/hostfile.h"
#include "platform/debuglog.h"
#include "platform/filelist.h"
#include "platform/newnew.h"
#include "shell/callbacks.h"
#include "shell/screentable.h"
#include "shell/shell.h"
#include "shell/shellmenus.h"
#include "shell/videowidget.h"
#include "sound/cdaudio.h"
#include "sound/soundman.h"
#include "ui/control.h"
#include "ui/display.h"
#include "ui/image.h"
#include "ui/imagewidget.h"
#include "ui/scrolllist.h"
#include "ui/text.h"
#include "ui/uidispatch.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

HotSpot* gVideoHotSpot = nullptr;
ImageWidget* gVideoStill = nullptr;
VideoWidget* gShellVideo = nullptr;
int32_t gVideoFallback = 0;
uint32_t gShellVideoVolume = 65536;

namespace {

constexpr int32_t kClickAreaId = 362;
constexpr int32_t kFilmDepth = 6;
constexpr int32_t kShellFilmTop = 40;
constexpr int32_t kCampaignFilmTop = 50;
constexpr int32_t kTrainingFilmX = 160, kTrainingFilmY = 120;

bool Opens(const char* path)
{
    FILE* f = HostFopen(path, "rb");
    if (!f)
        return false;
    fclose(f);
    return true;
}

// The film, its end going on to next, at (x, y), started and shown.
void ShowFilm(VideoWidget* film, int32_t next, int32_t x, int32_t y)
{
    gShellVideo = film;
    film->m_endCallback = RequestScreenParam;
    film->m_endContext = uint32_t(next);
    film->MoveTo(x, y, kFilmDepth);
    film->Start();
    film->Show();
}

void SetEndKey(int32_t next)
{
    if (gUiDispatcher)
        gUiDispatcher->SetScreenHandler(EndVideoScreen, uint32_t(next));
}

// A logo without its film: its palette and still picture for five seconds.
void ShowLogoStill(const char* palette, const char* picture, int32_t next)
{
    SetPaletteFromBitmap(palette);
    RebuildTextBlendTable(256, kTextBlendTarget, 0, 0);
    gVideoStill = ShowStillPicture(picture);
    StartFiveSecondTimer(next, gShellTime);
}

// What every film screen's leave deletes, each global set to null.
void DeleteFilmWidgets()
{
    delete gVideoHotSpot;
    gVideoHotSpot = nullptr;
    delete gVideoStill;
    gVideoStill = nullptr;
    delete gShellVideo;
    gShellVideo = nullptr;
}

// The leave of a screen that played its film (or its still): the timer and the key handler
// gone, the widgets deleted, the display cleared.
void LeaveFilm()
{
    if (gUiDispatcher) {
        gUiDispatcher->RemoveTimer(TimedScreenAdvance);
        gUiDispatcher->ClearScreenHandler(0);
    }
    DeleteFilmWidgets();
    ClearDisplay();
}

// The campaign's intro and victory films, over an empty backdrop.
void EnterCampaignFilm(const char* name)
{
    ClearDisplay();
    if (VideoWidget* film = OpenShellVideo(name, -1, -1)) {
        gVideoStill = new ImageWidget(640, 480, 1);
        if (gVideoStill) {
            gVideoStill->MoveTo(0, 0, 0);
            gVideoStill->Show();
        }
        ShowFilm(film, kScreenCampaignMap, 0, kCampaignFilmTop);
        gVideoHotSpot = MakeVideoClickArea(kScreenCampaignMap);
        SetEndKey(kScreenCampaignMap);
    } else if (gUiDispatcher) {
        gUiDispatcher->AddTimer(AutoAdvanceTimer, kScreenCampaignMap);
    }
    if (gCdAudio)
        gCdAudio->Stop();
}

// The leave of the training and campaign films: the music again from play-list entry 0.
void LeaveFilmBeforeMission()
{
    if (gVideoHotSpot && gUiDispatcher) {
        gUiDispatcher->RemoveTimer(TimedScreenAdvance);
        gUiDispatcher->ClearScreenHandler(0);
    }
    if (gVideoHotSpot)
        DeleteFilmWidgets();
    if (gCdAudio)
        gCdAudio->PlayTrack(0);
}

}  // namespace

// ---- finding and playing

int FindShellVideo(const char* name, char* path, size_t size)
{
    if (!name || !path || size == 0)
        return 0;
    const bool inFolder = strncasecmp(name, "video\\", 6) == 0;
    snprintf(path, size, inFolder ? "%s" : "video\\%s", name);
    if (Opens(path))
        return 1;
    if (char* root = FindCdRoot()) {
        snprintf(path, size, inFolder ? "%s\\%s" : "%s\\video\\%s", root, name);
        PoolFree(root);
        if (Opens(path))
            return 1;
    }
    path[0] = '\0';
    return 0;
}

VideoWidget* OpenShellVideo(const char* name, int32_t width, int32_t height)
{
    char path[260];
    VideoWidget* film = nullptr;
    if (FindShellVideo(name, path, sizeof path)) {
        film = new VideoWidget(path, width, height);
        if (film && !film->IsOpen()) {
            delete film;
            film = nullptr;
        }
    }
    if (!film)
        DebugLog("film skipped: %s\n", name);
    return film;
}

int PlayShellVideo(int32_t next, const char* name, int32_t top)
{
    ClearDisplay();
    VideoWidget* film = OpenShellVideo(name, -1, -1);
    if (!film)
        return 0;
    film->SetVolume(gShellVideoVolume);
    ShowFilm(film, next, 0, top);
    gVideoHotSpot = MakeVideoClickArea(next);
    SetEndKey(next);
    return 1;
}

HotSpot* MakeVideoClickArea(int32_t next)
{
    auto* spot = new HotSpot(kClickAreaId, kShellRootId, kCmdShowScreen, uint32_t(next));
    if (spot) {
        spot->SetRect(0, 0, 640, 480);
        spot->Enable();
    }
    return spot;
}

ImageWidget* ShowStillPicture(const char* file)
{
    auto* picture = new ImageWidget(file, kImageSurface, 0);
    if (picture) {
        picture->MoveTo(0, 0, 0);
        picture->Show();
    }
    return picture;
}

void StartFiveSecondTimer(int32_t next, uint32_t start)
{
    gNextTimedScreen = next;
    gTimedScreenStart = start;
    if (gUiDispatcher)
        gUiDispatcher->AddTimer(TimedScreenAdvance, 0);
}

// ---- row 31: the publisher's logo

int32_t ShellMenus::EnterPublisherLogo(ShellMenus*)
{
    HideCursor();
    if (PlayShellVideo(kScreenMakerLogo, "vex_logo.smk", kShellFilmTop))
        return 1;
    gVideoFallback = 1;
    ClearDisplay();
    ShowLogoStill("media\\palettes\\logoVexpal.bmp", "media\\dibs\\intros\\logoVex.bmp", kScreenMakerLogo);
    gVideoHotSpot = MakeVideoClickArea(kScreenMakerLogo);
    SetEndKey(kScreenMakerLogo);
    return 1;
}

int32_t ShellMenus::LeavePublisherLogo(ShellMenus*)
{
    gVideoFallback = 0;
    LeaveFilm();
    return 1;
}

// ---- row 30: the maker's logo, stretched over the screen

int32_t ShellMenus::EnterMakerLogo(ShellMenus*)
{
    ClearDisplay();
    gVideoHotSpot = MakeVideoClickArea(kScreenIntro);
    if (VideoWidget* film = OpenShellVideo("kestrom_logo.smk", 640, 480)) {
        film->SetVolume(gShellVideoVolume);
        ShowFilm(film, kScreenIntro, 0, 0);
    } else {
        ShowLogoStill("media\\palettes\\logokestrompal.bmp", "media\\dibs\\intros\\logokestrom.bmp", kScreenIntro);
    }
    SetEndKey(kScreenIntro);
    return 1;
}

int32_t ShellMenus::LeaveMakerLogo(ShellMenus*)
{
    LeaveFilm();
    return 1;
}

// ---- row 32: the intro, once until it is left

int32_t ShellMenus::EnterIntro(ShellMenus*)
{
    if (gIntroShown)
        return 1;
    if (!PlayShellVideo(kScreenTitle, "intro.smk", kShellFilmTop)) {
        gVideoFallback = 1;
        if (gUiDispatcher)
            gUiDispatcher->AddTimer(AutoAdvanceTimer, kScreenTitle);
    }
    gIntroShown = 1;
    return 1;
}

int32_t ShellMenus::LeaveIntro(ShellMenus*)
{
    if (gVideoFallback) {
        if (gUiDispatcher)
            gUiDispatcher->RemoveTimer(AutoAdvanceTimer);
        gVideoFallback = 0;
    } else {
        LeaveFilm();
    }
    SetPaletteFromBitmap(kShellPalette);
    RebuildTextBlendTable(256, kTextBlendTarget, 0, 0);
    if (gSoundMan && !gSoundMan->IsGroupLoaded(1))
        gSoundMan->LoadGroup(1);
    CreateScrollArrows();
    gIntroShown = 0;
    return 1;
}

// ---- row 27: the credits film, on to the title after the intro, else to the quit screen

int32_t ShellMenus::EnterCreditsVideo(ShellMenus* menus)
{
    const int32_t previous = gShellRoot ? gShellRoot->m_previous : -1;
    if (previous != kScreenIntro && menus)
        menus->Teardown();
    const int32_t next = previous == kScreenIntro ? kScreenTitle : kScreenQuit;
    if (next == kScreenQuit) {
        HideCursor();
        if (gCdAudio)
            gCdAudio->Stop();
    }
    if (!PlayShellVideo(next, "credits.smk", kShellFilmTop)) {
        gVideoFallback = 1;
        StartFiveSecondTimer(next, 0);
    }
    return 1;
}

int32_t ShellMenus::LeaveCreditsVideo(ShellMenus*)
{
    if (gVideoFallback) {
        gVideoFallback = 0;
        if (gUiDispatcher) {
            gUiDispatcher->RemoveTimer(TimedScreenAdvance);
            gUiDispatcher->ClearScreenHandler(0);
        }
        return 1;
    }
    LeaveFilm();
    return 1;
}

// ---- row 33: the training films, before the training missions

int32_t ShellMenus::EnterTrainingVideo(ShellMenus* menus)
{
    if (gCdAudio)
        gCdAudio->Stop();
    // Entered from the training menu, the menus' widgets would be painted over the film and
    // round it: they go, as before the credits film; the mission's start makes them anew.
    if (menus)
        menus->Teardown();
    ClearDisplay();
    // The first of the three names the level's file name holds. File names match without
    // regard to case, and so do these: the first training mission is "training1.lfl".
    const char* name = strcasestr(gLevelFileName, "Training1")   ? "train1.smk"
                       : strcasestr(gLevelFileName, "Training2") ? "train2.smk"
                       : strcasestr(gLevelFileName, "Training3") ? "train3.smk"
                                                                 : nullptr;
    VideoWidget* film = name ? OpenShellVideo(name, -1, -1) : nullptr;
    if (film) {
        ShowFilm(film, kScreenStartGame, kTrainingFilmX, kTrainingFilmY);
        gVideoHotSpot = MakeVideoClickArea(kScreenStartGame);
        SetEndKey(kScreenStartGame);
    } else if (gUiDispatcher) {
        gUiDispatcher->AddTimer(AutoAdvanceTimer, kScreenStartGame);
    }
    return 1;
}

int32_t ShellMenus::LeaveTrainingVideo(ShellMenus*)
{
    LeaveFilmBeforeMission();
    return 1;
}

// ---- rows 35 and 36: the campaign's intro and victory films

int32_t ShellMenus::EnterCampaignIntroVideo(ShellMenus*)
{
    EnterCampaignFilm("video\\campintr.smk");
    return 1;
}

int32_t ShellMenus::LeaveCampaignIntroVideo(ShellMenus*)
{
    LeaveFilmBeforeMission();
    return 1;
}

int32_t ShellMenus::EnterCampaignWinVideo(ShellMenus*)
{
    EnterCampaignFilm("video\\wincamp.smk");
    return 1;
}

int32_t ShellMenus::LeaveCampaignWinVideo(ShellMenus*)
{
    LeaveFilmBeforeMission();
    return 1;
}
