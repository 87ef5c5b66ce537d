/*
 * Builds a cell list as one owning object with its own copies of the two coordinate arrays, and
 * frees all three allocations together.
 */
#include "unit/cell_list.h"

#include <algorithm>
#include <new>

namespace velmora {

CellList* CellList::Create(const uint32_t* xs, const uint32_t* ys, uint32_t n) {
    CellList* list = new (std::nothrow) CellList;
    if (!list) return nullptr;
    list->xs = new (std::nothrow) uint32_t[n + 1];
    list->ys = new (std::nothrow) uint32_t[n + 1];
    if (!list->xs || !list->ys) {
        // The pointers start null, so Destroy can free a half-built list.
        Destroy(list);
        return nullptr;
    }
    std::copy(xs, xs + n, list->xs);
    std::copy(ys, ys + n, list->ys);
    list->count = list->capacity = n;
    return list;
}

void CellList::Destroy(CellList* list) {
    if (!list) return;
    delete[] list->xs;
    delete[] list->ys;
    delete list;
}

}  // namespace velmora
