// The hostile peer's traffic: tick messages and bundles that an honest receiver must drop,
// each with the reason it must count. The hostile peer is a member of the session like any
// other; what it sends goes through the real packet layer, reliably, so that every message
// arrives exactly once however the link behaves.
#pragma once
#include <cstdint>
#include <vector>

#include "net/tickmsg.h"

struct HostileMessage {
    std::vector<uint8_t> bytes;
    MessageDropReason reason;
};

// What a peer in slot self sends to the machine of slot victim; some of it only makes sense
// from the host's machine (host) or only from another (!host).
std::vector<HostileMessage> HostileTraffic(int self, int victim, bool host);
