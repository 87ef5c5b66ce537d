#include "render/model/model_converter.h"

#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

#include "platform/debug/report_error.h"
#include "platform/file/file_observer.h"
#include "platform/file/file_system.h"
#include "platform/file/game_file.h"

namespace velmora {

bool IsSafeMaterialFileName(const char* name) {
    if (!name) return false;
    if (std::strstr(name, "..")) return false;
    for (const char* c = name; *c; ++c) {
        const auto byte = static_cast<unsigned char>(*c);
        if (byte < 0x20 || byte == 0x7F || byte == '/' || byte == '\\' || byte == ':') return false;
    }
    return true;
}

namespace {

// The converted files being written by this program, by name in lower case
// (the data folder's names are matched without regard to case). A model
// can be asked for again while it is being converted: reading its source
// lets the network be served, whose messages may make objects that use the
// same model. That second read writes nothing.
struct ConversionsUnderWay {
    std::mutex lock;
    std::set<std::string> names;
};

ConversionsUnderWay& UnderWay() {
    // Never destroyed: a conversion abandoned by a destructor at the
    // program's exit may still look it up.
    static auto* underWay = new ConversionsUnderWay;
    return *underWay;
}

std::string ConversionKey(const std::string& path) {
    std::string key(path);
    for (char& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

bool ClaimConversion(const std::string& path) {
    ConversionsUnderWay& u = UnderWay();
    std::lock_guard<std::mutex> guard(u.lock);
    return u.names.insert(ConversionKey(path)).second;
}

void ReleaseConversion(const std::string& path) {
    ConversionsUnderWay& u = UnderWay();
    std::lock_guard<std::mutex> guard(u.lock);
    u.names.erase(ConversionKey(path));
}

}  // namespace

std::string ConversionTempPath(const std::string& path) {
    // Numbered per program and per conversion: two programs sharing a data
    // folder, or two conversions in one, never write into one file, and a
    // rename puts only a file its own writer finished in place.
    static std::atomic<unsigned> counter{0};
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, ".%ld-%u.tmp", long(getpid()), counter.fetch_add(1) + 1);
    return path + suffix;
}

ModelConverter::~ModelConverter() { Abandon(); }

bool ModelConverter::Open(FileSystem* fileSystem, const std::string& geoPath, const std::string& sourcePath) {
    if (!fileSystem || geo_) return false;
    // The model is converted already by a read further up: this read
    // only reads.
    if (!ClaimConversion(geoPath)) return false;
    fileSystem_ = fileSystem;
    geoPath_ = geoPath;
    tempPath_ = ConversionTempPath(geoPath);
    sourcePath_ = sourcePath;
    fileSystem->MakeFolderOf(tempPath_.c_str());
    geo_ = fileSystem->OpenFile(tempPath_.c_str(), "wb", __FILE__, __LINE__);
    if (!geo_) ReleaseConversion(geoPath_);
    return geo_ != nullptr;
}

bool ModelConverter::WriteToken(uint16_t token) {
    if (!geo_) return true;
    const uint8_t bytes[2] = {uint8_t(token), uint8_t(token >> 8)};
    if (geo_->Write(bytes, 1, 2) != 2) {
        ReportError("Error writing to model %s", geoPath_.c_str());
        return false;
    }
    NotifyFileWrite(geo_, 2);
    return true;
}

bool ModelConverter::WriteName(const char* name) {
    if (!geo_) return true;
    const size_t size = std::strlen(name) + 1;
    if (geo_->Write(name, 1, size) != size) {
        ReportError("Error writing model %s", geoPath_.c_str());
        return false;
    }
    NotifyFileWrite(geo_, long(size));
    return true;
}

bool ModelConverter::Copy(GameFile* source, long start, long end, GameFile* target, const char* writeMessage,
                          const std::string& targetPath) {
    if (start < 0 || end < start) {
        ReportError("Error reading model %s", sourcePath_.c_str());
        return false;
    }
    std::vector<uint8_t> chunk(size_t(end - start) < 65536 ? size_t(end - start) : 65536);
    source->Seek(start, kSeekSet);
    for (long position = start; position < end;) {
        const size_t size = size_t(end - position) < chunk.size() ? size_t(end - position) : chunk.size();
        if (source->Read(chunk.data(), 1, size) != size) {
            ReportError("Error reading model %s", sourcePath_.c_str());
            return false;
        }
        if (target->Write(chunk.data(), 1, size) != size) {
            ReportError(writeMessage, targetPath.c_str());
            return false;
        }
        NotifyFileWrite(target, long(size));
        position += long(size);
    }
    source->Seek(end, kSeekSet);
    return true;
}

bool ModelConverter::CopyToGeo(GameFile* source, long start, long end) {
    if (!geo_) return true;
    return Copy(source, start, end, geo_, "Error writing model %s", geoPath_);
}

bool ModelConverter::CopyMaterial(GameFile* source, long start, long end, const std::string& matPath) {
    if (!geo_) return true;
    // An existing material file is never rewritten, wherever it lives, but
    // for one that did not read: the model's own block is what it should
    // have held.
    const bool replace = !replaceMaterial_.empty() && ConversionKey(replaceMaterial_) == ConversionKey(matPath);
    if (!replace && (fileSystem_->IsLooseFileReadable(matPath.c_str()) || fileSystem_->IsArchived(matPath.c_str())))
        return true;
    const std::string temp = ConversionTempPath(matPath);
    fileSystem_->MakeFolderOf(temp.c_str());
    GameFile* mat = fileSystem_->OpenFile(temp.c_str(), "wb", __FILE__, __LINE__);
    if (!mat) {
        ReportError("Error opening material %s", matPath.c_str());
        return false;
    }
    bool good = Copy(source, start, end, mat, "Error writing material %s", matPath);
    fileSystem_->CloseFile(&mat);
    if (good && !fileSystem_->RenameLooseFile(temp.c_str(), matPath.c_str())) {
        ReportError("Error writing material %s", matPath.c_str());
        good = false;
    }
    if (!good) fileSystem_->RemoveLooseFile(temp.c_str());
    return good;
}

bool ModelConverter::Finish() {
    if (!geo_) return true;
    fileSystem_->CloseFile(&geo_);
    const bool renamed = fileSystem_->RenameLooseFile(tempPath_.c_str(), geoPath_.c_str());
    ReleaseConversion(geoPath_);
    if (!renamed) {
        ReportError("Error writing model %s", geoPath_.c_str());
        fileSystem_->RemoveLooseFile(tempPath_.c_str());
        return false;
    }
    return true;
}

void ModelConverter::Abandon() {
    if (!geo_) return;
    fileSystem_->CloseFile(&geo_);
    fileSystem_->RemoveLooseFile(tempPath_.c_str());
    ReleaseConversion(geoPath_);
}

}  // namespace velmora
