// The mission scripts' run: RunMissionScripts over the scripted demo mission with two
// scripts written by the content kit's writer, which counts the statements a run executes:
// a realistic one (about 60 top-level statements, about 300 run a pass: IFs on AND, CLOSE,
// CLOSE_PT HTANK, IS_ALIVE and VBL_TEST, a SWITCH, a FOR of 10; among its actions a message
// and a banner once, and every pass location and building queries, a score row, a gate line
// kept as it is, a change of a variable and the Imperium's heavy tanks counted over the map
// and in a field, CHANGE_VBL, COUNT_OBJECTS and COUNT_LOCAL_OBJECTS) and a large one (2000
// top-level statements and a FOR of 1000, about 20,000 a pass). Each reports the pass as a
// multiple of the mission's game tick without a script measured in the same run
// (`x_tick`), the pass over the 32 ticks it runs once in (`x_32_ticks`) and the nanoseconds
// of one statement. The large script's compilation is reported as a multiple of reading its
// lines with ReadDataLine (`x_read_lines`).
#include "support/demobattle.h"
#include "content/kitfile.h"
#include "content/scriptwriter.h"
#include "mission/dataline.h"
#include "mission/script.h"
#include "mission/scriptfile.h"
#include "mission/scriptread.h"
#include "mission/scriptvars.h"
#include "platform/textutil.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

using kit::ScriptWriter;

// Four kinds of IF, in turn; each comes out the same way every pass.
void TopLevelIf(ScriptWriter& s, int n)
{
    const std::string flag = "f" + std::to_string(n % 10);
    switch (n % 4) {
    case 0:
        s.If("AND ( IS_ALIVE RAIDER1 VBL_TEST " + flag + " EQUAL 0 )", true, [&](ScriptWriter& t) {
            t.Evaluate(flag, "PLAY_MESSAGE 0 {Raiders ahead.}");
            t.Action("SHOW_BILLBOARD 0 {Hold the line} 4");
        });
        break;
    case 1:
        s.If(
            "CLOSE RAIDER1 RAIDER2 10", true,
            [](ScriptWriter& t) {
                t.Action("PRINT_ERROR {close}");
                t.Action("PRINT_ERROR {together}");
            },
            [](ScriptWriter& t) { t.Action("PRINT_ERROR {apart}"); });
        break;
    case 2:
        s.If(
            "CLOSE_PT HTANK 0 home 2", true, [](ScriptWriter& t) { t.Action("PRINT_ERROR {home}"); },
            [](ScriptWriter& t) {
                t.Action("PRINT_ERROR {away}");
                t.Action("PRINT_ERROR {far}");
            });
        break;
    default:
        s.If(
            "VBL_TEST GAME_TIME LESS_THAN 0", false, [](ScriptWriter& t) { t.Action("PRINT_ERROR {never}"); },
            [](ScriptWriter& t) {
                t.Action("PRINT_ERROR {time}");
                t.Action("PRINT_ERROR {runs}");
                t.Action("PRINT_ERROR {on}");
            });
        break;
    }
}

// The declarations, ifs top-level IFs and actions plain actions, a SWITCH, and a FOR of
// loops passes over a body of bodyActions actions under an IF that holds.
ScriptWriter MakeScript(int ifs, int actions, int loops, int bodyActions)
{
    ScriptWriter s;
    s.VInt("i", 0).VInt("state", 2).VLoc("home", kit::ScriptLoc::Cells(128.5f, 40.5f));
    s.VLoc("spot", kit::ScriptLoc::Cells(128.5f, 40.5f)).VInt("built", 0);
    s.VInt("score", 0).VInt("tanks", 0).VLoc("field", kit::ScriptLoc::Cells(140, 110));
    for (int f = 0; f < 10; ++f)
        s.VInt("f" + std::to_string(f), 0);
    s.VIntList("values", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    for (int n = 0; n < ifs; ++n)
        TopLevelIf(s, n);
    // The plain actions a mission runs every pass: where the Wraith and the raiders are, what
    // stands on the human side's tower pad, the score rows, the gate kept as it is, a change of
    // a variable, the Imperium's heavy tanks counted over the map and in the field ahead, a
    // debug text.
    static const char* const kPlainActions[] = {
        "GET_LOCATION HTANK 0 spot",    "GET_LOCATION RAIDER1 spot 2", "GET_BLDG_TYPE 0 0 built",
        "GET_BLDG_LOCATION 0 0 spot",   "HUD_DISPLAY 0 0 {Hold the gate}", "SET_GATE gate_west 1",
        "CHANGE_VBL score ADD 3",       "COUNT_OBJECTS 4 AI_TANK tanks", "COUNT_LOCAL_OBJECTS home field 4 AI_TANK tanks",
        "PRINT_ERROR {tick}",
    };
    for (int n = 0; n < actions; ++n)
        s.Action(kPlainActions[n % std::size(kPlainActions)]);
    std::vector<std::pair<int, kit::ScriptList>> cases;
    for (int c = 0; c < 4; ++c)
        cases.emplace_back(c, [](ScriptWriter& t) {
            for (int a = 0; a < 3; ++a)
                t.Action("PRINT_ERROR {case}");
        });
    s.Switch("state", 2, cases, [](ScriptWriter& t) { t.Action("PRINT_ERROR {default}"); });
    s.For("i", 1, loops, [&](ScriptWriter& t) {
        t.If("AND ( VBL_TEST values [ 0 ] GREATER_THAN_EQUAL 0 IS_ALIVE ESCORT )", true, [&](ScriptWriter& u) {
            for (int a = 0; a < bodyActions; ++a)
                u.Action("PRINT_ERROR {body}");
        });
        t.Evaluate("f9", "PRINT_ERROR {evaluated}");
        t.Action("CHANGE_VBL score MOD 1000");
    });
    return s;
}

struct Script {
    std::string path;
    long statements = 0;   // run in one pass, the default victory test included
};

// The scripted demo mission set up once for the program, and the benchmark's scripts
// written beside it.
struct ScriptedMission {
    ScriptedMission()
    {
        SetUpDemoLevel("scripted.lfl", {0, 8});
        char folder[] = "/tmp/tessarok-bench-XXXXXX";
        if (!mkdtemp(folder))
            abort();
        m_folder = folder;
        realistic = Write("realistic.bws", MakeScript(46, 10, 10, 10));
        large = Write("large.bws", MakeScript(1900, 98, 1000, 12));
    }

    ~ScriptedMission()
    {
        remove(realistic.path.c_str());
        remove(large.path.c_str());
        rmdir((m_folder + "/grids").c_str());
        rmdir(m_folder.c_str());
    }

    Script Write(const char* name, const ScriptWriter& s)
    {
        Script script{m_folder + "/grids/" + name, s.StatementsRun() + 1};
        if (!kit::WriteTextFile(script.path, s.Text()))
            abort();
        return script;
    }

    // The script compiled over the mission's names, and its run list; false when it does
    // not compile.
    bool Compile(const Script& script)
    {
        const std::string name = script.path.substr(script.path.rfind('/') + 1);
        CopyString(gScriptFileName, name.c_str(), sizeof gScriptFileName);
        ResetScriptVariables();
        if (chdir(m_folder.c_str()) != 0)
            abort();
        int ok = ParseScriptFile();
        if (chdir(TESSAROK_DEMO_DIR) != 0)
            abort();
        BuildScriptRunList();
        return ok == 1;
    }

    // Nanoseconds of one game tick of the mission without its script, over many.
    static double MeasureTick(int ticks)
    {
        int32_t count = gScriptRunCount;
        gScriptRunCount = 0;
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < ticks; ++i)
            AdvanceGameTicks(gGameTick + 1);
        std::chrono::duration<double, std::nano> d = std::chrono::steady_clock::now() - start;
        gScriptRunCount = count;
        return d.count() / ticks;
    }

    std::string m_folder;
    Script realistic, large;
};

ScriptedMission& Mission()
{
    static ScriptedMission mission;
    return mission;
}

double NanosecondsOf(int runs, void (*step)())
{
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i)
        step();
    std::chrono::duration<double, std::nano> d = std::chrono::steady_clock::now() - start;
    return d.count() / runs;
}

void ReportPass(benchmark::State& state, const Script& script)
{
    ScriptedMission& mission = Mission();
    if (!mission.Compile(script)) {
        state.SkipWithError("the benchmark's script does not compile");
        return;
    }
    double tick = ScriptedMission::MeasureTick(200);
    for (auto _ : state)
        RunMissionScripts();
    double pass = NanosecondsOf(20, RunMissionScripts);
    state.counters["statements"] = double(script.statements);
    state.counters["x_tick"] = pass / tick;
    state.counters["x_32_ticks"] = pass / (32.0 * tick);
    state.counters["ns_per_statement"] = pass / double(script.statements);
}

}  // namespace

static void BM_ScriptPassRealistic(benchmark::State& state) { ReportPass(state, Mission().realistic); }
BENCHMARK(BM_ScriptPassRealistic)->Unit(benchmark::kMicrosecond);

static void BM_ScriptPassLarge(benchmark::State& state) { ReportPass(state, Mission().large); }
BENCHMARK(BM_ScriptPassLarge)->Unit(benchmark::kMicrosecond);

static void BM_CompileLargeScript(benchmark::State& state)
{
    ScriptedMission& mission = Mission();
    const Script& script = mission.large;
    // The baseline of this run: every line of the file read with ReadDataLine.
    auto readLines = [&] {
        FILE* f = fopen(script.path.c_str(), "r");
        if (!f)
            abort();
        char line[kScriptLineSize];
        int lines = 0;
        while (ReadDataLine(line, sizeof line, f))
            ++lines;
        fclose(f);
        benchmark::DoNotOptimize(lines);
    };
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 5; ++i)
        readLines();
    std::chrono::duration<double, std::nano> read = std::chrono::steady_clock::now() - start;

    bool ok = true;
    for (auto _ : state)
        ok = mission.Compile(script) && ok;
    if (!ok)
        state.SkipWithError("the benchmark's script does not compile");
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < 5; ++i)
        mission.Compile(script);
    std::chrono::duration<double, std::nano> compile = std::chrono::steady_clock::now() - start;
    state.counters["x_read_lines"] = compile.count() / read.count();
}
BENCHMARK(BM_CompileLargeScript)->Unit(benchmark::kMillisecond);
