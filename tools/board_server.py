#!/usr/bin/env python3
"""Local board server used by the tests and by the demo.

Serves threads' dat files in Shift_JIS over HTTP on 127.0.0.1, the way a
text bulletin board does, and offers control endpoints with which a test can
change threads and look at the requests that arrived.

    python3 tools/board_server.py [--port N] [--demo] [--demo-interval SECONDS] [--demo-limit N]
                                  [--fixtures DIR] [--tls CERT KEY ...]
                                  [--extra-http N]

On start one line "PORT <n>" is printed to stdout, then one line
"TLS_PORT <n>" for each --tls, in order: the same boards over HTTPS with that
certificate, then one line "EXTRA_PORT <n>" for each of the N --extra-http
ports: the same boards over plain HTTP, another address for a board that
moved.  Requests are logged to stderr.  SIGTERM or SIGINT stop the
server.  See tools/README.md.
"""

import argparse
import email.utils
import json
import os
import random
import re
import select
import signal
import socket
import ssl
import struct
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlsplit

HOST = "127.0.0.1"
DAT_ENCODING = "cp932"
DAT_CONTENT_TYPE = "text/plain; charset=Shift_JIS"

DEMO_BOARD = "test"
DEMO_KEY = "1000000001"
DEMO_MAX_RESPONSES = 1000

SILENT_HOLD_SECONDS = 120.0
SLOW_BYTE_INTERVAL = 0.5

# Large answers, generated on the fly: "big<N>" is N MiB of dat lines with
# Content-Length, "bignolen<N>" the same ended by closing the connection,
# "bigslow<N>" N MiB with Content-Length in pieces spread over about
# BIG_SLOW_SECONDS. N is 1 to BIG_MAX_MIB.
BIG_KEY = re.compile(r"^(big|bignolen|bigslow)([0-9]+)$")
BIG_MAX_MIB = 512
BIG_PIECE = 64 * 1024
BIG_SLOW_SECONDS = 6.0
BIG_LASTMOD = 1765800000

# A byte range the dat answers: "bytes=N-" or "bytes=N-M" (one range only).
RANGE = re.compile(r"^bytes=([0-9]+)-([0-9]*)$")

TLS_HANDSHAKE_SECONDS = 30.0

DAT_PATH = re.compile(r"^/([^/]+)/dat/([^/]+)\.dat$")
SUBJECT_PATH = re.compile(r"^/([^/]+)/subject\.txt$")
SUBJECT_CONTROL_PATH = re.compile(r"^/control/subject/([^/]+)$")
# Where a thread that fell off the board keeps its final copy: KKKK are the
# key's first four characters.
OYSTER_PATH = re.compile(r"^/([^/]+)/oyster/([^/]+)/([^/]+)\.dat$")
CONTROL_PATH = re.compile(r"^/control/(thread|raw|append|touch|answer|fall)/([^/]+)/([^/]+)$")

# The statuses a set answer may have (see BoardState.set_answer).
ANSWER_STATUSES = {301, 302, 303, 307, 308, 404, 410, 500, 503}

WEEKDAYS = "月火水木金土日"
ID_CHARS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"

# Responses the demo adds to its thread, in turn. Each is a little character
# art drawn with full-width spaces, as a board for such art carries it: the
# detail pane then always has a drawing to show for the newest response.
DEMO_RESPONSES = [
    ("名無しさん", "sage", " <br> ".join([
        "　　 ∧,,∧",
        "　　(=・ω・)　 新着テスト。",
        "　　(　つ旦0　 取得できてる？",
        "　　と＿)＿)",
    ])),
    ("観測者", "sage", " <br> ".join([
        "　　 ＿＿＿＿",
        "　 /　　　　 ＼",
        "　|　 ◎　◎　 |　 &gt;&gt;1 観測中です。",
        "　|　　 ー　　|　 差分だけ届いているはず。",
        "　 ＼＿＿＿＿／",
    ])),
    ("◆Oriskel", "", " <br> ".join([
        "　　┌───┐",
        "　　│ ・ ・ │　 作者です。",
        "　　│　 ▽　 │　 名前の検索に引っかかるか",
        "　　└┬─┬┘　 確認してください。",
        "　　　 ┘　 └",
    ])),
    ("名無しさん", "", " <br> ".join([
        "　　 ∧∧",
        "　　(ﾟーﾟ*)　 &quot;Last-Modified&quot; が",
        "　　ﾉつつ　　 毎回変わるのを確認",
        "　～(＿＿ﾉ　　1 &lt; 2 &amp;&amp; 3 &gt; 2",
    ])),
    ("観測者", "age", " <br> ".join([
        "　　　　 ☆",
        "　　 ∧＿∧　　 定時報告。",
        "　　（ ・∀・）　 異常なし。",
        "　　（　つ　つ",
        "　　 し'⌒Ｊ",
    ])),
    ("名無しさん", "sage", " <br> ".join([
        "◆Oriskel さん乙です",
        "　　 ∧＿∧",
        "　　（　´∀｀）＜　乙",
        "　　（　　　　）",
        "　　｜ ｜　|",
        "　　（_＿）＿）",
    ])),
    ("通りすがり", "sage", " <br> ".join([
        "　　( ﾟдﾟ)　 &gt;&gt;2 同じく取れてます",
        "　　(つ　と)",
        "　　 ｜ ｜ |",
        "　　 し ⌒J",
    ])),
    ("観測者 ◆Oriskel", "", " <br> ".join([
        "　　 ∧,,∧",
        "　　(=・ω・)ノ　まとめ：新着は一件ずつ増えます。",
        "　　(つ　 ﾉ　　 1000 で止まります。",
        "　　 しーＪ",
    ])),
]


def lastmod_header(ts):
    return email.utils.formatdate(ts, usegmt=True)


def board_date(ts=None):
    """Date and ID field in the board's own format."""
    if ts is None:
        ts = time.time()
    tm = time.localtime(ts)
    centis = int((ts - int(ts)) * 100)
    uid = "".join(random.choice(ID_CHARS) for _ in range(8))
    return "%04d/%02d/%02d(%s) %02d:%02d:%02d.%02d ID:%s" % (
        tm.tm_year, tm.tm_mon, tm.tm_mday, WEEKDAYS[tm.tm_wday],
        tm.tm_hour, tm.tm_min, tm.tm_sec, centis, uid)


def dat_line(name, mail, body, title=""):
    return "%s<>%s<>%s<> %s <>%s" % (name, mail, board_date(), body, title)


def text_lines(text):
    """Split text on "\\n", dropping the empty piece after a final newline."""
    if text == "":
        return []
    pieces = text.split("\n")
    if pieces[-1] == "":
        pieces.pop()
    return pieces


class Thread:
    """One thread: its dat lines (or raw body bytes) and Last-Modified."""

    def __init__(self, lines, last_modified):
        self.lines = list(lines)
        self.raw = None
        self.last_modified = int(last_modified)
        # Fallen off the board: the dat answers 404, the oyster copy serves.
        self.fallen = False

    def body(self):
        if self.raw is not None:
            return self.raw
        if not self.lines:
            return b""
        return ("\n".join(self.lines) + "\n").encode(DAT_ENCODING, errors="replace")

    def response_count(self):
        if self.raw is not None:
            return self.raw.count(b"\n")
        return len(self.lines)


class BoardState:
    """Every thread of every board, plus the log of dat requests."""

    def __init__(self):
        self.lock = threading.Lock()
        self.threads = {}
        # Boards whose subject.txt a test set: board -> Thread (its lines
        # are the list's lines).
        self.subjects = {}
        # (board, key) -> [(status, location or None, port or None)]: what
        # the dat answers instead of itself, on that port or on every one.
        self.answers = {}
        self.requests = []
        self.stop = threading.Event()

    @staticmethod
    def _next_lastmod(previous, explicit):
        if explicit is not None:
            return int(explicit)
        now = int(time.time())
        if previous is None:
            return now
        return max(now, previous + 1)

    def snapshot(self, board, key):
        """(body bytes, last_modified) of a thread, or None if unknown."""
        with self.lock:
            th = self.threads.get((board, key))
            if th is None:
                return None
            return th.body(), th.last_modified

    def ensure(self, board, key, title):
        """Create a small three-response thread unless it exists."""
        with self.lock:
            if (board, key) not in self.threads:
                lines = [
                    dat_line("名無しさん", "sage", "一つ目のレス。 <br> 二行目。", title),
                    dat_line("名無しさん", "", "&gt;&gt;1 二つ目のレス。"),
                    dat_line("観測者", "sage", "三つ目のレス。"),
                ]
                self.threads[(board, key)] = Thread(lines, int(time.time()))

    def replace(self, board, key, lines, lastmod=None):
        with self.lock:
            old = self.threads.get((board, key))
            prev = old.last_modified if old else None
            self.threads[(board, key)] = Thread(lines, self._next_lastmod(prev, lastmod))

    def replace_raw(self, board, key, data, lastmod=None):
        with self.lock:
            old = self.threads.get((board, key))
            prev = old.last_modified if old else None
            th = Thread([], self._next_lastmod(prev, lastmod))
            th.raw = bytes(data)
            self.threads[(board, key)] = th

    def append(self, board, key, lines, lastmod=None, limit=None):
        """Append lines; returns False if the thread is already at `limit`."""
        with self.lock:
            th = self.threads.get((board, key))
            if th is None:
                th = Thread([], self._next_lastmod(None, lastmod))
                self.threads[(board, key)] = th
            elif limit is not None and th.response_count() >= limit:
                return False
            else:
                th.last_modified = self._next_lastmod(th.last_modified, lastmod)
            if th.raw is not None:
                if lines:
                    th.raw += ("\n".join(lines) + "\n").encode(DAT_ENCODING, errors="replace")
            else:
                th.lines.extend(lines)
            return True

    def touch(self, board, key, lastmod=None):
        """Move Last-Modified; returns False if the thread is unknown."""
        with self.lock:
            th = self.threads.get((board, key))
            if th is None:
                return False
            th.last_modified = self._next_lastmod(th.last_modified, lastmod)
            return True

    def subject(self, board):
        """(subject.txt bytes, last_modified) of a board, or None when it
        has neither threads nor a list set by a test. Unless set, the list
        holds every thread of the board that did not fall off it, the one
        changed last first, as "key.dat<>title (count)" with the title of
        its first line."""
        with self.lock:
            listed = self.subjects.get(board)
            if listed is not None:
                return listed.body(), listed.last_modified
            threads = [(key, th) for (b, key), th in self.threads.items() if b == board]
            if not threads:
                return None
            lastmod = max(th.last_modified for _, th in threads)
            # A thread that fell off the board is no longer listed.
            threads = [(key, th) for key, th in threads if not th.fallen]
            threads.sort(key=lambda kt: (-kt[1].last_modified, kt[0]))
            lines = ["%s.dat<>%s (%d)" % (key, thread_title(th), th.response_count()) for key, th in threads]
            return "".join(line + "\n" for line in lines).encode(DAT_ENCODING, errors="replace"), lastmod

    def set_subject(self, board, lines, lastmod=None):
        """Make the board list `lines` as its subject.txt."""
        with self.lock:
            old = self.subjects.get(board)
            self.subjects[board] = Thread(lines, self._next_lastmod(old.last_modified if old else None, lastmod))

    def drop_subject(self, board):
        """Back to the list made from the board's threads."""
        with self.lock:
            self.subjects.pop(board, None)

    def set_answer(self, board, key, status, location=None, port=None):
        """Make the dat answer `status` (with a Location header when given)
        on requests to `port` (every port when None), until cleared."""
        with self.lock:
            kept = [a for a in self.answers.get((board, key), []) if a[2] != port]
            self.answers[(board, key)] = kept + [(int(status), location, port)]

    def clear_answers(self, board, key):
        with self.lock:
            self.answers.pop((board, key), None)

    def answer_for(self, board, key, port):
        """(status, location) set for this port, or None."""
        with self.lock:
            found = None
            for status, location, on in self.answers.get((board, key), []):
                if on == port:
                    return status, location
                if on is None:
                    found = (status, location)
            return found

    def fall(self, board, key, fallen=True):
        """Let a thread fall off the board (or come back); False if unknown."""
        with self.lock:
            th = self.threads.get((board, key))
            if th is None:
                return False
            th.fallen = fallen
            return True

    def final_copy(self, board, key):
        """(body bytes, last_modified) of a fallen thread, or None."""
        with self.lock:
            th = self.threads.get((board, key))
            if th is None or not th.fallen:
                return None
            return th.body(), th.last_modified

    def is_fallen(self, board, key):
        with self.lock:
            th = self.threads.get((board, key))
            return th is not None and th.fallen

    def record(self, entry):
        with self.lock:
            self.requests.append(entry)

    def recorded(self):
        with self.lock:
            return list(self.requests)

    def clear_recorded(self):
        with self.lock:
            self.requests.clear()


def thread_title(thread):
    """The title field of a thread's first line, empty when it has none."""
    if thread.raw is not None:
        first = thread.raw.split(b"\n", 1)[0].decode(DAT_ENCODING, errors="replace")
    else:
        first = thread.lines[0] if thread.lines else ""
    fields = first.rstrip("\r").split("<>")
    return fields[4] if len(fields) > 4 else ""


def load_fixtures(state, folder):
    """Load every <board>/<key>.dat.txt (UTF-8) below `folder`."""
    count = 0
    if not os.path.isdir(folder):
        return count
    for board in sorted(os.listdir(folder)):
        board_dir = os.path.join(folder, board)
        if not os.path.isdir(board_dir):
            continue
        for name in sorted(os.listdir(board_dir)):
            if not name.endswith(".dat.txt"):
                continue
            key = name[: -len(".dat.txt")]
            with open(os.path.join(board_dir, name), encoding="utf-8-sig") as f:
                text = f.read().replace("\r\n", "\n")
            mtime = int(os.path.getmtime(os.path.join(board_dir, name)))
            state.replace(board, key, text_lines(text), lastmod=mtime)
            count += 1
    return count


# With a limit (--demo-limit) the demo's thread is short: response 1 sets
# the limit as boards do (VIPQ2_EXTDAT), the thread ends with the board's
# "Over 1000 Thread" line when it is reached, and its next thread appears in
# the board's subject.txt and grows on.
DEMO_TITLE = "【観測】Oriskel動作確認スレ その%d"


def demo_limit_note(limit):
    return "VIPQ2_EXTDAT: none:none:%d:512:: EXT was configured" % limit


def demo_thread_lines(title):
    """The first three responses of a demo thread."""
    return [
        dat_line("名無しさん", "sage", "一つ目のレス。 <br> 二行目。", title),
        dat_line("名無しさん", "", "&gt;&gt;1 二つ目のレス。"),
        dat_line("観測者", "sage", "三つ目のレス。"),
    ]


def demo_end_line(next_key):
    """The board's last line of a full thread."""
    return ("1001<><>Over 1000 Thread<> このスレッドは上限に達しました。 <br> "
            "新しいスレッドを立ててください。 <br> 次スレ: /test/read.cgi/%s/%s/ <>" % (DEMO_BOARD, next_key))


def demo_start(state, key, title, limit=None):
    """Makes `key` a thread of the demo: a new one unless it exists (a
    fixture), its response 1 then carrying `limit`. The board's
    subject.txt lists it under the title of its first line."""
    with state.lock:
        th = state.threads.get((DEMO_BOARD, key))
        if th is None:
            th = Thread(demo_thread_lines(title), int(time.time()))
            state.threads[(DEMO_BOARD, key)] = th
        fields = th.lines[0].split("<>") if th.lines else []
        if limit is not None and len(fields) == 5 and "VIPQ2_EXTDAT" not in fields[3]:
            fields[3] = fields[3].rstrip() + " <br>  <br> " + demo_limit_note(limit) + " "
            th.lines[0] = "<>".join(fields)


def demo_loop(state, interval, limit=None):
    """Grow the demo thread by one response per interval, up to the limit.
    With `limit`, the thread ends there and the demo goes on in its next
    thread (up to the board's limit)."""
    key, part = DEMO_KEY, 1
    if limit is None:
        state.ensure(DEMO_BOARD, DEMO_KEY, DEMO_TITLE % part)
        limit = DEMO_MAX_RESPONSES
    else:
        demo_start(state, key, DEMO_TITLE % part, limit)
    turn = 0
    while not state.stop.wait(interval):
        if limit < DEMO_MAX_RESPONSES:
            with state.lock:
                th = state.threads.get((DEMO_BOARD, key))
                full = th is not None and th.response_count() >= limit
            if full:
                # The key of a thread is its creation time.
                next_key = str(max(int(time.time()), int(key) + 1))
                state.append(DEMO_BOARD, key, [demo_end_line(next_key)])
                part += 1
                demo_start(state, next_key, DEMO_TITLE % part)
                key, limit = next_key, DEMO_MAX_RESPONSES
                continue
        name, mail, body = DEMO_RESPONSES[turn % len(DEMO_RESPONSES)]
        if state.append(DEMO_BOARD, key, [dat_line(name, mail, body)], limit=limit):
            turn += 1


class CountingWriter:
    """The handler's output stream, counting the bytes written to it."""

    def __init__(self, stream):
        self.stream = stream
        self.count = 0

    def write(self, data):
        n = self.stream.write(data)
        self.count += len(data) if n is None else n
        return n

    def flush(self):
        self.stream.flush()

    def close(self):
        self.stream.close()

    @property
    def closed(self):
        return self.stream.closed


class BoardHandler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "OriskelBoard/1.0"

    @property
    def state(self):
        return self.server.state

    def setup(self):
        self.tls_failed = False
        if isinstance(self.request, ssl.SSLSocket):
            # The handshake runs here, in the request's own thread, so that
            # a client that refuses the certificate stops only itself.
            self.request.settimeout(TLS_HANDSHAKE_SECONDS)
            try:
                self.request.do_handshake()
            except (ssl.SSLError, OSError) as e:
                self.tls_failed = True
                sys.stderr.write("board_server: TLS handshake failed: %s\n" % e)
        super().setup()
        self.wfile = CountingWriter(self.wfile)

    def handle(self):
        if not self.tls_failed:
            super().handle()

    def finish(self):
        try:
            super().finish()
        except (ssl.SSLError, OSError):
            pass

    # One entry point for every method.
    def do_GET(self):
        self.dispatch()

    do_HEAD = do_PUT = do_POST = do_DELETE = do_GET

    def send_response(self, code, message=None):
        self.sent_status = code
        super().send_response(code, message)

    def log_message(self, fmt, *args):
        sys.stderr.write("board_server: %s\n" % (fmt % args))

    def dispatch(self):
        self.close_connection = True
        url = urlsplit(self.path)
        m = DAT_PATH.match(url.path)
        subject = SUBJECT_PATH.match(url.path)
        oyster = None if m or subject else OYSTER_PATH.match(url.path)
        if m or subject or oyster:
            entry = {
                "method": self.command,
                "path": self.path,
                "version": self.request_version,
                "headers": [[k, v] for k, v in self.headers.items()],
                "tls": isinstance(self.request, ssl.SSLSocket),
                "port": self.server.server_address[1],
            }
            self.state.record(entry)
            if self.command not in ("GET", "HEAD"):
                self.reply_text(405, "Method Not Allowed\n", [("Allow", "GET, HEAD")])
            elif subject:
                self.serve_subject(subject.group(1))
            elif oyster:
                self.serve_final_copy(oyster.group(1), oyster.group(2), oyster.group(3))
            else:
                self.serve_dat(m.group(1), m.group(2))
            # What went back: the status and every byte of the answer
            # (status line, headers and body).
            try:
                self.wfile.flush()
            except OSError:
                pass
            with self.state.lock:
                entry["status"] = getattr(self, "sent_status", 0)
                entry["bytes"] = self.wfile.count
            return
        if url.path == "/control/requests":
            if self.command == "GET":
                body = json.dumps(self.state.recorded(), ensure_ascii=False).encode("utf-8")
                self.reply_bytes(200, body, "application/json; charset=utf-8")
            elif self.command == "DELETE":
                self.state.clear_recorded()
                self.reply_empty(204)
            else:
                self.reply_text(405, "Method Not Allowed\n", [("Allow", "GET, DELETE")])
            return
        m = CONTROL_PATH.match(url.path)
        if m:
            self.control(m.group(1), m.group(2), m.group(3), parse_qs(url.query))
            return
        m = SUBJECT_CONTROL_PATH.match(url.path)
        if m:
            self.control_subject(m.group(1), parse_qs(url.query))
            return
        self.reply_text(404, "404 Not Found\n")

    # --- dat -------------------------------------------------------------

    def serve_dat(self, board, key):
        answer = self.state.answer_for(board, key, self.server.server_address[1])
        if answer is not None:
            status, location = answer
            headers = [("Location", location)] if location else []
            self.reply_text(status, "%d answer\n" % status, headers)
            return
        if self.state.is_fallen(board, key):
            self.reply_text(404, "404 Not Found\n")
            return
        if key == "notfound":
            self.reply_text(404, "404 Not Found\n")
        elif key == "redirect":
            self.reply_text(302, "302 Found\n", [("Location", "/%s/dat/moved.dat" % board)])
        elif key == "reset":
            self.reset_connection()
        elif key == "silent":
            self.hold_silently()
        elif key == "nolm":
            self.state.ensure(board, key, "Last-Modifiedなしスレ")
            body, _ = self.state.snapshot(board, key)
            self.reply_bytes(200, body, DAT_CONTENT_TYPE)
        elif key == "slow":
            self.state.ensure(board, key, "ゆっくり届くスレ")
            body, lastmod = self.state.snapshot(board, key)
            self.send_slowly(body, lastmod)
        elif BIG_KEY.match(key) and 1 <= int(BIG_KEY.match(key).group(2)) <= BIG_MAX_MIB:
            m = BIG_KEY.match(key)
            self.send_big(int(m.group(2)) << 20, m.group(1) != "bignolen", m.group(1) == "bigslow")
        elif key.startswith("nolm"):
            # Like "nolm", with content the control endpoints set.
            snap = self.state.snapshot(board, key)
            if snap is None:
                self.reply_text(404, "404 Not Found\n")
                return
            self.reply_dat(snap[0], None)
        else:
            snap = self.state.snapshot(board, key)
            if snap is None:
                self.reply_text(404, "404 Not Found\n")
                return
            body, lastmod = snap
            # "norange..." threads ignore Range and If-Modified-Since.
            self.reply_dat(body, lastmod, conditional=not key.startswith("norange"))

    def serve_subject(self, board):
        """The board's list of threads, answered like a dat (304 to a
        fresh If-Modified-Since, ranges honoured)."""
        snap = self.state.subject(board)
        if snap is None:
            self.reply_text(404, "404 Not Found\n")
            return
        self.reply_dat(snap[0], snap[1])

    def serve_final_copy(self, board, folder, key):
        snap = self.state.final_copy(board, key)
        if snap is None or folder != key[:4]:
            self.reply_text(404, "404 Not Found\n")
            return
        self.reply_dat(snap[0], snap[1])

    def reply_dat(self, body, lastmod, conditional=True):
        """The dat as a board answers it: 304 when If-Modified-Since is not
        older than Last-Modified, 206 for a satisfiable Range, 416 for a
        range past the end, otherwise the whole dat."""
        headers = [("Last-Modified", lastmod_header(lastmod))] if lastmod is not None else []
        if conditional and lastmod is not None:
            since = self.headers.get("If-Modified-Since")
            if since:
                try:
                    when = email.utils.parsedate_to_datetime(since).timestamp()
                except (TypeError, ValueError, OverflowError):
                    when = None
                if when is not None and lastmod <= when:
                    self.reply_headers_only(304, headers)
                    return
        requested = self.headers.get("Range") if conditional else None
        m = RANGE.match(requested.strip()) if requested else None
        if m:
            first = int(m.group(1))
            last = int(m.group(2)) if m.group(2) else len(body) - 1
            if first >= len(body) or last < first:
                self.reply_bytes(416, b"", "text/plain; charset=utf-8",
                                 headers + [("Content-Range", "bytes */%d" % len(body))])
                return
            last = min(last, len(body) - 1)
            self.reply_bytes(206, body[first:last + 1], DAT_CONTENT_TYPE,
                             headers + [("Content-Range", "bytes %d-%d/%d" % (first, last, len(body)))])
            return
        self.reply_bytes(200, body, DAT_CONTENT_TYPE, headers)

    def reset_connection(self):
        """Close with a TCP reset and without sending a byte."""
        self.log_message('"%s" reset', self.requestline)
        sock = self.connection
        sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        # rfile holds a reference to the socket; drop it so that close() takes
        # effect right here instead of when the handler finishes.
        self.rfile.close()
        sock.close()

    def hold_silently(self):
        """Keep the connection open without answering."""
        self.log_message('"%s" held silently', self.requestline)
        deadline = time.monotonic() + SILENT_HOLD_SECONDS
        sock = self.connection
        while time.monotonic() < deadline:
            if self.state.stop.wait(0.25):
                break
            try:
                readable, _, _ = select.select([sock], [], [], 0)
                if readable and not sock.recv(4096):
                    break  # the client went away
            except OSError:
                break

    def send_slowly(self, body, lastmod):
        self.send_response(200)
        self.send_header("Content-Type", DAT_CONTENT_TYPE)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Last-Modified", lastmod_header(lastmod))
        self.send_header("Connection", "close")
        self.end_headers()
        if self.command == "HEAD":
            return
        try:
            self.wfile.flush()
            for i in range(len(body)):
                if i and self.state.stop.wait(SLOW_BYTE_INTERVAL):
                    return
                self.wfile.write(body[i:i + 1])
                self.wfile.flush()
        except OSError:
            pass  # the client gave up

    def send_big(self, size, with_length, slowly):
        """Sends `size` bytes of short dat lines, generated piece by piece."""
        line = "名無し<>sage<>2026/12/15(火) 10:00:00.00 ID:BigBig00<> 大きい <>\n".encode(DAT_ENCODING)
        piece = line * (BIG_PIECE // len(line) + 1)
        self.send_response(200)
        self.send_header("Content-Type", DAT_CONTENT_TYPE)
        if with_length:
            self.send_header("Content-Length", str(size))
        self.send_header("Last-Modified", lastmod_header(BIG_LASTMOD))
        self.send_header("Connection", "close")
        self.end_headers()
        if self.command == "HEAD":
            return
        pieces = (size + BIG_PIECE - 1) // BIG_PIECE
        pause = BIG_SLOW_SECONDS / pieces if slowly else 0
        sent = 0
        try:
            while sent < size:
                if pause and self.state.stop.wait(pause):
                    return
                n = min(BIG_PIECE, size - sent)
                self.wfile.write(piece[:n])
                sent += n
            self.wfile.flush()
        except OSError:
            pass  # the client gave up

    # --- control ---------------------------------------------------------

    def control(self, action, board, key, query):
        allowed = {"thread": "PUT", "raw": "PUT", "append": "POST", "touch": "POST",
                   "answer": "PUT, DELETE", "fall": "POST, DELETE"}[action]
        if self.command not in allowed.split(", "):
            self.reply_text(405, "Method Not Allowed\n", [("Allow", allowed)])
            return
        if action == "answer":
            self.control_answer(board, key, query)
            return
        if action == "fall":
            if not self.state.fall(board, key, self.command == "POST"):
                self.reply_text(404, "no such thread\n")
                return
            self.reply_empty(204)
            return
        ok, lastmod = self.lastmod_of(query)
        if not ok:
            return
        try:
            data = self.read_body()
        except ValueError as e:
            self.reply_text(400, "bad body: %s\n" % e)
            return
        if action == "raw":
            self.state.replace_raw(board, key, data, lastmod)
        elif action == "touch":
            if not self.state.touch(board, key, lastmod):
                self.reply_text(404, "no such thread\n")
                return
        else:
            try:
                lines = text_lines(data.decode("utf-8"))
            except UnicodeDecodeError:
                self.reply_text(400, "body is not UTF-8\n")
                return
            if action == "thread":
                self.state.replace(board, key, lines, lastmod)
            else:
                self.state.append(board, key, lines, lastmod)
        self.reply_empty(204)

    def lastmod_of(self, query):
        """(True, the ?lastmod=N of a control request or None), or (False,
        None) after answering 400 to a value that is no number."""
        if "lastmod" not in query:
            return True, None
        try:
            return True, int(query["lastmod"][-1])
        except ValueError:
            self.reply_text(400, "bad lastmod\n")
            return False, None

    def control_subject(self, board, query):
        """PUT sets the board's subject.txt (UTF-8 lines, sent as cp932;
        ?lastmod=N), DELETE returns to the list made from its threads."""
        if self.command == "DELETE":
            self.state.drop_subject(board)
            self.reply_empty(204)
            return
        if self.command != "PUT":
            self.reply_text(405, "Method Not Allowed\n", [("Allow", "PUT, DELETE")])
            return
        ok, lastmod = self.lastmod_of(query)
        if not ok:
            return
        try:
            lines = text_lines(self.read_body().decode("utf-8"))
        except (ValueError, UnicodeDecodeError) as e:
            self.reply_text(400, "bad body: %s\n" % e)
            return
        self.state.set_subject(board, lines, lastmod)
        self.reply_empty(204)

    def control_answer(self, board, key, query):
        """PUT ?status=N[&location=URL][&port=P]: the dat answers N (on port
        P only when given); DELETE: it answers as itself again."""
        if self.command == "DELETE":
            self.state.clear_answers(board, key)
            self.reply_empty(204)
            return
        try:
            status = int(query.get("status", [""])[-1])
            port = int(query["port"][-1]) if "port" in query else None
        except ValueError:
            self.reply_text(400, "bad status or port\n")
            return
        if status not in ANSWER_STATUSES:
            self.reply_text(400, "status must be one of %s\n" % sorted(ANSWER_STATUSES))
            return
        location = query.get("location", [None])[-1]
        self.state.set_answer(board, key, status, location, port)
        self.reply_empty(204)

    def read_body(self):
        if "chunked" in self.headers.get("Transfer-Encoding", "").lower():
            data = bytearray()
            while True:
                size_line = self.rfile.readline(1024)
                if not size_line:
                    raise ValueError("truncated chunked body")
                size = int(size_line.split(b";")[0].strip(), 16)
                if size == 0:
                    while self.rfile.readline(1024).strip():
                        pass  # trailers
                    return bytes(data)
                data += self.rfile.read(size)
                self.rfile.readline(1024)
        length = self.headers.get("Content-Length")
        if length is None:
            return b""
        n = int(length)
        if n < 0:
            raise ValueError("negative Content-Length")
        data = self.rfile.read(n)
        if len(data) != n:
            raise ValueError("truncated body")
        return data

    # --- replies ---------------------------------------------------------

    def reply_bytes(self, code, body, content_type, extra_headers=()):
        self.send_response(code)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        for name, value in extra_headers:
            self.send_header(name, value)
        self.send_header("Connection", "close")
        self.end_headers()
        if self.command != "HEAD":
            try:
                self.wfile.write(body)
            except OSError:
                pass

    def reply_text(self, code, text, extra_headers=()):
        self.reply_bytes(code, text.encode("utf-8"), "text/plain; charset=utf-8", extra_headers)

    def reply_headers_only(self, code, extra_headers=()):
        self.send_response(code)
        for name, value in extra_headers:
            self.send_header(name, value)
        self.send_header("Connection", "close")
        self.end_headers()

    def reply_empty(self, code):
        self.send_response(code)
        self.send_header("Connection", "close")
        self.end_headers()


class BoardServer(ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, port, state, tls=None):
        """`tls`: (certificate file, key file) to serve over HTTPS."""
        self.state = state
        super().__init__((HOST, port), BoardHandler)
        if tls is not None:
            context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            context.load_cert_chain(tls[0], tls[1])
            # The handshake waits for the request's thread (see setup).
            self.socket = context.wrap_socket(self.socket, server_side=True, do_handshake_on_connect=False)


def main(argv=None):
    parser = argparse.ArgumentParser(description="Local board server for Oriskel tests and the demo.")
    parser.add_argument("--port", type=int, default=0, help="port to listen on (0 = any free port)")
    parser.add_argument("--demo", action="store_true",
                        help="grow thread %s/%s by one response per interval" % (DEMO_BOARD, DEMO_KEY))
    parser.add_argument("--demo-interval", type=float, default=5.0, metavar="SECONDS",
                        help="seconds between demo responses (default 5)")
    parser.add_argument("--demo-limit", type=int, default=None, metavar="N",
                        help="end the demo thread at N responses with the board's last line, list it and "
                             "its next thread in the board's subject.txt and go on in the next thread")
    parser.add_argument("--fixtures", metavar="DIR",
                        default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures"),
                        help="folder of <board>/<key>.dat.txt files (default: fixtures beside this script)")
    parser.add_argument("--tls", nargs=2, action="append", default=[], metavar=("CERT", "KEY"),
                        help="also serve the boards over HTTPS on a free port with this PEM certificate "
                             "(chain) and key; may be given more than once")
    parser.add_argument("--extra-http", type=int, default=0, metavar="N",
                        help="also serve the boards over plain HTTP on N more free ports")
    args = parser.parse_args(argv)
    if args.demo_interval <= 0:
        parser.error("--demo-interval must be positive")
    if args.demo_limit is not None and not 1 <= args.demo_limit < DEMO_MAX_RESPONSES:
        parser.error("--demo-limit must be 1 to %d" % (DEMO_MAX_RESPONSES - 1))

    state = BoardState()
    loaded = load_fixtures(state, args.fixtures)
    server = BoardServer(args.port, state)
    secure = [BoardServer(0, state, tls) for tls in args.tls]
    extra = [BoardServer(0, state) for _ in range(max(0, args.extra_http))]

    def stop(signum, frame):
        state.stop.set()
        for s in [server] + secure + extra:
            threading.Thread(target=s.shutdown, daemon=True).start()

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)

    if args.demo:
        threading.Thread(target=demo_loop, args=(state, args.demo_interval, args.demo_limit), daemon=True).start()

    for s in secure + extra:
        threading.Thread(target=s.serve_forever, kwargs={"poll_interval": 0.2}, daemon=True).start()
    port = server.server_address[1]
    sys.stdout.write("PORT %d\n" % port)
    for s in secure:
        sys.stdout.write("TLS_PORT %d\n" % s.server_address[1])
    for s in extra:
        sys.stdout.write("EXTRA_PORT %d\n" % s.server_address[1])
    sys.stdout.flush()
    sys.stderr.write("board_server: listening on %s:%d, %d fixture thread(s)%s\n"
                     % (HOST, port, loaded, ", demo on" if args.demo else ""))
    try:
        server.serve_forever(poll_interval=0.2)
    finally:
        state.stop.set()
        for s in secure + extra:
            s.shutdown()
            s.server_close()
        server.server_close()
    sys.stderr.write("board_server: stopped\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
