// Per-object sector cache files ("sec"): the input is read against the
// identity matrix and a fixed fingerprint. A record that is taken must be
// sound: finite radii that are not negative, and a key list of more than
// four keys strictly ascending without the empty key.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>

#include "world/cell_set.h"
#include "world/object_cells.h"

namespace {
constexpr uint64_t kFingerprint = 0xCE115CE115ull;
constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmora;
    ObjectCellsRecord record;
    if (!ParseObjectCells(std::span<const uint8_t>(data, size), kIdentity, kFingerprint, &record)) return 0;
    for (float r : {record.sphereRadius, record.xzRadius, record.xzRadiusSq})
        if (!std::isfinite(r) || r < 0.0f) __builtin_trap();
    if (record.keys.size() > 4)
        for (size_t i = 0; i < record.keys.size(); ++i)
            if (record.keys[i] == kNoSectorKey || (i > 0 && record.keys[i - 1] >= record.keys[i])) __builtin_trap();
    return 0;
}
