/*
 * Keeps one script for the whole process and an error box that plays it back.
 */
#include "heap_test_support.h"

namespace velmora::testing_heap {

BoxScript& Script() {
    static BoxScript script;
    return script;
}

HeapBoxAnswer ScriptedBox(const char* caption, const char* text, bool retryAllowed, bool systemModal) {
    (void)systemModal;
    BoxScript& s = Script();
    size_t i = s.calls.size();
    s.calls.push_back({caption, text, retryAllowed});
    // Needs at least one answer, as back() on an empty vector is undefined.
    return i < s.answers.size() ? s.answers[i] : s.answers.back();
}

}  // namespace velmora::testing_heap
