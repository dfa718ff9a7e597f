// The pathfinders give the same searches as the whole-route implementation they replaced:
// for seeded start and goal cells on three generated terrains, every call's result, every
// slice's operations, the saved records along the way, the result route, the candidates and
// the best route are the same; a search saved part way and loaded again finishes the same.
// The earlier implementation is kept below as the reference.
#include "mission/map.h"
#include "units/citadel.h"
#include "world/areapath.h"
#include "world/imperiumplayer.h"
#include "world/localpath.h"
#include "world/util3d.h"

#include "pathsupport.h"
#include "pathterrain.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// ---- the reference: open routes as whole routes in an ordered list ----

float RefDistance(int x1, int z1, int x2, int z2)
{
    int dx = x1 - x2;
    int dz = z1 - z2;
    return sqrtf(float(dx * dx + dz * dz));
}

class RefSearch {
public:
    Route* m_openHead = nullptr;
    Route* m_openTail = nullptr;
    uint8_t m_goalX = 0;
    uint8_t m_goalZ = 0;
    int32_t m_searchTag = 0;
    float m_fleeDistance = 0.0f;
    float m_budget = -1.0f;
    Route* m_best = nullptr;

    virtual ~RefSearch()
    {
        ReleaseOpen();
        delete m_best;
    }
    virtual Route* PushOpen(Route* route)
    {
        route->m_heuristic = Heuristic(*route);
        route->m_estimate = route->m_heuristic + route->m_cost + float(route->m_penalty);
        float e = route->m_estimate;
        if (!m_openHead) {
            route->m_next = nullptr;
            route->m_prev = nullptr;
            m_openHead = route;
            m_openTail = route;
        } else if (e < m_openHead->m_estimate) {
            route->m_prev = nullptr;
            route->m_next = m_openHead;
            m_openHead->m_prev = route;
            m_openHead = route;
        } else if (m_openTail->m_estimate < e) {
            route->m_next = nullptr;
            route->m_prev = m_openTail;
            m_openTail->m_next = route;
            m_openTail = route;
        } else if (e - m_openHead->m_estimate < m_openTail->m_estimate - e) {
            Route* at = m_openHead->m_next;
            while (at && at->m_estimate < e)
                at = at->m_next;
            if (at) {
                route->m_next = at;
                route->m_prev = at->m_prev;
                at->m_prev->m_next = route;
                at->m_prev = route;
            } else {
                route->m_next = nullptr;
                route->m_prev = m_openTail;
                m_openTail->m_next = route;
                m_openTail = route;
            }
        } else {
            Route* at = m_openTail->m_prev;
            while (at && at->m_estimate > e)
                at = at->m_prev;
            if (!at)
                at = m_openTail;
            route->m_prev = at;
            route->m_next = at->m_next;
            if (at->m_next)
                at->m_next->m_prev = route;
            else
                m_openTail = route;
            at->m_next = route;
        }
        if (m_best->IsEmpty() || route->m_heuristic < m_best->m_heuristic ||
            (route->m_heuristic == m_best->m_heuristic &&
             float(route->m_penalty) + route->m_cost < float(m_best->m_penalty) + m_best->m_cost))
            m_best->CopyFrom(*route);
        return route;
    }
    virtual void Begin(uint8_t goalX, uint8_t goalZ, float value, int mode)
    {
        m_goalX = goalX;
        m_goalZ = goalZ;
        m_searchTag = 0;
        if (mode == 0) {
            m_fleeDistance = value;
            m_budget = -1.0f;
        } else {
            m_fleeDistance = -1.0f;
            m_budget = value;
        }
        ReleaseOpen();
        if (!m_best)
            m_best = NewRoute(nullptr);
        m_best->Clear();
    }
    Route* PopHead()
    {
        Route* route = m_openHead;
        m_openHead = route->m_next;
        if (m_openHead)
            m_openHead->m_prev = nullptr;
        else
            m_openTail = nullptr;
        route->m_next = nullptr;
        route->m_prev = nullptr;
        return route;
    }
    int RemoveIfWorse(Route* existing, float newTotal, int32_t newPenalty)
    {
        if (!existing)
            return 0;
        if (float(existing->m_penalty) + existing->m_cost - newTotal - float(newPenalty) <= 0.000001f)
            return 1;
        if (existing->m_prev)
            existing->m_prev->m_next = existing->m_next;
        else
            m_openHead = existing->m_next;
        if (existing->m_next)
            existing->m_next->m_prev = existing->m_prev;
        else
            m_openTail = existing->m_prev;
        existing->m_next = nullptr;
        existing->m_prev = nullptr;
        ReleaseRoute(existing);
        return 0;
    }
    float Heuristic(const Route& route) const
    {
        uint8_t lx, lz;
        route.LastCell(&lx, &lz);
        float d = RefDistance(lx, lz, m_goalX, m_goalZ);
        if (m_fleeDistance > 0.0f) {
            float h = m_fleeDistance - d;
            uint8_t fx, fz;
            route.FirstCell(&fx, &fz);
            int ex = fx - lx;
            int ez = fz - lz;
            if (ex * ex + ez * ez < 64)
                h += 8.0f - RefDistance(fx, fz, lx, lz);
            return h;
        }
        if (m_budget > 0.0f)
            return m_budget - route.m_cost;
        return d;
    }
    void Save(SaveStream& stream) const
    {
        stream.WriteByte(m_goalX).WriteByte(m_goalZ).WriteInt(m_searchTag);
        stream.WriteFloat(m_fleeDistance).WriteFloat(m_budget);
        m_best->Save(stream);
        int open = 0;
        for (const Route* r = m_openHead; r; r = r->m_next)
            ++open;
        stream.WriteInt(open);
        for (const Route* r = m_openHead; r; r = r->m_next)
            r->Save(stream);
    }
    int Load(SaveStream& stream, int maxOpen)
    {
        Begin(0, 0, 0.0f, 0);
        stream.ReadByte(&m_goalX).ReadByte(&m_goalZ).ReadInt(&m_searchTag);
        stream.ReadFloat(&m_fleeDistance).ReadFloat(&m_budget);
        int32_t open = 0;
        if (!m_best->Load(stream) || stream.ReadInt(&open).Failed() || open < 0 || open > maxOpen) {
            Begin(0, 0, 0.0f, 0);
            return 0;
        }
        for (int i = 0; i < open; ++i) {
            Route* route = NewRoute(nullptr);
            if (!route->Load(stream) || route->IsEmpty()) {
                ReleaseRoute(route);
                Begin(0, 0, 0.0f, 0);
                return 0;
            }
            PushOpen(route);
        }
        return 1;
    }
    void ReleaseOpen()
    {
        while (m_openHead) {
            Route* route = m_openHead;
            m_openHead = route->m_next;
            route->m_next = nullptr;
            route->m_prev = nullptr;
            ReleaseRoute(route);
        }
        m_openTail = nullptr;
    }
};

class RefAreaSearch : public RefSearch {
public:
    Route* m_table[kAreaGrid * kAreaGrid] = {};
    Route* PushOpen(Route* route) override
    {
        uint8_t x, z;
        route->LastCell(&x, &z);
        SetEntry(x, z, route);
        return RefSearch::PushOpen(route);
    }
    void Begin(uint8_t goalX, uint8_t goalZ, float value, int mode) override
    {
        RefSearch::Begin(goalX, goalZ, value, mode);
        for (Route*& entry : m_table)
            entry = nullptr;
    }
    Route* Entry(int x, int z) const
    {
        return x >= 0 && x < kAreaGrid && z >= 0 && z < kAreaGrid ? m_table[x * kAreaGrid + z] : nullptr;
    }
    void SetEntry(int x, int z, Route* route)
    {
        if (x >= 0 && x < kAreaGrid && z >= 0 && z < kAreaGrid)
            m_table[x * kAreaGrid + z] = route;
    }
};

float RefTotal(const Route& route)
{
    return float(route.m_penalty) + route.m_cost;
}

// The area pathfinder over the base grid of gAreaPathfinder.
class RefArea {
public:
    uint8_t m_workingGrid[kAreaGridBytes] = {};
    uint8_t m_penaltyMap[kPenaltyMapSize * kPenaltyMapSize] = {};
    int32_t m_searchCounter = 1;
    int32_t m_searchId = 0;
    float m_costBound = FLT_MAX;
    int32_t m_penaltyBound = INT_MAX;
    RefAreaSearch m_search;
    float m_candidateWindow = 4.0f;
    int32_t m_lastCandidate = -1;
    int32_t m_candidateThreshold = 15;
    Route* m_candidates[kMaxCandidates] = {};
    int32_t m_sliceOps = 0;

    ~RefArea() { ReleaseCandidates(); }
    void Reset()
    {
        m_searchCounter = 1;
        m_searchId = 0;
        m_candidateWindow = 4.0f;
        m_costBound = FLT_MAX;
        m_penaltyBound = INT_MAX;
        m_candidateThreshold = 15;
        ReleaseCandidates();
        m_search.Begin(0, 0, 0.0f, 0);
        memset(m_workingGrid, 0, sizeof m_workingGrid);
    }
    void ReleaseCandidates()
    {
        for (int i = m_lastCandidate; i >= 0; --i) {
            if (m_candidates[i])
                ReleaseRoute(m_candidates[i]);
            m_candidates[i] = nullptr;
        }
        m_lastCandidate = -1;
    }
    bool IsClosed(int x, int z) const { return (m_workingGrid[z * 16 + (x >> 3)] >> (x & 7)) & 1; }
    void Close(int x, int z) { m_workingGrid[z * 16 + (x >> 3)] |= uint8_t(1 << (x & 7)); }
    int PenaltyAt(int x, int z) const { return m_penaltyMap[(z >> 1) * kPenaltyMapSize + (x >> 1)]; }
    int CanStep(int x, int z, int dx, int dz) const
    {
        int nx = x + dx;
        int nz = z + dz;
        if (nx < 0 || nx >= kAreaGrid || nz < 0 || nz >= kAreaGrid || IsClosed(nx, nz))
            return 0;
        if (dx != 0 && dz != 0 && (IsClosed(nx, z) || IsClosed(x, nz)))
            return 0;
        return 1;
    }
    int IsCandidateEnd(const Route& route) const
    {
        if (!(route.m_heuristic < 1.0f))
            return 0;
        if (m_search.m_fleeDistance <= 8.0f)
            return 1;
        uint8_t fx, fz, lx, lz;
        route.FirstCell(&fx, &fz);
        route.LastCell(&lx, &lz);
        int dx = fx - lx;
        int dz = fz - lz;
        return dx * dx + dz * dz > 64 ? 1 : 0;
    }
    int AddCandidate(Route* route)
    {
        if (m_lastCandidate + 1 < kMaxCandidates) {
            m_candidates[++m_lastCandidate] = route;
            uint8_t x, z;
            route->LastCell(&x, &z);
            m_search.SetEntry(x, z, nullptr);
            return 0;
        }
        ReleaseRoute(route);
        return 1;
    }
    int FailRoute(Route* out)
    {
        out->Clear();
        out->m_heuristic = m_costBound + 1.0f;
        m_searchId = 0;
        return 0;
    }
    void StartSearch()
    {
        memcpy(m_workingGrid, gAreaPathfinder.m_baseGrid, sizeof m_workingGrid);
        ++m_searchCounter;
        m_searchId = m_searchCounter;
    }
    void PushStart(uint8_t x, uint8_t z)
    {
        Route* start = NewRoute(nullptr);
        start->AppendCell(x, z, 0.0f, 0);
        m_search.PushOpen(start);
    }
    int FindRoute(uint8_t sx, uint8_t sz, uint8_t gx, uint8_t gz, Route* out, float maxCost)
    {
        memset(m_penaltyMap, 0, sizeof m_penaltyMap);
        m_candidateThreshold = 0;
        m_costBound = maxCost < 0.0f ? FLT_MAX : maxCost;
        m_penaltyBound = INT_MAX;
        if (sx >= kAreaGrid || sz >= kAreaGrid || gx >= kAreaGrid || gz >= kAreaGrid)
            return FailRoute(out);
        int dx = sx - gx;
        int dz = sz - gz;
        if (float(dx * dx + dz * dz) > m_costBound * m_costBound)
            return FailRoute(out);
        StartSearch();
        m_search.Begin(gx, gz, 0.0f, 0);
        ReleaseCandidates();
        PushStart(sx, sz);
        if (sx == gx && sz == gz) {
            out->CopyFrom(*m_search.m_openHead);
            m_searchId = 0;
            return 0;
        }
        return RunSearch(m_searchId, out);
    }
    int ExploreFrom(uint8_t sx, uint8_t sz, float budget, Route* out)
    {
        memset(m_penaltyMap, 0, sizeof m_penaltyMap);
        if (sx >= kAreaGrid || sz >= kAreaGrid) {
            m_costBound = FLT_MAX;
            return FailRoute(out);
        }
        StartSearch();
        m_search.Begin(sx, sz, budget, 1);
        ReleaseCandidates();
        m_costBound = FLT_MAX;
        m_penaltyBound = INT_MAX;
        m_candidateThreshold = 15;
        PushStart(sx, sz);
        if (budget < 1.0f) {
            out->CopyFrom(*m_search.m_openHead);
            m_searchId = 0;
            return 0;
        }
        return RunSearch(m_searchId, out);
    }
    // The penalty map comes from the game's own threat marking.
    int FindEscapeRoute(uint8_t sx, uint8_t sz, uint8_t fx, uint8_t fz, float flee, Route* out, int side,
                        int skipCitadel, float maxCost, int32_t maxPenalty)
    {
        gAreaPathfinder.MarkThreats(side, skipCitadel);
        memcpy(m_penaltyMap, gAreaPathfinder.m_penaltyMap, sizeof m_penaltyMap);
        if (sx >= kAreaGrid || sz >= kAreaGrid) {
            m_costBound = maxCost < 0.0f ? FLT_MAX : maxCost;
            return FailRoute(out);
        }
        StartSearch();
        m_search.Begin(fx, fz, flee, 0);
        ReleaseCandidates();
        m_costBound = maxCost < 0.0f ? FLT_MAX : maxCost;
        m_penaltyBound = maxPenalty < 0 ? INT_MAX : maxPenalty;
        m_candidateThreshold = 15;
        PushStart(sx, sz);
        if (flee < 1.0f) {
            out->CopyFrom(*m_search.m_openHead);
            m_searchId = 0;
            return 0;
        }
        return RunSearch(m_searchId, out);
    }
    int RunSearch(int, Route* out)
    {
        int count = 0;
        bool finished = false;
        bool givenUp = false;
        while (count < kSearchOpsPerSlice && !finished && !givenUp && m_search.m_openHead) {
            ++count;
            Route* r = m_search.PopHead();
            if (r->m_cost >= m_costBound) {
                givenUp = true;
                ReleaseRoute(r);
                break;
            }
            uint8_t x, z;
            r->LastCell(&x, &z);
            if (r->m_penalty >= m_penaltyBound) {
                ReleaseRoute(r);
                m_search.SetEntry(x, z, nullptr);
                continue;
            }
            if (m_lastCandidate >= 0 && m_lastCandidate > m_candidateThreshold &&
                RefTotal(*r) - RefTotal(*m_candidates[0]) >= m_candidateWindow) {
                m_search.SetEntry(x, z, nullptr);
                ReleaseRoute(r);
                finished = true;
            } else if (IsCandidateEnd(*r)) {
                if (AddCandidate(r))
                    finished = true;
                else
                    continue;
            }
            if (finished) {
                Close(x, z);
                break;
            }
            Close(x, z);
            for (const SearchStep& step : kSearchSteps) {
                if (!CanStep(x, z, step.dx, step.dz))
                    continue;
                int nx = x + step.dx;
                int nz = z + step.dz;
                float newTotal = RefTotal(*r) + step.cost;
                int p = PenaltyAt(nx, nz);
                if (m_search.RemoveIfWorse(m_search.Entry(nx, nz), newTotal, p) == 0) {
                    ++count;
                    Route* next = NewRoute(r);
                    next->AppendCell(uint8_t(nx), uint8_t(nz), step.cost, p);
                    m_search.PushOpen(next);
                }
            }
            m_search.SetEntry(x, z, nullptr);
            ReleaseRoute(r);
        }
        m_sliceOps = count;
        if (givenUp)
            return FailRoute(out);
        if (!finished && m_search.m_openHead)
            return m_searchId;
        m_searchId = 0;
        if (m_lastCandidate < 0) {
            out->CopyFrom(*m_search.m_best);
        } else {
            int k = int(float(m_lastCandidate) * DrawRandom());
            out->CopyFrom(*m_candidates[k]);
        }
        return 0;
    }
    void Save(SaveStream& stream) const
    {
        stream.WriteInt(m_searchCounter).WriteInt(m_searchId).WriteFloat(m_costBound);
        stream.WriteInt(m_penaltyBound).WriteFloat(m_candidateWindow);
        if (m_searchId == 0)
            return;
        m_search.Save(stream);
        stream.WriteBytes(m_workingGrid, sizeof m_workingGrid);
        stream.WriteBytes(m_penaltyMap, sizeof m_penaltyMap);
        stream.WriteInt(m_lastCandidate).WriteInt(m_candidateThreshold);
        for (int i = 0; i <= m_lastCandidate; ++i)
            m_candidates[i]->Save(stream);
    }
    int Load(SaveStream& stream)
    {
        Reset();
        stream.ReadInt(&m_searchCounter).ReadInt(&m_searchId).ReadFloat(&m_costBound);
        stream.ReadInt(&m_penaltyBound).ReadFloat(&m_candidateWindow);
        if (stream.Failed() || m_searchId == 0)
            return !stream.Failed();
        bool ok = m_search.Load(stream, kAreaGrid * kAreaGrid);
        int32_t last = -1;
        if (ok) {
            stream.ReadBytes(m_workingGrid, sizeof m_workingGrid);
            stream.ReadBytes(m_penaltyMap, sizeof m_penaltyMap);
            stream.ReadInt(&last).ReadInt(&m_candidateThreshold);
            ok = !stream.Failed() && last >= -1 && last < kMaxCandidates;
        }
        for (int i = 0; ok && i <= last; ++i) {
            Route* route = NewRoute(nullptr);
            m_candidates[i] = route;
            m_lastCandidate = i;
            ok = route->Load(stream) && !route->IsEmpty();
        }
        return ok ? 1 : 0;
    }
};

class RefLocalSearch : public RefSearch {
public:
    Route* m_table[kLocalWindow * kLocalWindow] = {};
    int32_t m_windowX0 = 0, m_windowZ0 = 0, m_windowZ1 = 0, m_windowX1 = 0;
    Route* PushOpen(Route* route) override
    {
        uint8_t x, z;
        route->LastCell(&x, &z);
        SetEntry(x, z, route);
        return RefSearch::PushOpen(route);
    }
    void Begin(uint8_t goalX, uint8_t goalZ, float value, int mode) override
    {
        RefSearch::Begin(goalX, goalZ, value, mode);
        for (Route*& entry : m_table)
            entry = nullptr;
    }
    Route* Entry(int x, int z) const
    {
        if (x < m_windowX0 || x >= m_windowX1 || z < m_windowZ0 || z >= m_windowZ1)
            return nullptr;
        return m_table[(x - m_windowX0) * kLocalWindow + (z - m_windowZ0)];
    }
    void SetEntry(int x, int z, Route* route)
    {
        if (x < m_windowX0 || x >= m_windowX1 || z < m_windowZ0 || z >= m_windowZ1)
            return;
        m_table[(x - m_windowX0) * kLocalWindow + (z - m_windowZ0)] = route;
    }
};

// The local pathfinder over the obstacle map of gLocalPathfinder.
class RefLocal {
public:
    uint8_t m_workingMap[kLocalMapBytes] = {};
    int32_t m_searchCounter = 1;
    int32_t m_searchId = 0;
    int32_t m_spare = 0;
    int32_t m_windowX0 = 0, m_windowZ0 = 0, m_windowZ1 = 0, m_windowX1 = 0;
    float m_costBound = 0.0f;
    RefLocalSearch m_search;
    int32_t m_sliceOps = 0;

    void Reset()
    {
        m_searchCounter = 1;
        m_searchId = 0;
        m_windowX0 = m_windowZ0 = m_windowZ1 = m_windowX1 = 0;
        m_costBound = 0.0f;
        memset(m_workingMap, 0, sizeof m_workingMap);
        m_search.Begin(0, 0, 0.0f, 0);
    }
    bool IsClosed(int x, int z) const { return (m_workingMap[z * 32 + (x >> 3)] >> (x & 7)) & 1; }
    void Close(int x, int z) { m_workingMap[z * 32 + (x >> 3)] |= uint8_t(1 << (x & 7)); }
    int CanStep(int x, int z, int dx, int dz) const
    {
        int nx = x + dx;
        int nz = z + dz;
        if (nx < m_windowX0 || nx >= m_windowX1 || nz < m_windowZ0 || nz >= m_windowZ1)
            return 0;
        if (IsClosed(nx, nz))
            return 0;
        if (dx != 0 && dz != 0 && (IsClosed(nx, z) || IsClosed(x, nz)))
            return 0;
        return 1;
    }
    int FindCellPath(uint8_t sx, uint8_t sz, uint8_t gx, uint8_t gz, Route* out, float maxCost)
    {
        if (std::abs(sx - gx) >= kLocalWindow || std::abs(sz - gz) >= kLocalWindow) {
            out->Clear();
            out->m_heuristic = 65.0f;
            m_searchId = 0;
            return 0;
        }
        auto place = [](int sum) {
            int v = (sum >> 1) - 32 + (sum & 1);
            if (v < 0)
                v = 0;
            if (v + kLocalWindow > 255)
                v = 192;
            return v;
        };
        m_windowX0 = place(sx + gx);
        m_windowZ0 = place(sz + gz);
        m_windowZ1 = m_windowZ0 + kLocalWindow;
        m_windowX1 = m_windowX0 + kLocalWindow;
        int b0 = (m_windowX0 & ~7) / 8;
        int b1 = ((m_windowX1 + 7) & ~7) / 8;
        for (int z = m_windowZ0; z < m_windowZ1; ++z)
            memcpy(m_workingMap + z * 32 + b0, gLocalPathfinder.m_obstacleMap + z * 32 + b0, size_t(b1 - b0));
        ++m_searchCounter;
        m_searchId = m_searchCounter;
        m_search.Begin(gx, gz, 0.0f, 0);
        m_search.m_windowX0 = m_windowX0;
        m_search.m_windowZ0 = m_windowZ0;
        m_search.m_windowZ1 = m_windowZ1;
        m_search.m_windowX1 = m_windowX1;
        m_costBound = maxCost < 0.0f ? FLT_MAX : maxCost;
        Route* start = NewRoute(nullptr);
        start->AppendCell(sx, sz, 0.0f, 0);
        m_search.PushOpen(start);
        if (sx == gx && sz == gz) {
            out->CopyFrom(*start);
            m_searchId = 0;
            return 0;
        }
        return RunSearch(m_searchId, out);
    }
    int RunSearch(int, Route* out)
    {
        int count = 0;
        bool reached = false;
        bool givenUp = false;
        Route* r = nullptr;
        while (count < kSearchOpsPerSlice && !reached && !givenUp && m_search.m_openHead) {
            ++count;
            r = m_search.PopHead();
            if (r->m_cost >= m_costBound) {
                ReleaseRoute(r);
                r = nullptr;
                givenUp = true;
            } else if (r->m_heuristic < 1.0f) {
                reached = true;
            } else {
                uint8_t x, z;
                r->LastCell(&x, &z);
                Close(x, z);
                for (const SearchStep& step : kSearchSteps) {
                    if (!CanStep(x, z, step.dx, step.dz))
                        continue;
                    int nx = x + step.dx;
                    int nz = z + step.dz;
                    float newTotal = float(r->m_penalty) + r->m_cost + step.cost;
                    if (m_search.RemoveIfWorse(m_search.Entry(nx, nz), newTotal, 0) == 0) {
                        ++count;
                        Route* next = NewRoute(r);
                        next->AppendCell(uint8_t(nx), uint8_t(nz), step.cost, 0);
                        m_search.PushOpen(next);
                    }
                }
                m_search.SetEntry(x, z, nullptr);
                ReleaseRoute(r);
                r = nullptr;
            }
        }
        m_sliceOps = count;
        if (givenUp) {
            m_searchId = 0;
            out->Clear();
            out->m_heuristic = 65.0f;
            return 0;
        }
        if (!reached && m_search.m_openHead)
            return m_searchId;
        m_searchId = 0;
        if (reached) {
            out->CopyFrom(*r);
            uint8_t x, z;
            r->LastCell(&x, &z);
            m_search.SetEntry(x, z, nullptr);
            ReleaseRoute(r);
        } else {
            out->CopyFrom(*m_search.m_best);
        }
        return 0;
    }
    void Save(SaveStream& stream) const
    {
        stream.WriteInt(m_searchCounter).WriteInt(m_searchId).WriteInt(m_spare);
        stream.WriteInt(m_windowX0).WriteInt(m_windowZ0).WriteInt(m_windowZ1).WriteInt(m_windowX1);
        stream.WriteFloat(m_costBound);
        if (m_searchId == 0)
            return;
        stream.WriteBytes(m_workingMap, sizeof m_workingMap);
        m_search.Save(stream);
        stream.WriteInt(m_search.m_windowX0).WriteInt(m_search.m_windowZ0);
        stream.WriteInt(m_search.m_windowZ1).WriteInt(m_search.m_windowX1);
    }
    int Load(SaveStream& stream)
    {
        Reset();
        stream.ReadInt(&m_searchCounter).ReadInt(&m_searchId).ReadInt(&m_spare);
        stream.ReadInt(&m_windowX0).ReadInt(&m_windowZ0).ReadInt(&m_windowZ1).ReadInt(&m_windowX1);
        stream.ReadFloat(&m_costBound);
        if (stream.Failed() || m_searchId == 0)
            return !stream.Failed();
        stream.ReadBytes(m_workingMap, sizeof m_workingMap);
        m_search.m_windowX0 = m_windowX0;
        m_search.m_windowZ0 = m_windowZ0;
        m_search.m_windowZ1 = m_windowZ1;
        m_search.m_windowX1 = m_windowX1;
        bool ok = !stream.Failed() && m_search.Load(stream, kLocalWindow * kLocalWindow);
        stream.ReadInt(&m_search.m_windowX0).ReadInt(&m_search.m_windowZ0);
        stream.ReadInt(&m_search.m_windowZ1).ReadInt(&m_search.m_windowX1);
        return ok && !stream.Failed() ? 1 : 0;
    }
};

// ---- what a search gives, call by call ----

// A route as a string: fields, then each chunk's count, read index and cells.
std::string RouteText(const Route& route)
{
    std::string s = std::to_string(route.m_cost) + "/" + std::to_string(route.m_heuristic) + "/" +
                    std::to_string(route.m_estimate) + "/" + std::to_string(route.m_penalty) + ":";
    for (const RouteChunk* c = route.m_first; c; c = c->m_next) {
        s += "[" + std::to_string(c->m_count) + "," + std::to_string(c->m_readIndex);
        for (int i = 0; i < c->m_count; ++i)
            s += " " + std::to_string(c->m_x[i]) + "." + std::to_string(c->m_z[i]);
        s += "]";
    }
    return s;
}

// Every call's result and operations, the whole saved record after the slices numbered by
// powers of two, and at the end the result route, the candidates and the best route.
struct SearchTrace {
    std::vector<int> results;
    std::vector<int> ops;
    std::vector<SaveBytes> records;
    std::string result;
};

void ExpectSameTraces(const SearchTrace& a, const SearchTrace& b, const std::string& what)
{
    EXPECT_EQ(a.results, b.results) << what;
    EXPECT_EQ(a.ops, b.ops) << what;
    ASSERT_EQ(a.records.size(), b.records.size()) << what;
    for (size_t i = 0; i < a.records.size(); ++i)
        EXPECT_TRUE(a.records[i] == b.records[i]) << what << " record " << i;
    EXPECT_EQ(a.result, b.result) << what;
}

bool IsPowerOfTwo(size_t n)
{
    return n && !(n & (n - 1));
}

// Runs a started search to its end, saving the pathfinder's record after the slices
// numbered by powers of two; at the slice reloadAt the pathfinder is reset and loads that
// record before it goes on.
template <class Finder, class Start>
SearchTrace Trace(Finder& finder, Start start, Route* out, size_t reloadAt = 0)
{
    SearchTrace t;
    int id = start();
    t.results.push_back(id);
    t.ops.push_back(finder.m_sliceOps);
    while (id) {
        if (IsPowerOfTwo(t.results.size())) {
            t.records.push_back(SavedBytes([&](SaveStream& s) { finder.Save(s); }));
            if (t.results.size() == reloadAt) {
                finder.Reset();
                EXPECT_EQ(LoadFrom(t.records.back(), [&](SaveStream& s) { return finder.Load(s); }), 1);
            }
        }
        id = finder.RunSearch(id, out);
        t.results.push_back(id);
        t.ops.push_back(finder.m_sliceOps);
    }
    t.result = RouteText(*out);
    return t;
}

std::string AreaEnd(AreaPathfinder& ap)
{
    std::string s = "best " + RouteText(*ap.m_search.BestRoute());
    for (int i = 0; i <= ap.m_lastCandidate; ++i)
        s += " candidate " + RouteText(*ap.m_candidates[i]);
    return s;
}

std::string AreaEnd(RefArea& ap)
{
    std::string s = "best " + RouteText(*ap.m_search.m_best);
    for (int i = 0; i <= ap.m_lastCandidate; ++i)
        s += " candidate " + RouteText(*ap.m_candidates[i]);
    return s;
}

RefArea* sRefArea;
RefLocal* sRefLocal;

class PathExactTest : public testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite()
    {
        sRefArea = new RefArea;
        sRefLocal = new RefLocal;
    }
    static void TearDownTestSuite()
    {
        delete sRefArea;
        delete sRefLocal;
    }
    void SetUp() override
    {
        ASSERT_EQ(MakePathTerrain(GetParam()), 1);
        ASSERT_EQ(gAreaPathfinder.BuildAreaGrid(), 1);
        sRefArea->Reset();
        sRefLocal->Reset();
        FillRandomTable();
    }
    void TearDown() override
    {
        gAreaPathfinder.Reset();
        gLocalPathfinder.Reset();
        gCitadelSites = nullptr;
        gCitadelCount = 0;
        FreeTerrain();
    }
};

// Two enemy towers for the escape searches to avoid.
struct Threats {
    ImperiumPlayer imperium;
    Vec3 pads[2] = {{40000.0f, 0.0f, 60000.0f}, {90000.0f, 0.0f, 30000.0f}};
    CitadelSite sites[2];
    CitadelSite* list[2] = {&sites[0], &sites[1]};
    Threats()
    {
        for (int i = 0; i < 2; ++i) {
            sites[i].m_owner = &imperium;
            sites[i].m_padCount = 1;
            sites[i].m_padPoints = &pads[i];
        }
        gCitadelSites = list;
        gCitadelCount = 2;
    }
};

// Seeded searches of each kind; the reload happens on every third.
TEST_P(PathExactTest, SearchesMatchTheWholeRouteSearchCallByCall)
{
    Threats threats;
    PathRandom random{uint32_t(1000 + GetParam())};
    AreaPathfinder& ap = gAreaPathfinder;
    LocalPathfinder& lp = gLocalPathfinder;
    auto freeArea = [&]() {
        for (;;) {
            int x = random.Next(kAreaGrid), z = random.Next(kAreaGrid);
            if (!ap.IsBaseBlocked(x, z))
                return std::make_pair(x, z);
        }
    };
    auto near = [&](int v, int range, int limit) {
        int n = v + random.Next(2 * range + 1) - range;
        return n < 0 ? 0 : n >= limit ? limit - 1 : n;
    };

    for (int i = 0; i < 150; ++i) {
        size_t reloadAt = i % 3 == 0 ? size_t(2) << (i % 4) : 0;
        Route refOut, out;
        std::string what = "terrain " + std::to_string(GetParam()) + " search " + std::to_string(i);
        int kind = i % 10;
        SearchTrace expected, got;
        int drawIndex = random.Next(1000);
        if (kind < 4) {
            auto [sx, sz] = freeArea();
            int range = i % 7 == 0 ? 127 : 40;
            int gx = near(sx, range, kAreaGrid), gz = near(sz, range, kAreaGrid);
            float maxCost = i % 5 == 0 ? float(random.Next(60)) : -1.0f;
            what += " route " + std::to_string(sx) + "," + std::to_string(sz) + " to " + std::to_string(gx) + "," +
                    std::to_string(gz) + " bound " + std::to_string(maxCost);
            gRandomIndex = drawIndex;
            expected = Trace(*sRefArea, [&] { return sRefArea->FindRoute(uint8_t(sx), uint8_t(sz), uint8_t(gx), uint8_t(gz), &refOut, maxCost); }, &refOut, reloadAt);
            expected.result += AreaEnd(*sRefArea);
            gRandomIndex = drawIndex;
            got = Trace(ap, [&] { return ap.FindRoute(uint8_t(sx), uint8_t(sz), uint8_t(gx), uint8_t(gz), &out, maxCost); }, &out, reloadAt);
            got.result += AreaEnd(ap);
        } else if (kind < 5) {
            auto [sx, sz] = freeArea();
            float budget = float(random.Next(30)) + 0.5f * float(random.Next(2));
            what += " explore " + std::to_string(sx) + "," + std::to_string(sz) + " budget " + std::to_string(budget);
            gRandomIndex = drawIndex;
            expected = Trace(*sRefArea, [&] { return sRefArea->ExploreFrom(uint8_t(sx), uint8_t(sz), budget, &refOut); }, &refOut, reloadAt);
            expected.result += AreaEnd(*sRefArea);
            gRandomIndex = drawIndex;
            got = Trace(ap, [&] { return ap.ExploreFrom(uint8_t(sx), uint8_t(sz), budget, &out); }, &out, reloadAt);
            got.result += AreaEnd(ap);
        } else if (kind < 6) {
            auto [sx, sz] = freeArea();
            int fx = near(sx, 6, kAreaGrid), fz = near(sz, 6, kAreaGrid);
            float flee = float(random.Next(28));
            float maxCost = i % 4 == 1 ? 40.0f : -1.0f;
            int32_t maxPenalty = i % 3 == 1 ? 510 : -1;
            what += " escape " + std::to_string(sx) + "," + std::to_string(sz) + " from " + std::to_string(fx) + "," +
                    std::to_string(fz) + " flee " + std::to_string(flee);
            gRandomIndex = drawIndex;
            expected = Trace(*sRefArea, [&] { return sRefArea->FindEscapeRoute(uint8_t(sx), uint8_t(sz), uint8_t(fx), uint8_t(fz), flee, &refOut, 0, -1, maxCost, maxPenalty); }, &refOut, reloadAt);
            expected.result += AreaEnd(*sRefArea);
            gRandomIndex = drawIndex;
            got = Trace(ap, [&] { return ap.FindEscapeRoute(uint8_t(sx), uint8_t(sz), uint8_t(fx), uint8_t(fz), flee, &out, 0, -1, maxCost, maxPenalty); }, &out, reloadAt);
            got.result += AreaEnd(ap);
        } else {
            int sx = 1 + random.Next(254), sz = 1 + random.Next(254);
            int gx = near(sx, 45, 256), gz = near(sz, 45, 256);
            float maxCost = i % 5 == 2 ? float(random.Next(50)) : -1.0f;
            what += " local " + std::to_string(sx) + "," + std::to_string(sz) + " to " + std::to_string(gx) + "," +
                    std::to_string(gz);
            expected = Trace(*sRefLocal, [&] { return sRefLocal->FindCellPath(uint8_t(sx), uint8_t(sz), uint8_t(gx), uint8_t(gz), &refOut, maxCost); }, &refOut, reloadAt);
            expected.result += " best " + RouteText(*sRefLocal->m_search.m_best);
            got = Trace(lp, [&] { return lp.FindCellPath(uint8_t(sx), uint8_t(sz), uint8_t(gx), uint8_t(gz), &out, maxCost); }, &out, reloadAt);
            got.result += " best " + RouteText(*lp.m_search.BestRoute());
        }
        ExpectSameTraces(expected, got, what);
        if (HasFailure())
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(Terrains, PathExactTest, testing::Values(kPathHills, kPathBlobs, kPathOpen));

} // namespace
