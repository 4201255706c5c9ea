#!/usr/bin/env bash
# Remakes app/install/tintamar.png, the 256 x 256 desktop icon, from tintamar-icon.art with the
# window pictures' tool, then clears the white around the bear so the icon sits on any panel.
#   bash app/install/make_icon.sh <build dir configured with -DTINTAMAR_TOOLS=ON>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:?usage: make_icon.sh <build dir with -DTINTAMAR_TOOLS=ON>}
cmake --build "$build" --target tintamar_make_art
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/src" "$work/out"
cp "$here/tintamar-icon.art" "$work/src/icon.art"
"$build/tools/tintamar_make_art" "$work/src" "$root/tools/node_modules/openmoji/color/svg" "$work/out"
convert "$work/out/icon.pict" -alpha set -fuzz 1% -fill none \
  -draw "color 0,0 floodfill" -draw "color 255,0 floodfill" \
  -draw "color 0,255 floodfill" -draw "color 255,255 floodfill" -strip "$here/tintamar.png"
identify "$here/tintamar.png"
