// The front end's pictures: ImageWidget (a bitmap in its own surface, or an 8-bit image
// in memory) and GdiTextWidget (a text in a TrueType font drawn into its own surface).
//
// An image widget's rect is (left, top, left + width, top + height): it covers the picture
// with right and bottom outside, one larger than an inclusive widget rect.
#pragma once
#include <cstdint>
#include "ui/widget.h"

struct BitmapImage;
struct HostSurface;

enum : int32_t {
    kDrawOpaque = 100,
    kDrawKeyed = 101,
    kDrawStretched = 103,
};

enum : int32_t {
    kImageSurface = 1,
    kImageInMemory = 2,
    kImageNone = 3,
};

class ImageWidget : public AnimWidget {
public:
    explicit ImageWidget(int32_t id);
    // A surface of width x height filled with colour 0.
    ImageWidget(int32_t width, int32_t height, int systemMemory);
    ImageWidget(const char* fileName, int kind, int systemMemory);
    // Unless shared, the surface or the in-memory image goes with the widget.
    ~ImageWidget() override;

    int Draw(HostSurface* target, int32_t a, int32_t b, const UiRect* clip) override;
    // The picture's size, 0 without one.
    int32_t GetWidth() override;
    int32_t GetHeight() override;
    int32_t GetImageWidth() { return GetWidth(); }
    int32_t GetImageHeight() { return GetHeight(); }
    // 1 when an image exists afterwards.
    virtual int LoadImage(const char* fileName);
    virtual void SetDrawMode(int32_t mode);

    void CreateSurface(int32_t width, int32_t height, uint8_t fill);
    void SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // The whole surface in a colour (-1: the key colour).
    void Fill(int32_t colour);
    void DrawGdiText(const char* text, uint8_t red, uint8_t green, uint8_t blue, int fontIndex, int32_t x,
                     int32_t y);
    // Into (x, y, widget width, widget height) of the surface with word breaks and tab
    // stops; the height drawn, 0 on failure.
    int32_t DrawGdiTextInRect(const char* text, uint8_t red, uint8_t green, uint8_t blue, int fontIndex, int32_t x,
                              int32_t y, uint32_t format);

    int32_t m_drawMode = kDrawOpaque;
    char* m_pFileName = nullptr;     // owned copy of the last loaded name
    uint32_t m_keyColour = 0;        // 0: the image's top-left pixel
    uint32_t m_shared = 0;
    UiRect m_sourceRect{0, 0, 0, 0};
    UiRect m_ownClip{0, 0, 0, 0};
    uint32_t m_ownClipOn = 0;
    uint32_t m_systemMemory = 0;
    int32_t m_kind = kImageSurface;
    HostSurface* m_pSurface = nullptr;     // kind 1
    BitmapImage* m_pBitmap = nullptr;      // kind 2
    int32_t m_imageWidth = 0;              // of the surface, as its description gives it
    int32_t m_imageHeight = 0;

protected:
    void BlitSurface(HostSurface* target, const UiRect& clip, const UiRect& source);
    void ReleaseImage();
    void ReadSurfaceSize();
};

class GdiTextWidget : public ImageWidget {
public:
    // Width -1 sizes the widget to the text, -2 to the text laid out vertically. A fill of
    // kNoFill draws keyed, so that only the text covers what lies behind.
    GdiTextWidget(const char* text, uint8_t red, uint8_t green, uint8_t blue, int fontIndex, int32_t width,
                  int32_t height, int32_t x, int32_t y, int32_t fill);
    ~GdiTextWidget() override;

    int Draw(HostSurface* target, int32_t a, int32_t b, const UiRect* clip) override;
    // Replaces the text and draws the surface again; the height drawn.
    int32_t SetText(const char* text, uint32_t format);

    char* m_pText = nullptr;
    int32_t m_fill;
    int m_fontIndex;
    uint8_t m_red, m_green, m_blue;
    int32_t m_textX, m_textY;
};
