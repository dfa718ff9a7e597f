// The message, banner, sound, score-list, weapon and debug-text actions: their parsers and
// what each shows, plays or sends.
#include "mission/scriptmessages.h"

#include "mission/scriptactions.h"
#include "mission/scriptargs.h"
#include "mission/scriptoperand.h"
#include "mission/scriptread.h"
#include "mission/scripttext.h"
#include "mission/scriptvalue.h"
#include "net/netgame.h"
#include "net/session.h"
#include "platform/debuglog.h"
#include "player/headsup.h"
#include "player/hudmessages.h"
#include "player/msglog.h"
#include "player/wraith.h"
#include "render/graphicsoptions.h"
#include "sound/soundman.h"
#include "ui/control.h"
#include "ui/display.h"
#include "ui/shellfonts.h"
#include "ui/text.h"
#include "weapons/weapon.h"
#include "world/objects/weaponrecord.h"
#include "world/sides/humanplayer.h"

#include <cctype>

namespace {

// Parses the script actions addressed to a player and carries them out. A parser steps over its
// keyword, reads the operands in script order and hands them to a new action, which owns them from
// then on; where several are read, OwnedOperand holds the earlier ones until all have succeeded.
// Execute fetches text, player and row afresh on each run. Messages, banners and sounds then take
// one of three ways: to everybody when the player was left out of a network game, to this machine
// for the local player, or over the network to the slot of another.
constexpr int kBannerPlace = 28;

// The network game object, in a network game only.
NetGame* Net() { return gIsMultiplayer ? gNetGame : nullptr; }

void PostOnLineOne(const char* text)
{
    if (gHudMessages)
        gHudMessages->Post(text, 1);
}

void PlayScriptSound(int16_t id)
{
    if (gSoundMan)
        gSoundMan->PlaySound(id, 0.0f, 1.0f, 0.0f, 0, 0);
}

// The banner as the local player sees it.
void ShowOwnBanner(ScriptText* text, int32_t seconds)
{
    text->GetText(gBannerText, sizeof gBannerText);
    SetBannerTime(float(seconds));
}

// The font the banner is drawn in for a display mode; capitals only in the default font.
CharSet* BannerFont(int mode, bool* capitalsOnly)
{
    // A mode out of range becomes index -1, which fails the next test just as a font index outside
    // the shell's sets does, so both cases end at the default font with capitals.
    int index = mode >= 0 && mode < kDisplayModeCount ? gDisplayModes[mode].m_fontIndex : -1;
    *capitalsOnly = !(index >= 0 && index < kShellCharSetCount);
    return *capitalsOnly ? GetDefaultFont() : GetCharSet(index);
}

// Entered with the keyword as the current token. The two statements differ only in the tail: a
// banner may be followed by a number of seconds.
ScriptAction* ParsePlayerText(const char* keyword, bool message)
{
    NextScriptToken();
    OwnedOperand<ScriptPlayerRef> player(ParsePlayer());
    if (!player)
        return FailedAction();
    OwnedOperand<ScriptText> text(ReadActionText(keyword));
    if (!text)
        return FailedAction();
    if (message)
        return new PlayMessageAction(text.release(), player.release());
    int32_t seconds = kDefaultBillboardSeconds;
    // A token that does not begin a number is left in place for the next statement, and the time
    // stays 4. The number is converted before the token moves on, as NextScriptToken replaces it.
    if (BeginsScriptNumber(gScriptToken)) {
        seconds = ScriptInteger(gScriptToken);
        NextScriptToken();
    }
    return new ShowBillboardAction(text.release(), player.release(), seconds);
}

}  // namespace

int RefillWraithWeapons(HumanPlayer* player)
{
    WraithUnit* w = player ? player->m_pWraith : nullptr;
    if (!w || w->m_hitPoints <= 0)
        return 0;
    for (Weapon* weapon : w->m_pWeapons) {
        // A negative count marks a weapon without a limit and must not be raised. With a full load
        // of 40, a count of 12 becomes 40, 55 stays 55 and -1 stays -1.
        if (!weapon || weapon->m_ammunition < 0 || !weapon->m_pRecord)
            continue;
        int32_t full = weapon->m_pRecord->m_ammunition;
        if (weapon->m_ammunition < full)
            weapon->m_ammunition = full;
    }
    return 1;
}

PlayMessageAction::~PlayMessageAction()
{
    delete m_pText;
    delete m_pPlayer;
}

int32_t PlayMessageAction::Execute()
{
    char text[kScriptTextBuffer];
    if (!m_pText->GetText(text, sizeof text))
        return 0;
    Player* player = m_pPlayer->GetPlayer();
    if (!player)
        return 0;
    // Slot -1 addresses every player. The host also posts the line itself, and here without asking
    // whether its own Wraith lives.
    if (gIsMultiplayer && m_pPlayer->IsDefault()) {
        if (NetGame* net = Net())
            net->SendHudMessage(-1, text);
        PostOnLineOne(text);
        return 1;
    }
    if (player == gLocalPlayer) {
        // With the local Wraith dead the text is dropped, yet the answer is 1: the action counts
        // as done and is not reported as failed.
        if (LiveLocalWraith())
            PostOnLineOne(text);
        return 1;
    }
    // Outside a network game Net() is null, so a text for a player who is not the local one goes
    // nowhere and still answers 1.
    if (NetGame* net = Net())
        net->SendHudMessage(player->m_slot, text);
    return 1;
}

ShowBillboardAction::ShowBillboardAction(ScriptText* text, ScriptPlayerRef* player, int32_t seconds)
    : m_pText(text), m_pPlayer(player), m_seconds(seconds)
{
    // Each machine breaks a sent text for its own display mode.
    char* literal = m_pText->m_pText;
    // A null literal leaves nothing to break here, and Execute answers 0 for it.
    if (gIsMultiplayer || !literal)
        return;
    int mode = GetGraphicsOption(0);
    HudLayoutRect place = HudRectForMode(kBannerPlace, mode);
    bool capitalsOnly = false;
    CharSet* font = BannerFont(mode, &capitalsOnly);
    // The operand's own characters are changed, before the wrapping, so that the breaks are worked
    // out for the letters that will be shown. The cast matters: toupper is undefined for negative
    // values, which a plain char above 127 can have.
    if (capitalsOnly)
        for (char* c = literal; *c; ++c)
            *c = char(toupper(static_cast<unsigned char>(*c)));
    // The right edge counts as inside the rectangle, hence the + 1: a place from 100 to 299 is 200
    // wide and is wrapped at 205. The breaks suit the mode in force now and are not redone by
    // Execute.
    WrapText(literal, place.right - place.left + 1 + 5, font);
}

ShowBillboardAction::~ShowBillboardAction()
{
    delete m_pText;
    delete m_pPlayer;
}

int32_t ShowBillboardAction::Execute()
{
    if (!m_pText->m_pText)
        return 0;
    char text[kBannerTextSize];
    // Decided before any player is looked up, since a banner for everybody needs none.
    if (gIsMultiplayer && m_pPlayer->IsDefault()) {
        NetGame* net = Net();
        if (!net)
            return 1;
        m_pText->GetText(text, sizeof text);
        net->SendBanner(-1, m_seconds, text);
        ShowOwnBanner(m_pText, m_seconds);
        return 1;
    }
    Player* player = m_pPlayer->GetPlayer();
    if (!player)
        return 0;
    if (player != gLocalPlayer) {
        if (NetGame* net = Net()) {
            m_pText->GetText(text, sizeof text);
            net->SendBanner(player->m_slot, m_seconds, text);
        }
        return 1;
    }
    gLastBillboardTime = m_seconds;
    ShowOwnBanner(m_pText, m_seconds);
    return 1;
}

PlaySoundAction::~PlaySoundAction() { delete m_pPlayer; }

int32_t PlaySoundAction::Execute()
{
    Player* player = m_pPlayer->GetPlayer();
    if (!player)
        return 0;
    // Remembered before the receiver is chosen, so the replay key on this machine also repeats a
    // sound that was meant for another player.
    if (gSoundMan)
        gSoundMan->m_nBroadcastSound = m_soundId;
    if (gIsMultiplayer && m_pPlayer->IsDefault()) {
        if (NetGame* net = Net())
            net->SendSound(-1, m_soundId);
        PlayScriptSound(m_soundId);
        return 1;
    }
    if (player == gLocalPlayer) {
        if (LiveLocalWraith())
            PlayScriptSound(m_soundId);
        return 1;
    }
    if (NetGame* net = Net())
        net->SendSound(player->m_slot, m_soundId);
    return 1;
}

HudDisplayAction::~HudDisplayAction()
{
    delete m_pText;
    delete m_pRow;
    delete m_pPlayer;
}

int32_t HudDisplayAction::Execute()
{
    int32_t row = 0;
    // The row is a script value known only now, so its range is checked on each run: 7 is the last
    // row and 8 is refused. A failing row, player or text leaves the list untouched.
    if (!m_pRow->GetValue(&row) || row < 0 || row >= kScoreListRows)
        return 0;
    Player* player = m_pPlayer->GetPlayer();
    if (!player)
        return 0;
    char text[kScriptTextBuffer];
    if (!m_pText->GetText(text, sizeof text))
        return 0;
    gScoreList.SetRow(row, player->m_slot, text);
    return 1;
}

RefreshWeaponsAction::~RefreshWeaponsAction() { delete m_pPlayer; }

int32_t RefreshWeaponsAction::Execute()
{
    HumanPlayer* player = m_pPlayer->GetHumanPlayer();
    if (NetGame* net = Net()) {
        // The test protects the slot read below. Outside a network game a null player goes on to
        // RefillWraithWeapons, which answers 0 as well.
        if (!player)
            return 0;
        // The player's own machine refills its Wraith; the host refills its copy too.
        if (player != gLocalPlayer)
            net->SendRefillWeapons(player->m_slot);
    }
    // The answer comes from this machine's copy of the Wraith: if that is dead the result is 0,
    // even though the message has already been sent.
    return RefillWraithWeapons(player);
}

PrintErrorAction::~PrintErrorAction() { delete m_pText; }

int32_t PrintErrorAction::Execute()
{
    char text[kScriptTextBuffer];
    if (!m_pText->GetText(text, sizeof text))
        return 0;
    // Passed as an argument, not as the format, so a percent sign in a script's text is printed as
    // it stands.
    DebugLog("%s\n", text);
    return 1;
}

ScriptAction* ParsePlayMessage() { return ParsePlayerText("PLAY_MESSAGE", true); }
ScriptAction* ParseShowBillboard() { return ParsePlayerText("SHOW_BILLBOARD", false); }

ScriptAction* ParsePlaySound()
{
    NextScriptToken();
    OwnedOperand<ScriptPlayerRef> player(ParsePlayer());
    if (!player)
        return FailedAction();
    int16_t id = 0;
    // The name is looked up while compiling, so an unknown sound fails here and not in play. The
    // lookup leaves the token in place; it is consumed below.
    if (!FindScriptSound(&id))
        return FailedAction();
    NextScriptToken();
    return new PlaySoundAction(id, player.release());
}

ScriptAction* ParseHudDisplay()
{
    NextScriptToken();
    OwnedOperand<ScriptValue> row(ReadActionValue("HUD_DISPLAY"));
    if (!row)
        return FailedAction();
    OwnedOperand<ScriptPlayerRef> player(ParseExplicitPlayer());
    if (!player)
        return FailedAction();
    OwnedOperand<ScriptText> text(ReadActionText("HUD_DISPLAY"));
    if (!text)
        return FailedAction();
    // The script order is row, player, text, but the constructor takes text, row, player.
    return new HudDisplayAction(text.release(), row.release(), player.release());
}

ScriptAction* ParseRefreshWeapons()
{
    NextScriptToken();
    ScriptPlayerRef* player = ParseExplicitPlayer();
    // As the only operand it needs no holder: nothing can fail between reading it and giving it to
    // the action.
    return player ? new RefreshWeaponsAction(player) : FailedAction();
}

ScriptAction* ParsePrintError()
{
    NextScriptToken();
    ScriptText* text = ReadActionText("PRINT_ERROR");
    return text ? new PrintErrorAction(text) : FailedAction();
}
