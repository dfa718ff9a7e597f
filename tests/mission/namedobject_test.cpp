// The named-object registry: its sorted chain under its head, the names it refuses or cuts,
// the Wraiths' names the compiler enters, validity by GUID, rebinding and the teleport mark.
#include "mission/scriptfixture.h"

#include "player/wraith.h"
#include "weapons/tprtexpl.h"
#include "world/sides/humanplayer.h"

#include <string>
#include <vector>

namespace {

class NamedObjectTest : public ScriptTest {
protected:
    static std::vector<std::string> Chain()
    {
        std::vector<std::string> names;
        for (const NamedObjectRef* r = gNamedObjectRefs->next; r; r = r->next)
            names.push_back(r->name);
        return names;
    }
};

TEST_F(NamedObjectTest, TheChainIsSortedWithoutRegardToCaseUnderItsHead)
{
    ASSERT_NE(gNamedObjectRefs, nullptr);
    EXPECT_STREQ(gNamedObjectRefs->name, "dummy");
    EXPECT_EQ(gNamedObjectRefs->object, nullptr);
    EXPECT_EQ(gNamedObjectRefs->guid, 0u);

    for (const char* name : {"B", "a", "_x"})
        ASSERT_NE(FindOrAddNamedObjectRef(name, nullptr), nullptr) << name;
    EXPECT_EQ(Chain(), (std::vector<std::string>{"_x", "a", "B"}));

    // One name in any case; a prefix sorts first.
    NamedObjectRef* b = FindNamedObjectRef("B");
    EXPECT_EQ(FindOrAddNamedObjectRef("b", nullptr), b);
    EXPECT_EQ(FindNamedObjectRef("A"), FindNamedObjectRef("a"));
    FindOrAddNamedObjectRef("ab", nullptr);
    FindOrAddNamedObjectRef("Z", nullptr);
    EXPECT_EQ(Chain(), (std::vector<std::string>{"_x", "a", "ab", "B", "Z"}));
    EXPECT_EQ(CountNamedObjectRefs(), 6);

    // "NULL" names nothing, in any case.
    for (const char* none : {"NULL", "null", "NuLl"}) {
        EXPECT_EQ(FindOrAddNamedObjectRef(none, nullptr), nullptr) << none;
        EXPECT_EQ(FindNamedObjectRef(none), nullptr) << none;
    }
    EXPECT_NE(FindOrAddNamedObjectRef("NULLS", nullptr), nullptr);

    // A name too long for the record is cut to 31 characters, and found by either.
    const std::string longName(40, 'q');
    NamedObjectRef* cut = FindOrAddNamedObjectRef(longName.c_str(), nullptr);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(std::string(cut->name), std::string(31, 'q'));
    EXPECT_EQ(FindNamedObjectRef(longName.c_str()), cut);
    EXPECT_EQ(FindNamedObjectRef(std::string(31, 'Q').c_str()), cut);
}

TEST_F(NamedObjectTest, AnExistingRecordKeepsItsObjectAndInsertingTheSameNameLinksNothing)
{
    WorldObject first, second;
    first.m_guid = 0x41;
    second.m_guid = 0x81;
    NamedObjectRef* r = FindOrAddNamedObjectRef("gate", &first);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->guid, 0x41u);
    EXPECT_EQ(FindOrAddNamedObjectRef("GATE", &second), r);
    EXPECT_EQ(r->object, &first);

    NamedObjectRef duplicate("Gate", &second);
    EXPECT_EQ(InsertNamedObjectRef(gNamedObjectRefs, &duplicate), 0);
    EXPECT_EQ(duplicate.next, nullptr);
    EXPECT_EQ(Chain(), (std::vector<std::string>{"gate"}));
}

TEST_F(NamedObjectTest, TheCompilersWraithNamesAreFoundInAnyCaseAndAMapNameKeepsItsObject)
{
    WraithUnit wraith3;
    wraith3.m_guid = 0x83;
    auto* human3 = static_cast<HumanPlayer*>(gPlayers[3]);
    human3->m_pWraith = &wraith3;
    // The map named an object HTANK0 first.
    WorldObject mapObject;
    mapObject.m_guid = 0x1C8;
    NamedObjectRef* mapRecord = FindOrAddNamedObjectRef("HTANK0", &mapObject);

    ASSERT_EQ(Compile(kit::ScriptWriter().Text()), 1) << Fault();
    NamedObjectRef* compiled = FindNamedObjectRef("HTANK3");
    ASSERT_NE(compiled, nullptr);
    EXPECT_EQ(compiled->object, &wraith3);
    EXPECT_EQ(compiled->guid, 0x83u);
    EXPECT_EQ(FindOrAddNamedObjectRef("htank3", nullptr), compiled);
    EXPECT_EQ(FindNamedObjectRef("HTANK0"), mapRecord);
    EXPECT_EQ(mapRecord->object, &mapObject);
    ASSERT_NE(FindNamedObjectRef("HTANK1"), nullptr);
    EXPECT_EQ(FindNamedObjectRef("HTANK1")->guid, 0u);
    EXPECT_EQ(CountNamedObjectRefs(), 9);
    human3->m_pWraith = nullptr;
}

TEST_F(NamedObjectTest, ValidityFollowsTheGuidAndHitPointsCountInNetworkGamesOnly)
{
    WorldObject tank;
    tank.m_guid = 0x41;
    tank.m_hitPoints = 100;
    NamedObjectRef* r = FindOrAddNamedObjectRef("tank", &tank);
    EXPECT_EQ(r->IsValid(), 1);
    EXPECT_EQ(FindOrAddNamedObjectRef("unbound", nullptr)->IsValid(), 0);

    // Without hit points the object still stands in single player.
    tank.m_hitPoints = 0;
    EXPECT_EQ(r->IsValid(), 1);
    gIsMultiplayer = 1;
    EXPECT_EQ(r->IsValid(), 0);
    gIsMultiplayer = 0;

    // Recycled, then handed out again as another object: the same memory, another GUID.
    tank.m_hitPoints = 100;
    tank.m_guid = 0;
    EXPECT_EQ(r->IsValid(), 0);
    tank.m_guid = 0x81;
    EXPECT_EQ(r->object, &tank);
    EXPECT_EQ(r->IsValid(), 0);

    // A rebind takes the object as it is now.
    r->Rebind(&tank);
    EXPECT_EQ(r->guid, 0x81u);
    EXPECT_EQ(r->IsValid(), 1);
}

TEST_F(NamedObjectTest, ATeleportMarksEveryRecordOfTheGuidAndARebindClearsTheMark)
{
    WorldObject leaving, staying;
    leaving.m_guid = 0x41;
    staying.m_guid = 0x81;
    NamedObjectRef* a = FindOrAddNamedObjectRef("a", &leaving);
    NamedObjectRef* b = FindOrAddNamedObjectRef("b", &staying);
    NamedObjectRef* alias = FindOrAddNamedObjectRef("alias", &leaving);
    NamedObjectRef* never = FindOrAddNamedObjectRef("never", nullptr);
    gNamedObjectRefs->guid = 0x41;   // the head is walked too

    MarkNamedObjectRefsTeleported(0x41);
    EXPECT_EQ(a->flags, kNamedObjectLeftByTeleport);
    EXPECT_EQ(alias->flags, kNamedObjectLeftByTeleport);
    EXPECT_EQ(gNamedObjectRefs->flags, kNamedObjectLeftByTeleport);
    EXPECT_EQ(b->flags, 0);
    EXPECT_EQ(a->object, &leaving);
    EXPECT_EQ(a->guid, 0x41u);
    // GUID 0 is no object's: the records never bound are never marked.
    MarkNamedObjectRefsTeleported(0);
    EXPECT_EQ(never->flags, 0);

    staying.m_guid = 0xC1;
    a->Rebind(&staying);
    EXPECT_EQ(a->flags, 0);
    EXPECT_EQ(a->guid, 0xC1u);
    EXPECT_EQ(alias->flags, kNamedObjectLeftByTeleport);
    gNamedObjectRefs->guid = 0;
    gNamedObjectRefs->flags = 0;
}

TEST_F(NamedObjectTest, TheTeleportFlashMarksTheNamesOfWhatItTakesAway)
{
    WorldObject leaving, destroyedFirst;
    leaving.m_guid = 0x41;
    destroyedFirst.m_guid = 0x81;
    NamedObjectRef* gone = FindOrAddNamedObjectRef("gone", &leaving);
    NamedObjectRef* killed = FindOrAddNamedObjectRef("killed", &destroyedFirst);

    TeleportExplosion flash(static_cast<BillboardModel*>(nullptr));
    ASSERT_EQ(flash.Start(0x2000040, leaving.m_position, 0, &leaving, 1, 0), 1);
    flash.HandleUniverseTick();
    EXPECT_EQ(leaving.m_guid, 0u);   // taken away
    EXPECT_EQ(gone->flags, kNamedObjectLeftByTeleport);

    // An object destroyed before the flash's tick did not leave through it.
    TeleportExplosion late(static_cast<BillboardModel*>(nullptr));
    ASSERT_EQ(late.Start(0x2000080, destroyedFirst.m_position, 0, &destroyedFirst, 1, 0), 1);
    destroyedFirst.m_guid = 0;
    late.HandleUniverseTick();
    EXPECT_EQ(killed->flags, 0);
}

}  // namespace
