#!/usr/bin/env bash
# Prepares what `make run` starts the editor on, on the first run only: a copy of the demo
# installation and a configuration folder whose registry points at that copy. Later runs keep
# both as they are, so view options, window places, answered questions and converted or edited
# maps carry over, and the tracked demo files are never touched. Remove RUNDIR to start afresh.
#
# Usage: tools/prepare-run.sh RUNDIR DEMODIR
#
#   RUNDIR/demo     the copy of DEMODIR the editor works on
#   RUNDIR/config   the configuration folder (MAPEDIT_CONFIG_DIR)
#
# Each is made under a temporary name and renamed when complete, so an interrupted first run
# leaves nothing half made behind.
set -euo pipefail

die() {
    printf 'prepare-run.sh: %s\n' "$*" >&2
    exit 1
}

[ $# -eq 2 ] || die "usage: prepare-run.sh RUNDIR DEMODIR"
run=$1
demo=$2
[ -n "$run" ] || die "RUNDIR is empty"
[ -d "$demo" ] || die "demo folder not found: $demo"
here=$(cd -- "$(dirname -- "$0")" && pwd -P)

mkdir -p -- "$run"
run_abs=$(cd -- "$run" && pwd -P)

if [ ! -d "$run_abs/demo" ]; then
    tmp="$run_abs/demo.tmp.$$"
    rm -rf -- "$tmp"
    if ! cp -R -- "$demo" "$tmp"; then
        rm -rf -- "$tmp"
        die "cannot copy the demo installation to $tmp"
    fi
    mv -- "$tmp" "$run_abs/demo"
    printf 'prepare-run.sh: copied the demo installation to %s\n' "$run_abs/demo"
fi

if [ ! -d "$run_abs/config" ]; then
    tmp="$run_abs/config.tmp.$$"
    rm -rf -- "$tmp"
    if ! "$here/make-run-config.sh" "$tmp" "$run_abs/demo"; then
        rm -rf -- "$tmp"
        die "cannot write the configuration folder"
    fi
    mv -- "$tmp" "$run_abs/config"
    printf 'prepare-run.sh: new configuration folder %s\n' "$run_abs/config"
fi
