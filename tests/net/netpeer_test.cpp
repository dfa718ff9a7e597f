// Two, four and eight test peers, each a process of its own with its own folder and lock
// folder, on the real clock and on loopback with lossy, duplicating and reordering links,
// form one session and exchange numbered reliable messages through the network game;
// then the creator is killed and the others' traffic goes on; meanwhile a hostile sender
// throws garbage and forged datagrams at them, which they drop and count. A hostile member
// of a session (as the host's machine, and as a client) sends game messages an honest peer
// must drop, each for its reason and once, replays included. And peers in the
// set-up modes: one hosts a game, the others join it through the front end's operations
// and must each end in a slot of their own, or on the box that says why not; and one host
// and one client that meet through an Internet lobby of the test name server.
#include "host/hostnet.h"
#include "net/nameserver/testnameserver.h"
#include "support/process.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <netinet/in.h>
#include <random>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

pid_t Spawn(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
            const std::string& cwd, const std::string& log)
{
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e) {
        std::string kv = *e;
        if (!env.count(kv.substr(0, kv.find('='))))
            envText.push_back(kv);
    }
    for (const auto& [k, v] : env)
        envText.push_back(k + "=" + v);
    std::vector<char*> envp, argv;
    for (std::string& s : envText)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> argsCopy = args;
    for (std::string& s : argsCopy)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Waits for the peer to end, at most the seconds; a peer still running then is killed, so
// that a fault fails its test instead of hanging the binary. True when it ended by itself.
bool WaitPeer(pid_t pid, int seconds, int* status)
{
    for (int waited = 0; waited < seconds * 1000; waited += 20) {
        if (waitpid(pid, status, WNOHANG) == pid)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, status, 0);
    return false;
}

std::string ReadAll(const std::string& path)
{
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

// Waits until every name exists in the folder, or the time runs out.
bool WaitFor(const std::string& dir, const std::vector<std::string>& names, int seconds)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        bool all = true;
        for (const std::string& n : names)
            all = all && Exists(dir + "/" + n);
        if (all)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

void Touch(const std::string& path) { std::ofstream(path) << "go\n"; }

struct PortInfo {
    unsigned port = 0, token = 0, member = 0;
};

PortInfo ReadPort(const std::string& path)
{
    PortInfo p;
    std::istringstream in(ReadAll(path));
    in >> p.port >> p.token >> p.member;
    return p;
}

std::vector<uint8_t> Header(uint8_t version, uint8_t kind, uint32_t token, uint32_t member)
{
    std::vector<uint8_t> d = {'T', '2', version, kind};
    for (uint32_t v : {token, member})
        for (int i = 0; i < 4; ++i)
            d.push_back(uint8_t(v >> (8 * i)));
    return d;
}

// What a hostile sender throws at one peer: garbage of every size, a wrong version, a wrong
// token, and game messages in a real member's name from another address.
void Attack(const PortInfo& target, const PortInfo& victim, std::mt19937& rng)
{
    auto send = [&](const std::vector<uint8_t>& d) {
        HostNetSendDatagram("127.0.0.1", uint16_t(target.port), d.data(), uint32_t(d.size()));
    };
    for (int i = 0; i < 20; ++i) {
        std::vector<uint8_t> junk(rng() % 11);
        for (uint8_t& b : junk)
            b = uint8_t(rng());
        send(junk);
        junk.assign(kHostNetMaxDatagram + 1 + rng() % 200, uint8_t(rng()));
        send(junk);
        junk.assign(12 + rng() % 100, 0);
        for (uint8_t& b : junk)
            b = uint8_t(rng());
        junk[0] = 'Q';
        send(junk);
    }
    std::vector<uint8_t> d = Header(9, 11, target.token, victim.member);
    d.resize(40, 0x20);
    send(d);
    d = Header(1, 11, target.token ^ 0x5a5a5a5a, victim.member);
    d.resize(40, 0x20);
    send(d);
    // A packet that would pass for the victim's, but from the wrong address.
    d = Header(1, 11, target.token, victim.member);
    uint32_t from = (victim.member << 8) | 1;
    for (uint32_t v : {from, 0u})
        for (int i = 0; i < 4; ++i)
            d.push_back(uint8_t(v >> (8 * i)));
    d.insert(d.end(), {0x20, 16, 0, 2, 0, 1, 0, 0, 0, 'H', 30, 0, 0, 1, 2, 3, 4});
    send(d);
}

std::map<std::string, unsigned> Drops(const std::string& resultLine)
{
    std::map<std::string, unsigned> out;
    std::istringstream in(resultLine.substr(resultLine.find("drops") + 5));
    std::string item;
    while (in >> item) {
        size_t eq = item.find('=');
        if (eq != std::string::npos)
            out[item.substr(0, eq)] = unsigned(std::stoul(item.substr(eq + 1)));
    }
    return out;
}

void RunPeers(int count, bool killCreator)
{
    TempDir root;
    std::string shared = root.File("shared");
    std::filesystem::create_directories(shared);
    const int first = count == 8 ? 30 : 60, second = 30;
    std::vector<pid_t> pids;
    for (int i = 0; i < count; ++i) {
        std::string folder = root.File("peer" + std::to_string(i)), lock = root.File("lock" + std::to_string(i));
        std::filesystem::create_directories(folder);
        std::filesystem::create_directories(lock);
        std::map<std::string, std::string> env = {
            {"TESSAROK_HOST", "headless"},
            {"TESSAROK_REAL_CLOCK", "1"},
            {"TESSAROK_LOCK_DIR", lock},
            {"TESSAROK_NET_PORT", "0"},
            {"TESSAROK_NET_HOSTS", ""},
            {"TESSAROK_NET_IMPAIR", "drop=0.1;dup=0.05;reorder=0.1;delay=5;seed=" + std::to_string(i + 1)},
        };
        pid_t pid = Spawn({TESSAROK_NETPEER, std::to_string(i), std::to_string(count), shared, std::to_string(first),
                           std::to_string(second)},
                          env, folder, root.File("peer" + std::to_string(i) + ".log"));
        ASSERT_GT(pid, 0);
        pids.push_back(pid);
    }
    auto logs = [&] {
        std::string all;
        for (int i = 0; i < count; ++i)
            all += "--- peer " + std::to_string(i) + "\n" + ReadAll(root.File("peer" + std::to_string(i) + ".log"));
        return all;
    };
    auto stopAll = [&] {
        Touch(shared + "/stop");
        for (pid_t p : pids)
            if (p > 0)
                kill(p, SIGKILL);
    };

    std::vector<std::string> ports, phase1, phase2;
    for (int i = 0; i < count; ++i) {
        ports.push_back("port." + std::to_string(i));
        phase1.push_back("phase1." + std::to_string(i));
        if (i)
            phase2.push_back("phase2." + std::to_string(i));
    }
    if (!WaitFor(shared, ports, 60)) {
        stopAll();
        FAIL() << "the peers did not meet\n" << logs();
    }
    // The hostile sender, at every peer but the creator, in the creator's name (every
    // member knows the creator from its join).
    std::mt19937 rng{uint32_t(count)};
    PortInfo creator = ReadPort(shared + "/port.0");
    for (int i = 1; i < count; ++i)
        Attack(ReadPort(shared + "/port." + std::to_string(i)), creator, rng);
    if (!WaitFor(shared, phase1, 90)) {
        stopAll();
        FAIL() << "the first messages did not all arrive\n" << logs();
    }
    if (killCreator) {
        kill(pids[0], SIGKILL);
        int status = 0;
        waitpid(pids[0], &status, 0);
        pids[0] = -1;
        Touch(shared + "/kill");
        if (!WaitFor(shared, phase2, 90)) {
            stopAll();
            FAIL() << "traffic stopped with the creator\n" << logs();
        }
    }
    Touch(shared + "/stop");
    for (int i = 0; i < count; ++i) {
        if (pids[size_t(i)] <= 0)
            continue;
        int status = 0;
        EXPECT_TRUE(WaitPeer(pids[size_t(i)], 60, &status)) << "peer " << i << " did not end\n" << logs();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "peer " << i << "\n" << logs();
    }
    if (getenv("NETPEER_SHOW"))
        fprintf(stderr, "%s", logs().c_str());
    for (int i = killCreator ? 1 : 0; i < count; ++i) {
        std::string log = ReadAll(root.File("peer" + std::to_string(i) + ".log"));
        size_t at = log.find("result " + std::to_string(i) + " ok");
        ASSERT_NE(at, std::string::npos) << log;
        if (i == 0)
            continue;
        std::map<std::string, unsigned> drops = Drops(log.substr(at, log.find('\n', at) - at));
        for (const char* reason : {"short", "long", "header", "version", "token", "sender"})
            EXPECT_GE(drops[reason], 1u) << "peer " << i << " " << reason << "\n" << log;
    }
}

// ---- a hostile member

// "<reason>=<n>..." after the prefix in the peer's log.
std::map<std::string, unsigned> Counts(const std::string& log, const std::string& prefix)
{
    std::map<std::string, unsigned> out;
    size_t at = log.find(prefix + " ");
    if (at == std::string::npos)
        return out;
    std::istringstream in(log.substr(at + prefix.size(), log.find('\n', at) - at - prefix.size()));
    std::string item;
    while (in >> item)
        if (size_t eq = item.find('='); eq != std::string::npos)
            out[item.substr(0, eq)] = unsigned(std::stoul(item.substr(eq + 1)));
    return out;
}

// Two peers on lossy, duplicating, reordering links, one of them hostile (the creator, so
// the host's machine, or the one that joins): the honest one drops every bad message for
// its reason exactly once (the replayed packets die on their sequence numbers), ends as
// it should, and its world is as it was.
void RunHostile(int hostile)
{
    TempDir root;
    const std::string shared = root.File("shared");
    std::filesystem::create_directories(shared);
    std::vector<pid_t> pids;
    for (int i = 0; i < 2; ++i) {
        const std::string folder = root.File("peer" + std::to_string(i)), lock = root.File("lock" + std::to_string(i));
        std::filesystem::create_directories(folder);
        std::filesystem::create_directories(lock);
        std::map<std::string, std::string> env = {
            {"TESSAROK_HOST", "headless"},
            {"TESSAROK_REAL_CLOCK", "1"},
            {"TESSAROK_LOCK_DIR", lock},
            {"TESSAROK_NET_PORT", "0"},
            {"TESSAROK_NET_HOSTS", ""},
            {"TESSAROK_NET_IMPAIR", "drop=0.2;dup=0.1;reorder=0.2;delay=40;seed=" + std::to_string(i + 3)},
        };
        pid_t pid = Spawn({TESSAROK_NETPEER, std::to_string(i), "2", shared, "0", "0", "hostile", std::to_string(hostile)},
                          env, folder, root.File("peer" + std::to_string(i) + ".log"));
        ASSERT_GT(pid, 0);
        pids.push_back(pid);
    }
    const int honest = 1 - hostile;
    auto log = [&](int i) { return ReadAll(root.File("peer" + std::to_string(i) + ".log")); };
    const bool attacked = WaitFor(shared, {"attacked." + std::to_string(hostile)}, 90);
    Touch(shared + "/stop");
    for (int i = 0; i < 2; ++i) {
        int status = 0;
        EXPECT_TRUE(WaitPeer(pids[size_t(i)], 60, &status)) << "peer " << i << " did not end\n" << log(i);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "peer " << i << "\n" << log(i);
    }
    ASSERT_TRUE(attacked) << log(hostile) << log(honest);
    const std::string honestLog = log(honest);
    EXPECT_NE(honestLog.find("result " + std::to_string(honest) + " ok"), std::string::npos) << honestLog;
    EXPECT_NE(honestLog.find("world same paused 0"), std::string::npos) << honestLog;

    const std::map<std::string, unsigned> expected = Counts(log(hostile), "expect");
    const std::map<std::string, unsigned> dropped = Counts(honestLog, "messages");
    ASSERT_EQ(expected.size(), 10u) << log(hostile);
    EXPECT_EQ(dropped, expected) << honestLog;
    for (const char* reason : {"bundle_kind", "bundle_truncated", "short", "bad_type", "bad_owner", "bad_index",
                               "bad_float", "host_slot", "authority"})
        EXPECT_GE(expected.at(reason), 1u) << reason;
    // Only the host's machine may send a sound; another's is dropped for that first.
    EXPECT_EQ(expected.at("bad_sound") >= 1u, hostile == 0);
}

TEST(NetPeerTest, AHostileClientsMessagesAreDroppedAndCounted) { RunHostile(1); }
TEST(NetPeerTest, AHostileHostsMessagesAreDroppedAndCounted) { RunHostile(0); }

// ---- hosting and joining

struct Joiner {
    std::string password;
    std::string box = {};       // the box it must end on; empty: it must get a slot
    bool afterOthers = false;   // starts once the others have joined
    bool holdsEsc = false;      // its script holds Esc from the start
};

struct SetUpRun {
    int slotCount = 8;
    std::string gameName = "Peer game";
    std::vector<Joiner> joiners;
    std::string impair;   // per peer, its seed added
};

// The peer's line that starts with the prefix, without it; "" when there is none.
std::string LineAfter(const std::string& log, const std::string& prefix)
{
    size_t at = log.find(prefix);
    if (at == std::string::npos)
        return "";
    at += prefix.size();
    return log.substr(at, log.find('\n', at) - at);
}

struct SetUpResult {
    int slot = -1, state = -1;
    std::string taken;
};

SetUpResult ParseSetUp(const std::string& line)
{
    SetUpResult r;
    char taken[64] = {};
    if (sscanf(line.c_str(), "slot %d state %d taken %63s", &r.slot, &r.state, taken) == 3)
        r.taken = taken;
    return r;
}

void RunSetUpPeers(const SetUpRun& run)
{
    TempDir root;
    const std::string shared = root.File("shared");
    std::filesystem::create_directories(shared);
    // Boxes are answered by clicking where their OK button sits, as long as a peer runs.
    const std::string script = root.File("press-ok.txt"), escScript = root.File("hold-esc.txt");
    for (const std::string& path : {script, escScript}) {
        std::ofstream out(path);
        if (path == escScript)
            out << "0 keydown ESCAPE\n";
        for (int t = 500; t < 150000; t += 300)
            out << t << " click 320 253\n";
    }
    std::vector<pid_t> pids;
    auto start = [&](const std::string& name, const std::vector<std::string>& args, int seed, bool holdsEsc = false) {
        const std::string folder = root.File(name), lock = root.File("lock-" + name);
        std::filesystem::create_directories(folder);
        std::filesystem::create_directories(lock);
        std::map<std::string, std::string> env = {
            {"TESSAROK_HOST", "headless"},  {"TESSAROK_REAL_CLOCK", "1"}, {"TESSAROK_LOCK_DIR", lock},
            {"TESSAROK_NET_PORT", "0"},      {"TESSAROK_NET_HOSTS", ""},   {"TESSAROK_INPUT", holdsEsc ? escScript : script},
            {"TESSAROK_DEBUG", "1"},   // the boxes shown, in the log
            {"TESSAROK_NET_IMPAIR", run.impair.empty() ? "" : run.impair + ";seed=" + std::to_string(seed)},
        };
        std::vector<std::string> argv = {TESSAROK_NETPEER};
        argv.insert(argv.end(), args.begin(), args.end());
        pid_t pid = Spawn(argv, env, folder, root.File(name + ".log"));
        ASSERT_GT(pid, 0);
        pids.push_back(pid);
    };
    const int joiners = int(run.joiners.size());
    auto logOf = [&](int i) { return ReadAll(root.File(i < 0 ? std::string("host.log") : "join" + std::to_string(i) + ".log")); };
    auto logs = [&] {
        std::string all = "--- host\n" + logOf(-1);
        for (int i = 0; i < joiners; ++i)
            all += "--- join " + std::to_string(i) + "\n" + logOf(i);
        return all;
    };
    auto stopAll = [&] {
        Touch(shared + "/stop");
        for (pid_t p : pids)
            kill(p, SIGKILL);
    };
    start("host", {"host", shared, "Hostess", run.gameName, "Secret", std::to_string(run.slotCount)}, 100);
    std::vector<std::string> firstNames, allNames;
    for (int i = 0; i < joiners; ++i) {
        allNames.push_back("joined." + std::to_string(i));
        if (!run.joiners[size_t(i)].afterOthers) {
            firstNames.push_back(allNames.back());
            start("join" + std::to_string(i), {"join", shared, "Joiner" + std::to_string(i), run.joiners[size_t(i)].password, std::to_string(i)}, i + 1, run.joiners[size_t(i)].holdsEsc);
        }
    }
    if (!WaitFor(shared, firstNames, 150)) {
        stopAll();
        FAIL() << "the joins did not end\n" << logs();
    }
    for (int i = 0; i < joiners; ++i)
        if (run.joiners[size_t(i)].afterOthers)
            start("join" + std::to_string(i), {"join", shared, "Joiner" + std::to_string(i), run.joiners[size_t(i)].password, std::to_string(i)}, i + 1, run.joiners[size_t(i)].holdsEsc);
    if (!WaitFor(shared, allNames, 150)) {
        stopAll();
        FAIL() << "the late joins did not end\n" << logs();
    }
    // The last arrivals' records reach the others within a few frames: wait until every
    // machine in the game knows the host's taken slots (for a while; the checks below tell).
    // Over lost datagrams only the set-up timer's repetitions would bring them all.
    for (int waited = 0; run.impair.empty() && waited < 20000; waited += 20) {
        const std::string hostTaken = ReadAll(shared + "/taken.host");
        bool same = !hostTaken.empty();
        for (int i = 0; i < joiners; ++i)
            if (run.joiners[size_t(i)].box.empty())
                same = same && ReadAll(shared + "/taken." + std::to_string(i)) == hostTaken;
        if (same)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Touch(shared + "/stop");
    for (size_t i = 0; i < pids.size(); ++i) {
        int status = 0;
        EXPECT_TRUE(WaitPeer(pids[i], 60, &status)) << "peer " << i << " did not end\n" << logs();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "peer " << i << "\n" << logs();
    }
    const SetUpResult host = ParseSetUp(LineAfter(logOf(-1), "setup host "));
    EXPECT_EQ(host.slot, 0) << logs();
    EXPECT_EQ(host.state, 6) << logs();
    std::string expectedTaken = "0";
    std::vector<int> slots;
    for (int i = 0; i < joiners; ++i) {
        const Joiner& j = run.joiners[size_t(i)];
        const std::string log = logOf(i);
        const SetUpResult r = ParseSetUp(LineAfter(log, "setup join " + std::to_string(i) + " "));
        EXPECT_EQ(LineAfter(log, "setup session "), run.gameName.empty() ? "Hostess" : run.gameName) << log;
        if (!j.box.empty()) {
            const size_t box = log.rfind("message box: ");
            EXPECT_EQ(box == std::string::npos ? "" : LineAfter(log.substr(box), "message box: "), j.box) << log;
            EXPECT_NE(r.state, 6) << log;
            EXPECT_EQ(r.taken, "-") << "every slot is cleared\n" << log;
            continue;
        }
        EXPECT_EQ(r.state, 6) << log;
        EXPECT_EQ(LineAfter(log, "setup open "), "1") << log;
        EXPECT_GT(r.slot, 0) << log;
        EXPECT_LT(r.slot, run.slotCount) << log;
        EXPECT_EQ(std::count(slots.begin(), slots.end(), r.slot), 0) << "slot " << r.slot << " twice\n" << logs();
        slots.push_back(r.slot);
        EXPECT_NE(("," + r.taken + ",").find("," + std::to_string(r.slot) + ","), std::string::npos) << log;
    }
    std::sort(slots.begin(), slots.end());
    for (int s : slots)
        expectedTaken += "," + std::to_string(s);
    EXPECT_EQ(host.taken, expectedTaken) << logs();
    // Without losses every machine has heard every record the host sent.
    if (run.impair.empty())
        for (int i = 0; i < joiners; ++i)
            if (run.joiners[size_t(i)].box.empty()) {
                EXPECT_EQ(ParseSetUp(LineAfter(logOf(i), "setup join " + std::to_string(i) + " ")).taken, expectedTaken)
                    << logs();
            }
}

TEST(SetUpPeerTest, OneThreeAndSevenClientsEachTakeASlot)
{
    for (int clients : {1, 3, 7}) {
        SCOPED_TRACE(clients);
        SetUpRun run;
        run.joiners.assign(size_t(clients), Joiner{"Secret"});
        RunSetUpPeers(run);
    }
}

TEST(SetUpPeerTest, RefusedAndAbortedJoinsEndOnTheirBoxes)
{
    SetUpRun run;
    run.slotCount = 3;
    run.gameName = "";   // the session carries the host's name
    run.joiners = {{"Secret"},
                   {"secret", "You have a bad password"},
                   {"Secret", "Aborted", true, true},   // gives up before any answer
                   {"Secret"},
                   {"Secret", "No more room in the game", true}};
    RunSetUpPeers(run);
}

// Four join at once, three more once those are in.
TEST(SetUpPeerTest, JoinsCompleteWhenAThirdOfTheDatagramsAreLost)
{
    SetUpRun run;
    run.impair = "drop=0.3";
    run.joiners.assign(4, Joiner{"Secret"});
    run.joiners.resize(7, Joiner{"Secret", "", true});
    RunSetUpPeers(run);
}

// A free UDP port on both loopback addresses.
uint16_t FreePortOf(const char* a, const char* b)
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        int fds[2] = {socket(AF_INET, SOCK_DGRAM, 0), socket(AF_INET, SOCK_DGRAM, 0)};
        sockaddr_in addr = {};
        addr.sin_family = AF_INET;
        inet_pton(AF_INET, a, &addr.sin_addr);
        bind(fds[0], reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t length = sizeof addr;
        getsockname(fds[0], reinterpret_cast<sockaddr*>(&addr), &length);
        inet_pton(AF_INET, b, &addr.sin_addr);
        const bool both = bind(fds[1], reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        close(fds[0]);
        close(fds[1]);
        if (both)
            return ntohs(addr.sin_port);
    }
    return 0;
}

TEST(SetUpPeerTest, AClientJoinsAGameItFoundInAnInternetLobby)
{
    TempDir root;
    const std::string shared = root.File("shared");
    std::filesystem::create_directories(shared);
    const std::string script = root.File("press-ok.txt");
    {
        std::ofstream out(script);
        for (int t = 500; t < 150000; t += 300)
            out << t << " click 320 253\n";
    }
    TestNameServer server;
    ASSERT_TRUE(server.Start("127.0.0.1", 0));
    const uint16_t gamePort = FreePortOf("127.0.0.2", "127.0.0.3");
    ASSERT_NE(gamePort, 0);
    std::vector<pid_t> pids;
    auto start = [&](const std::string& name, const char* address, const std::vector<std::string>& args) {
        const std::string folder = root.File(name), lock = root.File("lock-" + name);
        std::filesystem::create_directories(folder);
        std::filesystem::create_directories(lock);
        const std::map<std::string, std::string> env = {
            {"TESSAROK_HOST", "headless"},      {"TESSAROK_REAL_CLOCK", "1"},
            {"TESSAROK_LOCK_DIR", lock},        {"TESSAROK_INPUT", script},
            {"TESSAROK_DEBUG", "1"},            {"TESSAROK_NET_HOSTS", ""},
            {"TESSAROK_NET_IMPAIR", ""},        {"TESSAROK_NET_PORT", std::to_string(gamePort)},
            {"TESSAROK_NET_ADDRESS", address},  {"TESSAROK_NAMESERVER", "127.0.0.1"},
            {"TESSAROK_NAMESERVER_PORT", std::to_string(server.Port())},
        };
        std::vector<std::string> argv = {TESSAROK_NETPEER};
        argv.insert(argv.end(), args.begin(), args.end());
        pid_t pid = Spawn(argv, env, folder, root.File(name + ".log"));
        ASSERT_GT(pid, 0);
        pids.push_back(pid);
    };
    auto logs = [&] {
        std::string all = "--- host\n" + ReadAll(root.File("host.log")) + "--- join\n" + ReadAll(root.File("join.log"));
        for (const std::string& line : server.Log())
            all += "server: " + line + "\n";
        return all;
    };
    start("host", "127.0.0.2", {"host", shared, "Hostess", "Friday night", "Secret", "4", "lobby", "3"});
    ASSERT_TRUE(WaitFor(shared, {"host"}, 60)) << logs();
    start("join", "127.0.0.3", {"join", shared, "Joiner", "Secret", "0", "lobby", "3"});
    if (!WaitFor(shared, {"joined.0"}, 120)) {
        Touch(shared + "/stop");
        for (pid_t p : pids)
            kill(p, SIGKILL);
        FAIL() << "the join did not end\n" << logs();
    }
    for (int waited = 0; waited < 20000 && ReadAll(shared + "/taken.host") != "0,1\n"; waited += 20)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Touch(shared + "/stop");
    for (size_t i = 0; i < pids.size(); ++i) {
        int status = 0;
        EXPECT_TRUE(WaitPeer(pids[i], 60, &status)) << "peer " << i << " did not end\n" << logs();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "peer " << i << "\n" << logs();
    }
    // The host registered its game in lobby index 2 under its name and withdrew it at the end.
    const std::vector<std::string> makes = server.LogOf("make"), closes = server.LogOf("clos");
    ASSERT_FALSE(makes.empty()) << logs();
    EXPECT_EQ(makes[0].substr(0, 13), "make lobby=2 ") << logs();
    EXPECT_NE(makes[0].find(" name=Friday night from=127.0.0.2"), std::string::npos) << logs();
    ASSERT_EQ(closes.size(), 1u) << logs();
    EXPECT_NE(closes[0].find("from=127.0.0.2"), std::string::npos) << logs();
    EXPECT_EQ(server.Log().back(), closes[0]) << logs();
    EXPECT_EQ(LineAfter(ReadAll(root.File("host.log")), "setup registered "), "1") << logs();
    // The client asked the lobby for its games, chose it by its name and took slot 1.
    EXPECT_FALSE(server.LogOf("game lobby=2 ").empty()) << logs();
    const std::string joinLog = ReadAll(root.File("join.log"));
    EXPECT_EQ(LineAfter(joinLog, "setup session "), "Friday night") << logs();
    const SetUpResult joined = ParseSetUp(LineAfter(joinLog, "setup join 0 "));
    EXPECT_EQ(joined.slot, 1) << logs();
    EXPECT_EQ(joined.state, 6) << logs();
    EXPECT_EQ(ParseSetUp(LineAfter(ReadAll(root.File("host.log")), "setup host ")).taken, "0,1") << logs();
    EXPECT_NE(joinLog.find("Connecting to the lobby game at 127.0.0.2"), std::string::npos) << logs();
}

TEST(NetPeerTest, TwoPeers) { RunPeers(2, false); }
TEST(NetPeerTest, FourPeersAndTheCreatorKilled) { RunPeers(4, true); }
TEST(NetPeerTest, EightPeersAndTheCreatorKilled) { RunPeers(8, true); }

}  // namespace
