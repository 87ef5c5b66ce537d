// Writes a world's models.txt for tests: lines of keyword, model file,
// type name and an optional world entry name, with comments and raw lines
// between them.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace velmora::test {

struct ModelsTxtLine {
    ModelsTxtLine(std::string k, std::string f, std::string n, std::string e = "", std::string r = "")
        : keyword(std::move(k)), file(std::move(f)), name(std::move(n)), entry(std::move(e)), raw(std::move(r)) {}
    std::string keyword;
    std::string file;
    std::string name;
    std::string entry;   // empty: no fourth word
    std::string raw;     // when set, written instead of the words
};

// The text of the file, one line per entry ("\r\n" line ends, as the
// world's own text files have them).
std::string WriteModelsTxt(const std::vector<ModelsTxtLine>& lines);
// A raw line.
inline ModelsTxtLine RawLine(const std::string& text) { return ModelsTxtLine{"", "", "", "", text}; }

}  // namespace velmora::test
