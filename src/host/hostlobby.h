// The Internet lobby's host services: the name server's UDP sockets (IPv4, non-blocking) and
// the asynchronous host-name look-up, whose answer comes back as a window message.
//
// Settings, read from the environment when asked:
//   TESSAROK_NAMESERVER       the name server's host-name pattern, with "%02d" where the lobby
//                             number (1-30) goes; unset: no lobby is offered
//   TESSAROK_NAMESERVER_PORT  the server's UDP port, which is also the local port its replies
//                             come to (it answers to that port); default 2053
//   TESSAROK_NET_ADDRESS      the local IPv4 address every game socket binds to (these and the
//                             session service's); default any. Two copies of the game on one
//                             machine run on 127.0.0.2 and 127.0.0.3 with the fixed ports.
#pragma once
#include <cstdint>

#include "host/hostwindow.h"

constexpr uint16_t kHostNameServerPort = 2053;
// The longest datagram the name server sends; a longer one is dropped whole.
constexpr uint32_t kHostLobbyDatagramMax = 1024;
// The window message of a finished look-up (WM_USER + 3): wParam the look-up's handle,
// lParam low 16 bits the length of the entry written into the caller's buffer, high 16 bits
// the error (0: found).
constexpr uint32_t kHostLookupMessage = 0x0400 + 3;

// The pattern, or null when unset (empty counts as unset).
const char* HostNameServerPattern();
// The server's port (and the reply port); the default when unset or not a port 1-65535.
uint16_t HostNameServerPort();
// The local address sockets bind to, in network order; 0 (any) when unset or malformed
// (malformed is reported once on stderr).
uint32_t HostNetBindAddress();

// A UDP socket on the bind address: bound to the port, or with port 0 to one the system
// picks. -1 on failure (the port taken, no such local address).
int HostLobbyOpenSocket(uint16_t port);
void HostLobbyCloseSocket(int socket);

enum HostLobbySendResult : int {
    kHostLobbySent,         // the datagram left whole
    kHostLobbyWouldBlock,   // the socket is full: try again later
    kHostLobbySendFailed,
};
// One datagram to ipv4 (network order) and port (host order).
HostLobbySendResult HostLobbySend(int socket, uint32_t ipv4, uint16_t port, const void* data, uint32_t size);
// The next waiting datagram, whole, into buffer (at most capacity bytes), its length in *size
// and its sender's IPv4 address (network order) in *ipv4; false when none waits. A datagram
// longer than the capacity is dropped whole and the next one read.
bool HostLobbyReceive(int socket, void* buffer, uint32_t capacity, uint32_t* size, uint32_t* ipv4);

// What a finished look-up writes into the caller's buffer: the host's IPv4 addresses,
// network order, in the resolver's order.
constexpr int kHostLookupAddresses = 16;
struct HostLookupEntry {
    uint32_t count;
    uint32_t addresses[kHostLookupAddresses];
};

// Starts looking the name up on a worker; when it ends, the message is posted to the window
// (on the game's thread, from the message queue's service) and the entry written into buffer
// (when it has room for a HostLookupEntry; else the error is set). A new look-up for the same
// buffer supersedes an unfinished one, whose answer is then dropped. Returns the handle
// (never 0), or 0 when no look-up could start.
uintptr_t HostLookUpHost(HostWindow* window, uint32_t message, const char* name, void* buffer, uint32_t bufferSize);
// How many look-ups were started in this run (for tests).
uint32_t HostLookupsStarted();
// The message queue's service calls it: posts the messages of the look-ups that ended.
void HostServiceLookups();
