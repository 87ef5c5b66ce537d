/*
 * Judges whether drawn characters can be told apart, working only on their '#' and '.' rows.
 * LegibilityFaults runs each cell through the blank, duplicate and solid-block tests, then checks
 * the characters listed in kCounters with the flood fill of ClosedCounters.
 */
#include "support/glyph_cells.h"

#include <algorithm>
#include <utility>

namespace velmora::test {
namespace {

// Letters and figures with closed counters, and how many each has at least.
struct Counters {
    char c;
    int count;
};
// The counts are minimums, and a character not listed here, such as '4', is not tested for
// counters.
constexpr Counters kCounters[] = {{'A', 1}, {'B', 2}, {'D', 1}, {'O', 1}, {'P', 1}, {'Q', 1}, {'R', 1},
                                  {'a', 1}, {'b', 1}, {'d', 1}, {'e', 1}, {'g', 1}, {'o', 1}, {'p', 1},
                                  {'q', 1}, {'0', 1}, {'6', 1}, {'8', 2}, {'9', 1}};

std::string Quoted(char c) { return std::string("'") + c + "'"; }

}  // namespace

bool IsLetterOrFigure(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

int ClosedCounters(const GlyphCell& cell) {
    // A blank border one pixel wide is added round the cell, so blank areas that reach an edge
    // join into one open area. A 3 x 3 ring becomes a 5 x 5 grid with one closed area, its centre.
    // Every row must be as wide as the first.
    const int h = int(cell.size()) + 2, w = (cell.empty() ? 0 : int(cell[0].size())) + 2;
    auto ink = [&](int x, int y) {
        return x > 0 && y > 0 && x < w - 1 && y < h - 1 && cell[size_t(y - 1)][size_t(x - 1)] == '#';
    };
    std::vector<int> seen(size_t(w * h), 0);
    int closed = 0;
    for (int y0 = 0; y0 < h; ++y0)
        for (int x0 = 0; x0 < w; ++x0) {
            if (ink(x0, y0) || seen[size_t(y0 * w + x0)]) continue;
            bool open = false;
            std::vector<std::pair<int, int>> unvisited{{x0, y0}};
            seen[size_t(y0 * w + x0)] = 1;
            while (!unvisited.empty()) {
                const auto [x, y] = unvisited.back();
                unvisited.pop_back();
                // The fill goes on after reaching the border, so that the whole area is marked
                // seen and no later start counts its rest as closed.
                if (x == 0 || y == 0 || x == w - 1 || y == h - 1) open = true;
                for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h || ink(nx, ny) || seen[size_t(ny * w + nx)]) continue;
                    // Marking on push, not on pop, keeps a pixel from being queued twice.
                    seen[size_t(ny * w + nx)] = 1;
                    unvisited.push_back({nx, ny});
                }
            }
            if (!open) ++closed;
        }
    return closed;
}

bool SolidBlock(const GlyphCell& cell) {
    // With no ink these starting values leave the loops below empty, and right stays -1, so a
    // blank cell is not solid.
    int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
    for (int y = 0; y < int(cell.size()); ++y)
        for (int x = 0; x < int(cell[size_t(y)].size()); ++x)
            if (cell[size_t(y)][size_t(x)] == '#') left = std::min(left, x), right = std::max(right, x), top = std::min(top, y),
                                                   bottom = std::max(bottom, y);
    // A bare stroke fills its own rectangle too, so an 'l' drawn as a plain bar is reported as a
    // solid block.
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            if (cell[size_t(y)][size_t(x)] != '#') return false;
    return right >= 0;
}

std::string CellPicture(const GlyphCell& cell) {
    std::string s;
    // The row mark keeps shapes apart when the text serves as a key: "##|" is one row, "#|#|" two.
    for (const std::string& row : cell) s += row + "|";
    return s;
}

int FirstInkColumn(const GlyphCell& cell) {
    int first = -1;
    for (const std::string& row : cell) {
        const size_t x = row.find('#');
        if (x != std::string::npos && (first < 0 || int(x) < first)) first = int(x);
    }
    return first;
}

int LastInkColumn(const GlyphCell& cell) {
    int last = -1;
    for (const std::string& row : cell) {
        const size_t x = row.rfind('#');
        if (x != std::string::npos) last = std::max(last, int(x));
    }
    return last;
}

std::vector<std::string> LegibilityFaults(const std::map<char, GlyphCell>& cells) {
    std::vector<std::string> faults;
    std::map<std::string, char> owner;
    for (const auto& [c, cell] : cells) {
        const std::string picture = CellPicture(cell);
        if (picture.find('#') == std::string::npos) {
            faults.push_back(Quoted(c) + " draws nothing");
            // Skipping the rest keeps blank cells out of owner, so two of them are not also
            // reported as alike.
            continue;
        }
        // The first character in map order owns a picture, so a matching 'l' is reported against
        // 'I'. Blank columns count: the same ink in a wider cell is another picture.
        const auto [it, mine] = owner.emplace(picture, c);
        if (!mine) faults.push_back(Quoted(c) + " draws as " + Quoted(it->second) + ": " + picture);
        if (IsLetterOrFigure(c) && SolidBlock(cell)) faults.push_back(Quoted(c) + " is a solid block: " + picture);
    }
    for (const Counters& k : kCounters) {
        const auto it = cells.find(k.c);
        if (it != cells.end() && ClosedCounters(it->second) < k.count)
            faults.push_back(Quoted(k.c) + ": its counters are filled in: " + CellPicture(it->second));
    }
    return faults;
}

}  // namespace velmora::test
