// The AI's route searches on the game's area pathfinder.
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
};

AreaSearches sAreaSearches;

}  // namespace

AiPathfinder& GameAreaPathfinder() { return sAreaSearches; }

AiPathfinder* gAiPathfinder = &sAreaSearches;
