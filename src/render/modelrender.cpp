// STAND-IN: the drawing of model trees, until the model-tree render is built.
// The walk runs what a render does to the tree itself (the node animations and the face
// texture steps, in the draw order) and queues no polygons.
#include "render/modelnode.h"

void ModelNode::Render()
{
    for (ModelNode* n = this; n; n = NextInSubtree(n, this)) {
        ModelPart* part = n->m_pPart;
        if (!part)
            continue;
        if (part->m_pAnimation)
            part->m_pAnimation->Update(n->m_matrix);
        if (part->m_pppFrameTables)
            part->StepFaceTextures();
    }
}
