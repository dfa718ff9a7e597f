// STAND-IN until the pathfinder code is built.
#include "world/localpath.h"

LocalPathfinder gLocalPathfinder;

int IsObstacleCell(int cellX, int cellZ)
{
    if (cellX < 0 || cellX > 255 || cellZ < 0 || cellZ > 255)
        return 1;
    return (gLocalPathfinder.m_obstacleMap[cellZ * 32 + (cellX >> 3)] >> (cellX & 7)) & 1;
}
