/*
 * Reads the 136 floats in offset order, checking the reader once afterwards.
 */
#include "game/fort_tuning.h"

#include "platform/base/byte_io.h"

namespace velmora {

bool ReadFortTuning(ByteReader& r, FortTuning* out) {
    for (float& w : out->word) w = r.F32();
    return r.ok();
}

}  // namespace velmora
