// The shapes and surfaces the demo's models are built of, and the kit's check of a model's
// size against its class.
//   - Surfaces: 32 x 32 textures in one palette ramp each (so that a class's pixels stay in
//     its own row under any shading): armour plates with seams and rivets, walls with windows,
//     ribbed roofs, doors, track treads, glass. The darkest shade a surface uses is the ramp's
//     index 2, the brightest 13.
//   - Shapes: blocks appended into a node (a box, or a frustum whose top face is narrower or
//     shifted: a sloped glacis, a tapering turret, a gable roof with a ridge).
//   - Sizes: the half extents a model of each class spans (a light tank smaller than a heavy
//     one, a building wide enough for its doors and as tall as its storeys); `CheckModelSize`
//     compares a model's drawn extent and its collision box with them.
#pragma once
#include "content/archivewriter.h"
#include "content/bdmwriter.h"
#include "content/bmpwriter.h"

#include <array>
#include <string>
#include <vector>

namespace kit {

enum class Surface { Plate, Wall, Roof, Door, Track, Glass };

// A surface in the ramp's row; stripes puts a band of the player colour key (251) across the
// middle, which the colour remap by side turns into the owner's colour.
Picture SurfaceTexture(int ramp, Surface surface, bool stripes = false);

// Appends an axis-aligned block to the node: the bottom face (half sizes bx, bz) at y0, the
// top face (tx, tz) at y1, the top shifted along z by topShift. A box when top and bottom are
// the same; a ridge along z when tx is 0. Each side is mapped over the whole bitmap.
void AppendBlock(BdmNode& node, float bx, float bz, float y0, float tx, float tz, float y1, float topShift,
                 uint16_t bitmap, float cx = 0.0f, float cz = 0.0f);
void AppendBox(BdmNode& node, const Point& half, const Point& centre, uint16_t bitmap);
// The node's radius and centre from its own vertices (children not counted).
void FitNode(BdmNode& node);

struct ModelExtent {
    Point low{1e9f, 1e9f, 1e9f};
    Point high{-1e9f, -1e9f, -1e9f};
    void Add(const BdmNode& node, const Point& at = {0, 0, 0});   // with its children
};

enum class ModelClass {
    LightTank, HeavyTank, Wraith, Launcher, Truck, Collector, Mound, UpgradeBuilding, UtilityBuilding,
    NeutralBuilding, Tower, Ship
};

// The range of half sizes (x across, y half the height, z along) a model of the class spans.
struct ClassSize {
    ModelClass what;
    const char* name;
    Point least, most;
};
const ClassSize& SizeOf(ModelClass what);

// A model file with what its size check needs: the extent of what it draws (for a turreted
// model the hull and the turret at its pivot; the gun reaches out past them, as a tank's does)
// and its collision box's half sizes.
struct SizedModel {
    Bytes bytes;
    ModelExtent drawn;
    Point collisionHalf;
};
SizedModel SizedTurreted(uint32_t version, const std::vector<std::string>& bitmaps, const BdmNode& hull,
                         const BdmNode& turret, const BdmNode& gun, const BdmCollision& collision,
                         uint32_t hullSpheres, uint32_t turretSpheres, const std::array<Point, 3>& pivots,
                         const std::vector<Point>& gunPoints, const std::vector<BdmWreck>& wrecks);
SizedModel SizedPlain(uint32_t version, const std::vector<std::string>& bitmaps, const BdmNode& model,
                      const BdmCollision& collision, const std::vector<BdmWreck>& wrecks);
SizedModel SizedStructure(uint32_t version, const std::vector<std::string>& bitmaps, const BdmNode& model,
                          const BdmCollision& collision, const std::vector<BdmPart>& parts,
                          const std::vector<Point>& pointsA, const std::vector<Point>& pointsB,
                          const std::vector<BdmWreck>& wrecks);

// Empty when the drawn extent's half sizes lie in the class's range and the collision box's
// half sizes are within a quarter of them; otherwise what is wrong, naming the model.
std::string CheckModelSize(const std::string& model, ModelClass what, const ModelExtent& drawn,
                           const Point& collisionHalf);
// Adds "models\<name>.bdm" once its size passes the check; otherwise says why on stderr and
// adds nothing.
bool AddSizedModel(ArchiveWriter& game, const std::string& name, ModelClass what, const SizedModel& model);

}  // namespace kit
