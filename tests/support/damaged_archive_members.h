// The ways a member of a data archive can be damaged, for tests of what the
// game makes of a file it cannot have from its archive: each kind adds the
// member, of the given name and whole bytes, to an archive being written,
// damaged its own way (its packed bytes, its directory entry, or what it
// was packed from).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/zpr_writer.h"

namespace velmora::test {

struct DamagedMemberKind {
    const char* label;
    void (*add)(ZprWriter& archive, const std::string& name, const std::vector<uint8_t>& whole);
    // Whether the archive still lists the member as one of its files (an
    // entry whose bytes lie outside the archive is served to no one: the
    // file is as missing).
    bool listed = true;
};

// Packed bytes flipped (every seventh, and all), zeroed, cut in half,
// emptied; an empty member; an entry claiming more than its bytes make or
// reaching past the archive's end; the file cut in half, zeroed, or with
// garbage after a sound start, each packed as it stands.
const std::vector<DamagedMemberKind>& DamagedMemberKinds();

}  // namespace velmora::test
