#!/usr/bin/env bash
# Installs what Valdrenne builds against. Debian 12 lacks SDL3 and a current Dear ImGui, and its iniparser
# cannot write the quoted registry format, so those are built from Debian's newer source packages into one
# prefix. A stamp records what was built; when it matches, the whole step is skipped.
set -euo pipefail

PREFIX="${VALDRENNE_DEPS_PREFIX:-/opt/valdrenne-deps}"
STAMP_TEXT="sdl3=libsdl3/trixie sdl3_ttf=libsdl3-ttf/trixie sdl3_image=libsdl3-image/trixie iniparser=iniparser/trixie imgui=imgui/forky v3"
SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi

debian_packages=(
  build-essential cmake ninja-build pkg-config dpkg-dev xz-utils
  libx11-dev libxext-dev libxrandr-dev libxcursor-dev libxi-dev libxss-dev libxfixes-dev libxkbcommon-dev
  libwayland-dev wayland-protocols libpulse-dev libasound2-dev libpipewire-0.3-dev libdrm-dev libgbm-dev
  libegl-dev libgl-dev libdecor-0-dev libfreetype-dev libharfbuzz-dev libpng-dev libwebp-dev libjpeg-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core fonts-dejavu-extra xvfb xdotool clang libclang-rt-14-dev lld
  tesseract-ocr tesseract-ocr-eng
)

have_all_packages() {
  local p
  for p in "${debian_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || return 1
  done
}

if [ -f "$PREFIX/.stamp" ] && [ "$(cat "$PREFIX/.stamp")" = "$STAMP_TEXT" ] && have_all_packages; then
  exit 0
fi

export DEBIAN_FRONTEND=noninteractive
if ! have_all_packages; then
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${debian_packages[@]}" >/dev/null
fi

# Source entries for the newer suites, derived from this machine's own Debian source list so that no host
# name lives in the repository.
src_list=/etc/apt/sources.list.d/valdrenne-src.sources
if [ ! -f "$src_list" ]; then
  uri=""
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    uri=$(awk '/^URIs:/ { for (i = 2; i <= NF; i++) if ($i ~ /\/debian\/?$/) { print $i; exit } }' "$f")
    [ -n "$uri" ] && break
  done
  if [ -z "$uri" ] && [ -f /etc/apt/sources.list ]; then
    uri=$(awk '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i ~ /\/debian\/?$/) { print $i; exit } }' /etc/apt/sources.list)
  fi
  if [ -z "$uri" ]; then
    echo "install-deps: no Debian archive found in the apt configuration" >&2
    exit 1
  fi
  printf 'Types: deb-src\nURIs: %s\nSuites: trixie forky\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$uri" | $SUDO tee "$src_list" >/dev/null
fi
$SUDO apt-get update -qq

work=$(mktemp -d)
chmod 755 "$work"
trap 'rm -rf "$work"' EXIT
cd "$work"
for pkg in libsdl3/trixie libsdl3-ttf/trixie libsdl3-image/trixie iniparser/trixie imgui/forky; do
  apt-get source --download-only -qq "$pkg" >/dev/null
done

unpack() { # name pattern -> directory
  local tarball
  tarball=$(ls "$1"_*.orig.tar.* | head -n 1)
  mkdir -p "src-$1"
  tar -xf "$tarball" -C "src-$1" --strip-components=1
  echo "$work/src-$1"
}

jobs=$(nproc)
$SUDO mkdir -p "$PREFIX"
$SUDO chown "$(id -u):$(id -g)" "$PREFIX"
rm -rf "${PREFIX:?}"/*

cm() { # source dir, extra options...
  local src=$1; shift
  cmake -S "$src" -B "$src/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" \
    -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_INSTALL_LIBDIR=lib "$@" >/dev/null
  cmake --build "$src/build" -j "$jobs" >/dev/null
  cmake --install "$src/build" >/dev/null
}

cm "$(unpack libsdl3)" -DSDL_TESTS=OFF -DSDL_EXAMPLES=OFF
cm "$(unpack libsdl3-ttf)" -DSDLTTF_VENDORED=OFF -DSDLTTF_SAMPLES=OFF -DSDLTTF_PLUTOSVG=OFF
cm "$(unpack libsdl3-image)" -DSDLIMAGE_VENDORED=OFF -DSDLIMAGE_AVIF=OFF -DSDLIMAGE_JXL=OFF -DSDLIMAGE_TIF=OFF \
  -DSDLIMAGE_SAMPLES=OFF -DSDLIMAGE_TESTS=OFF
cm "$(unpack iniparser)" -DBUILD_DOCS=OFF -DBUILD_TESTING=OFF -DBUILD_EXAMPLES=OFF

# Dear ImGui is compiled into the program: only its sources are kept.
imgui_src=$(unpack imgui)
mkdir -p "$PREFIX/imgui/backends"
cp "$imgui_src"/*.cpp "$imgui_src"/*.h "$PREFIX/imgui/"
cp "$imgui_src"/backends/imgui_impl_sdl3.* "$imgui_src"/backends/imgui_impl_sdlrenderer3.* "$PREFIX/imgui/backends/"
cp "$imgui_src"/LICENSE.txt "$PREFIX/imgui/" 2>/dev/null || true

echo "$STAMP_TEXT" >"$PREFIX/.stamp"
echo "install-deps: dependencies installed in $PREFIX"
