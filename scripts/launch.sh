#!/usr/bin/env bash
# Starts the built program: launch.sh BUILD-FOLDER [data-folder]. scripts/run.sh calls it after building.
#
# Without a data folder it runs on BUILD-FOLDER/demo-data, which the generator writes only when the folder is
# missing or was written by another generator or from other content: the folder's stamp (.datagen-stamp) holds
# a checksum of the generator program and of every file of content/, and a folder whose stamp differs is
# written again (the old stamp goes first, so an interrupted run is never taken for a finished one). Below the
# checksum the stamp lists every file written, with its size: a file deleted, emptied or cut short since then
# makes the folder be written again too, rather than the program stopping on it.
#
# The player's files (registry, saves, portrait) go to VALDRENNE_USER_DATA_DIR when it is set, otherwise to the
# desktop's user-data folder for "valdrenne" as the program reports it, so cleaning the build folder never
# deletes a saved game.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -lt 1 ]; then
  echo "usage: launch.sh BUILD-FOLDER [data-folder]" >&2
  exit 2
fi
build=$1
shift
program="$build/valdrenne"

if [ $# -ge 1 ]; then
  data=$1
else
  data="$build/demo-data"
  generator="$build/valdrenne_datagen"
  stamp=$(
    {
      sha256sum <"$generator"
      (cd "$root/content" && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 -r sha256sum)
    } | sha256sum | cut -d' ' -f1
  )
  listing() {
    (cd "$data" && find . -type f ! -name '.datagen-stamp*' -printf '%s\t%p\n' | LC_ALL=C sort)
  }
  stamp_holds() {
    [ -f "$data/.datagen-stamp" ] || return 1
    [ "$(head -n 1 "$data/.datagen-stamp")" = "$stamp" ] || return 1
    local listed
    listed=$(tail -n +2 "$data/.datagen-stamp")
    [ -n "$listed" ] || return 1
    # Files the program adds (its assertion log) do not matter; every listed one must be there at its size.
    [ -z "$(LC_ALL=C comm -23 <(printf '%s\n' "$listed") <(listing))" ]
  }
  if ! stamp_holds; then
    echo "launch.sh: writing the demo data folder $data" >&2
    rm -f "$data/.datagen-stamp"
    "$generator" --out "$data"
    { echo "$stamp"; listing; } >"$data/.datagen-stamp.new"
    mv "$data/.datagen-stamp.new" "$data/.datagen-stamp"
  fi
fi

if [ -z "${VALDRENNE_USER_DATA_DIR:-}" ]; then
  VALDRENNE_USER_DATA_DIR=$("$program" --user-data-dir)
  export VALDRENNE_USER_DATA_DIR
fi
exec "$program" "$data"
