// The AI's route searches and picks on the game's area pathfinder.
#include "ai/aipathfinder.h"

#include "world/paths/areapath.h"

namespace {

class AreaSearches : public AiPathfinder {
public:
    int FindRoute(uint8_t startX, uint8_t startZ, uint8_t goalX, uint8_t goalZ, Route* out, float maxCost) override
    {
        return gAreaPathfinder.FindRoute(startX, startZ, goalX, goalZ, out, maxCost);
    }
    int ContinueRoute(int id, Route* out) override { return gAreaPathfinder.RunSearch(id, out); }
    int GetSearchId() const override { return gAreaPathfinder.GetSearchId(); }
    void Release() override { gAreaPathfinder.m_searchId = 0; }
    int FindRouteForSide(uint8_t startX, uint8_t startZ, uint8_t awayX, uint8_t awayZ, float distance, Route* out,
                         int side, int skipCitadel, float maxCost, int32_t maxPenalty) override
    {
        return gAreaPathfinder.FindEscapeRoute(startX, startZ, awayX, awayZ, distance, out, side, skipCitadel, maxCost,
                                               maxPenalty);
    }
    int ExploreFrom(uint8_t x, uint8_t z, float budget, Route* out) override
    {
        return gAreaPathfinder.ExploreFrom(x, z, budget, out);
    }
    int LastCandidate() const override { return gAreaPathfinder.m_lastCandidate; }
    int PickRouteAwayFrom(Route& reference, Route* out, int minAngle) override
    {
        return gAreaPathfinder.PickRouteAwayFrom(reference, out, minAngle);
    }
    Route* PickRandomRoute() override { return gAreaPathfinder.PickRandomRoute(); }
};

AreaSearches sAreaSearches;

}  // namespace

AiPathfinder& GameAreaPathfinder() { return sAreaSearches; }

AiPathfinder* gAiPathfinder = &sAreaSearches;
