#!/usr/bin/env bash
# Builds the program and starts it. With no argument it runs on the demo data folder build/demo-data, which the
# project's generator writes when it is missing or out of date (see scripts/launch.sh); with an argument it
# runs on that data folder. The player's files go to the desktop's user-data folder for "valdrenne" unless
# VALDRENNE_USER_DATA_DIR names another. Extra environment, e.g. VALDRENNE_SEED or the scripted-input
# variables of the README, is passed on to the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j "$(nproc)" --target valdrenne valdrenne_datagen
exec "$root/scripts/launch.sh" "$root/build" "$@"
