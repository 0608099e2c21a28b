#!/usr/bin/env python3
"""Black-box tests of `test run --wait` and `test get-results --wait`.

Runs the real binary against loopback stubs of the service (tests/cli/wait_stub.py)
that answer each node's result requests from a script, and checks the exit
status, the printed summary, the log lines, the JUnit report, the step summary,
and what the stub saw: the exact requests, their timing and their connections.

    python3 tests/cli/test_wait.py --cli build/marrowlake-cli [-k TEXT]
"""
import argparse
import json
import os
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from wait_stub import Answer, Stub  # noqa: E402

TOKEN = "wait-test-token"
RUN_ID = 42
NODES = [(101, "New York"), (102, "Chicago")]
FAST = ["--poll-interval", "10ms"]
JSON_OUT = ["--output-format", "JSON"]
RUN = ["test", "run", "--test-id", "5", "--node-ids", "101,102"]


def run_answer(nodes=NODES, listed=True):
    data = {"id": RUN_ID}
    if listed:
        data["instantTestNodes"] = [{"id": i, "name": n, "instantTestStatus": "Queued"} for i, n in nodes]
    return Answer(200, {"completed": True, "data": data})


def queued(**kw):
    return Answer(200, {"completed": True, "data": {"instantTestStatus": "Queued"}}, **kw)


def done(error="", status="Completed", **kw):
    return Answer(200, {"completed": True, "data": {"instantTestStatus": status,
                                                    "instantTestRecord": {"id": 7001, "errorMessage": error}}}, **kw)


def scripted(per_node, run=None):
    """per_node: {node: [Answer, ...]}, the last one repeating; nodes not named pass at once."""
    run = run or run_answer()

    def responder(request, earlier):
        if request.method == "POST":
            return run
        node = request.node()
        seen = sum(1 for e in earlier if e.method == "GET" and e.node() == node)
        script = per_node.get(node, [done()])
        return script[min(seen, len(script) - 1)]
    return responder


class Result:
    def __init__(self, proc, out, err, stub, folder):
        self.exit, self.out, self.err, self.stub, self.folder = proc.returncode, out, err, stub, folder

    def json(self):
        return json.loads(self.out)

    def polls(self, node=None):
        return [r for r in self.stub.requests if r.method == "GET" and (node is None or r.node() == node)]


def invoke(cli, args, responder, h2=False, env=None, interrupt_after=None, timeout=30, stop=signal.SIGINT,
           folder=None):
    """interrupt_after: send `stop` once the stub has seen that many result requests. folder: the working folder,
    made and removed by the caller."""
    stub = Stub(responder, h2=h2)
    folder = folder or tempfile.mkdtemp(prefix="ml-wait-")
    try:
        full_env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": folder, "LANG": "C.UTF-8",
                    "MARROWLAKE_API_TOKEN": TOKEN}
        full_env.update(stub.env())
        full_env.update(env or {})
        args = [a.replace("{dir}", folder) for a in args]
        proc = subprocess.Popen([cli] + args, env=full_env, cwd=folder, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE)
        if interrupt_after is not None:
            deadline = time.monotonic() + timeout
            while len([r for r in stub.requests if r.method == "GET"]) < interrupt_after:
                if time.monotonic() > deadline or proc.poll() is not None:
                    break
                time.sleep(0.01)
            proc.send_signal(stop)
        out, err = proc.communicate(timeout=timeout)
        return Result(proc, out.decode(), err.decode(), stub, folder)
    finally:
        stub.close()


_startup = {}


def startup(cli):
    """How long the program takes to start and end at all (much longer in a sanitizer build), measured once:
    the bounds on how long a wait took are on top of it."""
    if cli not in _startup:
        begin = time.monotonic()
        subprocess.run([cli, "--version"], capture_output=True)
        _startup[cli] = time.monotonic() - begin
    return _startup[cli]


def summary_is(result, wait_result, nodes):
    problems = []
    try:
        out = result.json()
    except ValueError:
        return ["stdout is not JSON: %r" % result.out[:300]]
    if out.get("instantTestId") != RUN_ID:
        problems.append("instantTestId %r" % out.get("instantTestId"))
    if out.get("result") != wait_result:
        problems.append("result %r, expected %r" % (out.get("result"), wait_result))
    got = [(n.get("id"), n.get("result")) for n in out.get("nodes", [])]
    if got != nodes:
        problems.append("nodes %r, expected %r" % (got, nodes))
    return problems


def no_escapes(result):
    return ["escape sequence on standard error: %r" % result.err[:300]] if "\x1b" in result.err else []


def has(text, *parts):
    return ["%r not in:\n%s" % (p, text) for p in parts if p not in text]


def lacks(text, *parts):
    return ["%r in:\n%s" % (p, text) for p in parts if p in text]


def junit(path):
    root = ET.parse(path).getroot()
    suites = [root] if root.tag == "testsuite" else root.findall("testsuite")
    assert len(suites) == 1, "%d test suites" % len(suites)
    return suites[0]


# ---------------------------------------------------------------- cases


def case_all_pass(cli):
    r = invoke(cli, RUN + ["--wait"] + FAST + JSON_OUT, scripted({101: [queued(), queued(), done()]}))
    problems = summary_is(r, "passed", [(101, "passed"), (102, "passed")]) + no_escapes(r)
    if r.exit != 0:
        problems.append("exit %d" % r.exit)
    # The same request as test get-results: the node, no step, the token.
    for poll in r.polls():
        if poll.path != "/api/v4/instanttests/%d" % RUN_ID or set(poll.query) != {"nodeId"}:
            problems.append("poll %s" % poll.target)
        if poll.headers.get("authorization") != "Bearer " + TOKEN:
            problems.append("poll without the token")
    if len(r.polls(101)) != 3 or len(r.polls(102)) != 1:
        problems.append("polls: 101 %d times, 102 %d times" % (len(r.polls(101)), len(r.polls(102))))
    problems += has(r.err, "Instant test started with Instant Test ID: 42\n", "Node 101 (New York): passed after ",
                    "Node 102 (Chicago): passed after ", "Instant test 42 passed: 2 passed, 0 failed, 0 pending after ",
                    "Task Successful, returning command output...")
    out = r.json()
    first = out["nodes"][0]
    if first.get("instantTestStatus") != "Completed" or first.get("errorMessage") != "" or \
            first.get("results", {}).get("instantTestRecord", {}).get("id") != 7001 or first.get("name") != "New York":
        problems.append("node entry %r" % first)
    return problems


def case_one_fails(cli):
    r = invoke(cli, RUN + ["--wait"] + FAST + JSON_OUT,
               scripted({102: [queued(), done(error="Connection timed out", status="Failed")]}))
    problems = summary_is(r, "failed", [(101, "passed"), (102, "failed")]) + no_escapes(r)
    if r.exit != 1:
        problems.append("exit %d" % r.exit)
    problems += has(r.err, "Node 102 (Chicago): failed after ", "s: Connection timed out\n",
                    "Error: instant test 42 failed on 1 of 2 nodes\n")
    problems += lacks(r.err, "Task Successful")
    if r.json()["nodes"][1]["errorMessage"] != "Connection timed out":
        problems.append("errorMessage of node 102 not in the output")
    return problems


def case_fail_fast(cli):
    r = invoke(cli, RUN + ["--wait", "--fail-fast"] + FAST + JSON_OUT,
               scripted({101: [done(error="Certificate expired")], 102: [queued()]}))
    problems = summary_is(r, "failed", [(101, "failed"), (102, "pending")])
    if r.exit != 1:
        problems.append("exit %d" % r.exit)
    # Both were asked in the first round; nothing after the failure came.
    if len(r.polls(101)) != 1 or len(r.polls(102)) != 1:
        problems.append("polls after the failure: %d, %d" % (len(r.polls(101)), len(r.polls(102))))
    return problems


def case_timeout(cli):
    start = time.monotonic()
    r = invoke(cli, RUN + ["--wait", "--wait-timeout", "400ms", "--poll-interval", "20ms"] + JSON_OUT,
               scripted({101: [queued()]}))
    took = time.monotonic() - start
    problems = summary_is(r, "timedOut", [(101, "pending"), (102, "passed")])
    if r.exit != 3:
        problems.append("exit %d" % r.exit)
    if took > 4 + startup(cli):
        problems.append("took %.1fs for a 400ms timeout" % took)
    problems += has(r.err, "Error: timed out after 400ms waiting for instant test 42: 1 of 2 nodes still pending")
    return problems


def case_timeout_honoured_by_slow_answers(cli):
    # Every answer takes 3 s: the 500ms limit must cut the request, not wait for it.
    start = time.monotonic()
    r = invoke(cli, RUN + ["--wait", "--wait-timeout", "500ms"] + FAST + JSON_OUT,
               scripted({101: [queued(delay=3)], 102: [queued(delay=3)]}))
    took = time.monotonic() - start
    problems = summary_is(r, "timedOut", [(101, "pending"), (102, "pending")])
    if r.exit != 3:
        problems.append("exit %d" % r.exit)
    if took > 2 + startup(cli):  # the answers would take 3 s
        problems.append("took %.1fs for a 500ms timeout" % took)
    return problems


def case_transient_503_and_429(cli):
    busy = Answer(503, {"completed": False, "errors": [{"message": "try later"}]})
    limited = Answer(429, None, headers={"Retry-After": "1"})
    r = invoke(cli, RUN + ["--wait"] + FAST + JSON_OUT, scripted({101: [busy, done()], 102: [limited, done()]}))
    problems = summary_is(r, "passed", [(101, "passed"), (102, "passed")]) + no_escapes(r)
    if r.exit != 0:
        problems.append("exit %d" % r.exit)
    problems += has(r.err, "Warning: Could not get the result of Node 101 (New York), asking again in ",
                    ": 503 Service Unavailable\n", ": 429 Too Many Requests (Retry-After: 1)\n")
    problems += lacks(r.err, "API Error")
    polls = r.polls(102)
    if len(polls) != 2 or polls[1].started - polls[0].started < 0.95:
        problems.append("Retry-After: 1 not honoured: %r" % [round(p.started - polls[0].started, 3) for p in polls])
    return problems


def case_retry_after_date_past_deadline(cli):
    # A Retry-After date beyond the timeout: no second request, the wait times out on time.
    later = time.strftime("%a, %d %b %Y %H:%M:%S GMT", time.gmtime(time.time() + 3600))
    r = invoke(cli, RUN + ["--wait", "--wait-timeout", "600ms"] + FAST + JSON_OUT,
               scripted({102: [Answer(503, None, headers={"Retry-After": later}), done()]}))
    problems = summary_is(r, "timedOut", [(101, "passed"), (102, "pending")])
    if r.exit != 3 or len(r.polls(102)) != 1:
        problems.append("exit %d, %d polls of 102" % (r.exit, len(r.polls(102))))
    problems += has(r.err, "and the wait ends before it can be asked again: 503 Service Unavailable (Retry-After: ")
    return problems


def case_401_ends_the_wait(cli):
    refused = Answer(401, {"completed": False, "errors": [{"message": "token expired"}]})
    r = invoke(cli, RUN + ["--wait", "--junit", "{dir}/report.xml"] + FAST,
               scripted({101: [queued(), refused], 102: [queued()]}))
    problems = []
    if r.exit != 1 or r.out:
        problems.append("exit %d, stdout %r" % (r.exit, r.out[:200]))
    problems += has(r.err, "Error: API Error: token expired\n", "Error: 401 Unauthorized\n")
    # No round after the refusal.
    if len(r.polls(102)) != 2:
        problems.append("node 102 polled %d times" % len(r.polls(102)))
    try:
        suite = junit(os.path.join(r.folder, "report.xml"))
        if (suite.get("tests"), suite.get("errors"), suite.get("skipped")) != ("2", "2", "0"):
            problems.append("JUnit counts %r" % suite.attrib)
        for case in suite.findall("testcase"):
            error = case.find("error")
            if error is None or error.get("type") != "error" or "401 Unauthorized" not in error.get("message", ""):
                problems.append("node without a result: %r" % ET.tostring(case)[:300])
    except Exception as e:  # noqa: BLE001
        problems.append("JUnit report: %s" % e)
    return problems


def case_junit_report(cli):
    hostile = "Bad <tag> & \"quote\" \x01\x1b end"
    r = invoke(cli, RUN + ["--wait", "--wait-timeout", "2s", "--junit", "{dir}/out/report.xml"] + FAST,
               scripted({101: [done()], 102: [done(error=hostile)]}, run=run_answer(NODES + [(103, "Paris")])),
               env={"GITHUB_STEP_SUMMARY": "/dev/null"})
    problems = []
    if r.exit != 2:  # the folder does not exist: refused before anything is sent
        problems.append("missing folder: exit %d" % r.exit)
    if r.stub.requests:
        problems.append("missing folder: %d requests sent" % len(r.stub.requests))

    folder = tempfile.mkdtemp(prefix="ml-wait-junit-")
    summary = os.path.join(folder, "summary.md")
    with open(summary, "w") as f:
        f.write("earlier step\n")
    try:
        r = invoke(cli, RUN + ["--wait", "--wait-timeout", "1s", "--junit", folder + "/report.xml"] + FAST,
                   scripted({101: [done()], 102: [done(error=hostile)], 103: [queued()]},
                            run=run_answer(NODES + [(103, "Paris")])),
                   env={"GITHUB_STEP_SUMMARY": summary})
        if r.exit != 1:
            problems.append("exit %d" % r.exit)
        suite = junit(os.path.join(folder, "report.xml"))
        if (suite.get("tests"), suite.get("failures"), suite.get("errors"), suite.get("skipped")) != ("3", "1", "1", "0"):
            problems.append("suite counts %r" % suite.attrib)
        # Named after the test, so CI history follows it; the run is a property.
        if float(suite.get("time")) <= 0 or suite.get("name") != "Scheduled test 5":
            problems.append("suite %r" % suite.attrib)
        properties = {p.get("name"): p.get("value") for p in suite.iter("property")}
        if properties.get("instantTestId") != "42" or properties.get("testId") != "5" or \
                "startedAt" not in properties or "finishedAt" not in properties:
            problems.append("properties %r" % properties)
        cases = suite.findall("testcase")
        names = [c.get("name") for c in cases]
        if names != ["New York (node 101)", "Chicago (node 102)", "Paris (node 103)"]:
            problems.append("test case names %r" % names)
        if any(c.get("classname") != "Scheduled test 5" for c in cases):
            problems.append("class names %r" % [c.get("classname") for c in cases])
        # Each timed from the start of the wait to its own result.
        if not float(cases[0].get("time")) < float(cases[2].get("time")):
            problems.append("times %r" % [c.get("time") for c in cases])
        failure = cases[1].find("failure")
        expected = "Bad <tag> & \"quote\" \ufffd\ufffd end"
        if failure is None or failure.get("message") != expected or failure.text != expected or \
                failure.get("type") != "errorMessage":
            problems.append("failure %r" % (failure.attrib if failure is not None else None))
        timeout = cases[2].find("error")
        if cases[0].find("failure") is not None or timeout is None or timeout.get("type") != "timeout" or \
                "timed out after 1s" not in timeout.get("message", ""):
            problems.append("passed or pending case marked wrongly")
        leftovers = [n for n in os.listdir(folder) if n not in ("report.xml", "summary.md")]
        if leftovers:
            problems.append("temporary files left: %r" % leftovers)
        with open(summary) as f:
            text = f.read()
        problems += has(text, "earlier step\n", "| Node | Result | Time | Error |",
                        "| Node 102 (Chicago) | failed |", "Bad &lt;tag&gt; &amp; \"quote\"",
                        "| Node 103 (Paris) | pending |  | the wait timed out after 1s |")
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    return problems


def case_interrupted(cli):
    problems = []
    # As a shell reports a process the signal ended: 128 + its number.
    for stop, status in [(signal.SIGINT, 130), (signal.SIGTERM, 143)]:
        r = invoke(cli, RUN + ["--wait", "--junit", "{dir}/report.xml"] + FAST + JSON_OUT,
                   scripted({101: [queued()], 102: [queued()]}), interrupt_after=4, stop=stop)
        problems += summary_is(r, "interrupted", [(101, "pending"), (102, "pending")])
        if r.exit != status:
            problems.append("%s: exit %d" % (stop.name, r.exit))
        problems += has(r.err, "Error: interrupted while waiting for instant test 42")
        try:
            suite = junit(os.path.join(r.folder, "report.xml"))
            skipped = [c.find("skipped") for c in suite.findall("testcase")]
            if suite.get("skipped") != "2" or suite.get("errors") != "0" or \
                    any(s is None or "interrupted" not in (s.text or "") for s in skipped):
                problems.append("JUnit %r" % suite.attrib)
        except Exception as e:  # noqa: BLE001
            problems.append("JUnit report: %s" % e)
    return problems


def case_interrupted_mid_request(cli):
    # The signal comes while the answers are still on their way: no waiting them out.
    start = time.monotonic()
    r = invoke(cli, RUN + ["--wait"] + FAST + JSON_OUT, scripted({101: [queued(delay=5)], 102: [queued(delay=5)]}),
               interrupt_after=2)
    took = time.monotonic() - start
    problems = summary_is(r, "interrupted", [(101, "pending"), (102, "pending")])
    if r.exit != 130 or took > 3 + startup(cli):  # the answers would take 5 s
        problems.append("exit %d after %.1fs" % (r.exit, took))
    problems += lacks(r.err, "Warning:")
    return problems


def case_a_stalled_request_holds_back_no_other(cli):
    # Node 101's first answer stalls; 102 is ready after one more poll. Both waits end long before the stall would.
    problems = []
    for extra, script_102, wait_result, status in [
            ([], [queued(), done()], "timedOut", 3),
            (["--fail-fast"], [queued(), done(error="boom")], "failed", 1)]:
        start = time.monotonic()
        r = invoke(cli, RUN + ["--wait", "--wait-timeout", "2s"] + extra + FAST + JSON_OUT,
                   scripted({101: [queued(delay=8)], 102: script_102}))
        took = time.monotonic() - start
        problems += summary_is(r, wait_result, [(101, "pending"), (102, wait_result if status == 1 else "passed")])
        if r.exit != status:
            problems.append("%s: exit %d" % (extra, r.exit))
        limit = (1 if status == 1 else 4) + startup(cli)
        if took > limit:
            problems.append("%s: took %.1fs" % (extra, took))
        if len(r.polls(101)) != 1:
            problems.append("%s: node 101 asked %d times while its answer stalled" % (extra, len(r.polls(101))))
    return problems


def case_timeout_shorter_than_the_interval(cli):
    # 2s against the default 5s interval: every node is asked once all the same, near the end.
    problems = []
    for script, status in [([done()], 0), ([queued()], 3)]:
        start = time.monotonic()
        r = invoke(cli, RUN + ["--wait", "--wait-timeout", "2s"] + JSON_OUT, scripted({101: script}))
        took = time.monotonic() - start
        if r.exit != status or len(r.polls(101)) != 1 or len(r.polls(102)) != 1:
            problems.append("exit %d, polls %d, %d" % (r.exit, len(r.polls(101)), len(r.polls(102))))
        if took > 3 + startup(cli):
            problems.append("took %.1fs" % took)
    return problems


def case_the_run_request_is_bounded_by_the_wait(cli):
    start = time.monotonic()
    r = invoke(cli, RUN + ["--wait", "--wait-timeout", "1s"] + FAST,
               scripted({}, run=Answer(200, {"completed": True, "data": {"id": RUN_ID}}, delay=8)))
    took = time.monotonic() - start
    problems = [] if r.exit == 1 and not r.out else ["exit %d, stdout %r" % (r.exit, r.out[:100])]
    problems += has(r.err, "failed to run instant test from scheduled: ")
    if took > 3 + startup(cli):
        problems.append("took %.1fs for a 1s wait" % took)
    return problems


def case_no_node_may_be_asked_before_the_deadline(cli):
    # A date past what the clock's nanoseconds reach (2262) must not wrap into "ask again now".
    far = Answer(503, None, headers={"Retry-After": "Fri, 31 Dec 9999 23:59:59 GMT"})
    start = time.monotonic()
    r = invoke(cli, RUN + ["--wait", "--wait-timeout", "30s"] + FAST + JSON_OUT, scripted({102: [far, done()]}))
    took = time.monotonic() - start
    problems = summary_is(r, "timedOut", [(101, "passed"), (102, "pending")])
    if r.exit != 3 or len(r.polls(102)) != 1:
        problems.append("exit %d, %d polls of 102" % (r.exit, len(r.polls(102))))
    if took > 3 + startup(cli):  # at once, not at the 30 s deadline
        problems.append("took %.1fs" % took)
    problems += has(r.err, "Error: stopped waiting for instant test 42 after ",
                    "the service asked not to be asked again before the 30s timeout is up")
    return problems


def case_a_node_listed_twice_is_waited_for_once(cli):
    r = invoke(cli, RUN + ["--wait"] + FAST + JSON_OUT,
               scripted({101: [queued(), done()]}, run=run_answer(NODES + [(101, "New York")])))
    problems = summary_is(r, "passed", [(101, "passed"), (102, "passed")])
    if len(r.polls(101)) != 2:
        problems.append("node 101 polled %d times" % len(r.polls(101)))
    return problems


def case_junit_path_kinds(cli):
    """A regular file is replaced, a link followed, a device written in place, anything else refused up front."""
    problems = []
    folder = tempfile.mkdtemp(prefix="ml-wait-kinds-")
    try:
        os.mkdir(os.path.join(folder, "real"))
        os.symlink("real/report.xml", os.path.join(folder, "link.xml"))
        os.mkfifo(os.path.join(folder, "pipe"))
        long_name = "r" * 246 + ".xml"  # 250 bytes: legal, and no room for a longer temporary name
        device = os.path.join(folder, "null")
        have_device = os.geteuid() == 0
        if have_device:  # a private copy of /dev/null: the system's own is never put at risk
            os.mknod(device, 0o666 | stat.S_IFCHR, os.makedev(1, 3))
        cases = [("link.xml", 0), (long_name, 0), ("pipe", 2), ("real", 2)] + ([("null", 0)] if have_device else [])
        for name, status in cases:
            r = invoke(cli, RUN + ["--wait", "--junit", os.path.join(folder, name)] + FAST, scripted({}))
            if r.exit != status:
                problems.append("%s: exit %d: %s" % (name[:20], r.exit, r.err[-300:]))
            if status == 2 and r.stub.requests:
                problems.append("%s: refused only after the run started" % name)
        if not os.path.islink(os.path.join(folder, "link.xml")) or \
                junit(os.path.join(folder, "real", "report.xml")).get("tests") != "2":
            problems.append("the link was not followed")
        if junit(os.path.join(folder, long_name)).get("tests") != "2":
            problems.append("the long name was not written")
        if not stat.S_ISFIFO(os.lstat(os.path.join(folder, "pipe")).st_mode):
            problems.append("the named pipe was replaced")
        if have_device and not stat.S_ISCHR(os.lstat(device).st_mode):
            problems.append("the device was replaced")
        leftovers = [n for n in os.listdir(folder) if n.startswith(".")]
        if leftovers:
            problems.append("temporary files left: %r" % leftovers)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    return problems


def case_junit_unwritable_after_a_passing_run(cli):
    # The report's folder goes away while the wait runs: the output is still printed, then the error, status 1.
    folder = tempfile.mkdtemp(prefix="ml-wait-gone-")
    reports = os.path.join(folder, "reports")
    os.mkdir(reports)

    def responder(request, earlier):
        if request.method == "GET":
            shutil.rmtree(reports, ignore_errors=True)
        return scripted({})(request, earlier)
    try:
        r = invoke(cli, RUN + ["--wait", "--junit", os.path.join(reports, "report.xml")] + FAST + JSON_OUT, responder)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    problems = summary_is(r, "passed", [(101, "passed"), (102, "passed")])
    if r.exit != 1:
        problems.append("exit %d" % r.exit)
    problems += has(r.err, "Error: failed to write the JUnit report: ")
    problems += lacks(r.err, "Task Successful")
    return problems


def case_step_summary_pipe_without_a_reader(cli):
    folder = tempfile.mkdtemp(prefix="ml-wait-fifo-")
    try:
        pipe = os.path.join(folder, "summary")
        os.mkfifo(pipe)
        r = invoke(cli, RUN + ["--wait"] + FAST + JSON_OUT, scripted({}), env={"GITHUB_STEP_SUMMARY": pipe},
                   timeout=15)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    problems = summary_is(r, "passed", [(101, "passed"), (102, "passed")])
    if r.exit != 0:
        problems.append("exit %d" % r.exit)
    problems += has(r.err, "Warning: Could not append to the step summary: ", "named pipe")
    return problems


def case_step_summary_after_an_error(cli):
    folder = tempfile.mkdtemp(prefix="ml-wait-summary-")
    summary = os.path.join(folder, "summary.md")
    with open(summary, "w") as f:
        f.write("an earlier step without a final line feed")
    refused = Answer(401, {"completed": False, "errors": [{"message": "token expired"}]})
    try:
        r = invoke(cli, RUN + ["--wait"] + FAST, scripted({101: [queued(), refused], 102: [queued()]}),
                   env={"GITHUB_STEP_SUMMARY": summary})
        with open(summary) as f:
            text = f.read()
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    problems = [] if r.exit == 1 else ["exit %d" % r.exit]
    problems += has(text, "an earlier step without a final line feed\n### ",
                    "| Node 102 (Chicago) | pending |  | the wait ended on an error: 401 Unauthorized |")
    return problems


def case_junit_valid_against_ci_schemas(cli):
    """Every ending's report against the schemas two CI servers read JUnit with."""
    # Third-party schemas, kept beside the project rather than in it.
    schemas = os.environ.get("ML_JUNIT_SCHEMAS") or os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "shared", "external", "junit")
    if not os.path.isdir(schemas):
        print("  (the CI servers' JUnit schemas are not at %s; set ML_JUNIT_SCHEMAS to check against them)" % schemas)
        return []
    if not shutil.which("xmllint"):
        return ["xmllint is missing (libxml2-utils, scripts/install-deps.sh)"]
    refused = Answer(401, {"completed": False, "errors": [{"message": "token expired"}]})
    endings = [
        ("passed and failed", ["--wait-timeout", "1s"], scripted({102: [done(error="bad <tag> & \x01")], 103: [queued()]},
                                                                run=run_answer(NODES + [(103, "Paris")])), None),
        ("error", [], scripted({101: [queued(), refused], 102: [queued()]}), None),
        ("interrupted", [], scripted({101: [queued()], 102: [queued()]}), 4),
    ]
    problems = []
    for name, extra, responder, interrupt in endings:
        r = invoke(cli, RUN + ["--wait", "--junit", "{dir}/report.xml"] + extra + FAST, responder,
                   interrupt_after=interrupt)
        report = os.path.join(r.folder, "report.xml")
        for schema in sorted(os.listdir(schemas)):
            if not schema.endswith(".xsd"):
                continue
            check = subprocess.run(["xmllint", "--noout", "--schema", os.path.join(schemas, schema), report],
                                   capture_output=True, text=True)
            if check.returncode != 0:
                problems.append("%s against %s: %s" % (name, schema, check.stderr[-400:]))
    return problems


def overlap(polls):
    """True when every request of the round started before any of them was answered."""
    return max(p.started for p in polls) < min(p.finished for p in polls)


def case_round_is_concurrent_http1(cli):
    nodes = [(100 + i, "Node %d" % i) for i in range(1, 5)]
    r = invoke(cli, ["test", "run", "--test-id", "5", "--node-ids", "101,102,103,104", "--wait"] + FAST + JSON_OUT,
               scripted({n: [done(delay=0.3)] for n, _ in nodes}, run=run_answer(nodes)))
    problems = [] if r.exit == 0 else ["exit %d" % r.exit]
    polls = r.polls()
    if len(polls) != 4 or not overlap(polls):
        problems.append("the round's requests did not overlap: %r" %
                        [(p.node(), round(p.started, 3), round(p.finished or 0, 3)) for p in polls])
    return problems


def case_round_is_multiplexed_http2(cli):
    nodes = [(100 + i, "Node %d" % i) for i in range(1, 9)]
    r = invoke(cli, ["test", "run", "--test-id", "5", "--node-ids", ",".join(str(n) for n, _ in nodes), "--wait",
                     "--poll-interval", "50ms"] + JSON_OUT,
               scripted({n: [queued(delay=0.2), done(delay=0.2)] for n, _ in nodes}, run=run_answer(nodes)), h2=True)
    problems = [] if r.exit == 0 else ["exit %d: %s" % (r.exit, r.err[-500:])]
    polls = r.polls()
    if len(polls) != 16:
        return problems + ["%d result requests" % len(polls)]
    rounds = [polls[:8], polls[8:]]
    for i, round_polls in enumerate(rounds):
        if not overlap(round_polls):
            problems.append("round %d did not overlap" % (i + 1))
    # Both rounds on one connection: multiplexed, and kept between rounds.
    connections = {p.connection for p in polls}
    if len(connections) != 1:
        problems.append("result requests came on %d connections" % len(connections))
    return problems


def case_get_results_wait(cli):
    args = ["test", "get-results", "--instant-test-id", str(RUN_ID), "--node-id", "101", "--step-id", "2", "--wait"]
    r = invoke(cli, args + FAST, scripted({101: [queued(), queued(), done()]}))
    problems = [] if r.exit == 0 else ["exit %d" % r.exit]
    problems += has(r.out, "instantTestStatus: Completed")
    polls = r.polls(101)
    if len(polls) != 3 or any(p.query != {"nodeId": "101", "stepId": "2"} for p in polls):
        problems.append("polls %r" % [p.target for p in polls])
    # A missing result is an error here, not a pending one.
    r = invoke(cli, args + FAST, scripted({101: [Answer(404, None)]}))
    if r.exit != 1 or r.out or "Error: 404 Not Found" not in r.err:
        problems.append("404: exit %d, stdout %r" % (r.exit, r.out[:100]))
    # Failed: the last answer is printed all the same.
    r = invoke(cli, args + FAST + JSON_OUT, scripted({101: [done(error="DNS failure")]}))
    if r.exit != 1 or json.loads(r.out or "null")["data"]["instantTestRecord"]["errorMessage"] != "DNS failure":
        problems.append("failed node: exit %d, stdout %r" % (r.exit, r.out[:200]))
    return problems


def case_not_found_is_pending_for_run(cli):
    r = invoke(cli, RUN + ["--wait"] + FAST + JSON_OUT, scripted({101: [Answer(404, None), done()]},
                                                                 run=run_answer(listed=False)))
    problems = summary_is(r, "passed", [(101, "passed"), (102, "passed")])
    if r.exit != 0:
        problems.append("exit %d" % r.exit)
    if r.json()["nodes"][0]["name"] is not None:
        problems.append("a node the answer did not list has a name")
    problems += lacks(r.err, "Warning:", "API Error")
    return problems


def case_output_fields_and_table(cli):
    r = invoke(cli, RUN + ["--wait", "--output-fields", "result"] + FAST, scripted({}))
    problems = [] if r.exit == 0 and r.out == "passed\n" else ["fields: exit %d, %r" % (r.exit, r.out)]
    r = invoke(cli, RUN + ["--wait"] + FAST, scripted({}))
    problems += has(r.out, "result: passed", "instantTestId: 42")
    return problems


def case_option_errors(cli):
    problems = []
    for args, text in [
        (RUN + ["--wait-timeout", "1m"], "'--wait-timeout' can only be used with '--wait'"),
        (RUN + ["--poll-interval", "1s", "--fail-fast", "--junit", "r.xml"],
         "'--poll-interval' can only be used with '--wait'\n    '--fail-fast' can only be used with '--wait'\n"
         "    '--junit' can only be used with '--wait'"),
        (RUN + ["--wait", "--poll-interval", "0s"], "'--poll-interval' must be a positive duration"),
        (RUN + ["--wait", "--wait-timeout", "-5m"], "'--wait-timeout' must be a positive duration"),
        (RUN + ["--wait", "--wait-timeout", "10"], "missing unit in duration \"10\""),
        (["test", "get-results", "--instant-test-id", "1", "--node-id", "2", "--poll-interval", "1s"],
         "'--poll-interval' can only be used with '--wait'"),
    ]:
        r = invoke(cli, args, scripted({}))
        if r.exit != 2 or r.stub.requests or text not in r.err or "Usage:" not in r.err:
            problems.append("%s: exit %d, %d requests, stderr %r" % (" ".join(args[5:]), r.exit, len(r.stub.requests),
                                                                      r.err[:300]))
    # From the environment like any option.
    r = invoke(cli, RUN + FAST, scripted({}), env={"MARROWLAKE_WAIT": "true", "MARROWLAKE_WAIT_TIMEOUT": "2s"})
    if r.exit != 0 or len(r.polls()) != 2:
        problems.append("MARROWLAKE_WAIT: exit %d, %d polls" % (r.exit, len(r.polls())))
    return problems


def case_help_tells_exit_statuses(cli):
    problems = []
    for command in (["test", "run"], ["test", "get-results"]):
        proc = subprocess.run([cli] + command + ["--help"], capture_output=True, text=True)
        problems += has(proc.stderr, "--wait ", "--wait-timeout duration", "--poll-interval duration",
                        "3 the timeout came", "130 interrupted")
    return problems


CASES = [(name[5:], fn) for name, fn in sorted(globals().items()) if name.startswith("case_")]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("-k", default="")
    args = parser.parse_args()
    cli = os.path.abspath(args.cli)
    failed = passed = 0
    for name, fn in CASES:
        if args.k not in name:
            continue
        try:
            problems = fn(cli)
        except Exception as e:  # noqa: BLE001
            problems = ["raised %r" % e]
        if problems:
            failed += 1
            print("FAIL %s\n  %s" % (name, "\n  ".join(problems)))
        else:
            passed += 1
            print("ok   %s" % name)
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
