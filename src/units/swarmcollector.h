// The swarm collector's call: a collector may rise under a wreck that came to rest.
#pragma once
#include <cstdint>

class Wreckage;

// 1 when a collector was asked of the object bank for the wreck, else 0.
int32_t SpawnSwarmCollector(Wreckage* wreck);
