// The overhead map: its layout, the level picture and the fogged surface, the citadel
// records, the reveal round the Wraith, the frame, the icons, outlines and markers, and the
// saved-game block of what was revealed.
#include "player/overhead.h"

#include "host/hostdisplay.h"
#include "host/hostfile.h"
#include "mission/level.h"
#include "mission/map.h"
#include "mission/missionloop.h"
#include "net/session.h"
#include "platform/archive.h"
#include "platform/debuglog.h"
#include "platform/gameclock.h"
#include "platform/newnew.h"
#include "platform/savestream.h"
#include "player/camera.h"
#include "player/hudbutton.h"
#include "player/hudmessages.h"
#include "player/input.h"
#include "player/msglog.h"
#include "player/pausemenu.h"
#include "player/wraith.h"
#include "render/billboard.h"
#include "render/effectpoly.h"
#include "render/flash.h"
#include "render/graphicsoptions.h"
#include "render/lighthalo.h"
#include "render/polybuffers.h"
#include "render/raster.h"
#include "render/view.h"
#include "sound/soundman.h"
#include "ui/charset.h"
#include "ui/display.h"
#include "ui/draw2d.h"
#include "ui/image.h"
#include "ui/surfimage.h"
#include "ui/text.h"
#include "units/citadel.h"
#include "units/citadelturret.h"
#include "units/upgrade.h"
#include "weapons/flashshape.h"
#include "world/maths/util3d.h"
#include "world/objects/mobileobject.h"
#include "world/objects/objtype.h"
#include "world/sides/humanplayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

// Rows 2, 3, 8, 9, 12-14, 24 and 25 are not used; rows 15-18 are relative to a pad's button.
const HudLayoutRect OverheadLayoutTable[kOverheadLayoutRows][kHudLayoutModes] = {
    {{100, 1, 320, 223}, {175, 2, 638, 460}, {175, 2, 638, 460}, {212, 2, 798, 580}, {281, 2, 1022, 742}},
    {{1, 1, 99, 84}, {7, 7, 168, 144}, {7, 7, 168, 144}, {7, 7, 212, 185}, {10, 10, 273, 237}},
    {},
    {},
    {{5, 230, 0, 0}, {5, 463, 0, 0}, {5, 463, 0, 0}, {7, 562, 0, 0}, {23, 724, 0, 0}},
    {{30, 230, 0, 0}, {61, 463, 0, 0}, {61, 463, 0, 0}, {77, 562, 0, 0}, {113, 724, 0, 0}},
    {{60, 230, 0, 0}, {117, 463, 0, 0}, {117, 463, 0, 0}, {146, 562, 0, 0}, {203, 724, 0, 0}},
    {{102, 230, 318, 239}, {178, 463, 638, 479}, {178, 463, 638, 479}, {6, 585, 240, 598}, {14, 750, 214, 770}},
    {},
    {},
    {{0, 0, 99, 239}, {0, 0, 173, 479}, {0, 0, 640, 480}, {0, 0, 800, 600}, {0, 0, 1024, 768}},
    {{100, 223, 319, 239}, {174, 460, 639, 479}, {174, 460, 639, 479}, {0, 0, 640, 368}, {0, 0, 640, 368}},
    {},
    {},
    {},
    {{2, 30, 22, 33}, {3, 60, 39, 62}, {4, 60, 39, 63}, {4, 60, 39, 63}, {4, 77, 55, 81}},
    {{2, 21, 18, 24}, {3, 39, 32, 41}, {4, 39, 32, 42}, {4, 39, 32, 42}, {4, 50, 43, 54}},
    {{2, 21, 18, 24}, {3, 39, 32, 41}, {4, 39, 32, 42}, {4, 39, 32, 42}, {4, 50, 43, 54}},
    {{1, 21, 18, 24}, {3, 39, 32, 41}, {4, 39, 32, 42}, {4, 39, 32, 42}, {4, 50, 43, 54}},
    {{100, 0, 319, 0}, {174, 0, 639, 0}, {}, {}, {}},
    {{100, 0, 319, 0}, {174, 1, 639, 1}, {}, {}, {}},
    {{319, 0, 319, 223}, {639, 0, 639, 460}, {}, {}, {}},
    {{319, 0, 319, 223}, {638, 0, 638, 460}, {}, {}, {}},
    {{1, 0, 0, 0}, {2, 0, 0, 0}, {2, 0, 0, 0}, {2, 0, 0, 0}, {2, 0, 0, 0}},
    {},
    {},
    {{-16, -16, 16, 16}, {-32, -32, 32, 32}, {-32, -32, 32, 32}, {-32, -32, 32, 32}, {-32, -32, 32, 32}},
    {{100, 90, 0, 0}, {174, 160, 0, 0}, {175, 160, 0, 0}, {215, 225, 0, 0}, {275, 300, 0, 0}},
    {{110, 70, 0, 0}, {170, 90, 0, 0}, {270, 90, 0, 0}, {250, 150, 0, 0}, {362, 234, 0, 0}},
};

// The display mode whose column of the layout table is in use, or -1 while no map is loaded.
// OverheadRect then gives an all-zero rectangle, so anything that measures or places by the layout
// needs this set first.
int32_t gOverheadRes = -1;
// The whole picture without fog, in memory from the pool. With fog on, gOverheadMapSurface starts
// blank and RevealOverheadMapCircle copies parts of this picture into it, so it has to stay in
// memory as long as the surface does.
OverheadPicture gOverheadLevelPicture;
HostSurface* gOverheadMapSurface = nullptr;
CitadelMapRecord* gCitadelMapRecords = nullptr;
int32_t gCitadelMapRecordCount = 0;
// Bit 0 asks the next UpdateOverheadMap to select the citadel the vehicle stands in; the request
// is cleared once it has been handled.
int32_t gOverheadMapFlags = 0;
int32_t gHighlightedPlayer = -1;
float gTankIconX = -1.0f, gTankIconY = -1.0f;
Billboard* gHealthBarBillboard = nullptr;
Billboard* gEnemyHealthBarBillboard = nullptr;
Billboard* gTankIconBillboard = nullptr;

namespace {

// The side of the square world, 2 to the power 17, which is why WorldToOverheadMap can divide by
// it with a shift of 17. The two must change together.
constexpr float kWorld = 131072.0f;
constexpr uint8_t kFrameColourA = 249, kFrameColourB = 247;
constexpr uint8_t kTextColour = 246;
constexpr int32_t kWeakTowerHitPoints = 640;
constexpr int16_t kEnterSound = 44, kMapHum = 12;

SurfaceImage* sTemplates[2] = {nullptr, nullptr};   // "buttonbox.bmp", "textbox.bmp"
// Kept when the map is freed, so that ReloadOverheadMap can load the same level again in another
// display mode.
char sLevelName[kLevelNameSize] = "";
// The locked surface of the frame's revealed-pixel test; pixels null when not locked.
HostSurfaceDesc sRevealed;
// DrawDiamondMarker's blink.
int32_t sBlinkTick = 0;
// Shared by all diamonds, players' and waypoints' alike, so they blink in step.
int32_t sBlinkOn = 1;

// Null when there is no local player or it is not a human one. Callers test the result before
// using it.
HumanPlayer* LocalHuman()
{
    return gLocalPlayer && gLocalPlayer->IsHuman() ? static_cast<HumanPlayer*>(gLocalPlayer) : nullptr;
}

bool Exists(const char* path) { return HostFileExists(path) || ArchiveFileExists(path); }

// A billboard of size 16 from the picture, when it exists; a missing one is said once.
Billboard* LoadIcon(const char* path, bool* said)
{
    // The flag belongs to the caller and outlives the load, so loading again for another level or
    // display mode does not repeat the message for the same icon.
    if (!Exists(path)) {
        if (!*said)
            fprintf(stderr, "overhead map: %s is missing\n", path);
        *said = true;
        return nullptr;
    }
    Billboard* billboard = CreateBillboard();
    if (billboard)
        billboard->LoadBitmap(16.0f, path);
    return billboard;
}

// The level's name with its last `cut` characters replaced by the ending, under
// "grids\gohs\".
bool PicturePath(char* path, size_t size, const char* level, size_t cut, const char* ending)
{
    // With a cut of 3 the dot stays and "tga" follows it: "abc.xyz" gives "abc.tga". With a cut of
    // 4 the dot goes too, and "_height.tga" gives "abc_height.tga".
    size_t length = strnlen(level, kLevelNameSize);
    // Without this test the unsigned subtraction below would wrap for a name shorter than the cut.
    if (length < cut)
        return false;
    // snprintf returns the length it wanted to write, so a path too long for the buffer counts as
    // a failure instead of being used cut short.
    return snprintf(path, size, "grids\\gohs\\%.*s%s", int(length - cut), level, ending) < int(size);
}

// The level picture, rows reversed so that row 0 is the top; false (the file named on
// standard error) when it cannot be read or has a side of 0 or above the limit.
bool LoadLevelPicture(const char* level)
{
    char path[300];
    bool named = false;
    // The height picture is taken when graphics option 7 is 1 and its file exists. Otherwise the
    // path is overwritten below with that of the plain picture.
    if (GetGraphicsOption(7) == 1 && PicturePath(path, sizeof path, level, 4, "_height.tga"))
        named = Exists(path);
    if (!named && !PicturePath(path, sizeof path, level, 3, "tga"))
        return false;
    int32_t w = 0, h = 0;
    uint8_t* pixels = nullptr;
    if (!ReadTgaFile(&w, &h, &pixels, path)) {
        fprintf(stderr, "overhead map: cannot read %s\n", path);
        return false;
    }
    // The limit also protects the saved-game code, whose row buffers are kOverheadPictureLimit
    // bytes long, so a wider picture must not get past this point.
    if (w <= 0 || h <= 0 || w > kOverheadPictureLimit || h > kOverheadPictureLimit || !pixels) {
        fprintf(stderr, "overhead map: %s is %d x %d (sides 1 to %d)\n", path, int(w), int(h),
                int(kOverheadPictureLimit));
        PoolFree(pixels);
        return false;
    }
    // Each row of the upper half changes places with its mirror row; with an odd height the middle
    // row stays. For 5 rows, 0 swaps with 4 and 1 with 3, while 2 is untouched.
    for (int32_t y = 0; y < h / 2; ++y)
        std::swap_ranges(pixels + size_t(y) * size_t(w), pixels + size_t(y + 1) * size_t(w),
                         pixels + size_t(h - 1 - y) * size_t(w));
    gOverheadLevelPicture = {uint16_t(w), uint16_t(h), pixels};
    return true;
}

// The map surface: the picture itself without fog, else all colour 0.
bool MakeMapSurface()
{
    const OverheadPicture& picture = gOverheadLevelPicture;
    if (!picture.pixels)
        return false;
    if (HostCreateSurface(gDirectDraw, picture.width, picture.height, HOST_CAPS_OFFSCREENPLAIN | HOST_CAPS_SYSTEMMEMORY,
                          &gOverheadMapSurface) != HOST_S_OK ||
        !gOverheadMapSurface)
        return false;
    // Colour 0 stands for fog: RevealedAt takes any other value as revealed.
    if (gFogOfWar)
        return HostColourFill(gOverheadMapSurface, nullptr, 0) == HOST_S_OK;
    HostSurfaceDesc desc;
    if (HostLockSurface(gOverheadMapSurface, &desc) != HOST_S_OK)
        return true;
    // Copied row by row, because the surface's pitch may be larger than the picture's width while
    // the picture's own rows are packed.
    for (int32_t y = 0; y < picture.height; ++y)
        memcpy(desc.pixels + size_t(y) * size_t(desc.pitch), picture.pixels + size_t(y) * picture.width, picture.width);
    HostUnlockSurface(gOverheadMapSurface);
    return true;
}

// Stops at the first picture that fails. One loaded before it stays in sTemplates and is handed
// back by the next FreeOverheadMap.
bool LoadTemplates(int mode)
{
    const char* names[2] = {"buttonbox.bmp", "textbox.bmp"};
    const int rows[2] = {10, 11};
    for (int i = 0; i < 2; ++i) {
        char path[200];
        snprintf(path, sizeof path, "%s\\%s", gDisplayModes[mode].m_overheadFolder, names[i]);
        SurfaceImage* image = LoadOverheadPicture(path);
        if (!image)
            return false;
        HudLayoutRect r = OverheadLayoutTable[rows[i]][mode];
        image->m_x = int16_t(r.left);
        image->m_y = int16_t(r.top);
        sTemplates[i] = image;
    }
    return true;
}

// A claim corner as a map pixel; a corner outside the world is taken at its edge.
void CornerToMap(float x, float z, int32_t* px, int32_t* py)
{
    // The upper bound is kWorld - 1 because WorldToOverheadMap refuses kWorld itself and would
    // then leave the outputs unset. A value that is not finite becomes 0 first, since clamp would
    // let a NaN through.
    x = std::clamp(std::isfinite(x) ? x : 0.0f, 0.0f, kWorld - 1.0f);
    z = std::clamp(std::isfinite(z) ? z : 0.0f, 0.0f, kWorld - 1.0f);
    WorldToOverheadMap(x, z, px, py);
}

// `first` is the list's place in the shared table of button records: button i takes the rectangle
// of record first + i. A list shorter than `count` has just the buttons it holds placed.
void PlaceButtons(HudButtonList* list, int first, int count, int mode)
{
    if (!list)
        return;
    for (int i = 0; i < count && i < list->m_count; ++i) {
        const HudLayoutRect& r = gOverheadButtonRecords[first + i].rects[mode];
        list->m_buttons[i]->SetRect(r.left, r.top, r.right, r.bottom);
    }
}

// Takes surface coordinates, not screen ones. Since colour 0 means fog, a pixel that is 0 in the
// level picture itself also counts as hidden after it has been revealed.
bool RevealedAt(int32_t sx, int32_t sy)
{
    return sRevealed.pixels && sx >= 0 && sy >= 0 && sx < sRevealed.width && sy < sRevealed.height &&
           sRevealed.pixels[size_t(sy) * size_t(sRevealed.pitch) + size_t(sx)] != 0;
}

// `drawn` is set and not cleared here, so a caller can pass one variable through a whole shape and
// learn whether any part of it was visible.
void PlotRevealed(int32_t x, int32_t y, uint8_t colour, int* drawn)
{
    if (IsOverheadPixelRevealed(x, y)) {
        PutPixel(x, y, colour);
        *drawn = 1;
    }
}

Player* PlayerAt(int slot) { return slot >= 0 && slot < kPlayerSlots ? gPlayers[slot] : nullptr; }

uint8_t MapColour(const Player* player) { return player->m_colours[0]; }

// A mobile object is shown at its render position, anything else at its plain position. The flag
// must be tested before the cast, which is valid for mobile objects alone.
Vec3 DrawnPosition(const WorldObject* object)
{
    if (object->m_flags & kObjectMobile)
        return static_cast<const MobileObject*>(object)->m_renderPosition;
    return object->m_position;
}

// The citadel the vehicle stands in (claim rectangle, edges included) becomes the selection.
void SelectCitadelUnderVehicle()
{
    HumanPlayer* local = LocalHuman();
    const WorldObject* vehicle = local ? local->m_pControlledVehicle : nullptr;
    if (!vehicle || !gCitadelSites)
        return;
    const Vec3 p = vehicle->m_position;
    // The claim's two corners may come in either order on each axis, hence the min and max. Where
    // claims overlap or touch, the first site in the array wins; when none contains the vehicle,
    // the earlier selection stays.
    for (int32_t i = 0; i < gCitadelSiteCount; ++i) {
        CitadelSite* site = gCitadelSites[i];
        if (!site)
            continue;
        float x0 = std::min(site->m_claimLowerX, site->m_claimUpperX), x1 = std::max(site->m_claimLowerX, site->m_claimUpperX);
        float z0 = std::min(site->m_claimLowerZ, site->m_claimUpperZ), z1 = std::max(site->m_claimLowerZ, site->m_claimUpperZ);
        if (p.x >= x0 && p.x <= x1 && p.z >= z0 && p.z <= z1) {
            gSelectedCitadel = site;
            gSelectedPad = 0;
            return;
        }
    }
}

void UpdateSpeedBurst()
{
    HumanPlayer* local = LocalHuman();
    WraithUnit* wraith = local ? local->m_pWraith : nullptr;
    // Standing still means at most 1 of speed along x and along z and no turning; vertical speed
    // is not looked at. Without a Wraith the result is false, so the stored speed burst state is
    // restored.
    bool still = wraith && std::fabs(wraith->m_velocity.x) <= 1.0f && std::fabs(wraith->m_velocity.z) <= 1.0f &&
                 wraith->m_turnRate == 0;
    if (still) {
        gSpeedBurstA = 0.0f;
        gSpeedBurstB = 0.0f;
        gSpeedBurstC = 1.0f;
    } else {
        RestoreSpeedBurstState();
    }
}

// The small live view: the world from the current camera into the window of row 1.
void DrawWorldWindow()
{
    HudLayoutRect v = OverheadRect(1);
    // The layout's edges are inclusive, so sizes and far edges need the extra 1. In mode 0 the
    // window 1,1 to 99,84 is 99 x 84, its centre is 50.5, 43 and its clip edges end at 100 and 85.
    float w = float(v.right - v.left + 1), h = float(v.bottom - v.top + 1);
    SetViewParams(&gViewParams, float(v.left) + w / 2.0f, float(v.top) + h / 2.0f, w, h, float(v.top),
                  float(v.bottom + 1), float(v.left), float(v.right + 1));
    DrawMissionWorld();
}

// Second half of the live view: it rasterises what DrawWorldWindow produced earlier in the frame.
// It runs after CopyMapSurface and fills its window with the fog colour first, covering whatever
// the background pictures left there.
void RasteriseWorldWindow()
{
    HudLayoutRect v = OverheadRect(1);
    if (uint16_t* depth = GetDepthBuffer())
        ClearDepthBuffer(depth, gScreenWidth * gScreenHeight * 2);
    LockBackBuffer();
    FillRect(v.left, v.top, v.right, v.bottom, uint8_t(gFogColour));
    if (gSurfaceDesc.pixels) {
        RasterizePolygons(gSurfaceDesc.pixels, gSurfaceDesc.pitch, GetDepthBuffer(), gScreenWidth, gFramePolygons,
                          gScreenWidth, gScreenHeight);
        DrawLightHalos(gSurfaceDesc.pixels, gSurfaceDesc.pitch, GetDepthBuffer(), gScreenWidth, gScreenWidth,
                       gScreenHeight);
        DrawEffectPolygons(gSurfaceDesc.pixels, gSurfaceDesc.pitch, GetDepthBuffer(), gScreenWidth,
                           gEffectPolygonHead, gScreenWidth, gScreenHeight);
    }
    // These two stand outside the test for pixels, so the frame's effect and flash lists are dealt
    // with even when the back buffer could not be drawn to.
    ResetEffectPolygons();
    ReleaseFlashDrawLists();
    UnlockBackBuffer();
}

void CopyMapSurface()
{
    if (!gOverheadMapSurface || !gBackBuffer)
        return;
    HudLayoutRect a = OverheadRect(0);
    const int64_t w = a.right - a.left + 1, h = a.bottom - a.top + 1;
    const OverheadPicture& picture = gOverheadLevelPicture;
    // The area may reach a pixel past the screen (320 at 320 x 240): the copy stops at its
    // edge, and the picture's part for the columns left.
    HostRect dest{a.left, a.top, std::min(a.right + 1, gScreenWidth), std::min(a.bottom + 1, gScreenHeight)};
    if (w <= 0 || h <= 0 || dest.right <= dest.left || dest.bottom <= dest.top)
        return;
    // The source shrinks in the same proportion as the clipped destination, so the scale stays
    // that of the full area. At 320 x 240 the area is 221 wide and 220 columns fit: a picture 442
    // wide gives 442 * 220 / 221 = 440 source columns.
    HostRect source{0, 0, int32_t(picture.width * (dest.right - dest.left) / w),
                    int32_t(picture.height * (dest.bottom - dest.top) / h)};
    if (source.right > 0 && source.bottom > 0)
        HostBlt(gBackBuffer, &dest, gOverheadMapSurface, &source, 0);
}

// Rows 19 and 20 are the two horizontal lines, 21 and 22 the two vertical ones. In mode 0 the
// lines of each pair coincide, so the second colour, drawn later, is the one that remains.
void DrawFrameLines()
{
    const uint8_t colours[4] = {kFrameColourA, kFrameColourB, kFrameColourA, kFrameColourB};
    for (int i = 0; i < 4; ++i) {
        HudLayoutRect r = OverheadRect(19 + i);
        DrawLine(r.left, r.top, r.right, r.bottom, colours[i]);
    }
}

void DrawPadHealthBars()
{
    if (!gSelectedCitadel || !gPadButtons)
        return;
    // The loop is bounded by the table of pads, by the pads this citadel uses and by the buttons
    // that exist, since the three counts come from different places.
    for (int pad = 0; pad < kCitadelPads && pad < gSelectedCitadel->PadsInUse() && pad < gPadButtons->m_count; ++pad) {
        Upgrade* upgrade = gSelectedCitadel->m_pPadUpgrades[pad];
        if (!upgrade)
            continue;
        const HudButton* button = gPadButtons->m_buttons[pad];
        // The row is an offset from the button's corner. In mode 0, pad 0 with its button at 10,20
        // gets a bar from 12,50 to 32,53.
        HudLayoutRect r = OverheadRect(15 + pad);
        int32_t most = upgrade->GetMaxHitPoints();
        // Both values become floats before the division, so 300 of 1200 gives 0.25 and not 0. A
        // maximum of 0 gives an empty bar instead of a division by zero.
        float fraction = most > 0 ? float(upgrade->GetHitPoints()) / float(most) : 0.0f;
        DrawHealthBar(button->m_left + r.left, button->m_top + r.top, button->m_left + r.right, button->m_top + r.bottom,
                      fraction, 0);
    }
}

// The claim values of all sites, from 0.
int32_t TotalClaimValue()
{
    // Summed in 64 bits and then clamped, so very large claims stop at the 32-bit limit rather
    // than wrapping to the other sign.
    int64_t total = 0;
    for (int32_t i = 0; gCitadelSites && i < gCitadelSiteCount; ++i)
        if (gCitadelSites[i])
            total += gCitadelSites[i]->m_claimValue;
    return int32_t(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
}

void DrawValues()
{
    SetTextColour(kTextColour);
    HumanPlayer* local = LocalHuman();
    char text[16];
    // Pads the number to six characters, so that values of up to six characters end at the same
    // column in a fixed-width font. The longest 32-bit value needs 11 characters and fits the
    // buffer.
    auto at = [&](int row, int32_t value) {
        HudLayoutRect r = OverheadRect(row);
        snprintf(text, sizeof text, "%6d", int(value));
        DrawTextAt(r.left, r.top, text);
    };
    at(4, local ? local->m_money : 0);
    if (gSelectedCitadel)
        at(5, gSelectedCitadel->m_claimValue);
    at(6, TotalClaimValue());
}

// The next player slot that takes part, every 8th tick; -1 for one period after the last.
void StepHighlight()
{
    // With slots 0 and 3 taking part the sequence is 0, 3, -1 and then 0 again, so a full round
    // lasts 24 ticks when the map is drawn once per tick. The -1 is the step in which everyone has
    // the normal colour.
    if (gGameTick % 8 != 0)
        return;
    for (int slot = gHighlightedPlayer + 1; slot < kPlayerSlots; ++slot)
        if (gPlayers[slot] && gPlayers[slot]->m_active) {
            gHighlightedPlayer = slot;
            return;
        }
    gHighlightedPlayer = -1;
}

uint8_t IconColour(const Player* player, int slot)
{
    return slot == gHighlightedPlayer ? player->m_colours[1] : MapColour(player);
}

// One object's square where the map is revealed; its type name the tooltip under the cursor.
void DrawObjectIcon(const WorldObject* object, uint8_t colour)
{
    if (object->OwnerSlot() >= kPlayerSlots)
        return;
    Vec3 p = DrawnPosition(object);
    int32_t px, py;
    if (!WorldToOverheadMap(p.x, p.z, &px, &py))
        return;
    // Half the side of the square: 1 in mode 0 for 2 x 2 pixels, 2 in the other modes for 4 x 4.
    // The loops leave out +s, so the side is even.
    const int32_t s = OverheadRect(23).left;
    int drawn = 0;
    for (int32_t dy = -s; dy < s; ++dy)
        for (int32_t dx = -s; dx < s; ++dx)
            PlotRevealed(px + dx, py + dy, colour, &drawn);
    // The name appears only if at least one pixel of the square was revealed; otherwise moving the
    // cursor over the fog would give away what is there. The reach of 2 * s makes the target
    // larger than the square itself.
    if (drawn && std::abs(gCursorX - px) <= 2 * s && std::abs(gCursorY - py) <= 2 * s &&
        object->m_type < kObjectTypeCount && gObjectTypes[object->m_type].displayName)
        SetPendingTooltip(gObjectTypes[object->m_type].displayName);
}

void DrawIcons()
{
    for (int slot = 0; slot < kPlayerSlots; ++slot) {
        Player* player = gPlayers[slot];
        if (!player)
            continue;
        DrawObjectIcons(&player->m_listA, slot);
        DrawObjectIcons(&player->m_listB, slot);
        // Slot 9 still has its two object lists drawn above, but is not searched for citadels.
        CitadelPlayer* owner = slot == 9 ? nullptr : AsCitadelPlayer(player);
        if (!owner)
            continue;
        // The buildings standing on its citadels' pads.
        const uint8_t colour = IconColour(player, slot);
        // The head of the list is a link inside the owner, not a claimed site, so the walk starts
        // at its successor.
        for (CitadelSite* site = owner->m_claimedCitadels.m_pNext; site; site = site->m_pNext)
            for (int pad = 0; pad < site->PadsInUse(); ++pad)
                if (Upgrade* upgrade = site->m_pPadUpgrades[pad])
                    if (WorldObject* structure = upgrade->GetStructure())
                        DrawObjectIcon(structure, colour);
    }
}

// Looks at pad 0. A site with no pads in use, or with nothing on that pad, counts as weak as well.
bool TowerWeak(const CitadelSite* site)
{
    Upgrade* tower = site->PadsInUse() > 0 ? site->m_pPadUpgrades[0] : nullptr;
    return !tower || tower->GetHitPoints() < kWeakTowerHitPoints;
}

void DrawCitadelOutlines()
{
    // Records and sites share one index. Both counts are tested because the records may be
    // missing, for example after a failed allocation, while the sites exist.
    for (int32_t i = 0; i < gCitadelMapRecordCount && gCitadelSites && i < gCitadelSiteCount; ++i) {
        const CitadelSite* site = gCitadelSites[i];
        if (!site || !site->m_owner)
            continue;
        // The local player's own outline disappears for ticks 12 to 15 of every 16 while its tower
        // is weak, which makes it blink as a warning.
        if (site->m_owner == gLocalPlayer && TowerWeak(site) && gGameTick % 16 >= 12)
            continue;
        // A revealed pixel anywhere on the outline marks the citadel as seen, and the flag then
        // stays until the records are made again. RevealOverheadMapCircle sets the same flag by
        // the centre.
        CitadelMapRecord& r = gCitadelMapRecords[i];
        if (DrawSiteOutline(r.left, r.top, r.right, r.bottom, MapColour(site->m_owner)))
            r.seen = 1;
    }
}

void DrawSelectedCitadel()
{
    int32_t index = CitadelIndexOf(gSelectedCitadel);
    // The owner is read last, so gSelectedCitadel is dereferenced only once its index has proved
    // to lie within the records.
    if (index < 0 || index >= gCitadelMapRecordCount || !gSelectedCitadel->m_owner)
        return;
    const CitadelMapRecord& r = gCitadelMapRecords[index];
    uint8_t colour = MapColour(gSelectedCitadel->m_owner);
    DrawRect(r.iconLeft, r.iconTop, r.iconRight, r.iconBottom, colour);
    HudLayoutRect anchor = OverheadRect(27);
    // The leader starts at whichever side of the box is nearer the anchor's height. In mode 0 the
    // anchor is at 90: a box from 134 to 166 is 44 and 76 away, so the line leaves from 134. It
    // then runs across to the anchor and ends in a short upright tick. None of this is tested
    // against the fog.
    int32_t edge = std::abs(r.iconTop - anchor.top) <= std::abs(r.iconBottom - anchor.top) ? r.iconTop : r.iconBottom;
    DrawLine(r.centreX, edge, r.centreX, anchor.top, colour);
    DrawLine(anchor.left, anchor.top, r.centreX, anchor.top, colour);
    DrawLine(anchor.left, anchor.top - 2, anchor.left, anchor.top + 2, colour);
}

int32_t MarkerRadius() { return gOverheadRes == 0 ? 6 : 11; }

void DrawMarkerAt(float x, float z, uint8_t colour)
{
    int32_t px, py;
    if (!WorldToOverheadMap(x, z, &px, &py))
        return;
    int32_t r = MarkerRadius();
    DrawDiamondMarker(px, py, r, colour);
    // Above the lowest resolution a second diamond, one pixel smaller, thickens the line.
    if (gOverheadRes > 0)
        DrawDiamondMarker(px, py, r - 1, colour);
}

void DrawPlayerMarkers()
{
    HumanPlayer* local = LocalHuman();
    if (!gIsMultiplayer || !local)
        return;
    for (int slot = 0; slot < kHumanSlots; ++slot) {
        // The cast is not checked: it relies on the slots below kHumanSlots holding human players
        // or null.
        auto* player = static_cast<HumanPlayer*>(gPlayers[slot]);
        if (!player || !player->m_inGame || !player->m_pWraith)
            continue;
        // On a racetrack everyone is shown, the local player included; elsewhere just the others
        // allied with the local player. The alliance table has 10 entries per slot: slot 2 against
        // local slot 1 reads entry 21.
        bool shown = gRacetrackLevel || (player != local && gAlliances[slot * 10 + local->m_slot]);
        if (!shown)
            continue;
        Vec3 p = DrawnPosition(player->m_pWraith);
        int32_t px, py;
        if (!WorldToOverheadMap(p.x, p.z, &px, &py))
            continue;
        uint8_t colour = MapColour(player);
        DrawMarkerAt(p.x, p.z, colour);
        // The text colour is global, so it is put back after each name. The name is centred under
        // the marker by its measured width.
        const uint8_t before = gTextColour;
        SetTextColour(colour);
        char name[kHumanNameSize];
        snprintf(name, sizeof name, "%s", player->m_name);
        DrawTextAt(px - MeasureTextWidth(name) / 2, py + MarkerRadius(), name);
        SetTextColour(before);
    }
}

void DrawWaypoints()
{
    // An entry with both coordinates at -1 is empty. Markers go through DrawMarkerAt, which does
    // not ask whether the spot is revealed.
    for (const WaypointMarker& m : gWaypointMarkers)
        if (!(m.x == -1.0f && m.z == -1.0f))
            DrawMarkerAt(m.x, m.z, kTextColour);
}

}  // namespace

// The one way the drawing code reads the layout for the loaded mode. A bad row or no loaded map
// gives zeros, not an error; as edges are inclusive, such a rectangle still measures 1 x 1.
HudLayoutRect OverheadRect(int row)
{
    if (row < 0 || row >= kOverheadLayoutRows || gOverheadRes < 0 || gOverheadRes >= kHudLayoutModes)
        return {0, 0, 0, 0};
    return OverheadLayoutTable[row][gOverheadRes];
}

// Depends on the loaded display mode, as the records are kept in screen pixels. The old records
// are thrown away, so every seen flag starts again at 0.
void MakeCitadelMapRecords()
{
    PoolFree(gCitadelMapRecords);
    gCitadelMapRecords = nullptr;
    gCitadelMapRecordCount = 0;
    if (!gCitadelSites || gCitadelSiteCount <= 0)
        return;
    gCitadelMapRecords = static_cast<CitadelMapRecord*>(PoolAlloc(sizeof(CitadelMapRecord) * size_t(gCitadelSiteCount)));
    if (!gCitadelMapRecords)
        return;
    // Set after the allocation has succeeded, so after a failure the count stays 0 and the loops
    // over the records do nothing.
    gCitadelMapRecordCount = gCitadelSiteCount;
    HudLayoutRect icon = OverheadRect(26);
    for (int32_t i = 0; i < gCitadelSiteCount; ++i) {
        CitadelMapRecord& r = gCitadelMapRecords[i];
        // A missing site keeps a zeroed record instead of being left out, so that index i means
        // the same citadel in both arrays.
        r = {};
        const CitadelSite* site = gCitadelSites[i];
        if (!site)
            continue;
        int32_t x0, y0, x1, y1;
        // The map's axes run against the world's, so the lower world corner lands at the right and
        // bottom. The min and max below put the edges in screen order whichever corner was which.
        CornerToMap(site->m_claimLowerX, site->m_claimLowerZ, &x0, &y0);
        CornerToMap(site->m_claimUpperX, site->m_claimUpperZ, &x1, &y1);
        r.left = std::min(x0, x1);
        r.right = std::max(x0, x1);
        r.top = std::min(y0, y1);
        r.bottom = std::max(y0, y1);
        // The inclusive width is halved and rounded down: edges 10 and 19 are 10 wide and give a
        // centre of 15. Row 26 then holds the icon box's edges as offsets from this centre.
        r.centreX = r.left + (r.right - r.left + 1) / 2;
        r.centreY = r.top + (r.bottom - r.top + 1) / 2;
        r.iconLeft = r.centreX + icon.left;
        r.iconTop = r.centreY + icon.top;
        r.iconRight = r.centreX + icon.right;
        r.iconBottom = r.centreY + icon.bottom;
    }
}

void DrawOverheadMapMarks()
{
    // The revealed-pixel test reads the map surface while the icons go to the back buffer.
    sRevealed = {};
    HostSurfaceDesc desc;
    // When the lock fails, sRevealed keeps null pixels and everything counts as fogged: object
    // squares and site outlines vanish, while the selected citadel and the diamond markers are
    // still drawn.
    bool locked = gOverheadMapSurface && HostLockSurface(gOverheadMapSurface, &desc) == HOST_S_OK && desc.pixels;
    if (locked)
        sRevealed = desc;
    DrawIcons();
    // Runs after the icons, so a new highlight shows from the next frame on.
    StepHighlight();
    DrawCitadelOutlines();
    DrawSelectedCitadel();
    DrawPlayerMarkers();
    DrawWaypoints();
    if (locked)
        HostUnlockSurface(gOverheadMapSurface);
    // The pixel pointer is good only while the surface is locked. Cleared here,
    // IsOverheadPixelRevealed answers false outside this function instead of reading through an
    // old pointer.
    sRevealed = {};
}

// Returns 1 when the whole map is ready. After a 0 from a failed picture or template, what was
// already loaded stays, gOverheadRes included, until the next FreeOverheadMap; a mode out of range
// changes nothing.
int LoadOverheadMap(const char* levelName, int mode)
{
    if (mode < 0 || mode >= kDisplayModeCount)
        return 0;
    FreeOverheadMap();
    // Set before anything is laid out, because OverheadRect, and through it the citadel records,
    // depends on it.
    gOverheadRes = mode;
    gTankIconX = gTankIconY = -1.0f;
    ClearWaypointMarkers();
    snprintf(sLevelName, sizeof sLevelName, "%s", levelName ? levelName : "");

    // The result is held back until the icon and the two health bars have been loaded, so those
    // billboards are available even when the level has no usable picture.
    bool made = LoadLevelPicture(sLevelName) && MakeMapSurface();
    static bool said[3] = {false, false, false};
    gTankIconBillboard = LoadIcon("data\\overhead\\tankicon.bmp", &said[0]);
    char path[160];
    snprintf(path, sizeof path, "%s\\healthbar.bmp", gDisplayModes[mode].m_citadelHudFolder2);
    gHealthBarBillboard = LoadIcon(path, &said[1]);
    snprintf(path, sizeof path, "%s\\healthbarnme.bmp", gDisplayModes[mode].m_citadelHudFolder2);
    gEnemyHealthBarBillboard = LoadIcon(path, &said[2]);
    if (!made) {
        DebugLog("Error creating surface for level %s: (%s)\n", sLevelName, "no picture");
        return 0;
    }
    if (!LoadTemplates(mode)) {
        DebugLog("Error creating templates for the overhead map\n");
        return 0;
    }
    gSelectedCitadel = nullptr;
    gSelectedPad = -1;
    gLastCitadelClickTick = -1;
    MakeCitadelMapRecords();
    BuildOverheadButtons();
    // The buttons must have been built by now. The record table holds them in order: 0 to 2 for
    // the platform, 3 to 6 for the pads, 7 to 18 for the upgrades.
    PlaceButtons(gPlatformButtons, 0, 3, mode);
    PlaceButtons(gPadButtons, 3, 4, mode);
    PlaceButtons(gUpgradeButtons, 7, 12, mode);
    if (gHiResFlag) {
        gCursorX = 320;
        gCursorY = 450;
    } else {
        gCursorX = 160;
        gCursorY = 100;
    }
    return 1;
}

// Releases what LoadOverheadMap made and returns the globals to their unloaded values. The level's
// name and the waypoint markers are left alone; the loader clears the latter itself.
void FreeOverheadMap()
{
    if (gOverheadMapSurface)
        HostReleaseSurface(gOverheadMapSurface);
    gOverheadMapSurface = nullptr;
    for (SurfaceImage*& image : sTemplates)
        FreeOverheadPicture(image);
    PoolFree(gCitadelMapRecords);
    gCitadelMapRecords = nullptr;
    gCitadelMapRecordCount = 0;
    PoolFree(gOverheadLevelPicture.pixels);
    gOverheadLevelPicture = {};
    delete gHealthBarBillboard;
    delete gEnemyHealthBarBillboard;
    delete gTankIconBillboard;
    gHealthBarBillboard = gEnemyHealthBarBillboard = gTankIconBillboard = nullptr;
    FreeOverheadButtons();
    gSelectedCitadel = nullptr;
    gSelectedPad = -1;
    gOverheadRes = -1;
}

void ReloadOverheadMap(int mode)
{
    // Returning early for the same mode also keeps what has been revealed. A real reload makes a
    // new surface and new records, which with fog on begin hidden again.
    if (mode == gOverheadRes)
        return;
    LoadOverheadMap(sLevelName[0] ? sLevelName : gSlkFileName, mode);
}

void EnterOverheadMap()
{
    if (gSoundMan) {
        gSoundMan->PlaySound(kEnterSound, 0.0f, 1.0f, 0.0f, 0, 0);
        // The hum loops, so it is started only when it is not already playing; otherwise each
        // entry would start it once more.
        if (!gSoundMan->IsSoundStillPlaying(kMapHum, 0))
            gSoundMan->PlaySound(kMapHum, 0.0f, 0.88f, 0.0f, kSoundLoop, 0);
    }
    StopPaletteFlash();
    SetDrawSky(0);
    // The live view draws from the current camera, so making the orbit camera current decides what
    // the small window shows.
    if (gOrbitCamera) {
        SetCurrentCamera(gOrbitCamera);
        gOrbitCamera->orbitAngle = 0;
        gOrbitCamera->holdCounter = 16;
    }
    gOverheadMapFlags = 0;
    SetInputMode(kInputOverheadMap);
    gSelectedCitadel = nullptr;
    gSelectedPad = -1;
    // The cast relies on the pad list holding toggle buttons and nothing else. They are released
    // because no pad is selected on entry.
    if (gPadButtons)
        for (int i = 0; i < gPadButtons->m_count; ++i)
            static_cast<ToggleHudButton*>(gPadButtons->m_buttons[i])->SetPressed(0);
    if (gCitadelSites && gCitadelSiteCount > 0)
        gSelectedCitadel = FindHomeCitadel(0);
}

// Maps x 0 to the right edge and z 0 to the bottom. In mode 0 the area is 221 wide and ends at
// 320: x = 65536 gives 110.5, cut to 110, so pixel 210; x = 131071 gives 220, so pixel 100, the
// left edge.
int WorldToOverheadMap(float x, float z, int32_t* px, int32_t* py)
{
    // Written as the negation of the valid range so that a NaN is refused too. On a 0 the outputs
    // are not written, so callers must test the result.
    if (!(x >= 0.0f && x < kWorld && z >= 0.0f && z < kWorld))
        return 0;
    HudLayoutRect a = OverheadRect(0);
    int64_t w = a.right - a.left + 1, h = a.bottom - a.top + 1;
    *px = int32_t(a.right - (int64_t(std::trunc(double(x) * double(w))) >> 17));
    *py = int32_t(a.bottom - (int64_t(std::trunc(double(z) * double(h))) >> 17));
    return 1;
}

// The inverse of WorldToOverheadMap, to within one map pixel. In mode 0 a pixel is about 593 world
// units wide: x = 65536 maps to pixel 210, which comes back as about 65239.
int OverheadMapToWorld(int32_t px, int32_t py, float* x, float* z)
{
    HudLayoutRect a = OverheadRect(0);
    // The outermost pixels are refused here although WorldToOverheadMap can produce them, so a
    // point on the area's edge does not convert back.
    if (px <= a.left || px >= a.right || py <= a.top || py >= a.bottom)
        return 0;
    float w = float(a.right - a.left + 1), h = float(a.bottom - a.top + 1);
    *x = float(a.right - px) * kWorld / w;
    *z = float(a.bottom - py) * kWorld / h;
    return 1;
}

// Scales a screen pixel to the surface: with an area 221 wide starting at 100 and a surface 442
// wide, pixel 210 reads column 110 * 442 / 221 = 220. A pixel past the right or bottom edge scales
// to at least the surface's size, and RevealedAt rejects it.
bool IsOverheadPixelRevealed(int32_t px, int32_t py)
{
    HudLayoutRect a = OverheadRect(0);
    int64_t w = a.right - a.left + 1, h = a.bottom - a.top + 1;
    if (!sRevealed.pixels || w <= 0 || h <= 0 || px < a.left || py < a.top)
        return false;
    return RevealedAt(int32_t(int64_t(px - a.left) * sRevealed.width / w),
                      int32_t(int64_t(py - a.top) * sRevealed.height / h));
}

void RevealOverheadMapCircle(const Vec3& centre, float radius)
{
    const OverheadPicture& picture = gOverheadLevelPicture;
    if (!gFogOfWar || !picture.pixels || !gOverheadMapSurface || !std::isfinite(centre.x) || !std::isfinite(centre.z) ||
        !std::isfinite(radius) || radius <= 0.0f)
        return;
    const int32_t W = picture.width, H = picture.height;
    // Works in picture pixels, so the result does not depend on the display mode. For a picture
    // 512 wide, a radius of 8192 becomes 32 columns, and a centre at x = 32768 lies at 512 - 128 =
    // 384. A picture that is not square turns the circle into an ellipse.
    const double rx = double(radius) * W / kWorld, ry = double(radius) * H / kWorld;
    const double cx = W - double(centre.x) * W / kWorld, cy = H - double(centre.z) * H / kWorld;
    // Clipped while still in floating point, so a huge radius or a distant centre is cut to the
    // picture before it becomes an integer.
    const double y0d = std::max(std::trunc(cy - ry), 0.0), y1d = std::min(std::trunc(cy + ry) + 1.0, double(H));
    if (y0d >= y1d)
        return;
    HostSurfaceDesc desc;
    if (HostLockSurface(gOverheadMapSurface, &desc) != HOST_S_OK || !desc.pixels)
        return;
    for (int32_t y = int32_t(y0d); y < int32_t(y1d); ++y) {
        // Half the chord of this row. With both radii 32 and t = 0.6, the root is 0.8 and half is
        // 25.6: around centre 384 the columns 358 to 408 are copied, x1 = 409 being left out.
        const double t = (cy - y) / ry;
        const double d2 = 1.0 - t * t;
        // The rounded row range can include rows just outside the ellipse, where the square root
        // would have a negative argument.
        if (d2 < 0.0)
            continue;
        const double half = rx * std::sqrt(d2);
        const double x0 = std::max(std::trunc(cx - half), 0.0), x1 = std::min(std::trunc(cx + half), double(W));
        if (x0 >= x1)
            continue;
        const size_t from = size_t(x0), count = size_t(x1) - from;
        // Copies from the same place in the picture, so revealing a spot again changes nothing and
        // overlapping circles need no care.
        memcpy(desc.pixels + size_t(y) * size_t(desc.pitch) + from, picture.pixels + size_t(y) * size_t(W) + from, count);
    }
    HostUnlockSurface(gOverheadMapSurface);
    HudLayoutRect a = OverheadRect(0);
    const double w = a.right - a.left + 1, h = a.bottom - a.top + 1;
    for (int32_t i = 0; i < gCitadelMapRecordCount; ++i) {
        CitadelMapRecord& r = gCitadelMapRecords[i];
        if (r.seen)
            continue;
        // The records are in screen pixels, so the centre is first scaled to picture pixels.
        // Dividing the distance by each radius turns the ellipse into a unit circle, and a sum of
        // squares up to 1 lies inside it.
        const double dx = ((r.centreX - a.left) * W / w - cx) / rx, dy = ((r.centreY - a.top) * H / h - cy) / ry;
        if (dx * dx + dy * dy <= 1.0)
            r.seen = 1;
    }
}

void DrawObjectIcons(WorldObject* listHead, int slot)
{
    Player* player = PlayerAt(slot);
    if (!player || !listHead)
        return;
    const uint8_t colour = IconColour(player, slot);
    // The walk begins after the head, which is not drawn itself.
    for (WorldObject* object = listHead->NextLiving(); object; object = object->NextLiving())
        DrawObjectIcon(object, colour);
}

int DrawSiteOutline(int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t colour)
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    int drawn = 0;
    for (int32_t x = left; x <= right; ++x) {
        PlotRevealed(x, top, colour, &drawn);
        PlotRevealed(x, bottom, colour, &drawn);
    }
    // Starts one below the top and stops one above the bottom, as the corners were plotted with
    // the horizontal edges.
    for (int32_t y = top + 1; y < bottom; ++y) {
        PlotRevealed(left, y, colour, &drawn);
        PlotRevealed(right, y, colour, &drawn);
    }
    return drawn;
}

void DrawDiamondMarker(int32_t x, int32_t y, int32_t r, uint8_t colour)
{
    // The first marker drawn more than 16 ticks after the last change flips the state: a change at
    // tick 100 is followed by one at 117 or later. In the dark phase the diamond is still drawn,
    // in colour 0.
    if (gGameTick > sBlinkTick + 16) {
        sBlinkTick = gGameTick;
        sBlinkOn = !sBlinkOn;
    }
    uint8_t c = sBlinkOn ? colour : 0;
    DrawLine(x - r, y, x, y - r, c);
    DrawLine(x, y - r, x + r, y, c);
    DrawLine(x + r, y, x, y + r, c);
    DrawLine(x, y + r, x - r, y, c);
    if (!gRacetrackLevel && gDefaultFont) {
        const char glyph[2] = {'n', '\0'};
        CharSet* font = SetFont(gDefaultFont);
        // The text drawn after the marker keeps its own colour.
        const uint8_t colourBefore = gTextColour;
        SetTextColour(c);
        DrawTextAt(x - gDefaultFont->RawGlyphWidth('n') / 2 + 1, y - int32_t(gDefaultFont->m_height) / 2 - 1, glyph);
        SetTextColour(colourBefore);
        SetFont(font);
    }
}

// Draws straight into the back buffer, so the caller must hold its lock.
void DrawOverheadTankIcon()
{
    HumanPlayer* local = LocalHuman();
    const WorldObject* vehicle = local ? local->m_pControlledVehicle : nullptr;
    if (!vehicle || !gTankIconBillboard)
        return;
    Vec3 p = DrawnPosition(vehicle);
    int32_t px, py;
    if (!WorldToOverheadMap(p.x, p.z, &px, &py))
        return;
    // Stored before the test for pixels, so the position follows the vehicle even in a frame that
    // cannot be drawn.
    gTankIconX = float(px);
    gTankIconY = float(py);
    int32_t heading = (vehicle->m_flags & kObjectMobile) ? static_cast<const MobileObject*>(vehicle)->m_renderHeading
                                                         : vehicle->m_heading;
    // The icon points where the gun points: the turret's or gun's angle is added to the body's
    // heading for the two types that have one.
    if (vehicle->m_type == kTypeWraith)
        heading += static_cast<const WraithUnit*>(vehicle)->m_drawnTurretYaw;
    else if (vehicle->m_type == kTypeCitadelTurret) {
        int16_t gunPitch, gunHeading;
        static_cast<const CitadelTurret*>(vehicle)->GetGunAngles(&gunPitch, &gunHeading);
        heading += gunHeading;
    }
    if (!gSurfaceDesc.pixels)
        return;
    PushFullScreenViewClip();
    // The billboard is created at size 16, so that size is put back after drawing at 8.
    gTankIconBillboard->SetSizeFloat(8.0f);
    // The heading is turned round and offset by 1024. The mask brings the result back into the
    // angle range, since the sum of heading and gun angle can leave it.
    gTankIconBillboard->DrawNow(gTankIconX, gTankIconY, int16_t((1024 - heading) & kAngleMask), gSurfaceDesc.pixels,
                                gSurfaceDesc.pitch, gScreenWidth, gScreenHeight);
    gTankIconBillboard->SetSizeFloat(16.0f);
    PopViewClip();
}

void UpdateOverheadMap()
{
    SetTextAlpha(1.0f);
    if (gOverheadMapFlags & 1) {
        SelectCitadelUnderVehicle();
        gOverheadMapFlags &= ~1;
    }
    // The same order serves for the mouse and for drawing, so the pad buttons come last in both.
    HudButtonList* lists[3] = {gUpgradeButtons, gPlatformButtons, gPadButtons};
    for (HudButtonList* list : lists)
        if (list)
            list->MouseMove(gCursorX, gCursorY);
    UpdateSpeedBurst();
    UpdateUpgradeButtons();
    UpdatePadButtons();
    UpdatePlatformButtons();

    PushFullClipRect();
    // The message lines clip the text to their area; the map's own texts take the screen.
    SetTextClip(0, 0, gScreenWidth, gScreenHeight);
    // The world is prepared here, before BeginFrame, but its pixels are written by
    // RasteriseWorldWindow after the pictures, the buttons and the map copy.
    DrawWorldWindow();
    BeginFrame();
    for (SurfaceImage* image : sTemplates)
        if (image)
            DrawSurfaceImage(image);
    for (HudButtonList* list : lists)
        if (list)
            list->DrawAll();
    // Covers the map area with the level picture, so the icons, outlines and markers must come
    // later. The blit stands outside the lock pairs of this function.
    CopyMapSurface();
    RasteriseWorldWindow();

    LockBackBuffer();
    DrawFrameLines();
    DrawPadHealthBars();
    DrawValues();
    DrawOverheadMapMarks();
    // Follows the other marks, so the player's own icon lies on top of them.
    DrawOverheadTankIcon();
    UnlockBackBuffer();

    LockBackBuffer();
    if (gInputMode == kInputOverheadMap && gHudMessages) {
        SetHudMessagesLeftAligned();
        gHudMessages->UpdateAndDraw();
        SetHudMessagesRightAligned();
    }
    SetTextColour(kTextColour);
    // The half transparency lasts to the end of this frame; the call at the top of the function
    // resets it for the next.
    SetTextAlpha(0.5f);
    DrawHudTooltip();
    if (gInputMode == kInputOverheadMap) {
        DrawBannerIfShown();
        DrawMessageLog();
    }
    UnlockBackBuffer();
    // The menu is drawn with the back buffer unlocked, and before the cursor, so that the pointer
    // stays visible above it.
    if (gGamePaused && gPauseMenuPage)
        DrawPauseMenu();
    LockBackBuffer();
    DrawCursorSprite(gCursorX, gCursorY, kTextColour);
    UnlockBackBuffer();
    PopClipRect();
    FlipDisplay();
}

// The block is the width and height, then the rows of the surface without padding, then a centre
// and seen flag per citadel. Nothing is written without fog, and the loader follows the same
// switch, so it must have the same setting at saving and loading.
void SaveOverheadMap(SaveStream& stream)
{
    if (!gFogOfWar)
        return;
    const int32_t W = gOverheadLevelPicture.width, H = gOverheadLevelPicture.height;
    stream.WriteInt(W).WriteInt(H);
    const size_t row = size_t(W);
    HostSurfaceDesc desc;
    bool locked = gOverheadMapSurface && HostLockSurface(gOverheadMapSurface, &desc) == HOST_S_OK && desc.pixels &&
                  desc.width == W && desc.height == H;
    static const uint8_t kZeros[kOverheadPictureLimit] = {};
    for (int32_t y = 0; y < H; ++y) {
        // If the surface cannot be read, rows of zeros are written, which mean fog. The block
        // keeps its length, so whatever follows in the file is still found.
        const uint8_t* from = locked ? desc.pixels + size_t(y) * size_t(desc.pitch) : kZeros;
        if (fwrite(from, 1, row, stream.m_file) != row)
            stream.m_failed = 1;
    }
    if (gOverheadMapSurface && desc.pixels)
        HostUnlockSurface(gOverheadMapSurface);
    // The number of records is not stored. The loader reads as many as it has itself, so both
    // sides must have the same citadels.
    for (int32_t i = 0; i < gCitadelMapRecordCount; ++i) {
        const CitadelMapRecord& r = gCitadelMapRecords[i];
        stream.WriteLong(r.centreX).WriteLong(r.centreY).WriteInt(r.seen);
    }
}

int LoadOverheadMapState(SaveStream& stream)
{
    if (!gFogOfWar)
        return 1;
    int32_t W = -1, H = -1;
    stream.ReadInt(&W).ReadInt(&H);
    // The limits are tested before any row is read, because `skipped` holds just one row of the
    // greatest width allowed.
    if (stream.Failed() || W < 0 || H < 0 || W > kOverheadPictureLimit || H > kOverheadPictureLimit) {
        DebugLog("Saved overhead map: a picture of %d x %d\n", int(W), int(H));
        return 0;
    }
    // A picture of another size cannot be used, but its rows are still read into `skipped`, so
    // that the stream stands at the citadel records afterwards.
    const bool same = W == gOverheadLevelPicture.width && H == gOverheadLevelPicture.height && gOverheadMapSurface;
    HostSurfaceDesc desc;
    bool locked = same && HostLockSurface(gOverheadMapSurface, &desc) == HOST_S_OK && desc.pixels;
    uint8_t skipped[kOverheadPictureLimit];
    for (int32_t y = 0; y < H; ++y) {
        uint8_t* into = locked ? desc.pixels + size_t(y) * size_t(desc.pitch) : skipped;
        // A short read leaves the loop instead of returning, so that the surface is unlocked
        // below; the failure then keeps the records from being read.
        if (fread(into, 1, size_t(W), stream.m_file) != size_t(W)) {
            stream.m_failed = 1;
            break;
        }
    }
    if (locked)
        HostUnlockSurface(gOverheadMapSurface);
    if (!same)
        DebugLog("Saved overhead map of %d x %d, the level's picture is %d x %d: left fogged\n", int(W), int(H),
                 int(gOverheadLevelPicture.width), int(gOverheadLevelPicture.height));
    for (int32_t i = 0; i < gCitadelMapRecordCount && !stream.Failed(); ++i) {
        // The centres follow from the level and the display mode; only the seen flag is kept.
        int32_t x = 0, y = 0, seen = 0;
        stream.ReadLong(&x).ReadLong(&y).ReadInt(&seen);
        gCitadelMapRecords[i].seen = seen != 0;
    }
    return stream.Failed() ? 0 : 1;
}
