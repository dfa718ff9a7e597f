// The head-up display: its layout table, pictures, identification icons and radar frame,
// the per-frame draw of the three view sets, the identification box and the health bars.
#include "player/headsup.h"

#include "host/hostfile.h"
#include "mission/missionloop.h"
#include "platform/archive.h"
#include "platform/newnew.h"
#include "player/camera.h"
#include "player/target.h"
#include "player/hudmenu.h"
#include "player/hudmessages.h"
#include "player/input.h"
#include "player/overhead.h"
#include "player/pausemenu.h"
#include "player/radar.h"
#include "player/wraith.h"
#include "render/billboard.h"
#include "render/pipeline.h"
#include "render/polybuffers.h"
#include "render/raster.h"
#include "render/view.h"
#include "shell/profile.h"
#include "ui/display.h"
#include "ui/draw2d.h"
#include "ui/imagewidget.h"
#include "ui/surfimage.h"
#include "ui/text.h"
#include "world/sides/humanplayer.h"
#include "world/objects/objtype.h"
#include "world/objects/typecodes.h"
#include "world/sides/player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

// Draws the head-up display over the 3D view from a table of rectangles, one row per item and one
// column per display mode. LoadHud fills the state the drawing reads: pictures, icons, the radar
// frame and gHudRes, which both selects the column and tells whether a HUD is loaded. DrawHud then
// runs in a fixed order: pictures are blitted while the back buffer is unlocked, texts, bars and
// radar are written under one lock, and the reticle and identification box follow after the
// unlock. gHudView chooses which pictures and rows take part. FreeHud undoes the load.
HudLayoutRect gHudLayoutTable[kHudLayoutRows][kHudLayoutModes] = {
    // 0 radar centre x, y and diameter
    {{282, 40, 64, 0}, {564, 80, 128, 0}, {564, 80, 128, 0}, {718, 80, 128, 0}, {915, 121, 170, 0}},
    // 1 radar picture size, 2 radar frame size, 3 radar top-left corner
    {{64, 0, 0, 0}, {64, 0, 0, 0}, {128, 0, 0, 0}, {128, 0, 0, 0}, {128, 0, 0, 0}},
    {{74, 0, 0, 0}, {148, 0, 0, 0}, {148, 0, 0, 0}, {148, 0, 0, 0}, {198, 0, 0, 0}},
    {{250, 8, 0, 0}, {500, 16, 0, 0}, {500, 16, 0, 0}, {654, 16, 0, 0}, {830, 36, 0, 0}},
    // 4-7 the Wraith and citadel pictures
    {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {{35, 226, 0, 0}, {136, 458, 0, 0}, {136, 458, 0, 0}, {136, 458, 0, 0}, {136, 458, 0, 0}},
    {{0, 190, 0, 0}, {0, 390, 0, 0}, {0, 390, 0, 0}, {0, 390, 0, 0}, {0, 390, 0, 0}},
    {{305, 72, 0, 0}, {611, 120, 0, 0}, {0, 390, 0, 0}, {0, 390, 0, 0}, {0, 390, 0, 0}},
    // 8, 9 money in the Wraith and citadel view sets; 10, 11 lives
    {{14, 5, 0, 0}, {40, 12, 0, 0}, {40, 12, 0, 0}, {40, 12, 0, 0}, {40, 12, 0, 0}},
    {{25, 228, 0, 0}, {64, 464, 0, 0}, {64, 464, 0, 0}, {60, 582, 0, 0}, {50, 747, 0, 0}},
    {{208, 230, 0, 0}, {393, 462, 0, 0}, {393, 462, 0, 0}, {469, 582, 0, 0}, {634, 744, 0, 0}},
    {{208, 0, 0, 0}, {393, 0, 0, 0}, {393, 0, 0, 0}, {469, 0, 0, 0}, {634, 0, 0, 0}},
    // 12 popup menu area of the Wraith; 13, 14 unused
    {{6, 12, 196, 122}, {97, 9, 407, 169}, {97, 9, 407, 169}, {97, 9, 407, 169}, {97, 9, 497, 169}},
    {},
    {},
    // 15 target marker radii
    {{2, 4, 0, 0}, {6, 8, 0, 0}, {6, 8, 0, 0}, {6, 8, 0, 0}, {8, 12, 0, 0}},
    // 16-18 health bars: the Wraith's in its own and the citadel view set, the gun's
    {{119, 227, 200, 236}, {263, 462, 380, 471}, {263, 462, 382, 473}, {343, 582, 460, 592}, {388, 746, 625, 759}},
    {{246, 233, 304, 236}, {533, 466, 611, 470}, {533, 466, 611, 470}, {692, 586, 770, 592}, {902, 751, 980, 757}},
    {{121, 227, 202, 236}, {263, 462, 380, 471}, {263, 462, 382, 473}, {343, 582, 460, 592}, {388, 746, 625, 759}},
    // 19 identification icon offset from the screen centre, 20 its text clip's left and top
    {{-60, -50, 0, 0}, {-60, -50, 0, 0}, {-60, -50, 0, 0}, {-60, -50, 0, 0}, {-60, -50, 0, 0}},
    {{0, 20, 0, 0}, {0, 20, 0, 0}, {0, 20, 0, 0}, {0, 20, 0, 0}, {0, 20, 0, 0}},
    // 21, 22 score list start; its column offset and line step
    {{8, 64, 0, 0}, {33, 128, 0, 0}, {33, 128, 0, 0}, {45, 160, 0, 0}, {40, 204, 0, 0}},
    {{70, 7, 0, 0}, {100, 10, 0, 0}, {100, 10, 0, 0}, {100, 20, 0, 0}, {100, 10, 0, 0}},
    // 23, 24 message log of the Wraith and of the citadel gun
    {{110, 70, 0, 0}, {170, 90, 0, 0}, {170, 90, 0, 0}, {250, 150, 0, 0}, {362, 234, 0, 0}},
    {{110, 70, 0, 0}, {170, 90, 0, 0}, {170, 90, 0, 0}, {250, 150, 0, 0}, {362, 234, 0, 0}},
    // 25-27 message lines: the Wraith, the citadel gun, the remote camera
    {{5, 226, 112, 234}, {50, 460, 250, 472}, {50, 458, 250, 470}, {130, 578, 330, 590}, {171, 744, 371, 756}},
    {{44, 191, 170, 199}, {70, 405, 270, 417}, {70, 405, 270, 417}, {150, 526, 350, 538}, {174, 744, 374, 756}},
    {{44, 196, 170, 204}, {220, 395, 420, 407}, {220, 395, 420, 407}, {300, 470, 500, 482}, {220, 410, 520, 422}},
    // 28-30 banner box: the Wraith, the citadel gun, the overhead map
    {{72, 193, 247, 222}, {145, 402, 495, 455}, {145, 402, 495, 455}, {225, 518, 575, 573}, {337, 681, 687, 736}},
    {{72, 155, 247, 184}, {145, 337, 495, 390}, {145, 337, 495, 390}, {225, 465, 575, 520}, {337, 615, 687, 670}},
    {{110, 190, 285, 219}, {185, 401, 535, 454}, {185, 401, 535, 454}, {240, 488, 590, 543}, {337, 600, 687, 655}},
    // 31, 32 command points; 33, 34 auto-call label: the Wraith and the citadel view set
    {{60, 4, 0, 0}, {30, 30, 0, 0}, {30, 30, 0, 0}, {32, 30, 0, 0}, {50, 30, 0, 0}},
    {{17, 191, 0, 0}, {32, 405, 0, 0}, {32, 405, 0, 0}, {38, 526, 0, 0}, {38, 679, 0, 0}},
    {{218, 226, 0, 0}, {405, 460, 0, 0}, {405, 458, 0, 0}, {486, 578, 0, 0}, {652, 744, 0, 0}},
    {{200, 191, 0, 0}, {405, 458, 0, 0}, {405, 458, 0, 0}, {486, 577, 0, 0}, {652, 744, 0, 0}},
    // 35-37 from InitHudLayoutRows
};

// Runs during this source file's own static initialisation, through sLayoutRowsFilled below. The
// constant rows are in place before that, but a static initialiser in another source file may run
// earlier and still find rows 35-37 zero. Running it again writes the same values.
void InitHudLayoutRows()
{
    // The remote-camera pictures stand off a per-mode base: the top one below it, the
    // bottom one above the bottom edge by it.
    const int32_t base[kHudLayoutModes] = {25, 50, 50, 75, 100};
    const int32_t topStep[kHudLayoutModes] = {15, 30, 30, 40, 50};
    const int32_t bottomEdge[kHudLayoutModes] = {194, 399, 399, 499, 647};
    const int32_t left[kHudLayoutModes] = {20, 43, 43, 51, 40};
    const HudLayoutRect citadelMenu[kHudLayoutModes] = {
        {0, 180, 200, 225}, {0, 391, 310, 452}, {0, 391, 310, 452}, {0, 512, 310, 573}, {5, 658, 412, 767}};
    for (int m = 0; m < kHudLayoutModes; ++m) {
        // For mode 0 the top picture lands at y = 25 + 15 = 40 and the bottom one at 194 - 25 =
        // 169; for mode 4 they land at 150 and 547.
        gHudLayoutTable[35][m] = {left[m], base[m] + topStep[m], 0, 0};
        gHudLayoutTable[36][m] = {left[m], bottomEdge[m] - base[m], 0, 0};
        gHudLayoutTable[37][m] = citadelMenu[m];
    }
}

namespace {

// At program start-up.
[[maybe_unused]] const bool sLayoutRowsFilled = (InitHudLayoutRows(), true);

}  // namespace

HudLayoutRect HudRectForMode(int row, int mode)
{
    // The mode check also covers the unloaded state: kNoHudLoaded is 5, one past the last column,
    // so HudRect gives an empty rectangle then instead of reading outside the table.
    if (row < 0 || row >= kHudLayoutRows || mode < 0 || mode >= kHudLayoutModes)
        return {0, 0, 0, 0};
    return gHudLayoutTable[row][mode];
}

HudLayoutRect HudRect(int row) { return HudRectForMode(row, gHudRes); }

int32_t gHudRes = kNoHudLoaded;
int32_t gHudView = 0;
int32_t gHudMode = 1;
int32_t gShownCommandPoints = -1;

// The position in this list is the value of the player's m_autoAction, which DrawPanelTexts uses
// as the index, so entries must not be reordered or inserted without changing those values too.
const char* const gAutoCallLabels[kAutoCallModes] = {
    "AUTOCALL NOTHING",  "AUTOCALL SOLDIER", "AUTOCALL LIGHT TANK", "AUTOCALL HEAVY TANK", "AUTOCALL AAV",
    "AUTOCALL BOMBER",   "AUTOPLACE GATLING", "AUTOPLACE SAMS",     "AUTOPLACE PATRIOT",   "AUTOLAUNCH BMS",
    "AUTOCLAIM CITADEL", "AUTOFIX WRAITH",   "AUTOFIX BUILDING",    "AUTOSELECT UNIT",     "ATTACK",
    "MOVE",              "GUARD"};

namespace {

enum HudFolder { kWhud, kChud, kCommon, kRchud };

struct HudPicture {
    const char* file;
    HudFolder folder;
    int row;           // where it is placed
    bool keyed254;     // else keyed on its top-left pixel
};

// By view set: two pictures each.
const HudPicture kViewPictures[6] = {
    {"wraithhud_top.bmp", kWhud, 4, false},        {"wraithhud_bottom.bmp", kWhud, 5, false},
    {"citadelhud_bottom.bmp", kChud, 6, false},    {"citadelhud_right.bmp", kChud, 7, true},
    {"RemoteCamera_Top.bmp", kRchud, 35, false},   {"RemoteCamera_Bot.bmp", kRchud, 36, true},
};

// View set v draws entries 2v and 2v + 1. An entry is null when its picture could not be loaded,
// and DrawPicture passes over it. The widgets are owned here and deleted by ReleaseHud.
ImageWidget* sPictures[6] = {};
ImageWidget* sReticles[2] = {};   // "Redical.bmp", "RedicalOn.bmp"
Billboard* sRadarFrame = nullptr;

const char* FolderOf(int mode, HudFolder folder)
{
    // The mode is used as an index unchecked. LoadHud refuses modes outside 0..4 before it gets
    // here.
    const DisplayMode& row = gDisplayModes[mode];
    switch (folder) {
    case kWhud: return row.m_wraithHudFolder;
    case kChud: return row.m_citadelHudFolder;
    case kCommon: return row.m_citadelHudFolder2;
    default: return row.m_remoteHudFolder;
    }
}

bool PictureExists(const char* path) { return ArchiveFileExists(path) || HostFileExists(path); }

// A keyed picture in a system-memory surface, or null when it cannot be read.
ImageWidget* LoadPicture(int mode, HudFolder folder, const char* file, bool keyed254)
{
    char path[260];
    snprintf(path, sizeof path, "%s\\%s", FolderOf(mode, folder), file);
    auto* picture = new ImageWidget(path, kImageSurface, 1);
    if (!picture)
        return nullptr;
    // The constructor cannot return a failure, so a width of zero or less stands for a file that
    // was not read. Deleting the widget here leaves callers with null as the one case to test.
    if (picture->GetWidth() <= 0) {
        delete picture;
        return nullptr;
    }
    picture->m_keyColour = keyed254 ? 254 : 0;
    picture->SetDrawMode(kDrawKeyed);
    return picture;
}

// The picture's part on the screen, blitted keyed; the back buffer is not locked.
void DrawPicture(ImageWidget* picture)
{
    if (!picture)
        return;
    UiRect area;
    // The widget is handed the part of its rectangle that lies on the screen, so a picture hanging
    // over an edge is cut, and one wholly outside is not drawn.
    if (IntersectUiRect(&area, picture->m_rect, UiRect{0, 0, gScreenWidth, gScreenHeight}))
        picture->Draw(gBackBuffer, 0, 0, &area);
}

void LoadIdentificationIcons(int mode)
{
    // Modes 3 and 4 use the icons of mode 2; modes 0 to 2 have their own.
    int iconMode = mode >= 3 ? 2 : mode;
    for (ObjectTypeInfo& info : gObjectTypes) {
        if (!info.iconName)
            continue;
        char path[260];
        snprintf(path, sizeof path, "%s\\IdIcons\\id%s.bmp", gDisplayModes[iconMode].m_citadelHudFolder,
                 info.iconName);
        SurfaceImage* icon = CreateSurfaceImage();
        // A failed load leaves the type's icon null rather than half made. DrawIdentificationBox
        // then shows the heavy tank's icon in its place.
        if (icon && !icon->Load(path)) {
            PoolFree(icon);
            icon = nullptr;
        }
        info.iconImage = icon;
    }
}

void FreeIdentificationIcons()
{
    for (ObjectTypeInfo& info : gObjectTypes) {
        if (!info.iconImage)
            continue;
        // Release is called on the object, so it has to come before PoolFree gives the memory
        // back. Clearing the pointer afterwards lets a second pass skip the type.
        info.iconImage->Release();
        PoolFree(info.iconImage);
        info.iconImage = nullptr;
    }
}

void LoadRadarFrame(int mode)
{
    char path[260];
    snprintf(path, sizeof path, "%s\\radar.bmp", FolderOf(mode, kCommon));
    // A frame that is not there is not drawn.
    if (!PictureExists(path))
        return;
    sRadarFrame = CreateBillboard();
    if (!sRadarFrame)
        return;
    sRadarFrame->LoadBitmap(float(gHudLayoutTable[2][mode].left), path);
    TextureRef& t = sRadarFrame->m_texture;
    // The mirroring helper takes one side length for both directions, so a picture that is not
    // square is left as loaded. Rows are taken as padded to a multiple of 4 bytes: a width of 74
    // gives (74 + 3) & ~3 = 76, while 148 stays 148. If the bitmap gave no pixels, the helper
    // returns at once.
    if (t.width == t.height)
        MirrorSquareImageRows(t.pixels, t.width, (t.width + 3) & ~3);
}

// Everything LoadHud made.
void ReleaseHud()
{
    // The loop variable is a reference to the pointer, so the assignment clears the array entry
    // itself. LoadHud calls this before its first load as well, when the entries are still null
    // and delete does nothing.
    for (ImageWidget*& picture : sPictures) {
        delete picture;
        picture = nullptr;
    }
    for (ImageWidget*& reticle : sReticles) {
        delete reticle;
        reticle = nullptr;
    }
    FreeRadarPicture();
    delete sRadarFrame;
    sRadarFrame = nullptr;
    FreeHudButtons();
    FreeIdentificationIcons();
    FreeEnergyBall();
}

// The cast is unchecked: gLocalPlayer has to be a HumanPlayer or null. Null passes through, and
// callers test for it.
HumanPlayer* LocalHuman() { return static_cast<HumanPlayer*>(gLocalPlayer); }

// Hit points over the maximum, held to 0..1; 0 without a maximum.
float HealthFraction(WorldObject* object)
{
    if (!object)
        return 0.0f;
    int32_t maximum = object->GetMaxHitPoints();
    if (maximum <= 0)
        return 0.0f;
    // The ratio is not limited here: 120 points of a maximum of 100 give 1.2, and DrawHealthBar
    // cuts that to 1.
    return float(object->m_hitPoints) / float(maximum);
}

void DrawHealthBarAtRow(int row, WorldObject* object)
{
    HudLayoutRect r = HudRect(row);
    DrawHealthBar(r.left, r.top, r.right, r.bottom, HealthFraction(object), 0);
}

// The shown command points move toward the smaller budget, 50 at a time on ticks whose
// bit 3 is clear; the first frame takes the value at once.
void StepCommandPoints()
{
    HumanPlayer* local = LocalHuman();
    if (!local)
        return;
    int32_t value = std::min(local->m_commandPointsLeft, local->m_unitAllowanceLeft);
    // LoadHud puts -1 back, so after a mode change the number appears at its true value instead of
    // counting toward it.
    if (gShownCommandPoints == -1) {
        gShownCommandPoints = value;
        return;
    }
    // The number moves during eight ticks and rests during the next eight. With 100 shown and a
    // value of 230, three calls in the moving phase show 150, 200 and 230, the last step being the
    // remaining 30.
    if (gGameTick & 8)
        return;
    int32_t difference = value - gShownCommandPoints;
    if (difference > 50)
        difference = 50;
    else if (difference < -50)
        difference = -50;
    gShownCommandPoints += difference;
}

// Money, the auto-call label, the shown command points and the lives at the view set's rows.
void DrawPanelTexts(int moneyRow, int labelRow, int pointsRow, HudLayoutRect lives)
{
    // The callers have locked the back buffer before this, and the texts are written into it.
    HumanPlayer* local = LocalHuman();
    if (!local)
        return;
    HudLayoutRect money = HudRect(moneyRow);
    PrintTextAt(money.left, money.top, "%6d", int(local->m_money));
    // A value outside the label table, such as a negative one, shows no label at all.
    if (local->m_autoAction >= 0 && local->m_autoAction < kAutoCallModes) {
        HudLayoutRect label = HudRect(labelRow);
        PrintTextAt(label.left, label.top, "%s", gAutoCallLabels[local->m_autoAction]);
    }
    HudLayoutRect points = HudRect(pointsRow);
    PrintTextAt(points.left, points.top, "%d", int(gShownCommandPoints));
    PrintTextAt(lives.left, lives.top, "%d", int(local->m_lives));
}

// The current weapon's button, lit, at the weapon grid's origin.
void DrawCurrentWeaponButton(WraithUnit* wraith)
{
    if (!wraith || !wraith->m_pSelectedWeapons[1])
        return;
    int32_t type = wraith->m_selectedTypes[1];
    HudButton* button = WeaponButtonOfType(type);
    if (!button)
        return;
    // With no HUD loaded gHudRes is 5, which is not a column, so layout 1 is used instead.
    const HudMenuLayout& layout = gHudMenuLayouts[gHudRes < kHudLayoutModes ? gHudRes : 1];
    // The cast holds only while WeaponButtonOfType returns toggle buttons. The pressed state is
    // set before the draw, so that the button is drawn lit, and is not put back here.
    static_cast<ToggleHudButton*>(button)->SetPressed(1);
    DrawWeaponButton(button, type, layout.weaponOrigin[0], layout.weaponOrigin[1]);
}

const char* SideName(const Player* owner, int slot, int techShown)
{
    // techShown is the owner's level plus one, as the box prints it: level 1 arrives as 2 and
    // gives "cormerran", level 2 arrives as 3 and gives "androkulan". Slots 8 and 9 are settled
    // first, so the owner is looked at only for the other slots.
    if (slot == 9)
        return techShown < 3 ? "cormerran" : "androkulan";
    if (slot == 8)
        return "trich";
    return owner->IsHuman() ? static_cast<const HumanPlayer*>(owner)->m_name : "";
}

const char* TypeName(int type, int slot)
{
    // The same type is named differently by side: a rebel heavy tank is "Tank", and a light turret
    // of another side is "Patriot". The result is not null, so it can go straight to a %s. The
    // type must already be within gObjectTypes.
    if (type == kTypeHeavyTank && slot == kRebelSlot)
        return "Tank";
    if (type == kTypeLightTurret && slot != kRebelSlot)
        return "Patriot";
    const char* name = gObjectTypes[type].displayName;
    return name ? name : "unknown";
}

// The target's icon with its side, type name and tech level below it.
void DrawIdentificationBox(WorldObject* target)
{
    int type = target->m_type;
    int slot = target->OwnerSlot();
    // A slot past the player table becomes a null owner, and the test below then leaves without
    // drawing anything.
    Player* owner = slot < kPlayerSlots ? gPlayers[slot] : nullptr;
    if (type >= kObjectTypeCount || !owner)
        return;
    int iconRow = gObjectTypes[type].iconRow;
    // iconRow lets a type show the icon loaded for another type. A row outside the table counts as
    // no icon and falls to the heavy tank's; if that is missing as well, the texts are still
    // printed.
    SurfaceImage* icon = iconRow >= 0 && iconRow < kObjectTypeCount ? gObjectTypes[iconRow].iconImage : nullptr;
    if (!icon)
        icon = gObjectTypes[kTypeHeavyTank].iconImage;
    const DisplayMode& mode = gDisplayModes[gHudRes];
    HudLayoutRect offset = HudRect(19);
    int32_t iconX = mode.m_halfWidth + offset.left, iconY = mode.m_halfHeight + offset.top;
    if (icon) {
        icon->m_x = int16_t(iconX);
        icon->m_y = int16_t(iconY);
        DrawSurfaceImage(icon);
    }
    int tech = owner->GetTechLevel(type) + 1;
    // Row 20 serves twice: as the clip's left and top, and as the text's offset from the icon.
    // With the icon 50 above the screen centre and an offset of 20, the first line starts 30 above
    // the centre, and the next two follow at one font height plus 1 each.
    HudLayoutRect clip = HudRect(20);
    SetTextClip(clip.left, clip.top, mode.m_viewRight, mode.m_viewBottom);
    // A side's name is at most its buffer long, terminated or not.
    char side[kHumanNameSize + 1];
    // The precision stops the read after kHumanNameSize bytes even if the name has no terminator;
    // the extra byte in the buffer is for the terminator snprintf adds.
    snprintf(side, sizeof side, "%.*s", int(kHumanNameSize), SideName(owner, slot, tech));
    int32_t x = clip.left + iconX, y = clip.top + iconY, step = GetFontHeight() + 1;
    LockBackBuffer();
    PrintTextAt(x, y, "%s", side);
    PrintTextAt(x, y + step, "%s", TypeName(type, slot));
    PrintTextAt(x, y + 2 * step, "tech: %d", tech);
    UnlockBackBuffer();
    SelectModeFont(gHudRes);
}

}  // namespace

float gObjectViewTopInset = 0.0f;
float gObjectViewBottomInset = 0.0f;

void LoadHud(int mode)
{
    // A mode outside the table returns before anything is released, so the HUD already loaded
    // stays in use.
    if (mode < 0 || mode >= kHudLayoutModes)
        return;
    ReleaseHud();
    // Set ahead of the loading and layout calls, so that HudRect answers for the new mode from
    // here on.
    gHudRes = mode;
    gHudView = 0;
    gShownCommandPoints = -1;
    gRadarRange = 10;
    gRadarHalfRange = 5;

    for (int i = 0; i < 6; ++i)
        sPictures[i] = LoadPicture(mode, kViewPictures[i].folder, kViewPictures[i].file, kViewPictures[i].keyed254);
    const char* reticleFiles[2] = {"Redical.bmp", "RedicalOn.bmp"};
    const DisplayMode& screen = gDisplayModes[mode];
    for (int i = 0; i < 2; ++i) {
        sReticles[i] = LoadPicture(mode, kCommon, reticleFiles[i], false);
        // Halving the screen and the reticle separately centres it to within integer rounding: a
        // picture 33 wide starts 16 pixels left of the centre.
        if (sReticles[i])
            sReticles[i]->MoveTo(screen.m_halfWidth - sReticles[i]->GetWidth() / 2,
                                 screen.m_halfHeight - sReticles[i]->GetHeight() / 2, 0);
    }
    BuildHudButtons(mode);
    LoadIdentificationIcons(mode);
    LoadRadarFrame(mode);
    InitRadarPicture(gHudLayoutTable[1][mode].left);
    SetRadarDiameter(gHudLayoutTable[0][mode].right);
    for (int i = 0; i < 6; ++i)
        if (sPictures[i])
            sPictures[i]->MoveTo(gHudLayoutTable[kViewPictures[i].row][mode].left,
                                 gHudLayoutTable[kViewPictures[i].row][mode].top, 0);
    // The layout calls come after BuildHudButtons, which makes the buttons, and after gHudView is
    // reset to 0; a different view needs SetHudView afterwards, as ReloadHud does.
    LayoutCallInButtons();
    LayoutWeaponButtons();
    gScoreList.Reset();
    LoadEnergyBall();
}

void FreeHud()
{
    ReleaseHud();
    // With 5 in gHudRes, DrawHud returns at its first test, so the deleted pictures are not asked
    // for until the next LoadHud.
    gHudRes = kNoHudLoaded;
}

void ReloadHud(int mode)
{
    // The same mode, or one outside the table, keeps the loaded art; the message lines below are
    // reset in either case.
    if (mode != gHudRes && mode >= 0 && mode < kHudLayoutModes) {
        // The view set is the current camera's, whatever the art.
        int32_t view = gHudView;
        FreeHud();
        LoadHud(mode);
        // LoadHud has put the view back to 0 and laid out the buttons for it. Restoring view 1 or
        // 2 lays them out again, and restoring 0 returns at once.
        SetHudView(view);
    }
    if (gHudMessages)
        gHudMessages->Reset();
}

void SetHudView(int32_t view)
{
    if (view == gHudView)
        return;
    gHudView = view;
    LayoutCallInButtons();
}

int32_t GetHudView() { return gHudView; }

void ShowWeaponPanel()
{
    DrawPicture(sPictures[0]);
    DrawPicture(sPictures[1]);
    HumanPlayer* local = LocalHuman();
    WraithUnit* wraith = local ? local->m_pWraith : nullptr;
    if (!IsHudMenuShown()) {
        DrawCallInPanel();
        DrawCurrentWeaponButton(wraith);
    }
    // The lock is left held on return, and DrawHud releases it after the radar, target marker and
    // messages. Anything blitted through DrawPicture has to come before this line.
    LockBackBuffer();
    DrawPanelTexts(gHudView == 0 ? 8 : 9, 33, 31, HudRect(10));
    if (wraith)
        DrawHealthBarAtRow(16, wraith);
}

void DrawCitadelHudPanel()
{
    DrawPicture(sPictures[2]);
    DrawPicture(sPictures[3]);
    if (!IsHudMenuShown())
        DrawCallInPanel();
    LockBackBuffer();
    // The lives take x from row 11 and y from row 10, because row 11 holds 0 for its top. In mode
    // 0 that gives the point (208, 230).
    HudLayoutRect lives = {HudRect(11).left, HudRect(10).top, 0, 0};
    DrawPanelTexts(9, 34, 32, lives);
    HumanPlayer* local = LocalHuman();
    // The back buffer is already locked here, so this early return still leaves it as DrawHud
    // expects.
    if (!local)
        return;
    if (local->m_pControlledVehicle)
        DrawHealthBarAtRow(18, local->m_pControlledVehicle);
    if (local->m_pWraith)
        DrawHealthBarAtRow(17, local->m_pWraith);
}

void DrawHud()
{
    // This return comes before the clip rectangle is pushed and the text clip turned off, so there
    // is nothing to undo. It also keeps gHudRes within range for the code below that indexes by it
    // unchecked.
    if (gHudMode == 0 || gHudRes < 0 || gHudRes >= kHudLayoutModes)
        return;
    SetTextColour(246);
    PushFullClipRect();
    EnableTextClip(0);
    StepCommandPoints();
    HumanPlayer* local = LocalHuman();
    switch (gHudView) {
    case 0: ShowWeaponPanel(); break;
    case 1: DrawCitadelHudPanel(); break;
    case 2:
        DrawPicture(sPictures[4]);
        DrawPicture(sPictures[5]);
        LockBackBuffer();
        break;
    // An unknown view draws no panel but still takes the lock, so that the one UnlockBackBuffer
    // below has a lock to match on each path through the switch.
    default: LockBackBuffer(); break;
    }
    if (gHudView != 2) {
        DrawRadarBlips();
        if (sRadarFrame && gSurfaceDesc.pixels) {
            HudLayoutRect centre = HudRect(0);
            int heading = gCurrentCamera ? gCurrentCamera->heading : 0;
            PushFullScreenViewClip();
            // The angle is the camera's heading plus 1024, cut to 16 bits, so a sum past 32767
            // wraps round to a negative angle.
            sRadarFrame->DrawNow(float(centre.left), float(centre.top), int16_t(heading + 1024), gSurfaceDesc.pixels,
                                 gSurfaceDesc.pitch, gScreenWidth, gScreenHeight);
            PopViewClip();
        }
    }
    DrawTargetMarker();
    if (gHudMessages)
        gHudMessages->UpdateAndDraw();
    // gTarget is read only once IsTargetValid has agreed. The local copy then serves the distance,
    // the reticle and the identification box, so all three speak of the same object or of none.
    WorldObject* target = IsTargetValid() ? gTarget : nullptr;
    if (gHudView == 0 && gCurrentCamera != gCockpitCamera)
        UpdateTargetDistance(target, local ? local->m_pWraith : nullptr);
    UnlockBackBuffer();
    // The reticle and the box wait for the unlock because the pictures are blitted; the box takes
    // a lock of its own for its texts. The lit reticle is for targets of slot 8 and above.
    if (gHudView != 2 && !IsConfirmBoxOpen()) {
        DrawPicture(sReticles[target && target->OwnerSlot() >= 8 ? 1 : 0]);
        if (target)
            DrawIdentificationBox(target);
    }
    EnableTextClip(1);
    PopClipRect();
}

// From 0 the option goes to 1 and from 1 to 0. From 2 it goes to (2 + 1) % 2 = 1, so the first
// press there leaves the HUD shown.
void CycleScreenSize() { SetScreenSize((gHudMode + 1) % 2); }

void SetScreenSize(int32_t value)
{
    int32_t before = gHudMode;
    gHudMode = value < 0 || value > 2 ? 0 : value;
    // A change goes into the profile; the same value again leaves the profile's field as it
    // was read (the view-size option re-applies the HUD option on every profile load).
    if (gProfile && gHudMode != before)
        gProfile->hudView = gHudMode;
    SetViewShift(0.0f);
}

void UseFullViewHeight() { SetViewShift(0.0f); }

namespace {

// There is room for one saved rectangle, so pushes must not nest: a second push would save the
// whole-screen values over the first, and the view's own rectangle would be lost. DrawHealthBar
// pushes by itself and must be called outside another push.
ViewParams sSavedViewClip;

}  // namespace

void PushFullScreenViewClip()
{
    sSavedViewClip = gViewParams;
    gViewParams.left = 0.0f;
    gViewParams.top = 0.0f;
    // The edges are inclusive, so a screen 640 wide has its right edge at 639.
    gViewParams.right = float(gScreenWidth - 1);
    gViewParams.bottom = float(gScreenHeight - 1);
    gViewParams.leftInt = 0;
    gViewParams.topInt = 0;
    gViewParams.rightInt = gScreenWidth - 1;
    gViewParams.bottomInt = gScreenHeight - 1;
}

void PopViewClip()
{
    // Only the eight edge values are put back, although the whole structure was saved; a change
    // made to another of its fields between push and pop stays.
    gViewParams.left = sSavedViewClip.left;
    gViewParams.top = sSavedViewClip.top;
    gViewParams.right = sSavedViewClip.right;
    gViewParams.bottom = sSavedViewClip.bottom;
    gViewParams.leftInt = sSavedViewClip.leftInt;
    gViewParams.topInt = sSavedViewClip.topInt;
    gViewParams.rightInt = sSavedViewClip.rightInt;
    gViewParams.bottomInt = sSavedViewClip.bottomInt;
}

namespace {

// Filled with the start value, so a restore that comes before any save gives the three bursts
// their starting state.
float sSavedSpeedBurst[3] = {kSpeedBurstStart, kSpeedBurstStart, kSpeedBurstStart};

}  // namespace

void SaveSpeedBurstState()
{
    sSavedSpeedBurst[0] = gSpeedBurstA;
    sSavedSpeedBurst[1] = gSpeedBurstB;
    sSavedSpeedBurst[2] = gSpeedBurstC;
}

void RestoreSpeedBurstState()
{
    gSpeedBurstA = sSavedSpeedBurst[0];
    gSpeedBurstB = sSavedSpeedBurst[1];
    gSpeedBurstC = sSavedSpeedBurst[2];
}

void DrawHealthBar(int32_t left, int32_t top, int32_t right, int32_t bottom, float fraction, int32_t flags)
{
    // The test below is written as !(fraction > 0) so that a value that is not a number also
    // becomes 0 and draws no fill.
    PushFullScreenViewClip();
    // More than the maximum (power-ups, god mode) fills the bar and no more.
    if (!(fraction > 0.0f))
        fraction = 0.0f;
    else if (fraction > 1.0f)
        fraction = 1.0f;
    Billboard* bar = (flags & 2) ? gEnemyHealthBarBillboard : gHealthBarBillboard;
    // Both edges belong to the bar, hence the + 1. Mode 0 of row 16 runs from 119 to 200: half
    // health gives 82 * 0.5 = 41, so the fill spans x = 159 to 200.
    float length = float(right - left + 1) * fraction;
    if (bar && bar->m_texture.pixels && length > 0.0f && gSurfaceDesc.pixels) {
        // The picture's right part, upright (its rows are stored bottom first), texels read
        // inside the rows.
        float w = float(bar->m_texture.width), h = float(bar->m_texture.height);
        float x0 = float(right) - length, x1 = float(right);
        // The texture is cut by the same fraction as the bar, so it is uncovered rather than
        // squeezed. For a picture 64 wide, half health reads from 32 to 63.9. A fraction of 0.001
        // would start at 63.936, past the end, so it is held to 63.9.
        float u0 = w - fraction * w, u1 = w - 0.1f;
        if (u0 > u1)
            u0 = u1;
        const float corners[4][4] = {{x0, float(top), u0, h - 0.1f},
                                     {x0, float(bottom), u0, 0.1f},
                                     {x1, float(bottom), u1, 0.1f},
                                     {x1, float(top), u1, h - 0.1f}};
        for (int i = 0; i < 4; ++i) {
            bar->m_vertices[i] = {corners[i][0], corners[i][1], 1.0f, 1.0f};
            bar->m_vertexPtrs[i] = &bar->m_vertices[i];
            bar->m_uv[2 * i] = corners[i][2];
            bar->m_uv[2 * i + 1] = corners[i][3];
        }
        // The polygon, vertices and texture coordinates live in the shared billboard and are
        // overwritten by the next bar, so this one has to be rasterised before the function
        // returns.
        Polygon& p = bar->m_polygon;
        p.flags = kPolyTextured | kPolyColourKey;
        p.count = 4;
        p.vertices = bar->m_vertexPtrs;
        p.attrib = bar->m_uv;
        p.texture = &bar->m_texture;
        p.next = nullptr;
        // The clipper works on a list and may change its head, so the polygon is passed as a list
        // of one. A null head afterwards means nothing was left on the screen.
        Polygon* head = &p;
        Polygon* tail = &p;
        ClipPolygonsToScreen(&head, &tail, gViewParams.left, gViewParams.top, gViewParams.right, gViewParams.bottom,
                             gBatchCursors);
        if (head)
            RasterizePolygons(gSurfaceDesc.pixels, gSurfaceDesc.pitch, nullptr, 0, head, gScreenWidth, gScreenHeight);
    }
    // The outline stands outside the fill's test, so an empty bar still shows its frame when flag
    // 1 is set.
    if (flags & 1)
        DrawRect(left, top, right, bottom, (flags & 2) ? 152 : 247);
    PopViewClip();
}

void MirrorSquareImageRows(uint8_t* pixels, int32_t size, int32_t pitch)
{
    if (pitch == 0)
        pitch = size;
    if (!pixels || size < 1 || pitch < size)
        return;
    // Only the first size bytes of a row are reversed and the padding stays put: with size 3 and
    // pitch 4, the bytes 1 2 3 0 become 3 2 1 0. Offsets are computed in size_t, so a large
    // picture does not overflow 32-bit arithmetic on a 64-bit build.
    for (int32_t row = 0; row < size; ++row)
        std::reverse(pixels + size_t(row) * size_t(pitch), pixels + size_t(row) * size_t(pitch) + size_t(size));
}

CharSet* GetDefaultHudFont() { return GetDefaultFont(); }
