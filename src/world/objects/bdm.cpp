// The ".bdm" model readers: one stream per file, read field by field with every count
// checked before it is used; the shared bitmap table and index buffers live only while a
// file is read.
#include "world/objects/bdm.h"

#include "host/hostwindow.h"
#include "platform/archive.h"
#include "platform/debuglog.h"
#include "platform/errorreport.h"
#include "platform/filereader.h"
#include "platform/newnew.h"
#include "render/modelnode.h"
#include "ui/image.h"
#include "ui/namedbitmap.h"
#include "weapons/wreckage.h"
#include "world/objects/worldobject.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

static_assert(sizeof(Vec3) == 12, "points are read as packed floats");

namespace {

// The versions add up: a file of version 300 also has the children of 200 and the bitmap table of
// 100. A file without a marked header counts as version 0.
constexpr uint32_t kVersionBitmapTable = 100;
constexpr uint32_t kVersionChildren = 200;
constexpr uint32_t kVersionKeys = 300;


struct BitmapEntry {
    NamedBitmap* bitmap;
    int trans;
};

// Shared by every reader while a file is read.
BitmapEntry sBitmaps[kBdmMaxBitmaps];
// Entries filled so far. ReadMesh refuses a face whose bitmap index is not below it.
int32_t sBitmapCount = 0;
uint16_t sCorners[kBdmMaxFaces * 3];
uint16_t sFaceBitmaps[kBdmMaxFaces];
// The positions of all pieces come before the first piece's tree, so they wait here until the
// trees are read.
float sWreckPositions[kBdmMaxWreckPieces * 3];
// The text of the last failure. A later load that succeeds does not clear it.
char sFailure[600] = "";

template <typename T>
T* AllocArray(size_t count)
{
    // A count of 0 gives null without an allocation, so callers must test the count together with
    // the pointer before they report a lack of memory. No constructors run on the elements.
    return count ? static_cast<T*>(PoolAlloc(sizeof(T) * count)) : nullptr;
}

void ClearBitmapTable()
{
    // This only forgets the bitmaps; it does not free them, and faces built earlier still point to
    // them.
    memset(sBitmaps, 0, sizeof sBitmaps);
    sBitmapCount = 0;
}

// One open model file.
class BdmFile {
public:
    BdmFile(FILE* file, uint32_t size, const char* path) : m_reader(file, size), m_version(0)
    {
        snprintf(m_path, sizeof m_path, "%s", path);
        DescribeGameFile(path, m_source, sizeof m_source);
    }

    // The optional header and, from version 100 on, the bitmap table.
    bool ReadHead();
    // A node record and, from version 200 on, its children.
    ModelNode* ReadTree(int depth = 0);
    bool ReadCollision(float* radius, float halfSize[3], CollisionSphere** spheres, int32_t* count);
    bool ReadPoints(int32_t* count, Vec3** points);
    bool ReadWrecks(int32_t* count, DebrisPart** wrecks);
    bool ReadParts(int32_t* count, StructurePart** parts);
    bool ReadU32(uint32_t* value) { return m_reader.U32(value) || CutShort(); }
    // A count of records of recordBytes each, at most most; false with the error set when it
    // is cut short or its records would pass the end of the file.
    bool ReadCount(uint32_t* n, uint64_t recordBytes, uint32_t most, const char* what);
    bool ReadPoint(float p[3]) { return m_reader.Floats(p, 3) || CutShort(); }

    // The hidden this pointer counts as argument 1, so the format is argument 2 and its first
    // value argument 3.
    bool Fail(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // The data end before what the format needs.
    bool CutShort()
    {
        return Fail("cut short at byte %llu", (unsigned long long)(m_reader.Tell() + m_reader.Remaining()));
    }

private:
    bool ReadBitmapList(uint32_t count);
    void ReadBitmapName(const char* name, BitmapEntry* entry);
    bool ReadMesh(ModelPart* part, uint32_t vertices, uint32_t faces);

    FileReader m_reader;
    uint32_t m_version;
    char m_path[300];
    char m_source[340];   // the path, or the archive and the entry
};

// Keeps the reason for BdmFailure, under the path or archive entry, and puts the reader into its
// failed state. The result is false in every case, so a reader can report and leave in one return
// statement.
bool BdmFile::Fail(const char* format, ...)
{
    char reason[256];
    va_list args;
    va_start(args, format);
    vsnprintf(reason, sizeof reason, format, args);
    va_end(args);
    snprintf(sFailure, sizeof sFailure, "%s: %s", m_source, reason);
    DebugLog("Model %s refused: %s\n", m_path, reason);
    m_reader.Fail();
    return false;
}

bool BdmFile::ReadHead()
{
    m_version = 0;
    // A file shorter than the 20 header bytes is not refused here: it goes on as version 0 from
    // its first byte.
    if (m_reader.Remaining() >= 20) {
        uint8_t head[20];
        if (!m_reader.Bytes(head, sizeof head))
            return Fail("the header cannot be read");
        // The mark fills bytes 4 to 11 and the version follows the 20 bytes. Without the mark
        // these bytes already belong to the model, so the reader goes back to 0.
        if (memcmp(head + 4, "********", 8) == 0) {
            if (!ReadU32(&m_version))
                return false;
        } else if (!m_reader.Seek(0)) {
            return Fail("the file cannot be re-read");
        }
    }
    // Older files have no shared table; there each node record brings its own list, which ReadTree
    // loads.
    if (m_version < kVersionBitmapTable)
        return true;
    ClearBitmapTable();
    uint16_t count;
    if (!m_reader.U16(&count))
        return CutShort();
    return ReadBitmapList(count);
}

bool BdmFile::ReadBitmapList(uint32_t count)
{
    if (count > uint32_t(kBdmMaxBitmaps))
        return Fail("%u bitmaps pass the table of %d", unsigned(count), kBdmMaxBitmaps);
    for (uint32_t i = 0; i < count; ++i) {
        char name[kBdmMaxLine];
        if (!m_reader.Line(name, sizeof name))
            return Fail("bitmap name %u is not a line of at most %d characters", unsigned(i), kBdmMaxLine);
        ReadBitmapName(name, &sBitmaps[i]);
        // The count grows with each entry, so it never covers one that has not been filled.
        sBitmapCount = int32_t(i + 1);
    }
    return true;
}

void BdmFile::ReadBitmapName(const char* name, BitmapEntry* entry)
{
    // The sizeof of the literal includes its terminator, so the prefix and the longest name that
    // fits in a line buffer fit together.
    char path[sizeof "bitmaps\\" + kBdmMaxLine];
    snprintf(path, sizeof path, "%s%s", "bitmaps\\", name);
    NamedBitmap* bitmap = FindOrLoadNamedBitmap(path);
    if (!bitmap) {
        DebugLog("Failed to load bitmap %s name from binobj.\n", name);
        EndForContentError(0, "Error", "The bitmap %s of the model %s cannot be loaded.\n%s", path, m_source,
                           GameFileProblem());
    }
    entry->bitmap = bitmap;
    // The test looks anywhere in the name and minds the case: "glasstrans" is transparent,
    // "glassTRANS" is not.
    entry->trans = strstr(name, "trans") != nullptr;
}

// Reads one record, its mesh and then, by calling itself, its children. The caller owns the tree
// it gets. Null means the failure text is set and the node made here has been deleted.
ModelNode* BdmFile::ReadTree(int depth)
{
    // The root is at depth 0, so exactly kBdmMaxDepth levels are accepted. The limit keeps a
    // deeply nested file from using up the stack.
    if (depth >= kBdmMaxDepth) {
        Fail("node records nest deeper than %d", kBdmMaxDepth);
        return nullptr;
    }
    uint16_t ownBitmaps = 0;
    uint32_t vertices, faces;
    // The comma runs CutShort for its error text and then returns null as the node.
    if (m_version < kVersionBitmapTable && !m_reader.U16(&ownBitmaps))
        return CutShort(), nullptr;
    if (!ReadU32(&vertices) || !ReadU32(&faces))
        return nullptr;
    // This limit must hold before ReadMesh runs, since the shared corner and bitmap buffers have
    // room for kBdmMaxFaces faces and no more.
    if (faces > uint32_t(kBdmMaxFaces))
        return Fail("%u faces pass the table of %d", unsigned(faces), kBdmMaxFaces), nullptr;
    if (m_version < kVersionBitmapTable) {
        // In these files the face indices count from the node's own list, so the list of the node
        // before must go. From version 100 on the table stays for the whole file.
        ClearBitmapTable();
        if (!ReadBitmapList(ownBitmaps))
            return nullptr;
    }
    // Checked before anything is allocated, at 12 bytes a vertex. The product needs 64 bits:
    // 400,000,000 vertices are 4,800,000,000 bytes, which 32 bits would wrap to 505,032,704.
    if (uint64_t(vertices) * 12 > m_reader.Remaining())
        return Fail("%u vertices pass the end of the file", unsigned(vertices)), nullptr;

    auto* node = new ModelNode("chr");
    if (!node)
        return Fail("out of memory"), nullptr;
    node->m_pPart = new ModelPart("mdl");
    if (!node->m_pPart || !ReadMesh(node->m_pPart, vertices, faces)) {
        if (!node->m_pPart)
            Fail("out of memory");
        delete node;
        return nullptr;
    }
    if (m_version < kVersionChildren)
        return node;

    // A count too large for the file ends at the first child whose record cannot be read.
    uint32_t children;
    if (!ReadU32(&children)) {
        delete node;
        return nullptr;
    }
    ModelNode* last = nullptr;
    for (uint32_t i = 0; i < children; ++i) {
        float offset[3] = {0.0f, 0.0f, 0.0f};
        ModelNode* child = nullptr;
        // The offset stands before the child's record and exists from version 300 on. In older
        // files it stays zero, and nothing may be read for it.
        if ((m_version < kVersionKeys || ReadPoint(offset)) && (child = ReadTree(depth + 1)) != nullptr) {
            // Appended last, without walking the list for each child.
            child->m_pParent = node;
            child->m_pPrevSibling = last;
            if (last)
                last->m_pNextSibling = child;
            else
                node->m_pFirstChild = child;
            last = child;
            // Elements 3, 7 and 11 are the translation column of the child's matrix.
            child->m_matrix[3] = offset[0];
            child->m_matrix[7] = offset[1];
            child->m_matrix[11] = offset[2];
            // The copy has to follow the three writes above, or the rest placement would lack the
            // child's offset.
            if (NodeAnimation* animation = child->m_pPart->m_pAnimation)
                memcpy(animation->m_restPlacement, child->m_matrix, sizeof animation->m_restPlacement);
            continue;
        }
        // Reached when the offset or the child could not be read; the failure text is already set
        // by then.
        delete node;
        return nullptr;
    }
    return node;
}

// Works in stages: read the raw arrays, check each index, then build the faces with pointers in
// place of indices. The faces come last because they use the indices without testing them again. A
// failure leaves the part half filled for the caller to delete.
bool BdmFile::ReadMesh(ModelPart* part, uint32_t vertices, uint32_t faces)
{
    part->m_vertexCount = int32_t(vertices);
    part->m_faceCount = int32_t(faces);
    // Per face there are three vertex pointers and six texture values, two for each corner.
    part->m_pSourceVertices = AllocArray<float>(size_t(vertices) * 3);
    part->m_pVertexSlots = AllocArray<PolyVertex>(vertices);
    part->m_ppFaceVertexPtrs = AllocArray<PolyVertex*>(size_t(faces) * 3);
    part->m_pFaceUVs = AllocArray<float>(size_t(faces) * 6);
    part->m_pFaces = AllocArray<Polygon>(faces);
    if (vertices && (!part->m_pSourceVertices || !part->m_pVertexSlots))
        return Fail("out of memory");
    if (faces && (!part->m_ppFaceVertexPtrs || !part->m_pFaceUVs || !part->m_pFaces))
        return Fail("out of memory");

    if (!m_reader.Floats(part->m_pSourceVertices, size_t(vertices) * 3))
        return CutShort();
    // The order of these reads is the file's layout: corners, texture values and bitmap indices,
    // each for all faces at once. Corners and bitmap indices are needed only until the faces are
    // built, so they go to the shared buffers.
    if (!m_reader.U16s(sCorners, size_t(faces) * 3) || !m_reader.Floats(part->m_pFaceUVs, size_t(faces) * 6) ||
        !m_reader.U16s(sFaceBitmaps, faces))
        return CutShort();
    float centre[3];
    if (!m_reader.F32(&part->m_radius) || !m_reader.Floats(centre, 3) || !m_reader.F32(&part->m_yOffset))
        return CutShort();
    memcpy(part->m_extents, centre, sizeof centre);

    // With 8 vertices the corners 0 to 7 pass and 8 is refused. The faces are already limited by
    // ReadTree, so the product stays small.
    for (uint32_t i = 0; i < faces * 3; ++i)
        if (sCorners[i] >= vertices)
            return Fail("face %u names vertex %u of %u", unsigned(i / 3), unsigned(sCorners[i]), unsigned(vertices));
    // Comparing with the count, not with the table's size, keeps a face from naming an entry that
    // this table never filled.
    for (uint32_t f = 0; f < faces; ++f)
        if (sFaceBitmaps[f] >= sBitmapCount)
            return Fail("face %u names bitmap %u of %d", unsigned(f), unsigned(sFaceBitmaps[f]), int(sBitmapCount));

    for (uint32_t f = 0; f < faces; ++f) {
        const BitmapEntry& entry = sBitmaps[sFaceBitmaps[f]];
        Polygon& face = part->m_pFaces[f];
        face = Polygon{};
        face.count = 3;
        // The vertex pointers and the texture values are slices of the part's two big arrays: face
        // 2 starts at pointer 6 and at value 12. A face owns neither, so neither may be freed
        // through it.
        face.vertices = part->m_ppFaceVertexPtrs + size_t(f) * 3;
        face.flags = entry.trans ? kBdmFaceTransparent : kBdmFaceTextured;
        face.next = nullptr;
        face.attrib = part->m_pFaceUVs + size_t(f) * 6;
        face.texture = entry.bitmap;
        for (int c = 0; c < 3; ++c)
            face.vertices[c] = part->m_pVertexSlots + sCorners[f * 3 + c];
        // Older files keep their texture values exactly as read; the clamp and the scaling below
        // are for version 100 and later.
        if (m_version < kVersionBitmapTable)
            continue;
        for (int c = 0; c < 6; ++c) {
            float& value = face.attrib[c];
            // Clamped to 0..1 (a value that is no number counts as 0), then in texels.
            value = !(value > 0.0f) ? 0.0f : value > 1.0f ? 1.0f : value;
            // Even places run across the bitmap and odd ones down it. On a bitmap 64 wide, 0.5
            // becomes 32, and 1.5 is first clamped to 1 and becomes 64.
            if (entry.bitmap)
                value *= float((c & 1) ? entry.bitmap->height : entry.bitmap->width);
        }
    }

    if (m_version < kVersionKeys)
        return true;
    uint32_t positions, rotations;
    if (!ReadU32(&positions))
        return false;
    NodeAnimation* animation = nullptr;
    if (positions > 0) {
        // The animation is hung on the part before its keys are read, so after a failure it is
        // still reached through the part.
        animation = part->m_pAnimation = new NodeAnimation;
        if (!animation)
            return Fail("out of memory");
        // The key count is handed on as an int32_t, so larger values are refused before the cast.
        if (positions > 0x7FFFFFFFu || !animation->ReadPositions(int32_t(positions), m_reader))
            return Fail("%u translation keys pass the end of the file", unsigned(positions));
    }
    if (!ReadU32(&rotations))
        return false;
    // Whichever list comes first makes the animation, so a part with rotations alone gets it here.
    // One list may be missing, but two must agree: 10 translations with no rotations pass, 10 with
    // 12 are refused.
    if (rotations > 0) {
        if (!animation && !(animation = part->m_pAnimation = new NodeAnimation))
            return Fail("out of memory");
        if (rotations > 0x7FFFFFFFu || !animation->ReadRotations(int32_t(rotations), m_reader))
            return Fail("%u rotation keys pass the end of the file", unsigned(rotations));
        // Both lists run on one key count.
        if (positions > 0 && positions != rotations)
            return Fail("%u translation keys against %u rotation keys", unsigned(positions), unsigned(rotations));
    }
    return true;
}

bool BdmFile::ReadCount(uint32_t* n, uint64_t recordBytes, uint32_t most, const char* what)
{
    if (!ReadU32(n))
        return false;
    // With 100 bytes left and records of 28, a count of 3 passes at 84 bytes and 4 is refused at
    // 112. Callers can therefore allocate by the count without asking for more records than the
    // file holds.
    if (*n > most || uint64_t(*n) * recordBytes > m_reader.Remaining())
        return Fail("%u %s pass the end of the file", unsigned(*n), what);
    return true;
}

// Reads the radius, the half size and the spheres. With a null spheres pointer the records are
// skipped but still counted, so the stream stands at the next section either way.
bool BdmFile::ReadCollision(float* radius, float halfSize[3], CollisionSphere** spheres, int32_t* count)
{
    uint32_t n;
    if (!m_reader.F32(radius) || !m_reader.Floats(halfSize, 3))
        return CutShort();
    if (!ReadCount(&n, 28, 0x7FFF, "collision spheres"))
        return false;
    *count = int32_t(n);
    if (!spheres)
        return m_reader.Skip(uint64_t(n) * 28) || CutShort();
    *spheres = AllocArray<CollisionSphere>(n);
    if (n && !*spheres)
        return Fail("out of memory");
    for (uint32_t i = 0; i < n; ++i) {
        CollisionSphere& s = (*spheres)[i];
        // A record has 28 bytes: 12 that are passed over, then 12 for the centre and 4 for the
        // radius.
        if (!m_reader.Skip(12) || !m_reader.F32(&s.centre.x) || !m_reader.F32(&s.centre.y) ||
            !m_reader.F32(&s.centre.z) || !m_reader.F32(&s.radius)) {
            // The pointer belongs to the caller's Loaded, whose destructor frees it too, so it
            // must be null after this free.
            PoolFree(*spheres);
            *spheres = nullptr;
            return CutShort();
        }
    }
    return true;
}

// Gives the list to the caller only when it was read whole; until then it is freed here. Without
// both pointers the points are skipped, which the sections after them depend on. No points give a
// count of 0 and a null list.
bool BdmFile::ReadPoints(int32_t* count, Vec3** points)
{
    uint32_t n;
    if (!ReadCount(&n, 12, UINT32_MAX, "points"))
        return false;
    if (!count || !points)
        return m_reader.Skip(uint64_t(n) * 12) || CutShort();
    Vec3* list = AllocArray<Vec3>(n);
    if (n && !list)
        return Fail("out of memory");
    if (!m_reader.Floats(list ? &list[0].x : nullptr, size_t(n) * 3)) {
        PoolFree(list);
        return CutShort();
    }
    *count = int32_t(n);
    *points = list;
    return true;
}

// Reads the positions, then one tree for each piece, and moves the trees into the registry only
// when all of them were read. The list refers to its pieces by registry index and does not hold
// the trees.
bool BdmFile::ReadWrecks(int32_t* count, DebrisPart** wrecks)
{
    uint32_t n;
    if (!ReadU32(&n))
        return false;
    if (n > uint32_t(kBdmMaxWreckPieces))
        return Fail("%u wreck pieces pass the table of %d", unsigned(n), kBdmMaxWreckPieces);
    if (!m_reader.Floats(sWreckPositions, size_t(n) * 3))
        return CutShort();
    // Slots that are never filled must be null, because the clean-up below deletes the whole
    // array.
    ModelNode* trees[kBdmMaxWreckPieces] = {};
    bool ok = true;
    for (uint32_t i = 0; i < n && ok; ++i)
        ok = (trees[i] = ReadTree()) != nullptr;
    DebrisPart* list = nullptr;
    if (ok && count && wrecks && n) {
        list = AllocArray<DebrisPart>(n);
        ok = list || Fail("out of memory");
        // Tested before the first piece is added, because the index is kept as an int16_t: 32,760
        // pieces in the registry and 8 new ones make 32,768, one more than allowed.
        if (ok && WreckPieceRegistry::Count() + int32_t(n) > 0x7FFF)
            ok = Fail("the wreck-piece registry is full");
    }
    if (!ok || !count || !wrecks) {
        // Pieces nobody asks for are read past.
        for (ModelNode* tree : trees)
            delete tree;
        PoolFree(list);
        return ok;
    }
    for (uint32_t i = 0; i < n; ++i) {
        const ModelPart* mesh = trees[i]->m_pPart;
        // A piece larger than every wreck variant gets none and never becomes a wreck.
        int32_t variant = WreckVariantFor(mesh->m_vertexCount, mesh->m_faceCount);
        DebrisPart& piece = list[i];
        // The count before the Add is the index the new piece will get, so this line must stay
        // ahead of the Add.
        piece.partIndex = int16_t(WreckPieceRegistry::Count());
        piece.position = {sWreckPositions[i * 3], sWreckPositions[i * 3 + 1], sWreckPositions[i * 3 + 2]};
        piece.heading = piece.pitch = piece.roll = 0;
        piece.modelValue = 0;
        piece.fling = 1;
        if (!WreckPieceRegistry::Add(trees[i], variant)) {
            // The pieces before i are in the registry already and stay there. Only this tree and
            // those after it are still held here and have to be deleted.
            for (uint32_t j = i; j < n; ++j)
                delete trees[j];
            PoolFree(list);
            return Fail("out of memory");
        }
    }
    *count = int32_t(n);
    *wrecks = list;
    return true;
}

// Builds the list part by part and hands it over at the end. Each failure frees the whole list
// here, so the caller's pointer and count stay unchanged and nothing is freed twice.
bool BdmFile::ReadParts(int32_t* count, StructurePart** parts)
{
    uint32_t n;
    // 16 bytes is the least a part can take: 4 for its corner count and 12 for its normal.
    if (!ReadCount(&n, 16, UINT32_MAX, "parts"))
        return false;
    StructurePart* list = AllocArray<StructurePart>(n);
    if (n && !list)
        return Fail("out of memory");
    // FreeStructureParts goes over all n parts even when reading stops at the first, so the
    // pointers of parts not yet read must be null.
    if (list)
        memset(static_cast<void*>(list), 0, sizeof(StructurePart) * n);
    for (uint32_t i = 0; i < n; ++i) {
        StructurePart& part = list[i];
        uint32_t m;
        float vector[3];
        if (!ReadU32(&m) || !ReadPoint(vector)) {
            FreeStructureParts(list, int32_t(n));
            return false;
        }
        // Each corner takes 24 bytes, 12 for the point and 12 for its edge normal. The upper limit
        // is there because the count is kept as an int16_t.
        if (m > 0x7FFF || uint64_t(m) * 24 > m_reader.Remaining()) {
            FreeStructureParts(list, int32_t(n));
            return Fail("part %u with %u corners passes the end of the file", unsigned(i), unsigned(m));
        }
        part.cornerCount = int16_t(m);
        part.normal = {vector[0], vector[1], vector[2]};
        part.corners = AllocArray<Vec3>(m);
        part.edgeNormals = AllocArray<Vec3>(m);
        if (m && (!part.corners || !part.edgeNormals)) {
            FreeStructureParts(list, int32_t(n));
            return Fail("out of memory");
        }
        bool read = true;
        // All corners of the part come first and then all its edge normals. Once a read fails, the
        // flag stops both loops.
        for (uint32_t j = 0; j < m && read; ++j)
            read = m_reader.F32(&part.corners[j].x) && m_reader.F32(&part.corners[j].y) &&
                   m_reader.F32(&part.corners[j].z);
        for (uint32_t j = 0; j < m && read; ++j)
            read = m_reader.F32(&part.edgeNormals[j].x) && m_reader.F32(&part.edgeNormals[j].y) &&
                   m_reader.F32(&part.edgeNormals[j].z);
        if (!read) {
            FreeStructureParts(list, int32_t(n));
            return CutShort();
        }
    }
    *count = int32_t(n);
    *parts = list;
    return true;
}

// What a load makes, freed unless it is handed to the caller.
struct Loaded {
    ModelNode* trees[3] = {};
    CollisionSphere* spheres = nullptr;
    Vec3* points[2] = {};
    StructurePart* parts = nullptr;
    int32_t partCount = 0;
    DebrisPart* wrecks = nullptr;
    // Set as the last step of a load, when the caller has its pointers. On each earlier return the
    // destructor frees what was read so far.
    bool released = false;

    ~Loaded()
    {
        if (released)
            return;
        for (ModelNode* tree : trees)
            delete tree;
        PoolFree(spheres);
        PoolFree(points[0]);
        PoolFree(points[1]);
        FreeStructureParts(parts, partCount);
        PoolFree(wrecks);
    }
};

// Why a model's stream could not be opened: a packed entry cannot be streamed; otherwise it
// is in no archive (and a damaged archive may have lost it).
void DescribeUnopenedModel(const char* path)
{
    const ArchiveEntry* entry = FindArchiveEntry(path);
    if (entry && entry->packedSize != 0) {
        char source[340];
        DescribeGameFile(path, source, sizeof source);
        snprintf(sFailure, sizeof sFailure, "%s is packed and cannot be streamed", source);
        return;
    }
    char loss[420];
    ExplainArchiveLoss(path, loss, sizeof loss);
    snprintf(sFailure, sizeof sFailure, "%s is in no archive%s%s", path, loss[0] ? "; " : "", loss);
}

// Opens the model of the name at the variant with the format; null when it cannot be.
FILE* OpenModel(const char* format, int16_t variant, const char* const* names, char* path, size_t pathSize,
                uint32_t* size)
{
    // The length of the table is not known here: the caller must pass a variant that lies within
    // it. A null entry means the variant has no model.
    if (!names || variant < 0 || !names[variant]) {
        snprintf(sFailure, sizeof sFailure, "no model name for variant %d", int(variant));
        return nullptr;
    }
    int length = snprintf(path, pathSize, format, names[variant]);
    // snprintf returns the length it wanted, without the terminator, so a path of 299 characters
    // fits a buffer of 300 and one of 300 is refused.
    if (length < 0 || size_t(length) >= pathSize) {
        snprintf(sFailure, sizeof sFailure, "the model name %.60s... is too long", names[variant]);
        return nullptr;
    }
    FILE* file = OpenArchiveStream(path, size);
    if (!file)
        DescribeUnopenedModel(path);
    return file;
}

// Ends the stream of a load; passes ok on.
bool Close(bool ok)
{
    // Runs for good and failed loads alike. It must come after the last read, since the BdmFile
    // still reads from this stream.
    EndArchiveStream();
    return ok;
}

}  // namespace

// Points to the shared buffer, so the next failure overwrites the text; copy it to keep it.
const char* BdmFailure() { return sFailure; }

// The count must be the number of parts allocated. The world copies and edge constants are freed
// as well, though ReadParts leaves them null.
void FreeStructureParts(StructurePart* parts, int32_t count)
{
    if (!parts)
        return;
    for (int32_t i = 0; i < count; ++i) {
        PoolFree(parts[i].corners);
        PoolFree(parts[i].worldCorners);
        PoolFree(parts[i].edgeNormals);
        PoolFree(parts[i].worldEdgeNormals);
        PoolFree(parts[i].edgeConstants);
    }
    PoolFree(parts);
}

// Reads the whole file into locals and writes the results only after that, so a return of 0 leaves
// the caller's values unchanged. halfSize, radius and model are required; the spheres and their
// count may each be null, and points and wrecks are given only when both of their pointers are.
int LoadBdmModel(int16_t variant, const char* const* names, float halfSize[3], float* radius,
                 CollisionSphere** spheres, int32_t* sphereCount, ModelNode** model, int32_t* gunPointCount,
                 Vec3** gunPoints, int32_t* wreckCount, DebrisPart** wrecks)
{
    char path[300];
    uint32_t size = 0;
    FILE* file = OpenModel("models\\%s.bdm", variant, names, path, sizeof path, &size);
    if (!file)
        return 0;
    BdmFile bdm(file, size, path);
    Loaded loaded;
    float r, half[3];
    int32_t count = 0, points = 0, pieces = 0;
    bool wantPoints = gunPointCount && gunPoints, wantWrecks = wreckCount && wrecks;
    // The chain follows the order of the sections in the file and stops at the first failure.
    // Unwanted points are still read past, because the wrecks come after them.
    bool ok = bdm.ReadHead() && (loaded.trees[0] = bdm.ReadTree()) != nullptr &&
              bdm.ReadCollision(&r, half, &loaded.spheres, &count) &&
              bdm.ReadPoints(wantPoints ? &points : nullptr, wantPoints ? &loaded.points[0] : nullptr) &&
              bdm.ReadWrecks(wantWrecks ? &pieces : nullptr, wantWrecks ? &loaded.wrecks : nullptr);
    if (!Close(ok))
        return 0;
    memcpy(halfSize, half, sizeof half);
    *radius = r;
    if (spheres)
        *spheres = loaded.spheres;
    else
        PoolFree(loaded.spheres);
    if (sphereCount)
        *sphereCount = count;
    *model = loaded.trees[0];
    if (wantPoints) {
        *gunPointCount = points;
        *gunPoints = loaded.points[0];
    }
    if (wantWrecks) {
        *wreckCount = pieces;
        *wrecks = loaded.wrecks;
    }
    // Without this the destructor would free the model and lists the caller has just received.
    loaded.released = true;
    return 1;
}

int LoadBdmModelCompat(int16_t variant, const char* const* names, float halfSize[3], float* radius,
                       CollisionSphere** spheres, int32_t* sphereCount, ModelNode** model, void*,
                       int32_t* gunPointCount, Vec3** gunPoints, int32_t* wreckCount, DebrisPart** wrecks)
{
    return LoadBdmModel(variant, names, halfSize, radius, spheres, sphereCount, model, gunPointCount, gunPoints,
                        wreckCount, wrecks);
}

// Works like LoadBdmModel on a file with three trees in a row, the hull, the turret and the gun.
// The name gets an added t: "tank" opens "models\tankt.bdm".
int LoadTurretedBdmModel(int16_t variant, const char* const* names, float halfSize[3], float* radius,
                         CollisionSphere** spheres, int32_t* hullSpheres, int32_t* turretSpheres,
                         int32_t* gunSpheres, Vec3 pivots[3], ModelNode** model, int32_t* gunPointCount,
                         Vec3** gunPoints, int32_t* wreckCount, DebrisPart** wrecks)
{
    char path[300];
    uint32_t size = 0;
    FILE* file = OpenModel("models\\%st.bdm", variant, names, path, sizeof path, &size);
    if (!file)
        return 0;
    BdmFile bdm(file, size, path);
    Loaded loaded;
    float r, half[3], pivot[3][3];
    int32_t count = 0, points = 0, pieces = 0;
    uint32_t hull = 0, turret = 0;
    bool wantPoints = gunPointCount && gunPoints, wantWrecks = wreckCount && wrecks;
    bool ok = bdm.ReadHead() && (loaded.trees[0] = bdm.ReadTree()) != nullptr &&
              (loaded.trees[1] = bdm.ReadTree()) != nullptr && (loaded.trees[2] = bdm.ReadTree()) != nullptr &&
              bdm.ReadCollision(&r, half, &loaded.spheres, &count) && bdm.ReadU32(&hull) && bdm.ReadU32(&turret);
    // The gun gets the spheres that are left: of 10, a hull of 6 and a turret of 3 leave 1. A hull
    // of 6 and a turret of 5 are refused, as the gun's count would be -1.
    if (ok && uint64_t(hull) + turret > uint64_t(count))
        ok = bdm.Fail("%u hull and %u turret spheres of %d", unsigned(hull), unsigned(turret), int(count));
    ok = ok && bdm.ReadPoint(pivot[0]) && bdm.ReadPoint(pivot[1]) && bdm.ReadPoint(pivot[2]) &&
         bdm.ReadPoints(wantPoints ? &points : nullptr, wantPoints ? &loaded.points[0] : nullptr) &&
         bdm.ReadWrecks(wantWrecks ? &pieces : nullptr, wantWrecks ? &loaded.wrecks : nullptr);
    if (!Close(ok))
        return 0;
    ModelNode* root = loaded.trees[0];
    // The trees are joined only now, after the last point of failure. Until here Loaded holds them
    // as three separate trees and would delete each one by itself.
    root->AddChild(loaded.trees[1]);
    loaded.trees[1]->AddChild(loaded.trees[2]);
    memcpy(halfSize, half, sizeof half);
    *radius = r;
    if (spheres)
        *spheres = loaded.spheres;
    else
        PoolFree(loaded.spheres);
    if (hullSpheres)
        *hullSpheres = int32_t(hull);
    if (turretSpheres)
        *turretSpheres = int32_t(turret);
    if (gunSpheres)
        *gunSpheres = count - int32_t(hull) - int32_t(turret);
    // The pivots go to the caller and are not worked into the matrices here, unlike in
    // LoadViewerBdmModel.
    for (int i = 0; i < 3; ++i)
        pivots[i] = {pivot[i][0], pivot[i][1], pivot[i][2]};
    *model = root;
    if (wantPoints) {
        *gunPointCount = points;
        *gunPoints = loaded.points[0];
    }
    if (wantWrecks) {
        *wreckCount = pieces;
        *wrecks = loaded.wrecks;
    }
    loaded.released = true;
    return 1;
}

// Reads a structure, whose file has parts after the spheres and two point lists before the wrecks.
// The spheres are only skipped. As in LoadBdmModel, the caller's values change only on success.
int LoadStructureBdmModel(int16_t variant, const char* const* names, float halfSize[3], float* radius,
                          int32_t* partCount, StructurePart** parts, ModelNode** model, int32_t* countA,
                          Vec3** pointsA, int32_t* countB, Vec3** pointsB, int32_t* wreckCount,
                          DebrisPart** wrecks)
{
    char path[300];
    uint32_t size = 0;
    FILE* file = OpenModel("models\\%s.bdm", variant, names, path, sizeof path, &size);
    if (!file)
        return 0;
    BdmFile bdm(file, size, path);
    Loaded loaded;
    float r, half[3];
    int32_t spheres = 0, a = 0, b = 0, pieces = 0;
    bool wantA = countA && pointsA, wantB = countB && pointsB, wantWrecks = wreckCount && wrecks;
    bool ok = bdm.ReadHead() && (loaded.trees[0] = bdm.ReadTree()) != nullptr &&
              bdm.ReadCollision(&r, half, nullptr, &spheres) && bdm.ReadParts(&loaded.partCount, &loaded.parts) &&
              bdm.ReadPoints(wantA ? &a : nullptr, wantA ? &loaded.points[0] : nullptr) &&
              bdm.ReadPoints(wantB ? &b : nullptr, wantB ? &loaded.points[1] : nullptr) &&
              bdm.ReadWrecks(wantWrecks ? &pieces : nullptr, wantWrecks ? &loaded.wrecks : nullptr);
    if (!Close(ok))
        return 0;
    memcpy(halfSize, half, sizeof half);
    *radius = r;
    if (partCount && parts) {
        *partCount = loaded.partCount;
        *parts = loaded.parts;
    } else {
        // The parts are read even when nobody wants them, because the sections behind them are
        // reached only by reading through.
        FreeStructureParts(loaded.parts, loaded.partCount);
    }
    *model = loaded.trees[0];
    if (wantA) {
        *countA = a;
        *pointsA = loaded.points[0];
    }
    if (wantB) {
        *countB = b;
        *pointsB = loaded.points[1];
    }
    if (wantWrecks) {
        *wreckCount = pieces;
        *wrecks = loaded.wrecks;
    }
    loaded.released = true;
    return 1;
}

// Takes a full path instead of a name and variant, and reads only what is needed to show the
// model. A plain model stops after its tree, a turreted one after its second pivot; the rest of
// the file is left unread.
int LoadViewerBdmModel(ModelNode** model, const char* path)
{
    uint32_t size = 0;
    FILE* file = path ? OpenArchiveStream(path, &size) : nullptr;
    if (!file) {
        DescribeUnopenedModel(path ? path : "(no path)");
        return 0;
    }
    BdmFile bdm(file, size, path);
    Loaded loaded;
    bool turreted = strstr(path, "t.bdm") != nullptr;
    float r, half[3], pivot[2][3];
    int32_t spheres = 0;
    // Takes the hull and turret sphere counts, which are read only to reach the pivots behind
    // them.
    uint32_t unused;
    bool ok = bdm.ReadHead() && (loaded.trees[0] = bdm.ReadTree()) != nullptr;
    if (ok && turreted)
        ok = (loaded.trees[1] = bdm.ReadTree()) != nullptr && (loaded.trees[2] = bdm.ReadTree()) != nullptr &&
             bdm.ReadCollision(&r, half, nullptr, &spheres) && bdm.ReadU32(&unused) && bdm.ReadU32(&unused) &&
             bdm.ReadPoint(pivot[0]) && bdm.ReadPoint(pivot[1]);
    if (!Close(ok))
        return 0;
    ModelNode* root = loaded.trees[0];
    if (turreted) {
        ModelNode* turret = loaded.trees[1];
        ModelNode* gun = loaded.trees[2];
        // For i of 0, 1 and 2 the index gives 3, 7 and 11, the translation column. The pivot is
        // added to what the matrix already holds, so turret and gun stand in place without any
        // further step by the caller.
        for (int i = 0; i < 3; ++i) {
            turret->m_matrix[3 + 4 * i] += pivot[0][i];
            gun->m_matrix[3 + 4 * i] += pivot[1][i];
        }
        root->AddChild(turret);
        turret->AddChild(gun);
    }
    *model = root;
    loaded.released = true;
    return 1;
}
