// The world grid. STAND-IN: the release the exit handler calls, until the world grid code is built.
#pragma once

class WorldGrid {
public:
    void DeleteAll() {}
};

extern WorldGrid gWorldGrid;
