#!/usr/bin/env bash
# Writes a fresh configuration folder whose registry hives point the editor at the demo
# installation: the shared and resource folders and the one registered game "Demo".
#
# Usage: tools/make-run-config.sh CONFIGDIR DEMODIR
#
# CONFIGDIR must be missing or empty (nothing in it is ever deleted). DEMODIR is the demo
# folder of the source tree; it may be relative, the hives get its absolute path. The hives
# are Windows-1252 text with CR LF line ends, like every text file the editor reads.
set -euo pipefail

die() {
    printf 'make-run-config.sh: %s\n' "$*" >&2
    exit 1
}

[ $# -eq 2 ] || die "usage: make-run-config.sh CONFIGDIR DEMODIR"
config=$1
demo=$2
[ -n "$config" ] || die "CONFIGDIR is empty"
[ -d "$demo" ] || die "demo folder not found: $demo"

demo_abs=$(cd -- "$demo" && pwd -P) || die "cannot enter the demo folder: $demo"
# Each path becomes the rest of one hive line, read back raw: a line break would forge further
# values, a control character makes the reader skip the line, and a backslash before "r" or
# "n" could be taken for an escaped line break.
case "$demo_abs" in
*[[:cntrl:]]*) die "the demo folder's path contains a control character: $demo_abs" ;;
*\\*) die "the demo folder's path contains a backslash: $demo_abs" ;;
esac
for sub in Shared Resources Games/Demo; do
    [ -d "$demo_abs/$sub" ] || die "not a demo installation, folder missing: $demo_abs/$sub"
done
# The editor decodes the hives as Windows-1252; a path outside that code page would come back
# as a different path, so refuse it instead of writing it mangled.
printf '%s' "$demo_abs" | iconv -f UTF-8 -t WINDOWS-1252 >/dev/null 2>&1 ||
    die "the demo folder's path cannot be written in Windows-1252: $demo_abs"

if [ -e "$config" ] || [ -L "$config" ]; then
    [ -d "$config" ] || die "CONFIGDIR exists and is not a folder: $config"
    [ -z "$(ls -A -- "$config")" ] || die "CONFIGDIR exists and is not empty: $config"
fi
mkdir -p -- "$config/registry"

# Writes one hive: each argument is one line, ended by CR LF, encoded as Windows-1252. The
# text goes to a temporary file first so a hive is never left half written.
write_hive() {
    local target=$1
    shift
    local tmp="$target.tmp.$$"
    if ! printf '%s\r\n' "$@" | iconv -f UTF-8 -t WINDOWS-1252 >"$tmp"; then
        rm -f -- "$tmp"
        die "cannot write $target"
    fi
    mv -f -- "$tmp" "$target"
}

write_hive "$config/registry/HKEY_LOCAL_MACHINE.ini" \
    '[Software\Vorlan-Games\OrvoEngine]' \
    "SharedPath=$demo_abs/Shared" \
    "ResPath=$demo_abs/Resources" \
    '[Software\Vorlan-Games\OrvoEngine\Games\Demo]' \
    "Path=$demo_abs/Games/Demo"

write_hive "$config/registry/HKEY_CURRENT_USER.ini" \
    '[Software\Vorlan-Games\OrvoEngine\DevTools\Map Edior]' \
    'ScrollingMode=1'
