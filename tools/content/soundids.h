// Every sound id the game's code names, with what plays it: the demo's sound table gives
// these ids their own entries (the others are placeholders) and its waves by their use.
#pragma once
#include <cstddef>
#include <cstdint>

namespace kit {

enum class SoundUse {
    Interface,   // the front end's controls and screens
    World,       // heard at a place in the world, faded with its distance
    Loop,        // a sound that plays until stopped (engines, hums)
    Voice,       // spoken lines and messages, unpositioned
    Briefing,    // a mission briefing, streamed
    Surround,    // the surround test, circling the listener
};

struct NamedSoundIds {
    uint16_t first;
    uint16_t last;       // the same as first for one id
    const char* name;    // entry name; ids of a range add their number
    SoundUse use;
};

extern const NamedSoundIds kNamedSoundIds[];
extern const size_t kNamedSoundIdCount;

// The use of an id, and false for one the code never names.
bool FindNamedSound(uint16_t id, const NamedSoundIds** named);

}  // namespace kit
