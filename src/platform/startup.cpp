// ProgramMain in its fixed order of steps, the command line, the window procedure, the
// hooks and the exit handler.
#include "platform/startup.h"

#include "host/host.h"
#include "host/hostfile.h"
#include "host/hostsys.h"
#include "host/hosttime.h"
#include "mission/missionloop.h"
#include "net/nameserver.h"
#include "net/netgame.h"
#include "net/session.h"
#include "platform/archive.h"
#include "platform/debuglog.h"
#include "platform/errorreport.h"
#include "platform/gameclock.h"
#include "platform/gameinit.h"
#include "platform/newnew.h"
#include "platform/nodepool.h"
#include "platform/textutil.h"
#include "player/forceeffect.h"
#include "player/iforce.h"
#include "player/input.h"
#include "shell/shell.h"
#include "sound/cdaudio.h"
#include "ui/display.h"
#include "world/paths/areapath.h"
#include "world/paths/localpath.h"
#include "world/paths/minemask.h"
#include "world/sides/missionend.h"
#include "world/units/order.h"
#include "world/paths/route.h"
#include "world/maths/util3d.h"
#include "world/objects/worldgrid.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

// Brings the process up, runs the shell and takes everything down again. ProgramMain prepares
// window, input, folders, memory, hooks and archives in a fixed order, hands over to ShellMain,
// and afterwards releases input, display and hooks. ProgramExitHandler, registered with atexit on
// the way, frees the remaining global resources at exit. Meanwhile MainWndProc and the two hooks
// consult gSessionState through InMission and guard the main window's focus more strictly during a
// mission.
int32_t gAppActive = 0;
// Raised to 2 in ProgramMain only when the larger memory pool could be set up.
int32_t gMemoryClass = 1;
int32_t gShowIntro = 1;
int32_t gUseTerrainPaks = 1;
int32_t gGenerateTerrainPaks = 0;
int32_t gTestScript = 0;
int32_t gUseIForce = 0;
int32_t gIForceRest[2] = {0, 0};
int32_t gShellFontsReady = 0;

namespace {

// Negative while no lock is held.
int sInstanceLock = -1;
HostHook* sCbtHook = nullptr;
HostHook* sGetMessageHook = nullptr;

bool InMission() { return gSessionState == kSessionMission; }

bool EndsWithNoCase(const char* s, const char* suffix)
{
    // The length test comes first, so the pointer never starts before s. For "mission.LFL" and
    // ".lfl" the comparison starts at offset 7.
    size_t n = strlen(s), m = strlen(suffix);
    return n >= m && strcasecmp(s + n - m, suffix) == 0;
}

void AcquireAllInputDevices()
{
    AcquireInputDevice(0);
    AcquireInputDevice(1);
    if (gJoystickPresent)
        AcquireInputDevice(2);
}

}  // namespace

// Flushed at once, so that if the process dies the last line shown names the step it was in.
void TraceStep(const char* step)
{
    if (HostGetEnv("TESSAROK_TRACE")) {
        fprintf(stderr, "trace: %s\n", step);
        fflush(stderr);
    }
}

void SetShellFontsReady() { gShellFontsReady = 1; }

// Runs after ProgramMain has set the flag defaults, and only changes those an argument names.
// Unknown arguments are logged and otherwise ignored.
void ParseCommandLine(int argc, char** argv)
{
    gShellStartText[0] = '\0';
    if (argc < 2)
        return;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // The first level named (or "gotocampaign") is the shell's to start at once.
        if ((strlen(arg) >= 4 && EndsWithNoCase(arg, ".lfl")) || strcasecmp(arg, "gotocampaign") == 0) {
            // The first name wins; later ones are skipped without being logged as unknown.
            if (!gShellStartText[0])
                CopyString(gShellStartText, arg, kShellStartTextSize);
            continue;
        }
        // The -com and -net forms are accepted without effect, just to keep them out of the
        // unknown-command log; -net matches as a prefix. Unlike the others, -testscript is
        // case-sensitive and may stand anywhere within the argument.
        if (strcasecmp(arg, "-iforce") == 0)
            gUseIForce = 1;
        else if (strcasecmp(arg, "-com1") == 0 || strcasecmp(arg, "-com2") == 0)
            ;
        else if (strncasecmp(arg, "-net", 4) == 0)
            ;
        else if (strcasecmp(arg, "-generatebinary") == 0) {
            // Generating the packs also switches off reading them.
            gGenerateTerrainPaks = 1;
            gUseTerrainPaks = 0;
        } else if (strcasecmp(arg, "-dontusebinary") == 0)
            gUseTerrainPaks = 0;
        else if (strcasecmp(arg, "-dontshowintro") == 0)
            gShowIntro = 0;
        else if (strstr(arg, "-testscript"))
            gTestScript = 1;
        else
            DebugLog("unknown command: \"%s\"\n", arg);
    }
}

// Answers 0 when start-up is refused and 1 after a full run. Later steps build on earlier ones, so
// moving one means checking what it reads.
int ProgramMain(void* instance, int argc, char** argv)
{
    InstallGameHooks();
    TraceStep("flags");
    gUseTerrainPaks = 1;
    gGenerateTerrainPaks = 0;
    gSessionState = kSessionNone;

    TraceStep("SetInputMode");
    SetInputMode(0);

    TraceStep("CreateMainWindow");
    CreateMainWindow(instance);

    TraceStep("mutex");
    uint32_t lockError = 0;
    sInstanceLock = HostAcquireInstanceLock("Tessarok2", &lockError);
    // Only a lock that already exists stops the start. After any other lock error the game runs on
    // with sInstanceLock negative.
    if (sInstanceLock < 0 && lockError == HOST_ERROR_ALREADY_EXISTS) {
        HostMessageBox(gMainWindow, "Another copy of Tessarok2 is already running", "Error", MB_OK);
        return 0;
    }

    TraceStep("version");
    // This only informs; start-up continues after the box is closed.
    if (HostOsPlatformId() != 1)
        HostMessageBox(gMainWindow, "Tessarok 2 is only designed for Win95. Not NT.", "Error", MB_OK);

    TraceStep("InitInput");
    if (!InitInput(instance, gMainWindow))
        return 0;

    TraceStep("folders");
    // Both folders fail alike when their path does not exist. A folder that may not be
    // written is no reason to stop: the game goes on without what it would keep there.
    const uint32_t saves = HostMkdir("saves");
    // Saved at once, because any later library call may change errno before strerror gets it.
    const int savesError = errno;
    if (saves == HOST_ERROR_PATH_NOT_FOUND) {
        HostMessageBox(nullptr, "couldn't create directory", "saves", MB_OK);
        return 0;
    }
    if (saves == HOST_ERROR_ACCESS_DENIED)
        NoteContentOnce("saves", "The folder saves cannot be created (%s); no game can be saved", strerror(savesError));
    const uint32_t shots = HostMkdir("scrshts");
    const int shotsError = errno;
    if (shots == HOST_ERROR_PATH_NOT_FOUND) {
        HostMessageBox(nullptr, "couldn't create directory", "scrshts", MB_OK);
        return 0;
    }
    if (shots == HOST_ERROR_ACCESS_DENIED)
        NoteContentOnce("scrshts", "The folder scrshts cannot be created (%s); no screenshot can be taken",
                        strerror(shotsError));

    TraceStep("mouse");
    if (!HostMousePresent()) {
        HostMessageBox(nullptr,
                       "A mouse is required to run Tessarok.  The mouse can be installed in the control panel "
                       "under Add New Hardware.",
                       "Tessarok - No mouse detected", MB_OK | MB_ICONSTOP);
        // Leaves through exit, before the exit handler is registered below. A POSIX parent process
        // sees only the low byte of the status, 0x0d or 13.
        exit(int(0xf000000d));
    }

    TraceStep("KestromRAMLockData");
    uint64_t memory = HostInstalledMemory();
    KestromRAMLockData();

    TraceStep("PoolInit");
    // Read as bytes, the thresholds are 60 and 20 MiB and the pools 26 and 18 MiB. If the large
    // pool is refused, the class drops back to 1 and the small pool is tried. Below the lower
    // threshold PoolInit is not called here at all.
    if (memory >= 0x3c00000) {
        gMemoryClass = 2;
        if (PoolInit(0x1a00000) == kPoolOff) {
            gMemoryClass = 1;
            PoolInit(0x1200000);
        }
    } else if (memory >= 0x1400000) {
        PoolInit(0x1200000);
    }

    TraceStep("atexit");
    // Registered only now, so the refusals above leave without this handler. From here on, an
    // exit() called anywhere runs it.
    atexit(ProgramExitHandler);

    TraceStep("hooks");
    // The handles are kept because each hook passes its own to HostCallNextHook, and the release
    // steps below need them.
    sCbtHook = HostSetHook(HOOK_CBT, CbtHook);
    sGetMessageHook = HostSetHook(HOOK_GETMESSAGE, GetMessageHook);

    TraceStep("InitRoutePools");
    InitRoutePools(1000, 2000);
    gAreaPathfinder.Reset();
    gLocalPathfinder.Reset();

    TraceStep("LoadArchiveDirectories");
    LoadArchiveDirectories();

    TraceStep("ParseCommandLine");
    // Must follow the defaults set at the top, which would overwrite its flags, and precede the
    // gUseIForce test and ShellMain, which use its results.
    ParseCommandLine(argc, argv);

    InitForceEffectSlots();
    if (gUseIForce) {
        TraceStep("IForce");
        StartIForce();
    }

    TraceStep("BuildReciprocalTable");
    BuildReciprocalTable();

    TraceStep("SetInitialDisplayMode");
    SetInitialDisplayMode();

    TraceStep("ShellMain");
    ShellMain(instance, 0, gShellStartText, "");

    TraceStep("release");
    StopIForce();
    FreeForceEffectSlots();
    // ReleaseDisplay and ReleaseInput are called here and again by the exit handler, so both have
    // to tolerate a second call.
    ReleaseDisplay();
    ReleaseInput();
    HostUnhook(sCbtHook);
    sCbtHook = nullptr;
    HostUnhook(sGetMessageHook);
    sGetMessageHook = nullptr;
    return 1;
}

// May run after ProgramMain's own release steps or, when something calls exit(), without them; it
// therefore cannot assume that anything was released already. Owners are emptied first, and the
// pool and the instance lock go near the end.
void ProgramExitHandler()
{
    TraceStep("exit: ReleaseDisplay");
    ReleaseDisplay();
    ReleaseInput();
    TraceStep("exit: FreeOrderPool");
    FreeOrderPool();
    TraceStep("exit: pathfinders");
    gAreaPathfinder.Reset();
    gAreaPathfinder.m_search.FreeMemory();
    gLocalPathfinder.Reset();
    gLocalPathfinder.m_search.FreeMemory();
    TraceStep("exit: FreeRoutePools");
    FreeRoutePools();
    TraceStep("exit: CitadelMineMasks::Free");
    gCitadelMineMasks.Free();
    TraceStep("exit: node pools");
    gObjectRecordPool.FreeAll();
    gWeaponRecordPool.FreeAll();
    gSmallMessagePool.FreeAll();
    gMediumMessagePool.FreeAll();
    gLargeMessagePool.FreeAll();
    TraceStep("exit: FreeArchiveDirectories");
    FreeArchiveDirectories();
    TraceStep("exit: ShutdownCdAudio");
    ShutdownCdAudio();
    TraceStep("exit: WorldGrid::DeleteAll");
    gWorldGrid.DeleteAll();
    TraceStep("exit: PoolRelease");
    // Comes after the frees above, so that whatever gives memory back to the pool still finds it
    // there.
    PoolRelease();
    TraceStep("exit: mutex");
    // Held until the resources are gone, so a second copy cannot take the lock while this one is
    // still cleaning up.
    HostReleaseInstanceLock(sInstanceLock);
    sInstanceLock = -1;
    HostShutdown();
}

// A case that breaks goes on to the default procedure at the bottom; one that returns has settled
// the message itself.
LRESULT MainWndProc(HostWindow* window, uint32_t message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DESTROY:
        HostPostQuitMessage(0);
        break;
    case WM_MOVE:
    case WM_SIZE:
        return 1;
    case WM_ACTIVATE: {
        DebugLog("Activate %d,%d %p/%p\n", int(HiWord(wParam)), int(LoWord(wParam)), (void*)window,
                 (void*)gMainWindow);
        if (window != gMainWindow)
            break;
        // Default handling runs before the game reacts, and its result is returned below so that
        // it does not run twice.
        LRESULT result = HostDefWindowProc(window, message, wParam, lParam);
        // The high word is nonzero for a minimized window. With wParam 0x00010001 the window is
        // active but minimized, which counts as deactivated here.
        bool activated = LoWord(wParam) != WA_INACTIVE && HiWord(wParam) == 0;
        if (!activated && InMission()) {
            if (gIsMultiplayer) {
                DebugLog("QuitLevel\n");
                CopyString(gMissionEndText, "Lost connection.", sizeof gMissionEndText);
                RequestMissionExit();
            } else if (!gGamePaused) {
                // A single-player mission pauses instead of ending when the window loses focus.
                PauseGame();
            }
            DebugLog("deactivated = %d\n", 1);
        }
        return result;
    }
    case WM_SETFOCUS:
        AcquireAllInputDevices();
        break;
    case WM_ACTIVATEAPP:
        // Devices are acquired or released only when the state changes; a repeated message with
        // the same state does neither.
        if (!gAppActive && wParam)
            AcquireAllInputDevices();
        else if (gAppActive && !wParam)
            UnacquireInput();
        gAppActive = int32_t(wParam);
        // During a mission the main window takes activation and focus straight back.
        if (!wParam && InMission()) {
            HostSetActiveWindow(gMainWindow);
            HostSetFocus(gMainWindow);
        }
        break;
    case WM_SETCURSOR:
        HostSetArrowCursor(gCursorShown != 0);
        return 1;
    case WM_DISPLAYCHANGE:
        if (gAppActive && !HostIsWindowMinimized(window))
            HostResizeToScreen(window);
        break;
    case MM_MCINOTIFY:
        if (gCdAudio)
            gCdAudio->OnNotify(wParam, lParam);
        break;
    case WM_USER + 3:
        OnHostLookupReply(lParam);
        break;
    // wParam is a device number as in AcquireAllInputDevices, where 2 is the joystick.
    case WM_USER + 8:
        AcquireInputDevice(int(wParam));
        break;
    default:
        break;
    }
    return HostDefWindowProc(window, message, wParam, lParam);
}

// Returning 1 forbids the operation; everything allowed is passed along the hook chain.
LRESULT CbtHook(int code, WPARAM wParam, LPARAM lParam)
{
    // Negative codes must be passed on unprocessed by the rules for hooks, and codes outside 1 to
    // 9 are not handled here.
    if (code < 1 || code > 9)
        return HostCallNextHook(sCbtHook, code, wParam, lParam);
    switch (code) {
    case HCBT_MINMAX:
    case HCBT_SYSCOMMAND:
        // Keeps the Alt key from opening the window menu while the application is active, in or
        // out of a mission. During a mission the test below blocks every system command,
        // minimizing and maximizing too.
        if (wParam == SC_KEYMENU && gAppActive)
            return 1;
        if (InMission())
            return 1;
        break;
    case HCBT_CREATEWND:
        // Window creation is let through during a mode change, even in a mission.
        if (gModeChanging)
            break;
        if (InMission() && reinterpret_cast<HostWindow*>(wParam) != gMainWindow)
            return 1;
        break;
    case HCBT_ACTIVATE:
    case HCBT_SETFOCUS:
        if (InMission() && reinterpret_cast<HostWindow*>(wParam) != gMainWindow)
            return 1;
        break;
    default:
        break;
    }
    return HostCallNextHook(sCbtHook, code, wParam, lParam);
}

LRESULT GetMessageHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (InMission() && code == HC_ACTION) {
        auto* msg = reinterpret_cast<HostMsg*>(lParam);
        if (msg && (msg->message == WM_SYSKEYDOWN || msg->message == WM_ACTIVATEAPP)) {
            // This kind of hook cannot refuse a message, so it is turned into WM_NULL, which the
            // window procedure ignores.
            msg->message = WM_NULL;
            msg->wParam = 0;
            msg->lParam = 0;
        }
    }
    return HostCallNextHook(sGetMessageHook, code, wParam, lParam);
}

