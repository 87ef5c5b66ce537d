/*
 * Turns a message box request into a picture without touching any window system. LayOutMessageBox
 * measures the buttons first, then the text, picks a content width between the two limits, wraps
 * the lines to it and stacks band, text and button row from top to bottom. PaintMessageBox draws
 * exactly that layout through a clipping Canvas, and MessageBoxButtonAt tests points against the
 * same button rectangles. Measuring and drawing share CharColumns and ButtonWidth, so a change to
 * either moves the layout and the picture together.
 */
#include "host/system/message_box_picture.h"

#include <algorithm>

#include "host/base/pixel_font.h"
#include "host/system/message_box.h"

namespace velmora {
namespace {

constexpr int kMargin = 16;
// The caption is painted 8 pixels below the band's top, so the 16 extra pixels leave 8 above and 8
// below the glyph rows.
constexpr int kBandHeight = kPixelGlyphBaseRows * kBoxTextScale + 16;
constexpr int kBandInset = 2;  // the frame around the band
constexpr int kButtonHeight = 30;
constexpr int kButtonMinWidth = 88;
constexpr int kButtonPadding = 24;
constexpr int kButtonGap = 12;
constexpr int kSpaceColumns = 4;  // a blank, its gap included
constexpr int kTabBlanks = 4;
constexpr int kNarrowest = 200;  // text area of a box with a short text
// A character the font has not: an empty box of a glyph's size.
constexpr int kMissingColumns = 5;

// Columns a character advances, in font pixels and with its one-column gap included. A character
// without a glyph takes 5 + 1 = 6.
int CharColumns(unsigned char c) {
    if (c == ' ') return kSpaceColumns;
    const PixelFontGlyph* g = FindPixelGlyph(c);
    return (g ? g->Width() : kMissingColumns) + 1;
}

// The text's lines as written: CR dropped, tabs made blanks, no blank
// lines at the end.
std::vector<std::string> SplitLines(const std::string& text) {
    // Starting with one line keeps back() valid from the first character on. "a\n\n" becomes three
    // lines and ends as one; a text of blanks alone ends with no lines at all.
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\r') continue;
        if (c == '\n') {
            lines.emplace_back();
        } else if (c == '\t') {
            lines.back().append(kTabBlanks, ' ');
        } else {
            lines.back() += c;
        }
    }
    while (!lines.empty() && lines.back().find_first_not_of(' ') == std::string::npos) lines.pop_back();
    return lines;
}

// One line wrapped at blanks to `width` pixels (the blanks where it breaks
// go, runs of them within a line become one); a word wider than the width
// is cut where the line ends.
void Wrap(const std::string& line, int width, std::vector<std::string>* out) {
    // Only a line that fits keeps its indentation; a line that must be wrapped loses its leading
    // blanks, because an empty first word adds nothing to current.
    if (BoxTextWidth(line) <= width) {
        out->push_back(line);  // as written, its blanks kept
        return;
    }
    std::string current;
    size_t i = 0;
    while (i < line.size()) {
        const size_t blank = line.find(' ', i);
        const size_t end = blank == std::string::npos ? line.size() : blank;
        const std::string word = line.substr(i, end - i);
        const std::string joined = current.empty() ? word : current + " " + word;
        if (BoxTextWidth(joined) <= width) {
            current = joined;
        } else {
            // The word does not fit behind what is collected, so that line is finished and the
            // word starts a new one. The loop below cuts it only if it is too wide by itself, and
            // its tail stays in current, where the next word may still join it.
            if (!current.empty()) out->push_back(current);
            current.clear();
            for (char c : word) {
                // The check for an empty current puts at least one character on every line, even
                // when the width is smaller than that character.
                if (!current.empty() && BoxTextWidth(current + c) > width) {
                    out->push_back(current);
                    current.clear();
                }
                current += c;
            }
        }
        i = end;
        while (i < line.size() && line[i] == ' ') ++i;
    }
    if (!current.empty()) out->push_back(current);
}

// The caption cut with "..." to fit the width.
std::string Fitted(const std::string& caption, int width) {
    if (BoxTextWidth(caption) <= width) return caption;
    // Bytes are dropped from the end until the rest and the dots fit together; with very little
    // room only the dots remain.
    std::string cut = caption;
    while (!cut.empty() && BoxTextWidth(cut + "...") > width) cut.pop_back();
    return cut + "...";
}

int ButtonWidth(int answer) {
    // The padding gives 12 pixels on each side of the word, so words up to 64 pixels wide share
    // the minimum of 88.
    return std::max(kButtonMinWidth, BoxTextWidth(MessageBoxButtonText(answer)) + kButtonPadding);
}

// Pixel access clipped to the box. The pitch counts pixels, not bytes, and the canvas does not own
// the memory it paints on.
class Canvas {
public:
    Canvas(uint32_t* pixels, int pitch, int width, int height)
        : pixels_(pixels), pitch_(pitch), width_(width), height_(height) {}
    void Put(int x, int y, uint32_t c) {
        if (x >= 0 && y >= 0 && x < width_ && y < height_) pixels_[size_t(y) * size_t(pitch_) + size_t(x)] = c;
    }
    void Fill(const BoxRect& r, uint32_t c) {
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) Put(x, y, c);
    }
    // A one-pixel frame: top and left in one colour, bottom and right in another.
    void Frame(const BoxRect& r, uint32_t topLeft, uint32_t bottomRight) {
        for (int x = r.left; x < r.right; ++x) Put(x, r.top, topLeft), Put(x, r.bottom - 1, bottomRight);
        for (int y = r.top; y < r.bottom; ++y) Put(r.left, y, topLeft), Put(r.right - 1, y, bottomRight);
        // The two corners where the colours meet belong to bottomRight. The column loop has just
        // put topLeft on the lower left one, so it is painted again.
        Put(r.right - 1, r.top, bottomRight);
        Put(r.left, r.bottom - 1, bottomRight);
    }
    void Text(int left, int top, const std::string& line, uint32_t ink) {
        int x = left;
        for (char ch : line) {
            // Bytes above 0x7F would be negative as plain char; the glyph lookup and CharColumns
            // take them as 0 to 255.
            const auto c = static_cast<unsigned char>(ch);
            if (c != ' ') {
                if (const PixelFontGlyph* g = FindPixelGlyph(c)) {
                    for (int gy = 0; gy < g->RowCount(); ++gy)
                        for (int gx = 0; gx < g->Width(); ++gx)
                            if (g->Ink(gx, gy)) Fill(Scaled(x, top, gx, gy), ink);
                } else {
                    Frame(BoxRect{x, top, x + (kMissingColumns - 1) * kBoxTextScale,
                                  top + kPixelGlyphBaseRows * kBoxTextScale},
                          ink, ink);
                }
            }
            // Advancing by the measured columns keeps the drawn text as wide as BoxTextWidth said.
            x += CharColumns(c) * kBoxTextScale;
        }
    }

private:
    static BoxRect Scaled(int left, int top, int gx, int gy) {
        const int x = left + gx * kBoxTextScale, y = top + gy * kBoxTextScale;
        return BoxRect{x, y, x + kBoxTextScale, y + kBoxTextScale};
    }
    uint32_t* pixels_;
    int pitch_, width_, height_;
};

void PaintButton(Canvas& canvas, const MessageBoxButtonPlace& button, bool focused, bool pressed) {
    BoxRect r = button.rect;
    canvas.Fill(r, kBoxFace);
    if (focused) {
        canvas.Frame(r, kBoxInk, kBoxInk);
        // The focus frame takes the outermost pixel, so the bevel moves in by one.
        r = BoxRect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    }
    if (pressed) {
        canvas.Frame(r, kBoxShade, kBoxShade);
    } else {
        canvas.Frame(r, kBoxLight, kBoxInk);
        canvas.Frame(BoxRect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, kBoxFace, kBoxShade);
    }
    const std::string word = MessageBoxButtonText(button.answer);
    const int shift = pressed ? 1 : 0;
    // Centred on the full rectangle rather than the shrunken one, so focus does not move the word;
    // pressing moves it one pixel right and down.
    const int x = button.rect.left + (button.rect.right - button.rect.left - BoxTextWidth(word)) / 2 + shift;
    const int y = button.rect.top + (kButtonHeight - kPixelGlyphBaseRows * kBoxTextScale) / 2 + shift;
    canvas.Text(x, y, word, kBoxInk);
}

}  // namespace

int BoxTextWidth(const std::string& line) {
    int columns = 0;
    for (char c : line) columns += CharColumns(static_cast<unsigned char>(c));
    // The gap after the last character is no part of the line.
    return line.empty() ? 0 : (columns - 1) * kBoxTextScale;
}

MessageBoxLayout LayOutMessageBox(const char* text, const char* caption, uint32_t flags, int maxWidth) {
    MessageBoxLayout layout;
    const std::vector<int> answers = MessageBoxButtons(flags);
    int buttonsWidth = 0;
    for (int answer : answers) buttonsWidth += ButtonWidth(answer);
    // One gap fewer than buttons: three buttons of 88 need 264 + 24 = 288 pixels.
    buttonsWidth += kButtonGap * int(answers.size() - 1);

    const std::vector<std::string> written = SplitLines(text ? text : "");
    int widest = 0;
    for (const std::string& line : written) widest = std::max(widest, BoxTextWidth(line));
    const int room = std::max(maxWidth - 2 * kMargin, buttonsWidth);
    // Room is never below buttonsWidth, so the lower limit cannot exceed the upper one, which
    // std::clamp requires. With maxWidth 640 and buttons of 288, room is 608: text 100 wide gives
    // 288, 450 stays 450, and 900 gives 608 and is wrapped. The minimums win over a smaller
    // maxWidth.
    const int content = std::clamp(widest, std::max(kNarrowest, buttonsWidth), std::max(room, kNarrowest));
    for (const std::string& line : written) Wrap(line, content, &layout.lines);

    layout.width = content + 2 * kMargin;
    layout.captionBand = BoxRect{kBandInset, kBandInset, layout.width - kBandInset, kBandInset + kBandHeight};
    for (const std::string& line : SplitLines(caption ? caption : ""))
        layout.title += (layout.title.empty() ? "" : " ") + line;
    // Leaves out the band's inset and 8 pixels of padding on both sides: a box 232 wide has 212
    // for the caption. The title keeps the uncut text.
    layout.caption = Fitted(layout.title, layout.width - 2 * kBandInset - 2 * 8);
    layout.textLeft = kMargin;
    layout.textTop = layout.captionBand.bottom + kMargin;
    // Three lines put the buttons 3 * 22 + 8 = 74 pixels below textTop; without text they start at
    // textTop itself.
    const int buttonsTop = layout.textTop + int(layout.lines.size()) * kBoxLinePitch + (layout.lines.empty() ? 0 : 8);
    int x = (layout.width - buttonsWidth) / 2;
    const int defaultAnswer = DefaultButtonAnswer(flags);
    for (size_t i = 0; i < answers.size(); ++i) {
        const int w = ButtonWidth(answers[i]);
        layout.buttons.push_back(MessageBoxButtonPlace{answers[i], BoxRect{x, buttonsTop, x + w, buttonsTop + kButtonHeight}});
        if (answers[i] == defaultAnswer) layout.defaultButton = int(i);
        x += w + kButtonGap;
    }
    layout.height = buttonsTop + kButtonHeight + kMargin;
    return layout;
}

// Gaps between buttons belong to none of them, since right and bottom edges are exclusive.
int MessageBoxButtonAt(const MessageBoxLayout& layout, int x, int y) {
    for (size_t i = 0; i < layout.buttons.size(); ++i)
        if (layout.buttons[i].rect.Contains(x, y)) return int(i);
    return -1;
}

// Both focused and pressed are indexes into layout.buttons, not answers, so -1 matches no button.
// The two frames fill the outer two pixels, and the band's inset of 2 starts just inside them.
void PaintMessageBox(const MessageBoxLayout& layout, int focused, int pressed, uint32_t* pixels, int pitch) {
    Canvas canvas(pixels, pitch, layout.width, layout.height);
    const BoxRect whole{0, 0, layout.width, layout.height};
    canvas.Fill(whole, kBoxFace);
    canvas.Frame(whole, kBoxInk, kBoxInk);
    canvas.Frame(BoxRect{1, 1, layout.width - 1, layout.height - 1}, kBoxLight, kBoxShade);
    canvas.Fill(layout.captionBand, kBoxBand);
    canvas.Text(layout.captionBand.left + 8, layout.captionBand.top + 8, layout.caption, kBoxBandInk);
    for (size_t i = 0; i < layout.lines.size(); ++i)
        canvas.Text(layout.textLeft, layout.textTop + int(i) * kBoxLinePitch, layout.lines[i], kBoxInk);
    for (size_t i = 0; i < layout.buttons.size(); ++i)
        PaintButton(canvas, layout.buttons[i], int(i) == focused, int(i) == pressed);
}

}  // namespace velmora
