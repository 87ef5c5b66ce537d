/*
 * Checks the linked lists of materials and textures: lookup by name, the slots for the newest
 * ground materials, and freeing a whole list. The slots and LastMaterialColour are global, so a
 * test that relies on them sets or clears them first. Freeing a list has to reset them too, since
 * a slot can point at a record of that list.
 */
#include <gtest/gtest.h>

#include "host/d3d/host_material.h"
#include "render/datafile/data_strings.h"
#include "render/material/ground_materials.h"
#include "render/material/material_record.h"
#include "render/texture/texture_record.h"

namespace velmora {
namespace {

TEST(MaterialRecordTest, LookupsMatchExactNamesFirstRecordFirst) {
    char grey[] = "grey", greyAgain[] = "grey", red[] = "Red";
    // The records are made tail first so that each can point at the next. The list runs m1, m2,
    // m3, and of the two named grey the lookup returns m1, the one nearer the head.
    MaterialRecord m3{red, nullptr, 3, nullptr, nullptr};
    MaterialRecord m2{greyAgain, nullptr, 2, nullptr, &m3};
    MaterialRecord m1{grey, nullptr, 1, nullptr, &m2};
    EXPECT_EQ(FindMaterialByName("grey", &m1), &m1);
    EXPECT_EQ(FindMaterialByName("Red", &m1), &m3);
    EXPECT_EQ(FindMaterialByName("red", &m1), nullptr);  // letter case matters
    EXPECT_EQ(FindMaterialByName("grey", nullptr), nullptr);

    char sky[] = "sky.gif", rock[] = "rock.lbm";
    TextureRecord t2{rock, 0, nullptr, nullptr};
    TextureRecord t1{sky, 0, nullptr, &t2};
    EXPECT_EQ(FindTextureByName("rock.lbm", &t1), &t2);
    EXPECT_EQ(FindTextureByName("ROCK.LBM", &t1), nullptr);
    EXPECT_EQ(FindTextureByName("none", &t1), nullptr);
}

TEST(GroundMaterialsTest, EveryNewMaterialShiftsTheSlotsNewestFirst) {
    // Another test may have left entries in the global slots.
    ClearGroundMaterialSlots();
    MaterialRecord a, b, c, d;
    ShiftGroundMaterialSlots(1, 11, &a);
    ShiftGroundMaterialSlots(2, 12, &b);
    ShiftGroundMaterialSlots(3, 13, &c);
    ShiftGroundMaterialSlots(4, 14, &d);
    // After four calls slots 0 to 2 hold d, c and b, and a has been pushed out of them.
    EXPECT_EQ(GroundMaterialSlots[0].record, &d);
    EXPECT_EQ(GroundMaterialSlots[0].materialHandle, 4u);
    EXPECT_EQ(GroundMaterialSlots[0].textureHandle, 14u);
    EXPECT_EQ(GroundMaterialSlots[1].record, &c);
    EXPECT_EQ(GroundMaterialSlots[2].record, &b);
    EXPECT_EQ(GroundMaterialSlots[2].materialHandle, 2u);
    // Red goes to bits 16 to 23, green to 8 to 15 and blue to 0 to 7; the top byte stays 0.
    EXPECT_EQ(PackMaterialColour({0x12, 0x34, 0x56}), 0x00123456u);
}

TEST(MaterialRecordTest, FreeMaterialListReleasesEveryRecordAndClearsTheGroundState) {
    MaterialRecord* head = nullptr;
    HostMaterial* kept = HostMaterial::Create();
    for (const char* name : {"one", "two"}) {
        auto* record = new MaterialRecord;
        record->name = DuplicateString(name);
        record->material = HostMaterial::Create();
        // The record named one swaps its own material for the shared one. AddRef gives the list a
        // reference of its own, so freeing the list must not use up the test's.
        if (record->name[0] == 'o') {
            record->material->Release();
            kept->AddRef();
            record->material = kept;
        }
        // Records are pushed at the front, so two ends up as the head.
        record->next = head;
        head = record;
    }
    // Slot 0 now points at a record that the free will delete, and would dangle if it were not
    // cleared.
    ShiftGroundMaterialSlots(5, 6, head);
    LastMaterialColour = {1, 2, 3};
    FreeMaterialList(&head);
    EXPECT_EQ(head, nullptr);
    EXPECT_EQ(GroundMaterialSlots[0].record, nullptr);
    EXPECT_EQ(GroundMaterialSlots[0].materialHandle, 0u);
    EXPECT_EQ(LastMaterialColour.r + LastMaterialColour.g + LastMaterialColour.b, 0);
    // The list dropped its reference: ours is the last one.
    EXPECT_EQ(kept->Release(), 0u);
}

}  // namespace
}  // namespace velmora
