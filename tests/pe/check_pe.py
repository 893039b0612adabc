#!/usr/bin/env python3
"""Checks a built 32-bit Windows exe without running it.

Reads the PE file itself (standard library only) and checks what the loader
and the shell see: the header (machine, PE32, subsystem, ASLR, DEP and
Terminal Server awareness), the DLLs it imports, and its icon, manifest (with
DPI awareness and no code page of its own) and version resources.

  check_pe.py EXE [--subsystem gui|console] [--version 1.2.3]
              [--check header|imports|icon|manifest|version ...]
              [--allowed-dlls kernel32,user32,...]

Prints one "ok: CHECK: ..." or "FAIL: CHECK: ..." line per finding and exits
1 when anything failed, 2 when the file is not a PE file it can read.
"""

import argparse
import struct
import sys
import xml.etree.ElementTree as ElementTree

IMAGE_FILE_MACHINE_I386 = 0x14C
PE32_MAGIC = 0x10B
SUBSYSTEMS = {"gui": 2, "console": 3}
SUBSYSTEM_NAMES = {2: "Windows GUI", 3: "console"}
IMAGE_FILE_RELOCS_STRIPPED = 0x0001
IMAGE_FILE_EXECUTABLE_IMAGE = 0x0002
IMAGE_FILE_DLL = 0x2000
DYNAMIC_BASE = 0x0040
NX_COMPAT = 0x0100
TERMINAL_SERVER_AWARE = 0x8000

DIRECTORY_IMPORT = 1
DIRECTORY_RESOURCE = 2
DIRECTORY_BASE_RELOCATION = 5
DIRECTORY_DELAY_IMPORT = 13

RT_ICON = 3
RT_GROUP_ICON = 14
RT_VERSION = 16
RT_MANIFEST = 24

# Windows' own DLLs that a self-contained MinGW build may import.
DEFAULT_ALLOWED_DLLS = "kernel32,user32,advapi32,msvcrt"

COMMON_CONTROLS = "Microsoft.Windows.Common-Controls"
COMMON_CONTROLS_TOKEN = "6595b64144ccf1df"
SUPPORTED_OS_IDS = {
    "Vista": "{e2011457-1546-43c5-a5fe-008deee3d3f0}",
    "7": "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",
    "8": "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",
    "8.1": "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",
    "10/11": "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",
}
VS_FIXEDFILEINFO_SIGNATURE = 0xFEEF04BD

ALL_CHECKS = ["header", "imports", "icon", "manifest", "version"]


class NotAPeFile(Exception):
    pass


def unpack(data, offset, fmt):
    size = struct.calcsize(fmt)
    if offset < 0 or offset + size > len(data):
        raise NotAPeFile(f"file ends inside a structure at offset {offset:#x}")
    return struct.unpack_from(fmt, data, offset)


def parse_pe(data):
    """The header fields, data directories and sections the checks use."""
    if data[:2] != b"MZ":
        raise NotAPeFile("no MZ signature")
    (pe_offset,) = unpack(data, 0x3C, "<I")
    if data[pe_offset:pe_offset + 4] != b"PE\0\0":
        raise NotAPeFile("no PE signature")
    coff = pe_offset + 4
    machine, section_count, _, _, _, optional_size, characteristics = unpack(
        data, coff, "<HHIIIHH")
    optional = coff + 20
    (magic,) = unpack(data, optional, "<H")
    pe = {
        "machine": machine,
        "characteristics": characteristics,
        "magic": magic,
        "directories": {},
        "sections": [],
    }
    if magic != PE32_MAGIC:
        return pe  # the header check reports it; nothing else is read
    (pe["image_base"],) = unpack(data, optional + 28, "<I")
    pe["subsystem"], pe["dll_characteristics"] = unpack(data, optional + 68, "<HH")
    (directory_count,) = unpack(data, optional + 92, "<I")
    for index in range(min(directory_count, 16)):
        rva, size = unpack(data, optional + 96 + 8 * index, "<II")
        pe["directories"][index] = (rva, size)
    table = optional + optional_size
    for index in range(section_count):
        fields = unpack(data, table + 40 * index, "<8sIIII")
        name, virtual_size, virtual_address, raw_size, raw_offset = fields
        pe["sections"].append({
            "name": name.rstrip(b"\0").decode("latin-1"),
            "virtual_address": virtual_address,
            "virtual_size": virtual_size,
            "raw_offset": raw_offset,
            "raw_size": raw_size,
        })
    return pe


def rva_to_offset(pe, rva):
    for section in pe["sections"]:
        start = section["virtual_address"]
        span = max(section["virtual_size"], section["raw_size"])
        if start <= rva < start + span:
            inside = rva - start
            if inside >= section["raw_size"]:
                raise NotAPeFile(f"RVA {rva:#x} lies in no file bytes")
            return section["raw_offset"] + inside
    raise NotAPeFile(f"RVA {rva:#x} lies in no section")


def c_string(data, offset):
    end = data.find(b"\0", offset)
    if end < 0:
        raise NotAPeFile(f"unterminated string at offset {offset:#x}")
    return data[offset:end].decode("latin-1")


def directory(pe, index):
    return pe["directories"].get(index, (0, 0))


def imported_dlls(data, pe):
    """Every DLL named by the import and delay-import tables."""
    names = []
    rva, _ = directory(pe, DIRECTORY_IMPORT)
    if rva:
        offset = rva_to_offset(pe, rva)
        while True:
            original_thunk, _, _, name_rva, first_thunk = unpack(data, offset, "<IIIII")
            if not (original_thunk or name_rva or first_thunk):
                break
            names.append(c_string(data, rva_to_offset(pe, name_rva)))
            offset += 20
    rva, _ = directory(pe, DIRECTORY_DELAY_IMPORT)
    if rva:
        offset = rva_to_offset(pe, rva)
        while True:
            attributes, name_rva = unpack(data, offset, "<II")
            if not name_rva:
                break
            if not attributes & 1:  # old style: a virtual address
                name_rva -= pe["image_base"]
            names.append(c_string(data, rva_to_offset(pe, name_rva)) + " (delay-loaded)")
            offset += 32
    return names


def resources(data, pe):
    """{(type, name): bytes} of the first language of each resource."""
    rva, _ = directory(pe, DIRECTORY_RESOURCE)
    if not rva:
        return {}
    root = rva_to_offset(pe, rva)
    found = {}

    def entries(offset):
        _, _, _, _, named, numbered = unpack(data, offset, "<IIHHHH")
        for index in range(named + numbered):
            name, target = unpack(data, offset + 16 + 8 * index, "<II")
            if name & 0x80000000:
                string = root + (name & 0x7FFFFFFF)
                (length,) = unpack(data, string, "<H")
                key = data[string + 2:string + 2 + 2 * length].decode("utf-16-le")
            else:
                key = name
            yield key, target

    for type_key, type_target in entries(root):
        if not type_target & 0x80000000:
            raise NotAPeFile("resource type entry is not a directory")
        for name_key, name_target in entries(root + (type_target & 0x7FFFFFFF)):
            if not name_target & 0x80000000:
                raise NotAPeFile("resource name entry is not a directory")
            for _, leaf in entries(root + (name_target & 0x7FFFFFFF)):
                if leaf & 0x80000000:
                    raise NotAPeFile("resource language entry is a directory")
                data_rva, size, _, _ = unpack(data, root + leaf, "<IIII")
                start = rva_to_offset(pe, data_rva)
                if start + size > len(data):
                    raise NotAPeFile(f"resource {type_key}/{name_key} runs past the file")
                found.setdefault((type_key, name_key), data[start:start + size])
    return found


def resources_of_type(found, type_id):
    return {name: body for (kind, name), body in found.items() if kind == type_id}


# Each check returns a list of (passed, message).

def check_header(data, pe, args):
    results = []
    machine = pe["machine"]
    results.append((machine == IMAGE_FILE_MACHINE_I386,
                    f"machine {machine:#x}, expected {IMAGE_FILE_MACHINE_I386:#x} (i386)"))
    characteristics = pe["characteristics"]
    results.append((bool(characteristics & IMAGE_FILE_EXECUTABLE_IMAGE)
                    and not characteristics & IMAGE_FILE_DLL,
                    f"file characteristics {characteristics:#06x}: an executable, not a DLL"))
    magic = pe["magic"]
    results.append((magic == PE32_MAGIC, f"optional header magic {magic:#x}, expected PE32"))
    if magic != PE32_MAGIC:
        return results
    subsystem = pe["subsystem"]
    wanted = SUBSYSTEMS[args.subsystem]
    results.append((subsystem == wanted,
                    f"subsystem {subsystem} ({SUBSYSTEM_NAMES.get(subsystem, 'other')}), "
                    f"expected {wanted}"))
    flags = pe["dll_characteristics"]
    results.append((bool(flags & DYNAMIC_BASE),
                    f"DllCharacteristics {flags:#06x}: DYNAMIC_BASE (ASLR)"))
    results.append((bool(flags & NX_COMPAT), f"DllCharacteristics {flags:#06x}: NX_COMPAT (DEP)"))
    results.append((bool(flags & TERMINAL_SERVER_AWARE),
                    f"DllCharacteristics {flags:#06x}: TERMINAL_SERVER_AWARE"))
    # ASLR can only move an image that still has its relocations.
    relocations, _ = directory(pe, DIRECTORY_BASE_RELOCATION)
    results.append((relocations != 0 and not characteristics & IMAGE_FILE_RELOCS_STRIPPED,
                    "base relocations present, so the image can be moved"))
    return results


def check_imports(data, pe, args):
    allowed = {name.strip().lower() for name in args.allowed_dlls.split(",") if name.strip()}
    names = imported_dlls(data, pe)
    results = []
    for name in names:
        plain = name.split(" ")[0].lower()
        if plain.endswith(".dll"):
            plain = plain[:-4]
        results.append((plain in allowed and "delay-loaded" not in name,
                        f"imports {name}"))
    results.append((any(name.lower().startswith("kernel32") for name in names),
                    f"import table read: {len(names)} DLLs"))
    return results


def check_icon(data, pe, args):
    found = resources(data, pe)
    groups = resources_of_type(found, RT_GROUP_ICON)
    icons = resources_of_type(found, RT_ICON)
    if not groups:
        return [(False, "no RT_GROUP_ICON resource")]
    results = []
    for group_name, body in groups.items():
        reserved, kind, count = unpack(body, 0, "<HHH")
        results.append((reserved == 0 and kind == 1 and count > 0,
                        f"icon group {group_name}: {count} images"))
        for index in range(count):
            width, height, _, _, _, bits, size, icon_id = unpack(
                body, 6 + 14 * index, "<BBBBHHIH")
            icon = icons.get(icon_id)
            results.append((icon is not None and len(icon) == size,
                            f"icon group {group_name} image {width or 256}x{height or 256} "
                            f"{bits}-bit: RT_ICON {icon_id} of {size} bytes"))
    return results


def local_name(tag):
    return tag.rsplit("}", 1)[-1]


def check_manifest(data, pe, args):
    manifest = resources(data, pe).get((RT_MANIFEST, 1))
    if manifest is None:
        return [(False, "no RT_MANIFEST resource with id 1")]
    try:
        root = ElementTree.fromstring(manifest)
    except ElementTree.ParseError as error:
        return [(False, f"manifest is not well-formed XML: {error}")]
    elements = list(root.iter())
    results = []
    dependencies = [identity for element in elements
                    if local_name(element.tag) == "dependentAssembly"
                    for identity in element if local_name(identity.tag) == "assemblyIdentity"]
    controls = [identity for identity in dependencies
                if identity.get("name") == COMMON_CONTROLS
                and identity.get("version") == "6.0.0.0"
                and (identity.get("publicKeyToken") or "").lower() == COMMON_CONTROLS_TOKEN]
    results.append((bool(controls), f"depends on {COMMON_CONTROLS} 6.0.0.0"))
    levels = [element.get("level") for element in elements
              if local_name(element.tag) == "requestedExecutionLevel"]
    results.append((levels == ["asInvoker"], f"requestedExecutionLevel {levels}, expected asInvoker"))
    listed = {(element.get("Id") or "").lower() for element in elements
              if local_name(element.tag) == "supportedOS"}
    for system, guid in SUPPORTED_OS_IDS.items():
        results.append((guid in listed, f"supportedOS Windows {system}"))
    settings = {}
    for element in elements:
        if local_name(element.tag) in ("dpiAware", "dpiAwareness", "activeCodePage"):
            settings.setdefault(local_name(element.tag), []).append((element.text or "").strip())
    # Per-monitor awareness, so that the system draws the boxes at each
    # monitor's DPI: "true/pm" before Windows 10 1607, PerMonitorV2 first after.
    aware = settings.get("dpiAware", [])
    results.append(([value.lower() for value in aware] == ["true/pm"],
                    f"dpiAware {aware}, expected true/pm"))
    awareness = settings.get("dpiAwareness", [])
    first = awareness[0].split(",")[0].strip().lower() if len(awareness) == 1 else ""
    results.append((first == "permonitorv2",
                    f"dpiAwareness {awareness}, expected PerMonitorV2 first"))
    # The program follows the system's code page; one forced on it would
    # also change what its registry and file paths mean.
    pages = settings.get("activeCodePage", [])
    results.append((not pages, f"activeCodePage {pages}, expected none"))
    return results


def version_blocks(body, offset, end):
    """(key, value bytes, value type, children) of each block in body[offset:end]."""
    blocks = []
    while offset + 6 <= end:
        length, value_length, value_type = unpack(body, offset, "<HHH")
        if length < 6 or offset + length > end:
            raise NotAPeFile(f"version block of {length} bytes at {offset:#x} does not fit")
        block_end = offset + length
        key_start = offset + 6
        key_end = key_start
        while key_end + 1 < block_end and body[key_end:key_end + 2] != b"\0\0":
            key_end += 2
        key = body[key_start:key_end].decode("utf-16-le")
        value_start = (key_end + 2 + 3) & ~3
        # Text values are counted in characters, binary ones in bytes.
        value_bytes = value_length * 2 if value_type == 1 else value_length
        value = body[value_start:min(value_start + value_bytes, block_end)]
        children_start = (value_start + value_bytes + 3) & ~3
        blocks.append((key, value, value_type, (children_start, block_end)))
        offset = (block_end + 3) & ~3
    return blocks


def text_value(value):
    text = value.decode("utf-16-le", errors="replace")
    return text.split("\0", 1)[0]


def check_version(data, pe, args):
    found = resources_of_type(resources(data, pe), RT_VERSION)
    if not found:
        return [(False, "no RT_VERSION resource")]
    body = next(iter(found.values()))
    root = version_blocks(body, 0, len(body))
    if not root or root[0][0] != "VS_VERSION_INFO":
        return [(False, "version resource does not start with VS_VERSION_INFO")]
    _, fixed, _, (children_start, children_end) = root[0]
    results = []
    expected = [int(part) for part in args.version.split(".")]
    expected += [0] * (4 - len(expected))
    quad = ".".join(map(str, expected))
    if len(fixed) >= 52 and struct.unpack_from("<I", fixed, 0)[0] == VS_FIXEDFILEINFO_SIGNATURE:
        for label, offset in (("file", 8), ("product", 16)):
            high, low = struct.unpack_from("<II", fixed, offset)
            numbers = ".".join(map(str, [high >> 16, high & 0xFFFF, low >> 16, low & 0xFFFF]))
            results.append((numbers == quad, f"fixed {label} version {numbers}, expected {quad}"))
    else:
        results.append((False, "no VS_FIXEDFILEINFO"))
    strings = {}
    for key, _, _, (table_start, table_end) in version_blocks(body, children_start, children_end):
        if key != "StringFileInfo":
            continue
        for _, _, _, (string_start, string_end) in version_blocks(body, table_start, table_end):
            for name, value, _, _ in version_blocks(body, string_start, string_end):
                strings.setdefault(name, text_value(value))
    for name in ("ProductName", "FileDescription"):
        value = strings.get(name, "")
        results.append((bool(value.strip()), f"{name} {value!r}"))
    # Explorer shows the strings: the same four-part form as the numbers.
    for name in ("FileVersion", "ProductVersion"):
        value = strings.get(name)
        results.append((value == quad, f"{name} {value!r}, expected {quad!r}"))
    return results


CHECKS = {
    "header": check_header,
    "imports": check_imports,
    "icon": check_icon,
    "manifest": check_manifest,
    "version": check_version,
}


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("exe")
    parser.add_argument("--subsystem", choices=sorted(SUBSYSTEMS), default="gui")
    parser.add_argument("--version", help="the version the version resource must carry")
    parser.add_argument("--check", action="append", choices=ALL_CHECKS,
                        help="run only these checks (repeatable); all by default")
    parser.add_argument("--allowed-dlls", default=DEFAULT_ALLOWED_DLLS,
                        help="comma-separated DLL names the exe may import")
    args = parser.parse_args(argv)
    checks = args.check or ALL_CHECKS
    if "version" in checks and not args.version:
        parser.error("the version check needs --version")
    try:
        with open(args.exe, "rb") as exe:
            data = exe.read()
        pe = parse_pe(data)
        failed = 0
        for name in checks:
            for passed, message in CHECKS[name](data, pe, args):
                print(f"{'ok' if passed else 'FAIL'}: {name}: {message}")
                failed += not passed
    except (OSError, NotAPeFile) as error:
        print(f"FAIL: {args.exe}: {error}")
        return 2
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
