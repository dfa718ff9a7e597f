// STAND-IN until the debriefing screens are built.
#include "shell/debrief.h"

#include "platform/newnew.h"

// Holds the debriefing texts. ResetDebriefTexts drops the pointers unfreed, so texts already
// allocated would leak; ClearDebriefTexts frees them and can be repeated.
DebriefLine gDebriefLines[kDebriefLines];
char* gDebriefSummary = nullptr;

void ResetDebriefTexts()
{
    for (DebriefLine& line : gDebriefLines)
        line = DebriefLine{0, nullptr};
    gDebriefSummary = nullptr;
}

void ClearDebriefTexts()
{
    for (DebriefLine& line : gDebriefLines) {
        PoolFree(line.text);
        line.text = nullptr;
        line.value = 0;
    }
    PoolFree(gDebriefSummary);
    gDebriefSummary = nullptr;
}
