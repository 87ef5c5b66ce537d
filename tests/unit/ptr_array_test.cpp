/*
 * Checks a fixed-capacity pointer list, where Append and Remove return 1 when they change the list
 * and 0 when they leave it alone.
 */
#include "unit/ptr_array.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(PtrArray, NeverGrowsAndDropsAnAppendToAFullArray) {
    PtrArray* array = PtrArray::Create(2);
    ASSERT_NE(array, nullptr);
    int a = 0, b = 0, c = 0;
    EXPECT_EQ(array->Append(&a), 1);
    EXPECT_EQ(array->Append(&b), 1);
    EXPECT_EQ(array->Append(&c), 0);
    EXPECT_EQ(array->count, 2);
    EXPECT_EQ(array->capacity, 2);
    EXPECT_EQ(array->IndexOf(&c), -1);
    // Removing moves the later entries up.
    EXPECT_EQ(array->Remove(&a), 1);
    EXPECT_EQ(array->count, 1);
    EXPECT_EQ(array->data[0], &b);
    // The pointer is already gone, so this returns 0 and the count stays 1.
    EXPECT_EQ(array->Remove(&a), 0);
    PtrArray::Destroy(array);
}

}  // namespace
}  // namespace velmora
