// STAND-IN: the renderer's graphics options, until the renderer code is built. Only the
// options other code reads so far have their defaults: 14, sprite flares (on).
#pragma once

constexpr int kGraphicsOptionCount = 16;
constexpr int kGraphicsOptionFlares = 14;

// Numbers outside 0..15 are ignored by the setter and read as 0.
void SetGraphicsOption(int option, int value);
int GetGraphicsOption(int option);
void SetDefaultGraphicsOptions();
