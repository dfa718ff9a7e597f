// The screen table: 41 rows of three screen functions (enter, middle, leave), indexed by
// the screen function id row x 3 + column; a screen is named by its middle id. Also the
// state the rows share and the requests between them (the five-second timer is
// callbacks.h's).
#pragma once
#include <cstdint>
#include "shell/screenstack.h"

// Screens named by the code (middle ids).
enum : int32_t {
    kScreenStartup = 1,
    kScreenQuit = 4,
    kScreenMainMenu = 7,
    kScreenSoloMenu = 10,
    kScreenOptions = 13,
    kScreenControls = 16,
    kScreenDifficulty = 19,
    kScreenGraphics = 22,
    kScreenAudio = 25,
    kScreenCredits = 28,
    kScreenLevelChoice = 31,
    kScreenCustomize = 34,
    kScreenLoadGame = 37,
    kScreenNetConnection = 40,
    kScreenNetCreate = 43,
    kScreenNetSessionWait = 46,
    kScreenNetJoin = 49,
    kScreenNetSetup = 52,
    kScreenStartNetGame = 55,
    kScreenStartGame = 58,
    kScreenCodex = 61,
    kScreenCampaignSelect = 64,
    kScreenCampaignMap = 67,
    kScreenDebrief = 70,
    kScreenDebriefStats = 73,
    kScreenDebriefDetails = 76,
    kScreenTitle = 79,
    kScreenCreditsVideo = 82,
    kScreenNetCustomize = 85,
    kScreenTrainingMenu = 88,
    kScreenMakerLogo = 91,
    kScreenPublisherLogo = 94,
    kScreenIntro = 97,
    kScreenTrainingVideo = 100,
    kScreenSlides = 103,
    kScreenCampaignIntroVideo = 106,
    kScreenCampaignWinVideo = 109,
    kScreenUnused = 112,
    kScreenResearch = 115,
    kScreenSupport = 121,
};

// Mutable so that a test can put a screen of its own in a row.
extern ScreenFunction gScreenTable[kScreenFunctions];

// The shared middle function, and the enter and leave of rows that have none: 1.
int32_t ReturnOne(ShellMenus* menus);

extern int32_t gDebriefReturnScreen;   // where the debriefing's continue button goes
extern int32_t gIntroShown;            // the intro's video state has been started

// Command 1000 with the screen to the shell root.
void RequestScreen(int32_t screen);
