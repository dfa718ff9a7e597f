// What the pathfinder target does with one input, kept for a look afterwards: the two saved
// pathfinders loaded over the fuzz world, each running search continued to its end. The
// route comparison test (tests/fuzz/corpus) checks the routes this gives over the corpus.
#pragma once
#include "world/paths/route.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct PathfinderReplay {
    struct Run {
        int loaded = 0;             // what Load answered
        std::vector<int> results;   // what each RunSearch call answered
        Route out;                  // the result route of the last call
    };
    Run area;
    Run local;
};

void ReplayPathfinderRecords(const uint8_t* data, size_t size, PathfinderReplay* replay);
