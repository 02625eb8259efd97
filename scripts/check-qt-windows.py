#!/usr/bin/env python3
"""Checks the DLLs of a Qt-for-Windows prefix before the build uses them, and puts back one known
fault of a prepared archive: a source path inside Qt6Widgets.dll and Qt6Test.dll lengthened in
place ("/opt/qt6-mingw-build" over a path ten bytes shorter), which shifts every later byte while
the headers still point where they were; the loader then crashes setting up the DLL's thread-local
storage. A DLL is sound when its COFF string table (section names longer than eight letters) ends
exactly at the end of the file, as the linker writes it.
Usage: check-qt-windows.py PREFIX   Exits 1 naming the DLLs it cannot put right."""
import pathlib
import struct
import sys

LENGTHENED = b"/opt/qt6-mingw-build"
ORIGINAL_LENGTH = 10


def sound(data: bytes) -> bool:
    if data[:2] != b"MZ":
        return False
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    symbols_at, symbol_count = struct.unpack_from("<II", data, pe + 12)
    if symbols_at == 0:
        return True
    strings_at = symbols_at + 18 * symbol_count
    if strings_at + 4 > len(data):
        return False
    return strings_at + struct.unpack_from("<I", data, strings_at)[0] == len(data)


def main() -> int:
    prefix = pathlib.Path(sys.argv[1])
    broken = []
    for dll in sorted(list(prefix.glob("bin/*.dll")) + list(prefix.glob("plugins/*/*.dll"))):
        data = dll.read_bytes()
        if sound(data):
            continue
        repaired = data.replace(LENGTHENED, LENGTHENED[:ORIGINAL_LENGTH])
        if repaired != data and sound(repaired):
            dll.write_bytes(repaired)
            print(f"{dll.name}: a lengthened source path put back ({data.count(LENGTHENED)} places)")
        else:
            broken.append(dll.name)
    if broken:
        print("broken DLLs in the Qt prefix: " + ", ".join(broken), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
