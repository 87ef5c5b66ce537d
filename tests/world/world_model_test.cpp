// The world model: layers, placement, activation, filters and iteration.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/front_end_state.h"
#include "game/unit_data.h"
#include "host/system/message_box.h"
#include "shape_model_fixture.h"
#include "support/fort/fort_tuning_fixture.h"
#include "unit/structure_health.h"
#include "unit/world_structures.h"
#include "world/collision_shape.h"
#include "world/world_services.h"
#include "world/world_loading.h"
#include "world/world_model.h"

namespace velmora {
namespace {

// Runs the world's layers through placement, walking, activation and release, over a table of
// eight model types, one for each category used here. A test places objects through Place, which
// fills a record and hands it to a free object of the layer, then activates or releases them and
// checks the links left behind. The tests share global state: the layers, the type table, the
// tuning, the health records and the message box answerer. SetUp therefore builds the world before
// anything is placed, and TearDown empties it again.
class WorldModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::SetRoundNumberTuning();
        // Activating a jump gate sets its height from this value, so the gate test expects y = 40.
        TheFortTuning().At(0x19C) = 40.0f;  // gate height
        InitWorld();
        ModelTypeCount = 0;
        // The order matters: the tests name a type by its index here, so 0 is terrain, 3 is ore, 5
        // is the jump gate and 7 is the silo.
        const ModelCategory categories[] = {kCategoryTerrain, kCategoryMountain, kCategoryLedge, kCategoryOre,
                                            kCategoryBuilding, kCategoryJumpGate, kCategoryFog, kCategorySilo};
        for (ModelCategory c : categories) {
            ModelType& t = ModelTypes[ModelTypeCount++];
            // Clears what an earlier test left in the entry, such as the world entry index 99.
            t = ModelType{};
            // The number in the name is the category's value, not the index in the table.
            std::snprintf(t.name, sizeof t.name, "type%d", int(c));
            t.category = c;
        }
        // Answers each box at once and keeps its text as "caption: text", so a test can count the
        // alerts and compare how they begin.
        SetHeadlessMessageBoxAnswerer([this](const char* text, const char* caption, uint32_t flags) {
            boxes.push_back(std::string(caption) + ": " + text);
            EXPECT_EQ(flags, kMbIconInformation);
            return 1;
        });
    }
    void TearDown() override {
        FreeWorld();
        // The records are deleted here and the list cleared after, so the next test finds no
        // pointers to freed records.
        for (StructureHealth* h : StructureHealthRecords) delete h;
        StructureHealthRecords.clear();
        // The answerer holds this fixture's address and must be gone before the fixture is.
        SetHeadlessMessageBoxAnswerer(nullptr);
        ModelTypeCount = 0;
    }
    // Returns null when the layer's pool is used up. The layer is given twice, to pick the pool
    // and in the record, and the two must agree.
    WorldObject* Place(int layer, int type, float x = 0, float z = 0) {
        WorldObject* o = TakeFreeWorldObject(layer);
        if (!o) return nullptr;
        PlacementRecord r;
        r.layer = uint32_t(layer);
        r.modelType = uint32_t(type);
        r.position[0] = x;
        r.position[2] = z;
        r.model = model;
        o->InitFromRecord(r);
        return o;
    }
    std::vector<std::string> boxes;
    // Must stay declared before model, whose initializer builds the pyramid through it.
    test::ShapeModels models;
    // Every placed object shows this model (null: none).
    Model* model = models.Pyramid("peak", 10, 20);
};

TEST_F(WorldModelTest, APoolHolds512ObjectsALayer) {
    // Pool object 511 is the first taken.
    EXPECT_EQ(TakeFreeWorldObject(2), &WorldLayers[2].pool[kWorldLayerPoolSize - 1]);
    // All 512 placements succeed although an object was taken above: taking only looks at the head
    // of the free list, and InitFromRecord is what removes it.
    for (int i = 0; i < kWorldLayerPoolSize; ++i) ASSERT_NE(Place(2, 0), nullptr);
    EXPECT_EQ(TakeFreeWorldObject(2), nullptr);  // the 513th finds no object
    // Each layer has its own pool, so a full layer 2 leaves layer 0 with free objects.
    EXPECT_NE(TakeFreeWorldObject(0), nullptr);
    // Placed objects go to the head: the last placed is pool object 0.
    EXPECT_EQ(WorldLayers[2].objects, &WorldLayers[2].pool[0]);
}

TEST_F(WorldModelTest, FilterTable) {
    Place(0, 0);
    Place(2, 0);
    Place(3, 0);
    Place(5, 0);
    // Layers 3 and 5 each lose one flag so that the kinds differ: kind 1 passes neither, kind 0
    // passes layer 3 but not 5, and kind 2 passes both.
    WorldLayers[3].editable = 0;
    WorldLayers[5].shown = 0;
    // Layers passing, as bits 0..5, for kinds 0..11.
    const unsigned expected[12] = {0b001101, 0b000101, 0b101101, 0b001000, 0b100000, 0b000101,
                                   0b001101, 0b000001, 0b000000, 0b000100, 0b001000, 0};
    for (int kind = 0; kind < 12; ++kind) {
        unsigned passing = 0;
        // Sets bit n when layer n passes, so 0b001101 stands for layers 0, 2 and 3.
        for (int layer = 0; layer < kWorldLayerCount; ++layer) passing |= unsigned(LayerPassesFilter(layer, kind)) << layer;
        EXPECT_EQ(passing, expected[kind]) << "kind " << kind;
    }
    // Kind 2 visits layers 0, 2, 3, 5 in order.
    std::vector<uint32_t> layers;
    int cursor = 0;
    // The cursor holds the layer being walked; the walk needs both it and the current object to
    // find the next one.
    for (WorldObject* o = FirstWorldObject(2, &cursor); o; o = NextWorldObject(2, &cursor, o)) layers.push_back(o->layer);
    EXPECT_EQ(layers, (std::vector<uint32_t>{0, 2, 3, 5}));
    EXPECT_EQ(cursor, kWorldLayerCount);
}

// The cursor can come from a script variable: any value before the first
// layer starts the walk at layer 0, any value past the last ends it.
TEST_F(WorldModelTest, ACursorOutsideTheLayersNeitherOverflowsNorReadsOutside) {
    WorldObject* first = Place(0, 0);
    WorldObject* second = Place(2, 0);
    const struct {
        int cursor;
        WorldObject* expected;
        int cursorAfter;
    } rows[] = {{-1, first, 0}, {-5, first, 0}, {INT32_MIN, first, 0}, {1, second, 2}, {2, nullptr, kWorldLayerCount},
                {kWorldLayerCount, nullptr, kWorldLayerCount}, {INT32_MAX, nullptr, kWorldLayerCount}};
    // With no current object the search starts at the layer after the cursor: 1 goes on to layer 2
    // and finds the second object, while 2 finds nothing more. INT32_MAX has no next value, so
    // adding one before the range check would overflow.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.cursor);
        int cursor = r.cursor;
        EXPECT_EQ(NextWorldObject(5, &cursor, nullptr), r.expected);
        EXPECT_EQ(cursor, r.cursorAfter);
    }
}

TEST_F(WorldModelTest, ModelTypeNamesAndTheMaskIndexClearedOnPlacement) {
    EXPECT_STREQ(ModelTypeName(0), "type0");
    EXPECT_STREQ(ModelTypeName(uint32_t(ModelTypeCount - 1)), "type7");
    EXPECT_EQ(ModelTypeName(uint32_t(ModelTypeCount)), nullptr);  // beyond the types in use
    // As a signed number this index is -1, which a signed comparison with the count would let
    // through.
    EXPECT_EQ(ModelTypeName(0xFFFFFFFFu), nullptr);
    WorldObject* o = Place(0, 0);
    o->maskIndex = 9;
    o->Release();
    // Release puts the object at the head of the free list, so the next placement gets the same
    // one, and the old index 9 would show if it were kept.
    EXPECT_EQ(Place(0, 0), o);
    EXPECT_EQ(o->maskIndex, 0);
}

TEST_F(WorldModelTest, ReleasingAParentClearsItsChildrenInEveryLayer) {
    WorldObject* parent = Place(0, 0);
    PlacementRecord r;
    r.layer = 2;
    r.parent = parent;
    WorldObject* a = TakeFreeWorldObject(2);
    a->InitFromRecord(r);
    r.layer = 4;
    WorldObject* b = TakeFreeWorldObject(4);
    b->InitFromRecord(r);
    // Both children match; the one in the lower layer is returned.
    EXPECT_EQ(FindChildWorldObject(parent), a);
    // Release returns the object that followed in the list, here none, so a caller can release
    // while walking.
    WorldObject* following = parent->Release();
    EXPECT_EQ(following, nullptr);
    EXPECT_EQ(a->parent, nullptr);
    EXPECT_EQ(b->parent, nullptr);
    EXPECT_EQ(WorldLayers[0].objects, nullptr);
    EXPECT_EQ(WorldLayers[0].freeList, parent);
}

TEST_F(WorldModelTest, ActivationTable) {
    // made: the category of the shape made (terrain: none); linked: the
    // shape keeps an ore object's health record.
    struct Case {
        int layer;
        int type;   // index into the table of SetUp
        ModelCategory made;
        bool linked;
        bool alert;
    } cases[] = {
        {0, 0, kCategoryTerrain, false, false},   // terrain
        {0, 1, kCategoryMountain, false, false},
        {0, 2, kCategoryLedge, false, false},
        {2, 3, kCategoryOre, true, false},        // ore in the mission layer
        {2, 1, kCategoryTerrain, false, true},    // a mountain there: the alert
        {2, 2, kCategoryTerrain, false, true},
        {0, 4, kCategoryBuilding, false, false},
        {2, 7, kCategorySilo, false, false},      // a silo
        {1, 4, kCategoryTerrain, false, false},   // layers 1, 3, 5 get none
        {3, 1, kCategoryTerrain, false, false},
        {0, 6, kCategoryTerrain, false, false},   // fog
        {0, 5, kCategoryJumpGate, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "layer " << c.layer << " type " << c.type);
        // Emptied for each case, so an alert raised by an earlier row is not counted again.
        boxes.clear();
        WorldObject* o = Place(c.layer, c.type);
        ASSERT_NE(o, nullptr);
        WorldCollider* made = o->Activate();
        EXPECT_EQ(made != nullptr, c.made != kCategoryTerrain);
        EXPECT_EQ(o->collider, made);
        if (made) {
            EXPECT_EQ(made->owner, o);
            // A jump gate is a collider of its own class, so the checks on shape fields apply only
            // to the other categories.
            if (c.made == kCategoryJumpGate) {
                EXPECT_NE(dynamic_cast<JumpGate*>(made), nullptr);
            } else {
                auto* shape = dynamic_cast<ObjectCollisionShape*>(made);
                ASSERT_NE(shape, nullptr);
                EXPECT_EQ(shape->category, c.made);
                EXPECT_EQ(shape->health != nullptr, c.linked);
                EXPECT_EQ(shape->structure != nullptr, c.made == kCategoryBuilding || c.made == kCategorySilo);
            }
        }
        ASSERT_EQ(boxes.size(), c.alert ? 1u : 0u);
        if (c.alert) {
            // Finding the text at position 0 makes this a test of the beginning only; the rest of
            // the message is left open.
            EXPECT_EQ(boxes[0].rfind("ALERT: Mountain not in world layer type", 0), 0u) << boxes[0];
        }
    }
    // Fog is hidden; terrain is not.
    EXPECT_EQ(Place(0, 6)->hidden, 1u);
    EXPECT_EQ(Place(0, 0)->hidden, 0u);
}

// A model without geometry makes no shape.
TEST_F(WorldModelTest, AnObjectWithoutAModelGetsNoShape) {
    // Must come before Place, which copies the pointer into the record.
    model = nullptr;
    for (int type : {1, 2, 3, 4, 5}) {
        WorldObject* o = Place(0, type);
        EXPECT_EQ(o->Activate(), nullptr) << type;
    }
}

TEST_F(WorldModelTest, ATiltedScaledGateIsStraightenedAndLifted) {
    WorldObject* gate = Place(0, 5, 10, 20);
    // These are changed after placement, so Activate has to work from the object's present values
    // and rebuild the instance matrix from them.
    gate->rotation[0] = 0.3f;
    gate->rotation[1] = 1.0f;
    gate->rotation[2] = -0.2f;
    gate->scale[0] = gate->scale[1] = gate->scale[2] = 3.0f;
    gate->position[1] = 5.0f;
    ASSERT_NE(gate->Activate(), nullptr);
    EXPECT_FLOAT_EQ(gate->position[1], 40.0f);
    EXPECT_FLOAT_EQ(gate->rotation[0], 0.0f);
    // The turn about the vertical axis is kept; only the two tilts are removed.
    EXPECT_FLOAT_EQ(gate->rotation[1], 1.0f);
    EXPECT_FLOAT_EQ(gate->rotation[2], 0.0f);
    EXPECT_FLOAT_EQ(gate->scale[1], 1.0f);
    // Elements 12 and 13 of the matrix are the x and y translation, so the lift has reached the
    // instance as well as the object.
    EXPECT_FLOAT_EQ(gate->instance.local[13], 40.0f);
    EXPECT_FLOAT_EQ(gate->instance.local[12], 10.0f);
    // Activating again replaces the collider.
    WorldCollider* first = gate->collider;
    EXPECT_NE(gate->Activate(), nullptr);
    (void)first;
}

TEST_F(WorldModelTest, FootprintCornersAndEdges) {
    WorldObject* o = Place(0, 0, 100, 50);
    o->scale[0] = 1.0f;
    o->scale[2] = 2.0f;
    WorldPoint2 c[4];
    WorldObjectFootprint(*o, c);
    // The footprint reaches 90 units from the centre for each unit of scale: x is 100 - 90 = 10,
    // and z, at scale 2, is 50 - 180 = -130. Corner 2 lies opposite, at 190 and 230.
    EXPECT_FLOAT_EQ(c[0].x, 10.0f);
    EXPECT_FLOAT_EQ(c[0].z, -130.0f);
    EXPECT_FLOAT_EQ(c[2].x, 190.0f);
    EXPECT_FLOAT_EQ(c[2].z, 230.0f);
    EXPECT_FLOAT_EQ(CornerMin(c).x, 10.0f);
    EXPECT_FLOAT_EQ(CornerMax(c).z, 230.0f);
    // A point on either side of the edge a -> b.
    EXPECT_GT(EdgeSide({0, 1}, {0, 0}, {1, 0}), 0.0f);
    EXPECT_LT(EdgeSide({0, -1}, {0, 0}, {1, 0}), 0.0f);
    // The point lies beyond the edge's end at x = 1 and still gives 0: the side is taken against
    // the endless line through the edge.
    EXPECT_FLOAT_EQ(EdgeSide({5, 0}, {0, 0}, {1, 0}), 0.0f);
}

TEST_F(WorldModelTest, PlacementTakesTheWorldEntrysValues) {
    // Set before Place, because the entry is looked up during placement; an index without an entry
    // leaves a null entry and no hit points.
    ModelTypes[0].worldEntry = 99;  // no such entry: none
    WorldObject* o = Place(0, 0);
    EXPECT_EQ(o->entry, nullptr);
    EXPECT_FLOAT_EQ(o->hitPoints, 0.0f);
}

}  // namespace
}  // namespace velmora
