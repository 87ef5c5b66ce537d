// The initial render-state buffer, decoded, and what a new device holds
// after the framework ran it.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "framework_fixture.h"
#include "platform/base/byte_io.h"
#include "render/framework/d3d_app_render_state.h"
#include "render/framework/display_flags.h"
#include "scene/render_scene.h"

namespace velmora {
namespace {

using States = std::vector<std::pair<uint32_t, uint32_t>>;

// The software column (software driver without 16-bit textures).
States SoftwareColumn(uint32_t shade) {
    // The order is part of the expectation: Decode keeps the order of the stream and the lists are
    // compared pair by pair.
    return {{D3DRENDERSTATE_SHADEMODE, shade},
            {D3DRENDERSTATE_TEXTUREPERSPECTIVE, 0},
            {D3DRENDERSTATE_ZENABLE, 1},
            {D3DRENDERSTATE_ZWRITEENABLE, 1},
            {D3DRENDERSTATE_ZFUNC, D3DCMP_LESSEQUAL},
            {D3DRENDERSTATE_TEXTUREMAG, D3DFILTER_NEAREST},
            {D3DRENDERSTATE_TEXTUREMIN, D3DFILTER_NEAREST},
            {D3DRENDERSTATE_TEXTUREMAPBLEND, D3DTBLEND_DECAL},
            {D3DRENDERSTATE_FILLMODE, D3DFILL_SOLID},
            {D3DRENDERSTATE_DITHERENABLE, 0},
            {D3DRENDERSTATE_SPECULARENABLE, 0},
            {D3DRENDERSTATE_ANTIALIAS, 0},
            {D3DRENDERSTATE_FOGENABLE, 0},
            {D3DRENDERSTATE_FOGCOLOR, 0},
            {D3DRENDERSTATE_ALPHABLENDENABLE, 0},
            {D3DRENDERSTATE_ALPHATESTENABLE, 0},
            {D3DRENDERSTATE_COLORKEYENABLE, 1},
            {D3DRENDERSTATE_STIPPLEDALPHA, 0},
            {D3DRENDERSTATE_MONOENABLE, 1}};
}

// The column for 16-bit textures or other drivers. It holds the same nineteen states in another
// order, and only the two texture filters differ in value, linear here and nearest in the software
// column.
States OtherColumn(uint32_t shade) {
    return {{D3DRENDERSTATE_SHADEMODE, shade},
            {D3DRENDERSTATE_TEXTUREPERSPECTIVE, 0},
            {D3DRENDERSTATE_ZENABLE, 1},
            {D3DRENDERSTATE_ZWRITEENABLE, 1},
            {D3DRENDERSTATE_ZFUNC, D3DCMP_LESSEQUAL},
            {D3DRENDERSTATE_TEXTUREMAPBLEND, D3DTBLEND_DECAL},
            {D3DRENDERSTATE_FILLMODE, D3DFILL_SOLID},
            {D3DRENDERSTATE_DITHERENABLE, 0},
            {D3DRENDERSTATE_SPECULARENABLE, 0},
            {D3DRENDERSTATE_FOGENABLE, 0},
            {D3DRENDERSTATE_FOGCOLOR, 0},
            {D3DRENDERSTATE_ALPHABLENDENABLE, 0},
            {D3DRENDERSTATE_ALPHATESTENABLE, 0},
            {D3DRENDERSTATE_STIPPLEDALPHA, 0},
            {D3DRENDERSTATE_COLORKEYENABLE, 1},
            {D3DRENDERSTATE_MONOENABLE, 1},
            {D3DRENDERSTATE_ANTIALIAS, 0},
            {D3DRENDERSTATE_TEXTUREMAG, D3DFILTER_LINEAR},
            {D3DRENDERSTATE_TEXTUREMIN, D3DFILTER_LINEAR}};
}

// length counts the bytes walked, the exit header included. exitLast stays false if the walk runs
// out of buffer before it meets an exit instruction.
struct Decoded {
    States render;
    States light;
    bool exitLast = false;
    uint32_t length = 0;
};

// Walks the instruction stream as the device does.
Decoded Decode(const uint8_t* buffer, uint32_t size) {
    Decoded d;
    uint32_t at = 0;
    // Goes on only while a whole header fits, so a buffer without an exit instruction ends the
    // loop instead of reading past its end.
    while (at + kInstructionHeaderSize <= size) {
        const uint8_t op = buffer[at];
        const uint8_t itemSize = buffer[at + 1];
        // A header is four bytes: the opcode, the item size, and a 16-bit little-endian item
        // count.
        const uint16_t count = LoadU16LE(buffer + at + 2);
        at += kInstructionHeaderSize;
        if (op == D3DOP_EXIT) {
            d.exitLast = true;
            break;
        }
        // These checks do not stop the walk. After an unknown opcode its items land in the light
        // list, and the comparison there fails as well.
        EXPECT_EQ(itemSize, kStateItemSize);
        States& into = op == D3DOP_STATERENDER ? d.render : d.light;
        EXPECT_TRUE(op == D3DOP_STATERENDER || op == D3DOP_STATELIGHT) << int(op);
        // Each item is eight bytes, a state number and its value. The size test keeps a wrong
        // count from reading outside the buffer.
        for (uint16_t i = 0; i < count && at + 8 <= size; ++i, at += 8)
            into.emplace_back(LoadU32LE(buffer + at), LoadU32LE(buffer + at + 4));
    }
    d.length = at;
    return d;
}

struct ColumnCase {
    bool softwareColumn;
    bool gouraud;
};

class InitialRenderStates : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(InitialRenderStates, BufferHoldsTheColumnTheFogStatesAndExit) {
    const ColumnCase c = GetParam();
    uint8_t buffer[kInitialRenderStateBufferSize];
    // Filled with a value that is no valid content. Many expected values are 0, so in a zeroed
    // buffer an entry that was never written could pass as correct.
    std::fill(std::begin(buffer), std::end(buffer), uint8_t(0xCC));
    BuildInitialRenderStates(buffer, c.softwareColumn, c.gouraud);
    const Decoded d = Decode(buffer, sizeof buffer);
    const uint32_t shade = c.gouraud ? D3DSHADE_GOURAUD : D3DSHADE_FLAT;
    EXPECT_EQ(d.render, c.softwareColumn ? SoftwareColumn(shade) : OtherColumn(shade));
    EXPECT_EQ(d.light, (States{{D3DLIGHTSTATE_FOGMODE, 0}, {D3DLIGHTSTATE_FOGSTART, 0}, {D3DLIGHTSTATE_FOGEND, 0}}));
    EXPECT_TRUE(d.exitLast);
    // The sum is 4 + 19 x 8 = 156 for the render states, 4 + 3 x 8 = 28 for the fog states and 4
    // for the exit: 188.
    EXPECT_EQ(d.length, kInitialRenderStateBufferSize) << "the exit instruction closes the 188 bytes exactly";
}

INSTANTIATE_TEST_SUITE_P(Columns, InitialRenderStates,
                         ::testing::Values(ColumnCase{true, true}, ColumnCase{true, false}, ColumnCase{false, true},
                                           ColumnCase{false, false}));

class DeviceRenderStates : public FrameworkTest {};

// Asks for each state on its own, so the order of the list does not matter here. A failed query
// ends only this helper, not the calling test.
void ExpectDeviceHolds(HostD3DDevice* device, const States& states) {
    for (const auto& [state, value] : states) {
        // None of the expected states has this value, so a query that wrote nothing cannot pass.
        uint32_t got = 0xFFFFFFFF;
        ASSERT_TRUE(Succeeded(device->GetRenderState(state, &got)));
        EXPECT_EQ(got, value) << "render state " << state;
    }
}

TEST_F(DeviceRenderStates, EightBitSoftwareDeviceGetsTheSoftwareColumn) {
    // Set before Create, because the creation builds the states and sends them to the device.
    GouraudShading = 0;
    ASSERT_EQ(Create(0, 640, 480, 8, true), 1) << LastError();
    ASSERT_EQ(info_->driver.hardware, 0);
    ASSERT_EQ(Use16BitTextures, 0);
    ExpectDeviceHolds(info_->device, SoftwareColumn(D3DSHADE_FLAT));
    uint32_t fogMode = 99;
    ASSERT_TRUE(Succeeded(info_->device->GetLightState(D3DLIGHTSTATE_FOGMODE, &fogMode)));
    EXPECT_EQ(fogMode, 0u);
    // Running the state buffer must leave no scene open, or the first BeginScene of a frame would
    // find one already begun.
    EXPECT_FALSE(info_->device->InScene());
}

TEST_F(DeviceRenderStates, SixteenBitModeTurnsOnSixteenBitTexturesAndTheOtherColumn) {
    ASSERT_EQ(Create(0, 640, 480, 16, true), 1) << LastError();
    // SetUp cleared this flag, so the 1 comes from the creation in a 16-bit mode. It also moves
    // the device from the software column to the other one.
    EXPECT_EQ(Use16BitTextures, 1);
    ExpectDeviceHolds(info_->device, OtherColumn(D3DSHADE_GOURAUD));
}

TEST_F(DeviceRenderStates, WithoutAViewportNothingIsSentAndItSucceeds) {
    ASSERT_EQ(Create(0, 640, 480, 16, true), 1) << LastError();
    // The creation left this filter linear. Setting it to nearest gives a difference that shows
    // whether the states were sent again.
    ASSERT_TRUE(Succeeded(info_->device->SetRenderState(D3DRENDERSTATE_TEXTUREMAG, D3DFILTER_NEAREST)));
    HostViewport* kept = info_->viewport;
    // The viewport is only set aside, not destroyed. The pointer goes back below, so the second
    // call sends the states and the teardown finds the viewport.
    info_->viewport = nullptr;
    EXPECT_EQ(SetRenderState(), 1);
    uint32_t mag = 0;
    info_->device->GetRenderState(D3DRENDERSTATE_TEXTUREMAG, &mag);
    EXPECT_EQ(mag, D3DFILTER_NEAREST);
    info_->viewport = kept;
    EXPECT_EQ(SetRenderState(), 1);
    info_->device->GetRenderState(D3DRENDERSTATE_TEXTUREMAG, &mag);
    EXPECT_EQ(mag, D3DFILTER_LINEAR);
}

}  // namespace
}  // namespace velmora
