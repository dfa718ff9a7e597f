// The named-bitmap registry.
#include "ui/namedbitmap.h"

#include "platform/debuglog.h"
#include "platform/newnew.h"
#include "ui/image.h"

#include <cstring>

// Registers pictures under file names in two parallel arrays that share one index and one count.
// Loaders find or add by name and then use the index or record. Pixels stay with whoever supplied
// them and must outlive the record; only the names are owned here.
NamedBitmap gNamedBitmaps[kNamedBitmapCapacity];
char* gNamedBitmapNames[kNamedBitmapCapacity];
int32_t gNamedBitmapCount = 0;

namespace {
bool sNamesCleared = false;
}

int32_t AddNamedBitmap(const BitmapImage* image, int32_t, const char* name)
{
    if (gNamedBitmapCount >= kNamedBitmapCapacity) {
        DebugLog("Named bitmaps full, %s not added\n", name);
        return -1;
    }
    size_t length = strlen(name);
    char* copy = static_cast<char*>(PoolAlloc(length + 1));
    if (!copy)
        return -1;
    memcpy(copy, name, length + 1);
    // The count rises only once the name copy exists, so a failed allocation leaves no half-filled
    // entry.
    int32_t index = gNamedBitmapCount++;
    gNamedBitmapNames[index] = copy;
    gNamedBitmaps[index] = {uint16_t(image->width), uint16_t(image->height), image->pixels};
    return index;
}

NamedBitmap* FindNamedBitmap(const char* name)
{
    for (int32_t i = 0; i < gNamedBitmapCount; ++i)
        if (gNamedBitmapNames[i] && strcmp(gNamedBitmapNames[i], name) == 0)
            return &gNamedBitmaps[i];
    return nullptr;
}

NamedBitmap* FindOrLoadNamedBitmap(const char* path)
{
    if (NamedBitmap* bitmap = FindNamedBitmap(path))
        return bitmap;
    BitmapImage image;
    // A refused registration gives -1, which GetNamedBitmap turns into null.
    return LoadLevelBitmapImage(&image, path) ? GetNamedBitmap(AddNamedBitmap(&image, 0, path)) : nullptr;
}

NamedBitmap* GetNamedBitmap(int32_t index)
{
    if (index < 0 || index >= gNamedBitmapCount)
        return nullptr;
    return &gNamedBitmaps[index];
}

void ResetNamedBitmaps()
{
    if (!sNamesCleared) {
        memset(gNamedBitmapNames, 0, sizeof gNamedBitmapNames);
        sNamesCleared = true;
    }
    // Names must be freed before this, while the count still tells how many there are.
    gNamedBitmapCount = 0;
}

// The count stays, so records remain reachable by index.
void FreeNamedBitmapNames()
{
    for (int32_t i = 0; i < gNamedBitmapCount; ++i) {
        PoolFree(gNamedBitmapNames[i]);
        gNamedBitmapNames[i] = nullptr;
    }
}
