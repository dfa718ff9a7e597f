// The tank-proximity grid: one byte per world-grid cell whose bit p says that human player
// p's camera subject is within 4 cells in x and z. Rebuilt at the start of every game tick,
// so "is any player near here" is one array read. Also the two tests against the camera.
#pragma once
#include <cstdint>

#include "world/maths/util3d.h"

class WorldObject;

constexpr float kCameraNearRadiusSquared = 603979776.0f;   // 24576 units, 6 cells

// Indexed by cell z * 32 + cell x (z major).
extern uint8_t gTankProximityGrid[1024];

// Clears the grid and every human player's three per-tick class counters, then marks the
// 9 x 9 cells (clipped to the grid) around the camera subject of each player in the game.
void BuildTankProximityGrid();

// B null: A's grid byte. B given: 1 when A's or B's byte is nonzero, else 0.
int IsNearAnyTank(const WorldObject* a, const WorldObject* b);
// The bit set of human players whose subject is near the point.
uint8_t GetTanksNearPoint(const Vec3& point);
// The point's grid byte masked with player p's bit.
int IsPlayerTankNear(int slot, const Vec3& point);
// B null: A's grid byte masked with p's bit. B given: 1 when A's or B's byte is nonzero.
int IsTankNearEither(int slot, const WorldObject* a, const WorldObject* b);
// Within 24576 units of the current camera in x and z (bounds included).
int IsNearCamera(const WorldObject& object);
int IsPointNearCamera(const Vec3& point);
