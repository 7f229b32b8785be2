#!/usr/bin/env bash
# Configures and builds everything into build/ (or $TS_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
# --sanitize builds everything with AddressSanitizer and UndefinedBehaviorSanitizer
# into build-sanitize/ (or $TS_BUILD_DIR); run the suite there with
# TS_BUILD_DIR=build-sanitize ./test.sh.
SANITIZE=OFF
if [ "${1:-}" = "--sanitize" ]; then
  SANITIZE=ON
  shift
fi
if [ "$SANITIZE" = ON ]; then
  BUILD_DIR="${TS_BUILD_DIR:-build-sanitize}"
else
  BUILD_DIR="${TS_BUILD_DIR:-build}"
fi
# A build folder keeps the choice it was made with.
if [ "$SANITIZE" = OFF ] && grep -q '^TS_SANITIZE:BOOL=ON' "$BUILD_DIR/CMakeCache.txt" 2>/dev/null; then
  SANITIZE=ON
fi
if [ "$SANITIZE" = ON ]; then
  # The build runs the studio; system libraries' own leaks are not ours.
  export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
fi
JOBS="${TS_JOBS:-$(nproc)}"
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE="${TS_BUILD_TYPE:-RelWithDebInfo}" \
  -DTS_SANITIZE="$SANITIZE" >/dev/null
cmake --build "$BUILD_DIR" -j "$JOBS" "$@"
