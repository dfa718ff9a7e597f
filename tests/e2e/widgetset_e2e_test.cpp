// A test screen of the widget set on the shell loop, in the real start-up with the demo's
// front-end archive, driven by a headless input script: a list of 30 rows scrolled by
// dragging its thumb and by a click below it, a text list, a slider whose label follows
// it, a spin box stepped past its maximum to "DEF", a yes/no entry answered "y", a box
// blinking every half second and a grid opening to its target.
//
// The screen runs in a child: this test binary again, with only the disabled child test.
#include "content/archivewriter.h"
#include "content/bmpwriter.h"
#include "content/palette.h"
#include "content/toolkitpictures.h"
#include "host/hosttime.h"
#include "platform/newnew.h"
#include "platform/startup.h"
#include "shell/shell.h"
#include "support/frames.h"
#include "support/process.h"
#include "ui/boxes.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/imagewidget.h"
#include "ui/scrolllist.h"
#include "ui/slider.h"
#include "ui/spinbox.h"
#include "ui/text.h"
#include "ui/textentry.h"
#include "ui/textlabel.h"
#include "ui/uidispatch.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The layout, shared by the child that shows it and the test that reads its frames.
constexpr uint8_t kBackground = 178;
constexpr UiRect kList{40, 40, 240, 240};          // 30 rows of 20
constexpr int32_t kThumbX = kList.right - 1 - kit::kScrollThumbWidth / 2;
constexpr UiRect kTextList{270, 40, 450, 160};
constexpr int32_t kSliderX = 40, kSliderY = 280;   // a track of 200
constexpr UiRect kSliderLabel{270, 280, 450, 300};
constexpr int32_t kSpinX = 40, kSpinY = 330;       // 1 to 5, from 4
constexpr UiRect kEntry{270, 340, 370, 354};
constexpr UiRect kBlink{400, 360, 439, 399};
constexpr uint8_t kBlinkColour = 248;
constexpr UiRect kGridTarget{470, 200, 620, 320};
constexpr uint8_t kGridColour = 243;
constexpr uint32_t kGridMs = 1500;

// ---- the child: the screen on the shell loop

struct Screen {
    ImageWidget* background;
    ScrollList* list;
    TextScrollList* text;
    Slider* slider;
    TextLabel* sliderLabel;
    SpinBox* spin;
    int32_t spinValue;
    TextEntry* entry;
    BlinkBox* blink;
    GridBox* grid;
};
Screen gScreen;

int32_t ShowPosition(Slider*, uint32_t, float* position)
{
    char text[32];
    snprintf(text, sizeof text, "SLIDER AT %d", int(*position * 100.0f));
    const int32_t left = 2, centre = -1;
    gScreen.sliderLabel->SetTextAndFit(text, &left, &centre);
    return 1;
}

void EnterScreen()
{
    SetPaletteFromBitmap("data\\widgets\\back.bmp");
    RebuildTextBlendTable(0, kTextBlendTarget, 0, 0);
    gShellTime = HostTimeMs();
    Screen& s = gScreen;
    s.background = new ImageWidget("data\\widgets\\back.bmp", kImageSurface, 0);
    s.background->MoveTo(0, 0, 0);
    s.background->Show();

    s.list = new ScrollList(10, kListHoverTracking | kListClickable | kListScrollBar, nullptr, nullptr);
    s.list->SetWidth(kList.right - kList.left);
    s.list->SetHeight(kList.bottom - kList.top);
    s.list->MoveTo(kList.left, kList.top, 1);
    for (int i = 0; i < 30; ++i) {
        char row[16];
        snprintf(row, sizeof row, "ROW %d", i);
        // Rows alternate their background, so a scroll shows.
        s.list->AddItemBelow(new TextButton(-1, 2, row, i % 2 ? 8 : 7, s.list->GetItemWidth(), 20, 4, -1, nullptr, 0,
                                            nullptr, 0, nullptr));
    }
    const uint8_t frame = 241;
    s.list->SetFrameColour(&frame);
    s.list->Show();
    s.list->Activate();

    s.text = new TextScrollList(11, kListScrollBar, nullptr, nullptr);
    s.text->SetWidth(kTextList.right - kTextList.left);
    s.text->SetHeight(kTextList.bottom - kTextList.top);
    s.text->MoveTo(kTextList.left, kTextList.top, 1);
    const uint32_t replace = 0, plain = 0;
    s.text->AddText("A text list shows a long text wrapped to its width, one line to a row, with the thumb at its "
                    "right when the text is taller than the list. It scrolls like any list: drag the thumb, or "
                    "click the track above or below it to page by one thumb of track.\nA line break of its own "
                    "starts a row too, and so does a second one.\nThe end.",
                    &replace, &plain);
    s.text->Show();
    s.text->Activate();

    s.slider = new Slider(12, "media\\dibs\\mainmenu\\quickslider.bmp", 200, kit::kSliderThumbHeight, ShowPosition, 0,
                          kSliderHorizontal, 0.0f, nullptr, nullptr);
    s.slider->MoveTo(kSliderX, kSliderY, 1);
    const uint8_t track = 242;
    s.slider->SetFrameColour(&track);
    s.slider->Show();
    s.slider->Activate();
    const uint8_t labelText = 243, labelBack = 240;
    const int32_t left = 2, centre = -1;
    s.sliderLabel = new TextLabel("SLIDER AT 0", &labelText, 2, kSliderLabel.right - kSliderLabel.left + 1,
                                  kSliderLabel.bottom - kSliderLabel.top + 1, &left, &centre, &labelBack);
    s.sliderLabel->MoveTo(kSliderLabel.left, kSliderLabel.top, 1);
    s.sliderLabel->Show();

    CreateScrollArrows();
    s.spinValue = 4;
    s.spin = new SpinBox(13, &s.spinValue, "LIVES", 1, 1, 5, 0, 0, 0, 0);
    s.spin->m_allowDefault = 1;
    s.spin->MoveTo(kSpinX, kSpinY, 1);
    s.spin->Show();
    s.spin->Activate();

    const int font = 2;
    const int32_t ex = kEntry.left, ey = kEntry.top, ew = kEntry.right - kEntry.left, eh = kEntry.bottom - kEntry.top;
    s.entry = new TextEntry(14, &font, "", &ex, &ey, &ew, &eh);
    s.entry->m_inputKind = kEntryYesNo;
    s.entry->MoveTo(ex, ey, 1);
    s.entry->Show();
    s.entry->Activate();

    const int32_t size = kBlink.right - kBlink.left + 1;
    const uint32_t filled = 1;
    s.blink = new BlinkBox(&size, &size, &kBlinkColour, &filled);
    s.blink->MoveTo(kBlink.left, kBlink.top, 1);
    s.blink->Show();

    const int32_t spacing = 10;
    s.grid = new GridBox(&kGridColour, &spacing);
    s.grid->m_rect = kGridTarget;
    s.grid->m_depth = 1;
    const int32_t cx = (kGridTarget.left + kGridTarget.right) / 2, cy = (kGridTarget.top + kGridTarget.bottom) / 2;
    s.grid->m_drawn = UiRect{cx, cy, cx, cy};
    s.grid->Show();
    const int32_t timed = -1, forwards = 1;
    const uint32_t duration = kGridMs;
    s.grid->StartResize(kGridTarget, &timed, &duration, &forwards, nullptr);
}

void LeaveScreen()
{
    Screen& s = gScreen;
    delete s.grid;
    delete s.blink;
    delete s.entry;
    delete s.spin;
    FreeScrollArrows();
    delete s.sliderLabel;
    delete s.slider;
    delete s.text;
    delete s.list;
    delete s.background;
    gScreen = Screen{};
}

const ShellScreen kTestScreen{EnterScreen, LeaveScreen};

TEST(WidgetSetScreenChild, DISABLED_RunsOnTheShellLoop)
{
    EXPECT_EQ(RunShellLoopOn(kTestScreen), 1);
}

// ---- the test: the child's frames

// The thumb's top edge: the first row of its column, below the list's frame, that is not
// the background.
int32_t ThumbTop(const CapturedFrame& f)
{
    for (int32_t y = kList.top + 1; y < kList.bottom; ++y)
        if (f.At(kThumbX, y) != kBackground)
            return y;
    return -1;
}

// The grid's top line on its middle column, or -1 while none reaches it.
int32_t GridTop(const CapturedFrame& f)
{
    const int32_t cx = (kGridTarget.left + kGridTarget.right) / 2;
    for (int32_t y = kGridTarget.top; y <= kGridTarget.bottom; ++y)
        if (f.At(cx, y) == kGridColour)
            return y;
    return -1;
}

TEST(WidgetSetScreenE2eTest, ListsSliderSpinBoxEntryBlinkAndGridAnswerTheScript)
{
    TempDir dir;
    std::error_code ec;
    std::filesystem::copy(std::string(TESSAROK_DEMO_DIR) + "/fonts", dir.File("fonts"),
                          std::filesystem::copy_options::recursive, ec);
    ASSERT_FALSE(ec) << ec.message();
    // The toolkit's pictures come from the demo's front-end archive.
    std::filesystem::copy_file(std::string(TESSAROK_DEMO_DIR) + "/shell.cln", dir.File("shell.cln"), ec);
    ASSERT_FALSE(ec) << ec.message();
    kit::ArchiveWriter game;
    kit::Picture back(640, 480, kBackground);
    back.colours = kit::DemoPalette();
    ASSERT_TRUE(game.AddPacked("data\\widgets\\back.bmp", kit::BuildBmp(back).Data()));
    ASSERT_TRUE(game.Write(dir.File("tessarok.cln")));
    const int32_t thumbGrab = kList.top + 5;
    const int32_t upX = kSpinX + 73 + kit::kArrowSize / 2, upY = kSpinY + 74 + kit::kArrowSize / 2;
    std::ofstream(dir.File("input.txt"))
        << "# drag the list's thumb 95 pixels down, then page by a click below it\n"
        << "300 move " << kThumbX << " " << thumbGrab << "\n"
        << "400 down " << kThumbX << " " << thumbGrab << "\n"
        << "500 move " << kThumbX << " " << thumbGrab + 50 << "\n"
        << "600 move " << kThumbX << " " << thumbGrab + 95 << "\n"
        << "700 up " << kThumbX << " " << thumbGrab + 95 << "\n"
        << "1000 click " << kThumbX << " " << kList.bottom - 4 << "\n"
        << "# drag the slider's thumb along its track\n"
        << "1300 down " << kSliderX + 6 << " " << kSliderY + 8 << "\n"
        << "1400 move " << kSliderX + 80 << " " << kSliderY + 8 << "\n"
        << "1500 move " << kSliderX + 150 << " " << kSliderY + 8 << "\n"
        << "1600 up " << kSliderX + 150 << " " << kSliderY + 8 << "\n"
        << "# step the spin box up twice: 5, then the default\n"
        << "1900 click " << upX << " " << upY << "\n"
        << "2100 click " << upX << " " << upY << "\n"
        << "# answer the yes/no entry\n"
        << "2400 click " << kEntry.left + 20 << " " << kEntry.top + 5 << "\n"
        << "2500 char 121\n"
        << "3600 quit\n";
    ProcessResult r = RunScreenChild(dir, "WidgetSetScreenChild.*");
    ASSERT_EQ(r.status, 0) << r.output;

    std::vector<CapturedFrame> frames;
    for (CapturedFrame& f : ReadCapturedFrames(dir.File("shots"))) {
        ASSERT_EQ(f.width, 640);
        if (f.At(0, 470) == kBackground)
            frames.push_back(std::move(f));
    }
    ASSERT_GT(frames.size(), 180u);
    const CapturedFrame& first = frames.front();
    const CapturedFrame& last = frames.back();

    // The list: the thumb from the top to the drag's end, then one page further; the rows
    // moved with it.
    std::vector<int32_t> thumbTops;
    for (const CapturedFrame& f : frames)
        if (thumbTops.empty() || thumbTops.back() != ThumbTop(f))
            thumbTops.push_back(ThumbTop(f));
    ASSERT_GE(thumbTops.size(), 3u);
    EXPECT_EQ(thumbTops.front(), kList.top + 1);
    EXPECT_NE(std::find(thumbTops.begin(), thumbTops.end(), kList.top + 95), thumbTops.end());
    EXPECT_GT(thumbTops.back(), kList.top + 95);
    const UiRect rows{kList.left + 2, kList.top + 2, kList.left + 100, kList.bottom - 2};
    EXPECT_FALSE(first.Same(last, rows));
    // The text list shows its rows and a thumb.
    EXPECT_TRUE(first.AnyBut(kTextList.left + 5, kTextList.top, kTextList.left + 60, kTextList.top + 30, kBackground));

    // The slider's label follows the drag; the spin box's value shows "DEF", wider than a
    // digit; the entry answers "YES".
    const UiRect label{kSliderLabel.left, kSliderLabel.top, kSliderLabel.right, kSliderLabel.bottom};
    EXPECT_FALSE(first.Same(last, label));
    const UiRect valueLeft{kSpinX + 26, kSpinY + 72, kSpinX + 40, kSpinY + 88};
    EXPECT_FALSE(first.AnyBut(valueLeft.left, valueLeft.top, valueLeft.right, valueLeft.bottom, kBackground));
    EXPECT_TRUE(last.AnyBut(valueLeft.left, valueLeft.top, valueLeft.right, valueLeft.bottom, kBackground));
    const UiRect word{kEntry.left + 2, kEntry.top + 2, kEntry.left + 14, kEntry.bottom - 2};
    EXPECT_FALSE(first.AnyBut(word.left, word.top, word.right, word.bottom, kBackground));
    EXPECT_TRUE(last.AnyBut(word.left, word.top, word.right, word.bottom, kBackground));

    // The blink box: runs of about half a second (31 frames of 16 ms) shown, then hidden.
    std::vector<std::pair<bool, size_t>> runs;
    for (const CapturedFrame& f : frames) {
        bool shown = f.At(kBlink.left + 10, kBlink.top + 10) == kBlinkColour;
        if (!runs.empty() && runs.back().first == shown)
            ++runs.back().second;
        else
            runs.push_back({shown, 1});
    }
    ASSERT_GE(runs.size(), 5u);
    for (size_t i = 1; i + 1 < runs.size(); ++i) {
        EXPECT_GE(runs[i].second, 29u) << i;
        EXPECT_LE(runs[i].second, 34u) << i;
    }

    // The grid opens from its middle to its target and stays there.
    std::vector<int32_t> gridTops;
    for (const CapturedFrame& f : frames)
        gridTops.push_back(GridTop(f));
    EXPECT_GT(gridTops.front(), kGridTarget.top + 40);
    for (size_t i = 1; i < gridTops.size(); ++i)
        EXPECT_LE(gridTops[i], gridTops[i - 1]) << i;
    EXPECT_EQ(gridTops.back(), kGridTarget.top);
    EXPECT_EQ(last.At(kGridTarget.left, kGridTarget.top + 5), kGridColour);
}

}  // namespace
