// FontManager: the bitmap fonts of the 2D screens. Each of the 24 fonts is
// loaded on first selection from one of the two font art blocks into a
// colour-keyed sheet surface with a record per glyph; the current font
// measures, wraps and draws text. One manager exists at a time (the shell's
// or the game's).
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "gui/text/font_table.h"
#include "host/display/surface.h"

namespace velmora {

class ArtBlock;

// DrawText and DrawTextInBox flags.
inline constexpr uint32_t kTextCentre = 1;          // centred on x (each line of a box)
inline constexpr uint32_t kTextMiddle = 2;          // centred on y (the block of a box)
inline constexpr uint32_t kTextRight = 8;           // ends at x (right-aligned in a box)
inline constexpr uint32_t kTextBoxBottom = 32;      // block aligned to the box's bottom
inline constexpr uint32_t kTextTime = 64;           // DrawTimeText: milliseconds as h : m : s
inline constexpr uint32_t kTextFitWidth = 0x80;     // cut to the maximum width
inline constexpr int kFontSelectFailed = 255;

struct GlyphRecord {
    int32_t code = 0;
    int32_t sheetX = 0;
    int32_t sheetY = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t xOffset = 0;
    int32_t yOffset = 0;  // rows from the line's top to the glyph's first row
};

struct FontSlot {
    uint8_t loaded = 0;
    std::vector<GlyphRecord> glyphs;  // one per code that has a glyph, by code
    Surface* sheet = nullptr;
    uint16_t metrics[3] = {};         // [0] the base line height
    int16_t glyphCount = 0;
    uint16_t glyphEntry[256] = {};    // art-block entry of each code's glyph, 65535 none
    int16_t recordOf[256] = {};       // index into glyphs of each code, -1 none
    uint8_t firstCharacter = 0;
    int8_t extraSpacing = 0;
    uint8_t spaceWidth = 0;
    int8_t lineHeight = 0;
    uint8_t lineGap = 0;
    // Codes drawn without a glyph that the run log has named already.
    std::bitset<256> missesLogged;
};

class FontManager {
public:
    // The blocks that hold fonts A and B (the slots the shell or the game
    // start opened).
    FontManager(ArtBlock* blockA, ArtBlock* blockB);
    ~FontManager();
    FontManager(const FontManager&) = delete;
    FontManager& operator=(const FontManager&) = delete;

    // Makes font id current (loading it on first use): 0, or 255 when the
    // id names no font or the font cannot be read (the current font stays).
    int SelectFont(int id);
    int CurrentFontId() const { return currentId_; }

    void DrawText(const char* text, Surface* surface, int32_t x, int32_t y, uint32_t flags = 0,
                  int32_t maxWidth = 0);
    void DrawTimeText(int32_t value, Surface* surface, int32_t x, int32_t y, uint32_t flags);
    void DrawTextVertical(const char* text, Surface* surface, int32_t x, int32_t y);
    void DrawTextVerticalBottom(const char* text, Surface* surface, int32_t x, int32_t bottom);
    void DrawTextInBox(const char* text, Surface* surface, int32_t left, int32_t top, int32_t right,
                       int32_t bottom, uint32_t flags);

    int32_t TextWidth(const char* text) const;
    int32_t TextHeight(const char* text) const;
    // A glyph's width; the space width for ' ' and codes without a glyph.
    int32_t CharWidth(char c) const;
    // TextWidth of the first n characters.
    int32_t TextWidthN(const char* text, int32_t n) const;
    // Lines the text takes wrapped to width, times the line height.
    int32_t WrappedHeight(const char* text, int32_t width) const;
    // The lines the text wraps into at width (at most maxLines; 0 no limit).
    std::vector<std::string> WrapText(const char* text, int32_t width, int32_t maxLines = 0) const;
    // Line gap + base line height of the current font (0 without one).
    int32_t LineHeight() const;
    // The widest advance (width + extra spacing) of a glyph of the current font.
    int32_t WidestAdvance() const;

    const FontSlot* Slot(int id) const;
    int32_t PenX() const { return penX_; }
    int32_t PenY() const { return penY_; }
    void SetPen(int32_t x, int32_t y) { penX_ = x, penY_ = y; }

private:
    bool Load(int id, FontSlot* slot);
    const GlyphRecord* GlyphOf(unsigned char c) const;
    // Names a code drawn without a glyph in the run log.
    void NoteMissingGlyph(unsigned char c);
    void DrawGlyph(const GlyphRecord& g, Surface* surface, int32_t x, int32_t y, int32_t surfaceW,
                   int32_t surfaceH);

    ArtBlock* blocks_[2];
    ArtBlock* currentBlock_ = nullptr;
    FontSlot* current_ = nullptr;
    int currentId_ = -1;
    FontSlot slots_[MAX_FONT_COUNT];
    int32_t penX_ = 0;
    int32_t penY_ = 0;
};

// The manager in force (created by the shell and by the game session).
extern FontManager* TheFontManager;

}  // namespace velmora
