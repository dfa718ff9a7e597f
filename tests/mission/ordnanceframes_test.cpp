// The demo's ordnance level played in process, its frames captured (TESSAROK_CAPTURE's
// request, counted from the loop's first frame) and read back: what the ordnance draws is
// counted by its colour ramp in the region round the object's screen point, before, while and
// after it is there. The Imperium's tanks that drive onto the human's mine row blow up and
// leave wrecks that fly and settle; the shield's rings surround the Wraith while its trigger
// is held and are gone after release; a mine layer hovers and scatters mines; a power-up falls
// from the sky, bobs where it rests and teleports out at its life span; the flame jet bends
// onto the tank it touches; a mole mine's hump runs to a tank and bursts there. The weapons
// are those the technology screen carries in (as the arsenal level's run has them), fired
// with the right mouse button through the Wraith's mouse handler.
#include "carriedfixture.h"

#include "host/hostdisplay.h"
#include "host/hostinput.h"
#include "host/hosttime.h"
#include "player/keycommands.h"
#include "player/target.h"
#include "render/pipeline.h"
#include "support/frames.h"
#include "support/process.h"
#include "weapons/flamegun.h"
#include "weapons/mines.h"
#include "weapons/molemine.h"
#include "weapons/powerup.h"
#include "weapons/weapon.h"
#include "world/objects/worldgrid.h"
#include "world/objects/typecodes.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace {

// Demo palette ramps (16 colours each): the Imperium heavy tank's hull is red (1), its turret
// grey (0); the mine red; the mine layer olive (12); the shield's level-2 rings 0x9F to 0x90;
// the young flame and a blast's fire yellow (3); the level's grass green (4).
constexpr int kGreyRamp = 0, kRedRamp = 1, kYellowRamp = 3, kGroundRamp = 4, kOliveRamp = 12, kRingRamp = 9;
// The ramp of each power-up kind's model ("wpu3", "wpu1", "wpu5", ... as the kit paints them).
constexpr int kPowerupRamp[10] = {6, 1, 2, 3, 8, 0, 5, 7, 9, 5};

// Whether the pixel lies in the 3D view outside the head-up display's panels.
bool InView(int32_t x, int32_t y)
{
    if (y < 0 || x < 0 || x >= 640 || y >= 450)
        return false;
    if (x < 400 && y < 80)
        return false;
    return !(x >= 488 && y < 160);
}

// A screen point of the world, and the pixels of one unit of the world there.
struct ScreenPoint {
    bool seen = false;
    float x = 0, y = 0, scale = 0;
};

// The pixels of the frame in the box round the point (half size in pixels) whose colour
// passes the test.
int64_t CountIn(const CapturedFrame& f, const ScreenPoint& p, float half, const std::function<bool(uint8_t)>& take)
{
    if (!p.seen)
        return 0;
    int64_t n = 0;
    for (int32_t y = int32_t(p.y - half); y <= int32_t(p.y + half); ++y)
        for (int32_t x = int32_t(p.x - half); x <= int32_t(p.x + half); ++x)
            if (InView(x, y) && take(f.At(x, y)))
                ++n;
    return n;
}
auto Ramp(int ramp) { return [ramp](uint8_t c) { return c >> 4 == ramp; }; }

class OrdnanceFrames : public OrdnanceLevel {
protected:
    void SetUp() override
    {
        OrdnanceLevel::SetUp();
        // The frames are counted from the loop's first: capture n follows m_onFrame(n - 1).
        m_onLoopStart = [this] {
            std::string list;
            for (int n : m_captured)
                list += (list.empty() ? "" : ",") + std::to_string(n);
            ASSERT_TRUE(HostSetCaptureRequest(("frames=" + list + ";dir=" + m_dir.Path()).c_str()));
        };
    }
    void CaptureEvery(int first, int last, int step)
    {
        for (int n = first; n <= last; n += step)
            m_captured.push_back(n);
    }
    // The captured frame n (read once, then its file removed), or null.
    const CapturedFrame* Frame(int n)
    {
        auto it = m_frames.find(n);
        if (it != m_frames.end())
            return &it->second;
        char name[32];
        snprintf(name, sizeof name, "/frame_%04d.tga", n);
        CapturedFrame f;
        if (!ReadCapturedFrame(m_dir.Path() + name, &f))
            return nullptr;
        return &m_frames.emplace(n, std::move(f)).first->second;
    }
    // Where the world point shows in the frame about to be drawn: the camera is the last
    // frame's, and the Wraith stands still in these runs.
    static ScreenPoint Project(const Vec3& at)
    {
        float p[3] = {at.x, at.y, at.z};
        ScreenPoint s;
        s.scale = ProjectPoint(p);
        s.x = p[0], s.y = p[1];
        s.seen = s.scale > 0.0f && InView(int32_t(s.x), int32_t(s.y));
        return s;
    }
    static std::vector<WorldObject*> Objects(uint8_t type)
    {
        std::vector<WorldObject*> out;
        for (Player* p : gPlayers)
            for (WorldObject* head : {&p->m_listA, &p->m_listB, &p->m_listC, &p->m_listD})
                for (WorldObject* o = head->m_pOwnerNext; o; o = o->m_pOwnerNext)
                    if (o->m_type == type && o->m_guid)
                        out.push_back(o);
        return out;
    }
    static void Mouse(bool down)
    {
        HostInputRecord r{HOST_MOUSE_RIGHT, down ? HOST_INPUT_PRESSED : 0u, HostTimeMs(), 0};
        WraithMouseHandler(r);
    }
    // The weapon of the second fire group (the right button), loaded with ten when the
    // statistics give it no load of its own.
    static void Select(uint8_t type)
    {
        WraithUnit* w = Human(0)->m_pWraith;
        ASSERT_NE(w->m_pWeapons[type], nullptr) << int(type);
        w->m_pSelectedWeapons[1] = w->m_pWeapons[type];
        w->m_selectedTypes[1] = type;
        if (w->m_pWeapons[type]->m_ammunition == 0)
            w->m_pWeapons[type]->m_ammunition = 10;
    }

    // One of the Imperium's tanks set down ahead of the Wraith (dx to its left, dz ahead)
    // and made the player's target, as the reticle's pick held by the target lock.
    static WorldObject* TankAhead(float dx, float dz)
    {
        std::vector<WorldObject*> tanks = Objects(kTypeHeavyTank);
        EXPECT_FALSE(tanks.empty());
        if (tanks.empty())
            return nullptr;
        WorldObject* tank = tanks[0];
        const Vec3 at = Human(0)->m_pWraith->m_position;
        gWorldGrid.Unregister(tank);
        tank->m_position = {at.x + dx, tank->m_position.y, at.z + dz};
        tank->UpdateMatrix();
        gWorldGrid.Register(tank);
        gTarget = tank;
        gTargetGuid = tank->m_guid;
        gTargetLocked = 0;
        ToggleTargetLock();
        return tank;
    }

    TempDir m_dir;
    std::vector<int> m_captured;
    std::map<int, CapturedFrame> m_frames;
};

// The tanks drive onto the mine row; the row goes off under one of them, which blows up into
// wrecks of its red hull and grey turret: they fly up, fall and settle, still in the next
// frames.
TEST_F(OrdnanceFrames, ATankOnTheMineRowBlowsUpIntoWrecksThatFlyAndSettle)
{
    CaptureEvery(1100, 1800, 2);
    struct Tank {
        WorldObject* object;
        uint32_t guid;
        Vec3 at;
        ScreenPoint seen;
    };
    std::vector<Tank> tanks;
    int deathFrame = 0;
    Vec3 deathAt{};
    ScreenPoint tankBefore;
    // Each wreck's screen point by capture.
    std::map<uint32_t, std::map<int, ScreenPoint>> wrecks;
    m_onFrame = [&](size_t frame) {
        const int capture = int(frame) + 1;
        if (tanks.empty())
            for (WorldObject* o : Objects(kTypeHeavyTank))
                tanks.push_back({o, o->m_guid, o->m_position, {}});
        for (Tank& t : tanks) {
            if (t.object->m_guid == t.guid && t.object->m_hitPoints > 0) {
                t.at = t.object->m_position;
                t.seen = Project(t.at);
            } else if (!deathFrame) {
                deathFrame = capture;
                deathAt = t.at;
                tankBefore = t.seen;
            }
        }
        if (deathFrame)
            for (WorldObject* w : Objects(kTypeWreckage)) {
                const float dx = w->m_position.x - deathAt.x, dz = w->m_position.z - deathAt.z;
                if (dx * dx + dz * dz < 1500.0f * 1500.0f)
                    wrecks[w->m_guid][capture] = Project(w->m_position);
            }
    };
    Play(FramesUpTo(1800 * 16));
    ASSERT_NE(deathFrame, 0) << "no tank died on the mine row";
    ASSERT_GT(deathFrame, 1150);
    ASSERT_FALSE(wrecks.empty()) << "the tank left no wrecks";
    EXPECT_GT(std::abs(deathAt.z - 50.5f * 512.0f), 0.0f);
    EXPECT_LT(std::abs(deathAt.z - 50.5f * 512.0f), 1024.0f) << "it died on the mine row";

    // The tank drawn just before: its hull's red round its point.
    const CapturedFrame* before = Frame((deathFrame - 10) & ~1);
    ASSERT_NE(before, nullptr);
    ASSERT_TRUE(tankBefore.seen);
    const float tankHalf = std::max(6.0f, 400.0f * tankBefore.scale);
    EXPECT_GT(CountIn(*before, tankBefore, tankHalf, Ramp(kRedRamp)), 10);

    // Each wreck: drawn in its tank's colours round its point in flight and at rest; its point
    // rises or falls on the screen while it flies, and the pixels round it stay the same once
    // it has settled.
    auto tankColours = [](uint8_t c) { return c >> 4 == kRedRamp || c >> 4 == kGreyRamp; };
    int drawnInFlight = 0, flown = 0, settled = 0, checkedWrecks = 0;
    for (auto& [guid, points] : wrecks) {
        float minY = 1e9f, maxY = -1e9f;
        int last = 0;
        for (auto& [capture, p] : points) {
            if (!p.seen || capture % 2 != 0)
                continue;
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
            last = std::max(last, capture);
        }
        if (!last)
            continue;
        ++checkedWrecks;
        const float half = std::max(4.0f, 150.0f * points.rbegin()->second.scale);
        if (maxY - minY > 15.0f)
            ++flown;
        // In flight, the first 60 frames after the blast: the turret's grey round it (the
        // blast's fire is red, its smoke lighter).
        for (int c = deathFrame & ~1; c <= deathFrame + 60; c += 2)
            if (const CapturedFrame* f = Frame(c);
                f && points.count(c) && CountIn(*f, points[c], half, Ramp(kGreyRamp)) > 20) {
                ++drawnInFlight;
                break;
            }
        // At rest: two captures 40 frames apart from 110 frames after the blast, the same
        // point, drawn there in the first (the other tanks may drive over it later).
        const int restA = (deathFrame + 110) & ~1, restB = restA + 40;
        const CapturedFrame* a = Frame(restA);
        const CapturedFrame* b = Frame(restB);
        if (a && b && points.count(restA) && points.count(restB)) {
            const ScreenPoint& p = points[restB];
            const UiRect r{int32_t(p.x - half), int32_t(p.y - half), int32_t(p.x + half), int32_t(p.y + half)};
            if (std::abs(points[restA].y - p.y) < 1.0f && r.left >= 0 && r.top >= 0 && r.right < 640 &&
                r.bottom < 450 && CountIn(*a, p, half, tankColours) > 0)
                ++settled;
        }
    }
    ASSERT_GT(checkedWrecks, 0);
    EXPECT_GT(drawnInFlight, 0) << "no wreck drawn in flight";
    EXPECT_GT(flown, 0) << "no wreck flew";
    EXPECT_GT(settled, 0) << "no wreck lies still and drawn";
}

// The shield held from frame 50 to 200: its rings (the level-2 colours, none of them in the
// view before) show round the Wraith, above and below the horizon, and are gone after it.
TEST_F(OrdnanceFrames, TheShieldsRingsSurroundTheWraithWhileHeldAndVanishAfter)
{
    CaptureEvery(10, 320, 2);
    bool started = false;
    m_onFrame = [&](size_t frame) {
        if (frame == 20)
            Select(kTypeEnergyShield);
        if (frame == 50)
            Mouse(true);
        if (frame == 200)
            Mouse(false);
        started = started || !Objects(kTypeEnergyShield).empty();
    };
    Play(FramesUpTo(330 * 16));
    ASSERT_TRUE(started) << "no shield was started";
    const CapturedFrame* first = Frame(40);
    ASSERT_NE(first, nullptr);
    std::set<uint8_t> scene;
    for (int32_t y = 0; y < first->height; ++y)
        for (int32_t x = 0; x < first->width; ++x)
            scene.insert(first->At(x, y));
    auto ring = [&](uint8_t c) { return c >> 4 == kRingRamp && !scene.count(c); };
    const ScreenPoint view{true, 320, 225, 1};
    int framesWithRings = 0, heldFrames = 0;
    bool above = false, below = false;
    for (int c = 10; c <= 320; c += 2) {
        const CapturedFrame* f = Frame(c);
        ASSERT_NE(f, nullptr) << c;
        const int64_t n = CountIn(*f, view, 320, ring);
        if (c < 50 || c > 290) {
            EXPECT_EQ(n, 0) << "ring colours in frame " << c;
        } else if (c >= 110 && c <= 200) {
            ++heldFrames;
            framesWithRings += n > 0;
            for (int32_t y = 80; y < 450; ++y)
                for (int32_t x = 0; x < 640; ++x)
                    if (InView(x, y) && ring(f->At(x, y)))
                        (y < 240 ? above : below) = true;
        }
    }
    EXPECT_GT(framesWithRings, heldFrames / 2) << "rings in " << framesWithRings << " of " << heldFrames;
    EXPECT_TRUE(above && below) << "the rings surround the Wraith";
}

// A mine layer fired from the Wraith: its olive body hovers ahead, and the mines it throws
// show in the mine's red where they land, away from it and from each other; none of that red
// was there before it flew.
TEST_F(OrdnanceFrames, AMineLayerHoversAndScattersMines)
{
    CaptureEvery(40, 900, 4);
    std::map<int, ScreenPoint> layer;
    struct Laid {
        std::map<int, ScreenPoint> seen;
    };
    std::map<uint32_t, Laid> laid;
    std::set<uint32_t> mapMines;
    m_onFrame = [&](size_t frame) {
        const int capture = int(frame) + 1;
        if (frame == 0)
            for (WorldObject* m : Objects(kTypeMine))
                mapMines.insert(m->m_guid);
        if (frame == 20)
            Select(kTypeMineLayer);
        if (frame == 50)
            Mouse(true);
        if (frame == 52)
            Mouse(false);
        for (WorldObject* l : Objects(kTypeMineLayer))
            layer[capture] = Project(l->m_position);
        for (WorldObject* m : Objects(kTypeMine))
            if (!mapMines.count(m->m_guid) && static_cast<Mine*>(m)->m_sourceType == kTypeWraith)
                laid[m->m_guid].seen[capture] = Project(m->m_position);
    };
    Play(FramesUpTo(900 * 16));
    ASSERT_FALSE(layer.empty()) << "no mine layer flew";
    const CapturedFrame* before = Frame(40);
    ASSERT_NE(before, nullptr);
    int hovering = 0;
    for (auto& [capture, p] : layer)
        if (capture % 4 == 0 && capture >= 120)
            if (const CapturedFrame* f = Frame(capture); f && p.seen) {
                const float half = std::max(6.0f, 110.0f * p.scale);
                hovering += CountIn(*f, p, half, Ramp(kOliveRamp)) > 20 && CountIn(*before, p, half, Ramp(kOliveRamp)) == 0;
            }
    EXPECT_GT(hovering, 5) << "the layer's body drawn where it hovers";
    // Each mine in the first frames after its canister's landing: the mine's red round it,
    // more than before.
    std::vector<ScreenPoint> shown;
    int inView = 0;
    for (auto& [guid, mine] : laid) {
        bool counted = false;
        for (auto& [capture, p] : mine.seen)
            if (capture % 4 == 0 && capture >= mine.seen.begin()->first + 4 && capture <= mine.seen.begin()->first + 24)
                if (const CapturedFrame* f = Frame(capture); f && p.seen) {
                    inView += !counted;
                    counted = true;
                    const float half = std::max(3.0f, 60.0f * p.scale);
                    if (CountIn(*f, p, half, Ramp(kRedRamp)) > CountIn(*before, p, half, Ramp(kRedRamp))) {
                        shown.push_back(p);
                        break;
                    }
                }
    }
    ASSERT_GE(laid.size(), 2u) << "the layer laid mines";
    ASSERT_GE(inView, 3) << "laid mines in view";
    EXPECT_GT(shown.size() * 4, size_t(inView) * 3) << "laid mines drawn where they lie: " << shown.size() << " of " << inView;
    float spread = 0;
    for (const ScreenPoint& a : shown)
        for (const ScreenPoint& b : shown)
            spread = std::max(spread, std::abs(a.x - b.x) + std::abs(a.y - b.y));
    EXPECT_GT(spread, 20.0f) << "the mines lie scattered";
}

// A random power-up that falls in view: drawn in its kind's colour while it falls, its point
// moving down the screen; at rest its pixels rise and fall (the bob); at its life span a
// teleport flash (the "tele" art's grey ring) takes it out and its colour is gone.
TEST_F(OrdnanceFrames, APowerupFallsBobsAndTeleportsOut)
{
    CaptureEvery(1100, 1300, 1);
    CaptureEvery(1304, 2700, 4);
    Powerup* seen = nullptr;
    uint32_t guid = 0;
    int kind = 0;
    std::map<int, ScreenPoint> points;
    std::map<int, bool> falling;
    int goneAt = 0;
    m_onFrame = [&](size_t frame) {
        const int capture = int(frame) + 1;
        if (!seen && capture >= 1100)
            for (WorldObject* o : Objects(kTypePowerup)) {
                auto* p = static_cast<Powerup*>(o);
                ScreenPoint rest = Project(Vec3{p->m_position.x, p->m_restingHeight, p->m_position.z});
                if ((p->m_state & 1) && rest.seen) {
                    seen = p;
                    guid = p->m_guid;
                    kind = p->m_kind;
                }
            }
        if (seen && seen->m_guid == guid) {
            points[capture] = Project(seen->m_position);
            falling[capture] = seen->m_state & 1;
        } else if (seen && !goneAt) {
            goneAt = capture;
        }
    };
    Play(FramesUpTo(2700 * 16));
    ASSERT_NE(seen, nullptr) << "no power-up fell in view";
    ASSERT_NE(goneAt, 0) << "it never left";
    ASSERT_GE(kind, 0);
    ASSERT_LT(kind, 10);
    auto colour = Ramp(kPowerupRamp[kind]);
    // Falling: drawn, lower on the screen from capture to capture.
    std::vector<float> fallY;
    int restFrames = 0;
    float restY = 0;
    float restMin = 1e9f, restMax = -1e9f;
    for (auto& [capture, p] : points) {
        if ((capture > 1300 && capture % 4 != 0) || !p.seen)
            continue;
        const CapturedFrame* f = Frame(capture);
        ASSERT_NE(f, nullptr) << capture;
        const float half = std::max(4.0f, 60.0f * p.scale);
        if (falling[capture]) {
            if (CountIn(*f, p, half, colour) > 10)
                fallY.push_back(p.y);
        } else if (capture < goneAt - 60) {
            // The drawn box's rows of the colour, at its own point: its centre line.
            int64_t n = 0, sum = 0;
            for (int32_t y = int32_t(p.y - 3 * half); y <= int32_t(p.y + 3 * half); ++y)
                for (int32_t x = int32_t(p.x - half); x <= int32_t(p.x + half); ++x)
                    if (InView(x, y) && colour(f->At(x, y)))
                        ++n, sum += y;
            if (n > 10) {
                if (!restFrames)
                    restY = p.y;
                ++restFrames;
                restMin = std::min(restMin, float(sum) / float(n));
                restMax = std::max(restMax, float(sum) / float(n));
            }
        }
    }
    ASSERT_FALSE(fallY.empty()) << "drawn while it falls";
    EXPECT_TRUE(std::is_sorted(fallY.begin(), fallY.end())) << "it moves down the screen";
    EXPECT_LT(fallY.back(), restY - 20.0f) << "drawn above where it comes to rest";
    ASSERT_GT(restFrames, 10) << "drawn at rest";
    EXPECT_GT(restMax - restMin, 4.0f) << "it bobs";
    // Gone: none of its colour round its last point, after the flash.
    const ScreenPoint last = points.rbegin()->second;
    const float half = std::max(4.0f, 60.0f * last.scale);
    const CapturedFrame* after = Frame(((goneAt + 80) / 4) * 4);
    const CapturedFrame* before = Frame(1100);
    ASSERT_NE(after, nullptr);
    ASSERT_NE(before, nullptr);
    const int64_t atRest = CountIn(*Frame(((goneAt - 80) / 4) * 4), last, half, colour);
    const int64_t behind = CountIn(*before, last, half, colour);
    EXPECT_GT(atRest, behind + 100) << "drawn before it goes";
    // The flash: its grey ring round the power-up in the frames before it goes, none there
    // while it rested.
    int64_t flash = 0;
    for (int c = ((goneAt - 40) / 4) * 4; c <= goneAt + 8; c += 4)
        if (const CapturedFrame* f = Frame(c))
            flash = std::max(flash, CountIn(*f, last, half, Ramp(kGreyRamp)));
    EXPECT_LT(CountIn(*Frame(((goneAt - 80) / 4) * 4), last, half, Ramp(kGreyRamp)), 50);
    EXPECT_GT(flash, 500) << "the teleport flash";
    EXPECT_LE(CountIn(*after, last, half, colour), behind + 20) << "taken out";
}

// The flame gun held on a tank set down straight ahead: the jet reaches it, and as the tank
// drives aside the jet's fire follows it there, where none was before the gun was fired.
TEST_F(OrdnanceFrames, TheFlameJetBendsOntoTheTankItTouches)
{
    CaptureEvery(10, 400, 2);
    WorldObject* tank = nullptr;
    uint32_t tankGuid = 0;
    std::map<int, ScreenPoint> tankSeen;
    int touched = 0;
    m_onFrame = [&](size_t frame) {
        const int capture = int(frame) + 1;
        if (frame == 5) {
            tank = TankAhead(0.0f, 1500.0f);
            tankGuid = tank ? tank->m_guid : 0;
        }
        if (frame == 20)
            Select(kTypeFlameGunShot);
        if (frame == 50)
            Mouse(true);
        if (frame == 380)
            Mouse(false);
        if (tank && tank->m_guid == tankGuid) {
            tankSeen[capture] = Project(tank->m_position);
            for (WorldObject* l : Objects(kTypeFlameGunShot))
                if (static_cast<FlameGunShot*>(l)->m_pTarget == tank && !touched)
                    touched = capture;
        }
    };
    Play(FramesUpTo(400 * 16));
    ASSERT_NE(tank, nullptr);
    ASSERT_NE(touched, 0) << "the jet never touched the tank";
    const CapturedFrame* before = Frame(40);
    ASSERT_NE(before, nullptr);
    // The frames after the touch in which the tank stands well aside of the gun's line
    // (the screen's middle): the young flame's yellow round it, none there before.
    int aside = 0, burning = 0;
    for (auto& [capture, p] : tankSeen) {
        const CapturedFrame* f = Frame(capture);
        if (capture <= touched || !f || !p.seen || std::abs(p.x - 320.0f) < 100.0f)
            continue;
        const float half = std::max(8.0f, 150.0f * p.scale);
        ++aside;
        burning += CountIn(*f, p, half, Ramp(kYellowRamp)) > 200 && CountIn(*before, p, half, Ramp(kYellowRamp)) == 0;
    }
    ASSERT_GT(aside, 3) << "the tank drove aside";
    EXPECT_GT(burning * 4, aside * 3) << "the jet burns where the tank is in " << burning << " of " << aside;
}

// A mole mine fired at a tank set down ahead: its hump runs along the ground to the tank and
// bursts there.
TEST_F(OrdnanceFrames, AMoleHumpRunsToATankAndBursts)
{
    CaptureEvery(10, 600, 2);
    WorldObject* tank = nullptr;
    uint32_t tankGuid = 0;
    std::map<int, ScreenPoint> moleSeen;
    std::map<int, ScreenPoint> tankSeen;
    MoleMine* mole = nullptr;
    uint32_t moleGuid = 0;
    int burst = 0;
    m_onFrame = [&](size_t frame) {
        const int capture = int(frame) + 1;
        if (frame == 5) {
            tank = TankAhead(0.0f, 3000.0f);
            tankGuid = tank ? tank->m_guid : 0;
        }
        if (frame == 20)
            Select(kTypeMoleMine);
        if (frame == 50)
            Mouse(true);
        if (frame == 52)
            Mouse(false);
        if (tank && tank->m_guid == tankGuid)
            tankSeen[capture] = Project(tank->m_position);
        if (!mole)
            for (WorldObject* m : Objects(kTypeMoleMine)) {
                mole = static_cast<MoleMine*>(m);
                moleGuid = m->m_guid;
            }
        if (mole && mole->m_guid == moleGuid)
            moleSeen[capture] = Project(mole->m_position);
        else if (mole && !burst)
            burst = capture;
    };
    Play(FramesUpTo(600 * 16));
    ASSERT_NE(mole, nullptr);
    ASSERT_FALSE(tankSeen.empty());
    const int tankGone = tankSeen.rbegin()->first + 1;
    ASSERT_LT(tankGone, 600) << "the tank outlived the mole";
    const CapturedFrame* before = Frame(40);
    ASSERT_NE(before, nullptr);
    // Running (once it has risen out of the ground under the gun): round the mole's point,
    // the ground's green (the hump takes the texture of the ground under it) where the frame
    // before the shot showed other pixels.
    int running = 0, humped = 0;
    float nearest = 1e9f;
    for (auto& [capture, p] : moleSeen) {
        const CapturedFrame* f = Frame(capture);
        if (capture >= tankGone || !f || !p.seen || p.scale < 0.2f || p.scale > 1.5f)
            continue;
        ++running;
        const float half = 90.0f * p.scale;
        int64_t changed = 0;
        for (int32_t y = int32_t(p.y - half); y <= int32_t(p.y + half); ++y)
            for (int32_t x = int32_t(p.x - half); x <= int32_t(p.x + half); ++x)
                changed += InView(x, y) && f->At(x, y) >> 4 == kGroundRamp && f->At(x, y) != before->At(x, y);
        humped += changed > int64_t(half * half / 2);
        if (tankSeen.count(capture))
            nearest = std::min(nearest, std::abs(p.x - tankSeen[capture].x) + std::abs(p.y - tankSeen[capture].y));
    }
    ASSERT_GT(running, 5);
    EXPECT_GT(humped * 4, running * 3) << "the hump drawn in " << humped << " of " << running;
    EXPECT_LT(nearest, 20.0f) << "the hump reached the tank";
    // The burst at the tank: fire's yellow round its last point, none there before the shot.
    const ScreenPoint at = tankSeen.rbegin()->second;
    const float half = std::max(8.0f, 200.0f * at.scale);
    int64_t fire = 0;
    for (int c = (tankGone + 1) & ~1; c <= tankGone + 20; c += 2)
        if (const CapturedFrame* f = Frame(c))
            fire = std::max(fire, CountIn(*f, at, half, Ramp(kYellowRamp)));
    EXPECT_EQ(CountIn(*before, at, half, Ramp(kYellowRamp)), 0);
    EXPECT_GT(fire, 100) << "the burst";
}

}  // namespace
