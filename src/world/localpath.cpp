// STAND-IN until the pathfinder code is built.
#include "world/localpath.h"

LocalPathfinder gLocalPathfinder;
