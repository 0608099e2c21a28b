#!/usr/bin/env python3
"""The program's secrets stay out of what jq queries can read and out of
standard error; texts from the service are data that never act on the
terminal or a CI runner reading standard error.

    python3 tests/secrets/test_hostile_text.py --cli build/marrowlake-cli
"""
import argparse
import json
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
sys.path.insert(0, os.path.join(HERE, "..", "cli"))
from recording_server import RecordingServer, Reply  # noqa: E402
from wait_stub import Answer, Stub as WaitStub  # noqa: E402

TOKEN = "tok-hostile-5d1e9a"
URL_PASSWORD = "pw"  # short on purpose: masked because of where it stands, not because of its length
RUN_TIMEOUT = 60

# Each one, raw on a terminal or in a CI log, does harm: clears the screen,
# sets the window title, rewrites the line, starts a forged log line or a CI
# runner command, an 8-bit CSI, and a bidi override that reorders the line.
MINIMAL_TEST = {"divisionId": 1, "monitor": {"id": 18, "name": "Chrome"}, "productId": 2,
                "startTime": "2025-01-01T00:00:00Z", "status": {"id": 0, "name": "Active"},
                "testType": {"id": 25, "name": "Playwright"}}
HOSTILE = "A\x1b[2J\x1b]0;title\x07B\rC\n::error::forged\n2026-01-01T00:00:00Z [ERR] fake\u009b31m\u202eZ"
RAW_MARKS = ["\x1b", "\r", "\x07", "\u009b", "\u202e"]
LOG_SHOWN = "A\\x1b[2J\\x1b]0;title\\x07B\\rC\\n::error::forged\\n2026-01-01T00:00:00Z [ERR] fake\\u009b31m\\u202eZ"
TABLE_SHOWN = "A\\x1b[2J\\x1b]0;title\\x07B\\rC\n\\x3a:error::forged\n2026-01-01T00:00:00Z [ERR] fake\\u009b31m\u202eZ"


def env_for(url, token=TOKEN, extra=None):
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LANG": "C.UTF-8", "MARROWLAKE_API_URL": url,
           "NO_PROXY": "127.0.0.1,localhost"}
    if token is not None:
        env["MARROWLAKE_API_TOKEN"] = token
    env.update(extra or {})
    return env


class Checks:
    def __init__(self, cli, workdir):
        self.cli, self.workdir = cli, workdir
        self.passed = self.failed = 0

    def run(self, args, env):
        env = dict(env, HOME=self.workdir)
        try:
            return subprocess.run([self.cli, *args], capture_output=True, env=env, cwd=self.workdir,
                                  timeout=RUN_TIMEOUT)
        except subprocess.TimeoutExpired:
            return subprocess.CompletedProcess(args, None, b"", b"hang")

    def expect(self, ok, label, proc=None):
        if ok:
            self.passed += 1
            return
        self.failed += 1
        print("FAIL %s" % label)
        if proc is not None:
            print("  exit %r\n  stdout: %r\n  stderr: %r" % (proc.returncode, proc.stdout[-800:], proc.stderr[-2000:]))


def text(data):
    return data.decode("utf-8", errors="replace")


def log_is_safe(checks, label, proc):
    """Standard error: no raw control, C1 or bidi character, no line a CI runner reads as a command,
    no log line that the program did not write."""
    # Line ends of a wire dump (-vv) are the dump's own; any other carriage return is not.
    err = text(proc.stderr).replace("\r\n", "\n")
    for mark in RAW_MARKS:
        checks.expect(mark not in err, "%s: no raw %r on standard error" % (label, mark), proc)
    lines = err.split("\n")
    checks.expect(not any(line.startswith("::") for line in lines), label + ": no line starts with ::", proc)
    checks.expect(not any(line.startswith("2026-01-01T00:00:00Z") for line in lines),
                  label + ": no forged log line", proc)


# ---------------------------------------------------------------- secrets


def answer(status=200, body=None, **kw):
    return Reply(status, json.dumps(body if body is not None else {"completed": True, "data": {"id": 7}}).encode(),
                 **kw)


def check_env_queries_see_no_token(checks):
    server = RecordingServer(lambda request, _: answer())
    config = os.path.join(checks.workdir, "token.yaml")
    with open(config, "w") as f:
        f.write("api-token: %s\n" % TOKEN)
    url = server.url + "/api"
    # A field that does not start with "." gets one, so the queries start with ".|".
    cases = [
        ("variable, $ENV as JSON", ["--output-format", "JSON", "--output-fields", ".|$ENV"], env_for(url)),
        ("variable, env as Table", ["--output-fields", ".|env"], env_for(url)),
        ("variable, the token's own name", ["--output-fields", ".|$ENV.MARROWLAKE_API_TOKEN,.|env.HOME"],
         env_for(url)),
        ("option", ["--api-token", TOKEN, "--output-fields", ".|$ENV"], env_for(url, token=None)),
        ("configuration file", ["--config-file", config, "--output-fields", ".|env"], env_for(url, token=None)),
    ]
    for label, extra, env in cases:
        server.requests.clear()
        proc = checks.run(["test", "get", "--test-ids", "1", *extra], env)
        checks.expect(proc.returncode == 0, "token from %s: succeeds" % label, proc)
        checks.expect(checks.workdir in text(proc.stdout), "token from %s: the environment is printed" % label, proc)
        checks.expect(TOKEN not in text(proc.stdout + proc.stderr), "token from %s: not printed" % label, proc)
        sent = [r.headers.get("Authorization") for r in server.requests]
        checks.expect(sent == ["Bearer " + TOKEN], "token from %s: still sent (%r)" % (label, sent))
    server.close()


def check_url_password_masked(checks):
    closed = "http://user:%s@127.0.0.1:1/api" % URL_PASSWORD
    for verbosity in ([], ["-v"], ["-vv"], ["-vvv"]):
        proc = checks.run([*verbosity, "test", "get", "--test-ids", "1"], env_for(closed))
        label = "URL password, connection refused %s" % (verbosity or "-v0")
        err = text(proc.stderr)
        checks.expect(proc.returncode == 1, label + ": fails", proc)
        checks.expect(":%s@" % URL_PASSWORD not in err, label + ": password masked", proc)
        checks.expect("user:[SECRET]@127.0.0.1:1" in err, label + ": the URL is still shown", proc)
    server = RecordingServer(lambda request, _: answer())
    url = server.url.replace("://", "://user:%s@" % URL_PASSWORD) + "/api"
    proc = checks.run(["-vvv", "test", "get", "--test-ids", "1", "--output-fields", ".|$ENV"], env_for(url))
    checks.expect(proc.returncode == 0, "URL password, -vvv exchange: succeeds", proc)
    checks.expect(":%s@" % URL_PASSWORD not in text(proc.stdout + proc.stderr),
                  "URL password, -vvv exchange: not in dumps, trace lines or the environment", proc)
    checks.expect(len(server.requests) == 1, "URL password, -vvv exchange: the request went out")
    server.close()


def check_echoed_token_masked(checks):
    echo = {"completed": False, "errors": [{"message": "bad token %s for this division" % TOKEN}]}
    server = RecordingServer(lambda request, _: answer(401, echo))
    url = server.url + "/api"
    for verbosity in ([], ["-v"], ["-vv"], ["-vvv"]):
        proc = checks.run([*verbosity, "test", "get", "--test-ids", "1"], env_for(url))
        label = "echoed token %s" % (verbosity or "-v0")
        err = text(proc.stderr)
        checks.expect(proc.returncode == 1, label + ": fails", proc)
        checks.expect(TOKEN not in err, label + ": token masked", proc)
        checks.expect("API Error: bad token [SECRET] for this division" in err, label + ": message kept", proc)
    # A token of one character masks nothing: it would blot out that letter everywhere.
    proc = checks.run(["test", "get", "--test-ids", "1"], env_for(url, token="e"))
    checks.expect("Sending get test request for 1\n" in text(proc.stderr), "one-letter token: lines intact", proc)
    server.close()


# ---------------------------------------------------------------- service texts


def check_service_texts_are_data(checks):
    test = dict(MINIMAL_TEST, id=1, name=HOSTILE)
    cases = [
        ("API error message", answer(400, {"completed": False, "errors": [{"message": HOSTILE}]}), ["-v"], 1),
        ("500 body at -vv", answer(500, {"completed": False, "errors": [{"message": HOSTILE}]}), ["-vv"], 1),
        ("status text", Reply(404, b"{}", headers=[]), [], 1),
        ("header and non-JSON body at -vv",
         Reply(502, HOSTILE.encode(), content_type="text/plain", headers=[("X-Note", "a\x1b[2Jb\x07")]),
         ["-vv"], 1),
        ("answer at -vvv", answer(200, {"completed": True, "data": {"tests": [test]}}), ["-vvv"], 0),
    ]
    for label, reply, verbosity, status in cases:
        def respond(request, exchange, reply=reply, label=label):
            if label == "status text":
                exchange.send_response(404, "Not\x1b[2J Found\x07\x9b")
                exchange.send_header("Content-Length", "2")
                exchange.end_headers()
                exchange.wfile.write(b"{}")
                return None
            return reply
        server = RecordingServer(respond)
        proc = checks.run([*verbosity, "test", "get", "--test-ids", "1"], env_for(server.url + "/api"))
        checks.expect(proc.returncode == status, "%s: status %d" % (label, status), proc)
        log_is_safe(checks, label, proc)
        server.close()
    server = RecordingServer(lambda request, _: answer(400, {"completed": False, "errors": [{"message": HOSTILE}]}))
    proc = checks.run(["test", "get", "--test-ids", "1"], env_for(server.url + "/api"))
    checks.expect("Error: API Error: %s\n" % LOG_SHOWN in text(proc.stderr), "API error: shown escaped", proc)
    server.close()


def check_table_output(checks):
    body = {"completed": True, "data": {"tests": [dict(MINIMAL_TEST, id=1, name=HOSTILE)]}}
    server = RecordingServer(lambda request, _: answer(200, body))
    url = server.url + "/api"
    proc = checks.run(["test", "get", "--test-ids", "1", "--output-fields", "data.tests[0].name"], env_for(url))
    checks.expect(text(proc.stdout) == TABLE_SHOWN + "\n", "Table: controls escaped but line feed and tab, and no line starts a CI command", proc)
    proc = checks.run(["test", "get", "--test-ids", "1", "--output-format", "JSON", "--output-fields",
                       "data.tests[0].name"],
                      env_for(url))
    checks.expect(json.loads(text(proc.stdout)) == HOSTILE, "JSON: the text exactly", proc)
    server.close()


def check_wait_lines_and_summary(checks):
    def responder(request, earlier):
        if request.method == "POST":
            return Answer(200, {"completed": True, "data": {
                "id": 42, "instantTestNodes": [{"id": 101, "name": HOSTILE, "instantTestStatus": "Queued"}]}})
        return Answer(200, {"completed": True, "data": {
            "instantTestStatus": "Failed", "instantTestRecord": {"id": 7001, "errorMessage": HOSTILE}}})
    stub = WaitStub(responder)
    summary = os.path.join(checks.workdir, "summary.md")
    open(summary, "w").close()
    env = env_for("", extra=stub.env())
    env["GITHUB_STEP_SUMMARY"] = summary
    proc = checks.run(["test", "run", "--test-id", "5", "--node-ids", "101", "--wait", "--poll-interval", "10ms"],
                      env)
    stub.close()
    checks.expect(proc.returncode == 1, "wait with hostile node: status 1", proc)
    log_is_safe(checks, "wait lines", proc)
    checks.expect(re.search(r"^Node 101 \(%s\): failed after [^\n]*: %s$" % (re.escape(LOG_SHOWN), re.escape(LOG_SHOWN)),
                            text(proc.stderr), re.M) is not None, "wait lines: node shown escaped", proc)
    with open(summary, encoding="utf-8") as f:
        markdown = f.read()
    for mark in RAW_MARKS:
        checks.expect(mark not in markdown, "step summary: no raw %r" % mark)
    checks.expect(not any(line.startswith("::") or line.startswith("2026") for line in markdown.split("\n")),
                  "step summary: a node is one table row")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    opts = parser.parse_args()
    with tempfile.TemporaryDirectory() as workdir:
        checks = Checks(os.path.abspath(opts.cli), workdir)
        check_env_queries_see_no_token(checks)
        check_url_password_masked(checks)
        check_echoed_token_masked(checks)
        check_service_texts_are_data(checks)
        check_table_output(checks)
        check_wait_lines_and_summary(checks)
    print("%d passed, %d failed" % (checks.passed, checks.failed))
    return 1 if checks.failed else 0


if __name__ == "__main__":
    sys.exit(main())
