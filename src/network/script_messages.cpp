/*
 * Sends five-word script messages to other players and gives access to the queue of those
 * received. Outgoing words are packed into a 20-byte little-endian payload under message index 54,
 * and the same index finds the queue in the session's handlers. The fortress announcement is built
 * on top of this as five floats carried bit for bit.
 */
#include "network/script_messages.h"

#include <cstring>

#include "network/game_message_handlers.h"
#include "network/net_session.h"
#include "platform/base/byte_io.h"

namespace velmora {

namespace {
constexpr MessageIndex kScriptMessageIndex = 54;

void Pack(const uint32_t words[5], uint8_t out[20]) {
    for (int i = 0; i < 5; ++i) StoreU32LE(out + 4 * i, words[i]);
}

// Copies the bits, not the value: 1.0f becomes 0x3F800000, where a conversion would give 1.
uint32_t FloatWord(float f) {
    uint32_t w;
    std::memcpy(&w, &f, sizeof w);
    return w;
}
}  // namespace

ScriptMessageQueue* FindScriptMessageHandler(NetGame* game) {
    // The cast is unchecked, so the handler registered for this index must be a
    // ScriptMessageQueue.
    return static_cast<ScriptMessageQueue*>(FindGameHandler(NetGameSession(game), kScriptMessageIndex));
}

void ClearScriptMessages(ScriptMessageQueue* handler) {
    if (handler) handler->Clear();
}

// A null handler reads as an empty queue, here and in the two functions below.
int PeekScriptMessage(ScriptMessageQueue* handler, uint32_t out[5]) { return handler && handler->Peek(out) ? 1 : 0; }

int PopScriptMessage(ScriptMessageQueue* handler, uint32_t out[5]) { return handler && handler->Pop(out) ? 1 : 0; }

int ScriptMessageCount(ScriptMessageQueue* handler) { return handler ? int(handler->Count()) : 0; }

void SendScriptMessage(NetSession* session, uint32_t playerMask, const uint32_t words[5]) {
    if (!session || !words) return;
    PlayerMask mask = 0;
    // Only bits 0 to 3 count: a playerMask of 5 addresses rows 0 and 2.
    for (int32_t row = 0; row < 4; ++row)
        if (playerMask & (1u << row)) mask |= RowLevelMask(row, 2);
    uint8_t p[20];
    Pack(words, p);
    NetSend(session, mask, GetWireType(kScriptMessageIndex), p, sizeof p, true, nullptr);
}

int SendScriptMessageToOthers(NetGame* game, const uint32_t words[5], bool echo) {
    NetSession* session = NetGameSession(game);
    if (!session || !words) return 0;
    uint8_t p[20];
    Pack(words, p);
    const int sent =
        NetSend(session, session->Players().GroupMask(2), GetWireType(kScriptMessageIndex), p, sizeof p, true, nullptr);
    // The echo does not depend on the send's result, and it is not included in the value returned.
    if (echo)
        if (ScriptMessageQueue* own = FindScriptMessageHandler(game)) own->Append(words);
    return sent;
}

int AnnounceFortToScripts(NetGame* game, int32_t ownerSlot, float registrationValue, uint32_t team, bool playersOwn) {
    uint32_t words[5];
    // Slot and team are converted to float first, then stored as bits: slot 2 travels as
    // 0x40000000.
    words[kAnnouncedMark] = FloatWord(kFortAnnouncedMark);
    words[kAnnouncedOwnerSlot] = FloatWord(float(ownerSlot));
    words[kAnnouncedRegistration] = FloatWord(registrationValue);
    words[kAnnouncedTeam] = FloatWord(float(team));
    words[kAnnouncedPlayersOwn] = FloatWord(playersOwn ? 1.0f : 0.0f);
    // Echoed: every machine's scripts see every fortress in the same form,
    // so that a mission script counting them counts alike on all machines.
    return SendScriptMessageToOthers(game, words, true);
}

}  // namespace velmora
