// The chat line: editing by scan code, sending to the ticked players, and the hidden commands.
#include "player/chat.h"

#include "host/hostinput.h"
#include "host/hostkeys.h"
#include "mission/level.h"
#include "net/netgame.h"
#include "net/session.h"
#include "platform/textutil.h"
#include "player/alliesmenu.h"
#include "player/cockpitgun.h"
#include "player/hudmenu.h"
#include "player/hudmessages.h"
#include "player/input.h"
#include "player/msglog.h"
#include "player/wraith.h"
#include "shell/callbacks.h"
#include "sound/soundman.h"
#include "weapons/explosion.h"
#include "world/sides/humanplayer.h"
#include "world/sides/player.h"

#include <cstdio>
#include <cstring>

// Turns key presses into one line of text and then either runs it as a hidden command or sends it
// over the network. StartChatLine writes the name prefix and adds a line to the message log;
// ChatKeyHandler then edits gChatLine, and Redraw copies each edit over the log's last line, so
// the log line must exist before typing begins. On Enter the line goes to RunChatCommand first,
// and SendChatLine gets it only in a network game. The buffer, its length and the prefix length
// are shared by all these steps and must change together.
int32_t gIgnoreArmour = 0;
int32_t gChatActive = 0;
char gChatLine[kChatLineSize] = "";
int32_t gChatLength = 0;
// Backspace stops here, and RunChatCommand takes the text from here on as the command.
int32_t gChatPrefixLength = 0;

// The index of a word is cast straight to ChatCommand, so both lists must keep the same order. A
// word must also fit behind the longest prefix: 39 - 22 leaves 17 characters, and "small change"
// takes 12.
const char* const kChatCommandWords[kChatCommandCount] = {
    "knock knock",    // taunt
    "iron fist",      // damage boost
    "big daddy",      // god mode cycle
    "glass jaw",      // one hit point
    "easy street",    // instant win
    "bottomless",     // unlimited ammunition
    "kaboom",         // nuke self
    "the works",      // all cheats
    "small change",   // money
    "jackpot",        // more money
    "hush now",       // silent laser
    "downpour",       // heavy rain
    "drizzle",        // light rain
    "sunshine",       // clear sky
    "snowfall",       // snow
    "harder",         // difficulty up
    "softer",         // difficulty down
    "arsenal",        // all weapons
    "no hands",       // cockpit guns hidden
};

namespace {

constexpr uint32_t kScanEscape = 1;
constexpr uint32_t kScanBackspace = 14;
constexpr uint32_t kScanEnter = 28;
constexpr uint32_t kScanSlash = 53;
constexpr uint32_t kScanTableSize = 224;
constexpr uint8_t kVkShift = 0x10;
constexpr char kTypesNothing = '_';
constexpr int16_t kSoundChatOpen = 23;
constexpr int16_t kSoundChatDrop = 74;
constexpr int16_t kSoundChatKey = 91;
constexpr int16_t kSoundLaser = 0;
constexpr uint16_t kSoundNuke = 168;
constexpr float kSilentGain = 0.000001f;
constexpr int32_t kWinDelayTicks = 10;
constexpr int32_t kEveryWeaponType = 21;
constexpr int kHudLine = 1;
constexpr const char* kTauntText = "boo ha ha ha";

// The character each scan code types; '_' types nothing. Letters come out in capitals.
struct ScanTable {
    char c[kScanTableSize];
    constexpr ScanTable() : c()
    {
        // The fill comes first, so codes that no later line sets, such as Enter's 28, type
        // nothing.
        for (char& x : c)
            x = kTypesNothing;
        Place(2, "1234567890-=");
        c[15] = '\t';
        Place(16, "QWERTYUIOP[]");
        Place(30, "ASDFGHJKL;'~");
        Place(43, "\\ZXCVBNM,./");
        c[55] = '*';
        c[57] = ' ';
        Place(71, "789-456+1230.");
        c[141] = '=';
        c[145] = '@';
        c[146] = ':';
        c[179] = ',';
        c[181] = '/';
    }
    constexpr void Place(int at, const char* text)
    {
        for (int i = 0; text[i]; ++i)
            c[at + i] = text[i];
    }
};
constexpr ScanTable kScanTable;
constexpr const char* kShiftedDigitRow = "!@#$%^&*()_+";   // scan codes 2-13 with Shift

void PlayFlat(int16_t id)
{
    if (gSoundMan)
        gSoundMan->PlaySound(id, 0.0f, 1.0f, 0.0f, 0, 0);
}

HumanPlayer* LocalHuman()
{
    return gLocalPlayer && gLocalPlayer->IsHuman() ? static_cast<HumanPlayer*>(gLocalPlayer) : nullptr;
}

WraithUnit* LocalWraith()
{
    HumanPlayer* local = LocalHuman();
    return local ? local->m_pWraith : nullptr;
}

// The character a key types; 0 for none.
char TypedCharacter(uint32_t scan)
{
    // The range test must come before the table is read, since the scan code comes unchecked from
    // the input record.
    if (scan >= kScanTableSize || kScanTable.c[scan] == kTypesNothing)
        return 0;
    if (HostGetKeyState(kVkShift) < 0) {
        // Scan code 3 reads index 1, '@'. Scan code 12 gives a real '_', which the marker test
        // above lets through because the unshifted table holds '-' there.
        if (scan >= 2 && scan <= 13)
            return kShiftedDigitRow[scan - 2];
        if (scan == kScanSlash)
            return '?';
    }
    return kScanTable.c[scan];
}

void Post(const char* text)
{
    if (gHudMessages)
        gHudMessages->Post(text, kHudLine);
}

// "<word>!" when a flag was switched on.
void PostSwitchedOn(int32_t flag, ChatCommand command)
{
    // Switching a cheat off is silent.
    if (!flag)
        return;
    char text[64];
    snprintf(text, sizeof text, "%s!", kChatCommandWords[command]);
    Post(text);
}

void PostDifficulty()
{
    static const char* const kNames[3] = {"Difficulty = EASY", "Difficulty = NORM", "Difficulty = HARD"};
    // There is no range check here, so gDifficulty must be 0 to 2; ChangeDifficulty clamps it
    // before calling.
    Post(kNames[gDifficulty]);
}

void ChangeDifficulty(int32_t step)
{
    int32_t d = gDifficulty + step;
    // At 2, a step of 1 gives 3 and is clamped back to 2; the message is still posted.
    gDifficulty = d < 0 ? 0 : d > 2 ? 2 : d;
    PostDifficulty();
}

void GiveMoney(int32_t amount, const char* text)
{
    if (gLocalPlayer)
        gLocalPlayer->AddMoney(amount);
    Post(text);
}

void Run(ChatCommand command)
{
    switch (command) {
    case kChatTaunt:
        Post(kTauntText);
        break;
    case kChatDamageBoost:
        gIgnoreArmour = !gIgnoreArmour;
        PostSwitchedOn(gIgnoreArmour, command);
        break;
    case kChatGodMode:
        // The level goes 0, 1, 2 and back to 0; the return to 0 posts nothing.
        gGodModeLevel = (gGodModeLevel + 1) % 3;
        if (gGodModeLevel == 1)
            Post("You the daddy!");
        else if (gGodModeLevel == 2)
            Post("I can dig it baby!");
        break;
    case kChatOneHitPoint:
        // A Wraith already at zero hit points is left there, as writing 1 would raise it.
        if (WraithUnit* wraith = LocalWraith(); wraith && wraith->m_hitPoints != 0)
            wraith->m_hitPoints = 1;
        Post(kTauntText);
        break;
    case kChatInstantWin:
        RemoveMessageLogLine();
        if (gLocalPlayer)
            gLocalPlayer->EndMission(1, "Too easy.", kWinDelayTicks, 0);
        break;
    case kChatUnlimitedAmmo:
        gUnlimitedAmmo = !gUnlimitedAmmo;
        PostSwitchedOn(gUnlimitedAmmo, command);
        break;
    case kChatNukeSelf:
        // God mode ends even when there is no living Wraith to blow up.
        gGodModeLevel = 0;
        if (WraithUnit* wraith = LocalWraith(); wraith && wraith->m_hitPoints > 0) {
            DetonateNuke(gLocalPlayer, wraith->m_position, kSoundNuke);
            Post(kTauntText);
        }
        break;
    case kChatAllCheats: {
        // Level 2 is kept rather than lowered to 1. The other two cheats are set, not toggled, so
        // repeating the command cannot turn them off.
        if (gGodModeLevel == 0)
            gGodModeLevel = 1;
        gIgnoreArmour = 1;
        gUnlimitedAmmo = 1;
        char text[64];
        snprintf(text, sizeof text, "%s's on it", kChatCommandWords[kChatGodMode]);
        Post(text);
        break;
    }
    case kChatMoney:
        GiveMoney(100, "cheap foo!");
        break;
    case kChatMoreMoney:
        GiveMoney(5000, "hella cheap foo!");
        break;
    case kChatSilentLaser:
        if (gSoundMan)
            gSoundMan->SetSoundGain(kSoundLaser, kSilentGain);
        break;
    case kChatHeavyRain:
        gLevelRain = 2;
        break;
    case kChatLightRain:
        gLevelRain = 1;
        break;
    case kChatClearSky:
        // This is the one weather command that clears both; the rain commands leave snow alone,
        // and snow leaves rain alone.
        gLevelRain = 0;
        gLevelSnow = 0;
        break;
    case kChatSnow:
        gLevelSnow = 1;
        break;
    case kChatDifficultyUp:
        ChangeDifficulty(1);
        break;
    case kChatDifficultyDown:
        ChangeDifficulty(-1);
        break;
    case kChatAllWeapons:
        gWeaponCycleCount = kEveryWeaponType;
        break;
    case kChatNoHands:
        // DrawCockpitGuns reads this flag. The message is the same whether the guns go or come
        // back.
        gCockpitGunsHidden = !gCockpitGunsHidden;
        Post("Look, no hands!");
        break;
    }
}

// The finished line to every active player whose box the messages page ticked.
void SendChatLine()
{
    // The slot indexes both the player table and the tick boxes, so it has to stay under both
    // limits.
    for (int slot = 0; slot < kListedSlots && slot < kPlayerSlots; ++slot) {
        Player* p = gPlayers[slot];
        // IsHuman has to pass before the cast below, which is what gives access to the network id.
        if (!p || !p->IsHuman() || !p->m_active || gChatToPlayer[slot] != 1)
            continue;
        SendChatText(gChatLine, static_cast<HumanPlayer*>(p)->m_networkId);
    }
}

void Redraw()
{
    // ChatKeyHandler changes only the length and the characters, so the terminator is put back
    // here. The length never passes 39, the last index of the buffer.
    gChatLine[gChatLength] = '\0';
    // The text goes through "%s" because Shift+5 types '%', which must not be read as a format.
    SetMessageLogLastLine("%s", gChatLine);
}

}  // namespace

void ResetChatLine()
{
    gChatLine[0] = '\0';
    gChatLength = gChatPrefixLength = 0;
    gChatActive = 0;
}

void StartChatLine()
{
    // Once the line is open, key records go to ChatKeyHandler, which ignores releases, so controls
    // held at this moment have to be let go here.
    ReleaseWraithControls();
    gChatActive = 1;
    PlayFlat(kSoundChatOpen);
    HumanPlayer* local = LocalHuman();
    const char* name = local ? local->m_name : "";
    // The name is cut to 20 characters, so the prefix is at most 22. "ACE" gives "ACE: " and a
    // length of 5; with no local human the prefix is just ": ".
    snprintf(gChatLine, sizeof gChatLine, "%.*s: ", int(strnlen(name, kChatNameMax)), name);
    gChatLength = gChatPrefixLength = int32_t(strlen(gChatLine));
    AddMessageLogLine("%s", gChatLine);
}

int RunChatCommand(const char* line)
{
    if (!line || gIsMultiplayer)
        return 0;
    // The text after the name prefix; a line without one is no command.
    const size_t length = strnlen(line, kChatLineSize);
    const char* text = nullptr;
    // The stored length is preferred because a name may itself hold ": ". In "A: B: KABOOM" with
    // prefix length 6 the text is "KABOOM", while the search below would stop at the first colon
    // and find "B: KABOOM".
    if (gChatPrefixLength >= 2 && size_t(gChatPrefixLength) <= length && line[gChatPrefixLength - 2] == ':' &&
        line[gChatPrefixLength - 1] == ' ')
        text = line + gChatPrefixLength;
    else if (const char* colon = strstr(line, ": "))
        text = colon + 2;
    if (!text)
        return 0;
    for (int i = 0; i < kChatCommandCount; ++i) {
        if (EqualsNoCase(text, kChatCommandWords[i])) {
            Run(ChatCommand(i));
            return 1;
        }
    }
    return 0;
}

void ChatKeyHandler(const HostInputRecord& record)
{
    // Releases are dropped, otherwise each key would act twice.
    if (!(record.data & HOST_INPUT_PRESSED))
        return;
    if (record.offset == kScanEscape) {
        // The buffer and lengths keep their old values; StartChatLine overwrites them at the next
        // opening.
        gChatActive = 0;
        PlayFlat(kSoundChatDrop);
        RemoveMessageLogLine();
        RestartMessageLogTimer();
        return;
    }
    if (record.offset == kScanEnter) {
        gChatLine[gChatLength] = '\0';
        // RunChatCommand needs the prefix length and the log line below needs the text, so both
        // are cleared only afterwards. In single player a line that is no command just stays in
        // the log.
        if (!RunChatCommand(gChatLine) && gIsMultiplayer && gNetGame)
            SendChatLine();
        SetMessageLogLastLine("%s", gChatLine);
        RestartMessageLogTimer();
        gChatLine[0] = '\0';
        gChatLength = gChatPrefixLength = 0;
        gChatActive = 0;
        PlayFlat(kSoundChatOpen);
        return;
    }
    // Keys that type nothing click too; Esc and Enter have returned by now with sounds of their
    // own.
    PlayFlat(kSoundChatKey);
    if (record.offset == kScanBackspace) {
        if (gChatLength > gChatPrefixLength)
            --gChatLength;
        Redraw();
        return;
    }
    const char c = TypedCharacter(record.offset);
    // The last character goes to index 38, leaving 39 for the terminator; further characters are
    // dropped.
    if (gChatLength < kChatLineSize - 1 && c)
        gChatLine[gChatLength++] = c;
    Redraw();
}
