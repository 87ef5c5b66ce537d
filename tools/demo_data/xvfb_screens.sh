#!/usr/bin/env bash
# A scripted run (tests/demo_data/runs/*.run) of the program under Xvfb,
# on a copy of the demo data set with a fresh home: at each of the run's
# "shot" lines the program holds the frame on screen and the screen is
# captured (xwd) and kept as <out>/<run>-<shot>.png. The run passes when
# the program exits 0, its script gave up no wait, every capture is not
# blank (16 colours or more, or as many as the run's "expect colours N"
# line names) and differs from the others, and the program mapped one
# window, once (x_windows.sh).
#
# The run is played as its headless form is (tests/demo_data/scripted_run.sh):
# with its "switches" line in place of "window nointro" (full screen, say)
# and its "setting OFFSET VALUE" lines in the player's settings. The X
# screen is the size its marker line names ("# xvfb 1024x768"), else
# 640 x 480: a run in full screen at the game's 1024 x 768 asks for a
# screen of that size.
#
# Usage: tools/demo_data/xvfb_screens.sh <program> <demo set> <run file> <out folder>
# The X server number is the first free one from VELMORA_XVFB_SERVER_NUM
# (default 99): runs played side by side start from numbers apart.
# Needs Xvfb, xvfb-run and xauth (xvfb, xauth), xwd (x11-apps), xev and
# xwininfo (x11-utils) and netpbm.
set -euo pipefail
program=$(cd "$(dirname "${1:?program}")" && pwd)/$(basename "$1")
set_dir=${2:?demo set}
run_file=${3:?run file}
out=${4:?output folder}
name=$(basename "$run_file" .run)
for tool in xvfb-run xauth xwd xev xwininfo xwdtopnm pnmtopng ppmhist; do
    command -v "$tool" >/dev/null || { echo "xvfb_screens: missing $tool" >&2; exit 2; }
done
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/run_copy.sh"
prepare_run_copy "$set_dir" "$run_file" "$work"
switches=("${run_switches[@]}")
screen=$(sed -n 's/^# xvfb[[:space:]]*//p' "$run_file" | head -1)
screen=${screen:-640x480}
[[ $screen =~ ^[0-9]+x[0-9]+$ ]] || { echo "xvfb_screens $name: the screen '$screen' is not WIDTHxHEIGHT" >&2; exit 2; }
# In a window the libraries SDL's X11 video loads (the desktop bus client
# among them, unloaded before the leak check can name them) keep buffers at
# exit: the leak check is left to the headless runs of the same scripts.
: >"$work/run.log"

# Inside the X server: the program in the background; each picture it
# writes is followed by a hold, in which the screen is captured; the
# capture's mark ends the hold (a loaded machine may take seconds for it).
cat >"$work/inside" <<INSIDE
#!/usr/bin/env bash
set -u
source "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/x_windows.sh"
watch_windows "$work/xev.log"
cd "$work/data"
HOME="$work/home" XDG_DATA_HOME="$work/home" XDG_CONFIG_HOME="$work/home" XDG_RUNTIME_DIR="$work/home" \\
ASAN_OPTIONS="\${ASAN_OPTIONS:+\$ASAN_OPTIONS:}detect_leaks=0" VELMORA_HEADLESS=0 SDL_AUDIODRIVER=dummy VELMORA_FRAME_MS=33 VELMORA_SEED=1 VELMORA_SHOT_HOLD_MS=30000 VELMORA_SHOT_TAKEN="$work/shot.taken" \\
VELMORA_RUN_LOG="$work/run.log" VELMORA_INPUT_SCRIPT="$work/input" timeout 600 "$program" ${switches[*]} &
pid=\$!
taken=0
while kill -0 \$pid 2>/dev/null; do
    count=\$(grep -c '^shot' "$work/run.log" || true)
    if [ "\$count" -gt "\$taken" ]; then
        taken=\$((taken + 1))
        file=\$(grep '^shot' "$work/run.log" | sed -n "\${taken}p" | cut -f3)
        sleep 0.5
        xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$out/$name-\$(basename "\$file" .ppm).png"
        touch "$work/shot.taken"
    fi
    sleep 0.1
done
wait \$pid
status=\$?
kill \$watch_pid 2>/dev/null
one_window_fault "$work/xev.log" >"$work/windows.fault"
exit \$status
INSIDE
chmod +x "$work/inside"
status=0
xvfb-run -a -n "${VELMORA_XVFB_SERVER_NUM:-99}" -s "-screen 0 ${screen}x24" "$work/inside" || status=$?
if [[ $status -ne 0 ]]; then
    echo "xvfb_screens $name: the program ended with status $status" >&2
    tail -20 "$work/run.log" >&2
    exit 1
fi
if [[ -s "$work/windows.fault" ]]; then
    echo "xvfb_screens $name: $(cat "$work/windows.fault")" >&2
    exit 1
fi
if grep -qE '^script' "$work/run.log"; then
    echo "xvfb_screens $name: the script gave up: $(grep -E '^script' "$work/run.log" | cut -f2- | tr '\t\n' ' ;')" >&2
    exit 1
fi

fewest=$(sed -n 's/^expect colours \([0-9][0-9]*\)$/\1/p' "$run_file" | tail -1)
fewest=${fewest:-16}
declare -A sums=()
shots=0
while IFS=$'\t' read -r _ frame file _; do
    png="$out/$name-$(basename "$file" .ppm).png"
    [[ -s "$png" ]] || { echo "xvfb_screens $name: no capture of frame $frame" >&2; exit 1; }
    colours=$(pngtopnm "$png" | ppmhist -noheader | wc -l)
    [[ $colours -ge $fewest ]] || { echo "xvfb_screens $name: capture of frame $frame has $colours colours" >&2; exit 1; }
    sum=$(pngtopnm "$png" | md5sum | cut -d' ' -f1)
    [[ -z "${sums[$sum]:-}" ]] || { echo "xvfb_screens $name: capture of frame $frame is that of frame ${sums[$sum]}" >&2; exit 1; }
    sums[$sum]=$frame
    shots=$((shots + 1))
    echo "xvfb_screens $name: $png ($colours colours)"
done < <(grep -E '^shot' "$work/run.log" || true)
[[ $shots -gt 0 ]] || { echo "xvfb_screens $name: the run took no picture" >&2; exit 1; }
