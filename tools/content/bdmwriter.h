// The ".bdm" model writer. Layout, little-endian ("point" = three f32):
//   header (every version but a headerless 0): 4 bytes (zeros), a 16-byte marker of '*',
//     u32 version;
//   bitmap table (version >= 100): u16 n, n names each ending in a line feed;
//   node records: [version < 100: u16 bitmap count] u32 vertex count, u32 face count,
//     [version < 100: the node's bitmap names], the vertices, 3 u16 corners per face,
//     3 (u, v) f32 pairs per face, u16 bitmap per face, f32 radius, centre point, f32 fire
//     height, [version >= 300: u32 translation key count, the points, u32 rotation key
//     count, 4 f32 each], [version >= 200: u32 child count, per child (version >= 300: an
//     offset point) and its node record];
//   collision block: f32 radius, 3 f32 half sizes, u32 sphere count, per sphere 12 bytes
//     (zeros), centre point, f32 radius;
//   point block: u32 count, the points; wreck-piece block: u32 count, the positions, the
//     node records; part block: u32 count, per part u32 m, a point, m points, m points.
// The tails of the four model kinds are put together by the Build functions below.
#pragma once
#include "content/kitfile.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kit {

using Point = std::array<float, 3>;
using Quaternion = std::array<float, 4>;

struct BdmFace {
    std::array<uint16_t, 3> corners;
    std::array<float, 6> uv;        // (u, v) per corner
    uint16_t bitmap;
};

struct BdmNode {
    std::vector<std::string> bitmaps;   // version < 100: the node's own list
    std::vector<Point> vertices;
    std::vector<BdmFace> faces;
    float radius = 0.0f;
    Point centre = {0, 0, 0};
    float fireHeight = 0.0f;
    std::vector<Point> translationKeys;     // version >= 300
    std::vector<Quaternion> rotationKeys;   // version >= 300
    struct Child;
    std::vector<Child> children;            // version >= 200

    BdmNode& Add(const Point& offset, BdmNode child);
};
struct BdmNode::Child {
    Point offset;   // written from version 300 on
    BdmNode node;
};

struct BdmSphere {
    Point centre;
    float radius;
};

struct BdmCollision {
    float radius = 0.0f;
    Point halfSize = {0, 0, 0};
    std::vector<BdmSphere> spheres;
};

struct BdmWreck {
    Point position;
    BdmNode model;
};

struct BdmPart {
    Point vector;
    std::vector<Point> corners;
    std::vector<Point> edgeNormals;   // as many as corners
};

class BdmWriter {
public:
    // withHeader false writes the body from byte 0 (only meaningful for version 0).
    explicit BdmWriter(uint32_t version, bool withHeader = true);

    void Bitmaps(const std::vector<std::string>& names);
    void Node(const BdmNode& node);
    void Collision(const BdmCollision& collision);
    void Points(const std::vector<Point>& points);
    void Wrecks(const std::vector<BdmWreck>& wrecks);
    void Parts(const std::vector<BdmPart>& parts);
    void U32(uint32_t v) { m_out.U32(v); }
    void WritePoint(const Point& p);

    Bytes& Out() { return m_out; }
    uint32_t Version() const { return m_version; }

private:
    Bytes m_out;
    uint32_t m_version;
};

// Whole files of the four kinds. The bitmap table is written from version 100 on.
Bytes BuildPlainBdm(uint32_t version, const std::vector<std::string>& bitmaps, const BdmNode& model,
                    const BdmCollision& collision, const std::vector<Point>& gunPoints,
                    const std::vector<BdmWreck>& wrecks);
Bytes BuildTurretedBdm(uint32_t version, const std::vector<std::string>& bitmaps, const BdmNode& hull,
                       const BdmNode& turret, const BdmNode& gun, const BdmCollision& collision,
                       uint32_t hullSpheres, uint32_t turretSpheres, const std::array<Point, 3>& pivots,
                       const std::vector<Point>& gunPoints, const std::vector<BdmWreck>& wrecks);
Bytes BuildStructureBdm(uint32_t version, const std::vector<std::string>& bitmaps, const BdmNode& model,
                        const BdmCollision& collision, const std::vector<BdmPart>& parts,
                        const std::vector<Point>& pointsA, const std::vector<Point>& pointsB,
                        const std::vector<BdmWreck>& wrecks);

// A box of the half sizes round the centre: 8 vertices, 12 faces on the bitmap, each side
// mapped over the whole bitmap (coordinates 0..1).
BdmNode MakeBox(const Point& half, const Point& centre, uint16_t bitmap);

}  // namespace kit
