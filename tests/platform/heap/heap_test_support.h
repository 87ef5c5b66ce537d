// Shared fixture of the heap tests: a fresh pool per test and a scripted
// error box that records what it was asked.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/heap/heap.h"
#include "platform/heap/heap_error.h"
#include "platform/heap/pool_internal.h"
#include "platform/heap/virtual_memory.h"

namespace velmora::testing_heap {

struct BoxCall {
    std::string caption;
    std::string text;
    bool retryAllowed;
};

// What the scripted box answers, one entry per call (the last repeats).
struct BoxScript {
    std::vector<HeapBoxAnswer> answers{HeapBoxAnswer::kIgnore};
    std::vector<BoxCall> calls;
};

BoxScript& Script();
HeapBoxAnswer ScriptedBox(const char* caption, const char* text, bool retryAllowed, bool systemModal);

class HeapTest : public ::testing::Test {
protected:
    void SetUp() override {
        Script() = BoxScript{};
        previousHook_ = SetHeapErrorBoxHook(&ScriptedBox);
        previousHandler_ = SetHeapErrorHandler(nullptr);
        pool_ = PoolCreate(kPoolSerialize, 0, 0);
        ASSERT_NE(pool_, nullptr);
    }
    void TearDown() override {
        InjectVmFailuresForTesting(0);
        if (pool_) PoolDestroy(pool_);
        SetHeapErrorHandler(previousHandler_);
        SetHeapErrorBoxHook(previousHook_);
    }
    std::vector<BoxCall>& Calls() { return Script().calls; }

    HeapPool* pool_ = nullptr;

private:
    HeapErrorBoxHook previousHook_ = nullptr;
    HeapErrorHandler previousHandler_ = nullptr;
};

}  // namespace velmora::testing_heap
