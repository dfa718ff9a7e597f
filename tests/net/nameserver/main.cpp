// The lobby tests' name server as a process of its own, for runs of the game on loopback:
//   nameserver [--address 127.0.0.1] [--port 2053] [--reply-port N] [--log FILE]
//              [--encoded] [--silent]
// It serves until it is ended (SIGTERM or SIGINT) and writes each request it received as a
// line of the log (standard output without --log).
#include "net/nameserver/testnameserver.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

volatile sig_atomic_t sEnd = 0;
void End(int) { sEnd = 1; }

}  // namespace

int main(int argc, char** argv)
{
    const char* address = "127.0.0.1";
    unsigned long port = 2053, replyPort = 0;
    const char* logPath = nullptr;
    TestNameServer::Faults faults;
    for (int i = 1; i < argc; ++i) {
        const bool more = i + 1 < argc;
        if (!strcmp(argv[i], "--address") && more) {
            address = argv[++i];
        } else if (!strcmp(argv[i], "--port") && more) {
            port = strtoul(argv[++i], nullptr, 10);
        } else if (!strcmp(argv[i], "--reply-port") && more) {
            replyPort = strtoul(argv[++i], nullptr, 10);
        } else if (!strcmp(argv[i], "--log") && more) {
            logPath = argv[++i];
        } else if (!strcmp(argv[i], "--encoded")) {
            faults.encoded = true;
        } else if (!strcmp(argv[i], "--silent")) {
            faults.silent = true;
        } else {
            fprintf(stderr, "nameserver: unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    if (port > 65535 || replyPort > 65535) {
        fprintf(stderr, "nameserver: a port is 0-65535\n");
        return 2;
    }
    FILE* log = logPath ? fopen(logPath, "w") : stdout;
    if (!log) {
        fprintf(stderr, "nameserver: cannot write %s\n", logPath);
        return 1;
    }
    TestNameServer server;
    server.LogTo(log);
    server.SetFaults(faults);
    if (!server.Start(address, uint16_t(port), uint16_t(replyPort))) {
        fprintf(stderr, "nameserver: cannot bind %s:%lu\n", address, port);
        return 1;
    }
    signal(SIGTERM, End);
    signal(SIGINT, End);
    while (!sEnd)
        usleep(20000);
    server.Stop();
    if (log != stdout)
        fclose(log);
    return 0;
}
