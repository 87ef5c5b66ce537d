// The file dialog's page while the shell hosts it: the panel over what the
// screen showed when the dialog opened, kept on a work surface. The page
// reaches each flip page whole once; after that a frame puts it back only
// where the last frame drawn on that page laid its list, lines, drop-down,
// question and tooltip, and draws them again over it.
#pragma once

#include <cstdint>
#include <memory>

#include "gui/surface/dirty_table.h"
#include "host/display/surface.h"

namespace velmora {

class FileDialog;
struct FileDialogArt;

class FileDialogPage {
public:
    FileDialogPage() = default;
    ~FileDialogPage();
    FileDialogPage(const FileDialogPage&) = delete;
    FileDialogPage& operator=(const FileDialogPage&) = delete;

    // One frame of the dialog onto the back surface.
    void Draw(FileDialogArt& art, const FileDialog& dialog, Surface* back);
    // A rectangle drawn over the back surface after Draw (the tooltip).
    void MarkOverlay(const DisplayRect& r);
    // Something else drew over the back surface (a modal box): every page
    // is copied whole again.
    void Invalidate() { pagesDrawn_ = 0; }

private:
    Surface* work_ = nullptr;
    std::unique_ptr<DirtyTable> dirty_;
    int32_t pagesDrawn_ = 0;
};

}  // namespace velmora
