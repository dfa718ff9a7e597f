// Placeholder art for the object types.
#include "content/unitart.h"

#include "content/bmpwriter.h"
#include "content/palette.h"
#include "content/sqcwriter.h"

#include <map>

namespace kit {

namespace {

BdmNode Box(float size, uint16_t bitmap = 0) { return MakeBox({size, size, size}, {0, size, 0}, bitmap); }

}  // namespace

// The centres are one radius apart, so neighbouring spheres overlap. Size 100 with 3 spheres puts
// them at heights 0, 100 and 200.
BdmCollision PlaceholderCollision(float size, int spheres)
{
    BdmCollision c;
    c.radius = size * 2;
    c.halfSize = {size, size, size};
    for (int i = 0; i < spheres; ++i)
        c.spheres.push_back({{0, size * float(i), 0}, size});
    return c;
}

namespace {

bool AddOnce(ArchiveWriter& game, const std::string& path, const Bytes& bytes)
{
    // A path already present counts as success, so a caller's own art has to be added before the
    // placeholders to win.
    return game.Has(path) || game.AddStored(path, bytes.Data());
}

}  // namespace

Bytes PlaceholderPlainModel(float size)
{
    return BuildPlainBdm(300, {"fixture.bmp"}, Box(size), PlaceholderCollision(size, 2), {{0, size, size}},
                         {{{0, 0, 0}, Box(size / 2)}});
}

Bytes PlaceholderTurretedModel(float size, const char* bitmap)
{
    // The three boxes shrink by half each time: size, size / 2, size / 4.
    return BuildTurretedBdm(300, {bitmap}, Box(size), Box(size / 2), Box(size / 4), PlaceholderCollision(size, 3), 1, 1,
                            {Point{0, size, 0}, Point{0, size / 2, 0}, Point{0, 0, 0}},
                            {{0, size, size}, {1, size, size}, {2, size, size}}, {{{0, 0, 0}, Box(size / 2)}});
}

Bytes PlaceholderStructureModel(float size)
{
    // One triangle at height size, covering half of the square there. The last list follows its
    // edges in vertex order, pointing outwards: the x = -size side, the z = size side, then the
    // diagonal, whose vector is not of unit length.
    BdmPart roof{{0, 1, 0}, {{-size, size, -size}, {-size, size, size}, {size, size, size}}, {{-1, 0, 0}, {0, 0, 1}, {1, 0, -1}}};
    return BuildStructureBdm(300, {"fixture.bmp"}, Box(size), PlaceholderCollision(size, 1), {roof}, {{0, size, 0}},
                             {{0, 2 * size, 0}, {1, 2 * size, 0}}, {{{0, 0, 0}, Box(size / 2)}});
}

Bytes PlaceholderSprites(int frames, int angles)
{
    SequenceWriter w{4, 4};
    // Each picture has one flat value, counting up from 1, so frames can be told apart and none is
    // filled with 0. 10 frames at 8 angles make (8 / 2 + 1) * 10 = 50 pictures; at 1 angle the
    // division gives 0 and leaves one picture a frame.
    for (int i = 0; i < (angles / 2 + 1) * frames; ++i)
        w.AddFrame(std::vector<uint8_t>(16, uint8_t(i + 1)));
    return w.Build();
}

bool AddPlaceholderArt(ArchiveWriter& game, const std::vector<NamedModel>& models)
{
    Picture bitmap(8, 8, 9);
    bitmap.colours = DemoPalette();
    bool ok = game.Has("bitmaps\\fixture.bmp") || game.AddStored("bitmaps\\fixture.bmp", BuildBmp(bitmap).Data());
    // The spline gun's tube texture, which its prototype needs.
    ok = ok && (game.Has("bitmaps\\spline.bmp") || game.AddStored("bitmaps\\spline.bmp", BuildBmp(bitmap).Data()));
    // Keyed by path, so a model named by several types is written once; if their kinds share a
    // path, the later one replaces the earlier.
    std::map<std::string, Bytes> files;
    for (const NamedModel& m : models) {
        switch (m.kind) {
        // The "t" also keeps a turreted model from taking the path of a plain or structure model
        // of the same name.
        case ModelKind::Turreted: files["models\\" + m.name + "t.bdm"] = PlaceholderTurretedModel(100); break;
        case ModelKind::Structure: files["models\\" + m.name + ".bdm"] = PlaceholderStructureModel(300); break;
        case ModelKind::Plain: files["models\\" + m.name + ".bdm"] = PlaceholderPlainModel(50); break;
        }
    }
    // Set after the models above, so a name in both lists ends up with this smaller box.
    for (const char* extra : {"wmm1", "pmtw_blades2", "pmtw_blades3", "wbo1", "wka1", "wte1", "tgat", "wpu1", "wpu2", "wpu3",
                              "wpu5", "wpu6", "wpu7", "wpu8", "wpu9", "wpu10"})
        files[std::string("models\\") + extra + ".bdm"] = PlaceholderPlainModel(20);
    // After a failure nothing more is added, here or in the steps below, and false is returned.
    for (const auto& [path, bytes] : files)
        ok = ok && AddOnce(game, path, bytes);
    // The flame gun's texture, which its prototype needs.
    ok = ok && AddOnce(game, "bitmaps\\flame.bmp", BuildBmp(bitmap));

    struct Set {
        const char* name;
        int frames, angles;
    };
    // Name, frames and angles of each set; sets with 1 angle have a single view.
    const Set sets[] = {
        {"inrn", 10, 8},  {"insh", 6, 8},   {"insit", 3, 4}, {"incrc", 1, 4}, {"insta", 3, 4}, {"inst", 2, 8},
        {"indi", 10, 4},  {"sirun", 10, 8}, {"sisht", 7, 8}, {"sidwn", 3, 4}, {"sicrh", 1, 4}, {"siup", 3, 4},
        {"sistd", 2, 8},  {"sidie", 10, 4}, {"nhrun", 10, 8}, {"nhsht", 7, 8}, {"nhdwn", 3, 4}, {"nhcrh", 1, 4},
        {"nhstd", 2, 8},  {"nhdie", 10, 4}, {"ntrun", 10, 8}, {"ntsht", 7, 8}, {"ntdwn", 3, 4}, {"ntcrh", 1, 4},
        {"ntup", 3, 4},   {"ntstd", 2, 8},  {"ntdie", 10, 4}, {"pefw", 5, 1},  {"disr", 1, 1},  {"mind", 1, 1},
        // The explosion art, the smoke art and the fire art.
        {"exp2", 20, 1},  {"bmb", 8, 1},    {"Ndrk", 24, 1}, {"Nndrk", 21, 1}, {"tele", 21, 1}, {"bl", 9, 1},
        {"pwe3c", 20, 1}, {"smke", 1, 1},   {"taila", 1, 1}, {"tailb", 1, 1},  {"bex", 1, 1},  {"fire", 10, 1},
        // The debris art.
        {"ea01", 10, 1},  {"chnk", 8, 1},   {"da01", 10, 1}, {"db01", 10, 1},  {"dc01", 10, 1}, {"chunk", 4, 1},
    };
    for (const Set& s : sets)
        ok = ok && AddOnce(game, std::string("sprites\\") + s.name + ".sqc", PlaceholderSprites(s.frames, s.angles));
    return ok;
}

}  // namespace kit
