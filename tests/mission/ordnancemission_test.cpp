// The demo's ordnance level played in process with what the front end's technology screen
// would have carried into it (the shield, the mole mine, the mine layer, the nuke, the mine
// and the flame gun at level 2): the human's map mines take the mine-layer record, the
// Wraith's flame jet grows at its muzzle while the trigger is held, and a K-Sat strike
// started 12000 above an Imperium tank narrows to the ground, scorches it and kills the
// tank. The frames are kept (TESSAROK_CAPTURE's request) for a look.
#include "carriedfixture.h"

#include "render/terrainheight.h"
#include "support/process.h"
#include "weapons/flamegun.h"
#include "weapons/ksatstrike.h"
#include "weapons/mines.h"
#include "world/objects/obbank.h"
#include "world/objects/typecodes.h"

#include <sys/stat.h>
#include <vector>

namespace {

using OrdnanceMission = OrdnanceLevel;

TEST_F(OrdnanceMission, TheCarriedWeaponsArmTheWraithAndTheMapsMinesTakeTheMineLayerRecord)
{
    bool checked = false;
    Play(FramesUpTo(200), [&] {
        HumanPlayer* human = Human(0);
        for (int w : kOrdnanceWeapons)
            EXPECT_GE(human->GetTechLevel(w), 0) << w;
        std::vector<WorldObject*> mines = Owned(human, 16);
        EXPECT_EQ(mines.size(), 9u);
        WeaponRecord* layer = MineRecordOf(human, kMineRecordLayer);
        ASSERT_NE(layer, nullptr);
        for (WorldObject* m : mines)
            EXPECT_EQ(static_cast<Mine*>(m)->m_pRecord, layer);
        checked = true;
    });
    EXPECT_TRUE(checked);
}

TEST_F(OrdnanceMission, TheFlameJetGrowsAtTheMuzzleAndAKsatStrikeKillsTheTankUnderIt)
{
    TempDir frames;
    const std::string request = "frames=120,160,200,260,300,360,420,480;dir=" + frames.Path();
    ASSERT_TRUE(HostSetCaptureRequest(request.c_str()));
    WorldObject* tank = nullptr;
    uint32_t tankGuid = 0;
    KsatStrike* strike = nullptr;
    size_t longestJet = 0;
    // The beam's width by its height over the ground, each tick it was seen.
    std::vector<std::pair<float, float>> widths;
    bool scorched = false, tankDied = false;
    m_onFrame = [&](size_t frame) {
        HumanPlayer* human = Human(0);
        WraithUnit* wraith = human->m_pWraith;
        ASSERT_NE(wraith, nullptr);
        if (!tank) {
            for (WorldObject* o : Owned(gPlayers[kImperiumSlot], 23)) {
                tank = o;
                tankGuid = o->m_guid;
                break;
            }
            ASSERT_NE(tank, nullptr);
        }
        // The flame gun held from frame 100 to 220.
        if (frame >= 100 && frame < 220 && wraith->m_pWeapons[17]) {
            wraith->m_pSelectedWeapons[0] = wraith->m_pWeapons[17];
            wraith->m_selectedTypes[0] = 17;
            wraith->m_tappedTriggers |= kWraithFire1;
            size_t links = 0;
            for (WorldObject* l = wraith->m_pActiveFlame; IsFlameLink(l);
                 l = static_cast<FlameGunShot*>(l)->m_pOlder)
                ++links;
            longestJet = std::max(longestJet, links);
        }
        // The strike 12000 above the tank.
        if (frame == 240 && tank->m_guid == tankGuid) {
            strike = static_cast<KsatStrike*>(static_cast<WorldObject*>(TakeObject(kTypeKsatStrike, 0)));
            ASSERT_NE(strike, nullptr);
            const float ground = GetTerrainHeight(tank->m_position.x, tank->m_position.z);
            ASSERT_EQ(strike->TryPlace(human->NewGlobalGuid(), Vec3{tank->m_position.x, ground + 12000.0f,
                                                                  tank->m_position.z}),
                      1);
            human->AddObject(strike);
        } else if (strike && strike->m_guid && strike->Beam()) {
            const float above = strike->m_position.y - GetTerrainHeight(strike->m_position.x, strike->m_position.z);
            // Once it has ticked: the width then is that of its last height.
            if (above < 12000.0f)
                widths.push_back({above, strike->Beam()->m_width});
            scorched = scorched || (above > 4850.0f && above < 5150.0f);
        }
        if (tank && (tank->m_guid != tankGuid || tank->m_hitPoints <= 0))
            tankDied = true;
    };
    Play(FramesUpTo(8000), [] {
        MakePrototype(kTypeKsatStrike, 0);
        AddPoolInstances(kTypeKsatStrike, 0, 1);
    });
    EXPECT_GE(longestJet, 5u) << "the jet grows a link per firing";
    // Nothing of the beam above 10000 (never NaN), widest round 5000, narrowing to the ground.
    ASSERT_FALSE(widths.empty());
    float widest = 0.0f;
    for (auto [above, width] : widths) {
        ASSERT_FALSE(width != width) << above;
        if (above > 10500.0f) {
            EXPECT_EQ(width, 0.0f) << above;
        }
        widest = std::max(widest, width);
    }
    EXPECT_GT(widest, 900.0f);
    EXPECT_LT(widths.back().second, widest);
    EXPECT_TRUE(scorched) << "the beam passed 5000 above the ground";
    EXPECT_TRUE(tankDied);
    struct stat st;
    EXPECT_EQ(stat((frames.Path() + "/frame_0300.tga").c_str(), &st), 0);
}

}  // namespace
