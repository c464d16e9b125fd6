#!/usr/bin/env bash
# Builds the program and starts it. With no argument it runs on the demo data folder that the project's
# generator writes (anew, it takes seconds) into build/demo-data; with an argument it runs on that data folder.
# Extra environment, e.g. VALDRENNE_USER_DATA_DIR, VALDRENNE_SEED or the scripted-input variables of the README,
# is passed on to the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j "$(nproc)" --target valdrenne valdrenne_datagen
if [ $# -ge 1 ]; then
  data=$1
else
  data="$root/build/demo-data"
  "$root/build/valdrenne_datagen" --out "$data"
fi
exec "$root/build/valdrenne" "$data"
