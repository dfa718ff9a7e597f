// The front end's screen objects, made while the shell runs: the campaign frame, the research
// and support pages, the codex, and the debriefing (made by its own enter).
#pragma once
#include <cstdint>
#include "shell/campaignscreen.h"
#include "shell/codexscreen.h"
#include "shell/debriefscreen.h"
#include "shell/layout.h"
#include "shell/researchscreen.h"
#include "shell/supportscreen.h"

class ShellMenus;

// The four screens, each made when missing.
void CreateScreenObjects();
// The four screens and the debriefing, each global cleared.
void DeleteScreenObjects();

