// STAND-IN until the mine-mask Parts are built.
#include "world/minemask.h"

CitadelMineMasks gCitadelMineMasks;
