// The named-bitmap registry: textures that model and effect loaders register once per
// mission by file name and then share by index. The registry holds up to 512 names; a
// name past that is refused.
#pragma once
#include <cstdint>

struct BitmapImage;

// An 8-bit picture, rows stored bottom-up.
struct NamedBitmap {
    uint16_t width;
    uint16_t height;
    uint8_t* pixels;
};

constexpr int kNamedBitmapCapacity = 512;

extern NamedBitmap gNamedBitmaps[kNamedBitmapCapacity];
extern char* gNamedBitmapNames[kNamedBitmapCapacity];
extern int32_t gNamedBitmapCount;

// Stores a copy of the name and the image's width, height and pixels (not copied) at the
// next index and returns it; -1 when the registry is full. The second argument is not used.
int32_t AddNamedBitmap(const BitmapImage* image, int32_t unused, const char* name);
// Linear search by exact name; null when absent.
NamedBitmap* FindNamedBitmap(const char* name);
// The bitmap registered under the path, or else the level's file of that path loaded and
// registered under it; null when neither can be had.
NamedBitmap* FindOrLoadNamedBitmap(const char* path);
// Null for an index that holds no record.
NamedBitmap* GetNamedBitmap(int32_t index);
// Empties the registry (its names are not freed: FreeNamedBitmapNames does that).
void ResetNamedBitmaps();
// Frees the stored names of the registered entries; those entries are no longer found.
void FreeNamedBitmapNames();
