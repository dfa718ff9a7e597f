// STAND-IN until the pathfinder code is built.
#include "world/areapath.h"

AreaPathfinder gAreaPathfinder;
