// STAND-IN until the swarm collectors are built: no collector ever rises under a wreck.
#include "units/swarmcollector.h"

int32_t SpawnSwarmCollector(Wreckage*) { return 0; }
