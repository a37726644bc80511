#!/usr/bin/env bash
# Builds every libFuzzer target in fuzz/ with clang and runs each for a few seconds, starting
# from its seed corpus when it has one. A finding fails the run and its input is kept in the
# work folder that is printed. Without clang and libFuzzer it says so and succeeds, so CI on a
# machine without them still passes.
#   tools/fuzz-smoke.sh [BUILD_DIR] [SECONDS]      (defaults: build-fuzz, 5)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${1:-build-fuzz}
seconds=${2:-5}
jobs=$(nproc)

cxx=${FUZZ_CXX:-clang++}
if ! command -v "$cxx" > /dev/null; then
    echo "fuzz smoke run skipped: $cxx not found (apt-get install clang libclang-rt-14-dev)"
    exit 0
fi
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
printf 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }\n' \
    > "$probe/probe.cpp"
if ! "$cxx" -fsanitize=fuzzer "$probe/probe.cpp" -o "$probe/probe" 2> /dev/null; then
    echo "fuzz smoke run skipped: $cxx cannot link libFuzzer (apt-get install libclang-rt-14-dev)"
    exit 0
fi

launcher=()
if command -v ccache > /dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$cxx" \
    -DMAPEDIT_FUZZ=ON -DMAPEDIT_TESTS=OFF -DMAPEDIT_BENCH=OFF "${launcher[@]}" > /dev/null
# The targets under fuzz/ and the library they link, not the editor and its windows.
cmake --build "$build" -j "$jobs" --target fuzz/all

# Every *_fuzz executable the build made, so a new target in fuzz/ is run without a change here.
mapfile -t targets < <(find "$(realpath "$build")/fuzz" -maxdepth 1 -type f -name '*_fuzz' \
                       -perm -u+x | sort)
if [ ${#targets[@]} -eq 0 ]; then
    echo "fuzz smoke run: the build made no *_fuzz target" >&2
    exit 1
fi

work=$(mktemp -d)
failed=()
for target in "${targets[@]}"; do
    name=$(basename "$target")
    # New inputs go to a scratch folder (the first one named), never into the seeds in fuzz/.
    mkdir -p "$work/$name/corpus"
    corpus=("$work/$name/corpus")
    seeds="$root/fuzz/corpus/${name%_fuzz}"
    [ -d "$seeds" ] && corpus+=("$seeds")
    echo "== $name: ${seconds} s"
    # In its own folder: some targets leave scratch files in the current one.
    if ! (cd "$work/$name" && "$target" -max_total_time="$seconds" -timeout=20 \
              -artifact_prefix="$work/$name/" "${corpus[@]}" > log.txt 2>&1); then
        tail -n 40 "$work/$name/log.txt"
        failed+=("$name")
    fi
done

if [ ${#failed[@]} -ne 0 ]; then
    echo "fuzz smoke run: findings in ${failed[*]}; inputs and logs in $work" >&2
    exit 1
fi
rm -rf "$work"
echo "fuzz smoke run: ${#targets[@]} targets, ${seconds} s each, no findings"
