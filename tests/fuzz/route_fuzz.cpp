// Fuzz target: saved routes. The input is a route record (Route::Save) followed by a search
// record (RouteSearch::Save); a route that loads is walked, copied, reversed and
// simplified, a search that loads has its open routes popped in order.
#include "fuzz/fuzz.h"

#include "world/paths/route.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStream in(data, size);
    Route route;
    if (route.Load(in.Stream())) {
        int cells = 0;
        for (RouteChunk* c = route.StartWalk(); c; c = c->NextCell())
            ++cells;
        FuzzCheck(cells == route.CellCount());
        Route copy;
        copy.CopyFrom(route);
        Route reversed;
        reversed.CopyReversed(copy);
        FuzzCheck(reversed.CellCount() == cells);
        route.Simplify(3.0f);
    }
    RouteSearch search(0, 0, 0.0f);
    if (search.Load(in.Stream(), 1000)) {
        int open = search.OpenCount();
        float last = -3.4e38f;
        while (search.OpenCount() > 0) {
            Route* r = search.PopHead();
            FuzzCheck(r->m_estimate >= last);
            last = r->m_estimate;
            --open;
            ReleaseRoute(r);
        }
        FuzzCheck(open == 0);
    }
    search.FreeScratchRoute();
    return 0;
}

void WriteFuzzSeeds(FuzzSeeds& seeds)
{
    Route route;
    for (int i = 0; i < 40; ++i)
        route.AppendCell(uint8_t(10 + i), uint8_t(20 + i / 3), i % 3 ? 1.0f : 1.41421f, i % 5);
    RouteSearch search(60, 70, 0.0f);
    search.Begin(60, 70, 0.0f, 0);
    for (int i = 0; i < 3; ++i) {
        Route* open = NewRoute(nullptr);
        open->AppendCell(uint8_t(5 + i), 9, 0.0f, 0);
        open->AppendCell(uint8_t(6 + i), 10, 1.41421f, 2);
        search.PushOpen(open);
    }
    seeds.AddRecord("route_then_search", [&](SaveStream& s) {
        route.Save(s);
        search.Save(s);
    });
    Route empty;
    RouteSearch escape(0, 0, 0.0f);
    escape.Begin(30, 30, 12.0f, 0);
    seeds.AddRecord("empty_route_then_escape", [&](SaveStream& s) {
        empty.Save(s);
        escape.Save(s);
    });
    search.FreeScratchRoute();
    escape.FreeScratchRoute();
}
