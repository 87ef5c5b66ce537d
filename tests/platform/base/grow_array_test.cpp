/*
 * Checks a growable array of fixed-size elements that is reached through static functions and
 * plain fields. Make builds an array of 32-bit values and At reads them back by copying bytes, so
 * the tests compare contents as well as count and capacity. The cases go from placing an element,
 * through growth and failed allocation, to sizes that do not fit in 32 bits. Arrays that were
 * created are released through Destroy.
 */
#include "platform/base/grow_array.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace velmora {
namespace {

// The result of ArrayAt goes straight into the copy, so the index must name an existing element;
// null answers are tested on ArrayAt itself.
int32_t At(GrowArray* a, int32_t i) {
    int32_t v;
    std::memcpy(&v, ArrayAt(a, i), sizeof v);
    return v;
}

// Insert's answers are dropped here, so callers give a capacity that holds all the values and no
// growth happens during setup.
GrowArray* Make(uint32_t capacity, uint32_t growBy, uint32_t zeroFill, std::initializer_list<int32_t> values) {
    GrowArray* a = GrowArray::Create(sizeof(int32_t), capacity, growBy, zeroFill);
    for (int32_t v : values) GrowArray::Insert(a, &v, -1);
    return a;
}

TEST(GrowArrayTest, InsertPlacesMovesTheTailAndAppendsOutOfRange) {
    struct Case {
        int32_t index;
        std::initializer_list<int32_t> expected;
    };
    // With three elements, index 3 equals the count and appends just as 5 and -1 do.
    const Case cases[] = {
        {0, {9, 1, 2, 3}}, {1, {1, 9, 2, 3}}, {3, {1, 2, 3, 9}}, {5, {1, 2, 3, 9}}, {-1, {1, 2, 3, 9}},
    };
    for (const Case& c : cases) {
        GrowArray* a = Make(8, 4, 0, {1, 2, 3});
        const int32_t nine = 9;
        ASSERT_EQ(GrowArray::Insert(a, &nine, c.index), 1);
        ASSERT_EQ(a->count, 4);
        int32_t i = 0;
        for (int32_t v : c.expected) EXPECT_EQ(At(a, i++), v) << c.index;
        GrowArray::Destroy(a);
    }
}

TEST(GrowArrayTest, AFullArrayGrowsByItsStepAndClearsTheNewSlots) {
    GrowArray* a = Make(2, 2, 1, {1, 2});
    ASSERT_EQ(a->capacity, 2u);
    const int32_t three = 3;
    ASSERT_EQ(GrowArray::Insert(a, &three, -1), 1);
    EXPECT_EQ(a->capacity, 4u);
    int32_t slot;
    // Growth takes the capacity from 2 to 4 and the new value fills slot 2. Slot 3 lies beyond the
    // count, where ArrayAt answers null, so it is read from the raw data.
    std::memcpy(&slot, a->data + 3 * sizeof(int32_t), sizeof slot);
    EXPECT_EQ(slot, 0) << "the second new slot is cleared";
    GrowArray::Destroy(a);
}

TEST(GrowArrayTest, AFailedGrowthLeavesTheArrayUnchanged) {
    GrowArray* a = Make(2, 2, 0, {1, 2});
    const int32_t three = 3;
    // Armed only after Make, so that the failure hits the growth and not the setup.
    FailNextGrowArrayAllocations(1);
    EXPECT_EQ(GrowArray::Insert(a, &three, 0), 0);
    EXPECT_EQ(a->count, 2);
    EXPECT_EQ(a->capacity, 2u);
    EXPECT_EQ(At(a, 0), 1);
    EXPECT_EQ(At(a, 1), 2);
    GrowArray* stuck = Make(1, 0, 0, {1});
    EXPECT_EQ(GrowArray::Insert(stuck, &three, -1), 0) << "grow-by 0 cannot grow";
    EXPECT_EQ(GrowArray::Insert(nullptr, &three, 0), 0);
    FailNextGrowArrayAllocations(1);
    EXPECT_EQ(GrowArray::Create(4, 4, 4, 0), nullptr);
    GrowArray::Destroy(a);
    GrowArray::Destroy(stuck);
    GrowArray::Destroy(nullptr);
}

TEST(GrowArrayTest, ArrayAtTakesNegativeAsTheLastAndRefusesBeyond) {
    GrowArray* a = Make(4, 4, 0, {1, 2, 3});
    EXPECT_EQ(At(a, -1), 3);
    EXPECT_EQ(At(a, 0), 1);
    EXPECT_EQ(ArrayAt(a, 3), nullptr);
    EXPECT_EQ(ArrayAt(nullptr, 0), nullptr);
    GrowArray* empty = Make(4, 4, 0, {});
    EXPECT_EQ(ArrayAt(empty, -1), nullptr);
    GrowArray::Destroy(a);
    GrowArray::Destroy(empty);
}

TEST(GrowArrayTest, SizesPast32BitsAreRefusedNotWrapped) {
    // Element size x capacity is worked out in 64 bits: a product that
    // would wrap to a small block is refused instead of handing out a block
    // too small for its capacity.
    struct Case {
        uint32_t elementSize, capacity, growBy;
        bool created;
    };
    const Case cases[] = {
        {0x10000, 0x10000, 1, false},     // 2^32 bytes wraps to 0
        {12, 0x20000000, 1, false},       // wraps to 2^31 * 3 mod 2^32
        {4, 0, 0x40000000, true},         // creatable; growing to 2^32 bytes is refused
        {1, 16, 0xFFFFFFFF, true},        // capacity + grow-by passes 32 bits
    };
    for (const Case& c : cases) {
        GrowArray* a = GrowArray::Create(c.elementSize, c.capacity, c.growBy, 0);
        EXPECT_EQ(a != nullptr, c.created) << c.elementSize << " x " << c.capacity;
        if (!a) continue;
        // The count is set without writing elements, which holds only while growth is refused
        // before they are copied. In the last case 16 + 0xFFFFFFFF would wrap to a capacity of 15.
        a->count = int32_t(c.capacity);  // full: the next insert must grow
        std::vector<uint8_t> element(c.elementSize, 1);
        EXPECT_EQ(GrowArray::Insert(a, element.data(), -1), 0) << "growth past 4 GiB";
        EXPECT_EQ(a->capacity, c.capacity);
        GrowArray::Destroy(a);
    }
}

}  // namespace
}  // namespace velmora
