// A demo level played in process with the carry state the front end's technology screen
// leaves: every entry unset but the weapon levels a fixture carries in, applied when the
// mission starts. The ordnance level's fixture carries its six weapons at level 2. Also the
// objects a player owns, by type.
#pragma once
#include "missionfixture.h"

#include "host/hostdisplay.h"
#include "mission/carry.h"

#include <vector>

class CarriedWeaponsMission : public DemoMission {
protected:
    // The level's set-up with the carry state unset; Carry then sets what comes in.
    void SetUpLevel(const char* level)
    {
        m_level = level;
        DemoMission::SetUp();
        ClearCampaignCarryState();
    }
    static void Carry(int weapon, int32_t level) { gCampaignPlayerRecords[0].m_values[weapon] = level; }
    void TearDown() override
    {
        HostSetCaptureRequest("");
        ClearCampaignCarryState();
        DemoMission::TearDown();
    }

    // The player's live objects of the type, from its four lists.
    static std::vector<WorldObject*> Owned(Player* p, uint8_t type)
    {
        std::vector<WorldObject*> out;
        for (WorldObject* head : {&p->m_listA, &p->m_listB, &p->m_listC, &p->m_listD})
            for (WorldObject* o = head->m_pOwnerNext; o; o = o->m_pOwnerNext)
                if (o->m_type == type && o->m_guid)
                    out.push_back(o);
        return out;
    }
};

// The ordnance level: the shield, the mole mine, the mine layer, the nuke, the mine and the
// flame gun carried in at level 2.
constexpr int kOrdnanceWeapons[] = {5, 6, 7, 8, 16, 17};

class OrdnanceLevel : public CarriedWeaponsMission {
protected:
    void SetUp() override
    {
        SetUpLevel("ordnance.lfl");
        for (int w : kOrdnanceWeapons)
            Carry(w, 2);
    }
};
