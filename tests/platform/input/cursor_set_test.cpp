#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "input_test_util.h"
#include "memory_screen.h"
#include "platform/input/cursor_set.h"

namespace velmora::testing {
namespace {

constexpr uint16_t kBg = 0x0841;

// A small 16-bit surface of its own.
struct Surface16 {
    Surface16(int32_t w, int32_t h, uint16_t fill) : width(w), height(h), pixels(size_t(w * h), fill) {}
    SurfaceView View() {
        SurfaceView view;
        view.pixels = reinterpret_cast<uint8_t*>(pixels.data());
        view.pitch = width * 2;
        view.width = width;
        view.height = height;
        view.format = PixelFormat{0x40, 16, 0xF800, 0x07E0, 0x001F, 0};
        return view;
    }
    uint16_t At(int32_t x, int32_t y) const { return pixels[size_t(y * width + x)]; }
    int Count(uint16_t v) const {
        int n = 0;
        for (uint16_t p : pixels) n += p == v;
        return n;
    }
    int32_t width, height;
    std::vector<uint16_t> pixels;
};

// A 10x10 cursor whose pixel (x, y) has the value 0x100 + y * 16 + x.
CursorBitmap Numbered(int32_t size) {
    CursorBitmap bitmap;
    bitmap.width = bitmap.height = size;
    bitmap.bytesPerPixel = 2;
    for (int32_t y = 0; y < size; ++y) {
        for (int32_t x = 0; x < size; ++x) {
            const uint16_t v = uint16_t(0x100 + y * 16 + x);
            bitmap.pixels.push_back(uint8_t(v));
            bitmap.pixels.push_back(uint8_t(v >> 8));
        }
    }
    return bitmap;
}

class CursorSetTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        page_ = 0;
        CursorSetHooks hooks;
        hooks.currentDrawSlot = [this] { return page_; };
        SetCursorSetHooks(std::move(hooks));
        set_ = std::make_unique<CursorSet>(5);
        ASSERT_EQ(set_->LoadCursorImage(0, Numbered(10), kKey, 1, 7, 7), 0);
        ASSERT_EQ(set_->LoadCursorImage(1, MakeCursorBitmap(3, 3, 1, 0x5000, kKey), kKey, 1, 0, 0), 0);
        ASSERT_EQ(set_->LoadCursorImage(2, MakeCursorBitmap(3, 3, 1, 0x6000, kKey), kKey, 1, 1, 1), 0);
    }
    void TearDown() override {
        set_.reset();
        SetCursorSetHooks({});
        InputTest::TearDown();
    }
    // The 3x3 cursor drawn at (2, 2) on page 0 and then at (4, 4) on page 1,
    // as two frames of a flipping screen draw it.
    void DrawOnBothPages(Surface16& page0, Surface16& page1) {
        set_->Select(1);  // 3x3 at hot (0, 0)
        page_ = 0;
        set_->Draw(page0.View(), 2, 2);
        page_ = 1;
        set_->Draw(page1.View(), 4, 4);
    }
    int page_ = 0;
    std::unique_ptr<CursorSet> set_;
};

TEST_F(CursorSetTest, IdsSelectSlots) {
    struct Row {
        int id;
        int result;
        int16_t currentId;
    };
    for (const Row& row : {Row{3, 0, 0}, Row{1, 0, 1}, Row{2, 0, 2}, Row{0, 0, 0},
                           Row{4, -1, 0},   // slot 4 never loaded: keeps the previous cursor
                           Row{7, 0, -1},   // out of range: no cursor
                           Row{-2, 0, -1}}) {
        CursorSelectedFlag = false;
        EXPECT_EQ(set_->Select(row.id), row.result) << row.id;
        EXPECT_EQ(set_->CurrentId(), row.currentId) << row.id;
        EXPECT_TRUE(CursorSelectedFlag);
    }
    EXPECT_EQ(set_->CurrentImage(), nullptr);
    EXPECT_EQ(SelectCursor(nullptr, 1), 0);
}

// Hiding draws no cursor until the next selection, on the set's own
// drawing and with the exclusive mouse on the display (each test cursor's
// top-left pixel is its key colour, not drawn).
TEST_F(CursorSetTest, AHiddenCursorStaysAwayUntilTheNextSelection) {
    Surface16 surface(16, 16, kBg);
    set_->Select(1);
    set_->Hide();
    EXPECT_EQ(set_->CurrentImage(), nullptr);
    set_->Draw(surface.View(), 4, 4);
    EXPECT_EQ(surface.Count(kBg), 16 * 16);
    set_->Select(1);
    set_->Draw(surface.View(), 4, 4);
    EXPECT_EQ(surface.Count(0x5000), 8);

    MemoryScreen screen(16, 16, false);
    screen.FillDisplay(kBg);
    FastMouse mouse;
    mouse.SetBitmapLoader([](const std::string&, CursorBitmap* out) {
        *out = MakeCursorBitmap(2, 2, 1, 0x3000, kKey);
        return true;
    });
    ASSERT_EQ(mouse.Init(&screen, false), 1);
    FastMouseCursorImages images;
    images.finger = mouse.LoadCursor("FINGER", kKey, 1, 1000, 0, 0);
    images.shell = mouse.LoadCursor("SHELLCURSOR", kKey, 1, 1000, 0, 0);
    ASSERT_TRUE(images.finger && images.shell);
    SetFastMouseCursorImages(images);
    SetFastMouse(&mouse);
    mouse.MoveTo(5, 5);
    for (int id : {1, 0}) {
        set_->Select(id);
        EXPECT_EQ(screen.CountDisplay(0x3000), 3) << id;
        set_->Hide();
        EXPECT_EQ(screen.CountDisplay(kBg), 16 * 16) << id;
    }
    set_->Select(0);
    EXPECT_EQ(screen.CountDisplay(0x3000), 3);
    SetFastMouse(nullptr);
    SetFastMouseCursorImages({});
    mouse.SetCursor(nullptr);
    for (CursorImage* image : {images.finger, images.shell}) mouse.FreeCursor(image);
}

TEST_F(CursorSetTest, CursorAtTheCornerIsClippedIntoASmall16BitSurface) {
    Surface16 surface(8, 6, kBg);
    set_->Select(3);  // slot 0, hot spot (7, 7)
    set_->Draw(surface.View(), 0, 0);
    // The top-left 7x7 pixels are cut away: pixel (0, 0) shows the cursor's (7, 7).
    EXPECT_EQ(surface.At(0, 0), 0x100 + 7 * 16 + 7);
    EXPECT_EQ(surface.At(2, 2), 0x100 + 9 * 16 + 9);
    EXPECT_EQ(surface.At(3, 0), kBg);
    EXPECT_EQ(surface.At(0, 3), kBg);
    EXPECT_EQ(surface.Count(kBg), 8 * 6 - 9);
}

TEST_F(CursorSetTest, PositionsBeyondTheScreenAreClampedAndClipped) {
    Surface16 surface(8, 6, kBg);
    set_->Select(3);
    set_->Draw(surface.View(), 500, 500);  // clamped to (7, 5): drawn from (0, -2)
    EXPECT_EQ(surface.At(0, 0), 0x100 + 2 * 16 + 0);
    EXPECT_EQ(surface.At(7, 5), 0x100 + 7 * 16 + 7);
    EXPECT_EQ(surface.Count(kBg), 0);  // 8x6 all covered by the 10x10 cursor
    set_->Erase(surface.View());  // one page: the drawing on it comes off
    EXPECT_EQ(surface.Count(kBg), 8 * 6);
}

TEST_F(CursorSetTest, OnePageEraseRestoresEachDrawingWhateverItsImage) {
    // A window has one page: every drawing is on it, and the cursor may
    // change between two of them (the arrow, then the finger over a row).
    Surface16 surface(8, 8, kBg);
    page_ = 0;
    for (int id : {1, 3, 3, 1}) {
        set_->Select(id);
        set_->Draw(surface.View(), id, id);
        EXPECT_NE(surface.Count(kBg), 64) << id;
        set_->Erase(surface.View());
        EXPECT_EQ(surface.Count(kBg), 64) << id;
    }
}

TEST_F(CursorSetTest, SixteenBitEraseRestoresThePageOfTwoDrawingsAgo) {
    Surface16 page0(8, 8, kBg), page1(8, 8, 0x0022);
    DrawOnBothPages(page0, page1);
    // Back on page 0: the drawing there was the one before the last.
    page_ = 0;
    set_->Erase(page0.View());
    EXPECT_EQ(page0.Count(kBg), 64);
    set_->Draw(page0.View(), 5, 5);
    EXPECT_NE(page0.Count(kBg), 64);
    // On page 1 the drawing before the last is the one at (4, 4).
    page_ = 1;
    EXPECT_NE(page1.Count(0x0022), 64);
    set_->Erase(page1.View());
    EXPECT_EQ(page1.Count(0x0022), 64);
}

// A screen that opens over the picture on show copies that page onto the
// one it draws into: the cursor drawn on the page on show comes off the
// copy, and the page on show keeps its own until it is erased there.
TEST_F(CursorSetTest, TheCursorOfThePageOnShowComesOffACopyOfIt) {
    Surface16 page0(8, 8, kBg), page1(8, 8, 0x0022);
    DrawOnBothPages(page0, page1);
    // Page 1 is on show; page 0 is drawn into, its own cursor erased, and
    // page 1 copied onto it with the cursor at (4, 4).
    page_ = 0;
    set_->Erase(page0.View());
    page0.pixels = page1.pixels;
    ASSERT_NE(page0.Count(0x0022), 64);
    set_->EraseShownPageCopy(page0.View());
    EXPECT_EQ(page0.Count(0x0022), 64) << "what the cursor covered on the page on show";
    EXPECT_NE(page1.Count(0x0022), 64) << "the page on show keeps its cursor";
    // Its erase comes when it is drawn into again.
    page_ = 1;
    set_->Erase(page1.View());
    EXPECT_EQ(page1.Count(0x0022), 64);
    // One page (a window): nothing else is on show.
    page_ = 0;
    Surface16 window(8, 8, kBg);
    set_->Draw(window.View(), 1, 1);
    ASSERT_NE(window.Count(kBg), 64);
    const std::vector<uint16_t> drawn = window.pixels;
    set_->EraseShownPageCopy(window.View());
    EXPECT_EQ(window.pixels, drawn);
}

TEST_F(CursorSetTest, EightBitEraseRestoresTheLastDrawing) {
    CursorBitmap bitmap;
    bitmap.width = bitmap.height = 2;
    bitmap.bytesPerPixel = 1;
    bitmap.pixels = {9, 9, 9, 9};
    ASSERT_EQ(set_->LoadCursorImage(4, bitmap, 0, 1, 0, 0), 0);
    std::vector<uint8_t> pixels(16, 3);
    SurfaceView view;
    view.pixels = pixels.data();
    view.pitch = 4;
    view.width = view.height = 4;
    view.format = PixelFormat{0x60, 8, 0, 0, 0, 0};
    set_->Select(4);
    set_->Draw(view, 3, 3);
    EXPECT_EQ(pixels[15], 9);
    EXPECT_EQ(pixels[10], 3);
    set_->Erase(view);
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 9), 0);
}

TEST_F(CursorSetTest, SoftwareBlittingNeedsNoErase) {
    CursorSetHooks hooks;
    hooks.softwareBlitting = [] { return true; };
    SetCursorSetHooks(std::move(hooks));
    std::vector<uint8_t> pixels(16, 3);
    SurfaceView view{pixels.data(), 4, 4, 4, PixelFormat{0x60, 8, 0, 0, 0, 0}};
    CursorBitmap bitmap{2, 2, 1, {9, 9, 9, 9}};
    ASSERT_EQ(set_->LoadCursorImage(4, bitmap, 0, 1, 0, 0), 0);
    set_->Select(4);
    set_->Draw(view, 0, 0);
    set_->Erase(view);
    EXPECT_EQ(pixels[0], 9);
}

TEST_F(CursorSetTest, AnimatedCursorAdvancesOneFramePerDrawing) {
    // Three 2x2 frames; every pixel of frame f but the keyed one is 0x4000 + f.
    ASSERT_EQ(set_->LoadCursorImage(1, MakeCursorBitmap(2, 2, 3, 0x4000, kKey), kKey, 3, 0, 0), 0);
    ASSERT_EQ(set_->Select(1), 0);
    std::vector<uint16_t> seen;
    for (int i = 0; i < 4; ++i) {
        Surface16 surface(4, 4, kBg);
        set_->Draw(surface.View(), 1, 1);
        seen.push_back(surface.At(2, 1));
        EXPECT_EQ(surface.At(1, 1), kBg);  // the keyed pixel lets the background through
    }
    EXPECT_EQ(seen, (std::vector<uint16_t>{0x4000, 0x4001, 0x4002, 0x4000}));
}

TEST_F(CursorSetTest, LoadingFailuresAndTheExclusiveMouse) {
    EXPECT_EQ(set_->LoadCursorImage(5, Numbered(4), kKey, 1, 0, 0), 255);  // no slot 5
    EXPECT_EQ(set_->LoadCursor(1, nullptr, 0, 1, 0, 0), 255);           // no art loader registered
    CursorSetHooks hooks;
    hooks.artLoader = [](int number, const void*, int, CursorBitmap* out, uint32_t* key) {
        if (number != 3) return false;
        *out = Numbered(4);
        *key = kKey;
        return true;
    };
    SetCursorSetHooks(std::move(hooks));
    EXPECT_EQ(set_->LoadCursor(3, nullptr, 4, 1, 0, 0), 0);
    EXPECT_EQ(set_->LoadCursor(5, nullptr, 4, 1, 0, 0), 255);
    MemoryScreen screen(8, 8, false);
    FastMouse mouse;
    ASSERT_EQ(mouse.Init(&screen, false), 1);
    SetFastMouse(&mouse);
    // With the exclusive mouse nothing is loaded or drawn here.
    EXPECT_EQ(set_->LoadCursor(3, nullptr, 4, 1, 0, 0), 0);
    Surface16 surface(8, 8, kBg);
    set_->Select(1);
    set_->Draw(surface.View(), 2, 2);
    EXPECT_EQ(surface.Count(kBg), 64);
    SetFastMouse(nullptr);
}

// With the exclusive mouse every id hands one of its four cursors over (1
// finger, 2 cancel, 3 wait, any other the shell cursor), raising both flags;
// erasing touches nothing.
TEST_F(CursorSetTest, ExclusiveMouseGetsTheCursorOfTheId) {
    MemoryScreen screen(16, 16, false);
    screen.FillDisplay(kBg);
    FastMouse mouse;
    mouse.SetBitmapLoader([](const std::string&, CursorBitmap* out) {
        *out = MakeCursorBitmap(2, 2, 1, 0x3000, kKey);
        return true;
    });
    ASSERT_EQ(mouse.Init(&screen, false), 1);
    FastMouseCursorImages images;
    images.finger = mouse.LoadCursor("FINGER", kKey, 1, 1000, 0, 0);
    images.cancel = mouse.LoadCursor("CANCEL", kKey, 1, 1000, -1, -1);
    images.wait = mouse.LoadCursor("WAIT", kKey, 1, 250, -1, -1);
    images.shell = mouse.LoadCursor("SHELLCURSOR", kKey, 1, 1000, -1, -1);
    ASSERT_TRUE(images.finger && images.cancel && images.wait && images.shell);
    SetFastMouseCursorImages(images);
    SetFastMouse(&mouse);
    const int keptId = set_->CurrentId();
    struct Row {
        int id;
        CursorImage* image;
    };
    for (const Row& row : {Row{1, images.finger}, Row{2, images.cancel}, Row{3, images.wait}, Row{0, images.shell},
                           Row{4, images.shell}, Row{-1, images.shell}, Row{99, images.shell}}) {
        CursorSelectedFlag = false;
        ShellCursorFlag = false;
        EXPECT_EQ(set_->Select(row.id), 0) << row.id;
        EXPECT_EQ(mouse.CurrentCursor(), row.image) << row.id;
        EXPECT_TRUE(CursorSelectedFlag) << row.id;
        EXPECT_TRUE(ShellCursorFlag) << row.id;
    }
    EXPECT_EQ(set_->CurrentId(), keptId);  // the set's own selection is untouched
    Surface16 surface(8, 8, 0x0022);
    set_->Erase(surface.View());
    set_->Draw(surface.View(), 3, 3);
    EXPECT_EQ(surface.Count(0x0022), 64);
    SetFastMouse(nullptr);
    SetFastMouseCursorImages({});
    mouse.SetCursor(nullptr);
    for (CursorImage* image : {images.finger, images.cancel, images.wait, images.shell}) mouse.FreeCursor(image);
}

}  // namespace
}  // namespace velmora::testing
