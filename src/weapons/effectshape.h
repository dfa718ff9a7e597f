// Effect shapes: the named polygon lists a flash shows, declared by the SHAPE blocks of
// "flash.stg". A block lays out its polygons with shape-forming commands (a triangle list,
// a sprite, a circle, a burst, a torus, a sphere) whose coordinates and colours are read and
// not kept: what a shape holds is its polygon count, which of its polygons are textured and
// whether it may draw on the reserve of the polygon pool. Texture names are kept; their
// handles are never loaded and stay 0.
#pragma once
#include "weapons/settings.h"

#include <cstdint>

// The polygon record of a shape and of a flash in flight (the same 20 bytes): flags, three
// vertex words and the texture handle. A new record is all 0.
struct FlashPolygon {
    uint32_t flags;
    uint32_t vertices[3];
    uint32_t texture;
};
constexpr uint32_t kFlashPolygonTextured = 0x4;
constexpr uint32_t kFlashPolygonSecondList = 0x8;   // queued on the second draw list
constexpr uint32_t kFlashPolygonHidden = 0x10;      // never queued

// NUMPOLYS is held to 1..500 (the whole polygon pool); at most 32 texture names.
constexpr int32_t kMaxShapePolygons = 500;
constexpr int32_t kMaxEffectTextures = 32;

// One declared shape.
class EffectShapeReader : public SettingsReader {
public:
    EffectShapeReader();
    ~EffectShapeReader() override;
    EffectShapeReader(const EffectShapeReader&) = delete;
    EffectShapeReader& operator=(const EffectShapeReader&) = delete;

    // The block's lines until END (the shape-forming commands, TEXTURE, USE_SECRET_STASH,
    // SET NUMPOLYS).
    void ReadBlock() override;
    // NUMPOLYS: new polygon templates of that count.
    void SetVariable(const char* variable, float value) override;

    FlashPolygon* m_pPolygons = nullptr;   // templates
    int32_t m_polygonCount = 0;
    uint8_t m_useReserve = 0;              // USE_SECRET_STASH
};

// A SHAPE block of the name: the next record of the shape table reads it. The first
// declaration of a mission, or the first of a file whose first pass counted SHAPE blocks,
// makes the table anew at that count. A duplicate name, or a block past the table's size,
// is reported and its body read and dropped.
void DeclareEffect(const char* name);
// The shape of an index; null for one that is not declared.
EffectShapeReader* GetShape(int32_t index);
// The index of a declared shape; an unknown name is reported and gives 0.
int32_t FindShapeIndex(const char* name);
// The shapes declared, and the table's size.
int32_t ShapeCount();
int32_t ShapeTableSize();

// The texture names of the SHAPE blocks, in the order they were first named, and their
// handles (all 0: the textures are not loaded).
int32_t EffectTextureCount();
const char* EffectTextureName(int32_t index);
uint32_t EffectTextureHandle(int32_t index);

// Set-up (the flash shape system's, before "flash.stg" is read): the texture table and the
// shape declaration counter cleared. Release (the flash tear-down): the shape table, the
// shape names and the texture names freed.
void SetUpShapeStore();
void ReleaseShapeStore();
