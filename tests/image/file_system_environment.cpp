// The image readers open their files through the game's file layer: every
// test of this program runs with one rooted at the filesystem root, so the
// tests' absolute temporary paths resolve as they stand.
#include <gtest/gtest.h>

#include "platform/file/file_system.h"

namespace velmora {
namespace {

class FileSystemEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_NE(FileSystem::Create("/"), nullptr); }
    void TearDown() override { FileSystem::Destroy(); }
};

const ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new FileSystemEnvironment);

}  // namespace
}  // namespace velmora
