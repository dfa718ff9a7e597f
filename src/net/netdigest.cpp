#include "net/netdigest.h"

#include "host/host.h"
#include "mission/map.h"
#include "platform/debuglog.h"
#include "player/wraith.h"
#include "units/citadel.h"
#include "units/transportship.h"
#include "world/objects/typecodes.h"
#include "world/sides/humanplayer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct Hash {
    uint64_t h = 1469598103934665603ull;
    void Add(uint32_t v)
    {
        for (int i = 0; i < 4; ++i) {
            h ^= (v >> (8 * i)) & 0xFF;
            h *= 1099511628211ull;
        }
    }
};

struct Entry {
    uint32_t guid;
    uint8_t type;
    uint8_t alive;
};

// Objects that exist on one machine only, or end there on their own, are left out:
// - a transport ship: each machine flies its own from when it heard of the call and sends
//   it back to the bank when it is up again, so its end follows that flight;
// - a computer side's land mine: the host's AI lays it and it is never announced, so it
//   stands on the host alone (a human's mines go to every peer and stay in).
bool Shared(const WorldObject& o)
{
    if (o.m_guid == 0 || (o.m_guid & 0x80000000u) || o.m_type == kTypeTransportShip)
        return false;
    return !(o.m_type == kTypeMine && int(o.m_guid & 63) >= kImperiumSlot);
}

void Collect(WorldObject* head, std::vector<Entry>* out)
{
    for (WorldObject* o = head ? head->m_pOwnerNext : nullptr; o; o = o->m_pOwnerNext)
        if (Shared(*o))
            out->push_back({o->m_guid, o->m_type, uint8_t(o->m_hitPoints > 0)});
}

// Whether the tick is in TESSAROK_NET_DIGEST.
bool Listed(int32_t tick)
{
    const char* list = HostGetEnv("TESSAROK_NET_DIGEST");
    for (const char* p = list; p && *p;) {
        char* end = nullptr;
        long t = strtol(p, &end, 10);
        if (end == p)
            return false;
        if (t == tick)
            return true;
        if (*end != ',')
            break;
        p = end + 1;
    }
    return false;
}

}  // namespace

std::string NetDigestLine(int32_t tick)
{
    std::vector<Entry> objects;
    int units[kPlayerSlots] = {};
    for (int slot = 0; slot < kPlayerSlots; ++slot) {
        Player* p = gPlayers[slot];
        if (!p)
            continue;
        size_t before = objects.size();
        Collect(&p->m_listB, &objects);
        for (size_t i = before; i < objects.size(); ++i)
            units[slot] += objects[i].alive;
        Collect(&p->m_listA, &objects);
        Collect(&p->m_listC, &objects);
        Collect(&p->m_listD, &objects);
        if (p->IsHuman())
            if (WraithUnit* w = static_cast<HumanPlayer*>(p)->m_pWraith; w && w->m_guid)
                objects.push_back({w->m_guid, w->m_type, uint8_t(w->m_hitPoints > 0)});
    }
    std::sort(objects.begin(), objects.end(), [](const Entry& a, const Entry& b) { return a.guid < b.guid; });
    Hash h;
    for (const Entry& e : objects) {
        h.Add(e.guid);
        h.Add(e.type);
        h.Add(e.guid & 63);
        h.Add(e.alive);
    }
    std::string citadels;
    for (int i = 0; i < gCitadelSiteCount; ++i) {
        int owner = gCitadelSites[i] && gCitadelSites[i]->m_owner ? int(gCitadelSites[i]->m_owner->m_slot) : -1;
        h.Add(uint32_t(owner));
        citadels += " " + std::to_string(owner);
    }
    // The Imperium's money received stays out, its counters in. Its energy buildings pay it
    // on every machine from the tick they stand there, which differs by the delivery's
    // delay, and its earnings leave the changed flag alone, so the host sends its score
    // only when a kill or loss changes; each machine's sum drifts between those.
    for (int slot = 0; slot < kPlayerSlots; ++slot) {
        Player* p = gPlayers[slot];
        h.Add(p && slot != kImperiumSlot ? uint32_t(p->m_counters.m_moneyReceived) : 0);
        for (int i = 0; i < kKillCounters; ++i)
            h.Add(p ? uint32_t(p->m_counters.m_killCounts[i]) : 0);
    }
    char head[96];
    snprintf(head, sizeof head, "Net digest %d: %016llx objects %zu units", int(tick),
             static_cast<unsigned long long>(h.h), objects.size());
    std::string line = head;
    for (int slot = 0; slot < kPlayerSlots; ++slot)
        if (gPlayers[slot])
            line += " " + std::to_string(slot) + ":" + std::to_string(units[slot]);
    return line + " citadels" + citadels;
}

void NoteNetDigestTick(int32_t tick)
{
    if (Listed(tick))
        DebugLog("%s\n", NetDigestLine(tick).c_str());
}
