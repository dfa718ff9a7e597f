// The flipbook widget.
#include "ui/flipbook.h"

#include "host/hostdisplay.h"
#include "platform/archive.h"
#include "platform/newnew.h"
#include "sound/soundman.h"
#include "ui/display.h"
#include "ui/hooks.h"
#include "ui/image.h"
#include "ui/sequence.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Plays numbered frames from one of two sources. Picture files get one surface each in m_pFrames
// and m_pSurface is pointed at the current one; a sequence has a single surface of the widget's
// own, into which ShowFrame copies each frame. That difference decides who owns m_pSurface, so the
// destructor and LoadSequence test m_pSequence before releasing it. Frames must be loaded before
// StartAnimation, which takes its first and last frame from m_frameCount; after that Animate is
// called repeatedly, drives UpdateAnimation and returns 1 once nothing is running.
const char* const kFramePatterns[] = {"%s%02d.bmp", "%s_%02d.bmp", "%s_%04d.bmp"};
constexpr int kFramePatternCount = 3;

void FrameName(char* out, size_t size, int pattern, const char* base, int index)
{
    snprintf(out, size, kFramePatterns[pattern], base, index);
}

}  // namespace

FlipbookWidget::FlipbookWidget() : ImageWidget(-1) {}

FlipbookWidget::~FlipbookWidget()
{
    for (HostSurface*& frame : m_pFrames) {
        // m_pSurface only borrows one of these frames, so it is cleared before the surface it
        // points to is released.
        if (frame == m_pSurface)
            m_pSurface = nullptr;
        HostReleaseSurface(frame);
        frame = nullptr;
    }
    // A sequence's frames are copied into a surface of the widget's own.
    if (m_pSequence) {
        HostReleaseSurface(m_pSurface);
        m_pSurface = nullptr;
        delete m_pSequence;
    }
    PoolFree(m_pBaseName);
}

void FlipbookWidget::LoadFrames(const char* baseName)
{
    if (!baseName)
        return;
    char* copy = CopyUiText(baseName);
    PoolFree(m_pBaseName);
    m_pBaseName = copy;
    char name[300];
    // The count and pattern of the first load stay in force, and the pictures are read into the
    // surfaces that already exist.
    if (m_frameCount > 0 && !m_pSequence) {
        // Loaded before: each frame again, from the files it was found under.
        for (int i = 0; i < m_frameCount; ++i) {
            FrameName(name, sizeof name, m_framePattern, baseName, i);
            ReloadBitmapToSurface(m_pFrames[i], name);
        }
        return;
    }
    // If no pattern finds frame 0, the last one stays set, the loop below stops at once and the
    // frames shown so far remain.
    m_framePattern = kFramePatternCount - 1;
    for (int p = 0; p < kFramePatternCount; ++p) {
        FrameName(name, sizeof name, p, baseName, 0);
        if (ArchiveFileExists(name)) {
            m_framePattern = p;
            break;
        }
    }
    int count = 0;
    while (count < kFlipbookFrames) {
        FrameName(name, sizeof name, m_framePattern, baseName, count);
        // The first gap ends the set: with 00 to 04 present and 05 missing there are five frames,
        // even if 06 exists.
        if (!ArchiveFileExists(name))
            break;
        HostSurface* frame = LoadBitmapToSurface(gDirectDraw, name, 0, 0, kInvalidColour, int(m_systemMemory));
        if (!frame)
            break;
        m_pFrames[count++] = frame;
    }
    if (count == 0)
        return;
    m_frameCount = count;
    m_currentFrame = 0;
    m_shared = 1;
    m_pSurface = m_pFrames[0];
    ReadSurfaceSize();
    m_rect = UiRect{m_rect.left, m_rect.top, m_rect.left + m_imageWidth, m_rect.top + m_imageHeight};
    m_sourceRect = UiRect{0, 0, m_imageWidth - 1, m_imageHeight - 1};
    MarkDirty();
}

void FlipbookWidget::LoadSequence(const char* name, const int32_t* frameCount, const int32_t* flags)
{
    // Only with a sequence does m_pSurface belong to the widget directly; otherwise it is one of
    // m_pFrames, which the destructor releases.
    if (m_pSequence) {
        HostReleaseSurface(m_pSurface);
        m_pSurface = nullptr;
        delete m_pSequence;
    }
    m_pSequence = Sequence::InitFromName(name, uint16_t(*frameCount), 1, 0, 0.0f, uint8_t(*flags));
    // Set before ShowFrame is called below, because ShowFrame refuses an index outside this count.
    m_frameCount = m_pSequence ? std::min<int32_t>(*frameCount, m_pSequence->m_frameCount) : 0;
    m_shared = 1;
    m_pSurface = nullptr;
    m_imageWidth = m_imageHeight = 0;
    if (!m_pSequence)
        return;
    int32_t w = m_pSequence->m_frameWidth, h = m_pSequence->m_frameHeight;
    uint32_t caps = HOST_CAPS_OFFSCREENPLAIN | (m_systemMemory ? HOST_CAPS_SYSTEMMEMORY : 0);
    if (!gDirectDraw || HostCreateSurface(gDirectDraw, w, h, caps, &m_pSurface) != HOST_S_OK)
        m_pSurface = nullptr;
    ReadSurfaceSize();
    ShowFrame(m_currentFrame);
    m_rect = UiRect{0, 0, w - 1, h - 1};
    m_sourceRect = m_rect;
    MarkDirty();
}

void FlipbookWidget::ShowFrame(int32_t index)
{
    if (index < 0 || index >= m_frameCount)
        return;
    m_currentFrame = index;
    if (!m_pSequence) {
        if (m_pFrames[index])
            m_pSurface = m_pFrames[index];
        MarkDirty();
        return;
    }
    const uint8_t* frame = m_pSequence->Frame(0, index);
    HostSurfaceDesc desc;
    if (!frame || !m_pSurface || HostLockSurface(m_pSurface, &desc) != HOST_S_OK)
        return;
    // The sequence keeps its rows bottom-up, each padded to 4 bytes.
    int32_t w = std::min(m_pSequence->m_frameWidth, desc.width), h = std::min(m_pSequence->m_frameHeight, desc.height);
    // Rounds up to a multiple of 4: a width of 30 gives a stride of 32. The copy runs from the
    // last stored row to the first to turn the picture upright.
    int32_t stride = (m_pSequence->m_frameWidth + 3) & ~3;
    for (int32_t y = 0; y < h; ++y)
        memcpy(desc.pixels + size_t(y) * size_t(desc.pitch),
               frame + size_t(m_pSequence->m_frameHeight - 1 - y) * size_t(stride), size_t(w));
    HostUnlockSurface(m_pSurface);
    MarkDirty();
}

void FlipbookWidget::SetDrawMode(int32_t mode)
{
    // A sequence has one surface, which the base class can handle. File frames are separate
    // surfaces, so each needs the colour key, not just the one now showing.
    if (m_pSequence) {
        ImageWidget::SetDrawMode(mode);
        return;
    }
    m_drawMode = mode;
    if (mode == kDrawKeyed)
        for (HostSurface* frame : m_pFrames)
            if (frame)
                SetSurfaceColourKey(frame, kInvalidColour);
}

void FlipbookWidget::StartAnimation(const int32_t* count, const uint32_t* duration, const int32_t* directionSelector,
                                    const uint32_t* extra, AnimFinishFn callback)
{
    AnimWidget::StartAnimation(count, duration, directionSelector, extra, callback);
    int32_t first = *directionSelector ? 0 : m_frameCount - 1;
    ShowFrame(first);
    // Set again because ShowFrame ignores an index out of range: with no frames and a backward
    // run, first is -1.
    m_currentFrame = first;
    m_startFrame = first;
    // With 10 frames and a count of 4, a counted run goes from 0 to 4 forwards or from 9 to 5
    // backwards. Other modes run through to the opposite end.
    if (m_mode == kAnimToTarget)
        m_endFrame = *directionSelector ? first + *count : first - *count;
    else
        m_endFrame = *directionSelector ? m_frameCount - 1 : 0;
    m_startTime = ShellTime();
}

int FlipbookWidget::UpdateAnimation(int32_t unused)
{
    AnimWidget::UpdateAnimation(unused);
    // Phase 1 is the hold between runs, during which the picture stays as it is.
    if (m_phase == 1)
        return 0;
    // Truncation means the end frame appears only at full progress: from 0 to 9, progress 0.5
    // shows frame 4.
    int32_t frame = m_startFrame + int32_t(float(m_endFrame - m_startFrame) * m_progress);
    if (m_direction == 1) {
        // A counted run may pass the end: with 10 frames, 11 wraps to 1 and -3 to 7. Only one wrap
        // is made.
        if (frame >= m_frameCount)
            frame -= m_frameCount;
    } else if (frame < 0) {
        frame += m_frameCount;
    }
    // Skips the copy and the redraw while the frame has not changed.
    if (frame != m_currentFrame)
        ShowFrame(frame);
    return m_mode == kAnimToTarget && m_progress == 1.0f ? 1 : 0;
}

int FlipbookWidget::Animate()
{
    if (m_mode != kAnimIdle && !UpdateAnimation(0)) {
        // A timed run never finishes by itself. It restarts its clock here and still returns 0;
        // only a counted run that reached its target, or an idle widget, gets to StopAnimation.
        if (m_mode == kAnimTimed && m_progress == 1.0f) {
            m_startTime = ShellTime();
            // With an extra time the loop alternates: a run, then a hold for the extra time.
            if (m_extra && m_phase == 0) {
                m_phase = 1;
                m_duration = m_extra;
            } else if (m_extra) {
                // The hold is over, so the run's own duration comes back from m_target, replacing
                // the extra time.
                m_phase = 0;
                m_duration = m_target;
                if (m_soundOn && gSoundMan)
                    gSoundMan->PlayPannedSound(int16_t(m_soundId), &m_soundPan);
            }
        }
        return 0;
    }
    StopAnimation();
    return 1;
}
