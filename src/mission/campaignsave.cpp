// Campaign saves made from and loaded into "saves\temp", the save strings, and the film lookup.
#include "mission/campaignsave.h"

#include "host/hostfile.h"
#include "mission/campaign.h"
#include "mission/missionloop.h"
#include "mission/savegame.h"
#include "net/session.h"
#include "platform/debuglog.h"
#include "platform/textutil.h"
#include "shell/msgbox.h"
#include "shell/screenstack.h"
#include "shell/screentable.h"
#include "shell/shell.h"
#include "shell/videowidget.h"
#include "sound/cdaudio.h"
#include "host/hosttime.h"
#include "host/hostwindow.h"
#include "platform/startupflags.h"
#include "ui/control.h"
#include "ui/display.h"
#include "ui/widget.h"
#include "ui/uidispatch.h"

#include <cstdlib>
#include <cstring>
#include <vector>

// Moves campaign progress between named saves and the working copy "saves\temp", and plays the
// films around a mission. A load passes through CopySaveToTemp, which checks the bytes before it
// replaces the working copy; LoadCampaignGame then picks the next screen and sets the flags that
// tell it what to restore. A save during a mission takes its campaign block from "saves\temp" and
// puts the running mission behind it, so that file must be present and intact by then. Films run
// in a nested message loop on a dispatcher of their own, which ends when gCampaignFilmStop is set.
int32_t gCampaignGame = 0;
int32_t gCampaignLoadPending = 0;
int32_t gRestoringMissionSave = 0;
int32_t gLoadSavePageOpen = 0;
int32_t gCampaignFilmStop = 0;

namespace {

constexpr const char* kIncompatible = "Incompatible saved game";

uint32_t Word(const uint8_t* b) { return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24; }

void PutWord(uint8_t* b, uint32_t v)
{
    b[0] = uint8_t(v);
    b[1] = uint8_t(v >> 8);
    b[2] = uint8_t(v >> 16);
    b[3] = uint8_t(v >> 24);
}

// A whole file into memory; false when it cannot be opened or read.
bool ReadWholeFile(const char* path, std::vector<uint8_t>* out)
{
    FILE* file = HostFopen(path, "rb");
    if (!file)
        return false;
    out->clear();
    uint8_t chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, file)) > 0)
        out->insert(out->end(), chunk, chunk + n);
    // fread returns 0 both at the end of the file and on an error, so ferror has to tell them
    // apart before the file is closed.
    const bool ok = !ferror(file);
    fclose(file);
    return ok;
}

int WriteBytes(FILE* file, const void* context)
{
    const auto& bytes = *static_cast<const std::vector<uint8_t>*>(context);
    return fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() ? 1 : 0;
}

// The campaign part of a save being made during a mission, then the mission part.
struct MissionSave {
    const std::vector<uint8_t>* temp;
    uint32_t offset;
};

int WriteMissionSave(FILE* file, const void* context)
{
    const auto& save = *static_cast<const MissionSave*>(context);
    uint8_t word[4];
    PutWord(word, save.offset);
    // The copy starts at byte 4 because the first word of "saves\temp" is its own offset word,
    // which the word written just before replaces. The mission part then begins exactly at
    // save.offset, where that word points.
    if (fwrite(word, 1, 4, file) != 4 || fwrite(save.temp->data() + 4, 1, save.offset - 4, file) != save.offset - 4)
        return 0;
    return SaveMissionPart(file);
}

int Refuse()
{
    const int width = 200, height = 120;
    ShellMessageBoxOk(kIncompatible, &width, &height);
    return 0;
}

// The front end's change to a screen once a second has passed.
int32_t gDelayedScreen = -1;
uint32_t gDelayedSince = 0;

int32_t DelayedScreenTimer(int32_t, int32_t, uint32_t)
{
    if (gShellTime - gDelayedSince < 1000)
        return 1;
    // The timer removes itself before the request, so one delay asks for the screen once. A
    // request made at time 5000 is passed on at the first tick from 6000 on.
    if (gUiDispatcher)
        gUiDispatcher->RemoveTimer(DelayedScreenTimer);
    RequestScreen(gDelayedScreen);
    return 1;
}

int32_t ShownScreen() { return gShellRoot ? gShellRoot->m_current : -1; }

}  // namespace

void RequestScreenAfterSecond(int32_t screen)
{
    gDelayedScreen = screen;
    gDelayedSince = gShellTime;
    // Removing the timer first keeps it registered once when a second request comes during the
    // wait. Without a dispatcher nothing would run the timer, so the screen is requested at once.
    if (gUiDispatcher) {
        gUiDispatcher->RemoveTimer(DelayedScreenTimer);
        gUiDispatcher->AddTimer(DelayedScreenTimer, 0);
    } else {
        RequestScreen(screen);
    }
}

// ---- save strings ----

int WriteSaveString(const char* text, FILE* file)
{
    const size_t n = text ? strlen(text) : 0;
    uint8_t word[4];
    PutWord(word, uint32_t(n));
    // The n == 0 test ends an empty text after its length word and keeps a null pointer away from
    // fwrite.
    return fwrite(word, 1, 4, file) == 4 && (n == 0 || fwrite(text, 1, n, file) == n) ? 1 : 0;
}

int ReadSaveString(char** text, FILE* file, int32_t maxLength)
{
    uint8_t word[4];
    if (fread(word, 1, 4, file) != 4)
        return 0;
    const uint32_t n = Word(word);
    // Seeks to the end and back to learn how many bytes are left, so the file must be seekable.
    // With 10 bytes left a length of 11 is refused before anything is allocated.
    const long at = ftell(file);
    long end = -1;
    if (at >= 0 && fseek(file, 0, SEEK_END) == 0)
        end = ftell(file);
    if (end < 0 || fseek(file, at, SEEK_SET) != 0 || maxLength < 0 || n > uint32_t(maxLength) || int64_t(n) > int64_t(end - at))
        return 0;
    char* buffer = *text ? *text : static_cast<char*>(malloc(n + 1));
    if (!buffer || fread(buffer, 1, n, file) != n) {
        // Only a block allocated here is freed. A caller's own buffer stays with the caller,
        // though a short read may already have overwritten part of it.
        if (buffer != *text)
            free(buffer);
        return 0;
    }
    buffer[n] = '\0';
    *text = buffer;
    return 1;
}

void FreeSaveString(char** text)
{
    // Clearing the pointer makes a second call do nothing and lets ReadSaveString allocate a new
    // block.
    free(*text);
    *text = nullptr;
}

// ---- copies ----

int64_t CampaignSaveBlockEnd(const uint8_t* bytes, size_t size)
{
    if (size < 8)
        return -1;
    const uint32_t nameLength = Word(bytes + 4);
    // The name length decides where the mission count lies, so it is checked before that count is
    // read; the sum is 64-bit so it cannot wrap.
    if (nameLength > uint32_t(kMaxSavedCampaignName) || 8 + uint64_t(nameLength) + 4 > size)
        return -1;
    const uint32_t missions = Word(bytes + 8 + nameLength);
    if (missions < 1 || missions > uint32_t(kMaxCampaignMissions))
        return -1;
    // Adds up the block field by field: 644 fixed bytes, the name, four bytes per mission and the
    // eight player records. A 5-character name and 10 missions give 644 + 5 + 40 = 689 bytes plus
    // the records.
    const int64_t end = 4 + 4 + int64_t(nameLength) + 4 + 4 + 4 * int64_t(missions) + 4 + 400 + 216 +
                        8 * int64_t(kCampaignRecordBytes) + 4 + 4;
    const uint32_t offset = Word(bytes);
    if (end > int64_t(size) || (offset != 0 && int64_t(offset) != end))
        return -1;
    return end;
}

int CopySaveToTemp(const char* name)
{
    char path[64];
    std::vector<uint8_t> bytes;
    // The tests run in this order so that a bad name never becomes a path, and a path too long for
    // the buffer is refused instead of being opened cut short.
    if (!IsPlainSaveName(name) || snprintf(path, sizeof path, "saves\\%s.sav", name) >= int(sizeof path) ||
        !ReadWholeFile(path, &bytes) || CampaignSaveBlockEnd(bytes.data(), bytes.size()) < 0) {
        DebugLog("Campaign save \"%s\" is missing or damaged; %s stays\n", name ? name : "", kCampaignTempPath);
        return 0;
    }
    // A mission part must at least hold its first tagged value.
    if (Word(bytes.data()) != 0 && int64_t(bytes.size()) < CampaignSaveBlockEnd(bytes.data(), bytes.size()) + 4)
        return 0;
    if (!WriteFileThroughTemporary(kCampaignTempPath, WriteBytes, &bytes))
        return 0;
    // A loaded game goes on with the campaign variables it was saved with: the next mission's
    // scripts start from them.
    const size_t values = 8 + Word(bytes.data() + 4) + 4 + 4 + 4 * size_t(Word(bytes.data() + 8 + Word(bytes.data() + 4))) + 4;
    // The variables follow the per-mission words and one more word: with a 5-character name and 10
    // missions they start at byte 65. They are set only after the copy succeeded, so a refused
    // load leaves those in memory alone.
    for (int i = 0; i < kCampaignVariables; ++i)
        gCampaignVariables[i] = int32_t(Word(bytes.data() + values + 4 * size_t(i)));
    return 1;
}

int LoadCampaignGame(const char* name)
{
    if (!CopySaveToTemp(name))
        return Refuse();
    const int32_t word = PeekSaveGameWord(name);
    int32_t next = kScreenCampaignMap;
    if (word == 0) {
        const int32_t shown = ShownScreen();
        if (shown == kScreenCampaignMap || shown == kScreenResearch || shown == kScreenSupport)
            gCampaignLoadPending = 1;
        // From these two screens the campaign and the local session in memory are ended here; a
        // load from the campaign map itself leaves them in place.
        if (shown == kScreenResearch || shown == kScreenSupport) {
            DeleteCampaign();
            EndLocalSession();
        }
    } else {
        // The mission part is to be read from the named save itself, so its path is left in
        // gPendingSaveName besides the copy in "saves\temp".
        snprintf(gPendingSaveName, sizeof gPendingSaveName, "saves\\%s.sav", name);
        gCampaignGame = 1;
        gRestoringMissionSave = 1;
        next = kScreenStartGame;
    }
    gLoadSavePageOpen = 0;
    RequestScreenAfterSecond(next);
    return 1;
}

int SaveCampaignFromShell(const char* name)
{
    if (!gCampaign || !gCampaign->Save(name, 0))
        return 0;
    gLoadSavePageOpen = 0;
    return 1;
}

int SaveCampaignGameAs(const char* name)
{
    char path[64];
    if (!MakeSaveGamePath(name, ".sav", path, sizeof path))
        return 0;
    std::vector<uint8_t> temp;
    if (!ReadWholeFile(kCampaignTempPath, &temp)) {
        DebugLog("%s is missing; the campaign cannot be saved\n", kCampaignTempPath);
        return 0;
    }
    // This is also where the copy is cut: a mission part already in "saves\temp" from an earlier
    // load lies behind this end and is left out in favour of the running mission's.
    const int64_t end = CampaignSaveBlockEnd(temp.data(), temp.size());
    if (end < 0) {
        DebugLog("%s is damaged; the campaign cannot be saved\n", kCampaignTempPath);
        return 0;
    }
    // Holds only a pointer to temp, which must therefore live until the write has returned.
    const MissionSave save{&temp, uint32_t(end)};
    if (!WriteFileThroughTemporary(path, WriteMissionSave, &save))
        return 0;
    GoOnAsSavedMissionRestores();
    return 1;
}

// ---- films ----

int FindCampaignFilm(const char* levelName, int32_t kind, char* path, size_t size)
{
    static const char* const kSuffixes[3] = {"_in.smk", "_win.smk", "_lose.smk"};
    if (kind < 0 || kind > 2)
        return 0;
    char level[64];
    MakeSafeFileName(levelName ? levelName : "", level, sizeof level);
    // Cuts at the first dot: a safe name "m3.lvl" becomes "m3", and kind 1 then tries
    // "video\m3_win.smk" before "video\CAMPM_win.smk".
    if (char* dot = strchr(level, '.'))
        *dot = '\0';
    char candidates[2][96];
    snprintf(candidates[0], sizeof candidates[0], "video\\%s%s", level, kSuffixes[kind]);
    snprintf(candidates[1], sizeof candidates[1], "video\\CAMPM%s", kSuffixes[kind]);
    for (const char* candidate : candidates) {
        // An empty level name would give "video\_in.smk", so only the shared film is tried.
        // Comparing the pointers works because the loop variable points into candidates itself.
        if (level[0] == '\0' && candidate == candidates[0])
            continue;
        if (FILE* f = HostFopen(candidate, "rb")) {
            fclose(f);
            CopyString(path, candidate, size);
            return 1;
        }
    }
    return 0;
}

int32_t PlayCampaignFilm(const char* levelName, int32_t kind)
{
    char path[96];
    if (!FindCampaignFilm(levelName, kind, path, sizeof path))
        return 0;
    // The CD is stopped only once a film has been found, so a missing film does not silence the
    // music.
    if (gCdAudio)
        gCdAudio->Stop();
    return ShowFilmFile(path);
}

int32_t StopCampaignFilm(int32_t, int32_t, uint32_t)
{
    gCampaignFilmStop = 1;
    return 1;
}

namespace {

// Gives the widget callbacks the same ending as a key: a click, the film's end and a key press all
// set the one flag the loop tests.
int32_t FilmClickedOrEnded(UiObject*, int32_t, uint32_t) { return StopCampaignFilm(0, 0, 0); }

}  // namespace

int32_t ShowFilmFile(const char* path)
{
    auto* film = new VideoWidget(path, -1, -1);
    if (!film->IsOpen()) {
        delete film;
        DebugLog("Film %s cannot be played\n", path);
        return 0;
    }
    // While the film runs, input and ticks go to a fresh dispatcher, so the screen beneath does
    // not react. The old one must be put back before returning.
    UiDispatcher* kept = gUiDispatcher;
    gUiDispatcher = new UiDispatcher;
    HideCursor();
    auto* spot = new HotSpot(-1, FilmClickedOrEnded);
    spot->SetRect(0, 0, 640, 480);
    spot->Enable();
    gUiDispatcher->SetScreenHandler(StopCampaignFilm, 0);
    ClearDisplay();
    // The previous film left this at 1; without the reset the loop below would end at once. It
    // comes before Start so that a stop raised from there on is kept.
    gCampaignFilmStop = 0;
    const int32_t width = film->m_rect.right - film->m_rect.left, height = film->m_rect.bottom - film->m_rect.top;
    // Centres the film on the 640 by 480 screen: one of 320 by 200 lands at 160, 140.
    film->MoveTo(320 - width / 2, 240 - height / 2, film->m_depth);
    film->m_endCallback = FilmClickedOrEnded;
    film->Start();
    film->Show();
    // The film's own loop; a request to quit ends the film and is passed on to the shell's.
    bool quit = false;
    while (!gCampaignFilmStop) {
        HostMsg msg;
        bool taken = false;
        while (HostPeekMessage(&msg, PM_REMOVE)) {
            taken = true;
            // PM_REMOVE has taken the quit message from the queue, so it is remembered and posted
            // again after the clean-up; otherwise the shell's loop would never see it.
            if (msg.message == WM_QUIT) {
                quit = true;
                gCampaignFilmStop = 1;
                continue;
            }
            if (gAppActive)
                DispatchShellMessage(msg);
            HostDispatchMessage(&msg);
        }
        // Ticks and drawing wait until the queue is empty. gShellTime is advanced here because the
        // shell's own loop stands still during the film.
        if (!taken) {
            gShellTime = HostTimeMs();
            gUiDispatcher->RunTicks();
            RedrawWidgets();
        }
    }
    ClearDisplay();
    // The film and the hot spot go while the film's dispatcher is still current, and only then is
    // that dispatcher deleted and the old one restored.
    film->Hide();
    delete film;
    spot->Disable();
    delete spot;
    gUiDispatcher->ClearScreenHandler(0);
    delete gUiDispatcher;
    gUiDispatcher = kept;
    ShowArrowCursor();
    if (quit)
        HostPostQuitMessage(0);
    return 1;
}
