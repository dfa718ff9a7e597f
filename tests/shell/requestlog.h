// Stands where the shell root takes screen requests (widget 69, command 1000) and keeps
// the screens asked for. Made after the test's UI dispatcher.
#pragma once
#include "shell/screentable.h"
#include "ui/uidispatch.h"
#include "ui/widget.h"

#include <cstdint>
#include <vector>

class RequestLog : public Widget {
public:
    RequestLog() : Widget(kShellRootId) { gUiDispatcher->AddCommand(this, kCmdShowScreen, UiCommand(&RequestLog::On)); }
    int32_t On(int32_t screen)
    {
        screens.push_back(screen);
        return 1;
    }
    std::vector<int32_t> screens;
};
