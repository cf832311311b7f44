#!/usr/bin/env bash
# tools/check-includes on small trees with one fault each: it fails and names the fault; a clean tree passes.
set -uo pipefail
check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
failures=0

plant() {  # FILE INCLUDE
  mkdir -p "$tree/src/$(dirname "$1")"
  echo "#include \"$2\"" >>"$tree/src/$1"
}
expect() {  # STATUS TEXT
  local out status
  out=$("$check" "$tree" 2>&1)
  status=$?
  if [ "$status" -ne "$1" ] || ! grep -qF -- "$2" <<<"$out"; then
    echo "expected status $1 and '$2', got $status:"
    echo "$out"
    failures=$((failures + 1))
  fi
}

plant platform/core/world.cpp platform/core/log.h
plant game/course/game_manager.cpp game/state/progress.h
plant game/menu/menu_manager.cpp game/state/progress.h
expect 0 "without a loop"

plant game/state/progress.cpp game/menu/menu_manager.h
plant game/course/game_manager.cpp game/menu/menu_manager.h
expect 1 "in a loop"
expect 1 "state -> menu"
rm -rf "$tree/src/game/state"

plant platform/ads/ads_install.cpp app/game_setup.h
expect 1 "platform/ads/ads_install.cpp:1:#include \"app/game_setup.h\""
rm -rf "$tree/src/platform/ads"
plant scenes/scene_loader.cpp game/course/level_file.h
expect 1 "scenes/scene_loader.cpp"
rm -rf "$tree/src/scenes"
expect 0 "without a loop"

if [ $failures -eq 0 ]; then echo "check-includes names every planted fault"; fi
exit $((failures > 0))
