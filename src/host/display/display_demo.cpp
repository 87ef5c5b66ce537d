/*
 * Plays a short animation through the display device: it sets an exclusive mode, creates a front
 * surface with one back buffer, then draws and flips once per frame. Bands are written straight
 * into a locked view and the white box is filled by Blt, so both ways of drawing are exercised.
 */
#include "host/display/display_demo.h"

#include <SDL.h>

#include <cstdio>

#include "host/display/display_device.h"

namespace velmora {

namespace {

int Fail(const char* step, HRESULT hr) {
    std::fprintf(stderr, "Display demo: %s failed (0x%08X).\n", step, unsigned(hr));
    return 1;
}

// Diagonal colour bands that move by the frame number, in the surface's own
// 16-bit format, so that a wrong mask or a missed flip shows at once.
void DrawBands(const SurfaceView& v, int frame) {
    for (int32_t y = 0; y < v.height; ++y) {
        uint16_t* row = v.Row16(y);
        for (int32_t x = 0; x < v.width; ++x) {
            // Bands are 40 pixels wide and repeat every 160. At x 30, y 20, frame 0 the sum 50
            // gives band 1, red; each frame adds 4, so the pattern repeats after 40 frames.
            const int band = ((x + y + frame * 4) / 40) % 4;
            // Brightens down the surface: with 480 rows, from 96 at the top to 254 in the last
            // row.
            const uint8_t shade = uint8_t(96 + (y * 159) / v.height);
            const uint8_t r = band == 1 ? shade : 0, g = band == 2 ? shade : 0, b = band == 3 ? shade : 40;
            row[x] = uint16_t(PackRgb(v.format, r, g, b));
        }
    }
}

}  // namespace

int RunDisplayDemo(int frames, bool fullscreen) {
    RefPtr<DisplayDevice> dd;
    HRESULT hr = DisplayDevice::Create(nullptr, dd.Out());
    if (Failed(hr)) return Fail("creating the display", hr);
    dd->SetFullscreenPresentation(fullscreen);
    if (Failed(hr = dd->SetCooperativeLevel(nullptr, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN)))
        return Fail("SetCooperativeLevel", hr);
    // Must come before CreateSurface, since the primary takes its size and format from the current
    // mode and DrawBands writes 16-bit pixels.
    if (Failed(hr = dd->SetDisplayMode(640, 480, 16))) return Fail("SetDisplayMode", hr);

    SurfaceDesc desc;
    desc.flags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.caps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    desc.backBufferCount = 1;
    RefPtr<Surface> front, back;
    if (Failed(hr = dd->CreateSurface(desc, front.Out()))) return Fail("creating the flip chain", hr);
    if (Failed(hr = front->GetAttachedSurface(DDSCAPS_BACKBUFFER, back.Out()))) return Fail("GetAttachedSurface", hr);

    const bool windowed = !DisplayIsHeadless();  // a display exists
    for (int frame = 0; frame < frames; ++frame) {
        SurfaceView view;
        if (Failed(hr = back->LockView(&view))) return Fail("locking the back buffer", hr);
        DrawBands(view, frame);
        back->Unlock();
        BltFx fx;
        fx.fillColor = PackRgb(back->Format(), 255, 255, 255);
        // Keeps the 80-pixel box inside the 640-pixel width, as x stays below 560.
        const int32_t x = 40 + (frame * 6) % 520;
        DisplayRect box{x, 200, x + 80, 280};
        back->Blt(&box, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
        if (Failed(hr = front->Flip(nullptr, DDFLIP_WAIT))) return Fail("Flip", hr);
        if (windowed) {
            SDL_Event e;
            while (SDL_PollEvent(&e))
                if (e.type == SDL_QUIT || (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE)) frame = frames;
        }
    }
    std::printf("Display demo: %d frames shown %s.\n", frames,
                !windowed ? "headless" : fullscreen ? "full screen" : "in a window");
    return 0;
}

}  // namespace velmora
