/*
 * Writes the builder panel's names and figures with two fonts, selected one after the other.
 * Positions are given in layout units and scaled at each call, and one local buffer is refilled
 * for each figure, so every text must be drawn before the next is formatted.
 */
#include "frontend/builder/builder_panel_text.h"

#include <algorithm>
#include <cstdio>

#include "fort/fort.h"
#include "fort/fort_builder.h"
#include "frontend/builder/builder_tables.h"
#include "gui/art/surface_holder.h"
#include "gui/text/font_manager.h"

namespace velmora {

namespace {

constexpr int32_t kNameWidth = 310;

int32_t X(int32_t x) { return int32_t(float(x) * ScreenScaleX()); }
int32_t Y(int32_t y) { return int32_t(float(y) * ScreenScaleY()); }

// One share: its percentage centred at (x, y), its amount written downwards
// centred on amountX and ending at amountBottom.
void DrawShare(FontManager& fonts, Surface* target, float share, float amount, int32_t x, int32_t y,
               int32_t amountX, int32_t amountBottom) {
    char text[32];
    // Rounds to the nearest percent, each share by itself: three equal thirds all read 33%, which
    // adds up to 99.
    std::snprintf(text, sizeof text, "%.0f%%", double(share) * 100.0);
    fonts.DrawText(text, target, X(x), Y(y), kTextCentre);
    std::snprintf(text, sizeof text, "%.0f", double(amount));
    fonts.DrawTextVerticalBottom(text, target, X(amountX), Y(amountBottom));
}

}  // namespace

// Stepping up from index 3 costs TechStepCost(3), and stepping down from it refunds
// TechStepCost(2), the price paid to get there. The text is emptied first, so at either end of the
// range the caller receives an empty string; a size of zero or less leaves the buffer untouched.
void BuilderCostPreview(const FortBuilder& b, char* out, int32_t size) {
    if (size <= 0) return;
    out[0] = 0;
    if (b.control == kControlTechUp && b.techIndex < kBuilderTechSteps) {
        std::snprintf(out, size_t(size), "-%d", TechStepCost(b.techIndex));
    } else if (b.control == kControlTechDown && b.techIndex > 0) {
        std::snprintf(out, size_t(size), "+%d", TechStepCost(b.techIndex - 1));
    }
}

void DrawBuilderTexts(const FortBuilder& b, const Fort* fort, Surface* target, int32_t counterWidth) {
    FontManager* fonts = TheFontManager;
    if (!fonts || !target) return;
    char text[48];

    // SelectFont returns 0 on success. If the name font is unavailable only the names are dropped,
    // and the figures are still tried.
    if (fonts->SelectFont(kBuilderNameFont) == 0) {
        fonts->DrawText(ClassName(b.classIndex), target, X(320), Y(442), kTextCentre);
        if (fort)
            fonts->DrawText(fort->name, target, X(320), Y(442) + fonts->LineHeight(), kTextCentre | kTextFitWidth,
                            X(kNameWidth));
    }
    if (fonts->SelectFont(kBuilderFigureFont) != 0) return;
    DrawShare(*fonts, target, b.oreShare, b.ore, 620, 300, 622, 377);
    DrawShare(*fonts, target, b.rockShare, b.rock, 585, 312, 586, 388);
    DrawShare(*fonts, target, b.crystalShare, b.crystal, 552, 300, 553, 377);
    // Indices count from 0 and levels from 1, so index 0 is written as 1.
    std::snprintf(text, sizeof text, "%.0f", double(b.techIndex + 1));
    fonts->DrawTextVertical(text, target, X(557), Y(224));
    std::snprintf(text, sizeof text, "%d", b.commandIndex + 1);
    fonts->DrawTextVertical(text, target, X(624), Y(224));
    std::snprintf(text, sizeof text, "%i", std::min(b.budget, kBuilderMaxPoints));
    fonts->DrawText(text, target, X(591), Y(21), kTextCentre);
    // The preview reuses the figure buffer; an empty result means the control under the pointer
    // has no tech step to price.
    BuilderCostPreview(b, text, sizeof text);
    if (text[0])
        fonts->DrawText(text, target, X(591) + counterWidth / 2, Y(21) + fonts->LineHeight() + Y(21), kTextRight);
}

}  // namespace velmora
