// The replay driver, built with the normal compiler in place of libFuzzer's, over every target:
//   fuzz_replay --seeds FOLDER            writes each target's seed corpus into FOLDER/<reader>
//   fuzz_replay <reader> PATH...          runs the target over every file of the folders and
//                                         files named, each also cut in half, cut by its last
//                                         byte and with single bits flipped, as ctest does
//   fuzz_replay <reader> --once PATH...   the same with each file only as it is (a crash to
//                                         look at)
// A target that ends the process, crashes or leaks fails the run, naming the input.
#include "fuzz/fuzz.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#ifdef TESSAROK_SANITIZED
// A header-driven allocation far beyond any input here is a fault, not a large file.
extern "C" const char* __asan_default_options() { return "max_allocation_size_mb=512"; }
#endif

namespace {

std::string sRunning;   // the input being run, empty between inputs
const FuzzTarget* sTarget = nullptr;

void FailAnExitDuringAnInput()
{
    if (sRunning.empty())
        return;
    fprintf(stderr, "\nfuzz replay: the target ended the process on %s\n", sRunning.c_str());
    fflush(stderr);
    _exit(1);
}

void RunOne(const std::string& label, const FuzzBytes& bytes)
{
    sRunning = label;
    // A copy of exactly the input's size, so that reading past it is caught.
    auto* copy = static_cast<uint8_t*>(malloc(bytes.size() ? bytes.size() : 1));
    std::copy(bytes.begin(), bytes.end(), copy);
    sTarget->input(copy, bytes.size());
    free(copy);
    sRunning.clear();
}

// The input, two cuts of it and eight copies with one bit flipped each.
int RunWithVariants(const std::string& path, const FuzzBytes& bytes)
{
    int runs = 0;
    RunOne(path, bytes);
    ++runs;
    size_t n = bytes.size();
    for (size_t cut : {n / 2, n > 0 ? n - 1 : 0}) {
        if (cut >= n)
            continue;
        RunOne(path + " cut to " + std::to_string(cut) + " bytes",
               FuzzBytes(bytes.begin(), bytes.begin() + long(cut)));
        ++runs;
    }
    for (int k = 0; n > 0 && k < 8; ++k) {
        size_t at = n * size_t(2 * k + 1) / 16;
        FuzzBytes flipped = bytes;
        flipped[at] = uint8_t(flipped[at] ^ (1u << k));
        RunOne(path + " with bit " + std::to_string(k) + " of byte " + std::to_string(at) + " flipped", flipped);
        ++runs;
    }
    return runs;
}

int MakeSeeds(const FuzzTarget& target, const std::string& folder)
{
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        fprintf(stderr, "fuzz seeds: cannot make %s\n", folder.c_str());
        return 1;
    }
    FuzzSeeds seeds(folder);
    target.seeds(seeds);
    if (seeds.Count() == 0) {
        fprintf(stderr, "fuzz seeds: the target %s wrote no seed into %s\n", target.reader, folder.c_str());
        return 1;
    }
    return 0;
}

const FuzzTarget* FindTarget(const std::string& reader)
{
    for (size_t i = 0; i < kFuzzTargetCount; ++i)
        if (reader == kFuzzTargets[i].reader)
            return &kFuzzTargets[i];
    return nullptr;
}

}  // namespace

int main(int argc, char** argv)
{
    setenv("TESSAROK_HOST", "headless", 1);
    if (argc == 3 && std::string(argv[1]) == "--seeds") {
        // Each target in a child of its own: targets keep state of their own for the process.
        for (size_t i = 0; i < kFuzzTargetCount; ++i) {
            fflush(nullptr);
            pid_t child = fork();
            if (child == 0)
                _exit(MakeSeeds(kFuzzTargets[i], std::string(argv[2]) + "/" + kFuzzTargets[i].reader));
            int status = 1;
            if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                fprintf(stderr, "fuzz seeds: writing the seeds of %s failed\n", kFuzzTargets[i].reader);
                return 1;
            }
        }
        return 0;
    }
    if (argc < 3 || !(sTarget = FindTarget(argv[1]))) {
        fprintf(stderr, "usage: %s --seeds FOLDER | <reader> [--once] PATH...\nreaders:", argv[0]);
        for (size_t i = 0; i < kFuzzTargetCount; ++i)
            fprintf(stderr, " %s", kFuzzTargets[i].reader);
        fprintf(stderr, "\n");
        return 2;
    }
    --argc;
    ++argv;
    bool once = std::string(argv[1]) == "--once";
    atexit(FailAnExitDuringAnInput);
    at_quick_exit(FailAnExitDuringAnInput);
    std::vector<std::string> files;
    for (int i = once ? 2 : 1; i < argc; ++i) {
        std::filesystem::path p = argv[i];
        std::error_code ec;
        if (std::filesystem::is_directory(p, ec)) {
            for (const auto& entry : std::filesystem::directory_iterator(p, ec))
                if (entry.is_regular_file())
                    files.push_back(std::filesystem::absolute(entry.path()).string());
        } else if (std::filesystem::exists(p, ec)) {
            // Absolute: targets work in a scratch folder of their own.
            files.push_back(std::filesystem::absolute(p).string());
        } else {
            printf("fuzz replay: %s does not exist, skipped\n", argv[i]);
        }
    }
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        fprintf(stderr, "fuzz replay: no inputs\n");
        return 1;
    }
    int runs = 0;
    for (const std::string& file : files) {
        bool ok = false;
        FuzzBytes bytes = ReadFuzzFile(file, &ok);
        if (!ok) {
            fprintf(stderr, "fuzz replay: cannot read %s\n", file.c_str());
            return 1;
        }
        if (once) {
            RunOne(file, bytes);
            ++runs;
        } else {
            runs += RunWithVariants(file, bytes);
        }
    }
    printf("fuzz replay: %d runs over %zu inputs\n", runs, files.size());
    return 0;
}
