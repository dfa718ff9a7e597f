// The Imperium's planner: the split of the sites by owner, candidate scoring, the sliced
// route traces, the searches from one origin and from every own site, and the saved record.
#include "ai/planner.h"

#include "ai/aipathfinder.h"
#include "ai/exchangesort.h"
#include "ai/imperiumtasks.h"
#include "mission/map.h"
#include "mission/missionloop.h"
#include "platform/savestream.h"
#include "units/citadel.h"
#include "world/sides/player.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int32_t kRefreshTicks = 320;
// Marks "no trace target" in the saved record, where that id is written unsigned; the site arrays
// write -1 instead.
constexpr uint32_t kNoSiteId = 0xFFFFFFFFu;

// The area cell of a world coordinate (1024 units a cell); the pathfinder refuses a cell
// beyond its grid, so one beyond a byte is handed over as 255.
int AreaCell(float v) { return int(v) / 1024; }
uint8_t CellByte(int cell) { return cell >= 0 && cell <= 255 ? uint8_t(cell) : uint8_t(255); }

// The pads beyond the tower, three points of cost each.
float PadBonus(const CitadelSite& site) { return 3.0f * float(site.m_padCount - 1); }

int32_t SiteId(const CitadelSite* site) { return site ? site->m_id : -1; }

}  // namespace

ImperiumPlanner::~ImperiumPlanner() { FreeArrays(); }

// Frees the arrays only; the sites they point to are not the planner's. The pointers and the count
// are cleared too, so a second call does no harm and every loop over the sites runs zero times.
void ImperiumPlanner::FreeArrays()
{
    delete[] m_pFreeSites;
    delete[] m_pOwnSites;
    delete[] m_pEnemySites;
    delete[] m_pCandidates;
    delete[] m_pScores;
    m_pFreeSites = m_pOwnSites = m_pEnemySites = m_pCandidates = nullptr;
    m_pScores = nullptr;
    m_nSites = 0;
}

// May be called again for another level, since the old arrays go first. Without sites the arrays
// stay null and m_nSites stays 0, which Search and Step answer with 0. Load does not allocate, so
// this has to run before it.
void ImperiumPlanner::Allocate()
{
    FreeArrays();
    int sites = gCitadelSites ? gCitadelSiteCount : 0;
    if (sites <= 0)
        return;
    m_nSites = sites;
    m_pFreeSites = new CitadelSite*[sites]();
    m_pOwnSites = new CitadelSite*[sites]();
    m_pEnemySites = new CitadelSite*[sites]();
    m_pCandidates = new CitadelSite*[sites]();
    m_pScores = new float[sites]();
}

void ImperiumPlanner::Refresh(bool force)
{
    if (!force && m_nNextRefreshTick > gGameTick)
        return;
    // Added in 64 bits and capped, so a tick near INT32_MAX cannot overflow. Refreshed at tick
    // 1000, the next unforced refresh happens at 1320 itself, as only a later tick than the
    // current one holds it back.
    m_nNextRefreshTick = int32_t(std::min<int64_t>(int64_t(gGameTick) + kRefreshTicks, INT32_MAX));
    m_nOwnTotal = m_nFreeTotal = m_nEnemyTotal = 0;
    // The Imperium's planner: it runs in the Imperium's tick.
    const Player* imperium = gPlayers[kImperiumSlot];
    for (int i = 0; i < m_nSites; ++i) {
        CitadelSite* site = LevelSite(i);
        // All three entries are emptied first, so a site that changed hands leaves its old array
        // and index i is filled in at most one of them. The candidates are not touched here.
        m_pFreeSites[i] = m_pOwnSites[i] = m_pEnemySites[i] = nullptr;
        if (!site)
            continue;
        if (!site->m_owner) {
            m_pFreeSites[i] = site;
            ++m_nFreeTotal;
        } else if (site->m_owner == imperium) {
            m_pOwnSites[i] = site;
            ++m_nOwnTotal;
        } else {
            m_pEnemySites[i] = site;
            ++m_nEnemyTotal;
        }
    }
}

void ImperiumPlanner::ReleaseTrace()
{
    // Another user's search may be the one running; comparing the ids keeps the planner from
    // ending it.
    if (m_nSearchId == gAiPathfinder->GetSearchId())
        gAiPathfinder->Release();
}

void ImperiumPlanner::Reset()
{
    // The release compares m_nSearchId with the pathfinder's id, so it must come before the id is
    // cleared. The two flags make the next call rebuild the rest of the search state; the failed
    // target and its count are kept.
    if (m_nSearchId != 0) {
        ReleaseTrace();
        m_nSearchId = 0;
    }
    m_bRestart = m_bNewOrigin = 1;
    m_bSearching = 0;
}

void ImperiumPlanner::ScoreCandidates(const Vec3& point, CitadelSite* const* candidates, float* scores) const
{
    for (int i = 0; i < m_nSites; ++i) {
        const CitadelSite* site = candidates[i];
        if (!site) {
            scores[i] = kPlannerNoScore;
            continue;
        }
        Vec3 middle = ClaimMiddle(*site);
        float score = ApproxDistance(point.x, point.z, middle.x, middle.z) - PadBonus(*site);
        // At distance 5000 with four pads the score is 5000 - 9 = 4991; at distance 4 it would be
        // -5 and becomes 0.
        scores[i] = score < 0.0f ? 0.0f : score;
    }
}

void ImperiumPlanner::SortCandidates()
{
    // The sort works on indices, and each swap moves score and candidate together, so that
    // m_pScores[k] keeps belonging to m_pCandidates[k].
    ExchangeSort(
        m_nSites, [this](int a, int b) { return m_pScores[a] > m_pScores[b]; },
        [this](int a, int b) {
            std::swap(m_pScores[a], m_pScores[b]);
            std::swap(m_pCandidates[a], m_pCandidates[b]);
        });
}

int ImperiumPlanner::NextCandidate(int i) const
{
    // Passing -1 starts at the first entry. Gaps are skipped, so the caller may empty entries
    // while a search runs.
    for (int k = i + 1; k < m_nSites; ++k)
        if (m_pCandidates[k])
            return k;
    return -1;
}

int ImperiumPlanner::NextOrigin(int i) const
{
    for (int k = i + 1; k < m_nSites; ++k)
        if (HasTower(m_pOwnSites[k]))
            return k;
    return -1;
}

// The route is searched from the site toward the origin, so its last cell is the origin's end. A
// change of site starts a new trace and the same site continues the old one, with m_pTraceTarget
// telling them apart. The cost limit counts only at the start.
int ImperiumPlanner::TraceRouteTo(CitadelSite* site, const Vec3& origin, Route* route, float costLimit)
{
    AiPathfinder& pathfinder = *gAiPathfinder;
    const int originX = AreaCell(origin.x), originZ = AreaCell(origin.z);
    if (site != m_pTraceTarget) {
        // Leaves m_pTraceTarget as it was, so the next call for this site tries to start again
        // instead of continuing a search that never began.
        if (pathfinder.GetSearchId() != 0)
            return kTracePathfinderBusy;
        m_pTraceTarget = site;
        route->Clear();
        Vec3 middle = ClaimMiddle(*site);
        m_nTargetCellX = AreaCell(middle.x);
        m_nTargetCellZ = AreaCell(middle.z);
        m_nSearchId = pathfinder.FindRoute(CellByte(m_nTargetCellX), CellByte(m_nTargetCellZ), CellByte(originX),
                                           CellByte(originZ), route, costLimit);
        m_nSlices = 0;
    } else {
        // The starting call sets the count to 0, so 99 continuations are allowed and the hundredth
        // gives the trace up as failed.
        if (++m_nSlices >= kPlannerTraceSlices) {
            ReleaseTrace();
            m_nSearchId = 0;
            route->Clear();
            return kTraceFailed;
        }
        m_nSearchId = pathfinder.ContinueRoute(m_nSearchId, route);
    }
    // An id other than 0 means that the pathfinder needs more calls; with 0 it is done, and the
    // route alone tells whether it succeeded.
    if (m_nSearchId != 0)
        return kTraceRunning;
    if (route->IsEmpty())
        return kTraceFailed;
    uint8_t lastX, lastZ;
    route->LastCell(&lastX, &lastZ);
    // A route that stops short counts as failed. With the origin in cell (10, 20), an end at (11,
    // 19) is accepted and one at (12, 20) is not.
    const int dx = lastX - originX, dz = lastZ - originZ;
    return dx >= -1 && dx <= 1 && dz >= -1 && dz <= 1 ? kTraceReached : kTraceFailed;
}

// The best result so far lives in *outTarget and *outRoute between calls, so the caller must pass
// the same two, unchanged, until 0 is returned. The call after that starts a new search and clears
// them.
int ImperiumPlanner::Search(CitadelSite** outTarget, const Vec3& origin, Route* outRoute)
{
    if (m_nSites <= 0) {
        *outTarget = nullptr;
        return 0;
    }
    if (m_bNewOrigin) {
        ScoreCandidates(origin, m_pCandidates, m_pScores);
        SortCandidates();
        outRoute->Clear();
        m_route.Clear();
        *outTarget = nullptr;
        // The largest float serves as the first cost limit, so until a route has been found no
        // real cost is above it.
        m_fBestRawCost = m_fBestCost = kPlannerNoScore;
        m_nCandidate = NextCandidate(-1);
        m_bTracing = m_bNewOrigin = 0;
        m_pTraceTarget = nullptr;
        m_nSearchId = 0;
    }
    // No candidate to trace (none given, or the caller emptied the one in turn): the search
    // has finished with what it found.
    if (m_nCandidate < 0 || m_nCandidate >= m_nSites || !m_pCandidates[m_nCandidate]) {
        // From -1 the scan begins again at the first entry; an index outside the array gives -1
        // and ends the search.
        int next = m_nCandidate >= -1 && m_nCandidate < m_nSites ? NextCandidate(m_nCandidate) : -1;
        if (next < 0) {
            m_bNewOrigin = 1;
            return 0;
        }
        m_nCandidate = next;
        m_bTracing = 0;
    }
    CitadelSite* candidate = m_pCandidates[m_nCandidate];
    // The best adjusted cost is the limit, so it tightens with each better route and later traces
    // can be cut short.
    const int result = TraceRouteTo(candidate, origin, &m_route, m_fBestCost);
    // The trace has not begun while the pathfinder is busy, so m_bTracing stays 0 and the same
    // candidate is tried on the next call.
    if (!m_bTracing && result == kTracePathfinderBusy)
        return 1;
    m_bTracing = 1;
    if (result == kTraceRunning || result == kTracePathfinderBusy)
        return 1;
    if (result == kTraceReached) {
        const float raw = float(m_route.m_penalty) + m_route.m_cost;
        // A raw cost of 120 for a site with three pads becomes 120 - 6 = 114.
        float cost = raw - PadBonus(*candidate);
        if (cost < 0.0f)
            cost = 0.0f;
        // Makes the site where squads keep failing less attractive: a cost of 114 becomes 456
        // after one failure and 912 after two.
        if (candidate->m_id == m_nFailedTarget)
            cost = cost * 4.0f * float(m_nFailedCount);
        // The first route that arrives is taken whatever it costs; after that only a strictly
        // lower cost wins, so a tie keeps the earlier candidate. The route is copied because
        // m_route is reused for the next trace.
        if (!*outTarget || cost < m_fBestCost) {
            outRoute->CopyFrom(m_route);
            m_fBestRawCost = raw;
            m_fBestCost = cost;
            *outTarget = candidate;
        }
    }
    m_nCandidate = NextCandidate(m_nCandidate);
    if (m_nCandidate < 0) {
        m_bNewOrigin = 1;
        return 0;
    }
    m_bTracing = 0;
    return 1;
}

// Runs Search once for each origin and carries the best target, route and costs from one to the
// next, so a later origin has to beat the earlier ones. Once 0 is returned the caller must take
// the result before calling again, as the restart clears it.
int ImperiumPlanner::Step(CitadelSite** outTarget, Route* outRoute)
{
    if (m_bRestart) {
        *outTarget = nullptr;
        m_fBestRawCost = m_fBestCost = m_fBestOriginCost = kPlannerNoScore;
        m_nBestOrigin = m_nOrigin = m_nCandidate = 0;
        m_pTraceTarget = nullptr;
        // m_bNewOrigin is cleared because Step scores and sorts for itself; left set, Search would
        // wipe the best result.
        m_nSearchId = m_bNewOrigin = m_bRestart = m_bTracing = 0;
        m_route.Clear();
        outRoute->Clear();
        m_nOrigin = m_nOwnTotal == 0 ? -1 : NextOrigin(-1);
        if (m_nOrigin < 0) {
            // The next call restarts: no origin index is left behind to be read.
            m_nOrigin = -1;
            m_bRestart = 1;
            return 0;
        }
        ScoreCandidates(ClaimMiddle(*m_pOwnSites[m_nOrigin]), m_pCandidates, m_pScores);
        SortCandidates();
        if (NextCandidate(-1) < 0) {
            m_bRestart = 1;
            return 0;
        }
    }
    if (m_nOrigin < 0 || m_nOrigin >= m_nSites) {
        m_bRestart = 1;
        return 0;
    }
    CitadelSite* origin = m_pOwnSites[m_nOrigin];
    // The site may have been lost since the last call, as Refresh empties the entry. Its trace is
    // given up and the next origin takes its turn.
    if (!origin) {
        ReleaseTrace();
    } else if (Search(outTarget, ClaimMiddle(*origin), outRoute) == 1) {
        return 1;
    }
    // The origin has finished: it becomes the best origin when the best route improved.
    if (m_fBestOriginCost > m_fBestRawCost) {
        m_fBestOriginCost = m_fBestRawCost;
        m_nBestOrigin = m_nOrigin;
    }
    m_nOrigin = NextOrigin(m_nOrigin);
    if (m_nOrigin < 0) {
        m_bRestart = 1;
        return 0;
    }
    ScoreCandidates(ClaimMiddle(*m_pOwnSites[m_nOrigin]), m_pCandidates, m_pScores);
    m_nCandidate = 0;
    // Search sets m_bNewOrigin when it finishes; clearing it here keeps the best costs and target
    // for the next origin.
    m_bTracing = m_bNewOrigin = 0;
    // The next origin may begin with the site traced last; without this, TraceRouteTo would take
    // it for a continuation of the old trace.
    m_pTraceTarget = nullptr;
    m_nSearchId = 0;
    return 1;
}

// Load reads the fields in exactly this order. The site count is not written, so the record fits
// only a planner allocated for the same number of sites.
void ImperiumPlanner::Save(SaveStream& stream) const
{
    stream.WriteInt(m_bNewOrigin).WriteInt(m_bRestart).WriteInt(m_nCandidate).WriteInt(m_nOrigin);
    stream.WriteInt(m_bTracing).WriteInt(m_nSearchId).WriteInt(m_nTargetCellX).WriteInt(m_nTargetCellZ);
    stream.WriteFloat(m_fBestRawCost).WriteFloat(m_fBestCost);
    stream.WriteInt(m_nFailedTarget).WriteInt(m_nFailedCount).WriteInt(m_nBestOrigin);
    stream.WriteFloat(m_fBestOriginCost);
    stream.WriteInt(m_nSlices);
    stream.WriteUnsigned(m_pTraceTarget ? uint32_t(m_pTraceTarget->m_id) : kNoSiteId);
    m_route.Save(stream);
    for (int i = 0; i < m_nSites; ++i)
        stream.WriteInt(SiteId(m_pFreeSites[i]))
            .WriteInt(SiteId(m_pOwnSites[i]))
            .WriteInt(SiteId(m_pEnemySites[i]))
            .WriteInt(SiteId(m_pCandidates[i]));
    stream.WriteInt(m_nOwnTotal).WriteInt(m_nFreeTotal).WriteInt(m_nEnemyTotal);
    if (m_nSites > 0)
        stream.WriteFloats(m_pScores, size_t(m_nSites));
    stream.WriteInt(m_nNextRefreshTick).WriteInt(m_bSearching);
}

// Everything is read into locals and checked before the first member changes, which is what leaves
// the planner intact on a refusal.
int ImperiumPlanner::Load(SaveStream& stream)
{
    const int n = m_nSites;
    auto isFlag = [](int32_t v) { return v == 0 || v == 1; };
    auto isIndex = [n](int32_t v) { return v >= -1 && v < n; };
    // The three cursors start at 0, which a level without sites keeps (every use checks them
    // against the site count).
    auto isCursor = [&](int32_t v) { return isIndex(v) || v == 0; };
    // A site of the level by its saved id: -1 none, else an id of the table (0 refuses).
    auto siteById = [n](int32_t id, CitadelSite** out) {
        *out = nullptr;
        if (id == -1)
            return true;
        *out = id >= 0 && id < n ? LevelSite(id) : nullptr;
        return *out != nullptr;
    };

    int32_t flags[2] = {}, candidate = 0, origin = 0, tracing = 0, searchId = 0, cellX = 0, cellZ = 0;
    float bestRaw = 0.0f, best = 0.0f, bestOriginCost = 0.0f;
    int32_t failedTarget = 0, failedCount = 0, bestOrigin = 0, slices = 0;
    uint32_t traceId = 0;
    stream.ReadInt(&flags[0]).ReadInt(&flags[1]).ReadInt(&candidate).ReadInt(&origin);
    stream.ReadInt(&tracing).ReadInt(&searchId).ReadInt(&cellX).ReadInt(&cellZ);
    stream.ReadFloat(&bestRaw).ReadFloat(&best);
    stream.ReadInt(&failedTarget).ReadInt(&failedCount).ReadInt(&bestOrigin);
    stream.ReadFloat(&bestOriginCost);
    stream.ReadInt(&slices);
    stream.ReadUnsigned(&traceId);
    if (stream.Failed() || !isFlag(flags[0]) || !isFlag(flags[1]) || !isFlag(tracing) || !isCursor(candidate) ||
        !isCursor(origin) || !isCursor(bestOrigin) || !isIndex(failedTarget) || failedCount < 0 || searchId < 0 ||
        slices < 0 || slices > kPlannerTraceSlices)
        return 0;
    CitadelSite* traceTarget = nullptr;
    // An id above INT32_MAX cannot be a site's; it is passed as -2, which siteById refuses,
    // whereas -1 would be accepted as none.
    if (traceId != kNoSiteId && !siteById(traceId <= uint32_t(INT32_MAX) ? int32_t(traceId) : -2, &traceTarget))
        return 0;
    Route route;
    if (!route.Load(stream))
        return 0;

    // Entry i of the three owner arrays can only hold site i; a candidate any site.
    struct Entries {
        CitadelSite* site[4];
    };
    Entries* entries = n > 0 ? new Entries[n]() : nullptr;
    int totals[3] = {};
    bool ok = true;
    for (int i = 0; ok && i < n; ++i) {
        for (int a = 0; ok && a < 4; ++a) {
            int32_t id = -1;
            stream.ReadInt(&id);
            // In record 5 the free, own and enemy ids must each be -1 or 5, while the candidate
            // may be any site, since sorting moves candidates about.
            ok = !stream.Failed() && siteById(id, &entries[i].site[a]) && (a == 3 || id == -1 || id == i);
            if (ok && a < 3 && entries[i].site[a])
                ++totals[a];
        }
    }
    int32_t own = 0, free = 0, enemy = 0, nextRefresh = 0, searching = 0;
    float* scores = n > 0 ? new float[n]() : nullptr;
    if (ok) {
        stream.ReadInt(&own).ReadInt(&free).ReadInt(&enemy);
        if (n > 0 && stream.ReadFloats(scores, size_t(n)) != size_t(n))
            ok = false;
        stream.ReadInt(&nextRefresh).ReadInt(&searching);
        // The totals were counted in array order (free, own, enemy) but are stored as own, free,
        // enemy, hence the crossed indices.
        ok = ok && !stream.Failed() && free == totals[0] && own == totals[1] && enemy == totals[2] &&
             isFlag(searching);
    }
    if (!ok) {
        delete[] entries;
        delete[] scores;
        return 0;
    }

    // No check follows from here on, so the members are replaced as a whole.
    m_bNewOrigin = flags[0];
    m_bRestart = flags[1];
    m_nCandidate = candidate;
    m_nOrigin = origin;
    m_bTracing = tracing;
    m_nSearchId = searchId;
    m_nTargetCellX = cellX;
    m_nTargetCellZ = cellZ;
    m_fBestRawCost = bestRaw;
    m_fBestCost = best;
    m_nFailedTarget = failedTarget;
    m_nFailedCount = failedCount;
    m_nBestOrigin = bestOrigin;
    m_fBestOriginCost = bestOriginCost;
    m_nSlices = slices;
    m_pTraceTarget = traceTarget;
    m_route.CopyFrom(route);
    for (int i = 0; i < n; ++i) {
        m_pFreeSites[i] = entries[i].site[0];
        m_pOwnSites[i] = entries[i].site[1];
        m_pEnemySites[i] = entries[i].site[2];
        m_pCandidates[i] = entries[i].site[3];
        m_pScores[i] = scores[i];
    }
    m_nOwnTotal = own;
    m_nFreeTotal = free;
    m_nEnemyTotal = enemy;
    m_nNextRefreshTick = nextRefresh;
    m_bSearching = searching;
    delete[] entries;
    delete[] scores;
    return 1;
}
