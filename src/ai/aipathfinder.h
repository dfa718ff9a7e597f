// The sliced area route searches as the Imperium AI drives them: one search at a time, a
// slice a call, the search id 0 once it has ended; a route between two cells, a side's route
// away from a point, and an exploration whose stored routes are picked from afterwards. In
// the game it is the area pathfinder; a test puts a fake of its own in gAiPathfinder's place.
#pragma once
#include <cstdint>

class Route;

class AiPathfinder {
public:
    virtual ~AiPathfinder() = default;
    // Starts a search from the start cell to the goal cell into out: its id, or 0 when it
    // has ended already (out then holds the result, empty when it failed).
    virtual int FindRoute(uint8_t startX, uint8_t startZ, uint8_t goalX, uint8_t goalZ, Route* out,
                          float maxCost) = 0;
    // Runs the running search one slice further: its id, 0 once it has ended.
    virtual int ContinueRoute(int id, Route* out) = 0;
    // The running search's id, 0 when the pathfinder is free.
    virtual int GetSearchId() const = 0;
    // Gives the running search up: the pathfinder is free again.
    virtual void Release() = 0;
    // Starts a side's search from the start cell to a cell the distance away from the away
    // cell (in cells), the towers and Wraiths of the side's enemies costing dear (the skipped
    // citadel's tower, -1 none, not); a cost limit and a penalty limit below 0 are none. Its
    // id, or 0 when it has ended already; out's heuristic is below 1 when it got that far.
    virtual int FindRouteForSide(uint8_t startX, uint8_t startZ, uint8_t awayX, uint8_t awayZ, float distance,
                                 Route* out, int side, int skipCitadel, float maxCost, int32_t maxPenalty) = 0;
    // Starts an exploration from the cell: routes of the budget's length, stored for the picks.
    virtual int ExploreFrom(uint8_t x, uint8_t z, float budget, Route* out) = 0;
    // The index of the last stored route, -1 when none is stored.
    virtual int LastCandidate() const = 0;
    // A stored route heading away from the reference by more than the angle (2048 a turn)
    // copied into out: 1, or 0 when none does. Draws from the shared random table.
    virtual int PickRouteAwayFrom(Route& reference, Route* out, int minAngle) = 0;
    // A stored route at random, null when none is stored.
    virtual Route* PickRandomRoute() = 0;
};

// The game's: gAreaPathfinder.
AiPathfinder& GameAreaPathfinder();
// What the AI searches with; the game's unless a test has put its own here.
extern AiPathfinder* gAiPathfinder;
