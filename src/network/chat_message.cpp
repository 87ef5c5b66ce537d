#include "network/chat_message.h"

#include <cstdio>
#include <cstring>
#include <deque>
#include <string>

#include "network/chat_input.h"
#include "network/chat_log.h"
#include "network/game_message_handlers.h"
#include "network/net_session.h"
#include "network/wire_type_table.h"
#include "platform/base/run_log.h"
#include "platform/base/trace.h"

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

// The wall clock's time of a chat line in the run log, so that a run can
// tell how long a line took from one machine to another.
void LogChatLine(NetSession* session, const char* way, const char* who, const char* text) {
    if (!RunLogEnabled()) return;
    RunLog("chat\t%llu\t%s\tself=%d\t%s\t%s", static_cast<unsigned long long>(RunLogWallMs()), way,
           int(session->Players().GetLocalPlayerIndex()), who, text);
}

// The receiver, and this machine's lines on their way out. The session
// does not keep reliable messages in order: a lost one goes again after
// those sent behind it. So a player's lines leave for each other player
// one at a time, the next once that player has acknowledged the last, and
// every machine shows them in the order they were typed. Each player has a
// queue of his own: one who answers nothing (killed, or his link cut) holds
// back his own lines, not the others' (a host's lines after a kill reached
// the others only once the dead player was reported gone, 25 s later).
class ChatHandler final : public NetMessageHandler {
public:
    // Lines for one player typed while one is still on its way to him; more
    // are not sent to him.
    static constexpr size_t kMaxWaitingLines = 16;

    ChatHandler() { hookFlags = kHasTick; }

    int Handle(NetSession* session, const uint32_t* from, const uint32_t*, uint32_t, const uint8_t* data,
               size_t length) override {
        ChatMessage m;
        if (!session || !ReadChatMessage(data, length, &m)) return 0;
        const int32_t row = from ? session->Players().FindById(*from) : -1;
        char who[16];
        std::snprintf(who, sizeof who, "from=%d", int(row));
        LogChatLine(session, "got", who, m.text.c_str());
        ChatLog::Push(row, m.kind, m.text.c_str());
        return 1;
    }

    // 1 when the line went out or waits its turn for at least one player.
    int Send(NetSession* session, PlayerMask mask, uint8_t kind, const char* text) {
        uint8_t payload[kChatTextSize + 1];
        if (!WriteChatMessage(kind, text, payload, sizeof payload)) return 0;
        const Line line{kind, std::string(reinterpret_cast<const char*>(payload + 1))};
        const int32_t local = session->Players().GetLocalPlayerIndex();
        PlayerMask now = 0;
        std::string to;
        for (int32_t row = 0; row < kPlayerRows; ++row) {
            const uint32_t level = RowLevel(mask, row);
            if (level == 0 || row == local || session->Players().IdOfRow(row) == 0) continue;
            Recipient& r = RecipientOf(session, row);
            r.level = level;
            if (r.waiting.empty() && Delivered(session, row)) {
                now |= RowLevelMask(row, level);
            } else if (r.waiting.size() < kMaxWaitingLines) {
                r.waiting.push_back(line);
            } else {
                Trace("Chat line for row %d dropped: %zu lines wait for it.\n", int(row), r.waiting.size());
                continue;
            }
            to += (to.empty() ? "to=" : ",") + std::to_string(row);
        }
        if (to.empty()) return 0;
        if (now && !SendNow(session, now, line)) {
            // Not taken now (the session's arena is full): each waits its turn.
            for (int32_t row = 0; row < kPlayerRows; ++row)
                if (RowLevel(now, row)) recipients_[row].waiting.push_front(line);
        }
        LogChatLine(session, "sent", to.c_str(), line.text.c_str());
        return 1;
    }

    void Tick(NetSession* session) override {
        // A line the session could not take now is offered again at the
        // next pump.
        for (int32_t row = 0; row < kPlayerRows; ++row) {
            Recipient& r = RecipientOf(session, row);
            while (!r.waiting.empty() && Delivered(session, row)) {
                if (!SendNow(session, RowLevelMask(row, r.level), r.waiting.front())) break;
                r.waiting.pop_front();
            }
        }
    }

private:
    static constexpr int32_t kPlayerRows = 4;

    struct Line {
        uint8_t kind = 0;
        std::string text;
    };
    struct Recipient {
        DPID player = 0;  // who holds the row: a newcomer starts afresh
        uint32_t level = 3;
        uint32_t unacknowledged = 0;  // the sequence number of the last line sent him
        std::deque<Line> waiting;
    };

    Recipient& RecipientOf(NetSession* session, int32_t row) {
        Recipient& r = recipients_[row];
        const DPID player = session->Players().IdOfRow(row);
        if (r.player != player) {
            r = Recipient();
            r.player = player;
        }
        return r;
    }
    // The line goes to the rows of the mask; each waits for it next.
    bool SendNow(NetSession* session, PlayerMask mask, const Line& line) {
        uint32_t sequence = 0;
        if (!SendChatNow(session, mask, line.kind, line.text.c_str(), &sequence)) return false;
        for (int32_t row = 0; row < kPlayerRows; ++row)
            if (RowLevel(mask, row)) recipients_[row].unacknowledged = sequence;
        return true;
    }
    // The row has acknowledged the last line sent him (or left).
    bool Delivered(NetSession* session, int32_t row) {
        Recipient& r = recipients_[row];
        if (r.unacknowledged && !session->AwaitsAcknowledgement(r.unacknowledged, row)) r.unacknowledged = 0;
        return r.unacknowledged == 0;
    }

    Recipient recipients_[kPlayerRows];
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
