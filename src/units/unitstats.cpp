// STAND-IN until the statistics tables are built: the generic record holds the default
// unit record in both halves.
#include "units/unitstats.h"

UnitStats DefaultUnitStats = {
    {250, 0, 0, 0, 10, 10, 10, 10, 50, 0, 100, 0, 0, 100, 0, 3, -1, 0, 0, 0, 0, 1,
     250, 0, 0, 0, 10, 10, 10, 10, 50, 0, 100, 0, 0, 100, 0, 3, -1, 0, 0, 0, 0, 1},
    nullptr,
    nullptr,
};
