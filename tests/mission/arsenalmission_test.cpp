// The demo's arsenal level played in process with every Wraith weapon carried in at level 2
// (or its highest),
// as the front end's technology screen leaves them (a level started from the command line
// carries only what its tech credits buy at the start: its tech-level keys arm the computer
// sides only). Each weapon is selected as
// a player selects it, with the default key map's WEAPONS CYCLE FORWARD key (Home) through
// the Wraith's key handler, and fired with the right mouse button through its mouse handler;
// the shots are followed in the world, and the Jaeger's flight is captured (TESSAROK_CAPTURE's
// request) and its hit looked for in the frames.
#include "carriedfixture.h"

#include "host/hostdisplay.h"
#include "player/hudmenu.h"
#include "player/keycommands.h"
#include "player/target.h"
#include "render/terrainheight.h"
#include "render/view.h"
#include "support/frames.h"
#include "support/process.h"
#include "weapons/missiles.h"
#include "weapons/powerup.h"
#include "weapons/weapon.h"
#include "weapons/shells.h"
#include "weapons/splineshot.h"
#include "world/maths/util3d.h"
#include "units/unitstats.h"
#include "world/objects/objtype.h"
#include "world/objects/weaponrecord.h"
#include "world/objects/weapontable.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

namespace {

constexpr int32_t kPowerupWeapon = 4;      // the power-up kind that loads one weapon
constexpr uint32_t kHomeScanCode = 199;   // WEAPONS CYCLE FORWARD in the default key map
constexpr uint32_t kMenuScanCode = 42;    // left Shift: the HUD menu
constexpr size_t kFirstInputFrame = 120;
constexpr uint32_t kTurnLeftScanCode = 16, kTurnRightScanCode = 18;   // Q and E

class ArsenalMission : public CarriedWeaponsMission {
protected:
    void SetUp() override
    {
        SetUpLevel("arsenal.lfl");
        // Level 2, or a weapon's highest where it has fewer levels.
        for (int w = 0; w < kWeaponCount; ++w)
            Carry(w, std::min(2, HighestBuyableLevel(w)));
    }
    static WraithUnit* Wraith() { return Human(0)->m_pWraith; }
    static float Distance(const Vec3& a, const Vec3& b)
    {
        return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z));
    }
    // The Imperium's tanks, nearest the Wraith first.
    static std::vector<WorldObject*> Tanks()
    {
        std::vector<WorldObject*> tanks = Owned(gPlayers[kImperiumSlot], kTypeHeavyTank);
        const Vec3 at = Wraith()->m_position;
        std::sort(tanks.begin(), tanks.end(), [&](WorldObject* a, WorldObject* b) {
            return Distance(a->m_position, at) < Distance(b->m_position, at);
        });
        return tanks;
    }
    static void Record(void (*handler)(const HostInputRecord&), uint32_t offset, bool down)
    {
        HostInputRecord r{offset, down ? HOST_INPUT_PRESSED : 0u, HostTimeMs(), 0};
        handler(r);
    }

    // The player's input for one weapon, from frame 10. A weapon of the cycle (the first
    // gWeaponCycleCount rows of the HUD's weapon buttons) is reached with Home, pressed and
    // released the next frame until the second fire group holds it; a later one is picked
    // from the HUD menu, opened with the menu key (left Shift), by its button's press. Once
    // the menu has closed, the right button is held for holdFrames frames.
    struct Input {
        uint8_t type = 0;
        size_t holdFrames = 2;
        size_t fireFrame = 0, releaseFrame = 0;
        int presses = 0;
        uint32_t keyDown = 0;
    };
    static bool InCycle(int type)
    {
        for (int row = 0; row < gWeaponCycleCount && row < kWeaponButtonRows; ++row)
            if (gWeaponButtonTable[row].kind == type)
                return true;
        return false;
    }
    static void Drive(Input& in, size_t frame)
    {
        WraithUnit* w = Wraith();
        if (!w || frame < kFirstInputFrame)
            return;
        // A weapon fires the load its record gives it; the mortar, the probe, the disc and the
        // anvil have none at any level (their statistics carry 0) and get their rounds from a
        // weapon power-up: one of amount 1 that chose the weapon, as its report applies it.
        if (frame == kFirstInputFrame && w->m_pWeapons[in.type] && w->m_pWeapons[in.type]->m_ammunition == 0) {
            ProcessPowerup(0, kPowerupWeapon, 1, in.type);
            ASSERT_EQ(w->m_pWeapons[in.type]->m_ammunition, gWeaponTable[in.type].ammoPerPowerUp);
        }
        if (in.keyDown) {
            if (in.keyDown == kMenuScanCode)
                WeaponButtonPressed(in.type);
            Record(WraithKeyHandler, in.keyDown, false);
            in.keyDown = 0;
            return;
        }
        if (!in.fireFrame) {
            if (w->m_selectedTypes[1] == in.type) {
                if (IsHudMenuOpen())
                    return;
                in.fireFrame = frame;
                Record(WraithMouseHandler, HOST_MOUSE_RIGHT, true);
            } else if (in.presses < 40 && frame % 2 == 0) {
                in.keyDown = InCycle(in.type) ? kHomeScanCode : kMenuScanCode;
                Record(WraithKeyHandler, in.keyDown, true);
                ++in.presses;
            }
            return;
        }
        if (!in.releaseFrame && frame >= in.fireFrame + in.holdFrames) {
            Record(WraithMouseHandler, HOST_MOUSE_RIGHT, false);
            in.releaseFrame = frame;
        }
    }
    // The reticle's pick of the tank (what the frame's target choice makes of the crosshair
    // over it), held by the target lock; the HUD then sends it as the player's target.
    static void LockOnto(WorldObject* tank)
    {
        gTarget = tank;
        gTargetGuid = tank->m_guid;
        gTargetLocked = 0;
        ToggleTargetLock();
    }
    // Turns the Wraith toward the bearing (0..2047, 0 up +z, growing toward +x, which lies
    // to the Wraith's left) with the default key map's turn keys (Q left, E right), held
    // while it is more than 24 units off; true once it faces it.
    static bool TurnToward(int bearing, int within = 24)
    {
        const int off = ((bearing - int(Wraith()->m_heading)) % 2048 + 3072) % 2048 - 1024;
        const bool left = off > within, right = off < -within;
        Record(WraithKeyHandler, kTurnRightScanCode, right);
        Record(WraithKeyHandler, kTurnLeftScanCode, left);
        return !right && !left;
    }
    // Where the world point shows on the screen with the last frame's camera; false behind it.
    static bool ScreenPoint(const Vec3& p, float* sx, float* sy)
    {
        const float* m = gCameraView;
        const float z = m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11];
        if (z <= 10.0f)
            return false;
        ProjectToScreen(gViewParams.centreX, gViewParams.centreY, gViewParams.focal, gViewParams.aspect,
                        m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3], m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7],
                        1.0f / z, sx, sy);
        return true;
    }
    static int BearingTo(const Vec3& from, const Vec3& to)
    {
        const float a = std::atan2(to.x - from.x, to.z - from.z);
        return int(std::lround(a * 1024.0f / 3.14159265f)) & kAngleMask;
    }
    // The captured frames of the numbers, in order; a frame missing ends the list.
    static std::vector<CapturedFrame> ReadFrames(const std::string& folder, const std::vector<int>& numbers)
    {
        std::vector<CapturedFrame> frames;
        for (int n : numbers) {
            char name[32];
            snprintf(name, sizeof name, "/frame_%04d.tga", n);
            CapturedFrame f;
            if (!ReadCapturedFrame(folder + name, &f))
                break;
            frames.push_back(std::move(f));
        }
        return frames;
    }
    static std::string CaptureList(const std::vector<int>& numbers)
    {
        std::string list;
        for (int n : numbers)
            list += (list.empty() ? "" : ",") + std::to_string(n);
        return list;
    }
    static int AngleBetween(int a, int b)
    {
        const int d = ((a - b) % 2048 + 2048) % 2048;
        return d > 1024 ? 2048 - d : d;
    }
};

// The Jaeger missile turns each axis of its velocity by 1 a tick at 240 a tick for a life of 65
// ticks: some 15 degrees in all, so a tank 30 degrees off is out of its reach at any range.
// Fired 5 degrees off the far tank (10000 away, west of the start), it takes the tank, bends
// onto it where a straight flight would pass it by, and hits it; the tank's blast shows in the
// frames where the tank stood.
TEST_F(ArsenalMission, AJaegerFiredFiveDegreesOffTheFarTankBendsOntoIt)
{
    constexpr int kOffUnits = -28;   // 5 degrees, south of the tank
    constexpr int kCaptureFrom = int(kFirstInputFrame), kCaptureEvery = 4, kCaptures = 70;
    TempDir folder;
    std::vector<int> captured;
    for (int n = 1; n <= kCaptures * kCaptureEvery; n += kCaptureEvery)
        captured.push_back(n);
    Input in;
    in.type = kTypeHeatSeekingMissile;
    WorldObject* tank = nullptr;
    uint32_t tankGuid = 0;
    Vec3 tankAt{};
    float tankRadius = 0.0f, tankX = 0.0f, tankY = 0.0f;
    int32_t tankHitPoints = 0;
    HeatSeekingMissile* missile = nullptr;
    uint32_t missileGuid = 0;
    Vec3 launchAt{}, launchVelocity{};
    int launchCourse = -1, turned = 0, steadyFrames = 0;
    bool tookTarget = false, tankHit = false, onScreen = false;
    size_t lastTap = 0, deathFrame = 0;
    float blastDistance = -1.0f;
    std::set<uint32_t> blastsBefore;
    m_onFrame = [&](size_t frame) {
        ASSERT_NE(Wraith(), nullptr);
        if (!tank) {
            std::vector<WorldObject*> tanks = Tanks();
            ASSERT_EQ(tanks.size(), 4u);
            tank = tanks.back();
            tankGuid = tank->m_guid;
            tankRadius = tank->m_radius;
            tankHitPoints = tank->m_hitPoints;
        }
        if (frame == size_t(kCaptureFrom)) {
            ASSERT_TRUE(HostSetCaptureRequest(("frames=" + CaptureList(captured) + ";dir=" + folder.Path()).c_str()));
        }
        if (tank->m_guid == tankGuid && tank->m_hitPoints > 0) {
            tankAt = tank->m_position;
            tankHit = tankHit || tank->m_hitPoints < tankHitPoints;
            onScreen = ScreenPoint(tankAt, &tankX, &tankY);
        } else if (!deathFrame) {
            deathFrame = frame;
        }
        if (frame < kFirstInputFrame)
            return;
        // The Wraith turns with the keys held while far off its heading, then with taps of
        // two frames, 14 frames apart, as it swings on past where a key is let go; it fires
        // once it has held the heading for 20 frames.
        if (!in.fireFrame && steadyFrames < 20) {
            const int want = (BearingTo(Wraith()->m_position, tankAt) + kOffUnits) & kAngleMask;
            const int off = ((want - int(Wraith()->m_heading)) % 2048 + 3072) % 2048 - 1024;
            const bool far = std::abs(off) > 80;
            if (!far && std::abs(off) > 9 && frame >= lastTap + 14)
                lastTap = frame;
            const bool tap = frame < lastTap + 2;
            Record(WraithKeyHandler, kTurnRightScanCode, off < -9 && (far || tap));
            Record(WraithKeyHandler, kTurnLeftScanCode, off > 9 && (far || tap));
            steadyFrames = std::abs(off) <= 9 ? steadyFrames + 1 : 0;
            return;
        }
        if (!in.fireFrame)
            for (WorldObject* b : Owned(Human(0), kTypeExplosion))
                blastsBefore.insert(b->m_guid);
        Drive(in, frame);
        if (!missile)
            for (WorldObject* m : Owned(Human(0), kTypeHeatSeekingMissile)) {
                missile = static_cast<HeatSeekingMissile*>(m);
                missileGuid = m->m_guid;
                launchAt = m->m_position;
                launchVelocity = missile->m_velocity;
                launchCourse = BearingTo({0, 0, 0}, missile->m_velocity);
            }
        if (missile && missile->m_guid == missileGuid) {
            tookTarget = tookTarget || missile->m_pTarget == tank;
            turned = std::max(turned, AngleBetween(BearingTo({0, 0, 0}, missile->m_velocity), launchCourse));
        }
        if (missile && blastDistance < 0.0f)
            for (WorldObject* b : Owned(Human(0), kTypeExplosion))
                if (!blastsBefore.count(b->m_guid) && Distance(b->m_position, tankAt) < 1000.0f)
                    blastDistance = Distance(b->m_position, tankAt);
    };
    Play(FramesUpTo(7000));
    ASSERT_NE(missile, nullptr) << "a Jaeger missile was fired";
    EXPECT_TRUE(tookTarget) << "it took the tank";
    // Where the launch course would have taken it: its least distance from the tank.
    const float vx = launchVelocity.x, vz = launchVelocity.z, len = std::sqrt(vx * vx + vz * vz);
    const float dx = tankAt.x - launchAt.x, dz = tankAt.z - launchAt.z;
    EXPECT_GT(std::fabs(dx * vz - dz * vx) / len, 3.0f * tankRadius) << "flown straight it would have passed the tank by";
    EXPECT_GE(turned, 28) << "its course bent by 5 degrees or more";
    EXPECT_GE(blastDistance, 0.0f) << "a blast of the player's went off at the tank";
    EXPECT_LT(blastDistance, tankRadius);
    EXPECT_TRUE(tankHit) << "the tank was hit";
    ASSERT_NE(deathFrame, 0u) << "the tank was destroyed";

    // The frames: round the tank's place on the screen, the pixels of colours that the frame
    // of the shot does not show there. The missiles' flight brings a few; a few frames after
    // the tank's death its blast fills the place with them.
    ASSERT_TRUE(onScreen);
    const std::vector<CapturedFrame> frames = ReadFrames(folder.Path(), captured);
    ASSERT_EQ(frames.size(), captured.size());
    auto shownAt = [&](size_t frame) -> const CapturedFrame* {
        const int n = int(frame) - kCaptureFrom + 1;
        for (size_t i = 0; i < captured.size(); ++i)
            if (captured[i] >= n)
                return &frames[i];
        return nullptr;
    };
    const CapturedFrame* shot = shownAt(in.fireFrame);
    const CapturedFrame* before = shownAt(deathFrame - 20);
    const CapturedFrame* blast = shownAt(deathFrame + 8);
    ASSERT_TRUE(shot && before && blast);
    const int bx = int(tankX), by = int(tankY);
    ASSERT_TRUE(bx >= 24 && by >= 24 && bx + 24 < shot->width && by + 24 < shot->height) << bx << ", " << by;
    bool shown[256] = {};
    for (int y = by - 24; y <= by + 24; ++y)
        for (int x = bx - 24; x <= bx + 24; ++x)
            shown[shot->At(x, y)] = true;
    auto newColours = [&](const CapturedFrame& f) {
        int n = 0;
        for (int y = by - 24; y <= by + 24; ++y)
            for (int x = bx - 24; x <= bx + 24; ++x)
                n += !shown[f.At(x, y)];
        return n;
    };
    EXPECT_LT(newColours(*before), 80) << "before the hit the tank stands (" << bx << ", " << by << ")";
    EXPECT_GT(newColours(*blast), 150) << "the blast shows at the tank (" << bx << ", " << by << ")";
}

// The remote health, reached with Home and fired, drops a health power-up ahead of the
// Wraith; where it rests the frames show it in its own model's red ("wpu1", the health
// power-up's model), which was not there before it fell.
TEST_F(ArsenalMission, TheRemoteHealthDropsAHealthPowerupThatShowsInItsOwnRed)
{
    constexpr int kHealthKind = 1, kHealthRamp = 1;
    constexpr int kCaptureEvery = 4, kCaptures = 150;
    TempDir folder;
    std::vector<int> captured;
    for (int n = 1; n <= kCaptures * kCaptureEvery; n += kCaptureEvery)
        captured.push_back(n);
    Input in;
    in.type = kTypeRemoteHealth;
    Powerup* dropped = nullptr;
    uint32_t droppedGuid = 0;
    int droppedKind = -1;
    std::set<uint32_t> laid;
    std::map<int, std::pair<float, float>> restingAt;   // capture number -> screen point
    m_onFrame = [&](size_t frame) {
        ASSERT_NE(Wraith(), nullptr);
        if (frame == kFirstInputFrame) {
            ASSERT_TRUE(HostSetCaptureRequest(("frames=" + CaptureList(captured) + ";dir=" + folder.Path()).c_str()));
        }
        Drive(in, frame);
        // The level's own weapon power-ups lie on the way north from its first second; the
        // drop is the one that appears after the remote health was fired.
        if (!dropped)
            for (Player* p : gPlayers)
                if (p)
                    for (WorldObject* o : Owned(p, kTypePowerup)) {
                        if (!in.fireFrame) {
                            laid.insert(o->m_guid);
                        } else if (!laid.count(o->m_guid)) {
                            dropped = static_cast<Powerup*>(o);
                            droppedGuid = o->m_guid;
                            droppedKind = dropped->m_kind;
                        }
                    }
        if (dropped && dropped->m_guid == droppedGuid && !(dropped->m_state & 1)) {
            float x = 0.0f, y = 0.0f;
            if (ScreenPoint(dropped->m_position, &x, &y))
                restingAt[int(frame - kFirstInputFrame) + 1] = {x, y};
        }
    };
    Play(FramesUpTo(int(kFirstInputFrame + kCaptures * kCaptureEvery) * 16));
    ASSERT_NE(in.fireFrame, 0u) << "the remote health was selected and fired";
    ASSERT_NE(dropped, nullptr) << "it dropped a power-up";
    EXPECT_EQ(droppedKind, kHealthKind);
    ASSERT_FALSE(restingAt.empty()) << "the power-up came to rest in view";
    const std::vector<CapturedFrame> frames = ReadFrames(folder.Path(), captured);
    ASSERT_EQ(frames.size(), captured.size());
    auto redAround = [&](const CapturedFrame& f, float px, float py) {
        int n = 0;
        for (int y = int(py) - 12; y <= int(py) + 12; ++y)
            for (int x = int(px) - 12; x <= int(px) + 12; ++x)
                if (x >= 0 && y >= 0 && x < f.width && y < f.height)
                    n += f.At(x, y) / 16 == kHealthRamp;
        return n;
    };
    int shown = 0, looked = 0;
    for (size_t i = 0; i < captured.size(); ++i) {
        auto it = restingAt.find(captured[i]);
        if (it == restingAt.end())
            continue;
        ++looked;
        const auto [px, py] = it->second;
        shown += redAround(frames[i], px, py) > redAround(frames[0], px, py) + 12;
    }
    ASSERT_GT(looked, 5);
    EXPECT_GT(shown * 4, looked * 3) << "drawn in red where it rests: " << shown << " of " << looked;
}

// The carried weapons hold the ammunition of their records at the carried level: the Jaeger
// 210 missiles, the spline gun 320, the flame gun 400; the mortar, the gopher, the mine layer,
// the tomahawk, the probe, the discs and the anvil none (their statistics carry 0 at every
// level); the cannon and the shroud are unlimited.
TEST_F(ArsenalMission, TheCarriedWeaponsHoldTheirRecordsAmmunition)
{
    const std::map<int, int32_t> named = {{0, -1}, {1, 210}, {2, 0}, {3, 120}, {5, -1}, {6, 0}, {7, 0},
                                          {9, 0},  {11, 0},  {14, 320}, {17, 400}, {18, 0}, {19, 0}};
    int checked = 0;
    m_onFrame = [&](size_t frame) {
        WraithUnit* w = Wraith();
        ASSERT_NE(w, nullptr);
        if (frame != kFirstInputFrame)
            return;
        for (int type = 0; type < kWeaponCount; ++type) {
            ASSERT_NE(w->m_pWeapons[type], nullptr) << type;
            const int level = std::min(2, HighestBuyableLevel(type));
            const int32_t table = gWeaponTable[type].statistics[level].Get(kWeaponStatAmmo);
            EXPECT_EQ(w->m_pWeapons[type]->m_ammunition, table) << "weapon " << type;
            EXPECT_EQ(w->m_pWeapons[type]->m_pRecord->m_ammunition, table) << "weapon " << type;
            if (auto it = named.find(type); it != named.end()) {
                EXPECT_EQ(table, it->second) << "weapon " << type;
            }
            ++checked;
        }
    };
    Play(FramesUpTo(2500));
    EXPECT_EQ(checked, kWeaponCount);
}

// A mortar grenade bursts where it lands and its fragments burst in their turn: three from
// the first burst, one from each of those.
TEST_F(ArsenalMission, AMortarGrenadeBurstsAndItsFragmentsBurstInTurn)
{
    Input in;
    in.type = kTypeShrapnelGrenade;
    std::map<uint32_t, WorldObject*> live;
    std::set<uint32_t> seen;
    int landed = 0;
    m_onFrame = [&](size_t frame) {
        ASSERT_NE(Wraith(), nullptr);
        Drive(in, frame);
        for (auto it = live.begin(); it != live.end();)
            if (it->second->m_guid != it->first) {
                ++landed;
                it = live.erase(it);
            } else {
                ++it;
            }
        for (WorldObject* g : Owned(Human(0), kTypeShrapnelGrenade))
            if (seen.insert(g->m_guid).second)
                live[g->m_guid] = g;
    };
    Play(FramesUpTo(6000));
    ASSERT_NE(in.fireFrame, 0u);
    EXPECT_EQ(seen.size(), 7u) << "one grenade, three fragments, one more from each";
    EXPECT_EQ(landed, 7);
}

// A disc skips: it meets the ground again and again, each time leaving it, travelling on.
TEST_F(ArsenalMission, ADiscSkipsAlongTheGround)
{
    Input in;
    in.type = kTypeDisc;
    DiscShot* disc = nullptr;
    uint32_t discGuid = 0;
    int bounces = 0;
    Vec3 start{}, last{};
    m_onFrame = [&](size_t frame) {
        ASSERT_NE(Wraith(), nullptr);
        Drive(in, frame);
        if (!disc)
            for (WorldObject* d : Owned(Human(0), kTypeDisc)) {
                disc = static_cast<DiscShot*>(d);
                discGuid = d->m_guid;
                start = d->m_position;
            }
        if (disc && disc->m_guid == discGuid) {
            bounces = std::max(bounces, disc->m_bounces);
            last = disc->m_position;
        }
    };
    Play(FramesUpTo(5000));
    ASSERT_NE(disc, nullptr);
    EXPECT_GE(bounces, 2);
    EXPECT_GT(Distance(start, last), 500.0f);
}

// The anvil, fired with a tank as the player's target, falls onto that tank, destroys it
// and stays where it landed as a wreck.
TEST_F(ArsenalMission, TheAnvilDropsOntoTheLockedTankAndStaysAsAWreck)
{
    Input in;
    in.type = kTypeAnvil;
    WorldObject* tank = nullptr;
    uint32_t tankGuid = 0;
    Vec3 tankAt{};
    AnvilShot* anvil = nullptr;
    uint32_t anvilGuid = 0;
    bool locked = false, tankDied = false, wreckAtTank = false;
    m_onFrame = [&](size_t frame) {
        ASSERT_NE(Wraith(), nullptr);
        if (!tank) {
            tank = Tanks()[0];
            tankGuid = tank->m_guid;
            tankAt = tank->m_position;
        }
        if (!in.fireFrame && !TurnToward(BearingTo(Wraith()->m_position, tank->m_position)))
            return;
        if (!in.fireFrame && !gTargetLocked)
            LockOnto(tank);
        Drive(in, frame);
        if (!anvil)
            for (WorldObject* a : Owned(Human(0), kTypeAnvil)) {
                anvil = static_cast<AnvilShot*>(a);
                anvilGuid = a->m_guid;
                locked = anvil->m_pTarget == tank;
            }
        if (tank->m_guid != tankGuid || tank->m_hitPoints <= 0)
            tankDied = true;
        else
            tankAt = tank->m_position;
        if (anvil && anvil->m_guid != anvilGuid)
            for (WorldObject* w : Owned(Human(0), kTypeWreckage))
                wreckAtTank = wreckAtTank || Distance(w->m_position, tankAt) < 150.0f;
    };
    Play(FramesUpTo(6000));
    ASSERT_NE(anvil, nullptr);
    EXPECT_TRUE(locked) << "the anvil took the player's target";
    EXPECT_TRUE(tankDied);
    EXPECT_TRUE(wreckAtTank) << "the anvil's wreck lies where the tank stood";
}

// The spline gun's cable runs from the Wraith to the nearest tank it latches onto, and drains
// it while held.
TEST_F(ArsenalMission, TheSplineCableJoinsTheGunToTheTankItDrains)
{
    Input in;
    in.type = kTypeSplineShot;
    in.holdFrames = 200;
    WorldObject* tank = nullptr;
    uint32_t tankGuid = 0;
    int32_t tankHitPoints = 0;
    bool joined = false, drained = false;
    m_onFrame = [&](size_t frame) {
        ASSERT_NE(Wraith(), nullptr);
        if (!tank) {
            tank = Tanks()[0];
            tankGuid = tank->m_guid;
            tankHitPoints = tank->m_hitPoints;
        }
        if (!in.fireFrame && !TurnToward(BearingTo(Wraith()->m_position, tank->m_position)))
            return;
        Drive(in, frame);
        // A chain from the gun's end to the tank: the rear link's previous is the Wraith, the
        // front link's next the tank.
        for (WorldObject* o : Owned(Human(0), kTypeSplineShot)) {
            auto* s = static_cast<SplineShot*>(o);
            if (s->m_pNextLink != tank)
                continue;
            WorldObject* link = s;
            for (int i = 0; i < 100 && link && link->m_type == kTypeSplineShot; ++i)
                link = static_cast<SplineShot*>(link)->m_pPrevLink;
            joined = joined || link == Wraith();
        }
        drained = drained || tank->m_guid != tankGuid || tank->m_hitPoints < tankHitPoints;
    };
    Play(FramesUpTo(5000));
    ASSERT_NE(in.fireFrame, 0u);
    EXPECT_TRUE(joined) << "a chain ran from the Wraith to the tank";
    EXPECT_TRUE(drained) << "the cable drained the tank";
}

}  // namespace

