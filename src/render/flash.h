// Palette flashes and fades. A flash (red when the player's tank is hit, white on
// power-ups and some impacts) steps the display palette from level 3 down to the level
// palette on the mission clock, 64 ms a level; a fade darkens or brightens a palette over
// a duration on the system clock, reaching black halfway.
#pragma once
#include <cstdint>

struct HostColour;
struct HostPalette;

constexpr int kFlashLevels = 4;

// Levels 0-3 of each kind, 256 entries each; level 0 is the level palette itself.
extern HostColour* gRedFlashPalettes[kFlashLevels];
extern HostColour* gWhiteFlashPalettes[kFlashLevels];
extern int32_t gFlashLevel;   // 0: no flash running
extern int32_t gFlashKind;    // 0 red, 1 white
extern uint32_t gFlashStep;   // the last 32 ms step of the mission clock seen

// From the display palette; 0 when it cannot be read or a palette cannot be allocated
// (then none is left allocated).
int BuildFlashPalettes();
void FreeFlashPalettes();
void StartRedFlash();
void StartWhiteFlash();
// Once per frame, after the flip.
void UpdatePaletteFlash();
// Ends a flash and puts the level palette back.
void StopPaletteFlash();

// direction -1 fades out to black, anything else fades in from it; source holds the 256
// entries the fade starts from (out) or ends at (in).
void SetPaletteFade(HostPalette* palette, int32_t durationMs, int32_t direction,
                    const HostColour* source);
// One step: 1 while the fade runs, 0 once its time is up (the palette untouched then).
int RunPaletteFade();
