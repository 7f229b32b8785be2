#!/usr/bin/env bash
# The layer check itself: run on small trees, it passes a clean one and fails
# (naming the file) on an upward include, an include of a higher tier or of a
# folder of its own tier, a folder in no layer and a platform library
# included outside platform/.
set -euo pipefail
script="$(cd "$(dirname "$0")/../.." && pwd)/scripts/check-layers.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

tree() {  # a fresh git tree with the script and the given files
  rm -rf "$work/t" && mkdir -p "$work/t/scripts" && cp "$script" "$work/t/scripts/"
  (cd "$work/t" && git init -q)
  while [ $# -gt 0 ]; do
    mkdir -p "$work/t/$(dirname "$1")" && printf '%s\n' "$2" > "$work/t/$1"
    shift 2
  done
}
expect() {  # expect pass|fail [text]
  local rc=0 out
  out=$("$work/t/scripts/check-layers.sh" 2>&1) || rc=$?
  if [ "$1" = pass ] && [ $rc -ne 0 ]; then echo "expected a pass, got: $out"; exit 1; fi
  if [ "$1" = fail ] && [ $rc -eq 0 ]; then echo "expected a failure ($2)"; exit 1; fi
  if [ -n "${2:-}" ] && ! grep -qF -- "$2" <<<"$out"; then echo "expected \"$2\" in: $out"; exit 1; fi
}

tree src/core/A.cpp '#include "platform/X.h"' src/content/B.cpp '#include "core/A.h"' \
  src/app/main.cpp '#include "ui/P.h"'
expect pass
tree src/core/A.cpp '#include "content/B.h"' src/content/B.h ''
expect fail 'src/core/A.cpp:1: core/ includes content/B.h, a higher layer'
tree src/profile/U.h '  #  include "map/M.h"'
expect fail 'src/profile/U.h:1: profile/ includes map/M.h'
tree src/settings/S.cpp '#include "startup/L.h"' src/shop/P.cpp '#include "ui/PopupBase.h"' \
  src/match/M.cpp '#include "content/Config.h"'
expect pass
tree src/shop/P.cpp '#include "play/GameSide.h"'
expect fail 'src/shop/P.cpp:1: shop/ includes play/GameSide.h, a folder of its own tier'
tree src/ui/K.cpp '#include "map/CoinsPanel.h"'
expect fail 'src/ui/K.cpp:1: ui/ includes map/CoinsPanel.h, a higher tier of its layer'
tree src/content/C.h '#include "match/Game.h"'
expect fail 'src/content/C.h:1: content/ includes match/Game.h, a higher tier of its layer'
tree src/newthing/N.cpp ''
expect fail 'src/newthing is in no layer'
tree src/match/M.cpp '#include <SDL2/SDL.h>'
expect fail 'only src/platform/ talks to the platform libraries'
tree cloud/src/S.cpp '#include "profile/User.h"'
expect fail 'the cloud and the studio include no game code'
echo "check-layers: all cases behave"
