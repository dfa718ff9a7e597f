// The renderer's start-up and its small shared pieces: the two 10-slot matrix stacks
// through which model trees accumulate their placements, rotation of a vector about a
// coordinate axis, and polygon lists drawn as outlines (the model viewer's wireframe).
// Matrices are 3 x 4, 12 floats in rows; A.B applies B first.
#pragma once
#include <cstdint>

struct Polygon;

constexpr int kMatrixStackSlots = 10;

// Selects stack 0 or 1; any other value makes the stack operations do nothing until a
// valid stack is selected.
void SelectMatrixStack(int32_t stack);
// The selected stack grows by a copy of its top, unless either stack is full.
void PushMatrix();
// Drops the top unless the stack is at its bottom slot.
void PopMatrix();
// How many PushMatrix calls on the selected stack succeed from here (0 with no stack).
int32_t MatrixPushesLeft();
void GetMatrix(float* out);
// top = top . m (m applied first).
void MultMatrix(const float* m);
void LoadIdentityMatrix();
// The identity at the bottom of both stacks, stack 0 selected; returns 1.
int InitRenderer();

// dest = source rotated by the angle about axis 0 (x), 1 (y, the opposite sense to the
// heading rotation) or 2 (z); any other axis leaves dest unchanged.
void RotateAboutAxis(float* dest, const float* source, int16_t angle, int32_t axis);

// Outlines every polygon of a projected list with DrawLine, from vertex to vertex and back
// to the first; colour -1 takes each polygon's own colour. Point-sprite records are skipped.
void DrawPolylines(Polygon* list, int32_t colour);
