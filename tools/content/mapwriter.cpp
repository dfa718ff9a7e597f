/*
 * Builds a map file in memory: a text header with two byte offsets, the raw terrain, the start
 * slots, a block of binary values for newer versions, then the text sections. BuildMapFile settles
 * the offsets before it writes anything, and Sections supplies the tail. Numbers with fractions go
 * through MapNumber so that they read back as the same float.
 */
#include "content/mapwriter.h"

#include <cstdio>
#include <cstdlib>

namespace kit {

// Tries 0 to 9 decimals and takes the first text that reads back to the same float: 1.25 fails as
// "1" and "1.2", then passes as "1.25".
std::string MapNumber(float v)
{
    char text[64];
    for (int decimals = 0; decimals <= 9; ++decimals) {
        snprintf(text, sizeof text, "%.*f", decimals, double(v));
        if (strtof(text, nullptr) == v)
            return text;
    }
    // Reached by values too small for nine decimals, such as 1e-12; nine significant digits are
    // enough to restore any finite float.
    snprintf(text, sizeof text, "%.9g", double(v));
    return text;
}

namespace {

std::string Rect(const MapRectCells& r)
{
    return std::to_string(r.x1) + " " + std::to_string(r.z1) + " " + std::to_string(r.x2) + " " + std::to_string(r.z2) +
           "\n";
}

std::string Point(const MapPoint& p) { return MapNumber(p.x) + " " + MapNumber(p.z) + " " + MapNumber(p.heading); }

// Each list is preceded by its count, so the counts are taken from the vectors themselves and
// cannot drift from the entries written.
std::string Sections(const MapFile& map)
{
    std::string s = "num_citadels " + std::to_string(map.citadels.size()) + "\n";
    for (const MapCitadelDef& c : map.citadels) {
        s += "citadel " + std::to_string(c.owner) + " " + std::to_string(c.rects.size()) + " " +
             std::to_string(c.pads.size());
        // The claim value is an optional last field: without it the line ends after the number of
        // pads.
        s += c.withClaimValue ? " " + std::to_string(c.claimValue) + "\n" : "\n";
        for (const MapRectCells& r : c.rects)
            s += Rect(r);
        s += "claim\n" + Rect(c.claim);
        s += "base " + Point(c.base) + "\n";
        s += "upgrades\n";
        for (const MapPadDef& p : c.pads)
            s += MapNumber(p.x) + " " + MapNumber(p.z) + " " + MapNumber(p.heading) + " " + std::to_string(p.kind) + "\n";
    }
    s += "objects " + std::to_string(map.objects.size()) + "\n";
    for (const MapObjectDef& o : map.objects) {
        // Fields are parted by single spaces, so an empty name, word or link, or one with a space
        // in it, would shift the fields after it.
        s += std::to_string(o.typeIndex) + " " + std::to_string(o.owner) + " " + MapNumber(o.x) + " " +
             MapNumber(o.z) + " " + MapNumber(o.height) + " " + MapNumber(o.heading) + " " + o.name + " " + o.word +
             " " + o.link + " " + std::to_string(o.a) + " " + std::to_string(o.b);
        // A negative mask means that the field is left out; 0 is written.
        s += o.citadelMask >= 0 ? " " + std::to_string(o.citadelMask) + "\n" : "\n";
    }
    s += "movement_paths " + std::to_string(map.paths.size()) + "\n";
    for (const MapPathDef& p : map.paths) {
        s += (p.keyword ? "movement_paths " : "") + p.name + " " + std::to_string(p.points.size()) + " " +
             std::to_string(p.value) + "\n";
        for (const MapPoint& q : p.points)
            s += Point(q) + "\n";
    }
    s += "teleporters " + std::to_string(map.teleporters.size()) + "\n";
    for (const MapTeleporterDef& t : map.teleporters)
        s += t.name + " " + MapNumber(t.heading) + " " + MapNumber(t.padX) + " " + MapNumber(t.padZ) + " " +
             MapNumber(t.padHeight) + " " + MapNumber(t.destX) + " " + MapNumber(t.destZ) + " " +
             MapNumber(t.destHeight) + "\n";
    return s;
}

}  // namespace

Bytes BuildMapFile(const MapFile& map)
{
    std::string comments;
    for (const std::string& c : map.comments)
        comments += "# " + c + "\n";
    std::string slots = "slots " + std::to_string(map.starts.size()) + "\n";
    for (const MapPoint& p : map.starts)
        slots += Point(p) + "\n";

    // The offsets are part of the header they follow, so settle the header's length first.
    std::string header;
    // The offsets count from the start of the file, comments included, and their own digits change
    // the header's length, so it is rebuilt until they hold. With version "1.05", no comments and
    // 1000 bytes of terrain, the first header is 29 bytes and gives 29 and 1029; the second is 33
    // and gives 33 and 1033; the third confirms them.
    size_t terrainAt = 0, slotsAt = 0;
    for (int pass = 0; pass < 4; ++pass) {
        header = comments + "SLICK " + map.version + "\n" + "terrain " + std::to_string(terrainAt) + "\n" + "slots " +
                 std::to_string(slotsAt) + "\n";
        size_t t = header.size(), s = header.size() + map.terrain.size();
        if (t == terrainAt && s == slotsAt)
            break;
        terrainAt = t;
        slotsAt = s;
    }

    Bytes out;
    out.Text(header);
    out.Raw(map.terrain.data(), map.terrain.size());
    out.Text(slots);
    // Both sides are floats, so "1.05" itself passes; against the double 1.05 it would fall just
    // short. A version that is not a number reads as 0 and gets no block.
    if (strtof(map.version.c_str(), nullptr) >= 1.05f) {
        out.Text(map.blockWord + "\n");
        // The count and the values are binary, 32 bits each with the low byte first, in the middle
        // of text; the line break after them parts them from the sections.
        out.U32(uint32_t(map.blockValues.size()));
        for (uint32_t v : map.blockValues)
            out.U32(v);
        out.Text("\n");
    }
    out.Text(Sections(map));
    return out;
}

}  // namespace kit
