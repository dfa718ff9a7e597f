// Placeholder art for the object types: a small box model of each model kind (plain,
// turreted "t" files, structures) on one bitmap, and the sprite sets of the soldiers and
// sprite shots. Tests make every prototype of the object bank from it; the demo fills in the
// types its own models do not cover.
#pragma once
#include "content/archivewriter.h"
#include "content/bdmwriter.h"

#include <string>
#include <vector>

namespace kit {

enum class ModelKind { Plain, Turreted, Structure };

struct NamedModel {
    std::string name;   // as the type table names it; turreted files get their "t"
    ModelKind kind;
};

// The collision block of a placeholder model: a radius of twice the size and spheres of the
// size stacked up from the ground.
BdmCollision PlaceholderCollision(float size, int spheres);
Bytes PlaceholderPlainModel(float size);
// Its one bitmap is "fixture.bmp" unless another is named.
Bytes PlaceholderTurretedModel(float size, const char* bitmap = "fixture.bmp");
Bytes PlaceholderStructureModel(float size);
// A sprite set of frames x (angles / 2 + 1) 4 x 4 frames.
Bytes PlaceholderSprites(int frames, int angles);

// Adds "bitmaps\fixture.bmp", "bitmaps\spline.bmp", "bitmaps\flame.bmp", a model of each name (the same file once), the models no type
// row names (blades, bombs, power-ups) and the sprite sets of the soldiers, the sprite shots,
// the explosions, the smoke and the fire. Entries the archive already holds are kept as they
// are.
bool AddPlaceholderArt(ArchiveWriter& game, const std::vector<NamedModel>& models);

}  // namespace kit
