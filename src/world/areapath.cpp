// STAND-IN until the pathfinder Parts are built.
#include "world/areapath.h"

AreaPathfinder gAreaPathfinder;
