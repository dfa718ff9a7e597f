// Tick messages: every player request and every action of a drivable vehicle becomes a
// small pooled record stamped with a game tick, a kind and an owner, queued in tick order
// and carried out when its tick comes (on every machine of a network game). Three size
// classes of the same layout carry no data, 8 bytes, or a byte and a 16-byte block; each
// comes from its own message pool (kinds 1, 2 and 3).
#pragma once
#include "platform/nodepool.h"

#include <cstddef>
#include <cstdint>

// The command kinds. 0..27 belong to a drivable vehicle (24..27 the citadel turret) and
// run at exactly their tick through its controls; 28..58 are player commands run by
// Player::ExecuteTick; 59..67 are run by nobody here.
enum TickKind : uint8_t {
    TANK_MOVE = 0,
    TANK_TELEPORT,
    TANK_FIRE_WEAPON1,
    TANK_FIRE_WEAPON2,
    TANK_END_FIRE1,
    TANK_END_FIRE2,
    TANK_END_BOTH_FIRE,
    TANK_R_NEXT_SPECIAL_WEAPON,
    TANK_R_PREV_SPECIAL_WEAPON,
    TANK_R_NTH_SPECIAL_WEAPON,
    TANK_L_NEXT_SPECIAL_WEAPON,
    TANK_L_PREV_SPECIAL_WEAPON,
    TANK_L_NTH_SPECIAL_WEAPON,
    TANK_POWER_SHIFT_ON,
    TANK_POWER_SHIFT_OFF,
    TANK_TOGGLE_SUPER_ARMOR,
    TANK_SET_TURRET_LOCK_ON,
    TANK_SET_TURRET_LOCK_OFF,
    TANK_GRAB_CITADEL,
    TANK_CLEAR,
    TANK_JUMP_TO_OVERHEAD,
    TANK_SET_GUN_ANGLES,
    TANK_REPAIR_SELF,
    TANK_SET_CAMERA,
    TICK_HUMAN_TRRT_START_FIRE,
    TICK_HUMAN_TRRT_END_FIRE,
    TICK_HUMAN_TRRT_MOVE,
    TICK_HUMAN_TRRT_CLEAR,
    PLAYER_QUIT_GAME,
    PLAYER_CALL_UPGRADE,
    PLAYER_CALL_SOLDIER,
    PLAYER_CALL_AI_TANK,
    PLAYER_CALL_LIGHTTANK,
    PLAYER_CALL_AAV,
    PLAYER_CALL_BOMBER,
    PLAYER_CALL_KILLER_SAT,
    PLAYER_CALL_JAMMER,
    PLAYER_AUTO_CALL_IN,
    PLAYER_LEAVE_TANK,
    PLAYER_RETURN_TO_TANK,
    PLAYER_CHANGE_AGENT,
    PLAYER_SHIFT_EYES,
    PLAYER_REBIRTH,
    PLAYER_REBIRTH_STARTING_LOC,
    PLAYER_REBIRTH_CLOSEST_CITADEL,
    PLAYER_REBIRTH_NEWEST_CITADEL,
    PLAYER_SELL_UPGRADE,
    PLAYER_REPAIR_UPGRADE,
    PLAYER_CALL_TURRET,
    PLAYER_CALL_SAMS,
    PLAYER_CALL_ABM,
    PLAYER_SELL_UNIT_BACK,
    PLAYER_UNSET_TARGET,
    PLAYER_UPDATE_TARGET,
    PLAYER_SELECT_UNIT,
    PLAYER_JUMP_TO_OVERHEAD,
    PLAYER_LEAVE_OVERHEAD,
    PLAYER_SET_ALLIES,
    PLAYER_UNSET_ALLIES,
    PLAYER_NOTE_TIME,
    GAME_PAUSE_GAME,
    GAME_UNPAUSE_GAME,
    NET_SEND_CREATE,
    NET_KILL,
    NET_ORDER,
    NET_NEWOWNER,
    NET_SEND_POWERUP,
    TICK_NOTHING,
};

constexpr int kTickKindCount = 68;
// Citadel upgrade (building) kinds 0..12.
constexpr int kUpgradeKinds = 13;
constexpr uint8_t kFirstPlayerTickKind = PLAYER_QUIT_GAME;     // 28
constexpr uint8_t kLastPlayerTickKind = PLAYER_UNSET_ALLIES;   // 58

// The kinds' names, index = kind.
extern const char* const gTickKindNames[kTickKindCount];

// Size classes and the bytes of data each carries.
enum : uint8_t {
    kTickSmall = 0,
    kTickMedium = 1,
    kTickLarge = 2,
};
constexpr size_t kMediumTickData = 8;
constexpr size_t kLargeTickData = 17;   // the byte, then the 16-byte block

class TickMessage : public PoolNode {
public:
    // Tick, kind, owner, first GUID and the data return to zero; the size class stays.
    void Reset() override;
    // The queue order: true when this message's tick is at or after the other's.
    virtual bool IsAtOrAfter(const TickMessage* other) const { return m_tick >= other->m_tick; }

    TickMessage* Next() const { return static_cast<TickMessage*>(m_next); }

    // The data as bytes (null for the small class) and its size.
    uint8_t* Data();
    const uint8_t* Data() const;
    size_t DataSize() const;

    // Values at a byte offset of the data, little-endian; reads past the data answer 0 and
    // writes past it are dropped.
    uint8_t GetByte(size_t offset) const;
    int16_t GetShort(size_t offset) const;
    int32_t GetInt(size_t offset) const;
    float GetFloat(size_t offset) const;
    void SetByte(size_t offset, uint8_t value);
    void SetShort(size_t offset, int16_t value);
    void SetInt(size_t offset, int32_t value);
    // The values one after another from offset 0, each at its own width (a uint8_t one
    // byte, an int16_t two, an int32_t four).
    template <class... Values> void SetFields(Values... values)
    {
        [[maybe_unused]] size_t offset = 0;
        (SetField(offset, values), ...);
    }

    int32_t m_tick = 0;         // game tick at which the command runs
    uint8_t m_kind = 0;         // TickKind
    uint8_t m_sizeClass = 0;    // decides the pool the node returns to
    uint32_t m_owner = 0;       // player slot, or the GUID of the vehicle that runs it
    uint32_t m_firstGuid = 0;   // first shared GUID reserved for the command, 0 none

protected:
    explicit TickMessage(uint8_t sizeClass) : m_sizeClass(sizeClass) {}

private:
    void SetField(size_t& offset, uint8_t value)
    {
        SetByte(offset, value);
        offset += 1;
    }
    void SetField(size_t& offset, int16_t value)
    {
        SetShort(offset, value);
        offset += 2;
    }
    void SetField(size_t& offset, int32_t value)
    {
        SetInt(offset, value);
        offset += 4;
    }
};

class SmallTickMessage : public TickMessage {
public:
    SmallTickMessage() : TickMessage(kTickSmall) {}
};

class MediumTickMessage : public TickMessage {
public:
    MediumTickMessage() : TickMessage(kTickMedium) {}
    void Reset() override;
    uint8_t m_data[kMediumTickData] = {};
};

class LargeTickMessage : public TickMessage {
public:
    LargeTickMessage() : TickMessage(kTickLarge) {}
    void Reset() override;
    uint8_t m_data[kLargeTickData] = {};   // [0] the byte, [1..16] the block
};

// A new command node of size class 0, 1 or 2 (message pool kinds 1, 2 and 3), contents
// zero; null for another class.
PoolNode* MakeTickMessageNode(uint8_t sizeClass);

// A node of the size class from its pool; null for a bad class or when none can be made.
TickMessage* TakeTickMessage(uint8_t sizeClass);
// Returns the node to the pool of its size class.
void FreeTickMessage(TickMessage* message);
// Returns a whole chain linked through the next links.
void FreeTickMessageChain(TickMessage* first);

// The smallest size class that carries a kind's data.
uint8_t TickKindSizeClass(uint8_t kind);

// Checks a command received from another machine before it is queued: a known kind, a size
// class that carries its data, and the weapon index of a vehicle command below the weapon
// count (a player command's own fields are checked with its body, by
// HumanPlayer::CheckReceivedCommand). Answers 1 when the command may be queued, 0 when it
// must be released unrun.
int CheckReceivedTick(const TickMessage* message);

// Queue insertion shared by the player's queue and a vehicle's: sorted by tick, messages
// of equal tick in the order they were queued.
void InsertTickMessage(TickMessage*& head, TickMessage*& tail, TickMessage* message);
// Unlinks and answers the head (null when empty); the tail is cleared with the last one.
TickMessage* PopTickMessage(TickMessage*& head, TickMessage*& tail);
