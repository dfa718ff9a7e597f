// Routes and the route search. STAND-IN: the pool set-up and scratch-route release that
// start-up and the exit handler call, until the route code is built.
#pragma once

void InitRoutePools(int routes, int chunks);
void FreeRoutePools();

class RouteSearch {
public:
    void FreeScratchRoute() {}
};
