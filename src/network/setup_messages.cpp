#include "network/setup_messages.h"

#include <cstring>

#include "network/game_message_handlers.h"
#include "network/game_message_table.h"
#include "network/net_game_links.h"
#include "network/net_session.h"
#include "platform/base/byte_io.h"
#include "platform/base/trace.h"

namespace velmora {

namespace {

constexpr MessageIndex kChoiceIndex = 55, kBlockIndex = 56, kTextIndex = 57, kFlagIndex = 58;

// One kept payload: its serial, the sender it came from, the serial the
// screen took last, and whether anything arrived.
struct Kept {
    uint32_t serial = 0;
    uint32_t sender = 0;
    uint32_t taken = 0;
    bool present = false;

    // Whether a payload of this serial from this sender replaces the kept
    // one (a new sender starts afresh).
    bool Accept(uint32_t from, uint32_t s) {
        if (from != sender) {
            sender = from;
            serial = taken = 0;
        }
        if (s <= serial) return false;
        serial = s;
        present = true;
        return true;
    }
    // Whether a payload arrived that has not been taken yet.
    bool Fresh() const { return present && taken != serial; }
};

class SetupHandler final : public NetMessageHandler {
public:
    int Handle(NetSession* session, const uint32_t* from, const uint32_t*, uint32_t wireType, const uint8_t* data,
               size_t length) override {
        const uint32_t sender = from ? *from : 0;
        if (WireIndex(wireType) == kChoiceIndex) {
            if (length != 4 + kSetupChoiceSize) return Refused(length);
            if (choiceKept.Accept(sender, LoadU32LE(data))) std::memcpy(choice, data + 4, kSetupChoiceSize);
            return 1;
        }
        if (length != 5 + kSetupBlockSize || data[4] >= kSetupBlockRows) return Refused(length);
        const uint8_t row = data[4];
        // The rows past the players' carry the slots only the host owns:
        // nobody else may speak for them.
        if (row >= kSetupHostSlotRow && !FromHost(session, sender)) return Refused(length);
        if (blockKept[row].Accept(sender, LoadU32LE(data))) std::memcpy(blocks[row], data + 5, kSetupBlockSize);
        return 1;
    }
    static bool FromHost(NetSession* session, uint32_t sender) {
        return session && sender != 0 && sender == session->Players().IdOfRow(0);
    }
    static int Refused(size_t length) {
        Trace("Set-up message of %zu bytes refused.\n", length);
        return 0;
    }
    Kept choiceKept;
    uint8_t choice[kSetupChoiceSize] = {};
    Kept blockKept[kSetupBlockRows];
    uint8_t blocks[kSetupBlockRows][kSetupBlockSize] = {};
    uint32_t sendSerial = 0;
};

class SetupTextHandler final : public NetMessageHandler {
public:
    int Handle(NetSession*, const uint32_t* from, const uint32_t*, uint32_t, const uint8_t* data,
               size_t length) override {
        // serial, row, at least the NUL; the text must end inside the payload.
        if (length < 6 || length - 5 > kSetupTextCapacity || data[4] >= 4 || data[length - 1] != 0)
            return SetupHandler::Refused(length);
        const uint8_t row = data[4];
        if (kept[row].Accept(from ? *from : 0, LoadU32LE(data))) std::memcpy(texts[row], data + 5, length - 5);
        return 1;
    }
    Kept kept[4];
    char texts[4][kSetupTextCapacity] = {};
    uint32_t sendSerial = 0;
};

class SetupFlagHandler final : public NetMessageHandler {
public:
    int Handle(NetSession*, const uint32_t*, const uint32_t*, uint32_t, const uint8_t* data, size_t length) override {
        if (length != 4) return SetupHandler::Refused(length);
        flag = LoadU32LE(data);
        return 1;
    }
    uint32_t flag = 0;
};

SetupHandler* SetupOf(NetGame* game) {
    return static_cast<SetupHandler*>(FindGameHandler(NetGameSession(game), kChoiceIndex));
}
SetupTextHandler* TextOf(NetGame* game) {
    return static_cast<SetupTextHandler*>(FindGameHandler(NetGameSession(game), kTextIndex));
}

// Every set-up message goes reliably: each is sent once, when what it
// carries changed, so one lost on the way would leave the other machines
// with the old state for good (a player's ready box never seen ticked keeps
// the host from starting). The serials keep the newest of those that
// arrive out of order.
int SendToOthers(NetGame* game, MessageIndex index, const uint8_t* p, size_t length) {
    NetSession* session = NetGameSession(game);
    return session ? NetSend(session, session->Players().GroupMask(2), GetWireType(index), p, length, true, nullptr)
                   : 0;
}

}  // namespace

NetMessageHandler* MakeSetupHandler() { return new SetupHandler; }
NetMessageHandler* MakeSetupTextHandler() { return new SetupTextHandler; }
NetMessageHandler* MakeSetupFlagHandler() { return new SetupFlagHandler; }

int SendSetupChoice(NetGame* game, const uint8_t choice[kSetupChoiceSize]) {
    SetupHandler* h = SetupOf(game);
    if (!h || !choice) return 0;
    uint8_t p[4 + kSetupChoiceSize];
    StoreU32LE(p, ++h->sendSerial);
    std::memcpy(p + 4, choice, kSetupChoiceSize);
    return SendToOthers(game, kChoiceIndex, p, sizeof p);
}

int SendSetupBlock(NetGame* game, int32_t row, const uint8_t block[kSetupBlockSize]) {
    SetupHandler* h = SetupOf(game);
    if (!h || !block || row < 0 || row >= kSetupBlockRows) return 0;
    uint8_t p[5 + kSetupBlockSize];
    StoreU32LE(p, ++h->sendSerial);
    p[4] = uint8_t(row);
    std::memcpy(p + 5, block, kSetupBlockSize);
    return SendToOthers(game, kBlockIndex, p, sizeof p);
}

int SendSetupText(NetGame* game, int32_t row, const char* text) {
    SetupTextHandler* h = TextOf(game);
    if (!h || !text || row < 0 || row >= 4) return 0;
    const size_t n = std::strlen(text);
    if (n + 1 > kSetupTextCapacity) return 0;
    uint8_t p[5 + kSetupTextCapacity];
    StoreU32LE(p, ++h->sendSerial);
    p[4] = uint8_t(row);
    std::memcpy(p + 5, text, n + 1);
    return SendToOthers(game, kTextIndex, p, 5 + n + 1);
}

int SendSetupFlag(NetGame* game, int32_t toRow, uint32_t value) {
    NetSession* session = NetGameSession(game);
    if (!session || toRow < 0 || toRow >= 4) return 0;
    uint8_t p[4];
    StoreU32LE(p, value);
    return NetSend(session, RowLevelMask(toRow, 3), GetWireType(kFlagIndex), p, sizeof p, true, nullptr);
}

int TakeSetupChoice(NetGame* game, uint8_t out[kSetupChoiceSize]) {
    SetupHandler* h = SetupOf(game);
    // Only a choice not yet taken: the host's start of the last game, taken
    // by that game's set-up, must not start the next set-up screen.
    if (!h || !out || !h->choiceKept.Fresh()) return 0;
    std::memcpy(out, h->choice, kSetupChoiceSize);
    h->choiceKept.taken = h->choiceKept.serial;
    return 1;
}

int TakeSetupBlock(NetGame* game, int32_t row, uint8_t out[kSetupBlockSize]) {
    SetupHandler* h = SetupOf(game);
    if (!h || !out || row < 0 || row >= kSetupBlockRows || !h->blockKept[row].present) return 0;
    std::memcpy(out, h->blocks[row], kSetupBlockSize);
    h->blockKept[row].taken = h->blockKept[row].serial;
    return 1;
}

int GetSetupText(NetGame* game, int32_t row, char* out, size_t size) {
    SetupTextHandler* h = TextOf(game);
    if (!h || !out || size == 0 || row < 0 || row >= 4 || !h->kept[row].present) return 0;
    std::strncpy(out, h->texts[row], size - 1);
    out[size - 1] = '\0';
    h->kept[row].taken = h->kept[row].serial;
    return 1;
}

uint32_t SetupFlag(NetGame* game) {
    auto* h = static_cast<SetupFlagHandler*>(FindGameHandler(NetGameSession(game), kFlagIndex));
    return h ? h->flag : 0;
}

}  // namespace velmora
