// The citadel commands of the Wraith: claiming the citadel whose call-in square it stands in,
// and refitting (hit points, then missiles) in a square of a citadel its owner holds.
#include "player/wraith.h"

#include "mission/map.h"
#include "net/netgame.h"
#include "net/session.h"
#include "player/hudmessages.h"
#include "player/overhead.h"
#include "sound/soundman.h"
#include "units/citadel.h"
#include "weapons/weapon.h"
#include "world/objects/typecodes.h"
#include "world/objects/weaponrecord.h"
#include "world/sides/humanplayer.h"

#include <cmath>

namespace {
// The stat index of a price. GrabCitadel reads it for the turret type, and Replenish passes the
// same 8 for the Wraith.
constexpr int kPriceStat = 8;
constexpr int16_t kGrabSound = 73;
constexpr int32_t kSelectVehicleCitadel = 2;   // the overhead map's request flag
constexpr double kMissilePrice = 2.0;

// Both ends of the range count as inside, and height is not looked at, so a Wraith above the
// square is in it too.
bool InSquare(const CitadelSite& site, const Vec3& at)
{
    return site.m_claimLowerX <= at.x && at.x <= site.m_claimUpperX && site.m_claimLowerZ <= at.z &&
           at.z <= site.m_claimUpperZ;
}

void Say(bool local, const char* text)
{
    if (local && gHudMessages)
        gHudMessages->Post(text, 1);
}

// A player that is not a citadel player shows 0 in the message.
int32_t MoneyOf(Player* p)
{
    CitadelPlayer* c = AsCitadelPlayer(p);
    return c ? c->m_money : 0;
}

}  // namespace

void WraithUnit::GrabCitadel()
{
    // The player whose command is being run comes first, and the owner stands in when no player is
    // ticking.
    Player* p = gTickingPlayer ? gTickingPlayer : OwnerPlayer();
    if (!p)
        return;
    const bool local = p == gLocalPlayer;
    CitadelSite* site = nullptr;
    // The first square that holds the position wins, so the lowest index is taken if two overlap.
    // Empty entries are passed over.
    for (int i = 0; gCitadelSites && i < gCitadelSiteCount && !site; ++i)
        if (gCitadelSites[i] && InSquare(*gCitadelSites[i], m_position))
            site = gCitadelSites[i];
    if (!site) {
        Say(local, "WRAITH NOT IN CALL-IN SQUARE");
        return;
    }
    // The claim is made before the test for the local player, so it happens on each machine that
    // runs the command and only the messages are local.
    int16_t r = site->Claim(p, 1);
    if (!local || !gHudMessages)
        return;
    // Claim's answer picks the report: 3 for success, 0 for too little money, 1 for a citadel
    // already owned, 2 for buildings still standing.
    switch (r) {
    case 3:
        SetOverheadMapFlags(kSelectVehicleCitadel);
        gHudMessages->Post("CITADEL GRAB SUCCESSFUL", 1);
        gHudMessages->Post("CITADEL TOWER IN TRANSIT", 1);
        if (gSoundMan)
            gSoundMan->PlaySound(kGrabSound, 0.0f, 1.0f, 0.0f, 0, 0);
        break;
    case 0:
        gHudMessages->PostFormatted(1, "GRAB FAILED: YOU NEED $%d  YOU HAVE $%d!",
                                    int(p->GetStat(kTypeCitadelTurret, kPriceStat, 0)), int(MoneyOf(p)));
        break;
    case 1: gHudMessages->Post("YOU OWN THIS CITADEL", 1); break;
    // The literal is split after \x07 because the D and E of DESTROY are hex digits and would be
    // read into the escape.
    case 2: gHudMessages->Post("YOU FIRST MUST \x07" "DESTROY\n ALL BUILDINGS ON CITADEL PLATFORM", 1); break;
    default: break;
    }
}

void WraithUnit::Replenish()
{
    Player* p = OwnerPlayer();
    CitadelPlayer* purse = AsCitadelPlayer(p);
    if (!p || !purse)
        return;
    const bool local = p == gLocalPlayer;
    CitadelSite* site = nullptr;
    // The list member is a head without a site of its own, so the walk begins at its m_pNext.
    for (CitadelSite* s = purse->m_claimedCitadels.m_pNext; s && !site; s = s->m_pNext)
        if (InSquare(*s, m_position))
            site = s;
    if (!site) {
        Say(local, "wraith not in owned call-in square");
        return;
    }
    int32_t most = GetMaxHitPoints();
    Weapon* missiles = m_pWeapons[1];
    // A negative ammunition count leaves missing at 0, in step with AddMissiles, which leaves such
    // a weapon alone.
    int32_t missing = 0;
    if (missiles && missiles->m_pRecord && missiles->m_ammunition >= 0)
        missing = missiles->m_pRecord->m_ammunition - missiles->m_ammunition;
    int32_t damage = most - m_hitPoints;
    if (damage <= 0 && missing <= 0) {
        Say(local, "armor/missiles 100%");
        return;
    }

    // Hit points first, at 0.6 of the Wraith's price spread over its hit points; a price of
    // nothing gives them free.
    int32_t bought = 0, cost1 = 0;
    if (damage > 0) {
        // With a price of 1000 and 300 hit points, each one costs 1000 * 0.6 / 300 = 2.
        float each = most > 0 ? float(p->GetStat(kTypeWraith, 8, 0)) * 0.6f / float(most) : 0.0f;
        if (!(each > 0.0f)) {
            bought = damage;
        } else {
            // The comparison is made in double before the cast, so a huge quotient cannot overflow
            // the integer. With 100 money at 2 each, 50 of 80 lost points are bought for 100.
            double affordable = std::round(double(purse->m_money) / double(each));
            bought = affordable < double(damage) ? int32_t(affordable) : damage;
            if (bought < 0)
                bought = 0;
            cost1 = int32_t(std::round(double(bought) * double(each)));
        }
        m_hitPoints += bought;
        // LoseHitPoints adds each loss to this counter, so the repair takes the same amount off,
        // down to 0.
        m_energyDrained -= bought;
        if (m_energyDrained < 0)
            m_energyDrained = 0;
        p->Spend(cost1);
    }

    // Then missiles with the money left, at 2 each.
    int32_t k = 0;
    if (missing > 0 && purse->m_money > 0) {
        // The cast drops the fraction: 7 money buys 3 missiles for 6.
        int32_t canBuy = int32_t(double(purse->m_money) / kMissilePrice);
        k = missing < canBuy ? missing : canBuy;
    }
    int32_t cost2 = int32_t(double(k) * kMissilePrice);
    p->Spend(cost2);
    AddMissiles(k);

    if (local && gHudMessages) {
        if (cost1 + cost2 == 0)
            gHudMessages->Post("insufficient funds", 1);
        else
            gHudMessages->PostFormatted(1, "wraith replenished - $%d", int(cost1 + cost2));
    }
    // The controlling machine reports hit points as the new total but missiles as the number
    // added.
    if (gIsMultiplayer && gNetGame && m_hitPoints > 0 && IsControlledLocally()) {
        gNetGame->SendHitPointsUp(m_guid, m_hitPoints);
        gNetGame->SendRearm(m_guid, k);
    }
}

// The count stops at the record's full load: 18 of 20 plus 5 gives 20. The sum is made in 64 bits
// so that it cannot wrap before the comparison.
void WraithUnit::AddMissiles(int32_t n)
{
    Weapon* missiles = m_pWeapons[1];
    if (n <= 0 || !missiles || !missiles->m_pRecord || missiles->m_ammunition < 0)
        return;
    int32_t full = missiles->m_pRecord->m_ammunition;
    int64_t raised = int64_t(missiles->m_ammunition) + n;
    missiles->m_ammunition = raised > full ? full : int32_t(raised);
}
