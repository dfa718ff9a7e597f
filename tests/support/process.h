// Runs the real program (or any command) as a child process and collects what it shows.
#pragma once
#include <string>
#include <utility>
#include <vector>

struct ProcessResult {
    int status = -1;        // exit status, or 128 + signal
    std::string output;     // standard output and standard error together
};

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::pair<std::string, std::string>>& env, const std::string& cwd);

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
