// Texts of display and 3D result codes, and the display framework's last
// error message.
//
// Every failed display step is reported as the step's name followed by the
// text of the code it returned ("CreateSurface for Z-buffer failed.\n%s").
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "host/display/display_result.h"

namespace velmora {

constexpr size_t kLastErrorTextSize = 256;

// The framework's last message, NUL-terminated (255 characters at most).
// Global because the framework, the application's error box and the texture
// loaders all read and write the one text, as the game always did.
extern char LastErrorText[kLastErrorTextSize];
// The result of the last display or 3D call the framework made.
extern HRESULT LastErrorCode;

// Never fails: 0 gives "No error.", a code not in the table
// "Unrecognized error value.". The texts are constants.
const char* D3DAppErrorToString(HRESULT code);

// Formats the message (printf rules), appends "\r\n" and stores it in
// LastErrorText, cutting the message so that both fit.
[[gnu::format(printf, 1, 2)]] void D3DAppReportError(const char* format, ...);

// The address of LastErrorText.
char* D3DAppGetErrorText();

// One row of the table.
struct ErrorTextRow {
    uint32_t code;
    const char* text;
};
// The whole table (130 rows), for whoever needs to list it.
std::span<const ErrorTextRow> DisplayErrorTable();

}  // namespace velmora
