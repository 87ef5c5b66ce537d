// The base of every message handler and the entries that bind wire bytes to
// handlers.
//
// A received message reaches the handler of its wire byte (bit 7 cleared),
// or, for a system message of the session service, of its 32-bit system
// type. Every call that hands a handler message bytes also hands it their
// length: a handler reads only what arrived and refuses what is too short.
#pragma once

#include <cstddef>
#include <cstdint>

#include "network/message_index.h"

namespace velmora {

class NetSession;

class NetMessageHandler {
public:
    // Which of the optional operations a handler overrides, so that the
    // session calls hooks only when some handler has one.
    enum HookFlag : uint32_t {
        kHasTick = 1u << 0,
        kHasSendHook = 1u << 1,
        kHasReceiveHook = 1u << 2,
    };

    NetMessageHandler() = default;
    NetMessageHandler(const NetMessageHandler&) = delete;
    NetMessageHandler& operator=(const NetMessageHandler&) = delete;

    // Slot 0.
    virtual ~NetMessageHandler() = default;
    // Slot 1: 1 when the message was handled, 0 when it was not (unknown
    // object, wrong type, too short).
    virtual int Handle(NetSession* session, const uint32_t* fromPlayerId, const uint32_t* toPlayerId,
                       uint32_t wireType, const uint8_t* data, size_t length) = 0;
    // Slot 2: once per pump.
    virtual void Tick(NetSession* session) { (void)session; }
    // Slot 3: each outgoing message of the handler's type as it is queued or
    // bundled.
    virtual void OnSend(NetSession* session, uint32_t destination, uint32_t wireType, const uint8_t* data,
                        size_t length) {
        (void)session, (void)destination, (void)wireType, (void)data, (void)length;
    }
    // Slot 4: on the receive thread, each arriving message of the handler's
    // type before it is queued.
    virtual void OnReceive(NetSession* session, const uint32_t* fromPlayerId, const uint32_t* toPlayerId,
                           uint32_t wireType, uint8_t* data, size_t length) {
        (void)session, (void)fromPlayerId, (void)toPlayerId, (void)wireType, (void)data, (void)length;
    }

    uint32_t hookFlags = 0;
    uint32_t word1 = 0;
    uint32_t word2 = 0;
};

using NetHandlerFactory = NetMessageHandler* (*)();

// One binding of a key (a wire byte, or a system message type) to a handler.
struct NetHandlerEntry {
    uint32_t key = 0;
    NetHandlerFactory factory = nullptr;
    NetMessageHandler* object = nullptr;
};

// Orders entries by key, unsigned ascending.
int CompareHandlerEntries(const NetHandlerEntry& a, const NetHandlerEntry& b);

// The game message numbers that have handlers: 8..19, 28..43 and 48..70.
inline constexpr int32_t kGameHandlerCount = 51;
extern const MessageIndex kGameHandlerIndices[kGameHandlerCount];

// The first message number of the family an index belongs to: the numbers
// of one family share one handler object (28..43 with 48..49, 50..53,
// 55..56, 60..61, 62..63, 64..66, 67..68); any other index is its own.
MessageIndex HandlerFamily(MessageIndex index);

}  // namespace velmora
