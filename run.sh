#!/usr/bin/env bash
# Installs what is missing, builds the game and its content, and starts the
# game on its embedded cloud. Arguments are passed on to the game.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
./scripts/build.sh
BUILD_DIR="${TS_BUILD_DIR:-build}"
# --web: builds the browser game and serves it with a cloud of its own
# (store in build-web/store, filled from the generated content when new) on
# $TS_WEB_LISTEN (default 127.0.0.1:8080; 0.0.0.0:8080 lets phones of the
# network in). Opens nothing: it prints the address and serves until stopped.
if [ "${1:-}" = "--web" ]; then
  ./scripts/build-web.sh
  WEB_DIR="${TS_WEB_BUILD_DIR:-build-web}"
  LISTEN="${TS_WEB_LISTEN:-127.0.0.1:8080}"
  if [ ! -d "$WEB_DIR/store" ]; then
    "$BUILD_DIR/twinsight-cloud" seed --from "$BUILD_DIR/content" --store "$WEB_DIR/store"
  fi
  echo "The browser game: http://$LISTEN/play/ (Ctrl-C stops it)"
  TWINSIGHT_PLAY_DIR="$(cd "$WEB_DIR/site" && pwd)" exec "$BUILD_DIR/twinsight-cloud" serve \
    --listen "$LISTEN" --store "$WEB_DIR/store"
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${SDL_VIDEODRIVER:-}" = "" ]; then
  echo "No display found: starting the game headless for a short run."
  exec "$BUILD_DIR/twinsight" --headless --frames 600 "$@"
fi
exec "$BUILD_DIR/twinsight" "$@"
