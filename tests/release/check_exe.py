#!/usr/bin/env python3
"""Checks a tavrik.exe as a player downloads it, from its bytes alone:

    check_exe.py TAVRIK_EXE VERSION ICON_FILE

a 32-bit (PE32, i386) Windows GUI program that imports system DLLs only (the C++ runtime is linked
in), carries the program's icon and a version resource that says VERSION, shows VERSION in its
caption, and has no link time in its header and a correct header checksum (the same commit builds
to the same bytes). The release runs it against the exe it packs, the normal suite against
build/win's."""

import struct
import sys
import unittest

# DLLs every Windows the tool runs on has; anything else (libstdc++-6.dll, libgcc_s_dw2-1.dll,
# libwinpthread-1.dll, ...) would have to be shipped beside the exe.
SYSTEM_DLLS = {"advapi32.dll", "comctl32.dll", "comdlg32.dll", "gdi32.dll", "kernel32.dll", "msvcrt.dll",
               "ole32.dll", "oleaut32.dll", "shell32.dll", "shlwapi.dll", "user32.dll", "version.dll",
               "wininet.dll", "winmm.dll", "ws2_32.dll"}
RT_ICON, RT_RCDATA, RT_GROUP_ICON, RT_VERSION = 3, 10, 14, 16
MAIN_ICON_ID, MAIN_ICON_FILE_ID = 1, 101  # src/resources/resource_ids.h


class Pe:
    def __init__(self, data):
        self.data = data
        assert data[:2] == b"MZ", "no DOS header"
        self.pe = struct.unpack_from("<I", data, 0x3C)[0]
        assert data[self.pe:self.pe + 4] == b"PE\0\0", "no PE signature"
        (self.machine, count, self.timestamp, _, _, optional_size,
         self.characteristics) = struct.unpack_from("<HHIIIHH", data, self.pe + 4)
        self.optional = self.pe + 24
        self.magic = struct.unpack_from("<H", data, self.optional)[0]
        assert self.magic == 0x10B, f"not PE32 (optional header magic {self.magic:#x})"
        self.checksum_at = self.optional + 64
        self.checksum, self.subsystem = struct.unpack_from("<IH", data, self.checksum_at)
        self.directories = [struct.unpack_from("<II", data, self.optional + 96 + 8 * i) for i in range(16)]
        table = self.optional + optional_size
        self.sections = [struct.unpack_from("<IIII", data, table + 40 * i + 8) for i in range(count)]

    def offset(self, rva):
        for virtual_size, address, raw_size, raw_at in self.sections:
            if address <= rva < address + max(virtual_size, raw_size):
                return rva - address + raw_at
        raise ValueError(f"RVA {rva:#x} in no section")

    def text(self, rva):
        at = self.offset(rva)
        return self.data[at:self.data.index(b"\0", at)].decode("ascii")

    def imported_dlls(self):
        at = self.offset(self.directories[1][0])
        names = []
        while True:
            descriptor = struct.unpack_from("<IIIII", self.data, at)
            if not any(descriptor):
                return names
            names.append(self.text(descriptor[3]))
            at += 20

    def resources(self):
        """{(type, id): bytes} of the first language of each resource with a numeric type and id."""
        root = self.offset(self.directories[2][0])

        def entries(at):
            named, numbered = struct.unpack_from("<HH", self.data, at + 12)
            for i in range(named + numbered):
                name, target = struct.unpack_from("<II", self.data, at + 16 + 8 * i)
                yield name, target

        found = {}
        for kind, types in entries(root):
            for ident, ids in entries(root + (types & 0x7FFFFFFF)):
                _, leaf = next(entries(root + (ids & 0x7FFFFFFF)))
                rva, size = struct.unpack_from("<II", self.data, root + leaf)
                found[(kind, ident)] = self.data[self.offset(rva):self.offset(rva) + size]
        return found

    def computed_checksum(self):
        data = self.data[:self.checksum_at] + b"\0\0\0\0" + self.data[self.checksum_at + 4:]
        if len(data) % 2:
            data += b"\0"
        total = 0
        for (word,) in struct.iter_unpack("<H", data):
            total += word
            total = (total & 0xFFFF) + (total >> 16)
        return ((total & 0xFFFF) + (total >> 16)) + len(self.data)


def version_info(block):
    """(file version, product version, {name: text}) of a VS_VERSIONINFO block."""
    strings = {}
    fixed = None

    def walk(at, depth):
        nonlocal fixed
        length, value_length, kind = struct.unpack_from("<HHH", block, at)
        end = at + length
        key_at = at + 6
        key_end = key_at
        while block[key_end:key_end + 2] != b"\0\0":
            key_end += 2
        key = block[key_at:key_end].decode("utf-16-le")
        value_at = (key_end + 2 + 3) & ~3
        value_size = value_length * 2 if kind == 1 else value_length
        value = block[value_at:value_at + value_size]
        if depth == 0:
            fixed = struct.unpack_from("<IIIIII", value)
        elif depth == 3:
            strings[key] = value.decode("utf-16-le").rstrip("\0")
        child = (value_at + value_size + 3) & ~3
        while child < end:
            child_length = struct.unpack_from("<H", block, child)[0]
            if not child_length:
                break
            walk(child, depth + 1)
            child = (child + child_length + 3) & ~3

    walk(0, 0)
    signature, _, file_ms, file_ls, product_ms, product_ls = fixed
    assert signature == 0xFEEF04BD, "no fixed file information"
    return (file_ms >> 16, file_ms & 0xFFFF, file_ls >> 16, file_ls & 0xFFFF), \
        (product_ms >> 16, product_ms & 0xFFFF, product_ls >> 16, product_ls & 0xFFFF), strings


class PackagedExe(unittest.TestCase):
    exe = version = icon = None

    @classmethod
    def setUpClass(cls):
        with open(cls.exe, "rb") as f:
            cls.pe = Pe(f.read())
        cls.found = cls.pe.resources()

    def test_a_32_bit_windows_gui_program(self):
        self.assertEqual(self.pe.machine, 0x14C, "i386")
        self.assertEqual(self.pe.magic, 0x10B, "PE32")
        self.assertEqual(self.pe.subsystem, 2, "Windows GUI")
        self.assertTrue(self.pe.characteristics & 0x0002, "executable image")
        self.assertFalse(self.pe.characteristics & 0x2000, "a program, not a DLL")

    def test_imports_only_system_dlls(self):
        dlls = {name.lower() for name in self.pe.imported_dlls()}
        self.assertIn("kernel32.dll", dlls)
        self.assertEqual(dlls - SYSTEM_DLLS, set())

    def test_carries_the_programs_icon(self):
        with open(self.icon, "rb") as f:
            ico = f.read()
        self.assertEqual(self.found[(RT_RCDATA, MAIN_ICON_FILE_ID)], ico, "the icon file for the tray")
        group = self.found[(RT_GROUP_ICON, MAIN_ICON_ID)]
        count = struct.unpack_from("<H", group, 4)[0]
        self.assertEqual(count, struct.unpack_from("<H", ico, 4)[0])
        for i in range(count):
            # A group entry is the icon file's directory entry with the image's resource id in
            # place of its file offset.
            entry = group[6 + 14 * i:6 + 14 * i + 12]
            self.assertEqual(entry, ico[6 + 16 * i:6 + 16 * i + 12], f"image {i}")
            size, at = struct.unpack_from("<II", ico, 6 + 16 * i + 8)
            ident = struct.unpack_from("<H", group, 6 + 14 * i + 12)[0]
            self.assertEqual(self.found[(RT_ICON, ident)], ico[at:at + size], f"image {i}")

    def test_version_resource_and_caption_say_the_version(self):
        major, minor = (int(part) for part in self.version.split("."))
        file_version, product_version, strings = version_info(self.found[(RT_VERSION, 1)])
        self.assertEqual(file_version, (major, minor, 0, 0))
        self.assertEqual(product_version, (major, minor, 0, 0))
        self.assertEqual(strings["FileVersion"], self.version)
        self.assertEqual(strings["ProductVersion"], self.version)
        self.assertEqual(strings["OriginalFilename"], "tavrik.exe")
        caption = ("Tavrik" + self.version + " 魔兽显血改键工具").encode("gbk")
        self.assertIn(caption, self.pe.data)

    def test_no_link_time_and_a_correct_checksum(self):
        self.assertEqual(self.pe.timestamp, 0)
        self.assertEqual(self.pe.checksum, self.pe.computed_checksum())


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    PackagedExe.exe, PackagedExe.version, PackagedExe.icon = sys.argv[1:]
    print(f"checking {PackagedExe.exe} for version {PackagedExe.version}")
    unittest.main(argv=sys.argv[:1], verbosity=2)
