// The drawing of model trees: the walk through matrix stack 0, the animations and face
// textures, the halo and glow of the tree, fog against the fog start depth, and each
// part's mesh handed to the polygon pipeline.
#include "render/modelnode.h"

#include "platform/debuglog.h"
#include "render/graphicsoptions.h"
#include "render/lighthalo.h"
#include "render/matrix.h"
#include "render/palette.h"
#include "render/pipeline.h"
#include "render/polygon.h"
#include "render/quadbatch.h"
#include "render/terrain.h"
#include "render/terrainheight.h"
#include "render/view.h"
#include "world/maths/util3d.h"

#include <cstring>

namespace {

constexpr uint32_t kFullBrightFlags = kPolyTextured | kPolyDepthWrite | kPolyDepthTest;   // 0x19
constexpr uint32_t kLitFlags = kFullBrightFlags | kPolyShadeTable;                       // 0x219
constexpr float kNoFogFar = 61000.0f;

// One node's part through the pipeline, with the root's flags.
void DrawPart(ModelNode* root, ModelNode* node)
{
    ModelPart* part = node->m_pPart;
    if (part->m_pppFrameTables)
        part->StepFaceTextures();

    Matrix34 W, view, C;
    GetMatrix(&W.m[0][0]);
    memcpy(&view, gCameraView, sizeof view);
    MultiplyMatrix34(&C, view, W);
    const float P[3] = {W.m[0][3], W.m[1][3], W.m[2][3]};

    for (int32_t f = 0; f < part->m_faceCount; ++f) {
        Polygon& face = part->m_pFaces[f];
        face.count = 3;
        face.vertices = part->m_ppFaceVertexPtrs + f * 3;
        face.attrib = part->m_pFaceUVs + f * 6;
    }

    const uint8_t flags = root->m_renderFlags;
    if ((flags & kRenderLightHalo) && !node->m_pParent)
        AddLightHalo(Vec3{P[0], P[1], P[2]}, part->m_radius, 0.0f, 0, 0);
    if (flags & kRenderGlow)
        DrawModelGlow(&C.m[0][0], P, ((flags & 0x1C) - 0x10) / 4, part->m_radius, part->m_extents);

    float farZ = kNoFogFar;
    uint32_t fog = 0;
    if (!(flags & kRenderNoFog)) {
        farZ = float(gHorizonDistance + 512);
        const float* m = gCameraView;
        const float z = m[8] * P[0] + m[9] * P[1] + m[10] * P[2] + m[11];
        if (TruncateScreenCoord(part->m_radius + z) > gFogStartDepth)
            fog = kPolyFog;
    }

    if (flags & kRenderFullBright) {
        QueueMeshPolygons(&C.m[0][0], kFullBrightFlags | fog, farZ, P, part->m_radius, part->m_pSourceVertices,
                          part->m_pVertexSlots, part->m_vertexCount, part->m_pFaces, part->m_faceCount, nullptr,
                          nullptr);
    } else if (root->m_direct) {
        QueueMeshPolygonsDirect(&C.m[0][0], kLitFlags, P, part->m_radius, part->m_pSourceVertices,
                                part->m_pVertexSlots, part->m_vertexCount, part->m_pFaces, part->m_faceCount);
    } else {
        // Without a terrain (a model drawn outside a mission) the light level is 0.
        root->SetLightLevel(gTerrainCells ? GetTerrainLightLevel(P[0], P[1], P[2]) : 0);
        QueueMeshPolygons(&C.m[0][0], kLitFlags | fog, farZ, P, part->m_radius, part->m_pSourceVertices,
                          part->m_pVertexSlots, part->m_vertexCount, part->m_pFaces, part->m_faceCount,
                          root->m_pShadeRow, nullptr);
    }
}

}  // namespace

void ModelNode::Render()
{
    SelectMatrixStack(0);
    LoadIdentityMatrix();
    // Each level of the tree takes one slot of the stack; a subtree deeper than the slots
    // left is not drawn, and the stack stays balanced.
    const int32_t slots = MatrixPushesLeft();
    int32_t depth = 0;
    for (ModelNode* n = this;;) {
        if (n->m_pPart && n->m_pPart->m_pAnimation)
            n->m_pPart->m_pAnimation->Update(n->m_matrix);
        PushMatrix();
        ++depth;
        MultMatrix(n->m_matrix);
        if (n->m_pPart)
            DrawPart(this, n);

        if (n->m_pFirstChild && depth < slots) {
            n = n->m_pFirstChild;
            continue;
        }
        if (n->m_pFirstChild)
            DebugLog("ModelNode::Render: %s is nested deeper than the %d matrix slots; its children are not drawn\n",
                     n->m_pName ? n->m_pName : "a node", slots);
        for (;;) {
            PopMatrix();
            --depth;
            if (n == this)
                return;
            if (n->m_pNextSibling) {
                n = n->m_pNextSibling;
                break;
            }
            n = n->m_pParent;
        }
    }
}
