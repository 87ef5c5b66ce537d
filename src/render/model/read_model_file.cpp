#include "render/model/read_model_file.h"

#include <memory>
#include <string>

#include "platform/debug/report_error.h"
#include "platform/file/file_system.h"
#include "platform/file/game_file.h"
#include "render/datafile/data_strings.h"
#include "platform/file/find_data_file.h"
#include "render/material/ground_materials.h"
#include "render/model/model_converter.h"
#include "render/model/model_file_stream.h"
#include "render/model/model_list.h"
#include "render/model/model_records.h"
#include "render/model/read_material_block.h"
#include "render/model/read_model_block.h"

namespace velmora {

namespace {

const char* const kModelFolders[] = {".\\models\\units", ".\\models\\terrain", nullptr};

// A file opened through the file layer, closed when the holder goes.
class OpenedFile {
public:
    OpenedFile(FileSystem* fileSystem, const std::string& path)
        : fileSystem_(fileSystem), file_(fileSystem ? fileSystem->OpenFile(path.c_str(), "rb", __FILE__, __LINE__)
                                                    : nullptr) {}
    ~OpenedFile() {
        if (file_) fileSystem_->CloseFile(&file_);
    }
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;
    GameFile* get() const { return file_; }

private:
    FileSystem* fileSystem_;
    GameFile* file_;
};


// The converted form's material: the whole of its ".mat" file beside the
// ".geo".
bool ReadConvertedMaterial(FileSystem* fileSystem, ModelFileStream& geo, const SplitPathParts& found,
                           const char* modelName, const ModelKindOptions& options) {
    char* name = geo.String();
    const std::string matPath = MakePath(found.drive, found.directory, name, ".mat");
    const bool safe = IsSafeMaterialFileName(name);
    FreeString(name);
    if (!geo.ok()) return false;
    OpenedFile mat(safe ? fileSystem : nullptr, matPath);
    if (!mat.get()) {
        ReportError("Error opening material %s for model %s", matPath.c_str(), modelName);
        return false;
    }
    ModelFileStream stream(mat.get());
    return ReadMaterialBlock(stream, options.texturesWanted, options.rampBits, options.replaceColours, GroundColour);
}

// The source form's material, copied to its ".mat" when converting.
bool ReadSourceMaterial(ModelFileStream& unt, ModelConverter& converter, const SplitPathParts& found,
                        const ModelKindOptions& options) {
    const long start = unt.Tell();
    std::string name;
    if (!ReadMaterialBlock(unt, options.texturesWanted, options.rampBits, options.replaceColours, GroundColour,
                           &name)) {
        return false;
    }
    if (!converter.Active()) return true;
    const long end = unt.Tell();
    const std::string matPath = MakePath(found.drive, found.directory, name, ".mat");
    if (!IsSafeMaterialFileName(name.c_str())) {
        ReportError("Error opening material %s", matPath.c_str());
        return false;
    }
    return converter.WriteName(name.c_str()) && converter.CopyMaterial(unt.File(), start, end, matPath);
}

}  // namespace

ModelKindOptions KindOptions(ModelKind kind) {
    ModelKindOptions options;
    options.texturesWanted = true;
    options.rampBits = kind == kModelKindGF ? 32 : 0;
    options.replaceColours = kind == kModelKindMF;
    options.handBackGroundColour = kind == kModelKindGF;
    return options;
}

Model* ReadModelFile(const char* name, ModelKind kind, const ModelKindOptions& options) {
    if (!name || !*name) return nullptr;
    FileSystem* fileSystem = GameFileSystem();
    const SplitPathParts parts = SplitPath(name);

    // The converted form first, then the source.
    const std::string geoName = MakePath(parts.drive, parts.directory, parts.fileName, ".geo");
    std::string foundPath = FindDataFile(geoName.c_str(), kModelFolders, nullptr);
    auto model = std::make_unique<OpenedFile>(fileSystem, foundPath);
    const bool converted = model->get() != nullptr;
    if (!converted) {
        foundPath = FindDataFile(name, kModelFolders, nullptr);
        model = std::make_unique<OpenedFile>(fileSystem, foundPath);
        if (!model->get()) {
            ReportError("Unable to open model %s", foundPath.c_str());
            return nullptr;
        }
    }
    const SplitPathParts found = SplitPath(foundPath.c_str());
    ModelConverter converter;
    if (!converted) {
        converter.Open(fileSystem, MakePath(found.drive, found.directory, found.fileName, ".geo"), foundPath);
    }
    ModelFileStream stream(model->get());

    for (;;) {
        const uint16_t token = stream.Token();
        if (!converter.WriteToken(token)) return nullptr;
        if (token == kTokenEnd) {
            // A stream that ends before its model is complete as it stands.
            converter.Finish();
            return nullptr;
        }
        if (token == kTokenML) {
            const bool good = converted ? ReadConvertedMaterial(fileSystem, stream, found, name, options)
                                        : ReadSourceMaterial(stream, converter, found, options);
            if (!good) return nullptr;
            if (options.handBackGroundColour) GroundColour = PackMaterialColour(LastMaterialColour);
            continue;
        }
        if (token == kTokenCU) {
            const long start = stream.Tell();
            Model* result = ReadModelBlock(stream, parts.fileName.c_str(), kind);
            if (!result) return nullptr;
            // The model is read and kept whatever becomes of its converted
            // copy: a copy that cannot be written is reported and left out,
            // and the next load converts again.
            if (converter.Active() && !converter.CopyToGeo(stream.File(), start, stream.Tell()))
                converter.Abandon();
            else
                converter.Finish();
            return result;
        }
        ReportError("Error loading unit received token %d", token);
        return nullptr;
    }
}

}  // namespace velmora
