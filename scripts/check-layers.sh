#!/usr/bin/env bash
# Fails when a file of the game includes a layer above its own or a folder of
# its own tier, when a folder of src/ belongs to no layer, when game code
# outside platform/ includes a platform library directly, or when the cloud
# or the studio include game code. Run by ./test.sh and by ctest (test
# "layers").
set -euo pipefail
cd "$(dirname "$0")/.."

# The layers of src/, lowest first. A layer is one tier or several, lowest
# first, split by "<". A file may include its own folder, a lower tier of its
# own layer and any lower layer; the folders of one tier include none of each
# other, so no two folders ever include each other. Where a lower folder needs
# a higher one (the registry creating the managers, the rules asking for a
# popup), the higher one registers itself with the lower. A feature opens
# another feature's popup by its type through the kit's popup manager, never
# by including it. This list is the one place the order is written.
LAYERS=(
  "platform"
  "core"
  "content < profile < stats tournaments < match < store"
  "ui < play startup shop map daily < settings"
  "app"
)
# Libraries only platform/ may include.
PLATFORM_ONLY='SDL|curl/|sqlite3|zip\.h|cairo|sodium|httplib'

declare -A layer_of tier_of
for i in "${!LAYERS[@]}"; do
  tier=0
  for word in ${LAYERS[$i]}; do
    if [ "$word" = "<" ]; then
      tier=$((tier + 1))
      continue
    fi
    layer_of[$word]=$i
    tier_of[$word]=$tier
  done
done

problems=0
fail() {
  echo "check-layers: $*" >&2
  problems=$((problems + 1))
}

for path in src/*/; do
  dir=$(basename "$path")
  [ -n "${layer_of[$dir]+x}" ] || fail "src/$dir is in no layer: add it to LAYERS in scripts/check-layers.sh"
done

# Every quoted include of src/ ("folder/..."), as file:line:folder:header.
while IFS=: read -r file line included header; do
  own=${file#src/}
  own=${own%%/*}
  [ -n "${layer_of[$own]+x}" ] || continue
  [ -n "${layer_of[$included]+x}" ] || continue
  [ "$included" != "$own" ] || continue
  if [ "${layer_of[$included]}" -gt "${layer_of[$own]}" ]; then
    fail "$file:$line: $own/ includes $included/$header, a higher layer (order: scripts/check-layers.sh)"
  elif [ "${layer_of[$included]}" -eq "${layer_of[$own]}" ]; then
    if [ "${tier_of[$included]}" -gt "${tier_of[$own]}" ]; then
      fail "$file:$line: $own/ includes $included/$header, a higher tier of its layer (order: scripts/check-layers.sh)"
    elif [ "${tier_of[$included]}" -eq "${tier_of[$own]}" ]; then
      fail "$file:$line: $own/ includes $included/$header, a folder of its own tier (order: scripts/check-layers.sh)"
    fi
  fi
done < <(git ls-files -co --exclude-standard 'src/*.h' 'src/*.cpp' |
  xargs -r grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[a-z_]+/' |
  sed -E 's|^([^:]+):([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]+"([a-z_]+)/([^"]+)".*|\1:\2:\3:\4|')

while IFS= read -r hit; do
  fail "$hit: only src/platform/ talks to the platform libraries"
done < <(git ls-files -co --exclude-standard 'src/*.h' 'src/*.cpp' | grep -v '^src/platform/' |
  xargs -r grep -HnE "^[[:space:]]*#[[:space:]]*include[[:space:]]+<($PLATFORM_ONLY)" || true)

# The other two programs may share platform/ helpers, never game code.
game_dirs=$(printf '%s\n' "${LAYERS[@]}" | tr ' ' '\n' | grep -vx -e platform -e app -e '<' -e '' | paste -sd'|')
while IFS= read -r hit; do
  fail "$hit: the cloud and the studio include no game code"
done < <(git ls-files -co --exclude-standard 'cloud/*.h' 'cloud/*.cpp' 'studio/*.h' 'studio/*.cpp' |
  xargs -r grep -HnE "^[[:space:]]*#[[:space:]]*include[[:space:]]+\"($game_dirs)/" || true)

if [ "$problems" -gt 0 ]; then
  echo "check-layers: $problems problem(s)" >&2
  exit 1
fi
