/*
 * Answers lobby requests over UDP on one background thread: Run polls the socket, Handle checks a
 * datagram, changes the lobby's list and logs it, and Reply sends the list back. One non-recursive
 * mutex guards the lists, faults and log, so Handle must let go of it before it calls AddLine or
 * Reply, which lock it themselves. A request is logged before it is answered, so a caller that has
 * the answer also finds the line in the log. Stop joins the thread before it closes the sockets
 * the thread uses.
 */
#include "net/nameserver/testnameserver.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr size_t kMaxDatagram = 2048;
// Longer than the 1012-byte plain record, so the resize in Reply pads a plain reply instead of
// cutting it.
constexpr size_t kOverlong = 1100;

// Reads the least significant byte first whatever the host's byte order; the caller must have
// checked that four bytes are there.
uint32_t U32(const uint8_t* at) { return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24; }

std::string Dotted(uint32_t ipv4)
{
    char text[INET_ADDRSTRLEN] = "";
    in_addr a;
    a.s_addr = ipv4;
    inet_ntop(AF_INET, &a, text, sizeof text);
    return text;
}

// Returns a descriptor the caller must close, or -1 with nothing left open; port 0 lets the system
// choose.
int BoundSocket(const char* address, uint16_t port)
{
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    if (inet_pton(AF_INET, address, &a.sin_addr) != 1 || bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

bool TestNameServer::Start(const char* address, uint16_t port, uint16_t replyPort)
{
    // A second Start must end the first thread: assigning to a std::thread that is still joinable
    // terminates the program.
    Stop();
    m_socket = BoundSocket(address, port);
    if (m_socket < 0)
        return false;
    sockaddr_in a = {};
    socklen_t length = sizeof a;
    // With port 0 the real port is known only after the bind, so it is read back from the socket.
    getsockname(m_socket, reinterpret_cast<sockaddr*>(&a), &length);
    m_port = ntohs(a.sin_port);
    m_replyPort = replyPort ? replyPort : m_port;
    // May fail and stay -1; Reply then sends from the main socket.
    m_otherSocket = BoundSocket("127.0.0.9", 0);
    // An earlier Stop leaves this true, and Run would return at once.
    m_stop = false;
    m_thread = std::thread(&TestNameServer::Run, this);
    return true;
}

void TestNameServer::Stop()
{
    if (m_thread.joinable()) {
        m_stop = true;
        m_thread.join();
    }
    for (int* fd : {&m_socket, &m_otherSocket}) {
        if (*fd >= 0)
            close(*fd);
        *fd = -1;
    }
}

void TestNameServer::SetFaults(const Faults& faults)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_faults = faults;
}

// The lobby indexes the array unchecked and must be 0-29; unlike "make", a second game at the same
// address is added, not renamed.
void TestNameServer::AddGame(int lobby, const std::string& name, const char* address)
{
    nsreply::Listing g{name, 0};
    inet_pton(AF_INET, address, &g.address);
    std::lock_guard<std::mutex> hold(m_lock);
    m_lobbies[lobby].push_back(g);
}

std::vector<std::string> TestNameServer::Log() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_log;
}

bool TestNameServer::WaitForLog(size_t n, int timeoutMs) const
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Log().size() < n) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

std::vector<std::string> TestNameServer::LogOf(const char* tag) const
{
    std::vector<std::string> out;
    for (const std::string& line : Log())
        if (line.compare(0, strlen(tag), tag) == 0)
            out.push_back(line);
    return out;
}

void TestNameServer::AddLine(const std::string& line)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_log.push_back(line);
    if (m_file) {
        fprintf(m_file, "%s\n", line.c_str());
        fflush(m_file);
    }
}

void TestNameServer::Run()
{
    uint8_t buffer[kMaxDatagram];
    while (!m_stop) {
        pollfd p = {m_socket, POLLIN, 0};
        // The 5 ms time-out bounds how long Stop waits for the thread to see m_stop.
        if (poll(&p, 1, 5) <= 0)
            continue;
        sockaddr_in from = {};
        socklen_t length = sizeof from;
        const ssize_t n = recvfrom(m_socket, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
        if (n >= 0)
            Handle(buffer, size_t(n), from.sin_addr.s_addr);
    }
}

void TestNameServer::Handle(const uint8_t* data, size_t size, uint32_t from)
{
    const std::string tag = size >= 4 ? std::string(reinterpret_cast<const char*>(data), 4) : std::string();
    const uint32_t id = size >= 8 ? U32(data + 4) : 0;
    const uint32_t lobby = size >= 12 ? U32(data + 8) : 0;
    char line[160];
    // 40 bytes are the 12-byte head and a 28-byte name; the last four bytes of a "game" request
    // are not read.
    const bool known = (tag == "make" && size == 40) || (tag == "clos" && size == 12) || (tag == "game" && size == 16);
    // The lobby is unsigned, so this one test keeps the index within m_lobbies; a bad request is
    // logged but gets no reply.
    if (!known || lobby >= 30) {
        snprintf(line, sizeof line, "bad size=%zu from=%s", size, Dotted(from).c_str());
        AddLine(line);
        return;
    }
    if (tag == "make") {
        std::string name(reinterpret_cast<const char*>(data + 12), nsreply::kNameSize);
        // A name of 28 bytes has no terminator, a shorter one ends at its first zero.
        name.resize(strnlen(name.c_str(), nsreply::kNameSize));
        snprintf(line, sizeof line, "make lobby=%u id=%u name=%s from=%s", lobby, id, name.c_str(), Dotted(from).c_str());
        std::lock_guard<std::mutex> hold(m_lock);
        bool renamed = false;
        for (nsreply::Listing& g : m_lobbies[lobby])
            if (g.address == from) {
                g.name = name;
                renamed = true;
            }
        // A full lobby takes no new game, yet the request is still logged and answered.
        if (!renamed && m_lobbies[lobby].size() < size_t(nsreply::kEntries))
            m_lobbies[lobby].push_back({name, from});
    } else if (tag == "clos") {
        snprintf(line, sizeof line, "clos lobby=%u id=%u from=%s", lobby, id, Dotted(from).c_str());
        std::lock_guard<std::mutex> hold(m_lock);
        auto& games = m_lobbies[lobby];
        // After an erase the next game has moved to index i, so i advances only when nothing was
        // removed.
        for (size_t i = 0; i < games.size();)
            i = games[i].address == from ? (games.erase(games.begin() + long(i)), i) : i + 1;
    } else {
        snprintf(line, sizeof line, "game lobby=%u id=%u from=%s", lobby, id, Dotted(from).c_str());
    }
    AddLine(line);
    Reply(id, int(lobby), from);
}

void TestNameServer::Reply(uint32_t id, int lobby, uint32_t to)
{
    std::vector<uint8_t> bytes;
    Faults f;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        f = m_faults;
        if (f.silent)
            return;
        bytes = nsreply::Record(f.unknownId ? id + 1000 : id, m_lobbies[lobby], f.count, uint32_t(lobby));
    }
    // The order matters: cutTo counts bytes as sent, after the coding, and the padding comes last,
    // so a cut reply can still grow to 1100.
    if (f.encoded)
        bytes = nsreply::Encoded(bytes);
    if (f.cutTo >= 0 && size_t(f.cutTo) < bytes.size())
        bytes.resize(size_t(f.cutTo));
    if (f.overlong)
        bytes.resize(kOverlong, 0x41);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = to;
    a.sin_port = htons(m_replyPort);
    const int fd = f.otherSource && m_otherSocket >= 0 ? m_otherSocket : m_socket;
    sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
}
