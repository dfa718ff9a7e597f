// The players: ten sides by slot (0..7 human, 8 the Imperium, 9 the rebels). A player owns
// lists of its objects, hands out the GUIDs that name objects across machines, drives its
// objects every game tick, answers the statistics questions about a type for its side,
// keeps its kill and money counters and its weapon records, turns its requests into tick
// messages, and writes itself into saved games.
//
// GUID: bits 0..5 the owner's slot, bits 6..31 the owner's counter when it was made.
// Shared GUIDs (counter from 1: 64 + slot, 128 + slot, ...) name objects on every machine;
// local GUIDs (counter from 0x2000000, so bit 31 set: 0x80000000 + slot, ...) name objects
// of one machine only. GUID 0 means none.
#pragma once
#include <cstdint>

#include "platform/newnew.h"
#include "world/objects/guidindex.h"
#include "world/objects/objtype.h"
#include "world/sides/playercounters.h"
#include "world/objects/worldobject.h"

struct UnitStats;
struct WeaponStats;
class SaveStream;
class TickMessage;
class WeaponRecord;

constexpr int32_t kFirstSharedCounter = 1;
constexpr int32_t kFirstLocalCounter = 0x2000000;

// Weapon-record slots 1..28 (index 0 unused): which unit's weapon each describes.
enum : int {
    kRecordSoldier = 1,             // 1 base, 2 upgraded
    kRecordHeavyTank = 3,           // 3, 4
    kRecordHeavyTankMissile = 5,    // 5, 6
    kRecordAav = 7,                 // 7, 8
    kRecordSoldierMine = 9,         // 9, 10
    kRecordSoldierMissile = 11,     // 11, 12
    kRecordTurret = 13,
    kRecordLightTurret = 14,
    kRecordHeavyTurret = 15,
    kRecordSamSite = 16,
    kRecordCitadelTurret = 17,
    kRecordBomberLaser = 18,        // 18, 19
    kRecordAavMoleMine = 20,        // 20, 21
    kRecordAavLaser = 22,           // 22, 23
    kRecordLightTank = 24,          // 24, 25
    kRecordLightTankMissile = 26,   // 26, 27
    kRecordBallisticMissile = 28,
    kWeaponRecordSlots = 29,
};

// The SAM site's record prefers airborne targets.
constexpr int32_t kSamTargetMask = 0x14000;

// The largest number of objects one list of a saved player may hold.
constexpr int32_t kMaxSavedListObjects = 32768;

class Player : public PoolObject {
public:
    explicit Player(int slot);
    // Destroys the four list heads; the objects are the bank's.
    virtual ~Player();

    // Every living object of lists A, B, D, C, in that order, runs its per-tick operation.
    virtual void Update();
    // The object of lists A, B, D, C (in that order) whose GUID equals the argument, or null.
    virtual WorldObject* FindObject(uint32_t guid);
    // Convoy count 0, then every unit of list B thinks; the local player pays each unit's
    // command-point cost out of its unit allowance.
    virtual void TickObjects();
    // Colour scheme 0..9: its four colours and the shade remap drawn through them.
    virtual void SetColourScheme(int scheme);
    // Inactive, both GUID counters back to their start values.
    virtual void Deactivate();
    // Deletes every object of the four lists and returns weapon records 1..16 and 18..27.
    virtual void ClearObjects();
    // Prototypes, pools and weapon records of the side for the mission.
    virtual void MakePrototypes();
    virtual void ClearTechLevels() = 0;
    virtual int32_t GetUnitCost(int type) { return 0; }
    virtual int32_t GetUpgradeCost(int kind) { return 0; }
    virtual int CanAfford(int32_t amount) { return 1; }
    virtual void Spend(int32_t amount) {}
    virtual void EarnMoney(int32_t amount) {}
    virtual void AddMoney(int32_t amount) {}
    virtual void SetMoney(int32_t amount) {}
    virtual void FeedUpgrades(uint8_t kind, float amount) {}
    // Attribute i (0..21) of the side's record of a type, base or upgraded half.
    virtual int32_t GetStat(int type, int index, int upgraded) = 0;
    // Attribute i (0..25) of the side's statistics of a weapon as the carrier carries it;
    // 0 for a pair the side does not have.
    virtual int32_t GetWeaponStat(int weapon, int carrier, int index);
    // The side's statistics record of a weapon as the carrier carries it, at the level the
    // side's table uses, or null when the side has none. The base has none.
    virtual const WeaponStats* GetWeaponStatsRecord(int weapon, int carrier) { return nullptr; }
    virtual UnitStats* GetStatsRecord(int type) = 0;
    virtual int GetTechLevel(int type) = 0;
    // List B holds a unit, list C a building on a citadel pad, or list A a teleport
    // explosion bringing an object in.
    virtual int HasForces();
    virtual int IsStillFighting() { return HasForces(); }
    virtual void AddReadyUnit(int type) {}
    virtual void UseReadyUnit(int type) {}
    virtual void ChargeCommandPoints(int type) {}
    virtual void ObjectRecycled(int type) {}
    virtual void CountForeignUnitNearby(int type) {}
    virtual int CountBoosters(int unitType) { return 0; }
    virtual int CountObjectsOfType(int type);
    virtual void Save(SaveStream& stream);
    // 1 when the player was read; 0 refuses the saved game (a count, type, variant, GUID
    // or object that does not fit, or a failed stream). What was loaded before the refusal
    // stays listed for the mission teardown to clear.
    virtual int Load(SaveStream& stream);
    // Every object of lists B, D, A, C turns its saved GUIDs back into pointers.
    virtual void RelinkObjects();
    // In multiplayer: n shared GUIDs for a command, the first answered; 0 in single player.
    virtual uint32_t ReserveGuids(int n);

    // The body of one player command kind (28..58) run by ExecuteTick; the human player's
    // command code gives it. Nothing here.
    virtual void ExecuteTickKind(TickMessage* message) {}

    // The end of the mission for this player: scheduled after the delay in ticks (the first
    // call wins), or at once; the computer sides have none.
    virtual void EndMission(int success, const char* text, int32_t delay, int32_t quitIndicator) {}
    // The network game's time-out: the leaving steps for a player whose machine fell silent.
    virtual void HandlePlayerStatus() {}
    // A command the input code would send, checked as a dry run before it is sent in a network
    // game: 1 allowed, 0 refused (the refusal shown to the local player).
    virtual int PrecheckCommand(int kind, int32_t a, int32_t b) { return 1; }
    // A power-up of the player's table drawn with the shared random table: 1 with its kind and
    // value, 0 for none.
    virtual int PickPowerUp(int32_t* kind, int32_t* value, int weaponCheck) { return 0; }
    // A power-up dropped round the player's Wraith in an arc about its aim; null when none was
    // made here (no Wraith, no room, or another machine makes it).
    virtual WorldObject* DropPowerUps(int falling, int32_t spread, float nearest, float farthest, int32_t kind,
                                      int32_t value)
    {
        return nullptr;
    }
    // A power-up of the player's at the point (the mission scripts); null when none was made here.
    WorldObject* CreatePowerUp(const Vec3& point, int32_t kind, int32_t value, int falling);

    // Ends the local player's mission as aborted.
    void AbortMission();

    void Activate() { m_active = 1; }
    bool IsImperium() const { return m_slot == kImperiumSlot; }
    bool IsHuman() const { return m_slot < kHumanSlots; }

    // The next shared GUID: gForcedGuid while it is set (which then advances by 64 and
    // raises the shared counter past it), else from the shared counter. An object still
    // holding the GUID recycles itself first. Every maker of shared GUIDs goes through here.
    uint32_t NewGlobalGuid();
    // The next local GUID, no lookup.
    uint32_t NewLocalGuid();
    // Raises the shared counter past a shared GUID made on another machine; a local GUID is
    // refused.
    void usenewGUID(uint32_t guid);
    // Links the object at the front of its list (by its flags and type); answers 1.
    int AddObject(WorldObject* object);

    int32_t GetTotalKills() const;
    int32_t GetTotalLosses() const;
    // Counter i (0..19) summed over the human players allied with this one both ways,
    // computed once per game tick; the cached sum when none counts; -1 for a bad index.
    int32_t CountAlliedKills(int index);

    // Tick messages: each maker takes a node of its size class, stamps it with the real
    // mission clock's tick, the kind and this player's slot, fills the data, queues it and,
    // in multiplayer, hands it to the network game.
    void SendTick(uint8_t kind);
    void SendTickByte(uint8_t kind, uint8_t b);
    void SendTickTwoBytes(uint8_t kind, uint8_t a, uint8_t b);
    void SendTickShort(uint8_t kind, int16_t value);
    void SendTickFourShorts(uint8_t kind, int16_t a, int16_t b, int16_t c, int16_t d);
    void SendTickInt(uint8_t kind, int32_t value);
    void SendTickTwoInts(uint8_t kind, int32_t a, int32_t b);
    void SendTickGUID(uint8_t kind, int n);
    void SendTickByteGUID(uint8_t kind, uint8_t b, int n);
    void SendTickTwoBytesGUID(uint8_t kind, uint8_t a, uint8_t b, int n);
    void SendTickShortGUID(uint8_t kind, int16_t value, int n);
    void SendTickPosGUID(uint8_t kind, uint32_t xBits, uint32_t zBits, int n);
    // Asks to sell the head-up display's selected object: kind 46 for an upgrade of one of
    // this player's citadels, kind 51 for a unit.
    void SendTargetTick();

    // Inserts the message into this human player's queue by tick, equal ticks in the order
    // queued. The computer sides keep no queue: a message for them is released.
    void QueueTick(TickMessage* message);
    // A message from a peer: after its fields are checked, to this player's queue, its
    // Wraith's or one of its citadel turrets' command queue; otherwise released.
    void RouteReceivedTick(TickMessage* message);
    // Runs one player command: in multiplayer with gRunningTickMessage set and gForcedGuid at
    // the command's first reserved GUID; kinds outside 28..58 do nothing.
    void ExecuteTick(TickMessage* message);
    // Takes every queued message whose tick is not later than gGameTick off the queue,
    // executes and releases it, in queue order.
    void RunDueTicks();
    // Once a frame, for the local player: its target change and control commands, stamped
    // with the current tick.
    void SampleControls(int32_t tick);

    Player* m_pNextActive = nullptr;
    uint16_t m_slot;
    uint16_t m_colourScheme = 0;
    uint8_t m_colours[4] = {};
    uint8_t m_shadeRemap[8 * 256] = {};   // every model instance of the player draws through it
    int32_t m_active = 0;
    int32_t m_sharedGuidCounter = kFirstSharedCounter;
    int32_t m_localGuidCounter = kFirstLocalCounter;
    // The members of the four lists by GUID (before the heads, which go first).
    GuidIndex m_guidIndex;
    WorldObject m_listA;   // movers that are neither units nor jammers
    WorldObject m_listB;   // units
    WorldObject m_listC;   // static objects
    WorldObject m_listD;   // jammers (type 49)
    PlayerCounters m_counters;
    WeaponRecord* m_weaponRecords[kWeaponRecordSlots] = {};   // by record slot 1..28
    int32_t m_convoyCount = 0;
    int32_t m_techLevels[kTechLevelSlots] = {};   // -1: the side does not field the type

protected:
    // The statistics rule of every side: the side's array of the type (human for slots
    // 0..7, Imperium 8, rebels 9) and its level count, or null.
    UnitStats* SideStatsArray(int type, int* levelCount) const;
    // The player's level at the type's tech-level slot; 0 for a type outside 0..53.
    int TechLevelAtSlot(int type) const;
    // The side's record of a type at GetTechLevel for a type from lowest to 53 with a side
    // array; DefaultUnitStats otherwise, and for a level outside the array.
    UnitStats* SideStatsRecord(int type, int lowest);
    // Attribute i of that record for a type below 54, base or upgraded half.
    int32_t SideStat(int type, int index, int upgraded);
    // The record of a side's weapon statistics table at a level, or null for a level
    // outside the table (so a weapon statistic reads 0).
    static const WeaponStats* WeaponStatsAtLevel(const WeaponStats* table, int levelCount, int level);

    // A record for a record slot (reused when the slot holds one), or null when none can
    // be taken.
    WeaponRecord* RecordForSlot(int slot);
    // Slots slot and slot + 1 from the base and upgraded halves of a unit's record.
    void SetUnitRecordPair(int slot, int type, int32_t targetMask);
    // Slots slot and slot + 1 from the halves of the side's weapon statistics of the weapon
    // as the carrier carries it; ammunition from the statistics when takeAmmunition is set.
    void SetWeaponRecordPair(int slot, int weapon, int carrier, uint8_t projectileType, int takeAmmunition);
    // A prototype and, when count is above 0, a pool of count of (type, variant).
    void MakePrototypeAndPool(int type, int variant, int count);

private:
    // The first member of lists A, B, D, C (in that order) holding the GUID, walked.
    WorldObject* WalkListsForGuid(uint32_t guid);
    // Stamps a node of the size class with kind and slot (first GUID 0); null when none.
    TickMessage* NewTick(uint8_t sizeClass, uint8_t kind);
    // NewTick with n shared GUIDs reserved for the command when a node was free.
    TickMessage* NewGuidTick(uint8_t sizeClass, uint8_t kind, int n);
    // Fills the message with the values (TickMessage::SetFields) and posts it; nothing when
    // no node was free.
    template <class... Values> void PostFields(TickMessage* message, Values... values);
    // Queues and, in multiplayer, sends it.
    void PostTick(TickMessage* message);
    void SetQuitSent();
    WorldObject* ListFor(const WorldObject* object);
    int LoadList(SaveStream& stream, WorldObject* head, int list);
};

extern Player* gPlayers[kPlayerSlots];
extern Player* gLocalPlayer;      // always a human player
extern Player* gTickingPlayer;    // whose tick operations run now, null between ticks
extern Player* gActivePlayers;    // first of the chain of players in the running mission
// While a command runs in multiplayer: the next shared GUID to hand out; 0 otherwise.
extern uint32_t gForcedGuid;
// 1 while ExecuteTick runs a command in multiplayer.
extern int32_t gRunningTickMessage;

// Set by the weapon code around its own power-up drops: in a network game only the machine
// that runs the owner's team makes them.
extern int32_t gNoRemotePowerUps;

// The four palette indices of each colour scheme 0..9.
extern const uint8_t gPlayerColourSchemes[10][4];
// The model colours a scheme replaces, in the order of the scheme's four colours.
extern const uint8_t PlayerColourKeys[4];

// The object a GUID names, through the owner slot in its low six bits; null for slots
// 10..63, for a slot without a player and for a GUID nobody holds.
WorldObject* FindObjectByGuid(uint32_t guid);

// The variant a family object was made with: the index of its prototype among the type's
// prototypes (0 when the bank holds no such row).
int ObjectVariant(const WorldObject* object);

// Game-wide initialisation: the ten players by slot (human 0..7, Imperium 8, rebels 9).
void CreatePlayers();
// Game shutdown: deletes them.
void DeletePlayers();
// Mission start: chains the players in play into gActivePlayers, the highest slot first.
void LinkActivePlayers();
// Mission teardown: the chain and every player's link cleared.
void UnlinkActivePlayers();
// The players' part of a game tick: for each chained player, with gTickingPlayer set to
// it, TickObjects then Update.
void TickActivePlayers();
