// Helpers shared by the fuzz targets and the seed writers (header only, so
// that each target stays one file and nothing has to be listed anywhere).
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace velmora::fuzz {

// A scratch folder of this process under the temporary folder, made on first
// use and removed at exit. Loaders that read files through the file layer get
// their input written into it.
inline const std::string& ScratchFolder() {
    struct Folder {
        std::string path;
        Folder() {
            std::string pattern =
                (std::filesystem::temp_directory_path() / "velmora-fuzz-XXXXXX").string();
            std::vector<char> buffer(pattern.begin(), pattern.end());
            buffer.push_back(0);
            if (::mkdtemp(buffer.data())) path = buffer.data();
        }
        ~Folder() {
            std::error_code ec;
            if (!path.empty()) std::filesystem::remove_all(path, ec);
        }
    };
    static Folder folder;
    return folder.path;
}

// Writes bytes to a file below a folder (relative path with '/'), making
// its folders. Aborts when the file cannot be written: a fuzz run that
// silently fed nothing to the loader would prove nothing.
inline void WriteBytes(const std::string& folder, const std::string& relative, const uint8_t* data,
                       size_t size) {
    std::filesystem::path p = std::filesystem::path(folder) / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    if (size) out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    out.close();
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", p.string().c_str());
        std::abort();
    }
}

inline void WriteBytes(const std::string& folder, const std::string& relative,
                       const std::vector<uint8_t>& bytes) {
    WriteBytes(folder, relative, bytes.data(), bytes.size());
}

// The seed writers' common frame: main(argc, argv) with the corpus folder in
// argv[1]. Each seed is one file named after what it shows.
class SeedFolder {
public:
    SeedFolder(int argc, char** argv) {
        if (argc < 2) {
            std::fprintf(stderr, "usage: %s <corpus folder>\n", argc > 0 ? argv[0] : "seeds");
            return;
        }
        folder_ = argv[1];
        std::error_code ec;
        std::filesystem::create_directories(folder_, ec);
        ok_ = !ec;
    }
    void Add(const std::string& name, const std::vector<uint8_t>& bytes) {
        if (!ok_) return;
        std::ofstream out(std::filesystem::path(folder_) / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        out.close();
        if (!out) ok_ = false;
        ++count_;
    }
    void Add(const std::string& name, const std::string& text) {
        Add(name, std::vector<uint8_t>(text.begin(), text.end()));
    }
    // The program's exit status: 0 when every seed was written.
    int Finish() const {
        if (!ok_) std::fprintf(stderr, "seed folder %s could not be written\n", folder_.c_str());
        return ok_ && count_ > 0 ? 0 : 1;
    }

private:
    std::string folder_;
    bool ok_ = false;
    int count_ = 0;
};

}  // namespace velmora::fuzz
