#!/usr/bin/env bash
# Fails when a tracked C++ file differs from the repository's .clang-format.
# Run by ./test.sh; `scripts/check-format.sh --fix` rewrites the files instead.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
if ! clang-format --dry-run -Werror "${files[@]}" 2>/tmp/ts-format.$$; then
  grep -E '^[^ ].*: (error|warning):' /tmp/ts-format.$$ | cut -d: -f1 | sort -u | sed 's/^/needs formatting: /' >&2
  rm -f /tmp/ts-format.$$
  echo "check-format: run scripts/check-format.sh --fix" >&2
  exit 1
fi
rm -f /tmp/ts-format.$$
