// STAND-IN until the mine-mask code is built.
#include "world/minemask.h"

CitadelMineMasks gCitadelMineMasks;
