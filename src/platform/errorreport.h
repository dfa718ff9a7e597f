// The error reporter: a message box with the caller's text and the symbolic name of a
// display, input or session result code, captioned "Brimwold". Content errors: the end of
// the program for content it cannot go on without, and the notices of content it goes on
// without.
#pragma once
#include <cstdint>

struct HostWindow;

const char* GetErrorName(int32_t code);
int ReportError(HostWindow* owner, int32_t code, const char* format, ...) __attribute__((format(printf, 3, 4)));

// The process status a content error ends with: its code, except that a code the process
// would report as success (low 8 bits 0) becomes 1.
int ContentExitStatus(int32_t code);
// Ends the program for a content error whose diagnostic has been shown.
[[noreturn]] void ExitForContentError(int32_t code);
// Ends the program for a content error: the text (naming the file and what is wrong with it)
// goes to the debug log and a message box (which also writes it to standard error).
[[noreturn]] void EndForContentError(int32_t code, const char* caption, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// Missing, damaged or unwritable content the program goes on without: the text goes to
// standard error the first time the subject is noted, never again.
void NoteContentOnce(const char* subject, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Forgets the subjects noted (tests).
void ResetContentNotes();
