// Showing a finished frame: the two lists of changed rectangles, the flip
// in full screen and the copy of the merged rectangles in a window.
#include <algorithm>

#include "gui/gui_objects.h"
#include "platform/base/clock.h"
#include "render/framework/d3d_app_internal.h"

namespace velmora {
namespace {

// Upper bound on tries in full screen, so a flip that keeps failing ends in a reported error
// instead of an endless loop.
constexpr int kFlipAttempts = 16;
// Room for two full lists; both counts are clamped before copying, so the scratch index stays
// below this.
constexpr int kMergeScratch = 2 * D3DAPP_MAXCLEARRECTS;

// Stricter than ValidList2: a rectangle with left and right both 0, or top and bottom both 0,
// counts as unused. {0,0,0,0} is refused here but accepted there, while {5,5,5,9} passes both.
bool ValidList1(const D3DAppRect& r) {
    return !(r.left == 0 && r.right == 0) && !(r.top == 0 && r.bottom == 0) && r.left <= r.right &&
           r.top <= r.bottom;
}
bool ValidList2(const D3DAppRect& r) { return r.left <= r.right && r.top <= r.bottom; }

// On one axis: the span with the smaller start reaches the other's start;
// touching spans overlap.
bool AxisOverlap(int32_t aStart, int32_t aEnd, int32_t bStart, int32_t bEnd) {
    // Relies on start <= end, which the validity checks have ensured. Spans 0..10 and 10..20
    // overlap because 10 >= 10; 0..9 and 10..20 do not.
    return aStart <= bStart ? aEnd >= bStart : bEnd >= aStart;
}

bool Overlap(const D3DAppRect& a, const D3DAppRect& b) {
    return AxisOverlap(a.left, a.right, b.left, b.right) && AxisOverlap(a.top, a.bottom, b.top, b.bottom);
}

// The bound may cover pixels that neither rectangle had: {0,0,10,10} and {10,10,20,20} give
// {0,0,20,20}.
D3DAppRect Bound(const D3DAppRect& a, const D3DAppRect& b) {
    return D3DAppRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                      std::max(a.bottom, b.bottom)};
}

int ClampCount(int count, const D3DAppRect* list) {
    // A missing list counts as empty, so callers can copy n entries without touching a null
    // pointer.
    if (!list || count < 0) return 0;
    return std::min(count, int(D3DAPP_MAXCLEARRECTS));
}

// After a lost surface: the front, back and interface surfaces and a
// separate render target are restored, lost or not.
void RestoreAll(D3DAppInfo& info) {
    // The render target gets a null entry when it is the back buffer itself, so the same surface
    // is not restored twice.
    Surface* surfaces[] = {info.frontBuffer, info.backBuffer, info.guiSurface,
                           info.renderTarget != info.backBuffer ? info.renderTarget : nullptr};
    for (Surface* s : surfaces) {
        if (s) D3DAppRun(D3DAppCall::kRestore, [&] { return s->Restore(); });
    }
}

}  // namespace

// Unlike RestoreAll, this skips surfaces that report DD_OK. One failed restore makes the result 0,
// but the remaining surfaces are still tried.
int D3DAppRestoreSurfaces() {
    D3DAppInfo& info = D3DAppState().info;
    Surface* surfaces[] = {info.frontBuffer, info.backBuffer, info.guiSurface,
                           info.renderTarget != info.backBuffer ? info.renderTarget : nullptr};
    int ok = 1;
    for (Surface* s : surfaces) {
        if (!s || s->IsLost() == DD_OK) continue;
        if (Failed(D3DAppRun(D3DAppCall::kRestore, [&] { return s->Restore(); }))) ok = 0;
    }
    return ok;
}

void D3DAppCopyRects(int32_t* listCount, D3DAppRect* listRects, int count, const D3DAppRect* source) {
    // The clamped count is what gets stored, so a list's count cannot exceed its capacity.
    const int n = ClampCount(count, source);
    std::copy(source, source + n, listRects);
    *listCount = n;
}

void D3DAppResetClearRects() {
    const D3DAppInfo& info = D3DAppState().info;
    // Client coordinates start at 0,0. Both lists get the whole area, so the next merge covers the
    // full picture whatever was recorded before.
    const D3DAppRect whole{0, 0, info.clientWidth, info.clientHeight};
    D3DAppCopyRects(&ThisFrameClearRects.count, ThisFrameClearRects.rects, 1, &whole);
    D3DAppCopyRects(&LastFrameClearRects.count, LastFrameClearRects.rects, 1, &whole);
}

int D3DAppSetClearRects(int count, const D3DAppRect* rects, int flags) {
    if (count > D3DAPP_MAXCLEARRECTS) {
        D3DAppReportError("The number of clear rectangles exceeded D3DAPP_MAXCLEARRECTS.");
        return 0;
    }
    // A negative count or a missing list is refused the same way rather
    // than read.
    if (count < 0 || (count > 0 && !rects && !(flags & 1))) {
        D3DAppReportError("The clear rectangles given are not valid.");
        return 0;
    }
    // With bit 0 set, the passed rectangles are ignored and both lists are reset. Otherwise only
    // this frame's list changes; last frame's must survive, because its areas still have to be
    // refreshed. A count of 0 with no list is accepted and empties this frame's list.
    if (flags & 1) {
        D3DAppResetClearRects();
    } else {
        D3DAppCopyRects(&ThisFrameClearRects.count, ThisFrameClearRects.rects, count, rects);
    }
    return 1;
}

// Joins two lists into rectangles that neither overlap nor touch. The inputs are copied to scratch
// before any output is written; out needs room for D3DAPP_MAXCLEARRECTS entries.
void D3DAppMergeRects(int* outCount, D3DAppRect* out, int count1, const D3DAppRect* list1, int count2,
                      const D3DAppRect* list2) {
    // Fixed scratch: both lists hold at most D3DAPP_MAXCLEARRECTS each.
    D3DAppRect scratch[kMergeScratch] = {};
    bool valid[kMergeScratch] = {};
    const int n1 = ClampCount(count1, list1);
    const int n2 = ClampCount(count2, list2);
    int total = 0;
    for (int i = 0; i < n1; ++i, ++total) {
        scratch[total] = list1[i];
        valid[total] = ValidList1(list1[i]);
    }
    for (int i = 0; i < n2; ++i, ++total) {
        scratch[total] = list2[i];
        valid[total] = ValidList2(list2[i]);
    }
    // Each valid entry absorbs those it overlaps. The last needs no turn of its own, since earlier
    // entries have been tested against it.
    for (int i = 0; i < total - 1; ++i) {
        if (!valid[i]) continue;
        int j = i + 1;
        while (j < total) {
            if (j != i && valid[j] && Overlap(scratch[i], scratch[j])) {
                scratch[i] = Bound(scratch[i], scratch[j]);
                valid[j] = false;
                // The grown box may now reach entries it missed, even ones before i, so the scan
                // restarts; hence the j != i test. With x spans 0..10, 30..40 and 10..30 on the
                // same rows, the first absorbs the third, becomes 0..30, and only then meets the
                // second. Each merge invalidates an entry, so the restarts end.
                j = 0;
                continue;
            }
            ++j;
        }
    }
    int count = 0;
    for (int i = 0; i < total; ++i) count += valid[i] ? 1 : 0;
    if (count <= D3DAPP_MAXCLEARRECTS) {
        int k = 0;
        for (int i = 0; i < total; ++i) {
            if (valid[i]) out[k++] = scratch[i];
        }
        *outCount = k;
        return;
    }
    // Too many survivors for the output, so they collapse into one box around them all. The first
    // flag keeps the zeroed box from stretching the result to the origin.
    D3DAppRect box{};
    bool first = true;
    for (int i = 0; i < total; ++i) {
        if (!valid[i]) continue;
        box = first ? scratch[i] : Bound(box, scratch[i]);
        first = false;
    }
    out[0] = box;
    *outCount = 1;
}

int D3DAppShowBackBuffer(int flags) {
    D3DAppInfo& info = D3DAppState().info;
    if (!info.renderingOK) {
        D3DAppReportError("Cannot call D3DAppShowBackBuffer while bRenderingIsOK is FALSE.\n");
        return 0;
    }
    if (info.fullScreen) {
        // Without DDFLIP_WAIT a busy flip returns at once, and the loop below does the waiting in
        // 1 ms sleeps; with it, the call itself waits.
        const uint32_t flipFlags = info.driver.hardware ? 0 : DDFLIP_WAIT;
        HRESULT hr = DD_OK;
        for (int attempt = 0; attempt < kFlipAttempts; ++attempt) {
            hr = D3DAppRun(D3DAppCall::kFlip, [&] { return info.frontBuffer->Flip(info.backBuffer, flipFlags); });
            if (Succeeded(hr)) break;
            // A lost surface is restored and the flip retried without a pause; other failures
            // sleep first. Only the last attempt's code is reported.
            if (hr == DDERR_SURFACELOST) {
                RestoreAll(info);
            } else {
                SleepMs(1);
            }
        }
        if (Failed(hr)) return D3DAppFail("Flipping complex display surface failed.\n", hr);
        // Flipping exchanges the pages, so the lists change places with them. This happens only
        // after a successful flip; a failure leaves lists and page toggle as they were.
        std::swap(ThisFrameClearRects, LastFrameClearRects);
        info.pageToggle = !info.pageToggle;
        AdvanceDirtyPage();
        return 1;
    }

    D3DAppRect sources[D3DAPP_MAXCLEARRECTS];
    int count = 0;
    if (flags & 1) {
        sources[0] = D3DAppRect{0, 0, info.clientWidth, info.clientHeight};
        count = 1;
    } else {
        // Last frame's areas are included because the window still shows what was drawn there,
        // even where this frame draws nothing. The argument order matters: the stricter check
        // applies to last frame's list.
        D3DAppMergeRects(&count, sources, LastFrameClearRects.count, LastFrameClearRects.rects,
                         ThisFrameClearRects.count, ThisFrameClearRects.rects);
    }
    for (int i = 0; i < count; ++i) {
        // Only the part inside the back buffer can be copied.
        D3DAppRect src{std::max(sources[i].left, 0), std::max(sources[i].top, 0),
                       std::min(sources[i].right, info.clientWidth), std::min(sources[i].bottom, info.clientHeight)};
        // Clipping can turn a rectangle inside out: with a client width of 640, 700..800 becomes
        // 700..640 and is skipped, as are empty ones.
        if (src.left >= src.right || src.top >= src.bottom) continue;
        // The front buffer is addressed in screen coordinates, so the client origin is added: with
        // clientX 100, 10..50 lands at 110..150.
        D3DAppRect dst{src.left + info.clientX, src.top + info.clientY, src.right + info.clientX,
                       src.bottom + info.clientY};
        HRESULT hr = D3DAppRun(D3DAppCall::kBlt,
                               [&] { return info.frontBuffer->Blt(&dst, info.backBuffer, &src, DDBLT_WAIT, nullptr); });
        if (hr == DDERR_SURFACELOST) {
            RestoreAll(info);
            continue;
        }
        if (Failed(hr)) return D3DAppFail("Blt of back buffer to front buffer failed.\n", hr);
    }
    // A copy leaves the back buffer in its role, so the list is copied, not swapped; this frame's
    // list stays until it is set again.
    D3DAppCopyRects(&LastFrameClearRects.count, LastFrameClearRects.rects, ThisFrameClearRects.count,
                    ThisFrameClearRects.rects);
    return 1;
}

}  // namespace velmora
