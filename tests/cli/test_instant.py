#!/usr/bin/env python3
"""Black-box tests of `test run` and `test get-results`.

Runs the real binary against a loopback HTTP server that records every request
and answers from a queue, and checks the exact requests, the printed output,
the log lines and the exit status.

    python3 tests/cli/test_instant.py --cli build/marrowlake-cli [-k TEXT]
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from recording_server import RecordingServer, Reply  # noqa: E402

TOKEN = "instant-test-token"

TT_API = {"id": 9, "name": "API"}
TT_PW = {"id": 25, "name": "Playwright"}
MON_API = {"id": 25, "name": "API"}
MON_CHROME = {"id": 18, "name": "Chrome"}
SCRIPT_JS = {"id": 2, "name": "Javascript"}
SCRIPT_PW = {"id": 3, "name": "Playwright"}
STABLE = {"id": 1, "name": "Stable"}


class Answer:
    def __init__(self, status=200, body=None):
        self.status = status
        self.body = b"" if body is None else json.dumps(body).encode()


def run_ok(run_id):
    return Answer(200, {"completed": True, "data": {"id": run_id}})


class Expect:
    """One expected request; query is a dict of name -> value, body the parsed JSON (None: no body)."""

    def __init__(self, method, path, query=None, body=None):
        self.method, self.path, self.query, self.body = method, path, query or {}, body


def scheduled(test_id, body):
    return Expect("POST", "/api/v4/instanttests/%d" % test_id, {"onDemand": "true"}, body)


def definition(body):
    return Expect("POST", "/api/v4/instanttests", {"onDemand": "true"}, body)


def report(*issues):
    return "Error: input validation failed with errors:\n" + "".join("    %s\n" % i for i in issues)


class Case:
    def __init__(self, name, args, answers=(), expect=(), exit=0, files=None, env=None,
                 stdout_lines=None, stderr=None, stderr_has=(), stderr_lacks=(), usage=None):
        self.name, self.args, self.answers, self.expect = name, args, list(answers), list(expect)
        self.exit, self.files, self.env = exit, files or {}, env or {}
        self.stdout_lines, self.stderr = stdout_lines, stderr
        self.stderr_has, self.stderr_lacks, self.usage = list(stderr_has), list(stderr_lacks), usage


def answering_from(answers):
    """Answers each request with the next queued Answer; a call that only needs to succeed gets completed: true."""
    def respond(request, _):
        answer = answers.pop(0) if answers else Answer(200, {"completed": True})
        return Reply(answer.status, answer.body, "application/json; charset=utf-8")
    return respond


def compare_request(index, seen, want):
    method, raw_path, headers, body = seen
    path, _, query = raw_path.partition("?")
    problems = []
    if method != want.method or path != want.path:
        problems.append("request %d: %s %s, expected %s %s" % (index, method, path, want.method, want.path))
    got_query = {k: v[0] for k, v in urllib.parse.parse_qs(query, keep_blank_values=True).items()}
    if got_query != want.query:
        problems.append("request %d: query %r, expected %r" % (index, got_query, want.query))
    if headers.get("Authorization") != "Bearer " + TOKEN:
        problems.append("request %d: Authorization %r" % (index, headers.get("Authorization")))
    if want.body is None:
        if body:
            problems.append("request %d: unexpected body %r" % (index, body[:200]))
    else:
        try:
            got = json.loads(body)
        except ValueError:
            got = "<not JSON: %r>" % body[:200]
        if got != want.body:
            problems.append("request %d: body\n  got      %s\n  expected %s" % (
                index, json.dumps(got, sort_keys=True), json.dumps(want.body, sort_keys=True)))
    return problems


def run_case(cli, case):
    server = RecordingServer(answering_from(list(case.answers)))
    folder = tempfile.mkdtemp(prefix="ml-instant-")
    try:
        for name, text in case.files.items():
            with open(os.path.join(folder, name), "w") as f:
                f.write(text)
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": folder, "LANG": "C.UTF-8",
               "MARROWLAKE_API_URL": server.url + "/api",
               "MARROWLAKE_API_TOKEN": TOKEN}
        env.update(case.env)
        proc = subprocess.run([cli] + case.args, env=env, cwd=folder, capture_output=True, timeout=30)
        out, err = proc.stdout.decode(), proc.stderr.decode()
        problems = []
        if proc.returncode != case.exit:
            problems.append("exit %d, expected %d" % (proc.returncode, case.exit))
        seen = [(r.method, r.target, r.headers, r.body) for r in server.requests]
        if len(seen) != len(case.expect):
            problems.append("%d requests, expected %d: %r" % (len(seen), len(case.expect), [s[:2] for s in seen]))
        for i, (request, want) in enumerate(zip(seen, case.expect)):
            problems += compare_request(i, request, want)
        if case.stdout_lines is not None:
            got = sorted(out.rstrip("\n").split("\n")) if out else []
            if got != sorted(case.stdout_lines):
                problems.append("stdout lines %r, expected %r" % (got, sorted(case.stdout_lines)))
        elif case.exit != 0 and out:
            problems.append("stdout must be empty on failure: %r" % out)
        if case.stderr is not None and err != case.stderr:
            problems.append("stderr\n  got      %r\n  expected %r" % (err, case.stderr))
        for text in case.stderr_has:
            if text not in err:
                problems.append("stderr lacks %r: %r" % (text, err))
        for text in case.stderr_lacks:
            if text in err:
                problems.append("stderr must not contain %r: %r" % (text, err))
        if case.usage is not None:
            has_usage = "Usage:" in err or "Flags:" in err
            if has_usage != case.usage:
                problems.append("usage %s expected: %r" % ("is" if case.usage else "is not", err))
        return problems
    finally:
        server.close()
        shutil.rmtree(folder, ignore_errors=True)


ENUMERATIONS = {
    "completed": True,
    "data": {"sections": [
        {"section": "DisplayMonitorType", "enumeration": [{"id": 18, "name": "Chrome"}, {"id": 25, "name": "API"}]},
        {"section": "WebRequestHeaderType", "enumeration": [{"id": None, "name": "Custom"},
                                                             {"id": 11, "name": "Custom"}]},
    ]},
}

CASES = [
    # ---------------------------------------------------------------- test-ID flow
    Case("scheduled run with nodes, password and token IDs",
         ["test", "run", "--test-id", "77", "--node-ids", "3,1", "--password-ids", "8,9", "--token-ids", "4"],
         answers=[Answer(200, {"completed": True, "data": {"id": 500, "instantTestNodes": [{"id": 3}]}})],
         expect=[scheduled(77, {"nodesIds": [{"id": 3}, {"id": 1}], "authentication": {"passwordIds": [8, 9]},
                                "tokenIds": [4]})],
         stdout_lines=["completed: true", "data:", "  id: 500", "  instantTestNodes:", "    [0]:", "      id: 3"],
         stderr="Sending instant test request to API based on scheduled test ID: 77\n"
                "Instant test started with Instant Test ID: 500\n"
                "Task Successful, returning command output...\n"),
    Case("scheduled run: options replace the file's nodes and tokens, credentials kept",
         ["test", "run", "-i", "12", "-f", "body.json", "-n", "6", "-k", "2"],
         files={"body.json": json.dumps({"nodesIds": [{"id": 1}], "tokenIds": [9, 9],
                                         "authentication": {"userName": "svc", "password": "pw-in-file"}})},
         answers=[run_ok(1)],
         expect=[scheduled(12, {"nodesIds": [{"id": 6}], "tokenIds": [2],
                                "authentication": {"userName": "svc", "password": "pw-in-file"}})]),
    Case("scheduled run in JSON output, narrowed to the run ID",
         ["--output-format", "json", "--output-fields", "data.id", "test", "run", "--test-id", "5",
          "--node-ids", "1"],
         answers=[run_ok(4242)], expect=[scheduled(5, {"nodesIds": [{"id": 1}]})],
         stdout_lines=["4242"]),
    Case("scheduled run: the request log masks the file's password",
         ["-vv", "test", "run", "--test-id", "12", "--from-file", "body.json", "--password-ids", "3"],
         files={"body.json": json.dumps({"nodesIds": [{"id": 1}],
                                         "authentication": {"userName": "svc", "password": "pw-in-file"}})},
         answers=[run_ok(1)],
         expect=[scheduled(12, {"nodesIds": [{"id": 1}],
                                "authentication": {"userName": "svc", "password": "pw-in-file",
                                                   "passwordIds": [3]}})],
         stderr_has=["Instant Test Request:"], stderr_lacks=["pw-in-file"]),
    Case("scheduled run: a file that is not a request body",
         ["test", "run", "--test-id", "12", "--from-file", "body.json"],
         files={"body.json": "[1, 2"}, exit=2, usage=False,
         stderr_has=["Error: input validation failed with errors:\n    failed to parse test definition file: "]),
    Case("scheduled run: a missing file is not an input problem",
         ["test", "run", "--test-id", "12", "--from-file", "nope.json"], exit=1,
         stderr="Reading test definition from file: nope.json\n"
                "Error: specified file does not exist: nope.json\n"),
    Case("scheduled run: a directory is not a file",
         ["test", "run", "--test-id", "12", "--from-file", "."], exit=1,
         stderr_has=["Error: specified file does not exist: .\n"]),

    # ------------------------------------------------------------ definition flow
    Case("definition from options: settings, headers, auth type; Playwright defaults",
         ["test", "run", "--test-type", "playwright", "--node-ids", "4,5", "--test-script", '"go()"',
          "--custom-header", "X-Env = blue", "--token-ids", "7", "--certificate-ids", "8",
          "--password-ids", "9", "--authentication-type", "Basic"],
         answers=[run_ok(44)],
         expect=[definition({"instantTestType": TT_PW, "monitorType": MON_CHROME, "monitorVersionType": STABLE,
                             "nodesIds": [{"id": 4}, {"id": 5}], "requestPostData": "go()",
                             "transactionScriptTypeId": SCRIPT_PW,
                             "requestSettings": {
                                 "authentication": {"authenticationMethodType": {"id": 1, "name": "Basic"},
                                                    "passwordIds": [9]},
                                 "httpHeaderRequests": [{"headerName": "X-Env", "requestValue": "blue",
                                                         "requestHeaderType": {"id": 11}}],
                                 "libraryCertificateIds": [8], "tokenIds": [7]}})],
         stderr="Sending full instant test request to API\n"
                "Instant test started with Instant Test ID: 44\n"
                "Task Successful, returning command output...\n"),
    Case("definition file with names: one enumeration call, then the run",
         ["test", "run", "--from-file", "def.json"],
         files={"def.json": json.dumps({
             "instantTestType": {"name": "api"}, "monitorType": {"name": "API"}, "nodesIds": [{"id": 2}],
             "requestPostData": "pm.test()",
             "requestSettings": {"httpHeaderRequests": [{"headerName": "A", "requestValue": "b",
                                                         "requestHeaderType": {"name": "custom"}}]}})},
         answers=[Answer(200, ENUMERATIONS), run_ok(8)],
         expect=[Expect("GET", "/api/v4/tests/enumeration",
                        {"displayMonitorType": "true", "webRequestHeaderType": "true"}),
                 definition({"instantTestType": {"id": 9, "name": "api"}, "monitorType": {"id": 25, "name": "API"},
                             "monitorVersionType": STABLE, "nodesIds": [{"id": 2}], "requestPostData": "pm.test()",
                             "transactionScriptTypeId": SCRIPT_JS,
                             "requestSettings": {"httpHeaderRequests": [
                                 {"headerName": "A", "requestValue": "b",
                                  "requestHeaderType": {"id": 11, "name": "custom"}}]}})]),
    Case("definition file: a name the service does not know stops the run",
         ["test", "run", "--from-file", "def.json"],
         files={"def.json": json.dumps({"instantTestType": {"id": 9}, "monitorType": {"name": "Firefox"},
                                        "nodesIds": [{"id": 2}], "requestPostData": "x"})},
         answers=[Answer(200, ENUMERATIONS)],
         expect=[Expect("GET", "/api/v4/tests/enumeration", {"displayMonitorType": "true"})],
         exit=1, stderr_has=["value 'Firefox' not found in enumeration section 'DisplayMonitorType'"]),
    Case("definition file: options win over the file, file settings merged",
         ["test", "run", "-f", "def.json", "-t", "API", "-n", "3", "-s", "'x'", "-m", "API", "-k", "5"],
         files={"def.json": json.dumps({"instantTestType": TT_PW, "nodesIds": [{"id": 1}], "url": "https://e.x",
                                        "requestPostData": "old",
                                        "requestSettings": {"tokenIds": [1], "libraryCertificateIds": [2]}})},
         answers=[run_ok(3)],
         expect=[definition({"instantTestType": TT_API, "monitorType": MON_API, "monitorVersionType": STABLE,
                             "nodesIds": [{"id": 3}], "requestPostData": "x", "url": "https://e.x",
                             "transactionScriptTypeId": SCRIPT_JS,
                             "requestSettings": {"tokenIds": [5], "libraryCertificateIds": [2]}})]),
    Case("definition: a monitor version in the file is kept",
         ["test", "run", "--from-file", "def.json"],
         files={"def.json": json.dumps({"instantTestType": TT_API, "nodesIds": [{"id": 1}], "requestPostData": "x",
                                        "monitorVersionType": {"id": 2, "name": "Beta"}})},
         answers=[run_ok(3)],
         expect=[definition({"instantTestType": TT_API, "monitorType": MON_API,
                             "monitorVersionType": {"id": 2, "name": "Beta"}, "nodesIds": [{"id": 1}],
                             "requestPostData": "x", "transactionScriptTypeId": SCRIPT_JS})]),

    # ------------------------------------------------- checks that send nothing
    Case("validation: monitor does not fit the test type",
         ["test", "run", "--test-type", "API", "--monitor-type", "Chrome", "--node-ids", "1", "--test-script", "x"],
         exit=2, usage=False, stderr=report("monitor type Chrome is not compatible with test type API")),
    Case("validation: script type from the file does not fit",
         ["test", "run", "--from-file", "def.json"],
         files={"def.json": json.dumps({"instantTestType": TT_PW, "nodesIds": [{"id": 1}], "requestPostData": "x",
                                        "transactionScriptTypeId": {"id": 1}})},
         exit=2, usage=False,
         stderr="Reading test definition from file: def.json\n"
                "Successfully read test definition from file\n" +
                report("transaction script type 'Selenium' is not supported; please use 'Javascript' instead")),
    Case("validation: an unsupported test type from the environment",
         ["test", "run", "--node-ids", "1", "--test-script", "x"], env={"MARROWLAKE_TEST_TYPE": "Unknown"},
         exit=2, usage=False,
         stderr=report("test type is required: value for TestType is unknown, try [API, Playwright]",
                       "monitor type is required: value for MonitorType is unknown, try [Chrome, API]")),
    Case("build: definition without nodes or script",
         ["test", "run", "--test-type", "API", "--test-script", "''"],
         exit=2, usage=False,
         stderr=report("at least one node ID must be specified", "a test script must be specified")),
    Case("build: file without nodes in the test-ID flow",
         ["test", "run", "--test-id", "3", "--from-file", "body.json"], files={"body.json": "{}"},
         exit=2, usage=False,
         stderr="Reading test definition from file: body.json\n"
                "Successfully read test definition from file\n" + report("at least one node ID must be specified")),
    Case("options: conflict with the test-ID flow, no usage",
         ["test", "run", "--test-id", "3", "--node-ids", "1", "--monitor-type", "API", "--test-script", "x",
          "--certificate-ids", "4", "--authentication-type", "Basic"],
         exit=2, usage=False,
         stderr=report("--test-id cannot be used with test creation flags: "
                       "[--monitor-type --test-script --certificate-ids --authentication-type]")),
    Case("options: nothing to run",
         ["test", "run"], exit=2, usage=True,
         stderr_has=[report("--test-type is required when not using --from-file or --test-id")]),
    Case("options: test ID 0 with nodes",
         ["test", "run", "--test-id", "0", "--node-ids", "1"], exit=2, usage=False,
         stderr=report("invalid configuration, either specify an existing test-id or a full test definition "
                       "must be provided")),

    # ------------------------------------------------------------- run answers
    Case("answer without run ID",
         ["test", "run", "--test-id", "5", "--node-ids", "1"], answers=[Answer(200, {"completed": True})],
         expect=[scheduled(5, {"nodesIds": [{"id": 1}]})], exit=1,
         stderr_has=["Error: failed to format run response: no test run ID returned\n"]),
    Case("service refuses the run",
         ["test", "run", "--test-type", "API", "--node-ids", "1", "--test-script", "x"],
         answers=[Answer(400, {"completed": False, "errors": [{"message": "node 1 is offline"},
                                                             {"message": "try later"}]})],
         expect=[definition({"instantTestType": TT_API, "monitorType": MON_API, "monitorVersionType": STABLE,
                             "nodesIds": [{"id": 1}], "requestPostData": "x",
                             "transactionScriptTypeId": SCRIPT_JS})],
         exit=1,
         stderr="Sending full instant test request to API\n"
                "Error: API Error: node 1 is offline\n"
                "Error: API Error: try later\n"
                "Error: failed to run instant test from definition: 400 Bad Request\n"),

    # ----------------------------------------------------------------- results
    Case("results without step ID",
         ["test", "get-results", "--instant-test-id", "900", "--node-id", "12"],
         answers=[Answer(200, {"completed": True, "data": {"instantTestStatus": "Completed",
                                                           "instantTest": {"id": 900}}})],
         expect=[Expect("GET", "/api/v4/instanttests/900", {"nodeId": "12"})],
         stdout_lines=["completed: true", "data:", "  instantTest:", "    id: 900",
                       "  instantTestStatus: Completed"],
         stderr="Fetching instant test results for Test Run ID: 900, Node ID: 12, Step ID: 0\n"
                "Task Successful, returning command output...\n"),
    Case("results with step ID from the environment, debug line shows the setting",
         ["-vv", "test", "get-results", "-i", "900", "-n", "12"], env={"MARROWLAKE_STEP_ID": "3"},
         answers=[Answer(200, {"completed": True})],
         expect=[Expect("GET", "/api/v4/instanttests/900", {"nodeId": "12", "stepId": "3"})],
         stderr_has=["[int64]{value: 900, set: true}", "[int32]{value: 3, set: true}"]),
    Case("results: missing instant test ID",
         ["test", "get-results", "--node-id", "12"], exit=2, usage=True,
         stderr_has=[report("the '--instant-test-id' flag is required")]),
    Case("results: missing node ID",
         ["test", "get-results", "--instant-test-id", "4"], exit=2, usage=True,
         stderr_has=[report("the '--node-id' flag is required")]),
    Case("results: service error is passed on",
         ["test", "get-results", "--instant-test-id", "4", "--node-id", "1"],
         answers=[Answer(404, {"errors": [{"message": "no such run"}]})],
         expect=[Expect("GET", "/api/v4/instanttests/4", {"nodeId": "1"})], exit=1,
         stderr="Fetching instant test results for Test Run ID: 4, Node ID: 1, Step ID: 0\n"
                "Error: API Error: no such run\n"
                "Error: 404 Not Found\n"),
]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("-k", default="", help="run only cases whose name contains this")
    args = parser.parse_args()
    cli = os.path.abspath(args.cli)
    passed = failed = 0
    for case in CASES:
        if args.k not in case.name:
            continue
        problems = run_case(cli, case)
        if problems:
            failed += 1
            print("FAIL %s" % case.name)
            for p in problems:
                print("    " + p.replace("\n", "\n    "))
        else:
            passed += 1
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
