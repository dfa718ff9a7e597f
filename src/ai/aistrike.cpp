// The Imperium AI's missile strikes: with the KillerSat booster and a launcher standing, it
// chooses an enemy citadel (taunting its owner when that is the local player), waits a
// little, then fires at the citadel's buildings one after another, or at a player's tank
// when no citadel is an enemy's.
#include "ai/imperiumai.h"

#include "ai/aiworld.h"
#include "ai/imperiumsettings.h"
#include "host/hostsys.h"
#include "mission/missionloop.h"
#include "platform/debuglog.h"
#include "platform/stringtable.h"
#include "player/msglog.h"
#include "player/wraith.h"
#include "render/terrainheight.h"
#include "units/citadel.h"
#include "units/bmslauncher.h"
#include "units/turret.h"
#include "units/upgrade.h"
#include "world/objects/proximity.h"
#include "world/sides/humanplayer.h"
#include "world/sides/imperiumplayer.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr int32_t kBannerWait = 160;
constexpr int32_t kStrikableAfter = 160;
constexpr int32_t kSweepTicks = 64;
constexpr float kOwnerNear = 16384.0f;
constexpr float kAimAboveGround = 100.0f;

// The taunt bank's texts: a target chosen (three wordings), a missile launched, none fired.
constexpr uint32_t kTauntTarget = 0x60010;
constexpr uint32_t kTextLaunched = 0x6000a;
constexpr uint32_t kTextNoLauncher = 0x60014;

// What is shown when the bank's text is missing or asks for other arguments.
const char* BuiltInText(uint32_t id)
{
    switch (id) {
    case kTauntTarget: return "The Imperium has your citadel at %c%d in its sights.";
    case kTauntTarget + 1: return "Your citadel at %c%d will burn, rebel.";
    case kTauntTarget + 2: return "Imperium missiles are on their way to %c%d.";
    case kTextLaunched: return "Imperium missile launched!";
    default: return "The Imperium's missile launch failed.";
    }
}

bool LocalOwns(const CitadelSite& site) { return gLocalPlayer && site.m_owner == gLocalPlayer; }

Vec3 PadPoint(const CitadelSite& site, int pad)
{
    return site.m_padPoints ? site.m_padPoints[pad] : site.GetCentre();
}

// The grid reference of a point: 'J' to 'A' across x, 1 to 10 across z.
void GridReference(const Vec3& p, char* letter, int* number)
{
    *letter = char('J' - int(p.x * 10.0f / kWorldSize));
    *number = 1 + int(p.z * 10.0f / kWorldSize);
}

// A pad's building that has stood long enough to be struck.
bool Strikable(const CitadelSite& site, int pad)
{
    Upgrade* u = site.m_pPadUpgrades[pad];
    return u && u->GetStructure() && int64_t(gGameTick) - u->m_startTick > kStrikableAfter;
}

// Fires the launcher at the point; whether there was a launcher to fire.
bool Launch(Upgrade* launcher, const Vec3& point)
{
    WorldObject* structure = launcher ? launcher->GetStructure() : nullptr;
    if (!structure || structure->m_type != kTypeBmsLauncher)
        return false;
    static_cast<BmsLauncher*>(structure)->RequestLaunch(point);
    return true;
}

}  // namespace

// Whether a text's conversions are exactly those given, in order ("cd": %c then %d; "" none);
// "%%" is a plain percent sign. Flags, width and precision are allowed, nothing else.
bool TextTakesConversions(const char* text, const char* expected)
{
    size_t n = 0;
    for (const char* p = text; *p; ++p) {
        if (*p != '%')
            continue;
        ++p;
        if (*p == '%')
            continue;
        while (*p && strchr("-+ #0", *p))
            ++p;
        while (isdigit(static_cast<unsigned char>(*p)))
            ++p;
        if (*p == '.') {
            ++p;
            while (isdigit(static_cast<unsigned char>(*p)))
                ++p;
        }
        if (!*p || expected[n] == '\0' || *p != expected[n])
            return false;
        ++n;
    }
    return expected[n] == '\0';
}

void ImperiumAi::ShowStrikeText(uint32_t id, float seconds)
{
    const char* text = gStringTable ? gStringTable->GetString(id) : "";
    if (!*text || !TextTakesConversions(text, ""))
        text = BuiltInText(id);
    char line[256];
    snprintf(line, sizeof line, "%s", text);
    ShowBanner(seconds, "%s", line);
    DebugLog("AI: tick %d banner %s\n", int(gGameTick), line);
}

void ImperiumAi::ScheduleNextStrike()
{
    const ImperiumSettings& s = gImperiumSettings;
    m_nNextStrikeTick = s.m_ksatRepeat ? TickAfter(gGameTick, s.m_ksatAttackRate) : kNoStrike;
}

void ImperiumAi::ChooseMissileTarget(int task)
{
    m_pTaskTarget[task] = nullptr;
    if (ImperiumBuildings(kKindBmsLauncher) < 1) {
        FinishTask(task);
        return;
    }
    if (m_nEnemyCount < 1) {
        AdvanceStep(task);
        return;
    }
    // A citadel whose owner stands by it: struck at once, without a word.
    for (int i = 0; i < m_nSiteCount; ++i) {
        CitadelSite* site = m_pEnemySites[i];
        if (!site || !site->m_owner || !site->m_owner->IsHuman())
            continue;
        const Vec3 pad = PadPoint(*site, 0);
        const WorldObject* driven = static_cast<HumanPlayer*>(site->m_owner)->m_pControlledVehicle;
        if (GetTanksNearPoint(pad) && driven && std::fabs(driven->m_position.x - pad.x) <= kOwnerNear &&
            std::fabs(driven->m_position.z - pad.z) <= kOwnerNear) {
            m_nStrikeBannerTick = 0;
            m_pTaskTarget[task] = site;
            DebugLog("AI: tick %d strike target site %d owner near\n", int(gGameTick), i);
            AdvanceStep(task);
            return;
        }
    }
    const int k = int(DrawRandom() * float(m_nEnemyCount)) + 1;
    CitadelSite* chosen = nullptr;
    for (int i = 0, n = 0; i < m_nSiteCount && !chosen; ++i)
        if (m_pEnemySites[i] && ++n == k)
            chosen = m_pEnemySites[i];
    if (!chosen) {
        AdvanceStep(task);
        return;
    }
    if (LocalOwns(*chosen)) {
        const uint32_t id = kTauntTarget + uint32_t(HostRand() * 3 / 32768);
        const char* format = gStringTable ? gStringTable->GetString(id) : "";
        if (!TextTakesConversions(format, "cd"))
            format = BuiltInText(id);
        char letter = 'A';
        int number = 1;
        GridReference(PadPoint(*chosen, 0), &letter, &number);
        char line[256];
        // The format was checked to take a character and then a number.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        snprintf(line, sizeof line, format, letter, number);
#pragma GCC diagnostic pop
        ShowBanner(5.0f, "%s", line);
        DebugLog("AI: tick %d taunt %s\n", int(gGameTick), line);
    }
    m_nStrikeBannerTick = TickAfter(gGameTick, kBannerWait);
    m_pTaskTarget[task] = chosen;
    m_bStrikeFarOff = 0;
    DebugLog("AI: tick %d strike target site %d\n", int(gGameTick), int(chosen->m_id));
    AdvanceStep(task);
}

void ImperiumAi::LaunchMissile(int task)
{
    if (ImperiumBuildings(kKindBmsLauncher) < 1) {
        FinishTask(task);
        return;
    }
    CitadelSite* target = m_pTaskTarget[task];
    const int32_t tick = gGameTick;
    if (!target) {
        // No enemy citadel: the first player's tank.
        for (int slot = 0; slot < kHumanSlots; ++slot) {
            auto* human = static_cast<HumanPlayer*>(gPlayers[slot]);
            WraithUnit* wraith = human && human->m_active ? human->m_pWraith : nullptr;
            if (!wraith || wraith->m_hitPoints <= 0)
                continue;
            Vec3 aim = wraith->m_position;
            aim.y = GetTerrainHeight(aim.x, aim.z);
            Upgrade* launcher = FindNearestUpgrade(aim, kKindBmsLauncher);
            const bool fired = Launch(launcher, aim);
            DebugLog("AI: tick %d strike tank of %d at %d %d launcher %d fired %d\n", int(tick), slot, int(aim.x),
                     int(aim.z), launcher ? int(launcher->m_pSite->m_id) : -1, int(fired));
            if (human == gLocalPlayer)
                ShowStrikeText(launcher ? kTextLaunched : kTextNoLauncher, 2.0f);
            ScheduleNextStrike();
            break;
        }
        AdvanceStep(task);
        return;
    }
    const int s = target->m_id;
    if (s < 0 || s >= m_nSiteCount || m_pEnemySites[s] != target) {
        ScheduleNextStrike();
        AdvanceStep(task);
        return;
    }
    if (tick < m_nStrikeBannerTick || tick < m_nNextStrikeTick)
        return;
    const ImperiumSettings& settings = gImperiumSettings;
    int kind = settings.m_ksatAttackType;
    if (kind == 2)
        kind = int(DrawRandom() * 2.0f);
    int pad = -1;
    if (kind == 0 || kind == 1) {
        if (kind == 0 && target->PadsInUse() > 0 && Strikable(*target, 0))
            pad = 0;
        for (int p = 1; pad < 0 && p < target->PadsInUse(); ++p)
            if (Strikable(*target, p))
                pad = p;
        if (kind == 1 && pad < 0 && target->PadsInUse() > 0 && Strikable(*target, 0))
            pad = 0;
    }
    if (pad < 0)
        return;
    Vec3 aim = PadPoint(*target, pad);
    aim.y = GetTerrainHeight(aim.x, aim.z) + kAimAboveGround;
    Upgrade* launcher = FindNearestUpgrade(aim, kKindBmsLauncher);
    const bool fired = Launch(launcher, aim);
    DebugLog("AI: tick %d strike site %d pad %d at %d %d launcher %d fired %d\n", int(tick), s, pad, int(aim.x),
             int(aim.z), launcher ? int(launcher->m_pSite->m_id) : -1, int(fired));
    if (m_nStrikeBannerTick == 0 && LocalOwns(*target))
        ShowStrikeText(launcher ? kTextLaunched : kTextNoLauncher, 2.0f);
    if (settings.m_ksatSweepPlatform)
        m_nNextStrikeTick = TickAfter(tick, kSweepTicks);
    else
        ScheduleNextStrike();
}
