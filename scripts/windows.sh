#!/usr/bin/env bash
# The Windows programs, cross-built here: quenlark.exe, quenlark-cli.exe and the Windows test
# programs, with the DLLs they need gathered beside them; then the portable zip and the installer.
# Usage: bash scripts/windows.sh [BUILD_FOLDER]   (default: build-win)
# Qt for Windows comes from the prepared archive, unpacked once into BUILD_FOLDER/qt:
#   QUENLARK_QT_WINDOWS_ARCHIVE (default: ../shared/toolchains/qt-6.4.2-mingw-x86_64.tar.gz beside the checkout);
# without it, scripts/build-qt-windows.sh builds the same from Debian's source (about 23 minutes).
# Leaves BUILD_FOLDER/quenlark-<version>-win64.zip and BUILD_FOLDER/quenlark-<version>-setup.exe.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(mkdir -p "${1:-$top/build-win}" && cd "${1:-$top/build-win}" && pwd)
# The prepared archive sits in the team's shared folder beside the checkout; a checkout made
# elsewhere on the same machine finds it in the workplace's own shared folder.
archive=${QUENLARK_QT_WINDOWS_ARCHIVE:-}
if [ -z "$archive" ]; then
  for candidate in "$top/../shared/toolchains" /work/shared/toolchains; do
    archive=$candidate/qt-6.4.2-mingw-x86_64.tar.gz
    [ -f "$archive" ] && break
  done
fi
triple=x86_64-w64-mingw32
version=$(sed -n 's/^project(quenlark VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")
qt=$build/qt/prefix

# Unpacked again when the archive changed.
stamp=$build/qt/unpacked-from
if [ -f "$archive" ]; then
  wanted="$(stat -c '%s %Y' "$archive")"
  if [ ! -f "$qt/lib/cmake/Qt6/qt.toolchain.cmake" ] || [ "$(cat "$stamp" 2>/dev/null)" != "$wanted" ]; then
    rm -rf "$build/qt" && mkdir -p "$build/qt"
    tar xzf "$archive" -C "$build/qt"
    echo "$wanted" >"$stamp"
  fi
elif [ ! -f "$qt/lib/cmake/Qt6/qt.toolchain.cmake" ]; then
  echo "No Qt for Windows at $archive: building it from Debian's source (about 23 minutes)"
  bash "$top/scripts/build-qt-windows.sh" "$build/qt"
fi

if ! python3 "$top/scripts/check-qt-windows.py" "$qt"; then
  echo "Qt for Windows in $qt is not usable: remove $build/qt and set QUENLARK_QT_WINDOWS_ARCHIVE to a good archive," >&2
  echo "or to a path where there is none, to build Qt from Debian's source." >&2
  exit 1
fi

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUENLARK_BENCH=OFF "${launcher[@]}" \
      -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
      -DQT_CHAINLOAD_TOOLCHAIN_FILE="$top/cmake/mingw-w64-x86_64.cmake" >/dev/null
cmake --build "$build" -j "$(nproc)" --target quenlark quenlark-cli windows_tests

# What the programs load, beside them: Qt, its platform and style plugins (and for the tests the
# offscreen platform and Qt's test library), and the MinGW runtime, which Debian ships unstripped.
bin=$build/bin
runtime=$(dirname "$($triple-g++-posix -print-libgcc-file-name)")
copy_newer() { # source, destination folder, strip or not
  local target=$2/$(basename "$1")
  if [ ! -f "$target" ] || [ "$1" -nt "$target" ]; then
    cp "$1" "$target"
    if [ "${3:-}" = strip ]; then $triple-strip --strip-unneeded "$target"; fi
  fi
}
mkdir -p "$bin/platforms" "$bin/styles"
# Qt's are stripped already (stripping them again breaks them).
for dll in "$qt"/bin/Qt6{Core,Gui,Widgets,Test}.dll; do copy_newer "$dll" "$bin"; done
for dll in "$runtime"/libstdc++-6.dll "$runtime"/libgcc_s_seh-1.dll /usr/$triple/lib/libwinpthread-1.dll; do
  copy_newer "$dll" "$bin" strip
done
copy_newer "$qt/plugins/platforms/qwindows.dll" "$bin/platforms"
copy_newer "$qt/plugins/platforms/qoffscreen.dll" "$bin/platforms"
copy_newer "$qt/plugins/styles/qwindowsvistastyle.dll" "$bin/styles"

# The portable copy: the programs, what they load, and Quenlark.ini beside them (which makes a copy
# portable: its settings, device list and LOG folder stay in its own folder).
name=quenlark-$version-win64
stage=$build/package/$name
rm -rf "$build/package" && mkdir -p "$stage/platforms" "$stage/styles"
for exe in quenlark.exe quenlark-cli.exe; do
  cp "$bin/$exe" "$stage/" && $triple-strip --strip-unneeded "$stage/$exe"
done
cp "$bin"/Qt6{Core,Gui,Widgets}.dll "$bin"/libstdc++-6.dll "$bin"/libgcc_s_seh-1.dll "$bin"/libwinpthread-1.dll "$stage/"
cp "$bin/platforms/qwindows.dll" "$stage/platforms/"
cp "$bin/styles/qwindowsvistastyle.dll" "$stage/styles/"
cp "$top/resources/Quenlark.ini" "$stage/"
rm -f "$build/$name.zip"
(cd "$build/package" && zip -qr -X "$build/$name.zip" "$name")

# The installer: everything but the portable mark, for Program Files.
makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DOUTFILE="$build/quenlark-$version-setup.exe" \
         "$top/packaging/windows/quenlark.nsi"
echo "Windows build: $(du -h "$build/$name.zip" | cut -f1) $build/$name.zip, $(du -h "$build/quenlark-$version-setup.exe" | cut -f1) $build/quenlark-$version-setup.exe"
