// GUIDs: shared and local counters, the forced GUID of a running command, reservations,
// GUIDs made on other machines, the recycling of a holder, and lookups by GUID.
#include "player_fixture.h"
#include "world/bankslot.h"

namespace {

class GuidTest : public PlayerWorld {};

TEST_F(GuidTest, TheGuidRulesAsOneTable)
{
    enum Op { kGlobal, kLocal, kReserve, kUseNew };
    struct Case {
        const char* what;
        int slot;
        // The number above the slot bits: a shared GUID is the counter shifted left by six, with
        // the slot in its low six bits, so counter 2 on slot 3 gives 128 + 3.
        int32_t counter;       // shared counter before
        uint32_t forced;       // gForcedGuid before
        int multiplayer;
        Op op;
        uint32_t argument;     // ReserveGuids' n or usenewGUID's GUID
        uint32_t result;       // the GUID answered (usenewGUID: unused)
        int32_t counterAfter;
        // After a forced GUID is handed out, the next forced one is 64 higher: the same slot, one
        // counter step on. 0x1C5 is counter 7 on slot 5, so 0x205 is counter 8, and the shared
        // counter must be at least 9 to stay clear of both.
        uint32_t forcedAfter;
    };
    const Case cases[] = {
        {"first shared GUID of slot 3", 3, 1, 0, 0, kGlobal, 0, 64 + 3, 2, 0},
        {"second shared GUID of slot 3", 3, 2, 0, 0, kGlobal, 0, 128 + 3, 3, 0},
        {"forced 0x1C5 on slot 5 raises 7 to 9", 5, 7, 0x1C5, 1, kGlobal, 0, 0x1C5, 9, 0x205},
        {"forced 0x1C5 leaves a higher counter", 5, 12, 0x1C5, 1, kGlobal, 0, 0x1C5, 12, 0x205},
        {"reserve 2 in multiplayer on slot 3", 3, 10, 0, 1, kReserve, 2, 643, 12, 0},
        {"reserve 2 in single player", 3, 10, 0, 0, kReserve, 2, 0, 10, 0},
        {"usenewGUID 0x280 raises 5 to 11", 0, 5, 0, 1, kUseNew, 0x280, 0, 11, 0},
        {"usenewGUID 0x280 leaves 20", 0, 20, 0, 1, kUseNew, 0x280, 0, 20, 0},
        {"usenewGUID of a local GUID changes nothing", 5, 5, 0, 1, kUseNew, 0x80000005, 0, 5, 0},
    };
    for (const Case& c : cases) {
        Player* p = gPlayers[c.slot];
        // Rows share slots and globals, so each one sets its whole starting state; otherwise the
        // 0x205 left by a forced row would leak into the next.
        p->m_sharedGuidCounter = c.counter;
        gForcedGuid = c.forced;
        gIsMultiplayer = c.multiplayer;
        uint32_t got = 0;
        switch (c.op) {
        case kGlobal:
            got = p->NewGlobalGuid();
            break;
        case kLocal:
            got = p->NewLocalGuid();
            break;
        case kReserve:
            got = p->ReserveGuids(int(c.argument));
            break;
        case kUseNew:
            p->usenewGUID(c.argument);
            break;
        }
        // usenewGUID has no answer to compare; its effect shows only in the counter, which 0x280
        // (counter 10, slot 0) lifts to 11 unless it is already higher.
        if (c.op != kUseNew) {
            EXPECT_EQ(got, c.result) << c.what;
        }
        EXPECT_EQ(p->m_sharedGuidCounter, c.counterAfter) << c.what;
        EXPECT_EQ(gForcedGuid, c.forcedAfter) << c.what;
    }
}

TEST_F(GuidTest, LocalGuidsHaveBitThirtyOneAndNoLookup)
{
    Player* p = gPlayers[6];
    EXPECT_EQ(p->NewLocalGuid(), 0x80000000u + 6);
    EXPECT_EQ(p->NewLocalGuid(), 0x80000040u + 6);
    EXPECT_EQ(p->m_sharedGuidCounter, 1);
    // Moves the shared counter off 1, so that the check after Deactivate can tell a reset from a
    // counter that never moved.
    p->NewGlobalGuid();
    p->Deactivate();
    EXPECT_EQ(p->m_sharedGuidCounter, 1);
    // The local counter's start value, which shifted left by six is 0x80000000: bit 31 comes from
    // the counter itself.
    EXPECT_EQ(p->m_localGuidCounter, 0x2000000);
    EXPECT_EQ(p->NewLocalGuid(), 0x80000000u + 6);
}

TEST_F(GuidTest, ForcedGuidsAdvanceThroughACommandsReservation)
{
    gIsMultiplayer = 1;
    Player* p = gPlayers[3];
    p->m_sharedGuidCounter = 10;
    uint32_t first = p->ReserveGuids(2);
    gForcedGuid = first;
    EXPECT_EQ(p->NewGlobalGuid(), first);
    EXPECT_EQ(p->NewGlobalGuid(), first + 64);
    // With the forced GUID still set, the next call would answer counter 12 instead of drawing
    // from the shared counter.
    gForcedGuid = 0;
    // The counter passed both (and, by the rule, the next forced one too): counter 13.
    EXPECT_EQ(p->m_sharedGuidCounter, 13);
    EXPECT_EQ(p->NewGlobalGuid(), (13u << 6) | 3);
}

TEST_F(GuidTest, AGuidStillHeldIsTakenBackFromItsHolder)
{
    Player* p = gPlayers[2];
    WorldObject* holder = Placed(p, 23, kUnitFlags, Vec3{5000, 0, 5000});
    ASSERT_EQ(holder->m_guid, 64u + 2);
    gIsMultiplayer = 1;
    // Forces the very GUID the holder has, so the call must strip the holder before handing it
    // out.
    gForcedGuid = 64 + 2;
    EXPECT_EQ(p->NewGlobalGuid(), 64u + 2);
    EXPECT_EQ(holder->m_guid, 0u);
    EXPECT_EQ(holder->m_hitPoints, 0);
    EXPECT_EQ(p->FindObject(64 + 2), nullptr);
    EXPECT_EQ(BankSlot(kTypeHeavyTank)->m_next, holder);   // back on its free list
}

TEST_F(GuidTest, FindObjectByGuidLooksInTheOwnersLists)
{
    WorldObject* unit = Placed(gPlayers[4], 22, kUnitFlags, Vec3{9000, 0, 9000});
    EXPECT_EQ(FindObjectByGuid(unit->m_guid), unit);
    EXPECT_EQ(FindObjectByGuid(0x4A), nullptr);         // slot 10
    EXPECT_EQ(FindObjectByGuid(0x40 | 63), nullptr);    // slot 63
    // Adding 64 keeps slot 4 but steps the counter, so the player is found and the search of its
    // objects comes up empty.
    EXPECT_EQ(FindObjectByGuid(unit->m_guid + 64), nullptr);
    delete gPlayers[4];
    gPlayers[4] = nullptr;
    EXPECT_EQ(FindObjectByGuid(unit->m_guid), nullptr);   // a slot without a player
    // Deleted last, because the lookup above still reads its GUID.
    delete unit;
}

}  // namespace
