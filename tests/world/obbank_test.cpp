// The object bank over a fixture archive holding a model for every recipe: every type
// code's prototype, the free lists, the variant checks, the second bomb model, the refusal
// during play, and the clearing at mission end.
#include "world/objects/obbank.h"

#include "net/session.h"
#include "platform/startup.h"
#include "render/billboardmodel.h"
#include "render/builtmesh.h"
#include "render/modelnode.h"
#include "ui/sequence.h"
#include "units/scenery.h"
#include "units/structure.h"
#include "player/wraith.h"
#include "units/energybuilding.h"
#include "units/neutralbuilding.h"
#include "units/unitbuilding.h"
#include "units/turreted.h"
#include "weapons/effectobject.h"
#include "weapons/mines.h"
#include "weapons/molemine.h"
#include "weapons/particleburst.h"
#include "world/bankfixture.h"
#include "world/bdmfixture.h"
#include "world/objects/seqmodel.h"
#include "world/objects/worldobject.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

namespace {

// Tells apart the codes whose objects are EffectObject from those that are WorldObject. The two
// classes each carry their own m_type, so a caller holding an ObjectRoot pointer must ask here
// before choosing its static_cast.
bool IsEffectType(int type)
{
    for (int t : {56, 57, 58, 59, 65, 73, 74, 75})
        if (t == type)
            return true;
    return false;
}

// The slots of a row's prototype array: one for single-prototype types, a second one for 64.
int SlotsOf(int type)
{
    // A row without a prototype array gives 0, so loops written as v < SlotsOf(type) pass over
    // codes that have no recipe and never index a null array.
    const ObjectTypeInfo& row = gObjectTypes[type];
    if (!row.prototypes)
        return 0;
    // Type 64's extra slot lies past its row's variantCount. A loop bounded by variantCount alone
    // would miss prototypes[1], both when filling the bank and when checking that it was cleared.
    return IsSinglePrototypeType(uint8_t(type)) ? 1 : row.variantCount + (type == 64 ? 1 : 0);
}

// The cast is unchecked, so it must not be used on an object whose code passes IsEffectType.
WorldObject* W(ObjectRoot* root) { return static_cast<WorldObject*>(root); }

class ObjectBankTest : public BdmFolderTest {
protected:
    // The type table and a session state of 0 come first because recipes need their rows and are
    // refused during a mission. The models go into m_game before LoadArchive uses it. If adding
    // them fails, the ASSERT ends SetUp and gtest skips the test body, though TearDown still runs.
    void SetUp() override
    {
        BdmFolderTest::SetUp();
        BuildObjectTypeTable();
        gSessionState = 0;
        ASSERT_TRUE(bankfixture::AddBankModels(m_game));
        LoadArchive();
    }
    // The bank and the session state are globals that outlive the fixture. Both are reset here, so
    // a test that stops on a failed ASSERT during the mission state can't leave that state, or its
    // prototypes, to the next test.
    void TearDown() override
    {
        gSessionState = 0;
        ClearObjectBank();
        BdmFolderTest::TearDown();
    }
    // The prototype itself is the head of its free list and isn't counted: a prototype without
    // clones gives 0. On the way each node's back link is checked, which also requires the first
    // clone to have a non-null m_prev.
    static int FreeClones(ObjectRoot* prototype)
    {
        int n = 0;
        for (ObjectRoot* c = prototype->m_next; c; c = c->m_next) {
            EXPECT_EQ(c->m_prev->m_next, c);
            ++n;
        }
        return n;
    }
};

TEST_F(ObjectBankTest, EveryTypeCodeWithARecipeMakesItsPrototypeOnce)
{
    // Runs over the codes with and without a recipe, so a row that gains or loses its prototype
    // array changes which branch it is held to.
    for (int type = 0; type < kObjectTypeCount; ++type) {
        const ObjectTypeInfo& row = gObjectTypes[type];
        if (!row.prototypes) {
            // 12, 78, 79, 81..107, 109..126 and 128: no recipe.
            EXPECT_EQ(MakePrototype(uint8_t(type), 0), nullptr) << "type " << type;
            continue;
        }
        for (int v = 0; v < SlotsOf(type); ++v) {
            ObjectRoot* p = MakePrototype(uint8_t(type), int16_t(v));
            ASSERT_NE(p, nullptr) << "type " << type << " variant " << v;
            // A second request must return the same pointer, not a new object; the slot in the row
            // is the one place the prototype is kept.
            EXPECT_EQ(MakePrototype(uint8_t(type), int16_t(v)), p) << "type " << type;
            EXPECT_EQ(row.prototypes[v], p);
            EXPECT_EQ(p->m_next, nullptr) << "a prototype comes without clones";
            int code = IsEffectType(type) ? static_cast<EffectObject*>(p)->m_type : W(p)->m_type;
            EXPECT_EQ(code, type) << "type " << type << " variant " << v;
            // In a WorldObject a null m_pPrototype marks the prototype itself, whereas a clone
            // points back to the one it was made from.
            if (!IsEffectType(type)) {
                EXPECT_EQ(W(p)->m_pPrototype, nullptr);
            }
        }
    }
    // Families answer only under their first code.
    EXPECT_EQ(MakePrototype(kTypeNeutralBuilding + 1, 0), nullptr);
    ObjectRoot* neutral = MakePrototype(kTypeNeutralBuilding, 1);
    ASSERT_NE(neutral, nullptr);
    // The variant picks the member of the family: the first code with variant 1 gives a building
    // whose m_variant is 1, while the next code with variant 0 gives null.
    EXPECT_EQ(static_cast<NonPlayerBuilding*>(neutral)->m_variant, 1);
    // Single-prototype types share one slot whatever the variant.
    EXPECT_EQ(MakePrototype(kTypeBigExplosion, 3), MakePrototype(kTypeBigExplosion, 0));
    EXPECT_NE(MakePrototype(kTypeBigExplosion, 0), MakePrototype(kTypeExplosion, 0));
}

TEST_F(ObjectBankTest, RecipesSetRenderFlagsListsAndTheirOwnData)
{
    // Goes through W and m_pModel, so it serves WorldObject types only. The effects checked
    // further down keep their flags on m_pInstance instead.
    auto rootFlags = [](uint8_t type, int16_t variant) {
        return int(W(MakePrototype(type, variant))->m_pModel->m_renderFlags);
    };
    struct Case {
        uint8_t type;
        int16_t variant;
        int flags;
    };
    // In the type 0 rows the variants differ only by 0x04 and 0x08 over a base of 0x11: variant 1
    // gives 0x11 + 0x04 = 0x15, variant 2 gives 0x19 and variant 3, with both, 0x1D. Type 22 also
    // changes with its variant, from 0x00 to 0x01.
    const Case cases[] = {
        {0, 0, 0x11}, {0, 1, 0x15}, {0, 2, 0x19}, {0, 3, 0x1D}, {0, 6, 0x15}, {0, 8, 0x1D}, {0, 9, 0x11},
        {21, 0, 0x02}, {23, 0, 0x02}, {26, 1, 0x02}, {29, 2, 0x02}, {50, 0, 0x02}, {30, 0, 0x00}, {47, 1, 0x00},
        {48, 0, 0x20}, {24, 0, 0x00}, {22, 0, 0x00}, {22, 1, 0x01}, {5, 0, 0x01}, {54, 0, 0x01}, {61, 0, 0x01},
        {69, 0, 0x02}, {108, 3, 0x00},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rootFlags(c.type, c.variant), c.flags) << "type " << int(c.type) << " variant " << c.variant;
    for (uint8_t effect : {kTypeSmokeColumn, kTypeSmokePuff, kTypeFire, kTypeDebris, kTypeParticleBurst}) {
        auto* e = static_cast<EffectObject*>(MakePrototype(effect, 0));
        ASSERT_NE(e->m_pInstance, nullptr) << int(effect);
        EXPECT_EQ(e->m_pInstance->m_renderFlags, 0x01) << int(effect);
    }
    auto* burst = static_cast<EffectObject*>(MakePrototype(kTypeParticleBurst, 0));
    EXPECT_EQ(static_cast<ParticleSystem*>(burst->m_pInstance)->m_capacity, 100);

    // The Wraith: turreted, its gun points and wreck pieces in its row's lists.
    auto* wraith = static_cast<WraithUnit*>(static_cast<WorldObject*>(MakePrototype(kTypeWraith, 0)));
    EXPECT_EQ(wraith->m_sphereCount, 3);
    EXPECT_EQ(wraith->m_turretPointStart, 1);
    // The gun points run from m_gunPointStart to the end of the sphere array. With 3 spheres and
    // one gun point the start is 2, just after the turret's start at 1.
    EXPECT_EQ(wraith->m_sphereCount - wraith->m_gunPointStart, 1);
    EXPECT_EQ(wraith->m_turretPivot.y, 100.0f);
    ModelNode* hull = static_cast<ModelNode*>(wraith->m_pModel);
    ASSERT_NE(hull->m_pFirstChild, nullptr);
    EXPECT_NE(hull->m_pFirstChild->m_pFirstChild, nullptr);
    EXPECT_EQ(gObjectTypes[21].pointCounts[0], 3);
    EXPECT_EQ(gObjectTypes[21].wreckPieceCounts[0], 1);
    // The AAV always has two gun points: the model's one and the origin.
    MakePrototype(kTypeAav, 2);
    // MakePrototype is called here for its side effect on the row: the lists are stored under the
    // variant's index, so variant 2 fills pointLists[2]. The ASSERT guards the two element reads
    // that follow.
    ASSERT_EQ(gObjectTypes[24].pointCounts[2], 2);
    EXPECT_EQ(gObjectTypes[24].pointLists[2][0].z, 50.0f);
    EXPECT_EQ(gObjectTypes[24].pointLists[2][1].z, 0.0f);
    // A plain recipe without lists leaves them empty; one with wreck pieces fills only those.
    MakePrototype(kTypeHeatSeekingMissile, 1);
    EXPECT_EQ(gObjectTypes[1].pointLists[1], nullptr);
    EXPECT_EQ(gObjectTypes[1].wreckPieceLists[1], nullptr);
    MakePrototype(kTypeBomber, 0);
    EXPECT_EQ(gObjectTypes[25].pointLists[0], nullptr);
    EXPECT_EQ(gObjectTypes[25].wreckPieceCounts[0], 1);

    // The soldier: seven sprite sets on its sprite model, three spheres up its height.
    auto* soldier = W(MakePrototype(kTypeSoldier, 3));
    auto* sprites = static_cast<SequenceModel*>(soldier->m_pModel);
    EXPECT_EQ(sprites->m_sequenceCount, 7);
    EXPECT_EQ(sprites->m_ownsSequences, 1);
    EXPECT_STREQ(sprites->m_ppSequences[0]->m_pName, "ntrun");
    EXPECT_EQ(sprites->m_ppSequences[6]->m_flags, 2);
    ASSERT_EQ(soldier->m_sphereCount, 3);
    EXPECT_EQ(soldier->m_pSpheres[0].centre.y, -109.375f);
    EXPECT_EQ(soldier->m_pSpheres[2].radius, 109.375f);
    // Twice the 109.375 sphere radius: a sphere of that size centred at -109.375 reaches exactly
    // to -218.75. These values are exact in binary floating point, so plain equality works.
    EXPECT_EQ(soldier->m_radius, 218.75f);
    EXPECT_EQ(soldier->m_halfSize.y, 140.0f);

    // The mole mine brings its hump and blades; the flachette its one sprite set.
    auto* mole = static_cast<MoleMine*>(MakePrototype(kTypeMoleMine, 2));
    EXPECT_NE(mole->m_pBlades, nullptr);
    // The hump is a global shared outside the prototype slots. It is set while the mole mine's
    // prototype is made, and ClearObjectBank has to reset it separately.
    EXPECT_NE(gMoleHumpModel, nullptr);
    auto* flachette = W(MakePrototype(kTypeFlachette, 0));
    EXPECT_EQ(flachette->m_radius, 100.0f);
    EXPECT_STREQ(static_cast<SequenceModel*>(flachette->m_pModel)->m_ppSequences[0]->m_pName, "pefw");

    // Structures keep parts and both point lists; wreckage takes its variant's capacity.
    auto* building = static_cast<Structure*>(MakePrototype(kTypeTankBuilding, 1));
    EXPECT_EQ(building->m_partCount, 1);
    EXPECT_EQ(building->m_aimPointCount, 1);
    EXPECT_EQ(building->m_firePointCount, 2);
    EXPECT_EQ(building->m_sphereCount, 0);
    EXPECT_EQ(gObjectTypes[33].wreckPieceCounts[1], 1);
    auto* wreck = static_cast<BuiltMeshNode*>(W(MakePrototype(kTypeWreckage, 2))->m_pModel);
    EXPECT_EQ(wreck->m_vertexCapacity, 126);
    EXPECT_EQ(wreck->m_faceCapacity, 220);
    auto* strike = W(MakePrototype(kTypeKsatStrike, 0));
    EXPECT_EQ(strike->m_halfSize.y, 5000.0f);
    EXPECT_EQ(strike->m_pSpheres, nullptr);
}

TEST_F(ObjectBankTest, TakenObjectsComeBackLastRecycledFirst)
{
    // Nothing was pooled beforehand, so the first take has to make the prototype and then a clone
    // of it; the second finds the free list empty and clones again.
    ObjectRoot* a = TakeObject(kTypeScenery, 4);
    ObjectRoot* b = TakeObject(kTypeScenery, 4);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    ObjectRoot* prototype = gObjectTypes[108].prototypes[4];
    EXPECT_EQ(W(a)->m_pPrototype, prototype);
    EXPECT_EQ(static_cast<Scenery*>(a)->m_variant, 4);
    // A taken object is unlinked on both sides. A leftover link would let the free list reach an
    // object that is in use.
    EXPECT_EQ(a->m_next, nullptr);
    EXPECT_EQ(a->m_prev, nullptr);
    EXPECT_EQ(FreeClones(prototype), 0);
    // Recycle inserts right behind the prototype, so a then b leaves prototype, b, a. The takes
    // that follow must therefore return b first and a second.
    W(a)->Recycle();
    W(b)->Recycle();
    EXPECT_EQ(FreeClones(prototype), 2);
    EXPECT_EQ(TakeObject(kTypeScenery, 4), b);
    EXPECT_EQ(TakeObject(kTypeScenery, 4), a);
    // With b and a both out again the list is empty, so this take must build a third object.
    ObjectRoot* c = TakeObject(kTypeScenery, 4);
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
    for (ObjectRoot* o : {a, b, c}) W(o)->Recycle();

    // Effects come from their prototype's free list the same way.
    ObjectRoot* puff = TakeObject(kTypeSmokePuff, 0);
    ASSERT_NE(puff, nullptr);
    EXPECT_EQ(static_cast<EffectObject*>(puff)->m_pPrototype, gObjectTypes[58].prototypes[0]);
    // Deleted while in use rather than recycled, so it never goes back on a free list. W can't be
    // used here, because a smoke puff is an EffectObject.
    delete puff;
}

TEST_F(ObjectBankTest, TheSecondBombModelBeforePlayAndTheRefusalDuringPlay)
{
    ObjectRoot* bomb = TakeObject(kTypeBomb, 1);
    ASSERT_NE(bomb, nullptr);
    ObjectRoot* wka1 = gObjectTypes[64].prototypes[1];
    ASSERT_NE(wka1, nullptr);
    // Making variant 1 leaves slot 0 empty: each bomb model has its own prototype, made only when
    // it is asked for.
    EXPECT_EQ(gObjectTypes[64].prototypes[0], nullptr);
    EXPECT_EQ(W(bomb)->m_pPrototype, wka1);
    ObjectRoot* again = TakeObject(kTypeBomb, 1);
    EXPECT_EQ(W(again)->m_pPrototype, wka1);
    W(bomb)->Recycle();
    W(again)->Recycle();

    // While the mission loop runs, taking from a made prototype works ...
    ObjectRoot* first = TakeObject(kTypeBomb, 0);
    ASSERT_NE(first, nullptr);
    W(first)->Recycle();
    // Both bomb prototypes exist by now, which is what lets the takes below succeed. The mission
    // state bars making a prototype, not cloning one.
    gSessionState = kSessionMission;
    ObjectRoot* during = TakeObject(kTypeBomb, 0);
    ASSERT_NE(during, nullptr);
    W(during)->Recycle();
    AddPoolInstances(kTypeBomb, 0, 2);
    // ... the second model's slot too, past the row's count as it is ...
    ObjectRoot* second = TakeObject(kTypeBomb, 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(W(second)->m_pPrototype, wka1);
    W(second)->Recycle();
    // ... and any variant of a single-prototype type from its one prototype ...
    gSessionState = 0;
    AddPoolInstances(kTypeExplosion, 0, 1);
    gSessionState = kSessionMission;
    // Variant 3 is folded to slot 0 before the lookup. Without that, the request would count as a
    // prototype not made yet and end the program.
    ObjectRoot* blast = TakeObject(kTypeExplosion, 3);
    ASSERT_NE(blast, nullptr);
    EXPECT_EQ(W(blast)->m_pPrototype, gObjectTypes[54].prototypes[0]);
    W(blast)->Recycle();
    // ... but a prototype not made yet ends the program.
    EXPECT_EXIT(MakePrototype(kTypeHeavyTank, 0), testing::ExitedWithCode(1), "Trying to make prototype of 23");
    // EXPECT_EXIT runs the call in a child process, so the exit leaves this test and its bank
    // untouched. The message ends with the type code, 55 here.
    EXPECT_EXIT(TakeObject(kTypeBigExplosion, 2), testing::ExitedWithCode(1), "Trying to make prototype of 55");
    gSessionState = 0;
}

TEST_F(ObjectBankTest, VariantsOutsideTheRowMakeNothing)
{
    struct Case {
        int type;
        int variant;
    };
    // Type 64 has slots 0 and 1, so 2 is the first one refused. Type 23 is tried just past its six
    // variants, far past them, and with -1, which stays negative through the int16_t cast. Code
    // 128 has no recipe at all.
    const Case cases[] = {{23, 6}, {23, 99}, {23, -1}, {64, 2}, {0, 16}, {108, 19}, {200, 0}, {128, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(MakePrototype(uint8_t(c.type), int16_t(c.variant)), nullptr) << c.type << " " << c.variant;
        EXPECT_EQ(TakeObject(uint8_t(c.type), int16_t(c.variant)), nullptr) << c.type << " " << c.variant;
        AddPoolInstances(uint8_t(c.type), int16_t(c.variant), 2);
    }
    // AddPoolInstances returns nothing to check, so the proof that the refused calls had no effect
    // is that the valid slots are still empty.
    for (int type = 0; type < kObjectTypeCount; ++type)
        for (int v = 0; v < SlotsOf(type); ++v)
            EXPECT_EQ(gObjectTypes[type].prototypes[v], nullptr) << "type " << type << " variant " << v;
}

TEST_F(ObjectBankTest, PoolInstancesAreClonesAtTheHeadOfTheFreeList)
{
    // A count of 0 still makes the prototype but adds no clones. A negative count, tried next,
    // likewise adds none.
    AddPoolInstances(kTypeHeatSeekingMissile, 0, 0);
    ObjectRoot* prototype = gObjectTypes[1].prototypes[0];
    ASSERT_NE(prototype, nullptr);
    EXPECT_EQ(prototype->m_next, nullptr);
    AddPoolInstances(kTypeHeatSeekingMissile, 0, -3);
    EXPECT_EQ(prototype->m_next, nullptr);
    AddPoolInstances(kTypeHeatSeekingMissile, 0, 3);
    EXPECT_EQ(FreeClones(prototype), 3);
    for (ObjectRoot* c = prototype->m_next; c; c = c->m_next) {
        EXPECT_EQ(W(c)->m_pPrototype, prototype);
        EXPECT_EQ(W(c)->m_type, kTypeHeatSeekingMissile);
        // Each clone needs a model of its own, or a change to one object's model would show on the
        // prototype and its other clones.
        EXPECT_NE(W(c)->m_pModel, W(prototype)->m_pModel);
    }
    // Any variant of a single-prototype type pools clones of its one prototype.
    AddPoolInstances(kTypeExplosion, 7, 2);
    EXPECT_EQ(FreeClones(gObjectTypes[54].prototypes[0]), 2);

    // Heavy-tank clones take their light-halo colour from the variant.
    const int halo[6] = {9, 9, 6, 7, 5, 3};
    // The prototypes keep halo kind 2 while their clones get the variant's value: for v = 2 the
    // clone has 6 and prototypes[2] still has 2. The value is therefore set on cloning, not copied
    // from the prototype.
    for (int v = 0; v < 6; ++v) {
        ObjectRoot* tank = TakeObject(kTypeHeavyTank, int16_t(v));
        ASSERT_NE(tank, nullptr);
        EXPECT_EQ(static_cast<ModelNode*>(W(tank)->m_pModel)->m_haloKind, halo[v]) << "variant " << v;
        EXPECT_EQ(static_cast<ModelNode*>(W(gObjectTypes[23].prototypes[v])->m_pModel)->m_haloKind, 2);
        W(tank)->Recycle();
    }
}

TEST_F(ObjectBankTest, ClearingEmptiesEverySlotAndListAndLeavesClonesInUse)
{
    // Fills each slot with a prototype and one free clone, so the clearing has something to empty
    // everywhere. The ASSERTs after it make sure the later checks for null and zero can't pass on
    // a bank that was never filled.
    for (int type = 0; type < kObjectTypeCount; ++type)
        for (int v = 0; v < SlotsOf(type); ++v)
            AddPoolInstances(uint8_t(type), int16_t(v), 1);
    ASSERT_NE(gObjectTypes[64].prototypes[1], nullptr);
    ASSERT_NE(gObjectTypes[21].pointLists[0], nullptr);
    ASSERT_GT(WreckPieceRegistry::Count(), 0);
    // Takes the single pooled clone off its free list. ClearObjectBank reaches clones through
    // those lists, so this one must survive it.
    ObjectRoot* inUse = TakeObject(kTypeNeutralBuilding, 5);
    ASSERT_NE(inUse, nullptr);

    ClearObjectBank();
    for (int type = 0; type < kObjectTypeCount; ++type) {
        const ObjectTypeInfo& row = gObjectTypes[type];
        for (int v = 0; v < SlotsOf(type); ++v) {
            EXPECT_EQ(row.prototypes[v], nullptr) << "type " << type << " variant " << v;
            EXPECT_EQ(row.pointLists[v], nullptr) << "type " << type;
            EXPECT_EQ(row.pointCounts[v], 0) << "type " << type;
            EXPECT_EQ(row.wreckPieceLists[v], nullptr) << "type " << type;
            EXPECT_EQ(row.wreckPieceCounts[v], 0) << "type " << type;
        }
    }
    EXPECT_EQ(WreckPieceRegistry::Count(), 0);
    EXPECT_EQ(gMoleHumpModel, nullptr);
    EXPECT_EQ(W(inUse)->m_type, kTypeNeutralBuilding);
    // The taker still owns the object after the clearing. It is deleted rather than recycled
    // because its prototype's slot has already been emptied.
    delete inUse;
    // The next mission makes its prototypes afresh.
    ObjectRoot* fresh = TakeObject(kTypeNeutralBuilding, 5);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(gObjectTypes[80].prototypes[5], nullptr);
    W(fresh)->Recycle();
}

// Uses no fixture, because it needs a start without any archive loaded; it therefore builds the
// type table itself.
TEST(ObjectBankFiles, AModelThatCannotBeLoadedEndsTheProgramNamingIt)
{
    TempDir dir;
    BuildObjectTypeTable();
    // The working directory belongs to the whole process, so the old one is kept and restored at
    // the end for the tests that follow.
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    // The lone dot in the pattern matches the path separator, and the escaped one a literal dot.
    // The exit happens in a child process, so no prototype is left here and the same request can
    // be tried again below.
    EXPECT_EXIT(MakePrototype(kTypeHeatSeekingMissile, 1), testing::ExitedWithCode(1), "models.srmw\\.bdm");
    // The mole mine's hump is loaded before its own models: without it, its own message.
    ASSERT_EQ(gMoleHumpModel, nullptr);
    EXPECT_EXIT(MakePrototype(kTypeMoleMine, 0), testing::ExitedWithCode(1), "Could not find mole mine hump model");

    // A model the reader refuses takes the same way out, naming the file and the reason.
    kit::ArchiveWriter game;
    kit::BdmNode many = kit::MakeBox({1, 1, 1}, {0, 0, 0}, 0);
    // The box starts with 12 faces, and 1500 copies of its first one bring it to the 1512 that the
    // expected message names.
    for (int i = 0; i < 1500; ++i) many.faces.push_back(many.faces[0]);
    ASSERT_TRUE(game.AddStored("models\\srmw.bdm",
                               kit::BuildPlainBdm(300, {}, many, kit::PlaceholderCollision(1, 0), {}, {}).Data()));
    // The archive must be on disk before LoadArchiveDirectories runs. That call takes no path and
    // finds the file through the working directory set above.
    ASSERT_TRUE(game.Write(dir.File("tessarok.cln")));
    LoadArchiveDirectories();
    EXPECT_EXIT(MakePrototype(kTypeHeatSeekingMissile, 1), testing::ExitedWithCode(1),
                "srmw\\.bdm: 1512 faces pass the table");
    FreeArchiveDirectories();
    CloseArchiveFiles();
    EXPECT_EQ(chdir(old), 0);
}

}  // namespace
