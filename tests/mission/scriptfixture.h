// The mission-script tests' world: the ten players (slots 0, 1 and 8 in play), the script
// state of a mission's set-up (empty variable tables, the named-object registry's head),
// and scripts made with the content kit's writer, read from memory (the reader alone) or
// compiled from "grids\test.bws" in a scratch folder.
#pragma once
#include "content/kitfile.h"
#include "content/scriptwriter.h"
#include "mission/level.h"
#include "mission/map.h"
#include "mission/missionloop.h"
#include "mission/namedobject.h"
#include "mission/script.h"
#include "mission/scriptfile.h"
#include "mission/scriptread.h"
#include "mission/scriptvars.h"
#include "net/session.h"
#include "render/terrainfixture.h"
#include "support/process.h"
#include "units/pathlines.h"
#include "world/objects/objtype.h"
#include "world/sides/player.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

class ScriptTest : public testing::Test {
protected:
    void SetUp() override
    {
        BuildObjectTypeTable();
        CreatePlayers();
        for (int slot : {0, 1, 8})
            gPlayers[slot]->Activate();
        gIsMultiplayer = 0;
        gLevelHasScript = 1;
        gGameTick = 0;
        gTrainingSoundGroup = 0;
        InitMissionScripts();
    }
    void TearDown() override
    {
        m_file.reset();
        gScriptFile = nullptr;
        // The tests' own gate lines and paths are not the map's to free.
        gGateLines = nullptr;
        gGateLineCount = 0;
        gMovementPaths = nullptr;
        gMovementPathCount = 0;
        FreeMissionScripts();
        DeletePlayers();
        gIsMultiplayer = 0;
        gLevelHasScript = 0;
        gGameTick = 0;
        gScriptFileName[0] = '\0';
    }

    // The reader on the text, its first token read.
    void Read(const std::string& text)
    {
        m_file = std::make_unique<MemoryFile>(std::vector<uint8_t>(text.begin(), text.end()));
        BeginScriptReader(*m_file);
        ReadScriptToken();
    }
    // Every token of the text, up to the end of the file.
    std::vector<std::string> Tokens(const std::string& text)
    {
        Read(text);
        std::vector<std::string> tokens;
        for (int guard = 0; gScriptToken[0] && guard < 10000; ++guard) {
            tokens.push_back(gScriptToken);
            ReadScriptToken();
        }
        return tokens;
    }
    // Compiles the text as the level's script "grids\test.bws"; ParseScriptFile's result.
    int Compile(const std::string& text)
    {
        if (!m_dir)
            m_dir = std::make_unique<TempDir>();
        char old[512];
        if (!getcwd(old, sizeof old) || !kit::WriteTextFile(m_dir->File("grids/test.bws"), text) ||
            chdir(m_dir->Path().c_str()) != 0)
            return -1;
        snprintf(gScriptFileName, sizeof gScriptFileName, "test.bws");
        int r = ParseScriptFile();
        if (chdir(old) != 0)
            return -1;
        return r;
    }
    static std::string Fault()
    {
        char text[512];
        FormatScriptFault(text, sizeof text);
        return text;
    }

    std::unique_ptr<MemoryFile> m_file;
    std::unique_ptr<TempDir> m_dir;
};
