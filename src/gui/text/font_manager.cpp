/*
 * Loads fonts from art blocks, measures text and draws it. SelectFont comes first: it loads a font
 * on first use and makes its slot current, and the measuring and drawing methods work on that
 * slot, returning 0 or doing nothing when none is set. A slot holds the glyph sheet as a surface
 * plus one record per usable character, found through an index by code. DrawText, the vertical
 * variants and the box layout use the same records and end in DrawGlyph.
 */
#include "gui/text/font_manager.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "gui/art/art_block.h"
#include "gui/art/mart_image.h"
#include "gui/surface/gui_app_link.h"
#include "gui/surface/gui_display.h"
#include "gui/surface/gui_fatal.h"
#include "gui/surface/quick_surface.h"
#include "gui/surface/safe_lock.h"
#include "gui/surface/surface_copy.h"
#include "platform/base/run_log.h"
#include "platform/base/trace.h"

namespace velmora {

FontManager* TheFontManager = nullptr;

namespace {

// Marks a character code that has no glyph in the font's table.
constexpr uint16_t kNoGlyph = 65535;

bool IsBreak(char c) { return c == ' ' || c == '\t'; }

// Copies the sheet's pixels, rows packed, into the surface.
void FillSheet(Surface* surface, const MartImage& image) {
    SurfaceDesc desc;
    if (!SafeLock(surface, &desc)) return;
    const SurfaceView view = ViewOf(desc);
    const size_t rowBytes = size_t(image.width) * image.bytesPerPixel;
    // Rows are copied one at a time because the image is packed while the surface has its own
    // pitch.
    for (uint32_t y = 0; y < image.height; ++y)
        std::memcpy(view.Row(int32_t(y)), image.pixels.data() + y * rowBytes, rowBytes);
    SafeUnlock(surface, &desc);
}

}  // namespace

FontManager::FontManager(ArtBlock* blockA, ArtBlock* blockB) : blocks_{blockA, blockB} {}

FontManager::~FontManager() {
    for (FontSlot& slot : slots_) {
        if (slot.sheet) slot.sheet->Release();
        slot.sheet = nullptr;
    }
}

// The current font changes only after everything has succeeded, so a failed call leaves the
// earlier selection in force.
int FontManager::SelectFont(int id) {
    // The replacement happens before the range check, so the new id is checked too and is the one
    // kept in currentId_.
    if (!GuiInFrontEnd() && GuiScreenWidth < 640) id = NarrowScreenFont(id);
    if (id < 0 || id >= MAX_FONT_COUNT) {
        Trace("Requested FontId #%d exceeds MAX_FONT_COUNT", id);
        RunLog("miss\tfont\tslot\t%d", id);
        return kFontSelectFailed;
    }
    const FontDefinition& def = FontDefinitionOf(id);
    if (!def.defined) {
        Trace("Undefined font id %d", id);
        RunLog("miss\tfont\tslot\t%d", id);
        return kFontSelectFailed;
    }
    FontSlot* slot = &slots_[id];
    // A font that fails to load stays unloaded, and the next request for it tries again.
    if (!slot->loaded && !Load(id, slot)) {
        RunLog("miss\tfont\tslot\t%d", id);
        return kFontSelectFailed;
    }
    currentBlock_ = blocks_[def.block];
    current_ = slot;
    currentId_ = id;
    return 0;
}

bool FontManager::Load(int id, FontSlot* slot) {
    const FontDefinition& def = FontDefinitionOf(id);
    ArtBlock* block = blocks_[def.block];
    if (!block || !block->IsOpen()) return false;
    const uint8_t* table = block->FontData(def.entry);
    if (!table) {
        Trace("Font #%d has no font record", id);
        return false;
    }
    if (block->Descriptor().paletteIndex == kArtNoPalette) Trace("Font #%d does not have an attached palette", id);
    uint16_t entries[256];
    // Each entry is two bytes, low byte first: 0x34, 0x12 gives 0x1234. Copying them all out means
    // the table is no longer needed when the entry is released.
    for (int c = 0; c < 256; ++c) entries[c] = uint16_t(table[2 * c] | (table[2 * c + 1] << 8));
    block->ReleaseEntry(def.entry);

    // The sheet: the font sheet entry directly before the font record.
    const int32_t sheetIndex = def.entry - 1;
    if (!block->LoadIndex(sheetIndex) || block->Descriptor().type != kArtFontSheet) {
        block->ReleaseEntry(sheetIndex);
        Trace("Font #%d has no sheet", id);
        return false;
    }
    // Kept as a copy, because the glyph loop below loads other entries and the block's descriptor
    // then describes those.
    const ArtEntryDesc sheetDesc = block->Descriptor();
    // The line height is the font's gap plus the sheet's base line, kept in
    // a byte: a sheet whose base line gives no height a byte holds (from a
    // damaged file) would measure and step lines backwards, so it is no font.
    const int32_t lineHeight = int32_t(def.lineGap) + int32_t(sheetDesc.metrics[0]);
    if (lineHeight < 0 || lineHeight > INT8_MAX) {
        block->ReleaseEntry(sheetIndex);
        Trace("Font #%d has a line height of %d", id, lineHeight);
        return false;
    }
    std::unique_ptr<MartImage> image = LoadMartImage(sheetIndex, block);
    if (!image) {
        Trace("Font #%d has no sheet", id);
        return false;
    }
    Surface* sheet = QuickSurfCreate(int32_t(image->width), int32_t(image->height));
    if (!sheet) {
        GuiFatalError("Can't create a Font Surface for FONT #%d", id);
        return false;
    }
    SurfaceDesc desc;
    // FillSheet copies raw bytes, so a surface with another pixel size would be filled with
    // misplaced pixels.
    if (Failed(sheet->GetSurfaceDesc(&desc)) || uint32_t(BytesPerPixel(desc.pixelFormat)) != image->bytesPerPixel) {
        sheet->Release();
        GuiFatalError("Can't create a Font Surface for FONT #%d", id);
        return false;
    }
    FillSheet(sheet, *image);

    // Glyph records, indexed per code: only codes with a glyph have one, so
    // a code's record is found through the index, not by its distance from
    // the first code. A glyph that does not lie on its sheet is no glyph.
    slot->glyphs.clear();
    slot->glyphCount = 0;
    slot->firstCharacter = 0;
    bool first = true;
    for (int c = 0; c < 256; ++c) {
        slot->glyphEntry[c] = entries[c];
        slot->recordOf[c] = -1;
        if (entries[c] == kNoGlyph) continue;
        if (first) slot->firstCharacter = uint8_t(c), first = false;
        // Counts codes listed in the table, including those whose glyph is rejected below, so
        // glyphCount can be larger than glyphs.size().
        ++slot->glyphCount;
        if (!block->LoadIndex(entries[c])) continue;
        // The description is copied before the entry is released; only its numbers are needed,
        // since the pixels come from the sheet.
        const ArtEntryDesc g = block->Descriptor();
        const int32_t loadedEntry = block->Current();
        block->ReleaseEntry(loadedEntry);
        if (g.type != kArtGlyph) continue;
        GlyphRecord r{c, g.sheetX, g.sheetY, g.width, g.height, g.hotX, g.hotY};
        if (r.width <= 0 || r.height <= 0 || r.sheetX + r.width > int32_t(image->width) ||
            r.sheetY + r.height > int32_t(image->height))
            continue;
        // Taken before the push, the size is the index of the new record. At most 256 records
        // exist, so it fits 16 bits.
        slot->recordOf[c] = int16_t(slot->glyphs.size());
        slot->glyphs.push_back(r);
    }

    for (int i = 0; i < 3; ++i) slot->metrics[i] = sheetDesc.metrics[i];
    // The slot now owns the sheet and the destructor releases it. The failure returns above come
    // before this, so they never leave a sheet in the slot.
    slot->sheet = sheet;
    slot->extraSpacing = def.extraSpacing;
    slot->spaceWidth = def.spaceWidth;
    slot->lineGap = def.lineGap;
    slot->lineHeight = int8_t(lineHeight);
    slot->loaded = 1;
    return true;
}

// Returns the slot whether or not its font has been loaded; check loaded before using its
// contents.
const FontSlot* FontManager::Slot(int id) const {
    if (id < 0 || id >= MAX_FONT_COUNT) return nullptr;
    return &slots_[id];
}

// Needs a current font, which its callers have already checked.
void FontManager::NoteMissingGlyph(unsigned char c) {
    // Once per font and code: the text is drawn again every frame.
    if (!RunLogEnabled() || current_->missesLogged.test(c)) return;
    current_->missesLogged.set(c);
    if (c > ' ' && c < 127) RunLog("miss\tglyph\tfont %d\t%c", currentId_, char(c));
    else RunLog("miss\tglyph\tfont %d\tcode %d", currentId_, int(c));
}

// The code must arrive as unsigned char: a plain char above 127 could be negative and index before
// the table.
const GlyphRecord* FontManager::GlyphOf(unsigned char c) const {
    if (!current_) return nullptr;
    const int16_t r = current_->recordOf[c];
    return r < 0 ? nullptr : &current_->glyphs[size_t(r)];
}

int32_t FontManager::LineHeight() const { return current_ ? current_->lineHeight : 0; }

int32_t FontManager::WidestAdvance() const {
    if (!current_) return 0;
    int32_t widest = 0;
    // Includes the spacing after the glyph, as TextWidthN does, but not the width of a blank.
    for (const GlyphRecord& g : current_->glyphs) widest = std::max(widest, g.width + current_->extraSpacing);
    return widest;
}

int32_t FontManager::CharWidth(char c) const {
    if (!current_) return 0;
    const GlyphRecord* g = c == ' ' ? nullptr : GlyphOf(static_cast<unsigned char>(c));
    // A missing glyph counts as a blank here but as nothing in TextWidthN, and no extra spacing is
    // added, so summed results can differ from TextWidth.
    return g ? g->width : current_->spaceWidth;
}

int32_t FontManager::TextWidthN(const char* text, int32_t n) const {
    if (!current_ || !text) return 0;
    int32_t width = 0;
    for (int32_t i = 0; i < n && text[i]; ++i) {
        if (text[i] == ' ') {
            width += current_->spaceWidth;
        } else if (const GlyphRecord* g = GlyphOf(static_cast<unsigned char>(text[i]))) {
            // Spacing follows every glyph, the last one too. With glyphs 5 and 6 wide, spacing 1
            // and a blank of 4, "a b" measures 6 + 4 + 7 = 17.
            width += g->width + current_->extraSpacing;
        }
    }
    return width;
}

int32_t FontManager::TextWidth(const char* text) const { return TextWidthN(text, INT32_MAX); }

int32_t FontManager::TextHeight(const char* text) const {
    if (!current_ || !text) return 0;
    int32_t height = 0;
    for (const char* p = text; *p; ++p)
        if (const GlyphRecord* g = GlyphOf(static_cast<unsigned char>(*p)))
            height = std::max(height, g->yOffset + g->height);
    return height;
}

void FontManager::DrawGlyph(const GlyphRecord& g, Surface* surface, int32_t x, int32_t y, int32_t surfaceW,
                            int32_t surfaceH) {
    (void)surfaceW, (void)surfaceH;
    const DisplayRect src{g.sheetX, g.sheetY, g.sheetX + g.width, g.sheetY + g.height};
    if (GuiSoftwareBlit) {
        SurfaceCopy(current_->sheet, src, surface, DisplayRect{x, y, x + g.width, y + g.height}, kCopyColourKey);
    } else {
        // BltFast does not clip, so callers must have checked that the whole glyph lies on the
        // surface.
        LastDrawResult = surface->BltFast(x, y, current_->sheet, &src, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
    }
}

void FontManager::DrawText(const char* text, Surface* surface, int32_t x, int32_t y, uint32_t flags,
                           int32_t maxWidth) {
    if (!current_ || !text || !surface) return;
    std::string s = text;
    if (flags & kTextFitWidth) {
        while (!s.empty() && TextWidth(s.c_str()) > maxWidth) {
            // Characters go from the end away from the anchor: right-aligned text loses its
            // beginning, other text its end.
            if (flags & kTextRight) s.erase(0, 1);
            else s.pop_back();
        }
    }
    // Measured after trimming, so alignment uses what will be drawn. Centred on 100, a width of 50
    // starts at 75.
    const int32_t width = TextWidth(s.c_str());
    if (flags & kTextRight) x -= width;
    else if (flags & kTextCentre) x -= width / 2;
    if (flags & kTextMiddle) y -= TextHeight(s.c_str()) / 2;

    SurfaceDesc desc;
    // The description is needed for the surface's size, against which each glyph is tested.
    if (Failed(surface->GetSurfaceDesc(&desc))) return;
    int32_t pen = x;
    for (char c : s) {
        if (c == ' ') {
            pen += current_->spaceWidth;
            continue;
        }
        const GlyphRecord* g = GlyphOf(static_cast<unsigned char>(c));
        if (!g) {
            NoteMissingGlyph(static_cast<unsigned char>(c));
            continue;
        }
        const int32_t top = y + g->yOffset;
        // A glyph that would not lie wholly on the surface is left out and
        // the pen stays.
        if (pen < 0 || top < 0 || pen + g->width > desc.width || top + g->height > desc.height) continue;
        DrawGlyph(*g, surface, pen, top, desc.width, desc.height);
        pen += g->width + current_->extraSpacing;
    }
    // Records where the text ended; the early returns above leave the previous position.
    penX_ = pen;
    penY_ = y;
}

void FontManager::DrawTimeText(int32_t value, Surface* surface, int32_t x, int32_t y, uint32_t flags) {
    char text[64];
    if (flags & kTextTime) {
        // Milliseconds are cut to whole seconds: 3725000 gives 3725 and prints as 01 : 02 : 05.
        const int32_t seconds = value / 1000;
        std::snprintf(text, sizeof text, "%02d : %02d : %02d", seconds / 3600, (seconds % 3600) / 60, seconds % 60);
    } else {
        std::snprintf(text, sizeof text, "%d", value);
    }
    DrawText(text, surface, x, y, flags);
}

void FontManager::DrawTextVertical(const char* text, Surface* surface, int32_t x, int32_t y) {
    if (!current_ || !text) return;
    SurfaceDesc desc;
    // Without a usable surface nothing is drawn, but the loop still runs and the pen position is
    // still worked out.
    const bool known = surface && !Failed(surface->GetSurfaceDesc(&desc));
    for (const char* p = text; *p; ++p) {
        if (*p == ' ') {
            y += current_->lineHeight;
            continue;
        }
        const GlyphRecord* g = GlyphOf(static_cast<unsigned char>(*p));
        if (!g) {
            NoteMissingGlyph(static_cast<unsigned char>(*p));
            continue;
        }
        // x is the column's centre line, so glyphs of different widths line up around it.
        const int32_t left = x - g->width / 2;
        if (known && left >= 0 && y >= 0 && left + g->width <= desc.width && y + g->height <= desc.height)
            DrawGlyph(*g, surface, left, y, desc.width, desc.height);
        // Unlike in DrawText, y advances even when the glyph was left out for not fitting.
        y += g->height + current_->lineGap;
    }
    penX_ = x;
    penY_ = y;
}

void FontManager::DrawTextVerticalBottom(const char* text, Surface* surface, int32_t x, int32_t bottom) {
    if (!current_ || !text) return;
    // These steps must equal those of DrawTextVertical, or the text would not end at bottom.
    auto heightOf = [this](char c) -> int32_t {
        if (c == ' ') return current_->lineHeight;
        const GlyphRecord* g = GlyphOf(static_cast<unsigned char>(c));
        return g ? g->height + current_->lineGap : 0;
    };
    int32_t total = 0;
    for (const char* p = text; *p; ++p) total += heightOf(*p);
    const char* start = text;
    // Text too tall loses leading characters: with bottom 100 and seven steps of 20, top starts at
    // -40, and dropping two brings it to 0 with the end still at 100.
    int32_t top = bottom - total;
    while (top < 0 && *start) top += heightOf(*start++);
    DrawTextVertical(start, surface, x, top);
}

std::vector<std::string> FontManager::WrapText(const char* text, int32_t width, int32_t maxLines) const {
    std::vector<std::string> lines;
    if (!current_ || !text) return lines;
    // A line is bounded by its width and by a number of characters; it
    // always takes at least one character, and a word wider than the box
    // breaks at the box width.
    const size_t characterLimit = size_t(std::max(width, 1));
    std::string line;
    size_t breakAt = std::string::npos;  // position of the last blank or tab in line
    auto full = [&]() { return maxLines > 0 && int32_t(lines.size()) >= maxLines; };
    for (const char* p = text; *p && !full(); ++p) {
        line.push_back(*p);
        if (IsBreak(*p)) breakAt = line.size() - 1;
        // A lone character is accepted however wide it is, which guarantees that the loop makes
        // progress.
        if (line.size() == 1) continue;
        if (TextWidth(line.c_str()) <= width && line.size() <= characterLimit) continue;
        std::string rest;
        // The blank at the break goes to neither line. If "one tw" is too wide, "one" is stored
        // and "tw" carries on. A blank at position 0 is no break, as it would leave an empty line.
        if (breakAt != std::string::npos && breakAt > 0) {
            rest = line.substr(breakAt + 1);
            line.erase(breakAt);
        } else {
            // With no break available, only the character that overflowed moves to the next line.
            rest = line.substr(line.size() - 1);
            line.pop_back();
        }
        lines.push_back(line);
        line = rest;
        // The old position referred to the stored line and must not be used on the new one.
        breakAt = std::string::npos;
        for (size_t i = 0; i < line.size(); ++i)
            if (IsBreak(line[i])) breakAt = i;
    }
    // Once the line limit is reached, the remaining text is dropped.
    if (!line.empty() && !full()) lines.push_back(line);
    return lines;
}

int32_t FontManager::WrappedHeight(const char* text, int32_t width) const {
    // Wrapped lines times line height: 3 lines of 16 give 48, and empty text gives 0.
    return int32_t(WrapText(text, width).size()) * LineHeight();
}

void FontManager::DrawTextInBox(const char* text, Surface* surface, int32_t left, int32_t top, int32_t right,
                                int32_t bottom, uint32_t flags) {
    const int32_t lineHeight = LineHeight();
    if (!current_ || !text || lineHeight <= 0) return;
    // Only whole lines count: a box 50 high with lines of 16 takes 3.
    const int32_t maxLines = (bottom - top) / lineHeight;
    if (maxLines <= 0) return;
    const std::vector<std::string> lines = WrapText(text, right - left, maxLines);
    const int32_t blockHeight = int32_t(lines.size()) * lineHeight;
    int32_t blockTop = top;
    if (flags & kTextBoxBottom) blockTop = bottom - blockHeight;
    else if (flags & kTextMiddle) blockTop = top + ((bottom - top) - blockHeight) / 2;
    for (size_t i = 0; i < lines.size(); ++i) {
        const int32_t y = blockTop + int32_t(i) * lineHeight;
        // A glyph can reach below its line height, so a line whose glyphs would pass the bottom is
        // left out, with those after it.
        if (y + TextHeight(lines[i].c_str()) > bottom) break;
        // Just the horizontal flag is passed on. The vertical placement is already in y, and
        // kTextMiddle would make DrawText shift each line again.
        if (flags & kTextRight) DrawText(lines[i].c_str(), surface, right, y, kTextRight);
        else if (flags & kTextCentre) DrawText(lines[i].c_str(), surface, (left + right) / 2, y, kTextCentre);
        else DrawText(lines[i].c_str(), surface, left, y, 0);
    }
}

}  // namespace velmora
