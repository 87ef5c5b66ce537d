// Hostile exported point chains merged into a chain of the mission map's
// size: the first four bytes give the stored width and rows, the rest the
// float pairs. A refused form leaves the chain as it was; a merged chain's
// spans stay inside its columns, ordered and apart.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "gui/point_chain.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmora;
    if (size < 4) return 0;
    PointChainExport form;
    form.width = int32_t(data[0]) | int32_t(data[1]) << 8;
    form.rowCount = int32_t(data[2]) | int32_t(data[3]) << 8;
    const size_t floats = (size - 4) / 4;
    form.pairs.resize(floats);
    if (floats) std::memcpy(form.pairs.data(), data + 4, floats * 4);
    form.nodeCount = uint32_t(floats / 2);
    PointChain chain(265, 0, 372);
    chain.RemoveSpan(100, 20, 40);
    const PointChainExport before = chain.Export();
    if (!chain.Merge(form)) {
        const PointChainExport after = chain.Export();
        if (after.pairs.size() != before.pairs.size() ||
            std::memcmp(after.pairs.data(), before.pairs.data(), after.pairs.size() * sizeof(float)) != 0)
            __builtin_trap();
        return 0;
    }
    for (int r = 0; r < chain.RowCount(); ++r) {
        int last = -2;
        for (const PointChain::Span& s : chain.Row(r)) {
            if (s.start > s.end || s.end > 372 || int(s.start) <= last + 1) __builtin_trap();
            last = s.end;
        }
    }
    return 0;
}
