// The pause menus' machinery: the panel's layout per display mode, opening in single player
// (paused) and in a network game (running on), the MENU and PAUSE GAME keys from every page,
// the options page's way in and out, the confirm box of EXIT MISSION and EXIT GAME, the
// refresh after a fall to single player, and what a frame of the menu draws.
#include "pausefixture.h"

#include "player/headsup.h"
#include "shell/shell.h"
#include "ui/textlabel.h"

namespace {

TEST_F(PauseMenuTest, EachDisplayModeHasItsPanelButtonsAndEmitters)
{
    struct Case {
        int mode;
        int32_t left, top, width, height, unit, buttonWidth, buttonHeight, font, leftEmitter, rightEmitter;
        int32_t loadY, exitGameY;   // LOAD's and EXIT GAME's rows
    };
    const Case cases[] = {
        {0, 64, 9, 192, 176, 5, 182, 17, 0, 58, 236, 14, 164},
        {1, 409, 19, 220, 230, 10, 200, 20, 1, 399, 587, 39, 219},
        {2, 409, 19, 220, 230, 10, 200, 20, 1, 399, 587, 39, 219},
        {3, 512, 24, 220, 230, 10, 200, 20, 1, 502, 690, 44, 224},
        {4, 655, 30, 220, 230, 10, 200, 20, 1, 645, 833, 50, 230},
    };
    for (const Case& c : cases) {
        gCurrentDisplayMode = c.mode;
        const PauseMenuLayout& l = PauseLayout();
        EXPECT_EQ(l.left, c.left) << c.mode;
        EXPECT_EQ(l.top, c.top) << c.mode;
        EXPECT_EQ(l.Width(), c.width) << c.mode;
        EXPECT_EQ(l.Height(), c.height) << c.mode;
        EXPECT_EQ(l.unit, c.unit) << c.mode;
        EXPECT_EQ(l.fontIndex, c.font) << c.mode;

        MainPauseMenu(kPauseMenuBuild);
        TextButton* load = gPauseMenuButtons[kRowLoad];
        ASSERT_NE(load, nullptr);
        EXPECT_EQ(load->m_rect.left, c.left + c.unit) << c.mode;
        EXPECT_EQ(load->m_rect.top, c.loadY) << c.mode;
        EXPECT_EQ(load->GetWidth(), c.buttonWidth) << c.mode;
        EXPECT_EQ(load->GetHeight(), c.buttonHeight) << c.mode;
        EXPECT_EQ(gPauseMenuButtons[kRowExitGame]->m_rect.top, c.exitGameY) << c.mode;
        EXPECT_EQ(gPausePanelGrid->m_drawn.left, c.left) << c.mode;
        EXPECT_EQ(gPausePanelGrid->m_drawn.bottom, c.top + c.height) << c.mode;
        EXPECT_EQ(gPauseEmitterLeft->m_rect.left, c.leftEmitter) << c.mode;
        EXPECT_EQ(gPauseEmitterRight->m_rect.left, c.rightEmitter) << c.mode;
        EXPECT_EQ(gPauseEmitterLeft->m_rect.top, 0) << c.mode;
        // The cursor starts at the panel's centre.
        EXPECT_EQ(gMenuCursorX, c.left + c.width / 2) << c.mode;
        EXPECT_EQ(gMenuCursorY, c.top + c.height / 2) << c.mode;
        MainPauseMenu(kPauseMenuClose);
        EXPECT_TRUE(NothingBuilt()) << c.mode;
    }
}

TEST_F(PauseMenuTest, MenuPausesASinglePlayerGameOnTheMainPageInFocusOrder)
{
    Press(kEscapeKey);
    EXPECT_EQ(gGamePaused, 1);
    EXPECT_EQ(gPauseMenuPage, kPageMain);
    EXPECT_EQ(ActiveRows(), (std::vector<int>{kRowLoad, kRowSave, kRowOptions, kRowResume, kRowExitMission,
                                              kRowExitGame, kRowBriefing}));
    EXPECT_EQ(gPauseMenuButtons[kRowAllies], nullptr);
    // The keyboard focus ring runs LOAD, SAVE, OPTIONS, BRIEFING, RESUME, EXIT MISSION, EXIT GAME.
    std::vector<Widget*> ring;
    for (FocusRingNode* n = gFocusRing->m_pHead; n; n = n->next)
        ring.push_back(n->widget);
    const int order[] = {kRowLoad, kRowSave, kRowOptions, kRowBriefing, kRowResume, kRowExitMission, kRowExitGame};
    ASSERT_EQ(ring.size(), std::size(order));
    for (size_t i = 0; i < ring.size(); ++i)
        EXPECT_EQ(ring[i], gPauseMenuButtons[order[i]]) << i;
    // The front end's key handler takes the dispatcher's keys while the menu is open.
    EXPECT_NE(gUiDispatcher->m_screenHandler, nullptr);

    // LOAD and SAVE open their pages inside the panel, the main page's rows hidden.
    for (int row : {kRowLoad, kRowSave}) {
        ClickRow(row);
        EXPECT_EQ(gPauseMenuPage, row == kRowLoad ? kPageLoad : kPageSave);
        EXPECT_TRUE(ActiveRows().empty());
        EXPECT_EQ(gPauseMenuButtons[row]->m_state, kControlNormal);
        ClickOn(row == kRowLoad ? gLoadCancel : gSaveCancel);
        EXPECT_EQ(gPauseMenuPage, kPageMain);
        EXPECT_EQ(ActiveRows().size(), 7u);
    }
}

TEST_F(PauseMenuTest, MenuOrPauseGameResumesASinglePlayerGameFromEveryPage)
{
    BindKeyToAction(kPauseKey, kActionPauseGame);
    for (uint8_t key : {kEscapeKey, kPauseKey})
        for (int page : {kPageMain, kPageLoad, kPageSave, kPageOptions, kPageMissionText, kPageGraphics,
                         kPageAudio}) {
            PauseOnMenu();
            GoTo(page);
            ASSERT_EQ(gPauseMenuPage, page);
            Press(key);
            EXPECT_EQ(gGamePaused, 0) << page;
            EXPECT_EQ(gPauseMenuPage, kPageNone) << page;
            EXPECT_TRUE(NothingBuilt()) << page;
            EXPECT_EQ(gInputMode, kInputWraith) << page;
        }
    // The controls page captures the keys for the binding list: the game stays paused until
    // BACK leads out of it.
    PauseOnMenu();
    GoTo(kPageControls);
    EXPECT_EQ(gInputMode, kInputKeyCapture);
    Press(kPauseKey);
    EXPECT_EQ(gGamePaused, 1);
    EXPECT_EQ(gPauseMenuPage, kPageControls);
    ClickRow(kRowBack);
    EXPECT_EQ(gPauseMenuPage, kPageOptions);
    EXPECT_EQ(gInputMode, kInputWraith);
    Press(kEscapeKey);
    EXPECT_EQ(gPauseMenuPage, kPageNone);
    EXPECT_TRUE(NothingBuilt());
}

TEST_F(PauseMenuTest, ANetworkGameRunsOnUnderTheMenuWhichOnlyMenuCloses)
{
    ResumeRequests net;
    gIsMultiplayer = 1;
    gNetGame = &net;
    for (int page : {kPageMain, kPageOptions, kPageAllies, kPageMessages, kPageMissionText, kPageGraphics,
                     kPageAudio}) {
        Press(kForwardKey);
        HandleKeyEvent(HostInputRecord{kForwardKey, HOST_INPUT_PRESSED, 0, 0});   // held
        ASSERT_NE(m_wraith.m_heldBits, 0u);
        Press(kEscapeKey);
        EXPECT_EQ(gGamePaused, 0);
        ASSERT_EQ(gPauseMenuPage, kPageMain);
        // ALLIES and MESSAGES stand where LOAD and SAVE stand in single player.
        EXPECT_EQ(ActiveRows(), (std::vector<int>{kRowOptions, kRowResume, kRowExitMission, kRowExitGame,
                                                  kRowBriefing, kRowAllies, kRowMessages}));
        EXPECT_EQ(gPauseMenuButtons[kRowAllies]->m_rect.top, PauseLayout().top + 20);
        EXPECT_EQ(gPauseMenuButtons[kRowLoad], nullptr);
        // The Wraith let go of what it held; every key but MENU is ignored now.
        EXPECT_EQ(m_wraith.m_heldBits, 0u);
        Press(kForwardKey);
        EXPECT_EQ(m_wraith.m_heldBits, 0u);
        GoTo(page);
        ASSERT_EQ(gPauseMenuPage, page);
        Press(kEscapeKey);
        EXPECT_EQ(gPauseMenuPage, kPageNone) << page;
        EXPECT_TRUE(NothingBuilt()) << page;
        EXPECT_TRUE(net.requests.empty());
        m_wraith.ClearCommands();
    }
}

TEST_F(PauseMenuTest, ResumeInANetworkGameClosesThePagesAndLeavesItsPauseToTheNetwork)
{
    ResumeRequests net;
    gIsMultiplayer = 1;
    gNetGame = &net;
    gGamePaused = 1;   // the host paused the network game
    MainPauseMenu(kPauseMenuBuild);
    MainPauseMenu(kPauseMenuShow);
    ClickRow(kRowResume);
    EXPECT_EQ(gPauseMenuPage, kPageNone);
    EXPECT_TRUE(NothingBuilt());
    EXPECT_EQ(gGamePaused, 1);
    EXPECT_TRUE(net.requests.empty());
}

TEST_F(PauseMenuTest, OptionsAndBackLeadInAndOut)
{
    PauseOnMenu();
    ClickRow(kRowOptions);
    EXPECT_EQ(gPauseMenuPage, kPageOptions);
    EXPECT_EQ(ActiveRows(), (std::vector<int>{kRowGraphics, kRowAudio, kRowControls, kRowBack}));
    // The OPTIONS button is back to its normal state behind the page.
    EXPECT_EQ(gPauseMenuButtons[kRowOptions]->m_state, kControlNormal);
    ClickRow(kRowGraphics);
    EXPECT_EQ(gPauseMenuPage, kPageGraphics);
    EXPECT_EQ(ActiveRows(), (std::vector<int>{kRowBack}));
    ClickRow(kRowBack);
    EXPECT_EQ(gPauseMenuPage, kPageOptions);
    EXPECT_EQ(gGraphicsCarousel, nullptr);
    ClickRow(kRowBack);
    EXPECT_EQ(gPauseMenuPage, kPageMain);
    EXPECT_EQ(gPauseMenuButtons[kRowBack], nullptr);
    EXPECT_EQ(ActiveRows().size(), 7u);
    // BACK's Escape on the key-binding list does nothing where there is no way back.
    EXPECT_EQ(ToggleOptionsMenu(0, -1, -1), 1);
    EXPECT_EQ(gPauseMenuPage, kPageMain);
}

TEST_F(PauseMenuTest, ExitGameAsksAndYesLeavesTheProgramAfterTheAbortedMissionNoGoesBack)
{
    gHudView = 2;
    PauseOnMenu();
    ClickRow(kRowExitGame);
    ASSERT_EQ(gConfirmBoxOpen, 1);
    EXPECT_EQ(IsConfirmBoxOpen(), 1);
    EXPECT_STREQ(gConfirmText->m_pText, "ARE YOU SURE?");
    EXPECT_TRUE(ActiveRows().empty());   // the main page is hidden under the box
    EXPECT_EQ(gHudView, 2);               // the HUD's view setting stays the player's
    // The box: 24 units by a sixth of the screen, centred in the view; YES and NO at its foot.
    const DisplayMode& mode = gDisplayModes[1];
    const UiRect& box = gConfirmBox->m_rect;
    EXPECT_EQ(box.right - box.left + 1, 240);
    EXPECT_EQ(box.bottom - box.top + 1, 80);
    EXPECT_EQ(box.left, mode.m_viewLeft + (mode.m_viewRight - mode.m_viewLeft - 240) / 2);
    EXPECT_EQ(box.top, mode.m_viewTop + (mode.m_viewBottom - mode.m_viewTop - 80) / 2);
    EXPECT_EQ(gConfirmYes->m_rect.left, box.left + 20);
    EXPECT_EQ(gConfirmNo->m_rect.left, box.right - 20 - 60);
    EXPECT_EQ(gConfirmYes->m_rect.top, box.bottom - 20 - 10);
    EXPECT_EQ(gConfirmNo->m_rect.top, gConfirmYes->m_rect.top);

    ClickOn(gConfirmNo);
    EXPECT_EQ(gConfirmBoxOpen, 0);
    EXPECT_EQ(gConfirmYes, nullptr);
    EXPECT_EQ(gPauseMenuPage, kPageMain);
    EXPECT_EQ(ActiveRows().size(), 7u);
    EXPECT_EQ(gExitAfterMission, 0);
    EXPECT_TRUE(LocalTicks().empty());

    ClickRow(kRowExitGame);
    ClickOn(gConfirmYes);
    EXPECT_EQ(gExitAfterMission, 1);
    EXPECT_EQ(gGamePaused, 0);
    EXPECT_EQ(gPauseMenuPage, kPageNone);
    EXPECT_TRUE(NothingBuilt());
    EXPECT_EQ(LocalTicks(), (std::vector<uint8_t>{PLAYER_QUIT_GAME}));
}

TEST_F(PauseMenuTest, ExitMissionInAPausedNetworkGameAsksTheNetworkToResumeAndAbort)
{
    ResumeRequests net;
    gIsMultiplayer = 1;
    gNetGame = &net;
    for (bool paused : {true, false}) {
        gGamePaused = paused;
        MainPauseMenu(kPauseMenuBuild);
        MainPauseMenu(kPauseMenuShow);
        ClickRow(kRowExitMission);
        ClickOn(gConfirmYes);
        EXPECT_EQ(gPauseMenuPage, kPageNone);
        EXPECT_TRUE(NothingBuilt());
        EXPECT_EQ(gExitAfterMission, 0);
        if (paused) {
            // Every machine resumes, then the local mission is aborted by the network game.
            EXPECT_EQ(net.requests, std::vector<int32_t>{1});
            EXPECT_TRUE(LocalTicks().empty());
        } else {
            EXPECT_EQ(LocalTicks(), (std::vector<uint8_t>{PLAYER_QUIT_GAME}));
        }
    }
}

TEST_F(PauseMenuTest, TheRefreshAfterAFallToSinglePlayerGivesTheMainPageItsSinglePlayerRows)
{
    gIsMultiplayer = 1;
    MainPauseMenu(kPauseMenuRefresh);   // no page: nothing
    EXPECT_TRUE(NothingBuilt());
    MainPauseMenu(kPauseMenuBuild);
    MainPauseMenu(kPauseMenuShow);
    gIsMultiplayer = 0;
    MainPauseMenu(kPauseMenuRefresh);
    EXPECT_EQ(gPauseMenuButtons[kRowAllies], nullptr);
    EXPECT_EQ(ActiveRows(), (std::vector<int>{kRowLoad, kRowSave, kRowOptions, kRowResume, kRowExitMission,
                                              kRowExitGame, kRowBriefing}));
    // Behind a page the new rows wait, inactive, for the main page to show again.
    ClickRow(kRowOptions);
    MainPauseMenu(kPauseMenuRefresh);
    EXPECT_EQ(ActiveRows(), (std::vector<int>{kRowGraphics, kRowAudio, kRowControls, kRowBack}));
    PopPauseMenus();
    EXPECT_EQ(gPauseMenuPage, kPageNone);
    EXPECT_TRUE(NothingBuilt());
    PopPauseMenus();   // nothing open: nothing to do
    EXPECT_EQ(gPauseMenuPage, kPageNone);
}

TEST_F(PauseMenuTest, AFrameDrawsThePanelItsRowsAndTheBox)
{
    PauseOnMenu();
    ClearBackBuffer(7);
    DrawPauseMenu();
    const PauseMenuLayout& l = PauseLayout();
    // The grid in colour 100 every unit on black, the rows' frames, nothing outside the panel.
    EXPECT_EQ(BackPixel(l.left, l.top), 100);
    EXPECT_EQ(BackPixel(l.left + l.unit, l.top + 3), 100);
    EXPECT_EQ(BackPixel(l.left + 3, l.top + 3), 0);
    const TextButton* load = gPauseMenuButtons[kRowLoad];
    EXPECT_NE(BackPixel(load->m_rect.left, load->m_rect.top + 5), 0);
    EXPECT_NE(BackPixel(load->m_rect.left, load->m_rect.top + 5), 100);
    EXPECT_EQ(BackPixel(l.left - 20, l.bottom + 20), 7);
    ClickRow(kRowExitMission);
    ClearBackBuffer(7);
    DrawPauseMenu();
    const UiRect& box = gConfirmBox->m_rect;
    EXPECT_EQ(BackPixel(box.left, (box.top + box.bottom) / 2), 246);   // its outline
    EXPECT_EQ(BackPixel(box.left + 5, box.top + 5), 0);
}

}  // namespace
