// A peer program's report: one line on standard output, flushed at once so
// that the test reading the output file sees it while the program runs.
#pragma once

namespace velmora::test {

void Say(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace velmora::test
