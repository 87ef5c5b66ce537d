// Numeric codes of the 3D device: result codes, execute-buffer opcodes,
// render/light/transform states and their values, capability bits.
//
// The game writes these numbers into execute buffers and compares the results
// it gets back, so every value is the one the game was written against.
#pragma once

#include <cstdint>

namespace velmora {

// ---- Result codes (0 = success, negative = failure) -------------------------
using D3dResult = int32_t;

// Adds the decimal code to a fixed base whose top bit is set, which makes each result negative as
// a signed number. Code 700 is 0x2BC, so it becomes 0x887602BC.
constexpr D3dResult MakeD3dResult(uint32_t code) { return D3dResult(0x88760000u + code); }

constexpr D3dResult kD3dOk = 0;
// These three are the system's general failure codes and do not carry the 0x8876 base. A check for
// that base alone would miss them. kD3dInvalidParams has the same value as E_INVALIDARG in
// common_results.h.
constexpr D3dResult kD3dGeneric = D3dResult(0x80004005u);
constexpr D3dResult kD3dOutOfMemory = D3dResult(0x8007000Eu);
constexpr D3dResult kD3dInvalidParams = D3dResult(0x80070057u);
// The codes below 700 are ones the 2D surface interface, DirectDraw, uses as well, so a result of
// this kind need not come from a 3D call.
constexpr D3dResult kD3dInvalidCaps = MakeD3dResult(100);
constexpr D3dResult kD3dInvalidObject = MakeD3dResult(130);
constexpr D3dResult kD3dInvalidPixelFormat = MakeD3dResult(145);
constexpr D3dResult kD3dNotFound = MakeD3dResult(255);
constexpr D3dResult kD3dNoZBufferHw = MakeD3dResult(340);
constexpr D3dResult kD3dNotLocked = MakeD3dResult(584);

// The 3D device's own codes start at 700. The numbering has gaps, for example no 711 here, so a
// code cannot be found by counting on from its neighbour.
constexpr D3dResult D3DERR_BADMAJORVERSION = MakeD3dResult(700);
constexpr D3dResult D3DERR_EXECUTE_CREATE_FAILED = MakeD3dResult(710);
constexpr D3dResult D3DERR_EXECUTE_LOCK_FAILED = MakeD3dResult(712);
constexpr D3dResult D3DERR_EXECUTE_UNLOCK_FAILED = MakeD3dResult(713);
constexpr D3dResult D3DERR_EXECUTE_LOCKED = MakeD3dResult(714);
constexpr D3dResult D3DERR_EXECUTE_NOT_LOCKED = MakeD3dResult(715);
constexpr D3dResult D3DERR_EXECUTE_FAILED = MakeD3dResult(716);
constexpr D3dResult D3DERR_TEXTURE_NO_SUPPORT = MakeD3dResult(720);
constexpr D3dResult D3DERR_TEXTURE_CREATE_FAILED = MakeD3dResult(721);
constexpr D3dResult D3DERR_TEXTURE_LOAD_FAILED = MakeD3dResult(725);
constexpr D3dResult D3DERR_MATRIX_CREATE_FAILED = MakeD3dResult(730);
constexpr D3dResult D3DERR_MATRIX_DESTROY_FAILED = MakeD3dResult(731);
constexpr D3dResult D3DERR_MATRIX_SETDATA_FAILED = MakeD3dResult(732);
constexpr D3dResult D3DERR_MATRIX_GETDATA_FAILED = MakeD3dResult(733);
constexpr D3dResult D3DERR_SETVIEWPORTDATA_FAILED = MakeD3dResult(734);
constexpr D3dResult D3DERR_INVALIDPRIMITIVETYPE = MakeD3dResult(736);
constexpr D3dResult D3DERR_INVALIDVERTEXTYPE = MakeD3dResult(737);
constexpr D3dResult D3DERR_MATERIAL_CREATE_FAILED = MakeD3dResult(740);
constexpr D3dResult D3DERR_MATERIAL_SETDATA_FAILED = MakeD3dResult(742);
constexpr D3dResult D3DERR_LIGHT_SET_FAILED = MakeD3dResult(750);
constexpr D3dResult D3DERR_SCENE_IN_SCENE = MakeD3dResult(760);
constexpr D3dResult D3DERR_SCENE_NOT_IN_SCENE = MakeD3dResult(761);
constexpr D3dResult D3DERR_NOVIEWPORTS = MakeD3dResult(772);
constexpr D3dResult D3DERR_VIEWPORTDATANOTSET = MakeD3dResult(773);
constexpr D3dResult D3DERR_VIEWPORTHASNODEVICE = MakeD3dResult(774);

// ---- Execute-buffer instructions -------------------------------------------
enum D3dOpcode : uint8_t {
    // The enum is one byte wide because the opcode fills just the first byte of an instruction
    // header.
    D3DOP_POINT = 1,
    D3DOP_LINE = 2,
    D3DOP_TRIANGLE = 3,
    D3DOP_MATRIXLOAD = 4,
    D3DOP_MATRIXMULTIPLY = 5,
    D3DOP_STATETRANSFORM = 6,
    D3DOP_STATELIGHT = 7,
    D3DOP_STATERENDER = 8,
    D3DOP_PROCESSVERTICES = 9,
    D3DOP_TEXTURELOAD = 10,
    D3DOP_EXIT = 11,
    D3DOP_BRANCHFORWARD = 12,
    D3DOP_SPAN = 13,
    D3DOP_SETSTATUS = 14,
};

// The header is followed by count items of size bytes each, so a reader can step over an
// instruction without knowing its opcode. Two triangles take 4 + 2 * 8 = 20 bytes.
constexpr uint32_t kInstructionHeaderSize = 4;   // {opcode u8, size u8, count u16}
constexpr uint32_t kTriangleItemSize = 8;        // {v1, v2, v3, flags} u16
constexpr uint32_t kStateItemSize = 8;           // {state u32, value u32}
constexpr uint32_t kProcessVerticesItemSize = 16;
// With one size for all vertex kinds, an index turns into an offset without knowing the kind:
// vertex 3 starts at byte 96.
constexpr uint32_t kVertexSize = 32;             // lit and transformed vertices alike

// The operation is a number in the low three bits, not a set of flags. Mask with
// D3DPROCESSVERTICES_OPMASK and compare for equality; as TRANSFORMLIGHT is 0, a bit test could
// never find it.
constexpr uint32_t D3DPROCESSVERTICES_TRANSFORMLIGHT = 0;
constexpr uint32_t D3DPROCESSVERTICES_TRANSFORM = 1;
constexpr uint32_t D3DPROCESSVERTICES_COPY = 2;
constexpr uint32_t D3DPROCESSVERTICES_OPMASK = 7;

// Three bits in one, 0x100, 0x200 and 0x400, one for each edge of the triangle.
constexpr uint32_t D3DTRIFLAG_EDGEENABLETRIANGLE = 0x700;

constexpr uint32_t D3DEXECUTE_CLIPPED = 1;
constexpr uint32_t D3DEXECUTE_UNCLIPPED = 2;

// These bits tell which fields of an execute-buffer description are filled in, and can be
// combined: size and data together are 5.
constexpr uint32_t D3DDEB_BUFSIZE = 1;
constexpr uint32_t D3DDEB_CAPS = 2;
constexpr uint32_t D3DDEB_LPDATA = 4;

// ---- Transform and light states ---------------------------------------------
constexpr uint32_t D3DTRANSFORMSTATE_WORLD = 1;
constexpr uint32_t D3DTRANSFORMSTATE_VIEW = 2;
constexpr uint32_t D3DTRANSFORMSTATE_PROJECTION = 3;

constexpr uint32_t D3DLIGHTSTATE_MATERIAL = 1;
constexpr uint32_t D3DLIGHTSTATE_AMBIENT = 2;
constexpr uint32_t D3DLIGHTSTATE_COLORMODEL = 3;
constexpr uint32_t D3DLIGHTSTATE_FOGMODE = 4;
constexpr uint32_t D3DLIGHTSTATE_FOGSTART = 5;
constexpr uint32_t D3DLIGHTSTATE_FOGEND = 6;
constexpr uint32_t D3DLIGHTSTATE_FOGDENSITY = 7;
// One more than the highest state, 7, so that an array can be indexed by the state number
// directly. Slot 0 belongs to no state.
constexpr uint32_t kLightStateCount = 8;

// ---- Render states -----------------------------------------------------------
enum D3dRenderState : uint32_t {
    D3DRENDERSTATE_TEXTUREHANDLE = 1,
    D3DRENDERSTATE_ANTIALIAS = 2,
    D3DRENDERSTATE_TEXTUREADDRESS = 3,
    D3DRENDERSTATE_TEXTUREPERSPECTIVE = 4,
    D3DRENDERSTATE_WRAPU = 5,
    D3DRENDERSTATE_WRAPV = 6,
    D3DRENDERSTATE_ZENABLE = 7,
    D3DRENDERSTATE_FILLMODE = 8,
    D3DRENDERSTATE_SHADEMODE = 9,
    D3DRENDERSTATE_LINEPATTERN = 10,
    D3DRENDERSTATE_MONOENABLE = 11,
    D3DRENDERSTATE_ROP2 = 12,
    D3DRENDERSTATE_PLANEMASK = 13,
    D3DRENDERSTATE_ZWRITEENABLE = 14,
    D3DRENDERSTATE_ALPHATESTENABLE = 15,
    D3DRENDERSTATE_LASTPIXEL = 16,
    D3DRENDERSTATE_TEXTUREMAG = 17,
    D3DRENDERSTATE_TEXTUREMIN = 18,
    D3DRENDERSTATE_SRCBLEND = 19,
    D3DRENDERSTATE_DESTBLEND = 20,
    D3DRENDERSTATE_TEXTUREMAPBLEND = 21,
    D3DRENDERSTATE_CULLMODE = 22,
    D3DRENDERSTATE_ZFUNC = 23,
    D3DRENDERSTATE_ALPHAREF = 24,
    D3DRENDERSTATE_ALPHAFUNC = 25,
    D3DRENDERSTATE_DITHERENABLE = 26,
    D3DRENDERSTATE_ALPHABLENDENABLE = 27,
    D3DRENDERSTATE_FOGENABLE = 28,
    D3DRENDERSTATE_SPECULARENABLE = 29,
    D3DRENDERSTATE_ZVISIBLE = 30,
    D3DRENDERSTATE_SUBPIXEL = 31,
    D3DRENDERSTATE_SUBPIXELX = 32,
    D3DRENDERSTATE_STIPPLEDALPHA = 33,
    D3DRENDERSTATE_FOGCOLOR = 34,
    D3DRENDERSTATE_FOGTABLEMODE = 35,
    D3DRENDERSTATE_FOGTABLESTART = 36,
    D3DRENDERSTATE_FOGTABLEEND = 37,
    D3DRENDERSTATE_FOGTABLEDENSITY = 38,
    D3DRENDERSTATE_STIPPLEENABLE = 39,
    D3DRENDERSTATE_EDGEANTIALIAS = 40,
    D3DRENDERSTATE_COLORKEYENABLE = 41,
    // Number 42 is left out, so the values must stay written out rather than be left to the enum's
    // own counting.
    D3DRENDERSTATE_BORDERCOLOR = 43,
    D3DRENDERSTATE_TEXTUREADDRESSU = 44,
    D3DRENDERSTATE_TEXTUREADDRESSV = 45,
    // The 32 pattern rows take consecutive numbers and only the first and last are named. Row n is
    // 64 + n, so row 5 is state 69.
    D3DRENDERSTATE_STIPPLEPATTERN00 = 64,
    D3DRENDERSTATE_STIPPLEPATTERN31 = 95,
};
// The highest state, 95, plus one, for tables indexed by state. Slots 0, 42 and 46 to 63 have no
// name here, though such a table still has room for them.
constexpr uint32_t kRenderStateCount = 96;

// The modes in this group count from 1, so a state table merely cleared to zero holds none of them
// and needs real starting values.
constexpr uint32_t D3DSHADE_FLAT = 1, D3DSHADE_GOURAUD = 2, D3DSHADE_PHONG = 3;
constexpr uint32_t D3DFILL_POINT = 1, D3DFILL_WIREFRAME = 2, D3DFILL_SOLID = 3;
constexpr uint32_t D3DFILTER_NEAREST = 1, D3DFILTER_LINEAR = 2;
constexpr uint32_t D3DCULL_NONE = 1, D3DCULL_CW = 2, D3DCULL_CCW = 3;
constexpr uint32_t D3DTADDRESS_WRAP = 1, D3DTADDRESS_MIRROR = 2, D3DTADDRESS_CLAMP = 3;

constexpr uint32_t D3DTBLEND_DECAL = 1;
constexpr uint32_t D3DTBLEND_MODULATE = 2;
constexpr uint32_t D3DTBLEND_DECALALPHA = 3;
constexpr uint32_t D3DTBLEND_MODULATEALPHA = 4;
constexpr uint32_t D3DTBLEND_DECALMASK = 5;
constexpr uint32_t D3DTBLEND_MODULATEMASK = 6;
constexpr uint32_t D3DTBLEND_COPY = 7;
constexpr uint32_t D3DTBLEND_ADD = 8;

constexpr uint32_t D3DBLEND_ZERO = 1;
constexpr uint32_t D3DBLEND_ONE = 2;
constexpr uint32_t D3DBLEND_SRCCOLOR = 3;
constexpr uint32_t D3DBLEND_INVSRCCOLOR = 4;
constexpr uint32_t D3DBLEND_SRCALPHA = 5;
constexpr uint32_t D3DBLEND_INVSRCALPHA = 6;
constexpr uint32_t D3DBLEND_DESTALPHA = 7;
constexpr uint32_t D3DBLEND_INVDESTALPHA = 8;
constexpr uint32_t D3DBLEND_DESTCOLOR = 9;
constexpr uint32_t D3DBLEND_INVDESTCOLOR = 10;
constexpr uint32_t D3DBLEND_SRCALPHASAT = 11;
// The two BOTH values are meant for the source factor alone and settle the destination factor too:
// BOTHSRCALPHA stands for SRCALPHA with INVSRCALPHA.
constexpr uint32_t D3DBLEND_BOTHSRCALPHA = 12;
constexpr uint32_t D3DBLEND_BOTHINVSRCALPHA = 13;

// Less one, each value is a set of three bits: 1 passes less, 2 equal, 4 greater. LESSEQUAL is 4,
// less one is 3, so less and equal pass; ALWAYS gives 7, all three.
constexpr uint32_t D3DCMP_NEVER = 1, D3DCMP_LESS = 2, D3DCMP_EQUAL = 3, D3DCMP_LESSEQUAL = 4,
                   D3DCMP_GREATER = 5, D3DCMP_NOTEQUAL = 6, D3DCMP_GREATEREQUAL = 7,
                   D3DCMP_ALWAYS = 8;

// Fog modes do start at zero, so a cleared state means no fog.
constexpr uint32_t D3DFOG_NONE = 0, D3DFOG_EXP = 1, D3DFOG_EXP2 = 2, D3DFOG_LINEAR = 3;

// ---- Primitives drawn outside execute buffers ------------------------------
constexpr uint32_t D3DPT_POINTLIST = 1;
// A list takes two vertices for each line, while a strip joins each vertex to the one before: six
// vertices make three lines as a list and five as a strip.
constexpr uint32_t D3DPT_LINELIST = 2;
constexpr uint32_t D3DPT_LINESTRIP = 3;
constexpr uint32_t D3DPT_TRIANGLELIST = 4;
// The kinds differ in the work already done: VERTEX is neither transformed nor lit, LVERTEX
// carries its colours, and TLVERTEX is in screen coordinates as well. Their equal size gives no
// hint, so the type must be passed along.
constexpr uint32_t D3DVT_VERTEX = 1;
constexpr uint32_t D3DVT_LVERTEX = 2;
constexpr uint32_t D3DVT_TLVERTEX = 3;
// Flags to be combined; the value 2 has no name here.
constexpr uint32_t D3DDP_WAIT = 1;
constexpr uint32_t D3DDP_DONOTCLIP = 4;
constexpr uint32_t D3DDP_DONOTUPDATEEXTENTS = 8;

// Flags again: clearing both the picture and the depth buffer is 3.
constexpr uint32_t D3DCLEAR_TARGET = 1;
constexpr uint32_t D3DCLEAR_ZBUFFER = 2;

// ---- Capabilities --------------------------------------------------------------
constexpr uint32_t D3DCOLOR_MONO = 1;
// The colour models are separate bits, so a capability field can report both as 3.
constexpr uint32_t D3DCOLOR_RGB = 2;

// Each bit marks one field of a device description as valid. The eleven bits are contiguous, so a
// description with all of them set has 0x7FF.
constexpr uint32_t D3DDD_COLORMODEL = 0x1;
constexpr uint32_t D3DDD_DEVCAPS = 0x2;
constexpr uint32_t D3DDD_TRANSFORMCAPS = 0x4;
constexpr uint32_t D3DDD_LIGHTINGCAPS = 0x8;
constexpr uint32_t D3DDD_BCLIPPING = 0x10;
constexpr uint32_t D3DDD_LINECAPS = 0x20;
constexpr uint32_t D3DDD_TRICAPS = 0x40;
constexpr uint32_t D3DDD_DEVICERENDERBITDEPTH = 0x80;
constexpr uint32_t D3DDD_DEVICEZBUFFERBITDEPTH = 0x100;
constexpr uint32_t D3DDD_MAXBUFFERSIZE = 0x200;
constexpr uint32_t D3DDD_MAXVERTEXCOUNT = 0x400;

// The device capability bits listed are not contiguous; a new one needs its exact value, not the
// next free bit.
constexpr uint32_t D3DDEVCAPS_FLOATTLVERTEX = 0x1;
constexpr uint32_t D3DDEVCAPS_EXECUTESYSTEMMEMORY = 0x10;
constexpr uint32_t D3DDEVCAPS_TLVERTEXSYSTEMMEMORY = 0x40;
constexpr uint32_t D3DDEVCAPS_TEXTURESYSTEMMEMORY = 0x100;
constexpr uint32_t D3DDEVCAPS_DRAWPRIMTLVERTEX = 0x400;

// Flat and Gouraud shading are reported by separate bits for each feature, so support for one does
// not imply the other.
constexpr uint32_t D3DPSHADECAPS_COLORFLATRGB = 0x2;
constexpr uint32_t D3DPSHADECAPS_COLORGOURAUDRGB = 0x8;
constexpr uint32_t D3DPSHADECAPS_SPECULARFLATRGB = 0x40;
constexpr uint32_t D3DPSHADECAPS_SPECULARGOURAUDRGB = 0x200;
constexpr uint32_t D3DPSHADECAPS_ALPHAFLATBLEND = 0x1000;
constexpr uint32_t D3DPSHADECAPS_ALPHAFLATSTIPPLED = 0x2000;
constexpr uint32_t D3DPSHADECAPS_ALPHAGOURAUDBLEND = 0x4000;
constexpr uint32_t D3DPSHADECAPS_ALPHAGOURAUDSTIPPLED = 0x8000;
constexpr uint32_t D3DPSHADECAPS_FOGFLAT = 0x40000;
constexpr uint32_t D3DPSHADECAPS_FOGGOURAUD = 0x80000;

constexpr uint32_t D3DPTEXTURECAPS_PERSPECTIVE = 0x1;
// Unlike its neighbours this bit states a limit: texture sides have to be powers of two.
constexpr uint32_t D3DPTEXTURECAPS_POW2 = 0x2;
constexpr uint32_t D3DPTEXTURECAPS_TRANSPARENCY = 0x8;

// Each bit is 1 shifted left by the matching D3DTBLEND value less one. MODULATEALPHA is 4, so its
// bit is 1 << 3 = 0x8.
constexpr uint32_t D3DPTBLENDCAPS_DECAL = 0x1;
constexpr uint32_t D3DPTBLENDCAPS_MODULATE = 0x2;
constexpr uint32_t D3DPTBLENDCAPS_DECALALPHA = 0x4;
constexpr uint32_t D3DPTBLENDCAPS_MODULATEALPHA = 0x8;
constexpr uint32_t D3DPTBLENDCAPS_DECALMASK = 0x10;
constexpr uint32_t D3DPTBLENDCAPS_MODULATEMASK = 0x20;
constexpr uint32_t D3DPTBLENDCAPS_COPY = 0x40;
constexpr uint32_t D3DPTBLENDCAPS_ADD = 0x80;

// Filters and address modes follow the same rule: D3DFILTER_LINEAR is 2 and its bit 0x2.
constexpr uint32_t D3DPTFILTERCAPS_NEAREST = 0x1;
constexpr uint32_t D3DPTFILTERCAPS_LINEAR = 0x2;
constexpr uint32_t D3DPTADDRESSCAPS_WRAP = 0x1;

constexpr uint32_t D3DPRASTERCAPS_DITHER = 0x1;
constexpr uint32_t D3DPRASTERCAPS_ZTEST = 0x10;
constexpr uint32_t D3DPRASTERCAPS_SUBPIXEL = 0x20;
// Vertex fog is worked out at the vertices and interpolated, table fog is looked up by depth for
// each pixel, hence two bits.
constexpr uint32_t D3DPRASTERCAPS_FOGVERTEX = 0x80;
constexpr uint32_t D3DPRASTERCAPS_FOGTABLE = 0x100;
constexpr uint32_t D3DPRASTERCAPS_STIPPLE = 0x200;

// Eight bits, one for each comparison from D3DCMP_NEVER to D3DCMP_ALWAYS.
constexpr uint32_t D3DPCMPCAPS_ALL = 0xFF;
// Again 1 shifted by the D3DBLEND value less one: SRCALPHA is 5, which gives 0x10.
constexpr uint32_t D3DPBLENDCAPS_ZERO = 0x1;
constexpr uint32_t D3DPBLENDCAPS_ONE = 0x2;
constexpr uint32_t D3DPBLENDCAPS_SRCALPHA = 0x10;
constexpr uint32_t D3DPBLENDCAPS_INVSRCALPHA = 0x20;

// Cull modes are shifted four bits further up: mode n has the bit 0x10 << (n - 1), so D3DCULL_CW,
// 2, gives 0x20.
constexpr uint32_t D3DPMISCCAPS_CULLNONE = 0x10;
constexpr uint32_t D3DPMISCCAPS_CULLCW = 0x20;
constexpr uint32_t D3DPMISCCAPS_CULLCCW = 0x40;

// Surface depth flags used in the device's bit-depth fields.
constexpr uint32_t DDBD_8 = 0x800;
// The bits fall as the depth grows, and a depth in bits is not itself a flag: 16 has to be turned
// into 0x400. Support for 16 and 32 bits together reads 0x500.
constexpr uint32_t DDBD_16 = 0x400;
constexpr uint32_t DDBD_24 = 0x200;
constexpr uint32_t DDBD_32 = 0x100;

}  // namespace velmora
