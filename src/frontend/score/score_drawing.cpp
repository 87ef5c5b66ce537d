/*
 * Draws the score table in three passes: the background with labels, names and teams, then the
 * numbers, then the goal marks and outcome line. In the layout x[0] is the label column and x[k]
 * the k-th player column, whose record is columns[k - 1]. The static pass has to come first,
 * because it lays the background over the target. The numbers can then be redrawn alone, since
 * each one restores its own cell; the goal marks and outcome line restore nothing.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "frontend/score/score_display.h"
#include "frontend/score/score_screen_services.h"
#include "gui/surface/gui_display.h"
#include "gui/surface/surface_copy.h"
#include "gui/text/font_manager.h"

namespace velmora {

namespace {

// Rows of the table, in line heights below the top margin.
constexpr int kNameRow = 0;
// A table of one column shows the mission time in this row instead of the team.
constexpr int kTeamRow = 5;
constexpr int kRockRow = 13;
constexpr int kLostRow = 18;
constexpr int kKilledRow = 22;
constexpr int kGoalRow = 26;
constexpr int kGoalLabelEntry = 14;
constexpr int kGoalAchievedEntry = 18;
constexpr int kGoalMissedEntry = 19;
constexpr int kWonEntry = 0;
constexpr int kLostEntry = 1;

int32_t RowY(const ScoreDisplay& d, int row) { return d.layout.topMargin + row * d.lineHeight; }
int32_t ColumnCentre(const ScoreDisplay& d, int k) { return d.layout.x[k] + d.layout.columnWidth / 2; }

bool Won(const uint8_t* record) { return RecordField(record, kFieldWon) != 0; }

// A null text is skipped, so a missing list entry leaves a gap in the table.
void Text(FontManager& fonts, Surface* target, const char* text, int32_t x, int32_t y, uint32_t flags = 0) {
    if (text) fonts.DrawText(text, target, x, y, flags);
}

// A number's cell back from the background: from the column's x one
// column wide (not beyond the screen), one line high.
void RestoreCell(const ScoreDisplay& d, Surface* target, int k, int32_t y) {
    const SurfaceHolder& bg = d.background;
    if (!bg.surface || !target) return;
    DisplayRect cell{d.layout.x[k], y, std::min<int32_t>(d.layout.x[k] + d.layout.columnWidth, GuiScreenWidth),
                     y + d.lineHeight};
    // The cell in the background's own coordinates.
    DisplayRect from{cell.left - bg.dst.left, cell.top - bg.dst.top, cell.right - bg.dst.left,
                     cell.bottom - bg.dst.top};
    // The clipping is done in background coordinates and the target rectangle is rebuilt from the
    // result, so both keep the same size. With dst.left at 100, a cell from 90 to 190 becomes -10
    // to 90, is cut to 0 to 90 and lands at 100 to 190.
    from.left = std::max<int32_t>(from.left, 0), from.top = std::max<int32_t>(from.top, 0);
    from.right = std::min(from.right, bg.width), from.bottom = std::min(from.bottom, bg.height);
    if (from.right <= from.left || from.bottom <= from.top) return;
    const DisplayRect to{from.left + bg.dst.left, from.top + bg.dst.top, from.right + bg.dst.left,
                         from.bottom + bg.dst.top};
    SurfaceCopy(bg.surface, from, target, to, 0);
}

}  // namespace

bool LocalPlayerWon(const ScoreScreen& score) {
    // A player number past the table falls back to record 0, so the read stays inside the records.
    const int local = score.localPlayer < kScorePlayerCount ? score.localPlayer : 0;
    return Won(score.records[local]);
}

void DrawScoreStatic(const ScoreScreen& score, const ScoreDisplay& d, FontManager& fonts,
                     const ScoreScreenServices& services, Surface* target) {
    d.background.Draw(target);
    fonts.SelectFont(kScoreLabelFont);
    for (int k = 1; k <= d.columnCount; ++k) {
        const int record = d.columns[k - 1];
        char name[64];
        ScoreDisplayName(score.records[record], name, sizeof name);
        Text(fonts, target, name, ColumnCentre(d, k), RowY(d, kNameRow), kTextCentre);
        if (d.columnCount > 1) {
            // The team byte is signed: a record without a team names none.
            // The name is cut to its field, which need not hold its end.
            const int32_t team = int8_t(score.records[record][kScoreTeamOffset]);
            char teamName[kScoreTeamTextSize + 1];
            std::snprintf(teamName, sizeof teamName, "%.*s", kScoreTeamTextSize, ScoreScreen::TeamName(&score, team));
            Text(fonts, target, teamName, ColumnCentre(d, k), RowY(d, kTeamRow), kTextCentre);
        }
    }
    const int32_t x = d.layout.x[0];
    // Labels marked 1 need exactly one column; those marked 2 show for any other count.
    for (const ScoreLabel& label : kScoreLabels)
        if (label.columns == 0 || (label.columns == 1) == (d.columnCount == 1))
            Text(fonts, target, label.text, x + label.indent, RowY(d, label.row));
    // At most three goals are shown, in rows 26 to 28, and a negative count shows none.
    const int goals = std::clamp(services.goalCount(), 0, 3);
    // The goals' labels are the list's own: the label column is as wide
    // as its widest label.
    for (int g = 0; g < goals; ++g) Text(fonts, target, services.text(kGoalLabelEntry + g), x, RowY(d, kGoalRow + g));
}

void DrawScoreNumbers(const ScoreScreen& score, const ScoreDisplay& d, FontManager& fonts, Surface* target) {
    struct Cell {
        int field;
        int row;
    };
    // Each row has to agree with its caption's row in kScoreLabels, or a number stands beside the
    // wrong text.
    static constexpr Cell kCells[] = {{kFieldRock, kRockRow},           {kFieldOre, kRockRow + 1},
                                      {kFieldCrystal, kRockRow + 2},     {kFieldUnitsLost, kLostRow},
                                      {kFieldFortsLost, kLostRow + 1},   {kFieldUnitsKilled, kKilledRow},
                                      {kFieldFortsKilled, kKilledRow + 1}};
    for (int k = 1; k <= d.columnCount; ++k) {
        const int record = d.columns[k - 1];
        // The numbers come from the count-up's copy, so the same code draws the climbing and the
        // final values. The font follows the record's own won flag, which does not wait for the
        // count.
        const int32_t* shown = d.countUp.display[record];
        fonts.SelectFont(Won(score.records[record]) ? kScoreLabelFont : kScoreLoserFont);
        if (d.columnCount == 1) {
            RestoreCell(d, target, k, RowY(d, kTeamRow));
            fonts.DrawTimeText(shown[kFieldMissionTime], target, ColumnCentre(d, k), RowY(d, kTeamRow),
                               kTextCentre | kTextTime);
        }
        for (const Cell& c : kCells) {
            // The old digits have to go first: text drawn straight over them would leave both
            // visible.
            RestoreCell(d, target, k, RowY(d, c.row));
            fonts.DrawTimeText(shown[c.field], target, ColumnCentre(d, k), RowY(d, c.row), kTextCentre);
        }
    }
}

void DrawScoreGoals(const ScoreScreen& score, const ScoreDisplay& d, FontManager& fonts,
                    const ScoreScreenServices& services, Surface* target) {
    const bool won = LocalPlayerWon(score);
    // The outcome line speaks for the local player alone, while the marks below are worked out for
    // each column.
    fonts.SelectFont(won ? kScoreWonFont : kScoreLostFont);
    Text(fonts, target, services.text(won ? kWonEntry : kLostEntry), d.layout.outcomeX, d.outcomeLineHeight);
    const int goals = std::clamp(services.goalCount(), 0, 3);
    for (int k = 1; k <= d.columnCount; ++k) {
        const uint8_t* record = score.records[d.columns[k - 1]];
        for (int g = 0; g < goals; ++g) {
            // The goal fields have to be consecutive for this index to work; any value but zero
            // shows the achieved text.
            const bool achieved = RecordField(record, kFieldGoal1 + g) != 0;
            fonts.SelectFont(achieved ? kScoreLabelFont : kScoreLoserFont);
            Text(fonts, target, services.text(achieved ? kGoalAchievedEntry : kGoalMissedEntry), ColumnCentre(d, k),
                 RowY(d, kGoalRow + g), kTextCentre);
        }
    }
}

}  // namespace velmora
