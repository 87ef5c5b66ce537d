/*
 * Tallies the recorded sends of one kind by scanning the whole list.
 */
#include "support/fort/recording_fakes.h"

namespace velmora::test {

int RecordingReplicator::Count(Kind kind) const {
    int n = 0;
    for (const Send& s : sends) n += s.kind == kind;
    return n;
}

}  // namespace velmora::test
