// A one-line edit: a text of at most `limit` characters, select-all (the
// next typed character replaces the whole text) and a change notice.
#pragma once

#include <functional>
#include <string>

#include "gui/widgets/widget_rect.h"

namespace velmora {

class EditField {
public:
    int32_t id = 0;
    WidgetRect rect;
    std::function<void()> onChange;

    void SetLimit(size_t limit);
    size_t Limit() const { return limit_; }
    // Sets the text (cut to the limit); a change notice follows.
    void SetText(const std::string& text);
    const std::string& Text() const { return text_; }
    void SelectAll() { allSelected_ = !text_.empty(); }
    bool AllSelected() const { return allSelected_; }
    // A typed character 32..255, or backspace (8).
    void Type(int ch);

private:
    void Changed() {
        if (onChange) onChange();
    }
    std::string text_;
    size_t limit_ = 255;
    bool allSelected_ = false;
};

}  // namespace velmora
