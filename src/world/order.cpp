// STAND-IN until the order code is built.
#include "world/order.h"

void FreeOrderPool() {}
