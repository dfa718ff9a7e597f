// Fuzz target: the name server's replies as the lobby client reads them
// (ParseNameServerReply). The input's first byte sets the scene: bits 0-1 which request is
// pending with id 5 (none, the game list, a registration, a withdrawal), bit 2 the datagram
// comes from another address than the server's. The rest is the datagram, cut to what the
// socket would hand on (1024 bytes; a longer one counts as overlong and is dropped). The
// list must stay within its 30 games, each name terminated, and a reply must end only the
// request it answers.
#include "fuzz/fuzz.h"

#include "net/connect.h"
#include "net/nameserver.h"
#include "net/nameserver/nsreply.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kServer = 0x0100007F;   // 127.0.0.1, network order
constexpr uint32_t kStranger = 0x0900007F;
constexpr uint32_t kPendingId = 5;
constexpr size_t kMaxInput = 1100;

FuzzBytes Seed(uint8_t scene, const std::vector<uint8_t>& datagram) { return FuzzJoined({scene}, datagram); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > kMaxInput)
        return 0;
    const uint8_t scene = data[0];
    gNameServerAddress = kServer;
    gPendingGameRequest = gPendingMakeRequest = gPendingCloseRequest = NameServerRequest{};
    NameServerRequest* pending[3] = {&gPendingGameRequest, &gPendingMakeRequest, &gPendingCloseRequest};
    const int which = scene & 3;
    if (which)
        pending[which - 1]->id = kPendingId;
    gLobbyGameCount = 0;
    gLobbyListNew = 0;
    memset(gLobbyGameNames, 'x', sizeof gLobbyGameNames);   // a stale list, never terminated
    ParseNameServerReply(data + 1, (scene & 4) ? kStranger : kServer, uint32_t(size - 1));
    FuzzCheck(gLobbyGameCount >= 0 && gLobbyGameCount <= kLobbyGames);
    if (gLobbyListNew) {
        FuzzCheck(which == 1 && !(scene & 4));
        for (const char* name : gLobbyGameNames)
            FuzzCheck(strnlen(name, kLobbyGameNameSize + 1) <= size_t(kLobbyGameNameSize));
    }
    for (int i = 0; i < 3; ++i) {
        if (which != i + 1)
            FuzzCheck(pending[i]->id == 0);
        else if (pending[i]->id == 0)
            FuzzCheck(!(scene & 4));   // answered, and only from the server
        else
            FuzzCheck(pending[i]->id == kPendingId);
    }
    return 0;
}

void WriteFuzzSeeds(FuzzSeeds& seeds)
{
    const std::vector<nsreply::Listing> games = {{"Friday night", 0x0500000A}, {std::string(28, 'W'), 0x0600000A}};
    const std::vector<uint8_t> plain = nsreply::Record(kPendingId, games);
    seeds.Add("plain", Seed(1, plain));
    seeds.Add("encoded", Seed(1, nsreply::Encoded(plain)));
    seeds.Add("count-31", Seed(1, nsreply::Encoded(nsreply::Record(kPendingId, games, 31))));
    std::vector<uint8_t> cut = plain;
    cut.resize(100);
    seeds.Add("cut", Seed(1, cut));
    seeds.Add("make-answer", Seed(2, nsreply::Record(kPendingId, {})));
    seeds.Add("close-answer", Seed(3, nsreply::Encoded(nsreply::Record(kPendingId, {}))));
    seeds.Add("stranger", Seed(5, plain));
}
