#!/usr/bin/env bash
# Builds Qt for Windows (qtbase 6.4.2: Core, Gui, Widgets, Test, the windows platform plugin and
# the windowsvista style) from Debian's own qt6-base source package with the MinGW-w64 cross
# compiler, for when the prepared archive is not at hand. About 23 minutes on two quiet cores.
# Usage: bash scripts/build-qt-windows.sh WORK_FOLDER
# Result: WORK_FOLDER/prefix, a relocatable prefix whose lib/cmake/Qt6/qt.toolchain.cmake the
# Windows build configures with. Needs deb-src lines for apt (added when missing) and root for apt.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
work=$(mkdir -p "$1" && cd "$1" && pwd)
source_folder=$work/src/qtbase
build=$work/build
prefix=$work/prefix
nice="nice -n 15"

sudo_cmd=""; [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
if [ -f /etc/apt/sources.list.d/debian.sources ] && ! grep -q '^Types: deb deb-src' /etc/apt/sources.list.d/debian.sources; then
  $sudo_cmd sed -i 's/^Types: deb$/Types: deb deb-src/' /etc/apt/sources.list.d/debian.sources
  $sudo_cmd apt-get update -qq
fi

mkdir -p "$work/src"
(cd "$work/src" && apt-get source --download-only qt6-base=6.4.2+dfsg-10 >/dev/null)
rm -rf "$source_folder"
# Debian's patches are applied. Its tarball lacks the wintab headers (hence no tablet events) and
# sqlite (no SQL is built).
(cd "$work/src" && dpkg-source -x qt6-base_6.4.2+dfsg-10.dsc qtbase >/dev/null)

# The direct2d feature stays on: Qt 6.4 compiles the DirectWrite font database the windows plugin
# needs only with it; the separate Direct2D platform plugin (direct2d1_1) is left out.
rm -rf "$build" && mkdir -p "$build"
(cd "$build" && $nice "$source_folder/configure" \
  -prefix "$prefix" -release -shared -opensource -confirm-license \
  -xplatform win32-g++ -qt-host-path /usr -nomake tests -nomake examples \
  -no-opengl -no-vulkan -no-dbus -no-feature-direct2d1_1 \
  -no-feature-sql -no-feature-network -no-feature-printsupport -no-feature-concurrent -no-feature-xml \
  -no-feature-tabletevent -no-feature-androiddeployqt -no-pkg-config -no-zstd -no-icu \
  -qt-zlib -qt-pcre -qt-libpng -qt-libjpeg -qt-harfbuzz -qt-freetype -qt-doubleconversion \
  -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64-x86_64.cmake" \
     -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake >"$work/configure.log" 2>&1)
(cd "$build" && $nice ninja -j2 >"$work/ninja.log" 2>&1)
rm -rf "$prefix"
# Stripped: the DLLs carry their symbols even in a release build.
(cd "$build" && $nice cmake --install . --strip >/dev/null)
# The cross toolchain travels inside the prefix and qt.toolchain.cmake loads it from there, so the
# prefix works wherever it is unpacked.
cp "$top/cmake/mingw-w64-x86_64.cmake" "$prefix/lib/cmake/mingw-toolchain.cmake"
sed -i 's|^set(__qt_initially_configured_toolchain_file ".*")|set(__qt_initially_configured_toolchain_file "${CMAKE_CURRENT_LIST_DIR}/../mingw-toolchain.cmake")|' \
  "$prefix/lib/cmake/Qt6/qt.toolchain.cmake"
echo "Qt for Windows in $prefix"
