#!/usr/bin/env bash
# Brings a per-user copy of the demo data set up to date with the built set:
#   refresh_demo.sh <built set> <copy>
# Nothing happens while the two stamps are equal. Otherwise the files the
# old set put into the copy are removed, the loose files of every world
# whose content changed or went (its caches, which the game rebuilds) are
# removed, and the new set is copied in. What the player made is kept:
# settings files, saved games, custom fortresses.
set -euo pipefail
set_dir="$1"
copy="$2"
stamp=demo.stamp
[[ -f "$set_dir/$stamp" ]] || { echo "no demo data set in $set_dir" >&2; exit 1; }
mkdir -p "$copy"
if cmp -s "$set_dir/$stamp" "$copy/$stamp"; then
    exit 0
fi
if [[ -f "$copy/$stamp" ]]; then
    while IFS=$'\t' read -r kind a b; do
        case "$kind" in
            file)
                rm -f -- "$copy/$a"
                ;;
            world)
                # Still there with the same content: its caches stay.
                if ! grep -qxF "$(printf 'world\t%s\t%s' "$a" "$b")" "$set_dir/$stamp"; then
                    rm -rf -- "$copy/worlds/$a"
                fi
                ;;
        esac
    done <"$copy/$stamp"
fi
cp -R "$set_dir/." "$copy/"
