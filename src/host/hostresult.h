// Result codes of the display, input and network services, with the values the game's
// error reporter names. The host returns these where the game tests a service's result.
#pragma once
#include <cstdint>

using HostResult = int32_t;

// The values here have the top bit set, so going through uint32_t to int32_t makes them negative:
// 0x80004005 becomes -2147467259. Failures can therefore be told from successes by sign alone.
constexpr HostResult HR(uint32_t v) { return HostResult(v); }
// Display codes are a small decimal number added to a fixed base: 450 is 0x1C2, so
// DDERR_SURFACELOST is 0x887601C2. The number has to stay below 0x10000, because
// DisplayError(0x10000) would equal SessionError(0).
constexpr HostResult DisplayError(uint32_t code) { return HR(0x88760000u + code); }
// Same scheme with the next base up, which keeps equal numbers apart: 130 gives 0x88760082 for
// DDERR_INVALIDOBJECT and 0x88770082 for DPERR_INVALIDOBJECT.
constexpr HostResult SessionError(uint32_t code) { return HR(0x88770000u + code); }

// The only success value that is zero. A test for equality with it rejects HOST_S_FALSE as well,
// while a test for "not negative" accepts both.
constexpr HostResult HOST_S_OK = 0;
constexpr HostResult HOST_S_FALSE = 1;   // success, nothing changed (a device already acquired)
constexpr HostResult HOST_E_NOTIMPL = HR(0x80004001u);
constexpr HostResult HOST_E_NOINTERFACE = HR(0x80004002u);
constexpr HostResult HOST_E_FAIL = HR(0x80004005u);
// Values starting 0x8007 carry a system error number in their low 16 bits: the 5 here is the same
// number as HOST_ERROR_ACCESS_DENIED in hostsys.h, which is used there without the upper half.
constexpr HostResult HOST_E_ACCESSDENIED = HR(0x80070005u);
constexpr HostResult HOST_E_HANDLE = HR(0x80070006u);
constexpr HostResult HOST_E_NOTACQUIRED = HR(0x8007000Cu);
constexpr HostResult HOST_E_OUTOFMEMORY = HR(0x8007000Eu);
constexpr HostResult HOST_E_NOTREADY = HR(0x80070015u);
constexpr HostResult HOST_E_READFAULT = HR(0x8007001Eu);
// The low half is 0x57, or 87. DPERR_INVALIDPARAMS below is this same value, so a switch can't
// have a case for both.
constexpr HostResult HOST_E_INVALIDARG = HR(0x80070057u);
constexpr HostResult HOST_E_OLDVERSION = HR(0x8007047Eu);
// Equal to HOST_S_FALSE and positive, so a sign test takes it for success. The number alone can't
// tell the two apart; the caller has to know which call returned it.
constexpr HostResult HOST_INPUT_BUFFEROVERFLOW = 1;

// Display service codes.
constexpr HostResult DDERR_INCOMPATIBLEPRIMARY = DisplayError(95);
constexpr HostResult DDERR_INVALIDCAPS = DisplayError(100);
constexpr HostResult DDERR_INVALIDCLIPLIST = DisplayError(110);
constexpr HostResult DDERR_INVALIDOBJECT = DisplayError(130);
constexpr HostResult DDERR_INVALIDPIXELFORMAT = DisplayError(145);
constexpr HostResult DDERR_INVALIDRECT = DisplayError(150);
constexpr HostResult DDERR_NOALPHAHW = DisplayError(180);
constexpr HostResult DDERR_NOCLIPLIST = DisplayError(205);
constexpr HostResult DDERR_NOCOOPERATIVELEVELSET = DisplayError(212);
constexpr HostResult DDERR_NOEXCLUSIVEMODE = DisplayError(225);
constexpr HostResult DDERR_NOFLIPHW = DisplayError(230);
constexpr HostResult DDERR_NOMIRRORHW = DisplayError(250);
constexpr HostResult DDERR_NORASTEROPHW = DisplayError(280);
constexpr HostResult DDERR_NOROTATIONHW = DisplayError(290);
constexpr HostResult DDERR_NOSTRETCHHW = DisplayError(310);
constexpr HostResult DDERR_NOZBUFFERHW = DisplayError(340);
constexpr HostResult DDERR_OUTOFVIDEOMEMORY = DisplayError(380);
constexpr HostResult DDERR_SURFACEBUSY = DisplayError(430);
constexpr HostResult DDERR_SURFACELOST = DisplayError(450);
constexpr HostResult DDERR_WASSTILLDRAWING = DisplayError(540);
constexpr HostResult DDERR_NODIRECTDRAWHW = DisplayError(563);
constexpr HostResult DDERR_PRIMARYSURFACEALREADYEXISTS = DisplayError(564);
constexpr HostResult DDERR_NOEMULATION = DisplayError(565);
constexpr HostResult DDERR_NOBLTHW = DisplayError(575);
constexpr HostResult DDERR_NODDROPSHW = DisplayError(576);
constexpr HostResult DDERR_UNSUPPORTEDMODE = DisplayError(590);
constexpr HostResult DDERR_NOMIPMAPHW = DisplayError(591);

// Session (network) service codes.
constexpr HostResult DP_OK = HOST_S_OK;
// An alias of the general code rather than a SessionError value, so a check for the 0x8877 range
// doesn't recognise it as a session code.
constexpr HostResult DPERR_INVALIDPARAMS = HOST_E_INVALIDARG;
constexpr HostResult DPERR_ALREADYINITIALIZED = SessionError(5);
// Not the same value as HOST_E_ACCESSDENIED: this one is 0x8877000A, the other 0x80070005. Code
// that handles refusals from both sources must test for both.
constexpr HostResult DPERR_ACCESSDENIED = SessionError(10);
constexpr HostResult DPERR_ACTIVEPLAYERS = SessionError(20);
constexpr HostResult DPERR_BUFFERTOOSMALL = SessionError(30);
constexpr HostResult DPERR_CANTADDPLAYER = SessionError(40);
constexpr HostResult DPERR_CANTCREATEGROUP = SessionError(50);
constexpr HostResult DPERR_CANTCREATEPLAYER = SessionError(60);
constexpr HostResult DPERR_CANTCREATESESSION = SessionError(70);
constexpr HostResult DPERR_CAPSNOTAVAILABLEYET = SessionError(80);
constexpr HostResult DPERR_EXCEPTION = SessionError(90);
constexpr HostResult DPERR_INVALIDFLAGS = SessionError(120);
constexpr HostResult DPERR_INVALIDOBJECT = SessionError(130);
constexpr HostResult DPERR_INVALIDPLAYER = SessionError(150);
constexpr HostResult DPERR_NOCAPS = SessionError(160);
constexpr HostResult DPERR_NOCONNECTION = SessionError(170);
constexpr HostResult DPERR_NOMESSAGES = SessionError(190);
constexpr HostResult DPERR_NONAMESERVERFOUND = SessionError(200);
constexpr HostResult DPERR_NOPLAYERS = SessionError(210);
constexpr HostResult DPERR_NOSESSIONS = SessionError(220);
constexpr HostResult DPERR_SENDTOOBIG = SessionError(230);
constexpr HostResult DPERR_TIMEOUT = SessionError(240);
constexpr HostResult DPERR_UNAVAILABLE = SessionError(250);
constexpr HostResult DPERR_BUSY = SessionError(270);
constexpr HostResult DPERR_USERCANCEL = SessionError(280);
constexpr HostResult DPERR_PLAYERLOST = SessionError(300);
constexpr HostResult DPERR_SESSIONLOST = SessionError(310);
// The numbers are decimal although the base is hexadecimal: 1000 is 0x3E8, which makes this
// 0x887703E8.
constexpr HostResult DPERR_BUFFERTOOLARGE = SessionError(1000);
constexpr HostResult DPERR_CANTCREATEPROCESS = SessionError(1010);
constexpr HostResult DPERR_APPNOTSTARTED = SessionError(1020);
constexpr HostResult DPERR_INVALIDINTERFACE = SessionError(1030);
constexpr HostResult DPERR_UNKNOWNAPPLICATION = SessionError(1050);
constexpr HostResult DPERR_NOTLOBBIED = SessionError(1070);
