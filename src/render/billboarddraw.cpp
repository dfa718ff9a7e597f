// STAND-IN: the drawing of billboards and billboard models, until billboard projection and
// billboard-model drawing are built. Nothing is queued.
#include "render/billboard.h"
#include "render/billboardmodel.h"

void Billboard::Project(const float*) {}

void BillboardModel::Render() {}
