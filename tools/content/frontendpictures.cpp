// The credits', the debriefing's and the codex's pictures.
#include "content/frontendpictures.h"

#include "content/bdmwriter.h"
#include "content/shellpictures.h"

#include <string>

namespace kit {

namespace {

// Index 254 marks the pixels left undrawn in a column picture, so a column colour of 254 could not
// be told from the background.
constexpr uint8_t kKey = 254;
constexpr int kColumnWidth = 48, kColumnHeight = 36;

// The credits: a frame round the text area the lines roll through.
Picture CreditsBackground()
{
    // The outer frame lies two pixels outside the inner one on each side, so a one-pixel line of
    // backdrop shows between the two.
    Picture p = Blank(640, 480, kCreditsBackdrop);
    Outline(p, 110, 141, 531, 401, 245);
    Outline(p, 108, 139, 533, 403, 240);
    // Dashes 20 pixels long start every 40 pixels, from x 20 to x 580.
    for (int x = 20; x < 620; x += 40)
        Fill(p, x, 20, x + 20, 24, 240);
    return p;
}

Picture DebriefBackground()
{
    Picture p = Blank(640, 480, kDebriefBackdrop);
    Outline(p, 60, 14, 612, 466, 243);
    return p;
}

Picture CodexBackground()
{
    Picture p = Blank(640, 480, kCodexBackdrop);
    for (int y = 0; y < 480; y += 30)
        Fill(p, 0, y, 639, y, 243);
    return p;
}

// A column's picture: a shape of its own over the key colour, so that the columns differ.
Picture ColumnPicture(int column)
{
    // The column must be 0 to 8, since it indexes the nine colours unchecked. Shapes repeat every
    // third column (0, 3 and 6 are blocks, 1, 4 and 7 triangles, 2, 5 and 8 crosses), so the
    // colour is what tells those three apart.
    Picture p = Blank(kColumnWidth, kColumnHeight, kKey);
    const uint8_t c = kDebriefColumnColours[column];
    switch (column % 3) {
    case 0: Fill(p, 8, 8, kColumnWidth - 9, kColumnHeight - 9, c); break;
    case 1:
        for (int y = 4; y < kColumnHeight - 4; ++y) {
            // The half width grows by 20 pixels over 28 rows: 0 at y 4, 10 at y 18 and 19 at y 31,
            // which makes a triangle with its point at the top.
            const int half = (y - 4) * (kColumnWidth / 2 - 4) / (kColumnHeight - 8);
            Fill(p, kColumnWidth / 2 - half, y, kColumnWidth / 2 + half, y, c);
        }
        break;
    default:
        Fill(p, 4, kColumnHeight / 2 - 4, kColumnWidth - 5, kColumnHeight / 2 + 4, c);
        Fill(p, kColumnWidth / 2 - 4, 4, kColumnWidth / 2 + 4, kColumnHeight - 5, c);
        break;
    }
    Outline(p, 1, 1, kColumnWidth - 2, kColumnHeight - 2, 245);
    return p;
}

}  // namespace

bool AddFrontEndPictures(ArchiveWriter& archive)
{
    // The position in this list picks both the shape and the colour, so the names must stay in the
    // order of kDebriefColumnColours.
    static const char* const kColumns[9] = {"wraith", "infantry", "lttank", "htank", "aav",
                                            "bomber", "citadel", "building", "turret"};
    bool ok = archive.AddPacked("media\\dibs\\opts\\credits\\credits.bmp", BuildBmp(CreditsBackground()).Data()) &&
              archive.AddPacked("media\\dibs\\debrief\\debrief.bmp", BuildBmp(DebriefBackground()).Data()) &&
              archive.AddPacked("media\\dibs\\mainmenu\\codexBkg.bmp", BuildBmp(CodexBackground()).Data());
    // The first failure ends the loop, or keeps it from starting when a background failed; entries
    // added before it are not taken back.
    for (int i = 0; ok && i < 9; ++i)
        ok = archive.AddStored(std::string("media\\dibs\\debrief\\") + kColumns[i] + ".bmp",
                               BuildBmp(ColumnPicture(i)).Data());
    return ok;
}

bool AddCodexModels(ArchiveWriter& game)
{
    const std::string path = "models\\tech\\Pbmbt.bdm";
    // A model already under this path wins and counts as success, so whoever wants a fuller model
    // there has to add it before this call.
    if (game.Has(path))
        return true;
    BdmNode base = MakeBox({70, 20, 70}, {0, 0, 0}, 0);
    base.radius = 150;
    base.Add({0, 90, 0}, MakeBox({12, 70, 12}, {0, 0, 0}, 0));
    base.Add({0, 150, 30}, MakeBox({18, 18, 60}, {0, 0, 0}, 0));
    BdmCollision collision;
    collision.radius = 150;
    collision.halfSize = {70, 110, 70};
    collision.spheres = {BdmSphere{{0, 60, 0}, 100}};
    return game.AddStored(path, BuildPlainBdm(300, {"dwall.bmp"}, base, collision, {}, {}).Data());
}

}  // namespace kit
