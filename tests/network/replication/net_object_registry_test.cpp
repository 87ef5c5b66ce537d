// Net ids by row, and the registry that holds fortress messages arriving
// before the game starts or before their fortress exists.
#include <gtest/gtest.h>

#include <limits>

#include "network/fort_event_layout.h"
#include "network/net_id_counters.h"
#include "network/net_object_map.h"
#include "replication_support.h"
#include "support/fort/fort_game_fixture.h"
#include "world/world_model.h"
#include "support/game_message_writer.h"

namespace velmora {
namespace {

using namespace velmora::test;
using namespace velmora::testing;

// Ids carry their row in the top four bits and a count from 1 in the lower 28, so row 1 starts at
// 0x10000001 and row 0 at plain 1. No row hands out 0, which leaves 0 free to mean "no id".
TEST(NetIds, EachRowCountsFromItsOwnTopBitsAndTheOwnerRowIsTheTopFourBits) {
    NetIdCounters counters;
    struct Row {
        int32_t row;
        uint32_t first;
    } rows[] = {{0, 1u}, {1, (1u << 28) + 1}, {2, (2u << 28) + 1}, {3, (3u << 28) + 1}};
    for (const Row& r : rows) {
        EXPECT_EQ(counters.Next(r.row), r.first) << "row " << r.row;
        EXPECT_EQ(counters.Next(r.row), r.first + 1) << "row " << r.row;
    }
    // Rows run from 0 to 3; a row past them gets 0 instead of an id that would claim a fifth
    // owner.
    EXPECT_EQ(counters.Next(4), 0u);
    SessionlessGames net(4);
    net.Use(3);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(NewNetId(net.games[3]) >> 28, 3u);
    net.Use(2);
    // The five ids just taken for row 3 did not move row 2's count, so its first id is still
    // 0x20000001.
    EXPECT_EQ(NewNetId(net.games[2]), (2u << 28) + 1);
}

// Without a fortified hex (whose effect would take an id of the range).
const AsciiRows kPlainKeep = {". o o o", " o o o"};

// A valid record, from which the tests below spoil one field at a time. The design "keep" must be
// registered before it is applied. The unit range starts right after the fortress's own id and is
// one id wide, enough for the single command unit of kPlainKeep.
FortAnnounceFields Record(uint32_t id, const char* name) {
    FortAnnounceFields f;
    f.name = "keep";
    f.secondName = name;
    f.x = -150.0f;
    f.z = 333.0f;
    f.heading = 1.25f;
    f.flags = kFortPresent;
    f.style = 3.0f;
    f.netId = id;
    f.firstUnitId = id + 1;
    f.unitEnd = id + 2;
    return f;
}


TEST(NetObjectRegistry, FullFortressRecordsBeforeTheStartAreMadeAtTheStartInArrivalOrder) {
    FortGameFixture game;
    SessionlessGames net(2);
    ASSERT_TRUE(RegisterDesign("keep", {}, kPlainKeep));
    net.Use(1);
    NetObjectRegistry* reg = net.Registry(1);
    // Ids of rows 2 and 3, neither of them the row of machine 1, so both fortresses must come out
    // as copies.
    const uint32_t first = (2u << 28) + 1, second = (3u << 28) + 1;
    const Payload a = FortAnnounce(Record(first, "First")), b = FortAnnounce(Record(second, "Second"));
    // The result is 1 for a held record as well as for an applied one; only the empty fortress
    // list and the pending count show that nothing was made yet.
    ASSERT_EQ(RegistryApplyOrHold(reg, kFortAnnounceIndex, a.data(), a.size()), 1);
    ASSERT_EQ(RegistryApplyOrHold(reg, kFortAnnounceIndex, b.data(), b.size()), 1);
    EXPECT_EQ(TheFortList.first, nullptr);
    EXPECT_EQ(reg->PendingCount(), 2u);
    FlushPendingNetMessages(net.games[1], 1);
    Fort* fa = reg->FindFort(first);
    Fort* fb = reg->FindFort(second);
    ASSERT_NE(fa, nullptr);
    ASSERT_NE(fb, nullptr);
    // Each fortress goes to the head of the list: the second made is first.
    EXPECT_EQ(TheFortList.first, fb);
    EXPECT_EQ(fb->next, fa);
    EXPECT_STREQ(fa->name, "First");
    EXPECT_FLOAT_EQ(fa->z, 333.0f);
    EXPECT_EQ(fa->authoritative, 0u);
    EXPECT_EQ(reg->PendingCount(), 0u);
    // Their command units took the ids of the records' ranges.
    ASSERT_EQ(UnitKeys(*fa).size(), 1u);
    // For the first record the fortress is 0x20000001 and its unit 0x20000002, the same numbers
    // the record names, so later messages about the unit find it.
    EXPECT_EQ(UnitKeys(*fa)[0].id, first + 1);
    EXPECT_EQ(UnitKeys(*fb)[0].id, second + 1);
}

TEST(NetObjectRegistry, EventsOfAFortressNotYetKnownAreAppliedInOrderWhenItRegisters) {
    FortGameFixture game;
    SessionlessGames net(2);
    ASSERT_TRUE(RegisterDesign("keep", {}, kPlainKeep));
    net.Use(1);
    // Started with nothing waiting: from here a record is applied at once, and an event is held
    // only because its fortress is missing.
    FlushPendingNetMessages(net.games[1], 1);
    NetObjectRegistry* reg = net.Registry(1);
    const uint32_t id = (2u << 28) + 1;
    // Serial 2 empties the hex serial 1 set beside the keep: applied the
    // other way round the hex would stay. Serial 3 builds it again.
    const Payload set = HexSetEvent(id, 1, 19, 16, 3);
    const Payload empty = HexBatchEvent(id, 2, 1, {{19, 16}});
    const Payload later = HexSetEvent(id, 3, 19, 16, 2);
    ASSERT_EQ(RegistryApplyOrHold(reg, kHexSetIndex, set.data(), set.size()), 1);
    ASSERT_EQ(RegistryApplyOrHold(reg, kHexBatchIndex, empty.data(), empty.size()), 1);
    EXPECT_EQ(reg->HeldCount(), 2u);
    const Payload record = FortAnnounce(Record(id, "Late"));
    // Registering the new fortress replays its held events inside this call, so the checks below
    // need no further flush.
    ASSERT_EQ(RegistryApplyOrHold(reg, kFortAnnounceIndex, record.data(), record.size()), 1);
    Fort* fort = reg->FindFort(id);
    ASSERT_NE(fort, nullptr);
    EXPECT_EQ(reg->HeldCount(), 0u);
    // The replay leaves the serial at that of the last event applied, and event 3 follows on from
    // it.
    EXPECT_EQ(fort->replicator->serial, 2u);
    EXPECT_EQ(fort->Cell(HexPos{19, 16}) & kHexPresent, 0u);
    ASSERT_EQ(RegistryApplyOrHold(reg, kHexSetIndex, later.data(), later.size()), 1);
    EXPECT_NE(fort->Cell(HexPos{19, 16}) & kHexPresent, 0u);
    // A record of an id already known is refused (no second fortress).
    EXPECT_EQ(RegistryApplyOrHold(reg, kFortAnnounceIndex, record.data(), record.size()), 0);
}

TEST(NetObjectRegistry, TeardownDropsWhatIsHeldAndHoldsAgainUntilTheNextStart) {
    FortGameFixture game;
    SessionlessGames net(2);
    ASSERT_TRUE(RegisterDesign("keep", {}, kPlainKeep));
    net.Use(1);
    NetObjectRegistry* reg = net.Registry(1);
    const uint32_t id = (2u << 28) + 1;
    const Payload set = HexSetEvent(id, 1, 6, 6, 3);
    const Payload record = FortAnnounce(Record(id, "Dropped"));
    ASSERT_EQ(RegistryApplyOrHold(reg, kHexSetIndex, set.data(), set.size()), 1);
    ASSERT_EQ(RegistryApplyOrHold(reg, kFortAnnounceIndex, record.data(), record.size()), 1);
    // Zero ends the game: the held event and the waiting record both go, and the registry counts
    // as not started.
    FlushPendingNetMessages(net.games[1], 0);
    EXPECT_FALSE(reg->Started());
    EXPECT_EQ(reg->HeldCount(), 0u);
    EXPECT_EQ(reg->PendingCount(), 0u);
    // A second start would make whatever had survived the teardown, so finding no fortress after
    // it proves the record was really dropped.
    FlushPendingNetMessages(net.games[1], 1);
    EXPECT_EQ(reg->FindFort(id), nullptr);
    EXPECT_EQ(TheFortList.first, nullptr);
}

TEST(NetObjectRegistry, FullFortressRecordsWithBadFieldsAreRefusedAndNamesAreCutInsideTheirFields) {
    FortGameFixture game;
    SessionlessGames net(2);
    ASSERT_TRUE(RegisterDesign("keep", {}, kPlainKeep));
    net.Use(1);
    // The registry must be started first, or a bad record could be held with result 1 before its
    // fields are looked at.
    FlushPendingNetMessages(net.games[1], 1);
    NetObjectRegistry* reg = net.Registry(1);
    FortAnnounceFields range = Record((2u << 28) + 1, "Wide");
    // A range of 65 ids is too wide for one fortress.
    range.unitEnd = range.firstUnitId + 65;
    FortAnnounceFields backwards = Record((2u << 28) + 5, "Back");
    // The end lies one below the start. As an unsigned difference that is 4,294,967,295, so the
    // order of the two matters as well as the width.
    backwards.unitEnd = backwards.firstUnitId - 1;
    // The unit range here is still a good one, 1 to 2, which leaves the zero id as the only ground
    // for refusal.
    FortAnnounceFields noId = Record(0, "None");
    // Places outside the world, where no fortress of the game stands, and
    // a heading that is not a number.
    FortAnnounceFields far = Record((2u << 28) + 11, "Far");
    // Still a finite float, so a test for infinity alone would let it through; the place has to be
    // compared with the world's size.
    far.x = 3e38f;
    FortAnnounceFields past = Record((2u << 28) + 12, "Past");
    // One percent past the edge on the negative side, so that between them the two records try
    // both axes and both signs.
    past.z = -1.01f * kWorldHalfExtent;
    FortAnnounceFields lost = Record((2u << 28) + 13, "Lost");
    // Comparisons with NaN are false, so a check that only asks whether the heading is too low or
    // too high would accept it.
    lost.heading = std::numeric_limits<float>::quiet_NaN();
    // Each record has an id of its own, so none can be refused merely as a repeat of another.
    for (const FortAnnounceFields& f : {range, backwards, noId, far, past, lost}) {
        const Payload p = FortAnnounce(f);
        EXPECT_EQ(RegistryApplyOrHold(reg, kFortAnnounceIndex, p.data(), p.size()), 0) << f.secondName;
    }
    const Payload shortRecord = Cut(FortAnnounce(Record((2u << 28) + 9, "Short")), 1);
    EXPECT_EQ(RegistryApplyOrHold(reg, kFortAnnounceIndex, shortRecord.data(), shortRecord.size()), 0);
    // A refusal must also leave nothing behind: no half-made fortress stays in the list.
    EXPECT_EQ(TheFortList.first, nullptr);
    // A second name that fills its field: the copy's name still ends.
    FortAnnounceFields full = Record((2u << 28) + 20, std::string(40, 'N').c_str());
    full.rawNames = true;
    full.name = "keep";
    Payload p = FortAnnounce(full);
    // An overlong name is no ground for refusal, unlike the fields above; the record is taken and
    // the name shortened.
    ASSERT_EQ(RegistryApplyOrHold(reg, kFortAnnounceIndex, p.data(), p.size()), 1);
    Fort* fort = reg->FindFort(full.netId);
    ASSERT_NE(fort, nullptr);
    // Of the 40 letters 31 are kept, which with the closing zero makes 32 bytes.
    EXPECT_EQ(std::string(fort->name), std::string(31, 'N'));
}

}  // namespace
}  // namespace velmora
