// Archive lookups: one folder level per path component, then the folder's entries.
#include "platform/archive.h"

#include "content/archivewriter.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

static void BM_FindArchiveEntry(benchmark::State& state)
{
    // mkdtemp replaces the X's in place, so the name must be a writable array; rmdir needs the
    // result at the end.
    char dir[] = "/tmp/tessarok-bench-XXXXXX";
    if (!mkdtemp(dir) || chdir(dir) != 0) {
        state.SkipWithError("no temporary folder");
        return;
    }
    kit::ArchiveWriter game;
    for (int f = 0; f < 20; ++f)
        for (int i = 0; i < 50; ++i)
            game.AddStored("data\\folder" + std::to_string(f) + "\\file" + std::to_string(i) + ".bmp", "x");
    game.Write("tessarok.cln");
    LoadArchiveDirectories();
    int i = 0;
    for (auto _ : state) {
        // The case differs from the stored names, so a lookup must ignore it to find the entry. i
        // = 21 asks for folder 1, file 21; the paths repeat after 100 iterations. Building the
        // string is timed too.
        std::string path = "DATA\\Folder" + std::to_string(i % 20) + "\\File" + std::to_string(i % 50) + ".BMP";
        benchmark::DoNotOptimize(FindArchiveEntry(path.c_str()));
        ++i;
    }
    FreeArchiveDirectories();
    CloseArchiveFiles();
    unlink("tessarok.cln");
    rmdir(dir);
}
BENCHMARK(BM_FindArchiveEntry);
