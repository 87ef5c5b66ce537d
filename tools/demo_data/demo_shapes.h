// Simple solids for the demo's models (cones, blocks) and their painting.
// The device draws a model's vertices with the colours they carry (it
// does not light them), so a model's colour and shading are in its
// vertices, or for a world's models in a texture: each face gets corners
// of its own, in the model's colour darkened by how far the face turns
// from the light.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "support/model_file_writer.h"

namespace velmora::demo {

struct DemoShape {
    std::vector<ModelVertexDesc> vertices;
    std::vector<ModelTriangleDesc> triangles;
    // Per triangle, the middle of the solid it belongs to (its outside is
    // away from it).
    std::vector<std::array<float, 3>> insides;
};

// A pyramid of `sides` faces round (cx, cz), radius r, height h, standing
// on y = base.
void AddCone(DemoShape& s, float cx, float cz, float r, float h, int sides, float base = 0.0f);
// A box from (x0, y0, z0) to (x1, y1, z1).
void AddBlock(DemoShape& s, float x0, float y0, float z0, float x1, float y1, float z1);

// The colour 0xFFRRGGBB of a face of colour {r, g, b} (0..1) whose outward
// normal is `normal` (unit length).
uint32_t ShadedColour(const float colour[3], const float normal[3]);

// The shape with corners of its own per face, painted (see above).
DemoShape Painted(const DemoShape& shape, const float colour[3]);

// A ".unt" of the shape painted in the colour, with a plain material of
// that colour named `material`.
std::vector<uint8_t> PaintedModel(const std::string& material, const float colour[3], const DemoShape& shape);

// The shape with corners of its own per face, each white and placed on the
// texel of its face's shade in a shade texture (below).
DemoShape ShadeMapped(const DemoShape& shape);
// A ".unt" of a model placed in a world: its colour and shading are in a
// texture ("<material>_shade", one row of the colour's shades from the
// darkest face to the lit one) drawn on white vertices. A world object's
// vertex colours are the fog's to write (a fog that darkens to black, or
// none in the builder's and the editor's views, sets them), so paint
// kept there would be lost at the first such fog.
std::vector<uint8_t> WorldObjectModel(const std::string& material, const float colour[3], const DemoShape& shape);
// The same for a shape already shade-mapped (ShadeMapped), e.g. one turned
// after its shading was chosen.
std::vector<uint8_t> ShadedWorldObjectModel(const std::string& material, const float colour[3],
                                            const DemoShape& mapped);

}  // namespace velmora::demo
