// Render buckets: what goes where, the order of DrawAll's six steps, the
// blending states around list B, depth sorting and the steady state.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fort/fort.h"
#include "host/d3d/d3d_constants.h"
#include "host/d3d/d3d_device.h"
#include "host/d3d/render_target_access.h"
#include "platform/debug/call_trace.h"
#include "render/buckets/render_buckets.h"
#include "render/instance/model_instance.h"
#include "render/model/model_records.h"

namespace velmora {
namespace {

// Shared by the draw and trace callbacks, which have no access to the fixture: both append to the
// same lines, so one list shows how draws and trace calls interleave.
struct Log {
    std::vector<std::string> lines;
    HostD3DDevice* device = nullptr;
};
// Set in SetUp and cleared in TearDown. The callbacks use it without a null check, so nothing may
// be drawn or traced outside that span.
Log* g_log = nullptr;
// The fortresses of a test, named by their place here.
std::vector<const Fort*> g_forts;

// Records each instance drawn by name, with the blending state at the time.
int32_t RecordDraw(ModelInstance* instance, int32_t draw, int32_t top) {
    // Starts at 0, so an instance drawn while the log has no device is recorded as not blended.
    uint32_t blend = 0;
    if (g_log->device) g_log->device->GetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, &blend);
    char line[64];
    // %g prints a channel time of 1.0f as "1", which gives "draw 1". Arguments other than draw 1
    // and top 0 add " odd", so a wrong call breaks the comparison of the lines.
    std::snprintf(line, sizeof line, "draw %g%s%s", double(instance->channelTimes[0]), blend ? " blended" : "",
                  draw == 1 && top == 0 ? "" : " odd");
    g_log->lines.push_back(line);
    return 1;
}

void RecordTrace(const char* routine, const void* object) {
    char line[96];
    // Stays -1 for an object that is not in g_forts, so an unexpected object shows up in the line
    // instead of passing as a fortress.
    int index = -1;
    for (size_t i = 0; i < g_forts.size(); ++i)
        if (g_forts[i] == object) index = int(i);
    std::snprintf(line, sizeof line, "%s %d", routine, index);
    g_log->lines.push_back(line);
}

// Runs RenderBuckets on a real software device but replaces the drawing of instances by a
// recorder. A test adds instances made by Make, then compares the lines that Draw returns.
class Buckets : public ::testing::Test {
protected:
    void SetUp() override {
        pixels_.assign(8 * 8, 0);
        // Eight 16-bit pixels make a row of 16 bytes. The masks describe 5-6-5 colour.
        RasterTarget t{reinterpret_cast<uint8_t*>(pixels_.data()), 16, 8, 8, 16, 0xF800, 0x07E0, 0x001F, nullptr};
        // The device is created with a raw pointer to this object, so the object has to outlive
        // it: TearDown releases the device before the members are destroyed.
        access_ = std::make_unique<FixedTargetAccess>(t, nullptr, nullptr);
        device_ = HostD3DDevice::Create(D3dDeviceKind::kSoftwareRgb, access_.get());
        log_.device = device_;
        g_log = &log_;
        SetCallTraceSink(&RecordTrace);
        buckets_.drawInstance = &RecordDraw;
        buckets_.sortingOn = 1;
        buckets_.textureBlendMode = D3DTBLEND_MODULATEALPHA;
        // The instances of a test share these two models, and the model's flag is what makes an
        // instance opaque or translucent.
        opaque_.translucent = 0;
        glass_.translucent = 1;
    }
    void TearDown() override {
        // The sink goes first: RecordTrace dereferences g_log, so a trace call arriving after the
        // pointer is cleared would crash.
        SetCallTraceSink(nullptr);
        g_log = nullptr;
        device_->Release();
    }
    // An instance named by its first channel time, at depth z before the camera.
    ModelInstance* Make(float name, bool translucent, float z = 0.0f) {
        // The fixture owns the instances. Growth of the vector moves only the unique_ptrs, so the
        // raw pointers handed to the buckets stay valid until the test ends.
        instances_.push_back(std::make_unique<ModelInstance>());
        ModelInstance* i = instances_.back().get();
        i->channelTimes[0] = name;
        i->model = translucent ? &glass_ : &opaque_;
        // Element 14 is the z translation. Draw passes an identity matrix, so for an instance
        // without a parent the sorting depth is z itself.
        i->local.m[14] = z;
        return i;
    }
    std::vector<std::string> Draw() {
        // Drops the lines of an earlier draw and anything traced while filling, so the result
        // covers this DrawAll alone.
        log_.lines.clear();
        buckets_.DrawAll(device_, &kIdentityMatrix4);
        return log_.lines;
    }

    std::vector<uint16_t> pixels_;
    std::unique_ptr<FixedTargetAccess> access_;
    HostD3DDevice* device_ = nullptr;
    Log log_;
    RenderBuckets buckets_;
    Model opaque_, glass_;
    std::vector<std::unique_ptr<ModelInstance>> instances_;
};

// Instances go in with their slots out of order, so the expected sequence can come only from
// DrawAll and not from the order of the calls.
TEST_F(Buckets, DrawAllRunsTheSixStepsInOrder) {
    FortList active, free;
    Fort forts[3] = {Fort(&active, &free), Fort(&active, &free), Fort(&active, &free)};
    forts[0].team = 2;
    forts[1].team = 0;
    // Shares list 0 with forts[1] and was added after it, while forts[0] waits in list 2. Both
    // fortress steps therefore run 1, 2, 0.
    forts[2].team = 0xFFFFFFFFu;  // no team: list 0
    g_forts = {&forts[0], &forts[1], &forts[2]};
    // Both hooks only trace, which lands in RecordTrace and puts the fortress steps into the same
    // log as the instance draws.
    buckets_.updateFortTransform = [](Fort* f) { TraceCall("Fort::UpdateRenderTransform", f); };
    buckets_.drawFort = [](Fort* f, HostD3DDevice*) { TraceCall("DrawFort", f); };
    EXPECT_EQ(buckets_.AddFort(&forts[0], forts[0].team), 1);
    EXPECT_EQ(buckets_.AddFort(&forts[1], forts[1].team), 1);
    EXPECT_EQ(buckets_.AddFort(&forts[2], forts[2].team), 1);
    EXPECT_EQ(buckets_.AddInstance(Make(1, false), 5), 1);
    EXPECT_EQ(buckets_.AddInstance(Make(2, false), 3), 1);
    EXPECT_EQ(buckets_.AddInstance(Make(3, true, 2), 3), 1);   // list A
    EXPECT_EQ(buckets_.AddInstance(Make(4, true, 9), 3), 1);   // list A, deeper
    EXPECT_EQ(buckets_.AddSortedInstance(Make(5, false), 7), 1);
    EXPECT_EQ(buckets_.AddSortedInstance(Make(6, true), 61), 1);  // list C
    EXPECT_EQ(buckets_.AddSortedInstance(Make(7, true), 8), 1);   // list B
    EXPECT_EQ(buckets_.AddSortedInstance(Make(8, false), 2), 1);
    // A null instance still returns 1, unlike a bad slot, and leaves no line in the expected list.
    EXPECT_EQ(buckets_.AddSortedInstance(nullptr, 2), 1);  // ignored
    const std::vector<std::string> expected = {
        "Fort::UpdateRenderTransform 1", "Fort::UpdateRenderTransform 2", "Fort::UpdateRenderTransform 0",
        "draw 8", "draw 5",                 // effect slots ascending
        "draw 2", "draw 1",                 // unit slots ascending
        "DrawFort 1", "DrawFort 2", "DrawFort 0",
        "draw 7 blended",                   // B under its states
        "draw 4", "draw 3",                 // A far to near
        "draw 6",                           // C last
    };
    EXPECT_EQ(Draw(), expected);
    // The states are put back.
    struct Case {
        uint32_t state, value;
    } cases[] = {{D3DRENDERSTATE_ALPHABLENDENABLE, 0}, {D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE},
                 {D3DRENDERSTATE_DESTBLEND, D3DBLEND_ZERO}, {D3DRENDERSTATE_TEXTUREMAPBLEND, D3DTBLEND_DECAL},
                 {D3DRENDERSTATE_ZWRITEENABLE, 1}};
    for (const Case& c : cases) {
        // A start value that matches no expected state, so a GetRenderState that writes nothing
        // fails the check.
        uint32_t v = 0xDEAD;
        device_->GetRenderState(c.state, &v);
        EXPECT_EQ(v, c.value) << c.state;
    }
    // Everything is empty afterwards.
    EXPECT_TRUE(Draw().empty());
    // The global holds pointers to the local fortresses and must not keep them beyond this test.
    g_forts.clear();
}

TEST_F(Buckets, BlendingStatesAreSetInTheirOrderForListB) {
    // Record every state change by watching the device between draws: list
    // B's draw sees all five states set.
    buckets_.AddSortedInstance(Make(1, true, 1), 4);
    // Slots 4 and 9 both lead to list B. The nearer instance has the lower slot and was added
    // first, so drawing 2 before 1 proves that depth decides.
    buckets_.AddSortedInstance(Make(2, true, 5), 9);
    // Replaces RecordDraw for this test and reads the states at the moment of the draw, since
    // DrawAll has put them back by the time it returns.
    buckets_.drawInstance = [](ModelInstance* instance, int32_t, int32_t) -> int32_t {
        uint32_t v[5] = {};
        const uint32_t states[5] = {D3DRENDERSTATE_ALPHABLENDENABLE, D3DRENDERSTATE_SRCBLEND,
                                    D3DRENDERSTATE_DESTBLEND, D3DRENDERSTATE_TEXTUREMAPBLEND,
                                    D3DRENDERSTATE_ZWRITEENABLE};
        for (int i = 0; i < 5; ++i) g_log->device->GetRenderState(states[i], &v[i]);
        char line[96];
        std::snprintf(line, sizeof line, "%g: %u %u %u %u %u", double(instance->channelTimes[0]), v[0], v[1], v[2],
                      v[3], v[4]);
        g_log->lines.push_back(line);
        return 1;
    };
    // The expected tail in the order of the states array: blending on, source and destination
    // factors, the texture blend mode set in SetUp, and depth writes off.
    char blended[64];
    std::snprintf(blended, sizeof blended, ": 1 %u %u %u 0", D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA,
                  D3DTBLEND_MODULATEALPHA);
    EXPECT_EQ(Draw(), (std::vector<std::string>{std::string("2") + blended, std::string("1") + blended}));
}

// Without sorting, translucent instances follow the slot order: effect slots 0 and 61 give 4 and
// 3, then unit slots 4 and 9 give 2 and 1. None is logged as blended.
TEST_F(Buckets, SortingOffPutsTranslucentInstancesInTheirBuckets) {
    buckets_.sortingOn = 0;
    buckets_.AddInstance(Make(1, true), 9);
    buckets_.AddInstance(Make(2, false), 4);
    buckets_.AddSortedInstance(Make(3, true), 61);
    buckets_.AddSortedInstance(Make(4, true), 0);
    // Has to be read before Draw, which empties the lists and would make the sum 0 in either case.
    EXPECT_EQ(buckets_.SortedA()->count + buckets_.SortedB()->count + buckets_.SortedC()->count, 0);
    EXPECT_EQ(Draw(), (std::vector<std::string>{"draw 4", "draw 3", "draw 2", "draw 1"}));
}

// Tries -1 and the table size for both kinds, 126 for units and 64 for effects. The call returns
// 0, and the empty draw confirms that nothing was stored.
TEST_F(Buckets, SlotsOutsideTheTablesAddNothing) {
    struct Case {
        bool effect;
        int32_t slot;
    } cases[] = {{false, -1}, {false, 126}, {true, -1}, {true, 64}};
    for (const Case& c : cases) {
        ModelInstance* i = Make(1, false);
        EXPECT_EQ(c.effect ? buckets_.AddSortedInstance(i, c.slot) : buckets_.AddInstance(i, c.slot), 0);
    }
    EXPECT_TRUE(Draw().empty());
}

TEST_F(Buckets, AOneEntryListIsNotDepthComputed) {
    ModelInstance* only = Make(1, true, 3);
    buckets_.AddInstance(only, 0);
    // Make the depth computation observable: a sorted instance with a parent
    // gets its world matrix rewritten.
    Matrix4 parent = kIdentityMatrix4;
    parent.m[12] = 7.0f;
    only->parent = &parent;
    // A marker that the depth computation would overwrite with the parent's 7. It survives the
    // first draw, where the list has one entry and needs no order, and is gone after the second,
    // with two entries.
    only->world.m[12] = -1.0f;
    Draw();
    EXPECT_EQ(only->world.m[12], -1.0f);
    ModelInstance* other = Make(2, true, 4);
    buckets_.AddInstance(only, 0);
    buckets_.AddInstance(other, 0);
    Draw();
    EXPECT_EQ(only->world.m[12], 7.0f);
}

TEST_F(Buckets, SortByDepthDividesByWAndPutsTheDeepestFirst) {
    ModelInstance* a = Make(1, true, 2);
    ModelInstance* b = Make(2, true, 8);
    ModelInstance* c = Make(3, true, 5);
    DepthEntry entries[3] = {{a, 0}, {b, 0}, {c, 0}};
    Matrix4 m = kIdentityMatrix4;
    // Depth is z divided by w, so the z values 2, 8 and 5 become 1, 4 and 2.5, and the order is b,
    // c, a.
    m.m[15] = 2.0f;  // w = 2
    RenderBuckets::SortByDepth(entries, 3, &m);
    EXPECT_EQ(entries[0].instance, b);
    EXPECT_EQ(entries[1].instance, c);
    EXPECT_EQ(entries[2].instance, a);
    EXPECT_FLOAT_EQ(entries[0].depth, 4.0f);
    // The comparison has the form qsort expects, turned round: the greater depth returns -1 and so
    // comes first, and equal depths return 0.
    const DepthEntry x{a, 1.0f}, y{b, 1.0f}, z{c, 2.0f};
    EXPECT_EQ(RenderBuckets::CompareDepthEntries(&x, &y), 0);
    EXPECT_EQ(RenderBuckets::CompareDepthEntries(&z, &x), -1);
    EXPECT_EQ(RenderBuckets::CompareDepthEntries(&x, &z), 1);
}

TEST_F(Buckets, TheSecondFrameAllocatesNothingAndZeroFillsItsLists) {
    // One frame's load: 40 opaque instances for unit bucket 3 and 40 translucent ones for list A,
    // 80 draws in all.
    auto fill = [this] {
        for (int i = 0; i < 40; ++i) buckets_.AddInstance(Make(float(i), false), 3);
        for (int i = 0; i < 40; ++i) buckets_.AddInstance(Make(float(i), true, float(i)), 3);
    };
    fill();
    GrowArray* bucket = buckets_.UnitBucket(3);
    ASSERT_NE(bucket, nullptr);
    EXPECT_EQ(buckets_.UnitBucket(4), nullptr);  // made on first use only
    Draw();
    // Taken after the first draw, when both arrays have grown to fit 40 entries. The same
    // addresses after the second frame show that the storage was reused.
    const uint8_t* bucketData = bucket->data;
    const uint8_t* sortedData = buckets_.SortedA()->data;
    const uint32_t capacity = buckets_.SortedA()->capacity;
    // Checks the whole capacity and not just the 40 entries used, so the clearing must reach the
    // unused tail as well.
    for (size_t i = 0; i < capacity * sizeof(DepthEntry); ++i) ASSERT_EQ(sortedData[i], 0) << i;
    fill();
    EXPECT_EQ(Draw().size(), 80u);
    EXPECT_EQ(buckets_.UnitBucket(3), bucket);
    EXPECT_EQ(bucket->data, bucketData);
    EXPECT_EQ(buckets_.SortedA()->data, sortedData);
    EXPECT_EQ(buckets_.SortedA()->capacity, capacity);
}

}  // namespace
}  // namespace velmora
