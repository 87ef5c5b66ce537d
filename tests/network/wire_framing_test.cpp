/*
 * Checks the wire format from both sides: message records, acks and bundles made by the production
 * code are compared byte for byte with those of the test builders, and the readers are then run
 * over the builders' output. The first two tests cover the lifetime of a record in its arena and
 * the collecting of acks up to a limit. The last two feed the readers, first with well-formed
 * bytes and then with damaged ones. A refused bundle must leave no entries behind, even if its
 * first entries were sound.
 */
#include <gtest/gtest.h>

#include "network/net_message_record.h"
#include "network/pending_acks.h"
#include "network/wire_framing.h"
#include "network/wire_type_table.h"
#include "support/net_message_writer.h"

namespace velmora {
namespace {

using testing::Bytes;
using testing::NetBundleItem;

TEST(WireFramingTest, RecordAndMessageSizes) {
    RecordArena arena;
    const uint8_t payload[4] = {1, 2, 3, 4};
    // A reliable message has one type byte, four bytes of sequence number and the payload: 1 + 4 +
    // 4 = 9. The record takes four bytes more than its message, hence 13. Without the sequence
    // number the same payload gives 1 + 4 = 5.
    NetMessageRecord reliable = NetMessageRecord::Build(arena, 0x22, true, 0x10000005, payload, 4);
    ASSERT_TRUE(reliable);
    EXPECT_EQ(reliable.Length(), 9);
    EXPECT_EQ(reliable.RecordSize(), 13u);
    // Build does not count its caller as a holder. A record that nobody has added a reference to
    // is returned with Free, as plain is below, and not with Release.
    EXPECT_EQ(reliable.RefCount(), 0);
    const Bytes expected = testing::NetSequencedMessage(0x22, 0x10000005, {1, 2, 3, 4});
    EXPECT_EQ(Bytes(reliable.Message(), reliable.Message() + 9), expected);
    NetMessageRecord plain = NetMessageRecord::Build(arena, 0x22, false, 0, payload, 4);
    EXPECT_EQ(plain.Length(), 5);

    // Two holders: the first release keeps it, the second returns it.
    reliable.AddRef();
    reliable.AddRef();
    const uint32_t used = arena.UsedBlockCount();
    reliable.Release(arena);
    EXPECT_EQ(arena.UsedBlockCount(), used);
    reliable.Release(arena);
    EXPECT_EQ(arena.UsedBlockCount(), used - 1);
    plain.Free(arena);
    // Both records are back, one by its last Release and one by Free, so the whole arena must be
    // free again.
    EXPECT_EQ(arena.FreeBytes(), arena.Size());
}

TEST(WireFramingTest, AcksOfOneAndTwoAndTheLimit) {
    PendingAcks acks(AcksPerMessage(1024));
    uint8_t ack[kAckSize];
    size_t length = 0;
    ASSERT_TRUE(acks.Add(2, 0x20000001));
    // A single waiting number goes out in the plain ack form. From two numbers on it is the
    // multi-ack form, with three bytes of header and four for each number: 3 + 2 * 4 = 11.
    const uint8_t* m = acks.Message(2, ack, &length);
    EXPECT_EQ(Bytes(m, m + length), testing::NetAck(0x20000001));
    ASSERT_TRUE(acks.Add(2, 0x20000002));
    m = acks.Message(2, ack, &length);
    EXPECT_EQ(length, 11u);
    EXPECT_EQ(Bytes(m, m + length), testing::NetMultiAck({0x20000001, 0x20000002}));
    EXPECT_EQ(m, acks.Buffer(2));  // sent from the buffer itself
    EXPECT_TRUE(acks.Contains(2, 0x20000002));
    EXPECT_FALSE(acks.Contains(1, 0x20000002));
    acks.Clear(2);
    EXPECT_EQ(acks.Message(2, ack, &length), nullptr);

    EXPECT_EQ(AcksPerMessage(1024), 16);
    // The limit is what fits after the three header bytes, (40 - 3) / 4 = 9, but no more than 16:
    // 1024 bytes would hold 255. A size too small for the header gives 0 and not a negative count.
    EXPECT_EQ(AcksPerMessage(40), 9);
    EXPECT_EQ(AcksPerMessage(2), 0);
    PendingAcks small(AcksPerMessage(40));
    for (uint32_t i = 0; i < 9; ++i) EXPECT_TRUE(small.Add(0, i));
    EXPECT_FALSE(small.Add(0, 9));
    // Nothing is waiting under index 4, so this refusal comes from the index and not from the
    // limit.
    EXPECT_FALSE(small.Add(4, 1));
}

TEST(WireFramingTest, ReadsWhatTheWritersWrite) {
    const Bytes one = testing::NetMessage(0x22, {7, 7});
    const Bytes two = testing::NetSequencedMessage(0x22, 0x30000009, {8});
    const Bytes bundle = testing::NetBundle({{one}, {two}});
    std::vector<BundleEntry> entries;
    ASSERT_TRUE(ReadBundle(bundle.data(), bundle.size(), &entries));
    ASSERT_EQ(entries.size(), 2u);
    WireMessageView v;
    ASSERT_TRUE(ReadWireMessage(entries[1].message, entries[1].length, &v));
    EXPECT_TRUE(v.sequenced);
    EXPECT_EQ(v.sequence, 0x30000009u);
    EXPECT_EQ(WireTypeTable::Shared().IndexOf(v.wireType), WireTypeTable::Shared().IndexOf(0x22));
    ASSERT_EQ(v.payloadLength, 1u);
    EXPECT_EQ(v.payload[0], 8);

    // The production writer gives the same bytes.
    uint8_t buffer[64];
    BundleWriter w;
    ASSERT_TRUE(w.Begin(buffer, sizeof buffer));
    ASSERT_TRUE(w.Append(one.data(), one.size()));
    ASSERT_TRUE(w.Append(two.data(), two.size()));
    EXPECT_EQ(Bytes(buffer, buffer + w.Used()), bundle);
    // A full buffer refuses an entry that needs more than what is free.
    ASSERT_TRUE(w.Begin(buffer, 3 + 2 + 3));
    EXPECT_FALSE(w.Append(one.data(), one.size() + 1));
    EXPECT_TRUE(w.Append(one.data(), one.size()));

    std::vector<uint32_t> seqs;
    const Bytes multi = testing::NetMultiAck({5, 6, 7});
    ASSERT_TRUE(ReadMultiAck(multi.data(), multi.size(), &seqs));
    EXPECT_EQ(seqs, (std::vector<uint32_t>{5, 6, 7}));
    uint32_t seq = 0;
    const Bytes ack = testing::NetAck(0x1234);
    ASSERT_TRUE(ReadAck(ack.data(), ack.size(), &seq));
    EXPECT_EQ(seq, 0x1234u);
}

TEST(WireFramingTest, MalformedInputIsRefusedWhole) {
    const Bytes good = testing::NetMessage(0x22, {1});
    // A sequenced message without payload is valid and is the shortest there is, five bytes. The
    // loop further down cuts it to 0 to 4 bytes, and each of those prefixes must be refused.
    const Bytes seq = testing::NetSequencedMessage(0x22, 9, {});
    const Bytes nested = testing::NetBundle({{good}});
    struct Case {
        const char* name;
        Bytes bundle;
    };
    // Only the last byte is missing, so the first entry is still whole. It must not be handed out
    // either.
    Bytes truncated = testing::NetBundle({{good}, {good}});
    truncated.pop_back();
    const Case cases[] = {
        {"negative count", testing::NetBundle({{good}}, -1)},
        {"count beyond the bytes", testing::NetBundle({{good}}, 2)},
        {"huge count", testing::NetBundle({{good}}, 0x7FFF)},
        {"entry length under 3", testing::NetBundle({{good, 2}})},
        {"entry length 0", testing::NetBundle({{good, 0}, {good}})},
        {"sequenced entry under 7", testing::NetBundle({{Bytes{0xA2, 1, 2}}})},
        {"entry running past the end", testing::NetBundle({{good, 40}})},
        {"last entry truncated", truncated},
        {"bundle inside a bundle", testing::NetBundle({{nested}})},
        {"header only two bytes", Bytes{testing::kNetBundleType, 1}},
        {"not a bundle", Bytes{0x22, 0, 0}},
    };
    for (const Case& c : cases) {
        // The list starts with a stale entry, so the check for an empty list shows that a refusal
        // clears it and does not merely add nothing.
        std::vector<BundleEntry> entries{{nullptr, 1}};
        EXPECT_FALSE(ReadBundle(c.bundle.data(), c.bundle.size(), &entries)) << c.name;
        EXPECT_TRUE(entries.empty()) << c.name;
    }
    std::vector<BundleEntry> entries;
    // A count of zero is a valid bundle and not an error.
    const Bytes empty = testing::NetBundle({});
    EXPECT_TRUE(ReadBundle(empty.data(), empty.size(), &entries));
    EXPECT_TRUE(entries.empty());
    const Bytes withSequenced = testing::NetBundle({{seq}});
    EXPECT_TRUE(ReadBundle(withSequenced.data(), withSequenced.size(), &entries));

    WireMessageView v;
    for (size_t n = 0; n < 5; ++n) {
        const Bytes shortSequenced(seq.begin(), seq.begin() + long(n));
        EXPECT_FALSE(ReadWireMessage(shortSequenced.data(), shortSequenced.size(), &v)) << n;
    }
    EXPECT_TRUE(ReadWireMessage(seq.data(), seq.size(), &v));

    struct AckCase {
        const char* name;
        Bytes message;
        bool ok;
    };
    // Sixteen numbers are the most a reader accepts, the same cap that AcksPerMessage puts on the
    // sending side.
    const AckCase acks[] = {
        {"two numbers", testing::NetMultiAck({1, 2}), true},
        {"sixteen", testing::NetMultiAck(std::vector<uint32_t>(16, 3)), true},
        {"seventeen", testing::NetMultiAck(std::vector<uint32_t>(17, 3)), false},
        {"count over the bytes", testing::NetMultiAck({1, 2}, 3), false},
        {"negative count", testing::NetMultiAck({1}, -1), false},
        {"header cut", Bytes{testing::kNetMultiAckType, 1}, false},
    };
    for (const AckCase& c : acks) {
        std::vector<uint32_t> out;
        EXPECT_EQ(ReadMultiAck(c.message.data(), c.message.size(), &out), c.ok) << c.name;
    }
    Bytes shortAck = testing::NetAck(5);
    shortAck.pop_back();
    uint32_t s;
    EXPECT_FALSE(ReadAck(shortAck.data(), shortAck.size(), &s));
}

}  // namespace
}  // namespace velmora
