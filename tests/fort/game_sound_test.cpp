/*
 * Constructing a RecordingSoundSink is enough to make GameSound() return it, and the test then
 * checks that three kinds of play call reach the sink once each and in the order they were made.
 */
#include "platform/sound/game_sound.h"

#include <gtest/gtest.h>

#include "support/fort/recording_fakes.h"

namespace velmora {
namespace {

TEST(GameSound, AnInstalledSinkHearsEveryCall) {
    test::RecordingSoundSink sink;
    EXPECT_EQ(&GameSound(), &sink);
    GameSound().PlaySoundAt(2, 1.0f, 2.0f, 3.0f, 0);
    GameSound().PlaySoundKey(8);
    GameSound().PlaySoundClassDefault(207);
    ASSERT_EQ(sink.played.size(), 3u);
    EXPECT_EQ(sink.played[0].call, test::RecordingSoundSink::kAt);
    EXPECT_FLOAT_EQ(sink.played[0].z, 3.0f);
    EXPECT_EQ(sink.played[1].id, 8);
    EXPECT_EQ(sink.played[2].call, test::RecordingSoundSink::kClassDefault);
}

}  // namespace
}  // namespace velmora
