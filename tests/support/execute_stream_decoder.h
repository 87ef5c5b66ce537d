// Decodes the instruction stream of an execute buffer into readable lines,
// so tests compare whole streams: "STATERENDER 4=1 7=0", "STATELIGHT 1=3",
// "STATETRANSFORM 1=2", "PROCESSVERTICES 1 0 0 8", "TRIANGLE 0,1,2/0700
// 0,2,3/0700", "EXIT". Other opcodes show as "OP<n> x<count>"; a stream
// running past its length ends with "TRUNCATED".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

std::vector<std::string> DecodeExecuteStream(const uint8_t* buffer, size_t instructionOffset,
                                             size_t instructionLength);

// The byte offset, from the buffer start, of the header of instruction
// number index (counting from 0); SIZE_MAX when the stream is shorter.
size_t InstructionOffset(const uint8_t* buffer, size_t instructionOffset, size_t instructionLength,
                         size_t index);

}  // namespace velmora
