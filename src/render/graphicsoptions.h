// Graphics options. STAND-IN: the option values the world and the sprites read (11: smoke,
// 14: sprite flares), until the renderer's option code is built.
#pragma once

constexpr int kGraphicsOptionSmoke = 11;
constexpr int kGraphicsOptionFlares = 14;   // 0: sequences made afterwards have no flares

void SetGraphicsOption(int option, int value);
int GetGraphicsOption(int option);
