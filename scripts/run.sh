#!/usr/bin/env bash
# Builds the program and starts it. With no argument it runs on the demo data folder that the project's
# generator writes into build/demo-data; with an argument it runs on that data folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j "$(nproc)"
exec "$root/build/valdrenne_smoke" "$root/build/smoke.png"
