// STAND-IN until the mole mine is built.
#include "weapons/effectart.h"

#include "host/hostwindow.h"
#include "platform/errorreport.h"
#include "platform/newnew.h"
#include "render/modelnode.h"
#include "world/objects/bdm.h"
#include "world/objects/worldobject.h"

#include <cstdio>
#include <cstdlib>

// Loads one shared model on first request and keeps it in a global whose null value means not
// loaded, so that releasing it lets a later request load it again.
ModelNode* gMoleMineHump = nullptr;

void LoadMoleMineHump()
{
    if (gMoleMineHump)
        return;
    static const char* const kNames[] = {"wmm1"};
    float half[3], radius;
    CollisionSphere* spheres = nullptr;
    int32_t count = 0;
    if (!LoadBdmModel(0, kNames, half, &radius, &spheres, &count, &gMoleMineHump, nullptr, nullptr, nullptr,
                      nullptr)) {
        EndForContentError(0, "Error", "The model cannot be loaded: %s", BdmFailure());
    }
    // Only the model is kept: the collision spheres go back to the pool, the measured bounds are
    // dropped.
    PoolFree(spheres);
}

void FreeMoleMineHump()
{
    delete gMoleMineHump;
    gMoleMineHump = nullptr;
}
