// The demo content's models make the prototypes of every type the demo mission uses: the
// Wraith, the heavy tank, the utility building, the tree and the effects that mission
// set-up makes. Once made, play takes objects of them without making anything new.
#include "world/objects/obbank.h"

#include "net/session.h"
#include "platform/archive.h"
#include "platform/startup.h"
#include "render/modelnode.h"
#include "ui/namedbitmap.h"
#include "units/structure.h"
#include "player/wraith.h"
#include "units/energybuilding.h"
#include "units/neutralbuilding.h"
#include "units/unitbuilding.h"
#include "units/tank.h"
#include "units/turreted.h"
#include "weapons/wreckage.h"
#include "world/objects/levelblocks.h"
#include "world/objects/objtype.h"
#include "world/objects/worldobject.h"
#include "support/demofolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

class DemoBankTest : public DemoFolderTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DemoFolderTest::SetUp());
        ResetNamedBitmaps();
        BeginLevelBlocks();
        gSessionState = 0;
    }
    void TearDown() override
    {
        gSessionState = 0;
        ClearObjectBank();
        FreeNamedBitmapNames();
        ResetNamedBitmaps();
        FreeLevelBlocks();
        DemoFolderTest::TearDown();
    }
};

struct Made {
    uint8_t type;
    int16_t variant;
};
// The demo's types, and the effects mission set-up makes for every level.
const Made kDemoTypes[] = {{21, 0}, {23, 0}, {80, 0}, {108, 0}, {54, 0}, {55, 0}, {56, 0}, {57, 0}, {58, 0},
                           {59, 0}, {60, 0}, {61, 0}, {65, 0}, {66, 0}, {66, 1}, {66, 2}, {69, 0}, {73, 0},
                           {74, 0}, {75, 0}};

TEST_F(DemoBankTest, EveryDemoTypeGetsItsPrototypeFromTheDemoModels)
{
    for (const Made& m : kDemoTypes) {
        AddPoolInstances(m.type, m.variant, 2);
        ObjectRoot* p = gObjectTypes[m.type].prototypes[PrototypeSlot(m.type, m.variant)];
        ASSERT_NE(p, nullptr) << "type " << int(m.type) << " variant " << m.variant;
        ASSERT_NE(p->m_next, nullptr) << "type " << int(m.type);
    }

    // The Wraith: hull with its canopy (transparent faces), turret and gun; its gun points.
    auto* wraith = static_cast<WraithUnit*>(static_cast<WorldObject*>(gObjectTypes[21].prototypes[0]));
    auto* hull = static_cast<ModelNode*>(wraith->m_pModel);
    ModelNode* turret = hull->m_pFirstChild;
    ASSERT_NE(turret, nullptr);
    ASSERT_NE(turret->m_pFirstChild, nullptr);
    ModelNode* canopy = turret->m_pNextSibling;
    ASSERT_NE(canopy, nullptr);
    EXPECT_EQ(canopy->m_pPart->m_pFaces[0].flags, 0x101u);
    EXPECT_EQ(hull->m_renderFlags, 0x02);
    EXPECT_EQ(wraith->m_sphereCount, 4);
    EXPECT_EQ(wraith->m_turretPointStart, 2);
    EXPECT_EQ(wraith->m_gunPointStart, 3);
    EXPECT_EQ(wraith->m_pTurretNode, turret);
    EXPECT_EQ(wraith->m_pGunNode, turret->m_pFirstChild);
    EXPECT_EQ(gObjectTypes[21].pointCounts[0], 4);   // the cannon's two muzzles, then the missiles'
    EXPECT_EQ(gObjectTypes[21].wreckPieceCounts[0], 3);

    // The tank's gun recoils on its keys.
    auto* tank = static_cast<TankUnit*>(static_cast<WorldObject*>(gObjectTypes[23].prototypes[0]));
    ModelNode* gun = static_cast<ModelNode*>(tank->m_pModel)->m_pFirstChild->m_pFirstChild;
    ASSERT_NE(gun->m_pPart->m_pAnimation, nullptr);
    EXPECT_EQ(gun->m_pPart->m_pAnimation->m_keyCount, 4);
    EXPECT_EQ(gObjectTypes[23].pointCounts[0], 1);

    // The building's hull faces and fire points; the tree's crown; their wreck pieces.
    auto* building = static_cast<NonPlayerBuilding*>(gObjectTypes[80].prototypes[0]);
    EXPECT_EQ(building->m_partCount, 5);
    EXPECT_EQ(building->m_firePointCount, 4);
    EXPECT_EQ(building->m_pDebrisCountsA[building->m_variant], 3);
    auto* tree = static_cast<WorldObject*>(gObjectTypes[108].prototypes[0]);
    EXPECT_NE(static_cast<ModelNode*>(tree->m_pModel)->m_pFirstChild, nullptr);
    EXPECT_EQ(gObjectTypes[108].wreckPieceCounts[0], 2);
    EXPECT_EQ(WreckPieceRegistry::Count(), 3 + 2 + 3 + 2);

    // Play takes from the pools and, when one runs dry, clones more without a new prototype.
    gSessionState = kSessionMission;
    for (const Made& m : kDemoTypes) {
        for (int i = 0; i < 3; ++i) {
            ObjectRoot* o = TakeObject(m.type, m.variant);
            ASSERT_NE(o, nullptr) << "type " << int(m.type);
            delete o;
        }
    }
}

}  // namespace
