// The tank's body: its weapons by owner and booster, the fire sounds, destruction into two
// wreckage pieces with debris, the crater and the death sound, the gun's recoil, the voice
// clock, and the saved record with its refusals.
#include "fieldworld.h"
#include "support/wreckprobe.h"

#include "render/terrain.h"
#include "render/modelnode.h"
#include "support/savedgame.h"
#include "units/tanks.h"
#include "weapons/debrissprite.h"
#include "world/sides/citadelplayer.h"
#include "world/objects/typecodes.h"

#include <cmath>

namespace {

// Places tanks for players in a test world, sets their fields or the players' tables by hand,
// makes one call on them, and compares what they and the world then hold. Boosters, model points
// and weapon records are changed before PlaceTank or a load, because that is when a tank takes its
// guns. The destruction test measures matrices and counters before the blast and matches pieces to
// the tank by its GUID afterwards. The save tests send a tank through RoundTrip or Save and Load,
// and expect either the same state back or a refusal.
class TankTest : public FieldWorld {};

// The wreckage pieces a tank threw, in the owner's movers: the turret and the gun (those
// showing the tank's own part models) and the rest, its attached parts.
struct ThrownPieces {
    // In list order, newest first, so a tank's gun comes before its turret; the destruction test
    // indexes by this order.
    std::vector<Wreckage*> turretAndGun;
    int attached = 0;
};
// Walks the owner's list and sorts the pieces by the model they show. The GUID comes separately
// from the tank because the caller copies it before the tank is destroyed and recycled, while the
// node pointers are still read from the tank itself.
ThrownPieces PiecesOf(int owner, const TankUnit* tank, uint32_t source)
{
    ThrownPieces out;
    // The list head is only an anchor, so the walk starts at the object after it and ends at null.
    for (WorldObject* o = gPlayers[owner]->m_listA.m_pOwnerNext; o; o = o->m_pOwnerNext) {
        // The type must be tested first: the cast to Wreckage holds only for wreckage, and the
        // short circuit keeps other objects from being read as such.
        if (o->m_type != kTypeWreckage || static_cast<Wreckage*>(o)->m_sourceGuid != source)
            continue;
        if (WreckShows(o, tank->m_pTurretNode) || WreckShows(o, tank->m_pGunNode))
            out.turretAndGun.push_back(static_cast<Wreckage*>(o));
        else
            ++out.attached;
    }
    return out;
}

// Compares two tanks of each type, one placed before the booster and one after. The upgraded
// weapon record lies one slot after the plain one, and the upgraded rates lie kUnitStatUpgraded
// further on in the same statistics record.
TEST_F(TankTest, ABoosterAtPlacementUpgradesTheRecordsAndTheTurretRates)
{
    struct Case {
        uint8_t type;
        int boosterKind;
        int gunSlot, secondarySlot;
    };
    const Case cases[] = {{23, kKindTankBooster, kRecordHeavyTank, kRecordHeavyTankMissile},
                          {51, kKindLightTankBooster, kRecordLightTank, kRecordLightTankMissile}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        HumanPlayer* h = Human(0);
        const UnitStats* stats = h->GetStatsRecord(c.type);
        TankUnit* plain = PlaceTank(0, c.type, 30000, 30000);
        EXPECT_FALSE(plain->IsUpgraded());
        ASSERT_NE(plain->m_pPrimaryGun, nullptr);
        EXPECT_EQ(plain->m_pPrimaryGun->m_pRecord, h->m_weaponRecords[c.gunSlot]);
        EXPECT_EQ(plain->GetTurretYawRate(), stats->Get(kUnitStatTurnRate));
        EXPECT_EQ(plain->GetTurretPitchRate(), stats->Get(kUnitStatPitchRate));

        // Must be set before the next PlaceTank: the count matters when a tank is placed, and
        // later changes leave a standing tank alone.
        h->m_buildingCounts[c.boosterKind] = 1;
        TankUnit* boosted = PlaceTank(0, c.type, 32000, 30000);
        EXPECT_TRUE(boosted->IsUpgraded());
        EXPECT_EQ(boosted->m_pPrimaryGun->m_pRecord, h->m_weaponRecords[c.gunSlot + 1]);
        if (boosted->m_pSecondaryGun) {
            EXPECT_EQ(boosted->m_pSecondaryGun->m_pRecord, h->m_weaponRecords[c.secondarySlot + 1]);
        }
        EXPECT_EQ(boosted->GetTurretYawRate(), stats->Get(kUnitStatTurnRate + kUnitStatUpgraded));
        EXPECT_EQ(boosted->GetTurretPitchRate(), stats->Get(kUnitStatPitchRate + kUnitStatUpgraded));
        // One placed before the booster stays as it was.
        EXPECT_FALSE(plain->IsUpgraded());
        // The booster is taken away again so that the other type's case starts without it.
        h->m_buildingCounts[c.boosterKind] = 0;
    }
}

// Owner 8 is the Imperium and owner 0 a human player. Both place the same type, so every
// difference in record, sound and muzzles comes from the owner alone.
TEST_F(TankTest, TheImperiumsHeavyTankFiresItsOwnGunWithItsOwnSound)
{
    TankUnit* human = PlaceTank(0, kTypeHeavyTank, 30000, 30000);
    TankUnit* imperial = PlaceTank(8, kTypeHeavyTank, 40000, 30000);
    ASSERT_NE(imperial->m_pPrimaryGun, nullptr);
    EXPECT_EQ(imperial->m_pPrimaryGun->m_pRecord, Imperium()->m_pMindGunRecord);
    EXPECT_EQ(imperial->m_pPrimaryGun->m_fireSound, 20);
    EXPECT_EQ(human->m_pPrimaryGun->m_pRecord, Human(0)->m_weaponRecords[kRecordHeavyTank]);
    EXPECT_EQ(human->m_pPrimaryGun->m_fireSound, 1);
    ASSERT_NE(human->m_pSecondaryGun, nullptr);
    EXPECT_EQ(human->m_pSecondaryGun->m_fireSound, 15);
    // Both fire bursts of three, refilled by chance; the secondary fires one at a time.
    EXPECT_EQ(imperial->m_pPrimaryGun->m_burstSize, 3);
    EXPECT_EQ(imperial->m_pPrimaryGun->m_randomBurst, 1);
    EXPECT_EQ(human->m_pSecondaryGun->m_burstSize, 1);
    EXPECT_EQ(human->m_pSecondaryGun->m_randomBurst, 0);
    // The Imperium's model has two muzzles, fired in turn; the human one has one.
    EXPECT_EQ(imperial->m_pPrimaryGun->m_twoMuzzles, 1);
    EXPECT_EQ(imperial->m_pPrimaryGun->m_alternate, 1);
    EXPECT_EQ(human->m_pPrimaryGun->m_twoMuzzles, 0);
    // The spreads of the tanks.
    EXPECT_EQ(human->m_farYawSpread, 68);
    EXPECT_EQ(human->m_farPitchSpread, 68);
    EXPECT_EQ(human->m_nearYawSpread, 34);
    EXPECT_EQ(human->m_nearPitchSpread, 12);
}

TEST_F(TankTest, AVariantWithoutMuzzlePointsFiresFromTheGunsOrigin)
{
    // The variant is looked up for a tank that is not upgraded, as the one placed below is. Its
    // point count has to be cleared before the placement, when the gun takes its muzzle points.
    const int variant = Human(0)->GetStat(23, kUnitStatModelVariant, 0);
    gObjectTypes[23].pointCounts[variant] = 0;
    TankUnit* tank = PlaceTank(0, kTypeHeavyTank, 30000, 30000);
    ASSERT_NE(tank->m_pPrimaryGun, nullptr);
    EXPECT_EQ(tank->m_pPrimaryGun->m_twoMuzzles, 0);
    EXPECT_EQ(tank->m_pPrimaryGun->m_muzzle1.x, 0.0f);
    EXPECT_EQ(tank->m_pPrimaryGun->m_muzzle1.y, 0.0f);
    EXPECT_EQ(tank->m_pPrimaryGun->m_muzzle1.z, 0.0f);
}

// Runs the same destruction with two killer types, which differ only in the upward speed of the
// pieces. All that is compared with the state before the blast is copied before Destroy.
TEST_F(TankTest, DestructionThrowsTheTurretAndTheGunAsTwoWreckagePieces)
{
    struct Case {
        uint8_t killerType;
        float lift;
    };
    // A mole mine's blast throws the pieces 60 units a tick higher.
    for (const Case& c : {Case{54, 0.0f}, Case{6, 60.0f}}) {
        SCOPED_TRACE(int(c.killerType));
        TankUnit* tank = PlaceTank(0, kTypeHeavyTank, 30000, 30000, 300);
        // Of 2048 units to a turn, 200 is about 35 degrees. With the turret off the hull's axis,
        // the gun piece lands in the right place only if the turret's rotation is applied to it.
        tank->m_turretRelYaw = 200;
        tank->UpdateMatrix();
        WorldObject killerObject;
        WorldObject* killer = &killerObject;
        killer->m_type = c.killerType;
        // The killer is a bare object on the stack. Its type chooses the lift, and its GUID, drawn
        // from player 8, is what credits that player with the kill checked below.
        killer->m_guid = gPlayers[8]->NewLocalGuid();
        const uint32_t guid = tank->m_guid;
        const Vec3 at = tank->m_position;
        Matrix34 turret, gun;
        // Hull times turret gives the turret in the world, and that times the gun's matrix gives
        // the gun. The order matters, as each part is placed relative to the one before it. The
        // fourth column is the position the pieces must start from.
        MultiplyMatrix34(&turret, tank->m_matrix, tank->m_turretMatrix);
        MultiplyMatrix34(&gun, turret, tank->m_gunMatrix);
        const int losses = Human(0)->GetTotalLosses(), kills = gPlayers[8]->GetTotalKills();
        // The camera by the tank, so that its debris flies.
        m_camera.x = at.x;
        m_camera.z = at.z;
        const int32_t vertices = static_cast<ModelNode*>(tank->m_pModel)->m_pPart->m_vertexCount;
        // Whole division: 23 vertices give a step of 4. Fewer than five would give 0, which the
        // assertion before the debris count catches.
        const int32_t step = vertices / 5;
        // Cells are 512 units wide, so a coordinate of 30000 falls in cell 58. The shade is
        // cleared in each round, because the first round's crater would otherwise satisfy the
        // second round's check.
        TerrainCell& under = TerrainCellAt(int32_t(at.x) >> 9, int32_t(at.z) >> 9);
        under.shade = 0;

        const int variant = Human(0)->GetStat(tank->m_type, kUnitStatModelVariant, tank->IsUpgraded());
        tank->Destroy(killer);
        // The checks below still read the tank's nodes and sphere counts after this, so recycling
        // has to leave them in place, while the guns must be gone.
        tank->Recycle();

        const ThrownPieces thrown = PiecesOf(0, tank, guid);
        // The attached parts fly off as pieces of their own.
        EXPECT_EQ(thrown.attached, tank->m_pPartCounts ? tank->m_pPartCounts[variant] : 0);
        const std::vector<Wreckage*>& pieces = thrown.turretAndGun;
        ASSERT_EQ(pieces.size(), 2u);
        // Newest first: the gun, then the turret.
        Wreckage* turretPiece = pieces[1];
        Wreckage* gunPiece = pieces[0];
        EXPECT_TRUE(WreckShows(turretPiece, tank->m_pTurretNode));
        EXPECT_TRUE(WreckShows(gunPiece, tank->m_pGunNode));
        // The collision spheres lie in one array in the order hull, turret, gun. The turret's run
        // from m_hullSphereCount up to m_turretSphereEnd, and the gun's from there to
        // m_sphereCount.
        EXPECT_EQ(turretPiece->m_sphereCount, tank->m_turretSphereEnd - tank->m_hullSphereCount);
        EXPECT_EQ(gunPiece->m_sphereCount, tank->m_sphereCount - tank->m_turretSphereEnd);
        EXPECT_FLOAT_EQ(turretPiece->m_position.x, turret.m[0][3]);
        EXPECT_FLOAT_EQ(gunPiece->m_position.z, gun.m[2][3]);
        for (Wreckage* w : pieces) {
            // Only the low five bits are compared. 23 is 16 + 4 + 2 + 1, so the bit worth 8 must
            // be clear, and higher bits may be anything.
            EXPECT_EQ(w->m_wreckFlags & 0x1Fu, 23u);
            // The sideways speeds may have either sign, so their size is tested; the upward speed
            // is always positive. With the lift of 60 it lies from 90 up to, but not including,
            // 100.
            EXPECT_GE(std::fabs(w->m_velocity.x), 20.0f);
            EXPECT_LT(std::fabs(w->m_velocity.x), 30.0f);
            EXPECT_GE(w->m_velocity.y, 30.0f + c.lift);
            EXPECT_LT(w->m_velocity.y, 40.0f + c.lift);
            EXPECT_GE(std::fabs(w->m_velocity.z), 20.0f);
            EXPECT_LT(std::fabs(w->m_velocity.z), 30.0f);
            EXPECT_LT(int32_t(w->m_guid), 0);   // a local GUID
        }
        EXPECT_EQ(turretPiece->m_bounces, 3);
        EXPECT_GE(turretPiece->m_life, 60);
        EXPECT_LT(turretPiece->m_life, 240);
        EXPECT_EQ(gunPiece->m_bounces, 0);
        EXPECT_EQ(gunPiece->m_life, 0);

        // A crater of 1024 darkens the cells round the wreck to the darkest shade.
        EXPECT_EQ(under.shade, 255);
        // Debris from every fifth of the hull's points, silent.
        int debris = 0;
        for (EffectObject* e = gActiveEffects.m_pListNext; e; e = e->m_pListNext) {
            auto* piece = static_cast<DebrisSprite*>(e);
            // The second round may still find the first tank's debris in the list, so the GUID
            // limits the count to this tank's.
            if (e->m_live && e->m_type == kTypeDebris && piece->m_sourceGuid == guid) {
                ++debris;
                EXPECT_EQ(piece->m_bounceSound, kNoBounceSound);
            }
        }
        ASSERT_GT(step, 0);
        // The division rounds up, since a piece starts at point 0 and at each step after it. With
        // 23 vertices and a step of 4, the points 0, 4, 8, 12, 16 and 20 give 6 pieces, one more
        // than five.
        EXPECT_EQ(debris, (vertices + step - 1) / step);
        EXPECT_EQ(Human(0)->GetTotalLosses(), losses + 1);
        EXPECT_EQ(gPlayers[8]->GetTotalKills(), kills + 1);
        EXPECT_EQ(tank->m_pPrimaryGun, nullptr);   // the guns go with the recycle
    }
    // The death sounds by the tick: 28 on an even tick, both at tick 1000.
    EXPECT_EQ(m_sounds.Count(28), 2u);
    EXPECT_EQ(m_sounds.Count(27), 0u);
}

// The recoil falls evenly from 100 to 0 over 15 ticks: after 3 ticks it is 100 * (1 - 3/15) = 80.
// Tick 16 shows that it stops at 0 and does not push the gun forward past its home.
TEST_F(TankTest, TheGunRecoilsOneHundredUnitsAndIsHomeAfterFifteenTicks)
{
    TankUnit* tank = PlaceTank(0, kTypeHeavyTank, 30000, 30000);
    ASSERT_NE(tank->m_pGunNode, nullptr);
    tank->UpdateRenderState();
    // Element 11 of the twelve is the last of the third row, the z position. It is read before the
    // shot is set, so it is the rest position that the later steps subtract from.
    const float home = tank->m_pGunNode->m_matrix[11];
    tank->m_lastFireTime = gLastRunTick;
    struct Step {
        int32_t after;
        float recoil;
    };
    for (const Step& s : {Step{0, 100.0f}, Step{3, 80.0f}, Step{15, 0.0f}, Step{16, 0.0f}}) {
        gLastRunTick = tank->m_lastFireTime + s.after;
        tank->UpdateRenderState();
        EXPECT_NEAR(tank->m_recoil, s.recoil, 0.001f) << s.after;
        // The gun slides back along its own axis: the hull and turret stand level here.
        EXPECT_NEAR(tank->m_pGunNode->m_matrix[11], home - s.recoil, 0.01f) << s.after;
    }
}

// The cases stand in pairs on either side of each limit: event 0 moves the clock after more than
// 288 ticks, event 2 after more than 96 and event 3 after more than 1. Event 7 does not move it
// even after 900, nor does a tank of another player.
TEST_F(TankTest, VoiceLinesKeepTheLocalPlayersVoiceClock)
{
    struct Case {
        int event;
        int32_t sinceClock;
        int owner;
        bool clockMoves;
    };
    const Case cases[] = {
        {0, 289, 0, true},  {0, 288, 0, false}, {0, 500, 1, false}, {2, 97, 0, true},
        {2, 96, 0, false},  {3, 2, 0, true},    {3, 1, 0, false},   {7, 900, 0, false},
    };
    TankUnit* own = PlaceTank(0, kTypeHeavyTank, 30000, 30000);
    TankUnit* other = PlaceTank(1, kTypeHeavyTank, 34000, 30000);
    for (const Case& c : cases) {
        // Each case sets the clock back by at least one tick, so a clock brought up to the present
        // differs from its old value.
        Human(0)->m_lastVoiceTick = gGameTick - c.sinceClock;
        int32_t before = Human(0)->m_lastVoiceTick;
        size_t played = m_sounds.Played().size();
        (c.owner == 0 ? own : other)->Speak(c.event);
        EXPECT_EQ(Human(0)->m_lastVoiceTick != before, c.clockMoves) << c.event << " " << c.sinceClock;
        // Only voices added by this call are looked at. None at all passes, but any voice on an
        // event other than 0 or 3 fails.
        for (size_t i = played; i < m_sounds.Played().size(); ++i) {
            int id = m_sounds.Played()[i].id;
            EXPECT_TRUE((c.event == 0 && id >= 663 && id <= 667) || (c.event == 3 && id >= 658 && id <= 662)) << id;
        }
    }
    // A destroyed tank's line is for every player: the human side's pairs.
    size_t played = m_sounds.Played().size();
    // One voice in the forty calls is enough for the assertion below, and each one heard must be
    // of the pair.
    for (int i = 0; i < 40; ++i)
        other->Speak(1);
    std::vector<SoundLog::Voice> voices = m_sounds.Played();
    ASSERT_GT(voices.size(), played);
    for (size_t i = played; i < voices.size(); ++i)
        EXPECT_TRUE(voices[i].id == 668 || voices[i].id == 669) << voices[i].id;
}

using TankSaveTest = TankTest;

// Gives the fields values of their own, so that one lost or read out of place shows up, and checks
// them after both the load and RelinkAfterLoad.
TEST_F(TankSaveTest, ASavedTankKeepsItsAimSpreadsGuardCircleWithItsRefreshAndGunState)
{
    TankUnit* target = PlaceTank(8, kTypeHeavyTank, 36000, 30000);
    TankUnit* tank = PlaceTank(0, kTypeHeavyTank, 30000, 30000, 100);
    tank->m_turretRelYaw = 321;
    tank->m_turretPitch = -40;
    tank->m_aimYawOffset = -9;
    tank->m_aimPitchOffset = 5;
    tank->m_desiredHeading = 700;
    tank->m_farYawSpread = 11;
    tank->m_nearPitchSpread = 7;
    tank->m_guardPoint = {31000, 0, 32000};
    tank->m_circlePoint = {35000, 0, 32000};
    tank->m_circleSide = 0;
    tank->m_retreatSet = 1;
    // Has to stay below the longest delay that a load accepts; the refusal test shows 805 ticks
    // ahead turned down.
    tank->m_circleRefreshTick = gGameTick + 700;
    tank->m_pitchTurn = -1.0f;
    tank->m_halfStep = 1;
    tank->m_pLeadTarget = target;
    // Pointer and GUID are set as a pair, and the relinked tank must point at this same living
    // target again.
    tank->m_leadTargetGuid = target->m_guid;
    tank->m_leadTargetPos = {36000, 50, 30100};
    tank->m_pPrimaryGun->m_ammunition = 17;
    tank->m_pPrimaryGun->m_lastFire = 990;
    tank->m_pSecondaryGun->m_ammunition = 4;
    Gun* oldPrimary = tank->m_pPrimaryGun;
    // Where the turned gun stands: its collision point and muzzle matrix.
    tank->UpdateMatrix();
    // Follows UpdateMatrix, because the world points are worked out from the matrices and would
    // otherwise show the turret's earlier angle.
    tank->UpdateWorldPoints();
    // The gun's spheres are the last in the array, so the last centre moves with both the turret
    // and the gun.
    const Vec3 gunPoint = tank->m_pWorldSphereCentres[tank->m_sphereCount - 1];
    Matrix34 gunMatrix;
    tank->GunWorldMatrix(&gunMatrix);
    const uint16_t heading = tank->m_heading;

    SavedGame game;
    int loaded = 0;
    TankUnit* back = RoundTrip(tank, game, &loaded);
    ASSERT_EQ(loaded, 1);
    back->RelinkAfterLoad();
    EXPECT_EQ(back->m_turretRelYaw, 321);
    EXPECT_EQ(back->m_renderTurretRelYaw, 321);
    EXPECT_EQ(back->m_turretPitch, -40);
    // The turret points where it pointed, and the gun's collision point and muzzle follow it
    // from the load on (not from a turret straight ahead).
    EXPECT_EQ(back->m_turretYaw, (heading + 321) & 2047);
    const Vec3 backPoint = back->m_pWorldSphereCentres[back->m_sphereCount - 1];
    EXPECT_NEAR(backPoint.x, gunPoint.x, 0.01f);
    EXPECT_NEAR(backPoint.y, gunPoint.y, 0.01f);
    EXPECT_NEAR(backPoint.z, gunPoint.z, 0.01f);
    Matrix34 backGun;
    back->GunWorldMatrix(&backGun);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_NEAR(backGun.m[row][column], gunMatrix.m[row][column], 1e-3f) << row << column;
    EXPECT_EQ(back->m_aimYawOffset, -9);
    EXPECT_EQ(back->m_aimPitchOffset, 5);
    EXPECT_EQ(back->m_desiredHeading, 700);
    EXPECT_EQ(back->m_farYawSpread, 11);
    EXPECT_EQ(back->m_nearPitchSpread, 7);
    EXPECT_EQ(back->m_guardPoint.z, 32000.0f);
    EXPECT_EQ(back->m_circlePoint.x, 35000.0f);
    EXPECT_EQ(back->m_circleSide, 0);
    EXPECT_EQ(back->m_retreatSet, 1);
    EXPECT_EQ(back->m_circleRefreshTick, gGameTick + 700);
    EXPECT_EQ(back->m_pitchTurn, -1.0f);
    EXPECT_EQ(back->m_halfStep, 1);
    EXPECT_EQ(back->m_pLeadTarget, static_cast<WorldObject*>(target));
    EXPECT_EQ(back->m_leadTargetPos.z, 30100.0f);
    // Fresh guns from the loading player's records, with the saved state.
    ASSERT_NE(back->m_pPrimaryGun, nullptr);
    EXPECT_EQ(back->m_pPrimaryGun->m_pRecord, Human(0)->m_weaponRecords[kRecordHeavyTank]);
    EXPECT_EQ(back->m_pPrimaryGun->m_ammunition, 17);
    EXPECT_EQ(back->m_pPrimaryGun->m_lastFire, 990);
    ASSERT_NE(back->m_pSecondaryGun, nullptr);
    EXPECT_EQ(back->m_pSecondaryGun->m_ammunition, 4);
    (void)oldPrimary;
}

TEST_F(TankSaveTest, AMissingGunIsSavedAsNoneAndAMissingRecordStillReadsItsState)
{
    TankUnit* tank = PlaceTank(0, kTypeHeavyTank, 30000, 30000);
    delete tank->m_pSecondaryGun;
    // Deleting leaves the pointer as it was, so it must be cleared for the save to see that there
    // is no gun.
    tank->m_pSecondaryGun = nullptr;
    SavedGame game;
    int loaded = 0;
    TankUnit* back = RoundTrip(tank, game, &loaded);
    ASSERT_EQ(loaded, 1);
    EXPECT_NE(back->m_pSecondaryGun, nullptr);   // remade from the records at the load

    // Saved with a secondary gun, loaded by a player whose records cannot make one: the
    // gun's state is read all the same, and the guard circle after it arrives whole.
    back->m_guardPoint = {1234, 0, 5678};
    WeaponRecord* missile = Human(0)->m_weaponRecords[kRecordHeavyTankMissile];
    SavedGame second;
    Human(0)->m_weaponRecords[kRecordHeavyTankMissile] = nullptr;
    TankUnit* again = RoundTrip(back, second, &loaded);
    // Restored before the assertion, which leaves the test at once when it fails and would leave
    // the player without the record.
    Human(0)->m_weaponRecords[kRecordHeavyTankMissile] = missile;
    ASSERT_EQ(loaded, 1);
    EXPECT_EQ(again->m_pSecondaryGun, nullptr);
    EXPECT_EQ(again->m_guardPoint.x, 1234.0f);
    EXPECT_EQ(again->m_guardPoint.z, 5678.0f);
}

// Each case spoils a single field of a fresh tank, so a refusal can only come from that field.
// Angles run from 0 to 2047, which makes 2048 the first value outside.
TEST_F(TankSaveTest, ForgedTurretAnglesSpreadsAndPointsAreRefused)
{
    struct Case {
        const char* what;
        void (*forge)(TankUnit*);
    };
    const Case cases[] = {
        {"pitch above its limit", [](TankUnit* t) { t->m_turretPitch = 300; }},
        {"pitch below its limit", [](TankUnit* t) { t->m_turretPitch = -600; }},
        {"relative yaw no angle", [](TankUnit* t) { t->m_turretRelYaw = 2048; }},
        {"heading no angle", [](TankUnit* t) { t->m_desiredHeading = -5; }},
        {"negative spread", [](TankUnit* t) { t->m_nearYawSpread = -1; }},
        {"guard point outside", [](TankUnit* t) { t->m_guardPoint.x = 200000.0f; }},
        {"circle point outside", [](TankUnit* t) { t->m_circlePoint.z = -5.0f; }},
        {"turn direction", [](TankUnit* t) { t->m_yawTurn = 3.0f; }},
        {"circling refresh past its longest delay", [](TankUnit* t) { t->m_circleRefreshTick = gGameTick + 805; }},
        {"negative circling refresh", [](TankUnit* t) { t->m_circleRefreshTick = -1; }},
    };
    for (const Case& c : cases) {
        TankUnit* tank = PlaceTank(0, kTypeHeavyTank, 30000, 30000);
        c.forge(tank);
        SavedGame game;
        // Starts at 1, the opposite of the good round trips, so the refusal must really be
        // reported.
        int loaded = 1;
        RoundTrip(tank, game, &loaded);
        EXPECT_EQ(loaded, 0) << c.what;
    }
    // Every cut of a good record is refused too.
    TankUnit* tank = PlaceTank(0, kTypeHeavyTank, 30000, 30000);
    SavedGame game;
    SaveStream out = game.Writer();
    tank->Save(out);
    std::vector<uint8_t> bytes = game.Bytes();
    tank->UnlinkFromOwnerList();
    tank->Recycle();
    // Tries the lengths 0, 7, 14 and so on, always short of the whole record, which would load.
    for (size_t n = 0; n < bytes.size(); n += 7) {
        // A new object for each length, so that nothing read from an earlier cut can help a later
        // one.
        auto* fresh = static_cast<TankUnit*>(static_cast<WorldObject*>(TakeObject(kTypeHeavyTank, 0)));
        FILE* f = SavedGame::Prefix(bytes, n);
        SaveStream in(f);
        // The load makes the guns from this player's records, so it must be set before Load. It is
        // cleared after each try, which a failed EXPECT does not prevent, as it lets the test run
        // on.
        gLoadingPlayer = gPlayers[0];
        EXPECT_EQ(fresh->Load(in), 0) << n;
        gLoadingPlayer = nullptr;
        fclose(f);
    }
}

}  // namespace
