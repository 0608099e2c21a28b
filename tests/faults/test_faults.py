#!/usr/bin/env python3
"""Fault injection: every command against a loopback stub that misbehaves on purpose.

    python3 tests/faults/test_faults.py --cli build/marrowlake-cli [--table]

Each run must end with a clear message on standard error, nothing on standard
output and status 1 (a slow or enormous but valid answer succeeds), never with
a crash, a sanitizer report or a hang. --table prints case, message and status.
"""
import argparse
import json
import os
import socket
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from recording_server import RecordingServer, Reply  # noqa: E402

TOKEN = "fault-test-token-5d1e"
RUN_TIMEOUT = 60  # a run that takes longer counts as a hang
SANITIZER_MARKS = ("AddressSanitizer", "runtime error:", "LeakSanitizer", "Segmentation fault")
ENVELOPE_ERROR = "service says no (fault)"

DEFINITION = {"testType": {"name": "API"}, "name": "faulty", "division": {"id": 1}, "product": {"id": 2},
              "testRequestData": {"transactionScript": "x"}}

# name, arguments ({dir} is the work folder)
COMMANDS = [
    ("get", ["test", "get", "--test-ids", "1"]),
    ("create", ["test", "create", "--test-type", "API", "--test-name", "F", "--division-id", "1",
                "--product-id", "2", "--test-script", "x"]),
    ("update", ["test", "update", "--test-id", "1", "--path", "/name", "--value", "n"]),
    ("delete", ["test", "delete", "--test-ids", "1"]),
    ("enable", ["test", "enable", "--test-ids", "1"]),
    ("disable", ["test", "disable", "--test-ids", "1"]),
    ("get-enums", ["test", "get-enums", "--sections", "DomainStatus"]),
    ("run", ["test", "run", "--test-id", "1", "--node-ids", "101"]),
    ("get-results", ["test", "get-results", "--instant-test-id", "1", "--node-id", "1"]),
]


def envelope(status_text):
    return json.dumps({"completed": False, "errors": [{"message": ENVELOPE_ERROR + " " + status_text}]}).encode()


class Stub:
    """Answers every request the way its current `fault` says."""

    def __init__(self):
        self.fault = ""
        self.success = json.dumps({"completed": True, "data": {"id": 7}}).encode()
        # about 24 MB: many messages, each a valid message model
        big = [{"message": "m%07d" % i + "x" * 300} for i in range(75000)]
        self.enormous = json.dumps({"completed": True, "data": {"id": 7}, "messages": big}).encode()
        self.server = RecordingServer(self._respond, server_version="faulty")

    def _respond(self, request, exchange):
        kind, _, arg = self.fault.partition("=")
        if kind == "close-mid-body":
            exchange.send_reply(Reply(200, b'{"completed": true, "data": {"te', length=4096))
            exchange.close_connection = True
            exchange.connection.shutdown(socket.SHUT_RDWR)
            return None
        if kind == "close-mid-headers":
            exchange.wfile.write(b"HTTP/1.1 200 OK\r\nContent-Type: appl")
            exchange.wfile.flush()
            exchange.close_connection = True
            exchange.connection.shutdown(socket.SHUT_RDWR)
            return None
        if kind == "close-before-answer":
            exchange.close_connection = True
            exchange.connection.shutdown(socket.SHUT_RDWR)
            return None
        if kind == "long-header":
            return Reply(200, self.success, headers=[("X-Long", "a" * int(arg))])
        if kind == "truncated":
            return Reply(200, b'{"completed": true, "data": [{"id": 1, "na')
        if kind == "malformed":
            return Reply(200, b'{"completed": tru, ]')
        if kind == "wrong-type":
            return Reply(200, b"<html><body>maintenance</body></html>", content_type="text/html")
        if kind == "status":
            return Reply(int(arg), envelope(arg))
        if kind == "bare-status":
            return Reply(int(arg), b"<html>gateway trouble</html>", content_type="text/html")
        if kind == "empty-status":
            return Reply(int(arg), b"")
        if kind == "slow":
            time.sleep(float(arg))
            return Reply(200, self.success)
        if kind == "enormous":
            return Reply(200, self.enormous)
        return Reply(200, self.success)

    @property
    def url(self):
        return self.server.url


def closed_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


# name, fault, how to reach the service, expected status, texts stderr must hold
# libcurl names the address it tried in every version; the reason after it is
# worded "Connection refused" (7.74), "Couldn't connect to server" (7.88) or
# "Could not connect to server" (8.x).
CASES = [
    ("connection refused", "", "refused", 1, ["Error: ", "connect to 127.0.0.1 port"]),
    ("unresolvable host", "", "unresolvable", 1, ["Error: ", "resolve"]),
    ("closed before the answer", "close-before-answer", "stub", 1, ["Error: "]),
    ("closed mid-headers", "close-mid-headers", "stub", 1, ["Error: ", "end of the answer's headers"]),
    ("closed mid-body", "close-mid-body", "stub", 1, ["Error: "]),
    ("truncated JSON", "truncated", "stub", 1, ["Error: "]),
    ("a header line of 200 KB", "long-header=200000", "stub", 1, ["Error: ", "headers are too large"]),
    ("malformed JSON", "malformed", "stub", 1, ["Error: "]),
    ("wrong content type", "wrong-type", "stub", 1, ["Error: "]),
    ("401 with envelope", "status=401", "stub", 1, ["Error: ", "401"]),
    ("404 with envelope", "status=404", "stub", 1, ["Error: ", "404"]),
    ("429 with envelope", "status=429", "stub", 1, ["Error: ", "429"]),
    ("500 with envelope", "status=500", "stub", 1, ["Error: ", "500"]),
    ("502 with envelope", "status=502", "stub", 1, ["Error: ", "502"]),
    ("503 with envelope", "status=503", "stub", 1, ["Error: ", "503"]),
    ("401 without envelope", "bare-status=401", "stub", 1, ["Error: ", "401"]),
    ("404 without envelope", "bare-status=404", "stub", 1, ["Error: ", "404"]),
    ("429 without envelope", "bare-status=429", "stub", 1, ["Error: ", "429"]),
    ("500 without envelope", "bare-status=500", "stub", 1, ["Error: ", "500"]),
    ("502 without envelope", "bare-status=502", "stub", 1, ["Error: ", "502"]),
    ("503 empty body", "empty-status=503", "stub", 1, ["Error: ", "503"]),
    ("slow answer (2 s)", "slow=2", "stub", 0, []),
    ("enormous answer (24 MB)", "enormous", "stub", 0, []),
]
# The status commands read the body of any answer as JSON first, so an answer
# that is not JSON fails with the reader's error instead of the status line.
NON_JSON_BODY = {"bare-status"}
STATUS_COMMANDS = {"enable", "disable"}
# Answers a command reads differently: the service's messages are logged for
# non-500 envelopes (the 500 body only at debug level).
ENVELOPE_LOGGED = {"401", "404", "429", "502", "503"}


def run(cli, url, args, workdir):
    env = {k: v for k, v in os.environ.items()
           if not k.startswith("MARROWLAKE_") and k.lower() not in ("http_proxy", "https_proxy", "all_proxy")}
    env.update({"MARROWLAKE_API_URL": url, "MARROWLAKE_API_TOKEN": TOKEN, "HOME": workdir,
                "NO_PROXY": "127.0.0.1,localhost"})
    started = time.time()
    try:
        done = subprocess.run([cli, *args], capture_output=True, text=True, env=env, cwd=workdir,
                              timeout=RUN_TIMEOUT, errors="replace")
    except subprocess.TimeoutExpired:
        return None, "", "hang: no exit within %d s" % RUN_TIMEOUT, RUN_TIMEOUT
    return done.returncode, done.stdout, done.stderr, time.time() - started


def first_error_line(stderr):
    lines = [line for line in stderr.splitlines() if line.startswith("Error: ")]
    return lines[-1] if lines else (stderr.strip().splitlines() or [""])[-1]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--table", action="store_true", help="print case, message and status")
    parser.add_argument("-k", default="", help="run only cases whose name contains this text")
    opts = parser.parse_args()
    cli = os.path.abspath(opts.cli)
    stub = Stub()
    refused = "http://127.0.0.1:%d" % closed_port()
    passed = failed = 0
    rows = []
    with tempfile.TemporaryDirectory() as workdir:
        for case, fault, target, want_status, texts in CASES:
            if opts.k and opts.k not in case:
                continue
            stub.fault = fault
            url = {"stub": stub.url, "refused": refused, "unresolvable": "http://no-such-host.invalid"}[target]
            for name, args in COMMANDS:
                code, out, err, elapsed = run(cli, url, args, workdir)
                problems = []
                if code != want_status:
                    problems.append("status %r, want %d" % (code, want_status))
                if any(mark in err for mark in SANITIZER_MARKS):
                    problems.append("sanitizer report or crash")
                if want_status != 0:
                    if out != "":
                        problems.append("standard output not empty: %r" % out[:200])
                    wanted = texts
                    if fault.partition("=")[0] in NON_JSON_BODY and name in STATUS_COMMANDS:
                        wanted = ["Error: invalid JSON: "]
                    for text in wanted:
                        if text not in err:
                            problems.append("stderr lacks %r" % text)
                    kind, _, arg = fault.partition("=")
                    if kind == "status" and arg in ENVELOPE_LOGGED and "API Error: " + ENVELOPE_ERROR not in err \
                            and name not in ("enable", "disable"):
                        problems.append("the service's message is not logged")
                else:
                    if not out:
                        problems.append("no result on standard output")
                if target != "stub" and elapsed > 10:
                    problems.append("took %.1f s to fail" % elapsed)
                if TOKEN in out or TOKEN in err:
                    problems.append("the token was printed")
                if problems:
                    failed += 1
                    print("FAIL %s / %s: %s\n  stderr: %r" % (case, name, "; ".join(problems), err[-600:]))
                else:
                    passed += 1
                rows.append((case, name, first_error_line(err) if want_status else "(result printed)", code))
    if opts.table:
        for case, name, message, code in rows:
            print("| %s | %s | %s | %s |" % (case, name, message.replace("|", "\\|")[:160], code))
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
