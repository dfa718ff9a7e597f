// Static objects: the model matrix as the world matrix, and shattering into wreckage.
#include "world/objects/staticobject.h"
#include "support/wreckprobe.h"

#include <gtest/gtest.h>

#include <memory>

#include "mission/missionloop.h"
#include "render/modelnode.h"
#include "weapons/wreckage.h"
#include "world/bankslot.h"
#include "world/objects/obbank.h"
#include "world/sides/humanplayer.h"
#include "world/sides/player.h"
#include "world/objects/worldgrid.h"
#include "objectparts.h"

namespace {

class StaticTest : public testing::Test {
protected:
    void SetUp() override
    {
        BuildTrigTables();
        gGameTick = 0;
        m_owner = std::make_unique<HumanPlayer>(2);
        gPlayers[2] = m_owner.get();
        RegisterRadiusPieces(1, 100.0f);
        for (int i = 0; i < 3; i++) {
            m_pieces[i] = std::make_unique<Wreckage>(&m_prototype);
            ObjectRoot* node = m_pieces[i].get();
            ObjectRoot* head = &m_prototype;
            node->m_next = head->m_next;
            node->m_prev = head;
            if (head->m_next) head->m_next->m_prev = node;
            head->m_next = node;
        }
        BankSlot(66) = &m_prototype;
        for (float& value : gRandomTable) value = 0.0f;
        gRandomTable[0] = 0.5f;    // the fling speed: 30
        gRandomTable[1] = 0.5f;    // the lifetime: 60 + 90
        gRandomTable[2] = 0.7f;    // the spin: trunc(2.1) = 2
        gRandomIndex = 0;
    }
    void TearDown() override
    {
        BankSlot(66) = nullptr;
        for (auto& piece : m_pieces) {
            // A started piece stands in the world grid: it leaves it before it is deleted.
            if (piece->m_guid)
                gWorldGrid.Unregister(piece.get());
            static_cast<ObjectRoot*>(piece.get())->m_next = nullptr;
            static_cast<ObjectRoot*>(piece.get())->m_prev = nullptr;
        }
        static_cast<ObjectRoot&>(m_prototype).m_next = nullptr;
        WreckPieceRegistry::Free();
        gPlayers[2] = nullptr;
    }
    std::unique_ptr<HumanPlayer> m_owner;
    Wreckage m_prototype{new BuiltMeshNode(20, 20)};
    std::unique_ptr<Wreckage> m_pieces[3];
};

TEST_F(StaticTest, AQuarterTurnTurnsTheModelAndTheSpheres)
{
    float half[3] = {50, 50, 50};
    StaticObject prototype(half, 150.0f, MakeSpheres({{{0, 0, 100}, 30}}), 1, new ModelNode("chr"));
    prototype.m_flags |= kObjectMobile;
    StaticObject building(&prototype);
    EXPECT_EQ(building.m_flags & kObjectMobile, 0u);
    ASSERT_NE(building.m_pModel, nullptr);
    ASSERT_EQ(building.Place(0x42, Vec3{5000.0f, 10.0f, 6000.0f}, 512, 0, 0), 1);
    const float* m = building.m_pModel->m_matrix;
    // The forward axis (third column) points along +x; the translation is the position.
    EXPECT_NEAR(m[2], 1.0f, 1e-6);
    EXPECT_NEAR(m[6], 0.0f, 1e-6);
    EXPECT_NEAR(m[10], 0.0f, 1e-6);
    EXPECT_EQ(m[3], 5000.0f);
    EXPECT_EQ(m[11], 6000.0f);
    EXPECT_NEAR(building.m_pWorldSphereCentres[0].x, 5100.0f, 1e-3);
    EXPECT_NEAR(building.m_pWorldSphereCentres[0].y, 10.0f, 1e-3);
    EXPECT_NEAR(building.m_pWorldSphereCentres[0].z, 6000.0f, 1e-3);
    EXPECT_EQ(building.GetHeading(), 512);
    gWorldGrid.Unregister(&building);
}

TEST_F(StaticTest, ShatteringNothingDrawsNothing)
{
    StaticObject rock(&m_prototype);
    rock.m_guid = 0x82;
    rock.m_position = {7000.0f, 0.0f, 7000.0f};
    rock.Shatter(0, nullptr, 1.0f, 1.0f, 0, 0x100);
    const DebrisPart part = {0, {0, 0, 0}, 0, 0, 0, 0, 1};
    rock.Shatter(0, &part, 1.0f, 1.0f, 0, 0x100);
    EXPECT_EQ(gRandomIndex, 0);
    EXPECT_EQ(ListedObjects(*m_owner), 0);
}

TEST_F(StaticTest, APartAtTheCentreFliesStraightUp)
{
    StaticObject rock(&m_prototype);
    rock.m_guid = 0x82;
    rock.m_position = {7000.0f, 40.0f, 7000.0f};
    rock.UpdateMatrix();   // its model's matrix is its world matrix
    gGameTick = 3;
    const DebrisPart part = {0, {0, 0, 0}, 0, 0, 0, 11, 1};
    rock.Shatter(1, &part, 5.0f, 6.0f, 0, 0x100);
    ASSERT_EQ(ListedObjects(*m_owner), 1);
    Wreckage* piece = m_pieces[2].get();
    // g = sqrt(400 / 100) = 2; only the second speed gets the random speed.
    EXPECT_FLOAT_EQ(piece->m_velocity.x, (0.0f + 5.0f) * 2.0f);
    EXPECT_FLOAT_EQ(piece->m_velocity.y, (30.0f + 6.0f) * 2.0f);
    EXPECT_FLOAT_EQ(piece->m_velocity.z, piece->m_velocity.x);
    EXPECT_EQ(piece->m_life, 150);
    EXPECT_EQ(piece->m_bounces, 2);
    // (0 + 3) is not a multiple of 4; every start adds 0x20.
    EXPECT_EQ(piece->m_wreckFlags & 0x1FFu, 0x100u | 7u | 0x10u | kWreckStarted);
    EXPECT_EQ(piece->m_sourceGuid, 0x82u);
    EXPECT_EQ(piece->m_guid, 0x80000002u);
    EXPECT_EQ(piece->m_position.y, 40.0f);
    EXPECT_EQ(gRandomIndex, 4);   // speed, lifetime, spin, and the start's spin bits
}

TEST_F(StaticTest, DebrisOfAStaticObjectIsAShatterWithoutExtraFlags)
{
    StaticObject rock(&m_prototype);
    rock.m_guid = 0x82;
    rock.m_position = {7000.0f, 40.0f, 7000.0f};
    rock.UpdateMatrix();   // its model's matrix is its world matrix
    const DebrisPart parts[2] = {{0, {0, 0, 50}, 0, 0, 0, 0, 0}, {0, {0, 0, -50}, 0, 0, 0, 0, 0}};
    rock.SpawnDebris(2, parts, 0.0f, 0.0f, 0);
    ASSERT_EQ(ListedObjects(*m_owner), 2);
    Wreckage* first = m_pieces[2].get();
    Wreckage* second = m_pieces[1].get();
    EXPECT_EQ(first->m_wreckFlags & 0x1FFu, 6u | kWreckStarted);   // (0 + 0) is a multiple of 4
    EXPECT_EQ(second->m_wreckFlags & 0x1FFu, 6u | 0x10 | kWreckStarted);
    EXPECT_EQ(first->m_velocity.y, 0.0f);
    EXPECT_NEAR(first->m_position.z, 7050.0f, 1e-3);
    EXPECT_NEAR(second->m_position.z, 6950.0f, 1e-3);
    // Lifetime, spin and the start's spin bits for each piece: six draws.
    EXPECT_EQ(gRandomIndex, 6);
    EXPECT_EQ(first->m_life, 60 + 90);
    EXPECT_EQ(first->m_bounces, 1);
    EXPECT_EQ(second->m_life, 60);
    EXPECT_EQ(second->m_bounces, 0);
}

}  // namespace
