#!/usr/bin/env bash
# Tries the map files against a full disk, a kill at every rename and two writers at once,
# through the command line:
#   1. "new --force" over a map and each conversion step on a full 2 MB tmpfs must fail, name
#      the reason ("Nicht genügend Speicherplatz") and leave every file byte for byte;
#   2. "new --force" over a map and each conversion step killed before each of their renames
#      (MAPEDIT_KILL_AT_RENAME), then the normal retry, must end with the old or the new map,
#      exported byte for byte as a clean run's, and no file a clean run does not leave;
#   3. two conversions of one map at once, spelled alike or not ("Cave" and "CAVE"), must end
#      with one converted map.
# Saves are tried the same way by the test program crash_safety_test, which this script runs
# last when it is built.
#
# Usage: tools/crash-check.sh [BUILDDIR]     (default: build)
#
# Mounting a tmpfs needs root; other users run in a user namespace of their own (unshare -rm)
# where the kernel allows it, else the full-disk part is skipped with a message.
set -uo pipefail

build=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "$0")/.." && pwd)
editor=$build/orvo-mapedit
fixtures=$here/tests/data/convert
[[ -x $editor ]] || { echo "missing $editor: build it first" >&2; exit 2; }

if [[ $(id -u) != 0 && -z ${CRASH_CHECK_NS:-} ]]; then
    if unshare -rm true 2>/dev/null; then
        CRASH_CHECK_NS=1 exec unshare -rm "$0" "$build"
    fi
    echo "note: not root and no user namespaces: the full-disk part is skipped" >&2
fi

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
pass() { echo "ok:   $*"; }
work=$(mktemp -d)
trap 'umount "$work/disk" 2>/dev/null; rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
unset DISPLAY WAYLAND_DISPLAY

# Every file below a folder, hidden ones too, with its checksum.
snapshot() { (cd "$1" && find . -type f -print0 | sort -z | xargs -0r sha256sum); }

# fixture NAME INTO: a map of an older format (or a new current one for "new").
prepare() {
    local what=$1 into=$2
    mkdir -p "$into"
    case $what in
        new) "$editor" new "$into" Hof 6 4 1 >/dev/null ;;
        pre11) cp -r "$fixtures/pre11_english/." "$into" ;;
        v11) cp -r "$fixtures/v11_sectors/." "$into" ;;
        v12) cp -r "$fixtures/v12_objects/." "$into" ;;
    esac
}
map_of() { case $1 in new) echo Hof ;; pre11) echo Field ;; v11) echo Cave ;; v12) echo Town ;; esac; }
operate() {
    local what=$1 dir=$2
    if [[ $what == new ]]; then
        "$editor" new "$dir" Hof 9 9 2 --force
    else
        "$editor" convert "$dir" "$(map_of "$what")" --yes
    fi
}
export_of() {
    "$editor" export "$1" "$2" >/dev/null 2>&1 &&
        sha256sum <"$1/$2/$2.dat.2xe" && rm -f "$1/$2/$2.dat.2xe"
}

# 1. A full disk.
if mkdir -p "$work/disk" && mount -t tmpfs -o size=2m tmpfs "$work/disk" 2>/dev/null; then
    for what in new pre11 v11 v12; do
        rm -rf "${work:?}/disk/"* "$work/disk/".[!.]* 2>/dev/null
        prepare "$what" "$work/disk/maps"
        before=$(snapshot "$work/disk/maps")
        dd if=/dev/zero of="$work/disk/.filler" bs=64k 2>/dev/null
        # One page stays free: room for the lock file, none for the new map files.
        truncate -s -4096 "$work/disk/.filler"
        err=$(operate "$what" "$work/disk/maps" 2>&1 >/dev/null)
        code=$?
        rm -f "$work/disk/.filler"
        after=$(snapshot "$work/disk/maps")
        if [[ $code == 0 ]]; then
            fail "full disk: $what reported success"
        elif [[ $err != *"Nicht genügend Speicherplatz"* ]]; then
            fail "full disk: $what did not name the reason: $err"
        elif [[ $before != "$after" ]]; then
            fail "full disk: $what changed files:"$'\n'"$(diff <(echo "$before") <(echo "$after"))"
        else
            pass "full disk: $what fails, says why and changes nothing"
        fi
    done
    umount "$work/disk"
else
    echo "note: cannot mount a tmpfs: the full-disk part is skipped" >&2
fi

# 2. A kill at every rename, then the normal retry.
for what in new pre11 v11 v12; do
    name=$(map_of "$what")
    rm -rf "$work/clean" && prepare "$what" "$work/clean"
    old_export=$(export_of "$work/clean" "$name")
    old_files=$(snapshot "$work/clean")
    operate "$what" "$work/clean" >/dev/null 2>&1 || fail "kill: clean run of $what failed"
    new_export=$(export_of "$work/clean" "$name")
    new_files=$(snapshot "$work/clean")
    kills=0
    for n in $(seq 1 50); do
        rm -rf "$work/run" && prepare "$what" "$work/run"
        MAPEDIT_KILL_AT_RENAME=$n operate "$what" "$work/run" >/dev/null 2>&1
        code=$?
        [[ $code == 137 ]] || break
        kills=$((kills + 1))
        # The retry: a conversion is run again; "new" is followed by the next load.
        [[ $what == new ]] || operate "$what" "$work/run" >/dev/null 2>&1
        exported=$(export_of "$work/run" "$name")
        files=$(snapshot "$work/run")
        if [[ $what == new ]]; then
            [[ $exported == "$old_export" || $exported == "$new_export" ]] ||
                fail "kill $n: $what: export is neither the old nor the new map"
            [[ $files == "$old_files" || $files == "$new_files" ]] ||
                fail "kill $n: $what: files are neither the old nor the new map"
        else
            [[ $exported == "$new_export" ]] || fail "kill $n: $what: export differs"
            [[ $files == "$new_files" ]] ||
                fail "kill $n: $what: files differ:"$'\n'"$(diff <(echo "$new_files") <(echo "$files"))"
        fi
    done
    if ((kills < 3)); then fail "kill: $what stopped at only $kills renames"; else
        pass "kill: $what killed at each of its $kills renames, retry ends whole"; fi
done

# 3. Two conversions of one map at once, by the same name and by two spellings of it.
rm -rf "$work/clean" && prepare v11 "$work/clean" &&
    "$editor" convert "$work/clean" Cave --yes >/dev/null 2>&1
for second in Cave CAVE; do
    rm -rf "$work/twice" && prepare v11 "$work/twice"
    "$editor" convert "$work/twice" Cave --yes >"$work/a.out" 2>"$work/a.err" &
    "$editor" convert "$work/twice" "$second" --yes >"$work/b.out" 2>"$work/b.err" &
    wait
    converted=$(cat "$work/a.out" "$work/b.out" | grep -c "konvertiert von")
    refused=$(cat "$work/a.err" "$work/b.err" | grep -c "gerade an anderer Stelle bearbeitet")
    current=$(cat "$work/a.out" "$work/b.out" | grep -c "bereits im neusten Format")
    if [[ $converted == 1 && $((refused + current)) == 1 &&
        $(snapshot "$work/twice") == "$(snapshot "$work/clean")" ]]; then
        pass "Cave and $second at once: one converted, one refused ($refused) or found it current ($current)"
    else
        fail "Cave and $second at once: converted=$converted refused=$refused current=$current"
    fi
done

# Saves: the same checks in the test program (full disk as root, kills in child processes).
if [[ -x $build/tests/crash_safety_test ]]; then
    if "$build/tests/crash_safety_test" >"$work/gtest.log" 2>&1; then
        pass "saves: crash_safety_test"
    else
        fail "saves: crash_safety_test (see below)"
        tail -40 "$work/gtest.log" >&2
    fi
fi

((failures == 0)) && echo "all checks passed" || echo "$failures checks failed" >&2
exit $((failures > 0))
