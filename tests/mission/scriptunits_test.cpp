// The actions that create units and power-ups and take named objects away: CREATE_UNIT's
// place tests, ring candidates, prototypes, teleport and links; the power-up actions' two
// forms and their results; DESTROY_UNIT and REMOVE_UNIT with what the conditions then see.
#include "render/terrainheight.h"
#include "actionfixture.h"

#include "mission/scriptunits.h"
#include "net/session.h"
#include "render/terrainheight.h"
#include "units/aav.h"
#include "units/bomber.h"
#include "units/jammer.h"
#include "world/objects/obbank.h"
#include "world/objects/typecodes.h"

#include <cmath>
#include <cstdio>

namespace {

// A script place at world (x, z) and height y: LOC counts x from the far edge in cells.
std::string Loc(float x, float z, float y = 0.0f)
{
    char text[96];
    snprintf(text, sizeof text, "LOC ( %.6f , %.6f , %.6f )", (131072.0f - x) / 512.0f, z / 512.0f, y / 512.0f);
    return text;
}

// The centre of terrain cell (cx, cz).
float CellCentre(int c) { return float(c) * 512.0f + 256.0f; }

float Horizontal(const Vec3& a, const Vec3& b)
{
    float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// An object that goes back to the bank by itself when destroyed.
class SelfRecyclingObject : public WorldObject {
public:
    explicit SelfRecyclingObject(WorldObject* prototype) : WorldObject(prototype) {}
    void Destroy(WorldObject*) override { Recycle(); }
};

class UnitActionTest : public ActionWorld {
protected:
    void SetUp() override
    {
        ActionWorld::SetUp();
        // Every draw of the shared table is 0.5: a ring candidate lies 20 + 1490 units away
        // (twice a radius of 10, then half of the rest of 3000), half a turn round (-z).
        for (float& v : gRandomTable)
            v = 0.5f;
        gRandomIndex = 0;
        gPlayers[8]->Activate();
    }

    // The record of the name after CREATE_UNIT name 0 type at ... with the heading.
    NamedObjectRef* Create(const char* name, const char* type, const std::string& at, int32_t* result,
                           const char* yaw = "0", const char* link = "NULL")
    {
        *result = Act(std::string("CREATE_UNIT ") + name + " 0 " + type + " " + at + " YAW ( " + yaw + " ) " + link +
                      " NULL");
        return FindNamedObjectRef(name);
    }
    static const float kRing;
};

const float UnitActionTest::kRing = 1510.0f;

TEST_F(UnitActionTest, CreateUnitParsesItsOperandsAndRefusesBadLines)
{
    auto* a = static_cast<CreateUnitAction*>(Compiled("CREATE_UNIT REINF 0 AI_TANK " + Loc(40000, 40000) +
                                                      " YAW ( -90 ) ESCORT SPARE"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(typeid(*a), typeid(CreateUnitAction));
    EXPECT_EQ(a->m_type, 23);
    EXPECT_EQ(a->m_heading, 1536);
    // Every name is registered when the action is made.
    for (const char* name : {"REINF", "ESCORT", "SPARE"})
        EXPECT_NE(FindNamedObjectRef(name), nullptr) << name;

    const char* bad[] = {
        "CREATE_UNIT 9X 0 AI_TANK LOC ( 1 , 1 , 0 ) YAW ( 0 ) A B",
        "CREATE_UNIT R AI_TANK LOC ( 1 , 1 , 0 ) YAW ( 0 ) A B",
        "CREATE_UNIT R 0 TANKETTE LOC ( 1 , 1 , 0 ) YAW ( 0 ) A B",
        "CREATE_UNIT R 0 AI_TANK HERE YAW ( 0 ) A B",
        "CREATE_UNIT R 0 AI_TANK LOC ( 1 , 1 , 0 ) ( 0 ) A B",
        "CREATE_UNIT R 0 AI_TANK LOC ( 1 , 1 , 0 ) YAW 0 A B",
        "CREATE_UNIT R 0 AI_TANK LOC ( 1 , 1 , 0 ) YAW ( east ) A B",
        "CREATE_UNIT R 0 AI_TANK LOC ( 1 , 1 , 0 ) YAW ( 0 A B",
        "CREATE_UNIT R 0 AI_TANK LOC ( 1 , 1 , 0 ) YAW ( 0 )",
    };
    for (const char* text : bad) {
        ScriptAction* s = Parse(text);
        EXPECT_EQ(typeid(*s), typeid(EmptyStatement)) << text;
        EXPECT_EQ(gScriptError, 1) << text;
    }
    Parse("CREATE_UNIT R 0 TANKETTE LOC ( 1 , 1 , 0 ) YAW ( 0 ) A B");
    EXPECT_STREQ(gScriptFault.text, "Unknown object type \"TANKETTE\"");
}

TEST_F(UnitActionTest, YawDegreesBecomeHeadingsInSinglePrecision)
{
    struct Case {
        float degrees;
        uint16_t heading;
    };
    const Case cases[] = {{0, 0}, {90, 512}, {-90, 1536}, {180, 1024}, {360, 0}, {45.5f, 258}, {720.1f, 0}, {-1, 2043}};
    for (const Case& c : cases)
        EXPECT_EQ(ScriptYawHeading(c.degrees), c.heading) << c.degrees;
    EXPECT_EQ(ScriptYawHeading(1e30f), 0);
}

TEST_F(UnitActionTest, APlaceOnOrOffTheWorldsEdgeMakesNothing)
{
    int free = FreeClones(kTypeHeavyTank);
    for (const std::string& at : {Loc(0, 40000), Loc(131072, 40000), Loc(40000, 0), Loc(40000, 131072),
                                  Loc(-100, 40000)}) {
        int32_t result = -1;
        NamedObjectRef* r = Create("EDGE", "AI_TANK", at, &result);
        EXPECT_EQ(result, 0) << at;
        EXPECT_EQ(r->object, nullptr) << at;
    }
    EXPECT_EQ(FreeClones(kTypeHeavyTank), free);
    EXPECT_EQ(gRandomIndex, 0);
}

TEST_F(UnitActionTest, OneLiveUnitPerNameAndANewOneOnceItIsGone)
{
    const Vec3 at = {CellCentre(80), 0.0f, CellCentre(80)};
    int32_t result = 0;
    NamedObjectRef* r = Create("REINF", "AI_TANK", Loc(at.x, at.z), &result, "90");
    ASSERT_EQ(result, 1);
    WorldObject* first = r->object;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_type, 23);
    EXPECT_EQ(first->m_position.x, at.x);
    EXPECT_EQ(first->m_position.z, at.z);
    EXPECT_EQ(first->m_position.y, 10.0f) << "flat ground at 0, plus the half height";
    EXPECT_EQ(first->m_heading, 512);
    EXPECT_EQ(r->guid, first->m_guid);
    EXPECT_EQ(first->OwnerSlot(), 0);
    EXPECT_EQ(first->m_guid & 0x80000000u, 0u) << "the teleport gives every machine's GUID";
    EXPECT_EQ(human->FindObject(first->m_guid), first);
    EXPECT_EQ(Holds("IS_ALIVE REINF"), 1);
    EXPECT_EQ(ObjectsOf(human, 60).size(), 1u) << "the teleport flash plays";

    // A second run while it lives makes nothing.
    int free = FreeClones(kTypeHeavyTank);
    ScriptAction* again = Compiled("CREATE_UNIT REINF 0 AI_TANK " + Loc(at.x + 5000, at.z) + " YAW ( 0 ) NULL NULL");
    EXPECT_EQ(again->Execute(), 0);
    EXPECT_EQ(r->object, first);
    EXPECT_EQ(FreeClones(kTypeHeavyTank), free);

    // Recycled, the unit's GUID is gone: the name moves to a new unit.
    first->Recycle();
    EXPECT_EQ(again->Execute(), 1);
    ASSERT_NE(r->object, nullptr);
    EXPECT_EQ(r->object->m_position.x, at.x + 5000);
    EXPECT_EQ(r->IsValid(), 1);
    EXPECT_EQ(r->flags, 0);

    // In a network game a unit without hit points counts as gone too.
    NetworkOn();
    WorldObject* second = r->object;
    EXPECT_EQ(again->Execute(), 0);
    second->m_hitPoints = 0;
    EXPECT_EQ(again->Execute(), 1);
    EXPECT_NE(r->object, second);
}

TEST_F(UnitActionTest, AGroundUnitClosedInIsMovedToARingCandidate)
{
    const Vec3 at = {CellCentre(80), 0.0f, CellCentre(80)};
    for (auto [dx, dz] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}})
        gLocalPathfinder.SetBlocked(80 + dx, 80 + dz, true);
    int32_t result = 0;
    NamedObjectRef* r = Create("BOXED", "AI_TANK", Loc(at.x, at.z), &result);
    ASSERT_EQ(result, 1);
    const Vec3& p = r->object->m_position;
    EXPECT_NEAR(Horizontal(p, at), kRing, 0.01f);
    EXPECT_NEAR(p.z, at.z - kRing, 0.01f) << "half a turn round";

    // An extra tank is not a tank to the neighbour test: it stands where it was asked to.
    NamedObjectRef* light = Create("LIGHT", "PLR_LIGHTTANK", Loc(at.x, at.z), &result);
    ASSERT_EQ(result, 1);
    EXPECT_EQ(light->object->m_type, 51);
    EXPECT_EQ(light->object->m_position.x, at.x);
    EXPECT_EQ(light->object->m_position.z, at.z);

    // A blocked cell itself sends even the extra tank to a candidate.
    const Vec3 closed = {CellCentre(100), 0.0f, CellCentre(100)};
    gLocalPathfinder.SetBlocked(100, 100, true);
    NamedObjectRef* blocked = Create("LIGHT2", "PLR_LIGHTTANK", Loc(closed.x, closed.z), &result);
    ASSERT_EQ(result, 1);
    EXPECT_NEAR(Horizontal(blocked->object->m_position, closed), kRing, 0.01f);
}

TEST_F(UnitActionTest, NineFailedCandidatesAndTheTenthDrawnGiveUp)
{
    BlockEveryCell(true);
    // A clone of each on its free list, to count.
    static_cast<WorldObject*>(TakeObject(kTypeHeavyTank, 0))->Recycle();
    static_cast<WorldObject*>(TakeObject(kTypeTeleportExplosion, 0))->Recycle();
    int free = FreeClones(kTypeHeavyTank), flashes = FreeClones(kTypeTeleportExplosion);
    int32_t result = -1;
    NamedObjectRef* r = Create("NOWHERE", "AI_TANK", Loc(CellCentre(80), CellCentre(80)), &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(r->object, nullptr);
    // Ten candidates of two draws each: the tenth is drawn but never tried.
    EXPECT_EQ(gRandomIndex, 20);
    EXPECT_EQ(FreeClones(kTypeHeavyTank), free) << "the unit is back on its free list";
    EXPECT_EQ(FreeClones(kTypeTeleportExplosion), flashes);
    EXPECT_TRUE(ObjectsOf(human, 23).empty());
}

TEST_F(UnitActionTest, AnAircraftStandsAtItsRequestedHeightAndItsCandidatesNoLower)
{
    // A bomber skips the cell tests: over blocked ground it comes in where asked, at its
    // cruise height over the terrain (a bomber's placement takes no height).
    BlockEveryCell(true);
    Vec3 at = {CellCentre(90), 5000.0f, CellCentre(90)};
    int32_t result = 0;
    NamedObjectRef* r = Create("FLYER", "BOMBER", Loc(at.x, at.z, at.y), &result);
    ASSERT_EQ(result, 1);
    EXPECT_EQ(r->object->m_type, 25);
    EXPECT_EQ(r->object->m_position.x, at.x);
    // The teleport stands what comes in on the terrain at its half height, 3000 higher when
    // it flies; the bomber then takes its own cruise over the ground.
    auto teleportHeight = [](const WorldObject* o) {
        return GetTerrainHeight(o->m_position.x, o->m_position.z) + o->m_halfSize.y +
               ((o->m_flags & kObjectAirborne) ? 3000.0f : 0.0f);
    };
    EXPECT_EQ(r->object->m_position.y,
              GetTerrainHeight(at.x, at.z) + static_cast<BomberUnit*>(r->object)->m_cruiseOffset);

    // The bomber came in below the asked height: a second aircraft asked there finds the
    // point free.
    NamedObjectRef* second = Create("SECOND", "AAV", Loc(at.x, at.z, at.y), &result);
    ASSERT_EQ(result, 1);
    EXPECT_NEAR(Horizontal(second->object->m_position, at), 0.0f, 0.01f);
    EXPECT_EQ(second->object->m_position.y, teleportHeight(second->object));

    // One asked for below the ground where a tank stands goes to a candidate no lower than
    // the ground plus its half height.
    BlockEveryCell(false);
    const Vec3 ground = {CellCentre(60), 10.0f, CellCentre(60)};
    Spawn(human, 23, ground);
    NamedObjectRef* low = Create("LOW", "AAV", Loc(ground.x, ground.z, 5.0f), &result);
    ASSERT_EQ(result, 1);
    EXPECT_NEAR(Horizontal(low->object->m_position, ground), kRing, 0.01f);
    EXPECT_EQ(low->object->m_position.y, teleportHeight(low->object));
}

TEST_F(UnitActionTest, AnEnemyJammerRefusesTheTeleportAndBothObjectsGoBack)
{
    const Vec3 at = {CellCentre(80), 0.0f, CellCentre(80)};
    auto* jammer = static_cast<Jammer*>(Spawn(gPlayers[8], 49, Vec3{at.x + 1000.0f, 0.0f, at.z}));
    jammer->m_radius = 3000.0f;
        jammer->m_standing = 1;
        jammer->m_jamming = 1;
    jammer->m_hitPoints = 50;
    // Take a tank and a flash once so that each has a free clone to count.
    static_cast<WorldObject*>(TakeObject(kTypeHeavyTank, 0))->Recycle();
    static_cast<WorldObject*>(TakeObject(kTypeTeleportExplosion, 0))->Recycle();
    int free = FreeClones(kTypeHeavyTank), flashes = FreeClones(kTypeTeleportExplosion);
    int32_t result = -1;
    NamedObjectRef* r = Create("JAMMED", "AI_TANK", Loc(at.x, at.z), &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(r->object, nullptr);
    EXPECT_EQ(FreeClones(kTypeHeavyTank), free);
    EXPECT_EQ(FreeClones(kTypeTeleportExplosion), flashes);
    EXPECT_TRUE(ObjectsOf(human, 23).empty());
}

TEST_F(UnitActionTest, TheNewUnitJoinsTheLinkedUnitsColumnBehindIt)
{
    WorldObject* leader = Spawn(human, 23, Vec3{CellCentre(70), 10.0f, CellCentre(70)});
    Name("LEADER", leader);
    int32_t result = 0;
    NamedObjectRef* r = Create("FOLLOWER", "AI_TANK", Loc(CellCentre(80), CellCentre(80)), &result, "0", "LEADER");
    ASSERT_EQ(result, 1);
    auto* follower = static_cast<Unit*>(r->object);
    EXPECT_EQ(follower->m_pFrontLink, static_cast<Unit*>(leader));
    EXPECT_EQ(static_cast<Unit*>(leader)->m_pRearLink, follower);

    // A link whose unit is gone links nothing.
    leader->Recycle();
    NamedObjectRef* lone = Create("LONE", "AI_TANK", Loc(CellCentre(90), CellCentre(90)), &result, "0", "LEADER");
    ASSERT_EQ(result, 1);
    EXPECT_EQ(static_cast<Unit*>(lone->object)->m_pFrontLink, nullptr);
}

TEST_F(UnitActionTest, ABuildingsPrototypeIsMadeWhenTheScriptIsCompiledNotInPlay)
{
    // NP_BLDG_ACIS is neutral building 81, made from the prototype (80, 1).
    ASSERT_EQ(BankSlot(kTypeNeutralBuilding, 1), nullptr);
    ScriptAction* a = Compiled("CREATE_UNIT DATA 0 NP_BLDG_ACIS " + Loc(CellCentre(100), CellCentre(100)) +
                               " YAW ( 0 ) NULL NULL");
    ASSERT_NE(a, nullptr);
    EXPECT_NE(BankSlot(kTypeNeutralBuilding, 1), nullptr);
    // During play no prototype may be made: the action takes a clone of the one it has.
    gSessionState = kSessionMission;
    EXPECT_EQ(a->Execute(), 1);
    NamedObjectRef* r = FindNamedObjectRef("DATA");
    ASSERT_NE(r->object, nullptr);
    EXPECT_EQ(r->object->m_type, 80) << "the family's type, in its variant";
    EXPECT_EQ(r->object->m_pPrototype, static_cast<WorldObject*>(BankSlot(kTypeNeutralBuilding, 1)));

    // A type whose prototype the mission never made is refused in play, not made.
    ASSERT_EQ(BankSlot(kTypeSwarmHeavyTank, 0), nullptr);
    SetHumanStat(kTypeSwarmHeavyTank, kStatVariant, 0);
    EXPECT_EQ(Act("CREATE_UNIT SWARM 0 SWARM_HVYTANK " + Loc(CellCentre(110), CellCentre(110)) + " YAW ( 0 ) NULL NULL"),
              0);
    EXPECT_EQ(BankSlot(kTypeSwarmHeavyTank, 0), nullptr);
    EXPECT_EQ(FindNamedObjectRef("SWARM")->object, nullptr);
}

class PowerUpActionTest : public UnitActionTest {
protected:
    // The player's power-ups in its lists.
    std::vector<WorldObject*> PowerUps() { return ObjectsOf(human, 69); }
};

TEST_F(PowerUpActionTest, TheFallingFormNeedsItsInnerDistanceBelowItsOuter)
{
    for (const char* text : {"CREATE_FALLING_PU PU 0 2 2 PU_HEALTH 10", "CREATE_FALLING_PU PU 0 3 1 PU_HEALTH 10",
                             "CREATE_FALLING_PU PU 0 near 3 PU_HEALTH 10", "CREATE_FALLING_PU PU 0 1 3 PU_CAKE 10",
                             "CREATE_FALLING_PU PU 1 3 PU_HEALTH 10", "CREATE_FIXED_PU PU 0 HERE PU_HEALTH 10",
                             "CREATE_FIXED_PU PU 0 LOC ( 1 , 2 , 0 ) PU_HEALTH"}) {
        ScriptAction* s = Parse(text);
        EXPECT_EQ(typeid(*s), typeid(EmptyStatement)) << text;
        EXPECT_EQ(gScriptError, 1) << text;
    }
    auto* a = static_cast<CreatePowerUpAction*>(Compiled("CREATE_FALLING_PU PU 0 1 3 PU_MONEY 10"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->m_inner, 512.0f);
    EXPECT_EQ(a->m_outer, 1536.0f);
    EXPECT_EQ(a->m_kind, 2);
    EXPECT_NE(gPowerupModels[2].model, nullptr) << "the kind's model is loaded when the script is compiled";
}

TEST_F(PowerUpActionTest, AFallingPowerUpDropsBetweenItsDistancesFromTheWraith)
{
    for (float& v : gRandomTable)
        v = 0.25f;
    EXPECT_EQ(Act("CREATE_FALLING_PU DROP 0 1 3 PU_HEALTH 250"), 1);
    std::vector<WorldObject*> made = PowerUps();
    ASSERT_EQ(made.size(), 1u);
    auto* p = static_cast<Powerup*>(made[0]);
    float d = Horizontal(p->m_position, wraith->m_position);
    EXPECT_GE(d, 512.0f);
    EXPECT_LE(d, 1536.0f);
    EXPECT_NEAR(d, 512.0f + 0.25f * 1024.0f, 0.5f);
    EXPECT_EQ(p->m_kind, 1);
    EXPECT_EQ(p->m_amount, 100) << "health carries at most 100";
    EXPECT_EQ(p->m_state, 3) << "falling";
    EXPECT_EQ(FindNamedObjectRef("DROP")->object, p);
    // The pick-up sound once, for the local player.
    std::vector<int> played = sound.PlayedIds();
    EXPECT_EQ(std::count(played.begin(), played.end(), 24), 1);
}

TEST_F(PowerUpActionTest, NothingPlacedIsAFailureUnlessAnotherMachineWasAsked)
{
    NamedObjectRef* r = FindOrAddNamedObjectRef("KEPT", nullptr);
    WorldObject* before = Spawn(human, 23, Vec3{CellCentre(60), 10.0f, CellCentre(60)});
    r->Rebind(before);
    // A dead Wraith, then no free spot: nothing made, 0, the name as it was.
    wraith->m_hitPoints = 0;
    EXPECT_EQ(Act("CREATE_FALLING_PU KEPT 0 1 3 PU_HEALTH 10"), 0);
    wraith->m_hitPoints = 100;
    BlockEveryCell(true);
    for (int i = 0; i < kTerrainCellCount; ++i)
        gTerrainCells[i].flags = 0x40;
    EXPECT_EQ(Act("CREATE_FALLING_PU KEPT 0 1 3 PU_HEALTH 10"), 0);
    EXPECT_TRUE(PowerUps().empty());
    EXPECT_EQ(r->object, before);

    // A place off the map holds nothing.
    BlockEveryCell(false);
    EXPECT_EQ(Act("CREATE_FIXED_PU KEPT 0 LOC ( -10 , 20 , 0 ) PU_HEALTH 10"), 0);
    EXPECT_TRUE(PowerUps().empty());

    // PU_RANDOM with the player's power-ups off draws nothing.
    human->m_powerUpTotalWeight = 0;
    EXPECT_EQ(Act("CREATE_FIXED_PU KEPT 0 " + Loc(CellCentre(50), CellCentre(50)) + " PU_RANDOM 0"), 0);
    EXPECT_EQ(r->object, before);

    // A player another machine runs: the request goes there and counts as done.
    NetworkOn();
    Human(1)->m_inGame = 1;
    Human(1)->Activate();
    GiveWraith(Human(1), 100);
    EXPECT_EQ(Act("CREATE_FIXED_PU THEIRS 1 " + Loc(CellCentre(50), CellCentre(50)) + " PU_HEALTH 10"), 1);
    EXPECT_EQ(FindNamedObjectRef("THEIRS")->object, nullptr);
    EXPECT_EQ(Sent(), (std::vector<std::pair<int, int>>{{31, -1}})) << "the power-up request";
    Human(1)->m_pWraith->m_hitPoints = 0;
    EXPECT_EQ(Act("CREATE_FALLING_PU THEIRS 1 1 3 PU_HEALTH 10"), 0) << "no Wraith to drop it by";
    delete Human(1)->m_pWraith;
    Human(1)->m_pWraith = nullptr;
}

TEST_F(PowerUpActionTest, EachRunMakesAPowerUpAndTheNameFollowsTheNewest)
{
    human->m_powerUpTotalWeight = 10;
    human->m_powerUps[5] = {10, 3};
    ScriptAction* a = Compiled("CREATE_FIXED_PU PACK 0 " + Loc(CellCentre(50), CellCentre(50)) + " PU_RANDOM 0");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Execute(), 1);
    EXPECT_EQ(a->Execute(), 1);
    std::vector<WorldObject*> made = PowerUps();
    ASSERT_EQ(made.size(), 2u);
    NamedObjectRef* r = FindNamedObjectRef("PACK");
    // The newest is first in the player's list.
    EXPECT_EQ(r->object, made[0]);
    EXPECT_EQ(r->guid, made[0]->m_guid);
    auto* p = static_cast<Powerup*>(made[0]);
    EXPECT_EQ(p->m_kind, 5);
    EXPECT_EQ(p->m_amount, 3);
    EXPECT_EQ(p->m_state, 2) << "standing";
    EXPECT_EQ(p->m_position.x, CellCentre(50));
}

class RemovalTest : public UnitActionTest {
protected:
    void SetUp() override
    {
        UnitActionTest::SetUp();
        tank = Spawn(gPlayers[8], 23, Vec3{CellCentre(70), 10.0f, CellCentre(70)});
        tank->m_hitPoints = 100;
        Name("RAIDER", tank);
    }
    WorldObject* tank = nullptr;
};

TEST_F(RemovalTest, DestroyUnitBlowsTheObjectUpAndTheNameCountsAsDiedViolent)
{
    int free = FreeClones(kTypeHeavyTank);
    ScriptAction* a = Compiled("DESTROY_UNIT RAIDER");
    EXPECT_EQ(a->Execute(), 1);
    EXPECT_EQ(FreeClones(kTypeHeavyTank), free + 1) << "back in the bank at once";
    EXPECT_EQ(Holds("DIED_VIOLENT RAIDER"), 1);
    EXPECT_EQ(Holds("DIED_WELL RAIDER"), 0);
    EXPECT_EQ(a->Execute(), 0) << "it is gone";
    EXPECT_EQ(FreeClones(kTypeHeavyTank), free + 1);

    // An object that goes back to the bank by itself in its destruction goes back once.
    WorldObject* prototype = PrototypeOf(kTypeHeavyTank, kUnitFlags);
    auto* self = new SelfRecyclingObject(prototype);
    self->m_type = kTypeHeavyTank;
    self->m_hitPoints = 10;
    self->m_guid = gPlayers[8]->NewGlobalGuid();
    Name("SELF", self);
    EXPECT_EQ(Act("DESTROY_UNIT SELF"), 1);
    EXPECT_EQ(FreeClones(kTypeHeavyTank), free + 2);
    int seen = 0;
    for (ObjectRoot* c = static_cast<ObjectRoot*>(prototype)->m_next; c && seen < 100; c = c->m_next)
        ++seen;
    EXPECT_EQ(seen, free + 2) << "the free list ends";
}

TEST_F(RemovalTest, RemoveUnitTeleportsTheObjectOutAndTheNameCountsAsDiedWell)
{
    NetworkOn();
    ScriptAction* a = Compiled("REMOVE_UNIT RAIDER");
    uint32_t guid = tank->m_guid;
    EXPECT_EQ(a->Execute(), 1);
    EXPECT_NE(tank->m_flags & kObjectTeleportingOut, 0u);
    ASSERT_EQ(Sent(), (std::vector<std::pair<int, int>>{{32, -1}}));
    // Already leaving: nothing more.
    EXPECT_EQ(a->Execute(), 0);
    EXPECT_TRUE(Sent().empty());
    // The owner's flash takes it away on its tick.
    std::vector<WorldObject*> flashes = ObjectsOf(gPlayers[8], 60);
    ASSERT_EQ(flashes.size(), 1u);
    EXPECT_NE(flashes[0]->m_guid & 0x80000000u, 0u) << "the owner's local GUID";
    flashes[0]->HandleUniverseTick();
    EXPECT_NE(tank->m_guid, guid);
    EXPECT_EQ(Holds("DIED_WELL RAIDER"), 1);
    EXPECT_EQ(Holds("DIED_VIOLENT RAIDER"), 0);

    // The host's own Wraith leaves without a word to the others.
    Name("HTANK0", wraith);
    wraith->m_type = kTypeWraith;
    EXPECT_EQ(Act("REMOVE_UNIT HTANK0"), 1);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(RemovalTest, InANetworkGameAnObjectWithoutHitPointsIsNotThereToRemove)
{
    NetworkOn();
    tank->m_hitPoints = 0;
    int free = FreeClones(kTypeHeavyTank);
    EXPECT_EQ(Act("DESTROY_UNIT RAIDER"), 0);
    EXPECT_EQ(Act("REMOVE_UNIT RAIDER"), 0);
    EXPECT_EQ(FreeClones(kTypeHeavyTank), free);
    EXPECT_EQ(tank->m_flags & kObjectTeleportingOut, 0u);
    EXPECT_TRUE(Sent().empty());
    for (const char* text : {"DESTROY_UNIT 9", "REMOVE_UNIT {x}"}) {
        ScriptAction* s = Parse(text);
        EXPECT_EQ(typeid(*s), typeid(EmptyStatement)) << text;
    }
}

}  // namespace
