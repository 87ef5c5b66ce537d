// Per row of an image, the horizontal spans still covered, each an
// inclusive pair of u16 columns in ascending order. A fresh chain covers
// [start, end] on every row; RemoveSpan uncovers part of a row. The
// exported form is scale-free: every span as (start / width, end / width),
// each row closed by (-1, -1); Merge reads it back at this chain's size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velmora {

struct PointChainExport {
    int32_t width = 0;
    int32_t rowCount = 0;
    uint32_t nodeCount = 0;       // pairs below: every span plus one closing pair per row
    std::vector<float> pairs;     // nodeCount x (x, y)
};

class PointChain {
public:
    struct Span {
        uint16_t start;
        uint16_t end;
    };

    // rows rows each covering [start, end]; the width (the scale of the
    // exported fractions) is end, at least 1.
    PointChain(int rows, int start, int end);

    // Uncovers [min(a, b), max(a, b)] on the row; rows outside the chain
    // are ignored.
    void RemoveSpan(int row, int a, int b);
    PointChainExport Export() const;
    // Replaces the spans by those of an exported chain, rescaled to this
    // chain's width and rows (row r takes stored row r x stored / own).
    // The whole form is checked first: false, with the chain unchanged,
    // when it stores no row, a row is not closed, the pair count differs
    // from its node count or a value is not a number. Values are clamped
    // to [0, 1] and reversed spans dropped.
    bool Merge(const PointChainExport& form);

    int RowCount() const { return int(rows_.size()); }
    int32_t Width() const { return width_; }
    // Every span of every row plus one sentinel per row.
    uint32_t NodeCount() const { return nodeCount_; }
    const std::vector<Span>& Row(int row) const { return rows_[size_t(row)]; }
    bool Covered(int row, int x) const;

private:
    int32_t width_;
    uint32_t nodeCount_ = 0;
    std::vector<std::vector<Span>> rows_;
};

}  // namespace velmora
