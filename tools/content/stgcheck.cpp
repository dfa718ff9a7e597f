#include "content/stgcheck.h"

#include "weapons/flash.h"
#include "weapons/settings.h"

namespace kit {

namespace {

void Collect(const char* text, void* data) { static_cast<std::vector<std::string>*>(data)->push_back(text); }

}  // namespace

std::vector<std::string> CheckEffectSettings(const std::string& label, const std::string& text)
{
    std::vector<std::string> messages;
    SetSettingsMessageSink(Collect, &messages);
    // No archive is open here: the set-up's own reading of "flash.stg" finds nothing.
    InitFlashPools();
    ReadSettingsText(label.c_str(), text.data(), text.size());
    FreeFlashPools();
    FreeEffectSettingsPools();
    SetSettingsMessageSink(nullptr, nullptr);
    return messages;
}

}  // namespace kit
