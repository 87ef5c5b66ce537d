#include "render/model/read_model_file.h"

#include <optional>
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
// ".geo". A material file that cannot be opened or read is named in
// *unread, for a conversion to write it again.
bool ReadConvertedMaterial(FileSystem* fileSystem, ModelFileStream& geo, const SplitPathParts& found,
                           const char* modelName, const ModelKindOptions& options, std::string* unread) {
    char* name = geo.String();
    const std::string matPath = MakePath(found.drive, found.directory, name, ".mat");
    const bool safe = IsSafeMaterialFileName(name);
    FreeString(name);
    if (!geo.ok()) return false;
    OpenedFile mat(safe ? fileSystem : nullptr, matPath);
    if (!mat.get()) {
        if (safe) *unread = matPath;
        ReportError("Error opening material %s for model %s", matPath.c_str(), modelName);
        return false;
    }
    ModelFileStream stream(mat.get());
    if (ReadMaterialBlock(stream, options.texturesWanted, options.rampBits, options.replaceColours, GroundColour))
        return true;
    *unread = matPath;
    return false;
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

// One model stream read to its model. `converted`: the stream is a ".geo"
// whose materials are the ".mat" files in `place` (a material file that
// does not read is named in *unreadMaterial); else a ".unt", converted on
// the way when the converter is active, its materials copied into `place`.
Model* ReadModelStream(FileSystem* fileSystem, GameFile* file, bool converted, ModelConverter& converter,
                       const SplitPathParts& place, const char* name, const char* baseName, ModelKind kind,
                       const ModelKindOptions& options, std::string* unreadMaterial) {
    ModelFileStream stream(file);
    for (;;) {
        const uint16_t token = stream.Token();
        if (!converter.WriteToken(token)) return nullptr;
        if (token == kTokenEnd) {
            // A stream that ends before its model is complete as it stands.
            converter.Finish();
            return nullptr;
        }
        if (token == kTokenML) {
            const bool good = converted
                                  ? ReadConvertedMaterial(fileSystem, stream, place, name, options, unreadMaterial)
                                  : ReadSourceMaterial(stream, converter, place, options);
            if (!good) return nullptr;
            if (options.handBackGroundColour) GroundColour = PackMaterialColour(LastMaterialColour);
            continue;
        }
        if (token == kTokenCU) {
            const long start = stream.Tell();
            Model* result = ReadModelBlock(stream, baseName, kind);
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
    // This model's reports are its own, whatever read its load began within
    // (a read that serves the network, whose objects load their models).
    ReportScope own(ReportScope::kShow);
    FileSystem* fileSystem = GameFileSystem();
    const SplitPathParts parts = SplitPath(name);
    const char* baseName = parts.fileName.c_str();

    // The converted form first. It is the program's own copy of the
    // source: one that does not read (damaged, cut short, a material file
    // gone) is no fault of the player's, and nothing is said of it while
    // the source is there to convert again.
    const std::string geoName = MakePath(parts.drive, parts.directory, parts.fileName, ".geo");
    const std::string geoPath = FindDataFile(geoName.c_str(), kModelFolders, nullptr);
    std::optional<ReportScope> held;
    std::string unreadMaterial;
    {
        OpenedFile geo(fileSystem, geoPath);
        if (geo.get()) {
            held.emplace(ReportScope::kHold);
            ModelConverter none;
            Model* model = ReadModelStream(fileSystem, geo.get(), true, none, SplitPath(geoPath.c_str()), name,
                                           baseName, kind, options, &unreadMaterial);
            if (model) {
                held->Release();
                return model;
            }
        }
    }
    const bool convertAgain = held.has_value();

    // Then the source, converted on the way: into a new converted form
    // beside it, or over the converted form that did not read, with the
    // material file that did not read written again.
    const std::string sourcePath = FindDataFile(name, kModelFolders, nullptr);
    OpenedFile source(fileSystem, sourcePath);
    // What the converted form's read said is dropped either way: it is of
    // the program's own copy. A model that cannot be had from its source
    // is reported the same whatever lies beside it (no copy, an empty one
    // that reads as no model and says nothing, or a damaged one).
    held.reset();
    if (!source.get()) {
        ReportError("Unable to open model %s", sourcePath.c_str());
        return nullptr;
    }
    const SplitPathParts found = SplitPath(sourcePath.c_str());
    const SplitPathParts place = convertAgain ? SplitPath(geoPath.c_str()) : found;
    ModelConverter converter;
    converter.Open(fileSystem, convertAgain ? geoPath : MakePath(found.drive, found.directory, found.fileName, ".geo"),
                   sourcePath);
    if (!unreadMaterial.empty()) converter.ReplaceMaterial(unreadMaterial);
    // Every model that cannot be had from its source is reported once: by
    // the read's own word where it names what it failed on (a token it does
    // not know, counts the file cannot hold), and otherwise as a model that
    // cannot be opened. A source that ends before its model says nothing
    // of itself (empty, all zeros, cut short inside a material, or only
    // materials), yet the unit asking for it is left without a model.
    ReportScope sourceRead(ReportScope::kHold);
    Model* model =
        ReadModelStream(fileSystem, source.get(), false, converter, place, name, baseName, kind, options, nullptr);
    const bool said = sourceRead.Holds();
    sourceRead.Release();
    if (!model && !said) ReportError("Unable to open model %s", sourcePath.c_str());
    return model;
}

}  // namespace velmora
