// The value expressions of the mission scripts: their parsers and what each yields.
#include "mission/scriptvalue.h"

#include "ai/imperiumsettings.h"
#include "mission/level.h"
#include "mission/map.h"
#include "mission/missionloop.h"
#include "mission/scriptvars.h"
#include "platform/textutil.h"
#include "player/wraith.h"
#include "sound/soundman.h"
#include "units/citadel.h"
#include "world/sides/citadelplayer.h"
#include "world/sides/humanplayer.h"

#include <cctype>
#include <cstring>

namespace {

struct AttrKeyword {
    const char* word;
    int32_t code;
};
// The word picks the code at parse time and PlayerAttrValue::GetValue switches on that code when
// the script runs, so a new word here also needs a case there. Without one the line parses, but
// each read returns 0.
constexpr AttrKeyword kAttrKeywords[] = {
    {"PLAYER_TANK_HEALTH", kAttrTankHealth},     {"PLAYER_SPEED_SETTING", kAttrSpeedSetting},
    {"PLAYER_WEPN_SETTING", kAttrWeaponSetting}, {"PLAYER_SHIELD_SETTING", kAttrShieldSetting},
    {"PLAYER_TOTAL_KILLS", kAttrTotalKills},     {"PLAYER_TOTAL_LOSSES", kAttrTotalLosses},
    {"PLAYER_CP_LAST", kAttrLastCheckpoint},     {"PLAYER_CP_TIME", kAttrCheckpointTime},
};


// A setting of the Wraith's power triangle, x 100 and truncated.
int32_t Percent(float setting) { return int32_t(setting * 100.0f); }

// "(" player "," counter-name ")" after ALLIED_STAT and PLAYER_STAT; 1, or 0 after an error.
int ParseStatOperands(const char* keyword, ScriptPlayerRef** player, int32_t* counter)
{
    *player = nullptr;
    if (!ScriptTokenIs("(")) {
        ScriptLineError("\"(\" expected after %s, found \"%s\"", keyword, gScriptToken);
        return 0;
    }
    // The error count is taken before the player is parsed and handed to FailScriptOperand, so a
    // fault reported inside ParseExplicitPlayer can be told from an operand that is simply absent.
    NextScriptToken();
    int32_t errors = ScriptErrorCount();
    ScriptPlayerRef* p = ParseExplicitPlayer();
    if (!p) {
        FailScriptOperand(errors, "%s needs a player", keyword);
        return 0;
    }
    // From here the parsed player is owned by this function. The three ways to fail only set a
    // message and meet at one exit, so the delete stands in one place, and the current token is
    // still the offending one when it is printed.
    const char* fault = nullptr;
    if (ScriptTokenIs(",")) {
        NextScriptToken();
        *counter = FindScriptCounterName(gScriptToken);
        if (*counter >= 0) {
            NextScriptToken();
            if (!ScriptTokenIs(")"))
                fault = "\")\" expected after the counter name";
        } else {
            fault = "unknown counter name";
        }
    } else {
        fault = "\",\" expected after the player";
    }
    if (fault) {
        ScriptLineError("%s: %s, found \"%s\"", keyword, fault, gScriptToken);
        delete p;
        return 0;
    }
    // The player is handed over only after the closing bracket has been seen. On each failing path
    // the caller's pointer stays null and there is nothing for it to delete.
    NextScriptToken();
    *player = p;
    return 1;
}

// Tries the read-only quantities first, then the storage places through ParseLValue, and a plain
// number last. Each branch steps past its keyword before it reads operands, and the object
// returned takes ownership of them. Nothing is evaluated here: GetValue does that each time the
// script asks.
ScriptValue* ParseValueTerm()
{
    if (ScriptTokenIs("RANDOM_INT")) {
        NextScriptToken();
        // The bound is a literal, not an expression, and a leading minus sign is refused here. A
        // bound of 0 does parse, and then yields no value in RandomIntValue::GetValue.
        if (!IsScriptDigit(gScriptToken[0])) {
            ScriptLineError("RANDOM_INT needs a number beginning with a digit, found \"%s\"", gScriptToken);
            return nullptr;
        }
        int32_t bound = ScriptInteger(gScriptToken);
        NextScriptToken();
        return new RandomIntValue(bound);
    }
    for (const AttrKeyword& a : kAttrKeywords)
        if (ScriptTokenIs(a.word)) {
            NextScriptToken();
            int32_t errors = ScriptErrorCount();
            ScriptPlayerRef* player = ParseExplicitPlayer();
            if (!player) {
                FailScriptOperand(errors, "%s needs a player", a.word);
                return nullptr;
            }
            return new PlayerAttrValue(player, a.code);
        }
    if (ScriptTokenIs("GAME_TIME")) {
        NextScriptToken();
        return new GameTimeValue;
    }
    if (ScriptTokenIs("SOUND_LENGTH")) {
        NextScriptToken();
        int16_t id = 0;
        // The sound is looked up once, while parsing, and only its id is kept. FindScriptSound
        // reports its own error and leaves the token in place, hence the bare return and the step
        // to the next token after success.
        if (!FindScriptSound(&id))
            return nullptr;
        NextScriptToken();
        return new SoundLengthValue(id);
    }
    if (ScriptTokenIs("ALLIED_STAT")) {
        NextScriptToken();
        ScriptPlayerRef* player = nullptr;
        int32_t counter = 0;
        if (!ParseStatOperands("ALLIED_STAT", &player, &counter))
            return nullptr;
        return new AlliedStatValue(int16_t(counter), player);
    }
    // A null from ParseLValue means either that the token starts no storage place or that one was
    // begun and went wrong. Only the error count tells them apart: if it has not moved, nothing
    // was consumed and the token may still be a number.
    int32_t errors = ScriptErrorCount();
    if (ScriptLValue* place = ParseLValue())
        return place;
    if (ScriptErrorCount() != errors)
        return nullptr;
    if (BeginsScriptNumber(gScriptToken)) {
        int32_t number = ScriptInteger(gScriptToken);
        NextScriptToken();
        return new IntConstValue(number);
    }
    return nullptr;
}

}  // namespace

int IntConstValue::GetValue(int32_t* out)
{
    *out = m_number;
    return 1;
}

int RandomIntValue::GetValue(int32_t* out)
{
    // Tested before the draw, so a bound that can yield nothing takes no number from the shared
    // random table. With a bound of 6, a draw of 0.5 gives 3.
    if (m_bound <= 0)
        return 0;
    *out = int32_t(float(m_bound) * DrawRandom());
    return 1;
}

int PlayerAttrValue::GetValue(int32_t* out)
{
    HumanPlayer* p = m_pPlayer->GetHumanPlayer();
    if (!p)
        return 0;
    // The four power and health attributes live on the Wraith and fail while the player has none.
    // The totals and checkpoint values are kept on the player and can be read without one. A
    // setting of 0.5 reads as 50.
    WraithUnit* w = p->m_pWraith;
    switch (m_code) {
    case kAttrTankHealth:
        if (!w)
            return 0;
        *out = w->m_hitPoints;
        return 1;
    case kAttrSpeedSetting:
        if (!w)
            return 0;
        *out = Percent(w->m_speedFactor);
        return 1;
    case kAttrWeaponSetting:
        if (!w)
            return 0;
        *out = Percent(w->m_twinFactor);
        return 1;
    case kAttrShieldSetting:
        if (!w)
            return 0;
        *out = Percent(w->m_armourFactor);
        return 1;
    case kAttrTotalKills: *out = p->GetTotalKills(); return 1;
    case kAttrTotalLosses: *out = p->GetTotalLosses(); return 1;
    case kAttrLastCheckpoint: *out = p->m_counters.m_lastCheckpoint; return 1;
    case kAttrCheckpointTime: *out = p->m_counters.m_checkpointTick; return 1;
    default: return 0;
    }
}

// One tick counts as 32 milliseconds: 100 ticks are 3200 ms and read as 3. The product is formed
// in 64 bits because in 32 it would overflow from tick 67108864 on.
int GameTimeValue::GetValue(int32_t* out)
{
    *out = int32_t(int64_t(gGameTick) * 32 / 1000);
    return 1;
}

// Returns 1 even without a sound manager, so a script gets a length of 0 there instead of an
// expression that fails.
int SoundLengthValue::GetValue(int32_t* out)
{
    *out = gSoundMan ? int32_t(gSoundMan->SoundLength(m_soundId)) + 1 : 0;
    return 1;
}

int AlliedStatValue::GetValue(int32_t* out)
{
    HumanPlayer* p = m_pPlayer->GetHumanPlayer();
    // Unlike most values this one writes its output on failure, so a caller that ignores the
    // result sees -1 and not a stale number.
    if (!p) {
        *out = -1;
        return 0;
    }
    *out = p->CountAlliedKills(m_counter);
    return 1;
}

int32_t* PlayerMoneyValue::GetAddress()
{
    // The player is looked up on each call, so the address belongs to whoever the reference names
    // at that moment. The rebel slot is ruled out before the conversion to a citadel player.
    Player* p = m_pPlayer->GetPlayer();
    CitadelPlayer* c = p && p->m_slot != kRebelSlot ? AsCitadelPlayer(p) : nullptr;
    return c ? &c->m_money : nullptr;
}

int32_t* CitadelLodeValue::GetAddress()
{
    int32_t n = 0;
    if (!m_pIndex->GetValue(&n) || !gCitadelSites[n])
        return nullptr;
    return &gCitadelSites[n]->m_claimValue;
}

int32_t* LevelSettingValue::GetAddress() { return GetLevelValueAddress(m_index); }

int32_t* CampaignVblValue::GetAddress()
{
    // Only the index expression is evaluated here; GetCampaignVariableAddress does the range check
    // and answers null outside the table.
    int32_t n = 0;
    return m_pIndex->GetValue(&n) ? GetCampaignVariableAddress(n) : nullptr;
}

// A missing human player is passed on as null, which GetPlayerStatAddress turns into a null
// address.
int32_t* PlayerStatValue::GetAddress() { return GetPlayerStatAddress(m_pPlayer->GetHumanPlayer(), m_counter); }

int32_t* IntVariableValue::GetAddress() { return m_pVariable ? &m_pVariable->m_value : nullptr; }

// The index is evaluated anew on each call. With RANDOM_INT as the index, two calls make two draws
// and may give different elements, so code that reads and then writes one element should take the
// address once.
int32_t* IntListElementValue::GetAddress()
{
    int32_t n = 0;
    if (!m_pIndex->GetValue(&n) || n < 0 || n >= m_pList->m_count)
        return nullptr;
    return &m_pList->m_pValues[n];
}

// The storage places read through their address.
#define TESSAROK_READ_THROUGH_ADDRESS(Class)  \
    int Class::GetValue(int32_t* out)         \
    {                                         \
        const int32_t* place = GetAddress();  \
        if (!place)                           \
            return 0;                         \
        *out = *place;                        \
        return 1;                             \
    }
// For these six classes a null address becomes a result of 0 with the output untouched.
// IntListElementValue is left out because it must write a value when its index is out of range.
TESSAROK_READ_THROUGH_ADDRESS(PlayerMoneyValue)
TESSAROK_READ_THROUGH_ADDRESS(CitadelLodeValue)
TESSAROK_READ_THROUGH_ADDRESS(LevelSettingValue)
TESSAROK_READ_THROUGH_ADDRESS(CampaignVblValue)
TESSAROK_READ_THROUGH_ADDRESS(PlayerStatValue)
TESSAROK_READ_THROUGH_ADDRESS(IntVariableValue)
#undef TESSAROK_READ_THROUGH_ADDRESS

int IntListElementValue::GetValue(int32_t* out)
{
    int32_t n = 0;
    // An index that has no value leaves the output alone; only an index that was read and lies
    // outside the list stores 69.
    if (!m_pIndex->GetValue(&n))
        return 0;
    if (n < 0 || n >= m_pList->m_count) {
        *out = 69;
        return 0;
    }
    *out = m_pList->m_pValues[n];
    return 1;
}

// The index goes back through ParseValue, so lists can nest: for a [ b [ 2 ] ] the outer call
// parses b [ 2 ] as its index and then takes the last bracket. The caller owns the value returned.
ScriptValue* ParseScriptListIndex(const char* name)
{
    NextScriptToken();
    int32_t errors = ScriptErrorCount();
    ScriptValue* index = ParseValue();
    if (!index) {
        FailScriptOperand(errors, "the index of %s is missing, found \"%s\"", name, gScriptToken);
        return nullptr;
    }
    if (!ScriptTokenIs("]")) {
        delete index;
        ScriptLineError("\"]\" expected after the index of %s, found \"%s\"", name, gScriptToken);
        return nullptr;
    }
    NextScriptToken();
    return index;
}

ScriptValue* ParseValue()
{
    if (!EnterScriptNesting()) {
        // A refused entry is also paired with a leave, so the nesting count returns to its former
        // level on both paths.
        LeaveScriptNesting();
        return nullptr;
    }
    ScriptValue* value = ParseValueTerm();
    LeaveScriptNesting();
    return value;
}

// Keywords are tested before declared names, so a variable that shares a keyword's spelling cannot
// be reached. Of the places made here, only level settings and plain integer variables set a sync
// id; the others keep 0.
ScriptLValue* ParseLValue()
{
    if (ScriptTokenIs("PLAYER_MONEY")) {
        NextScriptToken();
        int32_t errors = ScriptErrorCount();
        ScriptPlayerRef* player = ParseExplicitPlayer();
        if (!player) {
            FailScriptOperand(errors, "PLAYER_MONEY needs a player");
            return nullptr;
        }
        return new PlayerMoneyValue(player);
    }
    if (ScriptTokenIs("CITADEL_LODE")) {
        NextScriptToken();
        int32_t errors = ScriptErrorCount();
        ScriptCitadelIndex* index = ParseCitadelIndex();
        if (!index) {
            FailScriptOperand(errors, "CITADEL_LODE needs a citadel number");
            return nullptr;
        }
        return new CitadelLodeValue(index);
    }
    if (ScriptTokenIs("LFL_SETTINGS")) {
        NextScriptToken();
        int index = FindScriptValueName(gScriptToken);
        if (index < 0) {
            ScriptLineError("unknown level setting \"%s\"", gScriptToken);
            return nullptr;
        }
        NextScriptToken();
        return new LevelSettingValue(index);
    }
    if (ScriptTokenIs("CAMPAIGN_VBL")) {
        NextScriptToken();
        int32_t errors = ScriptErrorCount();
        ScriptValue* index = ParseValue();
        if (!index) {
            FailScriptOperand(errors, "CAMPAIGN_VBL needs a value, found \"%s\"", gScriptToken);
            return nullptr;
        }
        return new CampaignVblValue(index);
    }
    if (ScriptTokenIs("PLAYER_STAT")) {
        NextScriptToken();
        ScriptPlayerRef* player = nullptr;
        int32_t counter = 0;
        if (!ParseStatOperands("PLAYER_STAT", &player, &counter))
            return nullptr;
        return new PlayerStatValue(counter, player);
    }
    return ParseIntLValue();
}

ScriptLValue* ParseIntLValue()
{
    if (!IsScriptName(gScriptToken))
        return nullptr;
    // Both tables are searched before any token is consumed, which lets the caller try the same
    // token as something else. A name may be in both: a following "[" selects the list, anything
    // else the variable.
    int32_t variable = FindIntVariable(gScriptToken);
    int32_t list = FindIntListVariable(gScriptToken);
    if (variable < 0 && list < 0)
        return nullptr;
    // The name is copied because moving to the next token replaces the text in gScriptToken, and
    // the messages below still need it.
    char name[kScriptNameSize];
    TakeScriptName(name);
    NextScriptToken();
    if (ScriptTokenIs("[")) {
        if (list < 0) {
            ScriptLineError("%s is no integer list", name);
            return nullptr;
        }
        ScriptValue* index = ParseScriptListIndex(name);
        return index ? new IntListElementValue(gIntListVariables.At(list), index) : nullptr;
    }
    if (variable < 0) {
        ScriptLineError("the integer list %s needs an index in [ ]", name);
        return nullptr;
    }
    // The declaration index feeds the sync id, shifted by one: the first variable, index 0, gets
    // 1, because 0 means no variable.
    return new IntVariableValue(variable, gIntVariables.At(variable));
}

int FindScriptSound(int16_t* id)
{
    *id = 0;
    char token[kScriptTokenSize];
    // The upper-case form is made in a copy, so the message at the end shows the token as the
    // script wrote it.
    CopyString(token, gScriptToken, sizeof token);
    for (char* c = token; *c; ++c)
        *c = char(toupper(static_cast<unsigned char>(*c)));
    // An empty token is kept out because strstr finds an empty string in every path, and the first
    // sound of the group would match.
    if (gSoundInfo && token[0]) {
        for (int i = 0; i < kSoundCount; ++i) {
            const SoundInfo& info = gSoundInfo[i];
            if (info.m_nGroup != gTrainingSoundGroup)
                continue;
            char path[kSoundNameSize];
            CopyString(path, info.m_szWavePath, sizeof path);
            for (char* c = path; *c; ++c)
                *c = char(toupper(static_cast<unsigned char>(*c)));
            // Any part of the path may match and the lowest id wins. If DOOR occurs in the paths
            // of sounds 12 and 15, the result is 12, so a script needs a token long enough to
            // single out its sound.
            if (strstr(path, token)) {
                *id = int16_t(i);
                return 1;
            }
        }
    }
    ScriptLineError("The following token:\"%s\" - needs to be one of the strings in gSoundList in sound - it is not",
                    gScriptToken);
    return 0;
}
