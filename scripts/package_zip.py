#!/usr/bin/env python3
"""Writes the archive a Windows user downloads (Python 3 standard library only).

    package_zip.py --exe EXE --strip STRIP --wave WAV --guide TXT
                   --version X.Y.Z --out ZIP [--source DIR] [--epoch SECONDS]
    package_zip.py --dll DLL --strip STRIP --version X.Y.Z --out ZIP
                   --file NAME=PATH ... [--source DIR] [--epoch SECONDS]

The second form writes the view's archive for embedders: one folder
oriskel-aaedit-X.Y.Z/ with OriskelAAEdit.dll (a stripped copy of DLL) and
each --file PATH under its NAME (the header, the documentation, the example
sources), as they are.

The archive holds one folder oriskel-X.Y.Z/ with oriskel.exe (a stripped copy
of EXE), wave/se_c05.wav and readme.txt (the guide with @VERSION@ replaced,
written as UTF-8 with a byte-order mark and CR LF line ends for Notepad).

The same inputs give the same bytes: the entries are sorted, every entry has
the date of SOURCE_DATE_EPOCH and fixed attributes, and strip runs with
SOURCE_DATE_EPOCH set, so the program's PE time stamp is that date too (strip
writes the current time otherwise). The epoch comes from --epoch, else from
the environment, else from the last commit of the git checkout --source.
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile
import time
import zipfile

BOM = b"\xef\xbb\xbf"


def source_date_epoch(args):
    if args.epoch is not None:
        return args.epoch
    value = os.environ.get("SOURCE_DATE_EPOCH", "")
    if value:
        return int(value)
    if args.source:
        try:
            out = subprocess.run(["git", "-C", args.source, "log", "-1", "--format=%ct"],
                                 check=True, capture_output=True, text=True).stdout.strip()
            return int(out)
        except (OSError, subprocess.CalledProcessError, ValueError) as e:
            sys.exit(f"package_zip.py: no SOURCE_DATE_EPOCH and no commit time from {args.source}: {e}")
    sys.exit("package_zip.py: set SOURCE_DATE_EPOCH or give --epoch or --source")


def guide_bytes(path, version):
    raw = open(path, "rb").read()
    if raw.startswith(BOM):
        raw = raw[len(BOM):]
    text = raw.decode("utf-8").replace("@VERSION@", version)
    leftover = re.findall(r"@[A-Z_]+@", text)
    if leftover:
        sys.exit(f"package_zip.py: unknown placeholders in {path}: {' '.join(leftover)}")
    lines = text.replace("\r\n", "\n").replace("\r", "\n").split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    return BOM + "".join(line + "\r\n" for line in lines).encode("utf-8")


def stripped_exe(strip, exe, epoch):
    env = dict(os.environ, SOURCE_DATE_EPOCH=str(epoch))
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, os.path.basename(exe))
        subprocess.run([strip, "--strip-all", "-o", out, exe], check=True, env=env)
        return open(out, "rb").read()


def entry(name, epoch, is_dir=False, mode=0o644):
    # Zip dates have no zone and start in 1980; the commit's UTC time is used.
    date = time.gmtime(max(epoch, 315532800))[:6]
    info = zipfile.ZipInfo(name, date_time=date)
    info.create_system = 3  # Unix: the high half of external_attr is the mode
    if is_dir:
        info.external_attr = ((0o40000 | 0o755) << 16) | 0x10  # 0x10: MS-DOS directory
        info.compress_type = zipfile.ZIP_STORED
    else:
        info.external_attr = (0o100000 | mode) << 16
        info.compress_type = zipfile.ZIP_DEFLATED
    return info


def main():
    parser = argparse.ArgumentParser(description="Writes oriskel-VERSION-ARCH.zip")
    parser.add_argument("--exe")
    parser.add_argument("--dll")
    parser.add_argument("--file", action="append", default=[], metavar="NAME=PATH")
    parser.add_argument("--strip", required=True)
    parser.add_argument("--wave")
    parser.add_argument("--guide")
    parser.add_argument("--version", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--source")
    parser.add_argument("--epoch", type=int)
    args = parser.parse_args()

    epoch = source_date_epoch(args)
    if args.dll:
        top = f"oriskel-aaedit-{args.version}/"
        files = {top + "OriskelAAEdit.dll": (stripped_exe(args.strip, args.dll, epoch), 0o755)}
        for item in args.file:
            name, sep, path = item.partition("=")
            if not sep or not name or name.startswith("/") or ".." in name.split("/"):
                sys.exit(f"package_zip.py: --file wants NAME=PATH with a relative NAME, not {item!r}")
            files[top + name] = (open(path, "rb").read(), 0o644)
    else:
        if not (args.exe and args.wave and args.guide):
            sys.exit("package_zip.py: --exe, --wave and --guide are needed (or --dll)")
        top = f"oriskel-{args.version}/"
        files = {
            top + "oriskel.exe": (stripped_exe(args.strip, args.exe, epoch), 0o755),
            top + "readme.txt": (guide_bytes(args.guide, args.version), 0o644),
            top + "wave/se_c05.wav": (open(args.wave, "rb").read(), 0o644),
        }
    # Every folder on the way to a file, so that unpacking makes them with
    # fixed dates too.
    dirs = {top}
    for name in files:
        parts = name.split("/")[:-1]
        for i in range(1, len(parts) + 1):
            dirs.add("/".join(parts[:i]) + "/")

    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    tmp = args.out + ".tmp"
    with zipfile.ZipFile(tmp, "w") as zf:
        for name in sorted(dirs | set(files)):
            if name in dirs:
                zf.writestr(entry(name, epoch, is_dir=True), b"")
            else:
                data, mode = files[name]
                zf.writestr(entry(name, epoch, mode=mode), data, compresslevel=9)
    os.replace(tmp, args.out)
    print(f"package_zip.py: wrote {args.out}")


if __name__ == "__main__":
    main()
