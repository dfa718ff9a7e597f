// The sprite model: a model instance that shows one of a table of sprite sequences on a
// camera-facing billboard (soldiers and the flachette, stage-weapon and mind-gun shots).
// The owner picks the sequence by its pose; the view angle follows the camera round the
// owner's heading, the animation steps by game ticks, and a sequence that ends gives way
// to the owner's current pose. The prototype's model owns the sequences; clones share them.
#pragma once
#include <cstdint>

#include "render/billboard.h"
#include "render/transform.h"

class Sequence;
class WorldObject;

class SequenceModel : public Transform {
public:
    // Owns the table (count sequences, PoolAlloc'ed) and the sequences.
    SequenceModel(Sequence** sequences, uint16_t count);
    // Shares the source's table; copies its colour remap, render flags and billboard
    // options. No owner, no sequence selected.
    explicit SequenceModel(const SequenceModel& source);
    ~SequenceModel() override;

    SequenceModel* Clone() override;
    // Draws the current sequence at the model's position (nothing before one is selected).
    void Render() override;

    // Shows sequence n from its first frame; an index outside the table changes nothing.
    void SelectSequence(int n);
    // SelectSequence(n) unless sequence n is already shown.
    void SelectSequenceIfChanged(int n);

    WorldObject* m_pOwner;
    Billboard m_billboard;
    Sequence** m_ppSequences;
    uint16_t m_sequenceCount;
    Sequence* m_pCurrent;
    int32_t m_startTick;
    int32_t m_ownsSequences;

private:
    // Current = sequence n, restarted now, the billboard sized from it.
    void Show(Sequence* sequence);
};
