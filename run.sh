#!/usr/bin/env bash
# Installs what is missing, builds the game and its content, and starts the
# game on its embedded cloud. Arguments are passed on to the game.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
./scripts/build.sh
BUILD_DIR="${TS_BUILD_DIR:-build}"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${SDL_VIDEODRIVER:-}" = "" ]; then
  echo "No display found: starting the game headless for a short run."
  exec "$BUILD_DIR/twinsight" --headless --frames 600 "$@"
fi
exec "$BUILD_DIR/twinsight" "$@"
