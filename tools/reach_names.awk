# Keeps a demangled function name when the function is the project's own:
# its qualified name begins with "velmora::". The names of template
# functions begin with their result's type ("void velmora::Fill<int>(...)",
# "velmora::Rect& std::vector<velmora::Rect>::emplace_back(...)"), so the
# name proper starts after the first space outside brackets that comes
# before the parameter list.
{
    line = $0
    gsub(/\(anonymous namespace\)/, "@anon@", line)
    depth = 0
    start = 1
    for (i = 1; i <= length(line); i++) {
        c = substr(line, i, 1)
        if (c == "<" || c == "{") depth++
        else if (c == ">" || c == "}") depth--
        else if (c == "(" && depth == 0) break
        else if (c == " " && depth == 0) {
            if (substr(line, i - 8, 8) == "operator") continue
            start = i + 1
            break
        }
    }
    name = substr(line, start)
    if (substr(name, 1, 9) == "velmora::") {
        gsub(/@anon@/, "(anonymous namespace)", name)
        print name
    }
}
