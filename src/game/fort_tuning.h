// The fortress tuning record of the unit data file, as far as the script
// machine reads it.
//
// First version: the flying height only; the data-file loader fills the
// whole record later.
#pragma once

namespace velmora {

struct FortTuning {
    float flyingHeight = 0.0f;  // the height at which every fortress flies
};

// The one tuning record of the loaded unit data file.
FortTuning& TheFortTuning();

}  // namespace velmora
