// The demo maps' tanks and citadel sites.
#include "content/demoplaces.h"

namespace kit {

// Both the tank and any other object are filled in here, so fields not set below keep
// MapObjectDef's own defaults.
MapObjectDef DemoObject(int code, int owner, float x, float z, float heading)
{
    MapObjectDef o;
    o.typeIndex = code;
    o.owner = owner;
    o.x = x;
    o.z = z;
    o.heading = heading;
    return o;
}

MapObjectDef DemoHeavyTank(int owner, float x, float z, float heading)
{
    return DemoObject(33, owner, x, z, heading);
}

MapCitadelDef DemoSite(int owner, int cx, int cz, int firstKind)
{
    MapCitadelDef c;
    c.owner = owner;
    c.claimValue = 6000;
    c.rects = {{cx - 7, cz - 7, cx + 7, cz + 7}};
    c.claim = {cx - 5, cz - 5, cx + 5, cz + 5};
    // The half cell moves the base from the cell's corner to its middle: cx 20 gives x 20.5.
    c.base = {float(cx) + 0.5f, float(cz) + 0.5f, 0};
    // Offsets count from the cell's corner, not the base: cx 20 puts these pads at x 23.5, 23.5
    // and 16.5.
    c.pads = {{float(cx) + 3.5f, float(cz) - 3.5f, 45, firstKind},
              {float(cx) + 3.5f, float(cz) + 4.0f, 135, 0},
              {float(cx) - 3.5f, float(cz) + 0.5f, 270, 0}};
    return c;
}

}  // namespace kit
