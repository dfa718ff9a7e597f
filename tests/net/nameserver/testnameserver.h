// A name server for the lobby tests, on loopback only and never installed: 30 lobbies
// (0-29) of at most 30 games. "make" registers a game's name under its sender's address
// (again from the same address: renamed), "clos" withdraws the sender's game, "game" asks
// for a lobby's list; each is answered with the lobby's list under the request's id, to the
// sender's address on the reply port. It runs on a thread of its own and logs every request
// it received, one line each ("make lobby=2 id=5 name=Friday from=127.0.0.2").
// Faults, set at any time: silence, answers from another address, an unknown id, the count
// at 44 overstated, replies cut short or made longer than 1024 bytes, and encoded replies.
#pragma once
#include "net/nameserver/nsreply.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TestNameServer {
public:
    struct Faults {
        bool silent = false;
        bool encoded = false;
        bool otherSource = false;   // answers leave from 127.0.0.9
        bool unknownId = false;     // the id answered is the request's plus 1000
        int64_t count = -1;         // the count at 44; -1: the real one
        int cutTo = -1;             // replies cut to this many bytes; -1: whole
        bool overlong = false;      // replies padded to 1100 bytes
    };

    TestNameServer() = default;
    ~TestNameServer() { Stop(); }
    TestNameServer(const TestNameServer&) = delete;
    TestNameServer& operator=(const TestNameServer&) = delete;

    // Listens on address:port (0: a port of the system's choice) and answers to replyPort
    // (0: the port it listens on). False when the socket cannot be bound.
    bool Start(const char* address, uint16_t port, uint16_t replyPort = 0);
    void Stop();
    uint16_t Port() const { return m_port; }

    void SetFaults(const Faults& faults);
    // A game listed in a lobby without a request (name, IPv4 dotted).
    void AddGame(int lobby, const std::string& name, const char* address);
    std::vector<std::string> Log() const;
    // Waits (real time) until the log holds at least n lines; false after the time-out.
    bool WaitForLog(size_t n, int timeoutMs = 3000) const;
    // The log's lines that start with the tag.
    std::vector<std::string> LogOf(const char* tag) const;
    // Where the log also goes, line by line (the process's log file); null: nowhere.
    void LogTo(FILE* file) { m_file = file; }

private:
    void Run();
    void Handle(const uint8_t* data, size_t size, uint32_t from);
    void Reply(uint32_t id, int lobby, uint32_t to);
    void AddLine(const std::string& line);

    int m_socket = -1;
    int m_otherSocket = -1;
    uint16_t m_port = 0;
    uint16_t m_replyPort = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_lock;
    Faults m_faults;
    std::vector<nsreply::Listing> m_lobbies[30];
    std::vector<std::string> m_log;
    FILE* m_file = nullptr;
};
