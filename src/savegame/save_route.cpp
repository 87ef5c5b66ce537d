/*
 * Writes the route as a single-record chunk and reads it back in stages: shape, then finite
 * values, then the merge into the chain.
 */
#include "savegame/save_route.h"

#include <cmath>

#include "gui/point_chain.h"
#include "savegame/save_chunk.h"

namespace velmora {

void PackRouteChunk(const PointChain* chain, ByteWriter& out) {
    PointChainExport form;
    if (chain) form = chain->Export();
    SaveChunkHeader h;
    h.type = kChunkRoute;
    h.count = 1;
    // Three nodes give 12 + 24 = 36 bytes; the pairs written below must hold two floats per node
    // to fill that size.
    h.size = uint32_t(kRouteHeadSize + 8u * form.nodeCount);
    WriteChunkHeader(out, h);
    out.U32(uint32_t(form.width));
    out.U32(uint32_t(form.rowCount));
    out.U32(form.nodeCount);
    for (float f : form.pairs) out.F32(f);
}

bool RouteShapeMatches(std::span<const uint8_t> record) {
    ByteReader in(record);
    (void)in.U32();
    (void)in.U32();
    uint32_t n = in.U32();
    // Summed in 64 bits: with n = 536870912, 8n is 2^32, which 32 bits would wrap to 0.
    return in.ok() && uint64_t(kRouteHeadSize) + 8u * uint64_t(n) == record.size();
}

bool CheckRouteRecord(std::span<const uint8_t> record) {
    if (!RouteShapeMatches(record)) return false;
    for (size_t at = kRouteHeadSize; at < record.size(); at += 4)
        if (!std::isfinite(LoadF32LE(record.data() + at))) return false;
    return true;
}

bool RestoreRoute(std::span<const uint8_t> record, PointChain* chain) {
    if (!CheckRouteRecord(record)) return false;
    ByteReader in(record);
    PointChainExport form;
    form.width = in.I32();
    form.rowCount = in.I32();
    form.nodeCount = in.U32();
    // The shape check has already tied nodeCount to the record's real length, which bounds this
    // allocation.
    form.pairs.resize(size_t(form.nodeCount) * 2);
    for (float& f : form.pairs) f = in.F32();
    if (!chain) return true;
    return chain->Merge(form);
}

}  // namespace velmora
