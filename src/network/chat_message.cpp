#include "network/chat_message.h"

#include <cstring>

#include "network/chat_input.h"
#include "network/chat_log.h"
#include "network/net_session.h"
#include "network/wire_type_table.h"

namespace velmora {

size_t WriteChatMessage(uint8_t kind, const char* text, uint8_t* out, size_t size) {
    if (!text) text = "";
    const size_t n = strnlen(text, kChatTextSize - 1);
    if (!out || size < n + 2) return 0;
    out[0] = kind;
    std::memcpy(out + 1, text, n);
    out[n + 1] = 0;
    return n + 2;
}

bool ReadChatMessage(const uint8_t* data, size_t length, ChatMessage* out) {
    if (!data || length < 2 || length > kChatTextSize + 1) return false;
    // The text ends at the payload's last byte and nowhere before it.
    const char* text = reinterpret_cast<const char*>(data + 1);
    if (data[length - 1] != 0 || strnlen(text, length - 1) != length - 2) return false;
    if (out) {
        out->kind = data[0];
        out->text.assign(text, length - 2);
    }
    return true;
}

int SendChatMessage(NetSession* session, PlayerMask mask, uint8_t kind, const char* text) {
    if (!session || !mask) return 0;
    uint8_t payload[kChatTextSize + 1];
    const size_t n = WriteChatMessage(kind, text, payload, sizeof payload);
    if (!n) return 0;
    return NetSend(session, mask, GetWireType(kChatIndex), payload, n, true, nullptr);
}

namespace {

class ChatHandler final : public NetMessageHandler {
public:
    int Handle(NetSession* session, const uint32_t* from, const uint32_t*, uint32_t, const uint8_t* data,
               size_t length) override {
        ChatMessage m;
        if (!session || !ReadChatMessage(data, length, &m)) return 0;
        const int32_t row = from ? session->Players().FindById(*from) : -1;
        ChatLog::Push(row, m.kind, m.text.c_str());
        return 1;
    }
};

}  // namespace

NetMessageHandler* MakeChatHandler() { return new ChatHandler; }

}  // namespace velmora
