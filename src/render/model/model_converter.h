// Writes the converted form of a model while its source is read: the
// ".geo" gets every top-level token, each material's name and the model
// block; each new material's block goes to its own ".mat" file beside it.
//
// Files are written under temporary names and take their real names only
// once complete, so a conversion that fails half-way never leaves a ".geo"
// or ".mat" that later loads would prefer over the source. Each conversion
// has a temporary name of its own, and a model is converted by one read
// at a time in a program: a read of the same model that starts while its
// conversion is under way (a load reached from within another's file
// reads) converts nothing.
#pragma once

#include <string>

namespace velmora {

class FileSystem;
class GameFile;

// A material name that can safely become a file name: no path separator,
// no "..", no colon, no control character.
bool IsSafeMaterialFileName(const char* name);

class ModelConverter {
public:
    ModelConverter() = default;
    ~ModelConverter();  // abandons an unfinished conversion
    ModelConverter(const ModelConverter&) = delete;
    ModelConverter& operator=(const ModelConverter&) = delete;

    // Opens the temporary ".geo"; false (and not converting) when it cannot
    // or when the same ".geo" is being converted already.
    bool Open(FileSystem* fileSystem, const std::string& geoPath, const std::string& sourcePath);
    bool Active() const { return geo_ != nullptr; }

    // Each reports its own failure and returns false.
    bool WriteToken(uint16_t token);
    bool WriteName(const char* name);
    // Copies the source bytes [start, end) into the ".geo"; the source is
    // left at end.
    bool CopyToGeo(GameFile* source, long start, long end);
    // Copies the source bytes [start, end) into "<directory><name>.mat"
    // unless that file exists already (and is not the one to replace).
    bool CopyMaterial(GameFile* source, long start, long end, const std::string& matPath);

    // A material file that exists but did not read: this conversion writes
    // it again when its model names it.
    void ReplaceMaterial(const std::string& matPath) { replaceMaterial_ = matPath; }

    // Closes the ".geo" and gives it its real name.
    bool Finish();
    // Closes and deletes the temporary ".geo".
    void Abandon();

private:
    bool Copy(GameFile* source, long start, long end, GameFile* target, const char* writeMessage,
              const std::string& targetPath);

    FileSystem* fileSystem_ = nullptr;
    GameFile* geo_ = nullptr;
    std::string geoPath_;
    std::string tempPath_;
    std::string sourcePath_;
    std::string replaceMaterial_;
};

// A temporary name for a converted file, new at each call: the name, the
// program's process id and a count ("x.geo.123-4.tmp").
std::string ConversionTempPath(const std::string& path);

}  // namespace velmora
