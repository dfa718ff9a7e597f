// The front end's fonts: three bitmap fonts ("fonts\nasal8.cst", "fonts\system12.cst",
// "fonts\nasal14.cst") and seven TrueType fonts by face name, made when the front end
// starts; with the game's two font files added first.
#pragma once
#include <cstdint>

class CharSet;
struct HostFont;
struct HostWindow;

constexpr int kShellCharSetCount = 3;
constexpr int kGdiFontCount = 7;

struct GdiFontDesc {
    const char* face;
    int32_t height;   // negative: the character height
    int32_t weight;
};

extern const char* const kShellCharSetFiles[kShellCharSetCount];
extern const char* const kShellFontFiles[2];            // "fonts\lauclp__.ttf", "fonts\neuropol.ttf"
extern const GdiFontDesc kGdiFonts[kGdiFontCount];
extern CharSet* gShellCharSets[kShellCharSetCount];
extern HostFont* gGdiFonts[kGdiFontCount];

void InitShellFonts();
// Frees the bitmap fonts and deletes the TrueType fonts; the font files stay added.
void FreeShellFonts();
// Null outside 0-2 (or before InitShellFonts).
CharSet* GetCharSet(int index);
// Null outside 0-6 (or when the face could not be made).
HostFont* GetGdiFont(int index);
// The main window, for measuring text of the widgets.
HostWindow* GetShellWindow();
