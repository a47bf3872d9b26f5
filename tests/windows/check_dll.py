#!/usr/bin/env python3
"""Checks the Windows plug-in module as a host would meet it, without running it.

- It imports only libraries every Windows system has: a MinGW runtime DLL
  (libstdc++, libgcc, winpthread) would make LoadLibrary fail on a machine
  without MinGW.
- It exports exactly VSTPluginMain and main, both at one address (or, with
  --entries, exactly the names given, each a function of its own:
  clap_entry for Quor.clap; GetPluginFactory, InitDll and ExitDll for the
  module of Quor.vst3).
- Its RT_BITMAP resources are ids 101 to 113 of Quor.rc and the same at
  1.5x and 2x (1101 to 1113, 2101 to 2113), each the named .bmp
  file without its 14-byte file header (what FindResource/LoadResource give),
  and the pixels are there only once: no second, compiled-in copy of a file.
- Every compile unit of our own sources was built with -ffp-contract=off
  (read from the DWARF producer strings, when the build carries debug info).

Usage: check_dll.py [--entries NAME,...] DLL RC_FILE SOURCE_ROOT [OBJDUMP]
Exit codes: 0 pass, 1 fail, 77 skipped (no DLL or no objdump).
"""

import os
import re
import shutil
import struct
import subprocess
import sys

SKIP = 77

# Libraries of Windows itself. Anything else must be linked into the module.
SYSTEM_LIBRARIES = {
    "kernel32.dll", "user32.dll", "gdi32.dll", "msvcrt.dll", "ole32.dll",
    "oleaut32.dll", "advapi32.dll", "shell32.dll", "comdlg32.dll", "comctl32.dll",
    "uuid.dll", "winmm.dll", "ws2_32.dll", "imm32.dll", "version.dll",
}
ENTRY_NAMES = {"VSTPluginMain", "main"}
# The VST 2 module's two names are one entry point.
ENTRIES_SHARE_AN_ADDRESS = True
RT_BITMAP = 2
BMP_FILE_HEADER = 14

failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message)


def objdump_private_headers(objdump, dll):
    return subprocess.run([objdump, "-p", dll], check=True, capture_output=True,
                          text=True).stdout


def check_imports(headers):
    imported = re.findall(r"^\s*DLL Name:\s*(\S+)", headers, re.MULTILINE)
    print("imports: " + ", ".join(imported))
    if not imported:
        fail("no import table found")
    for name in imported:
        if name.lower() not in SYSTEM_LIBRARIES:
            fail("imports %s, which is not a Windows system library" % name)


def check_exports(headers):
    rvas = {}
    in_table = False
    for line in headers.splitlines():
        if line.startswith("Export Address Table -- Ordinal Base"):
            in_table = True
            continue
        if in_table and line.startswith("[Ordinal/Name Pointer] Table"):
            break
        match = re.match(r"\s*\[\s*(\d+)\]\s+\+base\[\s*\d+\]\s+([0-9a-fA-F]+)", line)
        if in_table and match:
            rvas[int(match.group(1))] = int(match.group(2), 16)
    names = {}
    in_names = False
    for line in headers.splitlines():
        if line.startswith("[Ordinal/Name Pointer] Table"):
            in_names = True
            continue
        match = re.match(r"\s*\[\s*(\d+)\]\s+(\S+)\s*$", line)
        if in_names:
            if not match:
                break
            names[match.group(2)] = rvas.get(int(match.group(1)))
    print("exports: " + ", ".join("%s@0x%x" % (n, r if r is not None else -1)
                                  for n, r in sorted(names.items())))
    if set(names) != ENTRY_NAMES:
        fail("exports %s, expected exactly %s" % (sorted(names), sorted(ENTRY_NAMES)))
    elif None in names.values() or (ENTRIES_SHARE_AN_ADDRESS and len(set(names.values())) != 1):
        fail("%s are not one address" % " and ".join(sorted(names)))


class PeImage:
    def __init__(self, data):
        self.data = data
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("not a PE image")
        sections, optional_size = struct.unpack_from("<2xH12xH", data, pe + 4)
        optional = pe + 24
        if struct.unpack_from("<H", data, optional)[0] != 0x20B:
            raise ValueError("not a PE32+ (64-bit) image")
        # Data directory 2 is the resource table.
        self.resource_rva, self.resource_size = struct.unpack_from("<II", data, optional + 112 + 2 * 8)
        self.sections = []
        table = optional + optional_size
        for i in range(sections):
            virtual_size, rva, raw_size, raw_offset = struct.unpack_from("<IIII", data, table + 40 * i + 8)
            self.sections.append((rva, max(virtual_size, raw_size), raw_offset, raw_size))

    def offset(self, rva):
        for start, size, raw_offset, raw_size in self.sections:
            if start <= rva < start + size and rva - start < raw_size:
                return raw_offset + rva - start
        raise ValueError("RVA 0x%x lies in no section's file data" % rva)

    def directory(self, offset):
        """(id or name, is_directory, offset relative to the resource table) entries."""
        base = self.offset(self.resource_rva)
        named, numbered = struct.unpack_from("<12xHH", self.data, base + offset)
        entries = []
        for i in range(named + numbered):
            name, target = struct.unpack_from("<II", self.data, base + offset + 16 + 8 * i)
            entries.append((name if not name & 0x80000000 else None,
                            bool(target & 0x80000000), target & 0x7FFFFFFF))
        return entries

    def bitmaps(self):
        """{id: bytes} of every RT_BITMAP resource (first language of each)."""
        if self.resource_rva == 0:
            return {}
        base = self.offset(self.resource_rva)
        found = {}
        for kind, is_dir, kind_offset in self.directory(0):
            if kind != RT_BITMAP or not is_dir:
                continue
            for ident, ident_is_dir, ident_offset in self.directory(kind_offset):
                if not ident_is_dir:
                    continue
                languages = self.directory(ident_offset)
                if not languages or languages[0][1]:
                    continue
                rva, size = struct.unpack_from("<II", self.data, base + languages[0][2])
                start = self.offset(rva)
                found[ident] = self.data[start:start + size]
        return found


def check_bitmaps(dll, rc_file):
    expected = {}
    folder = os.path.dirname(rc_file)
    with open(rc_file, encoding="utf-8") as rc:
        for line in rc:
            match = re.match(r'\s*(\d+)\s+BITMAP\s+"([^"]+)"\s*$', line)
            if match:
                expected[int(match.group(1))] = os.path.join(folder, match.group(2))
    ids = [step + ident for step in (0, 1000, 2000) for ident in range(101, 114)]
    if sorted(expected) != ids:
        fail("%s lists ids %s, expected 101 to 113, 1101 to 1113 and 2101 to 2113"
             % (rc_file, sorted(expected)))
    with open(dll, "rb") as image:
        data = image.read()
    found = PeImage(data).bitmaps()
    print("bitmap resources: " + ", ".join(str(i) for i in sorted(found)))
    if sorted(found) != sorted(expected):
        fail("bitmap resource ids %s, expected %s" % (sorted(found), sorted(expected)))
    for ident, path in sorted(expected.items()):
        with open(path, "rb") as bmp:
            body = bmp.read()[BMP_FILE_HEADER:]
        if ident in found and found[ident] != body:
            fail("bitmap %d differs from %s" % (ident, os.path.basename(path)))
        if data.count(body) != 1:
            fail("the pixels of %s are in the module %d times" % (os.path.basename(path),
                                                                 data.count(body)))


def check_float_contraction(objdump, dll, source_root):
    dwarf = subprocess.run([objdump, "--dwarf=info", dll], capture_output=True,
                           text=True).stdout
    units = []
    for block in dwarf.split("DW_TAG_compile_unit")[1:]:
        producer = re.search(r"DW_AT_producer\s*:\s*(?:\(.*?\):\s*)?(.*)", block)
        name = re.search(r"DW_AT_name\s*:\s*(?:\(.*?\):\s*)?(.*)", block)
        if producer and name:
            units.append((name.group(1).strip(), producer.group(1).strip()))
    ours = [(n, p) for n, p in units if n.startswith(source_root)]
    if not ours:
        print("no debug information of our sources: contraction flag not checked")
        return
    print("compile units of ours: %d" % len(ours))
    for name, producer in ours:
        if "-ffp-contract=off" not in producer.split():
            fail("%s was compiled without -ffp-contract=off (%s)" % (name, producer))
        if "-ffast-math" in producer.split():
            fail("%s was compiled with -ffast-math" % name)


def main():
    global ENTRY_NAMES, ENTRIES_SHARE_AN_ADDRESS
    if len(sys.argv) > 2 and sys.argv[1] == "--entries":
        ENTRY_NAMES = set(sys.argv[2].split(","))
        ENTRIES_SHARE_AN_ADDRESS = False
        del sys.argv[1:3]
    if len(sys.argv) not in (4, 5):
        print(__doc__)
        return 1
    dll, rc_file, source_root = sys.argv[1:4]
    objdump = sys.argv[4] if len(sys.argv) == 5 else "x86_64-w64-mingw32-objdump"
    if not os.path.isfile(dll):
        print("SKIP: no cross build (%s is missing)" % dll)
        return SKIP
    if shutil.which(objdump) is None:
        print("SKIP: %s is not installed" % objdump)
        return SKIP
    headers = objdump_private_headers(objdump, dll)
    check_imports(headers)
    check_exports(headers)
    check_bitmaps(dll, rc_file)
    check_float_contraction(objdump, dll, os.path.abspath(source_root))
    if failures:
        print("%d problem(s) with %s" % (len(failures), dll))
        return 1
    print("ok: %s" % dll)
    return 0


if __name__ == "__main__":
    sys.exit(main())
