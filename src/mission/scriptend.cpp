// The mission end, default victory and debriefing actions: their parsers and what each does.
#include "mission/scriptend.h"

#include "mission/debrieftext.h"
#include "mission/missionloop.h"
#include "mission/script.h"
#include "mission/scriptactions.h"
#include "mission/scriptargs.h"
#include "mission/scriptoperand.h"
#include "mission/scriptread.h"
#include "mission/scripttext.h"
#include "net/netgame.h"
#include "net/session.h"
#include "player/wraith.h"
#include "world/sides/humanplayer.h"

#include <algorithm>

namespace {

// About a year of game ticks: later than any mission, early enough to add to any tick.
constexpr int64_t kLongestDelay = int64_t(1) << 30;

// Both parts are tested before gNetGame is used, so the callers below can follow the pointer
// without a null check of their own.
bool Networked() { return gIsMultiplayer && gNetGame; }

// The text into the buffer; " " when it cannot be produced.
void TextOrSpace(ScriptText* text, char (&buffer)[kScriptActionTextSize])
{
    // Callers pass an uninitialised stack buffer, so a failed GetText is replaced with a whole
    // terminated string.
    if (!text->GetText(buffer, sizeof buffer)) {
        buffer[0] = ' ';
        buffer[1] = '\0';
    }
}

// The text with every space taken out, in place.
void RemoveSpaces(char* text)
{
    // Writing in place works because out never gets ahead of in: "00 : 12 : 30" becomes
    // "00:12:30". Only the space character is dropped; tabs stay.
    char* out = text;
    for (const char* in = text; *in; ++in)
        if (*in != ' ')
            *out++ = *in;
    *out = '\0';
}

// A number written with a digit or "-" first; false after an error of the line.
bool ReadSignedNumber(const char* keyword, const char* what, int32_t* out)
{
    // The token is checked before it is converted, and the script moves on only after a good
    // number. After an error the current token stays where it was and *out is unchanged.
    if (!BeginsScriptNumber(gScriptToken)) {
        ScriptLineError("%s: a number expected for %s, found \"%s\"", keyword, what, gScriptToken);
        return false;
    }
    *out = ScriptInteger(gScriptToken);
    NextScriptToken();
    return true;
}

// DEBRIEF_PRIMARY, DEBRIEF_SECONDARY and DEBRIEF_BONUS: a (the line from the first), b (the
// status) and the text.
ScriptAction* ParseDebriefLine(const char* keyword, int32_t firstLine)
{
    NextScriptToken();
    int32_t a = 0, status = 0;
    // The || keeps the reading order, line then status, and stops at the first bad number, so one
    // script line reports one error.
    if (!ReadSignedNumber(keyword, "the line", &a) || !ReadSignedNumber(keyword, "the status", &status))
        return FailedAction();
    // The sum is made in 64 bits so that a huge operand cannot wrap round into the valid range.
    // DEBRIEF_BONUS with 1 gives 5 + 1 = 6, the last line; with 2 it gives 7 and is refused.
    int64_t line = int64_t(firstLine) + a;
    if (line < 0 || line >= kDebriefLines) {
        ScriptLineError("%s %d: line %lld is not one of the debriefing's lines 0-%d", keyword, int(a),
                        static_cast<long long>(line), kDebriefLines - 1);
        return FailedAction();
    }
    OwnedOperand<ScriptText> text(ReadActionText(keyword));
    if (!text)
        return FailedAction();
    // The action's destructor deletes the text, so ownership has to pass from the local holder to
    // the action here.
    return AdoptOperands(new DebriefTextAction(text.get(), int32_t(line), status), text);
}

// DEBRIEF_SUMMARY and PAR_TIME: the keyword and a text.
template <typename Action>
ScriptAction* ParseTextAction(const char* keyword)
{
    NextScriptToken();
    OwnedOperand<ScriptText> text(ReadActionText(keyword));
    if (!text)
        return FailedAction();
    return AdoptOperands(new Action(text.get()), text);
}

}  // namespace

int32_t ScriptSecondsToTicks(int32_t seconds)
{
    // One tick is 32 ms, hence the shift by 5. The product needs 64 bits: 3,000,000 seconds
    // already make 3,000,000,000 ms, too many for 32. The shift rounds down, so 1 second is 31
    // ticks.
    int64_t ticks = (int64_t(seconds) * 1000) >> 5;
    return int32_t(std::clamp<int64_t>(ticks, -kLongestDelay, kLongestDelay));
}

EndMissionAction::~EndMissionAction()
{
    delete m_pPlayer;
    delete m_pText;
}

int32_t EndMissionAction::Execute()
{
    char buffer[kScriptActionTextSize];
    TextOrSpace(m_pText, buffer);
    HumanPlayer* p = m_pPlayer->GetHumanPlayer();
    // A player who is missing or out of play is skipped without an error, and the result is still
    // 1.
    if (p && p->m_active && p->m_inGame)
        p->EndMission(m_won, buffer, m_delay, 0);
    return 1;
}

int32_t SetUseDefaultVictoryAction::Execute()
{
    // Any value but 0 leaves the default win on. The switch does not affect the loss for running
    // out of lives.
    gUseDefaultVictory = m_value;
    if (Networked())
        gNetGame->SendDefaultVictory(m_value);
    return 1;
}

DebriefTextAction::~DebriefTextAction() { delete m_pText; }

int32_t DebriefTextAction::Execute()
{
    char buffer[kScriptActionTextSize];
    m_pText->GetText(buffer, sizeof buffer);   // the literal part is written in any case
    SetDebriefLine(m_line, buffer);
    // m_line indexes the array unchecked; ParseDebriefLine has already limited it to the table,
    // and other code that builds this action must do the same.
    gDebriefLineStatus[m_line] = m_status;
    if (Networked())
        gNetGame->SendDebriefText(m_line, m_status, buffer);
    return 1;
}

DebriefSummaryAction::~DebriefSummaryAction() { delete m_pText; }

int32_t DebriefSummaryAction::Execute()
{
    char buffer[kScriptActionTextSize];
    m_pText->GetText(buffer, sizeof buffer);
    SetDebriefLine(kDebriefSummaryLine, buffer);
    // The summary has no status of its own, so -1 goes out in its place and gDebriefLineStatus is
    // left alone.
    if (Networked())
        gNetGame->SendDebriefText(kDebriefSummaryLine, -1, buffer);
    return 1;
}

ParTimeAction::~ParTimeAction() { delete m_pText; }

int32_t ParTimeAction::Execute()
{
    char buffer[kScriptActionTextSize];
    m_pText->GetText(buffer, sizeof buffer);
    RemoveSpaces(buffer);
    SetDebriefParTime(buffer);
    // Line -1 marks the text as the par time. The stored string is sent rather than the buffer,
    // with "" standing in for null.
    if (Networked())
        gNetGame->SendDebriefText(-1, -1, gDebriefParTime ? gDebriefParTime : "");
    return 1;
}

int32_t DefaultVictoryStatement::Execute()
{
    if (gGameTick < kDefaultVictoryTicks)
        return 0;
    // The win needs a living local Wraith and no other active player with forces, whether human or
    // not; alliances are not consulted. The search stops at the first such player.
    if (gUseDefaultVictory != 0 && LiveLocalWraith()) {
        bool othersStand = false;
        for (int slot = 0; slot < kPlayerSlots && !othersStand; ++slot) {
            Player* p = gPlayers[slot];
            othersStand = p && p != gLocalPlayer && p->m_active && p->HasForces();
        }
        if (!othersStand) {
            // The end is itself delayed: a win found at tick 312 is scheduled for about tick 624.
            // Returning here skips the loss test.
            gLocalPlayer->EndMission(1, "You win because everyone else is dead.", kDefaultVictoryTicks, 0);
            return 1;
        }
    }
    // This runs whatever the switch says, over the human slots only, which is what the cast relies
    // on. Both no hit points and no lives are required, so a player with lives left, or with no
    // Wraith object, does not lose here.
    for (int slot = 0; slot < kHumanSlots; ++slot) {
        auto* p = static_cast<HumanPlayer*>(gPlayers[slot]);
        if (p && p->m_inGame && p->m_pWraith && p->m_pWraith->m_hitPoints == 0 && p->m_lives == 0)
            p->EndMission(0, "You lose because you ran out of lives.", kDefaultVictoryTicks, 0);
    }
    return 0;
}

// ---- the parsers ----

ScriptAction* ParseEndMission()
{
    NextScriptToken();
    OwnedOperand<ScriptPlayerRef> player(ReadActionPlayer("END_MISSION"));
    if (!player)
        return FailedAction();
    int32_t won = 0, seconds = 0;
    // Digits carry no sign, so the delay handed to ScriptSecondsToTicks is not negative.
    if (!ReadActionDigits("END_MISSION", "won (0 or 1)", &won) ||
        !ReadActionDigits("END_MISSION", "the seconds", &seconds))
        return FailedAction();
    OwnedOperand<ScriptText> text(ReadActionText("END_MISSION"));
    if (!text)
        return FailedAction();
    return AdoptOperands(new EndMissionAction(player.get(), won, ScriptSecondsToTicks(seconds), text.get()), player,
                         text);
}

ScriptAction* ParseSetUseDefaultVictory()
{
    NextScriptToken();
    int32_t value = 0;
    if (!ReadSignedNumber("SET_USE_DEFAULT_VICTORY", "the switch", &value))
        return FailedAction();
    return new SetUseDefaultVictoryAction(value);
}

ScriptAction* ParseDebriefPrimary() { return ParseDebriefLine("DEBRIEF_PRIMARY", kDebriefPrimaryLine); }
ScriptAction* ParseDebriefSecondary() { return ParseDebriefLine("DEBRIEF_SECONDARY", kDebriefSecondaryLine); }
ScriptAction* ParseDebriefBonus() { return ParseDebriefLine("DEBRIEF_BONUS", kDebriefBonusLine); }
ScriptAction* ParseDebriefSummary() { return ParseTextAction<DebriefSummaryAction>("DEBRIEF_SUMMARY"); }
ScriptAction* ParseParTime() { return ParseTextAction<ParTimeAction>("PAR_TIME"); }
