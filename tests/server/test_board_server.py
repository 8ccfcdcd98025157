#!/usr/bin/env python3
"""Tests for tools/board_server.py, run against real server processes.

    python3 tests/server/test_board_server.py
"""

import email.utils
import http.client
import json
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.error
import urllib.request

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SERVER = os.path.join(ROOT, "tools", "board_server.py")
FIXTURE = os.path.join(ROOT, "tools", "fixtures", "test", "1000000001.dat.txt")
HOST = "127.0.0.1"

DEMO_LINE = re.compile(
    r"^[^<>]+<>[^<>]*<>\d{4}/\d\d/\d\d\([月火水木金土日]\) \d\d:\d\d:\d\d\.\d\d "
    r"ID:[A-Za-z0-9+/]{8}<> .* <>$")


class ServerProcess:
    """A board_server.py subprocess on a free port."""

    def __init__(self, *args):
        self.log = tempfile.TemporaryFile()
        self.proc = subprocess.Popen(
            [sys.executable, SERVER, "--port", "0", *args],
            stdout=subprocess.PIPE, stderr=self.log)
        line = self.proc.stdout.readline().decode("ascii", "replace")
        m = re.fullmatch(r"PORT (\d+)\n", line)
        if not m:
            self.stop()
            raise RuntimeError("server did not announce its port: %r\n%s" % (line, self.stderr()))
        self.port = int(m.group(1))

    def stderr(self):
        self.log.seek(0)
        return self.log.read().decode("utf-8", "replace")

    def stop(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait(10)
        self.proc.stdout.close()
        self.log.close()

    # --- client helpers --------------------------------------------------

    def request(self, method, path, body=None, headers=None):
        """(status, headers as HTTPMessage, body) for one request."""
        conn = http.client.HTTPConnection(HOST, self.port, timeout=10)
        try:
            conn.request(method, path, body=body, headers=headers or {})
            resp = conn.getresponse()
            return resp.status, resp.headers, resp.read()
        finally:
            conn.close()

    def control(self, method, path, text=None):
        body = text.encode("utf-8") if isinstance(text, str) else text
        status, _, _ = self.request(method, path, body=body)
        if status != 204:
            raise AssertionError("%s %s answered %d" % (method, path, status))

    def dat(self, board, key):
        return self.request("GET", "/%s/dat/%s.dat" % (board, key))

    def raw_exchange(self, data, timeout):
        """Send raw bytes; return (bytes read until close/timeout, what ended it)."""
        with socket.create_connection((HOST, self.port), timeout=timeout) as s:
            s.sendall(data)
            got = b""
            try:
                while True:
                    chunk = s.recv(4096)
                    if not chunk:
                        return got, "eof"
                    got += chunk
            except ConnectionResetError:
                return got, "reset"
            except socket.timeout:
                return got, "timeout"


def get_request(path, extra=""):
    return ("GET %s HTTP/1.1\r\nHost: %s\r\n%s\r\n" % (path, HOST, extra)).encode("ascii")


def fixture_text():
    with open(FIXTURE, encoding="utf-8") as f:
        return f.read()


class SharedServerTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = ServerProcess()

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()


class FixtureTests(SharedServerTest):
    def test_fixture_file_is_a_well_formed_thread(self):
        lines = fixture_text().split("\n")
        self.assertEqual(lines[-1], "", "file must end with a newline")
        lines = lines[:-1]
        self.assertGreaterEqual(len(lines), 8)
        fixture_text().encode("cp932")  # must be representable in Shift_JIS
        for i, line in enumerate(lines):
            fields = line.split("<>")
            self.assertEqual(len(fields), 5, line)
            self.assertRegex(fields[2], r"^\d{4}/\d\d/\d\d\([月火水木金土日]\) "
                                        r"\d\d:\d\d:\d\d\.\d\d ID:[A-Za-z0-9+/]{8}$")
            if i == 0:
                self.assertNotEqual(fields[4], "")
            else:
                self.assertEqual(fields[4], "", line)
        text = fixture_text()
        for piece in ("名無しさん", "◆Oriskel", "観測者", "sage", " <br> ",
                      "&gt;&gt;1", "&quot;", "&lt;", "&amp;", "\u3000"):
            self.assertIn(piece, text)

    def test_dat_is_served_in_shift_jis_with_headers(self):
        status, headers, body = self.server.dat("test", "1000000001")
        self.assertEqual(status, 200)
        self.assertEqual(body, fixture_text().encode("cp932"))
        self.assertEqual(body.decode("cp932"), fixture_text())
        self.assertEqual(headers["Content-Type"], "text/plain; charset=Shift_JIS")
        self.assertEqual(int(headers["Content-Length"]), len(body))
        self.assertIsNotNone(email.utils.parsedate_to_datetime(headers["Last-Modified"]))
        self.assertTrue(headers["Last-Modified"].endswith(" GMT"))

    def test_head_gives_headers_only(self):
        status, headers, body = self.server.request("HEAD", "/test/dat/1000000001.dat")
        self.assertEqual(status, 200)
        self.assertEqual(body, b"")
        self.assertEqual(int(headers["Content-Length"]), len(fixture_text().encode("cp932")))


class ControlTests(SharedServerTest):
    def test_put_replaces_lines_and_sets_exact_lastmod(self):
        # (text put, lastmod, expected body, expected header)
        cases = [
            ("a<>b<>c<> 本文 <>題名\nd<>e<>f<> 二 <>\n", 1700000000,
             "a<>b<>c<> 本文 <>題名\nd<>e<>f<> 二 <>\n".encode("cp932"),
             "Tue, 14 Nov 2023 22:13:20 GMT"),
            ("一行だけ<><><> 改行なし <>題", 1234567890,
             "一行だけ<><><> 改行なし <>題\n".encode("cp932"),
             "Fri, 13 Feb 2009 23:31:30 GMT"),
            ("x<><><> ☃ <>t\n", 946684800, b"x<><><> ? <>t\n",
             "Sat, 01 Jan 2000 00:00:00 GMT"),
        ]
        self.server.control("PUT", "/control/thread/ctl/put", "old<><><> 古い <>消える\n" * 3)
        for text, lastmod, body, header in cases:
            with self.subTest(text=text):
                self.server.control("PUT", "/control/thread/ctl/put?lastmod=%d" % lastmod, text)
                status, headers, got = self.server.dat("ctl", "put")
                self.assertEqual(status, 200)
                self.assertEqual(got, body)
                self.assertEqual(headers["Last-Modified"], header)

    def test_append_and_touch_move_lastmod(self):
        self.server.control("PUT", "/control/thread/ctl/grow?lastmod=1700000000", "一<><><> 1 <>題\n")
        _, h0, b0 = self.server.dat("ctl", "grow")
        self.server.control("POST", "/control/append/ctl/grow", "二<><><> 2 <>\n三<><><> 3 <>\n")
        _, h1, b1 = self.server.dat("ctl", "grow")
        self.assertEqual(b1.decode("cp932"), "一<><><> 1 <>題\n二<><><> 2 <>\n三<><><> 3 <>\n")
        t0 = email.utils.parsedate_to_datetime(h0["Last-Modified"])
        t1 = email.utils.parsedate_to_datetime(h1["Last-Modified"])
        self.assertGreater(t1, t0)
        # Changes within one second must still move Last-Modified.
        self.server.control("POST", "/control/touch/ctl/grow")
        _, h2, b2 = self.server.dat("ctl", "grow")
        self.server.control("POST", "/control/append/ctl/grow", "四<><><> 4 <>")
        _, h3, b3 = self.server.dat("ctl", "grow")
        t2 = email.utils.parsedate_to_datetime(h2["Last-Modified"])
        t3 = email.utils.parsedate_to_datetime(h3["Last-Modified"])
        self.assertEqual(b2, b1)
        self.assertGreater(t2, t1)
        self.assertGreater(t3, t2)
        self.assertTrue(b3.endswith("四<><><> 4 <>\n".encode("cp932")))

    def test_append_creates_missing_thread(self):
        self.server.control("POST", "/control/append/ctl/fresh", "新<><><> 新規 <>題\n")
        status, headers, body = self.server.dat("ctl", "fresh")
        self.assertEqual(status, 200)
        self.assertEqual(body, "新<><><> 新規 <>題\n".encode("cp932"))
        self.assertIn("Last-Modified", headers)

    def test_raw_body_is_served_verbatim(self):
        data = b"\x81\xff\x82<>\xa0\n\xfd\xfe broken \x00 bytes"
        self.server.control("PUT", "/control/raw/ctl/raw?lastmod=1700000001", data)
        status, headers, body = self.server.dat("ctl", "raw")
        self.assertEqual(status, 200)
        self.assertEqual(body, data)
        self.assertEqual(headers["Last-Modified"], "Tue, 14 Nov 2023 22:13:21 GMT")

    def test_control_rejects_bad_input(self):
        cases = [
            ("PUT", "/control/thread/ctl/bad?lastmod=soon", b"x\n", 400),
            ("PUT", "/control/thread/ctl/bad", b"\xff\xfe\n", 400),
            ("GET", "/control/thread/ctl/bad", None, 405),
            ("POST", "/control/touch/ctl/never-made", None, 404),
        ]
        for method, path, body, expected in cases:
            with self.subTest(method=method, path=path):
                status, _, _ = self.server.request(method, path, body=body)
                self.assertEqual(status, expected)
        self.assertEqual(self.server.dat("ctl", "bad")[0], 404)


class SubjectTests(SharedServerTest):
    """A board's subject.txt: made from its threads, or set by a test."""

    def subject(self, board, headers=None):
        return self.server.request("GET", "/%s/subject.txt" % board, headers=headers)

    def test_lists_the_boards_threads_changed_last_first(self):
        self.server.control("PUT", "/control/thread/subj/1700000000?lastmod=1700000100",
                            "一<><><> 1 <>観測スレ Part12 [無断転載禁止]&copy;5ch.net\n二<><><> 2 <>\n")
        self.server.control("PUT", "/control/thread/subj/1700000500?lastmod=1700000900",
                            "一<><><> 1 <>観測スレ　Ｐａｒｔ１３\n")
        self.server.control("PUT", "/control/raw/subj/1700000600?lastmod=1700000200",
                            "名<><><> 1 <>ｶﾀｶﾅの題\n二<><><> 2 <>\n三<><><> 3 <>\n".encode("cp932"))
        self.server.control("PUT", "/control/thread/other/1700000700", "x<><><> y <>別の板\n")
        status, headers, body = self.subject("subj")
        self.assertEqual(status, 200)
        self.assertEqual(body, ("1700000500.dat<>観測スレ　Ｐａｒｔ１３ (1)\n"
                                "1700000600.dat<>ｶﾀｶﾅの題 (3)\n"
                                "1700000000.dat<>観測スレ Part12 [無断転載禁止]&copy;5ch.net (2)\n").encode("cp932"))
        self.assertEqual(headers["Content-Type"], "text/plain; charset=Shift_JIS")
        self.assertEqual(headers["Last-Modified"], email.utils.formatdate(1700000900, usegmt=True))
        self.assertEqual(self.subject("nosuchboard")[0], 404)
        # A thread that fell off the board is no longer listed.
        self.server.control("POST", "/control/fall/subj/1700000600")
        self.assertEqual(self.subject("subj")[2], ("1700000500.dat<>観測スレ　Ｐａｒｔ１３ (1)\n"
                                                   "1700000000.dat<>観測スレ Part12 [無断転載禁止]&copy;5ch.net (2)\n")
                         .encode("cp932"))

    def test_if_modified_since_until_a_thread_changes(self):
        self.server.control("PUT", "/control/thread/subj2/1700000000?lastmod=1700000100", "一<><><> 1 <>題\n")
        _, headers, first = self.subject("subj2")
        since = {"If-Modified-Since": headers["Last-Modified"]}
        self.assertEqual(self.subject("subj2", since)[:3:2], (304, b""))
        self.server.control("POST", "/control/append/subj2/1700000000?lastmod=1700000200", "二<><><> 2 <>\n")
        status, headers, body = self.subject("subj2", since)
        self.assertEqual(status, 200)
        self.assertEqual(body, "1700000000.dat<>題 (2)\n".encode("cp932"))
        self.assertEqual(headers["Last-Modified"], email.utils.formatdate(1700000200, usegmt=True))

    def test_a_list_set_by_a_test_until_deleted(self):
        self.server.control("PUT", "/control/thread/subj3/1700000000?lastmod=1700000100", "一<><><> 1 <>題\n")
        listed = "1700000900.dat<>次スレ (5)\n壊れた行\n1700000000.dat<>題 (1001)\n"
        self.server.control("PUT", "/control/subject/subj3?lastmod=1700000300", listed)
        status, headers, body = self.subject("subj3")
        self.assertEqual((status, body), (200, listed.encode("cp932")))
        self.assertEqual(headers["Last-Modified"], email.utils.formatdate(1700000300, usegmt=True))
        # A list without a lastmod still moves its Last-Modified forward.
        self.server.control("PUT", "/control/subject/subj3", "1700000900.dat<>次スレ (6)\n")
        _, later, _ = self.subject("subj3")
        self.assertGreater(email.utils.parsedate_to_datetime(later["Last-Modified"]),
                           email.utils.parsedate_to_datetime(headers["Last-Modified"]))
        self.server.control("DELETE", "/control/subject/subj3")
        self.assertEqual(self.subject("subj3")[2], "1700000000.dat<>題 (1)\n".encode("cp932"))
        for method, body, expected in (("POST", None, 405), ("PUT", b"\xff\n", 400)):
            with self.subTest(method=method):
                self.assertEqual(self.server.request(method, "/control/subject/subj3", body=body)[0], expected)

    def test_subject_requests_are_recorded(self):
        self.server.control("PUT", "/control/subject/subj4?lastmod=1700000300", "1.dat<>t (1)\n")
        self.server.control("DELETE", "/control/requests")
        self.subject("subj4", {"User-Agent": "Monazilla/1.00 (Oriskel/test)"})
        self.subject("nosuchboard")
        status, _, body = self.server.request("GET", "/control/requests")
        log = json.loads(body.decode("utf-8"))
        self.assertEqual([(e["path"], e["status"]) for e in log],
                         [("/subj4/subject.txt", 200), ("/nosuchboard/subject.txt", 404)])
        self.assertIn(["User-Agent", "Monazilla/1.00 (Oriskel/test)"], log[0]["headers"])


class FailureModeTests(SharedServerTest):
    def test_not_found_status_line(self):
        for path in ("/test/dat/notfound.dat", "/other/dat/notfound.dat",
                     "/test/dat/9999999999.dat", "/nothing/here"):
            with self.subTest(path=path):
                got, _ = self.server.raw_exchange(get_request(path), timeout=10)
                self.assertTrue(got.startswith(b"HTTP/1.1 404 Not Found\r\n"), got[:60])

    def test_notfound_key_wins_over_existing_thread(self):
        self.server.control("PUT", "/control/thread/ctl/notfound", "a<><><> b <>c\n")
        self.assertEqual(self.server.dat("ctl", "notfound")[0], 404)

    def test_redirect(self):
        class NoRedirect(urllib.request.HTTPRedirectHandler):
            def redirect_request(self, *args, **kwargs):
                return None

        opener = urllib.request.build_opener(NoRedirect)
        for board in ("test", "news4vip"):
            with self.subTest(board=board):
                status, headers, _ = self.server.dat(board, "redirect")
                self.assertEqual(status, 302)
                self.assertEqual(headers["Location"], "/%s/dat/moved.dat" % board)
                url = "http://%s:%d/%s/dat/redirect.dat" % (HOST, self.server.port, board)
                with self.assertRaises(urllib.error.HTTPError) as cm:
                    opener.open(url, timeout=10)
                self.assertEqual(cm.exception.code, 302)
                self.assertEqual(cm.exception.headers["Location"], "/%s/dat/moved.dat" % board)
                cm.exception.close()

    def test_reset_sends_nothing(self):
        got, ending = self.server.raw_exchange(get_request("/test/dat/reset.dat"), timeout=10)
        self.assertEqual(got, b"")
        if sys.platform.startswith("linux"):
            self.assertEqual(ending, "reset")
        else:
            self.assertIn(ending, ("reset", "eof"))

    def test_silent_sends_nothing(self):
        got, ending = self.server.raw_exchange(get_request("/test/dat/silent.dat"), timeout=2)
        self.assertEqual((got, ending), (b"", "timeout"))

    def test_nolm_has_no_last_modified(self):
        status, headers, body = self.server.dat("test", "nolm")
        self.assertEqual(status, 200)
        self.assertNotIn("Last-Modified", headers)
        lines = body.decode("cp932").split("\n")
        self.assertEqual(lines[-1], "")
        self.assertEqual(len(lines[:-1]), 3)
        self.assertNotEqual(lines[0].split("<>")[4], "")

    def test_big_answers_have_the_size_asked_for(self):
        for key, with_length in (("big2", True), ("bignolen2", False), ("bigslow1", True)):
            with self.subTest(key=key):
                started = time.monotonic()
                got, ending = self.server.raw_exchange(get_request("/test/dat/%s.dat" % key), timeout=30)
                elapsed = time.monotonic() - started
                self.assertEqual(ending, "eof")
                head, body = got.split(b"\r\n\r\n", 1)
                self.assertTrue(head.startswith(b"HTTP/1.1 200 "))
                size = (2 if key != "bigslow1" else 1) << 20
                self.assertEqual(len(body), size)
                length = re.search(rb"\r\nContent-Length: (\d+)", head)
                self.assertEqual(int(length.group(1)) if length else None, size if with_length else None)
                self.assertIn(b"\r\nLast-Modified: ", head)
                lines = body.split(b"\n")
                self.assertEqual(lines[0].decode("cp932").split("<>")[0], "名無し")
                if key == "bigslow1":
                    self.assertGreater(elapsed, 3.0)  # spread out, not sent at once

    def test_big_keys_out_of_range_are_unknown_threads(self):
        for key in ("big0", "big513", "bigslow"):
            with self.subTest(key=key):
                status, _, _ = self.server.dat("test", key)
                self.assertEqual(status, 404)

    def test_slow_sends_body_piecemeal(self):
        with socket.create_connection((HOST, self.server.port), timeout=5) as s:
            s.sendall(get_request("/test/dat/slow.dat"))
            got = b""
            while b"\r\n\r\n" not in got:
                chunk = s.recv(4096)
                self.assertTrue(chunk, "closed before headers")
                got += chunk
            head, body = got.split(b"\r\n\r\n", 1)
            self.assertTrue(head.startswith(b"HTTP/1.1 200 "))
            length = int(re.search(rb"\r\nContent-Length: (\d+)", head).group(1))
            self.assertGreater(length, 50)
            deadline = time.monotonic() + 1.5
            while time.monotonic() < deadline:
                s.settimeout(max(0.01, deadline - time.monotonic()))
                try:
                    chunk = s.recv(4096)
                except socket.timeout:
                    break
                self.assertTrue(chunk, "closed before the body was complete")
                body += chunk
            self.assertGreater(len(body), 0)
            self.assertLess(len(body), length // 2)


class RequestLogTests(SharedServerTest):
    def fetch_log(self):
        status, _, body = self.server.request("GET", "/control/requests")
        self.assertEqual(status, 200)
        return json.loads(body.decode("utf-8"))

    def test_headers_recorded_in_order_with_duplicates(self):
        self.server.control("DELETE", "/control/requests")
        self.assertEqual(self.fetch_log(), [])
        sent = [("Host", HOST), ("X-Probe", "one"), ("accept-encoding", "gzip"),
                ("X-Probe", "two"), ("If-Modified-Since", "Tue, 14 Nov 2023 22:13:20 GMT"),
                ("Range", "bytes=100-")]
        extra = "".join("%s: %s\r\n" % h for h in sent[1:])
        for _ in range(2):
            self.server.raw_exchange(get_request("/test/dat/1000000001.dat?x=1", extra), timeout=10)
        self.server.raw_exchange(get_request("/test/dat/reset.dat"), timeout=10)
        self.server.control("PUT", "/control/thread/log/t", "a<><><> b <>c\n")
        log = self.fetch_log()
        self.assertEqual(len(log), 3, log)
        for entry in log[:2]:
            self.assertEqual(entry["method"], "GET")
            self.assertEqual(entry["path"], "/test/dat/1000000001.dat?x=1")
            self.assertEqual(entry["version"], "HTTP/1.1")
            self.assertEqual(entry["headers"], [list(h) for h in sent])
        self.assertEqual(log[2]["path"], "/test/dat/reset.dat")
        self.server.control("DELETE", "/control/requests")
        self.assertEqual(self.fetch_log(), [])


class ConditionalAndRangeTests(SharedServerTest):
    """If-Modified-Since and Range, as a board answers them."""

    def put(self, key, text, lastmod):
        self.server.control("PUT", "/control/thread/cond/%s?lastmod=%d" % (key, lastmod), text)

    def test_cases(self):
        text = "a<><>d<> 一 <>t\nb<><>d<> 二 <>\n"
        body = text.encode("cp932")
        lm = 1765760400
        at = email.utils.formatdate(lm, usegmt=True)
        before = email.utils.formatdate(lm - 1, usegmt=True)
        n = len(body)
        cases = [
            # key, request headers, status, body, Content-Range
            ("c1", {}, 200, body, None),
            ("c1", {"If-Modified-Since": at}, 304, b"", None),
            ("c1", {"If-Modified-Since": email.utils.formatdate(lm + 60, usegmt=True)}, 304, b"", None),
            ("c1", {"If-Modified-Since": before}, 200, body, None),
            ("c1", {"If-Modified-Since": "not a date"}, 200, body, None),
            ("c1", {"Range": "bytes=%d-" % (n - 1)}, 206, b"\n", "bytes %d-%d/%d" % (n - 1, n - 1, n)),
            ("c1", {"Range": "bytes=2-4"}, 206, body[2:5], "bytes 2-4/%d" % n),
            ("c1", {"If-Modified-Since": before, "Range": "bytes=5-"}, 206, body[5:], "bytes 5-%d/%d" % (n - 1, n)),
            ("c1", {"If-Modified-Since": at, "Range": "bytes=5-"}, 304, b"", None),
            ("c1", {"Range": "bytes=%d-" % n}, 416, b"", "bytes */%d" % n),
            ("c1", {"Range": "lines=1-"}, 200, body, None),
            ("norange1", {"If-Modified-Since": at, "Range": "bytes=5-"}, 200, body, None),
            ("nolm1", {"If-Modified-Since": at, "Range": "bytes=5-"}, 206, body[5:], "bytes 5-%d/%d" % (n - 1, n)),
        ]
        for key, headers, status, want, content_range in cases:
            with self.subTest(key=key, headers=headers):
                self.put(key, text, lm)
                got_status, got_headers, got = self.server.request("GET", "/cond/dat/%s.dat" % key, headers=headers)
                self.assertEqual(got_status, status)
                self.assertEqual(got, want)
                self.assertEqual(got_headers.get("Content-Range"), content_range)
                self.assertEqual(got_headers.get("Last-Modified"), None if key.startswith("nolm") else at)

    def test_the_log_records_status_and_bytes_sent(self):
        self.put("b1", "a<><>d<> x <>t\n", 1765760400)
        self.server.control("DELETE", "/control/requests")
        with socket.create_connection((HOST, self.server.port), timeout=10) as s:
            s.sendall(get_request("/cond/dat/b1.dat", "Range: bytes=3-\r\n"))
            got = b""
            while True:
                chunk = s.recv(4096)
                if not chunk:
                    break
                got += chunk
        _, _, log = self.server.request("GET", "/control/requests")
        entry = json.loads(log.decode("utf-8"))[0]
        self.assertEqual(entry["status"], 206)
        self.assertEqual(entry["bytes"], len(got))
        self.assertFalse(entry["tls"])


class MovedAndFallenTests(unittest.TestCase):
    """Set answers (redirects, 404s), a second plain port, and a thread that
    falls off the board into its oyster copy."""

    def setUp(self):
        self.server = ServerProcess("--extra-http", "1")
        line = self.server.proc.stdout.readline().decode("ascii", "replace")
        m = re.fullmatch(r"EXTRA_PORT (\d+)\n", line)
        self.assertIsNotNone(m, line)
        self.extra = int(m.group(1))
        self.server.control("PUT", "/control/thread/mv/1000000001?lastmod=1765760400", "a<><>d<> x <>t\n")

    def tearDown(self):
        self.server.stop()

    def on(self, port, path):
        conn = http.client.HTTPConnection(HOST, port, timeout=10)
        try:
            conn.request("GET", path)
            resp = conn.getresponse()
            return resp.status, resp.headers, resp.read()
        finally:
            conn.close()

    def test_a_set_answer_replaces_the_dat_on_its_port_until_cleared(self):
        dat = "/mv/dat/1000000001.dat"
        moved = "http://127.0.0.1:%d%s" % (self.extra, dat)
        self.server.control("PUT", "/control/answer/mv/1000000001?status=301&location=%s&port=%d"
                            % (urllib.request.quote(moved, safe=""), self.server.port))
        status, headers, _ = self.on(self.server.port, dat)
        self.assertEqual((status, headers["Location"]), (301, moved))
        # The other port serves the thread itself.
        status, headers, body = self.on(self.extra, dat)
        self.assertEqual((status, body), (200, "a<><>d<> x <>t\n".encode("cp932")))
        self.assertEqual(headers["Last-Modified"], "Mon, 15 Dec 2025 01:00:00 GMT")
        # An answer for every port; the one for a port wins on that port.
        self.server.control("PUT", "/control/answer/mv/1000000001?status=404")
        self.assertEqual(self.on(self.extra, dat)[0], 404)
        self.assertEqual(self.on(self.server.port, dat)[0], 301)
        for code in (302, 303, 307, 308):
            self.server.control("PUT", "/control/answer/mv/1000000001?status=%d&location=/x" % code)
            status, headers, _ = self.on(self.extra, dat)
            self.assertEqual((status, headers["Location"]), (code, "/x"))
        self.server.control("DELETE", "/control/answer/mv/1000000001")
        for port in (self.server.port, self.extra):
            self.assertEqual(self.on(port, dat)[0], 200)
        log = json.loads(self.server.request("GET", "/control/requests")[2].decode("utf-8"))
        self.assertEqual([e["port"] for e in log[:2]], [self.server.port, self.extra])

    def test_bad_answers_are_refused(self):
        for query in ("status=200", "status=x", "", "status=301&port=x"):
            with self.subTest(query=query):
                status, _, _ = self.server.request("PUT", "/control/answer/mv/1000000001?" + query)
                self.assertEqual(status, 400)
        self.assertEqual(self.server.request("POST", "/control/answer/mv/1000000001")[0], 405)
        self.assertEqual(self.server.request("POST", "/control/fall/mv/unknown")[0], 404)

    def test_a_fallen_thread_answers_404_and_lives_on_in_oyster(self):
        dat, oyster = "/mv/dat/1000000001.dat", "/mv/oyster/1000/1000000001.dat"
        self.assertEqual(self.on(self.server.port, oyster)[0], 404)
        self.server.control("POST", "/control/append/mv/1000000001?lastmod=1765760460", "b<><>d<> y <>\n")
        self.server.control("POST", "/control/fall/mv/1000000001")
        self.assertEqual(self.on(self.server.port, dat)[0], 404)
        status, headers, body = self.on(self.server.port, oyster)
        self.assertEqual(status, 200)
        self.assertEqual(body, "a<><>d<> x <>t\nb<><>d<> y <>\n".encode("cp932"))
        self.assertEqual(headers["Last-Modified"], "Mon, 15 Dec 2025 01:01:00 GMT")
        # Only under the key's first four digits.
        self.assertEqual(self.on(self.server.port, "/mv/oyster/1001/1000000001.dat")[0], 404)
        # The oyster request is in the log.
        log = json.loads(self.server.request("GET", "/control/requests")[2].decode("utf-8"))
        self.assertIn(oyster, [e["path"] for e in log])
        # Back on the board.
        self.server.control("DELETE", "/control/fall/mv/1000000001")
        self.assertEqual(self.on(self.server.port, dat)[0], 200)
        self.assertEqual(self.on(self.server.port, oyster)[0], 404)


class TlsTests(unittest.TestCase):
    """--tls serves the same boards over HTTPS with the given certificate."""

    def setUp(self):
        if shutil.which("openssl") is None:
            self.skipTest("openssl is not installed")
        self.folder = tempfile.mkdtemp()
        self.cert = os.path.join(self.folder, "c.pem")
        self.key = os.path.join(self.folder, "k.pem")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                        "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1,DNS:127.0.0.1",
                        "-keyout", self.key, "-out", self.cert],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.server = ServerProcess("--tls", self.cert, self.key)
        line = self.server.proc.stdout.readline().decode("ascii", "replace")
        m = re.fullmatch(r"TLS_PORT (\d+)\n", line)
        self.assertIsNotNone(m, line)
        self.tls_port = int(m.group(1))

    def tearDown(self):
        if hasattr(self, "server"):
            self.server.stop()
        shutil.rmtree(self.folder, ignore_errors=True)

    def test_same_threads_over_https_and_a_refused_handshake_stops_no_one(self):
        import ssl
        self.server.control("PUT", "/control/thread/tls/1?lastmod=1765760400", "a<><>d<> x <>t\n")
        # A client that does not trust the certificate gives up; the server
        # goes on serving.
        with self.assertRaises(ssl.SSLError):
            conn = http.client.HTTPSConnection(HOST, self.tls_port, timeout=10,
                                               context=ssl.create_default_context())
            conn.request("GET", "/tls/dat/1.dat")
        context = ssl.create_default_context(cafile=self.cert)
        conn = http.client.HTTPSConnection(HOST, self.tls_port, timeout=10, context=context)
        try:
            conn.request("GET", "/tls/dat/1.dat", headers={"Range": "bytes=3-"})
            resp = conn.getresponse()
            self.assertEqual(resp.status, 206)
            self.assertEqual(resp.read(), "a<><>d<> x <>t\n".encode("cp932")[3:])
        finally:
            conn.close()
        _, _, log = self.server.request("GET", "/control/requests")
        entries = json.loads(log.decode("utf-8"))
        self.assertEqual([e["tls"] for e in entries], [True])


class DemoAndFixturesTests(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.dir)
        files = {
            ("test", "1000000001"): "一<>sage<>2026/12/15(火) 10:00:00.00 ID:AbCdEf12<> 最初 <>デモ\n",
            ("other", "55"): "他<><><> 別の板 <>題\r\n二<><><> 二 <>\r\n",
        }
        for (board, key), text in files.items():
            os.makedirs(os.path.join(self.dir, board), exist_ok=True)
            with open(os.path.join(self.dir, board, key + ".dat.txt"), "w",
                      encoding="utf-8", newline="") as f:
                f.write(text)
        with open(os.path.join(self.dir, "other", "notes.txt"), "w") as f:
            f.write("not a thread\n")
        self.server = ServerProcess("--demo", "--demo-interval", "0.2", "--fixtures", self.dir)
        self.addCleanup(self.server.stop)

    def lines(self):
        status, headers, body = self.server.dat("test", "1000000001")
        self.assertEqual(status, 200)
        return body.decode("cp932").split("\n")[:-1], headers["Last-Modified"]

    def wait_for(self, predicate, seconds=10):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            value = self.lines()
            if predicate(value[0]):
                return value
            time.sleep(0.05)
        self.fail("condition not reached; server log:\n" + self.server.stderr())

    def test_fixtures_folder_is_loaded(self):
        status, _, body = self.server.dat("other", "55")
        self.assertEqual(status, 200)
        self.assertEqual(body.decode("cp932"), "他<><><> 別の板 <>題\n二<><><> 二 <>\n")
        self.assertEqual(self.server.dat("test", "9")[0], 404)
        self.assertEqual(self.server.dat("other", "notes")[0], 404)

    def test_demo_grows_in_board_format_and_stops_at_1000(self):
        first, lm0 = self.lines()
        grown, lm1 = self.wait_for(lambda ls: len(ls) >= len(first) + 3)
        self.assertEqual(grown[:len(first)], first)
        self.assertNotEqual(lm1, lm0)
        for line in grown[len(first):]:
            self.assertRegex(line, DEMO_LINE)
        names = {line.split("<>")[0] for line in grown[len(first):]}
        self.assertGreaterEqual(len(names), 2)

        filler = "".join("埋<><>2026/12/15(火) 10:00:00.00 ID:AbCdEf12<> %d <>\n" % i
                         for i in range(998))
        self.server.control("PUT", "/control/thread/test/1000000001", filler)
        full, _ = self.wait_for(lambda ls: len(ls) >= 1000)
        self.assertEqual(len(full), 1000)
        time.sleep(1.0)  # five demo intervals
        self.assertEqual(len(self.lines()[0]), 1000)


class DemoEndTests(unittest.TestCase):
    """With --demo-limit the demo's thread (its own or a fixture) ends at the
    limit with the board's last line, and its next thread appears in the
    board's subject.txt."""

    LIMIT = 6

    def start(self, fixture=None):
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder)
        if fixture is not None:
            os.makedirs(os.path.join(folder, "test"))
            with open(os.path.join(folder, "test", "1000000001.dat.txt"), "w", encoding="utf-8", newline="") as f:
                f.write(fixture)
        server = ServerProcess("--demo", "--demo-interval", "0.05", "--demo-limit", str(self.LIMIT),
                               "--fixtures", folder)
        self.addCleanup(server.stop)
        return server

    @staticmethod
    def dat_lines(server, key):
        status, _, body = server.dat("test", key)
        return status, body.decode("cp932").split("\n")[:-1]

    def test_the_thread_ends_and_its_next_thread_is_listed(self):
        fixture = ("一<>sage<>2026/12/15(火) 10:00:00.00 ID:AbCdEf12<> 最初 <>【観測】Oriskel動作確認スレ その1\n"
                   "二<><>2026/12/15(火) 10:00:01.00 ID:AbCdEf12<> 二番 <>\n")
        for label, text in (("own thread", None), ("fixture", fixture)):
            with self.subTest(label):
                server = self.start(text)
                status, lines = self.dat_lines(server, "1000000001")
                self.assertEqual(status, 200)
                first = lines[0].split("<>")
                self.assertIn(" <br>  <br> VIPQ2_EXTDAT: none:none:%d:512:: EXT was configured " % self.LIMIT,
                              first[3])
                self.assertEqual(first[4], "【観測】Oriskel動作確認スレ その1")

                deadline = time.monotonic() + 30
                listing = []
                while time.monotonic() < deadline and len(listing) < 2:
                    status, _, body = server.request("GET", "/test/subject.txt")
                    self.assertEqual(status, 200)
                    listing = body.decode("cp932").split("\n")[:-1]
                    time.sleep(0.05)
                self.assertEqual(len(listing), 2, server.stderr())
                listed = dict(re.fullmatch(r"(\d+)\.dat<>(.*)", line).groups() for line in listing)
                next_key = next(key for key in listed if key != "1000000001")
                self.assertRegex(listed[next_key], r"^【観測】Oriskel動作確認スレ その2 \(\d+\)$")
                self.assertGreater(int(next_key), 1000000001)
                self.assertEqual(listed["1000000001"], "【観測】Oriskel動作確認スレ その1 (%d)" % (self.LIMIT + 1))

                _, ended = self.dat_lines(server, "1000000001")
                self.assertEqual(len(ended), self.LIMIT + 1)
                self.assertEqual(ended[-1].split("<>")[:3], ["1001", "", "Over 1000 Thread"])
                self.assertIn("/test/read.cgi/test/%s/" % next_key, ended[-1])
                # The next thread grows on; the ended one takes nothing more.
                grown = lambda: len(self.dat_lines(server, next_key)[1])
                start = grown()
                deadline = time.monotonic() + 10
                while time.monotonic() < deadline and grown() < start + 3:
                    time.sleep(0.05)
                self.assertGreaterEqual(grown(), start + 3)
                self.assertEqual(len(self.dat_lines(server, "1000000001")[1]), self.LIMIT + 1)
                self.assertNotIn("VIPQ2_EXTDAT", self.dat_lines(server, next_key)[1][0])
                self.assertEqual(server.request("GET", "/test/subject.txt",
                                                headers={"If-Modified-Since": "Fri, 01 Jan 2100 00:00:00 GMT"})[0],
                                 304)
                self.assertEqual(server.request("GET", "/other/subject.txt")[0], 404)

    def test_without_a_limit_the_thread_goes_on_alone(self):
        server = ServerProcess("--demo", "--demo-interval", "0.05")
        self.addCleanup(server.stop)
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline and len(self.dat_lines(server, "1000000001")[1]) < 8:
            time.sleep(0.05)
        status, _, body = server.request("GET", "/test/subject.txt")
        self.assertEqual(status, 200)
        listing = body.decode("cp932").split("\n")[:-1]
        self.assertEqual(len(listing), 1, listing)
        self.assertRegex(listing[0], r"^1000000001\.dat<>.* \((\d+)\)$")
        self.assertGreaterEqual(int(re.search(r"\((\d+)\)$", listing[0]).group(1)), 8)
        self.assertNotIn("VIPQ2_EXTDAT", self.dat_lines(server, "1000000001")[1][0])


class ShutdownTests(unittest.TestCase):
    def test_signals_end_the_server_cleanly(self):
        for sig in (signal.SIGTERM, signal.SIGINT):
            with self.subTest(signal=sig.name):
                server = ServerProcess()
                try:
                    # An open silent connection must not keep the server alive.
                    with socket.create_connection((HOST, server.port), timeout=5) as s:
                        s.sendall(get_request("/test/dat/silent.dat"))
                        time.sleep(0.2)
                        server.proc.send_signal(sig)
                        self.assertEqual(server.proc.wait(10), 0, server.stderr())
                    self.assertNotIn("Traceback", server.stderr())
                finally:
                    server.stop()


if __name__ == "__main__":
    unittest.main(verbosity=2)
