// The sliced area route search as the Imperium AI drives it: one search at a time, a slice
// a call, the search id 0 once it has ended. In the game it is the area pathfinder; a test
// puts a fake of its own in gAiPathfinder's place.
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
};

// The game's: gAreaPathfinder.
AiPathfinder& GameAreaPathfinder();
// What the AI searches with; the game's unless a test has put its own here.
extern AiPathfinder* gAiPathfinder;
