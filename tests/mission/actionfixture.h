// The script actions' tests: one action line compiled as the dispatcher reads it (its errors
// seen), run over the script tests' world; human players in the game with Wraiths; and a
// network game that keeps what the actions send.
#pragma once
#include "mission/scriptfixture.h"

#include "mission/scriptaction.h"
#include "net/netgame.h"
#include "platform/nodepool.h"
#include "player/wraith.h"
#include "world/objects/tickmessage.h"
#include "world/sides/humanplayer.h"

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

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
