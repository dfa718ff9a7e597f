// Graphics options. STAND-IN: the option values the world reads (11: smoke), until the
// renderer's option code is built.
#pragma once

constexpr int kGraphicsOptionSmoke = 11;

void SetGraphicsOption(int option, int value);
int GetGraphicsOption(int option);
