// The demo's network set-up: the multiplayer pages' background, the set-up page's pictures
// (the slot menu's box, the punt button, the three READY box pictures, the three hardware
// pieces of the frame and its arms, under both folders the frame names), the frame's two
// pulse sequences, and three network levels on one small flat map: "grids\netduel.lfl"
// (MULTIPLAYER, two human starts), "grids\netmatch.lfl" (DEATHMATCH) and "grids\netrace.lfl"
// (RACETRACK), each with four human starts but the duel.
#include "content/demo.h"
#include "content/demolandscape.h"
#include "content/levelwriter.h"
#include "content/mapwriter.h"
#include "content/shellpictures.h"

#include <string>

namespace {

using kit::Picture;

// Shell palette colours: 97-98 dark panels, 240 grid lines, 241-242 frames, 244 and 251 the
// pulses' colours, 245-247 texts, 254 the transparent key.
constexpr uint8_t kKey = 254;

Picture Background()
{
    Picture p = kit::ShellBlank(640, 480, 97);
    kit::ShellFill(p, 0, 0, 639, 4, 98);
    kit::ShellFill(p, 0, 470, 639, 479, 98);
    kit::ShellOutline(p, 10, 50, 400, 470, 242);
    kit::ShellOutline(p, 408, 50, 630, 470, 242);
    return p;
}

// A keyed piece of the frame: a bar with a lit edge.
Picture Hardware(int width, int height, uint8_t colour)
{
    Picture p = kit::ShellBlank(width, height, kKey);
    kit::ShellFill(p, 0, height / 4, width - 1, height - 1 - height / 4, colour);
    kit::ShellOutline(p, 0, height / 4, width - 1, height - 1 - height / 4, 245);
    return p;
}

// An arm reaching down from the frame: a column with a hook at its foot.
Picture Arm(bool left)
{
    Picture p = kit::ShellBlank(24, 20, kKey);
    kit::ShellFill(p, left ? 2 : 16, 0, left ? 7 : 21, 19, 241);
    kit::ShellFill(p, 2, 14, 21, 19, 242);
    return p;
}

Picture PuntBox()
{
    Picture p = kit::ShellBlank(90, 28, 98);
    kit::ShellOutline(p, 0, 0, 89, 27, 246);
    return p;
}

// A small red cross in a frame.
Picture PuntButton()
{
    Picture p = kit::ShellBlank(10, 10, kKey);
    kit::ShellOutline(p, 0, 0, 9, 9, 246);
    for (int i = 2; i < 8; ++i)
        p.At(i, i) = p.At(9 - i, i) = 4;
    return p;
}

// The READY box: empty, lit and ticked.
Picture ReadyBox(int state)
{
    Picture p = kit::ShellBlank(14, 14, kKey);
    kit::ShellOutline(p, 0, 0, 13, 13, state == 1 ? 251 : 246);
    if (state == 2)
        kit::ShellFill(p, 3, 3, 10, 10, 251);
    return p;
}

bool AddSetupPictures(kit::ArchiveWriter& shell)
{
    const std::string setup = "media\\dibs\\mp\\setup\\";
    bool ok = shell.AddPacked("media\\dibs\\mp\\mpBkg.bmp", kit::BuildBmp(Background()).Data()) &&
              shell.AddStored(setup + "puntbox.bmp", kit::BuildBmp(PuntBox()).Data()) &&
              shell.AddStored(setup + "puntbutton.bmp", kit::BuildBmp(PuntButton()).Data()) &&
              shell.AddStored(setup + "readyOff.bmp", kit::BuildBmp(ReadyBox(0)).Data()) &&
              shell.AddStored(setup + "readyRoll.bmp", kit::BuildBmp(ReadyBox(1)).Data()) &&
              shell.AddStored(setup + "readyOn.bmp", kit::BuildBmp(ReadyBox(2)).Data()) &&
              shell.AddStored(setup + "lefthardware.bmp", kit::BuildBmp(Hardware(40, 40, 241)).Data()) &&
              shell.AddStored(setup + "righthardware.bmp", kit::BuildBmp(Hardware(40, 40, 241)).Data()) &&
              shell.AddStored(setup + "bottomhardware.bmp", kit::BuildBmp(Hardware(100, 14, 242)).Data());
    // The frame names its arms with and without the "mp" folder.
    for (const char* folder : {"media\\dibs\\mp\\singlearm\\", "media\\dibs\\singlearm\\"}) {
        ok = ok &&
             shell.AddStored(std::string(folder) + "leftS\\leftS_0029.bmp", kit::BuildBmp(Arm(true)).Data()) &&
             shell.AddStored(std::string(folder) + "rightS\\rightS_0029.bmp", kit::BuildBmp(Arm(false)).Data());
    }
    return ok && kit::AddShellPulse(shell, "mpLeftPulse", 244) && kit::AddShellPulse(shell, "mpRightPulse", 251);
}

struct NetLevel {
    const char* name;
    const char* keyword;
    int humans;
};

bool AddNetLevels(kit::DemoContent& demo)
{
    kit::TerrainBlock block = kit::FlatDemoTerrain(0.0f);
    kit::MapFile map;
    map.comments = {"The demo network levels: four human starts around the middle, the Imperium's in a corner."};
    map.starts = {{220.5f, 220.5f, 225}, {64.5f, 64.5f, 45}, {192.5f, 64.5f, 315}, {64.5f, 192.5f, 135},
                  {192.5f, 192.5f, 225}};
    kit::MapFile duel = map;
    duel.starts.resize(3);
    bool ok = kit::WriteDemoMap(demo.root, "netfour", map, block) && kit::WriteDemoMap(demo.root, "netduel", duel, block);
    const NetLevel levels[] = {{"netduel", "MULTIPLAYER", 2}, {"netmatch", "DEATHMATCH", 4}, {"netrace", "RACETRACK", 4}};
    for (const NetLevel& l : levels) {
        kit::LevelSettingsWriter level("Tessarok 2 level settings");
        level.Comment(l.keyword)
            .Set("SLK_FILE", std::string(l.humans == 2 ? "netduel.slk" : "netfour.slk"))
            .Set("ENVIRONMENT_TYPE", std::string("GRASS_ENVIRONMENT"))
            .Set("USE_RABBLE", 0)
            .Set("INIT_ENERGY", 20000);
        ok = ok && kit::WriteTextFile(demo.root + "/grids/" + l.name + ".lfl", level.Text());
    }
    return ok;
}

bool AddNetSetup(kit::DemoContent& demo) { return AddSetupPictures(demo.shell); }

}  // namespace

TESSAROK_DEMO_PART(1, "network set-up pictures", AddNetSetup);
TESSAROK_DEMO_PART(20, "network levels", AddNetLevels);
