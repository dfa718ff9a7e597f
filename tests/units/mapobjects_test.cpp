// Checkpoints, teleporters, scenery and artifacts on the test field.
#include "mission/missionloop.h"
#include "support/savedgame.h"
#include "units/checkpoint.h"
#include "units/fieldworld.h"
#include "units/pathlines.h"
#include "units/scenery.h"
#include "units/teleporter.h"
#include "units/unitstats.h"
#include "render/transform.h"
#include "weapons/explosion.h"
#include "weapons/particleburst.h"
#include "world/sides/humanplayer.h"
#include "world/objects/typecodes.h"

#include <vector>

namespace {

// Places checkpoints, teleporters, scenery and artifacts on the test field, drives them through
// their own calls or by ticks, and checks the fields, owner lists and sounds that result. Each
// fixture adds its own setup: checkpoint lines go into the level's global array, a teleporter is
// built over a pad it points to, and scenery is made from its prototype on request. The checkpoint
// and scenery cases call TakeDamage directly with a Wraith, tank or blast as the source, since the
// source decides the outcome. The save cases write an object, change or cut the bytes, and load
// them back.
constexpr float kX = 60000.0f, kZ = 60000.0f;

int CountOfType(const WorldObject& head, uint8_t type)
{
    int n = 0;
    // Begins at the object after the head, so the list's anchor is not counted, and ends at the
    // null link.
    for (const WorldObject* o = head.m_pOwnerNext; o; o = o->m_pOwnerNext)
        n += o->m_type == type;
    return n;
}

// ---- checkpoints ----

class CheckpointTest : public FieldWorld {
protected:
    void TearDown() override
    {
        // The markers are freed while the field they stand in still exists.
        FreeCheckpointLines();
        FieldWorld::TearDown();
    }

    // The lines registered as the level's, in order.
    std::vector<CheckpointLine*> MakeLines(const std::vector<std::pair<const char*, std::vector<Vec3>>>& lines)
    {
        // The array has room for exactly these lines, and it is filled at the global count. That
        // count must be 0 on entry, so an earlier set has to be freed with FreeCheckpointLines
        // first.
        gCheckpointLines = static_cast<CheckpointLine**>(PoolAlloc(sizeof(CheckpointLine*) * lines.size()));
        std::vector<CheckpointLine*> out;
        for (const auto& [name, points] : lines) {
            out.push_back(new CheckpointLine(points.data(), int32_t(points.size()), name));
            gCheckpointLines[gCheckpointLineCount++] = out.back();
        }
        return out;
    }

    static std::vector<Checkpoint*> Chain(const CheckpointLine* line)
    {
        std::vector<Checkpoint*> out;
        // The link order is the reverse of the making order: index 0 is the marker nearest the
        // path's end.
        for (Checkpoint* c = line->m_pFirstMarker; c; c = c->m_pNextMarker)
            out.push_back(c);
        return out;
    }
    static int VariantOf(const Checkpoint* c)
    {
        // The variant is told by which prototype the marker points to; whatever is not prototype 1
        // reads as 0.
        return c->m_pPrototype == gObjectTypes[kTypeCheckpoint].prototypes[1] ? 1 : 0;
    }
};

TEST_F(CheckpointTest, MarkersStandEvery412UnitsWithTheEndsOfALegMarkedAndTheLastTurned)
{
    // A marker stands at each multiple of 412 below the leg's length: 1000 gives 0, 412 and 824,
    // while 412 gives just the one at 0. Its heading is the leg's angle plus a quarter turn, 0 +
    // 512, and the last of several is turned half round, 512 + 1024 = 1536. A lone marker counts
    // as the start and keeps 512.
    struct Case {
        float length;
        std::vector<std::tuple<float, int, int>> markers;   // at, variant, heading
    };
    // Along +z the leg's angle is 0.
    for (const Case& c : {Case{1000.0f, {{0.0f, 1, 512}, {412.0f, 0, 512}, {824.0f, 1, 1536}}},
                          Case{412.0f, {{0.0f, 1, 512}}}, Case{300.0f, {{0.0f, 1, 512}}}}) {
        std::vector<CheckpointLine*> lines = MakeLines({{"cp_2", {{kX, 0.0f, kZ}, {kX, 0.0f, kZ + c.length}}}});
        std::vector<Checkpoint*> chain = Chain(lines[0]);
        ASSERT_EQ(chain.size(), c.markers.size()) << c.length;
        for (size_t i = 0; i < chain.size(); ++i) {
            // Read from the back of the chain, so i runs from the path's start as the expected
            // markers do.
            const Checkpoint* m = chain[chain.size() - 1 - i];
            auto [at, variant, heading] = c.markers[i];
            EXPECT_FLOAT_EQ(m->m_position.z, kZ + at) << c.length;
            EXPECT_EQ(VariantOf(m), variant) << c.length << " " << at;
            EXPECT_EQ(m->m_heading, heading) << c.length << " " << at;
            EXPECT_EQ(m->m_number, 2);
            EXPECT_EQ(m->m_firstOfLine, i == 0 ? 1 : 0);
            EXPECT_TRUE(m->m_flags & kObjectIgnoredByQueries);
        }
        // Frees the line and leaves the count ready for the next case's MakeLines.
        FreeCheckpointLines();
    }
}

TEST_F(CheckpointTest, TheNumberIsTheDigitsAfterThePrefix)
{
    // The prefix matches in either case, and digits are read from right behind it up to the first
    // other character, so CP_12x gives 12 and cp_x4 gives 0. A number too large for 32 bits is
    // held at INT32_MAX instead of wrapping.
    for (auto [name, number] : {std::pair{"cp_", 0}, {"cp_3", 3}, {"CP_12x", 12}, {"cp_x4", 0},
                                {"cp_99999999999", INT32_MAX}})
        EXPECT_EQ(CheckpointNumberOf(name), number) << name;
}

TEST_F(CheckpointTest, AWraithPassingRecordsEachNumberOnceWithTheTickOfItsFirstMarker)
{
    std::vector<CheckpointLine*> lines = MakeLines({{"cp_3", {{kX, 0.0f, kZ}, {kX, 0.0f, kZ + 1000.0f}}},
                                                    {"cp_4", {{kX + 3000.0f, 0.0f, kZ}, {kX + 3000.0f, 0.0f, kZ + 1000.0f}}}});
    WraithUnit* wraith = GiveWraith(0, kX - 2000.0f, kZ);
    ASSERT_NE(wraith, nullptr);
    std::vector<Checkpoint*> three = Chain(lines[0]), four = Chain(lines[1]);
    TankUnit* tank = PlaceTank(1, kTypeHeavyTank, kX - 5000.0f, kZ);
    SetTick(100);
    // A marker learns of a passer through TakeDamage; the zero arguments carry no damage, and it
    // is the source object that counts.
    three[0]->TakeDamage(wraith, 0, 0, 0, nullptr);
    SetTick(101);
    // Same number as the one already recorded, so the tick stays at 100. Without that check a
    // Wraith running along the line would keep moving its time forward.
    three[1]->TakeDamage(wraith, 0, 0, 0, nullptr);
    three[0]->TakeDamage(tank, 0, 0, 0, nullptr);
    EXPECT_EQ(Human(0)->m_counters.m_lastCheckpoint, 3);
    EXPECT_EQ(Human(0)->m_counters.m_checkpointTick, 100);
    SetTick(150);
    four[2]->TakeDamage(wraith, 0, 0, 0, nullptr);
    SetTick(151);
    four[1]->TakeDamage(wraith, 0, 0, 0, nullptr);
    EXPECT_EQ(Human(0)->m_counters.m_lastCheckpoint, 4);
    EXPECT_EQ(Human(0)->m_counters.m_checkpointTick, 150);
    EXPECT_EQ(Human(1)->m_counters.m_lastCheckpoint, -1) << "a tank passes nothing";
}

TEST_F(CheckpointTest, SavedMarkersComeBackAndAMapWithMoreMarkersIsRefused)
{
    std::vector<CheckpointLine*> lines = MakeLines({{"cp_1", {{kX, 0.0f, kZ}, {kX, 0.0f, kZ + 1000.0f}}}});
    std::vector<Checkpoint*> chain = Chain(lines[0]);
    // 77 is a mark to recognise: it is put back to 0 after saving, so finding it again proves that
    // it came from the load.
    chain[1]->m_startTick = 77;
    SavedGame game;
    {
        SaveStream out = game.Writer();
        SaveCheckpointLines(out);
    }
    chain[1]->m_startTick = 0;
    {
        SaveStream in = game.Reader();
        ASSERT_EQ(LoadCheckpointLines(in), 1);
    }
    EXPECT_EQ(chain[1]->m_startTick, 77);
    EXPECT_EQ(chain[1]->m_number, 1);
    std::vector<uint8_t> bytes = game.Bytes();
    // Cuts with nothing to read, inside the first values, and one byte short of the end; each must
    // make the load fail and not leave it content with part of the data.
    for (size_t n : {size_t(0), size_t(6), bytes.size() - 1}) {
        FILE* f = SavedGame::Prefix(bytes, n);
        SaveStream in(f);
        EXPECT_EQ(LoadCheckpointLines(in), 0) << n;
        fclose(f);
    }
    FreeCheckpointLines();
    // Each marker reads its own record: one the save does not hold fails on the end of it.
    lines = MakeLines({{"cp_1", {{kX, 0.0f, kZ}, {kX, 0.0f, kZ + 2000.0f}}}});
    // 2000 units make five markers, at 0, 412, 824, 1236 and 1648, against the three that were
    // saved, so the fourth finds no record.
    ASSERT_GT(Chain(lines[0]).size(), chain.size());
    SaveStream in = game.Reader();
    EXPECT_EQ(LoadCheckpointLines(in), 0) << "more markers now than saved";
}

// ---- teleporters ----

class TeleporterTest : public FieldWorld {
protected:
    void SetUp() override
    {
        FieldWorld::SetUp();
        // Both prototypes are made before the objects of those types are taken.
        MakePrototype(kTypeTeleporter, 0);
        MakePrototype(kTypeTeleportPad, 0);
        m_pad = static_cast<TeleportPad*>(static_cast<WorldObject*>(TakeObject(kTypeTeleportPad, 0)));
        m_teleporter = static_cast<Teleporter*>(static_cast<WorldObject*>(TakeObject(kTypeTeleporter, 0)));
        ASSERT_NE(m_pad, nullptr);
        ASSERT_NE(m_teleporter, nullptr);
        Player* owner = gPlayers[8];
        ASSERT_TRUE(m_pad->Place(owner->NewGlobalGuid(), {kX, 0.0f, kZ}, 256, 0, 0));
        // The pad has to be placed first, because the teleporter is put at the pad's position and
        // keeps a pointer to it.
        ASSERT_TRUE(m_teleporter->PlaceWithPad(owner->NewGlobalGuid(), m_pad->m_position, {1000.0f, 5.0f, 2000.0f},
                                               m_pad));
        owner->AddObject(m_pad);
        owner->AddObject(m_teleporter);
        // The owner whose colours the pad shows is separate from the player whose list holds the
        // object: the teleporter stays in player 8's list but starts with no teleport owner.
        m_teleporter->SetOwner(nullptr);
    }
    void Ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            RunTick();
    }
    TeleportPad* m_pad = nullptr;
    Teleporter* m_teleporter = nullptr;
};

TEST_F(TeleporterTest, ItFloatsOverItsPadAndItsBeamBreathesOverFortyTicks)
{
    EXPECT_FLOAT_EQ(m_teleporter->m_position.y, 350.0f);
    // The pad's centre stands at 0.68 of its half height over ground level 0, so its lower part is
    // sunk by 0.32 of that half height.
    EXPECT_FLOAT_EQ(m_pad->m_position.y, m_pad->m_halfSize.y - 0.32f * m_pad->m_halfSize.y);
    EXPECT_EQ(m_teleporter->m_active, 1);
    EXPECT_TRUE(m_teleporter->m_flags & kObjectIgnoredByQueries);
    Ticks(1);
    EXPECT_EQ(m_teleporter->m_lastUpdateTick, gGameTick);
    // The fade starts at 0 and heading down, so the first tick is spent turning it round and the
    // fade is still 0 afterwards.
    EXPECT_EQ(m_teleporter->m_fadeDirection, 1) << "below 0 it turns";
    // Twenty steps of 0.05 bring the fade from 0 to 1, where it turns back; ten more bring it to
    // 0.5. Up and down together make the forty ticks.
    Ticks(20);
    EXPECT_FLOAT_EQ(m_teleporter->m_fade, 1.0f);
    EXPECT_EQ(m_teleporter->m_fadeDirection, 0);
    Ticks(10);
    EXPECT_NEAR(m_teleporter->m_fade, 0.5f, 1e-4f);
    // The factor is 360 / 2048, from heading units to degrees: the pad's heading 256 plus a
    // quarter turn of 512 is 768, or 135 degrees.
    EXPECT_FLOAT_EQ(gTeleporterBeam.minHeading, float(256 + 512) * 0.17578125f);
}

TEST_F(TeleporterTest, OffStopsTheBeamAndKeepsTheFadeOnResumesAndOnlyAChangeIsHeard)
{
    Ticks(5);
    const float fade = m_teleporter->m_fade;
    // Sounds heard so far are the baseline, so the count at the end covers just the three switch
    // calls below.
    const size_t heard = m_sounds.Count(10);
    m_teleporter->SetActive(0);
    const int32_t last = m_teleporter->m_lastUpdateTick;
    Ticks(10);
    EXPECT_EQ(m_teleporter->m_lastUpdateTick, last);
    EXPECT_FLOAT_EQ(m_teleporter->m_fade, fade);
    m_teleporter->SetActive(1);
    Ticks(1);
    // One step on from the held value: the fade goes on from where it stopped, with no jump for
    // the ten ticks spent switched off.
    EXPECT_NEAR(m_teleporter->m_fade, fade + 0.05f, 1e-5f);
    m_teleporter->SetActive(1);
    EXPECT_EQ(m_sounds.Count(10), heard + 2) << "off and on, not on again";
}

TEST_F(TeleporterTest, FartherThan24576FromTheCameraItShowsNoBeam)
{
    // The camera shares the teleporter's z, so the distance along the ground is the x offset
    // alone, one unit past the limit.
    m_camera.x = kX + 24577.0f;
    m_camera.z = kZ;
    Ticks(5);
    // Out of range the update is skipped altogether: the tick stamp keeps its first value of 0 and
    // the fade does not move.
    EXPECT_EQ(m_teleporter->m_lastUpdateTick, 0);
    EXPECT_FLOAT_EQ(m_teleporter->m_fade, 0.0f);
    m_camera.x = kX + 24000.0f;
    Ticks(1);
    EXPECT_EQ(m_teleporter->m_lastUpdateTick, gGameTick);
}

TEST_F(TeleporterTest, TheOwnersColoursGoOnThePadAndNoneGivesTheNeutralTable)
{
    // The colours are read from the pad's model, not the teleporter's; SetOwner reaches it through
    // the pad pointer.
    EXPECT_EQ(m_pad->m_pModel->m_pColourRemap, gDefaultRemap);
    m_teleporter->SetOwner(gPlayers[1]);
    EXPECT_EQ(m_pad->m_pModel->m_pColourRemap, gPlayers[1]->m_shadeRemap);
    EXPECT_EQ(m_teleporter->m_pTeleportOwner, gPlayers[1]);
}

TEST_F(TeleporterTest, ASavedTeleporterComesBackWithItsPadAndColoursAndForgedValuesGiveNone)
{
    m_teleporter->SetOwner(gPlayers[1]);
    // Switched off before saving because a newly placed teleporter is active; reading 0 after the
    // load shows that the value came from the save.
    m_teleporter->SetActive(0);
    SavedGame game;
    {
        SaveStream out = game.Writer();
        m_teleporter->Save(out);
    }
    const std::vector<uint8_t> bytes = game.Bytes();
    // Into a fresh teleporter from the bank, as a saved game's restore makes them.
    auto load = [&](const std::vector<uint8_t>& data) {
        game.Replace(data);
        // The current teleporter is unlinked and then recycled before another is taken, so
        // m_teleporter must be a live, listed object whenever load is called.
        m_teleporter->UnlinkFromOwnerList();
        m_teleporter->Recycle();
        m_teleporter = static_cast<Teleporter*>(static_cast<WorldObject*>(TakeObject(kTypeTeleporter, 0)));
        // The loading player is set for the Load call alone and cleared right after, whether or
        // not it succeeds.
        gLoadingPlayer = gPlayers[8];
        SaveStream in = game.Reader();
        int ok = m_teleporter->Load(in);
        gLoadingPlayer = nullptr;
        // A loaded teleporter is listed first and then relinked, which turns the saved GUID back
        // into a pad pointer. After a failed load neither step is done, since the object has
        // already gone back to the bank.
        if (ok) {
            gPlayers[8]->AddObject(m_teleporter);
            m_teleporter->RelinkAfterLoad();
        }
        return ok;
    };
    ASSERT_EQ(load(bytes), 1);
    EXPECT_EQ(m_teleporter->m_pPad, m_pad);
    EXPECT_EQ(m_teleporter->m_pTeleportOwner, gPlayers[1]);
    EXPECT_EQ(m_pad->m_pModel->m_pColourRemap, gPlayers[1]->m_shadeRemap);
    EXPECT_EQ(m_teleporter->m_active, 0);
    EXPECT_FLOAT_EQ(m_teleporter->m_destination.z, 2000.0f);

    // The values are tagged words: destination (3 floats), active, pad GUID, owner slot.
    auto wordAfter = [&](int index) {
        // Each tagged scalar is a 4-byte tag and a 4-byte value; the floats are one tagged array.
        return size_t(4 + 12 + 8 * index + 4);
    };
    std::vector<uint8_t> forged = bytes;
    // The destination takes 16 bytes and each scalar 8, with its value in the last 4. The owner
    // slot is index 2, so its low byte is at 16 + 16 + 4 = 36.
    forged[wordAfter(2)] = 42;   // owner slot 42
    // A slot that names no player does not fail the load; the teleporter comes back without an
    // owner and the pad takes the neutral table.
    ASSERT_EQ(load(forged), 1);
    EXPECT_EQ(m_teleporter->m_pTeleportOwner, nullptr);
    EXPECT_EQ(m_pad->m_pModel->m_pColourRemap, gDefaultRemap);
    forged = bytes;
    // Index 1 puts the pad's GUID at byte 28, and flipping one bit there makes a GUID that the
    // relink cannot find.
    forged[wordAfter(1)] ^= 0x80;   // a pad GUID no object has
    ASSERT_EQ(load(forged), 1);
    EXPECT_EQ(m_teleporter->m_pPad, nullptr);
    // The save holds it switched off, so it has to be turned on before ticks can move the beam.
    m_teleporter->SetActive(1);
    Ticks(3);
    EXPECT_EQ(m_teleporter->m_lastUpdateTick, gGameTick) << "the beam runs without a pad";
    for (size_t n : {size_t(0), size_t(10), bytes.size() - 1}) {
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + long(n));
        EXPECT_EQ(load(cut), 0) << n;
        EXPECT_EQ(m_teleporter->m_guid, 0u) << "back in the bank";
        // The failed load left m_teleporter pointing at a recycled object. A new one is placed and
        // listed, or the next pass would unlink and recycle the same object again.
        m_teleporter = static_cast<Teleporter*>(static_cast<WorldObject*>(TakeObject(kTypeTeleporter, 0)));
        ASSERT_NE(m_teleporter, nullptr);
        ASSERT_TRUE(m_teleporter->PlaceWithPad(gPlayers[8]->NewGlobalGuid(), m_pad->m_position, {0, 0, 0}, m_pad));
        gPlayers[8]->AddObject(m_teleporter);
    }
}

// ---- scenery and artifacts ----

class SceneryTest : public FieldWorld {
protected:
    template <class T>
    T* Make(uint8_t type, int16_t variant, float x)
    {
        // The prototype for this type and variant is made before TakeObject is asked for one.
        MakePrototype(type, variant);
        auto* o = static_cast<T*>(static_cast<WorldObject*>(TakeObject(type, variant)));
        EXPECT_NE(o, nullptr);
        // EXPECT_NE does not end the function, and ASSERT_NE cannot be used in one that returns a
        // value, so null is handled here before Place is called.
        if (!o)
            return nullptr;
        // The height of 1000 passed in does not last: scenery ends up standing on the ground at
        // its own half height.
        EXPECT_TRUE(o->Place(gPlayers[8]->NewGlobalGuid(), {x, 1000.0f, kZ}, 0, 0, 0));
        gPlayers[8]->AddObject(o);
        return o;
    }
    // A blast of the Imperium's, as a shot's.
    Explosion* Blast()
    {
        auto* b = static_cast<Explosion*>(static_cast<WorldObject*>(TakeObject(kTypeExplosion, 0)));
        Vec3 at = {kX - 3000.0f, 0.0f, kZ};
        b->StartWithArt(gPlayers[1]->NewLocalGuid(), &at, nullptr, 0, 0, 100.0f, 100.0f, 100000, 0, 100.0f, 0, 0, 0,
                        0.0f, -1);
        // The blast goes into player 1's list, so counts taken over player 8's list do not include
        // it.
        gPlayers[1]->AddObject(b);
        return b;
    }
};

TEST_F(SceneryTest, EveryVariantHasHitPointsAndItsBreakUpParts)
{
    for (int v = 0; v < kSceneryRecords; ++v) {
        EXPECT_GT(gSceneryStats[v].Get(kUnitStatHitPoints), 0) << v;
        // Scenery stands every 600 units towards +x from kX, and artifacts every 600 towards -x
        // from one step off, so no two share a place.
        Scenery* s = Make<Scenery>(kTypeScenery, int16_t(v), kX + 600.0f * float(v));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->m_variant, v);
        EXPECT_EQ(s->m_hitPoints, gSceneryStats[v].Get(kUnitStatHitPoints));
        EXPECT_GT(gObjectTypes[kTypeScenery].wreckPieceCounts[v], 0) << v;
        EXPECT_FLOAT_EQ(s->m_position.y, s->m_halfSize.y) << "on the ground";
        // Scenery carries the never-target flag, while the artifacts below must not.
        EXPECT_TRUE(s->m_flags & kObjectNeverTarget);
    }
    for (int v = 0; v < kArtifactRecords; ++v) {
        EXPECT_GT(gArtifactStats[v].Get(kUnitStatHitPoints), 0) << v;
        Artifact* a = Make<Artifact>(kTypeArtifact, int16_t(v), kX - 600.0f * float(v + 1));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->m_variant, v);
        EXPECT_FALSE(a->m_flags & kObjectNeverTarget);
    }
}

TEST_F(SceneryTest, AWraithFlattensATreeWithoutABlastAShotBreaksItWithOne)
{
    WraithUnit* wraith = GiveWraith(0, kX - 2000.0f, kZ);
    ASSERT_NE(wraith, nullptr);
    Scenery* tree = Make<Scenery>(kTypeScenery, 0, kX);
    const int parts = gObjectTypes[kTypeScenery].wreckPieceCounts[0];
    const int blasts = CountOfType(gPlayers[8]->m_listA, kTypeExplosion);
    const int wrecks = CountOfType(gPlayers[8]->m_listA, kTypeWreckage);
    // With the Wraith as source the tree breaks up although the damage arguments are all 0.
    tree->TakeDamage(wraith, 0, 0, 0, nullptr);
    // A GUID of 0 marks an object that has been handed back, here within the call itself and
    // without a tick.
    EXPECT_EQ(tree->m_guid, 0u) << "gone at once";
    EXPECT_EQ(CountOfType(gPlayers[8]->m_listA, kTypeExplosion), blasts);
    EXPECT_EQ(CountOfType(gPlayers[8]->m_listA, kTypeWreckage), wrecks + parts);

    Scenery* other = Make<Scenery>(kTypeScenery, 1, kX + 1000.0f);
    other->TakeDamage(Blast(), 0, 0, 0, nullptr);
    EXPECT_EQ(other->m_guid, 0u);
    // All three belong to the scenery's own break-up and stand in player 8's list; the shot that
    // hit it is in player 1's.
    EXPECT_EQ(CountOfType(gPlayers[8]->m_listA, kTypeExplosion), blasts + 3) << "the blast and two more";
    // No tick runs between the two hits, so the first tree's pieces are still listed and both
    // counts add up.
    EXPECT_EQ(CountOfType(gPlayers[8]->m_listA, kTypeWreckage), wrecks + parts + gObjectTypes[kTypeScenery].wreckPieceCounts[1]);
}

TEST_F(SceneryTest, TheAnimatedVariantIsNotFlattenedByAWraithButTakesNormalDamage)
{
    WraithUnit* wraith = GiveWraith(0, kX - 2000.0f, kZ);
    Scenery* monster = Make<Scenery>(kTypeScenery, kSceneryAnimatedVariant, kX);
    const int32_t hp = monster->m_hitPoints;
    // The animated variant is exempt from flattening, so the same call that fells a tree leaves
    // both its GUID and its hit points alone.
    monster->TakeDamage(wraith, 0, 0, 0, nullptr);
    EXPECT_NE(monster->m_guid, 0u);
    EXPECT_EQ(monster->m_hitPoints, hp);
    monster->TakeDamage(Blast(), 0, 0, 0, nullptr);
    EXPECT_EQ(monster->m_guid, 0u) << "broken by a shot";
}

TEST_F(SceneryTest, AnArtifactIgnoresShotsAndAWraithTakesItAsOneBlastOfItsType)
{
    WraithUnit* wraith = GiveWraith(0, kX - 2000.0f, kZ);
    Artifact* artifact = Make<Artifact>(kTypeArtifact, 1, kX);
    const int blasts = CountOfType(gPlayers[8]->m_listA, kTypeExplosion);
    artifact->TakeDamage(Blast(), 0, 0, 0, nullptr);
    EXPECT_NE(artifact->m_guid, 0u);
    EXPECT_EQ(CountOfType(gPlayers[8]->m_listA, kTypeExplosion), blasts);
    // Copied before the hit, because the artifact is recycled during it and its position can no
    // longer be relied on.
    const Vec3 at = artifact->m_position;
    artifact->TakeDamage(wraith, 0, 0, 0, nullptr);
    EXPECT_EQ(artifact->m_guid, 0u);
    ASSERT_EQ(CountOfType(gPlayers[8]->m_listA, kTypeExplosion), blasts + 1);
    // The newest object is linked right behind the list's head, so the blast just made is the
    // first entry.
    WorldObject* blast = gPlayers[8]->m_listA.m_pOwnerNext;
    // The type is asserted before the kind byte is read, since that byte has a meaning only for an
    // explosion.
    ASSERT_EQ(blast->m_type, 54);
    // The blast carries the artifact's own type as its kind, which is how it differs from a
    // shot's.
    EXPECT_EQ(ExplosionKindByte(*blast), kTypeArtifact);
    EXPECT_FLOAT_EQ(blast->m_position.x, at.x);
}

TEST_F(SceneryTest, ArmourFollowsTheVariantsRecordAndTheSwitchTakesItAway)
{
    // The record is changed before the rock is made, and GetArmorClass returns the 7 from variant
    // 4's record.
    gSceneryStats[4].SetBase(kUnitStatArmorClass, 7);
    Scenery* rock = Make<Scenery>(kTypeScenery, 4, kX);
    EXPECT_EQ(rock->GetArmorClass(), 7);
    gIgnoreArmour = 1;
    EXPECT_EQ(rock->GetArmorClass(), 0);
    // The switch and the stat table are globals, so both are set back to 0 here; left as they
    // were, they would alter armour in whatever runs next.
    gIgnoreArmour = 0;
    gSceneryStats[4].SetBase(kUnitStatArmorClass, 0);
}

}  // namespace
