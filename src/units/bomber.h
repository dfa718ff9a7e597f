// The bomber (type 25): the called-in heavy aircraft of every side. It enters at a start
// point already at cruise height (4500 above the ground, 200 more for every other bomber in
// the air), flies straight at a target object or point, lays a string of bombs timed round
// its arrival, flies on, turns for two further passes when it is the Imperium's and was
// launched at a target, then climbs away and teleports out; flying off the map it goes back
// to its owner, whose bomber upgrades get its health back as charge. Its tail gun fires at
// AAV gunships only; a SAM site firing at it makes it release a missile.
#pragma once
#include <cstdint>

#include "world/objects/typecodes.h"
#include "world/units/unit.h"

class Gun;
class Player;
constexpr int32_t kNoBombScheduled = 0x0FFFFFFF;
constexpr float kFirstBomberAltitude = 4500.0f;
constexpr float kBomberAltitudeStep = 200.0f;

// The cruise height above the terrain of the next bomber placed.
extern float gNextBomberAltitude;
// The mission-wide height of high flight: a bomber leaves 2000 above it.
extern int32_t gHighFlightHeight;
// The ticks of the last call-in, loss and attacked voice lines.
extern int32_t gLastBomberCallVoice;
extern int32_t gLastBomberLossVoice;
extern int32_t gLastBomberAttackedVoice;
// Per bomber tech level 0-5: the first bomb's offset from the arrival tick, then the ticks
// between the later bombs of a run.
extern const int32_t gBombReleaseTable[6][10];
// Mission start: the first bomber flies at 4500 again.
void ResetBomberAltitude();
// The row entry a run of the load uses after its k-th bomb (k from 1): the row clamped to
// 0..5, a load above ten reusing the last interval.
int32_t BombReleaseEntry(int techLevel, int k);

class BomberUnit : public Unit {
public:
    BomberUnit(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount,
               Transform* model);
    explicit BomberUnit(WorldObject* prototype);
    ~BomberUnit() override;

    // World object operations.
    // At the given x and z, at cruise height over the terrain (the given height is not used).
    int Place(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll) override;
    void Destroy(WorldObject* killer) override;
    // Engine off, the loss voice or the owner's credit for a bomber that flew off the map,
    // one altitude level freed, the tail gun deleted.
    void Recycle() override;
    // A script's path: the points in order, the last one bombed, then away.
    void FollowWaypoints(MovementPath* path) override;
    // A script's point: bombed, then away.
    void CommandMoveTo(Vec3& point) override;
    void Save(SaveStream& stream) override;
    // 0 refuses the saved game: the unit's refusals, or bombs left outside 0..the load, a
    // missile count or turn step out of range, or a tail-gun mark neither 0 nor 1.
    int Load(SaveStream& stream) override;
    void RelinkAfterLoad() override;

    // Unit operations.
    void DoMoveTo() override;             // MOVE_TO
    void DoFlee() override;               // FLEE: the exit leg and the teleport out
    void DoGuardActive() override {}      // no guard behaviour
    void DoAttack() override;             // ATTACK: the bombing run
    void DoAttackRockHop() override;      // ATTACK_ROCK_HOP: the turn-around
    void StepMoving() override;           // state 0: turning, terrain following
    void ReactToAttack(WorldObject* attacker, int32_t damage) override;
    int32_t GetScanRange() override { return 10000; }
    void BeginOrder() override;
    void SetDestination(float x, float y, float z) override;
    void OrderMoveTo(float x, float z) override;
    void OrderEngage(int32_t, WorldObject*) override {}
    void EngageByGuid(int32_t, uint32_t) override {}
    // The tail gun's damage against an AAV; 0 for anything else or without a tail gun.
    int32_t GetDamageAgainst(const UnitStats* record, WorldObject* target) override;

    // The operations the bomber adds, in their fixed order.
    // The call-in's entry: placed at the start heading for the target; with a target object,
    // or a target point not negative, the run's orders (three passes for the Imperium).
    virtual void LaunchAt(uint32_t guid, const Vec3& start, int unused, uint16_t pitch, uint16_t roll, float targetX,
                          float targetZ, WorldObject* target);
    virtual void DropBomb();
    // A SAM site fires at the bomber: a missile when one is left and 16 ticks have passed.
    virtual void ReleaseMissile();
    virtual int32_t GetMissileLoad();
    virtual int32_t GetBombLoad();

    uint16_t m_aimHeading = 0;
    int16_t m_bank = 0;
    int16_t m_turnLeft = 0;
    Vec3 m_runPoint{};
    int32_t m_pointRun = 0;
    int32_t m_nextDropTick = kNoBombScheduled;
    int32_t m_bombsLeft = 0;
    float m_verticalSpeed = 0.0f;
    int32_t m_bombLoad = 0;
    int32_t m_arrivalTick = 0;
    int32_t m_reserved = 0;
    float m_cruiseOffset = 0.0f;
    float m_cruiseLevel = 0.0f;
    float m_targetLevel = 0.0f;
    int32_t m_levelChangeTick = 0;
    int32_t m_nextSampleTick = 0;
    int32_t m_engineSound = -1;
    int32_t m_missilesLeft = 0;
    int32_t m_lastMissileTick = 0;
    uint16_t m_turnGoal = 0;
    int16_t m_turnStep = 18;
    float m_runOutDistance = 7500.0f;
    WorldObject* m_pTrackedAav = nullptr;
    uint32_t m_trackedAavGuid = 0;
    Gun* m_pTailGun = nullptr;

private:
    // Placed or loaded and not yet removed: its removal frees one altitude level.
    bool m_inAltitudeStack = false;

    void PlaceAtCruise(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll);
    void CreateTailGun(Player* owner, bool force);
    void FireTailGun();
    void StartEngineSound();
    // A run against an object whose object is gone: state 5 and the order finished.
    bool RunTargetGone();
    // The bombs of the current schedule at this tick: the next release from the row.
    void ReleaseDueBomb(int techLevel);
    // A bomb or a missile: taken, adopted under a new local GUID, launched.
    void Release(uint8_t type, float vx, float vy, float vz, Player* by);
    int TechLevel() const;
};
