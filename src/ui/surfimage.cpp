// Head-up display and overhead-map pictures: loading and the clipped blits.
#include "ui/surfimage.h"

#include "host/hostdisplay.h"
#include "platform/newnew.h"
#include "ui/display.h"
#include "ui/image.h"

#include <new>

// Gives each picture a surface of its own and blits it to the back buffer, trimmed to the screen.
// A record starts empty in CreateSurfaceImage, gets its surface and size from Load, and is drawn
// alone or by following the m_next links. Records without a surface are skipped, so a released one
// may stay in its chain.
SurfaceImage* gSurfaceImages = nullptr;

SurfaceImage* CreateSurfaceImage()
{
    void* block = PoolAlloc(sizeof(SurfaceImage));
    return block ? new (block) SurfaceImage : nullptr;
}

int SurfaceImage::Load(const char* path)
{
    // Overwrites m_surface, so a record that already holds a surface needs Release first.
    m_surface = LoadBitmapToSurface(gDirectDraw, path, 0, 0, 254, 1);
    if (!m_surface)
        return 0;
    HostSurfaceDesc desc;
    HostGetSurfaceDesc(m_surface, &desc);
    m_width = uint16_t(desc.width);
    m_height = uint16_t(desc.height);
    return 1;
}

void SurfaceImage::Release()
{
    HostReleaseSurface(m_surface);
    m_surface = nullptr;
}

void DrawSurfaceImage(SurfaceImage* image)
{
    if (!image || !image->m_surface)
        return;
    int32_t x = image->m_x, y = image->m_y, w = image->m_width, h = image->m_height;
    if (x + w < 0 || x > gScreenWidth - 1 || y + h < 0 || y > gScreenHeight - 1)
        return;
    HostRect source{0, 0, w, h};
    // With x = -10 and w = 32, source.left becomes 10 and x 0: 22 columns land at the screen edge.
    // The right and bottom trims below rely on this having been done.
    if (x < 0) {
        source.left = -x;
        x = 0;
    }
    if (y < 0) {
        source.top = -y;
        y = 0;
    }
    if (x + (source.right - source.left) > gScreenWidth)
        source.right = source.left + (gScreenWidth - x);
    if (y + (source.bottom - source.top) > gScreenHeight)
        source.bottom = source.top + (gScreenHeight - y);
    // The fallback needs a full target rectangle; it has the size of the trimmed source, so
    // nothing is stretched.
    if (HostBltFast(gBackBuffer, x, y, image->m_surface, &source, HOST_BLT_SRCCOLORKEY) != HOST_S_OK) {
        HostRect target{x, y, x + (source.right - source.left), y + (source.bottom - source.top)};
        HostBlt(gBackBuffer, &target, image->m_surface, &source, 0);
    }
}

void DrawSurfaceImages(SurfaceImage* chain)
{
    if (!chain)
        chain = gSurfaceImages;
    for (SurfaceImage* image = chain; image; image = image->m_next)
        DrawSurfaceImage(image);
}
