// Fuzz target: tick commands received from other machines, as the network game hands them
// to the sender's player (Player::RouteReceivedTick): each command is a sender slot byte,
// the size class, kind, owner and first GUID as sent, and the size class's data bytes.
// Human player 1 drives a Wraith and mans the tower turret of citadel 0, so commands may
// go to the player, its Wraith or its turret. After routing, three game ticks run every
// queue; every command must be back in its pool at the end.
#include "fuzz/fuzz.h"
#include "fuzz/fuzzworld.h"

#include "mission/map.h"
#include "mission/missionloop.h"
#include "net/netgame.h"
#include "support/recordingnet.h"
#include "player/wraith.h"
#include "units/citadel.h"
#include "units/citadelturret.h"
#include "net/session.h"
#include "units/upgrade.h"
#include "world/sides/humanplayer.h"
#include "world/objects/obbank.h"
#include "world/sides/player.h"
#include "world/objects/tickmessage.h"

#include <cstring>

namespace {

constexpr int kDriver = 1;

struct Vehicles {
    WraithUnit* wraith;
    CitadelTurret* turret;
};

Vehicles Prepare()
{
    static Vehicles vehicles = [] {
        EnterFuzzWorld();
        auto* human = static_cast<HumanPlayer*>(gPlayers[kDriver]);
        Vehicles v{GiveFuzzWraith(human), static_cast<CitadelTurret*>(TakeSavedObject(kTypeCitadelTurret, 0))};
        FuzzCheck(v.turret != nullptr);
        v.turret->m_guid = human->NewGlobalGuid();
        v.turret->m_hitPoints = 100;
        CitadelSite* site = gCitadelSites[0];
        // Claimed as a level load claims (nothing paid), its tower the turret above.
        const int32_t state = gSessionState;
        gSessionState = kSessionLocal;
        FuzzCheck(site->Claim(human, 0) == 3);
        gSessionState = state;
        // The tower's controller, over the turret above (none taken from the bank).
        auto* tower = new CitadelTurretUpgrade(nullptr);
        tower->m_pSite = site;
        tower->m_pStructure = v.turret;
        v.turret->m_pOwningUpgrade = tower;
        site->m_pPadUpgrades[0] = tower;
        return v;
    }();
    return vehicles;
}

void Serialise(const SentCommand& c, uint8_t sender, FuzzBytes* out)
{
    out->push_back(sender);
    out->push_back(c.sizeClass);
    out->push_back(c.kind);
    for (uint32_t v : {c.owner, c.firstGuid})
        for (int i = 0; i < 4; ++i)
            out->push_back(uint8_t(v >> (8 * i)));
    size_t data = c.sizeClass == kTickSmall ? 0 : c.sizeClass == kTickMedium ? kMediumTickData : kLargeTickData;
    out->insert(out->end(), c.data, c.data + data);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Vehicles v = Prepare();
    static const int nodes = FuzzNodesInUse();
    FuzzReader in(data, size);
    for (int commands = 0; !in.AtEnd() && commands < 64; ++commands) {
        uint8_t sender = uint8_t(in.Byte() % kPlayerSlots);
        uint8_t sizeClass = in.Byte();
        uint8_t kind = in.Byte();
        uint32_t owner = in.U32();
        uint32_t firstGuid = in.U32();
        // The network game makes a node of the size class it received, or drops the command.
        TickMessage* m = TakeTickMessage(sizeClass);
        if (!m)
            continue;
        m->m_tick = gGameTick;
        m->m_kind = kind;
        m->m_owner = owner;
        m->m_firstGuid = firstGuid;
        in.Bytes(m->Data(), m->DataSize());
        gPlayers[sender]->RouteReceivedTick(m);
    }
    for (int tick = 0; tick < 3; ++tick) {
        ++gGameTick;
        for (int slot = 0; slot < kHumanSlots; ++slot)
            gPlayers[slot]->RunDueTicks();
        v.wraith->RunDueCommands();
        v.turret->RunDueCommands();
    }
    v.wraith->ClearCommands();
    v.turret->ClearCommands();
    for (int slot = 0; slot < kPlayerSlots; ++slot)
        if (slot != kDriver)
            ReturnFuzzObjects(slot);
    gGameTick = kFuzzGameTick;
    FuzzCheck(FuzzNodesInUse() == nodes);
    return 0;
}

void WriteFuzzSeeds(FuzzSeeds& seeds)
{
    Vehicles v = Prepare();
    RecordingNetGame net;
    gNetGame = &net;
    gIsMultiplayer = 1;
    Player* driver = gPlayers[kDriver];
    driver->SendTickTwoBytes(PLAYER_CALL_UPGRADE, 3, 0);
    driver->SendTickPosGUID(PLAYER_CALL_JAMMER, 0x47000000u, 0x46c00000u, 1);
    driver->SendTickInt(PLAYER_SHIFT_EYES, 0);
    driver->SendTickTwoBytes(PLAYER_SELL_UPGRADE, 0, 1);
    driver->SendTickByte(PLAYER_REBIRTH, 0);
    driver->SendTick(PLAYER_UNSET_TARGET);
    const int16_t motion[8] = {300, -200, 12, 0, 0, 0, 0, 0};
    v.wraith->IssueCommandBlock(TANK_MOVE, 0x15, 3, motion);
    v.wraith->IssueCommandBytes(TANK_R_NTH_SPECIAL_WEAPON, 2);
    v.wraith->IssueCommand(TANK_FIRE_WEAPON1);
    const int16_t angles[8] = {10, 20, 30, 40, 50, 60, 70, 80};
    v.wraith->IssueCommandBlock(TANK_SET_GUN_ANGLES, 4, 8, angles);
    v.turret->IssueCommand(TICK_HUMAN_TRRT_START_FIRE);
    v.turret->IssueCommandWords(TICK_HUMAN_TRRT_MOVE, 5, 6);
    FuzzBytes all;
    for (size_t i = 0; i < net.m_sentCommands.size(); ++i) {
        FuzzBytes one;
        Serialise(net.m_sentCommands[i], kDriver, &one);
        seeds.Add("command_" + std::to_string(i) + "_kind_" + std::to_string(net.m_sentCommands[i].kind), one);
        all.insert(all.end(), one.begin(), one.end());
    }
    seeds.Add("every_command", all);
    gIsMultiplayer = 0;
    gNetGame = nullptr;
}
