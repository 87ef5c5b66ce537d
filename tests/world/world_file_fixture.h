// A file layer over a fresh temporary folder for the world's file tests,
// with helpers to put bytes in a file and to read a file back.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/file/file_system.h"
#include "support/temp_dir.h"

namespace velmora::test {

class WorldFileFixture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(FileSystem::Create(dir.Path()), nullptr); }
    void TearDown() override { FileSystem::Destroy(); }

    void Put(const std::string& name, const std::vector<uint8_t>& bytes) {
        GameFile* f = GameFileSystem()->OpenFile(name.c_str(), "wb", __FILE__, __LINE__);
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(f->Write(bytes.data(), 1, bytes.size()), bytes.size());
        GameFileSystem()->CloseFile(&f);
    }
    std::vector<uint8_t> Get(const std::string& name) {
        std::vector<uint8_t> bytes;
        GameFile* f = GameFileSystem()->OpenFile(name.c_str(), "rb", __FILE__, __LINE__);
        if (!f) return bytes;
        f->ReadAll(bytes);
        GameFileSystem()->CloseFile(&f);
        return bytes;
    }
    GameFile* Open(const std::string& name, const char* mode) {
        return GameFileSystem()->OpenFile(name.c_str(), mode, __FILE__, __LINE__);
    }
    void Close(GameFile* f) { GameFileSystem()->CloseFile(&f); }

    TempDir dir;
};

}  // namespace velmora::test
