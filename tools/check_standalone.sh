#!/usr/bin/env bash
# Checks that every source file the unity build compiles in a batch also
# compiles on its own: a file that uses a name only a batch neighbour's
# includes (or a neighbour's own file-local code) bring in builds in the
# batch and fails in a plain build, and its batch changes whenever a file
# is added beside it.
#
#   tools/check_standalone.sh [--since REV] [build folder]   (default: build-test)
#   --since REV          check only the files the changes since the commit
#                        REV (committed or not) can have touched: those of
#                        every batch that, as the build recorded it,
#                        includes a changed file; every file when a change
#                        touches the build's settings (a CMakeLists.txt,
#                        cmake/, test.sh, this script). A batch the build
#                        has not recorded yet (a tree configured but not
#                        built) is chosen by the sources' own includes,
#                        each found in the include folders of the batch's
#                        own command: when a member is a changed file or
#                        includes one, directly or through other files, or
#                        leads to an include the scan cannot follow. REV
#                        "all" checks every file.
#   VELMORA_BUILD_JOBS   files checked at the same time (default: all
#                        processors)
#
# The build folder must be configured with the unity build (./test.sh
# configures build-test so); without --since it need not be built. Each
# batch's files after its first are checked with the batch's own compile
# command, for syntax only (no code is generated): the first file of a
# batch is preceded by nothing in it, so the build itself compiles it as it
# would alone.
#
# The checks are a Ninja build of their own (<build>/standalone): a file
# is checked again only when it, a header it includes or its command
# changed, so a second run after a merge checks only what the merge
# touched. Most test files begin with GoogleTest's header: it is
# precompiled once for each set of flags, and the compiler takes the
# precompiled state only where the header is the first thing a file
# includes (where it is the same state as parsing the header there);
# elsewhere it parses the header itself. The state is made from a file
# that includes the header, not from the header itself: a header compiled
# as the main file is not a system header, and the warnings the build
# leaves unsaid in a system header (a comparison of signed and unsigned
# inside an assertion's template) would fail files that compile alone.
#
# Fails naming each file that does not compile on its own and the files
# before it in its batch; the compiler's messages precede the list.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
since=all
if [ "${1:-}" = --since ]; then
    since="${2:?--since needs a commit}"
    shift 2
fi
build="$(cd "${1:-$here/build-test}" 2>/dev/null && pwd)" || {
    echo "check_standalone: no build folder ${1:-$here/build-test} (./test.sh configures one)" >&2
    exit 2
}
# The tree the build was configured from: files are named from its top,
# and --since compares its commits.
root="$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt" 2>/dev/null)"
[ -d "$root" ] || {
    echo "check_standalone: $build is not a configured build folder (./test.sh configures one)" >&2
    exit 2
}
commands="$build/compile_commands.json"
[ -f "$commands" ] || {
    echo "check_standalone: $commands is missing (configure the build first)" >&2
    exit 2
}
jobs="${VELMORA_BUILD_JOBS:-$(nproc)}"
if ! [[ "$jobs" =~ ^[0-9]+$ ]] || [ "$jobs" -lt 1 ]; then
    echo "check_standalone: VELMORA_BUILD_JOBS must be a count, not '$jobs'" >&2
    exit 2
fi
out="$build/standalone"
mkdir -p "$out"

# The unity sources of the build with their folders and commands, one a
# line: directory, command, unity file (CMake writes one key a line, the
# command's quotes and backslashes escaped).
awk '
function value(line) {
    sub(/^[^:]*: "/, "", line); sub(/",?[ \t\r]*$/, "", line)
    gsub(/\\\\/, "\001", line); gsub(/\\"/, "\"", line); gsub(/\001/, "\\", line)
    return line
}
/^[ \t]*"directory":/ { dir = value($0) }
/^[ \t]*"command":/ { cmd = value($0) }
/^[ \t]*"file":/ {
    file = value($0)
    if (file ~ /\/Unity\/unity_[0-9]+_cxx\.cxx$/) print dir "\t" cmd "\t" file
}' "$commands" >"$out/unity.tsv"
if [ ! -s "$out/unity.tsv" ]; then
    echo "check_standalone: $build has no unity sources (configure it with CMAKE_UNITY_BUILD=ON, as ./test.sh does)" >&2
    exit 2
fi

# Each batch's members in order: unity file, position, source.
: >"$out/members.tsv"
while IFS=$'\t' read -r _ _ unity; do
    sed -n 's/^#include "\(.*\)"$/\1/p' "$unity" | awk -v u="$unity" '{ print u "\t" NR "\t" $0 }' >>"$out/members.tsv"
done <"$out/unity.tsv"

# Where the compiler finds GoogleTest's header (nothing is precompiled
# without it).
gtest_header=$(printf '#include <gtest/gtest.h>\n' | c++ -std=c++20 -x c++ -E -H -o /dev/null - 2>&1 | sed -n '1s/^\. //p')
[ -f "$gtest_header" ] || gtest_header=""
mkdir -p "$out/pch"
printf '#include <gtest/gtest.h>\n' >"$out/pch/gtest-first.h.new"
cmp -s "$out/pch/gtest-first.h.new" "$out/pch/gtest-first.h" 2>/dev/null || mv "$out/pch/gtest-first.h.new" "$out/pch/gtest-first.h"
rm -f "$out/pch/gtest-first.h.new"

# The Ninja file. A check's command is the batch's command with the unity
# source swapped for the member and code generation for a syntax check; it
# writes the included headers (so Ninja checks again when one changes) and
# a stamp once the file compiled, and only then: the stamp of a file that
# fails is gone, so the file is checked again at the next run.
awk -F'\t' -v out="$out" -v root="$root/" -v build="$build" -v gtest_header="$gtest_header" '
BEGIN { for (i = 1; i < 256; i++) code[sprintf("%c", i)] = i }
# A name for a set of flags that does not change as other sets come and go.
function hash(text,    h, i) {
    h = 5381
    for (i = 1; i <= length(text); i++) h = (h * 33 + code[substr(text, i, 1)]) % 4294967296
    return sprintf("%08x", h)
}
function esc(path) { gsub(/\$/, "$$", path); gsub(/ /, "$ ", path); gsub(/:/, "$:", path); return path }
function first_include(file,    line, result) {
    result = ""
    while ((getline line < file) > 0) {
        if (line ~ /^[ \t]*#[ \t]*include[ \t]*[<"]/) {
            result = line
            sub(/^[ \t]*#[ \t]*include[ \t]*/, "", result)
            break
        }
    }
    close(file)
    return result
}
NR == FNR {
    dir[$3] = $1
    cmd = $2
    # The command ends "-o <object> -c <unity source>".
    if (!match(cmd, / -o [^ ]+ -c [^ ]+$/)) { print "check_standalone: cannot read the command of " $3 > "/dev/stderr"; failed = 1; exit 2 }
    flags[$3] = substr(cmd, 1, RSTART - 1)
    next
}
$2 > 1 {
    unity = $1; source = $3
    f = flags[unity]
    if (!(f in set)) {
        set[f] = ++sets; compiler[sets] = f; sub(/ .*/, "", compiler[sets])
        rest[sets] = substr(f, length(compiler[sets]) + 2); gsub(/\$/, "$$", rest[sets])
        id[sets] = hash(f)
    }
    n = set[f]
    # A stamp for each program or library and source, named so that it
    # stays the same as files come and go.
    target = unity; sub(/\/Unity\/unity_[0-9]+_cxx\.cxx$/, "", target)
    if (index(target, build "/") == 1) target = substr(target, length(build) + 2)
    name = source; if (index(name, root) == 1) name = substr(name, length(root) + 1)
    stamp = "checked/" target "/" name ".ok"
    count++
    check_stamp[count] = stamp; check_source[count] = source; check_set[count] = n; check_dir[count] = dir[unity]
    if (first_include(source) == "<gtest/gtest.h>") gtest_first[n]++
    print unity "\t" stamp "\t" source > (out "/checks.tsv")
}
END {
    if (failed) exit 2
    file = out "/build.ninja"
    print "# Written by tools/check_standalone.sh on each run." > file
    print "ninja_required_version = 1.5" > file
    # The commands run in the build folder; what they write lies here.
    print "here = " esc(out) > file
    print "rule alone" > file
    print "  command = rm -f $here/$out && cd $dir && $compiler $flags $pch -fsyntax-only -MD -MF $here/$out.d -MT $out $in && touch $here/$out" > file
    print "  depfile = $out.d" > file
    print "  deps = gcc" > file
    print "  description = alone $in" > file
    print "rule precompile" > file
    print "  command = cd $dir && $compiler $flags -w -x c++-header -MD -MF $here/$out.d -MT $out $in -o $here/$out && ln -sfn $header $$(dirname $here/$out)/gtest.h" > file
    print "  depfile = $out.d" > file
    print "  deps = gcc" > file
    print "  description = precompile $in" > file
    for (n = 1; n <= sets; n++) {
        if (gtest_header == "" || gtest_first[n] < 2) continue
        pch[n] = "pch/" id[n] "/gtest/gtest.h.gch"
        print "build " pch[n] ": precompile " esc(out "/pch/gtest-first.h") > file
        print "  header = " esc(gtest_header) > file
        print "  dir = " esc(out) > file
        print "  compiler = " compiler[n] > file
        print "  flags = " rest[n] > file
    }
    for (i = 1; i <= count; i++) {
        n = check_set[i]
        if (n in pch) {
            print "build " esc(check_stamp[i]) ": alone " esc(check_source[i]) " | " pch[n] > file
            # Found through the link beside it, the header is not taken
            # for the shorter real path (where no precompiled state lies).
            print "  pch = -fno-canonical-system-headers -isystem " esc(out) "/pch/" id[n] > file
        } else {
            print "build " esc(check_stamp[i]) ": alone " esc(check_source[i]) > file
        }
        print "  dir = " esc(check_dir[i]) > file
        print "  compiler = " compiler[n] > file
        print "  flags = " rest[n] > file
    }
}' "$out/unity.tsv" "$out/members.tsv"

ninja -C "$out" -t cleandead >/dev/null

# What to check: every file, or those the changes since REV can touch.
cut -f2 "$out/checks.tsv" >"$out/selected.txt"
if [ "$since" != all ]; then
    git -C "$root" rev-parse --verify --quiet "$since^{commit}" >/dev/null || {
        echo "check_standalone: no commit $since" >&2
        exit 2
    }
    {
        git -C "$root" diff --name-only --relative "$since" --
        git -C "$root" ls-files --others --exclude-standard
    } | sort -u >"$out/changed.txt"
    if grep -qE '(^|/)CMakeLists\.txt$|^cmake/|^test\.sh$|^tools/check_standalone\.sh$' "$out/changed.txt"; then
        echo "check_standalone: the build's settings changed since $since: every file is checked"
    else
        # The build's record: each unity object and the files it read.
        ninja -C "$build" -t deps >"$out/deps.txt" 2>/dev/null || : >"$out/deps.txt"
        # Where the build has no record yet (a tree configured but not
        # built), the sources' own includes tell what a change reaches,
        # each include found as the batch's own command has the compiler
        # find it: a quoted one beside the including file, then in the
        # command's -iquote, -I, -isystem and -idirafter folders in turn,
        # one in angle brackets in its -I, -isystem and -idirafter folders;
        # a file the command forces in (-include) is included by every
        # member. Every include is taken, whatever #if surrounds it. A
        # member that includes a changed file, directly or through others,
        # chooses its batch. What the scan cannot follow chooses the batch
        # of every member it may lie under, whatever changed: an include
        # named by a macro, or a quoted one found neither in the tree nor
        # on disk in the command's folders (one generated by the build,
        # whose includes are unknown until it is built).
        git -C "$root" ls-files -z --cached --others --exclude-standard >"$out/files.z"
        tr '\0' '\n' <"$out/files.z" >"$out/sources.txt"
        (cd "$root" && xargs -0 -r grep -I -s -H -E '^[[:space:]]*#[[:space:]]*include([^_a-zA-Z0-9]|$)' <"$out/files.z" || true) |
            sed -E -e 's/^([^:]+):[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1\tq\t\2/' \
                -e 't' -e 's/^([^:]+):[[:space:]]*#[[:space:]]*include[[:space:]]*<([^>]+)>.*/\1\ta\t\2/' \
                -e 't' -e 's/^([^:]+):.*/\1\tm\t/' >"$out/includes.tsv"
        awk -F'\t' -v build="$build" -v root="$root/" '
        function folder(path) { return path ~ /\// ? substr(path, 1, match(path, /\/[^\/]*$/) - 1) "/" : "" }
        # A path without "." and ".." steps (the build names the sources
        # from its own folder: ../src/...).
        function tidy(path,    lead, n, part, i, depth, stack, result) {
            lead = substr(path, 1, 1) == "/" ? "/" : ""
            n = split(path, part, "/"); depth = 0
            for (i = 1; i <= n; i++) {
                if (part[i] == "" || part[i] == ".") continue
                if (part[i] == ".." && depth > 0 && stack[depth] != "..") { depth--; continue }
                stack[++depth] = part[i]
            }
            result = ""
            for (i = 1; i <= depth; i++) result = result (i > 1 ? "/" : "") stack[i]
            return lead result
        }
        # An absolute path named from the top of the tree where it lies in
        # it ("" for the top itself); one outside keeps its leading "/".
        function within(path) {
            path = tidy(path)
            if (index(path "/", root) == 1) { path = substr(path "/", length(root) + 1); sub(/\/$/, "", path) }
            return path
        }
        function exists(path) {
            if (!(path in on_disk)) on_disk[path] = system("test -f \"" path "\"") == 0
            return on_disk[path]
        }
        # The include folders and forced files of a command, in the order
        # the compiler searches them; a set for each different list.
        function include_set(command, dir,    n, word, i, flag, value, key, s) {
            n = split(command, word, /[ \t]+/)
            key = ""
            for (i = 2; i <= n; i++) {
                flag = ""
                if (word[i] ~ /^-(I|iquote|isystem|idirafter|include|imacros)$/ && i < n) { flag = word[i]; value = word[++i] }
                else if (word[i] ~ /^-I./) { flag = "-I"; value = substr(word[i], 3) }
                else if (word[i] ~ /^-iquote./) { flag = "-iquote"; value = substr(word[i], 8) }
                else if (word[i] ~ /^-isystem./) { flag = "-isystem"; value = substr(word[i], 9) }
                else if (word[i] ~ /^-idirafter./) { flag = "-idirafter"; value = substr(word[i], 11) }
                if (flag == "") continue
                gsub(/^"|"$/, "", value)
                if (value !~ /^\//) value = dir "/" value
                key = key flag " " within(value) "\n"
            }
            if (key in set_of) return set_of[key]
            s = set_of[key] = ++sets
            n = split(key, word, "\n")
            for (i = 1; i < n; i++) {
                flag = word[i]; sub(/ .*/, "", flag); value = substr(word[i], length(flag) + 2)
                if (flag == "-include" || flag == "-imacros") forced[s, ++forced_count[s]] = value
                else if (flag == "-iquote") quote_dir[s, ++quote_count[s]] = value
                else if (flag == "-I") bracket_dir[s, ++bracket_count[s]] = value
                else if (flag == "-isystem") system_dir[s, ++system_count[s]] = value
                else after_dir[s, ++after_count[s]] = value
            }
            return s
        }
        # The file of the tree an include names for a set of folders: ""
        # for a file outside the tree (a system header), "\001" for one
        # found nowhere. A folder of the tree that holds the name is taken
        # even where one outside it comes first in the search: at worst a
        # file is checked that need not be.
        function search(s, kind, name,    order, i, d, path) {
            if ((s, kind, name) in found) return found[s, kind, name]
            order = 0
            if (kind == "q") for (i = 1; i <= quote_count[s]; i++) chain[++order] = quote_dir[s, i]
            for (i = 1; i <= bracket_count[s]; i++) chain[++order] = bracket_dir[s, i]
            for (i = 1; i <= system_count[s]; i++) chain[++order] = system_dir[s, i]
            for (i = 1; i <= after_count[s]; i++) chain[++order] = after_dir[s, i]
            for (i = 1; i <= order; i++) {
                d = chain[i]
                if (d ~ /^\//) continue
                path = tidy(d == "" ? name : d "/" name)
                if (path in known) return found[s, kind, name] = path
            }
            if (kind == "a") return found[s, kind, name] = ""
            for (i = 1; i <= order; i++)
                if (chain[i] ~ /^\// && exists(chain[i] "/" name)) return found[s, kind, name] = ""
            return found[s, kind, name] = "\001"
        }
        function resolve(s, e, file, kind, name,    path) {
            if (kind == "m") return "\001"
            if (name ~ /^\//) { path = within(name); return (path in known) ? path : (exists(name) ? "" : "\001") }
            if (kind == "q" && beside[e] != "") return beside[e]
            return search(s, kind, name)
        }
        # The files of the tree that reach a changed file through set s,
        # and those that reach an include the scan cannot follow.
        function reach(s,    e, target, head, tail, file, n, parent, i, origin) {
            split("", parents)
            for (e = 1; e <= edges; e++) {
                target = resolve(s, e, edge_from[e], edge_kind[e], edge_name[e])
                if (target != "") parents[target] = parents[target] "\n" edge_from[e]
            }
            for (i = 1; i <= forced_count[s]; i++)
                for (m in member_of_set) {
                    split(m, part, SUBSEP)
                    if (part[1] == s) parents[forced[s, i]] = parents[forced[s, i]] "\n" part[2]
                }
            for (origin = 1; origin <= 2; origin++) {
                head = 1; tail = 0
                if (origin == 1) { for (f in changed) { queue[++tail] = f; seen[s, 1, f] = 1 } }
                else { queue[++tail] = "\001"; seen[s, 2, "\001"] = 1 }
                while (head <= tail) {
                    file = queue[head++]
                    if (!(file in parents)) continue
                    n = split(parents[file], parent, "\n")
                    for (i = 2; i <= n; i++)
                        if (!((s, origin, parent[i]) in seen)) { seen[s, origin, parent[i]] = 1; queue[++tail] = parent[i] }
                }
            }
        }
        FILENAME == ARGV[1] { changed[$0] = 1; next }
        FILENAME == ARGV[2] { known[$0] = 1; next }
        FILENAME == ARGV[3] {
            edges++; edge_from[edges] = $1; edge_kind[edges] = $2; edge_name[edges] = $3
            # The file beside the including one, the same for every set.
            if ($2 == "q" && $3 !~ /^\//) { path = tidy(folder($1) $3); if (path in known) beside[edges] = path }
            next
        }
        FILENAME == ARGV[4] {
            if ($0 ~ /^[^ ].*: #deps /) {
                object = $0; sub(/: #deps .*/, "", object)
                unity = build "/" object; sub(/\.o$/, "", unity)
                # A record older than its object may miss an include.
                if ($0 ~ /\(VALID\)/) recorded[unity] = 1
                next
            }
            if ($0 ~ /^    / && unity != "") {
                path = $0; sub(/^    /, "", path)
                if (path !~ /^\//) path = build "/" path
                path = within(path)
                if (path in changed) touched[unity] = 1
            }
            next
        }
        FILENAME == ARGV[5] { if (!($3 in recorded)) set_of_unity[$3] = include_set($2, $1); next }
        FILENAME == ARGV[6] {
            # A changed member chooses its batch even where the record is
            # older than the batch (a file added to it since).
            if (within($3) in changed) touched[$1] = 1
            if ($1 in set_of_unity) { member[$1, $2] = within($3); member_count[$1] = $2; member_of_set[set_of_unity[$1], within($3)] = 1 }
            next
        }
        FILENAME == ARGV[7] && FNR == 1 {
            # Once, before the checks: the batches the changes reach.
            for (s = 1; s <= sets; s++) reach(s)
            for (unity in set_of_unity) {
                s = set_of_unity[unity]
                by_change = 0; unfollowed = ""
                for (i = 1; i <= member_count[unity]; i++) {
                    if ((s, 1, member[unity, i]) in seen) by_change = 1
                    else if (unfollowed == "" && ((s, 2, member[unity, i]) in seen)) unfollowed = member[unity, i]
                }
                if (by_change || unfollowed != "") scanned[unity] = 1
                if (!by_change && unfollowed != "")
                    print "check_standalone: " unfollowed " leads to an include the scan cannot follow (named by a macro, or not in the tree yet): its batch is checked" > "/dev/stderr"
            }
        }
        ($1 in recorded) ? ($1 in touched) : ($1 in scanned) { print $2 }
        ' "$out/changed.txt" "$out/sources.txt" "$out/includes.tsv" "$out/deps.txt" "$out/unity.tsv" "$out/members.tsv" "$out/checks.tsv" >"$out/selected.txt"
    fi
fi

status=0
selected=$(wc -l <"$out/selected.txt")
checked=$(wc -l <"$out/checks.tsv")
if [ "$selected" -eq "$checked" ]; then
    ninja -C "$out" -k 0 -j "$jobs" || status=$?
elif [ "$selected" -gt 0 ]; then
    xargs -a "$out/selected.txt" -d '\n' ninja -C "$out" -k 0 -j "$jobs" || status=$?
fi

# The checks chosen, and of them those that left no stamp: the files that
# did not compile on their own.
awk -F'\t' 'FILENAME == ARGV[1] { chosen[$0] = 1; next } $2 in chosen' "$out/selected.txt" "$out/checks.tsv" >"$out/chosen.tsv"
failed=0
while IFS=$'\t' read -r unity stamp source; do
    [ ! -f "$out/$stamp" ] || continue
    failed=$((failed + 1))
    position=$(awk -F'\t' -v u="$unity" -v s="$source" '$1 == u && $3 == s { print $2 }' "$out/members.tsv")
    echo "check_standalone: ${source#"$root/"} does not compile on its own; in its batch it follows:" >&2
    awk -F'\t' -v u="$unity" -v p="$position" -v root="$root/" '$1 == u && $2 < p { name = $3; if (index(name, root) == 1) name = substr(name, length(root) + 1); print "    " name }' "$out/members.tsv" >&2
done <"$out/chosen.tsv"
if [ $failed -gt 0 ] || [ $status -ne 0 ]; then
    echo "check_standalone: $failed of $selected files checked compile only beside their batch neighbours" >&2
    exit 1
fi
if [ "$selected" -eq "$checked" ]; then
    echo "check_standalone: the $checked files after the first of each batch compile on their own"
elif [ "$selected" -eq 0 ]; then
    echo "check_standalone: the changes since $since reach none of the $checked files after the first of each batch: none was checked"
else
    echo "check_standalone: the $selected of $checked files after the first of each batch that the changes since $since touch compile on their own"
fi
