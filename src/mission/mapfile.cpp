// The map file's parser: header and sections into plain records, every count, index and
// name checked.
#include "mission/mapfile.h"

#include "mission/dataline.h"
#include "platform/debuglog.h"
#include "platform/textutil.h"
#include "render/terrain.h"

#include <algorithm>
#include <cstdarg>

namespace {

// Holds the last failure text and keeps it until the next parse or failure replaces it. MapFailure
// hands out this buffer itself, not a copy.
char sFailure[400] = "";

// Returns 0 so that a parser can record the reason and leave in one statement. The "%s" keeps a
// percent sign in the reason from being taken as a format.
int Fail(const char* why)
{
    SetMapFailure("%s", why);
    return 0;
}

// The end of a section whose count names more rows than the file holds.
void NoteShortSection(MapRecords* records, const char* section, const char* rows, int32_t named, int32_t read)
{
    // The first note wins. When the file ends inside a path's points, ParsePaths notes that path
    // first and then finds the next path missing too, so the later, vaguer note must not replace
    // it.
    if (!records->cutShort[0])
        snprintf(records->cutShort, sizeof records->cutShort, "%s names %d %s and holds %d", section, int(named), rows,
                 int(read));
}

// Takes the int that fgetc returns; EOF matches none of these bytes, so it never counts as
// spacing.
bool IsSpacing(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Data lines with one line of look-back, so that a section whose count line is missing
// leaves that line to the next section.
class LineReader {
public:
    explicit LineReader(FILE* file) : m_file(file) {}
    bool Next()
    {
        // A line put back is still in m_line, so handing it out again takes no read. This holds
        // one line at most, and the file itself already stands after it.
        if (m_pending) {
            m_pending = false;
            return true;
        }
        return ReadDataLine(m_line, sizeof m_line, m_file) == 1;
    }
    void PutBack() { m_pending = true; }
    const char* Line() const { return m_line; }
    bool Begins(const char* word) const { return strncmp(m_line, word, strlen(word)) == 0; }

private:
    FILE* m_file;
    char m_line[kMapLineSize] = "";
    bool m_pending = false;
};

// The count of a section line "<keyword> %d": -1 when the line does not match (it is left
// for the next section); a negative count is an empty section.
int32_t SectionCount(LineReader& in, const char* pattern)
{
    // -1 and 0 both keep the callers' row loops from running. With no "objects" line, for example,
    // "movement_paths 2" fails the objects pattern, is put back, and ParsePaths then reads it as
    // its own count.
    if (!in.Next())
        return -1;
    int count = 0;
    if (sscanf(in.Line(), pattern, &count) != 1) {
        in.PutBack();
        return -1;
    }
    return count < 0 ? 0 : count;
}

void CutName(char* out, size_t size, const char* word) { CopyString(out, word, size); }

// The corners may come in any order; the result runs from the smaller x and z to the larger.
// Corners 5 9 and 2 4 give 1024, 2048, 2560, 4608.
CitadelRect RectFromCorners(int x1, int z1, int x2, int z2)
{
    return CitadelRect{float(std::min(x1, x2)) * 512.0f, float(std::min(z1, z2)) * 512.0f,
                       float(std::max(x1, x2)) * 512.0f, float(std::max(z1, z2)) * 512.0f};
}

bool ReadRect(LineReader& in, CitadelRect* rect)
{
    int x1, z1, x2, z2;
    if (!in.Next() || sscanf(in.Line(), "%d %d %d %d", &x1, &z1, &x2, &z2) != 4)
        return false;
    *rect = RectFromCorners(x1, z1, x2, z2);
    return true;
}

// A word after the last start line, every spacing byte after it, a count and its values.
int SkipVersionBlock(FILE* file)
{
    int c;
    while ((c = fgetc(file)) != EOF && IsSpacing(c)) {
    }
    if (c == EOF)
        return Fail("the version block is missing");
    while ((c = fgetc(file)) != EOF && !IsSpacing(c)) {
    }
    // The loop ends on the first byte of the count, which goes back to the stream so that the
    // fread below gets all four bytes.
    while (c != EOF && IsSpacing(c))
        c = fgetc(file);
    if (c == EOF)
        return Fail("the version block has no count");
    ungetc(c, file);
    uint8_t bytes[4];
    if (fread(bytes, 1, 4, file) != 4)
        return Fail("the version block has no count");
    // Builds the count low byte first, whatever the host's byte order: bytes 1 2 0 0 give 1 + 2 x
    // 256 = 513. From 2^31 up it turns negative and is refused.
    int32_t count = int32_t(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                            uint32_t(bytes[3]) << 24);
    if (count < 0)
        return Fail("the version block's count is negative");
    // The values are read one by one into the same four bytes, so a huge count needs no memory and
    // stops at the file's end.
    for (int32_t i = 0; i < count; ++i)
        if (fread(bytes, 1, 4, file) != 4)
            return Fail("the version block ends before its count");
    return 1;
}

// Unlike the object, path and teleporter rows, a citadel line that is missing or does not convert
// fails the whole map. Rectangles pushed before a failure stay in c, and the caller frees them.
int ParseCitadel(LineReader& in, MapCitadel* c)
{
    int owner = 0, rects = 0, pads = 0, value = -1;
    if (!in.Next())
        return Fail("a citadel line is missing");
    int got = sscanf(in.Line(), "citadel %d %d %d %d", &owner, &rects, &pads, &value);
    if (got < 3)
        return Fail("a citadel line does not convert");
    if (got == 3)
        value = -1;
    // Keeps the pad loop inside pads, which has kMaxUpgradePads + 1 entries because entry 0 is the
    // base.
    if (pads > kMaxUpgradePads)
        return Fail("a citadel has more than 3 upgrade pads");
    c->owner = owner;
    c->claimValue = value;
    c->upgradePads = pads < 0 ? 0 : pads;
    for (int i = 0; i < rects; ++i) {
        CitadelRect rect;
        if (!ReadRect(in, &rect))
            return Fail("a citadel rectangle does not convert");
        if (!c->rects.Push(rect))
            return Fail("no memory for the citadel rectangles");
    }
    // The keyword stands on a line of its own and is matched by its beginning; the four corner
    // numbers come from the line after it.
    if (!in.Next() || !in.Begins("claim") || !ReadRect(in, &c->claim))
        return Fail("a citadel's claim rectangle is missing");
    MapPad& base = c->pads[0];
    if (!in.Next() || !in.Begins("base") || sscanf(in.Line(), "base %f %f %f", &base.x, &base.z, &base.heading) != 3)
        return Fail("a citadel's base line is missing");
    base.kind = 0;
    if (!in.Next() || !in.Begins("upgrades"))
        return Fail("a citadel's upgrades line is missing");
    for (int i = 1; i <= c->upgradePads; ++i) {
        MapPad& pad = c->pads[i];
        if (!in.Next() || sscanf(in.Line(), "%f %f %f %d", &pad.x, &pad.z, &pad.heading, &pad.kind) != 4)
            return Fail("a citadel's pad line does not convert");
    }
    return 1;
}

int ParseObjects(LineReader& in, MapRecords* records)
{
    int32_t count = SectionCount(in, "objects %d");
    DebugLog("NumAIobjects=%d\n", count);
    for (int32_t i = 0; i < count; ++i) {
        if (!in.Next()) {
            NoteShortSection(records, "the object section", "rows", count, i);
            break;
        }
        MapObjectRow row = {};
        // The words are read into buffers as long as a line, which %511s cannot overrun, and are
        // cut to the record's size afterwards.
        char name[kMapLineSize], unused[kMapLineSize], link[kMapLineSize];
        int a = 0, b = 0;
        row.citadelMask = 0;
        int got = sscanf(in.Line(), "%d %d %f %f %f %f %511s %511s %511s %d %d %d", &row.typeIndex, &row.owner, &row.x,
                         &row.z, &row.height, &row.heading, name, unused, link, &a, &b, &row.citadelMask);
        // The first eleven fields are required, and the mask is the optional twelfth. A skipped
        // row still uses up one of the section's count, so fewer records than named may result.
        if (got < 11) {
            DebugLog("Map object row skipped: %s", in.Line());
            continue;
        }
        if (got < 12)
            row.citadelMask = 0;
        CutName(row.name, sizeof row.name, name);
        CutName(row.link, sizeof row.link, link);
        if (!records->objects.Push(row))
            return Fail("no memory for the object rows");
    }
    return 1;
}

int ParsePaths(LineReader& in, MapRecords* records)
{
    int32_t count = SectionCount(in, "movement_paths %d");
    for (int32_t i = 0; i < count; ++i) {
        if (!in.Next()) {
            NoteShortSection(records, "the movement-path section", "paths", count, i);
            break;
        }
        char name[kMapLineSize];
        int points = 0, value = 0;
        // The keyword form is tried first. A path line "patrol 4 1" fails on the literal word and
        // is read by the second pattern, which sets all three values again.
        if (sscanf(in.Line(), "movement_paths %511s %d %d", name, &points, &value) != 3 &&
            sscanf(in.Line(), "%511s %d %d", name, &points, &value) != 3) {
            DebugLog("Map path header skipped: %s", in.Line());
            continue;
        }
        MapPath path = {};
        CutName(path.name, sizeof path.name, name);
        path.value = value;
        for (int k = 0; k < points; ++k) {
            if (!in.Next()) {
                char section[kMapNameSize + 24];
                // The text before the name takes 18 characters and the name at most 31, so with
                // the terminator 50 of the 56 bytes are used.
                snprintf(section, sizeof section, "the movement path %s", path.name);
                NoteShortSection(records, section, "points", points, k);
                break;
            }
            Vec3 p;
            // The file gives the height last: "1 2 3" becomes x 1, z 2, y 3.
            if (sscanf(in.Line(), "%f %f %f", &p.x, &p.z, &p.y) != 3) {
                DebugLog("Map path point skipped: %s", in.Line());
                continue;
            }
            if (!path.points.Push(p)) {
                path.points.Free();
                return Fail("no memory for the path points");
            }
        }
        // Push copies the record with its pointer to the points, so from here the list owns them.
        // Only when the push fails must they be freed here.
        if (!records->paths.Push(path)) {
            path.points.Free();
            return Fail("no memory for the paths");
        }
    }
    return 1;
}

int ParseTeleporters(LineReader& in, MapRecords* records)
{
    int32_t count = SectionCount(in, "teleporters %d");
    for (int32_t i = 0; i < count; ++i) {
        if (!in.Next()) {
            NoteShortSection(records, "the teleporter section", "rows", count, i);
            break;
        }
        MapTeleporter t = {};
        char name[kMapLineSize];
        // Eight conversions are the name and seven numbers; a row with fewer is dropped but still
        // counts as one of those named.
        if (sscanf(in.Line(), "%511s %f %f %f %f %f %f %f", name, &t.heading, &t.padX, &t.padZ, &t.padHeight, &t.destX,
                   &t.destZ, &t.destHeight) != 8) {
            DebugLog("Map teleporter row skipped: %s", in.Line());
            continue;
        }
        CutName(t.name, sizeof t.name, name);
        if (!records->teleporters.Push(t))
            return Fail("no memory for the teleporters");
    }
    return 1;
}

// Everything from the start-slot section to the end of the file.
int ParseSections(FILE* file, const MapHeader& header, MapRecords* records)
{
    LineReader in(file);
    int n = 0;
    if (!in.Next() || sscanf(in.Line(), "slots %d", &n) != 1)
        return Fail("no \"slots\" count line");
    // This bound keeps the loop below inside records->starts. slotLines then takes n as written,
    // even below 1, while startCount tells how many lines were really read.
    if (n > kMaxStartLines)
        return Fail("more than 9 start lines");
    records->slotLines = n;
    // The Imperium's line always, then the human starts.
    int lines = n < 2 ? 1 : n;
    // With n = 3 this reads the Imperium and two human starts; with n = 0 or 1 it reads the
    // Imperium's line alone.
    for (int k = 0; k < lines; ++k) {
        MapStart& s = records->starts[k];
        if (!in.Next()) {
            records->badLine[0] = '\0';   // the file ends where the line should be
            records->startsCut = true;
            return kMapBadStartLine;
        }
        if (sscanf(in.Line(), "%f %f %f", &s.x, &s.z, &s.heading) != 3) {
            CopyString(records->badLine, in.Line(), sizeof records->badLine);
            // If reading this line already met the file's end, the line itself may be cut off, so
            // the file counts as ending in the start lines.
            records->startsCut = feof(file) != 0;
            return kMapBadStartLine;
        }
        records->startCount = k + 1;
    }

    // The version block lies between the start lines and the citadels, so it must be passed before
    // the next line is read. A version written as 1.05 has it.
    if (header.version >= 1.05f && !SkipVersionBlock(file))
        return 0;

    int citadels = 0;
    if (!in.Next() || sscanf(in.Line(), "num_citadels %d", &citadels) != 1)
        return Fail("no \"num_citadels\" line");
    if (citadels > kMaxMapCitadels)
        return Fail("more than 32 citadels");
    for (int i = 0; i < citadels; ++i) {
        // c owns its rectangles until Push copies the record into the list; both failure paths
        // therefore free them here. A negative citadel count gives no citadels.
        MapCitadel c = {};
        if (!ParseCitadel(in, &c)) {
            c.rects.Free();
            return 0;
        }
        if (!records->citadels.Push(c)) {
            c.rects.Free();
            return Fail("no memory for the citadels");
        }
    }
    // The order is the file's order, and a count line put back by one section is offered to the
    // next. The first failure stops the rest.
    return ParseObjects(in, records) && ParsePaths(in, records) && ParseTeleporters(in, records) ? 1 : 0;
}

}  // namespace

const char* MapFailure() { return sFailure; }

// Cuts the text to 399 characters. The arguments must not point into the stored failure, since it
// is overwritten while they are read.
void SetMapFailure(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vsnprintf(sFailure, sizeof sFailure, format, args);
    va_end(args);
    DebugLog("Map refused: %s\n", sFailure);
}

void LocateMapFailure(FILE* file)
{
    if (!file || !sFailure[0])
        return;
    char why[sizeof sFailure - 80];   // room for the place
    // The reason is copied out first because snprintf may not read from the buffer it writes.
    CopyString(why, sFailure, sizeof why);
    // The end-of-file mark must be tested before MapFileLength runs, because its seek clears that
    // mark.
    if (feof(file)) {
        uint64_t length = MapFileLength(file);
        snprintf(sFailure, sizeof sFailure, "cut short at byte %llu: %s", (unsigned long long)length, why);
    } else if (long at = ftell(file); at >= 0) {
        snprintf(sFailure, sizeof sFailure, "%s (in the line before byte %ld)", why, at);
    }
}

// Gives 0 when the seek or the position query fails.
uint64_t MapFileLength(FILE* file)
{
    long at = ftell(file);
    uint64_t length = 0;
    if (fseek(file, 0, SEEK_END) == 0) {
        long end = ftell(file);
        length = end > 0 ? uint64_t(end) : 0;
    }
    if (at >= 0)
        fseek(file, at, SEEK_SET);
    return length;
}

// A full turn is 2048 units: 90 degrees give 512, 360 wrap to 0, and -90 give -512, which the mask
// turns into 1536.
uint16_t MapHeading(float degrees) { return uint16_t(TruncateToInt(degrees * 5.688889f) & 2047); }

// MapList has no destructor, so the inner lists must be freed before the arrays that hold their
// pointers.
MapRecords::~MapRecords()
{
    for (int32_t i = 0; i < citadels.count; ++i)
        citadels.items[i].rects.Free();
    for (int32_t i = 0; i < paths.count; ++i)
        paths.items[i].points.Free();
    citadels.Free();
    objects.Free();
    paths.Free();
    teleporters.Free();
}

// Reads from the file's current position and stops at the first line that does not fit. The
// offsets are handed back as written, and nothing here seeks to them.
int ParseMapHeader(FILE* file, MapHeader* header)
{
    char line[kMapLineSize];
    int ok = 1;
    if (!ReadDataLine(line, sizeof line, file) || sscanf(line, "SLICK %f", &header->version) != 1)
        ok = Fail("no \"SLICK\" version line");
    else if (!ReadDataLine(line, sizeof line, file) || sscanf(line, "terrain %d", &header->terrainOffset) != 1)
        ok = Fail("no \"terrain\" offset line");
    else if (!ReadDataLine(line, sizeof line, file) || sscanf(line, "slots %d", &header->slotsOffset) != 1)
        ok = Fail("no \"slots\" offset line");
    if (!ok)
        LocateMapFailure(file);
    return ok;
}

int ParseMapSections(FILE* file, const MapHeader& header, MapRecords* records)
{
    // Clears any older reason. A bad start line sets none, so after kMapBadStartLine the caller
    // has to look at badLine and startsCut instead.
    sFailure[0] = '\0';
    int parsed = ParseSections(file, header, records);
    if (parsed == 0)
        LocateMapFailure(file);
    return parsed;
}

