// The image widget. STAND-IN: a picture from the archives in its own surface, moved,
// clipped and drawn the way the loading screen uses it, until the widget code is built.
#pragma once
#include <cstdint>
#include "host/hostdisplay.h"
#include "platform/newnew.h"

class ImageWidget : public PoolObject {
public:
    // Kind 1: the picture is a surface made from the file in the archives.
    ImageWidget(const char* fileName, int kind, int systemMemory);
    ~ImageWidget();

    int MoveTo(int32_t x, int32_t y, int32_t depth);
    void SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // Blits the part of the picture inside clip (and the own clip) to target (null: the
    // back buffer) at the same place; 0 without a picture.
    int Draw(HostSurface* target, int32_t a, int32_t b, const HostRect* clip);
    int32_t GetImageWidth() const;
    int32_t GetImageHeight() const;

    HostRect m_rect{0, 0, 0, 0};       // (left, top, left + width, top + height)
    HostRect m_ownClip{0, 0, 0, 0};
    uint32_t m_ownClipOn = 0;
    uint32_t m_changed = 0;
    HostSurface* m_surface = nullptr;
};
