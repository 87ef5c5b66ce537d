// Result codes of the session service. The values are the ones the session
// layer and the connection screens compare against and turn into texts.
#pragma once

#include <cstdint>

#include "host/base/common_results.h"

namespace velmora {

using HRESULT = int32_t;

// Turns 32-bit patterns into the signed HRESULT at compile time. The error patterns below have
// their top bit set, so they come out negative: 0x80004005 becomes -2147467259. A test for less
// than zero therefore catches them all, while widening one to 64 bits extends the sign and no
// longer equals the unsigned pattern.
inline constexpr HRESULT MakeDpError(uint32_t code) { return HRESULT(code); }

inline constexpr HRESULT DP_OK = 0;
// From here to DPERR_INVALIDPARAMS the values are the standard COM ones, such as E_NOTIMPL and
// E_FAIL, so the number alone does not show that the session service raised it.
inline constexpr HRESULT DPERR_UNSUPPORTED = MakeDpError(0x80004001);
inline constexpr HRESULT DPERR_NOINTERFACE = MakeDpError(0x80004002);
inline constexpr HRESULT DPERR_GENERIC = MakeDpError(0x80004005);
inline constexpr HRESULT DPERR_NOAGGREGATION = MakeDpError(0x80040110);
inline constexpr HRESULT DPERR_OUTOFMEMORY = MakeDpError(0x8007000E);
inline constexpr HRESULT DPERR_INVALIDPARAMS = MakeDpError(0x80070057);
// From here on the upper half is 0x8877 and the lower half tells the errors apart: 0x8877000A
// carries 10, 0x88770014 carries 20. A new code needs an unused lower half, or two errors compare
// equal.
inline constexpr HRESULT DPERR_ALREADYINITIALIZED = MakeDpError(0x88770005);
inline constexpr HRESULT DPERR_ACCESSDENIED = MakeDpError(0x8877000A);
inline constexpr HRESULT DPERR_ACTIVEPLAYERS = MakeDpError(0x88770014);
inline constexpr HRESULT DPERR_BUFFERTOOSMALL = MakeDpError(0x8877001E);
inline constexpr HRESULT DPERR_CANTADDPLAYER = MakeDpError(0x88770028);
inline constexpr HRESULT DPERR_CANTCREATEGROUP = MakeDpError(0x88770032);
// CreatePlayer returns this for a full session, a second local player and a refused or unanswered
// request alike, so callers cannot tell these apart.
inline constexpr HRESULT DPERR_CANTCREATEPLAYER = MakeDpError(0x8877003C);
inline constexpr HRESULT DPERR_CANTCREATESESSION = MakeDpError(0x88770046);
inline constexpr HRESULT DPERR_CAPSNOTAVAILABLEYET = MakeDpError(0x88770050);
inline constexpr HRESULT DPERR_EXCEPTION = MakeDpError(0x8877005A);
inline constexpr HRESULT DPERR_INVALIDFLAGS = MakeDpError(0x88770078);
inline constexpr HRESULT DPERR_INVALIDOBJECT = MakeDpError(0x88770082);
// DestroyGroup also returns this, for an id that is unknown or not a group.
inline constexpr HRESULT DPERR_INVALIDPLAYER = MakeDpError(0x88770096);
inline constexpr HRESULT DPERR_NOCAPS = MakeDpError(0x887700A0);
inline constexpr HRESULT DPERR_NOCONNECTION = MakeDpError(0x887700AA);
inline constexpr HRESULT DPERR_NOMESSAGES = MakeDpError(0x887700BE);
inline constexpr HRESULT DPERR_NONAMESERVERFOUND = MakeDpError(0x887700C8);
inline constexpr HRESULT DPERR_NOPLAYERS = MakeDpError(0x887700D2);
inline constexpr HRESULT DPERR_NOSESSIONS = MakeDpError(0x887700DC);
inline constexpr HRESULT DPERR_SENDTOOBIG = MakeDpError(0x887700E6);
inline constexpr HRESULT DPERR_TIMEOUT = MakeDpError(0x887700F0);
inline constexpr HRESULT DPERR_UNAVAILABLE = MakeDpError(0x887700FA);
inline constexpr HRESULT DPERR_BUSY = MakeDpError(0x8877010E);
inline constexpr HRESULT DPERR_USERCANCEL = MakeDpError(0x88770118);
inline constexpr HRESULT DPERR_PLAYERLOST = MakeDpError(0x8877012C);
inline constexpr HRESULT DPERR_SESSIONLOST = MakeDpError(0x88770136);
inline constexpr HRESULT DPERR_BUFFERTOOLARGE = MakeDpError(0x887703E8);
inline constexpr HRESULT DPERR_CANTCREATEPROCESS = MakeDpError(0x887703F2);
inline constexpr HRESULT DPERR_APPNOTSTARTED = MakeDpError(0x887703FC);
inline constexpr HRESULT DPERR_INVALIDINTERFACE = MakeDpError(0x88770406);
inline constexpr HRESULT DPERR_UNKNOWNAPPLICATION = MakeDpError(0x8877041A);
inline constexpr HRESULT DPERR_NOTLOBBIED = MakeDpError(0x8877042E);

}  // namespace velmora
