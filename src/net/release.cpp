/*
 * Gives up a network session object in one synchronous pass, from destroying the local player to
 * releasing the object. The caller passes the object in and clears the global pointer itself
 * afterwards.
 */
#include "net/release.h"

#include "host/hostnet.h"
#include "net/session.h"
#include "net/tickmsg.h"
#include "platform/debuglog.h"

int32_t gReleasePending = 0;
int32_t gReleaseRunning = 0;

void ReleaseDirectPlay()
{
    if (!gReleasePending)
        return;
    // Cleared before the null test, so a request made without a session object is used up here.
    gReleasePending = 0;
    if (!gDirectPlay)
        return;
    StartReleaseThread(gSessionOpen, gDirectPlay);
    gSessionOpen = 0;
    gDirectPlay = nullptr;
}

void StartReleaseThread(int32_t closeSession, HostNetSession* session)
{
    if (!session)
        return;
    ShowNetWait("Releasing DirectPlay");
    gReleaseRunning = 1;
    if (gLocalDpid != -1) {
        session->DestroyPlayer(HostNetId(gLocalDpid));
        gLocalDpid = -1;
    }
    if (closeSession)
        session->Close();
    // The counts live in the session object, so they are read before Release.
    for (int reason = 0; reason < kNetDropReasons; ++reason)
        if (uint32_t n = session->DropCount(reason))
            DebugLog("network: %u datagrams dropped (%s)\n", n, HostNetDropName(reason));
    LogMessageDrops();
    session->Release();
    gReleaseRunning = 0;
}

int CheckDirectPlayReady()
{
    if (!gReleaseRunning)
        return 1;
    MultiMessage("Direct Play Not Ready");
    return 0;
}
