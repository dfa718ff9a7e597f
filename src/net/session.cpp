/*
 * Holds the state of a local or network session in globals and moves it from one stage to the
 * next. Beginning, ending or resetting a session clears the level name and then calls
 * UpdateLevelFileType, so the racetrack flag and type name are reset with it. The slot loops reach
 * players through SessionSlotPlayer, which filters out empty slots and computer sides. The
 * text-entry callbacks copy what was typed into the same globals.
 */
#include "net/session.h"

#include "mission/level.h"
#include "net/connect.h"
#include "net/mpscreen.h"
#include "net/release.h"
#include "platform/debuglog.h"
#include "platform/filelist.h"
#include "platform/textutil.h"
#include "player/alliesmenu.h"
#include "shell/msgbox.h"
#include "shell/shell.h"
#include "ui/textentry.h"
#include "world/sides/humanplayer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int32_t gSessionState = kSessionNone;
int32_t gIsMultiplayer = 0;
int32_t gIsHost = 1;
Player* gHostPlayer = nullptr;
int32_t gLocalDpid = -1;
HostNetSession* gDirectPlay = nullptr;
HostNetSession* gBaseDirectPlay = nullptr;
int32_t gSessionOpen = 0;
HostGuid gApplicationGuid = {};
int32_t gSlotCount = 8;
char gGameName[kSessionTextSize] = "Unset game name";
char gSessionPassword[kSessionTextSize] = "";
int32_t gRacetrackLevel = 0;
char gLevelTypeName[16] = "";
int32_t gLevelAvailable = 0;
int32_t gLinkBaud = 0;
int32_t gLinkLatency = 0;
uint32_t gLastHeardTime[kSessionSlots] = {};
uint32_t gSlotTakenTime[kSessionSlots] = {};
int32_t gdoneplayerconfig[kSessionSlots] = {};
uint8_t gSessionMessage[kSessionMessageSize] = {};

namespace {

// The same on every machine of the game: sessions are created and searched under it.
constexpr HostGuid kTessarokApplication = {
    {0x5b, 0x1f, 0x7a, 0x30, 0x94, 0xc2, 0x4e, 0x8d, 0xa6, 0x03, 0x2e, 0x71, 0xd9, 0x48, 0xbc, 0x15}};

// The constructor of this one object fills gApplicationGuid during static initialisation, before
// main runs.
struct SessionGuidInit {
    SessionGuidInit() { InitSessionGuid(); }
} sSessionGuidInit;

// The entry's text up to the caret '_' (or its end), bounded by the entry's buffer.
void EnteredText(const TextEntry* entry, char* out, size_t outSize)
{
    out[0] = '\0';
    if (!entry)
        return;
    // strnlen keeps the scan inside the entry's buffer even when no terminator is there. "Max_"
    // gives "Max", and text without a caret is taken whole.
    size_t n = strnlen(entry->m_text, sizeof entry->m_text);
    const char* caret = static_cast<const char*>(memchr(entry->m_text, '_', n));
    if (caret)
        n = size_t(caret - entry->m_text);
    if (n >= outSize)
        n = outSize - 1;
    memcpy(out, entry->m_text, n);
    out[n] = '\0';
}

void FreeAllSlots()
{
    // A slot held by a computer side is skipped and keeps its state.
    for (int slot = 0; slot < kSessionSlots; ++slot) {
        if (HumanPlayer* p = SessionSlotPlayer(slot)) {
            p->ClearIdentity();
            p->m_open = 1;
        }
    }
}

}  // namespace

void InitSessionGuid() { gApplicationGuid = kTessarokApplication; }

void BeginLocalSession()
{
    // Must be cleared before UpdateLevelFileType below, which then resets the type and returns
    // without looking for a level file.
    gIsMultiplayer = 0;
    gLocalDpid = -1;
    gListFromNameServer = 0;
    gSlotCount = 8;
    gLevelName[0] = '\0';
    UpdateLevelFileType();
    gLocalPlayer = gPlayers[0];
    if (HumanPlayer* p = SessionSlotPlayer(0))
        p->SetIdentity(-1, gPlayerName, nullptr);
    gIsHost = 1;
    gHostPlayer = gLocalPlayer;
    gSessionState = kSessionLocal;
}

void EndLocalSession()
{
    gLevelName[0] = '\0';
    UpdateLevelFileType();
    if (gLocalPlayer) {
        // ClearIdentity belongs to HumanPlayer, so the cast is valid only after this test.
        if (gLocalPlayer->IsHuman())
            static_cast<HumanPlayer*>(gLocalPlayer)->ClearIdentity();
        gLocalPlayer = nullptr;
    }
    gSessionState = kSessionNone;
}

void ResetSessionPlayers()
{
    FreeAllSlots();
    gSessionState = kSessionClosed;
    gLevelName[0] = '\0';
    // Runs while gIsHost still has its old value: on the host of a network game this also clears
    // gLevelAvailable, which would be left alone if gIsHost were zeroed first.
    UpdateLevelFileType();
    gLocalPlayer = nullptr;
    gHostPlayer = nullptr;
    gIsHost = 0;
}

void DestroySession()
{
    // gSessionOpen is passed on before it is cleared, since it decides whether the session is
    // closed. With gDirectPlay null afterwards, a ReleaseDirectPlay still pending finds nothing
    // and cannot release the object twice.
    if (gDirectPlay) {
        StartReleaseThread(gSessionOpen, gDirectPlay);
        gDirectPlay = nullptr;
    }
    gSessionOpen = 0;
    if (gBaseDirectPlay) {
        ShowNetWait("Releasing Lobby");
        gBaseDirectPlay->Release();
        gBaseDirectPlay = nullptr;
    }
    ResetSessionPlayers();
    ShowNetWait("Session closed");
}

void ResetSessionSlots()
{
    for (int slot = 0; slot < kSessionSlots; ++slot) {
        HumanPlayer* p = SessionSlotPlayer(slot);
        if (!p)
            continue;
        if (p->m_active)
            p->Deactivate();
        if (p->m_inGame)
            p->ClearIdentity();
        // Applies to slots that were not in the game as well: FindPlayerByDpid compares only the
        // id, so an old one left here could match a player of the next session.
        if (p->m_networkId != -1)
            p->m_networkId = -1;
    }
    gSessionState = kSessionClosed;
    memset(gSlotTakenTime, 0, sizeof gSlotTakenTime);
    memset(gLastHeardTime, 0, sizeof gLastHeardTime);
    // As in ResetSessionPlayers, the level is cleared before gIsHost, so a former host drops
    // gLevelAvailable too.
    gLevelName[0] = '\0';
    UpdateLevelFileType();
    gHostPlayer = gPlayers[0];
    gIsHost = 0;
    for (int slot = 0; slot < kSessionSlots; ++slot)
        if (HumanPlayer* p = SessionSlotPlayer(slot))
            p->m_open = 1;
    gTechCredits = 0;
    gTechCreditsLeft = 0;
    // A new session's chat lines go to everybody.
    ResetChatRecipients();
}

HumanPlayer* SessionSlotPlayer(int slot)
{
    // The range is tested before gPlayers is indexed, and IsHuman before the cast, so callers may
    // pass any slot number and need only test for null.
    if (slot < 0 || slot >= kSessionSlots || !gPlayers[slot] || !gPlayers[slot]->IsHuman())
        return nullptr;
    return static_cast<HumanPlayer*>(gPlayers[slot]);
}

bool SessionSlotTaken(int slot)
{
    const HumanPlayer* p = SessionSlotPlayer(slot);
    return p && p->m_inGame;
}

int FindPlayerByDpid(int32_t dpid)
{
    // The lowest matching slot wins. -1 is the unset id, so searching for it finds the first human
    // slot without one.
    for (int slot = 0; slot < kSessionSlots; ++slot) {
        HumanPlayer* p = SessionSlotPlayer(slot);
        if (p && p->m_networkId == dpid)
            return slot;
    }
    return -1;
}

int32_t GetPlayerDpid(int slot)
{
    // Bounded by kPlayerSlots and read from gPlayers directly, because SessionSlotPlayer would
    // answer null for a computer side and hide the difference between 0 and -1.
    if (slot < 0 || slot >= kPlayerSlots || !gPlayers[slot])
        return -1;
    // The computer sides have no machine of their own.
    if (!gPlayers[slot]->IsHuman())
        return 0;
    return static_cast<HumanPlayer*>(gPlayers[slot])->m_networkId;
}

void CopyPeerText(char* dst, size_t size, const void* src, size_t srcSize)
{
    if (!dst || size == 0)
        return;
    const auto* in = static_cast<const uint8_t*>(src);
    size_t n = 0;
    // srcSize is tested before the byte is read, and n + 1 < size keeps room for the terminator.
    // With size 4, "ab}cd" becomes "ab" and a blank, then the terminator. A null source gives an
    // empty text.
    for (; in && n < srcSize && n + 1 < size && in[n]; ++n) {
        uint8_t c = in[n];
        dst[n] = c < 32 || c == 127 || c == '}' || c == '~' ? ' ' : char(c);
    }
    dst[n] = '\0';
}

void MultiMessage(const char* text)
{
    int width = 500, height = 76;
    ShellMessageBoxOk(text, &width, &height);
}

void ShowNetWait(const char* text)
{
    int width = 500, height = 76;
    ShowWaitMessage(text, &width, &height);
}

HostResult ReportSendError(HostResult result, int callSite)
{
    if (result == DP_OK)
        return result;
    if (result == DPERR_INVALIDPARAMS)
        DebugLog("%d:Invalid params %d\n", callSite, int(result));
    else if (result == DPERR_INVALIDOBJECT)
        DebugLog("%d:Invalid object %d\n", callSite, int(result));
    else if (result == DPERR_INVALIDPLAYER)
        DebugLog("%d:Invalid player %x w. error code %d\n", callSite, unsigned(gLocalDpid), int(result));
    else if (result == DPERR_BUSY)
        DebugLog("%d:busy %d\n", callSite, int(result));
    else
        DebugLog("%d:Send failed reason unknown=%x\n", callSite, unsigned(result));
    return result;
}

void UpdateLevelFileType()
{
    // Reset first, so each early return below leaves no racetrack flag or type name from the
    // previous level.
    gRacetrackLevel = 0;
    gLevelTypeName[0] = '\0';
    if (!gIsMultiplayer)
        return;
    if (!gLevelName[0]) {
        // Only the host derives gLevelAvailable here; on a client it has another meaning and is
        // left untouched.
        if (gIsHost)
            gLevelAvailable = 0;
        return;
    }
    // The name and folder may be a peer's: only the level folders, and only the name's last
    // component and safe characters, reach the path.
    const bool folderKnown = strcmp(gLevelFolder, "grids") == 0 || strcmp(gLevelFolder, "custom") == 0;
    char safe[64];
    MakeSafeFileName(gLevelName, safe, sizeof safe);
    // Cut at the first dot because the extension is added below: in folder "custom", a safe name
    // "oval.lfl" gives custom\oval.lfl, not oval.lfl.lfl.
    if (char* dot = strchr(safe, '.'))
        *dot = '\0';
    char path[160];
    // For an unknown folder "grids" merely fills the path; folderKnown stops the file from being
    // looked at.
    snprintf(path, sizeof path, "%s\\%s.lfl", folderKnown ? gLevelFolder : "grids", safe);
    struct GameType {
        const char* keyword;
        const char* name;
    };
    static const GameType kTypes[] = {{"DEATHMATCH", "DEATHMATCH"}, {"RACETRACK", "RACING"}, {"MULTIPLAYER", "NORMAL"}};
    // The first keyword found decides, so the table order matters: a file with both RACETRACK and
    // MULTIPLAYER counts as RACING.
    for (const GameType& type : kTypes) {
        const char* one[] = {type.keyword};
        if (folderKnown && FileMatchesKeywords(path, ".lfl", one, 1)) {
            // Comparing pointers is enough, since both sides are the keyword member of the same
            // static table.
            if (type.keyword == kTypes[1].keyword)
                gRacetrackLevel = 1;
            CopyString(gLevelTypeName, type.name, sizeof gLevelTypeName);
            if (gIsHost)
                gLevelAvailable = 1;
            return;
        }
    }
    // No multiplayer keyword: the host must not keep the previous level's answer.
    if (gIsHost)
        gLevelAvailable = 0;
}

void LimitComputerSides()
{
    int humans = 0;
    for (int slot = 0; slot < kSessionSlots; ++slot)
        if (HumanPlayer* p = SessionSlotPlayer(slot))
            humans += p->m_inGame != 0;
    // The flags are only ever cleared here; when the count falls below five again, they stay as
    // they are.
    if (humans >= 5) {
        gImperiumInPlay = 0;
        gRebelsInPlay = 0;
    }
}

int OnPlayerNameEntered(TextEntry* entry, int, uint32_t)
{
    char text[kTextEntrySize];
    // The caret is removed before the copy, so it never becomes part of the name; CopyString is
    // given the size of the destination.
    EnteredText(entry, text, sizeof text);
    CopyString(gPlayerName, text, kPlayerNameSize);
    return 1;
}

int OnGameNameEntered(TextEntry* entry, int, uint32_t)
{
    char text[kTextEntrySize];
    EnteredText(entry, text, sizeof text);
    CopyString(gGameName, text, sizeof gGameName);
    return 1;
}

int OnPasswordEntered(TextEntry* entry, int, uint32_t)
{
    char text[kTextEntrySize];
    EnteredText(entry, text, sizeof text);
    CopyString(gSessionPassword, text, sizeof gSessionPassword);
    return 1;
}

int OnSlotCountEntered(TextEntry* entry, int, uint32_t)
{
    char text[kTextEntrySize];
    EnteredText(entry, text, sizeof text);
    // Text without a leading number gives 0, which the limits below raise to 2; "12" is lowered to
    // 8.
    long count = strtol(text, nullptr, 10);   // saturates, never overflows
    if (count < 2)
        count = 2;
    if (count > 8)
        count = 8;
    gSlotCount = int32_t(count);
    // The screen has its own copy of the count, which must follow the limited value rather than
    // the typed one.
    if (gMultiplayerScreen)
        gMultiplayerScreen->m_slotCount = gSlotCount;
    return 1;
}

int OnGameSettingEntered(TextEntry* entry, int, uint32_t data)
{
    // The entry is not read here: the screen gets just the row and does the parsing. Without a
    // screen the change is ignored.
    if (gMultiplayerScreen)
        gMultiplayerScreen->ParseSetting(int(data));
    return 1;
}
