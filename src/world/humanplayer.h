// The human player. STAND-IN: the fields the command queue, the routing of received
// commands, the Wraith, the controls, the proximity grid and the units use, and the human
// side's statistics, until the human player code is built.
#pragma once
#include "units/citadel.h"
#include "world/player.h"

class TickMessage;
class WraithUnit;

class HumanPlayer : public Player {
public:
    explicit HumanPlayer(int slot);
    ~HumanPlayer() override;

    // The due commands, the Wraith's tick, then the objects' tick.
    void Update() override;
    // The Wraith, then the objects.
    WorldObject* FindObject(uint32_t guid) override;
    // The queues are emptied with the objects.
    void ClearObjects() override;
    // The human side's tech levels as a campaign starts them: all 0, weapons not owned at
    // start -1, types 4 and 8 at 0, the Wraith and types 1 and 6 at 1.
    void ClearTechLevels() override;
    int32_t GetStat(int type, int index, int upgraded) override { return SideStat(type, index, upgraded); }
    UnitStats* GetStatsRecord(int type) override { return SideStatsRecord(type, 0); }
    int GetTechLevel(int type) override { return TechLevelAtSlot(type); }

    WraithUnit* m_pWraith = nullptr;              // not a member of the object lists
    WorldObject* m_pControlledVehicle = nullptr;  // the Wraith or a citadel turret
    CitadelSite m_claimedCitadels;                // head: its next link is the first claimed
    TickMessage* m_pTickHead = nullptr;
    TickMessage* m_pTickTail = nullptr;
    TickMessage* m_pSecondTickHead = nullptr;     // emptied at teardown, nothing queues here
    TickMessage* m_pSecondTickTail = nullptr;
    int32_t m_inGame = 0;
    WorldObject* m_pCameraSubject = nullptr;      // what the orbit camera follows
    int32_t m_classCounters[3] = {};              // other sides' soldiers, tanks and AAVs near the subject this tick
    int32_t m_quitSent = 0;
    int32_t m_commandPointsLeft = 1200;
    int32_t m_unitAllowanceLeft = 18000;
    WorldObject* m_pRememberedTarget = nullptr;   // the head-up display target the player last sent
    uint32_t m_rememberedTargetGuid = 0;

    // The remembered target exists and still holds the remembered GUID.
    bool IsTargetValid() const
    {
        return m_pRememberedTarget && m_pRememberedTarget->m_guid == m_rememberedTargetGuid;
    }
};
