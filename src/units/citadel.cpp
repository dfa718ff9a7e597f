// Citadel sites: construction from map data, claims with their network rules, checking,
// calling, selling and clearing pads, the pads' sectors, income, the pads' update, the saved
// state and the removal of a leaving player's upgrades.
#include "units/citadel.h"

#include "ai/teamsim.h"
#include "mission/map.h"
#include "mission/missionloop.h"
#include "mission/savegame.h"
#include "net/netgame.h"
#include "net/session.h"
#include "net/tickmsg.h"
#include "platform/debuglog.h"
#include "platform/newnew.h"
#include "platform/savestream.h"
#include "render/terrainheight.h"
#include "units/upgrade.h"
#include "world/sides/citadelplayer.h"
#include "world/objects/obbank.h"
#include "world/objects/tickmessage.h"
#include "world/objects/worldobject.h"

#include <cmath>

namespace {
constexpr int kPriceAttribute = 8;
constexpr int kSpeedAttribute = 5;

// The structure type of each upgrade kind 1..12.
constexpr uint8_t kKindTypes[13] = {0, 36, 37, 39, 40, 47, 41, 42, 44, 45, 46, 38, 43};

// A restore claims and calls as a level load does, whatever the game's state.
bool sRestoring = false;

// False during a restore as well as outside a mission. Claim and CallUpgrade then skip their
// checks on money and spend nothing.
bool Playing() { return gSessionState == kSessionMission && !sRestoring; }
// True while a message from another machine is being carried out. The price check is skipped then,
// as it belongs to the machine where the action began.
bool ApplyingPeer() { return gIsMultiplayer && gApplyingNetMessage; }

int16_t Fold(int angle)
{
    // Gives a signed angle of at most half a turn: 1500 becomes -548, while 1024 stays 1024.
    angle &= kAngleMask;
    return int16_t(angle > 1024 ? angle - 2048 : angle);
}

void Widen(CitadelRect* r, const CitadelRect& by)
{
    r->minX = std::fmin(r->minX, by.minX);
    r->minZ = std::fmin(r->minZ, by.minZ);
    r->maxX = std::fmax(r->maxX, by.maxX);
    r->maxZ = std::fmax(r->maxZ, by.maxZ);
}

}  // namespace

CitadelSite::CitadelSite()
{
    for (PadSector& s : m_padSectors)
        s = {kEmptySector, kEmptySector, kEmptySector, kEmptySector};
}

// The site takes over the three arrays and frees them in its destructor. A claim value of -1
// stands for 5000.
CitadelSite::CitadelSite(int32_t id, int32_t claimValue, const CitadelRect& claim, Vec3* padPoints,
                         uint16_t* padHeadings, int16_t upgradePads, CitadelRect* rects, int16_t rectCount)
    : m_id(id), m_claimLowerX(claim.minX), m_claimLowerZ(claim.minZ), m_claimUpperX(claim.maxX),
      m_claimUpperZ(claim.maxZ), m_claimValue(claimValue == -1 ? 5000 : claimValue), m_padPoints(padPoints),
      m_padHeadings(padHeadings), m_pRects(rects), m_rectCount(rectCount), m_ownsArrays(true)
{
    if (upgradePads > kCitadelPads - 1) {
        DebugLog("Citadel %d: %d upgrade pads, of which the first %d are used\n", int(id), int(upgradePads),
                 kCitadelPads - 1);
        upgradePads = kCitadelPads - 1;
    }
    // Pad 0 is the tower's, so the count is one more than the upgrade pads: 3 upgrade pads give 4.
    // A negative number still leaves the tower pad.
    m_padCount = int16_t((upgradePads < 0 ? 0 : upgradePads) + 1);
    for (PadSector& s : m_padSectors)
        s = {kEmptySector, kEmptySector, kEmptySector, kEmptySector};
    for (int pad = 0; pad < m_padCount && m_padPoints; ++pad) {
        // Distances are measured on the ground plane from the tower pad, so height is left out and
        // pad 0 gets 0.
        float dx = m_padPoints[pad].x - m_padPoints[0].x, dz = m_padPoints[pad].z - m_padPoints[0].z;
        m_padDistances[pad] = std::sqrt(dx * dx + dz * dz);
    }
    // A single rectangle is fully described by m_bounds, so its array is freed at once and the
    // pointer cleared, which keeps the destructor from freeing it again.
    if (m_rectCount == 1 && m_pRects) {
        m_bounds = m_pRects[0];
        PoolFree(m_pRects);
        m_pRects = nullptr;
        m_rectCount = 0;
    } else if (m_rectCount > 1 && m_pRects) {
        m_bounds = m_pRects[0];
        for (int i = 1; i < m_rectCount; ++i)
            Widen(&m_bounds, m_pRects[i]);
    } else {
        m_bounds = claim;
    }
    // The claim area may reach beyond the rectangles, so it is added last and m_bounds covers
    // both.
    Widen(&m_bounds, claim);
    m_centreX = 0.5f * (m_claimLowerX + m_claimUpperX);
    m_centreZ = 0.5f * (m_claimLowerZ + m_claimUpperZ);
    m_centreHeight = GetTerrainHeight(m_centreX, m_centreZ);
}

CitadelSite::~CitadelSite()
{
    for (Upgrade*& u : m_pPadUpgrades) {
        if (!u)
            continue;
        // Discard comes before the test because m_released decides who frees the controller.
        // Deleting one that is on the release list would free it twice.
        u->Discard();
        // A controller already on the release list is freed from there.
        if (!u->m_released)
            delete u;
        u = nullptr;
    }
    Unlink();
    if (!m_ownsArrays)
        return;
    PoolFree(m_padPoints);
    PoolFree(m_padHeadings);
    PoolFree(m_pRects);
}

int CitadelSite::PadsInUse() const
{
    // Limits the count to 0..kCitadelPads, so loops over pads stay inside the fixed arrays.
    return m_padCount < 0 ? 0 : m_padCount < kCitadelPads ? m_padCount : kCitadelPads;
}

Vec3 CitadelSite::GetCentre() const { return Vec3{m_centreX, m_centreHeight, m_centreZ}; }

void CitadelSite::Unlink()
{
    if (m_pPrev)
        m_pPrev->m_pNext = m_pNext;
    if (m_pNext)
        m_pNext->m_pPrev = m_pPrev;
    // Clearing both links makes a second call harmless, which matters because Claim unlinks a site
    // that may be in no list.
    m_pNext = m_pPrev = nullptr;
}

void CitadelSite::LinkInto(Player* player)
{
    // The player's m_claimedCitadels is a list head and not a claimed site. New sites go in
    // directly behind it. The player must be a citadel player and the site must already be
    // unlinked, or its old neighbours keep pointing at it.
    CitadelSite* head = &AsCitadelPlayer(player)->m_claimedCitadels;
    m_pPrev = head;
    m_pNext = head->m_pNext;
    if (m_pNext)
        m_pNext->m_pPrev = this;
    head->m_pNext = this;
}

// ---- claims ----

int16_t CitadelSite::Claim(Player* player, int raiseTower)
{
    // The rebels hold no citadels.
    if (!AsCitadelPlayer(player))
        return 2;
    // Results of a claim: 0 means too little money, 1 that the player's tower already stands, 2
    // refused, 3 accepted. A client also gets 3 when it has only sent the claim to the host, so 3
    // does not prove that a tower exists.
    const int32_t cost = player->GetStat(kTypeCitadelTurret, kPriceAttribute, 0);
    if (Playing()) {
        if (m_owner && m_owner != player)
            return 2;
        // An owner whose tower is gone gets past this line and can raise a new one on the same
        // site.
        if (m_owner == player && PadsInUse() > 0 && m_pPadUpgrades[0])
            return 1;
        if (!ApplyingPeer() && !player->CanAfford(cost))
            return 0;
        if (gIsMultiplayer && !gApplyingNetMessage) {
            // On each machine a human slot may claim only if it is the local player, and the
            // remaining slots only on the host. This keeps a claim from being started on several
            // machines.
            bool human = player->m_slot < kHumanSlots;
            if ((human && player != gLocalPlayer) || (!human && !gIsHost))
                return 2;
        }
    }
    if (gIsMultiplayer && gNetGame) {
        if (gApplyingNetMessage) {
            // The host passes on a claim it received under the same forced guid, then goes on to
            // carry it out itself.
            if (gIsHost)
                gNetGame->SendCitadelClaim(m_id, player->m_slot, raiseTower, gForcedGuid);
        } else {
            if (!IsTeamSimulatedHere(player->m_slot))
                return 2;
            // The guids are reserved before sending so that the message can carry them and the
            // claim is carried out under the same ones elsewhere.
            gForcedGuid = player->ReserveGuids(2);
            gNetGame->SendCitadelClaim(m_id, player->m_slot, raiseTower, gForcedGuid);
            if (!gIsHost) {
                // The host's relay claims it on every machine, this one too.
                gForcedGuid = 0;
                return 3;
            }
        }
    }
    // A site that already has an owner keeps its claim tick and its place in the list when the
    // tower is raised again.
    if (!m_owner) {
        Unlink();
        m_owner = player;
        m_claimTick = gGameTick;
        LinkInto(player);
    }
    // A site without pad points (none from a map) has nowhere to raise a tower.
    if (raiseTower && PadsInUse() > 0 && !m_pPadUpgrades[0] && m_padPoints) {
        auto* tower = new CitadelTurretUpgrade(this);
        if (tower && tower->m_pStructure) {
            // The money goes only once the tower is known to have a structure. A load or restore
            // spends nothing and passes 1 to Start instead of 0.
            if (Playing())
                player->Spend(cost);
            m_pPadUpgrades[0] = tower;
            tower->Start(gGameTick, Playing() ? 0 : 1);
            // Undoes the SetTowerLost(1) that ClearPad gave the other pads when the earlier tower
            // went.
            for (int pad = 1; pad < PadsInUse(); ++pad)
                if (m_pPadUpgrades[pad])
                    m_pPadUpgrades[pad]->SetTowerLost(0);
            ++m_occupiedCount;
        } else {
            // The bank has no tower to give: none is raised and nothing is spent.
            DebugLog("Citadel %d: no tower to raise\n", int(m_id));
            if (tower)
                AsCitadelPlayer(player)->UncountBuilding(0);
            delete tower;
        }
    }
    // The forced guid is shared state, so it is cleared here lest a later object take it.
    gForcedGuid = 0;
    return 3;
}

// ---- pads ----

int16_t CitadelSite::CheckUpgrade(int16_t kind, int32_t* pad)
{
    CitadelPlayer* owner = AsCitadelPlayer(m_owner);
    // Results: 0 fine, 1 no free pad, 2 too little money, 3 no owner or no tower, 4 kind not
    // available. The first failing test decides, and pad is written only on 0.
    if (!owner || PadsInUse() < 1 || !m_pPadUpgrades[0])
        return 3;
    const int32_t price = m_owner->GetUpgradeCost(kind);
    int free = -1;
    // Takes the lowest free pad. With pads 1 and 3 taken, pad 2 is chosen.
    for (int p = 1; p < PadsInUse() && free < 0; ++p)
        if (!m_pPadUpgrades[p])
            free = p;
    if (free < 0)
        return 1;
    // A kind without a price is one the side does not field.
    if (!owner->HasPrereqs(kind) || price <= 0)
        return 4;
    if (!ApplyingPeer() && !m_owner->CanAfford(price))
        return 2;
    *pad = free;
    return 0;
}

int32_t CitadelSite::RequestUpgrade(int16_t kind)
{
    // Outside play this returns 0, the same value as a request that was sent.
    if (!Playing())
        return 0;
    int32_t pad = -1;
    int16_t result = CheckUpgrade(kind, &pad);
    if (result)
        return result;
    if (pad < 0) {
        DebugLog("Upgrade index=%d?\n", int(pad));
        return 1;
    }
    // Nothing is built here. The request goes out as a tick message, and the pad found above is
    // not part of it, so it must be chosen again when the call is carried out.
    if (gLocalPlayer)
        gLocalPlayer->SendTickTwoBytesGUID(PLAYER_CALL_UPGRADE, uint8_t(kind), uint8_t(m_id), 2);
    return 0;
}

int16_t CitadelSite::CallUpgrade(int kind, int32_t pad)
{
    if (kind < 1 || kind > 12)
        return -1;
    Player* owner = m_owner;
    if (!AsCitadelPlayer(owner))
        return 4;
    // The paying side chooses the pad through CheckUpgrade, overwriting the one passed in. A
    // restore or a peer's message uses the pad it was given, without a price.
    const bool pays = Playing() && !ApplyingPeer();
    int32_t price = 0;
    if (pays) {
        int16_t result = CheckUpgrade(int16_t(kind), &pad);
        if (result)
            return result;
        price = owner->GetUpgradeCost(kind);
    }
    if (pad < 0) {
        DebugLog("Upgrade index=%d?\n", int(pad));
        return 4;
    }
    // Pad 0 is kept for the tower, which only Claim raises. The test also covers pads given by a
    // message or a saved game, which CheckUpgrade has not seen.
    if (pad == 0 || !IsPad(pad) || m_pPadUpgrades[pad] || !m_padPoints) {
        DebugLog("Citadel %d: pad %d cannot take an upgrade\n", int(m_id), int(pad));
        return 4;
    }
    // A tick message or a peer's message is already being carried out for this machine, so it is
    // not announced again and keeps the forced guid it came with.
    if (gIsMultiplayer && gNetGame && !gRunningTickMessage && !gApplyingNetMessage) {
        if (!IsTeamSimulatedHere(owner->m_slot)) {
            DebugLog("Calling Upgrade for player %d\n", int(owner->m_slot));
            return 2;
        }
        gForcedGuid = owner->ReserveGuids(2);
        gNetGame->SendUpgradeCall(m_id, int16_t(kind), pad, gForcedGuid);
    }
    // Kind 5 gives type 47 and kind 10 type 46. These two have controllers of their own, and the
    // other kinds share BuildingUpgrade.
    const uint8_t type = kKindTypes[kind];
    auto* structure = static_cast<WorldObject*>(TakeObject(type, int16_t(owner->GetStat(type, 3, 0))));
    Upgrade* u = nullptr;
    if (structure) {
        if (kind == 5)
            u = new BmsUpgrade(this, int16_t(pad), structure);
        else if (kind == 10)
            u = new EnergyUpgrade(this, int16_t(pad), structure);
        else
            u = new BuildingUpgrade(this, int16_t(pad), structure, kind);
        // Without a controller nobody would hold the structure, so it goes back to the bank.
        if (!u)
            structure->Recycle();
    }
    if (!u) {
        // No structure to be had: the pad stays empty and nothing is spent.
        DebugLog("Citadel %d: no structure of type %d for pad %d\n", int(m_id), int(type), int(pad));
        if (!gRunningTickMessage)
            gForcedGuid = 0;
        return 4;
    }
    m_pPadUpgrades[pad] = u;
    MeasurePadSector(structure, pad);
    u->Start(gGameTick, Playing() ? 0 : 1);
    ++m_occupiedCount;
    // Spent last, so each failure above leaves the money alone.
    if (pays)
        owner->Spend(price);
    if (!gRunningTickMessage)
        gForcedGuid = 0;
    return 0;
}

void CitadelSite::RecycleUpgrade(int32_t pad)
{
    Upgrade* u = IsPad(pad) ? m_pPadUpgrades[pad] : nullptr;
    if (!u || !m_owner)
        return;
    // Half the current price comes back, rounded down: 1001 gives 500. This has to come before
    // ClearPad, which may take away the owner and releases the upgrade whose kind sets the price.
    m_owner->AddMoney(int32_t(float(m_owner->GetUpgradeCost(u->GetKind())) * 0.5f));
    u->Recycle();
    ClearPad(pad);
    if (gIsMultiplayer && gNetGame)
        gNetGame->SendUpgradeRemoved(m_id, pad);
}

void CitadelSite::ClearPad(int32_t pad)
{
    Upgrade* u = IsPad(pad) ? m_pPadUpgrades[pad] : nullptr;
    if (!u)
        return;
    // The upgrades left standing are told that their tower is gone. They stay on their pads, and
    // the site stays claimed as long as one of them remains.
    if (pad == 0)
        for (int p = 1; p < PadsInUse(); ++p)
            if (m_pPadUpgrades[p])
                m_pPadUpgrades[p]->SetTowerLost(1);
    // The kind is read from the upgrade and the count belongs to the owner, so this must run
    // before the release and before the owner is cleared.
    if (CitadelPlayer* owner = AsCitadelPlayer(m_owner))
        owner->UncountBuilding(int16_t(u->GetKind()));
    ReleaseUpgrade(u);
    m_pPadUpgrades[pad] = nullptr;
    m_padSectors[pad] = {kEmptySector, kEmptySector, kEmptySector, kEmptySector};
    // When the last pad empties, the site leaves its player's list and can be claimed by anyone.
    // Callers must not count on m_owner after ClearPad.
    if (--m_occupiedCount <= 0) {
        m_occupiedCount = 0;
        Unlink();
        m_owner = nullptr;
        m_claimTick = 0;
    }
}

void CitadelSite::MeasurePadSector(WorldObject* structure, int32_t pad)
{
    if (!structure || !IsPad(pad) || !m_padPoints)
        return;
    float towerHalf = 0.0f;
    // A tower is borrowed from the bank just to read its half height and returned at once. If none
    // is free, the height stays 0 and the gun is taken to sit at the pad point.
    if (m_owner)
        if (auto* tower = static_cast<WorldObject*>(TakeObject(kTypeCitadelTurret, int16_t(m_owner->GetStat(kTypeCitadelTurret, 3, 0))))) {
            towerHalf = tower->m_halfSize.y;
            tower->Recycle();
        }
    // Pad points lie at the foot of a structure, so its top is two half heights up. A half height
    // of 20 puts the gun 40 above pad 0.
    const Vec3 gun = {m_padPoints[0].x, m_padPoints[0].y + 2.0f * towerHalf, m_padPoints[0].z};
    const Vec3& p = m_padPoints[pad];
    float dx = p.x - gun.x, dz = p.z - gun.z;
    float d = std::sqrt(dx * dx + dz * dz);
    float top = p.y + 2.0f * structure->m_halfSize.y;
    PadSector s;
    // Pitches are measured downwards from the gun: a point below it gives a positive angle, one
    // above it a negative one.
    s.basePitch = Fold(Atan2Angle(gun.y - p.y, d));
    s.topPitch = Fold(Atan2Angle(gun.y - top, d));
    const uint16_t heading = m_padHeadings ? m_padHeadings[pad] : 0;
    const float sn = SineOf(heading), cs = CosineOf(heading);
    int low = 32767, high = -32768;
    for (float cx : {-structure->m_halfSize.x, structure->m_halfSize.x})
        for (float cz : {-structure->m_halfSize.z, structure->m_halfSize.z}) {
            // Turns each corner of the structure's footprint by the pad's heading, then takes its
            // direction from the gun. The four corners together give the sector's width.
            float x = p.x + cx * cs + cz * sn, z = p.z - cx * sn + cz * cs;
            int h = Atan2Angle(x - gun.x, z - gun.z) & kAngleMask;
            low = h < low ? h : low;
            high = h > high ? h : high;
        }
    // Round heading 0: the sector runs from the high value up through 2047 and on.
    if (high - low > 1024) {
        int t = low;
        low = high;
        high = t;
    }
    s.lowHeading = int16_t(low);
    s.highHeading = int16_t(high);
    m_padSectors[pad] = s;
}

int32_t CitadelSite::GetIncome()
{
    // Owning the site is not enough: without a tower it earns nothing. The upgrades on the other
    // pads do not change the amount.
    if (!m_owner || PadsInUse() < 1 || !m_pPadUpgrades[0])
        return 0;
    return m_owner->GetStat(kTypeCitadelTurret, kSpeedAttribute, 0);
}

void CitadelSite::UpdateUpgrades()
{
    for (int pad = 0; pad < PadsInUse(); ++pad)
        if (Upgrade* u = m_pPadUpgrades[pad])
            u->Update();
}

// ---- saved state ----

void CitadelSite::Save(SaveStream& stream)
{
    stream.WriteInt(PadsInUse() > 0 && m_pPadUpgrades[0] ? 1 : 0);
    // One entry for each of pads 1 to 3, with 0 for an empty pad: a lone kind 5 on pad 2 is
    // written as 0, 5, 0. The owner is not written, since Load gives the site to gLoadingPlayer.
    int32_t kinds[3] = {};
    for (int pad = 1; pad <= 3; ++pad)
        if (IsPad(pad) && m_pPadUpgrades[pad])
            kinds[pad - 1] = m_pPadUpgrades[pad]->GetKind();
    stream.WriteInts(kinds, 3);
    for (int pad = 0; pad < PadsInUse(); ++pad)
        if (m_pPadUpgrades[pad])
            m_pPadUpgrades[pad]->Save(stream);
}

int CitadelSite::Load(SaveStream& stream)
{
    int32_t tower = 0;
    int32_t kinds[3] = {};
    stream.ReadInt(&tower);
    size_t got = stream.ReadInts(kinds, 3);
    if (stream.Failed() || got != 3 || (tower != 0 && tower != 1) || !AsCitadelPlayer(gLoadingPlayer)) {
        DebugLog("Saved citadel %d could not be read\n", int(m_id));
        return 0;
    }
    // A site the loading player already holds is accepted, but one held by another player fails
    // the load.
    if (m_owner && m_owner != gLoadingPlayer) {
        DebugLog("Saved citadel %d is already player %d's\n", int(m_id), int(m_owner->m_slot));
        return 0;
    }
    // While this is set, Claim and CallUpgrade act as in a level load: no cost, no ownership or
    // prerequisite checks. It is cleared before the result is tested, so a failed restore cannot
    // leave it on.
    sRestoring = true;
    const int restored = RestorePads(tower, kinds);
    sRestoring = false;
    if (!restored)
        return 0;
    // Each upgrade must exist before its own state can be read. Pads go in the same order as in
    // Save.
    for (int pad = 0; pad < PadsInUse(); ++pad)
        if (m_pPadUpgrades[pad] && !m_pPadUpgrades[pad]->Load(stream))
            return 0;
    return 1;
}

int CitadelSite::RestorePads(int32_t tower, const int32_t kinds[3])
{
    Claim(gLoadingPlayer, tower);
    // Claim's result says too little here, as it returns 3 even when no tower could be raised, so
    // the pad itself is checked.
    if (tower && (PadsInUse() < 1 || !m_pPadUpgrades[0]))
        return 0;
    for (int i = 0; i < 3; ++i) {
        if (kinds[i] == 0)
            continue;
        // A pad the site does not have keeps nothing.
        if (!IsPad(i + 1)) {
            DebugLog("Saved citadel %d: no pad %d for kind %d\n", int(m_id), i + 1, int(kinds[i]));
            continue;
        }
        // Entry i belongs to pad i + 1. As nothing is paid during a restore, CallUpgrade keeps to
        // this pad and does not look for a free one.
        if (CallUpgrade(kinds[i], i + 1) != 0) {
            DebugLog("Saved citadel %d: kind %d cannot be called onto pad %d\n", int(m_id), int(kinds[i]), i + 1);
            return 0;
        }
    }
    return 1;
}

void CitadelSite::RelinkUpgrades()
{
    for (int pad = 0; pad < PadsInUse(); ++pad)
        if (m_pPadUpgrades[pad])
            m_pPadUpgrades[pad]->Relink();
}

// ---- players ----

void RemovePlayerUpgrades(int slot)
{
    if (!gCitadelSites)
        return;
    for (int i = gCitadelSiteCount - 1; i >= 0; --i) {
        CitadelSite* site = gCitadelSites[i];
        if (!site || !site->m_owner)
            continue;
        if (site->m_owner->m_slot != slot) {
            DebugLog("Cit is owned by %d\n", int(site->m_owner->m_slot));
            continue;
        }
        // Goes from the highest pad down so that the tower is cleared last, when no other upgrade
        // is left to be told of its loss. Clearing the last one also frees the site.
        for (int pad = site->PadsInUse() - 1; pad >= 0; --pad)
            if (Upgrade* u = site->m_pPadUpgrades[pad]) {
                // Remove needs the upgrade before ClearPad releases it. Unlike RecycleUpgrade,
                // this path pays nothing back.
                u->Remove(1);
                site->ClearPad(pad);
            }
    }
}

CitadelSite* GetBuildingSite(const WorldObject& building)
{
    Upgrade* u = OwningUpgradeOf(building);
    // Null for a building that no upgrade owns, so callers have to test the result.
    return u ? u->m_pSite : nullptr;
}
