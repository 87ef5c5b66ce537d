// The builder panel's texts: the class and fortress names, the three
// shares with their starting amounts, the tech and command levels, the
// available points and the cost of the tech step under the pointer.
// Positions are on the 640 x 480 layout, scaled to the screen.
#pragma once

#include <cstdint>

namespace velmora {

struct FortBuilder;
struct Fort;
class Surface;

inline constexpr int kBuilderNameFont = 20;
inline constexpr int kBuilderFigureFont = 19;

// The text the cost preview shows for the control under the pointer: the
// tech step's cost as "-%d" below level 8, the refund (what the current
// level cost) as "+%d" above level 1; "" otherwise.
void BuilderCostPreview(const FortBuilder& builder, char* out, int32_t size);

// Draws every text through the front end's font manager (nothing without
// one). counterWidth: the point counter image's width, the preview ends at
// its right half.
void DrawBuilderTexts(const FortBuilder& builder, const Fort* fort, Surface* target, int32_t counterWidth);

}  // namespace velmora
