// The sound table: ids by entry order, runs of group-5 alternatives, line ends, comments,
// and every bound of a table from outside.
#include "sound/soundman.h"

#include "content/audioinfowriter.h"
#include "host/hostsys.h"
#include "support/soundfixture.h"

#include <cstring>
#include <gtest/gtest.h>
#include <unistd.h>
#include <string>
#include <vector>

namespace {

// Result of one parse. Only the first ids entries of table were filled from the text; the rest
// keep their value-initialised state.
struct Parsed {
    int ids;
    std::vector<SoundInfo> table;
};

// Runs the parser on text with a table of kSoundCount entries, since the parser gets a bare
// pointer and no table size. Runs draw from the shared generator, so a test that expects a certain
// alternative must call HostSrand just before this.
Parsed Parse(const std::string& text)
{
    Parsed p;
    p.table.assign(kSoundCount, SoundInfo{});
    p.ids = ParseAudioInfo(reinterpret_cast<const uint8_t*>(text.data()), text.size(), p.table.data());
    return p;
}

// The names and wave paths of the ids given.
std::vector<std::string> Waves(const Parsed& p)
{
    std::vector<std::string> out;
    for (int id = 0; id < p.ids; ++id)
        out.push_back(p.table[size_t(id)].m_szWavePath);
    return out;
}

// The path the parser should build from a group number and a wave name: group 0 and "w" give
// sound\group00\w.wav.
std::string Path(int group, const std::string& wave) { return kit::SoundWavePath(group, wave); }

// The alternative a run of n draws when the generator was seeded with seed and had given
// skip numbers before.
int Drawn(uint32_t seed, int skip, int n)
{
    // This reseeds the shared generator, so callers must seed it again before they parse.
    HostSrand(seed);
    for (int i = 0; i < skip; ++i)
        HostRand();
    // Scales a draw below 32768 to 0..n-1, with the product in 64 bits. For n = 3 a draw of 16384
    // gives 49152 / 32768 = 1.
    return int(int64_t(HostRand()) * n / 32768);
}

// Ten entries become seven ids: a to d take 0 to 3, the three taunts share 4, e takes 5 and the
// two cheers share 6.
TEST(SoundTableTest, FourPlainEntriesTwoRunsAndOneBetweenGiveIdsZeroToSix)
{
    kit::AudioInfoWriter w;
    for (const char* name : {"a", "b", "c", "d"})
        w.Add({name, std::string("w") + name, 1, 0.0f, 0, 0});
    w.Comment("the taunts");
    // Each alternative has its own wave, voices and range, so the stored entry shows which one was
    // drawn and whether its fields were mixed with another's.
    for (int i = 1; i <= 3; ++i)
        w.Add({"taunt", "t" + std::to_string(i), i, 100.0f * float(i), 5, 0});
    w.Add({"e", "we", 2, 0.0f, 2, 0});
    for (int i = 1; i <= 2; ++i)
        w.Add({"cheer", "c" + std::to_string(i), 1, 0.0f, 5, 1});
    for (uint32_t seed : {1u, 7u, 12345u}) {
        int taunt = Drawn(seed, 0, 3) + 1;
        // A run takes one number from the generator, in table order. The cheer run is second, so
        // its draw comes after one skipped number; the + 1 is there because the waves are numbered
        // from 1.
        int cheer = Drawn(seed, 1, 2) + 1;
        HostSrand(seed);
        Parsed p = Parse(w.Build());
        ASSERT_EQ(p.ids, 7) << seed;
        EXPECT_EQ(Waves(p), (std::vector<std::string>{Path(0, "wa"), Path(0, "wb"), Path(0, "wc"), Path(0, "wd"),
                                                      Path(5, "t" + std::to_string(taunt)), Path(2, "we"),
                                                      Path(5, "c" + std::to_string(cheer))}))
            << seed;
        // The chosen alternative keeps its own voices and range.
        EXPECT_EQ(p.table[4].m_nVoices, taunt);
        // If the second alternative was drawn, the entry must hold 2 voices and a range of 200.
        EXPECT_EQ(p.table[4].m_fRange, 100.0f * float(taunt));
        EXPECT_STREQ(p.table[4].m_szName, "taunt");
        EXPECT_EQ(p.table[6].m_nKind, 1);
        EXPECT_EQ(p.table[5].m_nGroup, 2);
        EXPECT_EQ(p.table[5].m_nPlayCount, 0u);
    }
}

// Checks how lines are grouped into ids. A run goes on while the name stays the same, across
// comments and even into another group, and ends at a different name or at the end of the text.
TEST(SoundTableTest, RunsAndLinesByTheirShape)
{
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        std::string lineEnd;
        bool finalLineEnd;
        std::vector<std::string> names;   // by id; a run's alternatives are all "r"
    };
    // The fields of a line are name, wave, voices, range, group and kind. Lines that are empty or
    // hold one character take no id, which is why "a" is absent from the expected names.
    const Case cases[] = {
        {"a run across a comment", {"r, r1, 1, 0, 5, 0", "// between", "r, r2, 1, 0, 5, 0", "x, x, 1, 0, 0, 0"},
         "\r\n", true, {"r", "x"}},
        {"two runs back to back", {"r, r1, 1, 0, 5, 0", "r, r2, 1, 0, 5, 0", "s, s1, 1, 0, 5, 0", "s, s2, 1, 0, 5, 0"},
         "\r\n", true, {"r", "s"}},
        {"a run at the end", {"x, x, 1, 0, 0, 0", "r, r1, 1, 0, 5, 0", "r, r2, 1, 0, 5, 0"}, "\r\n", true, {"x", "r"}},
        {"a run at the end without a last line feed", {"x, x, 1, 0, 0, 0", "r, r1, 1, 0, 5, 0", "r, r2, 1, 0, 5, 0"},
         "\r\n", false, {"x", "r"}},
        {"a last line without a line feed", {"x, x, 1, 0, 0, 0", "y, y, 1, 0, 0, 0"}, "\r\n", false, {"x", "y"}},
        {"bare line feeds keep every character", {"x, x, 1, 0, 0, 0", "y, y, 1, 0, 0, 0"}, "\n", true, {"x", "y"}},
        {"empty and one-character lines", {"", "x, x, 1, 0, 0, 0", "a", "", "y, y, 1, 0, 0, 0"}, "\r\n", true, {"x", "y"}},
        {"a single slash starts an entry", {"// comment", "/x, x, 1, 0, 0, 0"}, "\n", true, {"/x"}},
        {"a member of another group joins the run", {"r, r1, 1, 0, 5, 0", "r, r2, 1, 0, 2, 0", "x, x, 1, 0, 0, 0"},
         "\r\n", true, {"r", "x"}},
        {"names are told apart by case", {"r, r1, 1, 0, 5, 0", "R, r2, 1, 0, 5, 0"}, "\r\n", true, {"r", "R"}},
        {"runs of blanks, tabs and commas", {"x,,, \t x ,1,\t0,0,0", "y\ty\t1\t0\t0\t0"}, "\r\n", true, {"x", "y"}},
    };
    for (const Case& c : cases) {
        kit::AudioInfoWriter w;
        // The lines go in as raw text, so that odd separators and empty lines reach the parser.
        for (const std::string& line : c.lines)
            w.Line(line);
        Parsed p = Parse(w.Build(c.lineEnd, c.finalLineEnd));
        std::vector<std::string> names;
        for (int id = 0; id < p.ids; ++id)
            names.push_back(p.table[size_t(id)].m_szName);
        EXPECT_EQ(names, c.names) << c.what;
        for (int id = 0; id < p.ids; ++id) {
            const SoundInfo& s = p.table[size_t(id)];
            std::string wave = s.m_szWavePath;
            // Every wave name is read whole: no last character lost to a missing CR.
            EXPECT_TRUE(wave.size() > 4 && wave.compare(wave.size() - 4, 4, ".wav") == 0) << c.what << ": " << wave;
        }
    }
}

// The line end must leave no trace in the entries, neither a stray CR in a field nor a lost last
// character.
TEST(SoundTableTest, TheSameTableWithCrLfOrBareLineFeedsReadsTheSame)
{
    kit::AudioInfoWriter w;
    w.Comment("table");
    w.Add({"a", "wa", 3, 250.5f, 1, 0});
    w.Add({"b", "wb", 1, 0.0f, 0, 2});
    Parsed crlf = Parse(w.Build("\r\n"));
    Parsed lf = Parse(w.Build("\n"));
    ASSERT_EQ(crlf.ids, 2);
    ASSERT_EQ(lf.ids, 2);
    for (int id = 0; id < 2; ++id) {
        // memcmp also compares the bytes behind each string's terminator, so it relies on Parse
        // starting both tables from the same value-initialised entries.
        EXPECT_EQ(memcmp(&crlf.table[size_t(id)], &lf.table[size_t(id)], sizeof(SoundInfo)), 0) << id;
    }
    EXPECT_EQ(crlf.table[0].m_nVoices, 3);
    EXPECT_EQ(crlf.table[0].m_fRange, 250.5f);
    EXPECT_EQ(crlf.table[1].m_nKind, 2);
}

TEST(SoundTableTest, EveryBoundOfTheTableHolds)
{
    // 673 entries: the table keeps 672.
    kit::AudioInfoWriter many;
    for (int i = 0; i < kSoundCount + 1; ++i)
        many.Add({"n" + std::to_string(i), "w" + std::to_string(i), 1, 0.0f, 0, 0});
    Parsed full = Parse(many.Build());
    EXPECT_EQ(full.ids, kSoundCount);
    // Ids start at 0, so the last one, 671, holds n671. The surplus entry n672 is dropped and
    // overwrites nothing.
    EXPECT_STREQ(full.table[kSoundCount - 1].m_szName, "n671");

    // Twelve alternatives: the run draws from its first ten, and the next entry follows it.
    kit::AudioInfoWriter run;
    for (int i = 0; i < 12; ++i)
        run.Add({"r", "r" + std::to_string(i), 1, 0.0f, 5, 0});
    run.Add({"x", "x", 1, 0.0f, 0, 0});
    for (uint32_t seed = 1; seed < 40; ++seed) {
        // The draw is scaled by 10, not 12, so r10 and r11 are never chosen, yet their lines are
        // still consumed as part of the run.
        int drawn = Drawn(seed, 0, 10);
        HostSrand(seed);
        Parsed p = Parse(run.Build());
        ASSERT_EQ(p.ids, 2);
        EXPECT_EQ(std::string(p.table[0].m_szWavePath), Path(5, "r" + std::to_string(drawn))) << seed;
        EXPECT_STREQ(p.table[1].m_szName, "x");
    }

    // Long names and waves are cut to 49 characters; a line to 255 bytes.
    std::string longName(80, 'n');
    std::string longWave(80, 'w');
    kit::AudioInfoWriter cut;
    cut.Add({longName, "w", 1, 0.0f, 0, 0});
    cut.Add({"a", longWave, 1, 0.0f, 0, 0});
    // The six fields take the first 18 characters, so the cut at 255 bytes falls among the z's and
    // the entry is read whole.
    cut.Line("b, wb, 2, 0, 0, 0 " + std::string(400, 'z'));
    // With no separator the whole line is one name. It still takes an id, which makes five in all.
    cut.Line(std::string(300, 'q'));
    cut.Add({"c", "wc", 1, 0.0f, 0, 0});
    Parsed p = Parse(cut.Build());
    ASSERT_EQ(p.ids, 5);
    EXPECT_EQ(std::string(p.table[0].m_szName), longName.substr(0, 49));
    // The limit covers the whole path: the folder part takes 14 characters, 35 w's follow, and the
    // .wav ending is lost.
    EXPECT_EQ(std::string(p.table[1].m_szWavePath), ("sound\\group00\\" + longWave).substr(0, 49));
    EXPECT_EQ(std::string(p.table[2].m_szWavePath), Path(0, "wb"));
    EXPECT_EQ(p.table[2].m_nVoices, 2);
    EXPECT_EQ(std::string(p.table[3].m_szName), std::string(49, 'q'));
    EXPECT_STREQ(p.table[4].m_szName, "c");   // the cut lines did not swallow the next one
}

// Ids go by entry order, so a short or malformed line must still take its id, or every later sound
// would shift.
TEST(SoundTableTest, ShortAndOddEntriesKeepTheirIds)
{
    struct Case {
        std::string line;
        const char* name;
        const char* wave;
        int voices;
        float range;
        int group;
        int kind;
    };
    // Missing or unreadable fields fall back to 1 voice, range 0, group 0 and kind 0, and 0 voices
    // becomes 1. Voices and group keep only their low byte: 300 - 256 = 44 and 260 - 256 = 4. A
    // lone name gets an empty path, without even the folder.
    const Case cases[] = {
        {"lone", "lone", "", 1, 0.0f, 0, 0},
        {"two, w", "two", "sound\\group00\\w.wav", 1, 0.0f, 0, 0},
        {"four, w, 3, 12.5", "four", "sound\\group00\\w.wav", 3, 12.5f, 0, 0},
        {"none, w, 0, 0, 1, 0", "none", "sound\\group01\\w.wav", 1, 0.0f, 1, 0},
        {"wide, w, 300, 0, 260, 0", "wide", "sound\\group04\\w.wav", 44, 0.0f, 4, 0},
        {"far, w, 1, 0, 48, 0", "far", "sound\\group48\\w.wav", 1, 0.0f, 48, 0},
        {"odd, w, 1, 0, 0, 3", "odd", "sound\\group00\\w.wav", 1, 0.0f, 0, 3},
        {"nan, w, 1, nan, 0, 0", "nan", "sound\\group00\\w.wav", 1, 0.0f, 0, 0},
        {"word, w, x, y, 0, 0", "word", "sound\\group00\\w.wav", 1, 0.0f, 0, 0},
    };
    for (const Case& c : cases) {
        kit::AudioInfoWriter w;
        w.Line(c.line);
        // A normal entry behind the odd one shows that the parser did not take fields from the
        // next line.
        w.Add({"next", "n", 1, 0.0f, 0, 0});
        Parsed p = Parse(w.Build());
        ASSERT_EQ(p.ids, 2) << c.line;
        const SoundInfo& s = p.table[0];
        EXPECT_STREQ(s.m_szName, c.name) << c.line;
        EXPECT_STREQ(s.m_szWavePath, c.wave) << c.line;
        EXPECT_EQ(s.m_nVoices, c.voices) << c.line;
        // An exact comparison works because 0 and 12.5 have exact float values. It also fails on a
        // stored nan, which equals nothing.
        EXPECT_EQ(s.m_fRange, c.range) << c.line;
        EXPECT_EQ(s.m_nGroup, c.group) << c.line;
        EXPECT_EQ(s.m_nKind, c.kind) << c.line;
        EXPECT_STREQ(p.table[1].m_szName, "next") << c.line;
    }
}

TEST(SoundTableTest, CutAndCorruptedTablesNeverReadPastTheirBytes)
{
    kit::AudioInfoWriter w;
    w.Comment("a table to damage");
    for (int i = 0; i < 20; ++i)
        w.Add({i % 4 == 0 ? "r" : "n" + std::to_string(i), "w" + std::to_string(i), 2, 10.0f, i % 3 ? 5 : 0, 0});
    const std::string text = w.Build();
    // Tries every length from 0 to the full text, so the cut falls inside each field and line end
    // once. A cut can only lose entries, hence the limit of 20 ids.
    for (size_t cut = 0; cut <= text.size(); ++cut) {
        // A copy of exactly cut bytes, so that reading past them is caught.
        std::vector<uint8_t> bytes(text.begin(), text.begin() + long(cut));
        std::vector<SoundInfo> table(kSoundCount);
        int ids = ParseAudioInfo(bytes.data(), bytes.size(), table.data());
        EXPECT_LE(ids, 20);
    }
    // A fixed seed and unsigned arithmetic, which wraps by definition, make the same damage on
    // each run, so a failing round can be repeated.
    uint32_t x = 99;
    for (int round = 0; round < 300; ++round) {
        std::vector<uint8_t> bytes(text.begin(), text.end());
        for (int k = 0; k < 20; ++k) {
            x = x * 1103515245u + 12345u;
            // The position and the new byte come from the upper bits, because the low bits of such
            // a generator repeat after short periods.
            bytes[(x >> 8) % bytes.size()] = uint8_t(x >> 24);
        }
        std::vector<SoundInfo> table(kSoundCount);
        int ids = ParseAudioInfo(bytes.data(), bytes.size(), table.data());
        // The limit here is the table size, not 20: damage can write new line feeds and so create
        // more entries. ASSERT stops the test before the loop below could index past the table.
        ASSERT_LE(ids, kSoundCount);
        for (int id = 0; id < ids; ++id) {
            // The terminator must lie inside the field, however the line was damaged.
            EXPECT_LT(strlen(table[size_t(id)].m_szName), kSoundNameSize);
            EXPECT_LT(strlen(table[size_t(id)].m_szWavePath), kSoundNameSize);
        }
    }
}

// Follows the table through the manager's life: filled by Start, gone after Stop, and empty but
// present when the file cannot be found.
TEST(SoundTableTest, TheManagerReadsItsTableFromTheFontsFolder)
{
    SoundFixture sound;
    kit::AudioInfoWriter w;
    w.Add({"a", "wa", 1, 0.0f, 0, 0});
    w.Add({"b", "wb", 1, 0.0f, 3, 0});
    sound.Start(w.Build(), {});
    ASSERT_NE(gSoundInfo, nullptr);
    EXPECT_STREQ(gSoundInfo[0].m_szWavePath, "sound\\group00\\wa.wav");
    EXPECT_STREQ(gSoundInfo[1].m_szWavePath, "sound\\group03\\wb.wav");
    EXPECT_STREQ(gSoundInfo[2].m_szName, "");   // the rest of the table is empty
    sound.Stop();
    EXPECT_EQ(gSoundInfo, nullptr);
    EXPECT_EQ(gSoundMan, nullptr);

    // Without a table every id is empty and the manager still works.
    SoundFixture none;
    none.Start(w.Build(), {});
    // The path is relative, so the current directory must be the one where Start put the table.
    ASSERT_EQ(unlink("fonts/audioinfo.txt"), 0);
    // Reading again must not keep the entries loaded by Start: id 0 had a path before this call
    // and has none after it.
    gSoundMan->ReadAudioInfo();
    ASSERT_NE(gSoundInfo, nullptr);
    EXPECT_STREQ(gSoundInfo[0].m_szWavePath, "");
    EXPECT_EQ(gSoundMan->m_nReady, 1u);
}

}  // namespace
