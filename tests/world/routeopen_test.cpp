// The open list of the route searches against the ordered list it stands for: random pushes,
// pops and removals with estimates drifting upwards as a search's do, ties, many distinct
// estimates within one bucket, and estimates far below and above the rest.
#include "world/paths/routeopen.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <algorithm>
#include <vector>

namespace {

// The ordered list: before the head when smaller, after the tail when larger, otherwise the
// scan from the nearer end, each scan leaving out the end it starts from.
void ModelInsert(std::vector<int32_t>& list, const std::vector<RouteNode>& nodes, int32_t node)
{
    auto key = [&](size_t i) { return nodes[size_t(list[i])].estimate; };
    float e = nodes[size_t(node)].estimate;
    if (list.empty() || e < key(0)) {
        list.insert(list.begin(), node);
    } else if (key(list.size() - 1) < e) {
        list.push_back(node);
    } else if (e - key(0) < key(list.size() - 1) - e) {
        size_t at = 1;
        while (at < list.size() && key(at) < e)
            ++at;
        list.insert(list.begin() + long(at), node);
    } else {
        long at = long(list.size()) - 2;
        while (at >= 0 && key(size_t(at)) > e)
            --at;
        if (at < 0)
            at = long(list.size()) - 1;
        list.insert(list.begin() + at + 1, node);
    }
}

std::vector<int32_t> Walk(const RouteOpenList& open, const std::vector<RouteNode>& nodes)
{
    std::vector<int32_t> order;
    for (int32_t n = open.Head(); n >= 0; n = open.Next(nodes.data(), n))
        order.push_back(n);
    return order;
}

struct Random {
    uint64_t state;
    uint32_t Next(uint32_t n)
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return uint32_t(state >> 33) % n;
    }
};

// Estimates of a search's kind: a base that climbs over the run, plus offsets in steps of
// 1/1024 (several distinct ones to a bucket of 1/256, and many equal ones), now and then one
// far below or above, or beyond the window.
float DrawEstimate(Random& random, int op)
{
    float base = 100.0f + float(op) / 64.0f;
    switch (random.Next(16)) {
    case 0:
        return base - 40.0f - float(random.Next(8));
    case 1:
        return base + 255.0f * float(1 + random.Next(3));
    case 2:
        return random.Next(2) ? 1.0e6f + float(random.Next(4)) : -3000.0f - float(random.Next(4));
    default:
        return base + float(random.Next(64)) / 1024.0f;
    }
}

TEST(RouteOpenList, KeepsTheOrderedListsOrderThroughPushesPopsAndRemovals)
{
    for (uint64_t seed : {1ull, 2ull, 77ull}) {
        Random random{seed};
        std::vector<RouteNode> nodes(20000);
        RouteOpenList open;
        std::vector<int32_t> model;
        std::vector<int32_t> free;
        for (int32_t i = int32_t(nodes.size()) - 1; i >= 0; --i)
            free.push_back(i);
        for (int op = 0; op < 30000; ++op) {
            uint32_t what = random.Next(100);
            if (what < 52 && !free.empty()) {
                int32_t n = free.back();
                free.pop_back();
                nodes[size_t(n)].estimate = DrawEstimate(random, op);
                ASSERT_EQ(open.Insert(nodes.data(), n), 1);
                ModelInsert(model, nodes, n);
            } else if (what < 80 && !model.empty()) {
                int32_t n = open.PopHead(nodes.data());
                ASSERT_EQ(n, model.front()) << "seed " << seed << " op " << op;
                model.erase(model.begin());
                free.push_back(n);
            } else if (what < 99 && !model.empty()) {
                size_t i = random.Next(uint32_t(model.size()));
                open.Remove(nodes.data(), model[i]);
                free.push_back(model[i]);
                model.erase(model.begin() + long(i));
            } else {
                open.Clear(nodes.data());
                free.insert(free.end(), model.begin(), model.end());
                model.clear();
            }
            ASSERT_EQ(open.Count(), int32_t(model.size())) << "seed " << seed << " op " << op;
            if (op % 97 == 0 || model.size() < 40) {
                ASSERT_EQ(Walk(open, nodes), model) << "seed " << seed << " op " << op;
            }
        }
        EXPECT_EQ(Walk(open, nodes), model);
        open.Clear(nodes.data());
        EXPECT_EQ(open.Count(), 0);
        EXPECT_EQ(open.Head(), -1);
    }
}

} // namespace
