/*
 * Renders small test scenes into memory it owns and lets tests read the result back. Construction
 * wraps the colour and depth vectors as targets, builds a device and viewport on them, and creates
 * three identity matrices. A test writes instructions, has them uploaded and executed, then
 * inspects pixels through one decoding path, which counting and image saving share. Two file-wide
 * settings reach across scenes: the thread count is read at construction, the fingerprint log at
 * destruction, so each must be set before that point.
 */
#include "offscreen_scene.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "host/d3d/texture_image.h"
#include "support/execute_buffer_upload.h"

namespace velmora {

namespace {

// Fills all 256 entries: 8 fixed colours, a 6x6x6 cube at 8 to 223, then 32 greys. Cube entry r=1,
// g=2, b=3 lands at 8 + 36 + 12 + 3 = 59 and holds 0x336699. Some colours repeat: black is at 0, 8
// and 224.
void BuildTestPalette(uint32_t* pal) {
    const uint32_t fixed[8] = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x800080, 0x808080, 0xFFFF00};
    for (int i = 0; i < 8; ++i) pal[i] = fixed[i];
    int i = 8;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b) pal[i++] = uint32_t(r * 51) << 16 | uint32_t(g * 51) << 8 | uint32_t(b * 51);
    // Greys climb in steps of 8 from entry 224, so the last is 0xF8F8F8, not white.
    for (int k = 0; i < 256; ++i, ++k) pal[i] = uint32_t(k * 8) * 0x010101u;
}

int g_renderThreads = 1;
// Not owned: the list must outlive every scene destroyed while it is set.
std::vector<uint64_t>* g_fingerprintLog = nullptr;

}  // namespace

void OffscreenScene::SetRenderThreads(int threads) { g_renderThreads = threads; }
void OffscreenScene::SetFingerprintLog(std::vector<uint64_t>* log) { g_fingerprintLog = log; }

uint64_t OffscreenScene::Fingerprint() const {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const uint8_t* p, size_t n) {
        for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    };
    // Colour goes in before depth, and multiplying after each xor makes the digest depend on byte
    // order as well as content.
    mix(color_.data(), color_.size());
    mix(reinterpret_cast<const uint8_t*>(depth_.data()), depth_.size() * 2);
    return h;
}

OffscreenScene::OffscreenScene(uint32_t bpp, bool hardware) : bitsPerPixel(bpp) {
    BuildTestPalette(palette);
    // The targets below hold raw pointers into these vectors, so neither may be resized once they
    // are set up.
    color_.assign(size_t(kSceneSize) * kSceneSize * (bpp / 8), 0);
    depth_.assign(size_t(kSceneSize) * kSceneSize, 0xFFFF);
    RasterTarget t;
    t.pixels = color_.data();
    t.pitch = kSceneSize * int32_t(bpp / 8);
    t.width = t.height = kSceneSize;
    t.bitsPerPixel = bpp;
    if (bpp == 16) {
        t.redMask = 0xF800;
        t.greenMask = 0x07E0;
        t.blueMask = 0x001F;
    }
    DepthTarget d;
    d.pixels = depth_.data();
    d.pitch = kSceneSize * 2;
    d.width = d.height = kSceneSize;
    access_ = std::make_unique<FixedTargetAccess>(t, &d, bpp == 8 ? palette : nullptr);
    d3d = HostDirect3D::Create();
    d3d->CreateDevice(hardware ? kHardwareRgbDeviceGuid : kSoftwareRgbDeviceGuid, access_.get(), &device);
    d3d->CreateViewport(&viewport);
    device->AddViewport(viewport);
    D3dViewport2Data vp;
    vp.width = vp.height = kSceneSize;
    viewport->SetViewport2(&vp);
    const D3dMatrix identity = D3dIdentityMatrix();
    // Looping over pointers stores the new handles in the members. Nothing is bound here; a buffer
    // has to do that through BindTransforms.
    for (D3dMatrixHandle* h : {&world, &view, &projection}) {
        device->CreateMatrix(h);
        device->SetMatrix(*h, &identity);
    }
    device->SetRenderThreads(g_renderThreads);
    // Plain drawing unless a scene says otherwise.
    device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_CCW);
}

OffscreenScene::~OffscreenScene() {
    // Taken first, while the targets still hold the scene's final pixels.
    if (g_fingerprintLog) g_fingerprintLog->push_back(Fingerprint());
    if (device) {
        device->DeleteViewport(viewport);
        device->Release();
    }
    if (viewport) viewport->Release();
    if (d3d) d3d->Release();
}

// Coordinates are not checked and must lie in 0 to 63. The result is a palette index at 8 bits, a
// 5-6-5 value at 16.
uint32_t OffscreenScene::Raw(int x, int y) const {
    if (bitsPerPixel == 8) return color_[size_t(y) * kSceneSize + x];
    const size_t at = (size_t(y) * kSceneSize + x) * 2;
    return uint32_t(color_[at]) | uint32_t(color_[at + 1]) << 8;
}

uint32_t OffscreenScene::Rgb(int x, int y) const {
    if (bitsPerPixel == 8) return palette[Raw(x, y)];
    return ExpandPixel16(Raw(x, y), 0xF800, 0x07E0, 0x001F);
}

int OffscreenScene::Count(const std::function<bool(uint32_t)>& pred) const {
    int n = 0;
    for (int y = 0; y < kSceneSize; ++y)
        for (int x = 0; x < kSceneSize; ++x) n += pred(Rgb(x, y)) ? 1 : 0;
    return n;
}

void OffscreenScene::FillRgb(uint32_t rgb) {
    for (int y = 0; y < kSceneSize; ++y) {
        for (int x = 0; x < kSceneSize; ++x) {
            const uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
            // One index serves the whole target, so the first pass fills everything and returns.
            if (bitsPerPixel == 8) {
                InversePalette inv;
                inv.SetPalette(palette);
                std::memset(color_.data(), inv.Lookup(r, g, b), color_.size());
                return;
            }
            // Low bits are dropped, so Rgb may not return the exact colour given: 0xFF8040 packs
            // to 0xFC08, stored as 0x08 then 0xFC.
            const uint16_t p = uint16_t(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
            color_[(size_t(y) * kSceneSize + x) * 2] = uint8_t(p);
            color_[(size_t(y) * kSceneSize + x) * 2 + 1] = uint8_t(p >> 8);
        }
    }
}

HostExecuteBuffer* OffscreenScene::Upload(const ExecuteBufferWriter& writer) {
    return UploadExecuteBuffer(device, writer);
}

// A null vp selects the scene's own viewport. The buffer lasts for this one run and is released
// even if Execute fails.
D3dResult OffscreenScene::Run(const ExecuteBufferWriter& writer, HostViewport* vp) {
    HostExecuteBuffer* buffer = Upload(writer);
    if (buffer == nullptr) return kD3dGeneric;
    const D3dResult r = device->Execute(buffer, vp ? vp : viewport, D3DEXECUTE_CLIPPED);
    buffer->Release();
    return r;
}

void OffscreenScene::BindTransforms(ExecuteBufferWriter& writer) const {
    writer.StateTransform({{D3DTRANSFORMSTATE_WORLD, world},
                           {D3DTRANSFORMSTATE_VIEW, view},
                           {D3DTRANSFORMSTATE_PROJECTION, projection}});
}

// Returns an empty string if the directory or file can't be created, and the PPM's path if
// conversion fails. The files stay on disk.
std::string OffscreenScene::SavePng(const std::string& name) const {
    // A writable array, because mkdtemp replaces the X's in place.
    char dir[] = "/tmp/velmora_d3d_XXXXXX";
    if (mkdtemp(dir) == nullptr) return "";
    const std::string ppm = std::string(dir) + "/" + name + ".ppm";
    const std::string png = std::string(dir) + "/" + name + ".png";
    FILE* f = std::fopen(ppm.c_str(), "wb");
    if (!f) return "";
    std::fprintf(f, "P6\n%d %d\n255\n", kSceneSize, kSceneSize);
    for (int y = 0; y < kSceneSize; ++y) {
        for (int x = 0; x < kSceneSize; ++x) {
            const uint32_t c = Rgb(x, y);
            const uint8_t px[3] = {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)};
            std::fwrite(px, 1, 3, f);
        }
    }
    // Closing flushes the buffered pixels before the converter reads the file.
    std::fclose(f);
    const std::string cmd = "pnmtopng '" + ppm + "' > '" + png + "' 2>/dev/null";
    if (std::system(cmd.c_str()) != 0) return ppm;
    return png;
}

}  // namespace velmora
