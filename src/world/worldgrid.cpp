// STAND-IN until the world grid Parts are built.
#include "world/worldgrid.h"

WorldGrid gWorldGrid;
