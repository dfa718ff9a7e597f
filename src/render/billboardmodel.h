// A model instance that shows an animated sprite sequence on its own billboard at the
// model's position: the prototype model of sprite-drawn effects, cloned per object. The
// sequence belongs to the object's prototype; the model never frees it.
#pragma once
#include <cstdint>

#include "render/billboard.h"
#include "render/transform.h"

class Sequence;
class WorldObject;

class BillboardModel : public Transform {
public:
    BillboardModel();
    // The source's billboard options and render flags; size, texture, sequence and times
    // are set by the effect before use.
    explicit BillboardModel(const BillboardModel& source);
    ~BillboardModel() override;

    BillboardModel* Clone() override;
    void Render() override;

    // Shows the sequence at its own size and rate.
    void SetAnimation(Sequence* sequence);
    // Shows the sequence at the given world size, its frames spread over duration ticks (0:
    // the sequence's own rate); the word is not used.
    void SetAnimationTime(Sequence* sequence, int16_t unused, float size, float duration);
    void RestartAnimation();

    WorldObject* m_pOwner;   // directional sprites turn with its render heading
    Billboard m_billboard;
    Sequence* m_pSequence;
    int32_t m_startTick;
    float m_frameRate;       // frames per tick; 0 is the sequence's own
    int16_t m_angle;         // the sprite's turn (2048 a turn) that spinning effects step;
                             // projected quads turn with the camera's spin only
};
