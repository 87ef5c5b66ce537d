#!/usr/bin/env bash
# The program's CPU on four screens, each held for a measured stretch of
# real time: the main menu, the set-up, a skirmish standing still (just
# after it starts) and the same skirmish in a battle. The battle is the
# demo skirmish's own: the three computer fortresses work the hills of
# their own part of the valley for the game's opening three and a half
# minutes, then hunt, meet and fight one another, and one left comes for
# the player's fortress (in a run on a loaded machine, about eight minutes
# into the game); its guns shell the player's units in view (shells in the
# sky, units shot down one by one). The battle is measured from a few
# seconds after the first sound of the fight reached the player's
# fortress (the run log's first "sound at" line), waited for up to
# $battle_limit seconds after the still stretch. Played twice under
# Xvfb: in a 640 x 480 window and in full screen at 1024 x 768 (the game's
# resolution option set to 1024 x 768 in the player's settings; the front
# end stays 640 x 480, scaled to the screen).
#
# The program runs on real time (no VELMORA_FRAME_MS). An input script
# drives it to each screen, writes a file when it gets there and waits
# (going on drawing frames) for the file this script writes after a pause
# of real time (the screen coming up) or the measurement. CPU is the program's user and system time over the
# stretch (all its threads), in % of one core. With VELMORA_PACE_LOG set by
# this script, each figure adds how many frames were held to a refresh,
# how many of them were drawn (a picture the screen already showed is not
# drawn again), how many came more than one refresh late and the latest
# one's lateness against one refresh.
#
# Usage: bench/screen_cpu.sh <program> <demo set> [seconds, default 10] [pictures folder]
# With a pictures folder the screen is captured (xwd) at the end of each
# stretch, as <label>-<screen>.png (needs x11-apps and netpbm); a battle
# whose picture is the still one's is reported.
# Extra environment (e.g. VELMORA_NO_PACING=1) is passed to the program.
# SCREEN_CPU_PERF=folder records each stretch with perf (linux-perf) as
# <label>-<screen>.perf there, for perf report.
# Needs Xvfb, xvfb-run and xauth (tools/packages.sh VELMORA_XVFB_PACKAGES).
set -euo pipefail
program=$(cd "$(dirname "${1:?program}")" && pwd)/$(basename "$1")
set_dir=${2:?demo set}
seconds=${3:-10}
pictures=${4:-}
[[ -z $pictures ]] || { mkdir -p "$pictures" && pictures=$(cd "$pictures" && pwd); }
battle_heard=4   # seconds from the fight's first sound to the measurement
# Seconds of real time the battle may take to reach the player's fortress
# once the still stretch is over, and the most a whole display's run may
# take.
battle_limit=900
run_limit=1500
command -v xvfb-run >/dev/null || { echo "screen_cpu: missing xvfb-run" >&2; exit 2; }
ticks=$(getconf CLK_TCK)
# A run that fails leaves no program behind (the timeout passes the signal on).
timeout_pid=""
trap '[[ -z $timeout_pid ]] || kill "$timeout_pid" 2>/dev/null || true' EXIT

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
    # Each step: the program says it got there (NAME.at) and goes on
    # drawing frames until this script lets it go (NAME.go), after a pause
    # of real time or a measurement.
    cat >"$run/input" <<SCRIPT
1 signal $s/boot.at
2 await $s/boot.go 100000000
3 click 320 248
4 signal $s/menu.at
5 await $s/menu.go 100000000
6 click 160 425
7 signal $s/start.at
8 await $s/start.go 100000000
9 click 320 219
10 signal $s/setup.at
11 await $s/setup.go 100000000
12 click 520 468
13 signal $s/still.at
14 await $s/still.go 100000000
15 signal $s/battle.at
16 await $s/battle.go 100000000
17 quit
SCRIPT
    cat >"$run/inside" <<INSIDE
#!/usr/bin/env bash
set -u
cd "$run/data"
echo "\$DISPLAY \$XAUTHORITY" >"$run/display"
HOME="$run/home" XDG_DATA_HOME="$run/home" XDG_CONFIG_HOME="$run/home" XDG_RUNTIME_DIR="$run/home" \\
VELMORA_HEADLESS=0 SDL_AUDIODRIVER=dummy VELMORA_SEED=1 VELMORA_PACE_LOG="$run/pace.log" \\
VELMORA_RUN_LOG="$run/run.log" VELMORA_INPUT_SCRIPT="$run/input" timeout $run_limit "$program" nointro $* &
echo \$! >"$run/pid"
wait \$!
INSIDE
    chmod +x "$run/inside"
    xvfb-run -a -s "-screen 0 ${screen}x24" "$run/inside" >"$run/out.txt" 2>&1 &
    local xvfb=$!
    local pid=""
    # gate NAME PAUSE [measure [LOGGED]]: once the program is at NAME (and,
    # with LOGGED, has logged a line starting with it), wait PAUSE seconds,
    # measure when asked, and let it go on.
    # A screen not reached within LIMIT seconds (default 300) of real time
    # fails the step (the run log's end says where the program stood).
    gate() {
        local step=$1 pause=$2 logged=${4:-} limit=${5:-300} start=$SECONDS
        until [[ -e $s/$step.at ]] && { [[ -z $logged ]] || grep -q "^$logged" "$run/run.log" 2>/dev/null; }; do
            sleep 0.2
            if ((SECONDS - start >= limit)); then
                echo "screen_cpu $label: never reached $step within $limit s" >&2
                tail "$run/run.log" >&2
                return 1
            fi
        done
        sleep "$pause"
        [[ -z ${3:-} ]] || measure_step "$step"
        touch "$s/$step.go"
    }
    measure_step() {
        local step=$1
        timeout_pid=$(cat "$run/pid")
        pid=$(pgrep -P "$timeout_pid")
        local before after lines_before=0 lines_after=0 cpu extra=""
        before=$(awk '{print $14 + $15}' "/proc/$pid/stat")
        [[ -f $run/pace.log ]] && lines_before=$(wc -l <"$run/pace.log")
        if [[ -n ${SCREEN_CPU_PERF:-} ]]; then
            mkdir -p "$SCREEN_CPU_PERF"
            perf record -q -F 499 -g -p "$pid" -o "$SCREEN_CPU_PERF/$label-$step.perf" -- sleep "$seconds" >/dev/null 2>&1
        else
            sleep "$seconds"
        fi
        after=$(awk '{print $14 + $15}' "/proc/$pid/stat")
        [[ -f $run/pace.log ]] && lines_after=$(wc -l <"$run/pace.log")
        cpu=$(awk -v a="$after" -v b="$before" -v t="$ticks" -v s="$seconds" 'BEGIN { printf "%.1f", 100 * (a - b) / t / s }')
        if [[ -s $run/pace.log ]]; then
            extra=$(sed -n "$((lines_before + 1)),${lines_after}p" "$run/pace.log" |
                awk '/^#/ { next } { n++; drawn += $4; if ($3 > $2) late++; if ($3 > worst) worst = $3; period = $2 }
                    END { printf "frames %d (%.1f a second), drawn %d, more than one refresh late %d, latest %.2f ms (refresh %.2f ms)",
                          n, n / '"$seconds"', drawn, late + 0, worst / 1000, period / 1000 }')
        fi
        if [[ -n $pictures ]]; then
            read -r display xauthority <"$run/display"
            DISPLAY=$display XAUTHORITY=$xauthority xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$pictures/$label-$step.png"
        fi
        printf '%-10s %-7s CPU %5s %% of one core  %s\n' "$label" "$step" "$cpu" "$extra"
    }
    # A step not reached ends this display's run (the program is stopped)
    # and fails the script, after the other display's run.
    if gate boot 8 && gate menu 2 measure && gate start 3 && gate setup 3 measure && gate still 12 measure &&
        gate battle "$battle_heard" measure "$(printf 'sound\tat\t')" "$battle_limit"; then
        if [[ -n $pictures ]] && cmp -s "$pictures/$label-still.png" "$pictures/$label-battle.png"; then
            echo "screen_cpu $label: the battle's picture is the still one's" >&2
        fi
    else
        failed=1
        [[ ! -s $run/pid ]] || kill "$(cat "$run/pid")" 2>/dev/null || true
    fi
    wait "$xvfb" || { echo "screen_cpu $label: the program ended with an error" >&2; tail -20 "$run/out.txt" >&2; }
    rm -rf "$run"
}

failed=0
measure window 640x480 window
measure fullscreen 1024x768 nofastmouse
rm -rf "$work"
exit $failed
