#!/usr/bin/env python3
"""Packs the release: a zip with tavrik.exe and the player's readme, and SHA256SUMS beside it.

    pack.py TAVRIK_EXE VERSION PUBLISHER_HOST OUT_DIR [http|https]

The same inputs give the same bytes: the entries in a fixed order, with the time of the last
commit (SOURCE_DATE_EPOCH) and fixed attributes. The readme (release/readme.txt beside this
script) becomes UTF-8 with a byte-order mark and CR LF line ends, so that Notepad shows the Chinese;
its lines marked [publisher] are kept for a build with a real publisher host, those marked
[reserved] for one with a reserved .example host, and after that marker, lines marked [http] or
[https] only for a build that reaches its server that way (http unless the last argument says https)."""

import hashlib
import os
import sys
import time
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))


def is_reserved(host):
    name = host.rsplit(":", 1)[0].lower()
    return name == "example" or name.endswith(".example")


def _marked(line, keep, drop):
    """The line without the kept marker, or None when it carries the dropped one."""
    if line.startswith(drop):
        return None
    return line[len(keep):].removeprefix(" ") if line.startswith(keep) else line


def player_readme(version, host, scheme="http"):
    keep, drop = ("[reserved]", "[publisher]") if is_reserved(host) else ("[publisher]", "[reserved]")
    keep_scheme, drop_scheme = ("[https]", "[http]") if scheme == "https" else ("[http]", "[https]")
    lines = []
    with open(os.path.join(HERE, "readme.txt"), encoding="utf-8") as f:
        for line in f.read().splitlines():
            line = _marked(line, keep, drop)
            line = None if line is None else _marked(line, keep_scheme, drop_scheme)
            if line is None:
                continue
            lines.append(line.replace("@VERSION@", version).replace("@HOST@", host))
    return "\ufeff" + "".join(line + "\r\n" for line in lines)


def entry(name, when):
    info = zipfile.ZipInfo(name, date_time=when)
    info.compress_type = zipfile.ZIP_DEFLATED
    info.create_system = 0  # MS-DOS attributes, whichever system packs it
    info.external_attr = 0
    return info


def main():
    if len(sys.argv) not in (5, 6) or sys.argv[5:] not in ([], ["http"], ["https"]):
        sys.exit(__doc__)
    exe_path, version, host, out = sys.argv[1:5]
    scheme = sys.argv[5] if len(sys.argv) == 6 else "http"
    epoch = int(os.environ["SOURCE_DATE_EPOCH"])
    # Zip times are local times from 1980 on, in 2-second steps; the commit's time in UTC.
    when = max(time.gmtime(epoch)[:6], (1980, 1, 1, 0, 0, 0))
    with open(exe_path, "rb") as f:
        exe = f.read()
    readme = player_readme(version, host, scheme).encode("utf-8")

    os.makedirs(out, exist_ok=True)
    name = f"tavrik-{version}-win32.zip"
    path = os.path.join(out, name)
    with zipfile.ZipFile(path, "w") as archive:
        archive.writestr(entry("tavrik.exe", when), exe, compresslevel=9)
        archive.writestr(entry("readme.txt", when), readme, compresslevel=9)
    with open(path, "rb") as f:
        packed = f.read()

    sums = [(hashlib.sha256(packed).hexdigest(), name), (hashlib.sha256(exe).hexdigest(), "tavrik.exe")]
    with open(os.path.join(out, "SHA256SUMS"), "w", newline="\n") as f:
        f.writelines(f"{digest}  {file}\n" for digest, file in sums)
    print(f"{path}: {len(packed)} bytes")
    if is_reserved(host):
        print(f"readme.txt: for a build without a publisher server ({host} never resolves)")
    for digest, file in sums:
        print(f"sha256 {digest}  {file}")


if __name__ == "__main__":
    main()
