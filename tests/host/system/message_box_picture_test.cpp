// The box the program draws itself: its layout (the text wrapped to the
// box, the buttons of the set in their order, the one Enter presses) and
// its picture, read back pixel by pixel in the program's pixel font.
#include "host/system/message_box_picture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/base/pixel_font.h"
#include "host/system/message_box.h"

namespace velmora {
namespace {

std::vector<uint32_t> Paint(const MessageBoxLayout& layout, int focused, int pressed) {
    std::vector<uint32_t> pixels(size_t(layout.width) * size_t(layout.height), 0xDEADBEu);
    PaintMessageBox(layout, focused, pressed, pixels.data(), layout.width);
    return pixels;
}

// The text written at (left, top) reads `line` in `ink`: each character's
// cells are inked where its glyph is, and nothing else is.
void ExpectWritten(const std::vector<uint32_t>& pixels, int pitch, int left, int top, const std::string& line,
                   uint32_t ink) {
    int x = left;
    for (char ch : line) {
        const PixelFontGlyph* g = FindPixelGlyph(static_cast<unsigned char>(ch));
        if (ch != ' ') {
            ASSERT_NE(g, nullptr) << ch;
            for (int gy = 0; gy < g->RowCount(); ++gy)
                for (int gx = 0; gx < g->Width(); ++gx)
                    for (int sy = 0; sy < kBoxTextScale; ++sy)
                        for (int sx = 0; sx < kBoxTextScale; ++sx) {
                            const uint32_t p = pixels[size_t(top + gy * kBoxTextScale + sy) * size_t(pitch) +
                                                      size_t(x + gx * kBoxTextScale + sx)];
                            EXPECT_EQ(p == ink, g->Ink(gx, gy)) << "'" << ch << "' at " << gx << ", " << gy;
                        }
        }
        x += (ch == ' ' ? 4 : g->Width() + 1) * kBoxTextScale;
    }
}

TEST(MessageBoxLayout, EachSetHasItsButtonsInOrderAndEnterPressesTheDefaultOne) {
    struct Case {
        uint32_t flags;
        std::vector<int> answers;
        int defaultButton;
    };
    const Case cases[] = {
        {kMbOk, {kIdOk}, 0},
        {kMbOkCancel | kMbIconQuestion, {kIdOk, kIdCancel}, 0},
        {kMbYesNo | kMbIconStop, {kIdYes, kIdNo}, 0},
        {kMbYesNo | kMbDefButton2, {kIdYes, kIdNo}, 1},
        {kMbAbortRetryIgnore | kMbDefButton3, {kIdAbort, kIdRetry, kIdIgnore}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        const MessageBoxLayout layout = LayOutMessageBox("Would you like to continue?", "Warning", c.flags, 600);
        ASSERT_EQ(layout.buttons.size(), c.answers.size());
        for (size_t i = 0; i < c.answers.size(); ++i) {
            EXPECT_EQ(layout.buttons[i].answer, c.answers[i]);
            if (i > 0) {
                EXPECT_GT(layout.buttons[i].rect.left, layout.buttons[i - 1].rect.right) << "left to right";
            }
            const BoxRect& r = layout.buttons[i].rect;
            EXPECT_EQ(MessageBoxButtonAt(layout, (r.left + r.right) / 2, (r.top + r.bottom) / 2), int(i));
            EXPECT_GE(r.left, 0);
            EXPECT_LE(r.right, layout.width);
            EXPECT_LE(r.bottom, layout.height);
        }
        EXPECT_EQ(layout.defaultButton, c.defaultButton);
        EXPECT_EQ(MessageBoxButtonAt(layout, layout.textLeft, layout.textTop), -1) << "the text is no button";
    }
}

TEST(MessageBoxLayout, TheTextKeepsItsLineEndsAndWrapsAtBlanksWithinTheBox) {
    struct Case {
        const char* text;
        int maxWidth;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        // A report ends in CR LF; the box shows the text without it.
        {"Cannot find ..\\rdata\\menu.bin\r\n", 600, {"Cannot find ..\\rdata\\menu.bin"}},
        // The low-memory question: its own line ends, blank lines and tabs.
        {"There may be too little.\r\nPlease free 80MB.\r\n\r\n\tContinue?",
         600,
         {"There may be too little.", "Please free 80MB.", "", "    Continue?"}},
        // Too long for a narrow box: wrapped at the blanks.
        {"Rendering has failed too many times.  Aborting execution.",
         300,
         {"Rendering has failed too", "many times. Aborting", "execution."}},
        // One word wider than the box: cut where the line ends.
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 240, {"ABCDEFGHIJKLMNOPQ", "RSTUVWXYZ"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const MessageBoxLayout layout = LayOutMessageBox(c.text, "Error", kMbOk, c.maxWidth);
        EXPECT_EQ(layout.lines, c.lines);
        EXPECT_LE(layout.width, c.maxWidth);
        for (const std::string& line : layout.lines)
            EXPECT_LE(layout.textLeft + BoxTextWidth(line), layout.width - layout.textLeft) << line;
        const MessageBoxButtonPlace& ok = layout.buttons.front();
        EXPECT_GE(ok.rect.top, layout.textTop + int(layout.lines.size()) * kBoxLinePitch) << "buttons under the text";
    }
}

TEST(MessageBoxLayout, ALongCaptionIsCutToTheBand) {
    const std::string caption = "Couldn't load mission script data file - .\\aiscript\\queens\\mission2.bin.";
    const MessageBoxLayout layout = LayOutMessageBox("Short.", caption.c_str(), kMbOk, 300);
    EXPECT_EQ(layout.title, caption) << "the window's title is whole";
    ASSERT_LT(layout.caption.size(), caption.size());
    EXPECT_EQ(layout.caption.substr(layout.caption.size() - 3), "...");
    EXPECT_EQ(caption.compare(0, layout.caption.size() - 3, layout.caption, 0, layout.caption.size() - 3), 0);
    EXPECT_LE(layout.captionBand.left + 8 + BoxTextWidth(layout.caption), layout.captionBand.right);
}

TEST(MessageBoxPicture, TheCaptionTextAndButtonsAreWrittenInThePixelFont) {
    const MessageBoxLayout layout =
        LayOutMessageBox("Cannot find ..\\rdata\\menu.bin\r\n", "Cannot find ..\\rdata\\menu.bin\r\n", kMbYesNo, 600);
    EXPECT_EQ(layout.title, "Cannot find ..\\rdata\\menu.bin") << "the window's title, without the line end";
    const std::vector<uint32_t> pixels = Paint(layout, 1, -1);
    for (uint32_t p : pixels) EXPECT_NE(p, 0xDEADBEu) << "every pixel of the box is painted";
    const int pitch = layout.width;
    // The caption band, its words in white.
    EXPECT_EQ(pixels[size_t(layout.captionBand.top + 1) * size_t(pitch) + size_t(layout.captionBand.left + 1)], kBoxBand);
    ExpectWritten(pixels, pitch, layout.captionBand.left + 8, layout.captionBand.top + 8, layout.caption, kBoxBandInk);
    // The text in black on the face.
    ASSERT_EQ(layout.lines.size(), 1u);
    ExpectWritten(pixels, pitch, layout.textLeft, layout.textTop, layout.lines[0], kBoxInk);
    // The buttons' words in the middle of each; the focused one (No) framed
    // in black, the other with its light edge.
    for (size_t i = 0; i < layout.buttons.size(); ++i) {
        const BoxRect& r = layout.buttons[i].rect;
        const std::string word = MessageBoxButtonText(layout.buttons[i].answer);
        const int left = r.left + (r.right - r.left - BoxTextWidth(word)) / 2;
        const int top = r.top + (r.bottom - r.top - kPixelGlyphBaseRows * kBoxTextScale) / 2;
        ExpectWritten(pixels, pitch, left, top, word, kBoxInk);
        EXPECT_EQ(pixels[size_t(r.top) * size_t(pitch) + size_t(r.left)], i == 1 ? kBoxInk : kBoxLight) << word;
    }
}

TEST(MessageBoxPicture, APressedButtonSinksItsWordByAPixel) {
    const MessageBoxLayout layout = LayOutMessageBox("Sure?", "Question", kMbOkCancel, 600);
    const std::vector<uint32_t> up = Paint(layout, 0, -1);
    const std::vector<uint32_t> down = Paint(layout, 0, 0);
    const BoxRect& r = layout.buttons[0].rect;
    const int left = r.left + (r.right - r.left - BoxTextWidth("OK")) / 2;
    const int top = r.top + (r.bottom - r.top - kPixelGlyphBaseRows * kBoxTextScale) / 2;
    ExpectWritten(up, layout.width, left, top, "OK", kBoxInk);
    ExpectWritten(down, layout.width, left + 1, top + 1, "OK", kBoxInk);
    // The other button is the same in both.
    const BoxRect& cancel = layout.buttons[1].rect;
    for (int y = cancel.top; y < cancel.bottom; ++y)
        for (int x = cancel.left; x < cancel.right; ++x)
            EXPECT_EQ(up[size_t(y) * size_t(layout.width) + size_t(x)], down[size_t(y) * size_t(layout.width) + size_t(x)]);
}

}  // namespace
}  // namespace velmora
