#include "script/script_image.h"

#include <cstring>
#include <string>

#include "platform/debug/report_error.h"
#include "platform/base/byte_io.h"
#include "platform/file/file_observer.h"
#include "platform/file/file_system.h"
#include "script/script_files.h"
#include "world/world_folders.h"
#include "world/world_model.h"

namespace velmora {

std::shared_ptr<const ScriptImage> MissionScriptImage;
std::shared_ptr<const ScriptImage> AiScriptImage;

namespace {

// The filter kind under which the loaders look names up.
constexpr int kScriptNameFilter = 6;

// The texts of one loader's reports.
struct LoaderMessages {
    const char* cannotOpen;
    const char* headerShort;
    const char* version;
    const char* blockShort;
};

constexpr LoaderMessages kMissionMessages = {
    "Couldn't load mission script data file - %s.\n",
    "Error reading mission script data file header - %s.\n",
    "Error mission script version is not identical is %f,should be %f.\n",
    "Error reading mission script data - %s.\n",
};

constexpr LoaderMessages kAiMessages = {
    "Couldn't load ai script data file - %s.\n",
    "Error reading ai script data file header - %s.\n",
    "Error ai script version is not identical is %f,should be %f.\n",
    "Error reading ai script data - %s.\n",
};

bool ReadBlock(GameFile* file, std::vector<uint8_t>& out, uint32_t length) {
    out.assign(length, 0);
    if (length == 0) return true;
    size_t got = file->Read(out.data(), 1, length);
    NotifyFileRead(file, long(got));
    return got == length;
}

// A text block as the machine addresses it: a final NUL is added when the
// file's block lacks one, so no string runs past the block.
std::vector<char> TextBlock(const std::vector<uint8_t>& bytes) {
    std::vector<char> text(bytes.begin(), bytes.end());
    if (!text.empty() && text.back() != 0) text.push_back(0);
    return text;
}

void ResolveNames(ScriptImage& image, uint32_t headerCount) {
    image.nameObjects.clear();
    if (image.names.empty()) {
        // No names: the array stays empty and the count is the header's.
        image.nameCount = int32_t(headerCount);
        return;
    }
    // A count beyond the names present stops at the block's end.
    size_t at = 0;
    while (image.nameObjects.size() < headerCount && at < image.names.size()) {
        const char* name = image.names.data() + at;
        WorldObject* found = nullptr;
        int cursor = 0;
        for (WorldObject* o = FirstWorldObject(kScriptNameFilter, &cursor); o;
             o = NextWorldObject(kScriptNameFilter, &cursor, o)) {
            if (std::strcmp(o->label, name) == 0) {
                found = o;
                break;
            }
        }
        image.nameObjects.push_back(found);
        at += std::strlen(name) + 1;
    }
    image.nameCount = int32_t(image.nameObjects.size());
}

// A failure is reported, the program shut down in order, and it ends: the
// game cannot go on without its scripts.
template <typename... Args>
[[noreturn]] void Fail(const char* format, Args... args) {
    FatalError(format, args...);
}

int LoadScript(const std::string& path, const LoaderMessages& messages,
               std::shared_ptr<const ScriptImage>& slot) {
    FileSystem* files = GameFileSystem();
    GameFile* file = files ? files->OpenFile(path.c_str(), "rb", __FILE__, __LINE__) : nullptr;
    if (!file) Fail(messages.cannotOpen, path.c_str());
    auto image = std::make_shared<ScriptImage>();
    image->path = path;
    float version = 0.0f;
    ScriptReadError error = ReadScriptImage(file, *image, &version);
    files->CloseFile(&file);
    switch (error) {
    case ScriptReadError::None:
        break;
    case ScriptReadError::HeaderShort:
        Fail(messages.headerShort, path.c_str());
    case ScriptReadError::Version:
        Fail(messages.version, double(version), double(kScriptFileVersion));
    case ScriptReadError::BlockShort:
        Fail(messages.blockShort, path.c_str());
    }
    slot = std::move(image);
    return 0;
}

}  // namespace

ScriptReadError ReadScriptImage(GameFile* file, ScriptImage& image, float* version) {
    uint8_t header[kScriptHeaderSize];
    size_t got = file->Read(header, kScriptHeaderSize, 1);
    NotifyFileRead(file, got ? long(kScriptHeaderSize) : 0);
    if (got != 1) return ScriptReadError::HeaderShort;
    ByteReader reader(header, sizeof header);
    float fileVersion = reader.F32();
    uint32_t codeLength = reader.U32();
    uint32_t stringLength = reader.U32();
    uint32_t nameLength = reader.U32();
    uint32_t nameCount = reader.U32();
    if (version) *version = fileVersion;
    if (fileVersion != kScriptFileVersion) return ScriptReadError::Version;

    // The blocks must fit in what the file holds before anything is
    // allocated, and the code must hold the three entries.
    long size = file->Size();
    long position = file->Tell();
    if (size < 0 || position < 0 || position > size) return ScriptReadError::BlockShort;
    uint64_t wanted = uint64_t(codeLength) + stringLength + nameLength;
    if (wanted > uint64_t(size - position)) return ScriptReadError::BlockShort;
    if (codeLength < kScriptMinCodeSize) return ScriptReadError::BlockShort;

    std::vector<uint8_t> strings, names;
    if (!ReadBlock(file, image.code, codeLength)) return ScriptReadError::BlockShort;
    if (!ReadBlock(file, strings, stringLength)) return ScriptReadError::BlockShort;
    if (!ReadBlock(file, names, nameLength)) return ScriptReadError::BlockShort;
    image.strings = TextBlock(strings);
    image.names = TextBlock(names);
    ResolveNames(image, nameCount);
    return ScriptReadError::None;
}

int LoadMissionScript(const char* name) {
    return LoadScript(MissionScriptPath(WorldScriptFolder(), name), kMissionMessages, MissionScriptImage);
}

void FreeScriptImages() {
    MissionScriptImage.reset();
    AiScriptImage.reset();
}

int LoadAiScript(const char* name) {
    return LoadScript(AiScriptPath(name), kAiMessages, AiScriptImage);
}

}  // namespace velmora
