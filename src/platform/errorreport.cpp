/*
 * Turns result codes and content problems into text for the user. ReportError looks its code up in
 * a fixed table and returns the message box's answer, so the caller goes on; EndForContentError
 * shows its text and then ends the process with a status that cannot read as success.
 * NoteContentOnce lets the program go on and prints to standard error, using a small static table
 * of subjects to hold back repeats until ResetContentNotes empties it. That table has no lock of
 * its own.
 */
#include "platform/errorreport.h"

#include "host/hostresult.h"
#include "host/hostwindow.h"
#include "platform/debuglog.h"
#include "platform/textutil.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct ErrorName {
    int32_t code;
    const char* name;
};

// Where several services share a generic code, the name given here is the one shown.
const ErrorName kErrorNames[] = {
    {HOST_E_NOTIMPL, "DDERR_UNSUPPORTED"},
    {HOST_E_NOINTERFACE, "DPERR_NOINTERFACE "},
    {HOST_E_FAIL, "DDERR_GENERIC"},
    {HOST_E_ACCESSDENIED, "DIERR_OTHERAPPHASPRIO"},
    {HOST_E_NOTACQUIRED, " DIERR_NOTACQUIRED"},
    {HOST_E_OUTOFMEMORY, "DDERR_OUTOFMEMORY"},
    {HOST_E_NOTREADY, "DIERR_NOTINITIALIZED"},
    {HOST_E_READFAULT, "DIERR_INPUTLOST"},
    {HOST_E_INVALIDARG, "DDERR_INVALIDPARAMS"},
    {HOST_E_OLDVERSION, "DIERR_OLDDIRECTINPUTVERSION"},
    {HOST_INPUT_BUFFEROVERFLOW, "DI_BUFFEROVERFLOW"},
    {DDERR_INCOMPATIBLEPRIMARY, "DDERR_INCOMPATIBLEPRIMARY"},
    {DDERR_INVALIDCAPS, "DDERR_INVALIDCAPS"},
    {DDERR_INVALIDCLIPLIST, "DDERR_INVALIDCLIPLIST "},
    {DDERR_INVALIDOBJECT, "DDERR_INVALIDOBJECT"},
    {DDERR_INVALIDPIXELFORMAT, "DDERR_INVALIDPIXELFORMAT"},
    {DDERR_INVALIDRECT, "DDERR_INVALIDRECT"},
    {DDERR_NOALPHAHW, "DDERR_NOALPHAHW"},
    {DDERR_NOBLTHW, "DDERR_NOBLTHW"},
    {DDERR_NOCLIPLIST, "DDERR_NOCLIPLIST"},
    {DDERR_NOCOOPERATIVELEVELSET, "DDERR_NOCOOPERATIVELEVELSET"},
    {DDERR_NODDROPSHW, "DDERR_NODDROPSHW"},
    {DDERR_NODIRECTDRAWHW, "DDERR_NODIRECTDRAWHW"},
    {DDERR_NOEMULATION, "DDERR_NOEMULATION"},
    {DDERR_NOEXCLUSIVEMODE, "DDERR_NOEXCLUSIVEMODE"},
    {DDERR_NOFLIPHW, "DDERR_NOFLIPHW"},
    {DDERR_NOMIPMAPHW, "DDERR_NOMIPMAPHW"},
    {DDERR_NOMIRRORHW, "DDERR_NOMIRRORHW"},
    {DDERR_NORASTEROPHW, "DDERR_NORASTEROPHW"},
    {DDERR_NOROTATIONHW, "DDERR_NOROTATIONHW"},
    {DDERR_NOSTRETCHHW, "DDERR_NOSTRETCHHW"},
    {DDERR_NOZBUFFERHW, "DDERR_NOZBUFFERHW"},
    {DDERR_OUTOFVIDEOMEMORY, "DDERR_OUTOFVIDEOMEMORY"},
    {DDERR_PRIMARYSURFACEALREADYEXISTS, "DDERR_PRIMARYSURFACEALREADYEXISTS"},
    {DDERR_SURFACEBUSY, "DDERR_SURFACEBUSY"},
    {DDERR_SURFACELOST, "DDERR_SURFACELOST"},
    {DDERR_UNSUPPORTEDMODE, "DDERR_UNSUPPORTEDMODE"},
    {DDERR_WASSTILLDRAWING, "DDERR_WASSTILLDRAWING"},
    {DPERR_ACCESSDENIED, "DPERR_ACCESSDENIED "},
    {DPERR_ACTIVEPLAYERS, "DPERR_ACTIVEPLAYERS "},
    {DPERR_ALREADYINITIALIZED, "DPERR_ALREADYINITIALIZED "},
    {DPERR_APPNOTSTARTED, "DPERR_APPNOTSTARTED "},
    {DPERR_BUFFERTOOLARGE, "DPERR_BUFFERTOOLARGE "},
    {DPERR_BUFFERTOOSMALL, "DPERR_BUFFERTOOSMALL "},
    {DPERR_BUSY, "DPERR_BUSY "},
    {DPERR_CANTADDPLAYER, "DPERR_CANTADDPLAYER "},
    {DPERR_CANTCREATEGROUP, "DPERR_CANTCREATEGROUP "},
    {DPERR_CANTCREATEPLAYER, "DPERR_CANTCREATEPLAYER "},
    {DPERR_CANTCREATEPROCESS, "DPERR_CANTCREATEPROCESS "},
    {DPERR_CANTCREATESESSION, "DPERR_CANTCREATESESSION "},
    {DPERR_CAPSNOTAVAILABLEYET, "DPERR_CAPSNOTAVAILABLEYET "},
    {DPERR_EXCEPTION, "DPERR_EXCEPTION "},
    {DPERR_INVALIDFLAGS, "DPERR_INVALIDFLAGS "},
    {DPERR_INVALIDINTERFACE, "DPERR_INVALIDINTERFACE "},
    {DPERR_INVALIDOBJECT, "DPERR_INVALIDOBJECT "},
    {DPERR_INVALIDPLAYER, "DPERR_INVALIDPLAYER "},
    {DPERR_NOCAPS, "DPERR_NOCAPS "},
    {DPERR_NOCONNECTION, "DPERR_NOCONNECTION "},
    {DPERR_NOMESSAGES, "DPERR_NOMESSAGES "},
    {DPERR_NONAMESERVERFOUND, "DPERR_NONAMESERVERFOUND "},
    {DPERR_NOPLAYERS, "DPERR_NOPLAYERS "},
    {DPERR_NOSESSIONS, "DPERR_NOSESSIONS "},
    {DPERR_NOTLOBBIED, "DPERR_NOTLOBBIED "},
    {DPERR_PLAYERLOST, "DPERR_PLAYERLOST "},
    {DPERR_SENDTOOBIG, "DPERR_SENDTOOBIG "},
    {DPERR_SESSIONLOST, "DPERR_SESSIONLOST "},
    {DPERR_TIMEOUT, "DPERR_TIMEOUT "},
    {DPERR_UNAVAILABLE, "DPERR_UNAVAILABLE "},
    {DPERR_UNKNOWNAPPLICATION, "DPERR_UNKNOWNAPPLICATION "},
    {DPERR_USERCANCEL, "DPERR_USERCANCEL "},
};

// The subjects of the content notices given so far; past the table's end every notice is
// given (a program this damaged says too much rather than too little).
constexpr int kNoteSubjects = 64;
// Counts the terminator, so a stored subject holds at most 95 characters, the same length
// NotedBefore compares.
constexpr size_t kNoteSubjectSize = 96;
char sNotedSubjects[kNoteSubjects][kNoteSubjectSize];
int sNotedCount = 0;

// Looks the subject up and, when it is new, records it in the same call, so a second call with it
// answers true. Subjects that agree in their first 95 characters count as one.
bool NotedBefore(const char* subject)
{
    for (int i = 0; i < sNotedCount; ++i)
        if (strncmp(sNotedSubjects[i], subject, kNoteSubjectSize - 1) == 0)
            return true;
    // With 64 subjects stored nothing more is recorded: a 65th stays new on each call, while the
    // first 64 are still held back.
    if (sNotedCount < kNoteSubjects)
        CopyString(sNotedSubjects[sNotedCount++], subject, kNoteSubjectSize);
    return false;
}

}  // namespace

const char* GetErrorName(int32_t code)
{
    for (const ErrorName& e : kErrorNames)
        if (e.code == code)
            return e.name;
    return "unknown";
}

int ReportError(HostWindow* owner, int32_t code, const char* format, ...)
{
    // The caller's text is cut at 1023 characters, which leaves at least 65 bytes for the suffix.
    // The longest name in the table has 33 characters and the lead-in 10, so 44 bytes with the
    // terminator fit.
    char text[1024 + 64];
    va_list args;
    va_start(args, format);
    vsnprintf(text, 1024, format, args);
    va_end(args);
    size_t used = strlen(text);
    snprintf(text + used, sizeof text - used, "\n\nError = %s", GetErrorName(code));
    return HostMessageBox(owner, text, "Brimwold", MB_OK);
}

// A process status keeps only its low 8 bits on POSIX systems: 0x200 would arrive as 0, so it
// becomes 1, while 0x201 passes unchanged and arrives as 1.
int ContentExitStatus(int32_t code) { return (code & 0xFF) == 0 ? 1 : int(code); }

void ExitForContentError(int32_t code) { exit(ContentExitStatus(code)); }

void EndForContentError(int32_t code, const char* caption, const char* format, ...)
{
    char text[1200];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // The finished text goes through "%s" because a percent sign in it, from a file name for
    // example, would otherwise be read as a format.
    DebugLog("%s\n", text);
    HostMessageBox(nullptr, text, caption, MB_OK | MB_ICONSTOP);
    ExitForContentError(code);
}

void NoteContentOnce(const char* subject, const char* format, ...)
{
    // The lookup comes before the formatting, so a repeat costs no more than the search. Null is
    // replaced first because NotedBefore hands the pointer straight to strncmp.
    if (NotedBefore(subject ? subject : ""))
        return;
    char text[1200];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    fprintf(stderr, "tessarok2: %s\n", text);
    fflush(stderr);
}

// Only the count goes back to 0; the old strings stay in the table but lie past the range searched
// and are overwritten as new subjects arrive.
void ResetContentNotes() { sNotedCount = 0; }
