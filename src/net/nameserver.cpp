// STAND-IN until the name-server code is built: no look-up or request is ever made, so a
// reply is ignored and every lobby call fails.
#include "net/nameserver.h"

char gLobbyGameNames[kLobbyGames][kLobbyGameNameSize];
uint32_t gLobbyGameAddresses[kLobbyGames];
int32_t gLobbyGameCount = 0;
int32_t gLobbyListNew = 0;
int32_t gLookupReplyMark = 0;
int32_t gNameServerActive = 0;
int32_t gGameRegistered = 0;
char gRegisteredName[kLobbyGameNameSize] = "";
uint32_t gLastRegistration = 0;

void OnHostLookupReply(intptr_t) {}
int ConsultNameServer() { return 0; }
int ResolveHostName(const char*) { return 0; }
int ConnectToLobbyGame(uint32_t) { return 0; }
void PollNameServer() {}

void UnregisterGame()
{
    gLobbyGameCount = 0;
    gLobbyListNew = 0;
}

void AddLobbyGameItem(const char*, uint32_t, ScrollList*) {}
