// STAND-IN until the main menu and its sub-menus are built: the title, the column of SOLO,
// MULTI, CODEX and OPTIONS and the EXIT side button, entering the main menu (the CD music
// started, without its fade) with its build-up, and the SOLO sub-menu, whose training and demo entries name
// their level and start it in a fresh local session. MULTI, CODEX and the SOLO menu's last
// two entries only sound.
#include "mission/carrystate.h"
#include "net/session.h"
#include "platform/stringtable.h"
#include "platform/textutil.h"
#include "shell/callbacks.h"
#include "shell/msgbox.h"
#include "shell/screentable.h"
#include "shell/shell.h"
#include "shell/shellmenus.h"
#include "sound/cdaudio.h"
#include "sound/soundman.h"
#include "ui/button.h"
#include "ui/display.h"
#include "ui/image.h"
#include "ui/imagewidget.h"
#include "ui/text.h"
#include "ui/uidispatch.h"

#include <cstring>

namespace {

constexpr int32_t kMenuGroup = 80;
constexpr uint8_t kFrameColour = 245;
// The menu rows (left, top), the side button's place and the sub-screen panel's left.
constexpr int32_t kMenuRows[4][2] = {{95, 150}, {95, 240}, {95, 325}, {95, 410}};
constexpr int32_t kSideButtonX = 598, kSideButtonY = 240;
constexpr int32_t kPanelLeft = 355, kPanelWidth = 220, kRowHeight = 40;

void Decorate(Button* b)
{
    b->SetFrame(&kFrameColour);
    b->SetSounds(77, 78, 0);
}

int32_t SoloMenuButton(UiObject*, int32_t, uint32_t)
{
    if (gSoundMan) {
        float centre = 0.5f;
        gSoundMan->PlayPannedSound(78, &centre);
    }
    if (gShellRoot && gShellRoot->m_current == kScreenCampaignMap) {
        const int width = 200, height = 120;
        if (!ShellMessageBoxYesNo("Exit before save?", &width, &height))
            return 1;
    }
    RequestScreen(kScreenSoloMenu);
    return 1;
}

// The training and demo entries: the level and a fresh local session, then the start.
int32_t StartSoloLevel(UiObject*, int32_t, uint32_t which)
{
    if (!gPlayerName[0])
        CopyString(gPlayerName, "PLAYER", kPlayerNameSize);
    CopyString(gLevelFileName, which == 0 ? "training1.lfl" : "demo.lfl", kLevelFileNameSize);
    EndLocalSession();
    ClearCampaignCarryState();
    BeginLocalSession();
    RequestScreen(kScreenStartGame);
    return 1;
}

}  // namespace

void ShellMenus::SetTitleText(const char* text)
{
    if (m_pTitleButton) {
        const int32_t centre = -1;
        m_pTitleButton->SetTextCentred(text, &centre, &centre);
    }
}

void ShellMenus::CreateMainMenu(int32_t)
{
    if (m_pMenuButtons[0])
        return;
    m_pTitleButton = new RadioButton(80, kMenuGroup, 2, kMainMenuTitle, 6, 200, 60, -1, -1, nullptr, 0, nullptr, 0,
                                     nullptr);
    m_pTitleButton->MoveTo(160, 35, 10);
    Decorate(m_pTitleButton);
    const char* labels[4] = {"SOLO", "MULTI", "CODEX", "OPTIONS"};
    ControlCallback actions[4] = {SoloMenuButton, PlayDeniedSound, PlayDeniedSound, OpenOptions};
    for (int i = 0; i < 4; ++i) {
        m_pMenuButtons[i] = new RadioButton(81 + i, kMenuGroup, 2, labels[i], 6, 155, 30, -1, -1, actions[i], 0,
                                            nullptr, 0, nullptr);
        m_pMenuButtons[i]->MoveTo(kMenuRows[i][0] + 10, kMenuRows[i][1] + 5, 10);
        Decorate(m_pMenuButtons[i]);
    }
    // Hidden, as the rest of what is built before the main menu shows.
    MakeExitButton();
}

void ShellMenus::MakeExitButton()
{
    delete m_pSideButton;
    // E and X on two lines at (10, 5), I at (13, 31), T at (10, 45).
    m_pSideButton = new RadioButton(85, kMenuGroup, 1, "\v10,5\vE\nX\n\v13,31\vI\v10,45\vT", 6, 30, 60, -1, -1,
                                    ExitToSlides, 0, nullptr, 0, nullptr);
    m_pSideButton->MoveTo(kSideButtonX, kSideButtonY, 10);
    Decorate(m_pSideButton);
}

void ShellMenus::CreateExitButton()
{
    MakeExitButton();
    const int32_t current = gShellRoot ? gShellRoot->m_current : -1;
    const int32_t previous = gShellRoot ? gShellRoot->m_previous : -1;
    if (current != kScreenMainMenu && previous != kScreenCampaignMap && previous != 61 && previous != kScreenControls)
        ShowActive(m_pSideButton);
}

void ShellMenus::ShowMenuColumn(int32_t withTitle)
{
    for (RadioButton* b : m_pMenuButtons)
        ShowActive(b);
    ShowActive(m_pSideButton);
    if (withTitle)
        ShowActive(m_pTitleButton);
    if (m_pTitleButton)
        m_pTitleButton->Deactivate();
    ShowActive(m_pLogoButton);
    if (gShellRoot && gShellRoot->m_current == kScreenSoloMenu)
        ShowSoloEntries();
}

void ShellMenus::HideMenuColumn(int32_t withTitle, int32_t withSide)
{
    for (RadioButton* b : m_pMenuButtons)
        HideInactive(b);
    if (withTitle) {
        HideInactive(m_pTitleButton);
        HideInactive(m_pLogoButton);
    }
    if (withSide)
        HideInactive(m_pSideButton);
}

void ShellMenus::ShowSoloEntries()
{
    for (TextButton* b : m_pSoloEntries)
        ShowActive(b);
    if (m_pMenuButtons[0])
        m_pMenuButtons[0]->Check();
}

void ShellMenus::HideSoloEntries()
{
    for (TextButton* b : m_pSoloEntries)
        HideInactive(b);
}

int32_t ShellMenus::EnterMainMenu(ShellMenus* menus)
{
    if (!menus)
        return 1;
    const int32_t previous = gShellRoot ? gShellRoot->m_previous : -1;
    if (previous == 19 || previous == 22 || previous == 88 || previous == 25 || previous == 37) {
        menus->CreateExitButton();
        ShowActive(menus->m_pSideButton);
        menus->SetTitleText(kMainMenuTitle);
        return 1;
    }
    SetPaletteFromBitmap(kShellPalette);
    RebuildTextBlendTable(256, kTextBlendTarget, 0, 0);
    if (menus->m_pBackground)
        menus->m_pBackground->Show();
    if (!gCdAudio || previous == kScreenTitle || previous == kScreenIntro || previous == kScreenStartup)
        StartCdAudio(0);
    ShowArrowCursor();
    HideInactive(menus->m_pTitleButton);
    menus->HideMenuColumn(0, 1);
    HideInactive(menus->m_pLogoButton);
    if (gUiDispatcher)
        gUiDispatcher->AddTimer(MenuBuildTimer, 0);
    menus->CreateExitButton();
    menus->SetTitleText(kMainMenuTitle);
    return 1;
}

int32_t ShellMenus::EnterSoloMenu(ShellMenus* menus)
{
    if (!menus)
        return 1;
    if (menus->m_pSoloEntries[0]) {
        menus->ShowSoloEntries();
        return 1;
    }
    const int strings[4] = {27, 28, 30, 31};
    for (int i = 0; i < 4; ++i) {
        ControlCallback action = i < 2 ? StartSoloLevel : PlayDeniedSound;
        auto* entry = new TextButton(-1, 2, ShellString(strings[i]), 6, kPanelWidth - 10, kRowHeight - 10, -1, -1,
                                     action, uint32_t(i), nullptr, 0, nullptr);
        entry->MoveTo(kPanelLeft + 5, kMenuRows[i][1] + 5, 10);
        Decorate(entry);
        menus->m_pSoloEntries[i] = entry;
    }
    menus->ShowSoloEntries();
    return 1;
}

int32_t ShellMenus::LeaveSoloMenu(ShellMenus* menus)
{
    if (menus)
        menus->HideSoloEntries();
    return 1;
}
