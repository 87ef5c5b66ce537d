/*
 * Loads the menu definition file and turns its bytes into the global chain of screens, their
 * elements and the shared-text table. LoadMenuFile fetches the image, and ParseMenuFile builds
 * from it through BuildMenuScreens and then installs the options handlers. Building replaces
 * whatever chain existed before. Each screen, header and element is read by its own reader at its
 * own offset, and a fault is passed upwards with its screen and element number added.
 */
#include "menu/menu_file.h"

#include <string>

#include "frontend/options_handlers.h"
#include "menu/menu_element.h"
#include "menu/menu_record_reader.h"
#include "menu/menu_screen.h"
#include "platform/debug/report_error.h"
#include "platform/file/file_system.h"
#include "platform/file/find_data_file.h"

namespace velmora {

std::unique_ptr<MenuFileImage> LoadMenuFile() {
    FileSystem* files = GameFileSystem();
    if (!files) return nullptr;
    const char* const folders[] = {".\\rdata", nullptr};
    const std::string path = FindDataFile(".\\rdata\\menu.bin", folders, nullptr);
    GameFile* file = files->OpenFile(path.c_str(), "rb", "Mengine", __LINE__);
    if (!file) return nullptr;
    auto image = std::make_unique<MenuFileImage>();
    const bool read = file->ReadAll(*image);
    // Closed before the read result is looked at, so a failed read does not leave the file open.
    files->CloseFile(&file);
    if (!read) return nullptr;
    return image;
}

namespace {

std::string ScreenFault(uint32_t s, const std::string& fault) { return "screen " + std::to_string(s) + ": " + fault; }

// Links element e as the last one of the screen.
void Append(MenuScreen* screen, MenuElement*& last, MenuElement* e) {
    e->owner = screen;
    e->previous = last;
    if (last) last->next = e;
    else screen->firstElement = e;
    last = e;
}

// Reads the file; on a fault everything built so far is freed again.
bool Build(MenuRecordReader& r, std::string* fault) {
    const uint32_t n = r.U32("the shared-text count");
    // Every slot takes 8 bytes of the file: a count the file cannot hold
    // is refused before the table is allocated.
    if (!r.Failed() && (uint64_t(n) * 8 > r.Size() - r.At())) r.Fail("the shared-text count runs past the end of the file");
    std::vector<std::pair<uint32_t, uint32_t>> slots;
    // Each pair names a screen index and an element index on it; they are matched once that
    // element has been built.
    for (uint32_t k = 0; k < n && !r.Failed(); ++k) {
        const uint32_t s = r.U32("a shared-text slot");
        const uint32_t e = r.U32("a shared-text slot");
        slots.emplace_back(s, e);
    }
    const uint32_t m = r.U32("the screen count");
    if (!r.Failed() && m == 0) r.Fail("the file has no screens");
    // The product is formed in 64 bits: in 32 bits a count of 0x40000000 times 4 would wrap to 0
    // and pass.
    if (!r.Failed() && uint64_t(m) * 4 > r.Size() - r.At()) r.Fail("the screen count runs past the end of the file");
    if (r.Failed()) {
        *fault = r.Fault();
        return false;
    }
    std::vector<uint32_t> screenOffsets(m);
    for (uint32_t s = 0; s < m; ++s) screenOffsets[s] = r.U32("a screen offset");

    // The slots start as null and fill up as their elements are built, so an element loaded before
    // a slot's source finds null there.
    if (n > 0) MenuSharedTexts = new char*[n]();
    MenuSharedTextCount = n;
    MenuLoadContext context;
    context.screenCount = m;
    context.sharedTexts = MenuSharedTexts;
    context.sharedCount = n;
    for (uint32_t s = 0; s < m && !r.Failed(); ++s) {
        auto* screen = new MenuScreen;
        screen->index = s;
        // The screen joins the global chain before its elements are read, so that FreeMenuScreens
        // finds it when a later step fails.
        screen->previous = LastMenuScreen;
        if (LastMenuScreen) LastMenuScreen->next = screen;
        else FirstMenuScreen = screen;
        LastMenuScreen = screen;

        MenuRecordReader sr(r.Data(), r.Size(), screenOffsets[s]);
        const uint32_t k = sr.U32("the element count");
        const uint32_t header = sr.U32("the screen header offset");
        if (!sr.Failed() && k == 0) sr.Fail("the element count is 0");
        // The element count includes the header entry: a k of 4 means three element offsets, and a
        // k of 1 a screen without elements. Zero has been refused above, so k - 1 cannot wrap.
        if (!sr.Failed() && uint64_t(k - 1) * 4 > sr.Size() - sr.At()) sr.Fail("the element count runs past the end of the file");
        MenuRecordReader hr(r.Data(), r.Size(), header);
        hr.Skip(1, "the screen header");
        screen->x = hr.I32("the screen header");
        screen->y = hr.I32("the screen header");
        screen->width = hr.I32("the screen header");
        screen->height = hr.I32("the screen header");
        if (hr.Failed()) sr.Fail(hr.Fault());
        context.screen = screen;
        MenuElement* last = nullptr;
        for (uint32_t j = 0; !sr.Failed() && j + 1 < k; ++j) {
            const uint32_t at = sr.U32("an element offset");
            if (sr.Failed()) break;
            MenuRecordReader er(r.Data(), r.Size(), at);
            MenuElement* e = CreateMenuElement(er, context);
            if (!e) {
                sr.Fail("element " + std::to_string(j) + ": " + er.Fault());
                break;
            }
            // Linked only after a successful load; a custom link being loaded therefore sees the
            // earlier elements but not itself.
            Append(screen, last, e);
            // One element may fill several slots. The table stores its pointer, not a copy, which
            // is why SetOwnText has to redirect the slots.
            for (uint32_t slot = 0; slot < n; ++slot)
                if (slots[slot].first == s && slots[slot].second == j) MenuSharedTexts[slot] = e->SharedTextFor(slot);
        }
        // Failing the outer reader ends the screen loop; the message then reads like "screen 2:
        // element 3: ...", both counted from 0.
        if (sr.Failed()) r.Fail(ScreenFault(s, sr.Fault()));
    }
    if (r.Failed()) {
        *fault = r.Fault();
        FreeMenuScreens();
        return false;
    }
    return true;
}

}  // namespace

bool BuildMenuScreens(const uint8_t* data, size_t size, std::string* fault) {
    std::string ignored;
    if (!fault) fault = &ignored;
    // The old chain goes even if the new data turns out to be damaged, so pointers to earlier
    // screens or elements must not be kept across this call.
    FreeMenuScreens();
    MenuRecordReader r(data, size);
    return Build(r, fault);
}

int ParseMenuFile(const MenuFileImage& image) {
    std::string fault;
    if (!BuildMenuScreens(image.data(), image.size(), &fault)) FatalError("menu.bin is damaged: %s", fault.c_str());
    return InstallOptionsHandlers(FirstMenuScreen);
}

}  // namespace velmora
