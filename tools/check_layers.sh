#!/usr/bin/env bash
# Checks that no folder under src/ includes a header of a higher layer
# (tools/layers.txt), outside the table's named exception. Every folder
# holding code must have a layer. Prints each fault as file:line and fails.
#
# Usage: tools/check_layers.sh [source-folder [layer-table]]
# Without arguments it also checks that docs/ARCHITECTURE.md quotes every
# line of the table as it stands.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
src="${1:-$here/../src}"
shown="${1:-src}"   # how faults name the source folder
table="${2:-$here/layers.txt}"
[ -d "$src" ] || { echo "check_layers: no folder $src" >&2; exit 2; }
[ -f "$table" ] || { echo "check_layers: no layer table $table" >&2; exit 2; }
table="$(cd "$(dirname "$table")" && pwd)/$(basename "$table")"

if [ $# -eq 0 ]; then
    doc="$here/../docs/ARCHITECTURE.md"
    stale=0
    while IFS= read -r line; do
        case "$line" in ''|'#'*) continue ;; esac
        if ! grep -Fxq -- "$line" "$doc" 2>/dev/null; then
            echo "docs/ARCHITECTURE.md does not quote this line of tools/layers.txt: $line"
            stale=1
        fi
    done < "$table"
    [ "$stale" -eq 0 ] || exit 1
fi
cd "$src"

mapfile -t files < <(find . -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.hpp' -o -name '*.inc' \) | sed 's#^\./##' | LC_ALL=C sort)
[ "${#files[@]}" -gt 0 ] || { echo "check_layers: no sources under $src" >&2; exit 2; }

awk -v table="$table" -v shown="${shown%/}" '
function layer_of(path,    p, i) {
    # The nearest listed folder: path itself, then its parents.
    p = path
    while (p != "") {
        if (p in layer) return layer[p]
        i = match(p, /\/[^\/]*$/)
        if (i == 0) break
        p = substr(p, 1, i - 1)
    }
    return ""
}
function excepted(from, target,    k) {
    for (k = 1; k <= nexcept; k++)
        if (from == except_layer[k] && (target == except_path[k] || index(target, except_path[k] "/") == 1))
            return 1
    return 0
}
BEGIN {
    layers = 0
    while ((status = (getline line < table)) > 0) {
        sub(/#.*/, "", line)
        n = split(line, f, /[ \t]+/)
        if (n == 0 || (n == 1 && f[1] == "")) continue
        if (f[1] == "") { for (k = 1; k < n; k++) f[k] = f[k + 1]; n-- }
        if (f[1] == "except") {
            if (n < 3) { printf "%s: bad exception: %s\n", table, line > "/dev/stderr"; bad = 2; continue }
            nexcept++; except_layer[nexcept] = f[2]; except_path[nexcept] = f[3]
        } else if (f[1] ~ /^[0-9]+$/ && n >= 2) {
            layer[f[2]] = f[1]; layers++
        } else {
            printf "%s: bad line: %s\n", table, line > "/dev/stderr"; bad = 2
        }
    }
    if (status < 0 || layers == 0) { printf "%s: cannot read any layer\n", table > "/dev/stderr"; bad = 2 }
    if (bad) exit 2
    faults = 0
}
FNR == 1 {
    dir = FILENAME
    if (!sub(/\/[^\/]*$/, "", dir)) dir = ""
    own = layer_of(dir)
    if (own == "") {
        if (!(dir in unassigned)) { printf "%s/%s: folder %s has no layer in %s\n", shown, FILENAME, (dir == "" ? "." : dir), table; unassigned[dir] = 1; faults++ }
    }
}
/^[ \t]*#[ \t]*include[ \t]*"/ {
    target = $0
    sub(/^[ \t]*#[ \t]*include[ \t]*"/, "", target)
    sub(/".*/, "", target)
    if (index(target, "/") == 0 || own == "") next
    tdir = target; sub(/\/[^\/]*$/, "", tdir)
    theirs = layer_of(tdir)
    if (theirs == "") next            # not a folder of src/ (a system or test header)
    if (theirs + 0 <= own + 0) next
    if (excepted(own, target)) next
    printf "%s/%s:%d: %s (layer %s) includes %s (layer %s)\n", shown, FILENAME, FNR, dir, own, target, theirs
    faults++
}
END {
    if (bad) exit 2
    if (faults) { printf "check_layers: %d upward include(s) or unassigned folder(s); see %s\n", faults, table > "/dev/stderr"; exit 1 }
}
' "${files[@]}"
