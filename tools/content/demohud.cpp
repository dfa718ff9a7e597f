// The demo's head-up display art: for every screen size the Wraith's, the citadel gun's and
// the remote camera's frame pictures, sized to stay on screen from the points the HUD puts
// them at; the reticle in its two states, the radar frame and the two health bars in each
// common folder; and the identification icons of every icon name in the 320x240 and
// 640x480 citadel folders. Dark panels with steel frames, keyed on colour 254.
#include "content/demohud.h"

#include "content/bmpwriter.h"
#include "content/buttonart.h"
#include "content/palette.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr uint8_t kKey = kit::kDemoTransparent;
constexpr uint8_t kPanel = 240;
constexpr uint8_t kFrameDark = 241;
constexpr uint8_t kFrameLight = 242;
constexpr uint8_t kGreen = 247;
constexpr uint8_t kWarning = 248;
constexpr uint8_t kSteel = 184;
constexpr uint8_t kMoneyInk = 244, kPointsInk = 245;

struct Screen {
    const char* size;   // the folders' last part
    int width, height;
    // Where the HUD puts each picture on this screen size (the same in every display mode
    // that uses the size's folders, but for the citadel's right-hand piece).
    int bottomX, bottomY;              // wraithhud_bottom
    int citadelY;                      // citadelhud_bottom
    int rightX, rightY;                // citadelhud_right, the first mode using the folder
    int remoteX, remoteTopY, remoteBotY;
    int radarFrame;                    // the frame's size on screen in the common folder's modes
    // Where the Wraith's view set prints its money, command points and lives, and where the
    // citadel's prints its money and command points (its lives where the Wraith's are).
    int moneyX, moneyY, pointsX, pointsY, livesX, livesY;
    int citadelMoneyX, citadelMoneyY, citadelPointsX, citadelPointsY;
};

const Screen kScreens[] = {
    {"320x240", 320, 240, 35, 226, 190, 305, 72, 20, 40, 169, 74, 14, 5, 60, 4, 208, 230, 25, 228, 17, 191},
    {"640x480", 640, 480, 136, 458, 390, 611, 120, 43, 80, 349, 148, 40, 12, 30, 30, 393, 462, 64, 464, 32, 405},
    {"800x600", 800, 600, 136, 458, 390, 0, 390, 51, 115, 424, 148, 40, 12, 32, 30, 469, 582, 60, 582, 38, 526},
    {"1024x768", 1024, 768, 136, 458, 390, 0, 390, 40, 150, 547, 198, 40, 12, 50, 30, 634, 744, 50, 747, 38, 679},
};

kit::Picture Blank(int w, int h)
{
    kit::Picture p(w, h, kKey);
    p.colours = kit::DemoPalette();
    return p;
}

void Fill(kit::Picture& p, int x0, int y0, int x1, int y1, uint8_t c)
{
    for (int y = std::max(y0, 0); y < std::min(y1, p.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, p.width); ++x)
            p.At(x, y) = c;
}

// A framed panel over [x0, x1) x [y0, y1) with its top corners cut by chamfer pixels.
void Panel(kit::Picture& p, int x0, int y0, int x1, int y1, int chamfer)
{
    for (int y = y0; y < y1; ++y) {
        int cut = std::max(0, chamfer - (y - y0));
        for (int x = x0 + cut; x < x1 - cut; ++x) {
            if (x < 0 || x >= p.width || y < 0 || y >= p.height)
                continue;
            bool edge = y == y0 || y == y1 - 1 || x == x0 + cut || x == x1 - cut - 1;
            p.At(x, y) = edge ? kFrameLight : (y == y0 + 1 ? kFrameDark : kPanel);
        }
    }
}

int Scaled(int v, const Screen& s) { return std::max(1, v * s.width / 640); }

// Across the top: a thin strip and, on the left, the panel under the money and the command
// points; the picture's top-left pixel is cut away, so it is the key.
kit::Picture WraithTop(const Screen& s)
{
    kit::Picture p = Blank(s.width, Scaled(48, s));
    Fill(p, 0, 0, s.width, Scaled(5, s), kFrameDark);
    Panel(p, 0, 0, Scaled(150, s), p.height, 0);
    p.At(0, 0) = kKey;
    // What the figures count: the money beside its figure, the command points beside theirs.
    const int w = Scaled(16, s), h = Scaled(10, s);
    kit::DrawButtonIcon(p, s.moneyX - w - 1, s.moneyY, s.moneyX - 1, s.moneyY + h, kit::ButtonIcon::Money, kMoneyInk);
    kit::DrawButtonIcon(p, s.pointsX - w - 2, s.pointsY, s.pointsX - 2, s.pointsY + h, kit::ButtonIcon::Points,
                        kPointsInk);
    return p;
}


// From its point to the screen's bottom: a band along the bottom edge with cut corners.
kit::Picture BottomBand(int width, int height, int band, const Screen& s)
{
    kit::Picture p = Blank(width, height);
    Panel(p, 0, height - std::min(band, height), width, height, Scaled(6, s));
    return p;
}

// The citadel's bottom panel, with the pictures of its figures: the money's and the command
// points' before them, the lives' after.
kit::Picture CitadelBottom(const Screen& s)
{
    kit::Picture p = BottomBand(s.width, s.height - s.citadelY, Scaled(90, s), s);
    const int w = Scaled(16, s), h = Scaled(10, s);
    auto draw = [&](int x, int y, kit::ButtonIcon icon, uint8_t ink) {
        kit::DrawButtonIcon(p, x, y - s.citadelY, x + w, y - s.citadelY + h, icon, ink);
    };
    draw(s.citadelMoneyX - w - 1, s.citadelMoneyY, kit::ButtonIcon::Money, kMoneyInk);
    draw(s.citadelPointsX - w - 2, s.citadelPointsY, kit::ButtonIcon::Points, kPointsInk);
    draw(s.livesX + Scaled(12, s), s.livesY, kit::ButtonIcon::Lives, kWarning);
    return p;
}

// The Wraith's bottom band, with the lives' picture just after their figure.
kit::Picture WraithBottom(const Screen& s)
{
    kit::Picture p = BottomBand(s.width - 2 * s.bottomX, s.height - s.bottomY, Scaled(22, s), s);
    const int x = s.livesX - s.bottomX + Scaled(12, s), y = s.livesY - s.bottomY;
    kit::DrawButtonIcon(p, x, y, x + Scaled(16, s), y + Scaled(10, s), kit::ButtonIcon::Lives, kWarning);
    return p;
}

// A narrow frame piece keyed on 254.
kit::Picture CitadelRight(const Screen& s)
{
    int h = std::min(Scaled(88, s), s.height - s.rightY);
    kit::Picture p = Blank(std::min(Scaled(28, s), s.width - s.rightX), h);
    Panel(p, 0, 0, p.width, p.height, 0);
    Fill(p, p.width / 2 - 1, Scaled(6, s), p.width / 2 + 1, h - Scaled(6, s), kSteel);
    return p;
}

// A viewfinder's corner brackets along the top or the bottom edge of the picture.
kit::Picture Brackets(int width, int height, bool atTop, const Screen& s)
{
    kit::Picture p = Blank(width, height);
    int arm = Scaled(24, s), t = std::max(2, Scaled(3, s));
    int y0 = atTop ? 1 : height - 1 - t;
    for (int side = 0; side < 2; ++side) {
        int x0 = side == 0 ? 1 : width - 1 - arm;
        Fill(p, x0, y0, x0 + arm, y0 + t, kSteel);
        int cx = side == 0 ? 1 : width - 1 - t;
        int vy0 = atTop ? 1 : height - 1 - arm;
        Fill(p, cx, vy0, cx + t, vy0 + arm, kSteel);
    }
    return p;
}

// A cross with a gap at its centre, edged in the panel colour; the locked one in the warning
// colour with a ring.
kit::Picture Reticle(const Screen& s, bool on)
{
    int side = Scaled(32, s) | 1, c = side / 2, gap = std::max(2, side / 8);
    kit::Picture p = Blank(side, side);
    uint8_t colour = on ? kWarning : kGreen;
    for (int i = 1; i < side - 1; ++i) {
        if (std::abs(i - c) <= gap)
            continue;
        p.At(i, c) = colour;
        p.At(c, i) = colour;
    }
    if (on) {
        float r = float(c) - 1.5f;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                float d = std::hypot(float(x - c), float(y - c));
                if (std::fabs(d - r) < 0.6f)
                    p.At(x, y) = colour;
            }
    }
    // A dark edge round every stroke, so that the reticle stands out on light ground as on
    // dark.
    kit::Picture lines = p;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            if (lines.At(x, y) != kKey)
                continue;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx >= 0 && ny >= 0 && nx < side && ny < side && lines.At(nx, ny) == colour)
                        p.At(x, y) = kPanel;
                }
        }
    return p;
}

// The ring round the radar with a mark at its top; the side a multiple of 4.
kit::Picture RadarFrame(const Screen& s)
{
    int side = (s.radarFrame + 3) & ~3;
    kit::Picture p = Blank(side, side);
    float half = float(side) / 2.0f, inner = half * 128.0f / 148.0f;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            float d = std::hypot(float(x) + 0.5f - half, float(y) + 0.5f - half);
            if (d >= inner && d < half - 0.5f)
                p.At(x, y) = d < inner + 1.5f || d > half - 2.0f ? kFrameLight : kSteel;
        }
    Fill(p, int(half) - 2, 0, int(half) + 2, int(half - inner) + 3, kWarning);
    return p;
}

// 64 x 8, brightest along its middle, in one ramp.
kit::Picture HealthBar(int ramp)
{
    kit::Picture p = Blank(64, 8);
    const int level[8] = {6, 9, 12, 15, 15, 12, 9, 6};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 64; ++x)
            p.At(x, y) = uint8_t(ramp * 16 + level[y]);
    return p;
}

// A framed icon with a drawing of the kind of object the name stands for.
kit::Picture Icon(const std::string& name, int w, int h)
{
    kit::Picture p = Blank(w, h);
    Panel(p, 0, 0, w, h, 0);
    const uint8_t c = uint8_t(16 * (1 + int(name.size() + uint8_t(name[0])) % 3) + 13);   // a red, orange or yellow
    const bool booster = name.size() > 3 && name.back() == 'b';
    const std::string kind = booster ? name.substr(0, name.size() - 1) : name;
    const struct {
        const char* name;
        kit::ButtonIcon icon;
    } kKinds[] = {{"sldr", kit::ButtonIcon::Soldier}, {"tank", kit::ButtonIcon::HeavyTank},
                  {"aav", kit::ButtonIcon::Gunship},  {"bmbr", kit::ButtonIcon::Bomber},
                  {"lttrt", kit::ButtonIcon::Turret}, {"sams", kit::ButtonIcon::Missile},
                  {"hvtrt", kit::ButtonIcon::Turret}, {"ctrt", kit::ButtonIcon::Turret},
                  {"con", kit::ButtonIcon::Truck},    {"nrg", kit::ButtonIcon::Energy},
                  {"bms", kit::ButtonIcon::Ballistic}, {"jmmr", kit::ButtonIcon::Jammer},
                  {"heal", kit::ButtonIcon::Health}};
    kit::ButtonIcon icon = kit::ButtonIcon::Mind;
    for (const auto& k : kKinds)
        if (kind == k.name)
            icon = k.icon;
    kit::DrawButtonIcon(p, 2, booster ? h / 5 + 1 : 2, w - 2, h - 2, icon, c);
    if (booster)   // the boosters carry a bar
        Fill(p, w / 10, h / 10, w - w / 10, h / 10 + std::max(1, h / 12), kGreen);
    return p;
}

// The icon names of the object type table.
const char* const kIconNames[] = {"sldr", "tank", "aav",   "bmbr",  "lttrt", "sams", "hvtrt", "ctrt", "con",
                                  "sldrb", "tankb", "aavb", "bmbrb", "nrg",   "bms",  "jmmr",  "heal"};

}  // namespace

bool kit::AddDemoHudArt(ArchiveWriter& game)
{
    bool ok = true;
    auto add = [&](const std::string& folder, const std::string& file, const kit::Picture& picture) {
        ok = ok && game.AddStored("data\\" + folder + "\\" + file, kit::BuildBmp(picture).Data());
    };
    for (const Screen& s : kScreens) {
        std::string whud = std::string("whud\\") + s.size, chud = std::string("chud\\") + s.size,
                    rchud = std::string("rchud\\") + s.size;
        add(whud, "wraithhud_top.bmp", WraithTop(s));
        add(whud, "wraithhud_bottom.bmp", WraithBottom(s));
        add(chud, "citadelhud_bottom.bmp", CitadelBottom(s));
        add(chud, "citadelhud_right.bmp", CitadelRight(s));
        int remoteWidth = s.width - 2 * s.remoteX;
        add(rchud, "RemoteCamera_Top.bmp", Brackets(remoteWidth, Scaled(24, s), true, s));
        add(rchud, "RemoteCamera_Bot.bmp",
            Brackets(remoteWidth, std::min(Scaled(72, s), s.height - s.remoteBotY), false, s));
        // The common folders are the citadel folders but at 800x600, whose modes take the
        // 640x480 one.
        if (s.width != 800) {
            add(chud, "Redical.bmp", Reticle(s, false));
            add(chud, "RedicalOn.bmp", Reticle(s, true));
            add(chud, "radar.bmp", RadarFrame(s));
            add(chud, "healthbar.bmp", HealthBar(5));
            add(chud, "healthbarnme.bmp", HealthBar(1));
        }
        if (s.width <= 640)
            for (const char* name : kIconNames)
                add(chud + "\\IdIcons", std::string("id") + name + ".bmp", Icon(name, Scaled(36, s), Scaled(18, s)));
    }
    return ok;
}
