// The polygon pipeline between the producers of polygon records and the rasteriser: the
// vertex transform into camera space, clipping to the near and far planes, projection,
// perspective texture set-up, the back-face cull, clipping to the screen with the choice
// of a well-shaped first corner, and the two whole-mesh entry points.
//
// Every list stage rewrites the records it is given and returns its output in the reverse
// order of its input (the terrain's far-to-near order depends on it); a polygon's
// triangles keep their fan order. New records, vertices and arrays come from the cursors
// the caller passes; a polygon that does not fit in them is dropped for the frame.
#pragma once
#include <cstdint>

#include "render/polybuffers.h"

constexpr float kMeshNearDistance = 10.0f;
constexpr int32_t kClipVertexCapacity = 25;    // any depth or screen pass
constexpr int32_t kScreenClipMaxIn = 21;
constexpr int32_t kRasterMaxVertices = 20;

// Polygons dropped because they held more vertices than a clipper or the rasteriser takes.
extern int32_t gClipVertexDrops;

// Packed points (x, y, z) from first up to end into consecutive vertices; w not written.
void TransformPoints(const float* matrix, const float* first, const float* end, PolyVertex* out);
// The same for vertices; out may be first.
void TransformVertices(const float* matrix, const PolyVertex* first, const PolyVertex* end, PolyVertex* out);
// Near and far passes over count consecutive records, then affine polygons of four or more
// vertices split into fans; the head of the surviving list.
Polygon* ClipPolygonsToDepthRange(Polygon* polygons, int32_t count, float nearZ, float farZ,
                                  const PolyCursors& cursors);
// The same for a linked list; polygons wholly inside the range pass unchanged and unsplit.
Polygon* ClipPolygonListToDepthRange(Polygon* list, float nearZ, float farZ, const PolyCursors& cursors);
// The n - 2 fan triangles of a polygon from the record cursor, the last one linked to rest;
// null when they do not fit.
Polygon* SplitIntoTriangles(Polygon* polygon, Polygon* rest, const PolyCursors& cursors);
// The polygons whose every vertex has z >= nearZ; no clipping.
Polygon* RejectNearPolygons(Polygon* polygons, int32_t count, float nearZ);
void ProjectVertices(PolyVertex* first, PolyVertex* end, float centreX, float centreY, float focal, float aspect);
// Perspective polygons' UV pairs times their vertices' w.
void PremultiplyPolygonUVs(Polygon* list);
// The polygons wound top, left side, bottom, right side on the screen.
Polygon* CullBackFaces(Polygon* list);
// Clips the list to the bounds, keeps the polygons with a well-formed first corner (made
// vertex 0), and stores the new list's head and tail (both null when nothing is left).
void ClipPolygonsToScreen(Polygon** head, Polygon** tail, float left, float top, float right, float bottom,
                          const PolyCursors& cursors);
// The screen clip bounds of the mesh paths for the view rectangle of gViewParams.
void GetViewClipBounds(float* left, float* top, float* right, float* bottom);
// The projected list's back faces culled and the rest clipped to the view's clip bounds on
// the frame's batch buffers; the new list's head and tail (both null when nothing is left).
void CullAndClipToView(Polygon* list, Polygon** head, Polygon** tail);
// The list from head to tail put in front of the frame's polygon list (nothing when null).
void PrependToFramePolygons(Polygon* head, Polygon* tail);

// A whole mesh through the frame's batch buffers into the draw buckets.
void QueueMeshPolygons(const float* matrix, uint32_t flags, float farZ, const float* position, float radius,
                       const float* points, PolyVertex* out, int32_t pointCount, Polygon* polygons,
                       int32_t polygonCount, const uint8_t* shadeTable, const uint8_t* blendTable);
// A whole mesh without depth clipping, prepended to gFramePolygons with flags 0x119; flags,
// position and radius are not read.
void QueueMeshPolygonsDirect(const float* matrix, uint32_t flags, const float* position, float radius,
                             const float* points, PolyVertex* out, int32_t pointCount, Polygon* polygons,
                             int32_t polygonCount);
// Projects a world point in place with the camera; returns focal / depth, or 0 with the
// point at (-1000, -1000, -1000) when it lies behind the camera (depth 0 included).
float ProjectPoint(float* point);
