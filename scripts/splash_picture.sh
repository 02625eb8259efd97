#!/usr/bin/env bash
# Draws the start-up picture resources/splash.png: 600 x 338, 24 bits, with pure magenta
# (255,0,255) wherever the splash window is to be cut out. The shapes that touch the magenta are
# drawn without anti-aliasing, so no blended edge pixel survives as a pink fringe.
# Needs ImageMagick and the DejaVu fonts (scripts/deps.sh installs both).
set -euo pipefail
out=${1:-"$(cd "$(dirname "$0")/.." && pwd)/resources/splash.png"}
convert -size 600x338 xc:'#ff00ff' +antialias \
  -fill '#12305a' -draw 'roundrectangle 10,24 589,327 34,34' \
  -fill '#12305a' -draw 'circle 92,70 92,6' \
  -fill '#ff00ff' -draw 'circle 92,70 92,40' \
  -fill '#f2c14e' -draw 'circle 92,70 92,52' \
  -fill '#1d4c8a' -draw 'rectangle 10,262 589,290' \
  -fill '#ff00ff' -draw 'rectangle 468,300 476,327' -draw 'rectangle 492,300 500,327' -draw 'rectangle 516,300 524,327' \
  -antialias \
  -fill white -font DejaVu-Sans-Bold -pointsize 64 -annotate +172+132 'QUENLARK' \
  -fill '#c9d8ee' -font DejaVu-Sans -pointsize 22 -annotate +176+176 'Pager programming for dealers' \
  -fill white -font DejaVu-Sans -pointsize 16 -annotate +36+282 'Version 5.3' \
  -type TrueColor -define png:color-type=2 "PNG24:$out"
