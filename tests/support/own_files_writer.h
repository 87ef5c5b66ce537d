// The one writer of "OwnFiles.dat", the register of own loose files an
// earlier version of the program left in a data folder (format in
// platform/file/own_files.h): tests make such folders with it to check that
// the file layer takes their files over.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/file/own_files.h"

namespace velmora::test {

std::vector<uint8_t> OwnFileRegisterBytes(const OwnFileMap& files);

}  // namespace velmora::test
