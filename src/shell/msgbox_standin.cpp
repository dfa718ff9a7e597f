// STAND-IN until the shell message boxes are built.
#include "shell/msgbox_standin.h"

#include "platform/debuglog.h"
#include "platform/textutil.h"

// Logs the text of an OK box or wait panel and keeps it in gLastShellMessageText, with null stored
// as an empty string; nothing is drawn or waited for.
char gLastShellMessageText[256] = "";

int ShellMessageBoxOk(const char* text, int*, int*)
{
    CopyString(gLastShellMessageText, text ? text : "", sizeof gLastShellMessageText);
    DebugLog("message box: %s\n", gLastShellMessageText);
    return 1;
}

void ShowWaitMessage(const char* text, int*, int*)
{
    CopyString(gLastShellMessageText, text ? text : "", sizeof gLastShellMessageText);
    DebugLog("wait panel: %s\n", gLastShellMessageText);
}
