// The palette ramps of the demo's weapon art that a captured frame can be searched for:
// the teleport flash ("sprites\tele.sqc") is a disc in `kDemoTeleportHotRamp` (blue) that
// swells and cools into a ring in `kDemoTeleportCoolRamp` (grey).
#pragma once

namespace kit {

constexpr int kDemoTeleportHotRamp = 6;
constexpr int kDemoTeleportCoolRamp = 0;

}  // namespace kit
