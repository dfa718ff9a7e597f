// The real program, run headless: every line of its input script is read or refused, and so
// are the values of its capture and run-limit switches; a refusal names what and why and
// stops the run before it starts. Script times and the run limit count from the start under
// either clock.
#include "support/process.h"

#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {

// True for a file or a directory alike, since stat does not tell them apart here. Every stat
// failure, not just a missing path, reads as absent.
bool Exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Binary mode and an explicit length put the text on disk byte for byte, so the tests can write
// "\r\n" line ends and even a NUL byte.
bool WriteText(const std::string& path, const std::string& text)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose comes first in the condition so that the file is closed even after a short write. Its
    // own result counts too, because buffered bytes may only fail to reach the disk at the close.
    return fclose(f) == 0 && ok;
}

// Whether text has a line that starts with the head and goes on to hold the rest.
bool OnOneLine(const std::string& text, const std::string& head, const std::string& rest)
{
    // Only the first occurrence of the head is looked at, and it must stand at the start of the
    // text or right after a newline.
    size_t at = text.find(head);
    if (at == std::string::npos || (at > 0 && text[at - 1] != '\n'))
        return false;
    size_t found = text.find(rest, at + head.size());
    // The rest must come before the newline that ends the head's line. On a last line without a
    // newline find gives npos, the largest size_t, so the comparison still holds.
    return found != std::string::npos && text.find('\n', at) > found;
}

TEST(InputScriptE2eTest, AMalformedLineIsRefusedWithItsNumberBeforeTheRunStarts)
{
    struct Case {
        std::string line;
        std::string reason;
    };
    // Each line breaks one rule, and the reason is only a fragment of the expected message. "10
    // key A" is out of order because the good line before it stands at 20. 4294967296 is 2^32, one
    // past the largest 32-bit value. The last line is 19 characters plus 250 spaces, 269 in all,
    // with the excess behind the "#", so a comment counts toward the length limit as well.
    const Case cases[] = {
        {"30 jump 1 2", "unknown verb \"jump\""},
        {"30 move 5", "\"move\" takes <x> <y>; <y> is missing"},
        {"30 msg 1024 0", "<lParam> is missing"},
        {"-30 key A", "\"-30\": a time cannot be negative"},
        {"30 key A junk", "\"key\" takes <key>; unexpected \"junk\""},
        {"30 keydown SPACE BAR", "unexpected \"BAR\""},
        {"30 quit now", "\"quit\" takes no arguments; unexpected \"now\""},
        {"30 key NOSUCHKEY", "unknown key \"NOSUCHKEY\""},
        {"30 move 5 1O", "<y> must be a 32-bit number, not \"1O\""},
        {"30 wheel 4294967296", "<notches> must be a 32-bit number"},
        {"30 char 256", "<code> must be a character code from 0 to 255"},
        {"30 press middle", "expected left or right, not \"middle\""},
        {"30 activate yes", "expected 0 or 1, not \"yes\""},
        {"thirty key A", "\"thirty\" is not a time in milliseconds"},
        {"4294967296 key A", "is not a time in milliseconds"},
        {"30", "expected a verb after the time"},
        {"10 key A", "time 10 comes before the previous line's 20"},
        {"30 move 5 6 # and 7" + std::string(250, ' '), "longer than 255 characters"},
    };
    for (const Case& c : cases) {
        // A new directory for each case, so that a "saves" entry found below can only come from
        // this case's run.
        TempDir dir;
        std::string script = dir.File("input.txt");
        // A comment and a good line first: the bad one is line 3.
        ASSERT_TRUE(WriteText(script, "# a test script\n20 key A\n" + c.line + "\n40 quit\n"));
        ProcessResult r = RunGame(dir.Path(), {}, {{"TESSAROK_INPUT", script}});
        EXPECT_EQ(r.status, 1) << c.line << "\n" << r.output;
        EXPECT_TRUE(OnOneLine(r.output, "TESSAROK_INPUT: " + script + ":3: ", c.reason)) << c.line << "\n" << r.output;
        EXPECT_FALSE(Exists(dir.File("saves"))) << c.line << ": the run started";
    }
}

TEST(InputScriptE2eTest, AScriptThatCannotBeReadStopsTheStart)
{
    TempDir dir;
    ProcessResult r = RunGame(dir.Path(), {}, {{"TESSAROK_INPUT", dir.File("missing.txt")}});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("TESSAROK_INPUT: cannot open " + dir.File("missing.txt")), std::string::npos) << r.output;
    std::string nul = dir.File("nul.txt");
    ASSERT_TRUE(WriteText(nul, std::string("10 key A\n20 key\0B\n", 18)));
    r = RunGame(dir.Path(), {}, {{"TESSAROK_INPUT", nul}});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(OnOneLine(r.output, "TESSAROK_INPUT: " + nul + ":2: ", "holds a NUL byte")) << r.output;
    // Both runs used this directory, so this covers the missing script and the one with the NUL.
    EXPECT_FALSE(Exists(dir.File("saves")));
}

TEST(InputScriptE2eTest, ABadCaptureOrRunLimitValueStopsTheStart)
{
    struct Case {
        const char* name;
        const char* value;
    };
    // 2147483648 is 2^31, one more than a signed 32-bit number holds. The values with a leading
    // space, a plus sign or a trailing unit check that a number is not accepted loosely.
    const Case cases[] = {
        {"TESSAROK_RUN_LIMIT_MS", "abc"},        {"TESSAROK_RUN_LIMIT_MS", "-5"},
        {"TESSAROK_RUN_LIMIT_MS", "10ms"},       {"TESSAROK_RUN_LIMIT_MS", "2147483648"},
        {"TESSAROK_RUN_LIMIT_MS", " 100"},       {"TESSAROK_CAPTURE", "frames=first"},
        {"TESSAROK_CAPTURE", "frames=+5"},       {"TESSAROK_CAPTURE", "frames=0"},
        {"TESSAROK_CAPTURE", "frames=1,,2"},     {"TESSAROK_CAPTURE", "frames=1;dir="},
        {"TESSAROK_CAPTURE", "frame=1"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        ProcessResult r = RunGame(dir.Path(), {}, {{c.name, c.value}});
        std::string label = std::string(c.name) + "=" + c.value;
        EXPECT_EQ(r.status, 1) << label << "\n" << r.output;
        // The message has to quote the switch and its value as they were given, for example
        // "TESSAROK_RUN_LIMIT_MS=10ms: expected ".
        EXPECT_NE(r.output.find(label + ": expected "), std::string::npos) << label << "\n" << r.output;
        EXPECT_FALSE(Exists(dir.File("saves"))) << label << ": the run started";
    }
}

TEST(InputScriptE2eTest, AWellFormedScriptRunsAsBefore)
{
    TempDir dir;
    std::string script = dir.File("input.txt");
    // The layout varies on purpose: both kinds of line end, a blank line, a leading tab, a
    // trailing comment, two lines at the same time 5, and no newline after the final quit.
    ASSERT_TRUE(WriteText(script,
                          "# every verb once, times never going back\r\n"
                          "\n"
                          "0 key A\n"
                          "5 keydown LSHIFT   # held\n"
                          "5 keyup LSHIFT\n"
                          "\t10 char 97\n"
                          "20 move 320 240\n"
                          "30 click 10 20\n"
                          "31 rclick 10 20\n"
                          "40 msg 0x400 -1 4294967295\n"
                          "50 mouse -5 7\n"
                          "60 press left\n"
                          "61 release left\n"
                          "62 press right\n"
                          "63 release right\n"
                          "70 wheel -2\n"
                          "80 activate 0\n"
                          "81 activate 1\r\n"
                          "90 quit"));
    // The script quits at 90 ms, well before the limit of 2000. With "0" the run must still get
    // through its script, so zero cannot mean stopping at once.
    for (const char* limit : {"2000", "0"}) {
        ProcessResult r = RunGame(dir.Path(), {},
                                  {{"TESSAROK_INPUT", script},
                                   {"TESSAROK_RUN_LIMIT_MS", limit},
                                   {"TESSAROK_CAPTURE", "frames=1,last;dir=shots"}});
        EXPECT_EQ(r.status, 0) << limit << "\n" << r.output;
        // The refusals tested above carry the switch's name, so its prefix must not turn up
        // anywhere in the output.
        EXPECT_EQ(r.output.find("TESSAROK_"), std::string::npos) << limit << "\n" << r.output;
        EXPECT_TRUE(Exists(dir.File("shots/frame_0001.tga"))) << limit;
        EXPECT_TRUE(Exists(dir.File("shots/last.tga"))) << limit;
    }
}

// Under the real clock the script's times and the run limit count from the program's start,
// as they do on the virtual clock: a quit at 2000 ms, or a limit of 2000 ms, ends the run
// two seconds in, not at once.
TEST(InputScriptE2eTest, UnderTheRealClockTimesCountFromTheStart)
{
    struct Case {
        const char* label;
        const char* script;   // empty: none
        const char* limit;
    };
    // Each case leaves just one thing to end the run: the quit with the limit at 0, or the limit
    // with no script.
    const Case cases[] = {{"a quit at 2000 ms", "2000 quit\n", "0"}, {"a run limit of 2000 ms", "", "2000"}};
    for (const Case& c : cases) {
        TempDir dir;
        std::vector<std::pair<std::string, std::string>> env = {{"TESSAROK_REAL_CLOCK", "1"},
                                                                {"TESSAROK_RUN_LIMIT_MS", c.limit}};
        // Without a script the switch stays unset, rather than naming a file that was never
        // written.
        if (*c.script) {
            ASSERT_TRUE(WriteText(dir.File("input.txt"), c.script));
            env.push_back({"TESSAROK_INPUT", dir.File("input.txt")});
        }
        // The steady clock does not jump when the system time is changed. The span also takes in
        // the process's start and exit, so it can only be longer than the run itself.
        auto start = std::chrono::steady_clock::now();
        ProcessResult r = RunGame(dir.Path(), {"-dontshowintro"}, env);
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(r.status, 0) << c.label << "\n" << r.output;
        // Were the times counted from some earlier zero, 2000 ms would already have passed and the
        // run would end at once. The wide upper bound leaves room for a slow machine and still
        // catches a run that misses its end.
        EXPECT_GE(ms, 2000) << c.label;
        EXPECT_LT(ms, 20000) << c.label;
    }
}

}  // namespace
