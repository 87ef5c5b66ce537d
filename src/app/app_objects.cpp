/*
 * The program's start-up objects are held in globals, built by CreateAppObjects and torn down by
 * ReleaseAppObjects. Teardown deletes the dirty table last, after the shell objects and the chat
 * text line.
 */
#include "app/app_objects.h"

#include <new>

#include "app/app_ports.h"
#include "frontend/front_end_state.h"
#include "frontend/setup/last_setup.h"

namespace velmora {

namespace {
constexpr int kConstructedArtBlockSlots = 15;
constexpr int kDirtyTableCapacity = 20;
}  // namespace

void ClearArtBlockSlots() {
    for (ArtBlock& slot : ArtBlockSlots) ConstructArtBlockSlot(&slot);
}

void ConstructArtBlockSlots() {
    // The loop stops at index 14, so the slots at 15 and 16 keep what they hold;
    // ClearArtBlockSlots covers the whole array.
    for (int i = 0; i < kConstructedArtBlockSlots; ++i) ConstructArtBlockSlot(&ArtBlockSlots[i]);
}

void ReleaseArtBlockSlots() {
    for (ArtBlock& slot : ArtBlockSlots) ReleaseArtBlockSlot(&slot);
}

void CreateAppObjects() {
    for (int i = 0; i < kScrubStartPages; ++i) ScrubStringLists[i] = LoadScrubStringLists(i);
    GuiDirtyTable = new (std::nothrow) DirtyTable(kDirtyTableCapacity);
    Ports().createChatTextLine();
    LastSetupRecord = new (std::nothrow) LastSetup();
    KeptUnitLibraryState = new (std::nothrow) UnitLibraryState();
}

void ReleaseAppObjects() {
    for (ScrubStringPage& page : ScrubStringLists) {
        FreeScrubStringLists(page);
        page = nullptr;
    }
    ReleaseArtBlockSlots();
    DeleteShellObjects();
    delete LastSetupRecord;
    // Nulling each global after its delete makes a repeated delete of it do nothing.
    LastSetupRecord = nullptr;
    delete KeptUnitLibraryState;
    KeptUnitLibraryState = nullptr;
    Ports().deleteChatTextLine();
    delete GuiDirtyTable;
    GuiDirtyTable = nullptr;
}

}  // namespace velmora
