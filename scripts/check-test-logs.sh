#!/usr/bin/env bash
# scripts/check-test-logs.sh BUILD_DIR [--reset] — the end-of-suite check that
# no secret reached a log. The tests keep every log line they produce (cloud
# servers in-process and as programs, the game's log) under
# BUILD_DIR/test-logs and the games they run under BUILD_DIR/test-home, and
# note every password and token they handed out in test-logs/secrets-*.log.
# Fails when any log holds one of those, or anything shaped like a bearer
# header or a token or password member. --reset empties test-logs (the
# suite's first step).
set -uo pipefail
build="${1:?build dir}"
logs="$build/test-logs"
if [ "${2:-}" = "--reset" ]; then
  rm -rf "$logs" && mkdir -p "$logs"
  exit 0
fi
mkdir -p "$logs"
mapfile -t files < <(find "$logs" "$build/test-home" -type f \( -name '*.log' -o -name '*.jsonl' \) \
  ! -name 'secrets-*' 2>/dev/null)
secrets="$(mktemp)"
trap 'rm -f "$secrets"' EXIT
cat "$logs"/secrets-*.log 2>/dev/null | sort -u > "$secrets"
echo "check-test-logs: ${#files[@]} log files, $(wc -l < "$secrets") secrets"
[ ${#files[@]} -eq 0 ] && exit 0
status=0
if [ -s "$secrets" ] && grep -F -n -f "$secrets" "${files[@]}" | head -5 | grep .; then
  echo "check-test-logs: a password or token above stands in a log"
  status=1
fi
shapes='Bearer [A-Za-z0-9_-]{16,}|"(idToken|refreshToken|accessToken|password)" *: *"[^"]+'
if grep -E -n "$shapes" "${files[@]}" | head -5 | grep .; then
  echo "check-test-logs: a credential-shaped text above stands in a log"
  status=1
fi
exit $status
