// A tree of text items: each has an icon (an index into the view's image
// list), a data word and a parent; items under a collapsed parent are not
// shown. One item is selected (or none).
#pragma once

#include <string>
#include <vector>

#include "gui/widgets/widget_rect.h"

namespace velmora {

class TreeView {
public:
    using Item = int32_t;  // 0: none
    static constexpr int32_t kRowHeight = 27;
    static constexpr int32_t kIndent = 18;

    int32_t id = 0;
    WidgetRect rect;

    Item Insert(Item parent, const std::string& text, int32_t icon, int32_t data);
    void DeleteAll();
    void Expand(Item item);
    void Select(Item item);
    Item Selected() const { return selected_; }
    Item Parent(Item item) const;
    int32_t Data(Item item) const;
    int32_t Icon(Item item) const;
    const std::string& Text(Item item) const;
    Item First() const { return items_.empty() ? 0 : 1; }
    int32_t Count() const { return int32_t(items_.size()); }
    // Items as shown, top to bottom, with their depth.
    std::vector<std::pair<Item, int32_t>> Visible() const;
    // A click on a shown row selects its item; whether it was inside.
    bool Click(int32_t x, int32_t y);
    void Step(int32_t delta);

private:
    struct Node {
        Item parent = 0;
        std::string text;
        int32_t icon = 0;
        int32_t data = 0;
        bool expanded = false;
    };
    const Node* At(Item item) const {
        return item > 0 && item <= int32_t(items_.size()) ? &items_[size_t(item - 1)] : nullptr;
    }
    void AddVisible(Item parent, int32_t depth, std::vector<std::pair<Item, int32_t>>* out) const;
    std::vector<Node> items_;
    Item selected_ = 0;
};

}  // namespace velmora
