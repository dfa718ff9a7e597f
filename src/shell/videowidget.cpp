// The video widget over the host's film reader: the tick asks whether the next frame is
// due, the draw decodes it into the widget's image and paints the image, and the last
// frame (or a damaged one) ends the film.
#include "shell/videowidget.h"

#include "host/hostvideo.h"
#include "platform/debuglog.h"
#include "platform/errorreport.h"
#include "platform/textutil.h"
#include "ui/display.h"
#include "ui/image.h"
#include "ui/imagewidget.h"
#include "ui/uidispatch.h"

#include <cstring>

VideoWidget::VideoWidget(const char* fileName, int32_t width, int32_t height) : Widget(-1)
{
    CopyString(m_fileName, fileName ? fileName : "", sizeof m_fileName);
    m_width = width;
    m_height = height;
    m_offScreen = width != -1 ? 1 : 0;
    const char* why = nullptr;
    m_pVideo = HostOpenVideo(m_fileName, &why);
    // A film that is not there is the screens' ordinary case; one that is there but cannot
    // be played is damaged content.
    if (!m_pVideo && why && strcmp(why, kHostVideoMissing) == 0)
        DebugLog("film %s: %s\n", m_fileName, why);
    else if (!m_pVideo)
        NoteContentOnce(m_fileName, "The film %s is not played: %s", m_fileName, why ? why : "it cannot be opened");
    const int32_t filmWidth = HostVideoWidth(m_pVideo), filmHeight = HostVideoHeight(m_pVideo);
    if (m_offScreen)
        m_rect = UiRect{0, 0, width - 1, height - 1};
    else
        m_rect = UiRect{0, 0, filmWidth - 1, filmHeight - 1};
    if (m_pVideo) {
        m_pImage = new ImageWidget(filmWidth, filmHeight, 1);
        if (m_pImage)
            m_pImage->SetDrawMode(m_offScreen ? kDrawStretched : kDrawOpaque);
    }
}

VideoWidget::~VideoWidget()
{
    if (m_tickRegistered && gUiDispatcher)
        gUiDispatcher->RemoveOwner(this, 0);
    HostCloseVideo(m_pVideo);
    delete m_pImage;
}

int VideoWidget::Start()
{
    if (!m_playing && m_pVideo) {
        m_playing = 1;
        if (gUiDispatcher && gUiDispatcher->AddTick(this, UiTick(&VideoWidget::Tick), 0))
            m_tickRegistered = 1;
    }
    return 1;
}

void VideoWidget::SetVolume(uint32_t volume) { HostSetVideoVolume(m_pVideo, volume); }

int32_t VideoWidget::Tick(uint32_t)
{
    if (m_playing && HostVideoDue(m_pVideo)) {
        m_frameDue = 1;
        MarkDirty();
    }
    return 1;
}

int VideoWidget::Draw(HostSurface* target, int32_t a, int32_t b, const UiRect* clip)
{
    const bool playing = m_playing != 0;
    if (m_playing && m_frameDue) {
        m_frameDue = 0;
        DecodeFrame();
    }
    // Every shown widget is painted at each redraw, so the frame is painted again from the
    // image each time: stretched off-screen (also after the end), else while the film plays.
    if (!m_pImage || (!m_offScreen && !playing))
        return 1;
    m_pImage->MoveTo(m_rect.left, m_rect.top, 0);
    // The clip is of the widget's rect, whose right and bottom are its own: one more is
    // the image's, kept inside the surface drawn on.
    const UiRect given = clip ? *clip : m_rect;
    UiRect area{given.left, given.top, given.right + 1, given.bottom + 1};
    HostSurfaceDesc onto;
    HostGetSurfaceDesc(target ? target : gBackBuffer, &onto);
    if (!IntersectUiRect(&area, area, UiRect{0, 0, onto.width, onto.height}))
        return 1;
    if (!m_offScreen && !IntersectUiRect(&area, area, m_pImage->m_rect))
        return 1;
    m_pImage->Draw(target, a, b, &area);
    return 1;
}

void VideoWidget::DecodeFrame()
{
    if (!m_pVideo)
        return;
    HostVideoTarget into;
    HostSurface* surface = m_pImage ? m_pImage->m_pSurface : nullptr;
    HostSurfaceDesc desc;
    const bool locked = surface && HostLockSurface(surface, &desc) == HOST_S_OK;
    if (locked && desc.bitsPerPixel == 8) {
        into.pixels = desc.pixels;
        into.pitch = desc.pitch;
        into.width = desc.width;
        into.height = desc.height;
        into.clip = HostRect{0, 0, desc.width, desc.height};
    }
    const bool decoded = HostDecodeVideoFrame(m_pVideo, into);
    if (locked)
        HostUnlockSurface(surface);
    if (decoded && HostVideoNewPalette(m_pVideo)) {
        HostColour colours[256];
        HostVideoPalette(m_pVideo, colours);
        SetScreenPalette(colours);
    }
    const int32_t last = int32_t(HostVideoFrameCount(m_pVideo)) - 1;
    if (decoded && HostVideoFrameNumber(m_pVideo) < last)
        return;
    if (!decoded)
        NoteContentOnce(m_fileName, "The film %s ends at its frame %d, which cannot be decoded", m_fileName,
                        HostVideoFrameNumber(m_pVideo) + 1);
    // The whole screen is shown again at the next redraw.
    gFlipOnRedraw = 1;
    MarkDirty();
    m_playing = 0;
    if (m_endCallback)
        m_endCallback(this, -1, m_endContext);
}
