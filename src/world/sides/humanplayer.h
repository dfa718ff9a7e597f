// A human player (slots 0..7): a person at a machine. It drives a Wraith, claims citadels,
// pays for call-ins, runs its time-ordered command queue, has command points, free units
// and a network identity, and writes its own record into saved games.
#pragma once
#include <cstdint>

#include "world/sides/citadelplayer.h"

class TickMessage;
class WraithUnit;

constexpr int kHumanNameSize = 32;
constexpr int kHumanDescriptionSize = 128;
constexpr int kUnitGroupSize = 10;
constexpr int kFreeUnitKinds = 5;
constexpr int kReadyUnitCounts = 17;
constexpr int kPowerUpKinds = 10;
constexpr int32_t kHumanRecordVersion = 13;
// The longest debriefing text a saved record may carry.
constexpr int32_t kMaxSavedDebriefText = 4096;

// Free units: the order of the free-unit fields.
enum FreeUnitKind : int {
    kFreeSoldiers = 0,
    kFreeHeavyTanks = 1,
    kFreeLightTanks = 2,
    kFreeAavs = 3,
    kFreeBombers = 4,
};

struct PowerUpSetting {
    int32_t weight;   // nonzero: the kind is in use
    int32_t value;
};

class HumanPlayer : public CitadelPlayer {
public:
    explicit HumanPlayer(int slot);
    ~HumanPlayer() override;

    // The tick step: automatic action, camera subject, voice queue, the end command, citadel
    // income, power-ups, due commands, the Wraith, the unit group, the objects, the citadels.
    void Update() override;
    // The Wraith, the claimed citadels' buildings, then the lists.
    WorldObject* FindObject(uint32_t guid) override;
    // Command points and unit allowance anew, the units think, the citadels' upgrades step.
    void TickObjects() override;
    // A player not in game forgets its network id.
    void Deactivate() override;
    void ClearObjects() override;
    void MakePrototypes() override;
    // Free units 0; tech levels 0, weapons not owned at start -1, types 4 and 8 at 0, the
    // Wraith and types 1 and 6 at 1.
    void ClearTechLevels() override;

    int32_t GetUnitCost(int type) override;
    // The price of a citadel upgrade kind (a signed 16-bit value); -1 outside 0..12.
    int32_t GetUpgradeCost(int kind) override;
    int CanAfford(int32_t amount) override;
    void Spend(int32_t amount) override;
    // Only while the Wraith lives.
    void EarnMoney(int32_t amount) override;
    int32_t GetStat(int type, int index, int upgraded) override { return SideStat(type, index, upgraded); }
    UnitStats* GetStatsRecord(int type) override { return SideStatsRecord(type, 0); }
    int GetTechLevel(int type) override { return TechLevelAtSlot(type); }
    const WeaponStats* GetWeaponStatsRecord(int weapon, int carrier) override;
    // In game.
    int HasForces() override;
    void AddReadyUnit(int type) override;
    void UseReadyUnit(int type) override;
    // The ready count of the type's call-in class (0 for a type without one).
    int32_t ReadyUnitCount(int type) const;
    void ChargeCommandPoints(int type) override;
    void CountForeignUnitNearby(int type) override;
    void Save(SaveStream& stream) override;
    // 1 when read. A record of another version is refused (the saved-game code names it); so is any
    // count, length or object that does not fit, or a failed stream.
    int Load(SaveStream& stream) override;
    void RelinkObjects() override;

    // Whether this player's commands are issued on this machine: always in single player.
    virtual int IsDrivenHere();

    // A pickup grants weapon 5 or 6 for this mission when the player lacks it: 1, else 0.
    int GrantMissionWeapon(int weapon);
    void NotePowerUpCollected() { ++m_powerUpsCollected; }
    void SaveDebriefTexts(SaveStream& stream);
    int LoadDebriefTexts(SaveStream& stream);

    // The network identity: unless already in game with that id, the name and description
    // (empty for null), both cut to their fields, the id, and in game.
    void SetIdentity(int32_t networkId, const char* name, const char* description);
    void ClearIdentity();

    // The remembered target exists and still holds the remembered GUID.
    bool IsTargetValid() const
    {
        return m_pRememberedTarget && m_pRememberedTarget->m_guid == m_rememberedTargetGuid;
    }

    // The automatic action anew, every fourth tick while the Wraith lives.
    void UpdateAutoAction();
    // The random power-up drop near the Wraith when it is due.
    void UpdatePowerUpDrop();
    // Kind 37's body: the automatic action carried out, with the call-in point (x/2, z/2) and
    // the move point (x/2, z/2) of the command.
    void AutoCallIn(uint16_t callX, uint16_t callZ, uint16_t moveX, uint16_t moveZ);
    int PickPowerUp(int32_t* kind, int32_t* value, int weaponCheck) override;
    WorldObject* DropPowerUps(int falling, int32_t spread, float nearest, float farthest, int32_t kind,
                              int32_t value) override;

    // Production: a call-in of the type (a, b: the soldiers' count, or the target or placement
    // point), from the player's buildings, a tower or its free units; 1 done, 0 refused (the
    // refusal told to the local player, also in a dry run).
    int RequestProduction(int type, int32_t a, int32_t b, int dryRun);
    // New units of the type teleported in ahead of the controlled vehicle; a result code 0..10.
    int PlaceNewUnits(int type, int count, int arcWidth, float baseDistance, float distanceStep, int dryRun);
    // A free bomber's run from the start to the target; a result code. (CallInBomber to the
    // bomber upgrade building, which starts its bombers with it.)
    int PlaceFreeBomber(const Vec3& start, float targetX, float targetZ, int dryRun);
    // The result code's text and sound for the local player.
    void TellProductionResult(int result, int type);

    // The player commands 28..58, each with its dry run and the check of its fields.
    // The dry run before a command is sent: 1 in single player, 0 without a living Wraith,
    // else the call-ins' production request run dry and the jammer's price; 1 for the rest.
    int PrecheckCommand(int kind, int32_t a, int32_t b) override;
    void ExecuteTickKind(TickMessage* message) override;
    // Whether a player command of this player's received from another machine carries fields
    // its body may use: citadel, pad and upgrade indices below their counts, GUIDs of a slot
    // below 10, points finite and inside the world, a called-in unit the side has made for
    // the mission. 0: it is dropped unrun. 1 for kinds of no player command.
    int CheckReceivedCommand(const TickMessage* message);
    // Back in the Wraith from a citadel gun or the overhead map.
    void ReturnToWraith();
    // Repairs the upgrade on a pad of a claimed citadel for money.
    void Repair(int citadel, int pad);
    // What the orbit camera follows for this player.
    void SetCameraSubject(WorldObject* object);
    // The unit group loses its member at the index; the later ones move down.
    void RemoveGroupMember(int index);

    void EndMission(int success, const char* text, int32_t delay, int32_t quitIndicator) override;
    void HandlePlayerStatus() override;
    // Kind 28: the player leaves the game; withDebugLines 0 for the time-out's call.
    void QuitGame(int withDebugLines);
    // The spoken warning that a citadel of this player is under attack, its grid reference
    // from the point; when it is queued it becomes the last warning (its tick and citadel).
    // 1 when queued.
    int SpeakCitadelWarning(int site, const Vec3& point);

    char m_description[kHumanDescriptionSize] = {};
    char m_name[kHumanNameSize] = {};
    char m_messageText[128] = {};                 // the last chat line from this player
    WraithUnit* m_pWraith = nullptr;              // not a member of the object lists
    int32_t m_networkId = -1;
    WorldObject* m_pRememberedTarget = nullptr;   // the head-up display target last sent
    uint32_t m_rememberedTargetGuid = 0;
    WorldObject* m_pGroupMembers[kUnitGroupSize] = {};
    uint32_t m_groupGuids[kUnitGroupSize] = {};
    int32_t m_groupTicks[kUnitGroupSize] = {};    // when each joined
    int32_t m_groupCount = 0;
    WorldObject* m_pControlledVehicle = nullptr;  // the Wraith or a citadel turret
    int32_t m_rememberedTower = -1;               // citadel whose tower was driven, -1 none
    WorldObject* m_pCameraSubject = nullptr;      // what the orbit camera follows
    int32_t m_cameraSubjectTick = 0;
    TickMessage* m_pTickHead = nullptr;
    TickMessage* m_pTickTail = nullptr;
    TickMessage* m_pSecondTickHead = nullptr;     // emptied at teardown, nothing queues here
    TickMessage* m_pSecondTickTail = nullptr;
    int32_t m_inGame = 0;
    int32_t m_open = 1;
    int32_t m_ready = 0;
    WeaponRecord* m_pWraithRecords[21] = {};      // by weapon index
    WeaponRecord* m_pMineLayerRecord = nullptr;
    WeaponRecord* m_pCitadelLaserRecord = nullptr;
    int32_t m_freeUnits[kFreeUnitKinds] = {};
    int32_t m_readyUnits[kReadyUnitCounts] = {};  // by call-in class
    int32_t m_commandPointsLeft = 1200;
    int32_t m_unitAllowanceLeft = 18000;
    int32_t m_unitCounts[4] = {};                 // soldiers, AI tanks, light tanks, AAVs charged this tick
    int32_t m_classCounters[3] = {};              // other sides' soldiers, tanks and AAVs near the subject this tick
    int32_t m_endTick = -1;
    int32_t m_quitSent = 0;
    int32_t m_dropped = 0;
    int32_t m_lives = 0;
    int32_t m_lastVoiceTick = 0;                  // the last unit voice comment to this player
    int32_t m_lastWarningTick = 0;                // the last under-attack warning
    int32_t m_lastWarningSite = -1;               // the citadel of that warning
    uint16_t m_pendingVoice = 0;
    int32_t m_inOverheadMap = 0;
    int32_t m_nextPowerUpTick = 0;
    int32_t m_lastCrashWarningTick = 0;           // the last crash warning (sound 650)
    int32_t m_powerUpTotalWeight = 0;
    PowerUpSetting m_powerUps[kPowerUpKinds] = {};
    int32_t m_powerUpMinDistance = 0;
    int32_t m_powerUpMaxDistance = 0;
    int32_t m_powerUpMinInterval = 0;
    int32_t m_powerUpMaxInterval = 0;
    int32_t m_autoAction = 0;
    uint32_t m_techGrantMask = 0;                 // bit 0 weapon 5, bit 1 weapon 6, for this mission
    int32_t m_powerUpsCollected = 0;
    int32_t m_wraithMotionSteps = 0;

private:
    // The unit allowance and command points a tick starts with.
    void ResetCommandPoints();
    void KeepUnitGroup();
};

// 0 for the local player's Wraith, else whether the object counts as a unit.
int IsUnitButNotLocalWraith(const WorldObject& object);

// The colour remap the teleporters draw with, built once at game start.
extern uint8_t gDefaultRemap[8 * 256];
// Builds gDefaultRemap: the two player key colours 251 and 252 become 10 and 15.
void BuildDefaultRemap();
