// The toolkit's hooks into the game before the game installs its own: no front end, no
// mission, no key map, nothing to hand on (platform/hooks.cpp says why they are constant-initialised).
#include "ui/hooks.h"

namespace {

constexpr uint32_t kNoTime = 0;
constexpr int32_t kOff = 0;

int No() { return 0; }
void Nothing() {}
void NoMode(int) {}
int32_t NoChoice(UiObject*, int32_t, uint32_t) { return 0; }
int32_t NoKey(int32_t, int32_t, uint32_t) { return 0; }
void NotTracked(void*) {}
int32_t Keyboard() { return 1; }
uint32_t NoRows() { return 0; }
int NotShown(uint32_t) { return 0; }
const char* NoName(uint32_t) { return ""; }
int32_t NoRowKey(uint32_t) { return 0; }
void NoLabel(int32_t, char* text, size_t size)
{
    if (size)
        text[0] = 0;
}
int32_t NotBound(uint32_t, int32_t, void (*)(void*, uint32_t, int32_t), void*) { return 0; }
int32_t NoMenu(int32_t, int32_t, int32_t) { return 0; }

}  // namespace

constinit WidgetHooks gWidgetHooks = {&kNoTime, No, No, &kOff, &kOff, NoChoice, nullptr, nullptr, NoKey, NotTracked};

constinit DisplayHooks gDisplayHooks = {No, "", "", NoMode, NoMode, Nothing, Nothing};

constinit KeyMapHooks gKeyMapHooks = {Keyboard, NoRows, NotShown, NoName, NoRowKey, NoLabel, NotBound, NoMenu};
