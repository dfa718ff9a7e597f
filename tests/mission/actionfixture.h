// The script actions' tests, two worlds:
// - ActionWorld: the command tests' flat open ground (the obstacle map clear, the shared
//   random table from its start, the message lines, the sound log, the local player's
//   Wraith, prototypes of the types the commands take) with the object bank's models behind
//   it, so that the prototypes a script makes when it is compiled can be made; the script
//   state of a mission's set-up; and a recording network game to switch on. Actions are read
//   from a text (the reader on memory) and run.
// - ActionTest: one action line compiled as the dispatcher reads it (its errors seen), run
//   over the script tests' world; human players in the game with Wraiths; and a network
//   game (ScriptNet) that keeps what the actions send, with their arguments.
#pragma once
#include "mission/scriptfixture.h"
#include "world/command_fixture.h"

#include "mission/namedobject.h"
#include "mission/script.h"
#include "mission/scriptaction.h"
#include "mission/scriptactions.h"
#include "mission/scriptcond.h"
#include "mission/scriptread.h"
#include "mission/scriptvars.h"
#include "net/netgame.h"
#include "support/recordingnet.h"
#include "net/tickmsg.h"
#include "platform/nodepool.h"
#include "player/msglog.h"
#include "player/wraith.h"
#include "render/terrainfixture.h"
#include "units/pathlines.h"
#include "weapons/powerup.h"
#include "world/objects/tickmessage.h"
#include "world/sides/humanplayer.h"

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
        m_net = std::make_unique<RecordingNetGame>();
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
    std::unique_ptr<RecordingNetGame> m_net;
};

// What the script actions send, with their arguments.
class ScriptNet : public NetGame {
public:
    struct Sent {
        int type;
        int32_t a, b;
        Vec3 point;
        std::string text;
    };
    void SendScriptInt(int32_t id, int32_t value) override { sent.push_back({28, id, value, {}, ""}); }
    void SendScriptLocation(int32_t id, const Vec3& value) override { sent.push_back({29, id, 0, value, ""}); }
    void SendNavPoint(int32_t on, const Vec3& location) override { sent.push_back({14, on, 0, location, ""}); }
    void SendNavMarker(int32_t markerId, const char* name) override { sent.push_back({15, markerId, 0, {}, name}); }
    void SendDefaultVictory(int32_t value) override { sent.push_back({30, value, 0, {}, ""}); }
    void SendNuke(int slot, const Vec3& position) override { sent.push_back({39, slot, 0, position, ""}); }
    void SendDebriefText(int32_t index, int32_t value, const char* text) override
    {
        sent.push_back({43, index, value, {}, text});
    }
    std::vector<Sent> sent;
};

class ActionTest : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        gSmallMessagePool.Init(6, kNodeSmallTickMessage, 4, 0);
        gIsHost = 1;
        gLocalPlayer = gPlayers[0];
        for (int slot : {0, 1}) {
            Human(slot)->m_inGame = 1;
            m_wraiths[slot].m_hitPoints = 100;
            m_wraiths[slot].m_guid = uint32_t(slot);
            Human(slot)->m_pWraith = &m_wraiths[slot];
        }
    }
    void TearDown() override
    {
        delete gNetGame;
        gNetGame = nullptr;
        gIsMultiplayer = 0;
        for (int slot = 0; slot < kHumanSlots; ++slot) {
            HumanPlayer* p = Human(slot);
            p->m_pWraith = nullptr;
            FreeTickMessageChain(p->m_pTickHead);
            p->m_pTickHead = p->m_pTickTail = nullptr;
        }
        gSmallMessagePool.FreeAll();
        gLocalPlayer = nullptr;
        ScriptTest::TearDown();
    }

    static HumanPlayer* Human(int slot) { return static_cast<HumanPlayer*>(gPlayers[slot]); }

    // The action of the line, compiled without an error and its arguments all read.
    std::unique_ptr<ScriptAction> Action(const std::string& line)
    {
        Read(line + " END\n");
        std::unique_ptr<ScriptAction> action(ParseStatement());
        EXPECT_EQ(gScriptError, 0) << line << ": " << gScriptFault.text;
        EXPECT_STREQ(gScriptToken, "END") << line;
        return action;
    }
    // Compiles the line and runs it once: its answer.
    int32_t Run(const std::string& line)
    {
        std::unique_ptr<ScriptAction> action = Action(line);
        return action ? action->Execute() : -1;
    }
    // The line is refused: an error of its line, whose fault holds the words, and an empty
    // statement in the action's place.
    void ExpectRefused(const std::string& line, const std::string& words)
    {
        Read(line + "\nEND\n");
        std::unique_ptr<ScriptAction> action(ParseStatement());
        EXPECT_EQ(gScriptError, 1) << line;
        EXPECT_NE(std::string(gScriptFault.text).find(words), std::string::npos) << line << ": " << gScriptFault.text;
        ASSERT_NE(action, nullptr) << line;
        EXPECT_EQ(typeid(*action), typeid(EmptyStatement)) << line;
        EXPECT_STREQ(gScriptToken, "END") << line << ": the rest of the line is skipped";
    }
    // The integer variable, declared with the value when new; its storage.
    static int32_t* Int(const char* name, int32_t value = 0)
    {
        int32_t i = FindIntVariable(name);
        if (i < 0)
            i = AddIntVariable(name, value);
        return &gIntVariables.At(i)->m_value;
    }
    // An integer list of the values, declared; its storage.
    static int32_t* IntList(const char* name, const std::vector<int32_t>& values)
    {
        auto* v = static_cast<int32_t*>(PoolAlloc(sizeof(int32_t) * values.size()));
        for (size_t i = 0; i < values.size(); ++i)
            v[i] = values[i];
        AddIntListVariable(name, int32_t(values.size()), v);
        return v;
    }
    // A location list of count points at the origin, declared; its storage.
    static Vec3* LocList(const char* name, int32_t count)
    {
        auto* v = static_cast<Vec3*>(PoolAlloc(sizeof(Vec3) * size_t(count)));
        for (int32_t i = 0; i < count; ++i)
            v[i] = Vec3{};
        AddLocListVariable(name, count, v);
        return v;
    }
    // A location variable, declared with the point when new; its storage.
    static Vec3* Loc(const char* name, Vec3 point = {})
    {
        int32_t i = FindLocVariable(name);
        if (i < 0)
            i = AddLocVariable(name, point);
        return &gLocVariables.At(i)->m_point;
    }
    // A network game on its host that keeps what is sent.
    static ScriptNet* Network()
    {
        auto* net = new ScriptNet;
        gNetGame = net;
        gIsMultiplayer = 1;
        gIsHost = 1;
        return net;
    }

    WraithUnit m_wraiths[2];
};
