// Error names, the reporter's box, and the end and the notices of content errors.
#include "platform/errorreport.h"

#include "host/hostresult.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

TEST(ErrorNameTest, NamesOfTheListedCodes)
{
    struct Case {
        uint32_t code;
        const char* name;
    };
    // The comparison is byte for byte, so the stray spaces in names such as "DPERR_NOINTERFACE "
    // and " DIERR_NOTACQUIRED" are part of what is expected. An unlisted code gives the text
    // "unknown" rather than null.
    const Case cases[] = {
        {0, "unknown"},
        {1, "DI_BUFFEROVERFLOW"},
        {0x80004001u, "DDERR_UNSUPPORTED"},
        {0x80004002u, "DPERR_NOINTERFACE "},
        {0x80004005u, "DDERR_GENERIC"},
        {0x80070005u, "DIERR_OTHERAPPHASPRIO"},
        {0x8007000Cu, " DIERR_NOTACQUIRED"},
        {0x8007000Eu, "DDERR_OUTOFMEMORY"},
        {0x80070015u, "DIERR_NOTINITIALIZED"},
        {0x8007001Eu, "DIERR_INPUTLOST"},
        {0x80070057u, "DDERR_INVALIDPARAMS"},
        {0x8007047Eu, "DIERR_OLDDIRECTINPUTVERSION"},
        {0x12345678u, "unknown"},
        {uint32_t(DDERR_INVALIDCLIPLIST), "DDERR_INVALIDCLIPLIST "},
        {uint32_t(DPERR_USERCANCEL), "DPERR_USERCANCEL "},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(GetErrorName(int32_t(c.code)), c.name) << std::hex << c.code;
}

TEST(ErrorNameTest, SeventyDistinctCodesAreKnown)
{
    // Every family's names: 31 display (27 own + 4 generic), 33 session (32 + 1), the
    // input family's five generic names and its buffer overflow.
    std::set<std::string> names;
    // These two ranges hold 27 + 32 = 59 of the 70 codes. The other 11 lie outside them, from 1 to
    // 0x8007047E, and are checked one by one in the table above. The set counts distinct names, so
    // two codes sharing one name would make the total fall short.
    for (int64_t code : {0x88760000LL, 0x88770000LL}) {
        for (int i = 0; i < 2000; ++i) {
            const char* n = GetErrorName(int32_t(uint32_t(code + i)));
            if (std::string(n) != "unknown")
                names.insert(n);
        }
    }
    EXPECT_EQ(names.size(), 27u + 32u);
}

TEST(ReportErrorTest, ShowsTextThenAnEmptyLineThenTheName)
{
    testing::internal::CaptureStderr();
    ReportError(nullptr, int32_t(0x80070057u), "Cannot load level %s", "grids\\one.lfl");
    std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_NE(shown.find("[Brimwold] Cannot load level grids\\one.lfl\n\nError = DDERR_INVALIDPARAMS"),
              std::string::npos)
        << shown;
}

}  // namespace

namespace {

// A content error ends with its code, never with a status of success.
TEST(ContentErrorTest, EndsWithItsCodeButNeverWithSuccess)
{
    struct Case {
        int32_t code;
        int status;
    };
    // A process status keeps only the low byte: 13579 is 0x350B and ends as 0x0B = 11, and -57
    // ends as 199. Codes 0 and 256 both have a low byte of 0, which would read as success, so they
    // become 1.
    for (Case c : {Case{0, 1}, Case{12, 12}, Case{13579, 13579 & 0xFF}, Case{256, 1}, Case{0x200f1, 0xf1},
                   Case{-1, 255}, Case{-57, -57 & 0xFF}}) {
        EXPECT_EQ(ContentExitStatus(c.code) & 0xFF, c.status) << c.code;
        // The call ends a child process, not the test. The dot in "grids.x" matches the backslash
        // of the path.
        EXPECT_EXIT(EndForContentError(c.code, "Error", "The file %s is %s", "grids\\x.slk", "cut short"),
                    testing::ExitedWithCode(c.status), "\\[Error\\] The file grids.x\\.slk is cut short")
            << c.code;
    }
    EXPECT_EXIT(ExitForContentError(0), testing::ExitedWithCode(1), "");
}

TEST(ContentErrorTest, ANoticeIsGivenOncePerSubject)
{
    // Noted subjects outlive a call, so they are cleared here and again at the end to keep tests
    // independent. The subject is the key: the second "saves" note is dropped although its text
    // differs.
    ResetContentNotes();
    testing::internal::CaptureStderr();
    NoteContentOnce("saves", "The folder %s cannot be created", "saves");
    NoteContentOnce("saves", "The folder %s cannot be created, again", "saves");
    NoteContentOnce("scrshts", "The screenshot %d cannot be written", 3);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "tessarok2: The folder saves cannot be created\ntessarok2: The screenshot 3 cannot be written\n");
    ResetContentNotes();
}

}  // namespace
