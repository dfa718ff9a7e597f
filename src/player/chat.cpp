// STAND-IN until the chat code is built: the line opens, shows in the message log and
// closes by Esc or Enter.
#include "player/chat.h"

#include "host/hostinput.h"
#include "player/input.h"
#include "player/msglog.h"
#include "sound/soundman.h"
#include "world/sides/humanplayer.h"
#include "world/sides/player.h"

#include <cstdio>
#include <cstring>

int32_t gIgnoreArmour = 0;
int32_t gChatActive = 0;
char gChatLine[kChatLineSize] = "";
int32_t gChatLength = 0;
int32_t gChatPrefixLength = 0;

namespace {

constexpr uint8_t kScanEscape = 1;
constexpr uint8_t kScanEnter = 28;

void PlayFlat(int16_t id)
{
    if (gSoundMan)
        gSoundMan->PlaySound(id, 0.0f, 1.0f, 0.0f, 0, 0);
}

}  // namespace

void ResetChatLine()
{
    gChatLine[0] = '\0';
    gChatLength = gChatPrefixLength = 0;
    gChatActive = 0;
}

void StartChatLine()
{
    ReleaseWraithControls();
    gChatActive = 1;
    PlayFlat(23);
    auto* local = static_cast<HumanPlayer*>(gLocalPlayer);
    snprintf(gChatLine, sizeof gChatLine, "%.*s: ", int(kHumanNameSize), local ? local->m_name : "");
    gChatLength = gChatPrefixLength = int32_t(strlen(gChatLine));
    AddMessageLogLine("%s", gChatLine);
}

void ChatKeyHandler(const HostInputRecord& record)
{
    if (!(record.data & HOST_INPUT_PRESSED))
        return;
    if (record.offset == kScanEscape) {
        gChatActive = 0;
        PlayFlat(74);
        RemoveMessageLogLine();
        RestartMessageLogTimer();
    } else if (record.offset == kScanEnter) {
        gChatLine[gChatLength] = '\0';
        SetMessageLogLastLine("%s", gChatLine);
        RestartMessageLogTimer();
        gChatLine[0] = '\0';
        gChatLength = gChatPrefixLength = 0;
        gChatActive = 0;
        PlayFlat(23);
    }
}
