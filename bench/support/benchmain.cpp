// Every benchmark's entry: the game's hooks installed first, as the program does at its
// start, then Google Benchmark's usual main.
#include "platform/gameinit.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    InstallGameHooks();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
