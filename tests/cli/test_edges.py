#!/usr/bin/env python3
"""Values at the edges of their types, through the real binary.

Every integer option is a 64-bit machine word and reaches the request (path,
query, body) and the log lines unchanged; a value bound for a 32-bit field of
the service that does not fit is refused before anything is sent; answers
with unusual numbers and texts print; a credential that would break an HTTP
header is refused before anything is sent. One table of cases, each checked
against the exact requests a loopback server recorded.

    python3 tests/cli/test_edges.py --cli build/marrowlake-cli [-k TEXT]
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from recording_server import RecordingServer, Reply  # noqa: E402

TOKEN = "edge-token"
TOKEN_REFUSED = ("Error: input validation failed with errors:\n    the API token holds a line break or another "
                 "control character")
I64_MAX, I64_MIN = 2**63 - 1, -2**63
I32_MAX, I32_MIN = 2**31 - 1, -2**31
NOW = re.compile(r"^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}Z$")
# Python reads the JSON number -0 as the integer 0; bodies are read so that it stays apart.
NEGATIVE_ZERO = "<-0>"

ACTIVE, INACTIVE = {"id": 0, "name": "Active"}, {"id": 1, "name": "Inactive"}


def i32_issue(option, value):
    return "the '%s' flag must be between %d and %d, got %d" % (option, I32_MIN, I32_MAX, value)


def report(*issues):
    return "Error: input validation failed with errors:\n" + "".join("    %s\n" % i for i in issues)


class Req:
    """An expected request. body None: none at all; a string value "<now>" in
    the body stands for a UTC time stamp of this run."""

    def __init__(self, method, path, query=None, body=None):
        self.method, self.path, self.query, self.body = method, path, query or {}, body


def status_patch(*items):
    return Req("PATCH", "/api/v4/tests/status", {}, [{"id": i, "status": s} for i, s in items])


def scheduled_run(test_id, nodes):
    return Req("POST", "/api/v4/instanttests/%d" % test_id, {"onDemand": "true"},
               {"nodesIds": [{"id": n} for n in nodes]})


def results(run_id, node, step=None):
    query = {"nodeId": str(node)}
    if step is not None:
        query["stepId"] = str(step)
    return Req("GET", "/api/v4/instanttests/%d" % run_id, query)


def api_test(**fields):
    """The body `test create` sends for an API test made from options."""
    body = {"name": "N", "divisionId": 1, "productId": 2, "startTime": "<now>", "monitor": {"id": 25, "name": "API"},
            "status": ACTIVE, "testType": {"id": 9, "name": "API"},
            "testRequestData": {"requestData": "x", "testId": 0,
                                "transactionScriptType": {"id": 2, "name": "Javascript"}}}
    body.update(fields)
    return Req("POST", "/api/v4/tests", {"objectDetails": "true"}, body)


def create_args(division="1", product="2", *more):
    return ["test", "create", "-t", "API", "-N", "N", "-s", "x", "--division-id", division, "--product-id", product,
            *more]


def run_answer(run_id=1):
    return {"completed": True, "data": {"id": run_id}}


DEFINITION = {"divisionId": 1, "monitor": {}, "name": "a", "productId": 2, "startTime": "2025-01-01T00:00:00Z",
              "status": {}, "testType": {}}


def tests_answer(extra):
    """A `test get` answer, as raw text so that escapes reach the program as written."""
    return '{"completed":true,"data":{"tests":[' + json.dumps(DEFINITION)[:-1] + "," + extra + "}]}}"


def metrics_answer(items_text):
    """A results answer whose 64-bit float list holds the numbers as written."""
    return ('{"completed":true,"data":{"instantTestRecord":{"testResult":{"metrics":{"items":[%s]}}}}}'
            % items_text)


ITEMS = "1e20,9.999999999999999e+20,1e21,1.8e19,-3e20,100000000000000000000000,-0,0,-0.0,1e-7,5e-324"
ITEMS_JSON = ("[\n  100000000000000000000,\n  999999999999999900000,\n  1e+21,\n  18000000000000000000,\n"
              "  -300000000000000000000,\n  1e+23,\n  -0,\n  0,\n  -0,\n  1e-7,\n  5e-324\n]")
ITEMS_TABLE = ["[0]:", "  1e+20", "[1]:", "  9.999999999999999e+20", "[2]:", "  1e+21", "[3]:", "  1.8e+19",
               "[4]:", "  -3e+20", "[5]:", "  1e+23", "[6]:", "  -0", "[7]:", "  0", "[8]:", "  -0", "[9]:",
               "  1e-07", "[10]:", "  5e-324"]
ITEMS_FIELD = "data.instantTestRecord.testResult.metrics.items"
RESULTS = ["test", "get-results", "--instant-test-id", "3", "--node-id", "4"]


class Case:
    def __init__(self, name, args, expect=(), answers=(), exit=0, env=None, files=None, stdout=None,
                 stdout_lines=None, stderr=None, stderr_has=(), stderr_lacks=()):
        self.name, self.args, self.expect, self.answers = name, args, list(expect), list(answers)
        self.exit, self.env, self.files = exit, env or {}, files or {}
        self.stdout, self.stdout_lines, self.stderr = stdout, stdout_lines, stderr
        self.stderr_has, self.stderr_lacks = list(stderr_has), list(stderr_lacks)


CASES = [
    # ------------------------------------------------ the commands of the report
    Case("enable a test whose ID passes 32 bits", ["test", "enable", "--test-ids", "5000000000"],
         expect=[status_patch((5000000000, ACTIVE))]),
    Case("run a scheduled test and node whose IDs pass 32 bits",
         ["test", "run", "--test-id", "5000000000", "--node-ids", "5000000001"],
         answers=[run_answer(6000000000)], expect=[scheduled_run(5000000000, [5000000001])],
         stderr="Sending instant test request to API based on scheduled test ID: 5000000000\n"
                "Instant test started with Instant Test ID: 6000000000\n"
                "Task Successful, returning command output...\n"),
    Case("results of a run whose ID passes 32 bits",
         ["test", "get-results", "--instant-test-id", "5000000000", "--node-id", "7"],
         expect=[results(5000000000, 7)],
         stderr_has=["Fetching instant test results for Test Run ID: 5000000000, Node ID: 7, Step ID: 0\n"]),
    Case("a division ID that does not fit 32 bits is refused", create_args("5000000000"), exit=2,
         stderr=report(i32_issue("--division-id", 5000000000))),

    # ------------------------------------------- 64-bit options: the whole range
    Case("enable and disable: smallest and largest 64-bit IDs",
         ["test", "disable", "--test-ids", "%d,%d,-1" % (I64_MAX, I64_MIN)],
         expect=[status_patch((I64_MAX, INACTIVE), (I64_MIN, INACTIVE), (-1, INACTIVE))]),
    Case("enable: one past the largest ID is refused", ["test", "enable", "--test-ids", str(I64_MAX + 1)], exit=2,
         stderr_has=['invalid argument "9223372036854775808" for "-i, --test-ids" flag: strconv.Atoi: parsing '
                     '"9223372036854775808": value out of range']),
    Case("enable: one below the smallest ID is refused", ["test", "enable", "--test-ids", "1,%d" % (I64_MIN - 1)],
         exit=2, stderr_has=["value out of range"]),
    Case("enable: zero is refused", ["test", "enable", "--test-ids", "0"], exit=2,
         stderr_has=[report("the '--test-ids' flag must not contain zero")]),
    Case("enable: an empty ID is refused", ["test", "enable", "--test-ids", ""], exit=2,
         stderr_has=['invalid argument "" for "-i, --test-ids" flag']),
    Case("enable: white space around an ID is refused", ["test", "enable", "--test-ids", " 5"], exit=2,
         stderr_has=['invalid argument " 5" for "-i, --test-ids" flag']),
    Case("get and delete send the IDs as typed, in one path segment",
         ["test", "get", "--test-ids", "%d,%d" % (I64_MAX + 1, I64_MIN)],
         expect=[Req("GET", "/api/v4/tests/9223372036854775808%2C-9223372036854775808",
                     {"showInheritedProperties": "false"})]),
    Case("update a test whose ID passes 32 bits",
         ["test", "update", "--test-id", str(I64_MAX), "--path", "/name", "--value", "n"],
         expect=[Req("PATCH", "/api/v4/tests/%d" % I64_MAX, {"objectDetails": "true"},
                     [{"op": "replace", "path": "/name", "value": "n"}])],
         stderr_has=["Sending update test request for %d\n" % I64_MAX]),
    Case("update: an integer in the value is sent with all its digits",
         ["test", "update", "--test-id", "1", "--path", "/x", "--value", '{"a":9007199254740993,"b":-0,"c":[%d]}'
          % (2**64 - 1)],
         expect=[Req("PATCH", "/api/v4/tests/1", {"objectDetails": "true"},
                     [{"op": "replace", "path": "/x", "value": {"a": 9007199254740993, "b": NEGATIVE_ZERO,
                                                               "c": [2**64 - 1]}}])]),
    Case("run: smallest and largest node IDs, largest test ID",
         ["test", "run", "--test-id", str(I64_MAX), "--node-ids", "%d,%d" % (I64_MIN, I64_MAX)],
         answers=[run_answer()], expect=[scheduled_run(I64_MAX, [I64_MIN, I64_MAX])]),
    Case("run: a negative test ID is sent as given",
         ["test", "run", "--test-id", str(I64_MIN), "--node-ids", "1"],
         answers=[run_answer()], expect=[scheduled_run(I64_MIN, [1])]),
    Case("run: one past the largest test ID is refused", ["test", "run", "--test-id", str(I64_MAX + 1),
                                                          "--node-ids", "1"], exit=2,
         stderr_has=['invalid argument "9223372036854775808" for "-i, --test-id" flag: strconv.ParseInt: parsing '
                     '"9223372036854775808": value out of range']),
    Case("run: test ID from the environment", ["test", "run", "--node-ids", "2"],
         env={"MARROWLAKE_TEST_ID": "5000000000"}, answers=[run_answer()], expect=[scheduled_run(5000000000, [2])]),
    Case("run: a test ID beyond 64 bits in the environment is refused, not read as 0",
         ["test", "run", "--node-ids", "2"], env={"MARROWLAKE_TEST_ID": "99999999999999999999"}, exit=2,
         stderr=report('invalid value for flag TestRunFlags.test-id: strconv.ParseInt: parsing '
                       '"99999999999999999999": value out of range')),
    Case("run: node IDs beyond 64 bits in the environment are refused",
         ["test", "run", "--test-id", "3"], env={"MARROWLAKE_NODE_IDS": "1,-9223372036854775809"}, exit=2,
         stderr_has=["invalid value for flag TestRunFlags.node-ids: strconv.ParseInt: parsing "
                     "\"-9223372036854775809\": value out of range"]),
    Case("run: text that is no number in the environment still reads as 0",
         ["test", "run", "--node-ids", "2"], env={"MARROWLAKE_TEST_ID": " 5"}, exit=2,
         stderr=report("invalid configuration, either specify an existing test-id or a full test definition "
                       "must be provided")),
    Case("run: an unsigned number beyond 64 bits in a JSON configuration file is refused, not wrapped",
         ["--config-file", "cfg.json", "test", "run", "--node-ids", "2"],
         files={"cfg.json": '{"TestRunFlags": {"test-id": 18446744073709551615}}'}, exit=2,
         stderr_has=['strconv.ParseInt: parsing "18446744073709551615": value out of range']),
    Case("run: a float beyond 64 bits in a configuration file is refused",
         ["--config-file", "cfg.yaml", "test", "run", "--node-ids", "2"],
         files={"cfg.yaml": "TestRunFlags:\n  test-id: 1.0e+19\n"}, exit=2,
         stderr_has=['strconv.ParseInt: parsing "1e+19": value out of range']),
    Case("run: IDs from a YAML configuration file", ["--config-file", "cfg.yaml", "test", "run"],
         files={"cfg.yaml": "TestRunFlags:\n  test-id: 5000000000\n  node-ids: [%d, 5000000001]\n" % I64_MIN},
         answers=[run_answer()], expect=[scheduled_run(5000000000, [I64_MIN, 5000000001])]),
    Case("results: largest run ID, 32-bit edges of node and step",
         ["test", "get-results", "--instant-test-id", str(I64_MAX), "--node-id", str(I32_MIN), "--step-id",
          str(I32_MAX)], expect=[results(I64_MAX, I32_MIN, I32_MAX)]),
    Case("results: a negative run ID is sent as given",
         ["test", "get-results", "--instant-test-id", str(I64_MIN), "--node-id", "1"], expect=[results(I64_MIN, 1)]),
    Case("results: node and step IDs that do not fit 32 bits are refused",
         ["test", "get-results", "--instant-test-id", "1", "--node-id", str(I32_MAX + 1), "--step-id",
          str(I32_MIN - 1)], exit=2,
         stderr=report(i32_issue("--node-id", I32_MAX + 1), i32_issue("--step-id", I32_MIN - 1))),
    Case("results: a step ID from the environment that does not fit is refused, not dropped",
         RESULTS, env={"MARROWLAKE_STEP_ID": "4294967297"}, exit=2,
         stderr=report(i32_issue("--step-id", 4294967297))),
    Case("results: a step ID beyond 64 bits in the environment is refused",
         RESULTS, env={"MARROWLAKE_STEP_ID": str(I64_MAX + 1)}, exit=2,
         stderr=report('invalid value for flag TestGetResultsFlags.step-id: strconv.ParseInt: parsing '
                       '"9223372036854775808": value out of range')),
    Case("results: node ID zero is refused", ["test", "get-results", "--instant-test-id", "1", "--node-id", "-0"],
         exit=2, stderr_has=[report("the '--node-id' flag must be non-zero")]),

    # ------------------------------------------------------ 32-bit model fields
    Case("create: 32-bit edges of division, product and folder",
         create_args(str(I32_MAX), str(I32_MIN), "--folder-id", str(I32_MIN)),
         answers=[{"completed": True}],
         expect=[api_test(divisionId=I32_MAX, productId=I32_MIN, folderId=I32_MIN)]),
    Case("create: every field that does not fit is named, nothing is sent",
         create_args(str(I32_MAX + 1), str(I32_MIN - 1), "--folder-id", str(I64_MAX), "--token-ids",
                     "1,%d" % (I32_MAX + 1), "--password-ids", str(I64_MIN), "-a", "Basic",
                     "--certificate-ids", "2,-2147483649"), exit=2,
         stderr=report(i32_issue("--division-id", I32_MAX + 1), i32_issue("--product-id", I32_MIN - 1),
                       i32_issue("--folder-id", I64_MAX), i32_issue("--token-ids", I32_MAX + 1),
                       i32_issue("--password-ids", I64_MIN), i32_issue("--certificate-ids", I32_MIN - 1))),
    Case("create: a division ID from the environment that does not fit is refused", create_args("1", "2")[:-4],
         env={"MARROWLAKE_DIVISION_ID": "2147483648", "MARROWLAKE_PRODUCT_ID": "2"}, exit=2,
         stderr=report(i32_issue("--division-id", 2147483648))),
    Case("create: token and certificate IDs at the 32-bit edges",
         create_args("1", "2", "--token-ids", "%d,%d" % (I32_MIN, I32_MAX), "--certificate-ids", str(I32_MAX)),
         answers=[{"completed": True}],
         expect=[api_test(requestSettings={"tokenIds": [I32_MIN, I32_MAX], "libraryCertificateIds": [I32_MAX]})]),
    Case("create: a definition file's 64-bit IDs are sent with all their digits",
         ["test", "create", "--from-file", "def.json"],
         files={"def.json": '{"name":"F","divisionId":1,"productId":2,"testType":{"id":9},"monitor":{"id":25},'
                            '"testRequestData":{"requestData":"x","testId":9007199254740993},'
                            '"requestSettings":{"authentication":{"id":%d}},"dnsQueryTimeout":-0}' % I64_MAX},
         answers=[{"completed": True}],
         expect=[Req("POST", "/api/v4/tests", {"objectDetails": "true"},
                     {"name": "F", "divisionId": 1, "productId": 2, "startTime": "<now>", "status": ACTIVE,
                      "testType": {"id": 9}, "monitor": {"id": 25}, "dnsQueryTimeout": 0,
                      "requestSettings": {"authentication": {"id": I64_MAX}},
                      "testRequestData": {"requestData": "x", "testId": 9007199254740993,
                                          "transactionScriptType": {"id": 2, "name": "Javascript"}}})]),
    Case("run: password and token IDs that do not fit are refused",
         ["test", "run", "--test-id", "1", "--node-ids", "1", "--password-ids", str(I32_MAX + 1), "--token-ids",
          str(I32_MIN - 1)], exit=2,
         stderr=report(i32_issue("--token-ids", I32_MIN - 1), i32_issue("--password-ids", I32_MAX + 1))),
    Case("run: password and token IDs at the 32-bit edges",
         ["test", "run", "--test-id", "1", "--node-ids", "1", "--password-ids", str(I32_MIN), "--token-ids",
          str(I32_MAX)], answers=[run_answer()],
         expect=[Req("POST", "/api/v4/instanttests/1", {"onDemand": "true"},
                     {"nodesIds": [{"id": 1}], "authentication": {"passwordIds": [I32_MIN]}, "tokenIds": [I32_MAX]})]),

    # ---------------------------------------------------------- answers that print
    Case("answer numbers in JSON, whole answer", ["--output-format", "JSON", *RESULTS],
         answers=[metrics_answer(ITEMS)], expect=[results(3, 4)],
         stdout='{\n  "completed": true,\n  "data": {\n    "instantTestRecord": {\n      "testResult": {\n'
                '        "metrics": {\n          "items": ' + ITEMS_JSON.replace("\n", "\n          ") +
                "\n        }\n      }\n    }\n  }\n}\n"),
    Case("answer numbers in JSON, field path", ["--output-format", "JSON", "--output-fields", ITEMS_FIELD, *RESULTS],
         answers=[metrics_answer(ITEMS)], expect=[results(3, 4)], stdout=ITEMS_JSON + "\n"),
    Case("answer numbers in JSON, jq query",
         ["--output-format", "JSON", "--output-fields", ITEMS_FIELD + " | map(.)", *RESULTS],
         answers=[metrics_answer(ITEMS)], expect=[results(3, 4)], stdout=ITEMS_JSON + "\n"),
    Case("answer numbers in Table, field path", ["--output-fields", ITEMS_FIELD, *RESULTS],
         answers=[metrics_answer(ITEMS)], expect=[results(3, 4)], stdout="\n".join(ITEMS_TABLE) + "\n"),
    Case("answer numbers in Table, jq query", ["--output-fields", ITEMS_FIELD + " | map(.)", *RESULTS],
         answers=[metrics_answer(ITEMS)], expect=[results(3, 4)], stdout="\n".join(ITEMS_TABLE) + "\n"),
    Case("answer numbers in Table, whole answer", RESULTS, answers=[metrics_answer(ITEMS)], expect=[results(3, 4)],
         stdout_lines=["completed: true", "data:", "  instantTestRecord:", "    testResult:", "      metrics:",
                       "        items:"] + ["          " + line for line in ITEMS_TABLE]),
    Case("answer: a number beyond the doubles is refused as the service's reader refuses it", RESULTS,
         answers=[metrics_answer("1e400")], expect=[results(3, 4)], exit=1, stderr_has=["invalid JSON"]),
    Case("answer: an integer beyond 64 bits for a 64-bit integer field is refused", ["test", "get", "-i", "1"],
         answers=[tests_answer('"id":18446744073709551616')],
         expect=[Req("GET", "/api/v4/tests/1", {"showInheritedProperties": "false"})], exit=1,
         stderr_has=["cannot unmarshal number"]),
    Case("answer: lone surrogates read as U+FFFD, a pair as its character",
         ["--output-fields", "data.tests[].description", "test", "get", "-i", "1"],
         answers=[tests_answer(r'"description":"a\ud800 b\udfff c\ud800\u0041 d\ud83d\ude00 \\ud800"')],
         expect=[Req("GET", "/api/v4/tests/1", {"showInheritedProperties": "false"})],
         stdout="a\ufffd b\ufffd c\ufffdA d\U0001F600 \\ud800\n"),
    Case("answer: a 32-bit float field at its edges and negative zero, JSON",
         ["--output-format", "JSON", "--output-fields", "data.tests[].thresholdRestModel", "test", "get", "-i", "1"],
         answers=[tests_answer('"thresholdRestModel":{"availabilityApdexThresholdCritical":3.4028234663852886e38,'
                               '"availabilityApdexThresholdWarning":-0,"testTimeApdexThresholdCritical":1e20,'
                               '"testTimeApdexThresholdWarning":1.401298464324817e-45}')],
         expect=[Req("GET", "/api/v4/tests/1", {"showInheritedProperties": "false"})],
         stdout='{\n  "availabilityApdexThresholdCritical": 3.4028235e+38,\n'
                '  "availabilityApdexThresholdWarning": -0,\n'
                '  "testTimeApdexThresholdCritical": 100000000000000000000,\n'
                '  "testTimeApdexThresholdWarning": 1e-45\n}\n'),

    # ---------------------------------------------------------------- headers
    Case("a token with a line break is refused and nothing is sent", ["test", "get", "-i", "1"],
         env={"MARROWLAKE_API_TOKEN": "secret-part\r\nX-Injected: 1"}, exit=2,
         stderr_has=[TOKEN_REFUSED], stderr_lacks=["secret-part", "X-Injected", "Sending"]),
    Case("a token option with a control character is refused", ["--api-token", "sec\x07ret", "test", "get", "-i", "1"],
         exit=2, stderr_has=[TOKEN_REFUSED], stderr_lacks=["sec\x07ret"]),
    Case("a token from the configuration file with a line feed is refused",
         ["--config-file", "cfg.json", "test", "get", "-i", "1"], env={"MARROWLAKE_API_TOKEN": ""},
         files={"cfg.json": json.dumps({"api-token": "file-secret\n"})}, exit=2,
         stderr_has=[TOKEN_REFUSED], stderr_lacks=["file-secret"]),
    Case("a token from a dotenv file with a line feed is refused",
         ["--config-file", "cfg.env", "test", "get", "-i", "1"], env={"MARROWLAKE_API_TOKEN": ""},
         files={"cfg.env": 'API-TOKEN="file-secret\\n"\n'}, exit=2,
         stderr_has=[TOKEN_REFUSED], stderr_lacks=["file-secret"]),
    Case("a token with a tab or DEL is refused", ["--api-token", "a\tb\x7f", "test", "get", "-i", "1"], exit=2,
         stderr_has=[TOKEN_REFUSED]),
    Case("a token with inner blanks and other bytes is sent as it is", ["--api-token", "a b\u00e9", "test", "get",
                                                                         "-i", "1"],
         expect=[Req("GET", "/api/v4/tests/1", {"showInheritedProperties": "false"})]),
]


def answering(answers):
    """The loopback server's answers: the case's in order (raw text as it is, else as JSON), then a bare success."""
    def respond(request, exchange):
        answer = answers.pop(0) if answers else {"completed": True}
        return Reply(200, (answer if isinstance(answer, str) else json.dumps(answer)).encode(),
                     content_type="application/json; charset=utf-8")
    return respond


def same(got, want):
    """JSON equality that tells -0.0 from 0 and integers from floats, with "<now>" matching a time stamp."""
    if isinstance(want, str) and want == "<now>":
        return isinstance(got, str) and NOW.match(got) is not None
    if isinstance(want, dict):
        return isinstance(got, dict) and got.keys() == want.keys() and all(same(got[k], want[k]) for k in want)
    if isinstance(want, list):
        return isinstance(got, list) and len(got) == len(want) and all(same(g, w) for g, w in zip(got, want))
    if isinstance(want, float) or isinstance(got, float):
        return type(got) is type(want) and repr(got) == repr(want)
    return type(got) is type(want) and got == want


def compare(index, request, want):
    method, path, body = request.method, request.path, request.body
    problems = []
    if (method, path) != (want.method, want.path):
        problems.append("request %d: %s %s, expected %s %s" % (index, method, path, want.method, want.path))
    got_query = {k: v[0] for k, v in urllib.parse.parse_qs(request.query, keep_blank_values=True).items()}
    if got_query != want.query:
        problems.append("request %d: query %r, expected %r" % (index, got_query, want.query))
    if want.body is None:
        if body:
            problems.append("request %d: unexpected body %r" % (index, body[:200]))
    else:
        try:
            got = json.loads(body, parse_int=lambda text: NEGATIVE_ZERO if text == "-0" else int(text))
        except ValueError:
            got = "<not JSON: %r>" % body[:200]
        if not same(got, want.body):
            problems.append("request %d: body\n  got      %s\n  expected %s" % (index, body.decode(errors="replace"),
                                                                                json.dumps(want.body)))
    return problems


def run_case(cli, case):
    server = RecordingServer(answering(list(case.answers)))
    folder = tempfile.mkdtemp(prefix="ml-edges-")
    try:
        for name, text in case.files.items():
            with open(os.path.join(folder, name), "w") as f:
                f.write(text)
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": folder, "LANG": "C.UTF-8",
               "MARROWLAKE_API_URL": server.url + "/api",
               "MARROWLAKE_API_TOKEN": TOKEN}
        env.update(case.env)
        proc = subprocess.run([cli] + case.args, env=env, cwd=folder, capture_output=True, timeout=30)
        out, err = proc.stdout.decode(errors="replace"), proc.stderr.decode(errors="replace")
        problems = []
        if proc.returncode != case.exit:
            problems.append("exit %d, expected %d; stderr %r" % (proc.returncode, case.exit, err))
        seen = server.requests
        if len(seen) != len(case.expect):
            problems.append("%d requests, expected %d: %r" % (len(seen), len(case.expect),
                                                              [(r.method, r.target) for r in seen]))
        for i, (request, want) in enumerate(zip(seen, case.expect)):
            problems += compare(i, request, want)
            if request.headers.get("Authorization") != "Bearer " + case.env.get("MARROWLAKE_API_TOKEN", TOKEN) and \
                    "--api-token" not in case.args:
                problems.append("request %d: Authorization %r" % (i, request.headers.get("Authorization")))
        if case.stdout is not None and out != case.stdout:
            problems.append("stdout\n  got      %r\n  expected %r" % (out, case.stdout))
        if case.stdout_lines is not None and sorted(out.rstrip("\n").split("\n")) != sorted(case.stdout_lines):
            problems.append("stdout lines %r, expected (in any order) %r" % (out, case.stdout_lines))
        if case.exit != 0 and out:
            problems.append("stdout must be empty on failure: %r" % out)
        if case.stderr is not None and err != case.stderr:
            problems.append("stderr\n  got      %r\n  expected %r" % (err, case.stderr))
        for text in case.stderr_has:
            if text not in err:
                problems.append("stderr lacks %r: %r" % (text, err))
        for text in case.stderr_lacks:
            if text in err:
                problems.append("stderr must not contain %r: %r" % (text, err))
        return problems
    finally:
        server.close()
        shutil.rmtree(folder, ignore_errors=True)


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
