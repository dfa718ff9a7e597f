// Effect shapes: the shape table and its names, the SHAPE block with its shape-forming
// commands, and the texture names.
#include "weapons/effectshape.h"

#include <cstring>

namespace {

// Reads effect shapes from settings text into a named table, each shape holding an array of
// polygons. DeclareEffect enters the name and lets ReadBlock work through the block, where a shape
// command takes charge of the polygons and the lines after it act on that command. Only the
// polygon count, the texture marks and the reserve flag come out of it; coordinates and colours
// are read for their syntax alone. NUMPOLYS belongs before the shape command, which covers the
// polygons present when it is read. Texture names are shared by all shapes.
DeclarationTable<EffectShapeReader> sShapes;

// The texture names and their handles (never loaded, so 0).
SettingsName sTextureNames[kMaxEffectTextures];
uint32_t sTextureHandles[kMaxEffectTextures];
int32_t sTextureCount = 0;

void FreeTextureNames()
{
    // The names are pool copies made by TextureIndex, so they are released here. Old entries stay
    // in the array, but the zero count keeps them from being looked up.
    for (int32_t i = 0; i < sTextureCount; ++i)
        PoolFree(const_cast<char*>(sTextureNames[i].name));
    sTextureCount = 0;
}

FlashPolygon* NewPolygons(int32_t count)
{
    auto* p = static_cast<FlashPolygon*>(PoolAlloc(sizeof(FlashPolygon) * size_t(count)));
    // Pool memory is cleared so that polygons start with no flags and texture 0. On failure the
    // result is null, and the callers pair it with a count of 0.
    if (p)
        memset(p, 0, sizeof(FlashPolygon) * size_t(count));
    return p;
}

// The shape-forming commands: each works on a run of the shape's polygons. They count the
// lines of the current triangle; their coordinates and colours are not kept.
class ShapeCommand {
public:
    virtual ~ShapeCommand() = default;
    void Cover(FlashPolygon* polygons, int32_t count)
    {
        // The polygons are borrowed from the shape, not copied, so a command is of use only as
        // long as that array lives. Covering again restarts the counting.
        m_pPolygons = polygons;
        m_count = count;
        m_triangle = m_vertices = m_colours = 0;
    }
    void NextTriangle()
    {
        ++m_triangle;
        m_vertices = m_colours = 0;
    }
    virtual void Inner() = 0;
    virtual void Center() = 0;
    virtual void Outer() = 0;
    void Vert() { CountLine(&m_vertices, "VERT"); }
    void Color() { CountLine(&m_colours, "COLOR"); }
    virtual void SetTexture(uint32_t handle)
    {
        for (int32_t i = 0; i < m_count; ++i) {
            // The flag is set even when the handle is 0, so a shape that names a texture is marked
            // as textured regardless of the handle's value.
            m_pPolygons[i].flags |= kFlashPolygonTextured;
            m_pPolygons[i].texture = handle;
        }
    }

protected:
    void CountLine(int32_t* lines, const char* keyword)
    {
        // A triangle has three corners, so a fourth VERT or COLOR line is reported. So is a line
        // for a triangle past the last polygon: with one polygon, the lines after a second TRI.
        // Reading goes on after the message.
        if (++*lines > 3 || m_triangle >= m_count)
            ReportSettingsMessage("Unexpected %s command in settings file %s line %d.\n", keyword, SettingsFileLabel(),
                                  SettingsLineNumber());
    }
    FlashPolygon* m_pPolygons = nullptr;
    int32_t m_count = 0;
    int32_t m_triangle = 0, m_vertices = 0, m_colours = 0;
};

void ReportUnexpected(const char* keyword)
{
    ReportSettingsMessage("Unexpected %s command in settings file %s line %d.\n", keyword, SettingsFileLabel(),
                          SettingsLineNumber());
}

// TRI: triangles one after another; it has no rings.
class TriangleList : public ShapeCommand {
public:
    void Inner() override { ReportUnexpected("INNER"); }
    void Center() override { ReportUnexpected("CENTER"); }
    void Outer() override { ReportUnexpected("OUTER"); }
};

// SPRITE, CIRCLE, BURST and the bands of the torus and the sphere.
class RingCommand : public ShapeCommand {
public:
    void Inner() override {}
    void Center() override { Inner(); }
    void Outer() override {}
};

// TORUS (two bands of count / 2) and SPHERE (a cap of count / 3 and a band of the rest):
// the centre ring is the first part's outer ring and the second's inner one.
class SplitCommand : public ShapeCommand {
public:
    void Split(FlashPolygon* polygons, int32_t count, int32_t first, int32_t second)
    {
        // The command covers the whole run itself for the VERT and COLOR counts, while its two
        // parts take the ring lines and the textures.
        Cover(polygons, count);
        m_first.Cover(polygons, first);
        m_second.Cover(polygons + first, second);
    }
    void Inner() override { m_first.Inner(); }
    void Center() override
    {
        m_first.Outer();
        m_second.Inner();
    }
    void Outer() override { m_second.Outer(); }
    void SetTexture(uint32_t handle) override
    {
        m_first.SetTexture(handle);
        m_second.SetTexture(handle);
    }

private:
    RingCommand m_first, m_second;
};

// n values of the line (short tokens), read and dropped.
void ReadValues(int n)
{
    char token[kSettingsShortTokenSize];
    for (int i = 0; i < n; ++i) {
        // The values must be consumed although they are dropped; left in place, ReadBlock would
        // take them for commands.
        GetSettingsToken(token, kSettingsShortTokenSize);
        GetSettingsValue(token, nullptr, 0);
    }
}

// The texture's index in the table, entered when new; -1 when the table is full.
int32_t TextureIndex(const char* name)
{
    int32_t index;
    // A known name gives back its old index, so shapes that name the same texture share one entry.
    if (LookupSettingsName(name, sTextureNames, sTextureCount, &index))
        return index;
    if (sTextureCount >= kMaxEffectTextures) {
        ReportSettingsMessage("Error: more than %d texture names (%s) in settings file %s line %d\n",
                              int(kMaxEffectTextures), name, SettingsFileLabel(), SettingsLineNumber());
        return -1;
    }
    // The caller's name sits in a local buffer that the next token overwrites, so the table keeps
    // its own copy.
    char* copy = PoolCopyString(name);
    if (!copy)
        return -1;
    // The stored value is the entry's own position, which is what the lookup above returns and
    // what indexes the handle table.
    sTextureNames[sTextureCount] = {copy, sTextureCount};
    return sTextureCount++;
}

}  // namespace

EffectShapeReader::EffectShapeReader()
{
    // A shape starts with one polygon, so a block that never sets NUMPOLYS still has something to
    // cover.
    m_pPolygons = NewPolygons(1);
    m_polygonCount = m_pPolygons ? 1 : 0;
}

EffectShapeReader::~EffectShapeReader() { PoolFree(m_pPolygons); }

void EffectShapeReader::ReadBlock()
{
    TriangleList triangles;
    RingCommand ring;
    SplitCommand split;
    // Points to whichever of the three local commands was begun last; null until the block names a
    // shape.
    ShapeCommand* current = nullptr;
    m_useReserve = 0;
    char token[kSettingsTokenSize], arg[kSettingsShortTokenSize];
    while (NextBlockToken(token)) {
        if (strcmp(token, "TRI") == 0) {
            GetSettingsToken(arg, kSettingsShortTokenSize);
            if (strcmp(arg, "GSHADE") != 0)
                ReportSettingsMessage("Unknown Triangle type (%s) in settings file %s line %d.\n", arg,
                                      SettingsFileLabel(), SettingsLineNumber());
            // Only the first TRI begins the list and covers the polygons. A later one moves on to
            // the next triangle, and after another shape command it advances that command's count
            // instead of starting a list.
            if (!current) {
                triangles.Cover(m_pPolygons, m_polygonCount);
                current = &triangles;
            } else {
                current->NextTriangle();
            }
        } else if (strcmp(token, "VERT") == 0 || strcmp(token, "COLOR") == 0) {
            const bool vert = token[0] == 'V';
            // The numbers are read before the check for a command, so a misplaced line is reported
            // once and reading resumes at the next keyword.
            ReadValues(vert ? 3 : 4);
            if (!current)
                ReportUnexpected(vert ? "VERT" : "COLOR");
            else if (vert)
                current->Vert();
            else
                current->Color();
        } else if (strcmp(token, "SPRITE") == 0 || strcmp(token, "CIRCLE") == 0 || strcmp(token, "BURST") == 0) {
            // BURST carries one value more than SPRITE and CIRCLE; apart from that the three are
            // handled alike.
            if (token[0] == 'B')
                ReadValues(1);
            ring.Cover(m_pPolygons, m_polygonCount);
            current = &ring;
        } else if (strcmp(token, "TORUS") == 0) {
            ReadValues(2);
            // Twelve polygons make two bands of six. A count that four does not divide is
            // reported, but the split stands.
            split.Split(m_pPolygons, m_polygonCount, m_polygonCount / 2, m_polygonCount / 2);
            current = &split;
            if (m_polygonCount % 4 != 0)
                ReportSettingsMessage("Error: Torus must have numpolys evenly divisible by 4\nin settings file %s, "
                                      "line %d",
                                      SettingsFileLabel(), SettingsLineNumber());
        } else if (strcmp(token, "SPHERE") == 0) {
            // Nine polygons give a cap of three and a band of six. The band takes the remainder,
            // so ten, though reported, split into three and seven with none left over.
            split.Split(m_pPolygons, m_polygonCount, m_polygonCount / 3, m_polygonCount - m_polygonCount / 3);
            current = &split;
            if (m_polygonCount % 3 != 0)
                ReportSettingsMessage("Error: Sphere must have numpolys evenly divisible by 3\nin settings file %s, "
                                      "line %d",
                                      SettingsFileLabel(), SettingsLineNumber());
        } else if (strcmp(token, "INNER") == 0 || strcmp(token, "CENTER") == 0 || strcmp(token, "OUTER") == 0) {
            ReadValues(4);
            if (!current)
                ReportUnexpected(token);
            else if (token[0] == 'I')
                current->Inner();
            else if (token[0] == 'C')
                current->Center();
            else
                current->Outer();
        } else if (strcmp(token, "TEXTURE") == 0) {
            GetSettingsToken(arg, kSettingsShortTokenSize);
            // The name is entered in the table even when no shape command is there to use it; only
            // the marking of polygons is skipped.
            const int32_t index = TextureIndex(arg);
            if (!current)
                ReportUnexpected("TEXTURE");
            else if (index >= 0)
                current->SetTexture(sTextureHandles[index]);
        } else if (strcmp(token, "USE_SECRET_STASH") == 0) {
            m_useReserve = 1;
        } else if (strcmp(token, "SET") == 0) {
            // Any variable goes through the base reader's Command, with buffers of its own so that
            // the token being handled is left alone.
            char variable[kSettingsShortTokenSize], value[kSettingsShortTokenSize];
            GetSettingsToken(variable, kSettingsShortTokenSize);
            GetSettingsToken(value, kSettingsShortTokenSize);
            const FlashPolygon* before = m_pPolygons;
            Command(variable, value);
            // New polygons: a command made before them covers none of them.
            if (m_pPolygons != before)
                current = nullptr;
        }
    }
}

void EffectShapeReader::SetVariable(const char* variable, float value)
{
    // Only the polygon count is special to shapes; other variables go to the base class.
    if (strcmp(variable, "NUMPOLYS") != 0) {
        SettingsReader::SetVariable(variable, value);
        return;
    }
    int32_t count = SettingsInt(value);
    if (count < 1 || count > kMaxShapePolygons) {
        // A count out of range is held to the nearer limit and reported, so 0 becomes 1 and the
        // block can still be read.
        const int32_t held = count < 1 ? 1 : kMaxShapePolygons;
        ReportSettingsMessage("Error: NUMPOLYS %d held to %d in settings file %s, line %d", int(count), int(held),
                              SettingsFileLabel(), SettingsLineNumber());
        count = held;
    }
    // The old polygons are dropped, not resized, so texture marks made earlier in the block are
    // lost.
    PoolFree(m_pPolygons);
    m_pPolygons = NewPolygons(count);
    // Without memory the count is 0, which keeps loops over the polygons from touching the null
    // pointer.
    m_polygonCount = m_pPolygons ? count : 0;
}

void DeclareEffect(const char* name)
{
    // Enter may give null, in which case the block is not read here.
    if (EffectShapeReader* shape = sShapes.Enter(name, &gShapeDeclarationCount, "EFFECT", "SHAPE"))
        shape->ReadBlock();
}

EffectShapeReader* GetShape(int32_t index) { return sShapes.Get(index); }

int32_t FindShapeIndex(const char* name)
{
    return SettingsInt(GetSettingsSymbol(name, sShapes.Names().entries, sShapes.Count()));
}

int32_t ShapeCount() { return sShapes.Count(); }
int32_t ShapeTableSize() { return sShapes.Size(); }

int32_t EffectTextureCount() { return sTextureCount; }
const char* EffectTextureName(int32_t index)
{
    return index >= 0 && index < sTextureCount ? sTextureNames[index].name : nullptr;
}
// 0 stands both for an index outside the table and for a texture without a handle, so callers
// cannot tell the two apart.
uint32_t EffectTextureHandle(int32_t index) { return index >= 0 && index < sTextureCount ? sTextureHandles[index] : 0; }

void SetUpShapeStore()
{
    // Clears the texture names, their handles and the declaration count but leaves the shape table
    // as it is; emptying that is left to ReleaseShapeStore.
    FreeTextureNames();
    memset(sTextureHandles, 0, sizeof sTextureHandles);
    gShapeDeclarationCount = 0;
}

void ReleaseShapeStore()
{
    // The shapes go as well here, so pointers obtained from GetShape must not be used after this
    // call.
    sShapes.Free();
    FreeTextureNames();
    memset(sTextureHandles, 0, sizeof sTextureHandles);
    gShapeDeclarationCount = 0;
}
