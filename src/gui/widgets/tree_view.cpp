/*
 * Stores the whole tree in one flat vector, where an Item is the node's index plus one, so handles
 * hold until DeleteAll. Click and Step work on the rows that Visible lists.
 */
#include "gui/widgets/tree_view.h"

namespace velmora {

TreeView::Item TreeView::Insert(Item parent, const std::string& text, int32_t icon, int32_t data) {
    Node n;
    // An unknown parent makes a top-level item. A parent must already exist, so no cycle can form
    // and AddVisible ends.
    n.parent = At(parent) ? parent : 0;
    n.text = text;
    n.icon = icon;
    n.data = data;
    items_.push_back(n);
    return Item(items_.size());
}

void TreeView::DeleteAll() {
    items_.clear();
    selected_ = 0;
}

void TreeView::Expand(Item item) {
    if (At(item)) items_[size_t(item - 1)].expanded = true;
}

void TreeView::Select(Item item) { selected_ = At(item) ? item : 0; }

TreeView::Item TreeView::Parent(Item item) const {
    const Node* n = At(item);
    return n ? n->parent : 0;
}

int32_t TreeView::Data(Item item) const {
    const Node* n = At(item);
    return n ? n->data : 0;
}

int32_t TreeView::Icon(Item item) const {
    const Node* n = At(item);
    return n ? n->icon : -1;
}

const std::string& TreeView::Text(Item item) const {
    // Static, so the returned reference stays valid after the call.
    static const std::string none;
    const Node* n = At(item);
    return n ? n->text : none;
}

// Siblings come in insertion order, each followed by its open subtree: items 1 and 2 at the top
// and 3 under an expanded 1 give 1, 3, 2.
void TreeView::AddVisible(Item parent, int32_t depth, std::vector<std::pair<Item, int32_t>>* out) const {
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].parent != parent) continue;
        out->emplace_back(Item(i + 1), depth);
        if (items_[i].expanded) AddVisible(Item(i + 1), depth + 1, out);
    }
}

std::vector<std::pair<TreeView::Item, int32_t>> TreeView::Visible() const {
    std::vector<std::pair<Item, int32_t>> out;
    AddVisible(0, 0, &out);
    return out;
}

bool TreeView::Click(int32_t x, int32_t y) {
    if (!rect.Contains(x, y)) return false;
    const auto shown = Visible();
    // Rows start 2 pixels down: offset 28 is row 0, offset 29 row 1.
    const int32_t row = (y - rect.y - 2) / kRowHeight;
    if (row >= 0 && row < int32_t(shown.size())) selected_ = shown[size_t(row)].first;
    return true;
}

void TreeView::Step(int32_t delta) {
    const auto shown = Visible();
    if (shown.empty()) return;
    // Stays 0 when the selection is none or hidden, so the first row is chosen whatever delta is.
    int32_t at = 0;
    for (size_t i = 0; i < shown.size(); ++i)
        if (shown[i].first == selected_) at = int32_t(i) + delta;
    if (at < 0) at = 0;
    if (at >= int32_t(shown.size())) at = int32_t(shown.size()) - 1;
    selected_ = shown[size_t(at)].first;
}

}  // namespace velmora
