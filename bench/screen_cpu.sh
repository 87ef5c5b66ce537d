#!/usr/bin/env bash
# The program's CPU on four screens, each held for a measured stretch of
# real time: the main menu, the set-up, a skirmish standing still (just
# after it starts) and the same skirmish in a battle (the two computer
# fortresses fighting, from about 45 s of game time on). Played twice under
# Xvfb: in a 640 x 480 window and in full screen at 1024 x 768 (the game's
# resolution option set to 1024 x 768 in the player's settings; the front
# end stays 640 x 480, scaled to the screen).
#
# The program runs on real time (no VELMORA_FRAME_MS). An input script
# drives it to each screen, writes a file when it gets there and waits
# (going on drawing frames) for the file this script writes when the
# measurement is over. CPU is the program's user and system time over the
# stretch (all its threads), in % of one core. With VELMORA_PACE_LOG set by
# this script, the battle's figures add how many frames were shown and how
# many came more than one refresh late.
#
# Usage: bench/screen_cpu.sh <program> <demo set> [seconds, default 10] [pictures folder]
# With a pictures folder the screen is captured (xwd) at the end of each
# stretch, as <label>-<screen>.png (needs x11-apps and netpbm).
# Extra environment (e.g. VELMORA_NO_VSYNC=1) is passed to the program.
# Needs Xvfb, xvfb-run and xauth (tools/packages.sh VELMORA_XVFB_PACKAGES).
set -euo pipefail
program=$(cd "$(dirname "${1:?program}")" && pwd)/$(basename "$1")
set_dir=${2:?demo set}
seconds=${3:-10}
pictures=${4:-}
[[ -z $pictures ]] || { mkdir -p "$pictures" && pictures=$(cd "$pictures" && pwd); }
battle_at=45   # seconds of play before the battle is measured
command -v xvfb-run >/dev/null || { echo "screen_cpu: missing xvfb-run" >&2; exit 2; }
ticks=$(getconf CLK_TCK)
# A run that fails leaves no program behind (the timeout passes the signal on).
timeout_pid=""
trap '[[ -n $timeout_pid ]] && kill "$timeout_pid" 2>/dev/null; true' EXIT

work=$(mktemp -d "${TMPDIR:-/tmp}/velmora-screen-cpu.XXXXXX")

# One display: $1 label, $2 screen size, $3.. program arguments.
measure() {
    local label=$1 screen=$2
    shift 2
    local run="$work/$label"
    rm -rf "$run"
    mkdir -p "$run/home" "$run/sync"
    cp -R "$set_dir" "$run/data"
    if [[ $label == fullscreen ]]; then
        # Current.str: the defaults with option 5 (resolution) = 4, 1024 x 768
        # (the options start at byte 296 of the record, 4 bytes each).
        cp "$run/data/Default.str" "$run/data/Current.str"
        printf '\x04\x00\x00\x00' | dd of="$run/data/Current.str" bs=1 seek=316 conv=notrunc status=none
    fi
    local s="$run/sync"
    cat >"$run/input" <<SCRIPT
200 click 320 248
250 signal $s/menu
251 await $s/menu.done 100000000
260 click 160 425
330 click 320 219
400 signal $s/setup
401 await $s/setup.done 100000000
410 click 520 468
500 signal $s/still
501 await $s/still.done 100000000
502 await $s/battle.done 100000000
510 quit
SCRIPT
    cat >"$run/inside" <<INSIDE
#!/usr/bin/env bash
set -u
cd "$run/data"
echo "\$DISPLAY \$XAUTHORITY" >"$run/display"
HOME="$run/home" XDG_DATA_HOME="$run/home" XDG_CONFIG_HOME="$run/home" XDG_RUNTIME_DIR="$run/home" \\
VELMORA_HEADLESS=0 SDL_AUDIODRIVER=dummy VELMORA_SEED=1 VELMORA_PACE_LOG="$run/pace.log" \\
VELMORA_RUN_LOG="$run/run.log" VELMORA_INPUT_SCRIPT="$run/input" timeout 600 "$program" nointro $* &
echo \$! >"$run/pid"
wait \$!
INSIDE
    chmod +x "$run/inside"
    xvfb-run -a -s "-screen 0 ${screen}x24" "$run/inside" >"$run/out.txt" 2>&1 &
    local xvfb=$!
    local pid="" start=""
    for step in menu setup still battle; do
        if [[ $step == battle ]]; then
            sleep $((battle_at - seconds))
        else
            local waited=0
            until [[ -e $s/$step ]]; do
                sleep 0.2
                waited=$((waited + 1))
                [[ $waited -lt 1500 ]] || { echo "screen_cpu $label: never reached $step" >&2; tail "$run/run.log" >&2; exit 1; }
            done
            sleep 1  # let the screen settle
        fi
        # The program is the child of the timeout that the inside script started.
        timeout_pid=$(cat "$run/pid")
        pid=$(pgrep -P "$timeout_pid")
        local before after lines_before lines_after
        before=$(awk '{print $14 + $15}' "/proc/$pid/stat")
        lines_before=0
        [[ -f $run/pace.log ]] && lines_before=$(wc -l <"$run/pace.log")
        sleep "$seconds"
        after=$(awk '{print $14 + $15}' "/proc/$pid/stat")
        lines_after=0
        [[ -f $run/pace.log ]] && lines_after=$(wc -l <"$run/pace.log")
        local cpu
        cpu=$(awk -v a="$after" -v b="$before" -v t="$ticks" -v s="$seconds" 'BEGIN { printf "%.1f", 100 * (a - b) / t / s }')
        local extra=""
        if [[ -s $run/pace.log ]]; then
            extra=$(sed -n "$((lines_before + 1)),${lines_after}p" "$run/pace.log" |
                awk '/^#/ { next } { n++; if ($3 > $2) late++ } END { printf "frames shown %d (%.1f a second), more than one refresh late %d", n, n / '"$seconds"', late + 0 }')
        fi
        if [[ -n $pictures ]]; then
            read -r display xauthority <"$run/display"
            DISPLAY=$display XAUTHORITY=$xauthority xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$pictures/$label-$step.png"
        fi
        printf '%-10s %-7s CPU %5s %% of one core  %s\n' "$label" "$step" "$cpu" "$extra"
        touch "$s/$step.done"
    done
    wait "$xvfb" || { echo "screen_cpu $label: the program ended with an error" >&2; tail -20 "$run/out.txt" >&2; }
    rm -rf "$run"
}

measure window 640x480 window
measure fullscreen 1024x768 nofastmouse
rm -rf "$work"
