// BMP files written by the content kit and read back (both row orders, row padding, short
// colour tables, damaged files refused with what is wrong), surfaces made from them, TGA files written and
// read back (and read by ImageMagick), screenshots and colour matching.
#include "ui/image.h"

#include "content/tgawriter.h"
#include "platform/newnew.h"
#include "support/process.h"
#include "ui/display.h"
#include "ui/draw2d.h"
#include "uifixture.h"

#include <climits>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>

namespace {

using ByteVec = std::vector<uint8_t>;

// Stores v with its low byte first, the order BMP headers use, over four bytes that must already
// exist, since operator[] checks nothing. 0x80000000 at offset 22 leaves the bytes 00 00 00 80
// there.
void PutU32(ByteVec& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// Gives a test an open display whose primary surface carries the demo palette, and a folder of its
// own. Files written through m_folder.File are read back by their bare relative names, so the
// folder has to outlive the reads.
class ImageTest : public testing::Test {
protected:
    // The display is opened first because the palette calls below use gDirectDraw and
    // gPrimarySurface. If the assertion on HostCreatePalette fails, googletest skips the test
    // body.
    void SetUp() override
    {
        OpenTestDisplay();
        // The screen's palette is the demo palette.
        std::vector<kit::Rgb> demo = kit::DemoPalette();
        HostColour colours[256];
        for (int i = 0; i < 256; ++i)
            colours[i] = HostColour{demo[size_t(i)].red, demo[size_t(i)].green, demo[size_t(i)].blue, 0};
        HostPalette* palette = nullptr;
        ASSERT_EQ(HostCreatePalette(gDirectDraw, colours, &palette), HOST_S_OK);
        // The same palette is kept in gPalette and shown on the primary surface. The TGA test
        // relies on this to put the palette back after taking it off the screen.
        gPalette = palette;
        HostSetSurfacePalette(gPrimarySurface, palette);
    }
    // Runs after tests that never locked the back buffer too. It matters when an assertion leaves
    // the screenshot test between its lock and its unlock, which would otherwise carry the lock
    // into the next test.
    void TearDown() override { UnlockBackBuffer(); }

    TestFolder m_folder;
};

// Pixel (x, y) holds 1 + x + 10y, so up to ten columns wide no two pixels of these small pictures
// are equal, and a swapped row or a shifted column shows. In a 5 x 3 picture the top left is 1 and
// the bottom right 25. No pixel is 0, so memory left at zero is noticed as well.
kit::Picture Pattern(int w, int h) { return MakePicture(w, h, [](int x, int y) { return 1 + x + 10 * y; }); }

TEST_F(ImageTest, BitmapsOfBothRowOrdersComeBackBottomUp)
{
    kit::Picture p = Pattern(5, 3);
    // One picture is stored plainly and the other packed, so the reader is tried on both kinds of
    // archive entry as well as on both row orders.
    kit::ArchiveWriter game;
    ASSERT_TRUE(game.AddStored("art\\up.bmp", kit::BuildBmp(p, false).Data()));
    ASSERT_TRUE(game.AddPacked("art\\down.bmp", kit::BuildBmp(p, true).Data()));
    m_folder.LoadArchive(game);
    ASSERT_TRUE(kit::WriteBmp(m_folder.File("disk/up.bmp"), p, false));
    ASSERT_TRUE(kit::WriteBmp(m_folder.File("disk/down.bmp"), p, true));
    // The second path differs in case from its entry art\down.bmp, and the disk paths use
    // backslashes for files written with a slash: lookups must accept both.
    for (const char* path : {"art\\up.bmp", "ART\\Down.BMP", "disk\\up.bmp", "disk\\down.bmp"}) {
        int32_t w = 0, h = 0;
        uint8_t* pixels = nullptr;
        ASSERT_EQ(ReadBmpFile(&w, &h, &pixels, path), 1) << path;
        EXPECT_EQ(w, 5);
        EXPECT_EQ(h, 3);
        // Row 0 of the buffer is the bottom row of the picture, whichever order the file used.
        // Rows are 8 bytes apart because a width of 5 is rounded up to a multiple of 4. The first
        // byte is therefore p.At(0, 2) = 1 + 0 + 20 = 21.
        for (int row = 0; row < 3; ++row)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(pixels[row * 8 + x], p.At(x, 2 - row)) << path << " " << x << "," << row;
        // A successful read hands the buffer to the caller, who gives it back with PoolFree.
        PoolFree(pixels);
    }
    // The archives come first.
    kit::Picture other = Pattern(2, 2);
    // A 2 x 2 picture goes on the disk under the name of the 5 x 3 archive entry, so the width
    // that comes back tells which of the two was read.
    ASSERT_TRUE(kit::WriteBmp(m_folder.File("art/up.bmp"), other));
    BitmapImage image;
    ASSERT_EQ(LoadBitmapImage(&image, "art\\up.bmp"), 1);
    EXPECT_EQ(image.width, 5);
    EXPECT_EQ(image.pitch, 8);
    PoolFree(image.pixels);
}

TEST_F(ImageTest, ANarrowBitmapKeepsItsRowPadding)
{
    kit::Picture p = Pattern(3, 2);
    ByteVec file = kit::BuildBmp(p).Data();
    // The pixels begin at 1078 = 54 bytes of headers + 256 colours x 4 bytes. Three pixels fill
    // bytes 0 to 2 of the row, and byte 3 pads it to a multiple of 4.
    file[1078 + 3] = 0xEE;   // the padding byte of the bottom row
    ASSERT_TRUE(kit::WriteFile(m_folder.File("narrow.bmp"), file));
    BitmapImage image;
    ASSERT_EQ(LoadBitmapImage(&image, "narrow.bmp"), 1);
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.pitch, 4);
    EXPECT_EQ(image.pixels[0], p.At(0, 1));
    // The padding is copied along with the pixels, so code that walks the image must step by pitch
    // and not by width; the second row starts at byte 4, not 3.
    EXPECT_EQ(image.pixels[3], 0xEE);
    EXPECT_EQ(image.pixels[4], p.At(0, 0));
    PoolFree(image.pixels);
}

TEST_F(ImageTest, AShortColourTableLeavesTheRestAtTheDefault)
{
    kit::ArchiveWriter game;
    for (int count : {1, 16, 255, 256}) {
        kit::Picture p = Pattern(4, 4);
        // Shortens just the colour table. Pixels may then hold indices past its end, up to 1 + 3 +
        // 30 = 34, which does not matter here because the test looks at the palette alone.
        p.colours.resize(size_t(count));
        ASSERT_TRUE(game.AddStored("pal\\c" + std::to_string(count) + ".bmp", kit::BuildBmp(p).Data()));
    }
    m_folder.LoadArchive(game);
    std::vector<kit::Rgb> demo = kit::DemoPalette();
    for (int count : {1, 16, 255, 256}) {
        std::string name = "pal\\c" + std::to_string(count) + ".bmp";
        HostPalette* palette = MakePaletteFromBitmap(gDirectDraw, name.c_str());
        ASSERT_NE(palette, nullptr) << count;
        // The indices lie on both sides of where the tables of 1, 16 and 255 colours end, so
        // reading one entry too many or too few is caught.
        for (int i : {0, 15, 16, 200, 254, 255}) {
            HostColour c = Entry(palette, i);
            if (i < count) {
                EXPECT_EQ(c.red, demo[size_t(i)].red) << count << " " << i;
                EXPECT_EQ(c.green, demo[size_t(i)].green) << count << " " << i;
                EXPECT_EQ(c.blue, demo[size_t(i)].blue) << count << " " << i;
            } else {
                // Entries the file lacks take a colour from their own index: three bits of red,
                // three of green and two of blue, each stretched to 0..255. Index 200 is 11001000
                // in binary, so red is 6 x 255 / 7 = 218, green is 2 x 255 / 7 = 72 and blue is 0.
                EXPECT_EQ(c.red, (i >> 5) * 255 / 7) << count << " " << i;
                EXPECT_EQ(c.green, ((i >> 2) & 7) * 255 / 7) << count << " " << i;
                EXPECT_EQ(c.blue, (i & 3) * 255 / 3) << count << " " << i;
            }
        }
        HostReleasePalette(palette);
    }
}

TEST_F(ImageTest, DamagedBitmapsAreRefusedAndSayWhatIsWrong)
{
    // An 8 x 4 picture needs no row padding: the file is 1078 + 4 x 8 = 1110 bytes, and the
    // numbers in the expected messages follow from that.
    const ByteVec good = kit::BuildBmp(Pattern(8, 4)).Data();
    const std::string size = std::to_string(good.size());
    struct Damage {
        const char* what;
        ByteVec file;
        std::string why;   // what the problem says after the file's name
    };
    std::vector<Damage> cases;
    // Keeps the first n bytes of the good file. The expected text starts with the length that is
    // left, and `why` adds what should have fitted.
    auto cut = [&](const char* what, size_t n, const std::string& why) {
        cases.push_back(
            {what, ByteVec(good.begin(), good.begin() + long(n)), "cut short at byte " + std::to_string(n) + why});
    };
    // Changes one 32-bit header field in a fresh copy, so these damages do not add up. The offsets
    // used below are 10 for the start of the pixels, 18 for the width and 22 for the height.
    auto patch = [&](const char* what, size_t at, uint32_t v, const std::string& why) {
        ByteVec b = good;
        PutU32(b, at, v);
        cases.push_back({what, b, why});
    };
    const std::string headers = ": a bitmap's headers take 54 bytes";
    cut("empty", 0, headers);
    cut("file header only", 14, headers);
    cut("one byte short of the headers", 53, headers);
    cut("colour table cut", 54 + 100, ": its table of 256 colours runs to byte 1078");
    cut("last row cut", good.size() - 1, ": its pixel rows run to byte " + size);
    {
        // The three cases share b, so their changes pile up: the file without a tag also claims 4
        // bits a pixel. Its expected message names the tag, which fixes the order of the checks:
        // tag first, then depth.
        ByteVec b = good;
        b[28] = 24;
        cases.push_back({"24 bits", b, "not an 8-bit bitmap: 24 bits a pixel"});
        b[28] = 4;
        cases.push_back({"4 bits", b, "not an 8-bit bitmap: 4 bits a pixel"});
        b[0] = 'X';
        cases.push_back({"no tag", b, "no bitmap: it does not begin with the tag \"BM\""});
    }
    patch("width 0", 18, 0, "a bitmap of 0 x 4 pixels");
    patch("negative width", 18, uint32_t(-3), "a bitmap of -3 x 4 pixels");
    patch("huge width", 18, 0x7FFFFFFF, "a bitmap of 2147483647 x 4 pixels");
    patch("height 0", 22, 0, "a bitmap of 8 x 0 pixels");
    // A negative height normally means rows stored top first, but this one has no positive
    // counterpart in 32 bits, so it cannot simply be negated.
    patch("lowest height", 22, 0x80000000u, "a bitmap of 8 x -2147483648 pixels");
    // The pixels are said to start where the file ends, at 1110, so the 32 bytes of rows would run
    // to 1142.
    patch("rows past the end", 10, uint32_t(good.size()),
          "cut short at byte " + size + ": its pixel rows run to byte " + std::to_string(good.size() + 32));
    // 4294967280 + 32 is 4294967312, which takes more than 32 bits. A 32-bit sum would wrap to 16
    // and look as if the rows lay inside the file.
    patch("offset wraps", 10, 0xFFFFFFF0u, "cut short at byte " + size + ": its pixel rows run to byte 4294967312");
    // Five rows of 8 bytes from 1078 end at 1118, 8 bytes past the end of the file.
    patch("more rows than stored", 22, 5,
          "cut short at byte " + size + ": its pixel rows run to byte " + std::to_string(good.size() + 8));

    kit::ArchiveWriter game;
    for (size_t i = 0; i < cases.size(); ++i) {
        std::string name = "bad" + std::to_string(i) + ".bmp";
        ASSERT_TRUE(kit::WriteFile(m_folder.File("disk/" + name), cases[i].file));
        if (!cases[i].file.empty()) {
            ASSERT_TRUE(game.AddStored("arc\\" + name, cases[i].file));
        }
    }
    m_folder.LoadArchive(game);
    for (size_t i = 0; i < cases.size(); ++i) {
        std::string name = "bad" + std::to_string(i) + ".bmp";
        std::string disk = "disk\\" + name, arc = "arc\\" + name;
        // The values -1 and null stand for untouched: a refused read must leave the width alone
        // and hand out no buffer.
        int32_t w = -1, h = -1;
        uint8_t* pixels = nullptr;
        EXPECT_EQ(ReadBmpFile(&w, &h, &pixels, disk.c_str()), 0) << cases[i].what;
        EXPECT_EQ(pixels, nullptr) << cases[i].what;
        EXPECT_EQ(w, -1) << cases[i].what;
        // The problem text is compared straight after the read it belongs to, because the archive
        // load below sets its own.
        EXPECT_EQ(GameFileProblem(), disk + ": " + cases[i].why) << cases[i].what;
        EXPECT_EQ(LoadBitmapToSurface(gDirectDraw, arc.c_str(), 0, 0, kInvalidColour, 1), nullptr) << cases[i].what;
        // An archive cannot hold an empty file: the empty one is not there.
        EXPECT_EQ(GameFileProblem(), cases[i].file.empty() ? arc + " is in neither archive"
                                                           : "tessarok.cln, entry " + arc + ": " + cases[i].why)
            << cases[i].what;
    }
    // The palette readers refuse what would send them past the file: the header and the table.
    for (size_t i : {size_t(1), size_t(2), size_t(3), size_t(5)}) {
        // The cases are picked by their place in the list: two cut headers, the cut colour table
        // and the 24-bit file. A new case put in front of them would shift the numbers. Case 4 is
        // left out because its headers and table are whole.
        std::string arc = "arc\\bad" + std::to_string(i) + ".bmp";
        if (cases[i].file.empty())
            continue;
        EXPECT_EQ(MakePaletteFromBitmap(gDirectDraw, arc.c_str()), nullptr) << cases[i].what;
    }
    // A colour count above 256 is taken as 256.
    ByteVec many = good;
    // Offset 46 holds the number of colours used. Taken literally, 1000 colours would run to 54 +
    // 4000 = 4054, far past the 1110 bytes of the file; held to 256 the table ends at 1078 and the
    // bitmap loads.
    PutU32(many, 46, 1000);
    ASSERT_TRUE(kit::WriteFile(m_folder.File("many.bmp"), many));
    int32_t w = 0, h = 0;
    uint8_t* pixels = nullptr;
    ASSERT_EQ(ReadBmpFile(&w, &h, &pixels, "many.bmp"), 1);
    PoolFree(pixels);
}

TEST_F(ImageTest, SurfacesComeFromTheArchivesUprightAndKeyed)
{
    kit::Picture p = Pattern(7, 5);
    kit::ArchiveWriter game;
    ASSERT_TRUE(game.AddStored("pics\\up.bmp", kit::BuildBmp(p).Data()));
    ASSERT_TRUE(game.AddStored("pics\\down.bmp", kit::BuildBmp(p, true).Data()));
    ASSERT_TRUE(game.AddStored("pics\\other.bmp", kit::BuildBmp(MakePicture(7, 5, [](int, int) { return 9; })).Data()));
    m_folder.LoadArchive(game);
    ASSERT_TRUE(kit::WriteBmp(m_folder.File("disk.bmp"), p));

    for (const char* path : {"pics\\up.bmp", "pics\\down.bmp"}) {
        HostSurface* s = LoadBitmapToSurface(gDirectDraw, path, 100, 100, 254, 1);
        ASSERT_NE(s, nullptr) << path;
        EXPECT_EQ(HostGetColourKey(s), 254);
        HostSurfaceDesc d;
        ASSERT_EQ(HostLockSurface(s, &d), HOST_S_OK);
        EXPECT_EQ(d.width, 7);   // the wanted size is ignored
        EXPECT_EQ(d.height, 5);
        // A locked surface has its top row first, unlike the buffers of ReadBmpFile, so p.At is
        // used here without turning y round.
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                EXPECT_EQ(d.pixels[y * d.pitch + x], p.At(x, y)) << path << " " << x << "," << y;
        HostUnlockSurface(s);
        if (std::string(path) == "pics\\up.bmp") {
            // Reloading draws into the surface that already exists. The bottom right pixel goes
            // from 1 + 6 + 40 = 47 to 9, the value that fills the other picture.
            EXPECT_EQ(ReloadBitmapToSurface(s, "pics\\other.bmp"), HOST_S_OK);
            ASSERT_EQ(HostLockSurface(s, &d), HOST_S_OK);
            EXPECT_EQ(d.pixels[4 * d.pitch + 6], 9);
            HostUnlockSurface(s);
            EXPECT_EQ(ReloadBitmapToSurface(s, "pics\\none.bmp"), HOST_E_FAIL);
        }
        HostReleaseSurface(s);
    }
    HostSurface* none = LoadBitmapToSurface(gDirectDraw, "pics\\up.bmp", 0, 0, kInvalidColour, 0);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(HostGetColourKey(none), HOST_NO_COLOUR_KEY);
    HostReleaseSurface(none);
    EXPECT_EQ(LoadBitmapToSurface(gDirectDraw, "disk.bmp", 0, 0, 254, 1), nullptr);   // archives only
}

TEST_F(ImageTest, ATgaWrittenReadsBackTheSameAndImageMagickAgrees)
{
    const int w = 37, h = 11;
    std::vector<uint8_t> pixels(size_t(w) * size_t(h));
    // 7 shares no factor with 256, so any 256 pixels in a row hold all the byte values once, and
    // the picture has 407.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(i * 7);
    ASSERT_EQ(WriteTgaFile(w, h, pixels.data(), "round.tga"), 1);
    int32_t rw = 0, rh = 0;
    uint8_t* back = nullptr;
    ASSERT_EQ(ReadTgaFile(&rw, &rh, &back, "round.tga"), 1);
    EXPECT_EQ(rw, w);
    EXPECT_EQ(rh, h);
    // The reader returns rows in the order the writer was given them, packed without padding: 37
    // is no multiple of 4, so padded rows would break this comparison.
    EXPECT_EQ(memcmp(back, pixels.data(), pixels.size()), 0);
    PoolFree(back);

    ProcessResult r = RunProcess("/usr/bin/identify", {"-verbose", m_folder.File("round.tga")}, {}, "");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("Geometry: 37x11+0+0"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Colormap entries: 256"), std::string::npos) << r.output;
    // The colour map is the screen's palette: entry 33 of the demo palette is listed.
    kit::Rgb c = kit::DemoPalette()[33];
    char hex[16];
    snprintf(hex, sizeof hex, "#%02X%02X%02X", c.red, c.green, c.blue);
    EXPECT_NE(r.output.find(std::string("33: ")), std::string::npos);
    EXPECT_NE(r.output.find(hex), std::string::npos) << hex;

    // Without a palette on the screen nothing is written.
    HostSetSurfacePalette(gPrimarySurface, nullptr);
    // The colour map is taken from the primary surface's palette, so the write must fail without
    // one, and fail before the file is created, as the stat below shows.
    EXPECT_EQ(WriteTgaFile(w, h, pixels.data(), "nopal.tga"), 0);
    struct stat st;
    EXPECT_NE(stat(m_folder.File("nopal.tga").c_str(), &st), 0);
    HostSetSurfacePalette(gPrimarySurface, gPalette);
}

// The descriptor's top-left origin bit (the host's captures) gives the rows in the other
// order, which comes back bottom row first all the same; any other bit means inverted values.
TEST_F(ImageTest, ATgaDescriptorTurnsTheRowsOrInvertsTheValues)
{
    struct Case {
        uint8_t descriptor;
        bool inverted;
    };
    // 0x28 joins the origin bit 0x20 with 0x08, showing that the rows are turned and the values
    // inverted independently of each other.
    const Case cases[] = {{0x00, false}, {0x20, false}, {0x08, true}, {0x01, true}, {0x28, true}};
    const kit::Picture p = Pattern(4, 3);
    for (const Case& c : cases) {
        ASSERT_TRUE(kit::WriteTga(m_folder.File("d.tga"), p, c.descriptor));
        int32_t w = 0, h = 0;
        uint8_t* pixels = nullptr;
        ASSERT_EQ(ReadTgaFile(&w, &h, &pixels, "d.tga"), 1) << int(c.descriptor);
        ASSERT_EQ(w, 4);
        ASSERT_EQ(h, 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) {
                // Row 0 that comes back is row 2 of the picture. Its first pixel is 21, or 255 -
                // 21 = 234 when the descriptor inverts the values.
                uint8_t v = p.At(x, 2 - y);
                EXPECT_EQ(pixels[y * 4 + x], c.inverted ? 255 - v : v) << int(c.descriptor) << " " << x << "," << y;
            }
        PoolFree(pixels);
    }
}

TEST_F(ImageTest, DamagedTgaFilesAreRefused)
{
    // The good file is 18 bytes of header, 256 x 3 bytes of colour map and 24 pixels, 810 bytes in
    // all; the cuts below fall inside each of these parts.
    const ByteVec good = kit::BuildTga(Pattern(6, 4)).Data();
    struct Damage {
        const char* what;
        size_t at;
        int value;      // -1: cut the file to `at` bytes
    };
    const Damage cases[] = {
        {"empty", 0, -1},           {"short header", 17, -1},    {"no colour map", 18 + 700, -1},
        {"pixels cut", good.size() - 1, -1}, {"has an id", 0, 4},   {"no colour map type", 1, 0},
        {"true colour", 2, 2},      {"packed", 2, 9},            {"map of 255", 5, 255},
        {"map entries of 32 bits", 7, 32}, {"16 bits", 16, 16},  {"width 0", 12, 0},
        {"65532 x 65532 pixels in a short file", 12, 0xFC},
    };
    for (const Damage& d : cases) {
        ByteVec b = good;
        // Both size cases sit at offset 12 but change several bytes, so they get branches of their
        // own, and the zero width is told apart by its name before the general test for 12. The
        // bytes FC FF make 65532, low byte first, for width and height alike.
        if (d.value < 0)
            b.resize(d.at);
        else if (std::string(d.what) == "width 0")
            b[12] = b[13] = 0;
        else if (d.at == 12)
            b[12] = b[14] = 0xFC, b[13] = b[15] = 0xFF;   // refused before 4 GB are asked for
        else
            b[d.at] = uint8_t(d.value);
        ASSERT_TRUE(kit::WriteFile(m_folder.File("bad.tga"), b));
        int32_t w = -1, h = -1;
        uint8_t* pixels = nullptr;
        EXPECT_EQ(ReadTgaFile(&w, &h, &pixels, "bad.tga"), 0) << d.what;
        EXPECT_EQ(pixels, nullptr) << d.what;
    }
    int32_t w = 0, h = 0;
    uint8_t* pixels = nullptr;
    EXPECT_EQ(ReadTgaFile(&w, &h, &pixels, "missing.tga"), 0);
}

TEST_F(ImageTest, AScreenshotHoldsTheLockedScreen)
{
    ASSERT_EQ(mkdir(m_folder.File("scrshts").c_str(), 0755), 0);
    ScreenImage none;
    EXPECT_EQ(CopyScreenRect(&none, 0, 0, 10, 10), 0);   // nothing locked
    EXPECT_EQ(SaveScreenshot("scrshts\\scrsht0.tga"), 0);

    LockBackBuffer();
    // FillRect includes its right and bottom edges, so 639 and 479 cover the whole 640 x 480
    // screen, and 0 to 9 is ten pixels.
    FillRect(0, 0, 639, 479, 3);
    FillRect(0, 0, 9, 0, 200);      // top row, left
    FillRect(630, 479, 639, 479, 201);   // bottom row, right
    char name[64];
    snprintf(name, sizeof name, "scrshts\\scrsht%d.tga", 1);
    ASSERT_EQ(SaveScreenshot(name), 1);
    ScreenImage part;
    // The far corner is inclusive too: columns 630 to 639 and rows 470 to 479 remain, which gives
    // 10 x 10.
    ASSERT_EQ(CopyScreenRect(&part, 630, 470, 700, 500), 1);   // cut at the screen's edge
    EXPECT_EQ(part.width, 10);
    EXPECT_EQ(part.height, 10);
    EXPECT_EQ(part.pixels[0], 201);   // bottom row first
    // One row further in the copy is one row higher on the screen: this is (630, 478), just above
    // the marked bottom row.
    EXPECT_EQ(part.pixels[10], 3);
    PoolFree(part.pixels);
    UnlockBackBuffer();

    int32_t w = 0, h = 0;
    uint8_t* pixels = nullptr;
    ASSERT_EQ(ReadTgaFile(&w, &h, &pixels, "SCRSHTS\\scrsht1.tga"), 1);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    // With the bottom row first, index 639 is the screen's bottom right corner, 479 x 640 its top
    // left, and ten further on the first pixel after the marked run.
    EXPECT_EQ(pixels[639], 201);
    EXPECT_EQ(pixels[479 * 640], 200);
    EXPECT_EQ(pixels[479 * 640 + 10], 3);
    PoolFree(pixels);
}

TEST_F(ImageTest, TheScreenPaletteComesFromTheArchivesAndTheLevelFile)
{
    kit::ArchiveWriter game;
    ASSERT_TRUE(game.AddStored("data\\bg.bmp", kit::BuildBmp(Pattern(2, 2)).Data()));
    m_folder.LoadArchive(game);
    kit::Picture level = Pattern(2, 2);
    level.colours = kit::DemoLevelPalette();
    ASSERT_TRUE(kit::WriteBmp(m_folder.File("level.bmp"), level));
    ASSERT_TRUE(kit::WriteBmp(m_folder.File("data/bg2.bmp"), Pattern(2, 2)));

    EXPECT_EQ(SetPaletteFromBitmap("data\\bg2.bmp"), 0);   // on the disk only
    EXPECT_EQ(SetPaletteFromFile("data\\bg.bmp", "nolevel.bmp"), 0);
    ASSERT_EQ(SetPaletteFromFile("data\\bg.bmp", "level.bmp"), 1);
    HostPalette* shown = nullptr;
    ASSERT_EQ(HostGetSurfacePalette(gPrimarySurface, &shown), HOST_S_OK);
    EXPECT_EQ(shown, gPalette);
    std::vector<kit::Rgb> mine = kit::DemoLevelPalette(), common = kit::DemoPalette();
    // The screen palette is a mix: entries 70 and 230 are expected from the level file and entry
    // 100 from the archive's bitmap.
    EXPECT_EQ(Entry(shown, 70).red, mine[70].red);
    EXPECT_EQ(Entry(shown, 230).green, mine[230].green);
    EXPECT_EQ(Entry(shown, 100).blue, common[100].blue);
    HostReleasePalette(shown);
    ASSERT_EQ(SetPaletteFromBitmap("data\\bg.bmp"), 1);
    // Loading the archive's bitmap alone puts its own colour back in entry 70, so nothing of the
    // level's palette lingers there.
    EXPECT_EQ(Entry(gPalette, 70).red, common[70].red);
}

TEST_F(ImageTest, ColoursMatchTheNearestPaletteEntry)
{
    HostSurface* s = nullptr;
    ASSERT_EQ(HostCreateSurface(gDirectDraw, 4, 4, 0, &s), HOST_S_OK);
    HostSurfaceDesc d;
    ASSERT_EQ(HostLockSurface(s, &d), HOST_S_OK);
    // A value none of the matches below should return, so that reading the top-left pixel can be
    // told from matching a colour.
    d.pixels[0] = 77;
    HostUnlockSurface(s);
    EXPECT_EQ(MatchSurfaceColour(s, MakeRgb(255, 0, 255)), 254u);
    EXPECT_EQ(MatchSurfaceColour(s, MakeRgb(250, 8, 247)), 254u);
    EXPECT_EQ(MatchSurfaceColour(s, MakeRgb(0, 0, 0)), 0u);
    EXPECT_EQ(MatchSurfaceColour(s, MakeRgb(0, 250, 3)), 251u);
    EXPECT_EQ(MatchSurfaceColour(s, MakeRgb(255, 255, 255)), 15u);   // the first of two equal whites
    // The invalid colour reads the top-left pixel, which every match puts back.
    EXPECT_EQ(MatchSurfaceColour(s, kInvalidColour), 77u);
    ASSERT_EQ(SetSurfaceColourKey(s, kInvalidColour), HOST_S_OK);
    EXPECT_EQ(HostGetColourKey(s), 77);
    // The key is given as a colour but kept as the palette index it matches, here 254.
    ASSERT_EQ(SetSurfaceColourKey(s, MakeRgb(255, 0, 255)), HOST_S_OK);
    EXPECT_EQ(HostGetColourKey(s), 254);
    ASSERT_EQ(HostLockSurface(s, &d), HOST_S_OK);
    // Matching has to write and read the top-left pixel under its own lock, so a caller must
    // unlock the surface first; otherwise the answer is kInvalidColour rather than an index.
    EXPECT_EQ(MatchSurfaceColour(s, MakeRgb(1, 2, 3)), kInvalidColour);   // already locked
    HostUnlockSurface(s);
    HostReleaseSurface(s);
}

}  // namespace
