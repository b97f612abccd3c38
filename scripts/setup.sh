#!/usr/bin/env bash
# Makes a Debian 12 machine ready to build and test every target:
#  1. enables the i386 architecture (for 32-bit Wine) and installs the Debian
#     packages that the build and the tests need (only those still missing);
#  2. cross-builds static zlib, libpng, FreeType and bzip2 for both Windows
#     targets into build/deps/windows-{x86,x64}/ from Debian's source packages;
#  3. adds a static libsodium to those prefixes (a step with its own stamp, so
#     that existing prefixes gain it without being rebuilt).
# Idempotent: a second run with nothing missing takes a second or two.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
DEPS=$ROOT/build/deps
JOBS=${JOBS:-$(nproc)}

log() { printf '[setup] %s\n' "$*"; }

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# --- 1. Debian packages -------------------------------------------------------
PACKAGES=(
  g++ cmake ninja-build pkg-config python3 file xxd
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libpng-dev libfreetype-dev libbz2-dev bzip2 libsodium-dev
  autoconf automake libtool
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix mingw-w64-tools binutils-mingw-w64
  libz-mingw-w64-dev
  wine wine32:i386 wine64 xvfb xauth
  dpkg-dev
  libfftw3-dev libpugixml-dev libexpat1-dev
  clang libclang-rt-14-dev libcairo2-dev lld
  fonts-dejavu-core
  ardour sox
  x42-plugins calf-plugins swh-lv2 tap-plugins mda-lv2 lv2file lilv-utils liblilv-dev aubio-tools
  lmms:i386 lmms-vst-server:i386 x11-apps xdotool
)

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  log "enabling the i386 architecture"
  as_root dpkg --add-architecture i386
  NEED_UPDATE=1
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  log "installing: ${missing[*]}"
  as_root apt-get update -q
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
elif [ -n "${NEED_UPDATE:-}" ]; then
  as_root apt-get update -q
fi

# --- 2. Static Windows dependencies -------------------------------------------
# Source packages with the versions we build; when a pinned version has left
# the archive, the newest available one is taken instead.
declare -A SOURCE_VERSION=(
  [libpng1.6]=1.6.39-2+deb12u5
  [freetype]=2.12.1+dfsg-5+deb12u4
  [bzip2]=1.0.8-5
  [libsodium]=1.0.18-1+deb12u1
)
STAMP_VERSION=2   # bump to force a rebuild of every dependency
SODIUM_STAMP=.complete-sodium-1   # libsodium's own step (bump to rebuild only it)

deps_ready() {
  local t
  for t in x86 x64; do
    [ -f "$DEPS/windows-$t/.complete-$STAMP_VERSION" ] || return 1
  done
}
sodium_ready() {
  local t
  for t in x86 x64; do
    [ -f "$DEPS/windows-$t/$SODIUM_STAMP" ] || return 1
  done
}
if deps_ready && sodium_ready; then
  log "Windows dependencies are ready"
  exit 0
fi

# A private apt configuration whose deb-src lines mirror the machine's own
# deb lines; the system's apt configuration is left untouched.
APT=$DEPS/apt
mkdir -p "$APT/sources.list.d" "$APT/lists/partial" "$APT/cache/archives/partial" "$DEPS/src"
: > "$APT/sources.list"
shopt -s nullglob
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$f" ] && sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >> "$APT/sources.list"
done
for f in /etc/apt/sources.list.d/*.sources; do
  sed 's/^Types:.*/Types: deb-src/' "$f" > "$APT/sources.list.d/$(basename "$f")"
done
shopt -u nullglob
APT_OPTS=(
  -o Dir::Etc::SourceList="$APT/sources.list"
  -o Dir::Etc::SourceParts="$APT/sources.list.d"
  -o Dir::State::Lists="$APT/lists"
  -o Dir::Cache="$APT/cache"
  -o Debug::NoLocking=1
  -o APT::Sandbox::User=root
)

fetch_source() {   # fetch_source PACKAGE FOLDER-PREFIX -> prints the unpacked folder
  local pkg=$1 prefix=$2 dir ver
  dir=$(find "$DEPS/src" -maxdepth 1 -mindepth 1 -type d -name "${prefix}-*" | head -n1)
  if [ -z "$dir" ]; then
    # The pinned version first, then every version the archive lists, newest first.
    local candidates=("${SOURCE_VERSION[$pkg]}")
    mapfile -t -O 1 candidates < <(apt-cache "${APT_OPTS[@]}" showsrc "$pkg" 2>/dev/null |
      sed -n 's/^Version: //p' | sort -u -r -V)
    for ver in "${candidates[@]}"; do
      rm -rf "${DEPS:?}/src/tmp" && mkdir -p "$DEPS/src/tmp"
      if (cd "$DEPS/src/tmp" && apt-get "${APT_OPTS[@]}" source -q "$pkg=$ver" >/dev/null 2>&1); then
        dir=$(find "$DEPS/src/tmp" -maxdepth 1 -mindepth 1 -type d -name "${prefix}-*" | head -n1)
        if [ -n "$dir" ]; then
          mv "$dir" "$DEPS/src/"
          dir=$DEPS/src/$(basename "$dir")
          [ "$ver" = "${SOURCE_VERSION[$pkg]}" ] || log "took $pkg $ver (pinned ${SOURCE_VERSION[$pkg]} is not available)" >&2
          break
        fi
      fi
      log "source package $pkg $ver could not be fetched" >&2
    done
    rm -rf "${DEPS:?}/src/tmp"
  fi
  [ -n "$dir" ] || { log "no version of the source package $pkg could be fetched" >&2; exit 1; }
  printf '%s\n' "$dir"
}

if [ ! -f "$APT/.updated" ]; then
  log "reading source package lists"
  apt-get "${APT_OPTS[@]}" update -q >/dev/null 2>&1 || apt-get "${APT_OPTS[@]}" update -q
  touch "$APT/.updated"
fi
if ! deps_ready; then
  PNG_SRC=$(fetch_source libpng1.6 libpng1.6)
  FT_SRC=$(fetch_source freetype freetype)
  BZ_SRC=$(fetch_source bzip2 bzip2)
fi

triple_of() {   # triple_of x86|x64 -> the MinGW target triple
  case $1 in
    x86) echo i686-w64-mingw32 ;;
    x64) echo x86_64-w64-mingw32 ;;
  esac
}

build_target() {   # build_target x86|x64
  local t=$1 triple prefix work
  triple=$(triple_of "$t")
  prefix=$DEPS/windows-$t
  work=$DEPS/work-$t
  rm -rf "$prefix" "$work"
  mkdir -p "$prefix/include" "$prefix/lib" "$work"
  local cc=$triple-gcc-posix
  local toolchain=$ROOT/cmake/mingw-$t.cmake
  local cflags="-O2"
  [ "$t" = x86 ] && cflags="$cflags -msse2 -mfpmath=sse"

  # zlib: Debian's static cross build.
  cp /usr/$triple/include/zlib.h /usr/$triple/include/zconf.h "$prefix/include/"
  cp /usr/$triple/lib/libz.a "$prefix/lib/"

  # bzip2: the library sources only.
  mkdir -p "$work/bzip2"
  local o objs=()
  for o in blocksort huffman crctable randtable compress decompress bzlib; do
    $cc $cflags -D_FILE_OFFSET_BITS=64 -c "$BZ_SRC/$o.c" -o "$work/bzip2/$o.o"
    objs+=("$work/bzip2/$o.o")
  done
  $triple-ar rcs "$prefix/lib/libbz2.a" "${objs[@]}"
  cp "$BZ_SRC/bzlib.h" "$prefix/include/"

  # libpng against the zlib above.
  cmake -S "$PNG_SRC" -B "$work/png" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS="$cflags" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON \
    -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a" >/dev/null
  cmake --build "$work/png" -j "$JOBS" >/dev/null
  cmake --install "$work/png" >/dev/null

  # FreeType with the zlib above (its own copy would clash with it at link
  # time) and without the other optional libraries.
  cmake -S "$FT_SRC" -B "$work/freetype" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS="$cflags" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_BZIP2=ON -DFT_REQUIRE_ZLIB=ON \
    -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a" >/dev/null
  cmake --build "$work/freetype" -j "$JOBS" >/dev/null
  cmake --install "$work/freetype" >/dev/null

  rm -rf "$work"
  touch "$prefix/.complete-$STAMP_VERSION"
  log "built static dependencies for windows-$t"
}

# libsodium's library into an existing prefix (nothing else in it changes).
build_sodium() {   # build_sodium x86|x64
  local t=$1 triple prefix work
  triple=$(triple_of "$t")
  prefix=$DEPS/windows-$t
  work=$DEPS/work-sodium-$t
  rm -rf "$work"
  mkdir -p "$work"
  local cflags="-O2"
  [ "$t" = x86 ] && cflags="$cflags -msse2 -mfpmath=sse"
  (cd "$work" && "$SODIUM_SRC/configure" --host="$triple" --prefix="$work/install" \
    --disable-shared --enable-static --disable-pie --disable-ssp --disable-dependency-tracking \
    CC="$triple-gcc-posix" AR="$triple-ar" RANLIB="$triple-ranlib" CFLAGS="$cflags" >/dev/null)
  make -C "$work" -j "$JOBS" >/dev/null
  make -C "$work" install >/dev/null
  rm -rf "$prefix/include/sodium"
  cp -r "$work/install/include/sodium" "$work/install/include/sodium.h" "$prefix/include/"
  cp "$work/install/lib/libsodium.a" "$prefix/lib/"
  rm -rf "$work"
  touch "$prefix/$SODIUM_STAMP"
  log "built libsodium for windows-$t"
}

if ! deps_ready; then
  build_target x86 &
  x86=$!
  build_target x64 &
  x64=$!
  wait $x86
  wait $x64
  deps_ready
fi
if ! sodium_ready; then
  SODIUM_SRC=$(fetch_source libsodium libsodium)
  # The source package carries no generated configure script.
  [ -x "$SODIUM_SRC/configure" ] || (cd "$SODIUM_SRC" && autoreconf -fi >/dev/null 2>&1)
  for t in x86 x64; do
    [ -f "$DEPS/windows-$t/$SODIUM_STAMP" ] || build_sodium $t &
  done
  wait
  sodium_ready
fi
