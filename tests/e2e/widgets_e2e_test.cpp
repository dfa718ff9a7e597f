// A test screen of buttons, a check box, a radio group, a label, an image button and a
// flipbook on the shell loop, in the real start-up, driven by a headless input script:
// the frames it shows follow the mouse through hover and press colours, a press dragged
// over another button, a release that changes the label, a radio group, and a flipbook
// that runs, holds its last frame and runs again.
//
// The screen runs in a child: this test binary again, with only the disabled child test.
#include "content/archivewriter.h"
#include "content/bmpwriter.h"
#include "content/palette.h"
#include "platform/newnew.h"
#include "platform/startup.h"
#include "shell/shell.h"
#include "support/frames.h"
#include "support/process.h"
#include "ui/button.h"
#include "ui/flipbook.h"
#include "ui/image.h"
#include "ui/imagewidget.h"
#include "ui/text.h"
#include "ui/textlabel.h"
#include "ui/uidispatch.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The screen's layout, shared by the child that shows it and the test that reads it.
constexpr uint8_t kBackground = 178;
constexpr UiRect kPlay{40, 40, 199, 67};       // style 5: hover 240, pressed 243
constexpr UiRect kOptions{40, 90, 199, 117};   // style 8: normal 247, hover and pressed 248
constexpr UiRect kEasy{260, 40, 379, 67};      // radio buttons of style 5
constexpr UiRect kHard{260, 90, 379, 117};
constexpr UiRect kLabel{260, 140, 559, 163};   // on colour 241
constexpr UiRect kSound{40, 200, 199, 223};    // a check box of style 2: checked 248
constexpr int32_t kImageX = 40, kImageY = 140; // 120 x 30, a colour per state
constexpr int32_t kFlipX = 420, kFlipY = 260;  // 4 frames of 120 x 80
constexpr uint8_t kImageColours[4] = {16 + 8, 32 + 12, 48 + 14, 9};
constexpr uint8_t kFlipColours[4] = {96 + 12, 112 + 12, 80 + 12, 128 + 12};
constexpr int32_t kSayCommand = 2001;
constexpr int32_t kLabelId = 70;
constexpr uint32_t kFlipRunMs = 600, kFlipHoldMs = 1000;

// ---- the child: the screen on the shell loop

class SayingLabel : public TextLabel {
public:
    using TextLabel::TextLabel;
    int32_t OnSay(int32_t which)
    {
        int32_t left = 4, centre = -1;
        SetTextAndFit(which ? "PLAY WAS RELEASED" : "READY", &left, &centre);
        return 1;
    }
};

struct Screen {
    ImageWidget* background;
    TextButton* play;
    TextButton* options;
    RadioButton* easy;
    RadioButton* hard;
    CheckBox* sound;
    Button* image;
    SayingLabel* label;
    FlipbookWidget* flipbook;
};
Screen gScreen;

template <typename W>
W* Place(W* w, const UiRect& r, int32_t depth = 1)
{
    w->MoveTo(r.left, r.top, depth);
    w->Show();
    return w;
}

void EnterScreen()
{
    SetPaletteFromBitmap("data\\widgets\\back.bmp");
    RebuildTextBlendTable(0, kTextBlendTarget, 0, 0);
    Screen& s = gScreen;
    s.background = Place(new ImageWidget("data\\widgets\\back.bmp", kImageSurface, 0), UiRect{0, 0, 0, 0}, 0);
    s.play = Place(new TextButton(1, 2, "PLAY", 5, 160, 28, -1, -1, kLabelId, kSayCommand, 1, -1, 0), kPlay);
    s.options = Place(new TextButton(2, 2, "OPTIONS", 8, 160, 28, -1, -1, nullptr, 0, nullptr, 0, nullptr), kOptions);
    s.easy = Place(new RadioButton(3, 7, 2, "EASY", 5, 120, 28, -1, -1, nullptr, 0, nullptr, 0, nullptr), kEasy);
    s.hard = Place(new RadioButton(4, 7, 2, "HARD", 5, 120, 28, -1, -1, nullptr, 0, nullptr, 0, nullptr), kHard);
    s.sound = Place(new CheckBox(5, 2, "SOUND", 2, 160, 24, -1, -1, nullptr, 0, nullptr, 0, nullptr),
                    kSound);
    s.image = Place(new Button(6, "data\\widgets\\img_n.bmp", "data\\widgets\\img_h.bmp", "data\\widgets\\img_p.bmp",
                               "data\\widgets\\img_d.bmp", nullptr, 0, nullptr, 0, nullptr),
                    UiRect{kImageX, kImageY, 0, 0});
    uint8_t frame = 249;
    s.image->SetFrame(&frame);
    uint8_t text = 243, back = 241;
    int32_t left = 4, centre = -1;
    s.label = Place(new SayingLabel("READY", &text, 2, 300, 24, &left, &centre, &back), kLabel);
    s.label->m_id = kLabelId;
    gUiDispatcher->AddCommand(s.label, kSayCommand, UiCommand(&SayingLabel::OnSay));
    for (Control* c : std::vector<Control*>{s.play, s.options, s.easy, s.hard, s.sound, s.image}) {
        c->SetSounds(77, 78, 0);
        c->Activate();
    }
    s.easy->Check();
    s.flipbook = new FlipbookWidget;
    s.flipbook->MoveTo(kFlipX, kFlipY, 1);
    s.flipbook->LoadFrames("data\\widgets\\flip");
    s.flipbook->Show();
    int32_t timed = -1, forwards = 1;
    uint32_t run = kFlipRunMs, hold = kFlipHoldMs;
    s.flipbook->StartAnimation(&timed, &run, &forwards, &hold, nullptr);
}

void LeaveScreen()
{
    Screen& s = gScreen;
    delete s.flipbook;
    delete s.label;
    for (Button* b : std::vector<Button*>{s.play, s.options, s.easy, s.hard, s.sound, s.image})
        delete b;
    delete s.background;
    gScreen = Screen{};
}

const ShellScreen kTestScreen{EnterScreen, LeaveScreen};

TEST(WidgetScreenChild, DISABLED_RunsOnTheShellLoop)
{
    EXPECT_EQ(RunShellLoopOn(kTestScreen), 1);
}

// ---- the test: the child's frames

kit::Picture Solid(int w, int h, uint8_t colour)
{
    kit::Picture p(w, h, colour);
    p.colours = kit::DemoPalette();
    return p;
}

// What a frame shows of the screen.
struct Look {
    uint8_t play, options, easy, hard, sound, image, flipbook;
    bool saysReleased;
};

Look LookAt(const CapturedFrame& f)
{
    Look l;
    l.play = f.At(kPlay.left + 2, kPlay.top + 2);
    l.options = f.At(kOptions.left + 2, kOptions.top + 2);
    l.easy = f.At(kEasy.left + 2, kEasy.top + 2);
    l.hard = f.At(kHard.left + 2, kHard.top + 2);
    l.sound = f.At(kSound.left + 2, kSound.top + 2);
    l.image = f.At(kImageX + 60, kImageY + 15);
    l.flipbook = f.At(kFlipX + 60, kFlipY + 40);
    // Both texts start at the label's left; only the longer one reaches its middle.
    l.saysReleased = f.AnyBut(kLabel.left + 90, kLabel.top + 2, kLabel.left + 140, kLabel.bottom - 2, 241);
    return l;
}

TEST(WidgetScreenE2eTest, TheScreenAnswersTheMouseAndItsFlipbookRunsAndHolds)
{
    TempDir dir;
    std::error_code ec;
    std::filesystem::copy(std::string(TESSAROK_DEMO_DIR) + "/fonts", dir.File("fonts"),
                          std::filesystem::copy_options::recursive, ec);
    ASSERT_FALSE(ec) << ec.message();
    kit::ArchiveWriter game;
    kit::Picture back = Solid(640, 480, kBackground);
    for (int x = 0; x < 640; ++x)
        back.At(x, 0) = back.At(x, 479) = 242;
    ASSERT_TRUE(game.AddPacked("data\\widgets\\back.bmp", kit::BuildBmp(back).Data()));
    const char* states[4] = {"n", "h", "p", "d"};
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(game.AddStored(std::string("data\\widgets\\img_") + states[i] + ".bmp",
                                   kit::BuildBmp(Solid(120, 30, kImageColours[i])).Data()));
    for (int i = 0; i < 4; ++i) {
        kit::Picture frame = Solid(120, 80, kFlipColours[i]);
        for (int x = 0; x < 30 * (i + 1); ++x)   // a bar as long as the frame's number
            for (int y = 70; y < 76; ++y)
                frame.At(x, y) = 255;
        char name[64];
        snprintf(name, sizeof name, "data\\widgets\\flip%02d.bmp", i);
        ASSERT_TRUE(game.AddStored(name, kit::BuildBmp(frame).Data()));
    }
    ASSERT_TRUE(game.Write(dir.File("tessarok.cln")));
    std::ofstream(dir.File("input.txt")) << "# hover, press, drag across, come back and release PLAY\n"
                                            "200 move 120 54\n"
                                            "400 down 120 54\n"
                                            "600 move 120 104\n"
                                            "800 move 120 54\n"
                                            "1000 up 120 54\n"
                                            "# check HARD of the radio group\n"
                                            "1200 move 300 104\n"
                                            "1300 down 300 104\n"
                                            "1350 up 300 104\n"
                                            "# hover and press the image button\n"
                                            "1500 move 100 155\n"
                                            "1700 down 100 155\n"
                                            "1800 up 100 155\n"
                                            "# check SOUND and leave it\n"
                                            "2000 move 120 212\n"
                                            "2100 down 120 212\n"
                                            "2150 up 120 212\n"
                                            "2300 move 600 400\n"
                                            "# a move onto PLAY while the program is inactive never reaches it\n"
                                            "2400 activate 0\n"
                                            "2450 move 120 54\n"
                                            "2600 activate 1\n"
                                            "3000 quit\n";
    ProcessResult r = RunScreenChild(dir, "WidgetScreenChild.*");
    ASSERT_EQ(r.status, 0) << r.output;

    std::vector<Look> looks;
    for (const CapturedFrame& f : ReadCapturedFrames(dir.File("shots"))) {
        ASSERT_EQ(f.width, 640);
        // The frames before the screen's first paint are the cleared start mode.
        if (f.At(0, 240) == kBackground)
            looks.push_back(LookAt(f));
    }
    ASSERT_GT(looks.size(), 150u);

    // The mouse's story, each step in a later frame than the one before.
    struct Step {
        const char* what;
        bool (*holds)(const Look&);
    };
    const Step steps[] = {
        {"the start: EASY checked, nothing lit",
         [](const Look& l) {
             return l.play == kBackground && l.options == 247 && l.easy == 243 && l.hard == kBackground &&
                    l.sound == kBackground && l.image == kImageColours[0] && !l.saysReleased;
         }},
        {"PLAY hovered", [](const Look& l) { return l.play == 240; }},
        {"PLAY pressed", [](const Look& l) { return l.play == 243; }},
        {"dragged onto OPTIONS: neither lit",
         [](const Look& l) { return l.play == kBackground && l.options == 247; }},
        {"back on PLAY: pressed again", [](const Look& l) { return l.play == 243 && !l.saysReleased; }},
        {"released: PLAY hovered, the label changed", [](const Look& l) { return l.play == 240 && l.saysReleased; }},
        {"HARD checked, EASY unchecked",
         [](const Look& l) { return l.hard == 243 && l.easy == kBackground && l.play == kBackground; }},
        {"the image button hovered", [](const Look& l) { return l.image == kImageColours[1]; }},
        {"the image button pressed", [](const Look& l) { return l.image == kImageColours[2]; }},
        {"the image button left", [](const Look& l) { return l.image == kImageColours[0] && l.hard == 243; }},
        {"SOUND hovered", [](const Look& l) { return l.sound == 247 && l.image == kImageColours[0]; }},
        {"SOUND checked and kept after the mouse left",
         [](const Look& l) { return l.sound == 248 && l.image == kImageColours[0]; }},
    };
    size_t at = 0;
    for (const Step& s : steps) {
        while (at < looks.size() && !s.holds(looks[at]))
            ++at;
        ASSERT_LT(at, looks.size()) << "never shown: " << s.what;
    }
    EXPECT_EQ(looks.back().sound, 248);   // still checked after the mouse left it
    EXPECT_EQ(looks.back().play, kBackground);

    // The flipbook: frames 0 to 3 in turn, the last held for the extra time, then again.
    std::vector<std::pair<uint8_t, size_t>> runs;   // colour and the frames it stayed
    for (const Look& l : looks) {
        if (!runs.empty() && runs.back().first == l.flipbook)
            ++runs.back().second;
        else
            runs.push_back({l.flipbook, 1});
    }
    ASSERT_GE(runs.size(), 6u);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(runs[i].first, kFlipColours[i % 4]) << i;
    // 16 ms frames: a run frame shows about 200 ms, the hold 1000 ms.
    EXPECT_GE(runs[3].second, kFlipHoldMs / 16 - 2);
    EXPECT_LE(runs[1].second, (kFlipRunMs / 3) / 16 + 2);
    EXPECT_EQ(runs[4].first, kFlipColours[0]);
}

}  // namespace
