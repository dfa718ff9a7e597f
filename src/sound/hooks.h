// What the sound manager asks of the game (platform/hooks.h says how the hooks are
// installed; the multiplayer flag and the current camera, the listener, are there too).
#pragma once

struct SoundHooks {
    // A replayed broadcast message brings the banner's time back to that of the last
    // billboard message (SetBannerTime with gLastBillboardTime; player/msglog.cpp).
    void (*SetBannerTime)();
    // Whether surround sounds are loaded for the surround positioner: the profile's switch,
    // on while there is no profile (gProfile; shell/profile.cpp).
    int (*UseSurround)();
};
extern SoundHooks gSoundHooks;
