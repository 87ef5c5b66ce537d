/*
 * Scripts the player's button presses and checks how the heap's error box turns them into choices,
 * and which buttons, icon and modality it asks for. One test calls the box function directly; the
 * other goes through the installed hook, as the heap does.
 */
#include "app/heap_error_box.h"

#include <gtest/gtest.h>

#include <string>

#include "app_fixture.h"
#include "host/system/message_box.h"

namespace velmora {
namespace {

using HeapErrorBoxTest = AppTest;

TEST_F(HeapErrorBoxTest, AnswersMapToTheHeapsChoices) {
    // The answers are used up in call order, one per box. The first three go to boxes with a retry
    // choice; the last two go to OK/Cancel boxes, where OK comes back as ignore and Cancel as
    // abort.
    ScriptAnswers({kIdRetry, kIdIgnore, kIdAbort, kIdOk, kIdCancel});
    EXPECT_EQ(ShowHeapErrorBox(kHeapErrorCaption, "Out of memory.", true, false), HeapBoxAnswer::kRetry);
    EXPECT_EQ(ShowHeapErrorBox(kHeapErrorCaption, "Out of memory.", true, false), HeapBoxAnswer::kIgnore);
    EXPECT_EQ(ShowHeapErrorBox(kHeapErrorCaption, "Out of memory.", true, false), HeapBoxAnswer::kAbort);
    EXPECT_EQ(ShowHeapErrorBox(kHeapErrorCaption, "MEM_BAD_BLOCK", false, false), HeapBoxAnswer::kIgnore);
    EXPECT_EQ(ShowHeapErrorBox(kHeapErrorCaption, "MEM_BAD_BLOCK", false, false), HeapBoxAnswer::kAbort);
    // Must stop the test on a mismatch, since the checks below index up to box 3.
    ASSERT_EQ(boxes_.size(), 5u);
    EXPECT_EQ(boxes_[0].caption, "Heap Library");
    EXPECT_EQ(boxes_[0].flags & 0x0F, kMbAbortRetryIgnore);
    EXPECT_EQ(boxes_[3].flags & 0x0F, kMbOkCancel);
    // Hand icon, task-modal, and Enter presses the second button: Retry
    // when memory ran out, Cancel otherwise.
    for (const auto& box : boxes_) {
        EXPECT_EQ(box.flags & 0xF0, kMbIconStop);
        // Masking with both modal bits also proves that the system-modal bit is clear.
        EXPECT_EQ(box.flags & (kMbTaskModal | kMbSystemModal), kMbTaskModal);
    }
    EXPECT_EQ(DefaultButtonAnswer(boxes_[0].flags), kIdRetry);
    EXPECT_EQ(DefaultButtonAnswer(boxes_[3].flags), kIdCancel);
}

TEST_F(HeapErrorBoxTest, InstalledHookIsWhatTheHeapAsks) {
    InstallHeapErrorBox();
    ScriptAnswers({kIdRetry});
    EXPECT_EQ(HeapErrorBox("Out of memory.  Please free some memory, then choose retry.", true), 1);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_NE(boxes_[0].text.find("Out of memory."), std::string::npos);
    // The hook is global state, so it is cleared before other tests run.
    SetHeapErrorBoxHook(nullptr);
}

}  // namespace
}  // namespace velmora
