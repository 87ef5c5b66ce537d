/*
 * Checks that frames and system messages written to bytes read back with the same fields, and that
 * malformed bytes are refused. Each test builds its input with a writer, sometimes damages or
 * shortens it, and hands the pointer and length to a reader that returns false on bad input.
 * Service frames also take a payload limit, which matters to the data and deliver kinds. Tables of
 * named cases carry the expected results, so a failure prints the case it came from.
 */
#include <gtest/gtest.h>

#include "host/net/service_frames.h"
#include "host/net/system_messages.h"
#include "support/net_message_writer.h"

namespace velmora {
namespace {

// The tests rely on its contents: the name "Battle", port 4321 and two members, the second a group
// with the short name "locked".
SessionInfo Sample() { return testing::SampleSessionInfo(); }

TEST(ServiceFramesTest, RoundTripsAndRefusesMalformedDatagrams) {
    const std::vector<uint8_t> answer = WriteAnswerFrame(Sample());
    ServiceFrame f;
    // The limit is 0 here, yet the answer is accepted: the limit does not count the session data
    // an answer carries.
    ASSERT_TRUE(ReadServiceFrame(answer.data(), answer.size(), 0, &f));
    EXPECT_EQ(f.kind, FrameKind::kAnswer);
    EXPECT_EQ(f.session.name, "Battle");
    EXPECT_EQ(f.session.port, 4321);
    ASSERT_EQ(f.session.members.size(), 2u);
    EXPECT_TRUE(f.session.members[1].group);
    EXPECT_EQ(f.session.members[1].shortName, "locked");

    const uint8_t payload[3] = {1, 2, 3};
    const std::vector<uint8_t> deliver = WriteDeliverFrame(0x101, 0x102, payload, 3);
    ASSERT_TRUE(ReadServiceFrame(deliver.data(), deliver.size(), 1200, &f));
    EXPECT_EQ(f.from, 0x101u);
    EXPECT_EQ(f.payloadLength, 3u);

    std::vector<uint8_t> badMagic = WriteProbeFrame(Sample().application);
    // Flipping all bits of one byte gives a value that differs from the right one, whatever that
    // is.
    badMagic[1] ^= 0xFF;
    std::vector<uint8_t> badVersion = WriteProbeFrame(Sample().application);
    badVersion[5] = 2;
    // The member count ends an answer without members: claim 60 of them.
    SessionInfo noMembers = Sample();
    // With no members, nothing follows the count, so its place can be found from the end of the
    // frame.
    noMembers.members.clear();
    std::vector<uint8_t> manyMembers = WriteAnswerFrame(noMembers);
    // The count's low byte is second from the end. The size check keeps the subtraction from
    // wrapping on a very short frame.
    if (manyMembers.size() >= 2) manyMembers[manyMembers.size() - 2] = 60;
    std::vector<uint8_t> cut = answer;
    cut.pop_back();
    // Byte 0 is the kind and byte 1 the length of the first name, so the claimed 200 bytes run far
    // past the few that are there.
    std::vector<uint8_t> longName = WriteCreateFrame("x", "y");
    longName[1] = 200;  // a name longer than the datagram
    const std::vector<uint8_t> big(1300, 0);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        size_t maxPayload;
    };
    // The payload cases stand on both sides of the allowed range: 1201 bytes is one over the limit
    // of 1200, and 0 bytes is refused as well.
    const Case cases[] = {
        {"wrong magic", badMagic, 0},
        {"wrong version", badVersion, 0},
        {"member count beyond the bytes", manyMembers, 0},
        {"cut answer", cut, 0},
        {"name past the end", longName, 0},
        {"payload over the largest message", WriteDataFrame(5, big.data(), 1201), 1200},
        {"empty payload", WriteDataFrame(5, big.data(), 0), 1200},
        {"unknown kind", {0x55, 1, 2, 3}, 1200},
        {"nothing", {}, 1200},
        {"deliver without ids", {uint8_t(FrameKind::kDeliver), 1, 2}, 1200},
    };
    for (const Case& c : cases) EXPECT_FALSE(ReadServiceFrame(c.bytes.data(), c.bytes.size(), c.maxPayload, &f)) << c.name;
    // The largest allowed payload still passes: 5 bytes of header and 1200 of payload make 1205.
    // The temporary vector lives until the whole expression ends, so the pointer stays valid
    // during the read.
    EXPECT_TRUE(ReadServiceFrame(WriteDataFrame(5, big.data(), 1200).data(), 1205, 1200, &f));
}

// A hello and a welcome end with the sender's link speed; one from an
// earlier version ends before it, and one beyond the fastest link is not
// believed: both read as not told. One below the slowest link the game
// offers reads as that link.
TEST(ServiceFramesTest, HelloAndWelcomeCarryTheSendersLinkSpeed) {
    const SessionInfo s = Sample();
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        FrameKind kind;
        uint32_t hundredBaud;
    };
    std::vector<uint8_t> oldHello = WriteHelloFrame(s.application, 288);
    // The speed takes the last four bytes, so dropping them leaves the shorter, earlier layout,
    // which must still be accepted.
    oldHello.resize(oldHello.size() - 4);
    std::vector<uint8_t> oldWelcome = WriteWelcomeFrame(s, 288);
    oldWelcome.resize(oldWelcome.size() - 4);
    // Speeds count hundreds of baud, so 288 is 28800 baud. A written 0 stays 0, while 1 is raised
    // to the slowest link: "not told" must stay distinct from "very slow".
    const Case cases[] = {
        {"modem hello", WriteHelloFrame(s.application, 288), FrameKind::kHello, 288},
        {"modem welcome", WriteWelcomeFrame(s, 288), FrameKind::kWelcome, 288},
        {"fast welcome", WriteWelcomeFrame(s, kMostLinkHundredBaud), FrameKind::kWelcome, kMostLinkHundredBaud},
        {"hello of an earlier version", oldHello, FrameKind::kHello, 0},
        {"welcome of an earlier version", oldWelcome, FrameKind::kWelcome, 0},
        {"hello beyond the fastest link", WriteHelloFrame(s.application, kMostLinkHundredBaud + 1), FrameKind::kHello, 0},
        // A speed below the slowest link the game offers is that link's.
        {"hello of 100 baud", WriteHelloFrame(s.application, 1), FrameKind::kHello, kLeastLinkHundredBaud},
        {"hello just below the slowest link", WriteHelloFrame(s.application, kLeastLinkHundredBaud - 1),
         FrameKind::kHello, kLeastLinkHundredBaud},
        {"hello of the slowest link", WriteHelloFrame(s.application, kLeastLinkHundredBaud), FrameKind::kHello,
         kLeastLinkHundredBaud},
        {"welcome of 100 baud", WriteWelcomeFrame(s, 1), FrameKind::kWelcome, kLeastLinkHundredBaud},
        {"hello of no speed", WriteHelloFrame(s.application, 0), FrameKind::kHello, 0},
    };
    for (const Case& c : cases) {
        // A new frame for each case keeps a speed read earlier from passing for the result of this
        // one.
        ServiceFrame f;
        ASSERT_TRUE(ReadServiceFrame(c.bytes.data(), c.bytes.size(), 0, &f)) << c.name;
        EXPECT_EQ(f.kind, c.kind) << c.name;
        EXPECT_EQ(f.hundredBaud, c.hundredBaud) << c.name;
        if (c.kind == FrameKind::kWelcome) {
            EXPECT_EQ(f.session.name, "Battle") << c.name;
        } else {
            EXPECT_TRUE(f.application == s.application) << c.name;
        }
    }
}

TEST(ServiceFramesTest, SystemMessageLayouts) {
    const std::vector<uint8_t> create = WriteCreateMessage(1, 0x105, 3, "Alice", "Alice L");
    // 16 fixed bytes, then "Alice" and "Alice L" with their terminating zeros, 6 and 8 bytes, make
    // 30.
    EXPECT_EQ(create.size(), 16u + 6 + 8);
    SystemMessage m;
    ASSERT_TRUE(ReadSystemMessage(create.data(), create.size(), &m));
    EXPECT_EQ(m.type, 3u);
    EXPECT_EQ(m.id, 0x105u);
    EXPECT_EQ(m.currentPlayers, 3u);
    EXPECT_EQ(m.longName, "Alice L");
    std::vector<uint8_t> unterminated = create;
    // The byte removed is the terminator of the long name. The reader must notice this within the
    // given length instead of reading on.
    unterminated.pop_back();
    EXPECT_FALSE(ReadSystemMessage(unterminated.data(), unterminated.size(), &m));
    EXPECT_EQ(WriteDestroyMessage(1, 7).size(), 12u);
    EXPECT_EQ(WriteSessionLostMessage().size(), 4u);
    // This has the same four-byte length as a session lost message, so the type is what gets it
    // refused, not the size.
    const uint8_t unknown[4] = {0x21, 0, 0, 0};
    EXPECT_FALSE(ReadSystemMessage(unknown, 4, &m));
}

}  // namespace
}  // namespace velmora
