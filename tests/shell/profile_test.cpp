// The player profile and "fonts\settings.cfg": the defaults of a missing file, files the
// kit writes read back and written again byte for byte, short and damaged files, the
// values that are limited as they are applied, the name's length, and saving.
#include "shell/profile.h"

#include "content/profilewriter.h"
#include "player/headsup.h"
#include "render/graphicsoptions.h"
#include "shell/callbacks.h"
#include "shell/shell.h"
#include "support/process.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Fixture that gives each test its own current directory, because the profile is opened by a
// relative path, and starts it with no profile loaded.
class ProfileTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(getcwd(m_oldDir, sizeof m_oldDir), nullptr);
        ASSERT_EQ(chdir(m_dir.Path().c_str()), 0);
        // An ofstream does not create folders, so without this one WriteFile would write nothing
        // and a test would see a missing file instead of its bytes.
        std::filesystem::create_directory("fonts");
        delete gProfile;
        gProfile = nullptr;
    }
    void TearDown() override
    {
        // Loading a profile also changes process-wide settings, so the options, difficulty and HUD
        // mode are set back here, or the next test would inherit them.
        delete gProfile;
        gProfile = nullptr;
        SetDefaultGraphicsOptions();
        gDifficulty = 1;
        gHudMode = 0;
        // m_dir is destroyed only after TearDown, so the process has to leave its folder here.
        EXPECT_EQ(chdir(m_oldDir), 0);
    }
    static void WriteFile(const std::vector<uint8_t>& bytes)
    {
        // The stream is a temporary: it is flushed and closed at the end of the statement, so the
        // file is complete on return. An empty vector leaves a file of zero bytes, which is not
        // the same case as no file.
        std::ofstream("fonts/settings.cfg", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // A file that cannot be opened reads as an empty vector.
    static std::vector<uint8_t> ReadFile()
    {
        std::ifstream in("fonts/settings.cfg", std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The record as the file holds it.
    static std::vector<uint8_t> Bytes(const PlayerProfile& p)
    {
        std::vector<uint8_t> out(2048);
        // Serialise returns the number of bytes it used, and the buffer is cut to that so that
        // whole vectors can be compared.
        out.resize(p.Serialise(out.data(), out.size()));
        return out;
    }

    TempDir m_dir;
    char m_oldDir[4096];
};

TEST_F(ProfileTest, AMissingFileGivesTheDefaults)
{
    EXPECT_EQ(LoadProfile(), 1);
    ASSERT_NE(gProfile, nullptr);
    const PlayerProfile& p = *gProfile;
    EXPECT_STREQ(p.name, "PLAYER");
    EXPECT_STREQ(gPlayerName, "PLAYER");
    EXPECT_EQ(p.lastLevel, nullptr);
    EXPECT_EQ(p.extraText, nullptr);
    EXPECT_EQ(p.difficulty, 1);
    EXPECT_EQ(p.inputLayout, 1);
    EXPECT_EQ(p.cdVolume, -1);
    EXPECT_EQ(p.fxVolume, -1);
    EXPECT_EQ(p.surround, 0);
    EXPECT_EQ(p.hudView, 1);
    EXPECT_EQ(p.reserved2, 14000);
    EXPECT_FLOAT_EQ(p.mouseSensitivity, 0.5f);
    EXPECT_FLOAT_EQ(p.mouseAcceleration, 0.25f);
    // Compared with the live options, not with fixed numbers: this shows that the profile and the
    // applied settings agree after the load.
    for (int option : {0, 2, 3, 4, 6, 7, 8, 14, 15})
        EXPECT_EQ(p.graphicsOptions[option], GetGraphicsOption(option)) << option;
    EXPECT_EQ(p.detailPercent, GetGraphicsOption(kGraphicsOptionViewSize));
}

TEST_F(ProfileTest, AFileIsReadAsWrittenAndWrittenBackByteForByte)
{
    kit::ProfileFile file;
    file.name = "";
    file.lastLevel = "demo.lfl";
    file.extraText = "extra";
    file.options[3] = 75;
    file.options[11] = 1;
    file.options[15] = 3;
    file.surround = 1;
    file.detailPercent = 80;
    file.hudView = 0;
    file.reserved1 = 7;
    file.reserved2 = 123;
    file.flipMouse = 1;
    file.mouseAcceleration = 0.75f;
    file.mouseSensitivity = 0.125f;
    file.inputLayout = 2;
    // 40000 is above 32767, so a signed 16-bit field would not bring it back.
    file.cdVolume = 40000;
    file.fxVolume = 1234;
    file.difficulty = 2;
    const std::vector<uint8_t> written = file.Build().Data();
    WriteFile(written);
    LoadProfile();
    ASSERT_NE(gProfile, nullptr);
    const PlayerProfile& p = *gProfile;
    EXPECT_STREQ(p.name, "");   // an empty name is a text, not none
    EXPECT_STREQ(gPlayerName, "");
    EXPECT_STREQ(p.lastLevel, "demo.lfl");
    EXPECT_STREQ(p.extraText, "extra");
    EXPECT_EQ(p.graphicsOptions[3], 75);
    EXPECT_EQ(p.graphicsOptions[15], 3);
    EXPECT_EQ(p.surround, 1);
    EXPECT_EQ(p.detailPercent, 80);
    EXPECT_FLOAT_EQ(p.mouseAcceleration, 0.75f);   // the file holds it before the sensitivity
    EXPECT_FLOAT_EQ(p.mouseSensitivity, 0.125f);
    EXPECT_EQ(p.cdVolume, 40000);
    EXPECT_EQ(p.difficulty, 2);
    // Applied: the options, the difficulty and the HUD view.
    EXPECT_EQ(GetGraphicsOption(kGraphicsOptionFieldOfView), 75);
    EXPECT_EQ(GetGraphicsOption(kGraphicsOptionSmoke), 1);
    EXPECT_EQ(gDifficulty, 2);
    EXPECT_EQ(gHudMode, 0);
    // The byte comparison also covers what is not checked singly above, such as reserved1,
    // flipMouse and inputLayout.
    EXPECT_EQ(Bytes(p), written);
    gProfile->Write();
    EXPECT_EQ(ReadFile(), written);
    EXPECT_FALSE(std::filesystem::exists("fonts/settings.tmp"));
}

TEST_F(ProfileTest, ShortFilesKeepTheDefaultsOfWhatTheyDoNotReach)
{
    kit::ProfileFile file;
    file.name = "ACE";
    file.options[6] = 0;
    file.options[14] = 0;
    file.detailPercent = 40;
    file.hudView = 0;
    file.difficulty = 0;
    file.mouseAcceleration = 0.125f;
    file.mouseSensitivity = 0.75f;
    const std::vector<uint8_t> whole = file.Build().Data();
    // Three length words of 4 bytes and the 3 letters of the name; the empty texts add no bytes of
    // their own.
    const size_t afterStrings = kit::kProfileNameLengthOffset + 3 * 4 + 3;   // "ACE" and two empty texts
    // Taking off the five words ends the file right after the sensitivity; 2 bytes less leaves
    // half of that float.
    const size_t insideSensitivity = whole.size() - 5 * 4 - 2;             // five words follow it
    struct Case {
        const char* what;
        size_t size;
        int32_t option6, option14, detailPercent, hudView, difficulty;
        const char* name;
        // Rows that give no mouse values stop before them and so expect the defaults, 0.25 and
        // 0.5.
        float acceleration = 0.25f, sensitivity = 0.5f;
    };
    // Option 6's default is asked of the program after a reset, so an option changed earlier
    // cannot slip into the expected value.
    const int32_t defaultOption6 = [] {
        SetDefaultGraphicsOptions();
        return GetGraphicsOption(6);
    }();
    // The rows follow the file's order. After the strings, option 6 is already read as 0 but
    // option 14 still has its default 1, so option 14 lies behind the texts. With 22 bytes, half
    // of item 6 is there and the default must stay whole.
    const Case cases[] = {
        {"the whole file", whole.size(), 0, 0, 40, 0, 0, "ACE", 0.125f, 0.75f},
        {"ending inside the mouse sensitivity", insideSensitivity, 0, 0, 40, 0, 1, "ACE", 0.125f, 0.5f},
        {"ending after the strings", afterStrings, 0, 1, 100, 1, 1, "ACE"},
        {"ending after item 5", 5 * 4, defaultOption6, 1, 100, 1, 1, "PLAYER"},
        {"ending inside item 6", 5 * 4 + 2, defaultOption6, 1, 100, 1, 1, "PLAYER"},
        {"empty", 0, defaultOption6, 1, 100, 1, 1, "PLAYER"},
    };
    for (const Case& c : cases) {
        WriteFile(std::vector<uint8_t>(whole.begin(), whole.begin() + long(c.size)));
        // With the pointer null again, the check after the load proves that this load made the
        // profile.
        delete gProfile;
        gProfile = nullptr;
        LoadProfile();
        ASSERT_NE(gProfile, nullptr) << c.what;
        EXPECT_EQ(gProfile->graphicsOptions[6], c.option6) << c.what;
        EXPECT_EQ(gProfile->graphicsOptions[14], c.option14) << c.what;
        EXPECT_EQ(gProfile->detailPercent, c.detailPercent) << c.what;
        EXPECT_EQ(gProfile->hudView, c.hudView) << c.what;
        EXPECT_EQ(gProfile->difficulty, c.difficulty) << c.what;
        EXPECT_EQ(gProfile->reserved2, 14000) << c.what;
        EXPECT_EQ(gProfile->cdVolume, -1) << c.what;
        // Exact comparison works because 0.125, 0.25, 0.5 and 0.75 have exact binary forms.
        EXPECT_EQ(gProfile->mouseAcceleration, c.acceleration) << c.what;
        EXPECT_EQ(gProfile->mouseSensitivity, c.sensitivity) << c.what;
        EXPECT_STREQ(gProfile->name, c.name) << c.what;
    }
}

TEST_F(ProfileTest, ALengthTooLongOrPastTheEndEndsTheFile)
{
    kit::ProfileFile file;
    file.name = "NAMED";
    file.difficulty = 2;
    // 0xFFFFFFFF would be -1 as a signed number, so a check for "too large" alone would miss it if
    // the length were signed.
    for (uint32_t length : {0x7FFFFFFFu, 0xFFFFFFFFu, 256u, 1000u}) {
        std::vector<uint8_t> bytes = file.Build().Data();
        // Lowest byte first: 256 is stored as 0, 1, 0, 0.
        for (int i = 0; i < 4; ++i)
            bytes[kit::kProfileNameLengthOffset + size_t(i)] = uint8_t(length >> (8 * i));
        WriteFile(bytes);
        delete gProfile;
        gProfile = nullptr;
        LoadProfile();
        ASSERT_NE(gProfile, nullptr) << length;
        EXPECT_STREQ(gProfile->name, "PLAYER") << length;
        EXPECT_EQ(gProfile->difficulty, 1) << length;   // the items after it take their defaults
    }
}

TEST_F(ProfileTest, AppliedValuesAreLimitedAndTheNameIsCut)
{
    // Option 8 holds at most 1.
    for (auto [read, kept] : {std::pair{0, 0}, {1, 1}, {2, 1}, {5, 1}}) {
        kit::ProfileFile file;
        file.options[8] = read;
        WriteFile(file.Build().Data());
        delete gProfile;
        gProfile = nullptr;
        LoadProfile();
        ASSERT_NE(gProfile, nullptr);
        // The limited value goes back into the profile too: 5 in the file becomes 1 here. The HUD
        // view below is treated differently.
        EXPECT_EQ(gProfile->graphicsOptions[8], kept) << read;
    }
    delete gProfile;
    gProfile = nullptr;
    kit::ProfileFile file;
    file.options[8] = 5;
    file.hudView = 3;
    file.name = std::string(40, 'N');
    WriteFile(file.Build().Data());
    LoadProfile();
    ASSERT_NE(gProfile, nullptr);
    EXPECT_EQ(gProfile->graphicsOptions[8], 1);
    EXPECT_EQ(GetGraphicsOption(8), 1);
    EXPECT_EQ(gProfile->hudView, 3);   // kept as read
    EXPECT_EQ(gHudMode, 1);            // the HUD takes at most 1
    // Of the 40 letters 31 remain, which with the closing zero makes 32 bytes.
    EXPECT_EQ(std::string(gPlayerName), std::string(31, 'N'));
}

TEST_F(ProfileTest, SavingWritesTheCurrentNameAndEndsTheProfile)
{
    // With no profile loaded there is nothing to save, and the answer is 0.
    EXPECT_EQ(SaveProfile(), 0);
    LoadProfile();
    gProfile->SetLastLevel("a.lfl");
    // The second call replaces the first level's name; only "b.lfl" may come back.
    gProfile->SetLastLevel("b.lfl");
    gProfile->difficulty = 0;
    // The new name goes into the global alone, so finding it after the reload shows that saving
    // takes it from there and not from the profile's own field.
    snprintf(gPlayerName, sizeof gPlayerName, "%s", "Hacker");
    EXPECT_EQ(SaveProfile(), 1);
    // Saving leaves gProfile null, so a caller must load again before using it.
    EXPECT_EQ(gProfile, nullptr);
    LoadProfile();
    EXPECT_STREQ(gProfile->name, "Hacker");
    EXPECT_STREQ(gProfile->lastLevel, "b.lfl");
    EXPECT_EQ(gProfile->difficulty, 0);
}

}  // namespace
