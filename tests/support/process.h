// Runs the real program (or any command) as a child process and collects what it shows.
#pragma once
#include <string>
#include <utility>
#include <vector>

struct ProcessResult {
    int status = -1;        // exit status, or 128 + signal
    std::string output;     // standard output and standard error together
};

// An empty value in env unsets that variable for the child.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::pair<std::string, std::string>>& env, const std::string& cwd);

// A child left running while the test acts on it; its standard output and error are
// collected as the test waits for it. One still running at the end is killed.
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Start(const std::string& program, const std::vector<std::string>& args,
               const std::vector<std::pair<std::string, std::string>>& env, const std::string& cwd);
    // Waits up to timeoutMs (negative: without end); true when the child has ended.
    bool Wait(int timeoutMs);
    void Signal(int signal) const;
    int Pid() const { return m_pid; }
    const ProcessResult& Result() const { return m_result; }

private:
    int m_pid = -1;
    int m_output = -1;
    bool m_ended = false;
    ProcessResult m_result;
};

// The built game, run headless in cwd with its own lock folder; without a run limit or an
// input script of the caller's, it ends after 500 ms of virtual time.
ProcessResult RunGame(const std::string& cwd, const std::vector<std::string>& args = {},
                      std::vector<std::pair<std::string, std::string>> env = {});

// A fresh empty folder under the system's temporary folder; removed by the caller's TempDir.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Position of each needle in text in order, or -1 for the first one missing; used to
// check the order of traced steps.
bool AppearInOrder(const std::string& text, const std::vector<std::string>& needles, std::string* missing);
