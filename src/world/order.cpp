// STAND-IN until the order Parts are built.
#include "world/order.h"

void FreeOrderPool() {}
