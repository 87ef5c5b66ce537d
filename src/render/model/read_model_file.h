// Reading one model file, in its source form (".unt": materials and
// textures inline) or its converted form (".geo" with one ".mat" per
// material beside it), into a Model. A source read converts it on the way,
// so the next read finds the converted form; a converted form that does not
// read (damaged, cut short, a material file gone or damaged) is converted
// again from the source, written whole over it, and nothing is reported of
// it.
#pragma once

#include <cstdint>

#include "render/model/model_tokens.h"

namespace velmora {

struct Model;

// What the kind of a model asks of its materials.
struct ModelKindOptions {
    bool texturesWanted = true;
    // Ramp size of the materials under Gouraud shading (0 for 1).
    uint32_t rampBits = 0;
    // Material colours replaced by GroundColour (mountain-like models).
    bool replaceColours = false;
    // GroundColour taken from each material read (the ground itself).
    bool handBackGroundColour = false;
};

// The options a kind implies with textures wanted and no ramp bits beyond
// the ground's (the caller adjusts ramp bits by subkind).
ModelKindOptions KindOptions(ModelKind kind);

// The model of the named ".unt" (looked up, as its ".geo" first, in the
// model folders), or null after the reported error (none when the stream
// simply ends without a model). A converted form that does not read is
// reported as before only when there is no source to convert again. Every
// file it opens is closed on return.
Model* ReadModelFile(const char* name, ModelKind kind, const ModelKindOptions& options);

}  // namespace velmora
