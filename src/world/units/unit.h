// Units: the common base of every active unit (the Wraith, tanks, anti-air vehicles,
// bombers, infantry, convoy trucks, turrets, launchers, the Imperium's AI object and the
// commander unit). A unit is a mobile object with a stack of orders whose top order picks
// the per-tick handler, an order state that picks the per-tick motion step, a target and a
// threat held together with their GUIDs, column links to the units in front and behind, a
// block of behaviour values cached from virtual operations, its own index into the shared
// random table, and the multiplayer bookkeeping: which machine makes its decisions and
// how peers' copies are kept converged.
//
// The order-kind handlers and motion steps of movement and combat, and the operations
// they use, are declared here in their fixed order; their bodies live with the movement
// and targeting code (unitmove.cpp, unitcombat.cpp).
#pragma once
#include <cstdint>

#include "world/objects/mobileobject.h"

class CitadelSite;
class Order;
class Route;
struct MovementPath;
struct UnitStats;

// Unit flags.
constexpr uint8_t kUnitHitsAlliedSoldiers = 0x1;   // the Wraith's placement sets it
constexpr uint8_t kUnitAvoidOtherSide = 0x2;   // turn the other way when avoiding
constexpr uint8_t kUnitUpgraded = 0x4;
constexpr uint8_t kUnitMoved = 0x8;            // position or angles changed this tick
constexpr uint8_t kUnitPointTest = 0x10;       // the last destination came from a point test

// Order states (4 and 7 belong to derived classes).
enum : int32_t {
    kOrderStateMoving = 0,
    kOrderStateHolding = 1,
    kOrderStateAttacking = 2,
    kOrderStateFour = 4,
    kOrderStateIdle = 5,
    kOrderStateSeven = 7,
};

// Position broadcasts and hit-point sends reach players whose forces are this near.
constexpr float kNetUpdateRange = 15000.0f;
// The controller of a computer player's unit is chosen again at most this often.
constexpr int32_t kControllerHoldTicks = 240;
// A route search still running after this many slices is given up.
constexpr int kRouteSearchCalls = 20;

class Unit : public MobileObject {
public:
    // The Imperium's AI object.
    Unit();
    // A clone of a prototype (the object bank's pool instances).
    explicit Unit(WorldObject* prototype);
    // A prototype from model data.
    Unit(const float halfSize[3], float radius, CollisionSphere* spheres, int16_t sphereCount, Transform* model);
    // Returns any order stack to the pool.
    ~Unit() override;

    // The operations of the object roots that a unit replaces.
    // Ground units of types 22, 23, 50, 51 and 52 must stand on a free obstacle cell: from a
    // peer such a placement is refused (0), from the game's own content it ends the run.
    int Place(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll) override;
    void Recycle() override;
    void TakeDamage(WorldObject* source, float velocityX, float velocityY, float velocityZ,
                    const Vec3* impactPoint) override;
    int32_t ComputeDamage(WorldObject* source) override;
    void HandleUniverseTick() override;
    int32_t GetMaxHitPoints() override;
    int32_t GetStat1() override;
    int32_t GetArmorClass() override;
    // Replaces the orders by the path; a mode outside 0..3 or a path without points leaves
    // the unit with one default order.
    void FollowWaypoints(MovementPath* path) override;
    void CommandMoveTo(Vec3& point) override;
    int IsUpgraded() override;
    void Save(SaveStream& stream) override;
    // 0 refuses the saved game: a failed stream, an order count, order kind or citadel id
    // that does not fit, a ground unit on a blocked cell, a step longer than the top speed,
    // a point outside the world, or a last scan or calm count later than the game tick.
    int Load(SaveStream& stream) override;
    void RelinkAfterLoad() override;
    void Move() override;

    // The operations a unit adds, in their fixed order.
    virtual void Think();
    virtual void DoMoveAt();
    virtual void DoMoveTo();
    virtual void DoFlee() {}
    virtual void DoGuardActive();
    virtual void ReturnToGuardPoint();
    virtual void DoGuardLeash() {}
    virtual void EmptyHandler1() {}
    virtual void DoAttack() {}
    virtual void DoAttackRange() {}
    virtual void EmptyHandler2() {}
    virtual void DoReturnToBase() {}
    virtual void DoHide();
    virtual void DoAttackRockHop();
    virtual void DoWait();
    virtual void DoInRoute() {}
    virtual void DoAvoid();
    virtual void DoTakeCitadel();
    virtual void DoRabbleAdd() {}
    virtual void StepMoving();
    virtual void StepHolding() {}
    virtual void StepAttacking() {}
    virtual void EmptyStep1() {}
    virtual void StepState4() {}
    virtual void EmptyStep2() {}
    virtual void StepState7() {}
    // Destination = the top order's target position, or the order's own position.
    virtual void UpdateOrderTarget();
    virtual void ArrivedAtGuardPoint() {}
    // The rear link, then the front link, forget this unit.
    virtual void UnlinkNeighbours();
    // Taken only when null, or a placed unit of the same owner slot.
    virtual void SetFrontLink(Unit* unit);
    virtual void SetRearLink(Unit* unit);
    // Takes over the forgotten unit's own front (or rear) link.
    virtual void ForgetLink(Unit* unit);
    virtual void DetachFromColumn();
    // The push on this unit, then down the column through the rear links.
    virtual void PushOrderToColumn(int32_t priority, int32_t kind, WorldObject* target, const Vec3* position);
    virtual void AfterMove() {}
    virtual void ReactToAttack(WorldObject* attacker, int32_t damage);
    // Pops the top, or resets it when it is the only order.
    virtual void NextOrder();
    virtual void EmptyOperation(int32_t) {}
    virtual int32_t GetUnusedParam() { return 30; }
    virtual int32_t GetAggression() { return 100; }
    virtual int32_t GetBoldness() { return 50; }
    virtual int32_t GetCaution() { return 50; }
    virtual int32_t GetScanRange() { return 11000; }
    virtual float GetUnusedFactor() { return 1.0f; }
    // World units per tick, from the owner's statistics.
    virtual float GetSpeed();
    virtual int FindCover();
    virtual int IsInCover();
    virtual void CacheMovementStats();
    virtual int StepAround(const Vec3& point);
    virtual void FollowerIdle(Unit*) {}
    // Throws the stack away for one default order unless the top's priority is above the
    // level's low 8 bits.
    virtual void EnsureOrderPriority(int32_t level);
    virtual void DropWaypointOrders();
    virtual void PushOrder(int32_t priority, int32_t kind, WorldObject* target, const Vec3* position, int waypoint,
                           int32_t argument, int loop);
    virtual void PushSimpleOrder(int32_t priority, int32_t kind, WorldObject* target);
    virtual void FinishOrder();
    // Announces the top to the peers, clears target, threat and order state, then sets up
    // the top's kind.
    virtual void BeginOrder();
    virtual void SetDestination(float x, float y, float z);
    virtual void OrderMoveTo(float x, float z);
    virtual void OrderAttack(WorldObject* target);
    virtual void OrderHold();
    virtual void SetHeading(int32_t angle);
    virtual int AnswerNo() { return 0; }
    virtual int CanGoStraightTo(float x, float z);
    virtual int SeekLineOfSight();
    virtual int FindPeekPosition();
    virtual int32_t RateTarget();
    virtual void OrderEngage(int32_t priority, WorldObject* target);
    virtual void EngageByGuid(int32_t priority, uint32_t guid);
    // A fresh guard order at the point, not begun.
    virtual void GiveMoveOrder(int32_t priority, const Vec3& point);
    // A fresh guard order on the object, not begun.
    virtual void GiveTargetOrder(int32_t priority, WorldObject* object);
    virtual void GiveTargetOrderByGuid(int32_t priority, uint32_t guid);
    virtual WorldObject* FindTargetInRange(uint32_t flagMask, int needSight);
    virtual WorldObject* ScanCellForTarget(int cellX, int cellZ, float* bestDistance, int32_t* bestRating,
                                           WorldObject* best, uint32_t flagMask, int needSight);
    virtual uint32_t GetTargetFlags() { return 0x8040; }
    virtual int32_t GetDamageAgainst(const UnitStats* record, WorldObject* target);
    // Always in single player; else whether the controlling player is the local one.
    virtual int IsControlledLocally();
    // The owner slot for human players' units, else the controller slot.
    virtual int GetControllingPlayer();
    // The broadcasts, then on the host the choice of the machine that runs a computer
    // player's unit.
    virtual void UpdateController();
    // How far the player's Wraith and claimed citadels are, the nearest in x-z.
    virtual float DistanceToPlayerForces(int slot);
    virtual void SendNetUpdate();
    // Draws from the shared table through the unit's own index: trunc(n x value).
    virtual int32_t RandomInt(int32_t n);
    virtual int IsAttackOrder();
    virtual int32_t RandomRange(int32_t low, int32_t high);
    virtual float RandomFloat(float x);
    virtual float RandomFloatRange(float low, float high);
    virtual void ApplyNetCorrection();
    virtual void SyncWraithHitPoints();

    // Fresh default order (not for the Wraith), idle, references cleared, the controller
    // slot from the owner, a random scan phase, the behaviour values cached.
    void Reset();

    // Whether the target (or threat) still is the object that was stored.
    bool HasTarget() const { return m_pTarget && m_pTarget->m_guid == m_targetGuid && m_targetGuid != 0; }
    bool HasThreat() const { return m_pThreat && m_pThreat->m_guid == m_threatGuid && m_threatGuid != 0; }

    float m_stepX, m_stepZ;
    Vec3 m_coverPoint;                 // x = z = 0: none
    WorldObject* m_pThreat;
    uint32_t m_threatGuid;
    int32_t m_waitUntil;
    int32_t m_lastScanTick;
    float m_sparkPhase;
    uint8_t m_unitFlags;
    Order* m_pOrders;                  // the top of the stack
    int32_t m_orderState;
    Vec3 m_destination;
    WorldObject* m_pTarget;
    uint32_t m_targetGuid;
    Vec3 m_movePoint;                  // y = kAnyHeight: any height
    CitadelSite* m_pCitadelSite;
    Unit* m_pFrontLink;
    Unit* m_pRearLink;
    int32_t m_unusedParam;
    int32_t m_aggression;
    int32_t m_boldness;
    int32_t m_caution;
    int32_t m_scanRange;
    float m_unusedFactor;
    float m_speed;
    int32_t m_calmTicks;
    int32_t m_avoidPhase;
    int32_t m_avoidUntil;
    int32_t m_lastSentHitPoints;
    uint32_t m_lastPositionSend;
    WorldObject* m_pAvoidedObject;
    int32_t m_randomIndex;
    Vec3 m_correctionStep;
    int32_t m_correctionTicks;
    int32_t m_lastAvoidReaction;
    // The GUIDs of the column links and the avoided object between a load and the relink.
    uint32_t m_frontLinkGuid;
    uint32_t m_rearLinkGuid;
    uint32_t m_avoidedObjectGuid;

protected:
    // The threat and the target let go when their objects went back to the bank and came out
    // again as others since (their GUIDs changed).
    void DropReusedLinks();
    // A route from the point's obstacle cell to the unit's own with the local pathfinder, at
    // most kRouteSearchCalls slices: 1 with the route (waypoint orders dropped first; the
    // route simplified unless asked to keep every cell), 0 when the search failed or was
    // given up, -1 when none was made (another machine runs the unit, or the pathfinder is
    // busy with another search).
    int PlanRoute(float fromX, float fromZ, Route* route, bool simplify = true);
    // This tick's contacts damage the unit and the unit them, each with the other as the
    // source; 0 when the unit was destroyed on the way (its contacts went back with it).
    int ExchangeContactDamage();

private:
    void ClearUnitFields();
    // The damage of a damaging source, then destruction or the hit's notices.
    void TakeHit(WorldObject* source, const Vec3* impactPoint);
    // A touch that does no damage.
    void NoteThreat(WorldObject* source, const Vec3* impactPoint);
    // The mind gun's conversion to the shooter's side (single player).
    void ConvertTo(Player* shooter);
    // A new default order as the whole stack, the old one freed.
    void StartFreshOrder();
    // The guard announcement of a computer player's unit, when it is this machine's to make.
    bool SendsGuardOrders();
    // A column link from its saved GUID: null (and the GUID 0) for nothing found, another
    // side's object or a column that closes on itself.
    Unit* RelinkNeighbour(uint32_t* guid, bool front);
    // Pushes the route's cells that have a following cell as MOVE_TO waypoints to their
    // centres, from the second cell on; for an allied target a 1-tick WAIT on each.
    void PushRouteWaypoints(Route* route, WorldObject* target, bool waitOnEach);
    // The one waypoint a network game's controlling machine pushes: the route's corner nearest
    // the unit that is not its own cell. 0 when the route has no such corner.
    int PushNearestCorner(Route* route, WorldObject* target);
    // The structure on the first occupied pad of the site gets attacked after a move to the
    // claim rectangle's centre; 0 when no pad is occupied.
    int AttackCitadelPad(CitadelSite* site);
    // The guard order forgets its point and its object.
    void ForgetGuardPoint();
    // Plans a route to the destination (PlanRoute) and hands it to onRoute when one was made;
    // where the search failed the unit steps around toward the destination instead, and
    // giveUp runs when it cannot. The route is released after.
    template <class OnRoute> void RouteOrStepAround(const Vec3& destination, void (Unit::*giveUp)(), OnRoute onRoute);
};

// The nearest object within the unit's scan range that it may attack (CanTarget), or null.
WorldObject* FindNearestTarget(const Unit& unit);

// The Wraith's hit points were last sent at this time (milliseconds; 0 never).
extern uint32_t gWraithHitPointsSendTime;
