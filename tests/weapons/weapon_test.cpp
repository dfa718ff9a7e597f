// Weapons: bursts and reloads, twin muzzles alternating or together, ammunition and the
// low-ammunition warning, the units' aimed firing, the saved state, the force effect, the
// shield, the remote-health drop, the dropper and mine layer, and the disruptor's charge.
#include "weapons/weapon.h"

#include "platform/savestream.h"
#include "player/target.h"
#include "player/camera.h"
#include "player/forceeffect.h"
#include "player/headsup.h"
#include "player/wraith.h"
#include "render/flash.h"
#include "support/savedgame.h"
#include "support/scriptedstick.h"
#include "weaponworld.h"
#include "weapons/energyshield.h"
#include "weapons/mines.h"
#include "weapons/powerup.h"
#include "weapons/stageshot.h"
#include "world/sides/humanplayer.h"
#include "world/objects/typecodes.h"

#include <cmath>
#include <map>
#include <set>

namespace {

class WeaponTest : public WeaponWorld {
protected:
    void SetUp() override
    {
        WeaponWorld::SetUp();
        m_owner = Target(0, kTypeHeavyTank, {60000, 500, 60000});
        BuildOrientationMatrix(&m_gunMatrix, 0, 0, 0, m_owner->m_position);
        gTickingPlayer = gPlayers[0];
    }
    // A gun of the owner on the test record: reload r, fire sound 19.
    std::unique_ptr<Gun> MakeGun(int32_t reload, int32_t burst = 1, int32_t gap = 0, int twoMuzzles = 0,
                                 int alternate = 0, Vec3 muzzle1 = {0, 0, 0}, Vec3 muzzle2 = {0, 0, 0})
    {
        SetRecord(m_record, kTypeLaserShot, 100.0f, 30, 20, 0, 0, 4);
        m_record.m_reload = reload;
        return std::make_unique<Gun>(m_owner, &m_record, 19, muzzle1, muzzle2, twoMuzzles, alternate, burst, gap,
                                     nullptr);
    }
    // The shots the player has fired so far, oldest first.
    static std::vector<Projectile*> Shots()
    {
        std::vector<Projectile*> shots;
        for (WorldObject* o : OfType(0, kTypeLaserShot))
            shots.insert(shots.begin(), static_cast<Projectile*>(o));
        return shots;
    }

    Dummy* m_owner = nullptr;
    Matrix34 m_gunMatrix{};
    WeaponRecord m_record;
};

TEST_F(WeaponTest, ABurstFiresItsShotsTheGapApartThenWaitsTheReload)
{
    std::unique_ptr<Gun> gun = MakeGun(30, 3, 5);
    m_camera.x = 65000.0f;   // the owner off to the listener's side
    std::vector<int32_t> fired;
    for (int32_t t = 1000; t < 1060; ++t) {
        SetTick(t);
        if (gun->FireAngles(0, 0, 0, m_gunMatrix) == kWeaponFired)
            fired.push_back(t);
    }
    EXPECT_EQ(fired, (std::vector<int32_t>{1000, 1005, 1010, 1040, 1045, 1050}));
    EXPECT_EQ(Shots().size(), 6u);
    // Each firing plays the fire sound at the owner: faded by its distance, panned to its side.
    EXPECT_EQ(m_sounds.Count(19), 6u);
    SoundLog::Voice sound;
    ASSERT_TRUE(m_sounds.Last(19, &sound));
    EXPECT_EQ(sound.volume, VolumeToAttenuation(0.75f));
    EXPECT_NE(sound.pan, 0);
}

TEST_F(WeaponTest, TwinMuzzlesAlternateOrFireTogetherConverging)
{
    std::unique_ptr<Gun> alternating = MakeGun(0, 1, 0, 1, 1, {-50, 0, 0}, {50, 0, 0});
    std::vector<float> xs;
    for (int32_t t = 1000; t < 1003; ++t) {
        SetTick(t);
        ASSERT_EQ(alternating->FireAngles(0, 0, 0, m_gunMatrix), kWeaponFired);
        xs.push_back(Shots().back()->m_position.x);
    }
    EXPECT_EQ(xs, (std::vector<float>{59950, 60050, 59950}));

    for (WorldObject* o : OfType(0, kTypeLaserShot))
        o->Recycle();
    std::unique_ptr<Gun> together = MakeGun(0, 2, 0, 1, 0, {-50, 0, 0}, {50, 0, 0});
    SetTick(2000);
    ASSERT_EQ(together->FireAngles(0, 0, 0, m_gunMatrix), kWeaponFired);
    std::vector<Projectile*> pair = Shots();
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_EQ(pair[0]->m_position.x, 59950.0f);
    EXPECT_EQ(pair[1]->m_position.x, 60050.0f);
    // Both streams turn inward by the same angle, toward where they cross at the range.
    auto signedHeading = [](uint16_t h) { return h > 1024 ? int(h) - 2048 : int(h); };
    int left = signedHeading(pair[0]->m_heading), right = signedHeading(pair[1]->m_heading);
    EXPECT_GT(left, 0);
    EXPECT_NEAR(left, -right, 1);   // the arcsine tables truncate
    EXPECT_GT(pair[0]->m_velocity.x, 0.0f);
    // One call is one firing of the burst.
    EXPECT_EQ(together->m_shotsLeft, 1);
    EXPECT_EQ(m_sounds.Count(19), 4u);
}

TEST_F(WeaponTest, AmmunitionRunsDownWithTheWarningOnTheLastRound)
{
    // Unlimited ammunition never runs down.
    std::unique_ptr<Gun> gun = MakeGun(0);
    for (int32_t t = 1000; t < 1010; ++t) {
        SetTick(t);
        EXPECT_EQ(gun->FireAngles(0, 0, 0, m_gunMatrix), kWeaponFired);
    }
    EXPECT_EQ(gun->m_ammunition, -1);
    EXPECT_EQ(m_sounds.Count(kLowAmmunitionSound), 0u);

    // One round: it fires once, with the warning for the local Wraith, then answers empty.
    // The warning waits 126 ticks before it sounds again.
    m_owner->m_type = kTypeWraith;
    Gun::sLastLowAmmunitionWarning = 0;
    struct Case {
        int32_t tick;
        int owner;
        bool warned;
    };
    const Case cases[] = {{3000, 0, true}, {3125, 0, false}, {3126, 0, true}, {5000, 8, false}};
    for (const Case& c : cases) {
        SetTick(c.tick);
        gTickingPlayer = gPlayers[c.owner];
        size_t before = m_sounds.Count(kLowAmmunitionSound);
        std::unique_ptr<Gun> last = MakeGun(0);
        last->m_ammunition = 1;
        EXPECT_EQ(last->FireAngles(0, 0, 0, m_gunMatrix), kWeaponFired) << c.tick;
        EXPECT_EQ(last->m_ammunition, 0);
        EXPECT_EQ(m_sounds.Count(kLowAmmunitionSound) - before, c.warned ? 1u : 0u) << c.tick;
        SetTick(c.tick + 1);
        EXPECT_EQ(last->FireAngles(0, 0, 0, m_gunMatrix), kWeaponEmpty) << c.tick;
        SoundLog::Voice warning;
        if (c.warned) {
            ASSERT_TRUE(m_sounds.Last(kLowAmmunitionSound, &warning));
            EXPECT_EQ(warning.pan, 0);   // heard as it is, not from a place
            EXPECT_EQ(warning.volume, VolumeToAttenuation(1.0f));
        }
    }
}

TEST_F(WeaponTest, FireAtPutsAHitOnTheTargetAndAMissUsesTheReload)
{
    Dummy* target = Target(8, kTypeHeavyTank, {62000, 500, 61000});
    std::unique_ptr<Gun> gun = MakeGun(20);
    m_camera.x = 65000.0f;
    SetTick(1000);
    ASSERT_EQ(gun->FireAt(target, 1), kWeaponFired);
    std::vector<Projectile*> shots = Shots();
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0]->m_position.x, 62000.0f);
    EXPECT_EQ(shots[0]->m_position.z, 61000.0f);
    EXPECT_EQ(shots[0]->m_pShooter, m_owner);
    // The fire sound is heard at the owner's distance from the listener, unpanned.
    SoundLog::Voice sound;
    ASSERT_TRUE(m_sounds.Last(19, &sound));
    EXPECT_EQ(sound.volume, VolumeToAttenuation(0.75f));
    EXPECT_EQ(sound.pan, 0);
    RunTick();
    EXPECT_EQ(target->m_touches.size(), 1u);

    // A miss: no projectile, but the reload and the sound.
    SetTick(1020);
    EXPECT_EQ(gun->FireAt(target, 0), kWeaponFired);
    EXPECT_EQ(OfType(0, kTypeLaserShot).size(), 0u);
    EXPECT_EQ(m_sounds.Count(19), 2u);
    SetTick(1021);
    EXPECT_EQ(gun->FireAt(target, 1), kWeaponNotReady);

    // An aim point outside the world fires nothing and keeps the gun ready.
    Dummy outside(m_dummyPrototype.get());
    outside.m_position = {0.0f, 0.0f, 5000.0f};
    SetTick(1040);
    EXPECT_EQ(gun->FireAt(&outside, 1), kWeaponNotReady);
    EXPECT_EQ(OfType(0, kTypeLaserShot).size(), 0u);
    EXPECT_EQ(gun->FireAt(target, 1), kWeaponFired);

    // Two muzzles together put two projectiles on a hit.
    std::unique_ptr<Gun> twin = MakeGun(20, 1, 0, 1, 0, {-50, 0, 0}, {50, 0, 0});
    EXPECT_EQ(twin->FireAt(target, 1), kWeaponFired);
    EXPECT_EQ(OfType(0, kTypeLaserShot).size(), 3u);
}

TEST_F(WeaponTest, AWeaponKeepsItsAmmunitionAndLastFiringInASavedGame)
{
    SetTick(5000);
    std::unique_ptr<Gun> gun = MakeGun(20);
    gun->m_ammunition = 7;
    gun->m_lastFire = 1234;
    SavedGame file;
    {
        SaveStream out = file.Writer();
        gun->Save(out);
    }
    std::unique_ptr<Gun> loaded = MakeGun(20);
    {
        SaveStream in = file.Reader();
        EXPECT_EQ(loaded->Load(in), 1);
    }
    EXPECT_EQ(loaded->m_ammunition, 7);
    EXPECT_EQ(loaded->m_lastFire, 1234);

    // A cut record, a foreign one, or one that fired after the game's tick is refused and
    // changes nothing.
    std::vector<uint8_t> bytes = file.Bytes();
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + 10);
    std::vector<uint8_t> foreign = bytes;
    foreign[0] ^= 0xFF;
    gun->m_lastFire = 5001;
    {
        SaveStream out = file.Writer();
        gun->Save(out);
    }
    std::vector<uint8_t> late = file.Bytes();
    for (const std::vector<uint8_t>& damaged : {cut, foreign, late}) {
        file.Replace(damaged);
        std::unique_ptr<Gun> refused = MakeGun(20);
        refused->m_lastFire = 55;
        SaveStream in = file.Reader();
        EXPECT_EQ(refused->Load(in), 0);
        EXPECT_EQ(refused->m_ammunition, -1);
        EXPECT_EQ(refused->m_lastFire, 55);
    }
}

TEST_F(WeaponTest, TheRecordsForceEffectIsMadeOnceAndStartsForTheLocalWraith)
{
    ScriptedStick stick;
    ASSERT_EQ(gForceFeedbackPresent, 1);
    const ForceEffectKind* kind = &gForceEffectKinds[3];
    SetRecord(m_record, kTypeLaserShot, 100.0f, 30, 20);
    m_owner->m_type = kTypeWraith;
    Gun first(m_owner, &m_record, 19, {0, 0, 0}, {0, 0, 0}, 0, 0, 1, 0, kind);
    ForceEffect* effect = m_record.m_forceEffect;
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->m_tableSlot, 0);
    EXPECT_EQ(effect->m_pKind, kind);
    Gun second(m_owner, &m_record, 19, {0, 0, 0}, {0, 0, 0}, 0, 0, 1, 0, kind);
    EXPECT_EQ(m_record.m_forceEffect, effect);
    EXPECT_EQ(ScriptedStick::Count("create"), 1) << testing::PrintToString(ScriptedStick::Calls());
    EXPECT_EQ(first.FireAngles(0, 0, 0, m_gunMatrix), kWeaponFired);
    EXPECT_EQ(ScriptedStick::Count("start"), 1);
    // Another player's Wraith shakes no stick here.
    Dummy* other = Target(3, kTypeWraith, {70000, 500, 70000});
    Gun theirs(other, &m_record, 19, {0, 0, 0}, {0, 0, 0}, 0, 0, 1, 0, kind);
    EXPECT_EQ(theirs.FireAngles(0, 0, 0, m_gunMatrix), kWeaponFired);
    EXPECT_EQ(ScriptedStick::Count("start"), 1);
    delete m_record.m_forceEffect;
    m_record.m_forceEffect = nullptr;
    ReleaseJoystick();

    // Without force feedback no effect is made.
    WeaponRecord plain;
    SetRecord(plain, kTypeLaserShot, 100.0f, 30, 20);
    Gun none(m_owner, &plain, 19, {0, 0, 0}, {0, 0, 0}, 0, 0, 1, 0, kind);
    EXPECT_EQ(plain.m_forceEffect, nullptr);
}

TEST_F(WeaponTest, TheShieldRisesOnceAtTheOwnerAndItsCollapseStartsTheReload)
{
    WraithUnit wraith;
    wraith.m_guid = gPlayers[0]->NewGlobalGuid();
    wraith.m_position = {60000, 900, 60000};
    SetRecord(m_record, kTypeEnergyShield, 20.0f, 0, 20);
    m_record.m_reload = 30;
    ShieldLauncher shield(&wraith, &m_record, 16, nullptr);
    SetTick(1000);
    ASSERT_EQ(shield.Fire(m_gunMatrix), kWeaponFired);
    ASSERT_NE(wraith.m_pEnergyShield, nullptr);
    EXPECT_EQ(wraith.m_pEnergyShield->m_position.y, 0.0f);   // on the terrain under the owner
    EXPECT_EQ(wraith.m_pEnergyShield->m_pShooter, &wraith);
    EXPECT_EQ(m_sounds.Count(16), 1u);
    EXPECT_EQ(shield.m_soundHandle, gSoundMan->m_nLastVoice);
    SetTick(1100);
    EXPECT_EQ(shield.Fire(m_gunMatrix), kWeaponNotReady);   // it is up
    EXPECT_EQ(shield.m_ammunition, -1);
    shield.Collapse();
    wraith.m_pEnergyShield->Recycle();
    EXPECT_EQ(shield.m_lastFire, 1100);
    SetTick(1129);
    EXPECT_EQ(shield.Fire(m_gunMatrix), kWeaponNotReady);   // reloading
    SetTick(1130);
    EXPECT_EQ(shield.Fire(m_gunMatrix), kWeaponFired);
    wraith.m_pEnergyShield->Recycle();
}

TEST_F(WeaponTest, RemoteHealthDropsOneFallingPowerUpRoundTheWraith)
{
    SetRecord(m_record, kTypeRemoteHealth, 5000.7f, 3000, 650);
    m_record.m_ammunition = 2;
    RemoteHealthLauncher launcher(m_owner, &m_record, kNoFireSound, nullptr);
    // Without a living Wraith the player drops nothing, and nothing is spent.
    EXPECT_EQ(launcher.Fire(m_gunMatrix), kWeaponNotReady);
    EXPECT_EQ(launcher.m_ammunition, 2);
    EXPECT_EQ(gNoRemotePowerUps, 0);

    auto* human = static_cast<HumanPlayer*>(gPlayers[0]);
    human->m_pWraith = new WraithUnit;
    human->m_pWraith->m_hitPoints = 100;
    human->m_pWraith->m_position = {60000.0f, 0.0f, 60000.0f};
    EXPECT_EQ(launcher.Fire(m_gunMatrix), kWeaponFired);
    EXPECT_EQ(launcher.m_ammunition, 1);
    EXPECT_EQ(gNoRemotePowerUps, 0);
    // A falling health power-up of the amount, 3000 to 5000 units ahead of the Wraith.
    std::vector<Powerup*> made;
    for (WorldObject* o = human->m_listA.m_pOwnerNext; o; o = o->m_pOwnerNext)
        if (o->m_type == kTypePowerup)
            made.push_back(static_cast<Powerup*>(o));
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->m_kind, 1);
    EXPECT_EQ(made[0]->m_amount, 100);   // health carries at most 100
    EXPECT_EQ(made[0]->m_state, 3);
    float dx = made[0]->m_position.x - 60000.0f, dz = made[0]->m_position.z - 60000.0f;
    float distance = std::sqrt(dx * dx + dz * dz);
    EXPECT_GE(distance, 2999.0f);
    EXPECT_LE(distance, 5001.0f);
    EXPECT_GT(dz, 0.0f);   // the narrow arc about the heading 0, along +z

    EXPECT_EQ(launcher.Fire(m_gunMatrix), kWeaponNotReady);   // it fires once
    EXPECT_EQ(launcher.m_ammunition, 1);
    EXPECT_EQ(launcher.FireAngles(0, 0, 0, m_gunMatrix), kWeaponEmpty);
}

TEST_F(WeaponTest, TheDropperLaysAtItsDropPointAndTheMineLayerSetsOff)
{
    SetRecord(m_record, kTypeMine, 0.0f, 100, 0, 600, 3, 18);
    m_record.m_reload = 10;
    m_record.m_ammunition = 2;
    DropLauncher dropper(m_owner, &m_record, 87, {0, 0, -400}, nullptr);
    SetTick(1000);
    ASSERT_EQ(dropper.FireAngles(100, 0, 0, m_gunMatrix), kWeaponFired);
    std::vector<WorldObject*> mines;
    for (WorldObject* o = gPlayers[0]->m_listC.m_pOwnerNext; o; o = o->m_pOwnerNext)
        mines.push_back(o);
    ASSERT_EQ(mines.size(), 1u);
    auto* mine = static_cast<Mine*>(mines[0]);
    EXPECT_EQ(mine->m_type, 16);
    EXPECT_EQ(mine->m_position.z, 59600.0f);
    EXPECT_EQ(mine->m_pRecord, &m_record);
    EXPECT_EQ(mine->m_sourceType, kTypeWraith);
    EXPECT_EQ(mine->m_heading, 100);
    EXPECT_EQ(dropper.m_ammunition, 1);
    EXPECT_EQ(dropper.m_lastFire, 1000);
    EXPECT_EQ(m_sounds.Count(87), 1u);
    SetTick(1009);
    EXPECT_EQ(dropper.FireAngles(0, 0, 0, m_gunMatrix), kWeaponNotReady);
    SetTick(1010);
    EXPECT_EQ(dropper.FireAngles(0, 0, 0, m_gunMatrix), kWeaponFired);
    EXPECT_EQ(dropper.FireAngles(0, 0, 0, m_gunMatrix), kWeaponEmpty);

    WeaponRecord layerRecord;
    SetRecord(layerRecord, kTypeMineLayer, 0.0f, 10, 0, 100);
    layerRecord.m_ammunition = 3;
    MineLayerLauncher layer(m_owner, &layerRecord, 24, {0, 400, 400}, nullptr);
    SetTick(2000);
    ASSERT_EQ(layer.Fire(m_gunMatrix), kWeaponFired);
    std::vector<WorldObject*> layers = OfType(0, kTypeMineLayer);
    ASSERT_EQ(layers.size(), 1u);
    auto* launched = static_cast<MineLayer*>(layers[0]);
    EXPECT_EQ(launched->m_pShooter, m_owner);
    EXPECT_EQ(launched->m_pRecord, &layerRecord);
    EXPECT_EQ(launched->m_position.y, 900.0f);
    EXPECT_EQ(launched->m_launchTick, 2000);
    EXPECT_EQ(layer.m_ammunition, 2);

    // The layer's own record counts its canisters (life 2); the canisters and the mines they
    // and the layer leave carry the owner's mine-layer record, whose life (0) is a mine's: the
    // mines lie until something sets them off.
    WeaponRecord minesRecord;
    SetRecord(minesRecord, kTypeMine, 0.0f, 0, 0, 600, 3, 18);
    static_cast<HumanPlayer*>(gPlayers[0])->m_pMineLayerRecord = &minesRecord;
    layerRecord.m_life = 2;
    std::set<WorldObject*> canisters;
    for (int t = 0; t < 2000 && launched->m_guid; ++t) {
        RunTick();
        for (WorldObject* c : OfType(0, kTypeMineCanister)) {
            if (canisters.insert(c).second) {
                EXPECT_EQ(static_cast<MineCanister*>(c)->m_pRecord, &minesRecord);
            }
        }
    }
    EXPECT_EQ(launched->m_guid, 0u) << "the layer has ended";
    EXPECT_EQ(canisters.size(), 2u);
    for (int t = 0; t < 300; ++t)
        RunTick();
    std::vector<WorldObject*> laid;
    for (WorldObject* m = gPlayers[0]->m_listC.m_pOwnerNext; m; m = m->m_pOwnerNext)
        if (m->m_type == kTypeMine && m->m_guid && static_cast<Mine*>(m)->m_sourceType == kTypeWraith)
            laid.push_back(m);
    EXPECT_EQ(laid.size(), 3u) << "two from the canisters, one under the layer, all still there";
    for (WorldObject* m : laid)
        EXPECT_EQ(static_cast<Mine*>(m)->m_pRecord, &minesRecord);
    static_cast<HumanPlayer*>(gPlayers[0])->m_pMineLayerRecord = nullptr;
}

class DisruptorTest : public WeaponTest {
protected:
    void SetUp() override
    {
        WeaponTest::SetUp();
        m_owner->m_type = kTypeWraith;
        SetRecord(m_record, kTypeStageWeapon, 300.0f, 220, 350);
        m_record.m_reload = 32;
        m_record.m_ammunition = 100;
        m_launcher = std::make_unique<ChargeLauncher>(m_owner, &m_record, 19, nullptr);
    }
    // Charges from tick t for held ticks, releases, and runs the ticks after.
    void ChargeAndRelease(int32_t t, int32_t held, int32_t after)
    {
        SetTick(t);
        ASSERT_EQ(m_launcher->Fire(m_gunMatrix), kWeaponFired);
        for (int32_t i = 0; i <= held; ++i) {
            SetTick(t + i);
            m_launcher->Update(m_gunMatrix, Vec3{0, -125, 425});
        }
        m_launcher->Release();
        for (int32_t i = 1; i <= after; ++i) {
            SetTick(t + held + i);
            m_launcher->Update(m_gunMatrix, Vec3{0, -125, 425});
        }
    }
    std::vector<StageWeaponShot*> Discharges()
    {
        std::vector<StageWeaponShot*> out;
        for (WorldObject* o : OfType(0, kTypeStageWeapon))
            out.push_back(static_cast<StageWeaponShot*>(o));
        return out;
    }
    std::unique_ptr<ChargeLauncher> m_launcher;
};

TEST_F(DisruptorTest, TheReleaseWindowAndStageFollowTheTimeHeld)
{
    // The local player's Wraith charging in the cockpit view shows the energy ball.
    CockpitCamera cockpit(nullptr);
    Camera* const savedCamera = gCurrentCamera;
    CockpitCamera* const savedCockpit = gCockpitCamera;
    gCockpitCamera = &cockpit;
    gCurrentCamera = &cockpit;
    gHudView = 0;
    struct Case {
        int32_t held;
        int techLevel;
        int32_t window;
        int32_t stage;
    };
    // Each stage begins one tick past its threshold (62, 124, 186 ticks held).
    const Case cases[] = {{40, 0, 49, 0},    {61, 0, 70, 0},    {62, 0, 93, 0},    {100, 0, 150, 1},
                          {124, 2, 186, 1},  {125, 2, 187, 2},  {150, 2, 225, 2},  {186, 2, 186, 2},
                          {187, 2, 187, 3},  {200, 2, 187, 3},  {200, 0, 187, 1}};
    int32_t t = 1000;
    for (const Case& c : cases) {
        gPlayers[0]->m_techLevels[10] = c.techLevel;
        m_launcher->m_lastFire = 0;
        m_launcher->m_ammunition = 100;
        gFlashLevel = 0;
        ChargeAndRelease(t, c.held, 3);
        EXPECT_EQ(m_launcher->m_releaseWindow, c.window) << c.held;
        EXPECT_EQ(m_launcher->m_stage, c.stage) << c.held;
        // A white flash for the local player when a stage was reached.
        EXPECT_EQ(gFlashLevel != 0 && gFlashKind == 1, c.stage > 0) << c.held;
        std::vector<StageWeaponShot*> shots = Discharges();
        ASSERT_EQ(shots.size(), 1u) << c.held;
        EXPECT_EQ(shots[0]->m_stage, c.stage);
        EXPECT_EQ(shots[0]->m_held, c.held > 187 ? 187 : c.held);
        EXPECT_EQ(m_launcher->m_lastFire, t + c.held + 1);
        shots[0]->Recycle();
        t += 1000;
    }
    // The stages' sounds, the loop's rising pitch, and the loop stopped at the release.
    EXPECT_EQ(m_sounds.Count(53), 8u);
    EXPECT_EQ(m_sounds.Count(54), 5u);
    EXPECT_EQ(m_sounds.Count(55), 2u);
    EXPECT_EQ(m_sounds.Count(6), 11u);
    bool pitched = false;
    for (const HostAudioEvent& e : m_sounds.Events(HostAudioEventKind::Frequency, 13))
        pitched = pitched || e.frequency > 8000u * 3u / 2u;
    EXPECT_TRUE(pitched);
    EXPECT_EQ(m_sounds.Events(HostAudioEventKind::Stop, 13).size(), 11u);
    EXPECT_EQ(m_sounds.Count(13), 11u);
    EXPECT_EQ(gEnergyBallShown, 1);
    // Another camera: the ball stays hidden.
    HideEnergyBall();
    ObjectCamera other;
    gCurrentCamera = &other;
    ChargeAndRelease(t, 40, 0);
    EXPECT_EQ(gEnergyBallShown, 0);
    gCurrentCamera = savedCamera;
    gCockpitCamera = savedCockpit;
}

TEST_F(DisruptorTest, ChargingDrainsEveryTwelfthTickAndTheLastRoundStopsTheStage)
{
    gPlayers[0]->m_techLevels[10] = 2;
    // Ticks 1200..1240: 1200, 1212, 1224 and 1236 are multiples of 12.
    ChargeAndRelease(1200, 40, 0);
    EXPECT_EQ(m_launcher->m_ammunition, 96);
    SetTick(1241);
    m_launcher->Update(m_gunMatrix, Vec3{0, -125, 425});
    EXPECT_EQ(m_launcher->m_ammunition, 95);   // the discharge takes one

    // Two rounds left: the charge drains to the last, which empties it; no stage is reached.
    m_launcher->m_ammunition = 2;
    m_launcher->m_lastFire = 0;
    for (WorldObject* o : OfType(0, kTypeStageWeapon))
        o->Recycle();
    ChargeAndRelease(2400, 100, 1);
    EXPECT_EQ(m_launcher->m_stage, 0);
    EXPECT_EQ(m_launcher->m_ammunition, 0);
    EXPECT_EQ(Discharges().size(), 1u);
    // Empty, it charges no more.
    SetTick(3000);
    EXPECT_EQ(m_launcher->Fire(m_gunMatrix), kWeaponEmpty);
}

TEST_F(DisruptorTest, TheDischargeTakesTheRememberedTargetOrAnEnemyAhead)
{
    auto* human = static_cast<HumanPlayer*>(gPlayers[0]);
    // No view cells: no target, and nothing is read outside the cell list.
    gViewCellCount = 0;
    for (int16_t& n : gViewSectorCounts)
        n = 0;
    EXPECT_EQ(m_launcher->PickTarget(0), nullptr);

    // An ally in every cell of the view sector ahead is no target; an enemy there is.
    WorldGrid::BuildViewSectors();
    WorldGrid::CollectViewCells(m_owner->m_position.x, m_owner->m_position.z, 0);
    std::vector<ViewCell> cells(gViewCells, gViewCells + gViewCellCount);
    ASSERT_FALSE(cells.empty());
    Ally(0, 3);
    for (const ViewCell& c : cells)
        Target(3, kTypeHeavyTank, {float(c.x) * 4096.0f + 2048.0f, 500, float(c.z) * 4096.0f + 2048.0f}, 0x8000);
    EXPECT_EQ(m_launcher->PickTarget(0), nullptr);
    for (const ViewCell& c : cells)
        Target(8, kTypeHeavyTank, {float(c.x) * 4096.0f + 2000.0f, 500, float(c.z) * 4096.0f + 2000.0f}, 0x10000);
    WorldObject* enemy = m_launcher->PickTarget(0);
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy->OwnerSlot(), 8);

    Dummy* remembered = Target(8, kTypeHeavyTank, {30000, 500, 30000});
    human->m_pRememberedTarget = remembered;
    human->m_rememberedTargetGuid = remembered->m_guid;
    m_launcher->m_discharges = 0;
    EXPECT_EQ(m_launcher->PickTarget(0), remembered);
    human->m_rememberedTargetGuid = 1;   // it no longer holds the remembered GUID
    WorldObject* ahead = m_launcher->PickTarget(0);
    ASSERT_NE(ahead, nullptr);
    EXPECT_NE(ahead, remembered);
    EXPECT_EQ(ahead->OwnerSlot(), 8);
    human->m_pRememberedTarget = nullptr;
}

}  // namespace
