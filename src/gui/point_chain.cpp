#include "gui/point_chain.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {
constexpr float kRowEnd = -1.0f;

uint16_t ClampColumn(int v) { return uint16_t(std::clamp(v, 0, 65534)); }

// A fraction back to a column, truncated. The nudge (well below one column,
// above the rounding of a float fraction) makes a column exported at this
// width read back as itself.
int ToColumn(float fraction, int32_t width) {
    return int(double(std::clamp(fraction, 0.0f, 1.0f)) * double(width) + 0.01);
}
}  // namespace

PointChain::PointChain(int rows, int start, int end) : width_(std::max(end, 1)) {
    rows = std::max(rows, 0);
    Span full{ClampColumn(std::min(start, end)), ClampColumn(std::max(start, end))};
    rows_.assign(size_t(rows), std::vector<Span>{full});
    nodeCount_ = uint32_t(rows) * 2;
}

void PointChain::RemoveSpan(int row, int a, int b) {
    if (row < 0 || row >= RowCount()) return;
    int lo = std::min(a, b), hi = std::max(a, b);
    std::vector<Span>& spans = rows_[size_t(row)];
    std::vector<Span> kept;
    kept.reserve(spans.size() + 1);
    for (const Span& s : spans) {
        if (s.end < lo || s.start > hi) {
            kept.push_back(s);
            continue;
        }
        if (s.start < lo) kept.push_back(Span{s.start, uint16_t(lo - 1)});
        if (s.end > hi) kept.push_back(Span{uint16_t(hi + 1), s.end});
    }
    nodeCount_ = nodeCount_ - uint32_t(spans.size()) + uint32_t(kept.size());
    spans = std::move(kept);
}

bool PointChain::Covered(int row, int x) const {
    if (row < 0 || row >= RowCount()) return false;
    for (const Span& s : rows_[size_t(row)])
        if (x >= s.start && x <= s.end) return true;
    return false;
}

PointChainExport PointChain::Export() const {
    PointChainExport form;
    form.width = width_;
    form.rowCount = RowCount();
    form.nodeCount = nodeCount_;
    form.pairs.reserve(size_t(nodeCount_) * 2);
    const float w = float(width_);
    for (const std::vector<Span>& spans : rows_) {
        for (const Span& s : spans) {
            form.pairs.push_back(float(s.start) / w);
            form.pairs.push_back(float(s.end) / w);
        }
        form.pairs.push_back(kRowEnd);
        form.pairs.push_back(kRowEnd);
    }
    return form;
}

bool PointChain::Merge(const PointChainExport& form) {
    if (form.rowCount <= 0 || form.pairs.size() != size_t(form.nodeCount) * 2) return false;
    // Read every stored row first: the chain stays as it was on failure.
    std::vector<std::vector<Span>> stored;
    std::vector<Span> row;
    for (size_t i = 0; i + 1 < form.pairs.size(); i += 2) {
        float x = form.pairs[i], y = form.pairs[i + 1];
        if (!std::isfinite(x) || !std::isfinite(y)) return false;
        if (y == kRowEnd) {
            // A stored row may be out of order or overlap itself: it is put
            // in ascending order and its touching spans joined, as the
            // chain keeps its rows.
            std::sort(row.begin(), row.end(), [](const Span& a, const Span& b) { return a.start < b.start; });
            std::vector<Span> joined;
            for (const Span& span : row) {
                if (!joined.empty() && int(span.start) <= int(joined.back().end) + 1)
                    joined.back().end = std::max(joined.back().end, span.end);
                else
                    joined.push_back(span);
            }
            stored.push_back(std::move(joined));
            row.clear();
            continue;
        }
        int start = ToColumn(x, width_);
        int end = ToColumn(y, width_);
        if (end < start) continue;
        row.push_back(Span{ClampColumn(start), ClampColumn(end)});
    }
    if (!row.empty() || stored.size() != size_t(form.rowCount)) return false;
    const size_t own = rows_.size();
    uint32_t nodes = 0;
    for (size_t r = 0; r < own; ++r) {
        rows_[r] = stored[r * stored.size() / own];
        nodes += uint32_t(rows_[r].size()) + 1;
    }
    nodeCount_ = nodes;
    return true;
}

}  // namespace velmora
