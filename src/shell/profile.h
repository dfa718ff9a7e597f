// The player profile: the front end's settings kept between runs (the player's name, the
// last chosen level, the graphics options, the surround switch, the HUD view, the mouse and
// input settings, the CD and effects volumes and the difficulty), in memory as gProfile
// from the start screen to the quit screen and on disk as "fonts\settings.cfg".
//
// The file, little-endian, no header: graphics options 0, 2, 3, 4, 5, 6, surround, options
// 7 to 13, then three strings (name, last level, extra text: a 32-bit length and that many
// bytes, length 0 for none), then option 14, the detail percent (option 1), hudView,
// reserved1, reserved2, flipMouse, mouseAcceleration and mouseSensitivity (floats), the
// input layout, the CD and effects volumes, the difficulty and option 15; 4 bytes each.
#pragma once
#include <cstddef>
#include <cstdint>
#include "platform/newnew.h"

constexpr const char* kProfileFile = "fonts\\settings.cfg";
// A string longer than this in the file is taken as the file's end.
constexpr uint32_t kProfileLongestString = 255;

struct PlayerProfile : PoolObject {
    PlayerProfile() = default;
    ~PlayerProfile();
    PlayerProfile(const PlayerProfile&) = delete;
    PlayerProfile& operator=(const PlayerProfile&) = delete;

    // Reads kProfileFile and applies what it holds; the defaults when it is missing. 1.
    int Read();
    // The reading of Read over the file's bytes; data null is the missing file.
    int ReadFromBuffer(const uint8_t* data, size_t size);
    // Writes kProfileFile through a temporary file renamed over it; 1 (also when the file
    // cannot be written: the settings are then lost).
    int Write();
    // The bytes Write puts in the file.
    size_t Serialise(uint8_t* out, size_t capacity) const;
    // Replaces the last level with a copy of text.
    void SetLastLevel(const char* text);
    // Frees the three texts.
    void FreeStrings();

    char* name = nullptr;
    char* lastLevel = nullptr;
    int32_t graphicsOptions[16] = {};   // by option number; option 1 is detailPercent
    int32_t surround = 0;               // 1: positioned sounds use the surround positioner
    int32_t detailPercent = 0;
    int32_t hudView = 1;
    int32_t reserved1 = 0;
    int32_t reserved2 = 0;
    int32_t flipMouse = 0;
    float mouseSensitivity = 0.5f;
    float mouseAcceleration = 0.25f;
    int32_t inputLayout = 1;            // 0 joystick, 1 gamepad, 2 the player's own map
    int32_t cdVolume = -1;              // 0..65535, -1: leave the mixer alone
    int32_t fxVolume = -1;
    int32_t difficulty = 1;
    char* extraText = nullptr;
    int32_t spare = 0;

private:
    // The values of a missing file, from the renderer's default graphics options.
    void SetDefaults();
    void Apply();
};

// The one profile, null before the start screen and after the quit screen.
extern PlayerProfile* gProfile;
// The upper limit of the graphics options list's HORIZON DISTANCE entry: 500 with the large
// memory pool, 250 otherwise; set by LoadProfile.
extern int32_t gHorizonDistanceLimit;

// Makes gProfile when there is none, reads it and takes its name as gPlayerName; 1.
int LoadProfile();
// Writes the profile under gPlayerName and destroys it; 0 when there is none.
int SaveProfile();
