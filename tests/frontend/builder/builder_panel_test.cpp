// The builder panel as drawn: the bars fill from the bottom by their values
// and run through their ten frames, the texts follow the design, and the
// tech step's cost shows while the pointer is on a tech button.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "frontend/builder/builder_art.h"
#include "frontend/builder/builder_panel_text.h"
#include "frontend/builder/builder_tables.h"
#include "support/builder_art_writer.h"
#include "support/frontend/builder_session.h"
#include "support/surface_picture.h"

namespace velmora {
namespace {

using test::BuilderSession;

constexpr int32_t kBarHeight = test::kBuilderBarHeight;
int32_t BarColumn(int bar) {
    const DisplayRect r = test::BuilderBarRect(bar);
    return (r.left + r.right) / 2;
}
int32_t BarTop(int bar) { return test::BuilderBarRect(bar).top; }
constexpr uint32_t kInk = 0xFFDF;  // the fixture font's white as the 5-6-5 display shows it

struct Pixels {
    explicit Pixels(Surface* s) : surface(s) { ok = !Failed(s->LockView(&view)); }
    ~Pixels() {
        if (ok) surface->Unlock();
    }
    uint32_t At(int32_t x, int32_t y) const { return test::SurfacePixel(view, x, y); }
    int Ink(int32_t left, int32_t top, int32_t right, int32_t bottom) const {
        int n = 0;
        for (int32_t y = top; y < bottom; ++y)
            for (int32_t x = left; x < right; ++x) n += At(x, y) == kInk;
        return n;
    }
    Surface* surface;
    SurfaceView view;
    bool ok = false;
};

// Rows of bar i, counted up from its bottom, that differ from the panel
// drawn under it in the second frame (when no bar is drawn yet).
int FilledRows(const Pixels& now, const std::vector<uint32_t>& panel, int bar) {
    int rows = 0;
    for (int32_t r = 0; r < kBarHeight; ++r) {
        const int32_t y = BarTop(bar) + r;
        rows += now.At(BarColumn(bar), y) != panel[size_t(bar * kBarHeight + r)];
    }
    return rows;
}

TEST(BuilderPanel, BarsFillFromTheBottomByTheirValuesAndRunThroughTheirFrames) {
    BuilderSession s(true);
    ASSERT_TRUE(s.builder.art && s.builder.art->loaded);
    s.Frame(300, 200);
    s.Frame(300, 200);
    std::vector<uint32_t> panel;
    {
        Pixels p(s.display->Back());
        ASSERT_TRUE(p.ok);
        for (int bar = 0; bar < kBuilderBars; ++bar)
            for (int32_t r = 0; r < kBarHeight; ++r) panel.push_back(p.At(BarColumn(bar), BarTop(bar) + r));
    }
    // 200000 of 420000 points, tech 1 of 8, command Alpha (1 of 5),
    // crystal 33 %, rock 34 % of 40 rows, rounded down; ore is what the
    // other two leave, 1 - 0.34 - 0.33 a hair under 0.33 in floats: 32 %.
    const int expected[kBuilderBars] = {19, 5, 8, 13, 13, 12};
    std::set<uint32_t> colours;
    for (int frame = 0; frame < 10; ++frame) {
        s.Frame(300, 200);
        Pixels p(s.display->Back());
        ASSERT_TRUE(p.ok);
        for (int bar = 0; bar < kBuilderBars; ++bar) {
            SCOPED_TRACE(::testing::Message() << "bar " << bar << " frame " << frame);
            EXPECT_EQ(FilledRows(p, panel, bar), expected[bar]);
            const int32_t bottom = BarTop(bar) + kBarHeight - 1;
            EXPECT_NE(p.At(BarColumn(bar), bottom), panel[size_t(bar * kBarHeight + kBarHeight - 1)]);
        }
        colours.insert(p.At(BarColumn(0), BarTop(0) + kBarHeight - 1));
    }
    EXPECT_EQ(colours.size(), 10u) << "ten frames in ten panel frames";
    s.Frame(300, 200);
    Pixels p(s.display->Back());
    EXPECT_EQ(colours.count(p.At(BarColumn(0), BarTop(0) + kBarHeight - 1)), 1u) << "the eleventh is the first again";
}

// Every button of the panel shows its words at rest (pixels of its face
// that are not the face's colour), the pointer away over the 3D view.
TEST(BuilderPanel, EveryButtonShowsItsWordsAtRest) {
    BuilderSession s(true);
    for (int i = 0; i < 8; ++i) s.Frame(300, 200);
    Pixels p(s.display->Back());
    ASSERT_TRUE(p.ok);
    for (const auto& c : test::BuilderControlPlaces()) {
        if (c.id == 21) continue;
        const uint32_t face = p.At(c.rect.left + 2, c.rect.top + 2);
        int words = 0;
        for (int32_t y = c.rect.top + 3; y < c.rect.bottom - 3; ++y)
            for (int32_t x = c.rect.left + 3; x < c.rect.right - 3; ++x) words += p.At(x, y) != face;
        EXPECT_GT(words, 12) << "control " << c.id;
    }
}

TEST(BuilderPanel, TextsFollowTheDesignAndTheTechCostShowsUnderThePointer) {
    BuilderSession s(true);
    for (int i = 0; i < 8; ++i) s.Frame(300, 200);
    const uint64_t pointsBefore = test::HashSurface(s.display->Back(), 540, 21, 640, 30);
    const uint64_t classBefore = test::HashSurface(s.display->Back(), 160, 442, 480, 451);
    {
        Pixels p(s.display->Back());
        ASSERT_TRUE(p.ok);
        EXPECT_GT(p.Ink(540, 21, 640, 30), 0) << "the available points";
        EXPECT_GT(p.Ink(160, 442, 480, 451), 0) << "the class name";
        EXPECT_GT(p.Ink(160, 451, 480, 460), 0) << "the fortress's name below it";
        EXPECT_GT(p.Ink(540, 290, 640, 320), 0) << "the share percentages";
        EXPECT_GT(p.Ink(540, 320, 640, 390), 0) << "the amounts, written downwards";
        EXPECT_GT(p.Ink(550, 224, 630, 240), 0) << "tech and command levels";
        EXPECT_EQ(p.Ink(540, 50, 640, 59), 0) << "no cost preview over the 3D view";
    }
    int32_t x = 0, y = 0;
    test::BuilderControlCentre(kControlTechUp, &x, &y);
    s.Frame(x, y);
    s.Frame(x, y);
    {
        Pixels p(s.display->Back());
        EXPECT_GT(p.Ink(540, 50, 640, 59), 0) << "the tech step's cost";
    }
    // A class up changes the name and, once arrived, the points.
    test::BuilderControlCentre(kControlClassUp, &x, &y);
    s.Frame(x, y, true);
    for (int i = 0; i < 6; ++i) s.Frame(300, 200);
    ASSERT_EQ(s.builder.classIndex, 1);
    EXPECT_NE(test::HashSurface(s.display->Back(), 540, 21, 640, 30), pointsBefore);
    EXPECT_NE(test::HashSurface(s.display->Back(), 160, 442, 480, 451), classBefore);
    if (test::SavePicturesAsked()) test::SaveSurfacePicture(s.display->Back(), "velmora_builder_panel_texts");
}

struct PreviewCase {
    uint32_t control;
    int8_t techIndex;
    const char* text;
};

TEST(BuilderPanel, TheCostPreviewByControlAndLevel) {
    const PreviewCase table[] = {
        {kControlTechUp, 0, "-6000"},  {kControlTechUp, 6, "-70000"}, {kControlTechUp, 7, ""},
        {kControlTechDown, 0, ""},     {kControlTechDown, 1, "+6000"}, {kControlTechDown, 7, "+70000"},
        {kControlCommandUp, 0, ""},    {kControlView, 3, ""},
    };
    for (const PreviewCase& c : table) {
        FortBuilder b;
        b.control = c.control;
        b.techIndex = c.techIndex;
        b.budget = 100;  // the preview shows the cost whatever the account
        char text[32];
        BuilderCostPreview(b, text, sizeof text);
        EXPECT_STREQ(text, c.text) << c.control << " at index " << int(c.techIndex);
    }
}

}  // namespace
}  // namespace velmora
