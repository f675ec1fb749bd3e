#!/usr/bin/env python3
"""Checks a tavrik.exe as a player downloads it, from its bytes alone:

    check_exe.py TAVRIK_EXE VERSION ICON_FILE

a 32-bit (PE32, i386) Windows GUI program that imports system DLLs only (the C++ runtime is linked
in) and none of the DPI functions Windows XP lacks, carries the program's icon, a version resource
that says VERSION and an application manifest that declares per-monitor DPI awareness and the
Windows versions from Vista to 11 (and neither an execution level nor Common Controls 6), shows
VERSION in its caption, and has no link time in its header and a correct header checksum (the same
commit builds to the same bytes). The release runs it against the exe it packs, the normal suite against
build/win's."""

import re
import struct
import sys
import unittest
import xml.etree.ElementTree as ElementTree

# DLLs every Windows the tool runs on has; anything else (libstdc++-6.dll, libgcc_s_dw2-1.dll,
# libwinpthread-1.dll, ...) would have to be shipped beside the exe.
SYSTEM_DLLS = {"advapi32.dll", "comctl32.dll", "comdlg32.dll", "gdi32.dll", "kernel32.dll", "msvcrt.dll",
               "ole32.dll", "oleaut32.dll", "shell32.dll", "shlwapi.dll", "user32.dll", "version.dll",
               "wininet.dll", "winmm.dll", "ws2_32.dll"}
RT_ICON, RT_RCDATA, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 10, 14, 16, 24
MAIN_ICON_ID, MAIN_ICON_FILE_ID, MANIFEST_ID = 1, 101, 1  # src/resources/resource_ids.h
# Functions of later Windows that a program for Windows XP may only bind by name: imported, they
# would keep the loader from starting it there.
LATER_DPI_FUNCTIONS = {"GetDpiForWindow", "GetDpiForSystem", "AdjustWindowRectExForDpi", "GetSystemMetricsForDpi",
                       "SystemParametersInfoForDpi", "SetProcessDpiAwarenessContext", "SetThreadDpiAwarenessContext",
                       "GetThreadDpiAwarenessContext", "EnableNonClientDpiScaling", "SetProcessDPIAware",
                       "GetDpiForMonitor", "SetProcessDpiAwareness"}
# The supportedOS ids of Windows Vista, 7, 8, 8.1 and 10 (which 11 shares).
SUPPORTED_OS = {"{e2011457-1546-43c5-a5fe-008deee3d3f0}", "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",
                "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}", "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",
                "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"}
ASM_V1 = "{urn:schemas-microsoft-com:asm.v1}"
ASM_V3 = "{urn:schemas-microsoft-com:asm.v3}"
COMPATIBILITY = "{urn:schemas-microsoft-com:compatibility.v1}"
SETTINGS_2005 = "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}"
SETTINGS_2016 = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}"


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
        return list(self.imports())

    def imports(self):
        """{dll: [function names]}; functions imported by ordinal are left out."""
        at = self.offset(self.directories[1][0])
        found = {}
        while True:
            descriptor = struct.unpack_from("<IIIII", self.data, at)
            if not any(descriptor):
                return found
            functions = found.setdefault(self.text(descriptor[3]), [])
            thunk = self.offset(descriptor[0] or descriptor[4])
            while True:
                (entry,) = struct.unpack_from("<I", self.data, thunk)
                if not entry:
                    break
                if not entry & 0x80000000:
                    functions.append(self.text(entry + 2))  # after the hint
                thunk += 4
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

    def test_imports_none_of_the_dpi_functions_windows_xp_lacks(self):
        imported = {name for functions in self.pe.imports().values() for name in functions}
        self.assertIn("CreateWindowExW", imported, "the import table was read")
        self.assertEqual(imported & LATER_DPI_FUNCTIONS, set())

    def manifest(self):
        self.assertTrue((RT_MANIFEST, MANIFEST_ID) in self.found, "no application manifest")
        return self.found[(RT_MANIFEST, MANIFEST_ID)]

    def test_manifest_is_xml_windows_xp_reads(self):
        raw = self.manifest()
        # Plain UTF-8 with its declaration, no byte-order mark, and nothing but elements: Windows XP's
        # loader refuses to start a program whose manifest it cannot parse.
        self.assertTrue(raw.startswith(b'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'), raw[:60])
        self.assertNotIn(b"<!--", raw)
        raw.decode("ascii")
        root = ElementTree.fromstring(raw)
        self.assertEqual(root.tag, ASM_V1 + "assembly")
        self.assertEqual(root.get("manifestVersion"), "1.0")
        identity = root.find(ASM_V1 + "assemblyIdentity")
        self.assertIsNotNone(identity)
        self.assertEqual(identity.get("type"), "win32")
        self.assertEqual(identity.get("processorArchitecture"), "x86")
        self.assertTrue(identity.get("name"))
        self.assertRegex(identity.get("version"), r"^\d+\.\d+\.\d+\.\d+$")

    def test_manifest_declares_per_monitor_dpi_awareness_and_vista_to_11(self):
        root = ElementTree.fromstring(self.manifest())
        settings = root.find(f"{ASM_V3}application/{ASM_V3}windowsSettings")
        self.assertIsNotNone(settings, "no windowsSettings in the asm.v3 application element")
        self.assertEqual(settings.findtext(SETTINGS_2005 + "dpiAware"), "true/pm")
        awareness = [part.strip() for part in settings.findtext(SETTINGS_2016 + "dpiAwareness", "").split(",")]
        self.assertEqual(awareness, ["PerMonitorV2", "PerMonitor"])
        supported = {entry.get("Id") for entry in root.iter(COMPATIBILITY + "supportedOS")}
        self.assertEqual(supported, SUPPORTED_OS)

    def test_manifest_asks_no_execution_level_and_no_common_controls_6(self):
        raw = self.manifest()
        tags = {re.sub(r"^\{.*\}", "", element.tag) for element in ElementTree.fromstring(raw).iter()}
        # An execution level turns off the file virtualization that keeps key.ini saving under
        # C:\Program Files; Common Controls 6 would draw every control with visual styles.
        self.assertEqual(tags & {"trustInfo", "security", "requestedPrivileges", "requestedExecutionLevel"}, set())
        self.assertEqual(tags & {"dependency", "dependentAssembly"}, set())
        self.assertNotIn(b"Common-Controls", raw)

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
