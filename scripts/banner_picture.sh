#!/usr/bin/env bash
# Draws the main window's banner resources/banner.png: 363 x 71, 24 bits, pure magenta
# (255,0,255) where the window shows through. The window stretches it over its top and puts the
# Connection and Disconnect buttons and the hidden spots over its right third, so the ring and the
# lettering stay left of them (the banner test checks this against the window's layout). The
# shapes that touch the magenta are drawn without anti-aliasing, so no blended edge pixel survives
# as a pink fringe. Needs ImageMagick and the DejaVu fonts (scripts/deps.sh installs both).
set -euo pipefail
out=${1:-"$(cd "$(dirname "$0")/.." && pwd)/resources/banner.png"}
convert -size 363x71 xc:'#ff00ff' +antialias \
  -fill '#1d3557' -draw 'roundrectangle 4,4 358,66 12,12' \
  -antialias \
  -fill '#f1c40f' -draw 'circle 40,35 40,14' \
  -fill '#1d3557' -draw 'circle 40,35 40,24' \
  -fill white -font DejaVu-Sans-Bold -pointsize 26 -annotate +72+40 'QUENLARK' \
  -fill '#a8dadc' -font DejaVu-Sans -pointsize 11 -annotate +74+56 'pager tool' \
  -type TrueColor -define png:color-type=2 "PNG24:$out"
