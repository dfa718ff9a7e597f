// The name server's sockets and the asynchronous host-name look-up.
#include "host/hostlobby.h"

#include "host/host.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// One look-up: the worker fills the answer, the game's thread posts it.
struct Lookup {
    // The fields from here to name are set before the worker starts and not changed afterwards,
    // which is why they are read without the lock.
    uintptr_t handle = 0;
    HostWindow* window = nullptr;
    uint32_t message = 0;
    void* buffer = nullptr;
    uint32_t bufferSize = 0;
    std::string name;
    std::mutex lock;
    bool done = false;     // under lock
    int error = 0;         // under lock: 0 found, else the resolver's code
    HostLookupEntry entry = {};   // under lock
    // The worker does not look at this: a superseded look-up runs to its end, and
    // HostServiceLookups then discards its answer.
    std::atomic<bool> superseded{false};
};

// Shared ownership lets a job outlive its place in this list: the detached worker holds its own
// reference.
std::vector<std::shared_ptr<Lookup>> sLookups;   // the game's thread only
// Skips 0 when it wraps, because 0 is the answer for a look-up that could not start.
uintptr_t sNextHandle = 1;
uint32_t sLookupsStarted = 0;

// Runs on the detached worker. It leaves the caller's buffer alone and stores its answer in the
// job, so that buffer and window are touched only from HostServiceLookups.
void Resolve(std::shared_ptr<Lookup> job)
{
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    // One socket type is asked for because the resolver would otherwise list the same address once
    // for each type, using up the entry's 16 places.
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    const int error = getaddrinfo(job->name.c_str(), nullptr, &hints, &found);
    HostLookupEntry entry = {};
    // On an error the loop starts from null and the count stays 0. Addresses past the sixteenth
    // are left out.
    for (addrinfo* a = error == 0 ? found : nullptr; a && entry.count < uint32_t(kHostLookupAddresses); a = a->ai_next) {
        if (a->ai_family != AF_INET || a->ai_addrlen < sizeof(sockaddr_in))
            continue;
        entry.addresses[entry.count++] = reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr.s_addr;
    }
    if (found)
        freeaddrinfo(found);
    // The lock is taken only after the slow resolving is over, so the game's thread never waits
    // for the network here.
    std::lock_guard<std::mutex> hold(job->lock);
    // A successful call that gave no usable address becomes an error, so error 0 means at least
    // one address.
    job->error = error != 0 ? error : entry.count == 0 ? EAI_NODATA : 0;
    job->entry = entry;
    job->done = true;
}

// The address is already in network order and is stored as it is; only the port is converted.
sockaddr_in Address(uint32_t ipv4, uint16_t port)
{
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = ipv4;
    a.sin_port = htons(port);
    return a;
}

}  // namespace

const char* HostNameServerPattern() { return HostGetEnv("TESSAROK_NAMESERVER"); }

uint16_t HostNameServerPort()
{
    const char* text = HostGetEnv("TESSAROK_NAMESERVER_PORT");
    if (!text)
        return kHostNameServerPort;
    char* end = nullptr;
    const unsigned long port = strtoul(text, &end, 10);
    // The whole text must be a number in range: "2053x" stops at the x, "0" and "70000" are out of
    // range, and all three give the default.
    if (!end || *end || port == 0 || port > 65535)
        return kHostNameServerPort;
    return uint16_t(port);
}

uint32_t HostNetBindAddress()
{
    static bool sReported = false;
    const char* text = HostGetEnv("TESSAROK_NET_ADDRESS");
    if (!text)
        return 0;
    in_addr a;
    // A malformed address falls back to 0 on each call, while the static flag keeps the message to
    // the first.
    if (inet_pton(AF_INET, text, &a) != 1) {
        if (!sReported)
            fprintf(stderr, "TESSAROK_NET_ADDRESS=%s is not an IPv4 address; any address is used\n", text);
        sReported = true;
        return 0;
    }
    return a.s_addr;
}

int HostLobbyOpenSocket(uint16_t port)
{
    // Non-blocking mode is what lets HostLobbyReceive end its loop when no datagram waits, instead
    // of stopping the game.
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const sockaddr_in local = Address(HostNetBindAddress(), port);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

void HostLobbyCloseSocket(int socket)
{
    // Accepts the -1 of a failed open, so a caller may close without checking.
    if (socket >= 0)
        close(socket);
}

HostLobbySendResult HostLobbySend(int socket, uint32_t ipv4, uint16_t port, const void* data, uint32_t size)
{
    if (socket < 0 || !data)
        return kHostLobbySendFailed;
    const sockaddr_in to = Address(ipv4, port);
    const ssize_t sent = sendto(socket, data, size, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    // An empty datagram is allowed, provided data is not null: 0 bytes sent equals size 0.
    if (sent == ssize_t(size))
        return kHostLobbySent;
    // A full system buffer (ENOBUFS) counts as a passing state, like a full socket, and the caller
    // may try the same datagram again.
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == ENOBUFS))
        return kHostLobbyWouldBlock;
    return kHostLobbySendFailed;
}

// The size and address are written only with a true answer, but buffer may hold the start of a
// dropped datagram even after false. An empty datagram answers true with size 0.
bool HostLobbyReceive(int socket, void* buffer, uint32_t capacity, uint32_t* size, uint32_t* ipv4)
{
    if (socket < 0 || !buffer || !size || !ipv4)
        return false;
    for (;;) {
        sockaddr_in from = {};
        socklen_t length = sizeof from;
        // MSG_TRUNC answers the datagram's whole length, so that a longer one is known.
        const ssize_t got =
            recvfrom(socket, buffer, capacity, MSG_TRUNC, reinterpret_cast<sockaddr*>(&from), &length);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            // Nothing waits, or an error a datagram left (a port unreachable): nothing to read.
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return false;
            if (errno == ECONNREFUSED)
                continue;
            return false;
        }
        // With capacity 1024, a datagram of 1500 bytes reports got as 1500, though only 1024 were
        // copied, and is skipped.
        if (uint64_t(got) > capacity || from.sin_family != AF_INET)
            continue;
        *size = uint32_t(got);
        *ipv4 = from.sin_addr.s_addr;
        return true;
    }
}

uintptr_t HostLookUpHost(HostWindow* window, uint32_t message, const char* name, void* buffer, uint32_t bufferSize)
{
    if (!name)
        return 0;
    // Marks finished look-ups too if their messages are not yet posted, so an old answer cannot
    // overwrite the buffer after a newer request.
    for (const auto& old : sLookups)
        if (old->buffer == buffer)
            old->superseded = true;
    auto job = std::make_shared<Lookup>();
    job->handle = sNextHandle++;
    if (sNextHandle == 0)
        sNextHandle = 1;
    job->window = window;
    job->message = message;
    job->buffer = buffer;
    job->bufferSize = bufferSize;
    job->name = name;
    try {
        // Starting a thread can throw; the job is then not yet in the list, so no message follows
        // the 0 answer.
        std::thread(Resolve, job).detach();
    } catch (...) {
        return 0;
    }
    sLookups.push_back(job);
    ++sLookupsStarted;
    return job->handle;
}

uint32_t HostLookupsStarted() { return sLookupsStarted; }

// Delivers the finished jobs without waiting for the others. The caller's buffer is written here,
// so it must stay valid until its message is posted.
void HostServiceLookups()
{
    for (size_t i = 0; i < sLookups.size();) {
        // This reference keeps the job alive after its place in the list is erased below.
        std::shared_ptr<Lookup> job = sLookups[i];
        int error = 0;
        HostLookupEntry entry = {};
        {
            std::lock_guard<std::mutex> hold(job->lock);
            if (!job->done) {
                ++i;
                continue;
            }
            error = job->error;
            entry = job->entry;
        }
        // The index stays put after an erase, because the next job has moved into this place.
        sLookups.erase(sLookups.begin() + long(i));
        if (job->superseded)
            continue;
        uint32_t length = 0;
        if (error == 0) {
            // The entry is copied whole or not at all: it takes 68 bytes (a count and 16 addresses
            // of 4 bytes each), and a smaller or null buffer gets an error and length 0.
            if (job->buffer && job->bufferSize >= sizeof entry) {
                memcpy(job->buffer, &entry, sizeof entry);
                length = sizeof entry;
            } else {
                error = EAI_OVERFLOW;
            }
        }
        // The error word is never 0 for a failure, whatever the resolver's code.
        uint16_t errorWord = 0;
        if (error != 0) {
            // The resolver's codes can be negative, as glibc's are: EAI_NONAME, -2, arrives as
            // error word 2. A code whose low 16 bits are 0 becomes 1.
            const int code = error < 0 ? -error : error;
            errorWord = uint16_t(code) ? uint16_t(code) : 1;
        }
        HostPostMessage(job->window, job->message, WPARAM(job->handle), MakeLParam(int(length), int(errorWord)));
    }
}
