// Damaged and missing content, as a player meets it: the program names the file (the
// archive and the entry for data from an archive) and what is wrong with it, and a content
// error never ends it with a status of success. Content it goes on without is said once.
#include "support/frames.h"
#include "support/process.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// A file that cannot be opened reads as empty, with no error here; CutFile, Find and Poke turn
// that into a test failure through their own range checks.
Bytes ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Replaces the whole file. The stream is a temporary, so it is flushed and closed at the end of
// the statement and the next ReadAll sees the new bytes.
void WriteAll(const std::string& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bytes.data()),
                                                                   std::streamsize(bytes.size()));
}

// Keeps the first length bytes. The check rules out a length past the end, where resize would pad
// with zeros instead of cutting. A failed ASSERT leaves only this function; the caller goes on
// with the test already marked as failed.
void CutFile(const std::string& path, size_t length)
{
    Bytes b = ReadAll(path);
    ASSERT_LE(length, b.size()) << path;
    b.resize(length);
    WriteAll(path, b);
}

// Where the text first stands in the file, from a position on.
size_t Find(const std::string& path, const std::string& text, size_t from = 0)
{
    const Bytes b = ReadAll(path);
    // The start is clamped to the file's size, since an iterator past the end would be undefined.
    // Text that is not found fails the test without stopping it, and the file's size is returned
    // as the position.
    auto at = std::search(b.begin() + long(std::min(from, b.size())), b.end(), text.begin(), text.end());
    EXPECT_NE(at, b.end()) << text << " in " << path;
    return size_t(at - b.begin());
}

// Reads four bytes, lowest first: 88 13 00 00 gives 0x1388, which is 5000. Each byte is widened
// before its shift so that the top one cannot run into an int's sign bit. The caller must have
// four bytes left at the position.
uint32_t U32(const Bytes& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// The position of an entry's data in an archive (after its 12-byte header) and their size.
struct EntryPlace {
    size_t data = 0, size = 0;
};

// Walks the directory from the start of the archive: a count, then for each entry a name length,
// the name and three numbers. Records vary in length, so an entry can be reached only by stepping
// over those before it; the 11 letters of data\bg.bmp make a record of 4 + 11 + 12 = 27 bytes.
EntryPlace FindEntry(const std::string& archive, const std::string& path)
{
    const Bytes b = ReadAll(archive);
    size_t p = 4;
    for (uint32_t i = 0, n = U32(b, 0); i < n && p + 4 <= b.size(); ++i) {
        uint32_t length = U32(b, p);
        std::string name(b.begin() + long(p + 4), b.begin() + long(p + 4 + length));
        p += 4 + length;
        // A packed size of 0 marks an entry stored as it is, whose length in the file is then the
        // unpacked size.
        uint32_t unpacked = U32(b, p), packed = U32(b, p + 4), offset = U32(b, p + 8);
        p += 12;
        if (name == path)
            return {size_t(offset) + 12, packed ? packed : unpacked};
    }
    // The failure is recorded but not fatal, so the caller carries on with position 0 and size 0.
    ADD_FAILURE() << path << " is not in " << archive;
    return {};
}

// Changes one byte and leaves the file's length alone, so the archive's directory still fits its
// data and only the entry's content is at fault.
void Poke(const std::string& path, size_t at, uint8_t value)
{
    Bytes b = ReadAll(path);
    ASSERT_LT(at, b.size());
    b[at] = value;
    WriteAll(path, b);
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    // The search resumes one character after each hit, so overlapping occurrences count
    // separately.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

struct Case {
    const char* what;
    std::vector<std::string> args;
    // Damages the copy of the demo folder; the texts the program must say, where a text of
    // the form "@N" is replaced by the number the damage returns (a byte it cut at).
    std::function<size_t(const TempDir&)> damage;
    // The exit status as the parent process sees it, which keeps only the low eight bits: an exit
    // code of 13579 arrives as 13579 & 0xFF = 11.
    int status;
    std::vector<std::string> says;
    // Searched for as written; unlike the texts in says, these get no "@N" replaced.
    std::vector<std::string> neverSays;
    bool once;   // the first text is said exactly once
};

std::string WithNumber(std::string text, size_t n)
{
    // The search can restart from the front each time because the digits put in never form a new
    // "@N". A text without the mark comes back unchanged, so damages with no position to report
    // return 0.
    for (size_t at = text.find("@N"); at != std::string::npos; at = text.find("@N"))
        text.replace(at, 2, std::to_string(n));
    return text;
}

TEST(ContentErrorE2eTest, EachContentErrorEndsWithItsStatusAndNamesTheFileAndTheFault)
{
    const std::string map = "grids/demo.slk";
    auto mapAt = [&](const std::string& marker, size_t past) {
        // The inner function is called long after mapAt has returned, so it copies the marker and
        // the distance; references to them would dangle by then. The cut falls past bytes after
        // the marker's start: "terrain" with 4 leaves "terr", so the header line is no longer
        // recognised.
        return [=](const TempDir& d) {
            size_t at = Find(d.File(map), marker) + past;
            CutFile(d.File(map), at);
            return at;
        };
    };
    const Case cases[] = {
        {"a level on the command line that does not exist", {"nosuch.lfl"}, [](const TempDir&) { return size_t(0); }, 1,
         {"Could not find file:  grids\\nosuch.lfl"}, {}, true},
        {"a level file of garbage", {"garbage.lfl"},
         [](const TempDir& d) {
             Bytes junk(300);
             // A fixed seed gives the same garbage on every run. The unsigned arithmetic wraps by
             // definition, and the 300 bytes are the length the expected message names.
             uint32_t seed = 7;
             for (uint8_t& b : junk)
                 b = uint8_t((seed = seed * 1103515245u + 12345u) >> 16);
             WriteAll(d.File("grids/garbage.lfl"), junk);
             return size_t(0);
         },
         1, {"The level file grids\\garbage.lfl cannot be used: it names no map (no SLK_FILE line)",
             "ends at byte 300 without END_LFL_FILE"},
         {"unnamed"}, true},
        {"a map cut in its header", {"demo.lfl"}, mapAt("terrain", 4), 1,
         {"The map file grids\\demo.slk cannot be used", "cut short at byte @N: no \"terrain\" offset line"},
         {"needs 1 slot"}, true},
        {"a map cut in its terrain", {"demo.lfl"}, mapAt("terrain", 5000), 1,
         {"The map file grids\\demo.slk cannot be used", "cut short at byte @N: its start-slot section at byte"},
         {"needs 1 slot"}, true},
        {"a map cut in its start lines", {"demo.lfl"},
         [=](const TempDir& d) {
             // The start-slot section: its count line, then the Imperium's start line cut.
             const Bytes b = ReadAll(d.File(map));
             // The 7 steps over the newline, the word and the space, to the first character of the
             // section's offset.
             size_t header = Find(d.File(map), "\nslots ") + 7;
             // Twelve characters are enough to hold the number; stoul stops at the first character
             // that is not a digit.
             size_t section = size_t(std::stoul(std::string(b.begin() + long(header), b.begin() + long(header) + 12)));
             // The first newline from the section on ends its count line. Adding 3 keeps that
             // newline and two characters of the start line, too few to be read as one.
             size_t at = Find(d.File(map), "\n", section) + 3;
             CutFile(d.File(map), at);
             return at;
         },
         1, {"The map file grids\\demo.slk cannot be used", "cut short at byte @N: a start loc was expected"},
         {"needs 1 slot"}, true},
        {"a map cut in its citadels", {"demo.lfl"}, mapAt("num_citadels", 40), 1,
         {"The map file grids\\demo.slk cannot be used", "cut short at byte @N: a citadel"}, {"needs 1 slot"}, true},
        {"a map cut in its objects", {"demo.lfl"}, mapAt("\nobjects ", 2000), 0,
         {"The map file grids\\demo.slk is cut short at byte @N: the object section names"}, {"cannot be used"}, true},
        {"the game archive cut in its directory", {"demo.lfl"},
         [](const TempDir& d) {
             CutFile(d.File("tessarok.cln"), 5000);
             return size_t(5000);
         },
         1, {"tessarok.cln is cut short at byte 5000: its directory ends in entry", "No palette for the mission",
             "data\\bg.bmp"},
         {}, false},
        {"the game archive cut in its last entry", {"demo.lfl"},
         [](const TempDir& d) {
             // The place is looked up while the archive is still whole; the directory stays intact
             // after the cut, so the fault shows only when the entry's data are read.
             EntryPlace e = FindEntry(d.File("tessarok.cln"), "data\\pockmark.bmp");
             // Were another entry stored behind this one, the cut would damage that too and the
             // case would no longer test a single fault.
             EXPECT_EQ(e.data + e.size, std::filesystem::file_size(d.File("tessarok.cln")))
                 << "the case cuts the archive's last entry, the pockmark";
             CutFile(d.File("tessarok.cln"), e.data + 100);
             return e.data + 100;
         },
         13579 & 0xFF,
         {"Bitmap missing or unreadable: data\\pockmark.bmp",
          "tessarok.cln is cut short at byte @N: its entry data\\pockmark.bmp runs to byte"},
         {}, true},
        {"a bitmap entry damaged", {"demo.lfl"},
         [](const TempDir& d) {
             // Byte 28 of a BMP file is the low byte of its bits-per-pixel field: 14 bytes of file
             // header, then 14 into the info header.
             Poke(d.File("tessarok.cln"), FindEntry(d.File("tessarok.cln"), "data\\pockmark.bmp").data + 28, 24);
             return size_t(0);
         },
         13579 & 0xFF,
         {"Bitmap missing or unreadable: data\\pockmark.bmp",
          "tessarok.cln, entry data\\pockmark.bmp: not an 8-bit bitmap: 24 bits a pixel"},
         {}, true},
        {"a model entry damaged", {"demo.lfl"},
         [](const TempDir& d) {
             // The bitmap count of the tank's model, after its 24-byte header.
             size_t at = FindEntry(d.File("tessarok.cln"), "models\\pht1t.bdm").data + 24;
             // Both bytes set to 0xFF make the 16-bit count 65535, far above the 1500 the message
             // names.
             Poke(d.File("tessarok.cln"), at, 0xFF);
             Poke(d.File("tessarok.cln"), at + 1, 0xFF);
             return size_t(0);
         },
         1, {"cannot be loaded", "tessarok.cln, entry models\\pht1t.bdm: 65535 bitmaps pass the table of 1500"}, {},
         true},
        {"no game archive", {"demo.lfl"},
         [](const TempDir& d) {
             std::filesystem::remove(d.File("tessarok.cln"));
             return size_t(0);
         },
         1, {"tessarok.cln cannot be opened (No such file or directory); neither archive is used",
             "No palette for the mission"},
         {}, true},
        {"no front-end archive", {"-dontshowintro"},
         [](const TempDir& d) {
             std::filesystem::remove(d.File("shell.cln"));
             return size_t(0);
         },
         0, {"shell.cln cannot be opened (No such file or directory); the front end goes on without it"}, {}, true},
        {"the front-end archive cut short", {"-dontshowintro"},
         [](const TempDir& d) {
             size_t at = std::filesystem::file_size(d.File("shell.cln")) / 2;
             CutFile(d.File("shell.cln"), at);
             return at;
         },
         0, {"tessarok2: shell.cln is cut short at byte @N: ", "entries run past the end"}, {}, true},
    };
    for (const Case& c : cases) {
        // Each case gets its own fresh copy, so no damage carries over to the next.
        TempDir dir;
        ASSERT_TRUE(CopyDemoContent(dir));
        const size_t n = c.damage(dir);
        // The limit ends the runs in which the game plays on despite the damage; those are the
        // cases that expect status 0.
        ProcessResult r = RunGame(dir.Path(), c.args, {{"TESSAROK_RUN_LIMIT_MS", "4000"}});
        EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.output;
        for (const std::string& text : c.says)
            EXPECT_NE(r.output.find(WithNumber(text, n)), std::string::npos)
                << c.what << ": \"" << WithNumber(text, n) << "\" not said\n"
                << r.output;
        for (const std::string& text : c.neverSays)
            EXPECT_EQ(r.output.find(text), std::string::npos) << c.what << ": \"" << text << "\" said\n" << r.output;
        if (c.once) {
            EXPECT_EQ(Count(r.output, WithNumber(c.says[0], n)), 1u) << c.what << "\n" << r.output;
        }
    }
}

// A content folder the program may not write: it plays, and says once each what it cannot
// keep: the saved games' and screenshots' folders, the player profile.
TEST(ContentErrorE2eTest, AReadOnlyContentFolderSaysOnceWhatItCannotKeep)
{
    // The lock folder lies apart from the content because it must stay writable while the content
    // is not.
    TempDir dir, lock;
    ASSERT_TRUE(CopyDemoContent(dir));
    // Folders and profile are removed first, so the program has to create them and meets the
    // refusal.
    std::filesystem::remove_all(dir.File("saves"));
    std::filesystem::remove_all(dir.File("scrshts"));
    std::filesystem::remove(dir.File("fonts/settings.cfg"));
    // Start, then EXIT from the main menu: the quit screen writes the profile.
    const std::string script = dir.File("input.txt");
    // The script must be written before the modes are tightened, as the folder takes no new files
    // afterwards.
    std::ofstream(script) << "6000 click 612 270\n";
    std::vector<std::string> args = {"-dontshowintro"};
    std::vector<std::pair<std::string, std::string>> env = {
        {"TESSAROK_INPUT", script}, {"TESSAROK_RUN_LIMIT_MS", "60000"}, {"TESSAROK_LOCK_DIR", lock.Path()}};
    // The program itself is a link out of the folder: only what the folder holds changes.
    auto setModes = [&](mode_t folders, mode_t files) {
        // Links are skipped because chmod follows them and would change the target outside the
        // folder. The iterator does not visit the top folder itself, which is why it gets its own
        // call afterwards.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path()))
            if (!entry.is_symlink())
                chmod(entry.path().c_str(), entry.is_directory() ? folders : files);
        chmod(dir.Path().c_str(), folders);
    };
    // Folders keep their execute bit, without which nothing in them could be opened; only writing
    // is taken away.
    setModes(0555, 0444);
    // Open to everyone, since the game may run under a different user from the one who made the
    // folder.
    chmod(lock.Path().c_str(), 0777);
    ProcessResult r;
    if (geteuid() != 0) {
        r = RunGame(dir.Path(), args, env);
    } else {
        // The superuser writes anywhere: the game runs as nobody.
        if (access("/usr/bin/setpriv", X_OK) != 0)
            GTEST_SKIP() << "running as root without setpriv";
        // setpriv takes its own options first, then the program and its arguments. Clearing the
        // groups keeps the superuser's supplementary groups from still granting access.
        std::vector<std::string> all = {"--reuid=65534", "--regid=65534", "--clear-groups", TESSAROK_BINARY};
        all.insert(all.end(), args.begin(), args.end());
        env.push_back({"TESSAROK_HOST", "headless"});
        env.push_back({"HOME", dir.Path()});
        r = RunProcess("/usr/bin/setpriv", all, env, dir.Path());
    }
    // Write permission comes back before the checks, because entries can be deleted only from a
    // writable folder.
    setModes(0755, 0644);
    EXPECT_EQ(r.status, 0) << r.output;
    for (const char* text : {"The folder saves cannot be created (Permission denied); no game can be saved",
                             "The folder scrshts cannot be created (Permission denied); no screenshot can be taken",
                             "The player profile fonts\\settings.cfg cannot be written (Permission denied)"})
        EXPECT_EQ(Count(r.output, text), 1u) << text << "\n" << r.output;
    // Confirms the message about the profile: the file removed at the start was not created again.
    EXPECT_FALSE(std::filesystem::exists(dir.File("fonts/settings.cfg")));
}

}  // namespace
