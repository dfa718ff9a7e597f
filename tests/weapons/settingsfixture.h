// The effect settings as a mission holds them, for the tests of the readers and the flashes:
// the flash set-up (the multi-effect store, the flash shape system and the block pools; no
// archive is open, so it reads no file), texts read under the label "test.stg", and every
// message of the language kept instead of written out.
#pragma once
#include "weapons/flash.h"
#include "weapons/settings.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

class SettingsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetSettingsMessageSink(Collect, &m_messages);
        InitFlashPools();
    }
    void TearDown() override
    {
        FreeFlashPools();
        FreeEffectSettingsPools();
        SetSettingsMessageSink(nullptr, nullptr);
    }

    // The text read as a file of its own; the messages it gave.
    std::vector<std::string> Read(const std::string& text)
    {
        m_messages.clear();
        ReadSettingsText("test.stg", text.data(), text.size());
        return m_messages;
    }

    static void Collect(const char* text, void* data) { static_cast<std::vector<std::string>*>(data)->push_back(text); }
    std::vector<std::string> m_messages;
};

// The messages, one a line, for a failure's text.
inline std::string Joined(const std::vector<std::string>& messages)
{
    std::string all;
    for (const std::string& m : messages)
        all += m;
    return all;
}
