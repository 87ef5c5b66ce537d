#!/usr/bin/env bash
# Plays every windowed run under Xvfb, several at a time: the scripted runs
# marked "# xvfb" (xvfb_screens.sh) and the journeys played through the
# window system (x_journey.sh). Each keeps its captures in <out>/xvfb or
# <out>/journeys and its output in <out>/windowed-logs/<name>.log. Fails
# when any of them fails, after all have run.
#
# Usage: tools/demo_data/windowed_runs.sh <program> <demo set> <runs folder> <journeys folder> <out>
#   VELMORA_WINDOW_JOBS   runs played at the same time (default: the
#                         processors present). A windowed run spends much
#                         of its time holding a frame for its capture, so
#                         the runs are played side by side rather than one
#                         after another; the time grows with the number of
#                         runs divided by the jobs.
#   VELMORA_XVFB_SERVER_NUM  the first X server number tried (default 99);
#                         each job searches from a number of its own above
#                         it, so that two servers starting at once do not
#                         take the same one.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
program=${1:?program}
set_dir=${2:?demo set}
runs_dir=${3:?runs folder}
journeys_dir=${4:?journeys folder}
out=${5:?output folder}
jobs="${VELMORA_WINDOW_JOBS:-$(nproc)}"
if ! [[ "$jobs" =~ ^[0-9]+$ ]] || [ "$jobs" -lt 1 ]; then
    echo "windowed_runs: VELMORA_WINDOW_JOBS must be a count, not '$jobs'" >&2
    exit 2
fi
first_server="${VELMORA_XVFB_SERVER_NUM:-99}"
logs="$out/windowed-logs"
mkdir -p "$logs"

# What to play, kind and file side by side, the longest script first (a
# long run started last would be played alone at the end).
kinds=()
files=()
shopt -s nullglob
listed=$(
    for run in "$runs_dir"/*.run; do
        if grep -q '^# xvfb' "$run"; then printf '%s\trun\t%s\n' "$(wc -c <"$run")" "$run"; fi
    done
    for journey in "$journeys_dir"/*.journey; do
        printf '%s\tjourney\t%s\n' "$(wc -c <"$journey")" "$journey"
    done
)
while IFS=$'\t' read -r _ kind file; do
    [ -n "$file" ] || continue
    kinds+=("$kind")
    files+=("$file")
done < <(printf '%s\n' "$listed" | sort -t$'\t' -k1,1nr)
if [ ${#files[@]} -eq 0 ]; then
    echo "windowed_runs: nothing to play"
    exit 0
fi

# Plays one item in job slot $1; the slot's X server numbers start 20 apart.
play() {
    local slot="$1" kind="$2" file="$3" name log start status=0
    name="$(basename "$file")"
    name="${name%.*}"
    log="$logs/$kind-$name.log"
    start=$(date +%s)
    export VELMORA_XVFB_SERVER_NUM=$((first_server + 20 * slot))
    if [ "$kind" = run ]; then
        "$here/xvfb_screens.sh" "$program" "$set_dir" "$file" "$out/xvfb" >"$log" 2>&1 || status=$?
    else
        "$here/x_journey.sh" "$program" "$set_dir" "$file" "$out/journeys" >"$log" 2>&1 || status=$?
    fi
    if [ $status -eq 0 ]; then
        echo "windowed_runs: $kind $name passed ($(($(date +%s) - start)) s)"
    else
        echo "windowed_runs: $kind $name FAILED ($(($(date +%s) - start)) s); its output:" >&2
        tail -n 40 "$log" >&2
    fi
    return $status
}

declare -A slot_of=()   # pid -> slot
declare -A busy=()      # slot -> pid
failed=0
# Waits for one played item to end and frees its slot.
reap() {
    local done_pid=""
    wait -n -p done_pid || failed=$((failed + 1))
    [ -n "$done_pid" ] || return 0
    unset "busy[${slot_of[$done_pid]}]"
    unset "slot_of[$done_pid]"
}
for i in "${!files[@]}"; do
    while [ ${#busy[@]} -ge "$jobs" ]; do reap; done
    slot=0
    while [ -n "${busy[$slot]:-}" ]; do slot=$((slot + 1)); done
    play "$slot" "${kinds[$i]}" "${files[$i]}" &
    busy[$slot]=$!
    slot_of[$!]=$slot
done
while [ ${#busy[@]} -gt 0 ]; do reap; done
echo "windowed_runs: ${#files[@]} played, $jobs at a time, $failed failed"
[ $failed -eq 0 ]
