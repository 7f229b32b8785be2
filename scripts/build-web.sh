#!/usr/bin/env bash
# Builds the browser game into build-web/ (or $TS_WEB_BUILD_DIR) with
# Debian's emscripten: first the libraries the game needs, each from Debian's
# own source package of the version the desktop build links, then the game
# itself (twinsight.js, twinsight.wasm, its resource package and the page).
#
# Libraries are built once per version: build-web/deps/<package>-<version>/
# holds a stamp, and a later run only rebuilds what changed (a new source
# version, another emscripten). The sources come from the distribution's
# source archive: when apt knows no deb-src entry yet, one is added beside
# the system's own entry (same mirror, same suites).
#
# Needs the desktop build's content (build/content, or $TS_BUILD_DIR/content):
# the generated pictures and sprites are packed with the templates.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
WEB="${TS_WEB_BUILD_DIR:-build-web}"
mkdir -p "$WEB"
WEB=$(cd "$WEB" && pwd)
JOBS="${TS_JOBS:-$(nproc)}"

./scripts/install-deps.sh

# A Node.js that is not Debian's does not find emscripten's helpers by itself.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
# sed reads all of it: a reader that stops early (head) breaks emcc's pipe.
EMCC_VERSION=$(emcc --version | sed -nE '1s/.* ([0-9]+\.[0-9]+\.[0-9]+).*/\1/p')

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

SYSROOT="$WEB/sysroot"
DEPS="$WEB/deps"
mkdir -p "$SYSROOT" "$DEPS/src"

# The source archive of the system's own apt source.
ensure_deb_src() {
  if apt-get indextargets --format '$(CREATED_BY)' 2>/dev/null | grep '^Sources$' >/dev/null; then
    return
  fi
  local list=/etc/apt/sources.list.d/twinsight-deb-src.sources
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | $SUDO tee "$list" >/dev/null
  else
    grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
      $SUDO tee /etc/apt/sources.list.d/twinsight-deb-src.list >/dev/null
  fi
  echo "build-web: added the distribution's source archive to apt"
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update
}

# source_version BINARY: the source package and version of an installed
# package, as "name version" (the library the desktop build links).
source_version() {
  dpkg-query -W -f='${source:Package} ${source:Version}\n' "$1"
}

# fetch_source NAME VERSION: unpacks Debian's source package, its patches
# applied, into deps/src/NAME-VERSION and prints that folder.
fetch_source() {
  local name=$1 version=$2
  local dir="$DEPS/src/$name-${version#*:}"
  if [ ! -f "$dir/.unpacked" ]; then
    ensure_deb_src
    rm -rf "$dir" "$DEPS/src/download-$name"
    mkdir -p "$DEPS/src/download-$name"
    (cd "$DEPS/src/download-$name" && apt-get source --download-only "$name=$version" >/dev/null 2>&1 ||
      apt-get source --download-only "$name=$version")
    dpkg-source --no-check -x "$DEPS/src/download-$name"/*.dsc "$dir" >/dev/null
    rm -rf "$DEPS/src/download-$name"
    touch "$dir/.unpacked"
  fi
  echo "$dir"
}

# build_cmake BINARY [CMAKE OPTIONS...]: builds and installs the source
# package of BINARY into the sysroot, unless this version is built already.
build_cmake() {
  local binary=$1
  shift
  local name version
  read -r name version < <(source_version "$binary")
  local stamp="$DEPS/$name-${version#*:}-emcc$EMCC_VERSION.built"
  [ -f "$stamp" ] && return
  echo "build-web: building $name $version"
  local src
  src=$(fetch_source "$name" "$version")
  rm -rf "$DEPS/build-$name"
  emcmake cmake -S "$src" -B "$DEPS/build-$name" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$SYSROOT" -DCMAKE_FIND_ROOT_PATH="$SYSROOT" \
    -DCMAKE_PREFIX_PATH="$SYSROOT" -DBUILD_SHARED_LIBS=OFF "$@" >"$DEPS/$name.log" 2>&1 ||
    { tail -40 "$DEPS/$name.log"; exit 1; }
  cmake --build "$DEPS/build-$name" -j "$JOBS" >>"$DEPS/$name.log" 2>&1 || { tail -40 "$DEPS/$name.log"; exit 1; }
  cmake --install "$DEPS/build-$name" >>"$DEPS/$name.log" 2>&1 || { tail -40 "$DEPS/$name.log"; exit 1; }
  rm -rf "$DEPS/build-$name"
  rm -f "$DEPS/$name"-*.built
  touch "$stamp"
}

# zlib: Debian's source leaves out the Windows files its CMake list names, so
# it is built with its own configure script.
read -r zlib_name zlib_version < <(source_version zlib1g-dev)
zlib_stamp="$DEPS/$zlib_name-${zlib_version#*:}-emcc$EMCC_VERSION.built"
if [ ! -f "$zlib_stamp" ]; then
  echo "build-web: building $zlib_name $zlib_version"
  zlib_src=$(fetch_source "$zlib_name" "$zlib_version")
  (cd "$zlib_src" && emconfigure ./configure --static --prefix="$SYSROOT" &&
    emmake make -j "$JOBS" libz.a && emmake make install) >"$DEPS/$zlib_name.log" 2>&1 ||
    { tail -40 "$DEPS/$zlib_name.log"; exit 1; }
  rm -f "$DEPS/$zlib_name"-*.built
  touch "$zlib_stamp"
fi
# CMake reads the sizes of types wrongly from WebAssembly objects.
build_cmake libzip-dev -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF \
  -DENABLE_OPENSSL=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_COMMONCRYPTO=OFF \
  -DENABLE_WINDOWS_CRYPTO=OFF -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF \
  -DBUILD_DOC=OFF -DHAVE_SIZEOF_OFF_T=TRUE -DSIZEOF_OFF_T=8 -DHAVE_SIZEOF_SIZE_T=TRUE -DSIZEOF_SIZE_T=4
build_cmake libfreetype-dev -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
  -DFT_DISABLE_BROTLI=ON -DFT_REQUIRE_ZLIB=ON
# No threads: the game runs on the page's own thread (see src/platform/web/).
build_cmake libsdl2-dev -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF
build_cmake libsdl2-image-dev -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_VENDORED=OFF \
  -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF \
  -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON
build_cmake libsdl2-ttf-dev -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
build_cmake libsdl2-mixer-dev -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
  -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC_LIBFLAC=OFF \
  -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3_MPG123=OFF \
  -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_CMD=OFF

# nlohmann/json is headers only.
read -r json_name json_version < <(source_version nlohmann-json3-dev)
json_stamp="$DEPS/$json_name-${json_version#*:}.built"
if [ ! -f "$json_stamp" ]; then
  json_src=$(fetch_source "$json_name" "$json_version")
  mkdir -p "$SYSROOT/include"
  rm -rf "$SYSROOT/include/nlohmann"
  cp -r "$json_src/single_include/nlohmann" "$SYSROOT/include/"
  touch "$json_stamp"
fi
echo "build-web: libraries ready in $SYSROOT"

# The game, from the same sources as the desktop build (the generated
# content comes from the desktop build, which makes it with the studio).
CONTENT="${TS_WEB_CONTENT:-$ROOT/${TS_BUILD_DIR:-build}/content}"
if [ ! -d "$CONTENT/resources" ]; then
  echo "build-web: no generated content in $CONTENT; run scripts/build.sh first" >&2
  exit 1
fi
GAME="$WEB/game"
emcmake cmake -S . -B "$GAME" -DCMAKE_BUILD_TYPE="${TS_WEB_BUILD_TYPE:-Release}" \
  -DTS_WEB_SYSROOT="$SYSROOT" -DTS_WEB_CONTENT="$CONTENT" >"$WEB/game-configure.log" 2>&1 ||
  { tail -40 "$WEB/game-configure.log"; exit 1; }
cmake --build "$GAME" -j "$JOBS" --target twinsight

# The site /play/ serves: the page and the files it names by their content's
# hash (so they can be cached for ever).
SITE="$WEB/site"
PAGE="$ROOT/src/platform/web/page"
rm -rf "$SITE.new"
mkdir -p "$SITE.new"
files="{"
versioned="["
for name in twinsight.js twinsight.wasm twinsight.data; do
  hash=$(sha256sum "$GAME/$name" | cut -c1-12)
  stored="${name%.*}.$hash.${name##*.}"
  cp "$GAME/$name" "$SITE.new/$stored"
  files="$files\"$name\": \"$stored\","
  versioned="$versioned\"$stored\","
done
files="${files%,}}"
versioned="${versioned%,}]"
build=$(echo "$files" | sha256sum | cut -c1-12)
sed "s|@FILES@|$files|" "$PAGE/index.html" >"$SITE.new/index.html"
sed -e "s|@VERSIONED@|$versioned|" -e "s|@BUILD@|$build|" "$PAGE/sw.js" >"$SITE.new/sw.js"
cp "$PAGE/manifest.webmanifest" "$SITE.new/"
node "$PAGE/make-icon.js" 192 "$SITE.new/icon-192.png"
node "$PAGE/make-icon.js" 512 "$SITE.new/icon-512.png"
# The server compresses text itself; the code and the package go as copies.
for f in "$SITE.new"/*.wasm "$SITE.new"/*.data "$SITE.new"/*.webmanifest; do
  gzip -9 -k -n "$f"
done
rm -rf "$SITE"
mv "$SITE.new" "$SITE"
echo "build-web: the game is in $SITE"
