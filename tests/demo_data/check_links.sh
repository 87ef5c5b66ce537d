#!/usr/bin/env bash
# Every slot of every link table must be installed by the program in one
# of the scripted runs, but those on the allow-list:
#   check_links.sh <folder of link reports> <allow-list>
# A report (VELMORA_LINK_REPORT, one per run) lists each slot as
# "<table> <slot> installed|default"; a slot counts as installed when any
# run installed it. The allow-list's lines are "<table>.<slot>  <reason>"
# ('#' starts a comment). The check fails on a slot left at its default
# in every run and not on the list, on a line without a reason, and on a
# listed slot that a run installed or that no table has (a stale line
# would hide the next slot of that name).
set -euo pipefail
reports="$1"
allow="$2"

shopt -s nullglob
files=("$reports"/*.links)
if ((${#files[@]} == 0)); then
    echo "check_links: no link reports in $reports" >&2
    exit 1
fi

status=0
declare -A installed=()
for f in "${files[@]}"; do
    while IFS=$'\t' read -r table slot state; do
        key="$table.$slot"
        if [[ "$state" == installed ]]; then
            installed[$key]=1
        elif [[ -z "${installed[$key]:-}" ]]; then
            installed[$key]=0
        fi
    done <"$f"
done

declare -A listed=()
line_number=0
while IFS= read -r line || [[ -n "$line" ]]; do
    line_number=$((line_number + 1))
    line="${line%%#*}"
    [[ "$line" =~ ^[[:space:]]*$ ]] && continue
    if [[ ! "$line" =~ ^([^[:space:]]+)[[:space:]]+([^[:space:]].*)$ ]]; then
        echo "check_links: $allow:$line_number names a slot without a reason" >&2
        status=1
        continue
    fi
    listed[${BASH_REMATCH[1]}]=1
done <"$allow"

# A listed slot is taken as listed; "<table>.*" lists every slot of the
# table.
is_listed() {
    [[ -n "${listed[$1]:-}" || -n "${listed[${1%%.*}.*]:-}" ]]
}

left=0
for key in $(printf '%s\n' "${!installed[@]}" | sort); do
    if [[ "${installed[$key]}" == 0 ]] && ! is_listed "$key"; then
        echo "check_links: $key is never installed by the program" >&2
        left=$((left + 1))
        status=1
    fi
done
for key in $(printf '%s\n' "${!listed[@]}" | sort); do
    if [[ "$key" == *'.*' ]]; then
        table="${key%.\*}"
        found=0
        for slot in "${!installed[@]}"; do
            [[ "${slot%%.*}" == "$table" ]] || continue
            found=1
            if [[ "${installed[$slot]}" == 1 ]]; then
                echo "check_links: the allow-list names every slot of $table, but the program installs $slot" >&2
                status=1
            fi
        done
        if [[ $found == 0 ]]; then
            echo "check_links: the allow-list names $key, which no table has" >&2
            status=1
        fi
    elif [[ -z "${installed[$key]+set}" ]]; then
        echo "check_links: the allow-list names $key, which no table has" >&2
        status=1
    elif [[ "${installed[$key]}" == 1 ]]; then
        echo "check_links: the allow-list names $key, which the program installs: drop the line" >&2
        status=1
    fi
done
echo "check_links: ${#installed[@]} slots in ${#files[@]} runs, ${#listed[@]} on the allow-list, $left left at default"
exit $status
