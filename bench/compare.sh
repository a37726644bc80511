#!/usr/bin/env bash
# Times the command line against what the machine can do at best with the same bytes, so a
# slowdown shows as a ratio that holds on a busy machine, not as an absolute time.
#
#   bench/compare.sh [BUILD] [RUNS] [SIZES...]
#
# BUILD is the build folder (default build; it needs orvo-mapedit and bench/mapfiles_bench),
# RUNS the runs of each command (default 5), SIZES the maps' squares as XxYxL (default
# 1000x1000x1 2000x2000x1 2000x2000x4: 1, 4 and 16 million squares). The maps are made by
# mapfiles_bench, walls and sectors as a large real map has them, in a temporary folder on
# tmpfs (/dev/shm, else $TMPDIR), removed at the end.
#
# Each run times, one after the other: reading the map's two files from the page cache
# (cat, the read limit), "info", "export", "render" (level 1 into a picture of 1024 pixels),
# and copying the geometry file and the
# export file to tmpfs (dd, the write limits). The commands take turns, so a busy spell of the
# machine slows all of them alike. It prints each command's median in milliseconds and its
# ratio to the limit it is held to: info and render to the read, export to the read plus the
# writing of the export file.
set -euo pipefail

build=${1:-build}
runs=${2:-5}
shift $(($# > 2 ? 2 : $#))
sizes=("$@")
[[ ${#sizes[@]} -gt 0 ]] || sizes=(1000x1000x1 2000x2000x1 2000x2000x4)

editor=$build/orvo-mapedit
maker=$build/bench/mapfiles_bench
for program in "$editor" "$maker"; do
    [[ -x $program ]] || { echo "compare.sh: $program fehlt (erst bauen)" >&2; exit 2; }
done
[[ $runs =~ ^[1-9][0-9]*$ ]] || { echo "compare.sh: RUNS muss eine Zahl > 0 sein" >&2; exit 2; }

base=/dev/shm
[[ -d $base && -w $base ]] || base=${TMPDIR:-/tmp}
work=$(mktemp -d "$base/mapedit-compare-XXXXXX")
trap 'rm -rf "$work"' EXIT

# Milliseconds the command takes, to three places; its output is dropped. A failing command
# stops the script: a ratio of a failure means nothing.
millis() {
    local start end
    start=$(date +%s%N)
    if ! "$@" >/dev/null 2>"$work/stderr"; then
        echo "compare.sh: fehlgeschlagen: $*" >&2
        cat "$work/stderr" >&2
        exit 1
    fi
    end=$(date +%s%N)
    awk -v ns=$((end - start)) 'BEGIN { printf "%.3f", ns / 1e6 }'
}

median() {
    sort -g | awk '{ v[NR] = $1 } END { printf "%.3f", NR % 2 ? v[(NR + 1) / 2] \
        : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

echo "# $(uptime)"
printf '%-12s %-7s %10s %8s\n' squares what median_ms ratio
for size in "${sizes[@]}"; do
    IFS=x read -r cx cy cl <<<"$size"
    maps=$work/$size
    mkdir -p "$maps"
    "$maker" --progress "$cx" "$cy" "$cl" "$maps" >/dev/null
    info=$maps/Gross.inf
    geo=$maps/Gross/Gross.dat
    export=$geo.2xe
    out=$work/render.png
    # Once untimed: the export file exists for dd, and every file is in the page cache.
    "$editor" export "$maps" Gross >/dev/null
    cat "$info" "$geo" "$export" >/dev/null

    declare -A times=()
    for ((run = 0; run < runs; run++)); do
        times[read]+="$(millis cat "$info" "$geo") "
        times[info]+="$(millis "$editor" info "$maps" Gross) "
        times[export]+="$(millis "$editor" export "$maps" Gross) "
        times[render]+="$(millis "$editor" render "$maps" Gross "$out" --size 1024) "
        times[write]+="$(millis dd if="$geo" of="$work/copy" bs=4M) "
        times[writeexp]+="$(millis dd if="$export" of="$work/copy" bs=4M) "
        rm -f "$work/copy"
    done
    declare -A med=()
    for what in "${!times[@]}"; do
        med[$what]=$(tr ' ' '\n' <<<"${times[$what]}" | grep . | median)
    done
    squares=$((cx * cy * cl))
    row() { # what, median, limit
        printf '%-12s %-7s %10s %8s\n' "$squares" "$1" "$2" \
            "$(awk -v a="$2" -v b="$3" 'BEGIN { printf "%.1f", (b > 0 ? a / b : 0) }')"
    }
    row read "${med[read]}" "${med[read]}"
    row write "${med[write]}" "${med[write]}"
    row info "${med[info]}" "${med[read]}"
    row export "${med[export]}" \
        "$(awk -v a="${med[read]}" -v b="${med[writeexp]}" 'BEGIN { print a + b }')"
    row render "${med[render]}" "${med[read]}"
    unset times med
    rm -rf "$maps"
done
