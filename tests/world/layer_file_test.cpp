/*
 * Checks that world layers keep their objects through writing and reading chunked layer files, and
 * that odd or damaged input still leaves a consistent layer. Inputs are assembled with
 * LayerFileWriter, stored by Put and loaded by ReadLayerFile; the checks then look at the global
 * layer lists, type table and link graph. Because those globals persist between the calls of one
 * test, a later read also has to replace what an earlier one left. A read returns 1 once the file
 * could be opened, even if its chunks are skipped or cut short, and 0 when there is no such file.
 */
#include "world/layer_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "support/layer_file_writer.h"
#include "support/numbered_name.h"
#include "shape_model_fixture.h"
#include "world_layers_fixture.h"

namespace velmora {
namespace {

using test::LayerFileWriter;
using test::LayerObjectSpec;

// The tests count on the fixture's type table starting as hill 0, rock 1 and tower 2, so the first
// type added by a read gets index 3. Layer 1 is the one whose file may carry a link graph.
class LayerFileTest : public test::WorldLayersFixture {
protected:
    // Written files end in .lay, while the inputs put for reading end in .LAY; ReadLayerFile has
    // to find both.
    std::string Path(const char* file) { return std::string("worlds\\test\\") + file; }
    // The model is an index into the names of the same file, not into ModelTypes, and the parent
    // is a record number in that file, with -1 for none. Since z is always -x, one number
    // identifies a record and its whole position.
    LayerObjectSpec Spec(float x, uint32_t model, int32_t parent = -1, const char* label = "") {
        LayerObjectSpec s;
        s.position[0] = x;
        s.position[1] = 2;
        s.position[2] = -x;
        s.modelIndex = model;
        s.parent = parent;
        s.label = label;
        return s;
    }
};

// Three objects of two model types (the unused one between them gets no
// name), one the parent of another, one with a parent in another layer.
TEST_F(LayerFileTest, WritingGivesTheGoldenBytesAndReadingGivesTheObjectsBack) {
    // Place puts a new object at the head of its layer's list, so placing c, b, a makes the list,
    // and hence the file, run a, b, c.
    WorldObject* outside = Place(2, 0, 0);
    WorldObject* c = Place(0, 30, 0, 2, "plain");
    WorldObject* b = Place(0, 20, 0, 0);
    WorldObject* a = Place(0, 10, 0, 2, "gate^north");
    // Gives the placed objects the y of 2 and z of -x that Spec uses, without which the bytes
    // could not match.
    for (WorldObject* o : {a, b, c}) o->position[1] = 2, o->position[2] = -o->position[0];
    a->rotation[1] = 1.5f;
    a->scale[0] = 2;
    a->flags = 3;
    a->userValue = 77;
    a->params[7] = 9;
    b->parent = a;
    // A parent in another layer has no record number in this file, so it is written as -1 and
    // comes back as null.
    c->parent = outside;
    ASSERT_EQ(WriteLayerFile("world", 0), 1);
    // Read back, every type shows a small pyramid.
    test::ShapeModels models;
    GiveModels(models.Pyramid("peak", 5, 8));

    LayerObjectSpec sa = Spec(10, 1, -1, "gate^north");
    sa.rotation[1] = 1.5f;
    sa.scale[0] = 2;
    sa.flags = 3;
    sa.userValue = 77;
    sa.params[7] = 9;
    // Names follow the order of the type table, not of first use: a uses tower first, yet hill
    // (type 0) is name 0 and tower (type 2) is name 1. The end chunk takes the count and record
    // size of the names, here 2 and 16.
    const auto golden = LayerFileWriter()
                            .Objects({sa, Spec(20, 0, 0), Spec(30, 1, -1, "plain")})
                            .Names({"hill", "tower"})
                            .End(2, 16)
                            .Bytes();
    EXPECT_EQ(Get(Path("world.lay")), golden);
    // The bytes go to a name ending in ~ first, and nothing may remain under that name after a
    // successful write.
    EXPECT_FALSE(std::filesystem::exists(dir / "worlds/test/world.lay~"));

    ASSERT_EQ(ReadLayerFile("world", 0), 1);
    const auto objects = ListOf(0);
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_STREQ(WorldLayers[0].name, "world");
    EXPECT_STREQ(objects[0]->label, "gate^north");
    EXPECT_EQ(objects[0]->modelType, 2u);
    EXPECT_EQ(objects[1]->modelType, 0u);
    EXPECT_EQ(objects[1]->parent, objects[0]);
    EXPECT_EQ(objects[2]->parent, nullptr);
    EXPECT_EQ(objects[0]->userValue, 77u);
    EXPECT_EQ(objects[0]->params[7], 9u);
    EXPECT_EQ(objects[0]->scale[0], 2.0f);
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(objects[k]->fileIndex, k);
        // Activated: a mountain or a building in the world layer has its
        // collision shape.
        EXPECT_NE(objects[k]->collider, nullptr);
        EXPECT_EQ(objects[k]->layer, 0u);
    }
    // Written again, the layer gives the same bytes.
    ASSERT_EQ(WriteLayerFile("world", 0), 1);
    EXPECT_EQ(Get(Path("world.lay")), golden);
    // Reading twice gives the same objects, the first set released.
    ASSERT_EQ(ReadLayerFile("world", 0), 1);
    EXPECT_EQ(ListOf(0).size(), 3u);
}

// The objects and names chunks are written even with zero records; only the graph is left out.
TEST_F(LayerFileTest, AnEmptyLinkLayerIsWrittenWithoutAGraph) {
    ASSERT_EQ(WriteLayerFile("worldp", 1), 1);
    EXPECT_EQ(Get(Path("worldp.lay")), LayerFileWriter().Objects({}).Names({}).End(0, 16).Bytes());
}

// The misspelt name matches no file. Opening must therefore come before the old objects are
// released or the layer is renamed.
TEST_F(LayerFileTest, AFileThatCannotBeOpenedLeavesTheLayerAndItsName) {
    Place(3, 1, 1);
    std::strcpy(WorldLayers[3].name, "point3");
    EXPECT_EQ(ReadLayerFile("piont3", 3), 0);
    EXPECT_EQ(ListOf(3).size(), 1u);
    EXPECT_STREQ(WorldLayers[3].name, "point3");
}

// A world whose files are only in an archive has no folder on disk: saving
// a layer makes the folder and writes the loose file there.
TEST_F(LayerFileTest, SavingIntoAWorldWithoutAFolderMakesTheFolder) {
    Place(3, 1, 1);
    // Neither archived nor deep exists yet, so the write has to create both levels.
    WorldDirectory = "worlds\\archived\\deep";
    ASSERT_FALSE(std::filesystem::exists(dir / "worlds/archived"));
    EXPECT_EQ(WriteLayerFile("point4", 3), 1);
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "worlds/archived/deep/point4.lay"));
    EXPECT_FALSE(std::filesystem::exists(dir / "worlds/archived/deep/point4.lay~"));
    EXPECT_EQ(ReadLayerFile("point4", 3), 1);
    EXPECT_EQ(ListOf(3).size(), 1u);
}

// The old file is replaced only by a complete new one.
TEST_F(LayerFileTest, AFailedWriteLeavesTheOldFile) {
    Put(Path("world.lay"), {1, 2, 3});
    Place(0, 1, 1);
    // A directory under the temporary name keeps the new file from being opened, so the write
    // fails before world.lay is touched.
    std::filesystem::create_directories(dir / "worlds/test/world.lay~");
    EXPECT_EQ(WriteLayerFile("world", 0), 0);
    EXPECT_EQ(Get(Path("world.lay")), (std::vector<uint8_t>{1, 2, 3}));
    std::filesystem::remove(dir / "worlds/test/world.lay~");
    EXPECT_EQ(WriteLayerFile("world", 0), 1);
    // 180 bytes: objects header 16, one record 116, names header 16, one name 16 and end header
    // 16.
    EXPECT_EQ(Get(Path("world.lay")).size(), 16u + 116u + 16u + 16u + 16u);
}

// A layer's pool holds 512 objects, so records 512 to 599 are dropped and the free list ends up
// empty. Record 10 names a parent among the dropped ones, record 11 one that is placed.
TEST_F(LayerFileTest, SixHundredRecordsPlaceFiveHundredAndTwelve) {
    std::vector<LayerObjectSpec> specs;
    for (int k = 0; k < 600; ++k) specs.push_back(Spec(float(k), 0, k == 10 ? 550 : (k == 11 ? 3 : -1)));
    Put(Path("mission2.LAY"), LayerFileWriter().Objects(specs).Names({"rock"}).End().Bytes());
    ASSERT_EQ(ReadLayerFile("mission2", 2), 1);
    const auto objects = ListOf(2);
    ASSERT_EQ(objects.size(), 512u);
    EXPECT_EQ(objects[511]->fileIndex, 511u);
    EXPECT_EQ(objects[10]->parent, nullptr);  // its parent record was dropped
    EXPECT_EQ(objects[11]->parent, objects[3]);
    EXPECT_EQ(objects[0]->modelType, 1u);
    EXPECT_EQ(WorldLayers[2].freeList, nullptr);
}

// TOWER and Hill match existing types 2 and 0. Since mystery matches none, it is appended as type
// 3 with the category and tag of type 0.
TEST_F(LayerFileTest, NamesResolveWithoutCaseAndUnknownNamesCopyTypeZero) {
    Put(Path("world.LAY"), LayerFileWriter()
                               .Objects({Spec(1, 0), Spec(2, 1), Spec(3, 2)})
                               .Names({"TOWER", "mystery", "Hill"})
                               .End()
                               .Bytes());
    ASSERT_EQ(ReadLayerFile("world", 0), 1);
    const auto objects = ListOf(0);
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[0]->modelType, 2u);
    EXPECT_EQ(objects[2]->modelType, 0u);
    ASSERT_EQ(ModelTypeCount, 4);
    EXPECT_EQ(objects[1]->modelType, 3u);
    EXPECT_STREQ(ModelTypes[3].name, "mystery");
    EXPECT_EQ(ModelTypes[3].category, ModelTypes[0].category);
    EXPECT_EQ(ModelTypes[3].tag, ModelTypes[0].tag);
}

TEST_F(LayerFileTest, WithAFullTypeTableUnknownNamesTakeTypeZero) {
    while (ModelTypeCount < kMaxModelTypes) AddType(test::NumberedName("t", ModelTypeCount).c_str(), kCategoryCloud);
    // Each filler type is named after the count at the time it is added, so t57 sits at index 57.
    // With no room to append, the unknown name falls back to type 0 and the count stays put.
    Put(Path("world.LAY"), LayerFileWriter().Objects({Spec(1, 0), Spec(2, 1)}).Names({"unknown", "t57"}).End().Bytes());
    ASSERT_EQ(ReadLayerFile("world", 0), 1);
    const auto objects = ListOf(0);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0]->modelType, 0u);
    EXPECT_EQ(objects[1]->modelType, 57u);
    EXPECT_EQ(ModelTypeCount, kMaxModelTypes);
}

TEST_F(LayerFileTest, ModelIndexesBeyondTheNamesAndMissingNames) {
    Put(Path("world.LAY"), LayerFileWriter().Objects({Spec(1, 0), Spec(2, 5), Spec(3, 0, 1)}).Names({"tower"}).End().Bytes());
    ASSERT_EQ(ReadLayerFile("world", 0), 1);
    auto objects = ListOf(0);
    ASSERT_EQ(objects.size(), 2u);  // the record naming model 5 is dropped
    // Parents are resolved by record number, not by place in the list. The third record names
    // record 1, which was dropped; taken as a list position, 1 would make the object its own
    // parent.
    EXPECT_EQ(objects[1]->parent, nullptr);
    EXPECT_EQ(objects[1]->position[0], 3.0f);

    // Without a names chunk: type 0 (a mountain here), not activated.
    Put(Path("world.LAY"), LayerFileWriter().Objects({Spec(1, 2), Spec(2, 7)}).End().Bytes());
    ASSERT_EQ(ReadLayerFile("world", 0), 1);
    objects = ListOf(0);
    // With no names to check against, model indexes 2 and 7 do not cause a drop; both records are
    // kept.
    ASSERT_EQ(objects.size(), 2u);
    for (WorldObject* o : objects) {
        EXPECT_EQ(o->modelType, 0u);
        EXPECT_EQ(o->collider, nullptr);
    }
}

TEST_F(LayerFileTest, LabelsAndNamesAlwaysEndInNul) {
    LayerObjectSpec s = Spec(1, 0);
    // Fills the whole 32-byte label field, leaving no room for a NUL in the file. Reading gives up
    // the last character, so 31 remain; the 16-byte name likewise comes back with 15.
    s.label = std::string(32, 'L');
    Put(Path("world.LAY"), LayerFileWriter().Objects({s}).Names({std::string(16, 'N')}).End().Bytes());
    ASSERT_EQ(ReadLayerFile("world", 0), 1);
    const auto objects = ListOf(0);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(std::string(objects[0]->label), std::string(31, 'L'));
    EXPECT_EQ(std::string(ModelTypes[objects[0]->modelType].name), std::string(15, 'N'));
}

TEST_F(LayerFileTest, ChunksOfAnotherVersionOrSizeAreSkipped) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        size_t objects;
    };
    // Header takes the chunk kind, record count, record size and, optionally, a version. A skipped
    // chunk is passed over by count times size, so the chunks after it still load: the unknown one
    // covers 3 * 4 = 12 bytes, and the 120-byte record is a normal 116 plus 4 raw bytes.
    const Case cases[] = {
        {"objects of version 2 then of version 1",
         LayerFileWriter().Header(1, 1, 116, 2.0f).Object(Spec(9, 0)).Objects({Spec(1, 0), Spec(2, 0)}).Names({"hill"}).End().Bytes(),
         2},
        {"objects of size 120",
         LayerFileWriter().Header(1, 1, 120).Object(Spec(9, 0)).Raw({0, 0, 0, 0}).Names({"hill"}).End().Bytes(), 0},
        {"names of size 20 (no names: unresolved)",
         LayerFileWriter().Objects({Spec(1, 0)}).Header(2, 1, 20).Raw(std::vector<uint8_t>(20, 'a')).End().Bytes(), 1},
        {"an unknown chunk",
         LayerFileWriter().Header(9, 3, 4).Raw(std::vector<uint8_t>(12, 1)).Objects({Spec(1, 0)}).Names({"hill"}).End().Bytes(),
         1},
    };
    for (const Case& c : cases) {
        Put(Path("world.LAY"), c.bytes);
        ASSERT_EQ(ReadLayerFile("world", 0), 1) << c.what;
        EXPECT_EQ(ListOf(0).size(), c.objects) << c.what;
    }
}

// The link graph of a file is taken only when it fits the points placed and
// every entry is usable.
TEST_F(LayerFileTest, ALinkGraphIsTakenOnlyWhenItFits) {
    // Entries are indexed by destination first. Going from 0 to 1 reads entry 1 * 2 + 0 = 2, which
    // is hop 1 at distance 5; a point's entry to itself holds its own index and distance 0.
    const std::vector<uint8_t> hops{0, 0, 1, 1};  // [d * 2 + s]
    const std::vector<float> distances{0, 5, 5, 0};
    // The record count is separate from n so that a graph can disagree with the number of points
    // placed.
    auto file = [&](uint32_t n, std::vector<uint8_t> h, std::vector<float> d, size_t records = 2) {
        std::vector<LayerObjectSpec> specs;
        for (size_t k = 0; k < records; ++k) specs.push_back(Spec(float(k), 0));
        LayerFileWriter w;
        w.Objects(specs).Names({"hill"});
        w.Graph(n, h, d);
        return w.End().Bytes();
    };
    Put(Path("worldp.LAY"), file(2, hops, distances));
    ASSERT_EQ(ReadLayerFile("worldp", 1), 1);
    ASSERT_FALSE(LinkGraph.Empty());
    EXPECT_EQ(LinkGraph.pointCount, 2u);
    // Graph index k stands for the k-th object of the layer's list.
    EXPECT_EQ(LinkGraph.points[1], ListOf(1)[1]);
    EXPECT_EQ(LinkGraph.distance[1], 5.0f);

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // With two points only hops 0 and 1 are usable, so a 2 rejects the whole graph. The last case
    // places 512 of its 513 records, which a graph for two points does not fit.
    const Case bad[] = {
        {"size for 3 points", file(3, std::vector<uint8_t>(9, 0), std::vector<float>(9, 0))},
        {"a hop beyond the points", file(2, {0, 0, 2, 1}, distances)},
        {"a distance not finite", file(2, hops, {0, NAN, 5, 0})},
        {"an infinite distance", file(2, hops, {0, INFINITY, 5, 0})},
        {"more records than the pool", file(2, hops, distances, 513)},
    };
    for (const Case& c : bad) {
        Put(Path("worldp.LAY"), c.bytes);
        ASSERT_EQ(ReadLayerFile("worldp", 1), 1) << c.what;
        // The first round starts with the valid graph loaded above, so it also shows that reading
        // the link layer drops the previous graph. A rejected graph does not cost the objects.
        EXPECT_TRUE(LinkGraph.Empty()) << c.what;
        EXPECT_FALSE(ListOf(1).empty()) << c.what;
    }
    // A graph in another layer's file is not read.
    Put(Path("world.LAY"), file(2, hops, distances));
    ASSERT_EQ(ReadLayerFile("world", 0), 1);
    EXPECT_TRUE(LinkGraph.Empty());
}

TEST_F(LayerFileTest, DamagedFilesLoadCleanly) {
    // The two records name each other as parent, so a cycle is part of the undamaged input too.
    const auto good = LayerFileWriter()
                          .Objects({Spec(1, 0, 1, "a^b"), Spec(2, 1, 0)})
                          .Names({"hill", "tower"})
                          .Graph(2, {0, 0, 1, 1}, {0, 3, 3, 0})
                          .End()
                          .Bytes();
    std::vector<std::vector<uint8_t>> damaged;
    // The cuts give an empty file, part of a header, a header without records, a stop inside the
    // first record, a graph short of its last byte, and an incomplete end header.
    for (size_t cut : {size_t(0), size_t(3), size_t(16), size_t(100), good.size() - 17, good.size() - 1})
        damaged.emplace_back(good.begin(), good.begin() + ptrdiff_t(cut));
    // Counts far beyond the bytes present. Sizes multiplied in 32 bits would wrap: 0x40000000 * 16
    // becomes 0, and 0xFFFFFFFF squared becomes 1.
    damaged.push_back(LayerFileWriter().Header(1, 0xFFFFFFFFu, 116).Object(Spec(1, 0)).Bytes());
    damaged.push_back(LayerFileWriter().Header(2, 0x40000000u, 16).Raw({'a', 0}).Bytes());
    damaged.push_back(LayerFileWriter().Header(7, 0xFFFFFFFFu, 0xFFFFFFFFu).Bytes());
    // Records of size 0 take up no bytes however many are claimed, so a bound on the chunk's
    // length alone does not limit the count.
    damaged.push_back(LayerFileWriter().Header(1, 0xFFFFFFFFu, 0).Names({"hill"}).End().Bytes());
    damaged.push_back(LayerFileWriter().Objects({Spec(1, 0, 0x7FFFFFFF), Spec(2, 0, -7)}).Names({"hill"}).End().Bytes());
    // A step of 7 shares no factor with 4, so the flips reach every byte position of 4-byte
    // fields: 0, 7, 14 and 21 fall on positions 0, 3, 2 and 1.
    for (size_t k = 0; k < good.size(); k += 7) {
        auto flipped = good;
        flipped[k] ^= 0xA5;
        damaged.push_back(flipped);
    }
    for (size_t k = 0; k < damaged.size(); ++k) {
        Put(Path("worldp.LAY"), damaged[k]);
        EXPECT_EQ(ReadLayerFile("worldp", 1), 1) << k;
        const auto objects = ListOf(1);
        EXPECT_LE(objects.size(), 2u) << k;
        for (WorldObject* o : objects) {
            // Compared with the current count because a damaged name can be unknown and add a
            // type.
            EXPECT_LT(o->modelType, uint32_t(ModelTypeCount)) << k;
            if (o->parent) {
                EXPECT_EQ(o->parent->layer, 1u) << k;
            }
        }
        if (!LinkGraph.Empty()) {
            EXPECT_EQ(LinkGraph.pointCount, objects.size()) << k;
        }
        NamedPoint points[4];
        // The label scan walks the same damaged bytes by itself; it only has to finish, so its
        // result is not checked.
        ScanLinkLabelBytes(damaged[k].data(), damaged[k].size(), points, 4);
    }
}

// A point's name is the part of its label before the ^. Labels without a ^, or with nothing before
// it, are passed over, and so is the version 2 chunk holding old^.
TEST_F(LayerFileTest, ScanLinkLabelsCollectsNamedPoints) {
    LayerObjectSpec north = Spec(10, 0, -1, "north^gate");
    LayerObjectSpec blank = Spec(20, 0, -1, "^nameless");
    LayerObjectSpec plain = Spec(30, 0, -1, "plain");
    LayerObjectSpec south = Spec(40, 0, -1, "south^");
    LayerObjectSpec east = Spec(50, 0, -1, "east^");
    Put(Path("point3.LAY"),
        LayerFileWriter().Header(1, 1, 116, 2.0f).Object(Spec(5, 0, -1, "old^")).Objects({north, blank, plain, south, east}).End().Bytes());
    NamedPoint points[3];
    // An entry with a non-empty name counts as occupied, so south goes to entry 2. The returned 2
    // counts the points added, not the occupied entries.
    std::strcpy(points[1].name, "taken");
    EXPECT_EQ(ScanLinkLabels("point3", points, 3), 2);
    EXPECT_STREQ(points[0].name, "north");
    EXPECT_EQ(points[0].x, 10.0f);
    EXPECT_EQ(points[0].z, -10.0f);
    EXPECT_STREQ(points[1].name, "taken");
    EXPECT_STREQ(points[2].name, "south");  // "east" finds no free entry
    EXPECT_EQ(ScanLinkLabels("nothing", points, 3), 0);
}

}  // namespace
}  // namespace velmora
