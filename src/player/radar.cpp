// The radar: its range, picture, terrain, blips and markers.
#include "player/radar.h"

#include "mission/missionloop.h"
#include "net/session.h"
#include "platform/newnew.h"
#include "player/camera.h"
#include "player/headsup.h"
#include "player/overhead.h"
#include "player/wraith.h"
#include "render/effectpoly.h"
#include "ui/display.h"
#include "ui/draw2d.h"
#include "world/sides/humanplayer.h"
#include "world/objects/mobileobject.h"
#include "world/sides/player.h"
#include "world/maths/util3d.h"
#include "world/objects/worldgrid.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Draws the radar disc: a turned cut of the level's overhead picture, blips for owned objects in
// the grid cells near the driven vehicle, then diamonds. DrawRadarBlips runs it: the terrain goes
// first, then sFrame is set, the world-to-radar mapping that the blips and DrawRadarMarker share,
// so a marker drawn before that would use a stale frame. InitRadarPicture allocates the sampling
// buffer and SetRadarDiameter gives the size on screen; without the buffer there is no terrain,
// and with a diameter below 1 no radar.
int32_t gRadarRange = 10;
int32_t gRadarHalfRange = 5;
RadarPicture gRadarPicture;
int32_t gRadarDiameter = 0;

void IncreaseRadarRange()
{
    // Steps of 2 keep the range even, so its half is a whole number of cells: 10 gives 5, and the
    // cap of 16 gives 8. Both change together because one scales the radar and the other bounds
    // the cell search.
    gRadarRange = std::min(gRadarRange + 2, 16);
    gRadarHalfRange = gRadarRange / 2;
}

void DecreaseRadarRange()
{
    gRadarRange = std::max(gRadarRange - 2, 2);
    gRadarHalfRange = gRadarRange / 2;
}

void InitRadarPicture(int32_t size)
{
    // Dropping the old buffers first lets this be called again for another size without leaking
    // them. A size below 1, or one the 16-bit width cannot hold, leaves the radar without a
    // picture.
    FreeRadarPicture();
    if (size < 1 || size > 0xFFFF)
        return;
    size_t bytes = size_t(size) * size_t(size);
    gRadarPicture.pixels = static_cast<uint8_t*>(PoolAlloc(bytes));
    gRadarPicture.mask = static_cast<uint8_t*>(PoolAlloc(bytes));
    if (!gRadarPicture.pixels || !gRadarPicture.mask) {
        FreeRadarPicture();
        return;
    }
    gRadarPicture.width = gRadarPicture.height = uint16_t(size);
    memset(gRadarPicture.pixels, 0, bytes);
    // Coordinates run from -half, which puts the circle's centre at (half, half). With size 8,
    // half is 4: the pixel at x 0, y -4 gives 16 and is set, while x -3, y -3 gives 18 and stays
    // 0.
    int32_t half = size / 2;
    for (int32_t y = -half; y < size - half; ++y)
        for (int32_t x = -half; x < size - half; ++x)
            gRadarPicture.mask[size_t(y + half) * size_t(size) + size_t(x + half)] =
                x * x + y * y <= half * half ? 255 : 0;
}

void FreeRadarPicture()
{
    PoolFree(gRadarPicture.pixels);
    PoolFree(gRadarPicture.mask);
    gRadarPicture = {};
}

void SetRadarDiameter(int32_t diameter) { gRadarDiameter = diameter; }

void DrawRadarTerrain(int32_t x0, int32_t y0, int32_t heading, float wx, float wz, float range)
{
    const int32_t s = gRadarPicture.width;
    uint8_t* out = gRadarPicture.pixels;
    if (!out || s < 2)
        return;
    const OverheadPicture& level = gOverheadLevelPicture;
    if (!level.pixels || !std::isfinite(wx) || !std::isfinite(wz) || !std::isfinite(range)) {
        // No picture of the level: the terrain is black.
        memset(out, 0, size_t(s) * size_t(s));
    } else {
        // The shift by 17 divides by 131072, the world units the picture spans. With w 256, world
        // x 65536 falls on column 256 - 128 = 128.
        const int32_t w = level.width, h = level.height;
        // The level picture is mirrored: world x 0 lies at its right edge.
        int64_t ix = w - (int64_t(std::trunc(double(wx) * w)) >> 17);
        int64_t iy = h - (int64_t(std::trunc(double(wz) * h)) >> 17);
        // One more bit of shift halves the range, giving the distance from the centre to the
        // window's edge: range 40960 over a picture 256 wide gives 40, so the window is 80 pixels
        // across.
        int64_t hx = int64_t(std::trunc(double(range) * w)) >> 18;
        int64_t hy = int64_t(std::trunc(double(range) * h)) >> 18;
        // 16.16 steps of the window over the picture's side.
        int64_t stepX = int64_t(double(2 * hx) * 65536.0 * gReciprocalTable[std::min(s, 1024) - 1]);
        int64_t stepY = int64_t(double(2 * hy) * 65536.0 * gReciprocalTable[std::min(s, 1024) - 1]);
        for (int32_t j = 0; j < s; ++j) {
            int64_t sy = iy - hy + ((j * stepY) >> 16);
            // Rows from the south up, as the disc reads its texture.
            uint8_t* row = out + size_t(s - 1 - j) * size_t(s);
            for (int32_t i = 0; i < s; ++i) {
                int64_t sx = ix - hx + ((i * stepX) >> 16);
                row[i] = sx >= 0 && sx < w && sy >= 0 && sy < h ? level.pixels[size_t(sy) * size_t(w) + size_t(sx)] : 0;
            }
        }
    }
    DrawRotatedDisc(x0, y0, gRadarDiameter / 2, s, out, s, s / 2, s / 2, float(s / 2 - 1), heading);
}

namespace {

Vec3 DrawnPosition(const WorldObject* object)
{
    if (object->m_flags & kObjectMobile)
        return static_cast<const MobileObject*>(object)->m_renderPosition;
    return object->m_position;
}

// Where the radar shows an offset (du, dw) in ranges: u and v from 0 to 1 across its square.
struct RadarFrame {
    float px, pz, range, sine, cosine;
    void Map(float x, float z, float* u, float* v) const
    {
        // The vehicle is at (0.5, 0.5) and half a range reaches the edge. Both axes are
        // subtracted, which matches the mirrored level picture: at heading 0 with range 40960, an
        // object 10240 units towards +x has du 0.25 and lands at u 0.25, left of the centre.
        float du = (x - px) / range, dw = (z - pz) / range;
        *u = 0.5f - (du * cosine - dw * sine);
        *v = 0.5f - (dw * cosine + du * sine);
    }
};

RadarFrame sFrame;

void Row(int32_t y, int32_t x0, int32_t x1, uint8_t c)
{
    for (int32_t x = x0; x <= x1; ++x)
        PutPixel(x, y, c);
}

void Column(int32_t x, int32_t y0, int32_t y1, uint8_t c)
{
    for (int32_t y = y0; y <= y1; ++y)
        PutPixel(x, y, c);
}

void Block(int32_t x, int32_t y, uint8_t c)
{
    for (int32_t dy = -1; dy <= 1; ++dy)
        Row(y + dy, x - 1, x + 1, c);
}

void Cross(int32_t x, int32_t y, uint8_t c)
{
    Row(y, x - 1, x + 1, c);
    Column(x, y - 1, y + 1, c);
}

void DrawBlip(const WorldObject* object, int32_t x, int32_t y, uint8_t c, uint8_t first, uint8_t second)
{
    if (gHudRes > 0) {
        if (object->m_type == kTypeWraith) {
            // Left and right ends of three bands of two rows: 4, 6 and 8 pixels wide, a wedge
            // widening from y - 2 to y + 3.
            const int32_t widths[3][2] = {{-1, 2}, {-2, 3}, {-3, 4}};
            for (int band = 0; band < 3; ++band)
                for (int k = 0; k < 2; ++k)
                    Row(y - 2 + 2 * band + k, x + widths[band][0], x + widths[band][1], c);
        } else {
            for (int32_t dy = -1; dy <= 1; ++dy)
                Row(y + dy, x - 1, x + 2, c);
        }
        return;
    }
    switch (object->m_type) {
    case kTypeWraith:
        Column(x, y - 1, y, c);
        Column(x - 1, y, y + 1, c);
        Column(x + 1, y, y + 1, c);
        break;
    case kTypeSoldier: PutPixel(x, y, second); break;
    case kTypeCitadelTurret:
        Block(x, y, second);
        Cross(x, y, first);
        break;
    case kTypeEnergyBuilding:
        Cross(x, y, c);
        PutPixel(x - 1, y - 1, first);
        PutPixel(x + 1, y + 1, first);
        PutPixel(x - 1, y + 1, second);
        PutPixel(x + 1, y - 1, second);
        break;
    case kTypeTeleportPad:
        Block(x, y, 255);
        PutPixel(x, y, 0);
        break;
    case kTypePowerup:
    case kTypeArtifact:
        // dx + dy is odd on the four edge pixels and even on the corners and the centre, so the
        // colours form a checkerboard that inverts when first and second swap.
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (int32_t dx = -1; dx <= 1; ++dx)
                PutPixel(x + dx, y + dy, ((dx + dy) & 1) ? second : first);
        break;
    default:
        if (object->m_flags & 0x180) {
            Block(x, y, c);
            PutPixel(x, y, 255);
        } else {
            Cross(x, y, second);
            PutPixel(x, y, first);
        }
        break;
    }
}

// The radar colour of the object's owner; false for a slot without a player.
bool RadarColour(const WorldObject* object, uint8_t* colour)
{
    int slot = object->OwnerSlot();
    Player* owner = slot < kPlayerSlots ? gPlayers[slot] : nullptr;
    if (!owner)
        return false;
    *colour = owner->m_colours[2];
    return true;
}

}  // namespace

void DrawRadarMarker(float x, float z)
{
    const int32_t d = gRadarDiameter;
    HudLayoutRect centre = HudRect(0);
    float u, v;
    sFrame.Map(x, z, &u, &v);
    float ox = (u - 0.5f) * float(d), oy = (v - 0.5f) * float(d);
    float r = float(d / 2 - 3), dd = ox * ox + oy * oy;
    // A marker beyond the rim is scaled back along its own direction. With d 100, r is 47; an
    // offset of (60, 80) has length 100, so k is 0.47 and the marker lands at about (28, 37).
    if (dd > r * r && r > 0.0f) {
        float k = std::sqrt(r * r / dd);
        ox *= k;
        oy *= k;
    }
    if (!std::isfinite(ox) || !std::isfinite(oy))
        return;
    int32_t px = centre.left + int32_t(ox), py = centre.top + int32_t(oy);
    int32_t radius = gHudRes == 0 ? 4 : 8;
    DrawDiamondMarker(px, py, radius, 246);
    if (gHudRes > 0)
        DrawDiamondMarker(px, py, radius - 1, 246);
}

void DrawRadarBlips()
{
    auto* local = static_cast<HumanPlayer*>(gLocalPlayer);
    WorldObject* vehicle = local ? local->m_pControlledVehicle : nullptr;
    if (!vehicle || gRadarDiameter < 1)
        return;
    // From here to PopViewClip there must be no early return, or the pushed clip would stay in
    // force.
    PushFullScreenViewClip();
    Vec3 p = DrawnPosition(vehicle);
    const float range = float(gRadarRange) * 4096.0f;
    const int heading = gCurrentCamera ? gCurrentCamera->heading : 0;
    HudLayoutRect centre = HudRect(0), corner = HudRect(3);
    DrawRadarTerrain(centre.left, centre.top, heading, p.x, p.z, range);

    sFrame = {p.x, p.z, range, SineOf(heading & kAngleMask), SineOf((heading + 512) & kAngleMask)};
    const int32_t d = gRadarDiameter, half = d / 2;
    int32_t cx = int32_t(p.x) >> kGridCellShift, cz = int32_t(p.z) >> kGridCellShift;
    // The radar's radius is half the range, 5 cells at range 10, so this many cells each way cover
    // it wherever the vehicle stands in its own cell. The clamps keep the lookups on the grid.
    int32_t x0 = std::max(cx - gRadarHalfRange, 0), x1 = std::min(cx + gRadarHalfRange, kGridCells - 1);
    int32_t z0 = std::max(cz - gRadarHalfRange, 0), z1 = std::min(cz + gRadarHalfRange, kGridCells - 1);
    const bool phaseA = gLastRunTick % 12 <= 5;
    WraithUnit* ownWraith = local->m_pWraith;
    for (int32_t gx = x0; gx <= x1; ++gx)
        for (int32_t gz = z0; gz <= z1; ++gz)
            for (ObjectRoot* entry = gWorldGrid.GetCell(kLayerObjects, gx, gz)->m_next; entry; entry = entry->m_next) {
                const WorldObject* object = static_cast<const WorldObject*>(entry);
                if (object->m_flags & 0x200800)
                    continue;
                // The radar's centre comes from the vehicle's drawn position, so the player's own
                // Wraith is read the same way; otherwise its blip could drift against the centre.
                Vec3 at = object == ownWraith ? DrawnPosition(object) : object->m_position;
                float u, v;
                sFrame.Map(at.x, at.z, &u, &v);
                // Written as a negated test so that a NaN is rejected too, before the conversion
                // to integers.
                if (!(u >= 0.0f && u <= 1.0f && v >= 0.0f && v <= 1.0f))
                    continue;
                int32_t x = int32_t(u * float(d)) + corner.left, y = int32_t(v * float(d)) + corner.top;
                // The corners of the square lie outside the disc, so blips there are dropped.
                int32_t ex = x - corner.left - half, ey = y - corner.top - half;
                if (ex * ex + ey * ey > half * half)
                    continue;
                uint8_t c;
                if (!RadarColour(object, &c))
                    continue;
                DrawBlip(object, x, y, c, phaseA ? 255 : c, phaseA ? c : 255);
            }
    for (const WaypointMarker& marker : gWaypointMarkers)
        if (!(marker.x == -1.0f && marker.z == -1.0f))
            DrawRadarMarker(marker.x, marker.z);
    if (gIsMultiplayer) {
        for (int slot = 0; slot < kHumanSlots; ++slot) {
            auto* player = static_cast<HumanPlayer*>(gPlayers[slot]);
            if (!player || !player->m_inGame || !player->m_pWraith)
                continue;
            // On a racetrack level the players in the game are marked, the local one included.
            // Elsewhere it takes an alliance entry in the other player's row of ten, at the local
            // player's slot.
            bool shown = gRacetrackLevel || (player != local && gAlliances[slot * 10 + local->m_slot]);
            if (shown)
                DrawRadarMarker(player->m_pWraith->m_position.x, player->m_pWraith->m_position.z);
        }
    }
    PopViewClip();
}
