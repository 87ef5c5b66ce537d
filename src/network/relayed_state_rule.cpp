#include "network/relayed_state_rule.h"

#include <algorithm>

#include "host/net/relayed_states.h"
#include "network/message_index.h"
#include "network/superseding_state.h"
#include "network/wire_framing.h"
#include "network/wire_type_table.h"
#include "platform/base/byte_io.h"

namespace velmora {

namespace {

// A datagram's messages (pointers into it), and whether it is a bundle.
struct RelayedMessages {
    bool bundle = false;
    std::vector<BundleEntry> messages;
};

bool ReadRelayed(const std::vector<uint8_t>& datagram, RelayedMessages* out) {
    if (datagram.empty()) return false;
    if (datagram[0] == GetWireType(kBundleIndex)) {
        out->bundle = true;
        return ReadBundle(datagram.data(), datagram.size(), &out->messages);
    }
    if (!ReadWireMessage(datagram.data(), datagram.size(), nullptr)) return false;
    out->bundle = false;
    out->messages.assign(1, BundleEntry{datagram.data(), datagram.size()});
    return true;
}

// The datagram of these messages: a bundle, or the one message alone.
std::vector<uint8_t> WriteRelayed(bool bundle, const std::vector<BundleEntry>& messages) {
    std::vector<uint8_t> out;
    if (!bundle) {
        if (!messages.empty()) out.assign(messages[0].message, messages[0].message + messages[0].length);
        return out;
    }
    if (messages.empty()) return out;
    out.push_back(GetWireType(kBundleIndex));
    out.push_back(0);
    out.push_back(0);
    StoreI16LE(out.data() + 1, int16_t(messages.size()));
    for (const BundleEntry& m : messages) {
        const size_t entry = m.length + kBundleEntryHeader;
        out.push_back(uint8_t(entry));
        out.push_back(uint8_t(entry >> 8));
        out.insert(out.end(), m.message, m.message + m.length);
    }
    return out;
}

struct WaitingState {
    bool state = false;
    uint64_t key = 0;
    uint32_t time = 0;
};

}  // namespace

namespace {

// The sequence number of a sequenced message; false for another.
bool SequenceOf(const BundleEntry& m, uint32_t* sequence) {
    WireMessageView view;
    if (!ReadWireMessage(m.message, m.length, &view) || !view.sequenced) return false;
    *sequence = view.sequence;
    return true;
}

// Moves states of `newer` into `older`: each that `older` holds an older
// state of takes its place; with `gather`, each that goes first
// (StateGoesFirst) and that `older` holds none of is added to it (a single
// message then becomes a bundle of two). `older` grows to at most `limit`.
// A sequenced message `older` holds already (its sender sent it again,
// its acknowledgement not yet back) leaves `newer`: the copy waiting goes
// first. Each such repeat of a joiner's reliable messages to a slow
// player took his link's room again while the first still waited.
bool MoveStates(std::vector<uint8_t>* older, std::vector<uint8_t>* newer, size_t limit, bool gather) {
    if (!older || !newer) return false;
    RelayedMessages waiting, arriving;
    if (!ReadRelayed(*older, &waiting) || !ReadRelayed(*newer, &arriving)) return false;
    std::vector<WaitingState> states(waiting.messages.size());
    std::vector<uint32_t> sequences;
    bool anyState = false;
    for (size_t i = 0; i < waiting.messages.size(); ++i) {
        WaitingState& s = states[i];
        s.state = ReadSupersedingState(waiting.messages[i].message, waiting.messages[i].length, &s.key, &s.time);
        anyState |= s.state;
        uint32_t sequence = 0;
        if (SequenceOf(waiting.messages[i], &sequence)) sequences.push_back(sequence);
    }
    if (!anyState && sequences.empty() && !gather) return false;

    std::vector<BundleEntry> kept;
    size_t size = older->size();
    bool moved = false, grewToBundle = false;
    for (const BundleEntry& m : arriving.messages) {
        uint64_t key = 0;
        uint32_t time = 0;
        uint32_t sequence = 0;
        bool gone = false, held = false;
        if (SequenceOf(m, &sequence) && std::find(sequences.begin(), sequences.end(), sequence) != sequences.end()) {
            gone = true;
        } else if (ReadSupersedingState(m.message, m.length, &key, &time)) {
            for (size_t i = 0; i < states.size(); ++i) {
                if (!states[i].state || states[i].key != key) continue;
                held = true;
                // A state older than the one waiting is of no use to anyone.
                if (int32_t(time - states[i].time) < 0) {
                    gone = true;
                    break;
                }
                const size_t grown = size - waiting.messages[i].length + m.length;
                if (grown > limit) break;
                size = grown;
                waiting.messages[i] = m;
                states[i].time = time;
                gone = true;
                break;
            }
            if (!held && gather && StateGoesFirst(key)) {
                // A single message becomes a bundle: its header, and an
                // entry's for each message.
                const size_t bundling = waiting.bundle || grewToBundle ? 0 : kBundleHeader + kBundleEntryHeader;
                const size_t grown = size + bundling + kBundleEntryHeader + m.length;
                if (grown <= limit) {
                    size = grown;
                    grewToBundle |= !waiting.bundle;
                    waiting.messages.push_back(m);
                    states.push_back(WaitingState{true, key, time});
                    gone = true;
                }
            }
        }
        if (gone) moved = true;
        else kept.push_back(m);
    }
    if (!moved) return false;
    // Both are written before either is replaced: the messages point into
    // both.
    std::vector<uint8_t> olderNow = WriteRelayed(waiting.bundle || grewToBundle, waiting.messages);
    std::vector<uint8_t> newerNow = WriteRelayed(arriving.bundle, kept);
    *older = std::move(olderNow);
    *newer = std::move(newerNow);
    return true;
}

}  // namespace

bool SupersedeRelayedStates(std::vector<uint8_t>* older, std::vector<uint8_t>* newer, size_t limit) {
    return MoveStates(older, newer, limit, false);
}

bool GatherRelayedStates(std::vector<uint8_t>* older, std::vector<uint8_t>* newer, size_t limit) {
    return MoveStates(older, newer, limit, true);
}

void InstallRelayedStateRule() { TheRelayedStates() = {&SupersedeRelayedStates, &GatherRelayedStates}; }

}  // namespace velmora
