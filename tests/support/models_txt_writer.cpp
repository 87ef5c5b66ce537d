/*
 * Joins the lines in order into one string; raw text replaces a line's words, and an empty entry
 * adds no trailing space.
 */
#include "support/models_txt_writer.h"

namespace velmora::test {

std::string WriteModelsTxt(const std::vector<ModelsTxtLine>& lines) {
    std::string text;
    for (const ModelsTxtLine& l : lines) {
        if (!l.raw.empty()) {
            text += l.raw;
        } else {
            text += l.keyword + " " + l.file + " " + l.name;
            if (!l.entry.empty()) text += " " + l.entry;
        }
        text += "\r\n";
    }
    return text;
}

}  // namespace velmora::test
