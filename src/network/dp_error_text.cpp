/*
 * Turns a DirectPlay result code into an English sentence by searching a fixed table of code and
 * text pairs from the top. It keeps no state, and a code the table does not hold gets a general
 * text instead of a failure, so a caller can print the result without a check for null.
 */
#include "network/dp_error_text.h"

#include "host/net/direct_play_result.h"

namespace velmora {

// The returned pointer is to a string literal: it stays valid for the whole run, must not be
// freed, and is not overwritten by a later call. A caller may therefore keep it or hold several at
// once.
const char* DPErrorText(int32_t code) {
    struct Entry {
        int32_t code;
        const char* text;
    };
    // The table is built at compile time, so each code must be a constant that fits int32_t; one
    // that does not is a compile error here, not a wrong match later. The order of the entries
    // matters only if two constants share a value: the upper one then supplies the text.
    // DPERR_USERCANCEL has an empty text on purpose of the lookup: it is found, and so yields an
    // empty string and not the general text below.
    static constexpr Entry kTexts[] = {
        {DPERR_UNSUPPORTED, "The function is not available in this implementation."},
        {DPERR_NOINTERFACE, "The interface is not supported."},
        {DPERR_GENERIC, "An undefined error condition occurred."},
        {DPERR_NOAGGREGATION,
         "A non-NULL value was passed for the pUnkOuter parameter in DirectPlayCreate, DirectPlayLobbyCreate, or "
         "IDirectPlayLobby::Connect."},
        {DPERR_OUTOFMEMORY, "There is insufficient memory to perform the requested operation."},
        {DPERR_INVALIDPARAMS, "One or more of the parameters passed to the function are invalid."},
        {DPERR_ALREADYINITIALIZED, "This object is already initialized."},
        {DPERR_ACCESSDENIED, "The session is full or an incorrect password was supplied."},
        {DPERR_ACTIVEPLAYERS,
         "The requested operation cannot be performed because there are existing active players."},
        {DPERR_BUFFERTOOSMALL, "The supplied buffer is not large enough to contain the requested data."},
        {DPERR_CANTADDPLAYER, "The player cannot be added to the session."},
        {DPERR_CANTCREATEGROUP, "A new group cannot be created."},
        {DPERR_CANTCREATEPLAYER, "A new player cannot be created."},
        {DPERR_CANTCREATESESSION, "A new session cannot be created."},
        {DPERR_CAPSNOTAVAILABLEYET,
         "The capabilities of the DirectPlay object have not been determined yet. This error will occur if the "
         "DirectPlay object is implemented on a connectivity solution that requires polling to determine "
         "available bandwidth and latency."},
        {DPERR_EXCEPTION, "An exception occurred when processing the request."},
        {DPERR_INVALIDFLAGS, "The flags passed to this function are invalid."},
        {DPERR_INVALIDOBJECT, "The DirectPlay object pointer is invalid."},
        {DPERR_INVALIDPLAYER, "The player ID is not recognized as a valid player ID for this game session."},
        {DPERR_NOCAPS, "The communication link that DirectPlay is attempting to use is not capable of this function."},
        {DPERR_NOCONNECTION, "No communication link was established."},
        {DPERR_NOMESSAGES, "There are no messages to be received."},
        {DPERR_NONAMESERVERFOUND,
         "No name server (host) could be found or created. A host must exist to create a player."},
        {DPERR_NOPLAYERS, "There are no active players in the session."},
        {DPERR_NOSESSIONS, "There are no existing sessions for this game."},
        {DPERR_SENDTOOBIG, "The message buffer passed to the IDirectPlay2::Send method is larger than allowed."},
        {DPERR_TIMEOUT, "The operation could not be completed in the specified time."},
        {DPERR_UNAVAILABLE, "The requested function is not available at this time."},
        {DPERR_BUSY, "The DirectPlay message queue is full."},
        {DPERR_USERCANCEL, ""},
        {DPERR_PLAYERLOST, "A player has lost the connection to the session."},
        {DPERR_SESSIONLOST, "The connection to the session has been lost."},
        {DPERR_BUFFERTOOLARGE, "The data buffer is too large to store."},
        {DPERR_CANTCREATEPROCESS, "Cannot start the application."},
        {DPERR_APPNOTSTARTED, "The application has not been started yet."},
        {DPERR_INVALIDINTERFACE, "The interface parameter is invalid."},
        {DPERR_UNKNOWNAPPLICATION, "An unknown application was specified."},
        {DPERR_NOTLOBBIED,
         "Returned by the IDirectPlayLobby::Connect method if the application was not started by using the "
         "IDirectPlayLobby::RunApplication method."},
    };
    // A plain linear search needs no sorted table, so a new entry can go anywhere in it.
    for (const Entry& e : kTexts)
        if (e.code == code) return e.text;
    // Reached by a code without an entry, which includes the success code DP_OK, so test for
    // success before asking for a text.
    return "Unknown error";
}

}  // namespace velmora
