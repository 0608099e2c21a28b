#!/usr/bin/env python3
"""Nothing lost, nothing hangs: the program against outputs that fail, services
that stall or answer without end, and files that are not what they seem.

    python3 tests/limits/test_limits.py --cli build/marrowlake-cli [-k TEXT]

Every case runs the real binary and checks the status, the last error line and
that it ended well before the run limit (a hang counts as a failure).
"""
import argparse
import gzip
import json
import os
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from recording_server import RecordingServer, Reply  # noqa: E402

TOKEN = "limits-test-token-9c2a"
RUN_LIMIT = 30  # a run that takes longer counts as a hang
SUCCESS = json.dumps({"completed": True, "data": {"id": 7, "name": "t"}}).encode()
RUN_ANSWER = json.dumps({"completed": True, "data": {"id": 42, "instantTestNodes": [
    {"id": 101, "name": "New York", "instantTestStatus": "Queued"}]}}).encode()
RESULT_ANSWER = json.dumps({"completed": True, "data": {
    "instantTestStatus": "Completed", "instantTestRecord": {"id": 7001, "errorMessage": ""}}}).encode()
# about 3 MB: large enough that the output goes out in pieces, and more than a pipe holds
LARGE = json.dumps({"completed": True, "data": {"id": 7},
                    "messages": [{"message": "m%06d" % i + "x" * 200} for i in range(15000)]}).encode()


def gzip_of_zeros(megabytes):
    out = zlib.compressobj(9, zlib.DEFLATED, 31)
    block = bytes(1 << 20)
    return b"".join(out.compress(block) for _ in range(megabytes)) + out.flush()


def deflate_of_zeros(megabytes):
    out = zlib.compressobj(9, zlib.DEFLATED, 15)
    block = bytes(1 << 20)
    return b"".join(out.compress(block) for _ in range(megabytes)) + out.flush()


class Hostile:
    """Answers every request the way its current `mode` says."""

    def __init__(self):
        self.mode = "ok"
        self.released = threading.Event()
        self.bombs = {"gzip": gzip_of_zeros(64), "deflate": deflate_of_zeros(64)}
        self.server = RecordingServer(self._respond, server_version="hostile")
        # The program hangs up on purpose in most cases; that is no error of the server's.
        self.server.server.handle_error = lambda request, address: None

    def _hold(self, seconds=RUN_LIMIT):
        self.released.wait(seconds)

    def _respond(self, request, exchange):
        mode = self.mode
        if mode == "ok":
            return Reply(200, SUCCESS)
        if mode == "large":
            return Reply(200, LARGE)
        if mode == "silent":  # accepts, reads the request, never answers
            self._hold()
            return None
        if mode == "stall-mid-body":
            exchange.send_response(200)
            exchange.send_header("Content-Type", "application/json")
            exchange.send_header("Content-Length", "4096")
            exchange.end_headers()
            exchange.wfile.write(b'{"completed": true, "data": {"na')
            exchange.wfile.flush()
            self._hold()
            return None
        if mode in self.bombs:
            return Reply(200, self.bombs[mode], headers=[("Content-Encoding", mode)])
        if mode == "endless-chunked":
            exchange.send_response(200)
            exchange.send_header("Content-Type", "application/json")
            exchange.send_header("Transfer-Encoding", "chunked")
            exchange.end_headers()
            chunk = b"%x\r\n%s\r\n" % (65536, b" " * 65536)
            try:
                exchange.wfile.write(b'6\r\n{"a": \r\n')
                deadline = time.time() + RUN_LIMIT
                while time.time() < deadline and not self.released.is_set():
                    exchange.wfile.write(chunk)
            except OSError:
                pass
            exchange.close_connection = True
            return None
        if mode == "announced-huge":
            exchange.send_response(200)
            exchange.send_header("Content-Type", "application/json")
            exchange.send_header("Content-Length", str(10 << 30))
            exchange.end_headers()
            try:
                exchange.wfile.write(b'{"completed": true')
                exchange.wfile.flush()
            except OSError:
                pass
            self._hold()
            return None
        if mode == "results-stall-once":  # the run answers; the first result request stalls
            if request.method == "POST":
                return Reply(200, RUN_ANSWER)
            with self.server.lock:
                gets = sum(1 for r in self.server.requests if r.method == "GET")
            if gets == 1:
                self._hold()
                return None
            return Reply(200, RESULT_ANSWER)
        raise ValueError(mode)

    @property
    def url(self):
        return self.server.url + "/api"


class Outcome:
    def __init__(self, code, out, err, elapsed):
        self.code, self.out, self.err, self.elapsed = code, out, err, elapsed

    def last_error(self):
        lines = [line for line in self.err.splitlines() if line.startswith("Error: ")]
        return lines[-1] if lines else ""


def run(cli, url, args, workdir, stdout="pipe", env_extra=None):
    """stdout: "pipe", "full" (/dev/full), "closed" or "gone" (a pipe whose
    reader has left, SIGPIPE ignored as `trap '' PIPE` leaves it)."""
    env = {k: v for k, v in os.environ.items()
           if not k.startswith("MARROWLAKE_") and k.lower() not in ("http_proxy", "https_proxy", "all_proxy")}
    env.update({"MARROWLAKE_API_URL": url, "MARROWLAKE_API_TOKEN": TOKEN, "HOME": workdir,
                "NO_PROXY": "127.0.0.1,localhost"})
    env.update(env_extra or {})
    target, keep = subprocess.PIPE, None
    preexec = None
    if stdout == "full":
        target = keep = open("/dev/full", "wb")
    elif stdout == "closed":
        preexec = lambda: os.close(1)  # noqa: E731
        target = subprocess.DEVNULL
    elif stdout == "gone":
        reader, writer = os.pipe()
        os.close(reader)
        target = keep = os.fdopen(writer, "wb")
    started = time.time()
    try:
        done = subprocess.run([cli, *args], stdout=target, stderr=subprocess.PIPE, env=env, cwd=workdir,
                              timeout=RUN_LIMIT, preexec_fn=preexec,
                              # Python ignores SIGPIPE; the "gone" case keeps it ignored in the child.
                              restore_signals=stdout != "gone")
    except subprocess.TimeoutExpired:
        return Outcome(None, "", "hang: no exit within %d s" % RUN_LIMIT, RUN_LIMIT)
    finally:
        if keep is not None:
            keep.close()
    out = done.stdout.decode(errors="replace") if done.stdout else ""
    return Outcome(done.returncode, out, done.stderr.decode(errors="replace"), time.time() - started)


class Case:
    def __init__(self, name, args, mode="ok", code=1, error=None, stderr=(), stdout="pipe", env=None,
                 files=None, within=10.0, prepare=None):
        self.name, self.args, self.mode, self.code, self.error = name, args, mode, code, error
        self.stderr, self.stdout, self.env, self.files = list(stderr), stdout, env or {}, files or {}
        self.within, self.prepare = within, prepare


GET = ["test", "get", "--test-ids", "1"]
GET_FIELD = GET + ["--output-fields", "completed"]
RUN_WAIT = ["test", "run", "--test-id", "5", "--node-ids", "101", "--wait", "--poll-interval", "10ms",
            "--wait-timeout", "25s"]
SUCCESS_LINE = "Task Successful, returning command output..."
INPUT_ERROR = "Error: input validation failed with errors:\n    "


def output_cases():
    cases = []
    for target, cause in [("full", "No space left on device"), ("closed", "Bad file descriptor"),
                          ("gone", "Broken pipe")]:
        for what, args, mode in [("final message", GET_FIELD, "ok"), ("streamed", GET, "ok"),
                                 ("streamed large", GET, "large")]:
            cases.append(Case("stdout %s: %s" % (target, what), args, mode=mode, stdout=target,
                              error="Error: failed to write output: " + cause, stderr=[SUCCESS_LINE]))
    return cases


STALL = "no data from the server for 1s (read timeout)"
TOO_LARGE = "the answer is larger than the limit of 1MiB (max response size)"


def answer_cases():
    return [
        Case("silent service, option", GET + ["--read-timeout", "1s"], mode="silent", error=STALL),
        Case("silent service, variable", GET, mode="silent", error=STALL, env={"MARROWLAKE_READ_TIMEOUT": "1s"}),
        Case("silent service, configuration key", GET + ["--config-file", "{dir}/c.yaml"], mode="silent",
             error=STALL, files={"c.yaml": "read-timeout: 1s\n"}),
        Case("stall mid-body", GET + ["--read-timeout", "1s"], mode="stall-mid-body", error=STALL),
        Case("stall of a result request under --wait", RUN_WAIT + ["--read-timeout", "1s"],
             mode="results-stall-once", code=0, stderr=[SUCCESS_LINE]),
        Case("read timeout 0 means none", GET + ["--read-timeout", "0"], mode="ok", code=0),
        Case("read timeout that does not read", GET, mode="ok", code=2,
             stderr=[INPUT_ERROR + "invalid read timeout 'soon': "], env={"MARROWLAKE_READ_TIMEOUT": "soon"}),
        Case("gzip bomb", GET + ["--max-response-size", "1MiB"], mode="gzip", error=TOO_LARGE),
        Case("deflate bomb", GET, mode="deflate", error=TOO_LARGE, env={"MARROWLAKE_MAX_RESPONSE_SIZE": "1MiB"}),
        Case("endless chunked body", GET + ["--config-file", "{dir}/c.toml"], mode="endless-chunked",
             error=TOO_LARGE, files={"c.toml": 'max-response-size = "1MiB"\n'}),
        Case("announced length past the ceiling", GET + ["--max-response-size", "1MiB"], mode="announced-huge",
             error=TOO_LARGE),
        Case("answer within the ceiling", GET + ["--max-response-size", "1KiB"], mode="ok", code=0),
        Case("ceiling that does not read", GET + ["--max-response-size", "lots"], mode="ok", code=2,
             stderr=["invalid size \"lots\""]),
    ]


def json_nested(depth):
    return '{"verbose": ' + "[" * depth + "]" * depth + "}"


YAML_LAUGHS = "a: &a [x, x, x, x, x, x, x, x, x, x]\n" + "".join(
    "%s: &%s [*%s, *%s, *%s, *%s, *%s, *%s, *%s, *%s, *%s, *%s]\n" % ((chr(ord("b") + i), chr(ord("b") + i))
                                                                     + (chr(ord("a") + i),) * 10)
    for i in range(8))


def make_fifo(path):
    os.mkfifo(path)


def config_cases():
    bad = INPUT_ERROR + "error reading config file: "
    shapes = [
        ("a folder", "conf.json", None, lambda p: os.mkdir(p), "is a directory, not a regular file"),
        ("a FIFO with no writer", "fifo.json", None, make_fifo, "is a FIFO, not a regular file"),
        ("a link to /dev/zero", "zero.json", None, lambda p: os.symlink("/dev/zero", p),
         "is a device, not a regular file"),
        ("a 2 MiB file", "big.json", '{"api-url": "%s"}' % ("x" * (2 << 20)), None, "is larger than 1MiB"),
        ("JSON nested 20000 deep", "deep.json", json_nested(20000), None, "nested more than"),
        ("JSON nested 500000 deep", "deeper.json", json_nested(500000), None, "nested more than"),
        ("YAML aliases nested 9 levels", "laughs.yaml", YAML_LAUGHS, None, "more than 100000 values"),
        ("YAML nested 1500 deep", "deep.yaml", "verbose: " + "[" * 1500 + "]" * 1500 + "\n", None, ""),
        ("TOML nested 5000 deep", "deep.toml", "verbose = " + "[" * 5000 + "]" * 5000 + "\n", None, ""),
        ("dotenv past the size ceiling", "big.env", "A=" + "x" * (2 << 20) + "\n", None, "is larger than 1MiB"),
    ]
    cases = []
    for what, name, text, make, cause in shapes:
        files = {name: text} if text is not None else {}
        prepare = (lambda d, make=make, name=name: make(os.path.join(d, name))) if make else None
        cases.append(Case("config file: " + what, GET + ["--config-file", "{dir}/" + name], code=2,
                          stderr=[bad, cause], files=files, prepare=prepare, within=5.0))
    return cases


def definition_cases():
    cases = []
    # A definition that is no definition: create reports it as a failed step,
    # run as a problem with its input.
    for command, base, unreadable in [("create", ["test", "create"], 1),
                                      ("run", ["test", "run", "--node-ids", "101"], 2)]:
        for what, name, make, error, stderr in [
            ("a FIFO", "def.json", make_fifo, "Error: specified file is a FIFO, not a regular file: {dir}/def.json",
             []),
            ("a folder", "sub", lambda p: os.mkdir(p), "Error: specified file does not exist: {dir}/sub",
             ["Warning: {dir}/sub is a directory, not a regular file"]),
            ("a device", "null.json", lambda p: os.symlink("/dev/null", p),
             "Error: specified file is a device, not a regular file: {dir}/null.json", []),
        ]:
            cases.append(Case("--from-file of %s naming %s" % (command, what),
                              base + ["--from-file", "{dir}/" + name], error=error, stderr=stderr,
                              prepare=lambda d, make=make, name=name: make(os.path.join(d, name)), within=5.0))
        cases.append(Case("--from-file of %s past the ceiling" % command,
                          base + ["--from-file", "{dir}/def.json", "--max-response-size", "1KiB"],
                          error="Error: failed to read specified file: {dir}/def.json is larger than 1KiB",
                          files={"def.json": json.dumps({"name": "x" * 2000})}, within=5.0))
        cases.append(Case("--from-file of %s nested 100000 deep" % command,
                          base + ["--from-file", "{dir}/deep.json"], code=unreadable, stderr=["too deep"],
                          files={"deep.json": '{"name": ' + "[" * 100000 + "]" * 100000 + "}"}, within=5.0))
    return cases


def check(case, got, workdir):
    problems = []
    fill = lambda text: text.replace("{dir}", workdir)  # noqa: E731
    if got.code != case.code:
        problems.append("status %r, want %d" % (got.code, case.code))
    if got.elapsed > case.within:
        problems.append("took %.1f s, want at most %.1f s" % (got.elapsed, case.within))
    if case.error is not None and fill(case.error) not in got.last_error():
        problems.append("last error %r, want it to hold %r" % (got.last_error(), fill(case.error)))
    for text in case.stderr:
        if fill(text) not in got.err:
            problems.append("stderr lacks %r" % fill(text))
    if SUCCESS_LINE in case.stderr and case.error is not None:
        # The success line keeps its place: before the error about the output.
        if got.err.find(SUCCESS_LINE) > got.err.find(case.error):
            problems.append("the success line does not come before the error")
    for mark in ("AddressSanitizer", "runtime error:", "LeakSanitizer", "Segmentation fault", "terminate called"):
        if mark in got.err:
            problems.append("crash or sanitizer report: %s" % mark)
    if TOKEN in got.out or TOKEN in got.err:
        problems.append("the token was printed")
    if case.code != 0 and case.stdout == "pipe" and got.out:
        problems.append("standard output not empty: %r" % got.out[:200])
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("-k", default="", help="run only cases whose name contains this text")
    opts = parser.parse_args()
    cli = os.path.abspath(opts.cli)
    service = Hostile()
    passed = failed = 0
    try:
        for case in output_cases() + answer_cases() + config_cases() + definition_cases():
            if opts.k and opts.k not in case.name:
                continue
            with tempfile.TemporaryDirectory() as workdir:
                for name, text in case.files.items():
                    with open(os.path.join(workdir, name), "w") as f:
                        f.write(text)
                if case.prepare:
                    case.prepare(workdir)
                service.mode = case.mode
                service.released.clear()
                with service.server.lock:
                    service.server.requests.clear()
                args = [a.replace("{dir}", workdir) for a in case.args]
                got = run(cli, service.url, args, workdir, stdout=case.stdout, env_extra=case.env)
                service.released.set()
                problems = check(case, got, workdir)
            if problems:
                failed += 1
                print("FAIL %s: %s\n  stderr: %r" % (case.name, "; ".join(problems), got.err[-800:]))
            else:
                passed += 1
                print("ok   %s (%.1f s)" % (case.name, got.elapsed))
    finally:
        service.released.set()
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
