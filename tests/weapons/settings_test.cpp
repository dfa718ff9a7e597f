// The effect settings language over texts in memory: tokens, comments, blanks and line ends,
// the two passes and the tables they size, SET with symbols and numbers, every message with
// its file and line; the SHAPE, FLASH and MULTI blocks with their edge cases and the guards
// against what a file may hold; and the content kit's writer read back by the reader.
#include "settingsfixture.h"

#include "content/stgwriter.h"
#include "weapons/effectshape.h"
#include "weapons/flashdecl.h"
#include "weapons/multifx.h"

#include <cctype>
#include <string>
#include <vector>

namespace {

// Feeds settings texts held in memory to the reader and compares the messages it gives and the
// shape, flash and multi tables it fills with what is expected. Within one test the tables outlive
// a single read, so a later text can refer to shapes and flashes of an earlier one, and several
// checks depend on that order. The texts put their line breaks with care, since the line numbers
// in the messages are compared too. Two tests of the writer at the end run without the fixture:
// they turn numbers into text and back, and try blocks that the writer must turn away.
class SettingsTest : public SettingsFixture {};

TEST_F(SettingsTest, EveryFaultIsReportedWithTheFileAndTheLineAndReadingGoesOn)
{
    struct Case {
        const char* what;
        std::string text;
        // The complete list in the order given, so a message too many, one missing or two swapped
        // all fail the case. A fault that both passes meet stands here twice.
        std::vector<std::string> messages;
    };
    // With 100 characters against a limit of 79, the last 21 must vanish and not come back as a
    // second token. That is why the case expects two unknown commands after the cut: one for the
    // shortened token and one for END.
    const std::string longToken(100, 'Q');
    // The text with a NUL in it is built with its length of 9, as a string made from the bare
    // literal would end at the NUL and lose the E. Cases may all call their shape S: a file that
    // declares shapes starts a new table, so no duplicate is reported between cases.
    const Case cases[] = {
        {"tokens only", "HELLO WORLD\nAGAIN",
         {"Error: Unknown command in settings file test.stg, line 1\n",
          "Error: Unknown command in settings file test.stg, line 1\n",
          "Error: Unknown command in settings file test.stg, line 2\n"}},
        {"a comment runs to the end of its line, across CR LF", "# BEGIN SHAPE X\r\n  # more\r\nBOGUS\r\n",
         {"Error: Unknown command in settings file test.stg, line 3\n"}},
        {"tab, form feed and vertical tab are blanks; NUL too", std::string("A\tB\fC\vD\0E", 9),
         {"Error: Unknown command in settings file test.stg, line 1\n",
          "Error: Unknown command in settings file test.stg, line 1\n",
          "Error: Unknown command in settings file test.stg, line 1\n",
          "Error: Unknown command in settings file test.stg, line 1\n",
          "Error: Unknown command in settings file test.stg, line 1\n"}},
        {"BEGIN at the end: both passes say so", "\n\nBEGIN",
         {"Error: Unknown block name in settings file test.stg, line 3\n",
          "Error: Unknown block name in settings file test.stg, line 3\n"}},
        {"an unknown block kind; its END is then a command", "BEGIN PUFF X\nEND\n",
         {"Unknown block type specifier (PUFF) in settings file test.stg, line 1\n",
          "Error: Unknown command in settings file test.stg, line 2\n"}},
        {"the end of the file inside a block", "BEGIN SHAPE S\nSET NUMPOLYS 2\n",
         {"Unexpect end of file in the middle of a block in settings file test.stg line 2\n"}},
        {"SET at the very end without its value", "# header\nBEGIN SHAPE S\nSET NUMPOLYS",
         {"Error: missing argument in SET command in settings file test.stg, line 3\n",
          "Unexpect end of file in the middle of a block in settings file test.stg line 3\n"}},
        {"a variable the block does not have, on a CR LF line", "BEGIN SHAPE S\r\nSET NUMPOLYS 3\r\nSET SIZE 2\r\nEND\r\n",
         {"Error: unknown variable in SET command in settings file test.stg, line 3\n"}},
        {"a value that is no number; NUMPOLYS is then held to 1", "BEGIN SHAPE S\nSET NUMPOLYS MANY\nEND",
         {"Error: Unknown symbol 'MANY' in settings file test.stg, line 2\n",
          "Error: NUMPOLYS 0 held to 1 in settings file test.stg, line 2\n"}},
        {"a byte above 127 makes no number", "BEGIN SHAPE S\nSET NUMPOLYS 4\xE9\nEND",
         {"Error: Unknown symbol '4?' in settings file test.stg, line 2\n",
          "Error: NUMPOLYS 0 held to 1 in settings file test.stg, line 2\n"}},
        {"a token longer than its buffer is cut and the rest passed over", longToken + " END",
         {"Error: token longer than 79 characters cut to '" + std::string(79, 'Q') +
              "' in settings file test.stg, line 1\n",
          "Error: Unknown command in settings file test.stg, line 1\n",
          "Error: Unknown command in settings file test.stg, line 1\n"}},
        {"a SHAPE line's later tokens hold 19", "BEGIN SHAPE S\nTEXTURE ABCDEFGHIJKLMNOPQRSTUVWXYZ\nEND",
         {"Error: token longer than 19 characters cut to 'ABCDEFGHIJKLMNOPQRS' in settings file test.stg, line 2\n",
          "Unexpected TEXTURE command in settings file test.stg line 2.\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The message list is emptied at the start of a read, so a case is judged by its own
        // messages even though the tables still hold what the case before it left.
        EXPECT_EQ(Read(c.text), c.messages);
    }
}

TEST_F(SettingsTest, TokensAreUpperCasedAndAHashInsideATokenIsPartOfIt)
{
    // The text is in lower case and the lookups below are in upper case, since tokens are stored
    // upper-cased. The # in s#1 follows a character of the token and stays in the name, while the
    // # after the blank opens a comment that hides "six".
    EXPECT_TRUE(Read("begin shape s#1\nset numpolys 6 # six\nend\nbegin flash glow\nstatic_shape S#1\nend").empty())
        << Joined(m_messages);
    ASSERT_EQ(ShapeCount(), 1);
    EXPECT_EQ(GetShape(0)->m_polygonCount, 6);
    EXPECT_EQ(FindShapeIndex("S#1"), 0);
    ASSERT_EQ(FlashCount(), 1);
    EXPECT_EQ(FindFlashIndex("GLOW"), 0);
}

TEST_F(SettingsTest, ASymbolBeatsTheNumberOfTheSameTextAndNumbersAreDecimal)
{
    // The symbol named 5 is given the value 7 so that the result tells which way was taken: 7
    // means the symbol table answered, 5 would mean the text was read as a number.
    const SettingsSymbol symbols[] = {{"5", 7.0f}, {"ART", 3.0f}};
    EXPECT_EQ(GetSettingsValue("5", symbols, 2), 7.0f);
    EXPECT_EQ(GetSettingsValue("ART", symbols, 2), 3.0f);
    EXPECT_EQ(GetSettingsValue("-2.5E1", symbols, 2), -25.0f);
    EXPECT_EQ(GetSettingsValue("12ABC", symbols, 2), 12.0f);   // the number at the token's start
    EXPECT_TRUE(m_messages.empty());
    // No hexadecimal, no infinities, nothing too large for a float.
    for (const char* token : {"0X10", "INF", "1E40", "."})
        EXPECT_EQ(GetSettingsValue(token, symbols, 2), 0.0f) << token;
    // Four tokens give 0 but three messages: INF, 1E40 and the lone point hold no usable number
    // and are reported, while 0X10 starts with a valid 0 and passes in silence.
    EXPECT_EQ(m_messages.size(), 3u) << Joined(m_messages);   // 0X10 reads as the 0 before its X
    EXPECT_EQ(GetSettingsSymbol("5", symbols, 2), 7.0f);
    // Unlike GetSettingsValue, this lookup does not fall back to reading a number: 6 is in no
    // symbol, so the answer is 0 and not 6.
    EXPECT_EQ(GetSettingsSymbol("6", symbols, 2), 0.0f);
    // A float beyond the range of int32_t is held at the limit, because a plain cast of such a
    // value is undefined in C++. The next check shows that fractions are cut towards zero: -7.9
    // gives -7, where rounding down would give -8.
    EXPECT_EQ(SettingsInt(3.9e9f), INT32_MAX);
    EXPECT_EQ(SettingsInt(-7.9f), -7);
}

// The first pass sizes the tables; a block past them (the second pass reads tokens the first
// took for a block name) is refused, never written past the table.
TEST_F(SettingsTest, ADeclarationBeyondTheCountedTableIsRefused)
{
    // The BEGIN END inside the smoke block makes the two passes disagree: the first counts no
    // shape, yet the second still arrives at SHAPE S. The check searches the joined messages for
    // the refusal and leaves open what else the odd text reports.
    const std::vector<std::string> messages = Read("BEGIN SMOKE BASIC SET X BEGIN END BEGIN SHAPE S END");
    EXPECT_EQ(ShapeCount(), 0);
    EXPECT_EQ(ShapeTableSize(), 0);
    EXPECT_NE(Joined(messages).find("Error: SHAPE block (S) beyond the 0 the file declares in settings file test.stg, "
                                    "line 1\n"),
              std::string::npos)
        << Joined(messages);

    // A second file with shapes makes the table anew; one without keeps it.
    Read("BEGIN SHAPE A END BEGIN SHAPE B END");
    EXPECT_EQ(ShapeCount(), 2);
    Read("BEGIN FLASH F STATIC_SHAPE B END");
    EXPECT_EQ(ShapeCount(), 2);
    // B was the second shape of the file before, so its index 1 proves that the flash file neither
    // emptied nor renumbered the shape table.
    EXPECT_EQ(GetFlash(0)->m_shape, 1);
}

TEST_F(SettingsTest, ShapeBlocksKeepTheirPolygonCountTexturesAndReserve)
{
    // Five blocks for four shapes, as the last one repeats PLAIN. RING has 6 polygons, which 4
    // does not divide: that is reported, but the shape is kept and its INNER line is still taken.
    // TRIS ends on a triangle with a single vertex, which brings no message.
    const std::string text = "BEGIN SHAPE PLAIN END\n"
                             "BEGIN SHAPE RING SET NUMPOLYS 6 TORUS 1 2 TEXTURE fire INNER 1 2 3 4 END\n"
                             "BEGIN SHAPE BALL SET NUMPOLYS 9 USE_SECRET_STASH SPHERE TEXTURE smoke END\n"
                             "BEGIN SHAPE TRIS SET NUMPOLYS 2 TRI GSHADE VERT 0 0 0 VERT 1 0 0 VERT 0 1 0 COLOR 1 1 1 1\n"
                             "  TRI GSHADE VERT 0 0 0 TEXTURE fire END\n"
                             "BEGIN SHAPE PLAIN SET NUMPOLYS 40 END\n";
    const std::vector<std::string> messages = Read(text);
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "Error: Torus must have numpolys evenly divisible by 4\nin settings file test.stg, line 2\n",
                            "Duplicate EFFECT declaration (PLAIN) in setting file test.stg, line 6\n"}));
    ASSERT_EQ(ShapeCount(), 4);
    // Without a SET the polygon count is 1. The repeated block asks for 40, so a count of 1 here
    // also shows that the first declaration wins.
    const EffectShapeReader* plain = GetShape(FindShapeIndex("PLAIN"));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->m_polygonCount, 1);   // the duplicate changed nothing
    EXPECT_EQ(plain->m_pPolygons[0].flags, 0u);
    EXPECT_EQ(plain->m_useReserve, 0);

    // The torus is two bands of three, both textured; the sphere a cap of 3 and a band of 6.
    const EffectShapeReader* ring = GetShape(FindShapeIndex("RING"));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(ring->m_pPolygons[i].flags, kFlashPolygonTextured) << i;
    const EffectShapeReader* ball = GetShape(FindShapeIndex("BALL"));
    EXPECT_EQ(ball->m_useReserve, 1);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(ball->m_pPolygons[i].flags, kFlashPolygonTextured) << i;
    // A triangle list's texture marks all of its polygons; the texture names are kept
    // in order, their handles 0.
    const EffectShapeReader* tris = GetShape(FindShapeIndex("TRIS"));
    EXPECT_EQ(tris->m_pPolygons[1].flags, kFlashPolygonTextured);
    // Three TEXTURE lines leave two names, because fire is used by both RING and TRIS and is
    // stored once. The order is that of first use: FIRE from RING, then SMOKE from BALL.
    ASSERT_EQ(EffectTextureCount(), 2);
    EXPECT_STREQ(EffectTextureName(0), "FIRE");
    EXPECT_STREQ(EffectTextureName(1), "SMOKE");
    EXPECT_EQ(EffectTextureHandle(1), 0u);
    // The four shapes have the indices 0 to 3, so 4 is the first index past the end and must give
    // null instead of a record.
    EXPECT_EQ(GetShape(4), nullptr);
}

TEST_F(SettingsTest, ShapeLinesOutOfPlaceAreReportedAndNothingOverruns)
{
    struct Case {
        const char* what;
        std::string body;
        std::vector<std::string> messages;
        // The count the shape is left with after the faults. It is 1 where the body sets none, and
        // otherwise the value after it was held to the range 1 to 500.
        int32_t polygons;
    };
    const Case cases[] = {
        {"a line that needs a command before any", "VERT 1 2 3 CENTER 1 2 3 4",
         {"Unexpected VERT command in settings file test.stg line 1.\n",
          "Unexpected CENTER command in settings file test.stg line 1.\n"},
         1},
        {"a fourth vertex, a triangle past the count, a ring of a triangle list",
         "TRI GSHADE VERT 0 0 0 VERT 0 0 0 VERT 0 0 0 VERT 0 0 0 TRI GSHADE COLOR 1 1 1 1 OUTER 1 1 1 1",
         {"Unexpected VERT command in settings file test.stg line 1.\n",
          "Unexpected COLOR command in settings file test.stg line 1.\n",
          "Unexpected OUTER command in settings file test.stg line 1.\n"},
         1},
        {"a triangle type other than GSHADE", "TRI FLAT", {"Unknown Triangle type (FLAT) in settings file test.stg line 1.\n"}, 1},
        {"NUMPOLYS after the command: the command covers none of the new ones", "SPRITE SET NUMPOLYS 3 TEXTURE x",
         {"Unexpected TEXTURE command in settings file test.stg line 1.\n"},
         3},
        {"NUMPOLYS held to the pool", "SET NUMPOLYS 501", {"Error: NUMPOLYS 501 held to 500 in settings file test.stg, line 1\n"}, 500},
        {"NUMPOLYS below 1", "SET NUMPOLYS -5", {"Error: NUMPOLYS -5 held to 1 in settings file test.stg, line 1\n"}, 1},
        {"a sphere of a count not divisible by 3", "SET NUMPOLYS 4 SPHERE",
         {"Error: Sphere must have numpolys evenly divisible by 3\nin settings file test.stg, line 1\n"},
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Read("BEGIN SHAPE S " + c.body + " END"), c.messages);
        ASSERT_NE(GetShape(0), nullptr);
        EXPECT_EQ(GetShape(0)->m_polygonCount, c.polygons);
    }

    // The 33rd texture name and those after it are refused (X, named above, was the first).
    std::string many = "BEGIN SHAPE S SPRITE";
    // X came from the SPRITE case above: its TEXTURE line was refused, yet the name took a place
    // that later reads do not free. T0 to T30 then fill places 2 to 32, and T31 and T32 are turned
    // away. Dropping or renaming that case would shift which names are refused here.
    for (int i = 0; i < 33; ++i)
        many += " TEXTURE T" + std::to_string(i);
    EXPECT_EQ(Read(many + " END"),
              (std::vector<std::string>{"Error: more than 32 texture names (T31) in settings file test.stg line 1\n",
                                        "Error: more than 32 texture names (T32) in settings file test.stg line 1\n"}));
    EXPECT_EQ(EffectTextureCount(), 32);
}

TEST_F(SettingsTest, FlashDeclarationsTakeTheirDefaultsKeywordsAndVariables)
{
    const std::string text = "BEGIN SHAPE S END\n"
                             "BEGIN FLASH BARE END\n"
                             "BEGIN FLASH HALF SET ATTACK 10 SET ALPHA 0.5 SET DECAY 4 END\n"
                             "BEGIN FLASH EARLY SET ROTATIONSPEED 30 ROTATING_SHAPE S SET ROTATIONSPEED 40 END\n"
                             "BEGIN FLASH MOVER MOVE 1 2 3 GRAVITY 0 -1 0 PULSE_SIZE 5 2.7 PULSE_ALPHA 0.2 1 END\n"
                             "BEGIN FLASH WAVE SHOCKWAVE_SHAPE S GROUND_ALIGNED POSITION 0 10 0 RANDOMIZE_SPIN 2 BOGUS END\n";
    const std::vector<std::string> messages = Read(text);
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "Warning: Rotation speed specified for nonrotating object\nin setting file test.stg, line 4\n",
                            "Warning: Rotation speed specified for for nonrotating object\nin setting file test.stg, line 6\n",
                            "Unknown token BOGUS in settings file test.stg line 6\n"}));
    const FlashReader* bare = GetFlash(FindFlashIndex("BARE"));
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->m_shapeKind, kFlashStaticShape);
    EXPECT_EQ(bare->m_shape, 0);
    EXPECT_EQ(bare->m_startHeight, 800.0f);
    EXPECT_EQ(bare->m_startWidth, 800.0f);
    EXPECT_EQ(bare->m_alpha, 1.0f);
    EXPECT_EQ(bare->m_attack + bare->m_sustain + bare->m_decay, 0);
    // ATTACK and DECAY are 0 here, so there is no span to divide by; the rates become the whole
    // alpha in one step, 1 up and 1 down.
    EXPECT_EQ(bare->m_attackRate, 1.0f);
    EXPECT_EQ(bare->m_decayRate, -1.0f);

    const FlashReader* half = GetFlash(FindFlashIndex("HALF"));
    // The rates are alpha over duration: 0.5 / 10 = 0.05 for the attack and -0.5 / 4 = -0.125 for
    // the decay, negative because the flash fades.
    EXPECT_FLOAT_EQ(half->m_attackRate, 0.05f);
    EXPECT_FLOAT_EQ(half->m_decayRate, -0.125f);

    // Before the shape keyword the kind is still static; after it the rotation is kept.
    const FlashReader* early = GetFlash(FindFlashIndex("EARLY"));
    EXPECT_EQ(early->m_rotationSpeed, 40);
    // ROTATIONSPEED was set twice, but the rotating behaviour must stand in the update list once.
    ASSERT_EQ(early->m_update.count, 1);
    EXPECT_EQ(early->m_update.entries[0], kBehaviourRotate);

    // MOVE adds one update and one start behaviour, GRAVITY none; the pulses their steps.
    const FlashReader* mover = GetFlash(FindFlashIndex("MOVER"));
    // One entry from MOVE and one from each of the two pulses makes three.
    EXPECT_EQ(mover->m_update.count, 3);
    EXPECT_EQ(mover->m_update.entries[0], kBehaviourMove);
    EXPECT_EQ(mover->m_start.count, 1);
    EXPECT_EQ(mover->m_start.entries[0], kBehaviourMoveStart);
    EXPECT_EQ(mover->m_gravity.y, -1.0f);
    // The second number of PULSE_SIZE is cut to a whole number before it is used, so 2.7 counts as
    // 2 and gives 131.072, stored as 131. Kept whole, 2.7 would give 176. The alpha step below
    // remains a float: 1 x 2048 x 0.032 = 65.536.
    EXPECT_EQ(mover->m_pulseSizeStep, 131);   // trunc(2 x 2048 x 0.032)
    EXPECT_FLOAT_EQ(mover->m_pulseAlphaStep, 65.536f);

    const FlashReader* wave = GetFlash(FindFlashIndex("WAVE"));
    EXPECT_EQ(wave->m_shapeKind, kFlashShockwaveShape);
    // The start behaviours stand in the order of their keywords, ground alignment before offset.
    // RANDOMIZE_SPIN adds no third entry, as the shape does not rotate.
    EXPECT_EQ(wave->m_start.count, 2);
    EXPECT_EQ(wave->m_start.entries[0], kBehaviourGroundAlign);
    EXPECT_EQ(wave->m_start.entries[1], kBehaviourOffset);
}

TEST_F(SettingsTest, AFlashBlockTheFileCutsShortIsReportedAndWorksOutNoRates)
{
    // The text ends without END, and the rates are worked out when END is reached. The attack of
    // 10 is therefore stored, but its rate stays 0 instead of becoming 0.05.
    EXPECT_EQ(Read("BEGIN SHAPE S END\nBEGIN FLASH CUT STATIC_SHAPE S SET ATTACK 10 SET ALPHA 0.5 SET DECAY 4"),
              (std::vector<std::string>{"Unexpect end of file in the middle of a block in settings file test.stg line 2\n"}));
    const FlashReader* cut = GetFlash(FindFlashIndex("CUT"));
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->m_attack, 10);
    EXPECT_EQ(cut->m_attackRate, 0.0f);
    EXPECT_EQ(cut->m_decayRate, 0.0f);
}

TEST_F(SettingsTest, FlashNamesAndBehaviourListsAreBounded)
{
    // Twelve POSITION lines are one more than a list of 11 takes. The last is refused with a
    // message, while the block itself goes on to its END and the flash is kept.
    std::string twelve = "BEGIN FLASH BUSY";
    for (int i = 0; i < 12; ++i)
        twelve += " POSITION 0 0 0";
    twelve += " END\n";
    // The first long name has 20 characters and its block is dropped; the second has 19 and just
    // fits. An unknown shape name is reported, but NOSHAPE is still declared.
    const std::vector<std::string> messages =
        Read(twelve + "BEGIN FLASH ABCDEFGHIJKLMNOPQRST ALPHA END\nBEGIN FLASH ABCDEFGHIJKLMNOPQRS END\n"
                      "BEGIN FLASH BUSY SET ALPHA 0.1 END\nBEGIN FLASH NOSHAPE STATIC_SHAPE NONE END");
    EXPECT_EQ(messages,
              (std::vector<std::string>{
                  "Error: more than 11 behaviours in one list of a FLASH block in settings file test.stg, line 1\n",
                  "Error: FLASH name (ABCDEFGHIJKLMNOPQRST) longer than 19 characters in settings file test.stg, line 2\n",
                  "Duplicate FLASH declaration (BUSY) in setting file test.stg, line 4\n",
                  "Error: Unknown symbol 'NONE' in settings file test.stg, line 5\n"}));
    // Five blocks leave three flashes: BUSY at 0, the name of 19 characters at 1 and NOSHAPE at 2.
    // The refused name and the duplicate take no index, which the lookups below rely on.
    EXPECT_EQ(FlashCount(), 3);
    EXPECT_EQ(GetFlash(0)->m_start.count, kMaxFlashBehaviours);
    EXPECT_EQ(GetFlash(0)->m_alpha, 1.0f);   // the duplicate's body was dropped
    EXPECT_EQ(FindFlashIndex("ABCDEFGHIJKLMNOPQRS"), 1);
    // With no shape declared a flash's shape index names none.
    EXPECT_EQ(GetShape(GetFlash(2)->m_shape), nullptr);
}

TEST_F(SettingsTest, MultiListsFallBackToLowerLevelsAndReplaceTheirDuplicates)
{
    // A becomes flash 0 and B flash 1. Unlike SHAPE and FLASH, where the first declaration stands,
    // a repeated MULTI block replaces the earlier one after its message: TELEPORT 1 first names A
    // once, then B twice, and ends with two entries.
    const std::string text = "BEGIN FLASH A END BEGIN FLASH B END\n"
                             "BEGIN MULTI BOMB 0 ADD FLASH A 0 ADD MOVER B MOVER END\n"
                             "BEGIN MULTI BOMB 2 ADD DISRUPTOR B 3 END\n"
                             "BEGIN MULTI TELEPORT 1 ADD FLASH A 0 END\n"
                             "BEGIN MULTI TELEPORT 1 ADD FLASH B 0 ADD FLASH B 0 END\n"
                             "BEGIN MULTI NUKE 5 ADD FLASH A 0 END\n"
                             "BEGIN MULTI NUKE 0 ADD FLASH B 0 END\n";
    EXPECT_EQ(Read(text), (std::vector<std::string>{"Duplicate block name in settings file test.stg line 5\n",
                                                   "Invalid tech level '5' in settings file test.stg line 6\n"}));
    int32_t kind = -1, flash = -1;
    // The numbers by which the queries address the block names in the text. MINE has no block
    // there, so its count must be 0 even after looking through the lower levels.
    const int32_t bomb = 1, teleport = 2, nuke = 6, mine = 4;
    EXPECT_EQ(MultiFxCount(bomb, 0), 2);
    EXPECT_EQ(MultiFxCount(bomb, 1), 2);   // level 1 falls back to 0
    EXPECT_EQ(MultiFxCount(bomb, 2), 1);
    EXPECT_EQ(MultiFxCount(bomb, 3), 1);   // level 3 falls back to 2
    ASSERT_EQ(MultiFxGet(bomb, 3, 0, &kind, &flash), 1);
    EXPECT_EQ(kind, kMultiFxDisruptor);
    EXPECT_EQ(flash, 1);
    ASSERT_EQ(MultiFxGet(bomb, 1, 1, &kind, &flash), 1);
    EXPECT_EQ(kind, kMultiFxMover);
    // A negative level takes 0; an index outside the list has no entry.
    EXPECT_EQ(MultiFxCount(bomb, -3), 2);
    // The list has two entries, at 0 and 1, so 2 is the first index outside it.
    EXPECT_EQ(MultiFxGet(bomb, 0, 2, &kind, &flash), 0);
    EXPECT_EQ(MultiFxGet(bomb, 0, -1, &kind, &flash), 0);
    // The second TELEPORT 1 block's entries only; nothing of TELEPORT at level 0.
    EXPECT_EQ(MultiFxCount(teleport, 1), 2);
    // The fallback goes downwards only: level 0 has nothing beneath it and does not borrow the
    // entries of level 1.
    EXPECT_EQ(MultiFxCount(teleport, 0), 0);
    // The NUKE block of level 5 was dropped whole: its ADD did not reach level 0.
    EXPECT_EQ(MultiFxCount(nuke, 0), 1);
    EXPECT_EQ(MultiFxCount(mine, 2), 0);
    EXPECT_EQ(MultiFxCount(42, 0), 0);
    // Still the two messages of the read itself: the negative level, the indices outside the list
    // and the lists without entries were all answered in silence.
    EXPECT_EQ(m_messages.size(), 2u);

    // A query above level 3 is reported and answered from level 3.
    m_messages.clear();
    EXPECT_EQ(MultiFxCount(bomb, 7), 1);
    EXPECT_EQ(m_messages, (std::vector<std::string>{"Tech Level too high (7) for multifx type 1 \n"}));
}

TEST_F(SettingsTest, TheMultiListsShareTwoHundredAndOneNodes)
{
    std::string text = "BEGIN FLASH A END\nBEGIN MULTI DUST 0\n";
    for (int i = 0; i < 205; ++i)
        text += "ADD FLASH A 0\n";
    text += "END\n";
    const std::vector<std::string> messages = Read(text);
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[0], "Error: ADD refused, the MULTI lists hold 201 entries, in settings file test.stg, line 204\n");
    EXPECT_EQ(MultiFxCount(39, 0), 201);
    EXPECT_EQ(MultiFxRefusals(), 4);
    // A later block for the same list gives its nodes back first.
    Read("BEGIN MULTI DUST 0 ADD FLASH A 0 END");
    EXPECT_EQ(MultiFxCount(39, 0), 1);
    // Of the 201 nodes one is in use again, which leaves 200. Had the old list not been given back
    // before the ADD, there would have been no node for it.
    EXPECT_EQ(MultiFxFreeNodes(), 200);
}

// What the kit writes, the reader takes without a message and with every value.
TEST_F(SettingsTest, TheKitsWriterIsReadBackWhole)
{
    // A title of two lines must come out as two comment lines; without a # of its own the second
    // would be read as commands.
    kit::StgWriter stg("a test\nof two lines");
    // The blocks are added in the order they depend on each other: the writer turns away a flash
    // whose shape is not declared, and an ADD whose flash is not. The references are in lower case
    // on purpose, to show that they match DISC and SPARK all the same.
    ASSERT_TRUE(stg.Add(kit::StgShape{"DISC", 12, true, {{"TORUS", {"1", "2"}}, {"TEXTURE", {"spark"}}}}));
    ASSERT_TRUE(stg.Add(kit::StgFlash{"SPARK", "ROTATING_SHAPE", "disc",
                                      {{"STARTSIZE", kit::StgNumber(0.1f)}, {"ROTATIONSPEED", "-30"}, {"ATTACK", "3"}},
                                      {{"MOVE", {"1", "0", "-1"}}, {"RANDOMIZE_SPIN", {"2"}}}}));
    ASSERT_TRUE(stg.Add(kit::StgMulti{"WEAPON_FLAME", 3, {{"MOVER", "spark", "2"}}}));
    ASSERT_TRUE(stg.Add(kit::StgSmoke{"BLDG", {{"ARTTYPE", "ART_DUST_SMOKE"}, {"MINDURATION", "12"}}}));
    const std::string text = stg.Build();
    EXPECT_EQ(text.rfind("# a test\n# of two lines\n", 0), 0u) << text;
    EXPECT_TRUE(Read(text).empty()) << Joined(m_messages) << text;
    ASSERT_EQ(ShapeCount(), 1);
    EXPECT_EQ(GetShape(0)->m_polygonCount, 12);
    EXPECT_EQ(GetShape(0)->m_useReserve, 1);
    EXPECT_EQ(GetShape(0)->m_pPolygons[11].flags, kFlashPolygonTextured);
    const FlashReader* spark = GetFlash(0);
    ASSERT_NE(spark, nullptr);
    EXPECT_EQ(spark->m_shapeKind, kFlashRotatingShape);
    // Compared for exact equality, since the text made from 0.1f has to give back the very same
    // float.
    EXPECT_EQ(spark->m_startHeight, 0.1f);
    EXPECT_EQ(spark->m_rotationSpeed, -30);
    // One update behaviour from the rotation and one from MOVE; RANDOMIZE_SPIN adds none to this
    // list.
    EXPECT_EQ(spark->m_update.count, 2);
    int32_t kind = -1, flash = -1;
    ASSERT_EQ(MultiFxGet(35, 3, 0, &kind, &flash), 1);
    EXPECT_EQ(kind, kMultiFxMover);
    EXPECT_EQ(flash, 0);
}

// Numbers as a person would write them, each read back as the same float.
TEST(StgWriterTest, NumbersAreWrittenPlainlyAndReadBackExactly)
{
    const std::pair<float, const char*> cases[] = {{40.0f, "40"},  {250.0f, "250"}, {-3.0f, "-3"}, {0.0f, "0"},
                                                   {0.1f, "0.1"},  {3.6f, "3.6"},   {-0.25f, "-0.25"},
                                                   {1.0e8f, "1e+08"}};
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(kit::StgNumber(value), text) << value;
        // The reader takes its tokens in upper case.
        std::string token = kit::StgNumber(value);
        // An exponent is written with a small e, so 1e+08 has to become 1E+08 as it would in a
        // file. The cast to unsigned char is needed because toupper is undefined for negative
        // values other than EOF.
        for (char& c : token)
            c = char(toupper(static_cast<unsigned char>(c)));
        float back = 0.0f;
        ASSERT_EQ(ReadSettingsNumber(token.c_str(), &back), 1) << text;
        EXPECT_EQ(back, value) << text;
    }
}

TEST(StgWriterTest, RefusesWhatTheReaderWouldMangle)
{
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table must not capture anything; what a
        // case needs is built inside its own body.
        bool (*add)(kit::StgWriter&);
    };
    // The sizes lie one step past what is allowed: 80 characters against 79, 501 polygons against
    // 500, level 4 against 3. The writer is stricter than the reader in places: the reader accepts
    // a name such as S#1, but here A#B is refused. The value 0x1 matters because the reader would
    // take it as 0 without a word.
    const Case cases[] = {
        {"a keyword as a name", [](kit::StgWriter& w) { return w.Add(kit::StgShape{"begin"}); }},
        {"a name with a blank", [](kit::StgWriter& w) { return w.Add(kit::StgShape{"two words"}); }},
        {"a name with #", [](kit::StgWriter& w) { return w.Add(kit::StgShape{"A#B"}); }},
        {"a name over 79", [](kit::StgWriter& w) { return w.Add(kit::StgShape{std::string(80, 'N')}); }},
        {"NUMPOLYS 0", [](kit::StgWriter& w) { return w.Add(kit::StgShape{"S", 0}); }},
        {"NUMPOLYS 501", [](kit::StgWriter& w) { return w.Add(kit::StgShape{"S", 501}); }},
        {"a torus of 6", [](kit::StgWriter& w) { return w.Add(kit::StgShape{"S", 6, false, {{"TORUS", {"1", "1"}}}}); }},
        {"a SHAPE value over 19",
         [](kit::StgWriter& w) { return w.Add(kit::StgShape{"S", 1, false, {{"TEXTURE", {std::string(20, 't')}}}}); }},
        {"a 33rd texture name",
         [](kit::StgWriter& w) {
             // SPRITE comes first because a TEXTURE line needs a command before it; the block then
             // has no fault but its 33 names, T0 to T32.
             kit::StgShape s{"S", 1, false, {{"SPRITE", {}}}};
             for (int i = 0; i < 33; ++i)
                 s.lines.push_back({"TEXTURE", {"T" + std::to_string(i)}});
             return w.Add(s);
         }},
        {"a flash name of 20", [](kit::StgWriter& w) { return w.Add(kit::StgFlash{std::string(20, 'F')}); }},
        {"a twelfth behaviour",
         [](kit::StgWriter& w) {
             // The same twelve POSITION lines that make the reader report a full behaviour list;
             // here they must be stopped before any text is made.
             kit::StgFlash f{"F"};
             for (int i = 0; i < 12; ++i)
                 f.behaviours.push_back({"POSITION", {"0", "0", "0"}});
             return w.Add(f);
         }},
        {"a rotation of a static flash",
         [](kit::StgWriter& w) { return w.Add(kit::StgFlash{"F", "STATIC_SHAPE", "", {{"ROTATIONSPEED", "3"}}}); }},
        {"a flash of an undeclared shape", [](kit::StgWriter& w) { return w.Add(kit::StgFlash{"F", "STATIC_SHAPE", "S"}); }},
        {"a value that is no number", [](kit::StgWriter& w) { return w.Add(kit::StgFlash{"F", "STATIC_SHAPE", "", {{"ALPHA", "0x1"}}}); }},
        {"a level of 4", [](kit::StgWriter& w) { return w.Add(kit::StgMulti{"BOMB", 4}); }},
        {"an unknown multi kind", [](kit::StgWriter& w) { return w.Add(kit::StgMulti{"BOMBS", 0}); }},
        {"an ADD of an undeclared flash", [](kit::StgWriter& w) { return w.Add(kit::StgMulti{"BOMB", 0, {{"FLASH", "F"}}}); }},
        {"an unknown smoke type", [](kit::StgWriter& w) { return w.Add(kit::StgSmoke{"HAZE"}); }},
        {"a smoke variable of flashes", [](kit::StgWriter& w) { return w.Add(kit::StgSmoke{"BASIC", {{"ALPHA", "1"}}}); }},
    };
    for (const Case& c : cases) {
        kit::StgWriter w("refused");
        // The text of a writer without blocks. Comparing it again after the refusal shows that Add
        // left nothing half-written behind, so a caller can go on with the same writer.
        const std::string before = w.Build();
        EXPECT_FALSE(c.add(w)) << c.what;
        EXPECT_FALSE(w.Error().empty()) << c.what;
        EXPECT_EQ(w.Build(), before) << c.what;
    }
    kit::StgWriter w("");
    EXPECT_TRUE(w.Add(kit::StgShape{"S"}));
    // The reader upper-cases its tokens, so s and S would be one name in the file; the Add before
    // it shows that the bare block is accepted the first time.
    EXPECT_FALSE(w.Add(kit::StgShape{"s"}));   // a second block of the name
}

}  // namespace
