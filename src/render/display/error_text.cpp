/*
 * Turns DirectDraw and Direct3D result codes into text and keeps the text of the latest reported
 * error. Look-up and report are independent: D3DAppErrorToString only reads the constant table,
 * while D3DAppReportError formats a message and replaces the shared LastErrorText, which
 * D3DAppGetErrorText hands out. A caller that wants a code explained in its message passes the
 * looked-up text as an argument. Nothing is allocated, so no pointer returned here may be freed.
 */
#include "render/display/error_text.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace velmora {

// Zero-filled at start, so reading it before the first report gives an empty string. Afterwards it
// holds one message; a new report overwrites the old one rather than adding to it.
char LastErrorText[kLastErrorTextSize] = {};
// Starts as success. None of the functions below touch it, so code that records a failure has to
// set it separately from the text.
HRESULT LastErrorCode = DD_OK;

namespace {

// Builds a code in the DirectDraw range: failure bit set, facility 0x876, and n in the low 16
// bits. Dd(450) is 0x88760000 + 0x1C2 = 0x887601C2. The sum keeps the upper half intact as long as
// n stays below 0x10000; the largest n in the table is 793.
constexpr uint32_t Dd(uint32_t n) { return 0x88760000u + n; }

// Shared by two rows, the general code 0x8007000E and Dd(380), so that both give the same wording.
constexpr const char* kOutOfMemory = "DirectDraw does not have enough memory to perform the operation.";

// Keyed by the whole 32-bit code; looked up by exact match.
constexpr ErrorTextRow kTable[] = {
    {0, "No error."},
    {0x80004001u, "Action not supported."},
    {0x80004005u, "Generic failure."},
    {0x8007000Eu, kOutOfMemory},
    {0x80070057u, "One or more of the parameters passed to the function are incorrect."},

    {Dd(5), "The object has already been initialised."},
    {Dd(10), "The surface cannot be attached to the surface requested."},
    {Dd(20), "The surface cannot be detached from the surface requested."},
    {Dd(40), "The requested support is not available at the moment."},
    {Dd(55), "An exception occurred while the operation was carried out."},
    {Dd(90), "The height of the rectangle is not a multiple of the required alignment."},
    {Dd(95), "The primary surface requested does not match the primary surface that exists."},
    {Dd(100), "One or more of the capability bits given are not valid."},
    {Dd(110), "The clip list given is not supported."},
    {Dd(120), "The display mode requested is not supported."},
    {Dd(130), "DirectDraw received a pointer that was an invalid DIRECTDRAW object."},
    {Dd(145), "The pixel format given is not valid."},
    {Dd(150), "The rectangle given is not valid."},
    {Dd(160), "The operation cannot be done while one or more surfaces are locked."},
    {Dd(170), "No 3D hardware is present."},
    {Dd(180), "Operation could not be carried out because there is no alpha accleration hardware present or available."},
    {Dd(205), "No clip list is available."},
    {Dd(210), "The operation needs colour conversion hardware, which is not present or not available."},
    {Dd(212), "A creation call was made before the cooperative level was set."},
    {Dd(215), "Surface doesn't currently have a color key"},
    {Dd(220), "The operation needs hardware support for the destination colour key, which is missing."},
    {Dd(225), "The operation needs exclusive mode, which the program does not have."},
    {Dd(230), "The hardware cannot flip visible surfaces."},
    {Dd(240), "No GDI is present."},
    {Dd(250), "Operation could not be carried out because there is no hardware present or available."},
    {Dd(255), "The item requested was not found."},
    {Dd(260), "The operation needs overlay hardware, which is not present or not available."},
    {Dd(280), "The operation needs raster operation hardware, which is not present or not available."},
    {Dd(290), "The operation needs rotation hardware, which is not present or not available."},
    {Dd(310), "The operation needs hardware stretching, which is not present or not available."},
    {Dd(316), "The operation needs a surface with a 4-bit colour palette."},
    {Dd(317), "The operation needs a surface with a 4-bit colour index palette."},
    {Dd(320), "The operation needs a surface in 8-bit colour."},
    {Dd(330), "The operation needs texture mapping hardware, which is not present or not available."},
    {Dd(335), "The operation needs hardware synchronised to the vertical blank, which is missing."},
    {Dd(340), "The operation needs hardware depth-buffer blits, which are not present or not available."},
    {Dd(350), "The hardware cannot order overlays in depth."},
    {Dd(360), "The hardware the operation needs is already in use."},
    {Dd(380), kOutOfMemory},
    {Dd(382), "The hardware cannot clip overlays."},
    {Dd(384), "Can only have ony color key active at one time for overlays."},
    {Dd(387), "The palette is locked by another thread."},
    {Dd(400), "No source colour key was given for the operation."},
    {Dd(410), "The surface is already attached to that surface."},
    {Dd(420), "The surface already depends on that surface."},
    {Dd(430), "The surface is locked by another thread."},
    {Dd(440), "The surface is obscured."},
    {Dd(450), "Access to this surface is being refused because the surface memory is gone. The DirectDrawSurface object representing this surface should have Restore called on it."},
    {Dd(460), "The surface requested is not attached."},
    {Dd(470), "The height requested is too large."},
    {Dd(480), "The size requested is too large, although its width and height each are acceptable."},
    {Dd(490), "The width requested is too large."},
    {Dd(510), "The FOURCC format requested is not supported."},
    {Dd(520), "The bit mask of the pixel format requested is not supported."},
    {Dd(537), "A vertical blank is in progress."},
    {Dd(540), "Informs DirectDraw that the previous Blt which is transfering information to or from this Surface is incomplete."},
    {Dd(560), "The rectangle is not aligned horizontally on the required boundary."},
    {Dd(561), "The identifier given does not name a DirectDraw driver."},
    {Dd(562), "This process has already created a DirectDraw object for this driver."},
    {Dd(563), "A hardware-only DirectDraw object was requested but the driver has no hardware support."},
    {Dd(564), "This process has already created a primary surface."},
    {Dd(565), "No software emulation is available for this operation."},
    {Dd(566), "The region given for the clip list is too small."},
    {Dd(567), "The clipper already follows a window, so no clip list can be set on it."},
    {Dd(568), "No clipper is attached to the surface."},
    {Dd(569), "The clipper needs a window, and none has been set."},
    {Dd(570), "The window of the cooperative level has been subclassed, so its state cannot be restored."},
    {Dd(571), "The window of the cooperative level is already set and cannot be changed while surfaces or palettes exist."},
    {Dd(572), "No palette is attached to the surface."},
    {Dd(573), "There is no hardware support for 16- or 256-colour palettes."},
    {Dd(574), "Return if a clipper object is attached to the source surface passed into a BltFast call."},
    {Dd(575), "No blitter hardware is present."},
    {Dd(576), "No raster operation hardware is present."},
    {Dd(577), "The overlay is hidden, so it has no position."},
    {Dd(578), "The overlay has no destination yet."},
    {Dd(579), "The overlay's position is no longer valid on its destination."},
    {Dd(580), "The surface is not an overlay."},
    {Dd(581), "The cooperative level is already set to exclusive."},
    {Dd(582), "The surface cannot be flipped."},
    {Dd(583), "Primary surfaces, 3D surfaces and implicitly created surfaces cannot be duplicated."},
    {Dd(584), "Surface was not locked.  An attempt to unlock a surface that was not locked at all, or by this process, has been attempted."},
    {Dd(585), "No more device contexts can be created."},
    {Dd(586), "No device context was ever created for this surface."},
    {Dd(587), "The surface was created in another display mode and cannot be restored."},
    {Dd(588), "The surface was created implicitly and cannot be restored."},
    {Dd(589), "The surface is not palette-based."},

    {Dd(700), "D3DERR_BADMAJORVERSION"},
    {Dd(701), "D3DERR_BADMINORVERSION"},
    {Dd(710), "D3DERR_EXECUTE_CREATE_FAILED"},
    {Dd(711), "D3DERR_EXECUTE_DESTROY_FAILED"},
    {Dd(712), "D3DERR_EXECUTE_LOCK_FAILED"},
    {Dd(713), "D3DERR_EXECUTE_UNLOCK_FAILED"},
    {Dd(714), "D3DERR_EXECUTE_LOCKED"},
    {Dd(715), "D3DERR_EXECUTE_NOT_LOCKED"},
    {Dd(716), "D3DERR_EXECUTE_FAILED"},
    {Dd(717), "D3DERR_EXECUTE_CLIPPED_FAILED"},
    {Dd(720), "D3DERR_TEXTURE_NO_SUPPORT"},
    {Dd(721), "D3DERR_TEXTURE_CREATE_FAILED"},
    {Dd(722), "D3DERR_TEXTURE_DESTROY_FAILED"},
    {Dd(723), "D3DERR_TEXTURE_LOCK_FAILED"},
    {Dd(724), "D3DERR_TEXTURE_UNLOCK_FAILED"},
    {Dd(725), "D3DERR_TEXTURE_LOAD_FAILED"},
    {Dd(727), "D3DERR_TEXTURELOCKED"},
    {Dd(728), "D3DERR_TEXTURE_NOT_LOCKED"},
    {Dd(730), "D3DERR_MATRIX_CREATE_FAILED"},
    {Dd(731), "D3DERR_MATRIX_DESTROY_FAILED"},
    {Dd(732), "D3DERR_MATRIX_SETDATA_FAILED"},
    {Dd(734), "D3DERR_SETVIEWPORTDATA_FAILED"},
    {Dd(740), "D3DERR_MATERIAL_CREATE_FAILED"},
    {Dd(741), "D3DERR_MATERIAL_DESTROY_FAILED"},
    {Dd(742), "D3DERR_MATERIAL_SETDATA_FAILED"},
    {Dd(750), "D3DERR_LIGHT_SET_FAILED"},

    {Dd(781), "D3DRMERR_BADOBJECT"},
    {Dd(782), "D3DRMERR_BADTYPE"},
    {Dd(783), "D3DRMERR_BADALLOC"},
    {Dd(784), "D3DRMERR_FACEUSED"},
    {Dd(785), "D3DRMERR_NOTFOUND"},
    {Dd(786), "D3DRMERR_NOTDONEYET"},
    {Dd(787), "The file was not found."},
    {Dd(788), "D3DRMERR_BADFILE"},
    {Dd(789), "D3DRMERR_BADDEVICE"},
    {Dd(790), "D3DRMERR_BADVALUE"},
    {Dd(791), "D3DRMERR_BADMAJORVERSION"},
    {Dd(792), "D3DRMERR_BADMINORVERSION"},
    {Dd(793), "D3DRMERR_UNABLETOEXECUTE"},
};

}  // namespace

// Scans the table from the top and returns the first row with the same 32 bits, so the rows need
// no sorting, but a second row for a code would not be reached. The cast matters because HRESULT
// is signed: a failure such as 0x887601C2 is negative there and becomes the table's unsigned value
// again.
const char* D3DAppErrorToString(HRESULT code) {
    for (const ErrorTextRow& row : kTable)
        if (row.code == uint32_t(code)) return row.text;
    // Reached for a code without a row, success codes other than 0 included: 1 ends here although
    // it is not a failure. The result is never null, so it can go straight into a %s.
    return "Unrecognized error value.";
}

// Takes a printf format, so text that may contain a percent sign has to be passed as an argument
// to "%s". An overlong message is cut, not refused. The line break is added here, so callers leave
// it out of format.
void D3DAppReportError(const char* format, ...) {
    char buffer[kLastErrorTextSize];
    va_list args;
    va_start(args, format);
    // Formats into the local buffer first, so an argument may point into LastErrorText: it is read
    // in full before the copy below overwrites it. vsnprintf stops at the size given, terminator
    // included.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // Room for the line break and the terminator, whatever the message.
    buffer[kLastErrorTextSize - 3] = '\0';
    // At most kLastErrorTextSize - 3 because of the cut just above, so the text and the three
    // bytes after it at most exactly fill LastErrorText.
    const size_t length = std::strlen(buffer);
    std::memcpy(LastErrorText, buffer, length);
    // The literal is three bytes: carriage return, line feed and its own terminator, which ends
    // the string since the copy above brought none. For "Lock failed", 11 characters, they go to
    // indexes 11, 12 and 13.
    std::memcpy(LastErrorText + length, "\r\n", 3);
}

// Gives out the shared array, not a copy: the pointer stays valid, but its contents change with
// the next report, so text that must last has to be copied.
char* D3DAppGetErrorText() { return LastErrorText; }

// A view of the whole table for code outside this file, which cannot name kTable. The rows have
// static lifetime, so the span may be kept.
std::span<const ErrorTextRow> DisplayErrorTable() { return kTable; }

}  // namespace velmora
