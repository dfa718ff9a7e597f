// The script actions' world: the command tests' flat open ground (the obstacle map clear,
// the shared random table from its start, the message lines, the sound log, the local
// player's Wraith, prototypes of the types the commands take) with the object bank's
// models behind it, so that the prototypes a script makes when it is compiled can be made;
// the script state of a mission's set-up; and a recording network game to switch on.
// Actions are read from a text (the reader on memory) and run.
#pragma once
#include "world/command_fixture.h"

#include "render/terrainfixture.h"
#include "mission/namedobject.h"
#include "mission/scriptaction.h"
#include "mission/scriptactions.h"
#include "mission/scriptcond.h"
#include "mission/scriptread.h"
#include "mission/scriptvars.h"
#include "mission/script.h"
#include "net/tickmsg.h"
#include "player/msglog.h"
#include "units/pathlines.h"
#include "weapons/powerup.h"

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

class ActionWorld : public CommandWorld {
protected:
    void SetUp() override
    {
        CommandWorld::SetUp();
        // After the type table is built: its model names are the archive's.
        m_bank = std::make_unique<BankArchive>();
        gLevelHasScript = 1;
        gTrainingSoundGroup = 0;
        InitMissionScripts();
        gScoreList.Reset();
        gScoreListUsed = 0;
        ClearBanner();
        gLastBillboardTime = 0;
        if (gSoundMan)
            gSoundMan->m_nBroadcastSound = -1;
        for (uint8_t type : {22, 23, 24, 25, 51})
            SetHumanStat(type, kStatVariant, 0);
    }
    void TearDown() override
    {
        m_file.reset();
        gScriptFile = nullptr;
        m_actions.clear();
        // The tests' own gate lines and paths are not the map's to free.
        gGateLines = nullptr;
        gGateLineCount = 0;
        gMovementPaths = nullptr;
        gMovementPathCount = 0;
        FreeMissionScripts();
        gLevelHasScript = 0;
        NetworkOff();
        ClearBanner();
        gScoreList.Reset();
        gScoreListUsed = 0;
        gSessionState = 0;
        FreePowerupModels();
        // The bank goes back to the folder it came from before the sounds go back to theirs.
        for (Player* p : gPlayers)
            p->ClearObjects();
        m_bank.reset();
        CommandWorld::TearDown();
    }

    // The statement of the text (its last token is followed by "END"), kept by the fixture.
    ScriptAction* Parse(const std::string& text)
    {
        std::string line = text + " END\n";
        m_file = std::make_unique<MemoryFile>(std::vector<uint8_t>(line.begin(), line.end()));
        BeginScriptReader(*m_file);
        ReadScriptToken();
        ScriptAction* a = ParseStatement();
        m_actions.emplace_back(a);
        return a;
    }
    // The statement of the text, which must compile; null (a test failure) otherwise.
    ScriptAction* Compiled(const std::string& text)
    {
        ScriptAction* a = Parse(text);
        EXPECT_EQ(gScriptError, 0) << text << ": " << gScriptFault.text;
        EXPECT_STREQ(gScriptToken, "END") << text;
        return gScriptError ? nullptr : a;
    }
    // Compiles and runs the text once: its result, or -1 when it did not compile.
    int32_t Act(const std::string& text)
    {
        ScriptAction* a = Compiled(text);
        return a ? a->Execute() : -1;
    }
    int Holds(const std::string& condition)
    {
        std::string line = condition + " END\n";
        MemoryFile file(std::vector<uint8_t>(line.begin(), line.end()));
        BeginScriptReader(file);
        ReadScriptToken();
        std::unique_ptr<ScriptCondition> c(ParseCondition());
        gScriptFile = nullptr;
        return c->Evaluate();
    }

    // An object under a name, bound as the map binds its objects.
    static NamedObjectRef* Name(const char* name, WorldObject* object)
    {
        return FindOrAddNamedObjectRef(name, object);
    }

    // A network game on this machine as its host, recording what it sends.
    void NetworkOn()
    {
        m_net = std::make_unique<NetGame>();
        gNetGame = m_net.get();
        gIsMultiplayer = 1;
        gIsHost = 1;
        gHostPlayer = gPlayers[0];
    }
    void NetworkOff()
    {
        gNetGame = nullptr;
        m_net.reset();
        gIsMultiplayer = 0;
        gIsHost = 1;
        gHostPlayer = nullptr;
    }
    // The kinds and slots sent since the last look, as (type, slot) pairs; the record starts
    // afresh.
    std::vector<std::pair<int, int>> Sent()
    {
        std::vector<std::pair<int, int>> out;
        if (m_net) {
            for (const SentMessage& m : m_net->m_sentMessages)
                out.emplace_back(m.type, m.slot);
            m_net->m_sentMessages.clear();
        }
        return out;
    }
    const SentMessage* LastSent() const
    {
        return m_net && !m_net->m_sentMessages.empty() ? &m_net->m_sentMessages.back() : nullptr;
    }

    std::unique_ptr<BankArchive> m_bank;   // the models of every recipe and the power-ups'
    std::unique_ptr<MemoryFile> m_file;
    std::vector<std::unique_ptr<ScriptAction>> m_actions;
    std::unique_ptr<NetGame> m_net;
};
