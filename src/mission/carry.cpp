// STAND-IN until the campaign player record code is built.
#include "mission/carry.h"

#include "ai/imperiumsettings.h"
#include "mission/level.h"
#include "mission/missionloop.h"
#include "world/sides/humanplayer.h"
#include "world/objects/objtype.h"

void ApplyCampaignCarryState()
{
    for (int slot = 0; slot < kHumanSlots; ++slot) {
        auto* p = static_cast<HumanPlayer*>(gPlayers[slot]);
        if (!p)
            continue;
        int convoy = gPlayerConvoyTechLevel < 0 ? 0 : gPlayerConvoyTechLevel > 4 ? 4 : gPlayerConvoyTechLevel;
        p->m_techLevels[gObjectTypes[31].techLevelSlot] = convoy;
        p->SetMoney(gInitEnergy);
        p->m_lives = gInitLives - 1;
        p->m_freeUnits[kFreeSoldiers] = gFreeSoldiers;
        p->m_freeUnits[kFreeHeavyTanks] = gFreeTanks;
        p->m_freeUnits[kFreeLightTanks] = gFreeLightTanks;
        p->m_freeUnits[kFreeAavs] = gFreeAavs;
        p->m_freeUnits[kFreeBombers] = gFreeBombers;
        int32_t total = 0;
        for (int k = 0; k < kPowerUpKinds && k < kLevelPowerUps; ++k) {
            p->m_powerUps[k].weight = gLevelPowerUps[k].m_weight;
            p->m_powerUps[k].value = gLevelPowerUps[k].m_amount;
            total += gLevelPowerUps[k].m_weight;
        }
        p->m_powerUpTotalWeight = total;
        p->m_powerUpMinDistance = gPowerUpRadiusRange[0];
        p->m_powerUpMaxDistance = gPowerUpRadiusRange[1];
        p->m_powerUpMinInterval = gPowerUpFreqRange[0];
        p->m_powerUpMaxInterval = gPowerUpFreqRange[1];
    }
    if (gParticipantCount > 4) {
        gRebelsInPlay = 0;
        gImperiumInPlay = 0;
    }
}
