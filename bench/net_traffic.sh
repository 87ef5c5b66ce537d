#!/usr/bin/env bash
# A four-machine network game's traffic as players run it: four copies of
# the program over loopback, each in a window under its own Xvfb on real
# time (frames held to the refresh), through the four_machines set-up and
# start, then four minutes standing still and half a minute of flight
# (bench/net_traffic/*.run). Each machine's run log has a "traffic" line
# every five seconds; this script takes those of two stretches, weighted
# by their spans:
#   minute4  the fourth minute standing still in the game
#   flying   every fortress flown (forward, a turn, forward)
# and prints, for each stretch, each machine's bytes, messages and
# datagrams a second with its message kinds (kindN=bytes/messages) and
# destinations, then the sum over the machines.
#
# Usage: bench/net_traffic.sh <program> <demo set> [port, default 31000] [folder]
# The folder (default a temporary one) keeps the run logs and pictures.
# Needs Xvfb, xvfb-run and xauth (tools/packages.sh VELMORA_XVFB_PACKAGES).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$(cd "$(dirname "${1:?program}")" && pwd)/$(basename "$1")
set_dir=$(cd "${2:?demo set}" && pwd)
port=${3:-31000}
folder=${4:-}
command -v xvfb-run >/dev/null || { echo "net_traffic: missing xvfb-run" >&2; exit 2; }
if [[ -z $folder ]]; then
    folder=$(mktemp -d "${TMPDIR:-/tmp}/velmora-net-traffic.XXXXXX")
    trap 'rm -rf "$folder"' EXIT
fi
mkdir -p "$folder"

status=0
VELMORA_NET_RUN_WINDOWED=1 "$here/../tests/demo_data/network_run.sh" "$program" "$set_dir" \
    "$here/net_traffic" "$folder" "$port" 900 >"$folder/run.txt" 2>&1 || status=$?
grep -v ': traffic ' "$folder/run.txt" >&2 || true
[[ $status -eq 0 ]] || { echo "net_traffic: the network run failed ($status)" >&2; exit 1; }

for stretch in minute4 flying; do
    echo "== $stretch"
    for m in host join1 join2 join3; do
        awk -F'\t' -v m="$m" -v want="$stretch" '
            $1 == "dump" { at = $2; for (i = 2; i <= NF; i++) if ($i !~ /^[0-9]+$/) { at = $i; break } ; next }
            $1 != "traffic" || at != want { next }
            {
                span = 0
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
                if (total <= 0) { printf "%-6s no traffic line in the stretch\n", m; exit 1 }
                line = sprintf("%-6s %5.0f s  %6.0f B/s %6.1f msgs/s %6.1f datagrams/s %5.1f resends/s ",
                               m, total, B["bytes"] / total, B["msgs"] / total, B["datagrams"] / total, B["resends"] / total)
                for (i = 1; i <= n; i++) {
                    k = order[i]
                    if (k == "bytes" || k == "msgs" || k == "datagrams" || k == "resends") continue
                    line = line sprintf(" %s=%.0f/%.1f", k, B[k] / total, M[k] / total)
                }
                print line
            }' "$folder/net_traffic-$m.log"
    done | tee "$folder/$stretch.txt"
    awk '{ b += $4; msgs += $6 } END { printf "all    %6.0f B/s %6.1f msgs/s\n", b, msgs }' "$folder/$stretch.txt"
done
