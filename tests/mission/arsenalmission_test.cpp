// The demo's arsenal level played in process with every Wraith weapon carried in at level 2
// (or its highest),
// as the front end's technology screen leaves them (a level started from the command line
// carries none: its tech-level keys arm the computer sides only). Each weapon is selected as
// a player selects it, with the default key map's WEAPONS CYCLE FORWARD key (Home) through
// the Wraith's key handler, and fired with the right mouse button through its mouse handler;
// the shots are followed in the world, and the Jaeger's flight is captured (TESSAROK_CAPTURE's
// request) for a look.
#include "missionfixture.h"

#include "host/hostdisplay.h"
#include "mission/carry.h"
#include "player/hudmenu.h"
#include "player/keycommands.h"
#include "player/target.h"
#include "render/terrainheight.h"
#include "support/frames.h"
#include "support/process.h"
#include "weapons/missiles.h"
#include "weapons/weapon.h"
#include "weapons/shells.h"
#include "weapons/splineshot.h"
#include "world/maths/util3d.h"
#include "world/objects/objtype.h"
#include "world/objects/weapontable.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

namespace {

constexpr uint8_t kTypeImperiumTank = 23;
constexpr uint8_t kTypeJaeger = 1, kTypeMortar = 2, kTypeSpline = 14, kTypeDisc = 18, kTypeAnvil = 19;
constexpr uint8_t kTypeWreck = 66;
constexpr uint32_t kHomeScanCode = 199;   // WEAPONS CYCLE FORWARD in the default key map
constexpr uint32_t kMenuScanCode = 42;    // left Shift: the HUD menu
constexpr size_t kFirstInputFrame = 120;
constexpr uint32_t kTurnLeftScanCode = 16, kTurnRightScanCode = 18;   // Q and E

class ArsenalMission : public DemoMission {
protected:
    void SetUp() override
    {
        m_level = "arsenal.lfl";
        DemoMission::SetUp();
        ClearCampaignCarryState();
        // Level 2, or a weapon's highest where it has fewer levels.
        for (int w = 0; w < kWeaponCount; ++w)
            gCampaignPlayerRecords[0].m_values[w] = std::min(2, HighestBuyableLevel(w));
    }
    void TearDown() override
    {
        HostSetCaptureRequest("");
        ClearCampaignCarryState();
        DemoMission::TearDown();
    }

    static std::vector<WorldObject*> Owned(Player* p, uint8_t type)
    {
        std::vector<WorldObject*> out;
        for (WorldObject* head : {&p->m_listA, &p->m_listB, &p->m_listC, &p->m_listD})
            for (WorldObject* o = head->m_pOwnerNext; o; o = o->m_pOwnerNext)
                if (o->m_type == type && o->m_guid)
                    out.push_back(o);
        return out;
    }
    static WraithUnit* Wraith() { return Human(0)->m_pWraith; }
    static float Distance(const Vec3& a, const Vec3& b)
    {
        return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z));
    }
    // The Imperium's tanks, nearest the Wraith first.
    static std::vector<WorldObject*> Tanks()
    {
        std::vector<WorldObject*> tanks = Owned(gPlayers[kImperiumSlot], kTypeImperiumTank);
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
        // The statistics give the mortar, the probe, the disc and the anvil no load of their
        // own (their records' ammunition is 0 at every level): the fixture loads ten.
        if (frame == kFirstInputFrame && w->m_pWeapons[in.type] && w->m_pWeapons[in.type]->m_ammunition == 0)
            w->m_pWeapons[in.type]->m_ammunition = 10;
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
    static bool TurnToward(int bearing)
    {
        const int off = ((bearing - int(Wraith()->m_heading)) % 2048 + 3072) % 2048 - 1024;
        const bool left = off > 24, right = off < -24;
        Record(WraithKeyHandler, kTurnRightScanCode, right);
        Record(WraithKeyHandler, kTurnLeftScanCode, left);
        return !right && !left;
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

// The Jaeger missile, fired straight ahead with the nearest tank (30 degrees to the side)
// locked as the target, takes that target and bends toward it.
TEST_F(ArsenalMission, AJaegerFiredThirtyDegreesOffBendsOntoTheNearestTank)
{
    TempDir frames;
    const std::vector<int> captured = {40, 60, 80, 100, 120, 140, 160, 180, 200};
    ASSERT_TRUE(HostSetCaptureRequest(("frames=" + CaptureList(captured) + ";dir=" + frames.Path()).c_str()));
    Input in;
    in.type = kTypeJaeger;
    WorldObject* tank = nullptr;
    HeatSeekingMissile* missile = nullptr;
    uint32_t missileGuid = 0;
    int firstOff = -1, launchCourse = -1, turned = 0;
    bool tookTarget = false;
    m_onFrame = [&](size_t frame) {
        ASSERT_NE(Wraith(), nullptr);
        if (!tank) {
            std::vector<WorldObject*> tanks = Tanks();
            ASSERT_EQ(tanks.size(), 3u);
            tank = tanks[0];
        }
        if (frame == kFirstInputFrame - 10)
            LockOnto(tank);
        Drive(in, frame);
        if (!missile)
            for (WorldObject* m : Owned(Human(0), kTypeJaeger)) {
                missile = static_cast<HeatSeekingMissile*>(m);
                missileGuid = m->m_guid;
            }
        if (missile && missile->m_guid == missileGuid) {
            const int course = BearingTo({0, 0, 0}, missile->m_velocity);
            const int off = AngleBetween(course, BearingTo(missile->m_position, tank->m_position));
            if (firstOff < 0) {
                firstOff = off;
                launchCourse = course;
            }
            tookTarget = tookTarget || missile->m_pTarget == tank;
            // How far the course has turned toward the side the tank is on (east, +x).
            const int toward = ((course - launchCourse) % 2048 + 3072) % 2048 - 1024;
            turned = std::max(turned, toward);
        }
    };
    Play(FramesUpTo(6000));
    ASSERT_NE(in.fireFrame, 0u) << "the Jaeger was selected with Home";
    ASSERT_NE(missile, nullptr) << "a Jaeger missile was fired";
    EXPECT_GT(firstOff, 120) << "the missile left the gun well off the tank";
    EXPECT_TRUE(tookTarget) << "it took the locked tank";
    // A turn of 1 unit a tick on each axis over the 96 ticks of homing bends a missile at
    // its speed by a few degrees before it has passed a tank 2000 away.
    EXPECT_GT(turned, 17) << "its course bent more than 3 degrees toward the tank";
    EXPECT_EQ(ReadFrames(frames.Path(), captured).size(), captured.size());
}

// A mortar grenade bursts where it lands and its fragments burst in their turn: three from
// the first burst, one from each of those.
TEST_F(ArsenalMission, AMortarGrenadeBurstsAndItsFragmentsBurstInTurn)
{
    Input in;
    in.type = kTypeMortar;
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
        for (WorldObject* g : Owned(Human(0), kTypeMortar))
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
            for (WorldObject* w : Owned(Human(0), kTypeWreck))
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
    in.type = kTypeSpline;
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
        for (WorldObject* o : Owned(Human(0), kTypeSpline)) {
            auto* s = static_cast<SplineShot*>(o);
            if (s->m_pNextLink != tank)
                continue;
            WorldObject* link = s;
            for (int i = 0; i < 100 && link && link->m_type == kTypeSpline; ++i)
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

