// The Imperium's planner: the map's citadel sites split by owner (the Imperium's, nobody's,
// another side's), and for the squads a target site with a route to it. Routes are traced
// with the sliced area pathfinder, one slice a call: Search and Step report 1 while there is
// more to do and 0 once they have finished, so that the AI's tasks call them once a visit.
// The candidates are sorted by distance less a bonus for pads; each is traced from the
// origin with the best cost so far as the limit, and the cheapest route wins.
#pragma once
#include <cstdint>

#include "world/maths/util3d.h"
#include "world/paths/route.h"

class CitadelSite;
class SaveStream;

// A candidate's traces: slices before the trace gives up.
constexpr int32_t kPlannerTraceSlices = 100;
// What an empty candidate scores, so that sorting puts it last; also "no route yet".
constexpr float kPlannerNoScore = 3.4028235e+38f;
// Results of a trace.
enum : int {
    kTraceFailed = 0,
    kTraceReached = 1,
    kTraceRunning = 2,
    kTracePathfinderBusy = 3,
};

class ImperiumPlanner {
public:
    // A search starts afresh; no arrays yet.
    ImperiumPlanner() = default;
    ~ImperiumPlanner();
    ImperiumPlanner(const ImperiumPlanner&) = delete;
    ImperiumPlanner& operator=(const ImperiumPlanner&) = delete;

    // The five per-site arrays for the level's site count, every entry empty.
    void Allocate();
    // The sites of the level's table by owner into the three site arrays, with their
    // totals. Unless forced, nothing before the next refresh tick (every 320 ticks).
    void Refresh(bool force);
    // Abandons a running search (releasing the pathfinder when it is the planner's); the
    // next Search or Step starts afresh.
    void Reset();
    // The search from one origin over the candidates the caller has filled: 1 while more
    // calls are needed, 0 when finished, *outTarget then the chosen site (null for none)
    // and outRoute its route, from the target to the origin.
    int Search(CitadelSite** outTarget, const Vec3& origin, Route* outRoute);
    // The same search from every own site with a tower in turn; afterwards m_nBestOrigin
    // names the own site (its index) from which the chosen route starts.
    int Step(CitadelSite** outTarget, Route* outRoute);
    void Save(SaveStream& stream) const;
    // Reads the record Save writes; 0 refuses the saved game (a site id, index or count
    // that does not fit the level, a damaged route or stream). The planner is then left
    // as it was.
    int Load(SaveStream& stream);

    // The site count the arrays were made for.
    int32_t SiteCount() const { return m_nSites; }

    int32_t m_bNewOrigin = 1;       // the next Search scores and sorts the candidates afresh
    int32_t m_bRestart = 1;         // the next Step restarts over the own sites
    int32_t m_nCandidate = 0;       // index into m_pCandidates being traced, -1 none
    int32_t m_nOrigin = 0;          // index into m_pOwnSites of the current origin, -1 none
    int32_t m_bTracing = 0;         // the current candidate's trace is under way
    int32_t m_nSearchId = 0;        // the pathfinder search of the trace, 0 none
    int32_t m_nTargetCellX = 0;     // area cell of the traced candidate's centre
    int32_t m_nTargetCellZ = 0;
    float m_fBestRawCost = 0.0f;    // path cost of the best route found
    float m_fBestCost = 0.0f;       // the same, less the pad bonus, times the failure factor
    int32_t m_nFailedTarget = -1;   // site id a squad last failed to take, -1 none
    int32_t m_nFailedCount = 0;     // failures in a row there
    int32_t m_nBestOrigin = 0;      // own site of the best route
    float m_fBestOriginCost = 0.0f; // the best raw cost when m_nBestOrigin was set
    int32_t m_nSlices = 0;          // slices spent on the current trace
    CitadelSite* m_pTraceTarget = nullptr;   // candidate of the running trace
    Route m_route;                  // the running trace's route
    CitadelSite** m_pFreeSites = nullptr;    // entry i: site i when nobody owns it
    CitadelSite** m_pOwnSites = nullptr;     // ... when the Imperium does
    CitadelSite** m_pEnemySites = nullptr;   // ... when another side does
    CitadelSite** m_pCandidates = nullptr;   // filled by the caller, reordered by the search
    int32_t m_nOwnTotal = 0;
    int32_t m_nFreeTotal = 0;
    int32_t m_nEnemyTotal = 0;
    float* m_pScores = nullptr;     // the score of each m_pCandidates entry
    int32_t m_nNextRefreshTick = 0;
    int32_t m_bSearching = 0;       // set by the tasks while their search runs

private:
    // Score of each candidate from the point: the octagonal distance to its centre less 3
    // for each pad beyond the tower, never below 0; an empty candidate scores last.
    void ScoreCandidates(const Vec3& point, CitadelSite* const* candidates, float* scores) const;
    // Candidates and scores together by ascending score, equal scores in their order.
    void SortCandidates();
    // One slice of the candidate's trace from the origin: kTraceFailed, kTraceReached (the
    // route ends within a cell of the origin), kTraceRunning or kTracePathfinderBusy.
    int TraceRouteTo(CitadelSite* site, const Vec3& origin, Route* route, float costLimit);
    // The first non-empty candidate after index i, -1 for none.
    int NextCandidate(int i) const;
    // The first own site after index i with its tower standing, -1 for none.
    int NextOrigin(int i) const;
    // Gives the pathfinder up when its running search is the trace's.
    void ReleaseTrace();
    void FreeArrays();

    int32_t m_nSites = 0;
};
