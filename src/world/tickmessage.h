// Tick messages. STAND-IN: the pooled command nodes the message pools make, until the tick
// message code is built.
#pragma once
#include <cstdint>

class PoolNode;

// A new command node of size class 0, 1 or 2 (message pool kinds 1, 2 and 3), contents zero.
PoolNode* MakeTickMessageNode(uint8_t sizeClass);
