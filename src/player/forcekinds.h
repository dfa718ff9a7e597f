// STAND-IN: the effect kinds of the force-feedback stick, until the force-feedback code is built.
// Weapons name the effect they play on firing by a pointer to one of these kinds; the kinds
// are numbered from the lowest, and only the number tells them apart.
#pragma once
#include <cstdint>

struct ForceEffectKind {
    uint32_t number;
};

constexpr int kForceEffectKindCount = 18;
extern const ForceEffectKind gForceEffectKinds[kForceEffectKindCount];
