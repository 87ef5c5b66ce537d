#!/usr/bin/env bash
# Lists the functions of src/ that the program never reaches, and fails on
# any that the allow-list does not name with its reason.
#   tools/check_reachable.sh [--build-only] [build folder]   (default: build-reach)
# --build-only builds the program in its folder and stops there (CI builds
# it beside the windowed runs and checks it afterwards).
# The program is built on its own (-O0, no sanitizers) with every function
# in a section of its own and every object of its libraries linked in
# whole; the linker then drops each section nothing reachable from main
# (or from the statics made before it) refers to, and names it. A function
# only tests call is such a section; a dropped copy of an inline function
# that the program keeps elsewhere is not. Functions the compiler never emits
# out of line (inline ones no file of the program uses) are not seen.
#
# The allow-list (tools/unreached_allow/*.txt, a file for each part of the
# sources): lines "<demangled name> # <reason>"; a name ending in
# '*' covers every name it begins. Lines starting with '#' are comments.
# The check also fails on a line without a reason and on a line that names
# nothing the linker dropped (the function is reached now, or gone).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_only=0
if [ "${1:-}" = --build-only ]; then build_only=1; shift; fi
build="${1:-$here/build-reach}"
allow_folder="$here/tools/unreached_allow"

launcher=()
if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
# The libraries are compiled eight sources to a file (CMake's unity build):
# the headers they share are parsed once for each eight, which is most of
# the time of an unoptimised build. Each function still lands in a section
# of its own, so the linker names the same unreached ones.
cmake -S "$here" -B "$build" "${launcher[@]}" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g0 -ffunction-sections -fdata-sections" \
    -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=8 \
    -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF -DVELMORA_SANITIZE=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target velmora >"$build/reach-build.log" 2>&1 || {
    tail -40 "$build/reach-build.log" >&2
    echo "check_reachable: the program does not build" >&2
    exit 1
}
[ $build_only -eq 0 ] || exit 0

# The program's own link line, every archive once and each linked whole
# (an archive that the group names twice would define its members twice);
# the linker names each section it drops.
link_line="$(cat "$build/CMakeFiles/velmora.dir/link.txt")"
declare -A seen_archive=()
words=()
for word in $link_line; do
    if [[ "$word" == *.a ]]; then
        [[ -z "${seen_archive[$word]:-}" ]] || continue
        seen_archive[$word]=1
    fi
    case "$word" in
    -Wl,--start-group) words+=(-Wl,--whole-archive "$word") ;;
    -Wl,--end-group) words+=("$word" -Wl,--no-whole-archive) ;;
    velmora) words+=(velmora-reach) ;;
    *) words+=("$word") ;;
    esac
done
(cd "$build" && "${words[@]}" -Wl,--gc-sections,--print-gc-sections) >"$build/reach-link.log" 2>&1 || {
    grep -v 'removing unused section' "$build/reach-link.log" | tail -40 >&2
    echo "check_reachable: the program does not link with its archives whole" >&2
    exit 1
}

# "removing unused section '.text.<symbol>[<group>]' in file '<archive>(<object>)'"
grep -oE "removing unused section '\.text\.[^']+' in file '[^']+'" "$build/reach-link.log" |
    sed -E "s/^removing unused section '\.text\.([^'[]+)(\[[^']*\])?' in file '([^']+)'$/\1/" |
    c++filt | awk -f "$here/tools/reach_names.awk" | sort -u >"$build/dropped.txt"
# An inline or template function is compiled into every object that uses
# it, and the linker keeps one copy: the others are dropped and named like
# unreached code. A name still defined in the program is reached.
nm --defined-only "$build/velmora-reach" | awk '{ print $3 }' | c++filt |
    awk -f "$here/tools/reach_names.awk" | sort -u >"$build/kept.txt"
comm -23 "$build/dropped.txt" "$build/kept.txt" >"$build/unreached.txt"

status=0
names=()
line_number=0
while IFS= read -r line || [[ -n "$line" ]]; do
    line_number=$((line_number + 1))
    [[ "$line" =~ ^[[:space:]]*(#|$) ]] && continue
    if [[ ! "$line" =~ ^(.*[^[:space:]])[[:space:]]+#[[:space:]]*([^[:space:]].*)$ ]]; then
        echo "check_reachable: an allow-list line has no reason: $line" >&2
        status=1
        continue
    fi
    names+=("${BASH_REMATCH[1]}")
done < <(cat "$allow_folder"/*.txt)

declare -A covered=()
declare -A used=()
while IFS= read -r function; do
    for name in "${names[@]}"; do
        if [[ "$name" == *'*' ]]; then
            [[ "$function" == "${name%\*}"* ]] || continue
        else
            [[ "$function" == "$name" ]] || continue
        fi
        covered[$function]=1
        used[$name]=1
        break
    done
done <"$build/unreached.txt"

unlisted=0
while IFS= read -r function; do
    if [[ -z "${covered[$function]:-}" ]]; then
        echo "check_reachable: never reached by the program: $function" >&2
        unlisted=$((unlisted + 1))
        status=1
    fi
done <"$build/unreached.txt"
for name in "${names[@]}"; do
    if [[ -z "${used[$name]:-}" ]]; then
        echo "check_reachable: the allow-list names \"$name\", which the program reaches or no longer has" >&2
        status=1
    fi
done
echo "check_reachable: $(wc -l <"$build/unreached.txt") functions of src/ never reached, ${#names[@]} allow-list lines, $unlisted not on it"
exit $status
