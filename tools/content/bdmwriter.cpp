// The ".bdm" model writer, from the layout in bdmwriter.h.
#include "content/bdmwriter.h"

#include <cmath>

namespace kit {

// The returned reference lets a caller go on building below the stored child. It holds only until
// another child is added to the same parent, as the vector may then move its elements.
BdmNode& BdmNode::Add(const Point& offset, BdmNode child)
{
    children.push_back(Child{offset, std::move(child)});
    return children.back().node;
}

// The header takes 4 + 16 + 4 = 24 bytes, so the body starts at byte 24, or at byte 0 without it.
BdmWriter::BdmWriter(uint32_t version, bool withHeader) : m_version(version)
{
    if (!withHeader)
        return;
    m_out.Zeros(4);
    m_out.Text(std::string(16, '*'));
    m_out.U32(version);
}

void BdmWriter::WritePoint(const Point& p)
{
    for (float v : p) m_out.F32(v);
}

void BdmWriter::Bitmaps(const std::vector<std::string>& names)
{
    // The count is a u16, so the table can hold at most 65535 names. The names carry no length;
    // the line feed alone ends each one.
    m_out.U16(uint16_t(names.size()));
    for (const std::string& name : names) {
        m_out.Text(name);
        m_out.U8('\n');
    }
}

// Writes one record and then its children by calling itself, so a subtree lies depth first inside
// its parent's record. The version decides which fields exist, and since nothing in the record
// marks a left-out field, a reader has to apply the same version tests.
void BdmWriter::Node(const BdmNode& node)
{
    if (m_version < 100)
        m_out.U16(uint16_t(node.bitmaps.size()));
    m_out.U32(uint32_t(node.vertices.size()));
    m_out.U32(uint32_t(node.faces.size()));
    // The test is repeated because the bitmap count goes before the vertex and face counts, while
    // the names go after them.
    if (m_version < 100) {
        for (const std::string& name : node.bitmaps) {
            m_out.Text(name);
            m_out.U8('\n');
        }
    }
    for (const Point& v : node.vertices) WritePoint(v);
    // Faces are split into three runs, first all corners, then all coordinates, then all bitmap
    // numbers, so the loops cannot be merged without changing the layout.
    for (const BdmFace& f : node.faces)
        for (uint16_t c : f.corners) m_out.U16(c);
    for (const BdmFace& f : node.faces)
        for (float v : f.uv) m_out.F32(v);
    for (const BdmFace& f : node.faces) m_out.U16(f.bitmap);
    m_out.F32(node.radius);
    WritePoint(node.centre);
    m_out.F32(node.fireHeight);
    if (m_version >= 300) {
        m_out.U32(uint32_t(node.translationKeys.size()));
        for (const Point& p : node.translationKeys) WritePoint(p);
        m_out.U32(uint32_t(node.rotationKeys.size()));
        for (const Quaternion& q : node.rotationKeys)
            for (float v : q) m_out.F32(v);
    }
    if (m_version >= 200) {
        m_out.U32(uint32_t(node.children.size()));
        for (const BdmNode::Child& child : node.children) {
            // From version 200 to 299 children are written without their offset, so one set in the
            // tree is lost there.
            if (m_version >= 300)
                WritePoint(child.offset);
            Node(child.node);
        }
    }
}

void BdmWriter::Collision(const BdmCollision& collision)
{
    m_out.F32(collision.radius);
    WritePoint(collision.halfSize);
    m_out.U32(uint32_t(collision.spheres.size()));
    for (const BdmSphere& s : collision.spheres) {
        m_out.Zeros(12);
        WritePoint(s.centre);
        m_out.F32(s.radius);
    }
}

void BdmWriter::Points(const std::vector<Point>& points)
{
    m_out.U32(uint32_t(points.size()));
    for (const Point& p : points) WritePoint(p);
}

void BdmWriter::Wrecks(const std::vector<BdmWreck>& wrecks)
{
    m_out.U32(uint32_t(wrecks.size()));
    // All positions come before the first model, which is why the list is walked twice.
    for (const BdmWreck& w : wrecks) WritePoint(w.position);
    for (const BdmWreck& w : wrecks) Node(w.model);
}

void BdmWriter::Parts(const std::vector<BdmPart>& parts)
{
    m_out.U32(uint32_t(parts.size()));
    for (const BdmPart& part : parts) {
        // This one count covers both lists below. edgeNormals must be as long as corners, or
        // everything after the part is read out of step.
        m_out.U32(uint32_t(part.corners.size()));
        WritePoint(part.vector);
        for (const Point& p : part.corners) WritePoint(p);
        for (const Point& p : part.edgeNormals) WritePoint(p);
    }
}

namespace {

// Starts a file up to its first node. Version 0 gets no header here, and below version 100 the
// bitmaps argument is not written, as the names must then be in the nodes themselves.
BdmWriter Begin(uint32_t version, const std::vector<std::string>& bitmaps)
{
    BdmWriter w(version, version != 0);
    if (version >= 100)
        w.Bitmaps(bitmaps);
    return w;
}

}  // namespace

Bytes BuildPlainBdm(uint32_t version, const std::vector<std::string>& bitmaps, const BdmNode& model,
                    const BdmCollision& collision, const std::vector<Point>& gunPoints,
                    const std::vector<BdmWreck>& wrecks)
{
    BdmWriter w = Begin(version, bitmaps);
    w.Node(model);
    w.Collision(collision);
    w.Points(gunPoints);
    w.Wrecks(wrecks);
    return w.Out();
}

Bytes BuildTurretedBdm(uint32_t version, const std::vector<std::string>& bitmaps, const BdmNode& hull,
                       const BdmNode& turret, const BdmNode& gun, const BdmCollision& collision,
                       uint32_t hullSpheres, uint32_t turretSpheres, const std::array<Point, 3>& pivots,
                       const std::vector<Point>& gunPoints, const std::vector<BdmWreck>& wrecks)
{
    BdmWriter w = Begin(version, bitmaps);
    w.Node(hull);
    w.Node(turret);
    w.Node(gun);
    w.Collision(collision);
    // The two sphere counts follow the collision block directly, and the three pivots have no
    // count in front, so their number is fixed.
    w.U32(hullSpheres);
    w.U32(turretSpheres);
    for (const Point& p : pivots) w.WritePoint(p);
    w.Points(gunPoints);
    w.Wrecks(wrecks);
    return w.Out();
}

Bytes BuildStructureBdm(uint32_t version, const std::vector<std::string>& bitmaps, const BdmNode& model,
                        const BdmCollision& collision, const std::vector<BdmPart>& parts,
                        const std::vector<Point>& pointsA, const std::vector<Point>& pointsB,
                        const std::vector<BdmWreck>& wrecks)
{
    BdmWriter w = Begin(version, bitmaps);
    w.Node(model);
    w.Collision(collision);
    w.Parts(parts);
    w.Points(pointsA);
    w.Points(pointsB);
    w.Wrecks(wrecks);
    return w.Out();
}

BdmNode MakeBox(const Point& half, const Point& centre, uint16_t bitmap)
{
    BdmNode box;
    // The bits of i choose the sign on each axis: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5
    // is therefore at +x, -y, +z.
    for (int i = 0; i < 8; ++i)
        box.vertices.push_back({centre[0] + ((i & 1) ? half[0] : -half[0]), centre[1] + ((i & 2) ? half[1] : -half[1]),
                                centre[2] + ((i & 4) ? half[2] : -half[2])});
    // Two triangles per side, corners of a side in the order (0,0), (1,0), (1,1), (0,1)
    // turning about the inward normal; each triangle takes them the other way round, so
    // that seen from outside it is wound as the renderer keeps front faces.
    static const uint16_t kSides[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                                          {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    // Both triangles share the diagonal from the first to the third corner. For side {0, 1, 3, 2}
    // they are 0, 3, 1 and 0, 2, 3. The coordinates are listed in the same swapped order, so a
    // corner keeps its place on the bitmap in both.
    for (const auto& side : kSides) {
        box.faces.push_back({{side[0], side[2], side[1]}, {0, 0, 1, 1, 1, 0}, bitmap});
        box.faces.push_back({{side[0], side[3], side[2]}, {0, 0, 0, 1, 1, 1}, bitmap});
    }
    // This is the distance from the centre to a corner: half sizes 1, 2 and 2 give 3.
    box.radius = std::sqrt(half[0] * half[0] + half[1] * half[1] + half[2] * half[2]);
    box.centre = centre;
    return box;
}

}  // namespace kit
