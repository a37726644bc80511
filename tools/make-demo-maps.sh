#!/usr/bin/env bash
# Writes the demo game's maps "Dorfplatz" (current format) and "Alte Muehle" (format 1.2) afresh
# from their recipe in tests/app/demomaps_test.cpp, which makes them with the command line's
# "new" and the map commands. The maps in the older text formats ("Fischerhaus", "Uferweg") are
# written by hand and left alone.
#
# Usage: tools/make-demo-maps.sh [BUILDDIR]     (default: build)
#
# Run it after a change to the map files' layout, when the test DemoMaps.MatchTheirRecipe fails.
set -euo pipefail

build=${1:-build}
cmake --build "$build" --target orvo-mapedit demomaps_test
MAPEDIT_UPDATE_DEMO_MAPS=1 QT_QPA_PLATFORM=offscreen \
    "$build/tests/demomaps_test" --gtest_filter=DemoMaps.MatchTheirRecipe
