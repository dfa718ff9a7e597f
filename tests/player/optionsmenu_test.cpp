// The graphics, audio and controls pages: options applied at once, the CD page's label,
// buttons and wait, and the key bindings in a panel widened to their list, the key map
// written on every close.
#include "pausefixture.h"

#include "render/graphicsoptions.h"
#include "shell/optionslist.h"
#include "sound/cdaudio.h"
#include "ui/hooks.h"
#include "ui/keybindlist.h"
#include "ui/scrolllist.h"
#include "ui/spinbox.h"

#include <filesystem>

namespace {

class OptionsPageTest : public PauseMenuTest {
protected:
    void SetUp() override
    {
        PauseMenuTest::SetUp();
        SetDefaultGraphicsOptions();
        PauseOnMenu();
        ClickRow(kRowOptions);
    }
    void TearDown() override
    {
        SetDefaultGraphicsOptions();
        SetDrawSky(1);
        PauseMenuTest::TearDown();
    }
    // The graphics page's box of an option row.
    static SpinBox* Box(int row)
    {
        for (Control* c = gGraphicsCarousel ? gGraphicsCarousel->m_pFirstItem : nullptr; c; c = c->m_pNextItem)
            if (c->m_id == kOptionBoxIdBase + row)
                return static_cast<SpinBox*>(c);
        return nullptr;
    }
    static void Step(int row, int direction)
    {
        SpinBox* box = Box(row);
        ASSERT_NE(box, nullptr) << row;
        box->Step(direction);
    }
    std::string KeyMapPath() const { return m_sound.Folder() + "/fonts/keymap.cfg"; }
};

TEST_F(OptionsPageTest, GraphicsOptionsTakeEffectAtOnce)
{
    ClickRow(kRowGraphics);
    ASSERT_NE(gGraphicsCarousel, nullptr);
    EXPECT_EQ(gGraphicsCarousel->m_id, kGraphicsCarouselId);
    EXPECT_EQ(gGraphicsCarousel->m_rect.left, PauseLayout().left + (PauseLayout().Width() - 90) / 2);
    EXPECT_EQ(gGraphicsCarousel->m_rect.top, PauseLayout().top + 30);
    // The arrows beside it scroll it (command 1011 to widget 530).
    EXPECT_EQ(gGraphicsArrows[0]->m_rect.left, gGraphicsCarousel->m_rect.left - 5 - gGraphicsArrows[0]->GetWidth());
    EXPECT_EQ(gGraphicsArrows[1]->m_rect.left, gGraphicsCarousel->m_rect.right + 5);
    EXPECT_EQ(gGraphicsArrows[1]->m_releaseCommand, kCmdScrollAcross);
    EXPECT_EQ(gGraphicsArrows[1]->m_releaseParameter, uint32_t(-1));

    gProfile->graphicsOptions[8] = 1;
    SetDrawSky(1);
    gProfile->detailPercent = 100;
    SetGraphicsOption(kGraphicsOptionViewSize, 100);
    Step(9, -1);   // SKY off: no sky from the next frame
    EXPECT_EQ(gProfile->graphicsOptions[8], 0);
    EXPECT_EQ(gSkyOption, 0);
    EXPECT_EQ(gDrawSky, 0);
    for (int i = 0; i < 6; ++i)
        Step(7, -1);   // SCREEN SIZE down to 40 (its lowest)
    EXPECT_EQ(gProfile->detailPercent, 40);
    EXPECT_FLOAT_EQ(gViewSize, 0.4f);
    for (int i = 0; i < 6; ++i)
        Step(7, 1);
    EXPECT_FLOAT_EQ(gViewSize, 1.0f);
    // The switches each with their game option: DYNAMIC LIGHTING 6, LASER GLOW 9, SHADOWS 10, DEBRIS 12.
    const int rows[] = {4, 5, 10, 11}, options[] = {6, 9, 10, 12};
    for (int i = 0; i < 4; ++i) {
        int32_t& value = gProfile->graphicsOptions[options[i]];
        for (int32_t wanted : {1, 0}) {
            value = 1 - wanted;
            SetGraphicsOption(options[i], value);
            Step(rows[i], wanted ? 1 : -1);
            EXPECT_EQ(value, wanted) << rows[i];
            EXPECT_EQ(GetGraphicsOption(options[i]), wanted) << rows[i];
        }
    }
    // TEXTURES HIGH RES and Z-BUFFER EXPLOSIONS change only the profile's value.
    const int32_t textures = gHiResTextures, zbuffer = gZBufferExplosions;
    gProfile->graphicsOptions[2] = 0;
    gProfile->graphicsOptions[14] = 0;
    Step(3, 1);
    Step(6, 1);
    EXPECT_EQ(gProfile->graphicsOptions[2], 1);
    EXPECT_EQ(gProfile->graphicsOptions[14], 1);
    EXPECT_EQ(gHiResTextures, textures);
    EXPECT_EQ(gZBufferExplosions, zbuffer);
}

TEST_F(OptionsPageTest, TheAudioPageShowsTheCdStateAndWaitsForADiscWhileItIsOpen)
{
    ASSERT_EQ(gCdWaitRun, 0);
    ClickRow(kRowAudio);
    EXPECT_EQ(gPauseMenuPage, kPageAudio);
    ASSERT_NE(gPauseCdTrackLabel, nullptr);
    EXPECT_STREQ(gPauseCdTrackLabel->m_pLines[0], "--");   // no disc ready
    EXPECT_EQ(gCdWaitRun, 1);   // the wait for a disc runs while the page is open
    // Without a CD player the loop-track button shows pressed; the controls take clicks.
    EXPECT_EQ(gCdModeButtons[1]->m_checked, 1u);
    EXPECT_EQ(gCdModeButtons[0]->m_checked, 0u);
    const Control* controls[] = {gCdModeButtons[0], gCdModeButtons[2], gCdVolumeSlider,
                                 gFxVolumeSlider,   gCdTrackArrows[0], gCdTrackArrows[1]};
    for (const Control* c : controls)
        EXPECT_EQ(c->m_registered, 1u);
    EXPECT_EQ(ActiveRows(), (std::vector<int>{kRowBack}));
    // Its place in the panel: the track label by the panel's corner, the volumes below.
    const PauseMenuLayout& l = PauseLayout();
    EXPECT_EQ(gPauseCdTrackLabel->m_rect.left, l.left + 10);
    EXPECT_EQ(gPauseCdTrackLabel->m_rect.top, l.top + 20);
    EXPECT_EQ(gCdVolumeSlider->m_rect.top, l.top + 140);
    EXPECT_EQ(gFxVolumeSlider->m_rect.top, l.top + 170);
    EXPECT_EQ(gCdVolumeCaption->m_rect.top, 160);

    ClickRow(kRowBack);
    EXPECT_EQ(gPauseCdTrackLabel, nullptr);
    EXPECT_EQ(gCdWaitRun, 0);
    EXPECT_EQ(gCdWaitHandle, 0u);
    EXPECT_EQ(gUiDispatcher->RemoveTimer(UpdateCdTrackLabel), 0);   // the label's timer went too
}

TEST_F(OptionsPageTest, TheControlsPageWidensThePanelAtEveryModeAndWritesTheKeyMapOnEveryClose)
{
    struct Case {
        int mode;
        int32_t listLeft;   // the panel's new left edge
    };
    for (const Case& c : {Case{1, 629 - 301}, Case{4, 875 - 301}, Case{0, 310 - 301}}) {
        CloseAllPauseMenus();
        gCurrentDisplayMode = c.mode;
        PauseOnMenu();
        ClickRow(kRowOptions);
        const PauseMenuLayout& l = PauseLayout();
        std::filesystem::remove(KeyMapPath());
        ClickRow(kRowControls);
        EXPECT_EQ(gPauseMenuPage, kPageControls) << c.mode;
        EXPECT_EQ(gInputMode, kInputKeyCapture) << c.mode;
        ASSERT_NE(gControlsList, nullptr);
        EXPECT_EQ(gControlsList->m_rect.left, c.listLeft) << c.mode;
        EXPECT_EQ(gControlsList->GetWidth(), 301) << c.mode;
        EXPECT_EQ(gPausePanelGrid->m_drawn.left, c.listLeft) << c.mode;
        EXPECT_EQ(gPauseEmitterLeft->m_rect.left, c.listLeft - (c.mode == 0 ? 6 : 10)) << c.mode;
        // BACK and the mode button stand in the middle of the wider panel.
        const int32_t middle = (gPausePanelGrid->m_drawn.left + gPausePanelGrid->m_drawn.right) / 2;
        const TextButton* back = gPauseMenuButtons[kRowBack];
        EXPECT_NEAR((back->m_rect.left + back->m_rect.right) / 2, middle, 1) << c.mode;
        EXPECT_NEAR((gControlsModeButton->m_rect.left + gControlsModeButton->m_rect.right) / 2, middle, 1);
        EXPECT_EQ(gControlsModeButton->m_rect.top, gControlsList->m_rect.bottom + l.unit) << c.mode;
        EXPECT_STREQ(gControlsModeButton->m_pLines[0], "Joy Config");

        ClickRow(kRowBack);
        EXPECT_EQ(gPauseMenuPage, kPageOptions) << c.mode;
        EXPECT_EQ(gInputMode, kInputWraith) << c.mode;
        EXPECT_EQ(gControlsList, nullptr);
        EXPECT_EQ(gPausePanelGrid->m_drawn.left, l.left) << c.mode;
        EXPECT_EQ(gPausePanelGrid->m_drawn.right - gPausePanelGrid->m_drawn.left, l.Width()) << c.mode;
        EXPECT_EQ(gPauseMenuButtons[kRowBack]->m_rect.left, l.left + l.unit) << c.mode;
        EXPECT_TRUE(std::filesystem::exists(KeyMapPath())) << c.mode;   // written, though nothing changed
    }
    // Closing every page writes it too, the controls page never built.
    std::filesystem::remove(KeyMapPath());
    CloseAllPauseMenus();
    EXPECT_TRUE(std::filesystem::exists(KeyMapPath()));
}

TEST_F(OptionsPageTest, EscapeOnTheBindingListGoesBackAndTheModeButtonSwitchesTheLabel)
{
    ClickRow(kRowControls);
    // A key rebinds the row under the cursor; Escape there leads back to the options page.
    gControlsList->SetHoverItem(gControlsList->GetItem(0));
    UpdateControlsModeLabel();
    EXPECT_STREQ(gControlsModeButton->m_pLines[0], "Joy Config");
    ClickOn(gControlsModeButton);
    EXPECT_EQ(gKeyConfigMode, 0);
    EXPECT_STREQ(gControlsModeButton->m_pLines[0], "Key Config");
    // In the joystick view a joystick button binds the row under the cursor.
    const uint32_t row = static_cast<Button*>(gControlsList->GetItem(0))->m_releaseParameter;
    gControlsList->SetHoverItem(gControlsList->GetItem(0));
    PassButtonToKeyBindingList(3);
    EXPECT_EQ(gKeyMapHooks.RowKey(row), 3);
    ClickOn(gControlsModeButton);
    EXPECT_EQ(gKeyConfigMode, 1);
    gControlsList->SetHoverItem(gControlsList->GetItem(0));
    HandleKeyEvent(HostInputRecord{kEscapeKey, HOST_INPUT_PRESSED, 0, 0});
    EXPECT_EQ(gPauseMenuPage, kPageOptions);
    EXPECT_EQ(gControlsList, nullptr);
    UpdateControlsModeLabel();   // the page is gone: nothing to change
    PassButtonToKeyBindingList(3);
    EXPECT_EQ(gPauseMenuPage, kPageOptions);
}

}  // namespace
