// The sprite model: choosing and restarting sequences, the view angle round the owner's
// heading, the switch to the owner's pose when a sequence ends, shading, and the sequences
// shared by clones and owned by the prototype's model.
#include "world/objects/seqmodel.h"

#include "mission/missionloop.h"
#include "player/camera.h"
#include "render/terrain.h"
#include "content/sqcwriter.h"
#include "ui/sequence.h"
#include "world/bdmfixture.h"
#include "world/objects/worldobject.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// An owner whose pose and heading the test sets.
class PosedObject : public WorldObject {
public:
    int16_t GetPose() override { return m_pose; }
    uint16_t GetHeading() override { return m_heading; }
    int16_t m_pose = 0;
};

// Frame f of angle a is filled with 16 a + f + 1.
kit::Bytes Sprites(int frames, int angles)
{
    kit::SequenceWriter w{4, 4};
    for (int a = 0; a <= angles / 2; ++a)
        for (int f = 0; f < frames; ++f) w.AddFrame(std::vector<uint8_t>(16, uint8_t(16 * a + f + 1)));
    return w.Build();
}

class SequenceModelTest : public BdmFolderTest {
protected:
    void SetUp() override
    {
        BdmFolderTest::SetUp();
        BuildTrigTables();
        ASSERT_EQ(AllocTerrainCells(), 1);   // flat ground: shaded at light level 0
        ASSERT_TRUE(m_game.AddStored("sprites\\run.sqc", Sprites(4, 8).Data()));
        ASSERT_TRUE(m_game.AddStored("sprites\\shoot.sqc", Sprites(3, 1).Data()));
        ASSERT_TRUE(m_game.AddStored("sprites\\die.sqc", Sprites(2, 1).Data()));
        LoadArchive();
        auto** table = static_cast<Sequence**>(PoolAlloc(sizeof(Sequence*) * 3));
        table[0] = Sequence::InitFromName("run", 4, 8, 4, 100.0f, kSequenceLoop);   // one frame a tick
        table[1] = Sequence::InitFromName("shoot", 3, 1, 3, 120.0f, 0);
        table[2] = Sequence::InitFromName("die", 2, 1, 2, 80.0f, kSequenceHold);
        m_model = new SequenceModel(table, 3);
        m_model->m_pOwner = &m_owner;
        m_model->m_matrix[3] = 5000;
        m_model->m_matrix[11] = 7000;
        m_camera.x = 5000;
        m_camera.z = 6000;   // straight behind the model along -z
        gCurrentCamera = &m_camera;
        gGameTick = 100;
    }
    void TearDown() override
    {
        delete m_model;
        FreeTerrain();
        gCurrentCamera = nullptr;
        gGameTick = 0;
        BdmFolderTest::TearDown();
    }
    const uint8_t* Shown() const { return m_model->m_billboard.m_texture.pixels; }

    PosedObject m_owner;
    FixedCamera m_camera;
    SequenceModel* m_model = nullptr;
};

TEST_F(SequenceModelTest, SelectingAgainDoesNotRestartTheAnimation)
{
    EXPECT_EQ(m_model->m_pCurrent, nullptr);
    m_model->Render();   // nothing selected: nothing drawn
    EXPECT_EQ(Shown(), nullptr);

    m_model->SelectSequence(1);
    EXPECT_EQ(m_model->m_pCurrent, m_model->m_ppSequences[1]);
    EXPECT_EQ(m_model->m_startTick, 100);
    EXPECT_EQ(m_model->m_billboard.m_texture.width, 4);
    EXPECT_EQ(m_model->m_billboard.m_size, 120.0f);
    gGameTick = 150;
    m_model->SelectSequenceIfChanged(1);
    EXPECT_EQ(m_model->m_startTick, 100);
    m_model->SelectSequenceIfChanged(2);
    EXPECT_EQ(m_model->m_pCurrent, m_model->m_ppSequences[2]);
    EXPECT_EQ(m_model->m_startTick, 150);
    // Indices outside the table change nothing.
    for (int n : {-1, 3, 40}) {
        m_model->SelectSequence(n);
        m_model->SelectSequenceIfChanged(n);
        EXPECT_EQ(m_model->m_pCurrent, m_model->m_ppSequences[2]) << n;
        EXPECT_EQ(m_model->m_startTick, 150) << n;
    }
}

TEST_F(SequenceModelTest, TheViewAngleTurnsWithTheOwnersHeading)
{
    m_model->SelectSequence(0);
    // Seen from behind (bearing 0): heading 1024 gives view angle 0, heading 0 view 1024.
    struct Case {
        uint16_t heading;
        int angle;
    };
    const Case cases[] = {{1024, 0}, {0, 4}, {1536, 6}, {512, 2}};
    for (const Case& c : cases) {
        m_owner.m_heading = c.heading;
        m_model->Render();
        EXPECT_EQ(Shown(), m_model->m_pCurrent->Frame(c.angle, 0)) << "heading " << c.heading;
    }
}

TEST_F(SequenceModelTest, AnEndedSequenceGivesWayToThePoseInTheSameFrame)
{
    m_owner.m_heading = 0;
    m_owner.m_pose = 0;
    m_model->SelectSequence(1);   // shoot: three frames, not looping
    Sequence* shoot = m_model->m_ppSequences[1];
    Sequence* run = m_model->m_ppSequences[0];
    gGameTick = 101;
    m_model->Render();
    EXPECT_EQ(Shown(), shoot->Frame(0, 0));
    gGameTick = 103;
    m_model->Render();
    EXPECT_EQ(Shown(), shoot->Frame(0, 2));
    // Tick 104 is past its last frame: the run sequence takes over at its first frame,
    // restarted now. That frame keeps the view angle worked out for the single-angle
    // sequence (0); the next frame turns to the owner's heading.
    gGameTick = 104;
    m_model->Render();
    EXPECT_EQ(m_model->m_pCurrent, run);
    EXPECT_EQ(m_model->m_startTick, 104);
    EXPECT_EQ(Shown(), run->Frame(0, 0));
    EXPECT_FLOAT_EQ(m_model->m_billboard.m_size, 100.0f);
    gGameTick = 107;
    m_model->Render();
    EXPECT_EQ(Shown(), run->Frame(4, 2));

    // A pose outside the table keeps the ended sequence, shown at its first frame.
    m_owner.m_pose = 9;
    m_model->SelectSequence(1);
    gGameTick = 120;
    m_model->Render();
    EXPECT_EQ(m_model->m_pCurrent, shoot);
    EXPECT_EQ(Shown(), shoot->Frame(0, 0));
}

TEST_F(SequenceModelTest, ShadingFollowsTheFullBrightFlag)
{
    static const uint8_t remap[8 * 256] = {};
    m_model->SetColourRemap(remap);
    m_model->SelectSequence(0);
    m_model->Render();
    EXPECT_NE(m_model->m_billboard.m_polygon.flags & 0x200u, 0u);
    EXPECT_EQ(m_model->m_billboard.m_polygon.shadeTable, remap);
    m_model->m_renderFlags = 1;
    m_model->Render();
    EXPECT_EQ(m_model->m_billboard.m_polygon.flags & 0x200u, 0u);
}

TEST_F(SequenceModelTest, ClonesShareTheSequencesThePrototypesModelOwns)
{
    static const uint8_t remap[8 * 256] = {};
    m_model->SetColourRemap(remap);
    m_model->m_renderFlags = 1;
    m_model->m_billboard.SetOptions(0x200, nullptr, nullptr, nullptr);
    m_model->SelectSequence(0);

    SequenceModel* clone = m_model->Clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->m_ppSequences, m_model->m_ppSequences);
    EXPECT_EQ(clone->m_sequenceCount, 3);
    EXPECT_EQ(clone->m_ownsSequences, 0);
    EXPECT_EQ(clone->m_pColourRemap, remap);
    EXPECT_EQ(clone->m_renderFlags, 1);
    EXPECT_NE(clone->m_billboard.m_polygon.flags & 0x200u, 0u);
    EXPECT_EQ(clone->m_pOwner, nullptr);
    EXPECT_EQ(clone->m_pCurrent, nullptr);
    EXPECT_EQ(clone->m_startTick, 0);
    delete clone;
    // The sequences and their frames outlive the clone.
    EXPECT_EQ(m_model->m_ppSequences[0]->Frame(1, 2)[0], 16 + 3);

    delete m_model;
    m_model = nullptr;
    EXPECT_EQ(gSequenceFrames, nullptr);   // the prototype's model freed every frame set
}

}  // namespace
