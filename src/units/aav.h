// The AAV gunship (type 24): the flying attack craft of every side. It flies straight lines
// at its cruise height above the terrain, climbs over rising ground, strafes its targets in
// runs from approach points around them with up to three guns (the primary, a mole-mine
// layer and a laser), turns wide when its new heading lies far behind it, evades contacts by
// climbing and swerving, takes off out of the structure that launches it and falls as a
// burning wreck. The Imperium's, and the rebels' below tech level 2, are of the hover kind:
// they cruise lower, run their model's looping animation, and hover near their target.
//
// The body (construction, weapons, damage and collisions, destruction, voices, the flight
// state sent to peers and the saved record) lives in aav.cpp; the order handlers and the
// per-tick flight steps in aavflight.cpp.
#pragma once
#include <cstdint>

#include "world/objects/typecodes.h"
#include "world/units/unit.h"

class Gun;
class Player;
// The AAV's own object flags: hits air and ground, airborne, and mark 0x8.
constexpr uint32_t kAavObjectFlags = 0x7008;

// The default cruise height above the terrain.
extern float gAavCruiseHeight;

// One step of a turn in place for the wide turn of an AAV or a bomber's turn-around: the
// point the unit reaches in `ticks` ticks along its heading turned by `step` (less when not
// increasing), moved on step by step while it lies outside the world's margins; the angle is
// answered and out.y is left alone. A full turn of steps ends the search at the last point.
int NextTurnPoint(int step, int ticks, Vec3* out, const Unit& unit, int increasing);

class AavUnit : public Unit {
public:
    AavUnit(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount, Transform* model);
    explicit AavUnit(WorldObject* prototype);
    // Deletes the three guns.
    ~AavUnit() override;

    // World object operations.
    int Place(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll) override;
    void UpdateWorldPoints() override;
    void Destroy(WorldObject* killer) override;
    void Recycle() override;
    // Damaged only by falling upgrades, projectiles, explosions, strikes and wrecks (a wreck
    // during take-off destroys it); any other touch makes it evade.
    void TakeDamage(WorldObject* source, float velocityX, float velocityY, float velocityZ,
                    const Vec3* impactPoint) override;
    void Speak(int event) override;
    void Save(SaveStream& stream) override;
    // 0 refuses the saved game: the unit's refusals, or a flag, wide-turn step or budget, or
    // gun mark out of its range.
    int Load(SaveStream& stream) override;
    // Contacts with the objects of the 3 x 3 cells around, and the obstacle flag; an AAV
    // outside the world is clamped back in. Never asks for the move to be undone.
    int HandleCollisions(const Vec3& previousPosition) override;

    // Unit operations: the order handlers and flight steps (aavflight.cpp).
    void Think() override;
    void DoMoveAt() override;           // MOVE_AT: follow a target
    void DoMoveTo() override;           // MOVE_TO: fly to a point
    void DoGuardActive() override;      // GUARD_ACTIVE: squad, designated target, patrol
    void DoAttack() override;           // ATTACK: strafing runs
    void DoAttackRockHop() override;    // ATTACK_ROCK_HOP: the wide turn
    void DoAvoid() override;            // AVOID: climb and swerve
    void DoRabbleAdd() override;        // RABBLE_ADD: the take-off
    void StepMoving() override;         // state 0: to the flight destination
    void StepHolding() override;        // state 1: along the aimed heading
    void StepState4() override;         // state 4: the attack run
    void StepState7() override;         // state 7: the take-off motion
    void AfterMove() override;          // an obstacle ahead: evade
    void ReactToAttack(WorldObject* attacker, int32_t damage) override;
    int32_t GetUnusedParam() override { return 60; }
    int32_t GetBoldness() override { return 40; }
    int32_t GetCaution() override { return 70; }
    void BeginOrder() override;
    void OrderMoveTo(float x, float z) override;
    // Inside the world's margins.
    int CanGoStraightTo(float x, float z) override;
    void OrderEngage(int32_t priority, WorldObject* target) override;
    void EngageByGuid(int32_t priority, uint32_t guid) override;
    // ATTACK or ATTACK_RANGE (not the wide turn).
    int IsAttackOrder() override;

    // The operations the AAV adds, in their fixed order.
    virtual void MoveToPoint(float x, float y, float z, int unused);
    virtual void BeginAttackRun();
    virtual void FlyTowardPoint(float x, float y, float z);
    // 1 when an approach point was found and is flown to.
    virtual int PlanStrafeRun();
    virtual void TurnTowardTarget();

    // The guns from the owner's records (upgraded ones when upgraded); the mine layer and
    // the laser only when their records have ammunition.
    void CreateWeapons(Player* owner);
    // The flight state to the peers, when it changed or a second has passed.
    void SendFlightState();
    // Hover kind: the Imperium's, and the rebels' below tech level 2.
    bool IsHoverKind() const;
    void ChooseAttackDistances();

    Gun* m_pPrimaryGun = nullptr;
    Gun* m_pMineLayer = nullptr;     // may be null
    Gun* m_pLaser = nullptr;         // may be null
    float m_verticalSpeed = 0.0f;
    int16_t m_aimHeading = 0;
    int16_t m_aimPitch = 0;
    float m_strafeHeight = 0.0f;
    Vec3 m_attackTargetPos{};
    int32_t m_hoverTurn = 0;
    float m_climbBump = 0.0f;
    int32_t m_climbing = 0;
    int32_t m_strafeMarker = -1;
    float m_breakOffDistance = 3000.0f;
    float m_hoverAttackDistance = 4000.0f;
    float m_strafeDistance = 0.0f;
    float m_cruiseHeight = 3000.0f;
    int32_t m_liftSound = -1;
    int32_t m_obstacleAhead = 0;
    int32_t m_obstacleTick = 0;
    Vec3 m_probePoint{};
    Vec3 m_probeOffset{};
    Vec3 m_forward{};
    int16_t m_turnAmount = 0;
    int32_t m_lastNetSendTick = 0;
    int32_t m_nextReaimTick = 0;
    uint16_t m_wideTurnHeading = 0;
    int16_t m_wideTurnStep = 200;
    int32_t m_wideTurnFlipped = 0;
    int16_t m_wideTurnBudget = 199;
    int32_t m_turnRight = 1;
    int32_t m_hoverAttack = 1;
    Vec3 m_hoverDrift{};
    int32_t m_bobUp = 0;
    int32_t m_bobPeriod = 50;
    int32_t m_nextBobTick = 0;
    float m_bobAccel = 0.5f;
    float m_bobSpeed = 12.5f;
    int32_t m_mineAmmo = 0;
    int32_t m_lastSentState = 5;

private:
    void InitMembers();
    void DeleteGuns();
    // The mine layer or the laser when missing, when its record has ammunition or it is
    // forced (a saved game holds its state).
    void MakeMineLayer(Player* owner, bool force);
    void MakeLaser(Player* owner, bool force);
    // The evasion of a contact or an obstacle: a new strafing pass on a live target, else AVOID.
    void Evade();
    // In the world's margins (2r inside each edge), strictly or with the edges.
    bool StrictlyInside(float x, float z) const;
    // The wide turn takes over a far turn in single player: 1 when it did.
    int TryWideTurn();
    void ClimbOverTerrain();
    void CommonMove();
    // x and z (and y) within a step of the flight destination.
    bool NearDestinationXZ() const;
    // Back inside the world, state 5, in single player as in multiplayer; 1 when it was outside.
    bool ClampIntoWorld();
    void FlyToRandomPoint();
    void Patrol();
    void PlayTurnSound();
};
