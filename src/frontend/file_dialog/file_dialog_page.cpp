#include "frontend/file_dialog/file_dialog_page.h"

#include <algorithm>
#include <vector>

#include "frontend/file_dialog/file_dialog_art.h"
#include "gui/surface/dirty_rects.h"
#include "gui/surface/dirty_table.h"
#include "gui/surface/gui_display.h"
#include "gui/surface/quick_surface.h"

namespace velmora {

namespace {

// A frame marks at most six parts and the tooltip.
constexpr int32_t kDialogDirtyCapacity = 12;

// The same rectangle of two surfaces, without the key.
void CopyRect(Surface* from, Surface* to, const DisplayRect& r) { GuiCopyPlain(from, r, to, r); }

}  // namespace

FileDialogPage::~FileDialogPage() {
    if (work_) work_->Release();
}

void FileDialogPage::Draw(FileDialogArt& art, const FileDialog& dialog, Surface* back) {
    if (!back) return;
    const DisplayRect screen{0, 0, back->Width(), back->Height()};
    if (!work_) {
        // What the screen showed stays under the panel's clear parts.
        work_ = QuickSurfCreate(back->Width(), back->Height());
        if (!work_) {
            DrawFileDialog(art, dialog, back);
            return;
        }
        CopyRect(back, work_, screen);
        DrawFileDialogPanel(art, dialog, work_);
        pagesDrawn_ = 0;
    }
    const int32_t pages = std::max(FlipPageCount, 1);
    if (!dirty_ || dirty_->PageCount() < pages) {
        dirty_ = std::make_unique<DirtyTable>(kDialogDirtyCapacity);
        pagesDrawn_ = 0;
    }
    FlushCurrentPage(*dirty_, work_);
    if (pagesDrawn_ < pages) {
        CopyRect(work_, back, screen);
        ++pagesDrawn_;
    }
    for (const DisplayRect& r : DrawFileDialogContent(art, dialog, back)) MarkOverlay(r);
}

void FileDialogPage::MarkOverlay(const DisplayRect& r) {
    if (!dirty_ || !work_) return;
    const DisplayRect on{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, work_->Width()),
                         std::min(r.bottom, work_->Height())};
    // A page without room is copied whole instead.
    if (dirty_->Count(FlipPageIndex) + 1 >= dirty_->Capacity()) {
        pagesDrawn_ = 0;
        return;
    }
    AddToCurrentPage(*dirty_, on);
}

}  // namespace velmora
