#!/usr/bin/env bash
# A journey waits for the program's states, never for a fixed time in
# their place: on a loaded machine the program draws fewer frames in the
# same time, and a step taken after a fixed pause finds the state not yet
# there. A `pause` or `sleep` is kept only where real time is what the step
# is about (a key held to fly, a film left to play, the poll's interval of
# a loop that waits for a state), and says so in a comment on the same line.
# This check names every `pause` or `sleep` in the journeys' files (the
# .journey files and what they source or start: .steps, .host, .joiner,
# .fast, ...) without such a comment, and fails when there is one.
#
# A journey not yet brought to waiting for its states is named, with the
# number of such pauses it still has, in journey_pauses_left.txt beside
# this script ("NAME COUNT" a line): it may have that many and no more, and
# a journey that has fewer must have its count lowered (or its line taken
# out), so that the list only ever shrinks.
#
# Usage: tools/demo_data/check_journey_pauses.sh [journeys folder [list]]
#   (default: tests/demo_data/journeys beside this tools folder, and
#   journey_pauses_left.txt beside this script)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
dir=${1:-"$here/../../tests/demo_data/journeys"}
list=${2:-"$here/journey_pauses_left.txt"}
[[ -d "$dir" ]] || { echo "check_journey_pauses: no folder $dir" >&2; exit 2; }
declare -A allowed=()
if [[ -f "$list" ]]; then
    while read -r file count; do
        [[ -z "$file" || "$file" == \#* ]] && continue
        [[ -e "$dir/$file" ]] || { echo "check_journey_pauses: $list names $file, which is not in $dir" >&2; exit 1; }
        allowed[$file]=$count
    done <"$list"
fi
# The line numbers of FILE's calls of pause or sleep (a command word: at
# the line's start, or after ; && || | { ( or "then", "do", "else"),
# outside a comment, on a line with no comment after them.
bare_pauses() {
    awk '
        { line = $0; sub(/^[ \t]+/, "", line) }
        line ~ /^#/ { next }
        {
            code = line; comment = ""
            # The comment: a # after a blank (not inside quotes, as the
            # journeys write them).
            if (match(code, /[ \t]#[ \t]/)) { comment = substr(code, RSTART + 1); code = substr(code, 1, RSTART - 1) }
            if (code ~ /(^|[;&|{(][ \t]*|(then|do|else)[ \t]+)(pause|sleep)[ \t]+[0-9"$]/ && comment !~ /[A-Za-z]/) print NR
        }' "$1"
}
found=0
shopt -s nullglob
for file in "$dir"/*; do
    [[ -f "$file" ]] || continue
    base=$(basename "$file")
    if [[ -n "${allowed[$base]:-}" ]]; then
        left=$(bare_pauses "$file" | wc -l)
        if ((left > allowed[$base])); then
            echo "check_journey_pauses: $base has $left fixed pauses without a reason, more than the $((allowed[$base])) $(basename "$list") allows it"
            found=$((found + 1))
        elif ((left < allowed[$base])); then
            echo "check_journey_pauses: $base has $left fixed pauses without a reason, fewer than the $((allowed[$base])) $(basename "$list") names: lower its count"
            found=$((found + 1))
        fi
        continue
    fi
    while IFS= read -r hit; do
        echo "check_journey_pauses: $base:$hit: a fixed pause with no word why (wait for the state instead, or say why real time is the point)"
        found=$((found + 1))
    done < <(bare_pauses "$file")
done
if ((found > 0)); then
    echo "check_journey_pauses: $found faults" >&2
    exit 1
fi
echo "check_journey_pauses: every pause and sleep of the journeys says why real time is the point (but for those $(basename "$list") counts)"
