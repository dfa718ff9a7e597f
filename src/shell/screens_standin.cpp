// STAND-IN until the campaign, research, support, codex and debriefing screens and the
// credits are built.
#include "shell/screens.h"

#include "platform/textutil.h"
#include "shell/callbacks.h"
#include "shell/screentable.h"
#include "shell/shell.h"
#include "shell/shellmenus.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/text.h"
#include "ui/textlabel.h"
#include "world/sides/missionend.h"

CodexScreen* gCodexScreen = nullptr;
DebriefScreen* gDebriefScreen = nullptr;

namespace {

template <typename T>
void Make(T*& object, int build)
{
    if (!object) {
        object = new T;
        if (object && build)
            object->Build();
    }
}

template <typename T>
void Free(T*& object)
{
    delete object;
    object = nullptr;
}

}  // namespace

void CreateScreenObjects(int build)
{
    if (!gCampaignScreen)
        gCampaignScreen = new CampaignScreen;
    if (!gResearchScreen)
        gResearchScreen = new ResearchScreen;
    Make(gCodexScreen, build);
    if (!gSupportScreen)
        gSupportScreen = new SupportScreen;
}

void DeleteScreenObjects()
{
    Free(gDebriefScreen);
    delete gCampaignScreen;
    gCampaignScreen = nullptr;
    delete gResearchScreen;
    gResearchScreen = nullptr;
    Free(gCodexScreen);
    delete gSupportScreen;
    gSupportScreen = nullptr;
}

int32_t ScreenNotBuilt(ShellMenus*) { return 1; }

DebriefScreen::~DebriefScreen() { Leave(); }

void DebriefScreen::Enter()
{
    SetPaletteFromBitmap(kShellPalette);
    RebuildTextBlendTable(256, kTextBlendTarget, 0, 0);
    if (!m_pEndText) {
        const uint8_t colour = 246, none = 254;
        const int32_t centre = -1;
        m_pEndText = new TextLabel(gMissionEndText, &colour, 1, 540, 40, &centre, &centre, &none);
        if (m_pEndText)
            m_pEndText->MoveTo(50, 200, 30);
    }
    if (!m_pContinue) {
        const uint8_t frame = 245;
        m_pContinue = new TextButton(893, 1, "CONTINUE", 6, 110, 20, -1, -1, DebriefContinue, 0, nullptr, 0, nullptr);
        if (m_pContinue) {
            m_pContinue->MoveTo(265, 420, 30);
            m_pContinue->SetFrame(&frame);
            m_pContinue->SetSounds(77, 78, 0);
        }
    }
    if (m_pEndText)
        m_pEndText->Show();
    ShowActive(m_pContinue);
}

void DebriefScreen::Leave()
{
    delete m_pEndText;
    m_pEndText = nullptr;
    delete m_pContinue;
    m_pContinue = nullptr;
}

int DebriefScreen::OnBack()
{
    // The object lives only while the debriefing is shown.
    if (!m_pContinue || !m_pContinue->m_visible)
        return 0;
    const UiRect& r = m_pContinue->m_rect;
    const int32_t x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    m_pContinue->OnLButtonDown(x, y, 0, 0);
    m_pContinue->OnLButtonUp(x, y, 0, 0);
    return 1;
}

int32_t ShellMenus::EnterDebrief(ShellMenus*)
{
    if (!gDebriefScreen)
        gDebriefScreen = new DebriefScreen;
    if (gDebriefScreen)
        gDebriefScreen->Enter();
    return 1;
}

int32_t ShellMenus::LeaveDebrief(ShellMenus*)
{
    delete gDebriefScreen;
    gDebriefScreen = nullptr;
    return 1;
}

// ---- the credits' step that the menus' callbacks call: nothing yet

int ShellMenus::ScrollCredits(int32_t) { return 1; }
