// STAND-IN until the unit code is built.
#include "units/vehicles.h"
