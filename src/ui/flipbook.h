// The flipbook: an image widget that steps through numbered frames (picture files, or the
// frames of a sprite sequence) as a counted or timed animation, optionally holding between
// runs and sounding as each run starts.
#pragma once
#include <cstdint>
#include "ui/imagewidget.h"

class Sequence;

constexpr int kFlipbookFrames = 31;

class FlipbookWidget : public ImageWidget {
public:
    FlipbookWidget();
    // The frames and the sequence go with the widget.
    ~FlipbookWidget() override;

    int Animate() override;
    int UpdateAnimation(int32_t unused) override;
    void StartAnimation(const int32_t* count, const uint32_t* duration, const int32_t* directionSelector,
                        const uint32_t* extra, AnimFinishFn callback) override;
    void SetDrawMode(int32_t mode) override;

    // The frames from a sprite sequence, copied into one surface frame by frame.
    void LoadSequence(const char* name, const int32_t* frameCount, const int32_t* flags);
    // Numbered frame pictures "<base>NN.bmp", "<base>_NN.bmp" or "<base>_NNNN.bmp" (the
    // first pattern whose frame 0 is in the archives), at most 31.
    void LoadFrames(const char* baseName);
    // Outside 0 .. frame count - 1 nothing changes.
    void ShowFrame(int32_t index);

    int32_t m_startFrame = 0;
    int32_t m_endFrame = 0;
    HostSurface* m_pFrames[kFlipbookFrames] = {};
    Sequence* m_pSequence = nullptr;
    int32_t m_currentFrame = 0;
    int32_t m_frameCount = 0;
    float m_soundPan = 0.5f;
    uint32_t m_soundOn = 0;
    int32_t m_soundId = -1;
    char* m_pBaseName = nullptr;
    int m_framePattern = 0;   // the file-name pattern the frames were found under
};
