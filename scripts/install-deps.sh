#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Twinsight
# need. Only packages that are missing are installed; works as root or as a
# user with sudo.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config git
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libcurl4-openssl-dev libzip-dev nlohmann-json3-dev libsqlite3-dev
  libsodium-dev libcairo2-dev libcpp-httplib-dev libjpeg62-turbo-dev libpng-dev
  libssl-dev zlib1g-dev locales libfreetype-dev libjwt-dev
  libgtest-dev libgmock-dev libbenchmark-dev clang-format
  fonts-comfortaa fonts-quicksand fonts-lobster fonts-noto-color-emoji fonts-dejavu-core
  # The cloud's shared store and the tests that run it behind a balancer.
  postgresql libpq-dev haproxy libboost-dev
  # The anchors the cloud's benchmarks run beside it (bench/cloud): a static
  # web server and a key-value store with an fsynced log.
  nginx-light redis-server
  # The operator console's browser test: Debian's browser, driven from Node.
  chromium
  # scripts/fuzz.sh: clang with libFuzzer and the sanitizer runtimes.
  clang libclang-rt-14-dev
  # scripts/build-web.sh: the browser game's compiler, and dpkg-source to
  # unpack the libraries' Debian source packages.
  emscripten dpkg-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# Node and npm for the console's browser test, from Debian when the machine
# has no Node of its own.
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  missing+=(nodejs npm)
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
if [ ${#missing[@]} -ne 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The browser driver of that test, pinned by its lock file; it brings no
# browser of its own.
CONSOLE_TEST="$(dirname "$0")/../tests/cloud/console"
if [ ! -d "$CONSOLE_TEST/node_modules/puppeteer-core" ]; then
  (cd "$CONSOLE_TEST" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund)
fi

# The OpenID Connect relying party that signs in at the development
# provider in the tests, pinned by its lock file.
OIDC_TEST="$(dirname "$0")/../tests/cloud/oidc"
if [ ! -d "$OIDC_TEST/node_modules/openid-client" ]; then
  (cd "$OIDC_TEST" && npm ci --no-audit --no-fund)
fi
