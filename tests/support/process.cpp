#include "support/process.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::pair<std::string, std::string>>& env, const std::string& cwd)
{
    ProcessResult result;
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return result;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], 1);
        dup2(pipeFds[1], 2);
        close(pipeFds[0]);
        close(pipeFds[1]);
        if (!cwd.empty() && chdir(cwd.c_str()) != 0)
            _exit(127);
        for (const auto& [k, v] : env)
            setenv(k.c_str(), v.c_str(), 1);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(pipeFds[1]);
    char buffer[4096];
    ssize_t n;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
        result.output.append(buffer, size_t(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

ProcessResult RunGame(const std::string& cwd, const std::vector<std::string>& args,
                      std::vector<std::pair<std::string, std::string>> env)
{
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
    if (m_path != "/tmp") {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
}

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
