// A game archive that holds a small model for every model name the object bank's recipes
// read (plain, turreted "t" and structure files as the type asks), one bitmap, and the
// sprite sets of the soldiers, the sprite shots, the explosions and the smoke: enough for
// every recipe of every type code to make its prototype.
#pragma once
#include "content/archivewriter.h"
#include "content/bdmwriter.h"
#include "content/bmpwriter.h"
#include "content/palette.h"
#include "content/sqcwriter.h"
#include "world/objtype.h"

#include <map>
#include <string>
#include <vector>

namespace bankfixture {

inline bool IsTurretedType(int type)
{
    for (int t : {21, 23, 26, 27, 28, 29, 30, 47, 50, 51, 52})
        if (t == type)
            return true;
    return false;
}

inline bool IsStructureType(int type) { return (type >= 32 && type <= 46) || type == 77 || type == 80; }

// The types whose rows' model names are plain model files.
inline bool IsPlainType(int type)
{
    for (int t : {0, 1, 2, 4, 6, 7, 8, 9, 11, 13, 15, 16, 18, 19, 24, 25, 31, 48, 49, 53, 68, 70, 71, 72, 76, 108, 127})
        if (t == type)
            return true;
    return false;
}

inline kit::BdmNode Box(float size, uint16_t bitmap = 0) { return kit::MakeBox({size, size, size}, {0, size, 0}, bitmap); }

inline kit::BdmCollision Collision(float size, int spheres)
{
    kit::BdmCollision c;
    c.radius = size * 2;
    c.halfSize = {size, size, size};
    for (int i = 0; i < spheres; ++i) c.spheres.push_back({{0, size * float(i), 0}, size});
    return c;
}

inline kit::Bytes PlainModel(float size)
{
    return kit::BuildPlainBdm(300, {"fixture.bmp"}, Box(size), Collision(size, 2), {{0, size, size}},
                              {{{0, 0, 0}, Box(size / 2)}});
}

inline kit::Bytes TurretedModel(float size)
{
    return kit::BuildTurretedBdm(300, {"fixture.bmp"}, Box(size), Box(size / 2), Box(size / 4), Collision(size, 3), 1,
                                 1, {kit::Point{0, size, 0}, kit::Point{0, size / 2, 0}, kit::Point{0, 0, 0}},
                                 {{0, size, size}, {1, size, size}, {2, size, size}}, {{{0, 0, 0}, Box(size / 2)}});
}

inline kit::Bytes StructureModel(float size)
{
    kit::BdmPart roof{{0, 1, 0}, {{-size, size, -size}, {-size, size, size}, {size, size, size}},
                      {{-1, 0, 0}, {0, 0, 1}, {1, 0, -1}}};
    return kit::BuildStructureBdm(300, {"fixture.bmp"}, Box(size), Collision(size, 1), {roof}, {{0, size, 0}},
                                  {{0, 2 * size, 0}, {1, 2 * size, 0}}, {{{0, 0, 0}, Box(size / 2)}});
}

inline kit::Bytes Sprites(int frames, int angles)
{
    kit::SequenceWriter w{4, 4};
    for (int i = 0; i < (angles / 2 + 1) * frames; ++i) w.AddFrame(std::vector<uint8_t>(16, uint8_t(i + 1)));
    return w.Build();
}

// Adds every file; BuildObjectTypeTable must have run (the names come from the table).
inline bool AddBankModels(kit::ArchiveWriter& game)
{
    kit::Picture bitmap(8, 8, 9);
    bitmap.colours = kit::DemoPalette();
    bool ok = game.AddStored("bitmaps\\fixture.bmp", kit::BuildBmp(bitmap).Data());
    std::map<std::string, kit::Bytes> files;
    for (int type = 0; type < kObjectTypeCount; ++type) {
        const ObjectTypeInfo& row = gObjectTypes[type];
        if (!row.modelNames)
            continue;
        for (int v = 0; v < row.variantCount; ++v) {
            std::string name = row.modelNames[v];
            if (IsTurretedType(type))
                files["models\\" + name + "t.bdm"] = TurretedModel(100);
            else if (IsStructureType(type))
                files["models\\" + name + ".bdm"] = StructureModel(300);
            else if (IsPlainType(type))
                files["models\\" + name + ".bdm"] = PlainModel(50);
        }
    }
    for (const char* extra : {"wmm1", "pmtw_blades2", "pmtw_blades3", "wbo1", "wka1", "wte1", "tgat", "wpu1", "wpu2", "wpu3",
                              "wpu5", "wpu6", "wpu7", "wpu8", "wpu9", "wpu10"})
        files[std::string("models\\") + extra + ".bdm"] = PlainModel(20);
    for (const auto& [path, bytes] : files) ok = ok && game.AddStored(path, bytes.Data());

    struct Set {
        const char* name;
        int frames, angles;
    };
    const Set sets[] = {
        {"inrn", 10, 8},  {"insh", 6, 8},   {"insit", 3, 4}, {"incrc", 1, 4}, {"insta", 3, 4}, {"inst", 2, 8},
        {"indi", 10, 4},  {"sirun", 10, 8}, {"sisht", 7, 8}, {"sidwn", 3, 4}, {"sicrh", 1, 4}, {"siup", 3, 4},
        {"sistd", 2, 8},  {"sidie", 10, 4}, {"nhrun", 10, 8}, {"nhsht", 7, 8}, {"nhdwn", 3, 4}, {"nhcrh", 1, 4},
        {"nhstd", 2, 8},  {"nhdie", 10, 4}, {"ntrun", 10, 8}, {"ntsht", 7, 8}, {"ntdwn", 3, 4}, {"ntcrh", 1, 4},
        {"ntup", 3, 4},   {"ntstd", 2, 8},  {"ntdie", 10, 4}, {"pefw", 5, 1},  {"disr", 1, 1},  {"mind", 1, 1},
        // The explosion art and the smoke art.
        {"exp2", 20, 1},  {"bmb", 8, 1},    {"Ndrk", 24, 1}, {"Nndrk", 21, 1}, {"tele", 21, 1}, {"bl", 9, 1},
        {"pwe3c", 20, 1}, {"smke", 1, 1},   {"taila", 1, 1}, {"tailb", 1, 1},  {"bex", 1, 1},
    };
    for (const Set& s : sets)
        ok = ok && game.AddStored(std::string("sprites\\") + s.name + ".sqc", Sprites(s.frames, s.angles).Data());
    return ok;
}

}  // namespace bankfixture
