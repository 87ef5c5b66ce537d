/*
 * Moves the selection by click or step; steps stop at both ends, and with nothing selected a step
 * picks row 0 whatever delta is.
 */
#include "gui/widgets/list_box.h"

namespace velmora {

bool ListBox::Click(int32_t x, int32_t y) {
    if (!rect.Contains(x, y)) return false;
    const int32_t row = (y - rect.y - 2) / kRowHeight;
    if (row >= 0 && row < Count()) selected_ = row;
    return true;
}

void ListBox::Step(int32_t delta) {
    if (Count() == 0) return;
    int32_t next = selected_ < 0 ? 0 : selected_ + delta;
    if (next < 0) next = 0;
    if (next >= Count()) next = Count() - 1;
    selected_ = next;
}

}  // namespace velmora
