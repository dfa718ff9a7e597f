// Conditions of the mission scripts: what IF and the other branching statements test each
// time they run. ParseCondition reads one condition (a keyword and its operands, or a
// condition in parentheses) and builds its class; after an error it gives an
// ErrorCondition, which is always false. A condition never changes the world and never
// fails: a missing player, object, site or value makes it false. Object operands are
// resolved when the condition is made (named objects, gate lines for GATE_UP).
#pragma once
#include <cstdint>

#include "platform/newnew.h"

class ScriptCitadelIndex;
class ScriptLocValue;
class ScriptNameRef;
class ScriptPlayerRef;
class ScriptValue;
struct Vec3;

class ScriptCondition : public PoolObject {
public:
    ScriptCondition() = default;
    virtual ~ScriptCondition() = default;
    ScriptCondition(const ScriptCondition&) = delete;
    ScriptCondition& operator=(const ScriptCondition&) = delete;
    // 1 when the condition holds, else 0.
    virtual int Evaluate() = 0;
};

class ErrorCondition : public ScriptCondition {
public:
    int Evaluate() override { return 0; }
};

// AND and OR evaluate their second condition only when the first leaves the answer open.
class AndCondition : public ScriptCondition {
public:
    AndCondition(ScriptCondition* first, ScriptCondition* second) : m_pFirst(first), m_pSecond(second) {}
    ~AndCondition() override;
    int Evaluate() override;
    ScriptCondition* m_pFirst;
    ScriptCondition* m_pSecond;
};

class OrCondition : public ScriptCondition {
public:
    OrCondition(ScriptCondition* first, ScriptCondition* second) : m_pFirst(first), m_pSecond(second) {}
    ~OrCondition() override;
    int Evaluate() override;
    ScriptCondition* m_pFirst;
    ScriptCondition* m_pSecond;
};

class NotCondition : public ScriptCondition {
public:
    explicit NotCondition(ScriptCondition* condition) : m_pCondition(condition) {}
    ~NotCondition() override;
    int Evaluate() override;
    ScriptCondition* m_pCondition;
};

// Distances are values in terrain cells of 512 units; a test passes when the squared
// distance is at most (distance x 512) squared.
// CLOSE a b d: both objects valid, within d in three dimensions.
class ObjectsCloseCondition : public ScriptCondition {
public:
    ObjectsCloseCondition(ScriptNameRef* first, ScriptNameRef* second, ScriptValue* distance);
    ~ObjectsCloseCondition() override;
    int Evaluate() override;
    ScriptNameRef* m_pFirst;
    ScriptNameRef* m_pSecond;
    ScriptValue* m_pDistance;
};

// CLOSE HTANK player object d: the human player's Wraith (above 0 hit points) and the
// object, in three dimensions.
class WraithCloseToObjectCondition : public ScriptCondition {
public:
    WraithCloseToObjectCondition(ScriptNameRef* object, ScriptPlayerRef* player, ScriptValue* distance);
    ~WraithCloseToObjectCondition() override;
    int Evaluate() override;
    ScriptNameRef* m_pObject;
    ScriptPlayerRef* m_pPlayer;
    ScriptValue* m_pDistance;
};

// The location and distance of a CLOSE_PT test, owned (deleted with the condition); the
// distance is measured in the ground plane (height ignored).
class CloseToPointCondition : public ScriptCondition {
public:
    CloseToPointCondition(ScriptLocValue* location, ScriptValue* distance);
    ~CloseToPointCondition() override;
    ScriptLocValue* m_pLocation;
    ScriptValue* m_pDistance;

protected:
    // The location and the squared radius; false while either is not available.
    bool PointAndRadius(Vec3* point, float* radiusSquared) const;
};

// CLOSE_PT object location d.
class ObjectCloseToPointCondition : public CloseToPointCondition {
public:
    ObjectCloseToPointCondition(ScriptNameRef* object, ScriptLocValue* location, ScriptValue* distance);
    ~ObjectCloseToPointCondition() override;
    int Evaluate() override;
    ScriptNameRef* m_pObject;
};

// CLOSE_PT HTANK player location d.
class WraithCloseToPointCondition : public CloseToPointCondition {
public:
    WraithCloseToPointCondition(ScriptPlayerRef* player, ScriptLocValue* location, ScriptValue* distance);
    ~WraithCloseToPointCondition() override;
    int Evaluate() override;
    ScriptPlayerRef* m_pPlayer;
};

// CLOSE_PT RECONS player location d: one of the player's recon probes (type 11).
class ReconCloseToPointCondition : public CloseToPointCondition {
public:
    ReconCloseToPointCondition(ScriptPlayerRef* player, ScriptLocValue* location, ScriptValue* distance);
    ~ReconCloseToPointCondition() override;
    int Evaluate() override;
    ScriptPlayerRef* m_pPlayer;
};

// Site modes and tower kinds of CitadelOwnedCondition.
constexpr int32_t kSiteAny = -24;
constexpr int32_t kSiteAll = -23;
constexpr int32_t kSiteByIndex = -1;
enum CitadelTowerKind : int32_t {
    kTowerNotNeeded = 0,   // CITADEL_OWNED
    kTowerStanding = 1,    // CITADEL_OWNED_W_TOWER: a tower stands or is being delivered
    kTowerRaised = 2,      // CITADEL_OWNED_W_STRG_TOWER: the tower fully raised
};

class CitadelOwnedCondition : public ScriptCondition {
public:
    CitadelOwnedCondition(ScriptCitadelIndex* index, int32_t towerKind, ScriptPlayerRef* player, int32_t siteMode)
        : m_pIndex(index), m_towerKind(towerKind), m_pPlayer(player), m_siteMode(siteMode)
    {
    }
    ~CitadelOwnedCondition() override;
    int Evaluate() override;
    ScriptCitadelIndex* m_pIndex;   // null but for kSiteByIndex
    int32_t m_towerKind;
    ScriptPlayerRef* m_pPlayer;
    int32_t m_siteMode;
};

// Properties of PlayerPropsCondition.
enum PlayerProperty : int32_t {
    kPropInGame = 0,
    kPropInOverheadMap = 1,
    kPropInCitadel = 2,
    kPropInPowerTriangle = 3,
};

class PlayerPropsCondition : public ScriptCondition {
public:
    PlayerPropsCondition(ScriptPlayerRef* player, int32_t property) : m_pPlayer(player), m_property(property) {}
    ~PlayerPropsCondition() override;
    int Evaluate() override;
    ScriptPlayerRef* m_pPlayer;
    int32_t m_property;
};

// The life tests of a named object.
class IsAliveCondition : public ScriptCondition {
public:
    explicit IsAliveCondition(ScriptNameRef* object);
    ~IsAliveCondition() override;
    int Evaluate() override;
    ScriptNameRef* m_pObject;
};

class PlayerHasUnitsCondition : public ScriptCondition {
public:
    explicit PlayerHasUnitsCondition(ScriptPlayerRef* player) : m_pPlayer(player) {}
    ~PlayerHasUnitsCondition() override;
    int Evaluate() override;
    ScriptPlayerRef* m_pPlayer;
};

class OnlyISurviveCondition : public ScriptCondition {
public:
    explicit OnlyISurviveCondition(ScriptPlayerRef* player) : m_pPlayer(player) {}
    ~OnlyISurviveCondition() override;
    int Evaluate() override;
    ScriptPlayerRef* m_pPlayer;
};

// Bound once, and its object gone.
class LivedAndDiedCondition : public ScriptCondition {
public:
    explicit LivedAndDiedCondition(ScriptNameRef* object);
    ~LivedAndDiedCondition() override;
    int Evaluate() override;
    ScriptNameRef* m_pObject;
};

// Gone through a teleporter.
class DiedWellCondition : public ScriptCondition {
public:
    explicit DiedWellCondition(ScriptNameRef* object);
    ~DiedWellCondition() override;
    int Evaluate() override;
    ScriptNameRef* m_pObject;
};

// Gone, not through a teleporter.
class DiedViolentCondition : public ScriptCondition {
public:
    explicit DiedViolentCondition(ScriptNameRef* object);
    ~DiedViolentCondition() override;
    int Evaluate() override;
    ScriptNameRef* m_pObject;
};

class GateUpCondition : public ScriptCondition {
public:
    explicit GateUpCondition(ScriptNameRef* gateLine);
    ~GateUpCondition() override;
    int Evaluate() override;
    ScriptNameRef* m_pGateLine;
};

// VBL_TEST left comparison right, signed 32-bit; IS_FRIENDLY_TO reads the alliance table at
// the slots in the low 6 bits of both (false for a slot of 10 or more).
class VblTestCondition : public ScriptCondition {
public:
    VblTestCondition(ScriptValue* left, ScriptValue* right, int32_t comparison)
        : m_pLeft(left), m_pRight(right), m_comparison(comparison)
    {
    }
    ~VblTestCondition() override;
    int Evaluate() override;
    ScriptValue* m_pLeft;
    ScriptValue* m_pRight;
    int32_t m_comparison;
};

// One condition from the current token on; an ErrorCondition after an error (null only
// when memory runs out).
ScriptCondition* ParseCondition();
