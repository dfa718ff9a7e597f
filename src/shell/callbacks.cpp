// The front end's callbacks.
#include "shell/callbacks.h"

#include "net/session.h"
#include "shell/profile.h"
#include "shell/screentable.h"
#include "shell/shellmenus.h"
#include "sound/cdaudio.h"
#include "sound/soundman.h"
#include "ui/control.h"
#include "ui/display.h"
#include "ui/slider.h"
#include "ui/uidispatch.h"

int32_t MainMenuTitleClicked(UiObject*, int32_t, uint32_t)
{
    RequestScreen(kScreenIntro);
    return 1;
}

int32_t OpenOptions(UiObject*, int32_t, uint32_t)
{
    RequestScreen(kScreenOptions);
    return 1;
}

int32_t OpenCustomize(UiObject*, int32_t, uint32_t)
{
    RequestScreen(kScreenCustomize);
    return 1;
}

int32_t ExitToSlides(UiObject*, int32_t, uint32_t)
{
    RequestScreen(kScreenSlides);
    return 1;
}

int32_t DebriefContinue(UiObject*, int32_t, uint32_t)
{
    const int32_t screen = gDebriefReturnScreen;
    if (screen == 43 || screen == 49)
        ResetSessionPlayers();
    RequestScreen(screen == 37 || screen == 88 ? kScreenMainMenu : screen);
    return 1;
}

int32_t PlayDeniedSound(UiObject* sender, int32_t, uint32_t)
{
    if (!gSoundMan)
        return 1;
    const auto* button = static_cast<const Widget*>(sender);
    const int32_t width = gDisplayModes[gCurrentDisplayMode].m_width;
    if (button && width > 0) {
        float pan = float(button->m_rect.left + (button->m_rect.right - button->m_rect.left) / 2) / float(width);
        gSoundMan->PlayPannedSound(47, &pan);
    } else {
        float centre = 0.5f;
        gSoundMan->PlayPannedSound(47, &centre);
    }
    return 1;
}

namespace {

// A slider's value as a mixer volume.
uint32_t SliderVolume(const Slider* slider, float position)
{
    float value = slider && slider->m_orientation != kSliderHorizontal ? 1.0f - position : position;
    return uint32_t(value * 65535.0f);
}

}  // namespace

int32_t OnCdVolumeSlider(Slider* slider, uint32_t, float* position)
{
    const uint32_t v = SliderVolume(slider, *position);
    SetCdVolume(uint16_t(v));
    if (gProfile)
        gProfile->cdVolume = int32_t(v & 0xFFFF);
    return 1;
}

int32_t CdSliderInGame(Slider* slider, uint32_t parameter, float* position)
{
    return gShellMenus ? 1 : OnCdVolumeSlider(slider, parameter, position);
}

int32_t OnFxVolumeSlider(Slider* slider, uint32_t, float* position)
{
    const uint32_t v = SliderVolume(slider, *position);
    SetWaveVolume(uint16_t(v));
    if (gProfile)
        gProfile->fxVolume = int32_t(v & 0xFFFF);
    return 1;
}

int32_t FxSliderDrag(Slider* slider, uint32_t parameter, float* position)
{
    return OnFxVolumeSlider(slider, parameter, position);
}

int32_t RequestScreenParam(UiObject*, int32_t, uint32_t parameter)
{
    RequestScreen(int32_t(parameter));
    return 1;
}

int32_t AutoAdvanceTimer(int32_t, int32_t, uint32_t data)
{
    if (gUiDispatcher)
        gUiDispatcher->RemoveTimer(AutoAdvanceTimer);
    RequestScreen(int32_t(data));
    return 1;
}

int32_t EndVideoScreen(int32_t code, int32_t flags, uint32_t data)
{
    // The notice that keys now go elsewhere is no key.
    if (code == 0 && flags == -1)
        return 1;
    if (gUiDispatcher)
        gUiDispatcher->RemoveTimer(AutoAdvanceTimer);
    RequestScreen(int32_t(data));
    return 1;
}

int32_t MenuBuildTimer(int32_t, int32_t, uint32_t)
{
    if (gUiDispatcher)
        gUiDispatcher->RemoveTimer(MenuBuildTimer);
    if (gShellMenus)
        gShellMenus->StepMenuBuild();
    return 1;
}

int32_t EndMenuSlideIn(AnimWidget*, int32_t, int32_t)
{
    if (gShellMenus)
        gShellMenus->StartMenuPulses();
    return 1;
}

int32_t ShowMenuColumnCallback(AnimWidget*, int32_t, int32_t)
{
    if (gShellMenus)
        gShellMenus->ShowMenuColumn(1);
    return 1;
}
