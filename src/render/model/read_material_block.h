// Reading a material block: a new material becomes a MaterialRecord with a
// device material (and its texture); a known one is only read over.
#pragma once

#include <cstdint>
#include <string>

namespace velmora {

class ModelFileStream;

// textures wanted: the model's kind uses textures (a colour-keyed texture
// is made even without). rampBits: the material's ramp size under Gouraud
// shading (0 for 1). replaceColours: the colours become groundColour
// (0x00RRGGBB). The material's name is handed back in name when given.
// False only when the stream is damaged.
bool ReadMaterialBlock(ModelFileStream& file, bool texturesWanted, uint32_t rampBits, bool replaceColours,
                       uint32_t groundColour, std::string* name = nullptr);

}  // namespace velmora
