#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
./scripts/check-format.sh
./scripts/check-layers.sh
./scripts/build.sh
# The browser game, which tests/web plays in chromium.
./scripts/build-web.sh
export TS_WEB_REQUIRED=1
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
cd "${TS_BUILD_DIR:-build}"
ctest --output-on-failure -j "$(nproc)" "$@"
