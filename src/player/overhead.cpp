// STAND-IN until the overhead map code is built: remembers the row, loads the level's and the
// health-bar pictures, frees the markers, draws their diamonds, keeps the flags, reveals
// nothing, draws a cleared frame, enters by the input mode, finds nothing on the map, asks to
// leave with no citadel selected and keeps the last upgrade message (the home citadel of an
// upgrade call is in overheadpanels.cpp).
#include "player/overhead.h"

#include "host/hostfile.h"
#include "mission/level.h"
#include "mission/missionloop.h"
#include "net/session.h"
#include "player/input.h"
#include "player/playercalls.h"
#include "ui/charset.h"
#include "platform/archive.h"
#include "platform/newnew.h"
#include "render/graphicsoptions.h"
#include "ui/draw2d.h"
#include "ui/image.h"
#include "ui/text.h"
#include "render/billboard.h"
#include "ui/display.h"
#include "world/sides/player.h"
#include "world/objects/tickmessage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

int gOverheadMapRow = -1;
int32_t gOverheadMapFlags = 0;
Billboard* gHealthBarBillboard = nullptr;
Billboard* gEnemyHealthBarBillboard = nullptr;

namespace {

Billboard* LoadHealthBar(int row, const char* file)
{
    char path[160];
    snprintf(path, sizeof path, "%s\\%s", gDisplayModes[row].m_citadelHudFolder2, file);
    if (!ArchiveFileExists(path) && !HostFileExists(path))
        return nullptr;
    Billboard* billboard = CreateBillboard();
    if (billboard)
        billboard->LoadBitmap(16.0f, path);
    return billboard;
}

// The level file's name with its last `cut` characters replaced.
bool LevelPicturePath(char* path, size_t size, size_t cut, const char* ending)
{
    size_t length = strnlen(gLevelName, sizeof gLevelName);
    if (length < cut)
        return false;
    return snprintf(path, size, "grids\\gohs\\%.*s%s", int(length - cut), gLevelName, ending) < int(size);
}

void LoadLevelPicture()
{
    char path[300];
    bool named = false;
    if (GetGraphicsOption(7) == 1 && LevelPicturePath(path, sizeof path, 4, "_height.tga"))
        named = HostFileExists(path) || ArchiveFileExists(path);
    if (!named && !LevelPicturePath(path, sizeof path, 3, "tga"))
        return;
    int32_t w = 0, h = 0;
    uint8_t* pixels = nullptr;
    if (!ReadTgaFile(&w, &h, &pixels, path))
        return;
    if (w <= 0 || h <= 0 || w > 0xFFFF || h > 0xFFFF) {
        PoolFree(pixels);
        return;
    }
    // Stored bottom row first: row 0 becomes the top.
    for (int32_t y = 0; y < h / 2; ++y)
        std::swap_ranges(pixels + size_t(y) * size_t(w), pixels + size_t(y + 1) * size_t(w),
                         pixels + size_t(h - 1 - y) * size_t(w));
    gOverheadLevelPicture = {uint16_t(w), uint16_t(h), pixels};
}

}  // namespace

OverheadPicture gOverheadLevelPicture;

void ReloadOverheadMap(int row)
{
    if (row < 0 || row >= kDisplayModeCount)
        return;
    FreeOverheadMap();
    gOverheadMapRow = row;
    for (WaypointMarker& marker : gWaypointMarkers)
        marker = {-1.0f, -1.0f};
    LoadLevelPicture();
    gHealthBarBillboard = LoadHealthBar(row, "healthbar.bmp");
    gEnemyHealthBarBillboard = LoadHealthBar(row, "healthbarnme.bmp");
}

void FreeOverheadMap()
{
    delete gHealthBarBillboard;
    delete gEnemyHealthBarBillboard;
    gHealthBarBillboard = nullptr;
    gEnemyHealthBarBillboard = nullptr;
    PoolFree(gOverheadLevelPicture.pixels);
    gOverheadLevelPicture = {};
}

HudLayoutRect OverheadRect(int row)
{
    static const HudLayoutRect kMessageLog[kDisplayModeCount] = {
        {110, 70, 0, 0}, {170, 90, 0, 0}, {270, 90, 0, 0}, {250, 150, 0, 0}, {362, 234, 0, 0}};
    if (row != 28 || gOverheadMapRow < 0 || gOverheadMapRow >= kDisplayModeCount)
        return {0, 0, 0, 0};
    return kMessageLog[gOverheadMapRow];
}

namespace {

int32_t sBlinkTick = 0;
int32_t sBlinkOn = 1;

}  // namespace

void DrawDiamondMarker(int32_t x, int32_t y, int32_t r, uint8_t colour)
{
    if (gGameTick > sBlinkTick + 16) {
        sBlinkTick = gGameTick;
        sBlinkOn = !sBlinkOn;
    }
    uint8_t c = sBlinkOn ? colour : 0;
    DrawLine(x - r, y, x, y - r, c);
    DrawLine(x, y - r, x + r, y, c);
    DrawLine(x + r, y, x, y + r, c);
    DrawLine(x, y + r, x - r, y, c);
    if (!gRacingGame && gDefaultFont) {
        const char glyph[2] = {'n', '\0'};
        CharSet* font = SetFont(gDefaultFont);
        // The text drawn after the marker (the HUD's message line) keeps its own colour.
        const uint8_t colourBefore = gTextColour;
        SetTextColour(c);
        DrawTextAt(x - gDefaultFont->RawGlyphWidth('n') / 2 + 1, y - int32_t(gDefaultFont->m_height) / 2 - 1, glyph);
        SetTextColour(colourBefore);
        SetFont(font);
    }
}

int OverheadMapToWorld(int32_t, int32_t, float*, float*) { return 0; }
int ClickOverheadMap(int32_t, int32_t) { return 0; }
int OverheadButtonsMouseDown(int32_t, int32_t) { return 1; }
int OverheadButtonsMouseUp(int32_t, int32_t) { return 1; }
void SetOverheadMapFlags(int32_t bits) { gOverheadMapFlags |= bits; }

void RequestLeaveOverhead(int32_t destination)
{
    if (gLocalPlayer)
        gLocalPlayer->SendTickTwoBytes(PLAYER_LEAVE_OVERHEAD, uint8_t(destination), uint8_t(destination));
}

void ResetOverheadMapSelection() {}

int gLastUpgradeMessage[2] = {0, 0};

void ShowUpgradeMessage(int32_t result, int32_t kind)
{
    gLastUpgradeMessage[0] = result;
    gLastUpgradeMessage[1] = kind;
}

void LoadOverheadMap(const char*, int row) { ReloadOverheadMap(row); }
void RevealOverheadMapCircle(const Vec3&, float) {}

void OverheadMap()
{
    BeginFrame();
    FlipDisplay();
}

void EnterOverheadMap() { SetInputMode(kInputOverheadMap); }
