// Value expressions of the mission scripts: 32-bit signed integers. A value is a single
// term: a number, a game quantity (a random number, the game time, a player's attribute or
// counter, a sound's length) or a storage place (an integer variable or list element, a
// player's money, a citadel's lode value, a level setting, a campaign variable, a player's
// statistic counter). Storage places also give their address, which the statements that
// change them write through; the synchronised changes are sent by the place's sync id
// (0 names no variable). Every value owns its operands.
#pragma once
#include <cstdint>

#include "mission/scriptoperand.h"
#include "platform/newnew.h"

class IntListVariable;
struct IntVariable;

class ScriptValue : public PoolObject {
public:
    virtual ~ScriptValue() = default;
    ScriptValue() = default;
    ScriptValue(const ScriptValue&) = delete;
    ScriptValue& operator=(const ScriptValue&) = delete;
    // 1 and the value in out, or 0 when it is not available (out then unchanged unless the
    // class says otherwise).
    virtual int GetValue(int32_t* out) = 0;
};

class ScriptLValue : public ScriptValue {
public:
    // The stored integer, or null when the place is not available.
    virtual int32_t* GetAddress() = 0;
    int32_t m_syncId = 0;
};

class IntConstValue : public ScriptValue {
public:
    explicit IntConstValue(int32_t number) : m_number(number) {}
    int GetValue(int32_t* out) override;
    int32_t m_number;
};

// 0 .. bound - 1 from the shared random table (one draw); nothing for a bound of 0 or less.
class RandomIntValue : public ScriptValue {
public:
    explicit RandomIntValue(int32_t bound) : m_bound(bound) {}
    int GetValue(int32_t* out) override;
    int32_t m_bound;
};

// Attribute codes of PlayerAttrValue.
enum ScriptPlayerAttr : int32_t {
    kAttrTankHealth = 10,
    kAttrSpeedSetting = 13,
    kAttrWeaponSetting = 15,
    kAttrShieldSetting = 17,
    kAttrTotalKills = 21,
    kAttrTotalLosses = 22,
    kAttrLastCheckpoint = 23,
    kAttrCheckpointTime = 24,
};

// A human player's attribute (the settings x 100, truncated).
class PlayerAttrValue : public ScriptValue {
public:
    PlayerAttrValue(ScriptPlayerRef* player, int32_t code) : m_pPlayer(player), m_code(code) {}
    ~PlayerAttrValue() override { delete m_pPlayer; }
    int GetValue(int32_t* out) override;
    ScriptPlayerRef* m_pPlayer;
    int32_t m_code;
};

// The whole seconds of the mission clock.
class GameTimeValue : public ScriptValue {
public:
    int GetValue(int32_t* out) override;
};

// The sound's length in seconds, truncated, plus 1; 0 without a sound manager.
class SoundLengthValue : public ScriptValue {
public:
    explicit SoundLengthValue(int16_t id) : m_soundId(id) {}
    int GetValue(int32_t* out) override;
    int16_t m_soundId;
};

// A human player's counter summed with its allies'; -1 and no value without the player.
class AlliedStatValue : public ScriptValue {
public:
    AlliedStatValue(int16_t counter, ScriptPlayerRef* player) : m_counter(counter), m_pPlayer(player) {}
    ~AlliedStatValue() override { delete m_pPlayer; }
    int GetValue(int32_t* out) override;
    int16_t m_counter;
    ScriptPlayerRef* m_pPlayer;
};

// The money of a player of slots 0-8.
class PlayerMoneyValue : public ScriptLValue {
public:
    explicit PlayerMoneyValue(ScriptPlayerRef* player) : m_pPlayer(player) {}
    ~PlayerMoneyValue() override { delete m_pPlayer; }
    int GetValue(int32_t* out) override;
    int32_t* GetAddress() override;
    ScriptPlayerRef* m_pPlayer;
};

// A citadel site's claim value.
class CitadelLodeValue : public ScriptLValue {
public:
    explicit CitadelLodeValue(ScriptCitadelIndex* index) : m_pIndex(index) {}
    ~CitadelLodeValue() override { delete m_pIndex; }
    int GetValue(int32_t* out) override;
    int32_t* GetAddress() override;
    ScriptCitadelIndex* m_pIndex;
};

// Level value 0-43; its sync id is the index with bit 31 set.
class LevelSettingValue : public ScriptLValue {
public:
    explicit LevelSettingValue(int32_t index) : m_index(index) { m_syncId = int32_t(uint32_t(index) | 0x80000000u); }
    int GetValue(int32_t* out) override;
    int32_t* GetAddress() override;
    int32_t m_index;
};

class CampaignVblValue : public ScriptLValue {
public:
    explicit CampaignVblValue(ScriptValue* index) : m_pIndex(index) {}
    ~CampaignVblValue() override { delete m_pIndex; }
    int GetValue(int32_t* out) override;
    int32_t* GetAddress() override;
    ScriptValue* m_pIndex;
};

// Counter 0-19 of a human player.
class PlayerStatValue : public ScriptLValue {
public:
    PlayerStatValue(int32_t counter, ScriptPlayerRef* player) : m_counter(counter), m_pPlayer(player) {}
    ~PlayerStatValue() override { delete m_pPlayer; }
    int GetValue(int32_t* out) override;
    int32_t* GetAddress() override;
    int32_t m_counter;
    ScriptPlayerRef* m_pPlayer;
};

// A declared integer variable; its sync id is its declaration index + 1.
class IntVariableValue : public ScriptLValue {
public:
    IntVariableValue(int32_t declaration, IntVariable* variable) : m_pVariable(variable) { m_syncId = declaration + 1; }
    int GetValue(int32_t* out) override;
    int32_t* GetAddress() override;
    IntVariable* m_pVariable;
};

// Item n of an integer list; out of range it reads 69 and fails.
class IntListElementValue : public ScriptLValue {
public:
    IntListElementValue(IntListVariable* list, ScriptValue* index) : m_pList(list), m_pIndex(index) {}
    ~IntListElementValue() override { delete m_pIndex; }
    int GetValue(int32_t* out) override;
    int32_t* GetAddress() override;
    IntListVariable* m_pList;
    ScriptValue* m_pIndex;
};

// Parsers. Each reads from the current token and leaves the token after what it took.
// A value expression; null with nothing consumed and no error when the token starts none
// (the caller reports it), null after an error otherwise.
ScriptValue* ParseValue();
// A storage place; null with nothing consumed and no error when the token starts none.
ScriptLValue* ParseLValue();
// An integer variable or list element; null with nothing consumed and no error when the
// token names neither.
ScriptLValue* ParseIntLValue();
// The index of a list element, the current token its "[": the value and "]"; null after an
// error (the name is the list's, for the message).
ScriptValue* ParseScriptListIndex(const char* name);
// The sound whose wave path (upper case) holds the current token (upper case) among the
// sounds of the level's training-sound group: 1 and its id. Reads no token; 0 and a line
// error when there is none.
int FindScriptSound(int16_t* id);
