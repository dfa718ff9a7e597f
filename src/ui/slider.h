// Sliders: a thumb dragged along a track, reading a position from 0.0 to 1.0 (volumes,
// gamma, speeds).
#pragma once
#include <cstdint>
#include "ui/control.h"

class ImageWidget;
class RectBox;
class Slider;

enum : int32_t { kSliderVertical = 0, kSliderHorizontal = 1 };

// (slider, parameter, position): the press callback gets -1 as its parameter.
using SliderCallback = int32_t (*)(Slider* slider, uint32_t parameter, float* position);

class Slider : public Control {
public:
    // The rect is the track grown by 4 each way: (0, 0, width + 4, height + 4); the thumb
    // picture is keyed on 254.
    Slider(int32_t id, const char* thumbImage, int32_t trackWidth, int32_t trackHeight, SliderCallback move,
           uint32_t parameter, int32_t orientation, float position, SliderCallback press, SliderCallback release);
    ~Slider() override;

    // Moves the slider and places the thumb for the position.
    int MoveTo(int32_t x, int32_t y, int32_t depth) override;
    int Draw(HostSurface* target, int32_t a, int32_t b, const UiRect* clip) override;
    // Only the thumb takes the mouse.
    void Activate() override;

    // Once: a frame around the track.
    void SetFrameColour(const uint8_t* colour);

    int32_t m_orientation;
    SliderCallback m_pressCallback;
    SliderCallback m_releaseCallback;
    SliderCallback m_moveCallback;
    uint32_t m_parameter;
    float m_position;
    int32_t m_thumbHeight = 0, m_thumbWidth = 0;
    UiRect m_thumbRect{0, 0, 0, 0};
    RectBox* m_pFrame = nullptr;
    ImageWidget* m_pThumb = nullptr;

private:
    void PlaceThumb();
    // Keeps a wanted leading edge of the thumb inside the track.
    void RestThumb(int32_t edge);
    int32_t OnThumbPress(int32_t x, int32_t y, uint32_t flags, uint32_t data);
    int32_t OnDragMove(int32_t x, int32_t y, uint32_t flags, uint32_t data);
    int32_t OnDragEnd(int32_t x, int32_t y, uint32_t flags, uint32_t data);
    int32_t OnDragTick(uint32_t data);

    int32_t m_trackLength;
    int32_t m_grabX = 0, m_grabY = 0;
    int32_t m_lastDragX = 0, m_lastDragY = 0;
    uint32_t m_dragMoved = 0;
};
