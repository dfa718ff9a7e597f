// The debriefing texts and their statuses.
#include "mission/debrieftext.h"

#include "platform/newnew.h"

#include <cstring>

char* gDebriefLines[kDebriefLines];
int32_t gDebriefLineStatus[kDebriefLines];
char* gDebriefParTime = nullptr;

namespace {

// A pool copy of the text (empty for null), or null when memory runs out.
char* CopyText(const char* text)
{
    return PoolCopyString(text ? text : "");
}

}  // namespace

void ResetDebriefTexts()
{
    for (int i = 0; i < kDebriefLines; ++i) {
        gDebriefLines[i] = nullptr;
        gDebriefLineStatus[i] = 0;
    }
    gDebriefParTime = nullptr;
}

void ClearDebriefTexts()
{
    for (int i = 0; i < kDebriefLines; ++i) {
        PoolFree(gDebriefLines[i]);
        gDebriefLines[i] = nullptr;
        gDebriefLineStatus[i] = 0;
    }
    PoolFree(gDebriefParTime);
    gDebriefParTime = nullptr;
}

int SetDebriefLine(int32_t line, const char* text)
{
    if (line < 0 || line >= kDebriefLines)
        return 0;
    PoolFree(gDebriefLines[line]);
    gDebriefLines[line] = CopyText(text);
    return 1;
}

void SetDebriefParTime(const char* text)
{
    PoolFree(gDebriefParTime);
    gDebriefParTime = CopyText(text);
}
