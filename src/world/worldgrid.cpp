// STAND-IN until the world grid code is built.
#include "world/worldgrid.h"

WorldGrid gWorldGrid;
