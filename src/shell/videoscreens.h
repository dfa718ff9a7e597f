// The front end's film screens: the publisher's and the maker's logos and the intro at
// start-up, the credits film, the training films and the campaign's intro and victory
// films (their enter and leave bodies are ShellMenus' row functions). A film plays in a
// VideoWidget; a click anywhere, any key or the film's end goes on to the next screen. A
// film that is missing or cannot be played is skipped with a debug text: the logos then
// show their still pictures for five seconds, the others go on at once.
#pragma once
#include <cstddef>
#include <cstdint>

class HotSpot;
class ImageWidget;
class VideoWidget;

// One screen is shown at a time, so these are shared.
extern HotSpot* gVideoHotSpot;        // the full-screen click area
extern ImageWidget* gVideoStill;      // the still picture or the backdrop
extern VideoWidget* gShellVideo;
extern int32_t gVideoFallback;        // the screen runs without its film
extern uint32_t gShellVideoVolume;    // 65536: the logos', the intro's and the credits' volume

// The film's path: "video\<name>" beside the program, else under the game disc's root (a
// name that already starts with the folder is taken as it is); 1 when one opens.
int FindShellVideo(const char* name, char* path, size_t size);
// A widget playing the found film, or null (with "film skipped: <name>" in the debug log)
// when it is missing or cannot be played.
VideoWidget* OpenShellVideo(const char* name, int32_t width, int32_t height);
// Clears the display and plays the film in its own size at (0, top), over a click area and
// the any-key handler that go on to next, as its end does; 0 (nothing else done) without it.
int PlayShellVideo(int32_t next, const char* name, int32_t top);

// The click area that requests next (HotSpot 362 over the whole screen), enabled.
HotSpot* MakeVideoClickArea(int32_t next);
// A full-screen picture from its file, at (0, 0), shown.
ImageWidget* ShowStillPicture(const char* file);
// The five-second timer, going on to next 5000 ms after start (gShellTime).
void StartFiveSecondTimer(int32_t next, uint32_t start);
