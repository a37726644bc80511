#!/bin/sh
# Builds the hostile map files that once cost minutes and gigabytes and runs "orvo-mapedit
# convert" (or "info", "render") on each under /usr/bin/time -v, printing exit code, elapsed
# time and peak memory. Each must be refused or done within 2 s and 200 MB.
#   tools/hostile-files.sh [path/to/orvo-mapedit]     (default: build/orvo-mapedit)
set -eu
exe=${1:-build/orvo-mapedit}
[ -x "$exe" ] || { echo "no program at $exe (build it first)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing (apt-get install time)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

# A 1.1 map whose geometry file has a million sector sections.
mkdir -p "$work/sectors/M"
printf 'CountX=1\r\nCountY=1\r\nCountL=1\r\nVersion=1.1\r\n' > "$work/sectors/M.inf"
awk 'BEGIN { for (i = 1; i <= 1000000; i++) printf "[sector:s%d]\r\n", i }' \
    > "$work/sectors/M/M.dat"

# A 1.1 map whose geometry "file" is a FIFO that nobody writes.
mkdir -p "$work/fifo/M"
printf 'CountX=1\r\nCountY=1\r\nCountL=1\r\nVersion=1.1\r\n' > "$work/fifo/M.inf"
mkfifo "$work/fifo/M/M.dat"

# A 1.1 map whose geometry file is a link to /dev/zero.
mkdir -p "$work/zero/M"
printf 'CountX=1\r\nCountY=1\r\nCountL=1\r\nVersion=1.1\r\n' > "$work/zero/M.inf"
ln -s /dev/zero "$work/zero/M/M.dat"

# A 4 KB map of the format before 1.1 that declares 16384 x 16384 squares.
mkdir -p "$work/huge"
{
    printf 'countx=16384\r\ncounty=16384\r\ncountl=1\r\n[L1_Y9_X9]\r\nwall1.enabled=1\r\n'
    head -c 4029 /dev/zero | tr '\0' ' '
} > "$work/huge/M.inf"

# A current info file of 60 MB of short "k=v" lines, under the 64 MB cap but far past the
# line cap.
"$exe" new "$work/lines" M 1 1 1 > /dev/null
{
    printf '[General]\r\nCountX=1\r\nCountY=1\r\nCountL=1\r\nVersion=1.25\r\n'
    head -c 15000000 /dev/zero | tr '\0' '\n' | sed 's/^$/k=v/'
} > "$work/lines/M.inf"

# A 1.1 info file of 6 million lines.
mkdir -p "$work/lines11/M"
{
    printf 'CountX=1\r\nCountY=1\r\nCountL=1\r\nVersion=1.1\r\n'
    head -c 6000000 /dev/zero | tr '\0' '\n' | sed 's/^$/k=v/'
} > "$work/lines11/M.inf"
printf '[L1_Y1_X1]\r\nwall1.enabled=1\r\n' > "$work/lines11/M/M.dat"

# A current map with an object file of 100 MB of short lines.
"$exe" new "$work/objects" M 3 3 1 > /dev/null
head -c 25000000 /dev/zero | tr '\0' '\n' | sed 's/^$/k=v/' > "$work/objects/M/Humans/h0001.inf"

run() {
    case=$1
    shift
    set +e
    /usr/bin/time -v "$exe" "$@" > "$work/out" 2> "$work/err"
    code=$?
    set -e
    elapsed=$(sed -n 's/.*Elapsed (wall clock) time.*: //p' "$work/err")
    peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/err")
    echo "$case: exit $code, ${elapsed} s, peak ${peak} KB"
    grep '^orvo-mapedit:' "$work/err" | head -n 2 | sed 's/^/    /'
}

for case in sectors fifo zero huge lines11; do
    run "$case" convert "$work/$case" M --yes
done
run lines info "$work/lines" M
run objects render "$work/objects" M "$work/objects.png"
