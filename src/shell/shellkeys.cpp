// The front end's key handler, its ring of the last keys and the hidden commands.
#include "shell/shellkeys.h"

#include "host/hostdisplay.h"
#include "host/hostfile.h"
#include "host/hosttime.h"
#include "mission/carry.h"
#include "mission/level.h"
#include "net/setuptimer.h"
#include "platform/debuglog.h"
#include "player/hudmenu.h"
#include "render/flash.h"
#include "render/palette.h"
#include "shell/levellists.h"
#include "shell/screentable.h"
#include "shell/shell.h"
#include "shell/shellmenus.h"
#include "shell/techlist.h"
#include "sound/soundman.h"
#include "ui/display.h"
#include "ui/draw2d.h"
#include "ui/image.h"
#include "ui/textentry.h"
#include "ui/uidispatch.h"
#include "world/objects/objtype.h"
#include "world/objects/weapontable.h"
#include "world/sides/player.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <strings.h>

// Turns typed keys into hidden commands. ShellKeyHandler writes each key into a ring, unrolls the
// ring into a string and passes it to CheckShellCodes, which runs the first table entry whose word
// occurs in it. Text from the customize entry joins at the same point through CheckEnteredCode,
// without touching the ring's letters first. The commands work on shared state: the local player's
// campaign record, the level and weapon flags, the tank model's name and the display palette.
uint8_t gShellKeyRing[kShellKeyRingSize] = {};
int32_t gShellKeyRingPos = 0;
uint32_t gShellKeyRingTime = 0;
int32_t gShellShotCount = -1;
int32_t gAllLevels = 0;
int32_t gAllWeapons = 0;

namespace {

constexpr uint32_t kRingWindowMs = 3000;
constexpr uint32_t kPaletteFadeMs = 2000;
constexpr int kWeaponCycleNormal = 11, kWeaponCycleAll = 21;
// The upgrade entries of the carried record that the every-weapon code raises to 3.
constexpr int kTopUpgradeEntries[] = {22, 23, 24, 25, 26, 27, 28, 30, 46};

// The palette the fade-out started from, which the fades up return to.
HostColour sSavedPalette[256];

void PlaySound(int16_t id)
{
    if (gSoundMan) {
        float centre = 0.5f;
        gSoundMan->PlayPannedSound(id, &centre);
    }
}

// The filler is not zero, which would end the unrolled string early. It always stands before the
// typed keys, and no code word begins with 'a', so it cannot supply part of a match.
void FillRing() { memset(gShellKeyRing, 'a', sizeof gShellKeyRing); }

int32_t CurrentScreen() { return gShellRoot ? gShellRoot->m_current : -1; }

// The local player's carried record.
int32_t* CarriedRecord()
{
    // Without a local player, or with a slot of 8 or more, record 0 is used.
    const int slot = gLocalPlayer && gLocalPlayer->m_slot < 8 ? gLocalPlayer->m_slot : 0;
    return gCampaignPlayerRecords[slot].m_values;
}

void ToggleCarriedWeapon(int entry)
{
    int32_t& level = CarriedRecord()[entry];
    // Any value except 1 becomes 1, so an entry at 3 first drops to 1 and the next use makes it
    // -1.
    level = level == 1 ? -1 : 1;
}

void GiveTopWeapons()
{
    int32_t* record = CarriedRecord();
    // Levels count from 0, so a weapon with four levels gets 3. While gAllWeapons is set, weapons
    // not owned at the start are raised too.
    for (int w = 0; w < kWeaponCount; ++w)
        if (gAllWeapons || gWeaponTable[w].ownedAtStart)
            record[w] = gWeaponTable[w].levelCount - 1;
    for (int entry : kTopUpgradeEntries)
        record[entry] = 3;
    if (gUiDispatcher)
        gUiDispatcher->SendCommand(kTechListId, kCmdListNotify, 0);
    if (gShellMenus) {
        gShellMenus->ShowRatings(ComputeCampaignRating(), ComputeMissionDifficulty());
        gShellMenus->ShowTechCredits();
    }
    gOwnRecordChanged = 1;
}

void ToggleAllWeapons()
{
    gAllWeapons = gAllWeapons ? 0 : 1;
    gWeaponCycleCount = gAllWeapons ? kWeaponCycleAll : kWeaponCycleNormal;
    PlaySound(gAllWeapons ? 641 : 78);
}

// Runs a fade of the screen's palette to its end, the window queue drained meanwhile.
void RunFade(int32_t direction)
{
    HostPalette* palette = nullptr;
    if (!gPrimarySurface || HostGetSurfacePalette(gPrimarySurface, &palette) != HOST_S_OK)
        return;
    SetPaletteFade(palette, kPaletteFadeMs, direction, sSavedPalette);
    // Blocks the main loop until the fade ends; pumping keeps the window's messages moving
    // meanwhile.
    while (RunPaletteFade())
        PumpShellMessages();
    // Detaches the fade from the palette before the reference is given back, so that it keeps no
    // pointer to a released object.
    SetPaletteFade(nullptr, 0, direction, sSavedPalette);
    HostReleasePalette(palette);
}

void FadeUp()
{
    RunFade(1);
    // Sets the exact saved colours, even when RunFade returned early for want of a palette.
    WriteDisplayPalette(sSavedPalette);
}

// The first free number: one past the highest "shellsht<n>.tga" already in "scrshts".
int32_t FirstFreeShotNumber()
{
    // Gaps are not reused: files 3 and 7 give 8, and an empty folder gives 0. The digits must be
    // followed by ".tga" alone, so "shellsht12b.tga" is skipped. The INT_MAX tests keep n + 1
    // within 32 bits.
    int32_t next = 0;
    HostFindData found;
    HostFind* find = HostFindFirst("scrshts\\shellsht*.tga", &found);
    for (bool more = find != nullptr; more; more = HostFindNext(find, &found)) {
        const char* digits = found.name + strlen("shellsht");
        long long n = 0;
        const char* p = digits;
        while (isdigit(uint8_t(*p)) && n < INT_MAX)
            n = n * 10 + (*p++ - '0');
        if (p != digits && strcasecmp(p, ".tga") == 0 && n < INT_MAX && n + 1 > next)
            next = int32_t(n + 1);
    }
    if (find)
        HostFindClose(find);
    return next;
}

void TakeShellScreenshot()
{
    // The folder is searched once; after that the count goes up by itself, also when a file could
    // not be written.
    if (gShellShotCount < 0)
        gShellShotCount = FirstFreeShotNumber();
    char name[64];
    snprintf(name, sizeof name, "scrshts\\shellsht%d.tga", gShellShotCount);
    if (gShellShotCount < INT_MAX)
        ++gShellShotCount;
    HostMkdir("scrshts");
    LockBackBuffer();
    const int written = SaveScreenshot(name);
    UnlockBackBuffer();
    if (!written)
        DebugLog("Shell screenshot %s could not be written\n", name);
    PlaySound(78);
}

void SetTankModelLetter(char letter) { gPlayerTankModel[2] = letter; }

// The code words in the order they are tested, each with its command and whether it
// clears the ring's time (so that it fires once).
struct ShellCode {
    const char* word;
    void (*run)();
    // When false, the word matches again at each further key until it is pushed out or the ring is
    // refilled: "kemp" takes 4 of 16 places and stays whole for 12 more keys.
    bool clearsRingTime;
};

// Order matters, since only the first match runs. A word of more than 16 letters cannot fit the
// ring and can match only in text from the customize entry.
const ShellCode kShellCodes[] = {
    {"zuk", [] { if (gShellRoot) gAllLevels = 1; }, true},
    {"plomb", [] { if (gShellMenus) { FillRing(); gShellMenus->ToggleNameEntry(); } }, false},
    {"qyv", [] { if (CurrentScreen() == kScreenCustomize) GiveTopWeapons(); }, true},
    {"quenchgarly", [] { ToggleCarriedWeapon(14); }, false},
    {"dromvalkesh", [] { ToggleCarriedWeapon(18); }, false},
    {"kilver", [] { ToggleCarriedWeapon(17); }, false},
    {"sundrowexmaplintoke", [] { ToggleCarriedWeapon(19); }, false},
    {"brashwetungrop", [] { ToggleCarriedWeapon(20); }, false},
    {"tralvecompudynesk", [] { ToggleCarriedWeapon(9); }, false},
    {"myrkosplen", [] { ToggleCarriedWeapon(3); }, false},
    {"gwindlor", [] { ToggleCarriedWeapon(15); }, false},
    {"froom", [] { SetTankModelLetter('t'); }, false},
    {"wolmp", [] { SetTankModelLetter('p'); }, false},
    {"kiz", [] { SetTankModelLetter('v'); }, false},
    {"plorvenuk", [] { const int32_t s = CurrentScreen(); if (s == kScreenLevelChoice || s == kScreenNetCustomize) ToggleAllWeapons(); }, true},
    {"hexmuri", [] { ReadDisplayPalette(sSavedPalette); RunFade(-1); FadeUp(); }, true},
    {"trevo", [] { FadeUp(); }, true},
    {"zabri", [] { ChooseLevelFolder(nullptr, 0, 0); }, true},
    {"kemp", [] { TakeShellScreenshot(); }, false},
};

}  // namespace

int32_t ShellKeyHandler(int32_t code, int32_t flags, uint32_t)
{
    // The notice that keys go elsewhere now is no key.
    if (code == 0 && flags == -1)
        return 1;
    if (gFocusRing && code == 27 && gShellMenus)
        gShellMenus->Back();
    const uint32_t now = HostTimeMs();
    // The window runs from the key that cleared the ring, not from the latest one: cleared at
    // 10000, a key at 13000 still joins and one at 13001 starts afresh. The unsigned difference
    // stays right when the clock wraps. Filling comes before storing, so the new key survives.
    if (gShellKeyRingTime == 0 || now - gShellKeyRingTime > kRingWindowMs) {
        gShellKeyRingTime = now;
        FillRing();
    }
    gShellKeyRing[gShellKeyRingPos] = uint8_t(code);
    gShellKeyRingPos = (gShellKeyRingPos + 1) % kShellKeyRingSize;
    char text[kShellKeyRingSize + 1];
    // After the step above, the position points at the oldest key. With position 5, text[0] is
    // ring[5] and text[15], the newest, is ring[4].
    for (int i = 0; i < kShellKeyRingSize; ++i)
        text[i] = char(gShellKeyRing[(gShellKeyRingPos + i) % kShellKeyRingSize]);
    text[kShellKeyRingSize] = '\0';
    CheckShellCodes(text);
    return 1;
}

void CheckShellCodes(const char* text)
{
    for (const ShellCode& c : kShellCodes) {
        if (!strstr(text, c.word))
            continue;
        c.run();
        // Zeroed after the command has run, so the next key refills the ring and the same typing
        // cannot match twice.
        if (c.clearsRingTime)
            gShellKeyRingTime = 0;
        return;
    }
}

int32_t ShellEscapeKey(int32_t code, int32_t, uint32_t)
{
    if (code == 27 && gShellMenus)
        gShellMenus->Back();
    return 1;
}

int CheckEnteredCode(const TextEntry* entry)
{
    if (!entry)
        return 1;
    // Works on a copy, so cutting at the mark leaves the entry's own text alone; the forced
    // terminator bounds the searches.
    char text[kTextEntrySize];
    memcpy(text, entry->m_text, sizeof text);
    text[sizeof text - 1] = '\0';
    if (char* mark = strchr(text, '_'))
        *mark = '\0';
    CheckShellCodes(text);
    return 1;
}
