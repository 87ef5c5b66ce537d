// A list of text rows with one selected row (or none).
#pragma once

#include <string>
#include <vector>

#include "gui/widgets/widget_rect.h"

namespace velmora {

class ListBox {
public:
    static constexpr int32_t kRowHeight = 14;

    int32_t id = 0;
    WidgetRect rect;

    void Add(const std::string& text) { items_.push_back(text); }
    void Clear() { items_.clear(), selected_ = -1; }
    int32_t Count() const { return int32_t(items_.size()); }
    const std::string& Item(int32_t i) const { return items_[size_t(i)]; }
    // -1: none.
    int32_t Selected() const { return selected_; }
    void Select(int32_t index) { selected_ = index >= 0 && index < Count() ? index : -1; }
    // The text of the selected row ("" with none).
    std::string SelectedText() const { return selected_ >= 0 ? items_[size_t(selected_)] : std::string(); }
    // A click on a row selects it; whether the click was inside.
    bool Click(int32_t x, int32_t y);
    // Up and down move the selection.
    void Step(int32_t delta);

private:
    std::vector<std::string> items_;
    int32_t selected_ = -1;
};

}  // namespace velmora
