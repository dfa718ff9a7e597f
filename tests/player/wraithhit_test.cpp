// The Wraith's contacts: a table of hits (the push and the jolt, the alternating lean, god
// mode, the half-damage flag, a won mission, a remote copy held at 1 and reported), the
// warning sounds, power-ups on the owner's machine and on a reported copy, running over a
// small swarm tank and teleporters of another player.
#include "wraithworld.h"

#include "hudlines.h"
#include "support/recordingnet.h"
#include "host/hostsys.h"
#include "mission/level.h"
#include "player/forceeffect.h"
#include "player/rigidbody.h"
#include "support/scriptedstick.h"
#include "units/teleporter.h"
#include "weapons/explosion.h"
#include "weapons/powerup.h"
#include "weapons/tprtexpl.h"
#include "world/bankslot.h"
#include "world/objects/typecodes.h"

#include <climits>
#include <functional>
#include <memory>

namespace {

// What the recording network game recorded.
std::vector<SentMessage>& Sent() { return static_cast<RecordingNetGame*>(gNetGame)->m_sentMessages; }

class WraithHitTest : public WraithWorld {
protected:
    void SetUp() override
    {
        WraithWorld::SetUp();
        gHitLeanJolt = 10;
        m_stick = std::make_unique<ScriptedStick>();
        ASSERT_EQ(gForceFeedbackPresent, 1);
        m_wraith->m_pForceEffect = new ForceEffect;
        m_wraith->m_pForceEffect->CreateTableEffect(22);
    }
    void TearDown() override
    {
        gForceFeedbackPresent = 0;
        delete gNetGame;
        gNetGame = nullptr;
        m_human->m_counters.m_missionOutcome = 0;
        WraithWorld::TearDown();
        m_stick.reset();
    }
    // The jolts started on the Wraith's effect since the record was last cleared.
    static int Jolts() { return ScriptedStick::Count("start"); }
    std::unique_ptr<ScriptedStick> m_stick;

    // A blast of the Imperium's that deals exactly its damage to the Wraith (kind 0 against
    // armour class 0 is 1.0, and the Wraith has no armour here).
    std::unique_ptr<Explosion> Blast(int32_t damage, int slot = kImperiumSlot)
    {
        auto b = std::make_unique<Explosion>();
        b->m_guid = 0x80000000u | 64u | uint32_t(slot);
        b->m_damage = damage;
        b->m_damageKind = 0;
        return b;
    }
    void Hit(WorldObject* by, Vec3 v = {0.0f, 0.0f, 0.0f})
    {
        Vec3 at{m_wraith->m_position.x + 100.0f, m_wraith->m_position.y, m_wraith->m_position.z};
        m_wraith->TakeDamage(by, v.x, v.y, v.z, &at);
    }
    std::unique_ptr<Powerup> Pickup(int32_t kind, int32_t amount)
    {
        auto p = std::make_unique<Powerup>(static_cast<BuiltMeshNode*>(nullptr));
        p->m_type = kTypePowerup;
        p->m_guid = 0x80000000u | 64u | uint32_t(kImperiumSlot);
        p->m_kind = kind;
        p->m_amount = amount;
        return p;
    }
    static std::vector<std::string> Line0() { return QueuedHudTexts(0); }
};

TEST_F(WraithHitTest, HitsPushJoltAndLeanAsTheTableSays)
{
    struct Case {
        const char* name;
        int32_t damage;
        Vec3 velocity;
        uint32_t flags;
        int god;
        bool won;
        int32_t hitPointsAfter;
        int pushes;   // point contacts and jolts
    };
    const Case cases[] = {
        {"a hit of 1 moves nothing", 1, {30, 0, 40}, 0, 0, false, 999, 0},
        {"a moving blast pushes and jolts", 100, {30, 0, 40}, 0, 0, false, 900, 1},
        {"a still blast does not push", 100, {0, 0, 0}, 0, 0, false, 900, 0},
        // The push goes by the blast's damage, before the flag quarters what is lost.
        {"the half-damage flag turns 7 into 1", 7, {30, 0, 40}, kWraithHalfDamage, 0, false, 999, 1},
        {"god mode puts the hit points back", 300, {30, 0, 40}, 0, 1, false, 1000, 1},
        {"no hit points lost once the mission is won", 300, {30, 0, 40}, 0, 0, true, 1000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_wraith->m_hitPoints = 1000;
        m_wraith->m_stateFlags = c.flags;
        m_wraith->m_sideLean = 0;
        gHitLeanJolt = 10;
        gGodModeLevel = c.god;
        m_human->m_counters.m_missionOutcome = c.won ? 1 : 0;
        m_wraith->m_pRigidBody->m_pointCount = m_wraith->m_pRigidBody->m_segmentCount = 0;
        m_wraith->m_pForceEffect->Stop();   // the last jolt is over
        HostClearJoystickEffects();
        auto b = Blast(c.damage);
        Hit(b.get(), c.velocity);
        EXPECT_EQ(m_wraith->m_hitPoints, c.hitPointsAfter);
        EXPECT_EQ(m_wraith->m_pRigidBody->m_pointCount, c.pushes);
        EXPECT_EQ(m_wraith->m_pRigidBody->m_segmentCount, c.pushes);
        EXPECT_EQ(Jolts(), c.pushes);
        EXPECT_EQ(m_wraith->m_sideLean, 10);
    }
    gGodModeLevel = 0;

    // The push: along the blast's horizontal direction, scaled by the share of the hit
    // points, for the damage in milliseconds (the spin five times as long); the jolt's
    // direction is the angle of the hit point's height over its x offset (45 degrees).
    m_human->m_counters.m_missionOutcome = 0;
    m_wraith->m_hitPoints = 1000;
    m_wraith->m_stateFlags = 0;
    m_wraith->m_pRigidBody->m_pointCount = m_wraith->m_pRigidBody->m_segmentCount = 0;
    m_wraith->m_pForceEffect->Stop();
    auto b = Blast(100);
    Vec3 at{m_wraith->m_position.x + 100.0f, m_wraith->m_position.y + 100.0f, m_wraith->m_position.z};
    m_wraith->TakeDamage(b.get(), 30, 7, 40, &at);
    const RigidBody::PointContact& push = m_wraith->m_pRigidBody->m_pointContacts[0];
    EXPECT_FLOAT_EQ(push.vector.x, 0.06f);
    EXPECT_FLOAT_EQ(push.vector.z, 0.08f);
    EXPECT_EQ(push.duration, 100u);
    const RigidBody::SegmentContact& spin = m_wraith->m_pRigidBody->m_segmentContacts[0];
    EXPECT_FLOAT_EQ(spin.force.y, 7.0f);
    EXPECT_FLOAT_EQ(spin.offset.x, 100.0f);
    EXPECT_FLOAT_EQ(spin.offset.y, 100.0f);
    EXPECT_EQ(spin.duration, 500u);
    // The angle tables give 257 of 2048.
    std::vector<std::string> calls = ScriptedStick::Calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().substr(0, 6), "start ");
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[calls.size() - 2].substr(0, 10), "direction ");
    EXPECT_EQ(calls[calls.size() - 2].substr(calls[calls.size() - 2].rfind(' ')), " 4517");

    // Consecutive hits lean to alternate sides.
    m_wraith->m_sideLean = 0;
    gHitLeanJolt = 10;
    std::vector<int16_t> leans;
    for (int i = 0; i < 3; ++i) {
        auto hit = Blast(5);
        Hit(hit.get());
        leans.push_back(m_wraith->m_sideLean);
    }
    EXPECT_EQ(leans, (std::vector<int16_t>{10, 0, 10}));
}

TEST_F(WraithHitTest, ARemoteCopyIsHeldAtOneAndTheHitReportedToItsController)
{
    gIsMultiplayer = 1;
    gNetGame = new RecordingNetGame;
    // This machine is player 1's; the Wraith is player 0's.
    gLocalPlayer = gPlayers[1];
    static_cast<HumanPlayer*>(gPlayers[1])->m_inGame = 1;
    m_wraith->m_hitPoints = 50;
    auto mine = Blast(80, 1);
    Hit(mine.get());
    EXPECT_EQ(m_wraith->m_hitPoints, 1);
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0].type, 6);
    EXPECT_EQ(Sent()[0].slot, 0);
    EXPECT_EQ(Sent()[0].guid, m_wraith->m_guid);
    EXPECT_EQ(Sent()[0].value, -30);
    // An attacker of a team simulated elsewhere does no damage here, and nothing is sent.
    auto theirs = Blast(20, kImperiumSlot);
    const int32_t wasHost = gIsHost;
    gIsHost = 0;
    Hit(theirs.get());
    gIsHost = wasHost;
    EXPECT_EQ(m_wraith->m_hitPoints, 1);
    EXPECT_EQ(Sent().size(), 1u);
    gLocalPlayer = gPlayers[0];
}

TEST_F(WraithHitTest, OneWarningSoundAHitTheFirstLineItCrosses)
{
    struct Case {
        int32_t from, damage;
        std::vector<uint16_t> sounds;
    };
    const Case cases[] = {
        {600, 400, {34}},    // 60% to 20%: the quarter line, not the half line too
        {1000, 1000, {33}},  // full to nothing: only the last warning
        {800, 40, {}},       // 80% to 76%: no line crossed
        {760, 20, {36}},     // 76% to 74%
        {500, 1, {}},        // exactly on the half line before: not crossed again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        m_wraith->m_hitPoints = c.from;
        m_sounds.Clear();
        m_wraith->LoseHitPoints(c.damage, nullptr);
        std::vector<uint16_t> warnings;
        for (uint16_t id : m_sounds.Ids())
            if (id >= 33 && id <= 36)
                warnings.push_back(id);
        EXPECT_EQ(warnings, c.sounds);
    }
}

// Every kind on the owner's machine (the pick-up) and on a reported copy: the same effect.
TEST_F(WraithHitTest, PowerUpsOnTheOwnerAndOnAReportedCopyEndTheSame)
{
    WeaponRecord* mortar = TakeWeaponRecord();
    ASSERT_NE(mortar, nullptr);
    mortar->m_ammunition = 30;
    m_human->m_pWraithRecords[2] = mortar;
    // The cannon and the missiles, and nothing else carried.
    for (int t = 0; t < kWraithWeaponSlots; ++t) {
        delete m_wraith->m_pWeapons[t];
        m_wraith->m_pWeapons[t] = t < 2 ? new CountingWeapon(m_wraith, m_human->m_pWraithRecords[t], 20) : nullptr;
    }
    struct Case {
        const char* name;
        int32_t kind, amount;
        std::function<void(HumanPlayer*, WraithUnit*)> before;
        std::function<void(HumanPlayer*, WraithUnit*)> check;
        const char* text;   // the owner's line 0
    };
    const Case cases[] = {
        {"health 0 heals 1%", 1, 0, [](HumanPlayer*, WraithUnit* w) { w->m_hitPoints = 500; },
         [](HumanPlayer*, WraithUnit* w) { EXPECT_EQ(w->m_hitPoints, 510); }, "1% health"},
        {"health 150 heals 100%", 1, 150, [](HumanPlayer*, WraithUnit* w) { w->m_hitPoints = 10; },
         [](HumanPlayer*, WraithUnit* w) { EXPECT_EQ(w->m_hitPoints, 1000); }, "full health"},
        {"a quarter", 1, 25, [](HumanPlayer*, WraithUnit* w) { w->m_hitPoints = 900; },
         [](HumanPlayer*, WraithUnit* w) { EXPECT_EQ(w->m_hitPoints, 1000); }, "quarter health"},
        {"heavy tanks from 6", 6, 5, [](HumanPlayer* p, WraithUnit*) { p->m_freeUnits[kFreeHeavyTanks] = 6; },
         [](HumanPlayer* p, WraithUnit*) { EXPECT_EQ(p->m_freeUnits[kFreeHeavyTanks], 11); }, "5 extra heavy tanks"},
        {"heavy tanks at 10", 6, 5,
         [](HumanPlayer* p, WraithUnit*) {
             p->m_freeUnits[kFreeHeavyTanks] = 10;
             p->m_readyUnits[gObjectTypes[kTypeHeavyTank].freeUnitSlot] = 2;
         },
         [](HumanPlayer* p, WraithUnit*) {
             EXPECT_EQ(p->m_freeUnits[kFreeHeavyTanks], 10);
             EXPECT_EQ(p->m_readyUnits[gObjectTypes[kTypeHeavyTank].freeUnitSlot], 7);
         },
         "5 extra heavy tanks"},
        {"light tanks at 10", 9, 1, [](HumanPlayer* p, WraithUnit*) { p->m_freeUnits[kFreeLightTanks] = 10; },
         [](HumanPlayer* p, WraithUnit*) { EXPECT_EQ(p->m_freeUnits[kFreeLightTanks], 10); }, "1 extra light tank"},
        {"one soldier", 5, 1, [](HumanPlayer* p, WraithUnit*) { p->m_freeUnits[kFreeSoldiers] = 0; },
         [](HumanPlayer* p, WraithUnit*) { EXPECT_EQ(p->m_freeUnits[kFreeSoldiers], 1); }, "1 extra soldier"},
        {"lives saturate", 0, 5, [](HumanPlayer* p, WraithUnit*) { p->m_lives = INT_MAX - 1; },
         [](HumanPlayer* p, WraithUnit*) { EXPECT_EQ(p->m_lives, INT_MAX); }, "5 extra lives"},
        {"money saturates", 2, 100, [](HumanPlayer* p, WraithUnit*) { p->m_money = INT_MAX - 50; },
         [](HumanPlayer* p, WraithUnit*) { EXPECT_EQ(p->m_money, INT_MAX); }, "100 extra power"},
        {"bombers saturate", 8, 9, [](HumanPlayer* p, WraithUnit*) { p->m_freeUnits[kFreeBombers] = INT_MAX - 2; },
         [](HumanPlayer* p, WraithUnit*) { EXPECT_EQ(p->m_freeUnits[kFreeBombers], INT_MAX); }, "9 extra bombers"},
        {"the refresh fills everything but the unlimited", 3, 0,
         [](HumanPlayer*, WraithUnit* w) {
             w->m_pWeapons[1]->m_ammunition = 3;
             w->m_pWeapons[0]->m_ammunition = -1;
         },
         [](HumanPlayer*, WraithUnit* w) {
             EXPECT_EQ(w->m_pWeapons[1]->m_ammunition, 20);
             EXPECT_EQ(w->m_pWeapons[0]->m_ammunition, -1);
         },
         "Full Weapon Refresh"},
        {"a kind outside the table", 12, 1, [](HumanPlayer*, WraithUnit*) {}, [](HumanPlayer*, WraithUnit*) {},
         "12 unsupported"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The owner's pick-up.
        c.before(m_human, m_wraith);
        gHudMessages->Reset();
        m_sounds.Clear();
        auto p = Pickup(c.kind, c.amount);
        Hit(p.get());
        c.check(m_human, m_wraith);
        EXPECT_EQ(Line0(), std::vector<std::string>{c.text});
        EXPECT_EQ(m_sounds.Count(23), 1u);
        // The reported copy (this machine is another's: no text).
        c.before(m_human, m_wraith);
        gLocalPlayer = gPlayers[1];
        gHudMessages->Reset();
        ProcessPowerup(0, c.kind, c.amount, kNoPowerupWeapon);
        gLocalPlayer = gPlayers[0];
        if (c.kind < 10)
            c.check(m_human, m_wraith);
        EXPECT_TRUE(Line0().empty());
    }
    EXPECT_EQ(m_human->m_powerUpsCollected, int32_t(std::size(cases)));

    // Kind 4: the owner's machine draws the weapon and reports it; both machines add the amount
    // times the level's rounds per power-up of that weapon, beyond the record's full load (a
    // weapon whose record carries none gets rounds this way); unlimited stays unlimited and a
    // sum saturates.
    gIsMultiplayer = 1;
    gNetGame = new RecordingNetGame;
    delete m_wraith->m_pWeapons[2];
    m_wraith->m_pWeapons[2] = new CountingWeapon(m_wraith, m_human->m_pWraithRecords[2], 25);
    struct Four {
        int32_t full, before, amount, quantity, after;
        const char* text;
    };
    const Four fours[] = {
        {30, 25, 2, 20, 65, "40 ammo for "},
        {0, 0, 1, 20, 20, "20 ammo for "},
        {0, 0, 3, 0, 0, "0 ammo for "},
        {30, -1, 2, 20, -1, "0 ammo for "},
        {30, INT32_MAX - 5, 1, 20, INT32_MAX, "5 ammo for "},
    };
    for (const Four& f : fours) {
        SCOPED_TRACE(f.before);
        mortar->m_ammunition = f.full;
        gLevelPowerupQuantity[2] = f.quantity;
        m_wraith->m_pWeapons[2]->m_ammunition = f.before;
        static_cast<RecordingNetGame*>(gNetGame)->m_sentMessages.clear();
        HostSrand(7);
        auto four = Pickup(4, f.amount);
        gHudMessages->Reset();
        Hit(four.get());
        ASSERT_EQ(Sent().size(), 1u);
        EXPECT_EQ(Sent()[0].type, 34);
        EXPECT_EQ(Sent()[0].guid, 2u);   // byte 12: the mortar, the only type 2..20 carried
        EXPECT_EQ(m_wraith->m_pWeapons[2]->m_ammunition, f.after);
        EXPECT_EQ(Line0(), std::vector<std::string>{f.text + std::string(gWeaponTable[2].shortName)});
        m_wraith->m_pWeapons[2]->m_ammunition = f.before;
        gLocalPlayer = gPlayers[1];
        ProcessPowerup(0, 4, f.amount, int32_t(Sent()[0].guid));
        gLocalPlayer = gPlayers[0];
        EXPECT_EQ(m_wraith->m_pWeapons[2]->m_ammunition, f.after) << "the reported copy";
    }
    gLevelPowerupQuantity[2] = gWeaponTable[2].ammoPerPowerUp;
    // None carried: the cannon and missiles are refilled.
    delete m_wraith->m_pWeapons[2];
    m_wraith->m_pWeapons[2] = nullptr;
    m_wraith->m_pWeapons[1]->m_ammunition = 0;
    ProcessPowerup(0, 4, 2, kNoPowerupWeapon);
    EXPECT_EQ(m_wraith->m_pWeapons[1]->m_ammunition, 20);

    // Reports from outside the game are dropped.
    m_human->m_lives = 1;
    for (int32_t slot : {-1, 10, 40})
        ProcessPowerup(slot, 0, 5, kNoPowerupWeapon);
    ProcessPowerup(0, -1, 5, kNoPowerupWeapon);
    ProcessPowerup(0, 10, 5, kNoPowerupWeapon);
    m_wraith->m_hitPoints = 0;
    ProcessPowerup(0, 0, 5, kNoPowerupWeapon);
    EXPECT_EQ(m_human->m_lives, 1);
}

// A small swarm tank that notes its destruction.
class SwarmTank : public WorldObject {
public:
    SwarmTank()
    {
        m_type = kTypeSwarmLightTank;
        m_guid = 64u | uint32_t(kImperiumSlot);
        m_hitPoints = 10;
    }
    void Destroy(WorldObject* killer) override { destroyedBy = killer; }
    WorldObject* destroyedBy = nullptr;
};

TEST_F(WraithHitTest, ASwarmTankIsRunOverOnlyByAMovingOrTurningWraith)
{
    struct Case {
        const char* name;
        Vec3 moved;
        int16_t turned;
        bool runOver;
    };
    const Case cases[] = {
        {"standing", {0, 0, 0}, 0, false},
        {"creeping", {20, 0, 20}, 5, false},
        {"driving", {30, 0, 20}, 0, true},
        {"turning", {0, 0, 0}, 11, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_wraith->m_hitPoints = 500;
        m_wraith->m_lastMovement = c.moved;
        m_wraith->m_lastHeadingMovement = c.turned;
        m_sounds.Clear();
        SwarmTank tank;
        Hit(&tank);
        EXPECT_EQ(tank.destroyedBy, c.runOver ? m_wraith : nullptr);
        EXPECT_EQ(tank.m_guid, c.runOver ? 0u : 64u | uint32_t(kImperiumSlot));
        EXPECT_EQ(m_wraith->m_hitPoints, c.runOver ? 490 : 500);
        EXPECT_EQ(m_sounds.Count(11), c.runOver ? 1u : 0u);
    }
}

TEST_F(WraithHitTest, ATeleporterOfAnotherPlayerIgnoresTheWraithAndAnOpenOneSendsIt)
{
    if (!BankSlot(kTypeExplosion))
        BankSlot(kTypeExplosion) = new Explosion;
    if (!BankSlot(kTypeTeleportExplosion))
        BankSlot(kTypeTeleportExplosion) = new TeleportExplosion(static_cast<BillboardModel*>(nullptr));
    const float half[3] = {300, 300, 300};
    Teleporter gate(half, nullptr);
    gate.m_active = 1;
    gate.m_destination = {kCentre + 6000.0f, 0.0f, kCentre};
    gate.m_pTeleportOwner = gPlayers[1];
    Hit(&gate);
    EXPECT_FALSE(m_wraith->m_stateFlags & kWraithTeleporting);

    gate.m_pTeleportOwner = nullptr;
    Hit(&gate);
    EXPECT_TRUE(m_wraith->m_stateFlags & kWraithTeleporting);
    EXPECT_EQ(m_sounds.Count(17), 1u);
    // The jump flash carries the Wraith to the destination on its next tick.
    RunTick();
    EXPECT_FLOAT_EQ(m_wraith->m_renderPosition.x, kCentre + 6000.0f);
    EXPECT_TRUE(m_wraith->m_stateFlags & kWraithSendTeleport);
    // While it is on its way, teleporters leave it alone.
    Hit(&gate);
    EXPECT_EQ(m_sounds.Count(17), 1u);
}

}  // namespace
