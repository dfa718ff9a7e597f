// The head-up display's benchmarks' world: the headless screen, the demo's HUD art in a
// temporary folder's archive, blocky shell fonts, the players with a Wraith for the local
// one and a target of the Imperium.
#pragma once
#include "benchwraith.h"
#include "content/archivewriter.h"
#include "content/cstwriter.h"
#include "content/demohud.h"
#include "host/host.h"
#include "host/hostdisplay.h"
#include "mission/missionloop.h"
#include "platform/archive.h"
#include "player/headsup.h"
#include "player/hudmessages.h"
#include "player/overhead.h"
#include "player/target.h"
#include "player/wraith.h"
#include "render/effectpoly.h"
#include "render/polybuffers.h"
#include "render/raster.h"
#include "ui/display.h"
#include "ui/shellfonts.h"
#include "ui/text.h"
#include "units/unitstats.h"
#include "world/sides/humanplayer.h"
#include "world/objects/objtype.h"
#include "world/sides/player.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

inline double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    // A duration of double counts whole seconds by default, so the clock's integer ticks convert
    // to fractional seconds without a cast.
    return std::chrono::duration<double>(b - a).count();
}

// The memset of the current row's colour buffer, as many times as a benchmark ran.
inline double ScreenMemsetSeconds(int64_t iterations)
{
    // One byte a pixel at the size set now, so the resolution row has to be chosen before this
    // runs.
    std::vector<uint8_t> colour(size_t(gScreenWidth) * size_t(gScreenHeight));
    auto a = std::chrono::steady_clock::now();
    for (int64_t i = 0; i < iterations; ++i) {
        // The fill value changes with each pass; memset keeps its low byte, so pass 256 writes 0
        // again.
        memset(colour.data(), int(i), colour.size());
        benchmark::ClobberMemory();
    }
    return Seconds(a, std::chrono::steady_clock::now());
}

// The headless screen, the demo's HUD art in a temporary folder's archive, blocky shell
// fonts, the players with a Wraith for the local one and a target of the Imperium.
class HudWorld {
public:
    HudWorld()
    {
        // The static runs its initialiser once, so later worlds reuse the first result. The
        // variable is set before HostInit is called, replacing any value already in the
        // environment.
        static bool hostReady = [] {
            setenv("TESSAROK_HOST", "headless", 1);
            return HostInit();
        }();
        // mkdtemp replaces the X's of m_dir in place, so it must come before chdir and before any
        // path is built from m_dir. The working directory changes for the whole process.
        m_ok = hostReady && mkdtemp(m_dir) && chdir(m_dir) == 0;
        kit::ArchiveWriter game;
        m_ok = m_ok && kit::AddDemoHudArt(game) && game.Write(std::string(m_dir) + "/tessarok.cln");
        kit::CharSetWriter font(8);
        // One glyph 5 wide and 8 high, 40 bytes of the value 64; its index is then given to
        // MapAll, so text needs no real letter shapes.
        int block = font.AddGlyph(5, std::vector<uint8_t>(5 * 8, 64));
        font.MapAll(block);
        for (const char* name : {"nasal8.cst", "system12.cst", "nasal14.cst"})
            m_ok = m_ok && font.Write(std::string(m_dir) + "/fonts/" + name);
        // Leaving here keeps m_ok false, and Use then refuses before it touches the display.
        if (!m_ok)
            return;
        LoadArchiveDirectories();
        // A main window left by an earlier world is used again, as the destructor does not close
        // it. A failure here does not stop the set-up; it shows only in Use.
        m_ok = (gMainWindow || CreateMainWindow(nullptr) == 1) && gDirectDraw;
        InitShellFonts();
        InitTextRenderer(nullptr);
        InitRasterTables();
        InitPolyBuffers();
        BuildEffectRecipTable();
        BuildTrigTables();
        BuildObjectTypeTable();
        CreatePlayers();
        gLocalPlayer = gPlayers[0];
        CreateHudMessages();
        for (UnitStats& s : m_stats) {
            for (int32_t& a : s.m_attributes)
                a = 0;
            s.m_attributes[kUnitStatHitPoints] = 1000;
        }
        // The type table points into this object's own array, so the array must outlive every use
        // of it; the destructor clears the pointer. The Wraith's 600 hit points stand against the
        // 1000 set here, which is 60 percent.
        gObjectTypes[kTypeWraith].humanStats = m_stats;
        gObjectTypes[kTypeWraith].humanLevelCount = 4;
        m_prototype.reset(MakeBenchWraithPrototype());
        m_wraith.reset(new WraithUnit(m_prototype.get()));
        auto* human = static_cast<HumanPlayer*>(gPlayers[0]);
        m_wraith->m_guid = human->NewGlobalGuid();
        m_wraith->m_hitPoints = 600;
        human->m_pWraith = m_wraith.get();
        human->m_pControlledVehicle = m_wraith.get();
        human->m_money = 12345;
        human->m_lives = 3;
        human->m_autoAction = 3;
        m_target.m_type = kTypeHeavyTank;
        // 5 * 64 + 8 = 328: the low six bits hold 8 and the bits above them hold 5.
        m_target.m_guid = (5u << 6) | 8u;
        gTarget = &m_target;
        gTargetGuid = m_target.m_guid;
    }
    ~HudWorld()
    {
        // The global target points at a member, so it is cleared before that member's storage
        // goes.
        gTarget = nullptr;
        gTargetGuid = 0;
        FreeHud();
        FreeOverheadMap();
        auto* human = static_cast<HumanPlayer*>(gPlayers[0]);
        // The player's two pointers are dropped before the Wraith is deleted, so DeletePlayers
        // finds no dangling unit. The Wraith goes before the prototype it was built from.
        human->m_pWraith = nullptr;
        human->m_pControlledVehicle = nullptr;
        m_wraith.reset();
        m_prototype.reset();
        DeletePlayers();
        delete gHudMessages;
        gHudMessages = nullptr;
        gObjectTypes[kTypeWraith].humanStats = nullptr;
        FreePolyBuffers();
        FreeEffectRecipTable();
        FreeTextRenderer();
        FreeShellFonts();
        FreeArchiveDirectories();
        CloseArchiveFiles();
    }
    bool Use(int row, int view)
    {
        if (!m_ok)
            return false;
        // The resolution comes first, since the map, the HUD and the font are then loaded for the
        // same row.
        SetGameResolution(row);
        ReloadOverheadMap(row);
        LoadHud(row);
        SetHudView(view);
        SelectModeFont(row);
        // Compares the width really in force with the row's own, so a resolution change that did
        // not take makes Use return false.
        return gScreenWidth == gDisplayModes[row].m_width;
    }

    bool m_ok = false;
    char m_dir[32] = "/tmp/hudbenchXXXXXX";
    UnitStats m_stats[4];
    std::unique_ptr<WraithUnit> m_prototype;
    std::unique_ptr<WraithUnit> m_wraith;
    WorldObject m_target;
};

}  // namespace
