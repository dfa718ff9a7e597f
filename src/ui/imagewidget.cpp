// STAND-IN until the widget code is built: the kind-1 picture drawn opaque.
#include "ui/imagewidget.h"

#include "platform/startup.h"
#include "ui/display.h"
#include "ui/image.h"

#include <algorithm>

namespace {

HostRect Intersect(const HostRect& a, const HostRect& b)
{
    return HostRect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                    std::min(a.bottom, b.bottom)};
}

}  // namespace

ImageWidget::ImageWidget(const char* fileName, int, int systemMemory)
{
    m_surface = LoadBitmapToSurface(gDirectDraw, fileName, 0, 0, kInvalidColour, systemMemory);
    m_rect = HostRect{0, 0, GetImageWidth(), GetImageHeight()};
}

ImageWidget::~ImageWidget() { HostReleaseSurface(m_surface); }

int ImageWidget::MoveTo(int32_t x, int32_t y, int32_t)
{
    int32_t w = m_rect.right - m_rect.left, h = m_rect.bottom - m_rect.top;
    m_rect = HostRect{x, y, x + w, y + h};
    return 1;
}

void ImageWidget::SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    m_ownClip = HostRect{left, top, right, bottom};
    m_ownClipOn = 1;
}

int ImageWidget::Draw(HostSurface* target, int32_t, int32_t, const HostRect* clip)
{
    if (!m_surface)
        return 0;
    HostRect area = clip ? *clip : m_rect;
    if (m_ownClipOn)
        area = Intersect(area, Intersect(m_ownClip, m_rect));
    if (area.left >= area.right || area.top >= area.bottom)
        return 1;
    if (!gShellFontsReady)
        return 1;
    HostRect source{area.left - m_rect.left, area.top - m_rect.top, area.right - m_rect.left,
                    area.bottom - m_rect.top};
    HostSurface* dest = target ? target : gBackBuffer;
    if (HostBltFast(dest, area.left, area.top, m_surface, &source, 0) != HOST_S_OK)
        HostBlt(dest, &area, m_surface, &source, 0);
    return 1;
}

int32_t ImageWidget::GetImageWidth() const
{
    HostSurfaceDesc desc;
    HostGetSurfaceDesc(m_surface, &desc);
    return desc.width;
}

int32_t ImageWidget::GetImageHeight() const
{
    HostSurfaceDesc desc;
    HostGetSurfaceDesc(m_surface, &desc);
    return desc.height;
}
