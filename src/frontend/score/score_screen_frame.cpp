// The score screen's frame: opening (state 0), the display (1, 2), the
// player's click (3) and the ending (4).
#include <algorithm>
#include <cstring>

#include "frontend/front_end_state.h"
#include "frontend/score/score_display.h"
#include "frontend/score/score_screen_services.h"
#include "gui/surface/edge_fades.h"
#include "gui/surface/gui_display.h"
#include "gui/text/font_manager.h"
#include "platform/base/game_random.h"
#include "platform/base/run_log.h"
#include "platform/input/text_line.h"

namespace velmora {

std::unique_ptr<ScoreDisplay> TheScoreDisplay;

namespace {

// Spelt as the other art blocks are: an archive serves its members by
// these names.
constexpr const char* kScoreArtPaths[] = {".\\rdata\\ScoreArt.blk", ".\\data\\ScoreArt.blk"};
constexpr float kDarkenCap = 0.6f;
constexpr int32_t kDarkenMargin = 25;
constexpr int kFirstLabelEntry = 2;
constexpr int kLastLabelEntry = 15;
constexpr int kWonTitleEntry = 0;
constexpr int kLostTitleEntry = 1;

enum ScoreState : uint8_t { kOpening = 0, kShowing = 1, kCounting = 2, kClicked = 3, kEnding = 4 };

void OpenBackground(ScoreDisplay& d) {
    for (const char* path : kScoreArtPaths)
        if (d.art.Open(path)) break;
    if (d.art.IsOpen()) d.background.CreateFromImage(d.backgroundFrame, &d.art, 0);
}

void LayOut(ScoreDisplay& d, FontManager& fonts, const ScoreScreenServices& s, bool won) {
    fonts.SelectFont(kScoreLabelFont);
    int32_t labelWidth = 0;
    for (int e = kFirstLabelEntry; e <= kLastLabelEntry; ++e)
        if (const char* t = s.text(e)) labelWidth = std::max(labelWidth, fonts.TextWidth(t));
    const int32_t lineHeight = fonts.LineHeight();
    fonts.SelectFont(kScoreWonFont);
    const char* outcome = s.text(won ? kWonTitleEntry : kLostTitleEntry);
    const int32_t outcomeWidth = outcome ? fonts.TextWidth(outcome) : 0;
    d.outcomeLineHeight = fonts.LineHeight();
    d.lineHeight = lineHeight;
    d.layout = LayOutScore(GuiScreenWidth, labelWidth, d.columnCount, outcomeWidth, lineHeight);
}

// The table's area of the background darkened, fading in from its edges.
void DarkenTable(ScoreDisplay& d) {
    SurfaceHolder& bg = d.background;
    if (!bg.surface || GuiPixelDepth != 16) return;
    const int32_t left = std::max<int32_t>(d.layout.x[0] - kDarkenMargin, 0);
    const int32_t right =
        std::min<int32_t>(d.layout.x[d.columnCount] + d.layout.columnWidth + kDarkenMargin, GuiScreenWidth);
    DisplayRect rect{left - bg.dst.left, 0, right - bg.dst.left, bg.height};
    rect.left = std::max<int32_t>(rect.left, 0), rect.right = std::min(rect.right, bg.width);
    if (rect.right > rect.left) DarkenRect16(bg.surface, rect, kDarkenCap);
}

// The figures of each column shown, for a scripted run to check.
void LogShownFigures(const ScoreScreen& score, const ScoreDisplay& d, int goals) {
    if (!RunLogEnabled()) return;
    for (int c = 0; c < d.columnCount; ++c) {
        const uint8_t* r = score.records[d.columns[c]];
        // The goals shown: how many, and the mark of each (1 achieved).
        char marks[16] = {};
        for (int g = 0; g < goals; ++g) marks[g] = RecordField(r, kFieldGoal1 + g) != 0 ? '1' : '0';
        RunLog("score\t%d\tunits_killed=%d\tforts_killed=%d\tunits_lost=%d\tforts_lost=%d\tshots=%d\thits=%d\t"
               "rock=%d\tore=%d\tcrystal=%d\twon=%d\tmission_time=%d\tscore=%d\tgoals=%d\tgoal_marks=%s",
               d.columns[c], RecordField(r, kFieldUnitsKilled), RecordField(r, kFieldFortsKilled),
               RecordField(r, kFieldUnitsLost), RecordField(r, kFieldFortsLost), RecordField(r, kFieldShots),
               RecordField(r, kFieldHits), RecordField(r, kFieldRock), RecordField(r, kFieldOre),
               RecordField(r, kFieldCrystal), RecordField(r, kFieldWon), RecordField(r, kFieldMissionTime),
               RecordField(r, kFieldScore), goals, marks);
    }
}

void KeepShownRecords(const ScoreScreen& score, ScoreDisplay& d) {
    std::memcpy(d.shownRecords, score.records, sizeof d.shownRecords);
}

// The records changed since they were figured: in a network game the
// other machines' games go on while this page shows, and what they book
// (a fortress falling there) arrives through the pump. The page then shows
// and logs the new figures, so that once the game is over every machine's
// page agrees: the accuracy and score are figured again, numbers already
// counted up take their new values at once (while counting they count on
// to them), and the whole page is drawn again (a goal's mark, a team's
// name or the outcome may have changed; a changed outcome takes the
// background of its kind).
void FollowChangedRecords(ScoreScreen& score, ScoreDisplay& d, const ScoreScreenServices& s) {
    if (std::memcmp(d.shownRecords, score.records, sizeof d.shownRecords) == 0) return;
    const int goals = std::clamp(s.goalCount(), 0, 3);
    ComputeScoreFields(score, goals);
    KeepShownRecords(score, d);
    if (d.countUp.counter >= kCountUpSteps) ShowRealValues(score, d.countUp);
    const bool won = LocalPlayerWon(score);
    if (won != d.won) {
        d.won = won;
        d.backgroundFrame = (won ? 0 : 2) + (d.backgroundFrame & 1);
        d.background.Reset();
        d.art.Release();
        OpenBackground(d);
        if (TheFontManager) LayOut(d, *TheFontManager, s, won);
        DarkenTable(d);
    }
    d.frameCounter = d.drawCounter = 0;
    LogShownFigures(score, d, goals);
}

void Open(ScoreScreen& score, const ScoreScreenServices& s) {
    // A network game whose host has left has no score to show.
    if (NetworkGameFlag && s.hostGone()) {
        s.resetMainMenu();
        s.showScreen(0);
        return;
    }
    auto d = std::make_unique<ScoreDisplay>();
    d->columnCount = SelectScoreColumns(score, GameKind, d->columns);
    // The team names read the column count: one column names the player.
    score.rowCount = uint8_t(d->columnCount);
    const bool won = LocalPlayerWon(score);
    d->won = won;
    d->backgroundFrame = (won ? 0 : 2) + (GameRand() & 1);
    const int goals = std::clamp(s.goalCount(), 0, 3);
    ComputeScoreFields(score, goals);
    KeepShownRecords(score, *d);
    StartCountUp(score, d->countUp);
    OpenBackground(*d);
    if (TheFontManager) LayOut(*d, *TheFontManager, s, won);
    DarkenTable(*d);
    d->frameCounter = d->drawCounter = 0;
    s.selectCursor(0);
    s.flushMouse();
    // A key typed while the screen shows ends it: the line starts empty and
    // takes keys.
    if (TextLine* line = FocusTextLine()) {
        line->Clear();
        line->active = 1;
    }
    d->state = (InGameMenuEndFlag || GameKind == 0) ? kEnding : kShowing;
    if (d->state == kShowing) LogShownFigures(score, *d, goals);
    d->owner = &score;
    TheScoreDisplay = std::move(d);
}

void Show(ScoreScreen& score, ScoreDisplay& d, const ScoreScreenServices& s) {
    if (NetworkGameFlag) s.pumpNetwork();
    FollowChangedRecords(score, d, s);
    Surface* target = GuiBackSurface;
    const int32_t pages = std::max<int32_t>(FlipPageCount, 1);
    if (TheFontManager && target) {
        FontManager& fonts = *TheFontManager;
        if (d.frameCounter < pages) DrawScoreStatic(score, d, fonts, s, target);
        if (d.drawCounter < pages)
            DrawScoreNumbers(score, d, fonts, target);
        else if (d.drawCounter < 2 * pages) {
            DrawScoreGoals(score, d, fonts, s, target);
            // The outcome and the goals' marks come once the numbers have
            // counted up, a time that depends on the frame rate: a player
            // driving the program from outside waits for this line.
            if (d.drawCounter == pages) RunLog("score_goals");
        }
    }
    ++d.drawCounter;
    // While the numbers count up they are drawn again on every page.
    const int sound = CountUpFrame(score, d.countUp);
    if (sound >= 0) {
        s.playSound(sound);
        d.drawCounter = 0;
    }
    ++d.frameCounter;
    if (s.clicked()) d.state = kClicked;
}

void End(const ScoreScreenServices& s) {
    s.selectCursor(3);
    const ScoreRoute route = RouteAfterScore(GameKind, Score && LocalPlayerWon(*Score), CurrentMission);
    if (GameKind == 1) {
        if (route.screenId != 0) TrainingGameFlag = 0;
    } else {
        SetupGameFlag = route.setupFlag;
        NetworkGameFlag = route.networkFlag;
        TrainingGameFlag = route.trainingFlag;
    }
    int32_t screen = route.screenId;
    bool resetMenu = route.resetMainMenu;
    if (route.newSetupScreen && !s.createSetupScreen(GameKind == 3)) {
        // Screen 11 without its object would run nothing: the player goes
        // to the main menu, out of any network game.
        if (NetworkGameFlag) s.closeNetworkGame();
        SetupGameFlag = NetworkGameFlag = TrainingGameFlag = 0;
        screen = 0;
        resetMenu = true;
    }
    if (resetMenu) s.resetMainMenu();
    s.showScreen(screen);
    TheScoreDisplay.reset();
    DeleteScoreScreen();
}

}  // namespace

void ScoreScreen::Frame() {
    const ScoreScreenServices& s = TheScoreScreenServices;
    // A display left by a score screen deleted elsewhere is not this one's.
    if (TheScoreDisplay && TheScoreDisplay->owner != this) TheScoreDisplay.reset();
    if (!TheScoreDisplay) {
        // Opening takes the whole frame.
        Open(*this, s);
        return;
    }
    ScoreDisplay& d = *TheScoreDisplay;
    switch (d.state) {
    case kShowing: d.state = kCounting; return;
    case kCounting: Show(*this, d, s); return;
    case kClicked: d.state = kEnding; return;
    case kEnding: End(s); return;  // `this` is deleted
    default: return;
    }
}

}  // namespace velmora
