#include "network/chat_message.h"

#include <cstring>
#include <deque>

#include "network/chat_input.h"
#include "network/chat_log.h"
#include "network/game_message_handlers.h"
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

namespace {

int SendChatNow(NetSession* session, PlayerMask mask, uint8_t kind, const char* text, uint32_t* sequence) {
    uint8_t payload[kChatTextSize + 1];
    const size_t n = WriteChatMessage(kind, text, payload, sizeof payload);
    if (!n) return 0;
    return NetSend(session, mask, GetWireType(kChatIndex), payload, n, true, sequence);
}

// The receiver, and this machine's lines on their way out. The session
// does not keep reliable messages in order: a lost one goes again after
// those sent behind it. So a player's lines leave one at a time, the next
// once every player the last went to has acknowledged it, and every
// machine shows them in the order they were typed.
class ChatHandler final : public NetMessageHandler {
public:
    // Lines typed while one is still on its way; more are refused.
    static constexpr size_t kMaxWaitingLines = 16;

    ChatHandler() { hookFlags = kHasTick; }

    int Handle(NetSession* session, const uint32_t* from, const uint32_t*, uint32_t, const uint8_t* data,
               size_t length) override {
        ChatMessage m;
        if (!session || !ReadChatMessage(data, length, &m)) return 0;
        const int32_t row = from ? session->Players().FindById(*from) : -1;
        ChatLog::Push(row, m.kind, m.text.c_str());
        return 1;
    }

    // 1 when the line went out or waits its turn.
    int Send(NetSession* session, PlayerMask mask, uint8_t kind, const char* text) {
        if (waiting_.empty() && LastLineDelivered(session)) return SendNow(session, mask, kind, text);
        if (waiting_.size() >= kMaxWaitingLines) return 0;
        uint8_t payload[kChatTextSize + 1];
        if (!WriteChatMessage(kind, text, payload, sizeof payload)) return 0;
        waiting_.push_back(Line{mask, kind, std::string(reinterpret_cast<const char*>(payload + 1))});
        return 1;
    }

    void Tick(NetSession* session) override {
        // A line the session could not take now is offered again at the
        // next pump.
        while (!waiting_.empty() && LastLineDelivered(session)) {
            const Line& line = waiting_.front();
            if (!SendNow(session, line.mask, line.kind, line.text.c_str())) return;
            waiting_.pop_front();
        }
    }

private:
    struct Line {
        PlayerMask mask = 0;
        uint8_t kind = 0;
        std::string text;
    };

    int SendNow(NetSession* session, PlayerMask mask, uint8_t kind, const char* text) {
        uint32_t sequence = 0;
        const int sent = SendChatNow(session, mask, kind, text, &sequence);
        if (sent) unacknowledged_ = sequence;
        return sent;
    }
    // Every copy of the last line sent was acknowledged (or dropped with a
    // player who left).
    bool LastLineDelivered(NetSession* session) {
        if (unacknowledged_ && session->CountResends(unacknowledged_) == 0) unacknowledged_ = 0;
        return unacknowledged_ == 0;
    }

    std::deque<Line> waiting_;
    uint32_t unacknowledged_ = 0;  // the sequence number of the last line sent
};

}  // namespace

int SendChatMessage(NetSession* session, PlayerMask mask, uint8_t kind, const char* text) {
    if (!session || !mask) return 0;
    // A session without the game's handlers sends the line as it is.
    if (auto* handler = dynamic_cast<ChatHandler*>(FindGameHandler(session, kChatIndex)))
        return handler->Send(session, mask, kind, text);
    return SendChatNow(session, mask, kind, text, nullptr);
}

NetMessageHandler* MakeChatHandler() { return new ChatHandler; }

}  // namespace velmora
