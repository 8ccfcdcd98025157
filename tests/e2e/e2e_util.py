#!/usr/bin/env python3
"""Helpers for scripts/e2e-tests.sh (Python 3 standard library only).

    e2e_util.py order FILE REGEX...      lines of FILE (UTF-8, CR LF or LF) match the
                                         regexes in this order (each a full match,
                                         later lines may lie between); prints what
                                         was matched, or the first regex not found
    e2e_util.py block FILE REGEX...      some run of consecutive lines matches the regexes
                                         one to one (full matches); prints the last such run
    e2e_util.py count FILE REGEX         number of lines that fully match
    e2e_util.py ini FILE SECTION KEY     value of a key of an INI file read like the
                                         program reads it (BOM: UTF-8/UTF-16, else cp932)
    e2e_util.py ini-sections FILE        section names in file order, one a line
    e2e_util.py ini-encoding FILE        utf-8-sig, utf-16-le, utf-16-be or cp932
    e2e_util.py write-ini FILE           stdin (UTF-8) written as cp932 with CR LF
    e2e_util.py http METHOD URL [FILE]   request with FILE's bytes as body; prints status
    e2e_util.py requests BASE            the requests the board server at BASE logged:
                                         "status bytes-sent tls range if-modified-since",
                                         one a line ("-" for an absent header)
    e2e_util.py requests-to BASE REGEX   the requests the board server at BASE logged whose
                                         path fully matches REGEX: "path status
                                         if-modified-since four", "four" 1 when the
                                         program's four request headers came with it
    e2e_util.py lastmod-local URL        Last-Modified of URL (HEAD) as local time,
                                         "yyyy/MM/dd H:mm:ss"
    e2e_util.py dat-count URL            number of lines (responses) of the dat at URL
    e2e_util.py dat-lines N [NAME]       N dat lines (UTF-8) on stdout, the first with a title
    e2e_util.py dat-header URL [N]       the detail pane's header line of response N
                                         (1-based; default the last) of the dat at URL
    e2e_util.py dat-body URL [N]         the detail pane's text of response N (1-based;
                                         default the last) of the dat at URL, as the
                                         view holds it: lines joined by CR LF, UTF-8
    e2e_util.py text-facts FILE          of a UTF-8 text: its number of lines, its length
                                         and the length of each line, one line after the
                                         other, on one line; lines split at CR LF, CR or LF,
                                         lengths in UTF-16 code units
    e2e_util.py first-diff WANT GOT      where two files first differ, and the text
                                         around that place in each
    e2e_util.py png-info FILE            "width height distinct-colours" of a PNG
    e2e_util.py shot-stats PPM L T R B   "pixels distinct-colours dark-pixels" of the
                                         rectangle [L,R) x [T,B) of a screenshot (binary
                                         PPM); dark: luminance at least 96 below the
                                         rectangle's most common colour
    e2e_util.py shot-diff PPM PPM L T R B   number of pixels of that rectangle that
                                         differ between two screenshots
Exit status: 0 success, 1 a check failed, 2 bad use.
"""
import email.utils
import json
import re
import struct
import sys
import time
import urllib.error
import urllib.request
import zlib


def read_lines(path):
    with open(path, "rb") as f:
        text = f.read().decode("utf-8", "replace")
    return text.replace("\r\n", "\n").replace("\r", "\n").split("\n")


def cmd_order(path, patterns):
    lines = read_lines(path)
    pos = 0
    for pat in patterns:
        rx = re.compile(pat)
        while pos < len(lines) and not rx.fullmatch(lines[pos]):
            pos += 1
        if pos >= len(lines):
            print("not found in order: %r" % pat)
            return 1
        print("%d: %s" % (pos + 1, lines[pos]))
        pos += 1
    return 0


def cmd_block(path, patterns):
    lines = read_lines(path)
    rxs = [re.compile(p) for p in patterns]
    found = -1
    for start in range(0, len(lines) - len(rxs) + 1):
        if all(rx.fullmatch(lines[start + i]) for i, rx in enumerate(rxs)):
            found = start
    if found < 0:
        print("no consecutive lines match %r" % (patterns,))
        return 1
    for i in range(len(rxs)):
        print("%d: %s" % (found + i + 1, lines[found + i]))
    return 0


def cmd_count(path, pattern):
    rx = re.compile(pattern)
    print(sum(1 for line in read_lines(path) if rx.fullmatch(line)))
    return 0


def decode_ini(data):
    if data.startswith(b"\xef\xbb\xbf"):
        return data[3:].decode("utf-8"), "utf-8-sig"
    if data.startswith(b"\xff\xfe"):
        return data[2:].decode("utf-16-le"), "utf-16-le"
    if data.startswith(b"\xfe\xff"):
        return data[2:].decode("utf-16-be"), "utf-16-be"
    return data.decode("cp932"), "cp932"


def parse_ini(path):
    with open(path, "rb") as f:
        text, _ = decode_ini(f.read())
    sections = []
    current = None
    for raw in text.replace("\r\n", "\n").replace("\r", "\n").split("\n"):
        line = raw.strip(" \t\x00\x0b\x0c")
        if not line or line.startswith(";"):
            continue
        if line.startswith("[") and line.endswith("]"):
            current = (line[1:-1].strip(), [])
            sections.append(current)
            continue
        if current is None:
            continue
        if "=" in line:
            key, value = line.split("=", 1)
            current[1].append((key.strip(), value.strip()))
        else:
            current[1].append((line, None))
    return sections


def cmd_ini(path, section, key):
    for name, keys in parse_ini(path):
        if name.lower() == section.lower():
            for k, v in keys:
                if k.lower() == key.lower():
                    print(v if v is not None else "")
                    return 0
    print("no key [%s] %s" % (section, key), file=sys.stderr)
    return 1


def cmd_ini_sections(path):
    for name, _ in parse_ini(path):
        print(name)
    return 0


def cmd_ini_encoding(path):
    with open(path, "rb") as f:
        print(decode_ini(f.read())[1])
    return 0


def cmd_write_ini(path):
    text = sys.stdin.buffer.read().decode("utf-8")
    text = text.replace("\r\n", "\n").replace("\n", "\r\n")
    with open(path, "wb") as f:
        f.write(text.encode("cp932"))
    return 0


def cmd_http(method, url, body_path=None):
    data = None
    if body_path is not None:
        with open(body_path, "rb") as f:
            data = f.read()
    req = urllib.request.Request(url, data=data, method=method)
    try:
        with urllib.request.urlopen(req, timeout=10) as resp:
            resp.read()
            print(resp.status)
            return 0 if 200 <= resp.status < 300 else 1
    except urllib.error.HTTPError as e:
        print(e.code)
        return 1


def cmd_requests(base):
    with urllib.request.urlopen(base + "/control/requests", timeout=10) as resp:
        entries = json.loads(resp.read().decode("utf-8"))
    for e in entries:
        headers = {k.lower(): v for k, v in e.get("headers", [])}
        print("%s %s %s %s %s" % (e.get("status", 0), e.get("bytes", 0), 1 if e.get("tls") else 0,
                                  headers.get("range", "-").replace(" ", "_"),
                                  headers.get("if-modified-since", "-").replace(" ", "_")))
    return 0


CHECK_HEADERS = [("user-agent", "Monazilla/1.00 (Oriskel/test)"), ("accept-language", "ja"),
                 ("accept", "*/*"), ("connection", "close")]


def cmd_requests_to(base, pattern):
    rx = re.compile(pattern)
    with urllib.request.urlopen(base + "/control/requests", timeout=10) as resp:
        entries = json.loads(resp.read().decode("utf-8"))
    for e in entries:
        if not rx.fullmatch(e.get("path", "")):
            continue
        headers = [(k.lower(), v) for k, v in e.get("headers", [])]
        four = all(headers.count(h) == 1 and sum(1 for k, _ in headers if k == h[0]) == 1 for h in CHECK_HEADERS)
        ims = dict(headers).get("if-modified-since", "-").replace(" ", "_")
        print("%s %s %s %d" % (e["path"], e.get("status", 0), ims, 1 if four else 0))
    return 0


def cmd_lastmod_local(url):
    req = urllib.request.Request(url, method="HEAD")
    with urllib.request.urlopen(req, timeout=10) as resp:
        header = resp.headers.get("Last-Modified")
    if not header:
        print("no Last-Modified", file=sys.stderr)
        return 1
    ts = email.utils.parsedate_to_datetime(header).timestamp()
    t = time.localtime(ts)
    print("%04d/%02d/%02d %d:%02d:%02d" % (t.tm_year, t.tm_mon, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec))
    return 0


def cmd_dat_count(url):
    with urllib.request.urlopen(url, timeout=10) as resp:
        body = resp.read()
    print(sum(1 for line in body.split(b"\n") if line.strip()))
    return 0


def cmd_dat_lines(n, name="名無しさん"):
    out = []
    for i in range(1, n + 1):
        sec = i % 60
        minute = (i // 60) % 60
        body = "レス%d です <br> 二行目 &gt;&gt;%d <br> 　　∧＿∧" % (i, max(1, i - 1))
        title = "計測用スレッド" if i == 1 else ""
        out.append("%s<>sage<>2026/12/15(火) 11:%02d:%02d.00 ID:Me%06d<> %s <>%s"
                   % (name, minute, sec, i, body, title))
    sys.stdout.buffer.write(("\n".join(out) + "\n").encode("utf-8"))
    return 0


# What the dat parser trims from both ends of a line: spaces and control characters.
TRIMMED = "".join(chr(c) for c in range(0x21))


def decode_refs(s):
    for ref, ch in (("&quot;", '"'), ("&#160;", " "), ("&lt;", "<"), ("&gt;", ">")):
        s = s.replace(ref, ch)
    return s


def strip_tags(s):
    while True:
        lt = s.find("<")
        gt = s.find(">")
        if lt < 0 or gt < lt:
            return s
        s = s[:lt] + s[gt + 1:]


def line_breaks(s):
    """The body's "<br>" as CR LF; a " <br> " takes its two spaces along."""
    return s.replace(" <br> ", "\r\n").replace("<br>", "\r\n")


def dat_records(text):
    """(name, mail, date, id, body) of every kept response of a dat text."""
    records = []
    for raw in re.split(r"\r\n|\r|\n", text):
        rest = raw.strip(TRIMMED)
        fields = []
        for _ in range(3):
            sep = rest.find("<>")
            if sep < 0:
                break
            fields.append(decode_refs(rest[:sep]))
            rest = rest[sep + 2:]
        complete = len(fields) == 3
        fields += [""] * (3 - len(fields))
        # The body: the fourth field, less one leading space, with its line
        # breaks, without tags, references decoded.
        body = ""
        sep = rest.find("<>")
        if complete and sep >= 0:
            body = rest[:sep]
            if body.startswith(" "):
                body = body[1:]
            body = decode_refs(strip_tags(line_breaks(body)))
        name = decode_refs(strip_tags(fields[0]))
        if not name:
            continue
        mail = decode_refs(strip_tags(fields[1]))
        date, ident = fields[2], ""
        be = date.find("BE:")
        if be >= 0:
            date = date[:be]
        at = date.find("ID:")
        if at >= 0:
            date, ident = date[:at], date[at:]
        records.append((name, mail, date, ident, body))
    return records


def dat_record(url, n):
    """Response n (1-based, None: the last) of the dat at url, or None."""
    with urllib.request.urlopen(url, timeout=10) as resp:
        records = dat_records(resp.read().decode("cp932"))
    index = len(records) if n is None else int(n)
    if not 1 <= index <= len(records):
        print("no response %d of %d" % (index, len(records)), file=sys.stderr)
        return None, index
    return records[index - 1], index


def cmd_dat_header(url, n=None):
    record, index = dat_record(url, n)
    if record is None:
        return 1
    name, mail, date, ident, _ = record
    sys.stdout.buffer.write(("%d \uff1a%s [%s]\uff1a%s %s\n" % (index, name, mail, date, ident)).encode("utf-8"))
    return 0


def view_lines(text):
    """The view's lines of a text: split at CR LF, CR or LF."""
    return re.split(r"\r\n|\r|\n", text)


def cmd_dat_body(url, n=None):
    record, _ = dat_record(url, n)
    if record is None:
        return 1
    sys.stdout.buffer.write("\r\n".join(view_lines(record[4])).encode("utf-8"))
    return 0


def utf16_units(s):
    return len(s.encode("utf-16-le")) // 2


def cmd_text_facts(path):
    with open(path, "rb") as f:
        text = f.read().decode("utf-8")
    lines = view_lines(text)
    print(" ".join(str(n) for n in [len(lines), utf16_units(text)] + [utf16_units(line) for line in lines]))
    return 0


def cmd_first_diff(want_path, got_path):
    with open(want_path, "rb") as f:
        want = f.read()
    with open(got_path, "rb") as f:
        got = f.read()
    at = next((i for i, (a, b) in enumerate(zip(want, got)) if a != b), min(len(want), len(got)))
    if want == got:
        print("the files are equal")
        return 0
    start = max(0, at - 12)
    print("from byte %d: %r, expected %r (%d bytes, expected %d)" % (
        start, got[start:at + 24].decode("utf-8", "replace"), want[start:at + 24].decode("utf-8", "replace"),
        len(got), len(want)))
    return 0


def read_ppm(path):
    """(width, height, RGB bytes) of a binary PPM (P6, maxval 255)."""
    with open(path, "rb") as f:
        data = f.read()
    fields = []
    pos = 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b"P6" or int(fields[3]) != 255:
        raise ValueError("%s is not a binary PPM with maxval 255" % path)
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[pos + 1:pos + 1 + width * height * 3]


def ppm_rect(path, rect):
    """The pixels of rect (left, top, right, bottom) as (r, g, b) tuples."""
    width, height, rgb = read_ppm(path)
    left, top, right, bottom = rect
    if not (0 <= left < right <= width and 0 <= top < bottom <= height):
        raise ValueError("rectangle %r outside the %dx%d screenshot" % (rect, width, height))
    out = []
    for y in range(top, bottom):
        row = rgb[(y * width + left) * 3:(y * width + right) * 3]
        out.extend(tuple(row[i:i + 3]) for i in range(0, len(row), 3))
    return out


def luminance(c):
    return (299 * c[0] + 587 * c[1] + 114 * c[2]) // 1000


def cmd_shot_stats(path, rect):
    pixels = ppm_rect(path, rect)
    counts = {}
    for c in pixels:
        counts[c] = counts.get(c, 0) + 1
    background = max(counts, key=counts.get)
    limit = luminance(background) - 96
    dark = sum(n for c, n in counts.items() if luminance(c) <= limit)
    print("%d %d %d" % (len(pixels), len(counts), dark))
    return 0


def cmd_shot_diff(path_a, path_b, rect):
    a = ppm_rect(path_a, rect)
    b = ppm_rect(path_b, rect)
    print(sum(1 for x, y in zip(a, b) if x != y))
    return 0


def cmd_png_info(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        print("not a PNG", file=sys.stderr)
        return 1
    pos = 8
    width = height = depth = ctype = None
    idat = b""
    palette = None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        chunk = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, ctype = struct.unpack(">IIBB", chunk[:10])
        elif kind == b"PLTE":
            palette = chunk
        elif kind == b"IDAT":
            idat += chunk
        pos += 12 + length
    if depth != 8 or ctype not in (0, 2, 3, 4, 6):
        print("%d %d ?" % (width, height))
        return 0
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[ctype]
    raw = zlib.decompress(idat)
    stride = width * channels
    prev = bytearray(stride)
    colours = set()
    i = 0
    for _ in range(height):
        ftype = raw[i]
        line = bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - channels] if x >= channels else 0
            b = prev[x]
            c = prev[x - channels] if x >= channels else 0
            if ftype == 1:
                line[x] = (line[x] + a) & 0xFF
            elif ftype == 2:
                line[x] = (line[x] + b) & 0xFF
            elif ftype == 3:
                line[x] = (line[x] + (a + b) // 2) & 0xFF
            elif ftype == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[x] = (line[x] + pred) & 0xFF
        for x in range(0, stride, channels):
            colours.add(bytes(line[x:x + channels]))
        prev = line
    print("%d %d %d" % (width, height, len(colours)))
    return 0


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    cmd, args = argv[1], argv[2:]
    try:
        if cmd == "order" and len(args) >= 2:
            return cmd_order(args[0], args[1:])
        if cmd == "block" and len(args) >= 2:
            return cmd_block(args[0], args[1:])
        if cmd == "count" and len(args) == 2:
            return cmd_count(args[0], args[1])
        if cmd == "ini" and len(args) == 3:
            return cmd_ini(*args)
        if cmd == "ini-sections" and len(args) == 1:
            return cmd_ini_sections(args[0])
        if cmd == "ini-encoding" and len(args) == 1:
            return cmd_ini_encoding(args[0])
        if cmd == "write-ini" and len(args) == 1:
            return cmd_write_ini(args[0])
        if cmd == "http" and len(args) in (2, 3):
            return cmd_http(*args)
        if cmd == "requests" and len(args) == 1:
            return cmd_requests(args[0])
        if cmd == "requests-to" and len(args) == 2:
            return cmd_requests_to(args[0], args[1])
        if cmd == "lastmod-local" and len(args) == 1:
            return cmd_lastmod_local(args[0])
        if cmd == "dat-count" and len(args) == 1:
            return cmd_dat_count(args[0])
        if cmd == "dat-lines" and len(args) in (1, 2):
            return cmd_dat_lines(int(args[0]), *args[1:])
        if cmd == "png-info" and len(args) == 1:
            return cmd_png_info(args[0])
        if cmd == "dat-header" and len(args) in (1, 2):
            return cmd_dat_header(*args)
        if cmd == "dat-body" and len(args) in (1, 2):
            return cmd_dat_body(*args)
        if cmd == "first-diff" and len(args) == 2:
            return cmd_first_diff(*args)
        if cmd == "text-facts" and len(args) == 1:
            return cmd_text_facts(args[0])
        if cmd == "shot-stats" and len(args) == 5:
            return cmd_shot_stats(args[0], [int(v) for v in args[1:]])
        if cmd == "shot-diff" and len(args) == 6:
            return cmd_shot_diff(args[0], args[1], [int(v) for v in args[2:]])
    except (OSError, ValueError, UnicodeError, urllib.error.URLError) as e:
        print("e2e_util: %s" % e, file=sys.stderr)
        return 1
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
