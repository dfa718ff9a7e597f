// The video widget: a film played frame by frame among the front end's widgets, in step
// with the film's own clock, at the widget's place in the film's own size or, given a size,
// stretched to that size; its sound plays on by itself, and a callback is told once when
// the last frame has been shown.
#pragma once
#include "ui/control.h"
#include "ui/widget.h"

#include <cstdint>

struct HostVideo;
class ImageWidget;

class VideoWidget : public Widget {
public:
    // A widget of id -1 over the file; off-screen when a width is given (its rect is then
    // width x height, else the film's own size). A file that is no film leaves the widget
    // without one (IsOpen 0), playing nothing.
    VideoWidget(const char* fileName, int32_t width, int32_t height);
    // Stops the frames and the sound; the end callback is not called.
    ~VideoWidget() override;

    // Starts the frames (the per-frame tick registered); 1.
    int Start();
    // The sound's volume, 65536 full.
    void SetVolume(uint32_t volume);
    // The per-frame tick: marks a frame due when the film's clock says so.
    int32_t Tick(uint32_t data);
    // Decodes the due frame, then paints the image: off-screen always, else while playing; 1.
    int Draw(HostSurface* target, int32_t a, int32_t b, const UiRect* clip) override;
    // The due frame into the image; the screen's palette set when the frame's differs from
    // the last; after the last frame (or a damaged one) the frames stop and the end
    // callback runs once.
    void DecodeFrame();
    int IsOpen() const { return m_pVideo != nullptr; }

    uint32_t m_tickRegistered = 0;
    ControlCallback m_endCallback = nullptr;   // (widget, -1, context)
    uint32_t m_endContext = 0;
    HostVideo* m_pVideo = nullptr;
    char m_fileName[128] = {};
    uint32_t m_playing = 0;
    uint32_t m_offScreen = 0;
    // The frames, decoded into it: painted at each redraw, stretched to the rect off-screen.
    ImageWidget* m_pImage = nullptr;
    int32_t m_width = -1;
    int32_t m_height = -1;
    uint32_t m_frameDue = 0;
};
