#!/usr/bin/env bash
# scripts/explore.sh MINUTES [SEED]: the explorer (twinsight --headless
# --explore) for MINUTES of wall time under AddressSanitizer and
# UndefinedBehaviorSanitizer (build-sanitize/, built first), against a
# twinsight-cloud of its own on 127.0.0.1 seeded from the generated content
# as the embedded cloud is. Meanwhile it stops and restarts that cloud,
# moves the cloud's clock (a day on, across the next midnight, an hour back)
# and kills the game with SIGKILL at random moments, then starts it again on
# the same root. Each run of the game is a stretch of 20 to 120 s with a
# seed of its own (SEED, SEED+1, ...). At the first failure — a broken
# check, a crash, a sanitizer report — it stops with status 1, printing the
# stretch's seed, its output (the check and the last steps) and where a copy
# of the root as that stretch began lies, so the stretch replays.
# TS_EXPLORE_WITHOUT="texts ..." leaves checks out; TS_BUILD_DIR picks
# another build.
set -uo pipefail
cd "$(dirname "$0")/.."
MINUTES=${1:-}
if ! [[ "$MINUTES" =~ ^[0-9]+$ ]] || [ "$MINUTES" -lt 1 ]; then
  echo "usage: scripts/explore.sh MINUTES [SEED]" >&2
  exit 2
fi
SEED=${2:-$((RANDOM * 32768 + RANDOM))}
BUILD=${TS_BUILD_DIR:-build-sanitize}
if [ "$BUILD" = build-sanitize ]; then
  ./scripts/build.sh --sanitize --target twinsight --target twinsight-cloud \
    --target twinsight_content >/dev/null || { echo "explore.sh: the sanitizer build failed" >&2; exit 1; }
fi
GAME="$BUILD/twinsight"
CLOUD="$BUILD/twinsight-cloud"
[ -x "$GAME" ] && [ -x "$CLOUD" ] || { echo "explore.sh: no $GAME or $CLOUD" >&2; exit 1; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/explore.XXXXXX")
ROOT="$WORK/root"
STORE="$WORK/cloud"
OFFSET="$WORK/clock-offset"
echo 0 >"$OFFSET"
# Sanitizer reports end the process with a status of their own.
export ASAN_OPTIONS="exitcode=66:detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="halt_on_error=1:exitcode=66:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0:exitcode=66"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

# The cloud's settings: the game's own (its test identities), with the
# development sign-in provider the embedded cloud serves too.
python3 - "$WORK/cloud-settings.json" <<'PY'
import json, sys
settings = json.load(open("resources/settings.json"))
settings["devIdentityProvider"] = True
json.dump(settings, open(sys.argv[1], "w"))
PY
PORT=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
URL="http://127.0.0.1:$PORT"
"$CLOUD" seed --from "$BUILD/content" --store "$STORE" --settings "$WORK/cloud-settings.json" \
  >"$WORK/seed.log" 2>&1 || { cat "$WORK/seed.log"; echo "explore.sh: seeding failed" >&2; exit 1; }

CLOUD_PID=""
start_cloud() {
  "$CLOUD" serve --listen "127.0.0.1:$PORT" --store "$STORE" --settings "$WORK/cloud-settings.json" \
    --clock-offset-file "$OFFSET" >>"$WORK/cloud.log" 2>&1 &
  CLOUD_PID=$!
  for _ in $(seq 1 200); do
    grep -q "listening on" "$WORK/cloud.log" 2>/dev/null && curl -s -o /dev/null "$URL/probe" && return 0
    sleep 0.1
  done
  echo "explore.sh: the cloud did not start (see $WORK/cloud.log)" >&2
  return 1
}
stop_cloud() {
  [ -n "$CLOUD_PID" ] || return 0
  kill -TERM "$CLOUD_PID" 2>/dev/null
  wait "$CLOUD_PID" 2>/dev/null
  local status=$?
  CLOUD_PID=""
  # A sanitizer report in the cloud is a failure too.
  if [ "$status" = 66 ]; then
    echo "explore.sh: the cloud's sanitizer report (see $WORK/cloud.log)" >&2
    return 1
  fi
  return 0
}
cleanup() {
  [ -n "${GAME_PID:-}" ] && kill -KILL "$GAME_PID" 2>/dev/null
  stop_cloud >/dev/null 2>&1
}
trap cleanup EXIT
start_cloud || exit 1

# The cloud's clock: a day on, to just past the next midnight, an hour back.
move_clock() {
  python3 - "$OFFSET" "$1" <<'PY'
import sys, time
path, how = sys.argv[1], sys.argv[2]
offset = float(open(path).read().strip() or 0)
now = time.time() + offset
if how == "day":
    offset += 86400
elif how == "midnight":
    offset += 86400 - now % 86400 + 5
else:
    offset -= 3600
open(path, "w").write(str(offset))
print(f"{how}: offset {offset:.0f} s")
PY
}

END=$((SECONDS + MINUTES * 60))
STRETCH=0
STOPS=0; MOVES=0; KILLS=0; RUNS=0
echo "explore.sh: $MINUTES min from seed $SEED, cloud $URL, work folder $WORK"
while [ "$SECONDS" -lt "$END" ]; do
  S=$((SEED + STRETCH))
  STRETCH=$((STRETCH + 1))
  LEFT=$((END - SECONDS))
  LENGTH=$((20 + RANDOM % 101))
  [ "$LENGTH" -gt "$LEFT" ] && LENGTH=$LEFT
  [ "$LENGTH" -lt 5 ] && break
  rm -rf "$WORK/root-before"
  [ -d "$ROOT" ] && cp -a "$ROOT" "$WORK/root-before"
  WITHOUT=()
  for check in ${TS_EXPLORE_WITHOUT:-}; do WITHOUT+=(--explore-without "$check"); done
  "$GAME" --headless --explore "$LENGTH" --seed "$S" --root "$ROOT" --cloud "$URL" "${WITHOUT[@]}" \
    >"$WORK/game.log" 2>&1 &
  GAME_PID=$!
  RUNS=$((RUNS + 1))
  # What happens to this stretch: a kill at a random moment (one in three),
  # and now and then a cloud stop and a clock move on the way.
  KILL_AT=-1
  [ $((RANDOM % 3)) = 0 ] && KILL_AT=$((3 + RANDOM % LENGTH))
  STOP_AT=$((2 + RANDOM % (LENGTH + 10)))
  MOVE_AT=$((2 + RANDOM % (LENGTH + 10)))
  T=0
  KILLED=0
  while kill -0 "$GAME_PID" 2>/dev/null; do
    sleep 1
    T=$((T + 1))
    if [ "$T" = "$KILL_AT" ]; then
      kill -KILL "$GAME_PID" 2>/dev/null && KILLED=1 && KILLS=$((KILLS + 1))
    fi
    if [ "$T" = "$STOP_AT" ]; then
      stop_cloud || exit 1
      sleep $((2 + RANDOM % 7))
      start_cloud || exit 1
      STOPS=$((STOPS + 1))
    fi
    if [ "$T" = "$MOVE_AT" ]; then
      case $((RANDOM % 3)) in
        0) move_clock day ;;
        1) move_clock midnight ;;
        *) move_clock back ;;
      esac >>"$WORK/clock.log"
      MOVES=$((MOVES + 1))
    fi
    # A game that hangs past its stretch is a failure.
    if [ "$T" -gt $((LENGTH + 180)) ]; then
      kill -KILL "$GAME_PID" 2>/dev/null
      wait "$GAME_PID" 2>/dev/null
      cat "$WORK/game.log"
      echo "explore.sh: the game (seed $S) did not end 180 s after its $LENGTH s" >&2
      exit 1
    fi
  done
  wait "$GAME_PID"
  STATUS=$?
  GAME_PID=""
  if [ "$KILLED" = 1 ]; then
    echo "stretch $STRETCH: seed $S killed after $T s"
    continue
  fi
  if [ "$STATUS" != 0 ]; then
    grep -v "^explore step\|InternetChecker" "$WORK/game.log" | tail -150
    echo "explore.sh: FAILED in stretch $STRETCH (seed $S, $LENGTH s, status $STATUS)." >&2
    echo "explore.sh: replay: cp -a $WORK/root-before ROOT, then start a cloud on the store" >&2
    echo "  $STORE and run $GAME --headless --explore $LENGTH --seed $S --root ROOT --cloud URL" >&2
    exit 1
  fi
  echo "stretch $STRETCH: seed $S, $LENGTH s: $(grep -c '' "$WORK/game.log") lines, $(grep '^explore: every check held' "$WORK/game.log")"
  grep '^coverage: \(scenes\|popup types [0-9]\)\|^check ' "$WORK/game.log" | tee -a "$WORK/coverage.txt" |
    sed 's/^/  /' | cut -c1-160
done
# What the whole run reached: the union of the stretches' scenes and popup
# types, and each check's looks summed.
python3 - "$WORK/coverage.txt" <<'PY'
import re, sys
scenes, popups, looks, totals = set(), set(), {}, {}
try:
    lines = open(sys.argv[1]).read().splitlines()
except OSError:
    lines = []
for line in lines:
    m = re.match(r"coverage: (scenes|popup types) \d+/(\d+):(.*)", line)
    if m:
        (scenes if m.group(1) == "scenes" else popups).update(m.group(3).split())
        totals[m.group(1)] = m.group(2)
    m = re.match(r"check (\S+) \((.*)\): looked (\d+) times", line)
    if m:
        looks[m.group(1)] = looks.get(m.group(1), 0) + int(m.group(3))
print(f"coverage: scenes {len(scenes)}/{totals.get('scenes', '?')}: {' '.join(sorted(scenes))}")
print(f"coverage: popup types {len(popups)}/{totals.get('popup types', '?')}: {' '.join(sorted(popups))}")
for check, n in looks.items():
    print(f"check {check}: looked {n} times")
PY
echo "explore.sh: every check held for $MINUTES min: $RUNS runs, $KILLS kills, $STOPS cloud stops, $MOVES clock moves (seeds $SEED to $((SEED + STRETCH - 1)))"
