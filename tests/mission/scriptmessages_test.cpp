// The actions addressed to players: messages, banners, sounds, score rows, weapon refills
// and debug texts, for the local player, another machine's player and everyone, with what
// each sends in a network game.
#include "actionfixture.h"

#include "mission/scriptmessages.h"
#include "mission/scripttext.h"
#include "player/headsup.h"
#include "render/graphicsoptions.h"
#include "ui/charset.h"
#include "ui/text.h"
#include "weapons/weapon.h"
#include "world/objects/weaponrecord.h"

#include <cstring>

namespace {

using Sends = std::vector<std::pair<int, int>>;

// A weapon in a Wraith slot with a record to say its full load; it never fires.
class LoadedWeapon : public Weapon {
public:
    LoadedWeapon(WeaponRecord* record, int32_t ammunition) : Weapon(nullptr, record, 0, nullptr)
    {
        // The current load, set after the base constructor has run; the full load to refill to
        // stays in the record.
        m_ammunition = ammunition;
    }
    int Fire(const Matrix34&) override { return 0; }
    int FireAngles(uint16_t, uint16_t, uint16_t, const Matrix34&) override { return 0; }
    void Launch(const Vec3&, const Matrix34&, uint16_t, uint16_t, uint16_t) override {}
};

class MessageActionTest : public ActionWorld {
protected:
    void SetUp() override
    {
        ActionWorld::SetUp();
        // Slot 3 stays out of play, and the tests use it as the absent player.
        for (int slot : {1, 2}) {
            Human(slot)->m_inGame = 1;
            Human(slot)->Activate();
        }
        gPlayers[8]->Activate();
    }
    // The texts waiting on message line 1.
    static std::vector<std::string> LineOne()
    {
        std::vector<std::string> out;
        // The line is a ring: reading starts at the head and wraps, so with the head on the last
        // slot the second text comes from slot 0.
        for (int i = 0; i < gHudMessages->m_count[1]; ++i)
            out.emplace_back(gHudMessages->m_queued[1][(gHudMessages->m_head[1] + i) % kHudMessageSlots]);
        return out;
    }
    // A negative end tick marks a banner without a time limit, given back as -1; otherwise this is
    // the length in ticks, whatever the clock says now.
    int32_t BannerTicks() const { return gBannerEndTick < 0 ? -1 : gBannerEndTick - gBannerStartTick; }
};

TEST_F(MessageActionTest, EachKeywordReadsItsOperands)
{
    struct Case {
        const char* text;
        const std::type_info& type;
    };
    AddIntVariable("wave", 2);
    const Case cases[] = {
        {"PLAY_MESSAGE {hello}", typeid(PlayMessageAction)},
        {"PLAY_MESSAGE 1 {hello } & wave {}", typeid(PlayMessageAction)},
        {"SHOW_BILLBOARD {hello}", typeid(ShowBillboardAction)},
        {"SHOW_BILLBOARD 2 {hello} -1", typeid(ShowBillboardAction)},
        {"PLAY_SOUND S042", typeid(PlaySoundAction)},
        {"PLAY_SOUND 1 s042", typeid(PlaySoundAction)},
        {"HUD_DISPLAY 3 0 {row}", typeid(HudDisplayAction)},
        {"REFRESH_WEAPONS 0", typeid(RefreshWeaponsAction)},
        {"PRINT_ERROR {seen}", typeid(PrintErrorAction)},
    };
    for (const Case& c : cases) {
        ScriptAction* a = Compiled(c.text);
        ASSERT_NE(a, nullptr) << c.text;
        // The pointer is followed so that typeid gives the class made at run time; typeid of the
        // pointer would be the same for each case.
        EXPECT_EQ(typeid(*a), c.type) << c.text;
    }
    // Four seconds apply when no number follows the text; a -1 that is written out is kept.
    EXPECT_EQ(static_cast<ShowBillboardAction*>(Compiled("SHOW_BILLBOARD {hi}"))->m_seconds, 4);
    EXPECT_EQ(static_cast<ShowBillboardAction*>(Compiled("SHOW_BILLBOARD {hi} -1"))->m_seconds, -1);
    // The digits are read as decimal despite the leading zero: 42, where octal would give 34.
    EXPECT_EQ(static_cast<PlaySoundAction*>(Compiled("PLAY_SOUND S042"))->m_soundId, 42);

    const char* bad[] = {
        "PLAY_MESSAGE 0",       "PLAY_MESSAGE 12 {x}",  "SHOW_BILLBOARD 0 hello", "PLAY_SOUND S999",
        "PLAY_SOUND 0 {x}",     "HUD_DISPLAY 3 {row}",  "HUD_DISPLAY {row} 0",    "REFRESH_WEAPONS {x}",
        "PRINT_ERROR 5",        "HUD_DISPLAY 1 0 row",
    };
    for (const char* text : bad) {
        // A refused line still yields an object, an EmptyStatement, so the refusal shows in its
        // class and in gScriptError rather than as null.
        ScriptAction* s = Parse(text);
        EXPECT_EQ(typeid(*s), typeid(EmptyStatement)) << text;
        EXPECT_EQ(gScriptError, 1) << text;
    }
}

TEST_F(MessageActionTest, AMessageShowsForTheLocalPlayerWhileItsWraithLives)
{
    EXPECT_EQ(Act("PLAY_MESSAGE {Reinforcements inbound}"), 1);
    AddIntVariable("wave", 2);
    EXPECT_EQ(Act("PLAY_MESSAGE 0 {Wave } & wave {}"), 1);
    EXPECT_EQ(LineOne(), (std::vector<std::string>{"Reinforcements inbound", "Wave 2"}));
    // Another player's message in single player goes nowhere.
    EXPECT_EQ(Act("PLAY_MESSAGE 1 {not yours}"), 1);
    EXPECT_EQ(LineOne().size(), 2u);
    // The line refuses a text of 128 characters; 127 show.
    gHudMessages->Reset();
    // 127 characters and the closing zero fill 128 bytes. The action returns 1 for the longer text
    // too, so just the queue shows that it was refused.
    EXPECT_EQ(Act("PLAY_MESSAGE {" + std::string(128, 'm') + "}"), 1);
    EXPECT_TRUE(LineOne().empty());
    EXPECT_EQ(Act("PLAY_MESSAGE {" + std::string(127, 'm') + "}"), 1);
    EXPECT_EQ(LineOne().size(), 1u);
    // A dead Wraith sees nothing; the action still did what it could.
    gHudMessages->Reset();
    wraith->m_hitPoints = 0;
    EXPECT_EQ(Act("PLAY_MESSAGE {too late}"), 1);
    EXPECT_TRUE(LineOne().empty());
    // A player not in play: 0.
    EXPECT_EQ(Act("PLAY_MESSAGE 3 {nobody}"), 0);
}

TEST_F(MessageActionTest, ABannerShowsForItsSecondsOrUntilTheNext)
{
    EXPECT_EQ(Act("SHOW_BILLBOARD {Hold the west gate}"), 1);
    EXPECT_STREQ(gBannerText, "HOLD THE WEST GATE") << "the default font has capitals only";
    EXPECT_EQ(BannerTicks(), 125) << "4 seconds";
    EXPECT_EQ(gLastBillboardTime, 4);
    EXPECT_EQ(Act("SHOW_BILLBOARD 0 {forever} -1"), 1);
    EXPECT_EQ(BannerTicks(), -1);
    EXPECT_EQ(gLastBillboardTime, -1);
    EXPECT_EQ(Act("SHOW_BILLBOARD {ten} 10"), 1);
    EXPECT_EQ(BannerTicks(), 312);
    // Another player's banner leaves the local one and the replay time alone.
    EXPECT_EQ(Act("SHOW_BILLBOARD 1 {yours} 3"), 1);
    EXPECT_STREQ(gBannerText, "TEN");
    EXPECT_EQ(gLastBillboardTime, 10);
}

TEST_F(MessageActionTest, ABannersTextIsBrokenOnceIntoTheBannersRowsForTheDisplayMode)
{
    CharSet font;
    font.BuildBuiltin();
    CharSet* before = gDefaultFont;
    // Rows are broken while the action is compiled, so the font to measure with has to be in place
    // before that.
    gDefaultFont = &font;
    const std::string words = "Raiders are crossing the river by the old mill and the west gate must hold until the "
                              "reinforcements come in from the south";
    auto* a = static_cast<ShowBillboardAction*>(Compiled("SHOW_BILLBOARD {" + words + "}"));
    // Put back before the ASSERT, which can leave the function and would otherwise leave the
    // global pointing at a font that no longer exists.
    gDefaultFont = before;
    ASSERT_NE(a, nullptr);
    HudLayoutRect place = HudRectForMode(28, gDisplayResolution);
    // Both edges belong to the rectangle: left 10 and right 19 make a width of 10, hence the + 1.
    int32_t width = place.right - place.left + 1;
    std::string shown = a->m_pText->m_pText;
    EXPECT_NE(shown.find('\n'), std::string::npos);
    size_t start = 0;
    // Each row between line breaks is measured with the font used for breaking. The <= lets a
    // break at the very end still give its empty last row.
    while (start <= shown.size()) {
        size_t end = shown.find('\n', start);
        std::string row = shown.substr(start, end == std::string::npos ? std::string::npos : end - start);
        int32_t w = 0, h = 0;
        font.MeasureText(row.c_str(), &w, &h);
        EXPECT_LE(w, width) << row;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    // In a network game every machine shows the text as sent.
    NetworkOn();
    // The network is on before compiling, since that is when the text is either broken or left
    // whole.
    auto* sent = static_cast<ShowBillboardAction*>(Compiled("SHOW_BILLBOARD {" + words + "}"));
    EXPECT_EQ(std::string(sent->m_pText->m_pText), words);
}

TEST_F(MessageActionTest, ASoundPlaysForTheLocalPlayerAndIsKeptForTheReplay)
{
    EXPECT_EQ(Act("PLAY_SOUND S042"), 1);
    EXPECT_EQ(sound.PlayedIds(), std::vector<int>{42});
    EXPECT_EQ(gSoundMan->m_nBroadcastSound, 42);
    sound.ClearLog();
    wraith->m_hitPoints = 0;
    EXPECT_EQ(Act("PLAY_SOUND 0 S043"), 1);
    EXPECT_TRUE(sound.PlayedIds().empty());
    EXPECT_EQ(gSoundMan->m_nBroadcastSound, 43) << "kept even when not heard";
    // An absent player differs from a dead Wraith: the result is 0 and the kept sound stays 43.
    EXPECT_EQ(Act("PLAY_SOUND 3 S044"), 0);
    EXPECT_EQ(gSoundMan->m_nBroadcastSound, 43);
}

TEST_F(MessageActionTest, ScoreRowsForTheHumanSlotsOnly)
{
    AddIntVariable("kills", 7);
    EXPECT_EQ(Act("HUD_DISPLAY 2 1 {Kills: } & kills {}"), 1);
    EXPECT_EQ(gScoreList.GetRowSlot(2), 1);
    EXPECT_STREQ(gScoreList.m_texts[2], "Kills: 7");
    EXPECT_EQ(gScoreList.GetRowSlot(0), -1) << "the first row set empties the others";
    // The Imperium's slot changes nothing; a row outside 0-7 is refused.
    EXPECT_EQ(Act("HUD_DISPLAY 3 4 {imperium}"), 1);
    EXPECT_EQ(gScoreList.GetRowSlot(3), -1);
    // The row comes from a variable, so its value is known when the action runs: 8 is one past the
    // last row and gives 0 then, not a refusal of the line.
    AddIntVariable("row", 8);
    EXPECT_EQ(Act("HUD_DISPLAY row 0 {past}"), 0);
    EXPECT_EQ(Act("HUD_DISPLAY -1 0 {before}"), 0);
    EXPECT_EQ(Act("HUD_DISPLAY 2 3 {absent}"), 0);
    EXPECT_STREQ(gScoreList.m_texts[2], "Kills: 7");
}

TEST_F(MessageActionTest, RefreshingFillsUpToTheFullLoadAndKeepsMore)
{
    WeaponRecord limited, unlimited;
    limited.m_ammunition = 40;
    unlimited.m_ammunition = -1;
    // 3 is raised to 40, 90 is over the full load and stays, and -1 in both record and weapon is
    // left at -1.
    LoadedWeapon low(&limited, 3), high(&limited, 90), endless(&unlimited, -1);
    wraith->m_pWeapons[1] = &low;
    wraith->m_pWeapons[2] = &high;
    wraith->m_pWeapons[3] = &endless;
    EXPECT_EQ(Act("REFRESH_WEAPONS 0"), 1);
    EXPECT_EQ(low.m_ammunition, 40);
    EXPECT_EQ(high.m_ammunition, 90);
    EXPECT_EQ(endless.m_ammunition, -1);
    low.m_ammunition = 0;
    wraith->m_hitPoints = 0;
    EXPECT_EQ(Act("REFRESH_WEAPONS 0"), 0);
    EXPECT_EQ(low.m_ammunition, 0);
    EXPECT_EQ(Act("REFRESH_WEAPONS 1"), 0) << "no Wraith";
    // The weapons live on this stack, so the Wraith must let go of them before the test returns.
    for (int slot : {1, 2, 3})
        wraith->m_pWeapons[slot] = nullptr;
}

TEST_F(MessageActionTest, ADebugTextIsMadeAndGoesNowhereElse)
{
    AddIntVariable("n", 3);
    EXPECT_EQ(Act("PRINT_ERROR {step } & n {}"), 1);
    EXPECT_TRUE(LineOne().empty());
    // A text whose number cannot be had fails.
    auto* items = static_cast<int32_t*>(PoolAlloc(sizeof(int32_t)));
    // One item means index 4 has no number to give. Both actions then return 0 instead of showing
    // the readable part alone.
    items[0] = 1;
    AddIntListVariable("list", 1, items);
    EXPECT_EQ(Act("PRINT_ERROR {item } & list [ 4 ] {}"), 0);
    EXPECT_EQ(Act("PLAY_MESSAGE {item } & list [ 4 ] {}"), 0);
}

TEST_F(MessageActionTest, InANetworkGameTheHostSendsWhatOtherMachinesShow)
{
    NetworkOn();
    // REFRESH_WEAPONS 1 gives 0 without a Wraith, so player 1 needs one for the table's row to
    // return 1.
    GiveWraith(Human(1), 100);
    struct Case {
        const char* text;
        // Pairs of message type and addressee, where -1 is everyone: 3 for messages, 4 for
        // banners, 5 for sounds and 12 for refills. The list is empty when the host itself is
        // addressed.
        Sends sent;
        std::vector<std::string> shown;   // on this machine's line 1
        std::vector<int> played;
    };
    const Case cases[] = {
        {"PLAY_MESSAGE {all}", {{3, -1}}, {"all"}, {}},
        {"PLAY_MESSAGE 0 {host}", {}, {"host"}, {}},
        {"PLAY_MESSAGE 1 {one}", {{3, 1}}, {}, {}},
        {"SHOW_BILLBOARD {all} 5", {{4, -1}}, {}, {}},
        {"SHOW_BILLBOARD 1 {one} 5", {{4, 1}}, {}, {}},
        {"SHOW_BILLBOARD 0 {host} 5", {}, {}, {}},
        {"PLAY_SOUND S042", {{5, -1}}, {}, {42}},
        {"PLAY_SOUND 1 S042", {{5, 1}}, {}, {}},
        {"PLAY_SOUND 0 S043", {}, {}, {43}},
        {"REFRESH_WEAPONS 1", {{12, 1}}, {}, {}},
        {"REFRESH_WEAPONS 0", {}, {}, {}},
        {"PRINT_ERROR {x}", {}, {}, {}},
    };
    for (const Case& c : cases) {
        ForgetTold();
        // Called for its effect, with the result dropped: sends from before this case must not be
        // in the list compared below.
        Sent();
        EXPECT_EQ(Act(c.text), 1) << c.text;
        EXPECT_EQ(Sent(), c.sent) << c.text;
        EXPECT_EQ(LineOne(), c.shown) << c.text;
        EXPECT_EQ(sound.PlayedIds(), c.played) << c.text;
    }
    // The banner for everyone shows here too; the seconds travel with it.
    EXPECT_EQ(Act("SHOW_BILLBOARD {Everyone} 7"), 1);
    ASSERT_NE(LastSent(), nullptr);
    EXPECT_EQ(LastSent()->value, 7);
    EXPECT_STREQ(gBannerText, "Everyone") << "as sent: not broken or changed in a network game";
    // Multiplied first: 7000 / 32 gives 218, while 7 times the rounded 31 would give 217.
    EXPECT_EQ(BannerTicks(), 7 * 1000 / 32);
    // Without the network game object nothing is sent and the banner for everyone is not shown.
    gNetGame = nullptr;
    // Cleared so that an empty text proves the banner was not shown; Everyone would otherwise
    // still be there. The action returns 1 all the same.
    ClearBanner();
    EXPECT_EQ(Act("SHOW_BILLBOARD {nobody}"), 1);
    EXPECT_EQ(gBannerText[0], '\0');
    gNetGame = m_net.get();
    delete Human(1)->m_pWraith;
    Human(1)->m_pWraith = nullptr;
}

}  // namespace
