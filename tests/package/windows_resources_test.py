#!/usr/bin/env python3
"""Reads back what Windows and Explorer see of the two programs: the application manifest,
the version resource and the icon, taken out of the built files with wrestool (icoutils).

    tests/package/windows_resources_test.py VERSION FOLDER

FOLDER holds vorivaver.exe and ombrix-stage-sim.exe (the zip's folder)."""

import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree
from pathlib import Path

PROGRAMS = ["vorivaver.exe", "ombrix-stage-sim.exe"]
WINDOWS_10_AND_11 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"
NAMESPACES = {
    "v1": "urn:schemas-microsoft-com:asm.v1",
    "v3": "urn:schemas-microsoft-com:asm.v3",
    "compatibility": "urn:schemas-microsoft-com:compatibility.v1",
    "ws2005": "http://schemas.microsoft.com/SMI/2005/WindowsSettings",
    "ws2016": "http://schemas.microsoft.com/SMI/2016/WindowsSettings",
    "ws2019": "http://schemas.microsoft.com/SMI/2019/WindowsSettings",
}
# Windows chooses among these; the 256-pixel one is what large icon views show.
ICON_SIZES = {16, 24, 32, 48, 256}

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def resource(program, kind, name=None):
    """The raw bytes of one resource of `program` (wrestool's type number and name)."""
    command = ["wrestool", "--extract", "--raw", f"--type={kind}"]
    if name is not None:
        command.append(f"--name={name}")
    return subprocess.run(command + [str(program)], check=True, capture_output=True).stdout


def check_manifest(program, version):
    text = resource(program, 24, 1)
    check(text, f"{program.name}: no manifest")
    if not text:
        return
    try:
        root = ElementTree.fromstring(text)
    except ElementTree.ParseError as error:
        failures.append(f"{program.name}: the manifest is not well-formed XML: {error}")
        return

    def text_of(path):
        element = root.find(path, NAMESPACES)
        return None if element is None else (element.text or "").strip()

    identity = root.find("v1:assemblyIdentity", NAMESPACES)
    check(identity is not None and identity.get("version") == f"{version}.0",
          f"{program.name}: the manifest's identity does not carry version {version}.0")
    level = root.find("v3:trustInfo/v3:security/v3:requestedPrivileges/v3:requestedExecutionLevel", NAMESPACES)
    check(level is not None and level.get("level") == "asInvoker" and level.get("uiAccess") == "false",
          f"{program.name}: the manifest does not ask to run as invoker")
    systems = [os.get("Id") for os in root.findall("compatibility:compatibility/compatibility:application/"
                                                   "compatibility:supportedOS", NAMESPACES)]
    check(WINDOWS_10_AND_11 in systems, f"{program.name}: Windows 10 and 11 are not among the supported systems")
    settings = "v3:application/v3:windowsSettings/"
    check(text_of(settings + "ws2016:dpiAwareness") == "PerMonitorV2",
          f"{program.name}: the manifest does not declare per-monitor DPI awareness v2")
    check(text_of(settings + "ws2005:dpiAware") == "true/pm",
          f"{program.name}: the manifest has no per-monitor fallback for older Windows")
    check(text_of(settings + "ws2019:activeCodePage") == "UTF-8",
          f"{program.name}: the manifest does not make UTF-8 the active code page")
    check(text_of(settings + "ws2016:longPathAware") == "true",
          f"{program.name}: the manifest does not declare long paths")


def version_strings(data):
    """The StringFileInfo pairs and the fixed file version of a VS_VERSIONINFO resource."""
    def read_block(offset):
        length, value_length, kind = struct.unpack_from("<HHH", data, offset)
        key_end = offset + 6
        while data[key_end:key_end + 2] != b"\0\0":
            key_end += 2
        key = data[offset + 6:key_end].decode("utf-16-le")
        value_start = (key_end + 2 + 3) & ~3
        return length, value_length, kind, key, value_start

    strings = {}
    length, value_length, _, key, value_start = read_block(0)
    if key != "VS_VERSION_INFO":
        return strings, None
    signature, _, file_ms, file_ls = struct.unpack_from("<IIII", data, value_start)
    fixed = None
    if signature == 0xFEEF04BD:
        fixed = f"{file_ms >> 16}.{file_ms & 0xFFFF}.{file_ls >> 16}.{file_ls & 0xFFFF}"

    def walk(offset, end):
        while offset < end:
            block_length, block_value_length, kind, key, value_start = read_block(offset)
            if block_length == 0:
                return
            if kind == 1 and block_value_length:  # a string value, its length in characters
                value = data[value_start:value_start + 2 * block_value_length].decode("utf-16-le")
                strings[key] = value.rstrip("\0")
            else:
                children = value_start + (block_value_length if kind == 0 else 2 * block_value_length)
                walk((children + 3) & ~3, offset + block_length)
            offset = (offset + block_length + 3) & ~3

    walk((value_start + value_length + 3) & ~3, length)
    return strings, fixed


def check_version(program, version):
    data = resource(program, 16)
    check(data, f"{program.name}: no version resource")
    if not data:
        return
    strings, fixed = version_strings(data)
    check(fixed == f"{version}.0", f"{program.name}: the fixed file version is {fixed}, not {version}.0")
    expected = {
        "CompanyName": "Quelfa",
        "ProductName": "vORivaver",
        "FileVersion": version,
        "ProductVersion": version,
        "OriginalFilename": program.name,
    }
    for key, value in expected.items():
        check(strings.get(key) == value, f"{program.name}: {key} is {strings.get(key)!r}, not {value!r}")
    check(strings.get("FileDescription"), f"{program.name}: no FileDescription")


def check_icon(program, folder):
    icon = Path(folder) / f"{program.stem}.ico"
    subprocess.run(["wrestool", "--extract", "--type=group_icon", f"--output={icon}", str(program)], check=True)
    if not icon.exists():
        failures.append(f"{program.name}: no icon")
        return
    listing = subprocess.run(["icotool", "--list", str(icon)], check=True, capture_output=True, text=True).stdout
    sizes = set()
    for line in listing.splitlines():
        fields = dict(field.lstrip("-").split("=", 1) for field in line.split() if "=" in field)
        if fields.get("bit-depth") == "32" and fields.get("width") == fields.get("height"):
            sizes.add(int(fields["width"]))
    check(ICON_SIZES <= sizes, f"{program.name}: the icon lacks the sizes {sorted(ICON_SIZES - sizes)}")


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: windows_resources_test.py VERSION FOLDER")
    version, folder = sys.argv[1], Path(sys.argv[2])
    with tempfile.TemporaryDirectory() as work:
        for name in PROGRAMS:
            program = folder / name
            check_manifest(program, version)
            check_version(program, version)
            check_icon(program, work)
    if failures:
        for failure in failures:
            print(f"windows_resources_test: {failure}", file=sys.stderr)
        sys.exit(1)
    print("windows_resources_test: both programs carry their manifest, version and icon")


if __name__ == "__main__":
    main()
