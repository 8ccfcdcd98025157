#!/usr/bin/env python3
"""Checks of the Windows archives for scripts/package-tests.sh (Python 3
standard library only). Each check prints "PASS name" or "FAIL name: reason".

    package_util.py archive ZIP ARCH VERSION WAVE GUIDE EPOCH
        the archive's layout, its guide (UTF-8 with BOM, CR LF, the source
        GUIDE with its version filled in), its chime (the bytes of WAVE) and
        its program: PE machine of ARCH (win64, win32), GUI subsystem,
        stripped, imports only DLLs of Windows itself, time stamp EPOCH,
        version resource VERSION
    package_util.py unpack ZIP DIR
        unpacks ZIP into DIR (which must not exist yet)
    package_util.py pe EXE
        prints machine, subsystem, time stamp, imported DLLs and the version
        resource's strings (for a person)
    package_util.py guide README EXE LOG SOURCE...
        the guide's quotes against the program: every quoted text is a menu
        caption, a text of the program's code, a file of the archive or a
        line of LOG (a run's log); every menu caption and every kind of line
        in LOG is quoted in both parts; the version named in it is the one
        in EXE's version resource
    package_util.py chime TRACE WAV
        prints how many sounds the WINEDEBUG=+winmm trace TRACE shows played,
        and checks that each of them is WAV: its name, its format and the
        size of its sample data as the trace reports them
Exit status: 0 when every check passed, 1 when one failed, 2 bad use.
"""

import io
import os
import re
import struct
import sys
import time
import wave
import zipfile

FAILED = False


def report(name, ok, reason=""):
    global FAILED
    if ok:
        print(f"PASS {name}")
    else:
        FAILED = True
        print(f"FAIL {name}: {reason}")


# --------------------------------------------------------------------------
# PE files
# --------------------------------------------------------------------------

MACHINES = {"win64": 0x8664, "win32": 0x14C}
# DLLs every Windows has: what a program that needs nothing installed may import.
SYSTEM_DLLS = {
    "kernel32.dll", "user32.dll", "gdi32.dll", "comctl32.dll", "comdlg32.dll", "shell32.dll",
    "wininet.dll", "winmm.dll", "imm32.dll", "advapi32.dll", "msvcrt.dll", "ole32.dll",
    "oleaut32.dll", "shlwapi.dll", "version.dll", "ws2_32.dll", "uxtheme.dll", "winspool.drv",
}


class PeFile:
    def __init__(self, data):
        if data[:2] != b"MZ":
            raise ValueError("no MZ header")
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("no PE signature")
        (self.machine, nsections, self.timestamp, self.symbol_table, self.symbols, opt_size,
         self.characteristics) = struct.unpack_from("<HHIIIHH", data, pe + 4)
        opt = pe + 24
        self.magic = struct.unpack_from("<H", data, opt)[0]
        self.subsystem = struct.unpack_from("<H", data, opt + 68)[0]
        dirs = opt + (96 if self.magic == 0x10B else 112)
        ndirs = struct.unpack_from("<I", data, dirs - 4)[0]
        self.dirs = [struct.unpack_from("<II", data, dirs + 8 * i) for i in range(ndirs)]
        self.sections = []
        for i in range(nsections):
            name, vsize, vaddr, rawsize, rawptr = struct.unpack_from("<8sIIII", data, opt + opt_size + 40 * i)
            self.sections.append((name.rstrip(b"\0").decode("latin-1"), vsize, vaddr, rawsize, rawptr))
        self.data = data

    def offset(self, rva):
        for _, vsize, vaddr, rawsize, rawptr in self.sections:
            if vaddr <= rva < vaddr + max(vsize, rawsize):
                return rva - vaddr + rawptr
        raise ValueError(f"RVA {rva:#x} lies in no section")

    def cstring(self, rva):
        at = self.offset(rva)
        return self.data[at:self.data.index(b"\0", at)].decode("latin-1")

    def imports(self):
        rva, size = self.dirs[1]
        names = []
        if not rva:
            return names
        at = self.offset(rva)
        while True:
            desc = struct.unpack_from("<IIIII", self.data, at)
            if not any(desc):
                return names
            names.append(self.cstring(desc[3]))
            at += 20

    def resource(self, type_id):
        """The bytes of the first resource of the type (first name, first language)."""
        rva, _ = self.dirs[2]
        if not rva:
            return None
        base = self.offset(rva)

        def entries(at):
            named, ids = struct.unpack_from("<HH", self.data, base + at + 12)
            return [struct.unpack_from("<II", self.data, base + at + 16 + 8 * i) for i in range(named + ids)]

        level = [e for e in entries(0) if e[0] == type_id]
        if not level:
            return None
        target = level[0][1]
        while target & 0x80000000:
            target = entries(target & 0x7FFFFFFF)[0][1]
        data_rva, size = struct.unpack_from("<II", self.data, base + target)
        at = self.offset(data_rva)
        return self.data[at:at + size]

    def version_info(self):
        """(fixed file version as a tuple, {language block: {key: value}})."""
        raw = self.resource(16)
        if raw is None:
            return None, {}

        def block(pos):
            length, value_length, kind = struct.unpack_from("<HHH", raw, pos)
            end_key = pos + 6
            while raw[end_key:end_key + 2] != b"\0\0":
                end_key += 2
            key = raw[pos + 6:end_key].decode("utf-16-le")
            value_at = (end_key + 2 + 3) & ~3
            value_bytes = value_length * 2 if kind == 1 else value_length
            value = raw[value_at:value_at + value_bytes]
            children = []
            child = (value_at + value_bytes + 3) & ~3
            while child < pos + length:
                children.append(block(child))
                child = (child + children[-1][3] + 3) & ~3
            return key, value, children, length

        key, value, children, _ = block(0)
        fixed = None
        if len(value) >= 52 and struct.unpack_from("<I", value, 0)[0] == 0xFEEF04BD:
            ms, ls = struct.unpack_from("<II", value, 8)
            fixed = (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
        strings = {}
        for ckey, _, cchildren, _ in children:
            if ckey != "StringFileInfo":
                continue
            for lang, _, values, _ in cchildren:
                strings[lang] = {k: v.decode("utf-16-le").rstrip("\0") for k, v, _, _ in values}
        return fixed, strings


def cmd_pe(path):
    pe = PeFile(open(path, "rb").read())
    fixed, strings = pe.version_info()
    print(f"machine {pe.machine:#06x}, subsystem {pe.subsystem}, time stamp {pe.timestamp}, "
          f"symbols {pe.symbols}")
    print("sections " + " ".join(s[0] for s in pe.sections))
    print("imports " + " ".join(pe.imports()))
    print(f"fixed version {fixed}")
    for lang, values in strings.items():
        print(lang, values)


def exe_version(pe):
    """The version the program states, or a reason why there is none that agrees."""
    fixed, strings = pe.version_info()
    if fixed is None or not strings:
        return None, "no version resource"
    found = {v for values in strings.values() for k, v in values.items() if k in ("FileVersion", "ProductVersion")}
    if len(found) != 1:
        return None, f"the version strings disagree: {sorted(found)}"
    version = found.pop()
    parts = tuple(int(x) for x in version.split(".")) + (0,) * (4 - len(version.split(".")))
    if parts != fixed:
        return None, f"the strings say {version}, the fixed version {fixed}"
    return version, ""


# --------------------------------------------------------------------------
# The archive
# --------------------------------------------------------------------------

def rendered_guide(source, version):
    text = open(source, encoding="utf-8").read().replace("@VERSION@", version)
    return b"\xef\xbb\xbf" + text.replace("\n", "\r\n").encode("utf-8")


def cmd_archive(path, arch, version, wave_path, guide_source, epoch):
    epoch = int(epoch)
    zf = zipfile.ZipFile(path)
    top = f"oriskel-{version}/"
    want = [top, top + "oriskel.exe", top + "readme.txt", top + "wave/", top + "wave/se_c05.wav"]
    names = [i.filename for i in zf.infolist()]
    report(f"{arch}.layout", names == want, f"entries {names}, expected {want}")
    report(f"{arch}.name", path.endswith(f"oriskel-{version}-{arch}.zip"), f"archive named {path}")
    dates = {i.date_time for i in zf.infolist()}
    epoch_date = time.gmtime(max(epoch, 315532800))[:6]
    epoch_date = epoch_date[:5] + (epoch_date[5] // 2 * 2,)  # zip seconds are even
    report(f"{arch}.entry-dates", dates == {epoch_date}, f"dates {sorted(dates)}, expected {epoch_date} (SOURCE_DATE_EPOCH)")
    if names != want:
        return

    guide = zf.read(top + "readme.txt")
    report(f"{arch}.guide-bom", guide.startswith(b"\xef\xbb\xbf"), "readme.txt has no UTF-8 byte-order mark")
    bare_lf = len(re.findall(rb"(?<!\r)\n", guide))
    bare_cr = len(re.findall(rb"\r(?!\n)", guide))
    report(f"{arch}.guide-crlf", bare_lf == 0 and bare_cr == 0 and guide.endswith(b"\r\n"),
           f"{bare_lf} lines end in LF alone, {bare_cr} in CR alone")
    try:
        guide.decode("utf-8")
        report(f"{arch}.guide-utf8", True)
    except UnicodeDecodeError as e:
        report(f"{arch}.guide-utf8", False, str(e))
    report(f"{arch}.guide-from-source", guide == rendered_guide(guide_source, version),
           f"readme.txt is not {guide_source} with the version {version}")
    report(f"{arch}.chime", zf.read(top + "wave/se_c05.wav") == open(wave_path, "rb").read(),
           f"wave/se_c05.wav differs from {wave_path}")
    try:
        wave.open(io.BytesIO(zf.read(top + "wave/se_c05.wav"))).getnframes()
        report(f"{arch}.chime-is-wav", True)
    except (wave.Error, EOFError) as e:
        report(f"{arch}.chime-is-wav", False, str(e))

    pe = PeFile(zf.read(top + "oriskel.exe"))
    report(f"{arch}.exe-machine", pe.machine == MACHINES[arch],
           f"machine {pe.machine:#06x}, expected {MACHINES[arch]:#06x}")
    report(f"{arch}.exe-pe-kind", pe.magic == (0x20B if arch == "win64" else 0x10B), f"optional header magic {pe.magic:#x}")
    report(f"{arch}.exe-gui-subsystem", pe.subsystem == 2, f"subsystem {pe.subsystem}, expected 2 (Windows GUI)")
    # Without a symbol table long section names ("/4": the i686 .eh_frame,
    # which the unwinder needs) cannot be read; .debug sections have short
    # names only in a file that still has its symbols.
    debug = [s[0] for s in pe.sections if s[0].startswith(".debug")]
    report(f"{arch}.exe-stripped", pe.symbols == 0 and not debug,
           f"{pe.symbols} symbols, debug sections {debug}")
    imports = pe.imports()
    foreign = [d for d in imports if d.lower() not in SYSTEM_DLLS and not d.lower().startswith("api-ms-win-")]
    report(f"{arch}.exe-system-dlls-only", imports and not foreign, f"imports {foreign} (all: {imports})")
    report(f"{arch}.exe-time-stamp", pe.timestamp == epoch,
           f"PE time stamp {pe.timestamp}, expected SOURCE_DATE_EPOCH {epoch}")
    manifest = (pe.resource(24) or b"").decode("utf-8", "replace")
    identity = re.search(r'<assemblyIdentity[^>]*\sversion="([^"]*)"', manifest)
    report(f"{arch}.exe-manifest-version", identity and identity.group(1) == version + ".0",
           f"the manifest's assembly version is {identity.group(1) if identity else None}, expected {version}.0")
    version_found, why = exe_version(pe)
    report(f"{arch}.exe-version", version_found == version, why or f"version resource says {version_found}, expected {version}")


def cmd_unpack(path, folder):
    if os.path.exists(folder):
        sys.exit(f"package_util.py: {folder} exists already")
    zipfile.ZipFile(path).extractall(folder)


# --------------------------------------------------------------------------
# The guide
# --------------------------------------------------------------------------

LITERAL = re.compile(r'u"((?:[^"\\\n]|\\.)*)"')


def code_literals(paths):
    out = set()
    for path in paths:
        for m in LITERAL.finditer(open(path, encoding="utf-8").read()):
            out.add(re.sub(r"\\(.)", lambda e: {"n": "\n", "r": "\r", "t": "\t"}.get(e.group(1), e.group(1)), m.group(1)))
    return out


def menu_captions(main_source):
    text = open(main_source, encoding="utf-8").read()
    captions = re.findall(r'\.Caption = u"([^"]*)";', text)
    slots = re.search(r"slotCaptions\[\d+\] = \{([^}]*)\}", text)
    if slots:
        captions += re.findall(r'u"([^"]*)"', slots.group(1))
    return captions


def quote_pattern(quote):
    """A quoted log line as a pattern: digits stand for any number, "…" for
    any text, and the text in square brackets for any name."""
    out = ""
    for part in re.split(r"(\d+|…|\[[^\]]*\])", quote):
        if not part:
            continue
        if part.isdigit():
            out += r"\d+"
        elif part == "…":
            out += ".+"
        elif part.startswith("[") and part.endswith("]"):
            out += r"\[[^\]]*\]"
        else:
            out += re.escape(part)
    return re.compile(out)


def cmd_guide(readme, exe, log, sources):
    raw = open(readme, "rb").read()
    text = raw.decode("utf-8-sig").replace("\r\n", "\n")
    parts = re.split(r"\n(?=[^\n]*\(English\)\n)", text)
    if len(parts) != 2:
        report("guide.two-parts", False, "expected one heading line ending in '(English)'")
        return
    report("guide.two-parts", True)
    japanese, english = parts
    quotes = {"ja": re.findall(r"「([^」\n]*)」", japanese), "en": re.findall(r'"([^"\n]*)"', english)}

    main_source = next((s for s in sources if s.endswith("UnitMain.cpp")), None)
    captions = menu_captions(main_source) if main_source else []
    report("guide.captions-read", len(captions) >= 5, f"found only {captions} in the code")
    literals = code_literals(sources)
    files = {"oriskel.exe", "readme.txt", "wave\\se_c05.wav"}
    log_lines = [l.strip() for l in open(log, encoding="utf-8").read().replace("\r", "").split("\n") if l.strip()]
    report("guide.log-read", len(log_lines) >= 5, f"the run's log has only {len(log_lines)} lines")

    for part, found in quotes.items():
        strange = []
        for q in found:
            if q in captions or q in literals or q in files:
                continue
            pattern = quote_pattern(q)
            if any(pattern.fullmatch(line) for line in log_lines):
                continue
            if q.endswith("…") and any(lit.startswith(q[:-1]) for lit in literals):
                continue
            strange.append(q)
        report(f"guide.{part}-quotes-are-the-programs", found and not strange,
               f"quoted but not the program's own (no menu caption, text of the code or line of the log): {strange}")
        missing = [c for c in captions if c not in found]
        report(f"guide.{part}-names-every-menu-item", not missing, f"menu captions not quoted: {missing}")
        patterns = [quote_pattern(q) for q in found]
        unexplained = sorted({l for l in log_lines if not any(p.fullmatch(l) for p in patterns)})
        report(f"guide.{part}-explains-every-log-line", not unexplained, f"log lines of the run it does not show: {unexplained}")

    pe = PeFile(open(exe, "rb").read())
    version, why = exe_version(pe)
    named = re.findall(r"Oriskel (\d+(?:\.\d+)+)", text)
    report("guide.version-named", len(named) >= 2, f"the guide names the version {len(named)} times, expected it in both headings")
    report("guide.version-is-the-programs", version is not None and named and set(named) == {version},
           why or f"the guide says {sorted(set(named))}, the program's version resource {version}")


# --------------------------------------------------------------------------
# The chime under Wine
# --------------------------------------------------------------------------

def cmd_chime(trace_path, wav_path):
    """Wine traces each PlaySound (channel winmm) with the name it was given,
    the RIFF chunks it found in the file and the wave format it read; with
    no audio device it then fails to open the device, which only means there
    are no speakers. Each sound in the trace must be WAV."""
    trace = open(trace_path, encoding="utf-8", errors="replace").read()
    with wave.open(wav_path) as w:
        channels, rate, bits, frames = w.getnchannels(), w.getframerate(), w.getsampwidth() * 8, w.getnframes()
    data_size = frames * channels * bits // 8
    plays = trace.split("proc_PlaySound SoundName=")[1:]
    print(len(plays))
    for n, play in enumerate(plays, 1):
        play = play.split("proc_PlaySound Done playing=")[0]
        name = re.match(r'L"([^"]*)"', play)
        facts = {
            "name": name.group(1) if name else None,
            "channels": re.search(r"nChannels=(\d+)", play),
            "rate": re.search(r"nSamplesPerSec=(\d+)", play),
            "bits": re.search(r"wBitsPerSample=(\d+)", play),
            "data": re.search(r"Chunk Found ckid=data .*cksize=([0-9A-Fa-f]+)", play),
        }
        got = {k: (v if k == "name" else (int(v.group(1), 16) if k == "data" else int(v.group(1))) if v else None)
               for k, v in facts.items()}
        want = {"name": "wave\\\\se_c05.wav", "channels": channels, "rate": rate, "bits": bits, "data": data_size}
        report(f"chime.sound-{n}-is-the-shipped-wav", got == want, f"the trace shows {got}, the shipped file is {want}")


def main(argv):
    commands = {"archive": (cmd_archive, 6), "unpack": (cmd_unpack, 2), "pe": (cmd_pe, 1),
                "chime": (cmd_chime, 2)}
    if len(argv) >= 2 and argv[1] == "guide" and len(argv) >= 6:
        cmd_guide(argv[2], argv[3], argv[4], argv[5:])
    elif len(argv) >= 2 and argv[1] in commands and len(argv) == 2 + commands[argv[1]][1]:
        commands[argv[1]][0](*argv[2:])
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 1 if FAILED else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
