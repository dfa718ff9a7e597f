// STAND-IN until the pathfinder Parts are built.
#include "world/localpath.h"

LocalPathfinder gLocalPathfinder;
