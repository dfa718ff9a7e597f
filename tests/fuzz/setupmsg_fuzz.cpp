// Fuzz target: the set-up's session messages (HandleSessionMessage) and the session's
// system messages (HandleSessionSystemMessage) as they reach a machine in the set-up. The
// input's first byte sets the scene (bit 0 this machine is the host, bit 1 it is still
// waiting for its slot, bits 2-4 the slot count less 2); then come messages, each a sender
// byte (the system, the host's machine, a client in slot 2, a machine in no slot, this
// machine), a u16 length (more than the receive buffer's 256 bytes is passed on as such,
// with the buffer full) and the bytes. "Game gone" from the host's machine opens a box
// that waits for a player and is left out, and so are the slot bits and "game gone" that
// punt this machine (the same box). Every slot's name, set-up line and the level's name and
// folder must stay terminated, the folder one of the two level folders, the slot count
// within 2-8, the customize settings within their rows' bounds, and every message sent one
// of the set-up's sizes.
#include "fuzz/fuzz.h"

#include "host/hostnet.h"
#include "net/connect.h"
#include "net/session.h"
#include "net/setupmessages.h"
#include "mission/carry.h"
#include "mission/level.h"
#include "net/setupmsg.h"
#include "platform/textutil.h"
#include "world/sides/humanplayer.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace setupmsg;

constexpr HostNetId kHostId = 0x0101;
constexpr HostNetId kClientId = 0x0301;
constexpr HostNetId kStrangerId = 0x0901;
constexpr HostNetId kLocalClientId = 0x0701;
constexpr int kMaxMessages = 64;
constexpr uint32_t kMaxLength = kSessionMessageSize + 16;

// A session object with no socket: what is sent is checked and forgotten; the host's
// machine is the server player.
class FuzzSession : public HostNetSession {
public:
    FuzzSession() : HostNetSession(DatagramSeam{}) {}
    HostResult Send(HostNetId, HostNetId, uint32_t, const void* data, uint32_t size) override
    {
        FuzzCheck(data && (size == kSessionRefusalSize || size == kSlotsMessageSize || size == kPlayerRecordSize ||
                           size == kLevelMessageSize || size == kSettingsMessageSize || size == kSetupLineMessageSize));
        sent.push_back(std::vector<uint8_t>(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size));
        return DP_OK;
    }
    HostResult Receive(HostNetId*, HostNetId*, uint32_t, void*, uint32_t*) override { return DPERR_NOMESSAGES; }
    HostResult GetPlayerFlags(HostNetId id, uint32_t* flags) override
    {
        *flags = id == kHostId ? HOSTNET_PLAYER_SERVER : 0;
        return DP_OK;
    }
    bool ReadDatagram(uint8_t*, uint32_t, uint32_t*, uint32_t*, uint16_t*) override { return false; }
    void WriteDatagram(uint32_t, uint16_t, const uint8_t*, uint32_t) override {}
    void DrawRandom(void* out, uint32_t size) override { memset(out, 0x33, size); }

    std::vector<std::vector<uint8_t>> sent;
};

HumanPlayer* Human(int slot) { return static_cast<HumanPlayer*>(gPlayers[slot]); }

// The scene: slot 0 the host, slot 2 a client; this machine one of them or still joining.
void SetScene(uint8_t scene, FuzzSession* session)
{
    CreatePlayers();
    ResetSessionSlots();
    gDirectPlay = session;
    gIsMultiplayer = 1;
    CopyString(gLevelFolder, "grids", sizeof gLevelFolder);
    gLevelName[0] = '\0';
    gCarriedLevelSettings[11] = 3;
    gCarriedLevelSettings[15] = 2;
    gIsHost = scene & 1;
    gSlotCount = 2 + ((scene >> 2) & 7) % 7;
    snprintf(gSessionPassword, sizeof gSessionPassword, "Pass");
    Human(0)->SetIdentity(int32_t(kHostId), "host", nullptr);
    Human(2)->SetIdentity(int32_t(kClientId), "client", nullptr);
    gLocalDpid = int32_t(gIsHost ? kHostId : (scene & 2) ? kLocalClientId : kClientId);
    gLocalPlayer = gIsHost ? gPlayers[0] : (scene & 2) ? nullptr : gPlayers[2];
    gHostPlayer = gPlayers[0];
    gSessionState = !gIsHost && (scene & 2) ? kSessionJoining : kSessionSetUp;
}

void LeaveScene()
{
    ResetSessionGlobals();
    DeletePlayers();
}

const HostNetId kSenders[] = {0, kHostId, kClientId, kStrangerId, kLocalClientId};

std::vector<uint8_t> Framed(int sender, const std::vector<uint8_t>& bytes)
{
    return FuzzJoined({uint8_t(sender), uint8_t(bytes.size()), uint8_t(bytes.size() >> 8)}, bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzReader in(data, size);
    FuzzSession session;
    SetScene(in.Byte(), &session);
    for (int n = 0; n < kMaxMessages && !in.AtEnd(); ++n) {
        const HostNetId sender = kSenders[in.Byte() % (sizeof kSenders / sizeof kSenders[0])];
        uint32_t length = in.Byte();
        length |= uint32_t(in.Byte()) << 8;
        if (length > kMaxLength)
            length = kMaxLength;
        memset(gSessionMessage, 0, sizeof gSessionMessage);
        std::vector<uint8_t> message(length);
        in.Bytes(message.data(), length);
        if (length)
            memcpy(gSessionMessage, message.data(), length < sizeof gSessionMessage ? length : sizeof gSessionMessage);
        if (sender == 0) {
            HandleSessionSystemMessage(length);
        } else {
            if (length && gSessionMessage[0] == SESSION_GONE && sender == kHostId)
                continue;
            // Slot bits that clear this machine's own slot punt it: a box too.
            const int local = gLocalPlayer ? gLocalPlayer->m_slot : -1;
            if (length >= kSlotsMessageSize && gSessionMessage[0] == SESSION_SLOTS && sender == kHostId && local >= 0 &&
                !(gSessionMessage[2] & (1u << local)))
                continue;
            HandleSessionMessage(length, sender);
        }
        FuzzCheck(gSlotCount >= 2 && gSlotCount <= kSessionSlots);
        for (int slot = 0; slot < kSessionSlots; ++slot) {
            FuzzCheck(memchr(Human(slot)->m_name, 0, kHumanNameSize) != nullptr);
            FuzzCheck(memchr(Human(slot)->m_description, 0, kHumanDescriptionSize) != nullptr);
        }
        FuzzCheck(memchr(gLevelName, 0, sizeof gLevelName) != nullptr);
        FuzzCheck(strcmp(gLevelFolder, "grids") == 0 || strcmp(gLevelFolder, "custom") == 0);
        FuzzCheck(gCarriedLevelSettings[11] >= 1 && gCarriedLevelSettings[11] <= 99);
        FuzzCheck(gCarriedLevelSettings[15] >= 1 && gCarriedLevelSettings[15] <= 4);
    }
    LeaveScene();
    return 0;
}

void WriteFuzzSeeds(FuzzSeeds& seeds)
{
    // What a host sends a newcomer it admits, and refuses: the game's own records.
    FuzzSession session;
    SetScene(1, &session);
    for (const std::vector<uint8_t>& created :
         {PlayerCreated(kStrangerId, PlayerData("Pass"), "Newcomer"), PlayerCreated(kStrangerId + 0x100, PlayerData("pass"), "Wrong")}) {
        memcpy(gSessionMessage, created.data(), created.size());
        HandleSessionSystemMessage(uint32_t(created.size()));
    }
    std::vector<std::vector<uint8_t>> sent = session.sent;
    LeaveScene();
    // The waiting client's own record: the newcomer's, in its name.
    for (std::vector<uint8_t> m : std::vector<std::vector<uint8_t>>(sent)) {
        if (m.size() != kPlayerRecordSize)
            continue;
        for (int i = 0; i < 4; ++i)
            m[kRecordIdAt + i] = uint8_t(kLocalClientId >> (8 * i));
        sent.push_back(m);
        break;
    }
    std::vector<uint8_t> admission = {1};
    for (const auto& created : {PlayerCreated(kStrangerId, PlayerData("Pass"), "Newcomer"), PlayerCreated(kStrangerId, PlayerData("x"), "y")}) {
        std::vector<uint8_t> one = Framed(0, created);
        admission.insert(admission.end(), one.begin(), one.end());
    }
    seeds.Add("host_admits_and_refuses", admission);
    // The host's whole picture (records, slot bits, level, settings) as a client hears it,
    // and a set-up line and slot check from the client.
    {
        FuzzSession host;
        SetScene(1, &host);
        CopyString(gLevelName, "netduel.lfl", sizeof gLevelName);
        SendSessionConfig(0, SESSION_PLAYER, 0);
        SendSessionConfig(0, SESSION_PLAYER_FINAL, 0);
        for (const std::vector<uint8_t>& m : host.sent)
            sent.push_back(m);
        LeaveScene();
        std::vector<uint8_t> line(kSetupLineMessageSize, 'a');
        line[0] = SESSION_SETUP_LINE;
        line[1] = 2;
        std::vector<uint8_t> fromClient = {1};
        for (const std::vector<uint8_t>& m : {line, std::vector<uint8_t>{SESSION_SLOT_CHECK, 0, 5, 0xff},
                                              std::vector<uint8_t>{SESSION_CONFIG_COMPLETE, 0, 2, 0}}) {
            std::vector<uint8_t> framed = Framed(2, m);
            fromClient.insert(fromClient.end(), framed.begin(), framed.end());
        }
        seeds.Add("host_hears_a_client", fromClient);
    }
    std::vector<uint8_t> join = Join(kClientId);
    std::vector<uint8_t> host = {1};
    std::vector<uint8_t> one = Framed(2, join);
    host.insert(host.end(), one.begin(), one.end());
    seeds.Add("host_hears_a_join", host);
    for (uint8_t scene : {0, 2}) {
        std::vector<uint8_t> client = {scene};
        for (const std::vector<uint8_t>& m : sent) {
            std::vector<uint8_t> framed = Framed(1, m);
            client.insert(client.end(), framed.begin(), framed.end());
        }
        seeds.Add("client_hears_the_host_" + std::to_string(scene), client);
    }
}
