/*
 * Checks the fixed tables the network code looks things up in, with the expected values written
 * out in the tests. One group maps message indices to wire bytes and back, one covers the indices
 * the game handles, the families they share and the order of their keys, and the last turns
 * DirectPlay result codes into text. The tests call the lookups directly and need no session,
 * clock or network, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <set>

#include "network/dp_error_text.h"
#include "network/net_message_handler.h"
#include "network/wire_type_table.h"
#include "host/net/direct_play_result.h"

namespace velmora {
namespace {

TEST(WireTypeTableTest, MapsIndicesAroundTheReservedBytes) {
    struct Range {
        int32_t firstIndex, lastIndex;
        uint8_t firstByte;
    };
    // Within a run index and byte rise together, and each new run starts past reserved bytes:
    // index 26 is 0x08 + 23 = 0x1F, and index 27 is 0x22 because 0x20 and 0x21 are skipped.
    const Range ranges[] = {
        {0, 0, 0x00}, {1, 1, 0x04}, {2, 2, 0x06}, {3, 26, 0x08}, {27, 41, 0x22}, {42, 66, 0x32}, {67, 70, 0x4C},
    };
    for (const Range& r : ranges)
        for (int32_t i = r.firstIndex; i <= r.lastIndex; ++i)
            EXPECT_EQ(GetWireType(i), uint8_t(r.firstByte + (i - r.firstIndex))) << "index " << i;

    const WireTypeTable& table = WireTypeTable::Shared();
    // 256 byte values less the nine reserved ones. The set of the same size shows that no byte is
    // given out twice.
    EXPECT_EQ(table.Count(), 247);
    std::set<uint8_t> used;
    for (int32_t i = 0; i < table.Count(); ++i) used.insert(table.At(i));
    EXPECT_EQ(used.size(), 247u);
    for (uint8_t reserved : {0x01, 0x02, 0x03, 0x05, 0x07, 0x20, 0x21, 0x31, 0x4B})
        EXPECT_EQ(used.count(reserved), 0u) << int(reserved);
    EXPECT_EQ(table.At(246), 0xFF);
    // Past the end the answer is 0, which is also index 0's byte, so the value alone does not show
    // a bad index.
    EXPECT_EQ(table.At(247), 0);
}

// The top bit is dropped before the lookup: index 1 is 0x04, and 0x84 answers 1 as well, although
// 0x84 is itself in the table as another index's byte.
TEST(WireTypeTableTest, ClassifiesASequencedByteByItsLowSevenBits) {
    const WireTypeTable& table = WireTypeTable::Shared();
    for (int32_t index : {1, 8, 28, 70}) {
        const uint8_t wire = GetWireType(index);
        EXPECT_EQ(table.IndexOf(wire), index);
        EXPECT_EQ(table.IndexOf(uint8_t(wire | 0x80)), index);
    }
    EXPECT_EQ(table.IndexOf(0x31), -1);
    EXPECT_EQ(table.IndexOf(0x4B | 0x80), -1);
}

TEST(HandlerKeysTest, GameKeysAndSharedFamilies) {
    std::set<MessageIndex> keys(kGameHandlerIndices, kGameHandlerIndices + kGameHandlerCount);
    EXPECT_EQ(keys.size(), 51u);
    for (MessageIndex i = 0; i < kMessageIndexCount; ++i) {
        // 12 + 16 + 23 indices make the 51 keys.
        const bool expected = (i >= 8 && i <= 19) || (i >= 28 && i <= 43) || (i >= 48 && i <= 70);
        EXPECT_EQ(keys.count(i) == 1, expected) << i;
    }
    struct Case {
        MessageIndex index, family;
    };
    const Case cases[] = {{28, 28}, {43, 28}, {48, 28}, {49, 28}, {50, 50}, {53, 50}, {54, 54}, {56, 55},
                          {57, 57}, {61, 60}, {63, 62}, {66, 64}, {68, 67}, {69, 69}, {19, 19}};
    for (const Case& c : cases) EXPECT_EQ(HandlerFamily(c.index), c.family) << c.index;
    // Index 70 is 0x4F. Keys compare as unsigned, or 0x80 would count as -128 and sort first.
    NetHandlerEntry a{GetWireType(70), nullptr, nullptr}, b{0x80, nullptr, nullptr};
    EXPECT_LT(CompareHandlerEntries(a, b), 0);
    EXPECT_GT(CompareHandlerEntries(b, a), 0);
}

TEST(DPErrorTextTest, TextsOfTheCodes) {
    struct Case {
        int32_t code;
        const char* text;
    };
    const Case cases[] = {
        {DPERR_ACCESSDENIED, "The session is full or an incorrect password was supplied."},
        {DPERR_NOSESSIONS, "There are no existing sessions for this game."},
        {DPERR_SENDTOOBIG, "The message buffer passed to the IDirectPlay2::Send method is larger than allowed."},
        {DPERR_BUSY, "The DirectPlay message queue is full."},
        {DPERR_NOTLOBBIED,
         "Returned by the IDirectPlayLobby::Connect method if the application was not started by using the "
         "IDirectPlayLobby::RunApplication method."},
        {DPERR_UNSUPPORTED, "The function is not available in this implementation."},
        {DPERR_USERCANCEL, ""},
        {DP_OK, "Unknown error"},
        {int32_t(0x88770001), "Unknown error"},
    };
    for (const Case& c : cases) EXPECT_STREQ(DPErrorText(c.code), c.text) << std::hex << c.code;

    // Every one of the 38 codes has a text of its own.
    const int32_t all[] = {
        DPERR_UNSUPPORTED, DPERR_NOINTERFACE, DPERR_GENERIC, DPERR_NOAGGREGATION, DPERR_OUTOFMEMORY,
        DPERR_INVALIDPARAMS, DPERR_ALREADYINITIALIZED, DPERR_ACCESSDENIED, DPERR_ACTIVEPLAYERS,
        DPERR_BUFFERTOOSMALL, DPERR_CANTADDPLAYER, DPERR_CANTCREATEGROUP, DPERR_CANTCREATEPLAYER,
        DPERR_CANTCREATESESSION, DPERR_CAPSNOTAVAILABLEYET, DPERR_EXCEPTION, DPERR_INVALIDFLAGS,
        DPERR_INVALIDOBJECT, DPERR_INVALIDPLAYER, DPERR_NOCAPS, DPERR_NOCONNECTION, DPERR_NOMESSAGES,
        DPERR_NONAMESERVERFOUND, DPERR_NOPLAYERS, DPERR_NOSESSIONS, DPERR_SENDTOOBIG, DPERR_TIMEOUT,
        DPERR_UNAVAILABLE, DPERR_BUSY, DPERR_USERCANCEL, DPERR_PLAYERLOST, DPERR_SESSIONLOST,
        DPERR_BUFFERTOOLARGE, DPERR_CANTCREATEPROCESS, DPERR_APPNOTSTARTED, DPERR_INVALIDINTERFACE,
        DPERR_UNKNOWNAPPLICATION, DPERR_NOTLOBBIED,
    };
    std::set<std::string> texts;
    for (int32_t code : all) texts.insert(DPErrorText(code));
    // The empty text of DPERR_USERCANCEL is one of the 38, so no second code may have an empty
    // text.
    EXPECT_EQ(texts.size(), 38u);
    EXPECT_EQ(texts.count("Unknown error"), 0u);
}

}  // namespace
}  // namespace velmora
