// Image widgets and TrueType text widgets.
#include "ui/imagewidget.h"

#include "host/hostdisplay.h"
#include "host/hosttext.h"
#include "platform/newnew.h"
#include "platform/startupflags.h"
#include "ui/display.h"
#include "ui/draw2d.h"
#include "ui/image.h"
#include "ui/shellfonts.h"

#include <cstring>

namespace {

// Draws pictures and TrueType text from surfaces or 8-bit memory images the widgets hold.
// LoadImage and CreateSurface make the picture and record its size, Draw works out which part
// shows, and BlitSurface copies a surface to the target in the current draw mode. A text widget
// draws its string once into its own surface and then uses the same path, repainting when the text
// changes or the surface is lost. Which operations apply depends on m_kind, so it must be set
// before an image is loaded.
HostRect ToHostRect(const UiRect& r) { return HostRect{r.left, r.top, r.right, r.bottom}; }

}  // namespace

// ---- ImageWidget

ImageWidget::ImageWidget(int32_t id) : AnimWidget(id) {}

// Leaves m_kind at its default, kImageSurface, without which CreateSurface would return at once.
// m_systemMemory is set first because CreateSurface reads it for the surface's caps.
ImageWidget::ImageWidget(int32_t width, int32_t height, int systemMemory) : AnimWidget(-1)
{
    m_systemMemory = systemMemory ? 1 : 0;
    CreateSurface(width, height, 0);
    m_rect = UiRect{0, 0, width, height};
    m_sourceRect = m_rect;
}

ImageWidget::ImageWidget(const char* fileName, int kind, int systemMemory) : AnimWidget(-1)
{
    // LoadImage branches on the kind and reads the memory flag, so both are stored before it. With
    // kImageNone only the name is kept.
    m_kind = kind;
    m_systemMemory = systemMemory ? 1 : 0;
    LoadImage(fileName);
}

ImageWidget::~ImageWidget()
{
    PoolFree(m_pFileName);
    ReleaseImage();
}

// A shared image is only forgotten, since its pixels belong to another holder. The pointers and
// sizes are cleared either way, so the widget counts as empty and can be given a new image.
void ImageWidget::ReleaseImage()
{
    if (!m_shared) {
        HostReleaseSurface(m_pSurface);
        if (m_pBitmap) {
            PoolFree(m_pBitmap->pixels);
            PoolFree(m_pBitmap);
        }
    }
    m_pSurface = nullptr;
    m_pBitmap = nullptr;
    m_imageWidth = m_imageHeight = 0;
}

void ImageWidget::ReadSurfaceSize()
{
    HostSurfaceDesc desc;
    HostGetSurfaceDesc(m_pSurface, &desc);
    // Without a surface the description is ignored and the size becomes 0.
    m_imageWidth = m_pSurface ? desc.width : 0;
    m_imageHeight = m_pSurface ? desc.height : 0;
}

int32_t ImageWidget::GetWidth()
{
    if (m_kind == kImageSurface)
        return m_pSurface ? m_imageWidth : 0;
    if (m_kind == kImageInMemory)
        return m_pBitmap ? m_pBitmap->width : 0;
    return 0;
}

int32_t ImageWidget::GetHeight()
{
    if (m_kind == kImageSurface)
        return m_pSurface ? m_imageHeight : 0;
    if (m_kind == kImageInMemory)
        return m_pBitmap ? m_pBitmap->height : 0;
    return 0;
}

int ImageWidget::LoadImage(const char* fileName)
{
    // The new copy is made before the old name is freed, so the widget's own m_pFileName may be
    // passed in.
    char* name = CopyUiText(fileName ? fileName : "");
    PoolFree(m_pFileName);
    m_pFileName = name;
    if (m_kind == kImageInMemory) {
        // The old image goes before the load is tried, so a failed load leaves the widget empty,
        // not showing the previous picture.
        ReleaseImage();
        auto* image = static_cast<BitmapImage*>(PoolAlloc(sizeof(BitmapImage)));
        if (image) {
            *image = BitmapImage{};
            if (LoadBitmapImage(image, m_pFileName ? m_pFileName : ""))
                m_pBitmap = image;
            else
                PoolFree(image);
        }
    } else if (m_kind == kImageSurface) {
        // With a surface and a name the file is read into the existing surface, so other holders
        // of that pointer keep a valid one. Otherwise a new surface is made, which this widget
        // owns, hence m_shared is cleared.
        if (m_pSurface && m_pFileName && m_pFileName[0]) {
            ReloadBitmapToSurface(m_pSurface, m_pFileName);
        } else {
            ReleaseImage();
            m_shared = 0;
            m_pSurface = LoadBitmapToSurface(gDirectDraw, m_pFileName ? m_pFileName : "", 0, 0, kInvalidColour,
                                             int(m_systemMemory));
        }
        ReadSurfaceSize();
    }
    // The position stays and the size follows the picture: at left 40, a picture 100 wide gives
    // right 140, the first column outside it.
    m_rect = UiRect{m_rect.left, m_rect.top, m_rect.left + GetWidth(), m_rect.top + GetHeight()};
    // The whole picture, in the picture's own coordinates.
    m_sourceRect = UiRect{0, 0, GetWidth(), GetHeight()};
    MarkDirty();
    return (m_pSurface || m_pBitmap) ? 1 : 0;
}

// The colour key is set on the surface itself, so m_keyColour must have its value and the surface
// must exist before this call; otherwise just the mode is stored. Of a nonzero key only the low 8
// bits count, as a palette index.
void ImageWidget::SetDrawMode(int32_t mode)
{
    m_drawMode = mode;
    if (m_kind != kImageSurface || mode != kDrawKeyed || !m_pSurface)
        return;
    if (m_keyColour == 0)
        SetSurfaceColourKey(m_pSurface, kInvalidColour);
    else
        HostSetColourKey(m_pSurface, int32_t(m_keyColour & 0xFF));
}

void ImageWidget::CreateSurface(int32_t width, int32_t height, uint8_t fill)
{
    if (m_kind != kImageSurface)
        return;
    ReleaseImage();
    m_shared = 0;
    uint32_t caps = HOST_CAPS_OFFSCREENPLAIN | (m_systemMemory ? HOST_CAPS_SYSTEMMEMORY : 0);
    if (!gDirectDraw || HostCreateSurface(gDirectDraw, width, height, caps, &m_pSurface) != HOST_S_OK)
        m_pSurface = nullptr;
    // A new surface's contents are undefined until written, so it is filled at once.
    if (m_pSurface)
        HostColourFill(m_pSurface, nullptr, fill);
    ReadSurfaceSize();
}

// The rectangle is in the same coordinates as m_rect, and moving the widget does not move it.
// Callers therefore set it after placing the widget.
void ImageWidget::SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    m_ownClip = UiRect{left, top, right, bottom};
    m_ownClipOn = 1;
}

void ImageWidget::Fill(int32_t colour)
{
    if (m_kind == kImageSurface && m_pSurface)
        HostColourFill(m_pSurface, nullptr, uint8_t(colour == -1 ? m_keyColour : uint32_t(colour)));
}

void ImageWidget::DrawGdiText(const char* text, uint8_t red, uint8_t green, uint8_t blue, int fontIndex, int32_t x,
                              int32_t y)
{
    HostTextStyle style{GetGdiFont(fontIndex), MakeRgb(red, green, blue), 1};
    if (m_kind == kImageSurface && m_pSurface && style.font && text)
        HostTextOut(m_pSurface, style, x, y, text, -1);
}

int32_t ImageWidget::DrawGdiTextInRect(const char* text, uint8_t red, uint8_t green, uint8_t blue, int fontIndex,
                                       int32_t x, int32_t y, uint32_t format)
{
    HostTextStyle style{GetGdiFont(fontIndex), MakeRgb(red, green, blue), 1};
    if (m_kind != kImageSurface || !m_pSurface || !style.font || !text)
        return 0;
    // Right and bottom are the picture's edges, not a size counted from x and y: in a picture 200
    // wide, x = 10 leaves 190 pixels for a line before it wraps.
    HostRect rect{x, y, GetWidth(), GetHeight()};
    return HostDrawText(m_pSurface, style, text, -1, &rect, format | HOST_DT_WORDBREAK | HOST_DT_EXPANDTABS);
}

int ImageWidget::Draw(HostSurface* target, int32_t, int32_t, const UiRect* clip)
{
    if (!m_pSurface && !m_pBitmap)
        return 0;
    // Returns 0 only when there is no image. An own clip that leaves nothing to show still counts
    // as drawn and returns 1.
    UiRect area = clip ? *clip : m_rect;
    if (m_ownClipOn) {
        UiRect own;
        if (!IntersectUiRect(&own, m_ownClip, m_rect) || !IntersectUiRect(&area, area, own))
            return 1;
    }
    // Unstretched, the source is the area relative to the widget: with the widget at left 50 and
    // an area from 60, copying starts at picture column 10. Stretched, the whole source rectangle
    // is scaled into the area.
    UiRect source = m_stretch ? m_sourceRect
                              : UiRect{area.left - m_rect.left, area.top - m_rect.top, area.right - m_rect.left,
                                       area.bottom - m_rect.top};
    if (m_kind == kImageSurface && m_pSurface) {
        BlitSurface(target, area, source);
    } else if (m_kind == kImageInMemory && m_pBitmap && gShellFontsReady == 1 &&
               (m_drawMode == kDrawOpaque || m_drawMode == kDrawKeyed || m_drawMode == kDrawStretched)) {
        // The whole picture scaled into the area (whose right and bottom lie outside it).
        bool locked = gBackBufferLocked != 0;
        // The earlier lock state is remembered so that a caller who already holds the back buffer
        // locked still has it locked afterwards.
        LockBackBuffer();
        BlitScaledClipped(area.left, area.top, area.right - 1, area.bottom - 1, m_pBitmap);
        if (!locked)
            UnlockBackBuffer();
    }
    return 1;
}

void ImageWidget::BlitSurface(HostSurface* target, const UiRect& clip, const UiRect& source)
{
    // Restoring a lost surface brings back its memory but not its pixels, so they are read again
    // from the file. A picture without a file name has to be redrawn by its owner, as
    // GdiTextWidget::Draw does.
    if (HostIsSurfaceLost(m_pSurface)) {
        HostRestoreSurface(m_pSurface);
        if (m_pFileName && m_pFileName[0]) {
            char* name = CopyUiText(m_pFileName);
            LoadImage(name);
            PoolFree(name);
        }
        if (!m_pSurface)
            return;
    }
    if (gShellFontsReady != 1)
        return;
    HostSurface* dest = target ? target : gBackBuffer;
    HostRect d = ToHostRect(clip), s = ToHostRect(source);
    HostResult result = HOST_S_OK;
    switch (m_drawMode) {
    case kDrawOpaque:
    case kDrawKeyed: {
        uint32_t flags = m_drawMode == kDrawKeyed ? HOST_BLT_SRCCOLORKEY : 0;
        if (m_stretch) {
            result = HostBlt(dest, &d, m_pSurface, &s, flags);
        } else {
            // The unscaled copy is tried first, and the general blit takes over if it fails.
            result = HostBltFast(dest, d.left, d.top, m_pSurface, &s, flags);
            if (result != HOST_S_OK)
                result = HostBlt(dest, &d, m_pSurface, &s, flags);
        }
        break;
    }
    case kDrawStretched: {
        // Here the whole source rectangle is squeezed into the destination, whatever part was
        // worked out by Draw, and no colour key is used.
        HostRect whole = ToHostRect(m_sourceRect);
        result = HostBlt(dest, &d, m_pSurface, &whole, 0);
        break;
    }
    default:
        break;
    }
    if (result != HOST_S_OK)
        gFlipOnRedraw = 1;
}

// ---- GdiTextWidget

GdiTextWidget::GdiTextWidget(const char* text, uint8_t red, uint8_t green, uint8_t blue, int fontIndex,
                             int32_t width, int32_t height, int32_t x, int32_t y, int32_t fill)
    : ImageWidget(-1), m_fill(fill), m_fontIndex(fontIndex), m_red(red), m_green(green), m_blue(blue), m_textX(x),
      m_textY(y)
{
    const char* t = text ? text : "";
    HostTextStyle style{GetGdiFont(fontIndex), MakeRgb(red, green, blue), 1};
    // Width -1 takes the measured size of the text. For -2 the measured widths are turned: "MENU"
    // becomes as wide as "M" and as high as "MEN" is long. Without a font both sizes stay 0.
    if (width == -1 || width == -2) {
        int32_t w = 0, h = 0;
        if (style.font && width == -1) {
            HostGetTextExtent(style, t, -1, &w, &h);
        } else if (style.font) {
            // Laid out vertically: one character wide, all but the last character high.
            int32_t length = int32_t(strlen(t)), ignored = 0;
            if (length > 1)
                HostGetTextExtent(style, t, length - 1, &h, &ignored);
            if (length > 0)
                HostGetTextExtent(style, t, 1, &w, &ignored);
        }
        width = w;
        height = h;
    }
    m_rect = UiRect{0, 0, width - 1, height - 1};
    m_sourceRect = m_rect;
    CreateSurface(width, height, uint8_t(fill == -1 ? m_keyColour : uint32_t(fill)));
    // This comes after the surface is filled and before the text is drawn: with m_keyColour at 0
    // the key comes from the top-left pixel, which at this moment holds only the fill.
    if (fill == kNoFill)
        SetDrawMode(kDrawKeyed);
    SetText(t, 0);
}

GdiTextWidget::~GdiTextWidget() { PoolFree(m_pText); }

int32_t GdiTextWidget::SetText(const char* text, uint32_t format)
{
    char* copy = CopyUiText(text ? text : "");
    PoolFree(m_pText);
    m_pText = copy;
    // The surface is filled even for an empty text, so that the old text does not stay.
    Fill(m_fill);
    int32_t height = 0;
    if (m_pText && m_pText[0])
        height = DrawGdiTextInRect(m_pText, m_red, m_green, m_blue, m_fontIndex, m_textX, m_textY, format);
    m_changed = 1;
    MarkDirty();
    return height;
}

int GdiTextWidget::Draw(HostSurface* target, int32_t a, int32_t b, const UiRect* clip)
{
    // The text is redrawn before the base class draws, because the base can only recover a lost
    // surface from a file and this widget has none.
    if (m_pSurface && HostIsSurfaceLost(m_pSurface)) {
        HostRestoreSurface(m_pSurface);
        char* text = CopyUiText(m_pText);
        SetText(text, 0);
        PoolFree(text);
    }
    return ImageWidget::Draw(target, a, b, clip);
}
