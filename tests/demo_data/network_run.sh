#!/usr/bin/env bash
# A network game of several copies of the program on this machine, over
# loopback, each headless on its own copy of the demo data set with its own
# home, name and input script:
#   network_run.sh <program> <demo set> <journey folder> <pictures folder> <search port> [<seconds>] [<link reports folder>]
# With a link reports folder each machine writes the program's link report
# there (which link table slots it installed) as <run>-<machine>.links, for
# check_links.sh.
# The journey folder holds one script per machine (<machine>.run; the
# machine's player name is its file name) and the checks of the whole run
# (checks). In the scripts @SHARED@ names a folder all machines see (their
# "signal" and "await" files line them up) and @PICTURES@ the machine's own
# folder. A script's lines:
#   <frame> ...            its input (host input script)
#   setting OFFSET VALUE   the machine's player settings have this byte
#                          (as in the scripted runs)
#   env NAME=VALUE         the machine runs with this environment setting
#                          (e.g. VELMORA_NET_BAUD=28800 for a slow link,
#                          VELMORA_NET_FAULTS for a bad link on it alone;
#                          its "net" lines change the faults by frame)
#   shape BITS             (runs with a "netns" file) the machine's link
#                          carries BITS bits a second both ways, as the
#                          run's "shape" file makes every link carry (a
#                          slow player beside fast ones; its own line wins)
#   kill FILE              the runner kills this machine (SIGKILL) as soon
#                          as @SHARED@/FILE exists, then makes
#                          @SHARED@/FILE.done
#   seen FILE TEXT         the runner makes @SHARED@/FILE as soon as this
#                          machine's run log has a line it showed (or a
#                          message box) holding TEXT (so that a script can
#                          await what another machine learns in its own
#                          time, e.g. a departure)
#   expect frame|screen|wizard V   the sequence the machine must go through
#   timer FILE SECONDS     the runner makes @SHARED@/FILE.done SECONDS
#                          (to a hundredth, e.g. 0.35) of real time after
#                          @SHARED@/FILE appeared (a stretch of real time,
#                          whatever the frame rate: a key held a fraction
#                          of a second, a minute of flying)
# A journey folder may also be a variant of another: its file "base" names
# that folder (beside it); each machine's script is then the base's with
# the variant's own lines (<machine>.run, may be missing) added, a "kill"
# of the variant replacing the base's ("kill none": not killed), and its
# checks are the base's and then the variant's own.
# The checks' lines:
#   same DUMP TOLERANCE    in the dump DUMP of every machine that wrote it,
#                          each fortress another machine owns is where its
#                          owner has it (position within TOLERANCE, heading
#                          within TOLERANCE / 100 radians) with the same hexes
#   forts DUMP N [M1,M2]   each machine's dump DUMP (or that of each
#                          machine named) holds N fortresses
#   chat TEXT              every machine but those killed showed TEXT (a
#                          line of its message display, a set-up text box
#                          or a message box)
#   chaton M1,M2 TEXT      the machines named showed TEXT
#   once TEXT              every machine but those killed put TEXT into its
#                          message display exactly once (a line lost or
#                          doubled on the way fails)
#   line TEXT              every machine but those killed put a line that
#                          reads TEXT, and nothing more, into its message
#                          display (a name that other lines hold too)
#   order TEXT1 | TEXT2 ...  every machine but those killed put each TEXT
#                          into its message display, in this order (a
#                          player's chat lines in the order sent)
#   stats DUMP             the statistics rows of the dump DUMP agree on
#                          every machine (but the time and accuracy fields)
#   moved DUMP OTHER DISTANCE   on every machine that wrote both dumps
#                          (and on every machine not killed) its own
#                          fortress lies DISTANCE or more from where it was
#                          in DUMP by OTHER (the machine flew it)
#   grew DUMP OTHER FIELD N [own] [M1,M2]   on every machine that wrote
#                          both dumps (and on every machine not killed)
#                          each fortress of DUMP, its own and the others',
#                          has exactly N more of FIELD (hexes, units ...)
#                          in OTHER (what its owner built in between, and
#                          every copy of it); with "own" only the machine's
#                          own fortress (copies may not have caught up
#                          yet), with machines named only their fortresses
#   statsum DUMP stat|team FIELD N [M1,M2]   every machine but those
#                          killed before it (or each machine named) wrote
#                          the dump DUMP, and on each the field FIELD (f0,
#                          f1 ...) summed over its player rows (stat) or
#                          team rows (team) is N
#   none DUMP TEXT         every machine wrote the dump DUMP and none
#                          showed TEXT before it (a departure that must
#                          not happen)
#   link FROM TO MAX       (runs with a "netns" file, below) each machine's
#                          bytes a second on its link, as the kernel
#                          counted them, from the signal file FROM to TO
#                          are reported and must not exceed MAX (0: only
#                          reported)
#   seconds FROM TO MAX    (runs with a "netns" file) the same, second by
#                          second: from each sample of the link's counters
#                          between the signals, the bytes up to the last
#                          sample within one second; the most of any such
#                          second is reported for each machine and must
#                          not exceed MAX (0: only reported)
#   inbound M FROM TO MAX  (runs with a "netns" file) the bytes a second
#                          the link delivered to machine M (what the others
#                          sent it; M may be killed) from the signal file
#                          FROM to TO are reported and must not exceed MAX
#   inseconds FROM TO MAX  (runs with a "netns" file) as "seconds", for
#                          the bytes the link delivered to each machine
#                          (what the others sent it)
#   drops FROM TO MAX      (runs with shaped links: a "shape" file or a
#                          machine's "shape" line) the datagrams each
#                          machine's link dropped on their way to it (its
#                          shaper's count: more came than the link
#                          carries; none on a link not shaped) from the
#                          signal file FROM to TO are reported and must
#                          not exceed MAX
#   firstmove FROM TO MAX  (as "still") after the signal file FROM, each
#                          machine's copy of a fortress another machine
#                          owns first moves (more than a unit from where it
#                          stood at FROM) within MAX seconds of its owner's
#                          first move, before TO; each copy's delay is
#                          reported
#   still FROM TO MAX      (machines run with VELMORA_TRACK_MS, writing
#                          "track" lines) between the signal files FROM
#                          and TO, no machine's (one killed later too)
#                          copy of a fortress another
#                          machine owns stands still for more than MAX
#                          seconds while its owner moves it; each copy's
#                          longest stand and how far it runs behind its
#                          owner (the lag: when the owner was where the
#                          copy is) are reported
#   sent M KIND FROM TO MIN  (machines run with VELMORA_TRACK_MS) of machine
#                          M's "traffic" lines written between the signal
#                          files FROM and TO (each placed by the last
#                          "track" line before it), one at least tells that
#                          M sent message KIND (its number) at MIN or more a
#                          second: the stretch met what makes that message
#                          (a deposit worn, its health states); the most is
#                          reported
#   chatwithin M M1,M2 SECONDS TEXT   each chat line machine M sent that
#                          begins with TEXT reached each of the machines
#                          named it was addressed to within SECONDS, on the
#                          wall clock from M's sending to the machine's
#                          showing; the longest wait is reported beside
#                          the resend interval of M's session (its "link"
#                          line). The wall clock between machines counts
#                          what a loaded machine's scheduler holds them
#                          back too: a bound of one resend interval failed
#                          there (in-process tests on a hand-stepped clock
#                          hold a line to that)
#   resends M DUMP1 DUMP2 MAX   machine M's session sent at most MAX
#                          messages again between its dumps DUMP1 and
#                          DUMP2 (its "session" lines' resends); the
#                          count is reported
#   nobox [DUMP TEXT [| TEXT ...]]   no machine (a killed one up to its
#                          end) showed a box: a message box of the game or
#                          of the host, an error report's among them. With
#                          a dump, none before the machine wrote it and,
#                          after it, only boxes holding one of the TEXTs
#                          (what the run's end brings, "Connection lost."
#                          to a machine whose host ended)
#   fresh                  every machine converted models from their source
#                          at the start of its battle (between entering the
#                          game and its first game frame: its copy of the
#                          set held no converted model, and the load pump
#                          served the network during the conversions), and
#                          none twice (a temporary opened for a model the
#                          machine had converted already or was converting)
#   scores [M1,M2]         every machine not killed (or each machine named)
#                          showed a score page, and the last figures of each
#                          column (its last "score" line) are the same on
#                          all of them: every machine shows the same score
#                          once the game is over
#   resendrate M[>TO] DUMP1 DUMP2 MAX   machine M's session sent at most
#                          MAX messages again a second of its own clock
#                          between its dumps DUMP1 and DUMP2 (its "traffic"
#                          lines between them, weighted by their spans): a
#                          count that does not grow with how fast the frames
#                          run against the real time a link takes to give
#                          up; the rate is reported. With ">TO" only what it
#                          sent again to machine TO counts (the "resend-rN"
#                          field of TO's row, read from TO's own traffic
#                          lines), not what a lossy link to the others cost
# A journey folder with a file "netns" runs each machine in a network
# namespace of its own (ip netns, as root), joined to the others by a
# virtual Ethernet link on a bridge, searching the others by broadcast:
# the kernel then counts what each machine puts on its link (the
# datagrams with all their headers, Ethernet's included). Where namespaces
# cannot be made the run is skipped, saying so. A file "shape" (of the run
# or of its base) gives the links' speed in bits a second: each machine's
# link carries that much both ways (a token bucket on each end, holding at
# most a second's bytes back), dropping what comes faster; a machine's
# "shape" line gives its own link's speed.
# After the run each machine's traffic in the game is reported: its run
# log's "traffic" lines taken together, as bytes and messages a second in
# all, by message number (kindN=bytes/messages) and by destination
# (to-all, to-rN: bytes/datagrams), with the resends by destination
# (resend-rN: bytes/messages), on the machine's own game clock.
# With VELMORA_NET_RUN_WINDOWED=1 each machine runs as a player runs it,
# in a window under its own Xvfb (xvfb-run) on real time, so that its
# traffic is that of a second of the real game (bench/net_traffic.sh). It is
# for runs without "kill" lines: a kill would stop the X server's runner,
# not the program.
# The run passes when every machine not killed exits 0 within the time
# limit (default 240 s), went through its sequence, gave up no await, and
# every check holds; every failure is named. Pictures are kept as PNG in
# the pictures folder, the run logs beside them (<machine>.log).
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/demo_data/run_copy.sh"
program="$1"
set_dir="$2"
journey="$3"
pictures="$4"
port="$5"
limit="${6:-240}"
name="$(basename "$journey")"
declare -A link_dev=()
link_reports=""
if [[ -n "${7:-}" ]]; then
    mkdir -p "$7"
    link_reports="$(cd "$7" && pwd)"
    rm -f "$link_reports/$name"-*.links
fi

work="$(mktemp -d)"
trap '[[ -n "${VELMORA_KEEP_RUN:-}" ]] || rm -rf "$work"' EXIT
shared="$work/shared"
mkdir -p "$shared" "$pictures"
failures=0
fail() {
    echo "network run $name: $*" >&2
    failures=$((failures + 1))
}

# A variant's scripts and checks: the base's with its own after them.
base=""
if [[ -f "$journey/base" ]]; then
    base="$(dirname "$journey")/$(tr -d ' \n' <"$journey/base")"
    [[ -d "$base" ]] || { echo "network run $name: no base folder $base" >&2; exit 1; }
fi
scripts="$work/scripts"
mkdir -p "$scripts"
for script in "${base:-$journey}"/*.run; do
    m="$(basename "$script" .run)"
    cat "$script" >"$scripts/$m.run"
    if [[ -n "$base" && -f "$journey/$m.run" ]]; then
        if grep -qE '^kill ' "$journey/$m.run"; then
            grep -vE '^kill ' "$scripts/$m.run" >"$scripts/$m.tmp" && mv "$scripts/$m.tmp" "$scripts/$m.run"
        fi
        cat "$journey/$m.run" >>"$scripts/$m.run"
    fi
done
cat ${base:+"$base/checks"} "$journey/checks" 2>/dev/null >"$scripts/checks"

# Network namespaces: one per machine, its link a veth pair whose other
# end is on a bridge of this run.
netns=""
shape=""
for file in "$journey/shape" ${base:+"$base/shape"}; do
    if [[ -f "$file" ]]; then
        shape="$(tr -d ' \n' <"$file")"
        break
    fi
done
[[ -z "$shape" || "$shape" =~ ^[1-9][0-9]*$ ]] || { echo "network run $name: shape \"$shape\" is no speed in bits a second" >&2; exit 1; }
# Each machine's link speed: its script's own "shape" line, else the run's.
declare -A machine_shape=()
shaped=""
for script in "$scripts"/*.run; do
    m="$(basename "$script" .run)"
    machine_shape[$m]="$(awk '$1 == "shape" { s = $2 } END { print s }' "$script")"
    [[ -n "${machine_shape[$m]}" ]] || machine_shape[$m]="$shape"
    [[ -z "${machine_shape[$m]}" || "${machine_shape[$m]}" =~ ^[1-9][0-9]*$ ]] ||
        { echo "network run $name: $m's shape \"${machine_shape[$m]}\" is no speed in bits a second" >&2; exit 1; }
    [[ -n "${machine_shape[$m]}" ]] && shaped=1
done
if [[ -f "${base:-$journey}/netns" || -f "$journey/netns" ]]; then
    netns="vm$$"
    teardown_netns() {
        for ns in $(ip netns list 2>/dev/null | awk '{ print $1 }' | grep "^$netns-"); do ip netns del "$ns"; done
        ip link del "${netns}br" 2>/dev/null
    }
    if ! { ip link add "${netns}br" type bridge && ip link set "${netns}br" up; } 2>"$work/netns.err"; then
        echo "network run $name: skipped: network namespaces cannot be made here ($(tr '\n' ' ' <"$work/netns.err"))"
        exit 77
    fi
    trap '[[ -z "${sampler_pid:-}" ]] || kill "$sampler_pid" 2>/dev/null; teardown_netns; [[ -n "${VELMORA_KEEP_RUN:-}" ]] || rm -rf "$work"' EXIT
    index=0
    for script in "$scripts"/*.run; do
        m="$(basename "$script" .run)"
        index=$((index + 1))
        ns="$netns-$m"
        if ! { ip netns add "$ns" && ip link add "${netns}v$index" type veth peer name eth0 netns "$ns" &&
            ip link set "${netns}v$index" master "${netns}br" up &&
            ip -n "$ns" addr add "10.77.0.$index/24" brd + dev eth0 && ip -n "$ns" link set eth0 up &&
            ip -n "$ns" link set lo up; } 2>"$work/netns.err"; then
            echo "network run $name: skipped: network namespaces cannot be made here ($(tr '\n' ' ' <"$work/netns.err"))"
            exit 77
        fi
        link_dev[$m]="${netns}v$index"
        # A shaped link: as much a second each way (the bridge's end shapes
        # what comes to the machine, the machine's own end what it sends),
        # at most a second's bytes held back; a full datagram passes an
        # idle link at once.
        speed="${machine_shape[$m]}"
        if [[ -n "$speed" ]] && ! {
            tc qdisc add dev "${netns}v$index" root tbf rate "${speed}bit" burst 1600 limit $((speed / 8)) &&
                tc -n "$ns" qdisc add dev eth0 root tbf rate "${speed}bit" burst 1600 limit $((speed / 8))
        } 2>"$work/netns.err"; then
            echo "network run $name: skipped: links cannot be shaped here ($(tr '\n' ' ' <"$work/netns.err"))"
            exit 77
        fi
    done
fi

machines=()
declare -A pid=() kill_file=() status=() timer_seconds=()
seen_rules=()  # "<machine>\t<file>\t<text>"
for script in "$scripts"/*.run; do
    m="$(basename "$script" .run)"
    machines+=("$m")
    dir="$work/$m"
    mkdir -p "$dir/home"
    cp -R "$set_dir" "$dir/data"
    # No model cache: the program writes a model's converted form (".geo")
    # beside it at its first load; a set a program ran in would hold them.
    # Each machine converts its models itself, at the start of its battle,
    # as on a player's first game (the "fresh" check).
    find "$dir/data" -type f \( -iname '*.geo' -o -iname '*.geo.*tmp' \) -delete
    apply_run_settings "$dir/data" "$script"
    grep -E '^[0-9]+ ' "$script" | sed "s|@SHARED@|$shared|g; s|@PICTURES@|$dir|g" >"$dir/input"
    kill_file[$m]="$(awk '$1 == "kill" && $2 != "none" { print $2 }' "$script")"
    settings=()
    while read -r _ setting; do settings+=("$setting"); done < <(grep -E '^env [A-Z_]+=' "$script")
    while read -r _ file text; do
        seen_rules+=("$m"$'\t'"$file"$'\t'"$text")
    done < <(grep -E '^seen ' "$script")
    while read -r _ file seconds; do
        [[ "$seconds" =~ ^[0-9]+(\.[0-9]{1,2})?$ ]] || { echo "network run $name: $m's timer $file: '$seconds' is no time in seconds" >&2; exit 1; }
        timer_seconds[$file]="$seconds"
    done < <(grep -E '^timer ' "$script")
    # Headless on the frame clock, or (VELMORA_NET_RUN_WINDOWED=1) as a
    # player runs it: in a window of its own X server, on real time, each
    # frame held to the display's refresh.
    if [[ -n "${VELMORA_NET_RUN_WINDOWED:-}" ]]; then
        runner=(xvfb-run -a -s "-screen 0 640x480x24")
        view=(VELMORA_HEADLESS=0)
    else
        runner=()
        view=(VELMORA_HEADLESS=1 SDL_VIDEODRIVER=dummy VELMORA_FRAME_MS=33)
    fi
    if [[ -n "$netns" ]]; then
        runner=(ip netns exec "$netns-$m" "${runner[@]}")
        view+=(VELMORA_NET_LOOPBACK_ONLY=0)
    fi
    (
        cd "$dir/data" || exit 1
        HOME="$dir/home" XDG_DATA_HOME="$dir/home" XDG_CONFIG_HOME="$dir/home" XDG_RUNTIME_DIR="$dir/home" \
            USER="$m" SDL_AUDIODRIVER=dummy \
            VELMORA_SEED=1 VELMORA_RUN_LOG="$dir/run.log" VELMORA_INPUT_SCRIPT="$dir/input" \
            VELMORA_LINK_REPORT="${link_reports:+$link_reports/$name-$m.links}" \
            VELMORA_NET_PORT="$port" VELMORA_NET_LOOPBACK_ONLY=1 \
            exec "${runner[@]}" env "${view[@]}" "${settings[@]}" "$program" window nointro
    ) >"$dir/stdout" 2>&1 &
    pid[$m]=$!
done

# Each "seen" rule follows its machine's run log as it is written, so that
# the file appears within moments of the line: a line stays on screen for
# five seconds of game time, which a machine running unthrottled plays in
# well under a second, and a picture taken on "seen" is to show it. The
# follower ends with its machine.
for rule in "${seen_rules[@]}"; do
    IFS=$'\t' read -r m file text <<<"$rule"
    # (read, not awk: awk may hold a pipe's lines until its buffer fills)
    tail -n +1 -s 0.05 -F --pid="${pid[$m]}" "$work/$m/run.log" 2>/dev/null |
        while IFS= read -r line; do
            if [[ ("$line" == shown* || "$line" == box*) && "$line" == *"$text"* ]]; then
                : >"$shared/$file"
                break
            fi
        done &
done

# In namespaces, each machine's link is sampled by a loop of its own, a
# tenth of a second apart: what it sent is what the bridge's end of its
# link received. The loop forks nothing but the shaper's count (twice a
# second) and runs above the machines' priority, so that on a loaded
# machine two samples still lie well within a second of each other,
# whatever the waiting loop below has to do.
sample_links() {
    local -A shaper_dropped=() shaper_sent=()
    local next_count=0 now_us dev w1 w4 w5 rest m bytes packets inbound pause
    # The machines raise their own priority (as the game does where it
    # may); the sampler goes above them, or on a loaded machine it waits
    # behind them for seconds.
    renice -n -15 -p "$BASHPID" >/dev/null 2>&1 || true
    mkfifo "$work/sampler.pause"
    exec {pause}<>"$work/sampler.pause"
    while [[ -d "$work" && ! -e "$work/sampler.stop" ]]; do
        now_us=${EPOCHREALTIME/./}
        # A shaped link's count of the datagrams on their way to the
        # machine that it passed and dropped ("qdisc tbf ...: dev D ..."
        # then " Sent B bytes P pkt (dropped N, ...").
        if [[ -n "$shaped" ]] && ((now_us >= next_count)); then
            next_count=$((now_us + 500000))
            dev=""
            while read -r w1 _ _ w4 w5 rest; do
                if [[ "$w1" == qdisc ]]; then
                    dev="$w5"
                elif [[ "$w1" == Sent && -n "$dev" && "$w4 $w5 $rest" =~ ^([0-9]+)\ pkt\ \(dropped\ ([0-9]+) ]]; then
                    shaper_sent[$dev]="${BASH_REMATCH[1]}"
                    shaper_dropped[$dev]="${BASH_REMATCH[2]}"
                    dev=""
                fi
            done < <(tc -s qdisc show 2>/dev/null)
        fi
        for m in "${machines[@]}"; do
            read -r bytes <"/sys/class/net/${link_dev[$m]}/statistics/rx_bytes"
            read -r packets <"/sys/class/net/${link_dev[$m]}/statistics/rx_packets"
            # What the bridge delivered to the machine: what the others
            # sent it (a killed machine's too, as long as the others send).
            read -r inbound <"/sys/class/net/${link_dev[$m]}/statistics/tx_bytes"
            echo "$EPOCHREALTIME $m $bytes $packets $inbound ${shaper_dropped[${link_dev[$m]}]:-0} ${shaper_sent[${link_dev[$m]}]:-0}" >>"$work/link.txt"
        done
        read -r -t 0.1 -u "$pause" _ || true
    done
}
sampler_pid=""
if [[ -n "$netns" ]]; then
    sample_links &
    sampler_pid=$!
fi

# Each timer runs in a process of its own, looking for its file a hundred
# times a second and then sleeping its time, so that it keeps to a
# hundredth of a second whatever the loop below is doing (its round is a
# fifth of a second and more): a key is held for as long as the script
# says. Each looks by the shell's own tests and waits (no process started
# for a look), and ends with the runner.
timer_pids=()
runner=$$
for file in "${!timer_seconds[@]}"; do
    (
        exec {tick}<> <(:)
        until [[ -e "$shared/$file" ]]; do
            kill -0 "$runner" 2>/dev/null || exit 0
            read -r -t 0.01 -u "$tick" _ || true
        done
        sleep "${timer_seconds[$file]}"
        : >"$shared/$file.done"
    ) &
    timer_pids+=($!)
done

# Wait for every machine, killing those whose kill file appeared.
deadline=$((SECONDS + limit))
running=${#machines[@]}
while ((running > 0)); do
    running=0
    for m in "${machines[@]}"; do
        [[ -n "${status[$m]:-}" ]] && continue
        if ! kill -0 "${pid[$m]}" 2>/dev/null; then
            wait "${pid[$m]}"
            status[$m]=$?
            continue
        fi
        if [[ -n "${kill_file[$m]}" && -e "$shared/${kill_file[$m]}" ]]; then
            kill -KILL "${pid[$m]}"
            wait "${pid[$m]}"
            status[$m]=killed
            echo "network run $name: $m killed (SIGKILL) at ${kill_file[$m]}"
            touch "$shared/${kill_file[$m]}.done"
            continue
        fi
        running=$((running + 1))
    done
    if ((running > 0 && SECONDS >= deadline)); then
        for m in "${machines[@]}"; do
            [[ -n "${status[$m]:-}" ]] && continue
            kill -KILL "${pid[$m]}" 2>/dev/null
            wait "${pid[$m]}" 2>/dev/null
            status[$m]=timeout
            fail "$m still ran after $limit s (its last lines: $(tail -3 "$work/$m/run.log" 2>/dev/null | tr '\t\n' ' ;'))"
        done
        break
    fi
    sleep 0.2
done
# A timer whose file never came (a machine that failed first) ends here.
for timer in "${timer_pids[@]}"; do kill "$timer" 2>/dev/null || true; done
if [[ -n "$sampler_pid" ]]; then
    : >"$work/sampler.stop"
    wait "$sampler_pid"
fi

for m in "${machines[@]}"; do
    dir="$work/$m"
    log="$dir/run.log"
    touch "$log"
    cp "$log" "$pictures/$name-$m.log"
    case "${status[$m]}" in
        0 | killed | timeout) ;;
        *) fail "$m ended with status ${status[$m]}: $(grep -v '^==' "$dir/stdout" | tail -3 | tr '\n' ' ')" ;;
    esac
    grep -E '^script' "$log" | while IFS=$'\t' read -r _ frame _ why; do
        echo "network run $name: $m gave up at frame $frame: $why" >&2
    done
    grep -qE '^script' "$log" && failures=$((failures + 1))
    # The timers each session took from its link, what a bad link cost (the
    # faults each network service object put on it), and each session's
    # resends, repeats and expired or late messages.
    grep -E '^(link|faults|session)' "$log" | while IFS= read -r l; do echo "network run $name: $m ${l//$'\t'/ }"; done
    # The sequence.
    awk -F'\t' '$1 == "frame" { print "frame " $3 } $1 == "screen" { print "screen " $3 }
                $1 == "wizard" { print "wizard " $3 }' "$log" >"$dir/seen"
    line=1
    while read -r _ kind value; do
        found=$(tail -n +"$line" "$dir/seen" | grep -nxF "$kind $value" | head -1 | cut -d: -f1 || true)
        if [[ -z "$found" ]]; then
            fail "$m never reached \"$kind $value\" (in order); went through: $(tr '\n' ',' <"$dir/seen")"
            break
        fi
        line=$((line + found))
    done < <(grep -E '^expect (frame|screen|wizard) ' "$scripts/$m.run")
    # The pictures.
    while IFS=$'\t' read -r _ frame file how; do
        if [[ "$how" != written ]]; then
            fail "$m: picture $file of frame $frame not written"
            continue
        fi
        out="$pictures/$name-$m-$(basename "$file" .ppm).png"
        if command -v pnmtopng >/dev/null; then pnmtopng <"$file" >"$out" 2>/dev/null; else cp "$file" "${out%.png}.ppm"; fi
    done < <(grep -E '^shot' "$log" || true)
done

# What each machine sent while in the game: its "traffic" lines (one per
# five seconds of its clock) taken together, weighted by their spans, as
# bytes and messages per second in all, by message kind and by destination.
for m in "${machines[@]}"; do
    awk -F'\t' -v m="$m" -v name="$name" '
        $1 == "frame" { ingame = ($3 == "GameFrame"); next }
        $1 != "traffic" || !ingame { next }
        {
            role = $2; span = 0
            for (i = 3; i <= NF; i++) if ($i ~ /^span=/) span = substr($i, 6) + 0
            if (span <= 0) next
            total += span
            for (i = 3; i <= NF; i++) {
                split($i, kv, "="); key = kv[1]
                if (key == "row" || key == "t" || key == "span") continue
                split(kv[2], v, "/")
                if (!(key in B)) order[++n] = key
                B[key] += v[1] * span; M[key] += v[2] * span
            }
        }
        END {
            if (total <= 0) { printf "network run %s: traffic %s: no traffic line in the game\n", name, m; exit }
            line = sprintf("network run %s: traffic %s (%s, %.0f s in the game): %.0f B/s, %.1f msgs/s, %.1f datagrams/s, %.1f resends/s;",
                           name, m, role, total, B["bytes"] / total, B["msgs"] / total, B["datagrams"] / total, B["resends"] / total)
            for (i = 1; i <= n; i++) {
                k = order[i]
                if (k == "bytes" || k == "msgs" || k == "datagrams" || k == "resends") continue
                line = line sprintf(" %s=%.0f/%.1f", k, B[k] / total, M[k] / total)
            }
            # A client reaches the other clients through the host, which
            # sends all that again.
            if (role == "client")
                line = line sprintf("; relayed by the host: %.0f B/s", (B["to-r1"] + B["to-r2"] + B["to-r3"]) / total)
            print line
        }' "$work/$m/run.log"
done

# The checks across machines.
logs=()
for m in "${machines[@]}"; do logs+=("$m=$work/$m/run.log"); done
# The machines killed, each followed by a space.
killed_machines() {
    local m
    for m in "${machines[@]}"; do [[ "${status[$m]}" == killed ]] && printf '%s ' "$m"; done
    return 0
}
# When a signal file appeared (seconds since the epoch, to the millisecond).
signal_time() { stat -c %.3Y "$shared/$1"; }
# Whether a check over the stretch between two signal files can be made:
# both came and, for a check of the link counters ("link"), the run has
# network namespaces. If not, the failure is named.
stretch_ready() {  # <check> <args> <from> <to> [link]
    if [[ "${5:-}" == link && -z "$netns" ]]; then
        fail "$1 $2: the run has no network namespaces"
        return 1
    fi
    if [[ ! -e "$shared/$3" || ! -e "$shared/$4" ]]; then
        fail "$1 $2: the signal $3 or $4 never came"
        return 1
    fi
}
# The verdict of an awk check from its status and output: its lines that
# begin "network run" are its report (sorted with "sort", for those that
# come in no set order), each other line a failure; without one the check
# holds.
verdict() {  # <check> <args> <status> <output> [sort]
    local line
    if [[ "${5:-}" == sort ]]; then grep '^network run' <<<"$4" | sort; else grep '^network run' <<<"$4"; fi
    if [[ "$3" -ne 0 ]]; then
        while IFS= read -r line; do [[ "$line" == "network run"* ]] || fail "$1 $2: $line"; done <<<"$4"
    else
        echo "network run $name: $1 $2: holds"
    fi
}
# What the awk checks over the run logs share (their program begins with
# it): each argument "<machine>=<run log>" is read as the run log,
# machine[file] naming whose it is; field(line, key) is the value of the
# line's tab-separated "key=value" field.
awk_logs='
    BEGIN {
        for (i = 1; i <= ARGC - 1; i++) {
            split(ARGV[i], kv, "="); machine[i] = kv[1]; ARGV[i] = substr(ARGV[i], length(kv[1]) + 2)
        }
    }
    # Whether machine m, holding "from" in field fld of player row at its
    # dump, comes to "to" through the changes it made or took after it.
    function catches_up(m, row, fld, from, to,   k, n, v) {
        k = m SUBSEP row SUBSEP fld; v = from
        for (n = 1; n <= later[k]; n++) {
            v = laterop[k, n] == "set" ? laterval[k, n] : v + laterval[k, n]
            if (v == to) return 1
        }
        return 0
    }
    function field(line, key,   i, f, k) {
        k = split(line, f, "\t")
        for (i = 1; i <= k; i++) if (index(f[i], key "=") == 1) return substr(f[i], length(key) + 2)
        return ""
    }
    FNR == 1 { file++ }
'
# The checks of the boxes shown (nobox), of the models converted at the
# start of battle (fresh) and of the score pages (scores), over the run
# logs (after awk_logs).
awk_start_and_score='
    BEGIN {
        if (check == "nobox" && args != "") {
            split(args, a, " "); dump = a[1]
            allowed = split(substr(args, length(dump) + 2), allow, / *[|] */)
        }
        if (check == "scores" && args != "") { split(args, on, ","); for (i in on) only[on[i]] = 1; restricted = 1 }
    }
    { m = machine[file] }
    check == "nobox" && $1 == "dump" && $3 == dump { dumped[m] = 1 }
    check == "nobox" && $1 == "box" {
        text = substr($0, 5)
        if (dump == "") { print m " showed the box \"" text "\""; bad = 1; next }
        if (!dumped[m]) { print m " showed the box \"" text "\" before the dump " dump; bad = 1; next }
        ok = 0
        for (k = 1; k <= allowed; k++) if (allow[k] != "" && index(text, allow[k])) ok = 1
        if (!ok) { print m " showed the box \"" text "\" after the dump " dump; bad = 1; next }
        late[m]++
    }
    check == "fresh" && $1 == "frame" {
        if ($3 == "EnterGame") starting[m] = 1
        else if ($3 == "GameFrame") starting[m] = 0
    }
    # A conversion opens its temporary: "<model>.geo.<pid>-<n>.tmp".
    check == "fresh" && $1 == "open" && $2 == "wb" && $3 ~ /[.][Gg][Ee][Oo][.][0-9]+-[0-9]+[.]tmp$/ {
        model = tolower($3); sub(/[.][0-9]+-[0-9]+[.]tmp$/, "", model)
        converted[m]++
        if (starting[m]) atstart[m]++
        if (++times[m, model] == 2) { print m " converted " model " twice"; bad = 1 }
    }
    check == "scores" && $1 == "score" {
        line = ""
        for (i = 3; i <= NF; i++) line = line " " $i
        last[m, $2] = line; columns[m, $2] = 1; scored[m] = 1
    }
    END {
        count = 0
        for (i = 1; i <= ARGC - 1; i++) if (machine[i] != "") list[++count] = machine[i]
        if (check == "nobox") {
            for (i = 1; i <= count; i++) {
                m = list[i]
                if (dump != "" && !dumped[m] && !index(" " killed, " " m " ")) { print m " never wrote the dump " dump; bad = 1 }
                if (dump != "" && late[m]) printf "network run %s: nobox: %s showed %d box(es) after %s, each allowed\n", run, m, late[m], dump
            }
            exit bad
        }
        if (check == "fresh") {
            for (i = 1; i <= count; i++) {
                m = list[i]
                printf "network run %s: fresh: %s converted %d models, %d of them at the start of its battle\n", run, m, converted[m], atstart[m]
                if (!atstart[m]) { print m " converted no model at the start of its battle"; bad = 1 }
            }
            exit bad
        }
        if (check == "scores") {
            first = ""
            for (k in columns) { split(k, mk, SUBSEP); shown[mk[2]] = 1 }
            for (i = 1; i <= count; i++) {
                m = list[i]
                if (restricted ? !only[m] : index(" " killed, " " m " ")) continue
                if (!scored[m]) { print m " showed no score page"; bad = 1; continue }
                if (first == "") { first = m; continue }
                for (c in shown) {
                    if (!((m, c) in last) && !((first, c) in last)) continue
                    if (!((m, c) in last)) { print m " shows no column " c " (" first " does)"; bad = 1 }
                    else if (!((first, c) in last)) { print first " shows no column " c " (" m " does)"; bad = 1 }
                    else if (last[m, c] != last[first, c]) {
                        print m " and " first " show column " c " differently:" last[m, c] " /" last[first, c]; bad = 1
                    }
                }
            }
            if (first == "") { print "no machine showed a score page"; exit 1 }
            for (c in shown)
                if ((first, c) in last) printf "network run %s: scores: column %s as %s shows it:%s\n", run, c, first, last[first, c]
            exit bad
        }
    }
'
while read -r check args; do
    case "$check" in
        '' | '#'*) continue ;;
    esac
    if [[ "$check" == link ]]; then
        read -r from to most <<<"$args"
        stretch_ready link "$args" "$from" "$to" link || continue
        # The counters at the first sample at or after each signal's time.
        result=$(awk -v t0="$(signal_time "$from")" -v t1="$(signal_time "$to")" -v most="$most" \
            -v name="$name" -v span="$from..$to" '
            { if (!($2 in b0) && $1 >= t0) { b0[$2] = $3; p0[$2] = $4; s0[$2] = $1 }
              if (!($2 in b1) && $1 >= t1) { b1[$2] = $3; p1[$2] = $4; s1[$2] = $1 } }
            END {
                bad = 0
                for (m in b0) {
                    if (!(m in b1) || s1[m] <= s0[m]) { print m ": no samples in the stretch"; bad = 1; continue }
                    d = s1[m] - s0[m]; rate = (b1[m] - b0[m]) / d
                    printf "network run %s: link %s %s: %.0f B/s, %.1f datagrams/s on its link over %.1f s\n", name, m, span, rate, (p1[m] - p0[m]) / d, d
                    if (most > 0 && rate > most) { printf "%s put %.0f B/s on its link (more than %d)\n", m, rate, most; bad = 1 }
                }
                exit bad
            }' "$work/link.txt")
        verdict link "$args" $? "$result" sort
        continue
    fi
    if [[ "$check" == seconds || "$check" == inseconds ]]; then
        read -r from to most <<<"$args"
        stretch_ready "$check" "$args" "$from" "$to" link || continue
        # What each machine put on its link, or (inseconds) what its link
        # delivered to it.
        column=3 what="put on its link" gone="put"
        [[ "$check" == inseconds ]] && column=5 what="delivered to it" gone="was delivered"
        result=$(awk -v t0="$(signal_time "$from")" -v t1="$(signal_time "$to")" -v most="$most" \
            -v name="$name" -v span="$from..$to" -v check="$check" -v column="$column" -v what="$what" -v gone="$gone" '
            $1 >= t0 && $1 <= t1 + 1 { n[$2]++; T[$2, n[$2]] = $1; B[$2, n[$2]] = $column }
            END {
                bad = 0
                for (m in n) {
                    worst = 0; at = 0
                    for (i = 1; i <= n[m] && T[m, i] <= t1; i++) {
                        j = i
                        while (j < n[m] && T[m, j + 1] - T[m, i] <= 1.0) j++
                        if (j == i) continue
                        pairs[m]++
                        if (B[m, j] - B[m, i] > worst) { worst = B[m, j] - B[m, i]; at = T[m, i] - t0 }
                    }
                    if (!pairs[m]) { print m ": no two samples of its link within a second"; bad = 1 }
                    printf "network run %s: %s %s %s: at most %d bytes %s within a second (the second from %.1f s)\n", name, check, m, span, worst, what, at
                    if (most > 0 && worst > most) { printf "%s %s %d bytes within a second (more than %d)\n", m, gone, worst, most; bad = 1 }
                }
                if (length(n) == 0) { print "no samples in the stretch"; bad = 1 }
                exit bad
            }' "$work/link.txt")
        verdict "$check" "$args" $? "$result" sort
        continue
    fi
    if [[ "$check" == drops ]]; then
        read -r from to most <<<"$args"
        if [[ -z "$shaped" ]]; then
            fail "drops $args: the run's links are not shaped"
            continue
        fi
        stretch_ready drops "$args" "$from" "$to" link || continue
        result=$(awk -v t0="$(signal_time "$from")" -v t1="$(signal_time "$to")" -v most="$most" \
            -v name="$name" -v span="$from..$to" '
            { if (!($2 in d0) && $1 >= t0) { d0[$2] = $6; p0[$2] = $7 }
              if (!($2 in d1) && $1 >= t1) { d1[$2] = $6; p1[$2] = $7 } }
            END {
                bad = 0
                for (m in d0) {
                    if (!(m in d1)) { print m ": no samples in the stretch"; bad = 1; continue }
                    d = d1[m] - d0[m]; all = d + p1[m] - p0[m]
                    printf "network run %s: drops %s %s: %d of %d datagrams on their way to it dropped (%.1f %%)\n", name, m, span, d, all, all ? 100 * d / all : 0
                    if (d > most) { printf "%s: its link dropped %d datagrams on their way to it (more than %d)\n", m, d, most; bad = 1 }
                }
                if (length(d0) == 0) { print "no samples in the stretch"; bad = 1 }
                exit bad
            }' "$work/link.txt")
        verdict drops "$args" $? "$result" sort
        continue
    fi
    if [[ "$check" == inbound ]]; then
        read -r target from to most <<<"$args"
        stretch_ready inbound "$args" "$from" "$to" link || continue
        result=$(awk -v t0="$(signal_time "$from")" -v t1="$(signal_time "$to")" -v most="$most" \
            -v name="$name" -v span="$from..$to" -v m="$target" '
            $2 == m && !got0 && $1 >= t0 { b0 = $5; s0 = $1; got0 = 1 }
            $2 == m && !got1 && $1 >= t1 { b1 = $5; s1 = $1; got1 = 1 }
            END {
                if (!got0 || !got1 || s1 <= s0) { print "no samples of " m " in the stretch"; exit 1 }
                d = s1 - s0; rate = (b1 - b0) / d
                printf "network run %s: inbound %s %s: %.0f B/s delivered to its link over %.1f s\n", name, m, span, rate, d
                if (most > 0 && rate > most) { printf "%s was sent %.0f B/s (more than %d)\n", m, rate, most; exit 1 }
            }' "$work/link.txt")
        verdict inbound "$args" $? "$result"
        continue
    fi
    if [[ "$check" == still || "$check" == firstmove ]]; then
        read -r from to most <<<"$args"
        stretch_ready "$check" "$args" "$from" "$to" || continue
        result=$(awk -v t0="$(signal_time "$from")" -v t1="$(signal_time "$to")" -v most="$most" \
            -v name="$name" -v span="$from..$to" -v killed="$(killed_machines)" -v check="$check" "$awk_logs"'
            BEGIN {
                t0 *= 1000; t1 *= 1000
            }
            # The sample of the owner nearest in time at or before t.
            function ownerAt(id, t,   j) {
                for (j = on[id]; j > 1 && OT[id, j] > t; j--) ;
                return j
            }
            # (firstmove) When the owner first had its fortress more than a
            # unit from where it stood at the stretch start, and when the
            # copy first moved so; 1 when the copy was too late.
            function firstMove(key, m, o, id,   i, j, d) {
                for (j = 2; j <= on[id] && (OX[id, j] - OX[id, 1]) ^ 2 + (OZ[id, j] - OZ[id, 1]) ^ 2 <= 1; j++) ;
                if (j > on[id]) {
                    printf "network run %s: firstmove %s: %s copy of %s fortress %s: its owner did not move it\n", name, span, m, o, id
                    return 0
                }
                checked++
                for (i = 2; i <= cn[key] && (CX[key, i] - CX[key, 1]) ^ 2 + (CZ[key, i] - CZ[key, 1]) ^ 2 <= 1; i++) ;
                if (i > cn[key]) {
                    printf "network run %s: firstmove %s: %s copy of %s fortress %s never moved\n", name, span, m, o, id
                    if (index(" " killed, " " m " ")) return 0
                    print m " copy of fortress " id " never moved while its owner flew"
                    return 1
                }
                d = CT[key, i] - OT[id, j]
                printf "network run %s: firstmove %s: %s copy of %s fortress %s: first moved %.1f s after its owner (%.1f s into the stretch)\n", name, span, m, o, id, d / 1000, (OT[id, j] - t0) / 1000
                if (d <= most * 1000) return 0
                printf "%s copy of %s fortress %s first moved %.1f s after its owner (more than %s)\n", m, o, id, d / 1000, most
                return 1
            }
            $1 == "track" {
                m = machine[file]; t = $2 + 0
                if (t < t0 || t > t1) next
                id = field($0, "id"); x = field($0, "x") + 0; z = field($0, "z") + 0
                if (field($0, "local") == 1) {
                    owner[id] = m; n = ++on[id]; OT[id, n] = t; OX[id, n] = x; OZ[id, n] = z
                } else {
                    key = m SUBSEP id; n = ++cn[key]; CT[key, n] = t; CX[key, n] = x; CZ[key, n] = z; copies[key] = 1
                }
            }
            END {
                bad = 0
                for (key in copies) {
                    split(key, k, SUBSEP); m = k[1]; id = k[2]
                    o = owner[id]
                    if (o == "") { print "no machine tracked its own fortress " id; bad = 1; continue }
                    n = cn[key]
                    if (check == "firstmove") {
                        if (firstMove(key, m, o, id)) bad = 1
                        continue
                    }
                    # The longest stand: from a sample to the first that
                    # differs (or the stretch end), counted while the owner
                    # moved more than a unit meanwhile.
                    worst = 0; at = 0; first = 1
                    for (i = 2; i <= n + 1; i++) {
                        if (i <= n && CX[key, i] == CX[key, first] && CZ[key, i] == CZ[key, first]) continue
                        end = i <= n ? CT[key, i] : CT[key, n]
                        a = ownerAt(id, CT[key, first]); b = ownerAt(id, end)
                        dx = OX[id, b] - OX[id, a]; dz = OZ[id, b] - OZ[id, a]
                        if (dx * dx + dz * dz > 1 && end - CT[key, first] > worst) { worst = end - CT[key, first]; at = CT[key, first] - t0 }
                        first = i
                    }
                    # The lag: when the owner (within the 10 s before) was
                    # nearest where the copy is.
                    lags = 0; lagsum = 0; lagmost = 0
                    for (i = 1; i <= n; i++) {
                        best = -1; bt = 0
                        for (j = 1; j <= on[id] && OT[id, j] <= CT[key, i]; j++) {
                            if (CT[key, i] - OT[id, j] > 10000) continue
                            dx = OX[id, j] - CX[key, i]; dz = OZ[id, j] - CZ[key, i]; d = dx * dx + dz * dz
                            if (best < 0 || d <= best) { best = d; bt = OT[id, j] }
                        }
                        if (best < 0) continue
                        lag = CT[key, i] - bt; lags++; lagsum += lag; if (lag > lagmost) lagmost = lag
                    }
                    printf "network run %s: still %s: %s copy of %s fortress %s: stood still %.1f s at most (from %.1f s), %d samples, behind its owner %.2f s on average, %.2f s at most\n", name, span, m, o, id, worst / 1000, at / 1000, n, lags ? lagsum / lags / 1000 : 0, lagmost / 1000
                    if (n < 2 && !index(" " killed, " " m " ")) { print m " tracked fortress " id " fewer than twice in the stretch"; bad = 1 }
                    if (worst > most * 1000) { printf "%s copy of %s fortress %s stood still %.1f s while its owner moved (more than %s)\n", m, o, id, worst / 1000, most; bad = 1 }
                }
                if (length(copies) == 0) { print "no copy of a fortress was tracked in the stretch"; bad = 1 }
                else if (check == "firstmove" && !checked) { print "no copy of a fortress its owner moved was tracked in the stretch"; bad = 1 }
                exit bad
            }' "${logs[@]}")
        verdict "$check" "$args" $? "$result" sort
        continue
    fi
    if [[ "$check" == sent ]]; then
        read -r m kind from to least <<<"$args"
        if [[ ! -f "$work/$m/run.log" || ! "$kind" =~ ^[0-9]+$ || -z "$least" ]]; then
            fail "sent $args: not a machine, a message number and a least rate"
            continue
        fi
        stretch_ready sent "$args" "$from" "$to" || continue
        result=$(awk -F'\t' -v t0="$(signal_time "$from")" -v t1="$(signal_time "$to")" -v least="$least" \
            -v name="$name" -v span="$from..$to" -v m="$m" -v kind="$kind" '
            BEGIN { t0 *= 1000; t1 *= 1000; field = "kind" kind "=" }
            $1 == "track" { last = $2 + 0; next }
            $1 == "traffic" && last >= t0 && last <= t1 {
                lines++
                for (i = 2; i <= NF; i++) {
                    if (index($i, field) != 1) continue
                    v = substr($i, length(field) + 1)
                    r = substr(v, index(v, "/") + 1) + 0
                    if (r > most) most = r
                }
            }
            END {
                if (!lines) { print "no traffic line of " m " between " span " (placed by its track lines)"; exit 1 }
                printf "network run %s: sent %s %s: message %s at %.1f a second at most (%d traffic lines)\n", name, m, span, kind, most, lines
                if (most < least) { printf "%s sent message %s at %.1f a second at most between %s (less than %s)\n", m, kind, most, span, least; exit 1 }
            }' "$work/$m/run.log")
        verdict sent "$args" $? "$result"
        continue
    fi
    if [[ "$check" == chatwithin ]]; then
        read -r sender receivers most prefix <<<"$args"
        result=$(awk -F'\t' -v sender="$sender" -v receivers="$receivers" -v most="$most" -v prefix="$prefix" \
            -v name="$name" "$awk_logs"'
            BEGIN {
                nr = split(receivers, want, ",")
            }
            {
                m = machine[file]
                if ($1 == "link") { resend[m] = field($0, "resend") + 0; next }
                if ($1 != "chat") next
                text = $NF; rowOf[m] = field($0, "self")
                if ($3 == "sent" && m == sender && index(text, prefix) == 1) {
                    n++; ST[n] = $2 + 0; SX[n] = text; STO[n] = "," field($0, "to") ","; SR[n] = resend[m]
                }
                if ($3 == "got" && !((m, text) in GT)) GT[m, text] = $2 + 0
            }
            END {
                bad = 0
                if (!n) { print sender " sent no chat line beginning \"" prefix "\""; exit 1 }
                for (r = 1; r <= nr; r++) {
                    x = want[r]; worst = 0; count = 0; interval = 0
                    if (rowOf[x] == "") { print x " shows no chat line at all"; bad = 1; continue }
                    for (k = 1; k <= n; k++) {
                        if (!index(STO[k], "," rowOf[x] ",")) continue
                        count++
                        if (!((x, SX[k]) in GT)) { print x " never got \"" SX[k] "\""; bad = 1; continue }
                        d = GT[x, SX[k]] - ST[k]; if (d > worst) { worst = d; interval = SR[k] }
                        if (d > most * 1000) { printf "%s got \"%s\" %d ms after %s sent it (more than %s s)\n", x, SX[k], d, sender, most; bad = 1 }
                    }
                    printf "network run %s: chatwithin: %s got %d of %s lines, the longest after %d ms (%s resend interval then: %d ms)\n", name, x, count, sender, worst, sender, interval
                }
                exit bad
            }' "${logs[@]}")
        verdict chatwithin "$args" $? "$result"
        continue
    fi
    if [[ "$check" == resendrate ]]; then
        read -r m dump1 dump2 most <<<"$args"
        field="resends="
        if [[ "$m" == *">"* ]]; then
            to="${m#*>}"
            m="${m%%>*}"
            row=$(awk -F'\t' '$1 == "traffic" { for (i = 2; i <= NF; i++) if ($i ~ /^row=/) { print substr($i, 5); exit } }' \
                "$work/$to/run.log" 2>/dev/null)
            if [[ -z "$row" ]]; then
                fail "resendrate $args: $to has no traffic line naming its row"
                continue
            fi
            field="resend-r$row="
        fi
        # A "resend-rN" field is bytes/messages a second; "resends" messages.
        rate=$(awk -F'\t' -v d1="$dump1" -v d2="$dump2" -v field="$field" '
            $1 == "dump" && $3 == d1 { on = 1; seen1 = 1; next }
            $1 == "dump" && $3 == d2 && on { on = 0; seen2 = 1; next }
            on && $1 == "traffic" {
                span = 0; r = 0
                for (i = 2; i <= NF; i++) {
                    if ($i ~ /^span=/) span = substr($i, 6) + 0
                    if (index($i, field) == 1) {
                        v = substr($i, length(field) + 1)
                        if (v ~ /\//) v = substr(v, index(v, "/") + 1)
                        r = v + 0
                    }
                }
                total += span; count += r * span
            }
            END {
                if (!seen1 || !seen2 || total <= 0) print "missing"
                else printf "%.1f %.0f %.0f\n", count / total, count, total
            }' "$work/$m/run.log" 2>/dev/null)
        if [[ "$rate" == missing || -z "$rate" ]]; then
            fail "resendrate $args: $m has no traffic line between the dumps $dump1 and $dump2"
        else
            read -r per count span <<<"$rate"
            if awk -v a="$per" -v b="$most" 'BEGIN { exit !(a > b) }'; then
                fail "resendrate $args: $m sent $per messages a second again between $dump1 and $dump2 ($count in $span s; more than $most)"
            else
                echo "network run $name: resendrate $args: $m sent $per messages a second again between $dump1 and $dump2 ($count in $span s): holds"
            fi
        fi
        continue
    fi
    if [[ "$check" == resends ]]; then
        read -r m dump1 dump2 most <<<"$args"
        count=$(awk -F'\t' -v d1="$dump1" -v d2="$dump2" '
            $1 == "session" && ($2 == d1 || $2 == d2) {
                for (i = 3; i <= NF; i++) if ($i ~ /^resends=/) r[$2] = substr($i, 9) + 0
            }
            END { if (!(d1 in r) || !(d2 in r)) print "missing"; else print r[d2] - r[d1] }' "$work/$m/run.log" 2>/dev/null)
        if [[ "$count" == missing || -z "$count" ]]; then
            fail "resends $args: $m has no session line of the dump $dump1 or $dump2"
        elif ((count > most)); then
            fail "resends $args: $m sent $count messages again between $dump1 and $dump2 (more than $most)"
        else
            echo "network run $name: resends $args: $m sent $count messages again between $dump1 and $dump2: holds"
        fi
        continue
    fi
    if [[ "$check" == nobox || "$check" == fresh || "$check" == scores ]]; then
        result=$(awk -v check="$check" -v args="$args" -v killed="$(killed_machines)" -v run="$name" \
            "$awk_logs$awk_start_and_score" "${logs[@]}")
        verdict "$check" "$args" $? "$result" sort
        continue
    fi
    result=$(awk -v check="$check" -v args="$args" -v killed="$(killed_machines)" -v run="$name" "$awk_logs"'
        BEGIN {
            n = split(args, a, " ")
            if (check == "chat" || check == "once" || check == "line") { text = args }
            else if (check == "none") { dump = a[1]; text = substr(args, length(a[1]) + 2) }
            else if (check == "order") { texts = split(args, want, / [|] /) }
            else if (check == "chaton") {
                # The machines named (comma-separated) and the text after them.
                split(a[1], on, ","); for (i in on) only[on[i]] = 1
                text = substr(args, length(a[1]) + 2); check = "chat"; restricted = 1
            }
            else if (check == "moved") { dump = a[1]; dump2 = a[2]; value = a[3] + 0 }
            else if (check == "grew") {
                dump = a[1]; dump2 = a[2]; grewfield = a[3]; value = a[4] + 0
                for (i = 5; i <= n; i++) {
                    if (a[i] == "own") ownonly = 1
                    else { split(a[i], on, ","); for (j in on) only[on[j]] = 1; restricted = 1 }
                }
            }
            else if (check == "statsum") {
                dump = a[1]; kind = a[2]; sumfield = a[3]; value = a[4] + 0
                if (a[5] != "") { split(a[5], on, ","); for (i in on) only[on[i]] = 1; restricted = 1 }
            }
            else {
                dump = a[1]; value = a[2] + 0
                if (check == "forts" && a[3] != "") { split(a[3], on, ","); for (i in on) only[on[i]] = 1; restricted = 1 }
            }
        }
        {
            m = machine[file]
            if (check == "chat") {
                if (($1 ~ /^shown/ || $1 ~ /^slot/ || $1 == "box") && index($0, text)) seen[m] = 1
                next
            }
            if (check == "once") {
                if ($1 == "shown" && index($0, text)) shown[m]++
                next
            }
            if (check == "line") {
                if ($1 == "shown" && substr($0, index($0, "\t") + 1) == text) seen[m] = 1
                next
            }
            if (check == "none") {
                if ($1 == "dump" && $3 == dump) dumped[m] = 1
                if (!dumped[m] && ($1 ~ /^shown/ || $1 == "box") && index($0, text)) shown[m]++
                next
            }
            if (check == "order") {
                # Where each text first showed, counted in shown lines.
                if ($1 != "shown") next
                lines[m]++
                for (k = 1; k <= texts; k++) if (!((m, k) in at) && index($0, want[k])) at[m, k] = lines[m]
                next
            }
            split($0, f, "\t")
            if (check == "moved") {
                if (f[1] == "fort" && field($0, "local") == 1 && (f[2] == dump || f[2] == dump2)) {
                    w = f[2] == dump ? 1 : 2
                    PX[m, w] = field($0, "x"); PZ[m, w] = field($0, "z"); got[m, w] = 1
                }
                next
            }
            if (check == "grew") {
                if (f[1] == "fort" && (f[2] == dump || f[2] == dump2)) {
                    w = f[2] == dump ? 1 : 2; id = field($0, "id")
                    C[m, w, id] = field($0, grewfield); got[m, w] = 1
                    if (field($0, "local") == 1) fortowner[id] = m
                    if (w == 1) { grewids[m, id] = 1; owned[m, id] = field($0, "local") == 1 }
                }
                next
            }
            if (check == "stats" && (f[1] == "statistic" || f[1] == "caught" || f[1] == "gathered")) {
                # Every change of the figures a machine made or took and
                # every catch, kept with where it stands against the dump;
                # the changes after the dump in the order made (to tell a
                # change still on its way at the dump from a lost one).
                n = ++trails[m]
                trail[m, n] = "    " m (dumped[m] ? " after " : " before ") dump ": " $0
                trailrow[m, n] = f[1] == "caught" ? "" : f[1] == "gathered" ? field($0, "player") : substr(f[5], index(f[5], "=") + 1)
                trailfort[m, n] = field($0, "fort")
                if (f[1] == "statistic" && dumped[m] && f[5] ~ /^player=/ && (f[3] == "sent" || f[3] == "unsent" || f[3] == "got")) {
                    k = m SUBSEP substr(f[5], 8) SUBSEP substr(f[6], 2)
                    later[k]++; laterop[k, later[k]] = f[4]; laterval[k, later[k]] = f[7] + 0
                }
                next
            }
            if (f[1] == "dump" && f[3] == dump) { dumped[m] = 1; inside[m] = 1; next }
            if (f[1] == "dump") { inside[m] = 0; next }
            if (!inside[m] || f[2] != dump) next
            if (f[1] == "fort") {
                id = field($0, "id"); forts[m]++
                key = m SUBSEP id
                X[key] = field($0, "x"); Y[key] = field($0, "y"); Z[key] = field($0, "z")
                H[key] = field($0, "heading"); G[key] = field($0, "grid"); N[key] = field($0, "hexes")
                if (field($0, "local") == 1) { owner[id] = m }
                ids[id] = 1; has[key] = 1; fortrow[id] = field($0, "owner")
            }
            if (check == "statsum" && f[1] == kind) {
                v = field($0, sumfield)
                if (v == "") nofield[m] = 1
                sum[m] += v
            }
            if (f[1] == "stat") {
                row = f[3]; line = ""
                nf = split($0, f, "\t"); for (i = 4; i <= nf; i++) if (f[i] !~ /^f1[78]=/ && f[i] !~ /^f20=/) line = line " " f[i]
                stat[m, row] = line; rows[row] = 1
            }
        }
        END {
            bad = 0; count = 0
            for (i = 1; i <= ARGC - 1; i++) if (machine[i] != "") { count++; list[count] = machine[i] }
            if (check == "chat" || check == "line") {
                for (i = 1; i <= count; i++) {
                    m = list[i]
                    if (index(" " killed, " " m " ") || (restricted && !only[m])) continue
                    if (!seen[m]) { print m " never showed " (check == "line" ? "the line " : "") "\"" text "\""; bad = 1 }
                }
                exit bad
            }
            if (check == "none") {
                for (i = 1; i <= count; i++) {
                    m = list[i]
                    if (!dumped[m]) { print m " never wrote the dump " dump; bad = 1 }
                    if (shown[m]) { print m " showed \"" text "\" " shown[m] " times before the dump " dump; bad = 1 }
                }
                exit bad
            }
            if (check == "once") {
                for (i = 1; i <= count; i++) {
                    m = list[i]
                    if (index(" " killed, " " m " ")) continue
                    if (shown[m] != 1) { print m " showed \"" text "\" " shown[m] + 0 " times"; bad = 1 }
                }
                exit bad
            }
            if (check == "order") {
                for (i = 1; i <= count; i++) {
                    m = list[i]
                    if (index(" " killed, " " m " ")) continue
                    for (k = 1; k <= texts; k++) {
                        if (!((m, k) in at)) { print m " never showed \"" want[k] "\""; bad = 1; continue }
                        if (k > 1 && ((m, k - 1) in at) && at[m, k] < at[m, k - 1]) {
                            print m " showed \"" want[k] "\" before \"" want[k - 1] "\""; bad = 1
                        }
                    }
                }
                exit bad
            }
            if (check == "moved") {
                for (i = 1; i <= count; i++) {
                    m = list[i]
                    if (!(got[m, 1] && got[m, 2])) {
                        if (!index(" " killed, " " m " ")) { print m " lacks its own fortress in " dump " or " dump2; bad = 1 }
                        continue
                    }
                    dx = PX[m, 2] - PX[m, 1]; dz = PZ[m, 2] - PZ[m, 1]
                    d = sqrt(dx * dx + dz * dz)
                    if (d < value) { printf "%s moved its fortress only %.2f from %s to %s\n", m, d, dump, dump2; bad = 1 }
                }
                exit bad
            }
            if (check == "grew") {
                for (i = 1; i <= count; i++) {
                    m = list[i]
                    if (!(got[m, 1] && got[m, 2])) {
                        if (!index(" " killed, " " m " ")) { print m " lacks the dump " dump " or " dump2; bad = 1 }
                        continue
                    }
                    for (k in grewids) {
                        split(k, mk, SUBSEP); if (mk[1] != m) continue
                        id = mk[2]; if (ownonly && !owned[m, id]) continue
                        if (restricted && !only[fortowner[id]]) continue
                        what = owned[m, id] ? "its own fortress " id : "fortress " id
                        if (!((m, 2, id) in C)) { print m " lacks " what " in " dump2; bad = 1; continue }
                        if (C[m, 1, id] == "" || C[m, 2, id] == "") { print m " lacks the field " grewfield " of " what; bad = 1; continue }
                        if (C[m, 2, id] - C[m, 1, id] != value) {
                            printf "%s has %s with %s %s in %s and %s in %s (grew by %d, not %d)\n", m, what, grewfield, C[m, 1, id], dump, C[m, 2, id], dump2, C[m, 2, id] - C[m, 1, id], value
                            bad = 1
                        }
                    }
                }
                exit bad
            }
            present = 0
            for (i = 1; i <= count; i++) if (dumped[list[i]]) present++
            if (present == 0) { print "no machine wrote the dump " dump; exit 1 }
            if (check == "statsum") {
                for (i = 1; i <= count; i++) {
                    m = list[i]
                    if (restricted && !only[m]) continue
                    if (!dumped[m] && !restricted && index(" " killed, " " m " ")) continue
                    if (!dumped[m]) { print m " never wrote the dump " dump; bad = 1; continue }
                    if (nofield[m]) { print m " lacks the field " sumfield " in a " kind " row of " dump; bad = 1; continue }
                    if (sum[m] != value) { print m " sums " sumfield " of its " kind " rows in " dump " to " sum[m] + 0 ", not " value; bad = 1 }
                }
                exit bad
            }
            if (check == "forts") {
                for (i = 1; i <= count; i++) {
                    m = list[i]
                    if (restricted && !only[m]) continue
                    if (restricted && !dumped[m]) { print m " never wrote the dump " dump; bad = 1; continue }
                    if (dumped[m] && forts[m] != value) { print m " holds " forts[m] + 0 " fortresses in " dump ", not " value; bad = 1 }
                }
                exit bad
            }
            if (check == "same") {
                compared = 0
                for (id in ids) {
                    o = owner[id]
                    if (o == "") { print "no machine owns fortress " id " in " dump; bad = 1; continue }
                    ok = o SUBSEP id
                    for (i = 1; i <= count; i++) {
                        m = list[i]
                        if (!dumped[m] || m == o) continue
                        k = m SUBSEP id
                        compared++
                        if (!has[k]) { print m " lacks fortress " id " of " o " in " dump; bad = 1; continue }
                        dx = X[k] - X[ok]; dy = Y[k] - Y[ok]; dz = Z[k] - Z[ok]
                        d = sqrt(dx * dx + dy * dy + dz * dz)
                        dh = H[k] - H[ok]; if (dh < 0) dh = -dh
                        if (dh > 3.14159) dh = 6.28318 - dh
                        if (d > value) { printf "%s has fortress %s of %s %.2f away (%s %s %s, owner %s %s %s)\n", m, id, o, d, X[k], Y[k], Z[k], X[ok], Y[ok], Z[ok]; bad = 1 }
                        if (dh > value / 100) { printf "%s has fortress %s of %s turned %.3f from its owner\n", m, id, o, dh; bad = 1 }
                        if (G[k] != G[ok]) { printf "%s has fortress %s of %s with other hexes (%s hexes, digest %s; owner %s, %s)\n", m, id, o, N[k], G[k], N[ok], G[ok]; bad = 1 }
                    }
                }
                if (!compared) { print "no fortress of one machine was seen by another in " dump; bad = 1 }
                exit bad
            }
            if (check == "stats") {
                # A field that differs is one change still on its way when
                # one of the two dumped (the machines dump at their own
                # moments while the game goes on): the one behind reaches
                # the figure of the other by the changes it made or took after
                # its dump. Any other difference (a change lost or made
                # twice) fails, with every field that differs and the
                # changes and catches of the machines that row concerns.
                first = ""
                for (i = 1; i <= count; i++) if (dumped[list[i]]) { if (first == "") first = list[i] }
                for (row in rows) for (i = 1; i <= count; i++) {
                    m = list[i]
                    if (!dumped[m] || m == first || stat[m, row] == stat[first, row]) continue
                    nm = split(stat[m, row], vm, " "); split(stat[first, row], vf, " ")
                    for (j = 1; j <= nm; j++) {
                        if (vm[j] == vf[j]) continue
                        split(vm[j], pm, "="); split(vf[j], pf, "="); fld = substr(pm[1], 2)
                        if (catches_up(m, row, fld, pm[2] + 0, pf[2] + 0) || catches_up(first, row, fld, pf[2] + 0, pm[2] + 0)) {
                            print "network run " run ": stats " dump ": row " row " " pm[1] " " m "=" pm[2] " " first "=" pf[2] " at the dumps, the same once the changes on their way arrived"
                            continue
                        }
                        print m " and " first " differ in statistics row " row " field " pm[1] " of " dump ": " pm[2] " / " pf[2] " (not a change on its way: none after the dumps makes them meet)"
                        bad = 1; badrow[row] = 1
                    }
                }
                if (bad) {
                    print "the changes of the figures (statistic), the catches (caught) and the bookings (gathered) of those rows on each machine:"
                    for (i = 1; i <= count; i++) for (n = 1; n <= trails[list[i]]; n++) {
                        m = list[i]
                        r = trailrow[m, n] != "" ? trailrow[m, n] : fortrow[trailfort[m, n]]
                        if (r != "" && (r in badrow)) print trail[m, n]
                    }
                }
                exit bad
            }
            print "unknown check " check; exit 1
        }' "${logs[@]}")
    verdict "$check" "$args" $? "$result"
done <"$scripts/checks"

if ((failures > 0)); then
    echo "network run $name: $failures failure(s); run logs and pictures in $pictures" >&2
    exit 1
fi
echo "network run $name: passed (${#machines[@]} machines)"
