// The front end's bitmap and TrueType fonts.
#include "ui/shellfonts.h"

#include "host/hosttext.h"
#include "host/hostwindow.h"
#include "platform/debuglog.h"
#include "platform/startupflags.h"
#include "ui/charset.h"
#include "ui/display.h"

// Turns fixed tables of font files and faces into two shared arrays of ready fonts, filled by
// table index. InitShellFonts adds the font files before it makes any font, then loads the bitmap
// fonts. The getters hand out pointers the arrays still own, so a caller must not keep one past
// FreeShellFonts or a second InitShellFonts.
const char* const kShellCharSetFiles[kShellCharSetCount] = {"fonts\\nasal8.cst", "fonts\\system12.cst",
                                                            "fonts\\nasal14.cst"};
const char* const kShellFontFiles[2] = {"fonts\\lauclp__.ttf", "fonts\\neuropol.ttf"};
const GdiFontDesc kGdiFonts[kGdiFontCount] = {
    {"Arial", -9, 400},    {"Arial", -10, 400},        {"Neuropol", -9, 400},       {"Neuropol", -12, 700},
    {"Neuropol", -14, 400}, {"Lauck Linear", -15, 700}, {"Lauck Linear", -50, 700},
};
CharSet* gShellCharSets[kShellCharSetCount] = {};
HostFont* gGdiFonts[kGdiFontCount] = {};

void InitShellFonts()
{
    bool added = false;
    for (const char* file : kShellFontFiles)
        if (HostAddFontResource(file))
            added = true;
        else
            DebugLog("Could not add the font file %s\n", file);
    // One message after the loop covers both files, and none goes out when neither was added.
    if (added)
        if (HostWindow* window = HostGetMainWindow())
            HostSendMessage(window, WM_FONTCHANGE, 0, 0);
    for (int i = 0; i < kGdiFontCount; ++i) {
        // A repeated call replaces the earlier font instead of leaking it.
        HostDeleteFont(gGdiFonts[i]);
        gGdiFonts[i] = HostCreateFont(kGdiFonts[i].height, kGdiFonts[i].weight, kGdiFonts[i].face);
    }
    for (int i = 0; i < kShellCharSetCount; ++i) {
        if (!gShellCharSets[i])
            gShellCharSets[i] = new CharSet;
        // A failed load is logged but the object stays in the array, so a non-null GetCharSet
        // result does not prove that the font loaded.
        if (gShellCharSets[i] && !gShellCharSets[i]->Load(kShellCharSetFiles[i]))
            DebugLog("Could not load the font %s\n", kShellCharSetFiles[i]);
    }
    // The system's cursor is always the standard arrow here; nothing to restore.
    SetShellFontsReady();
}

void FreeShellFonts()
{
    // Looping by reference clears the array entries themselves, so the getters return null
    // afterwards.
    for (CharSet*& font : gShellCharSets) {
        delete font;
        font = nullptr;
    }
    for (HostFont*& font : gGdiFonts) {
        HostDeleteFont(font);
        font = nullptr;
    }
}

CharSet* GetCharSet(int index) { return index >= 0 && index < kShellCharSetCount ? gShellCharSets[index] : nullptr; }

HostFont* GetGdiFont(int index) { return index >= 0 && index < kGdiFontCount ? gGdiFonts[index] : nullptr; }

HostWindow* GetShellWindow() { return gMainWindow; }
