// Session state and player slots: where the session stands, the local and host players,
// the session object and the local player's id, the names and password typed in the front
// end, the chosen level and its game type, the per-slot bookkeeping of the set-up, and the
// plain operations around them (a game without network, tearing a session down, slots by
// network id, the network message box and wait panel, failed sends, the computer sides in
// large games, the text-entry callbacks of the network screens).
#pragma once
#include <cstddef>
#include <cstdint>

#include "host/hostnet.h"

class HumanPlayer;

class Player;
class TextEntry;

// gSessionState values. 11 is read everywhere as "a mission is running". (Also called
// gGameState.)
enum : int32_t {
    kSessionNone = 0,            // program start; after a local game
    kSessionClosed = 1,          // torn down, or being opened
    kSessionJoining = 2,         // joined, waiting for the host to give a slot
    kSessionRefusedFull = 3,     // no free slot, or the game is gone
    kSessionRefusedPassword = 4,
    kSessionRefusedVersion = 5,
    kSessionSetUp = 6,           // this machine has a slot in the set-up
    kSessionStarting = 7,        // a network mission is about to start
    kSessionLocal = 8,           // a game without network
    kSessionMissionInit = 10,    // mission initialised, clocks not yet synchronised
    kSessionMission = 11,        // mission loop running
    kSessionMissionOver = 12,    // mission over, being torn down
};

constexpr int kSessionSlots = 8;
constexpr int kSessionTextSize = 32;
constexpr int kSessionMessageSize = 256;

extern int32_t gSessionState;
extern int32_t gIsMultiplayer;   // a network game, also during its set-up
extern int32_t gIsHost;          // the host of a network game, and in a local game
extern Player* gHostPlayer;      // the host's player (gLocalPlayer is the world's)
extern int32_t gLocalDpid;       // the local player's network id; -1 when none
extern HostNetSession* gDirectPlay;       // the session object, null when none
extern HostNetSession* gBaseDirectPlay;   // held only while the session object is set up
extern int32_t gSessionOpen;     // the session was opened: close it before release
extern HostGuid gApplicationGuid;
extern int32_t gSlotCount;       // 8 in a local game, 2 to 8 in a network game
extern char gGameName[kSessionTextSize];
extern char gSessionPassword[kSessionTextSize];
// The level folder is mission/level.h's gLevelFolder.
// The chosen network level is a racetrack (also called gRacingGame): every player in the
// game is then marked on the radar and the map.
extern int32_t gRacetrackLevel;
// The chosen level's game type name: "DEATHMATCH", "RACING" or "NORMAL"; empty for none.
extern char gLevelTypeName[16];
extern int32_t gLevelAvailable;  // host: a multiplayer level; client: its settings loaded here
extern int32_t gLinkBaud;
extern int32_t gLinkLatency;
extern uint32_t gLastHeardTime[kSessionSlots];
extern uint32_t gSlotTakenTime[kSessionSlots];
extern int32_t gdoneplayerconfig[kSessionSlots];
extern uint8_t gSessionMessage[kSessionMessageSize];

// The application GUID every machine of the game uses; runs among the static initialisers.
void InitSessionGuid();

void BeginLocalSession();
void EndLocalSession();
// Leaves the session: the session object goes to release, every slot is freed and opened.
void DestroySession();
// After a network game: frees the slots without touching the session object.
void ResetSessionPlayers();
// Before a session is created or joined: every slot out of use, the chat lines to everybody.
void ResetSessionSlots();

// The slot 0..7 whose player has the network id, or -1.
// The human player of a session slot (0-7), or null; taken: such a player owns the slot.
HumanPlayer* SessionSlotPlayer(int slot);
bool SessionSlotTaken(int slot);
int FindPlayerByDpid(int32_t dpid);
// The network id of a slot's player: -1 when the slot has no player, 0 for a computer side.
int32_t GetPlayerDpid(int slot);

// A text another machine sent into a field of size bytes: at most srcSize bytes are read
// (the text need not be terminated there), at most size - 1 kept, always terminated; every
// byte that a button or the text renderer would take as a control (below 32, 127, '}' and
// '~') becomes a blank, so the text shows as it reads.
void CopyPeerText(char* dst, size_t size, const void* src, size_t srcSize);

// The network code's one-line box (OK) and wait panel, 500 x 76.
void MultiMessage(const char* text);
void ShowNetWait(const char* text);
// Logs a failed send; answers the result.
HostResult ReportSendError(HostResult result, int callSite);

// The chosen level's game type, looked for in gLevelFolder ("grids" or "custom"; any other
// folder finds none): the racetrack flag, gLevelTypeName, and on the host whether it is a
// multiplayer level (cleared when no game type keyword is in the file).
void UpdateLevelFileType();
// Keeps both computer sides out of games with five or more human players.
void LimitComputerSides();

// Change callbacks of the network screens' text entries; each answers 1.
int OnPlayerNameEntered(TextEntry* entry, int unused, uint32_t data);
int OnGameNameEntered(TextEntry* entry, int unused, uint32_t data);
int OnPasswordEntered(TextEntry* entry, int unused, uint32_t data);
int OnSlotCountEntered(TextEntry* entry, int unused, uint32_t data);
// data is the setting's row.
int OnGameSettingEntered(TextEntry* entry, int unused, uint32_t data);
