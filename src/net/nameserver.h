// The Internet-lobby name server. STAND-IN until the name-server code is built: the host-name
// look-up reply that the main window hands on, and the lobby calls of hosting and joining,
// which all answer failure (no game list ever arrives, nothing is registered).
#pragma once
#include <cstdint>

class ScrollList;

constexpr int kLobbyGames = 30;
constexpr int kLobbyGameNameSize = 28;

// The last game list: names, host addresses (IPv4, network order) and how many.
extern char gLobbyGameNames[kLobbyGames][kLobbyGameNameSize];
extern uint32_t gLobbyGameAddresses[kLobbyGames];
extern int32_t gLobbyGameCount;
// A game list has arrived since the session list was last filled.
extern int32_t gLobbyListNew;
// Host: the game is registered with the server; a registration was made; its name; when
// the last registration request went.
extern int32_t gNameServerActive;
extern int32_t gGameRegistered;
extern char gRegisteredName[kLobbyGameNameSize];
extern uint32_t gLastRegistration;
// The host-name look-up's reply mark: 0 none yet, 1 answered, 2 failed.
extern int32_t gLookupReplyMark;

void OnHostLookupReply(intptr_t lParam);
// Asks the lobby's server for its game list: 0 (failed).
int ConsultNameServer();
// Registers the host's game with the server: 0 (failed).
int ResolveHostName(const char* gameName);
// Connects the session object to a listed game's host address: 0 (failed).
int ConnectToLobbyGame(uint32_t address);
// Reads replies and resends pending requests: nothing.
void PollNameServer();
// Frees the game list, withdraws a registration, closes the sockets.
void UnregisterGame();
// An item of the session list for a listed game; there never is one here.
void AddLobbyGameItem(const char* name, uint32_t address, ScrollList* list);
