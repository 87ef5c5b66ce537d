/*
 * Plays the title animation as a small state machine on the millisecond clock, then scrolls a
 * banner strip. Update handles one state per call and leads from 0 (first frame) through the hold,
 * the frame steps and the release of the animation to 5, where the start menu may open. Only in
 * state 5 does StepBanner move bannerPosition, which DrawBanner turns into the strip's first
 * visible column. When the art block is not open the images stay empty, so the drawing and
 * stepping methods test for a surface first.
 */
#include "frontend/title_screen.h"

#include "gui/art/art_block.h"

#include "frontend/main_menu_page.h"
#include "frontend/main_menu_reset.h"
#include "frontend/shell_state.h"
#include "frontend/start_menu.h"
#include "game/app_state.h"
#include "platform/base/clock.h"
#include "platform/input/mouse.h"

namespace velmora {

namespace {

constexpr int32_t kBackdropLabel = 6;
constexpr int32_t kStripLabel = 7;
constexpr int32_t kAnimationLabel = 8;
constexpr int32_t kAnimationFrames = 10;
constexpr int32_t kBannerWindow = 182;
constexpr int32_t kBannerX = 228;
constexpr int32_t kBannerY = 42;
constexpr float kBannerStep = 0.25f;

}  // namespace

TitleScreen::TitleScreen(ArtBlock* mart) {
    // Without its block (no data) the title has nothing to draw.
    if (!mart || !mart->IsOpen()) return;
    backdrop.CreateFromImage(kBackdropLabel, mart, 0);
    strip.CreateFromImage(kStripLabel, mart, 0);
    bannerWidth = strip.width;
    animation.Load(kAnimationLabel, mart, kAnimationFrames, 1, 1, 0);
}

TitleScreen::~TitleScreen() = default;

void TitleScreen::DrawBackdrop(Surface* target) {
    if (target && backdrop.surface) backdrop.Draw(target);
}

void TitleScreen::StepBanner() {
    if (!strip.surface || bannerWidth <= 0 || state != 5) return;
    bannerPosition += kBannerStep;
    // Wrapping here keeps the start column between 0 and bannerWidth - 1, so DrawBanner's first
    // rectangle is never empty.
    if (bannerPosition >= float(bannerWidth)) bannerPosition = 0.0f;
}

DisplayRect TitleScreen::BannerRect() const {
    if (!strip.surface || bannerWidth <= 0) return DisplayRect{0, 0, 0, 0};
    return DisplayRect{kBannerX, kBannerY, kBannerX + kBannerWindow, kBannerY + strip.height};
}

void TitleScreen::DrawBanner(Surface* target) const {
    if (!target || !strip.surface || bannerWidth <= 0) return;
    const int32_t start = int32_t(bannerPosition);
    const int32_t end = start + kBannerWindow;
    DisplayRect first{start, 0, end < bannerWidth ? end : bannerWidth, strip.height};
    target->BltFast(kBannerX, kBannerY, strip.surface, &first, 0);
    // With a strip 300 wide and start 200, end is 382: columns 200 to 299 fill x 228 to 327, and
    // the overrun of 82 columns is drawn from x 328, directly behind them.
    if (end > bannerWidth) {
        // The rest of the window comes from the strip's start.
        const int32_t overrun = end - bannerWidth;
        DisplayRect rest{0, 0, overrun < bannerWidth ? overrun : bannerWidth, strip.height};
        target->BltFast(kBannerX + kBannerWindow - overrun, kBannerY, strip.surface, &rest, 0);
    }
}

void TitleScreen::Update(Surface* target, void (*show)(TitleScreen&)) {
    const uint32_t now = NowMs();
    // A given show takes over the drawing and target is then ignored. With neither, nothing is
    // drawn but the states still advance.
    const auto draw = [&] {
        if (show) show(*this);
        else if (target) animation.DrawAt(target);
    };
    switch (state) {
        case 0:
            animation.SetFrame(0);
            draw();
            timer = now;
            state = 1;
            break;
        case 1:
            draw();
            // Subtracting as unsigned keeps the elapsed time right when the clock wraps: a timer
            // of 0xFFFFFFF0 and a now of 0x10 give 32 ms.
            if (int32_t(now - timer) > kTitleHoldMs) {
                state = 2;
                timer = now;
            }
            break;
        case 2:
            draw();
            if (int32_t(now - timer) > kTitleFrameMs) {
                // Counting restarts from now, so a late call moves one frame and does not catch up
                // on missed ones.
                timer = now;
                // The step that would wrap is the end of the animation.
                if (animation.FrameCount() == 0 || animation.Advance(256)) state = 3;
            }
            break;
        case 3:
            draw();
            // The timer was last set on leaving state 2, so this state lasts one more frame time
            // before the images go.
            if (int32_t(now - timer) > kTitleFrameMs) {
                animation.Free();
                state = 4;
            }
            break;
        case 4:
            state = 5;
            break;
        case 5:
            // Tested on every call in state 5; an existing menu keeps a second one from being
            // made.
            if (ShowStartMenu && !TheStartMenu) {
                ShellScreenId = kShellStartMenu;
                TheStartMenu = new StartMenu(kStartMenuTutorialList);
            }
            break;
        default:
            break;
    }
}

void TitleScreen::Finish() {
    done = 1;
    pagesDrawn = 0;
    ResetMainMenu();
    FlushMouseInput();
}

void TitleScreen::Skip() {
    animation.Free();
    state = 4;
}

void TitleScreen::Restart() {
    // A title still on its hold begins the hold again, because state 0 sets the timer anew. States
    // 4 and 5 are left alone, so the animation is not started again once Skip has freed it.
    if (state == 0 || state == 1) state = 0;
    else if (state == 2 || state == 3) state = 4;
}

}  // namespace velmora
