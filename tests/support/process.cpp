/*
 * Runs a command in a forked child with both output streams on one pipe, and gathers what it
 * prints and how it ended. Start keeps the pid and the pipe's read end; Wait alternates between
 * emptying the pipe and asking whether the child has ended, and it alone reaps the child and sets
 * the status. RunGame goes through RunProcess, which is Start, an endless Wait and Result in one.
 * A temporary folder and an ordered text search support the checks on such runs.
 */
#include "support/process.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// A child that could not be started leaves status -1; one whose folder or program failed after the
// fork reports 127.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::pair<std::string, std::string>>& env, const std::string& cwd)
{
    ChildProcess child;
    if (!child.Start(program, args, env, cwd))
        return ProcessResult{};
    child.Wait(-1);
    return child.Result();
}

bool ChildProcess::Start(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::pair<std::string, std::string>>& env, const std::string& cwd)
{
    int pipeFds[2];
    // Close-on-exec keeps both pipe ends out of the new program; the copies dup2 makes as 1 and 2
    // do not inherit the flag and stay open.
    if (m_pid > 0 || pipe2(pipeFds, O_CLOEXEC) != 0)
        return false;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], 1);
        dup2(pipeFds[1], 2);
        if (!cwd.empty() && chdir(cwd.c_str()) != 0)
            _exit(127);
        for (const auto& [k, v] : env) {
            if (v.empty())
                unsetenv(k.c_str());
            else
                setenv(k.c_str(), v.c_str(), 1);
        }
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        // PATH is not searched, and a relative program path is resolved after the chdir above.
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    // While the parent held its own write end, reading would never reach end of file.
    close(pipeFds[1]);
    if (pid < 0) {
        close(pipeFds[0]);
        return false;
    }
    m_pid = pid;
    m_output = pipeFds[0];
    m_ended = false;
    m_result = ProcessResult{};
    return true;
}

bool ChildProcess::Wait(int timeoutMs)
{
    // True again for a child already reaped, false for one never started.
    if (m_pid <= 0)
        return m_ended;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Output first: a child writing more than the pipe holds would never end otherwise.
        pollfd fd{m_output, POLLIN, 0};
        while (m_output >= 0 && poll(&fd, 1, 0) > 0) {
            char buffer[4096];
            ssize_t n = read(m_output, buffer, sizeof buffer);
            if (n <= 0) {
                close(m_output);
                m_output = -1;
                break;
            }
            m_result.output.append(buffer, size_t(n));
        }
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            // A child killed by SIGKILL (9) gives 137.
            m_result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            // Once reaped, the pid may be reused, so Signal and the destructor must no longer see
            // it.
            m_pid = -1;
            m_ended = true;
            // What is still in the pipe, unless a grandchild keeps it open.
            while (m_output >= 0 && poll(&fd, 1, 100) > 0) {
                char buffer[4096];
                ssize_t n = read(m_output, buffer, sizeof buffer);
                if (n <= 0)
                    break;
                m_result.output.append(buffer, size_t(n));
            }
            if (m_output >= 0)
                close(m_output);
            m_output = -1;
            return true;
        }
        if (timeoutMs >= 0 && std::chrono::steady_clock::now() >= deadline)
            return false;
        // Waits at most 5 ms, less if output arrives; with the pipe closed this is a plain pause
        // before the next waitpid.
        poll(&fd, m_output >= 0 ? 1 : 0, 5);
    }
}

void ChildProcess::Signal(int signal) const
{
    if (m_pid > 0)
        kill(m_pid, signal);
}

ChildProcess::~ChildProcess()
{
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        Wait(-1);
    }
    if (m_output >= 0)
        close(m_output);
}

ProcessResult RunGame(const std::string& cwd, const std::vector<std::string>& args,
                      std::vector<std::pair<std::string, std::string>> env)
{
    // Placed first because the child applies the list in order, so a caller's own entry for the
    // same name wins.
    env.insert(env.begin(), {"TESSAROK_HOST", "headless"});
    bool hasLock = false, hasEnd = false;
    for (auto& [k, v] : env) {
        hasLock |= k == "TESSAROK_LOCK_DIR";
        hasEnd |= k == "TESSAROK_RUN_LIMIT_MS" || k == "TESSAROK_INPUT";
    }
    if (!hasLock)
        env.push_back({"TESSAROK_LOCK_DIR", cwd});
    // The program runs until its window closes: without a script of its own, half a
    // second of virtual time.
    if (!hasEnd)
        env.push_back({"TESSAROK_RUN_LIMIT_MS", "500"});
    return RunProcess(TESSAROK_BINARY, args, env, cwd);
}

TempDir::TempDir()
{
    char pattern[] = "/tmp/tessarok-test-XXXXXX";
    char* made = mkdtemp(pattern);
    m_path = made ? made : "/tmp";
}

TempDir::~TempDir()
{
    // The fallback folder is shared with other programs, so it must not be removed.
    if (m_path != "/tmp") {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
}

// Each search starts past the end of the previous match, so matches cannot overlap: in "abab",
// "aba" followed by "ba" fails with "ba" missing. On success *missing is left as it was.
bool AppearInOrder(const std::string& text, const std::vector<std::string>& needles, std::string* missing)
{
    size_t pos = 0;
    for (const std::string& n : needles) {
        size_t at = text.find(n, pos);
        if (at == std::string::npos) {
            if (missing)
                *missing = n;
            return false;
        }
        pos = at + n.size();
    }
    return true;
}
