#!/usr/bin/env python3
"""Black-box tests of the scheduled-test commands: the real binary against a
loopback server that records every request.

    python3 tests/cli/test_scheduled.py --cli build/marrowlake-cli
"""
import argparse
import json
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from recording_server import RecordingServer, Reply  # noqa: E402

TOKEN = "scheduled-test-token"


class Stub:
    """Answers each request with the next queued (status, body) and records it."""

    def __init__(self):
        self.answers = []
        self.server = RecordingServer(self._respond, protocol="HTTP/1.0", server_version="recorder")

    def _respond(self, request, _):
        status, answer = self.answers.pop(0) if self.answers else (200, {"completed": True})
        data = answer.encode() if isinstance(answer, str) else json.dumps(answer).encode()
        return Reply(status, data, "application/json")

    def reset(self, answers=()):
        self.server.requests.clear()
        self.answers[:] = list(answers)

    @property
    def requests(self):
        return [{"method": r.method, "path": r.path, "query": r.query, "headers": r.headers, "body": r.body}
                for r in self.server.requests]

    @property
    def url(self):
        return self.server.url + "/api"


def run(cli, stub, args, files=None, answers=()):
    stub.reset(answers)
    with tempfile.TemporaryDirectory() as tmp:
        for name, text in (files or {}).items():
            with open(os.path.join(tmp, name), "w") as f:
                f.write(text)
        env = {"PATH": os.environ.get("PATH", ""), "HOME": tmp, "MARROWLAKE_API_URL": stub.url,
               "MARROWLAKE_API_TOKEN": TOKEN}
        argv = [cli] + [a.replace("{dir}", tmp) for a in args]
        proc = subprocess.run(argv, capture_output=True, text=True, env=env, timeout=30)
    return proc


def body(req):
    return json.loads(req["body"]) if req["body"] else None


NOW = re.compile(r"^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}Z$")

API_OPTS = ["--test-type", "API", "--test-name", "N", "--division-id", "1", "--product-id", "2"]


def expect(cond, message):
    if not cond:
        raise AssertionError(message)


def one_request(proc, stub, method, path, query=""):
    """The run succeeded with exactly one request; query None skips the query check."""
    expect(proc.returncode == 0, f"exit {proc.returncode}; stderr={proc.stderr!r}")
    expect(len(stub.requests) == 1, f"{len(stub.requests)} requests sent")
    req = stub.requests[0]
    expect((req["method"], req["path"]) == (method, path) and query in (None, req["query"]),
           f"sent {req['method']} {req['path']}?{req['query']}")
    expect(req["headers"].get("Authorization") == "Bearer " + TOKEN, "no bearer credential")
    return req


def input_error(proc, stub, issues, usage):
    expect(proc.returncode == 2, f"exit {proc.returncode}; stderr={proc.stderr!r}")
    expect(not stub.requests, f"{len(stub.requests)} requests sent")
    block = "Error: input validation failed with errors:\n" + "".join(f"    {i}\n" for i in issues)
    expect(block in proc.stderr, f"stderr lacks {block!r}: {proc.stderr!r}")
    expect(("Usage:" in proc.stderr) == usage, f"usage shown: {'Usage:' in proc.stderr}, wanted {usage}")


# ---------------------------------------------------------------------------
# cases: each takes (cli, stub)

def get_joins_ids(cli, stub):
    proc = run(cli, stub, ["test", "get", "--test-ids", "12,abc"])
    one_request(proc, stub, "GET", "/api/v4/tests/12%2Cabc", "showInheritedProperties=false")
    expect(proc.stdout == "completed: true\n", f"stdout {proc.stdout!r}")


def delete_ids(cli, stub):
    proc = run(cli, stub, ["test", "delete", "-i", "5,6"], answers=[(200, {"completed": True, "data": {"deleted": "5,6"}})])
    one_request(proc, stub, "DELETE", "/api/v4/tests/5%2C6")
    expect("deleted: 5,6" in proc.stdout, f"stdout {proc.stdout!r}")


def delete_empty_list_from_config(cli, stub):
    cfg = json.dumps({"TestDeleteFlags": {"test-ids": []}})
    proc = run(cli, stub, ["test", "delete", "--config-file", "{dir}/cfg.json"], files={"cfg.json": cfg})
    input_error(proc, stub, ["No IDs provided. Use '--test-ids' to specify which IDs to delete"], usage=False)


def get_enums_sections(cli, stub):
    proc = run(cli, stub, ["test", "get-enums", "--sections", "testflag,DnsQueryType"])
    one_request(proc, stub, "GET", "/api/v4/tests/enumeration", "dnsQueryType=true&testFlag=true")
    expect("Sending get enumerations request for 2 sections" in proc.stderr, proc.stderr)


def get_enums_all(cli, stub):
    proc = run(cli, stub, ["test", "get-enums"])
    req = one_request(proc, stub, "GET", "/api/v4/tests/enumeration", None)
    expect(len(req["query"].split("&")) == 44, f"query {req['query']!r}")


def enable_and_disable(cli, stub):
    for command, status in (("enable", {"id": 0, "name": "Active"}), ("disable", {"id": 1, "name": "Inactive"})):
        proc = run(cli, stub, ["test", command, "--test-ids", "3,4", "--output-format", "JSON"],
                   answers=[(200, {"completed": True, "data": {"tests": [{"id": 3, "status": status}]}})])
        req = one_request(proc, stub, "PATCH", "/api/v4/tests/status")
        expect(body(req) == [{"id": 3, "status": status}, {"id": 4, "status": status}], f"body {body(req)}")
        expect(json.loads(proc.stdout) == {"completed": True, "data": {"tests": [{"id": 3, "status": status}]}},
               f"stdout {proc.stdout!r}")


def enable_zero(cli, stub):
    proc = run(cli, stub, ["test", "enable", "--test-ids", "5,0"])
    input_error(proc, stub, ["the '--test-ids' flag must not contain zero"], usage=True)


def update_values(cli, stub):
    cases = [("'My Name'", "My Name"), ("42", "42"), ('"[1,2]"', [1, 2]),
             ('[{"name":"automation","values":["marrowlake-cli"]}]', [{"name": "automation", "values": ["marrowlake-cli"]}])]
    for text, value in cases:
        proc = run(cli, stub, ["test", "update", "--test-id", "123", "--path", "/labels", "--value", text])
        req = one_request(proc, stub, "PATCH", "/api/v4/tests/123", "objectDetails=true")
        expect(body(req) == [{"op": "replace", "path": "/labels", "value": value}], f"{text}: body {body(req)}")


def update_bad_json(cli, stub):
    proc = run(cli, stub, ["test", "update", "--test-id", "1", "--path", "/labels", "--value", '{"name":'])
    expect(proc.returncode == 1 and not stub.requests, f"exit {proc.returncode}, {len(stub.requests)} requests")
    expect(re.search(r"^Error: invalid JSON: \S", proc.stderr, re.M), proc.stderr)


def update_no_options(cli, stub):
    proc = run(cli, stub, ["test", "update"])
    input_error(proc, stub, ["test-id is required and must be a positive integer", "path is required and cannot be empty",
                             "value is required and cannot be empty"], usage=True)


def create_from_options(cli, stub):
    proc = run(cli, stub, ["test", "create", *API_OPTS, "--test-script", '"x"', "--authentication-type", "Basic",
                           "--password-ids", "7"])
    req = one_request(proc, stub, "POST", "/api/v4/tests", "objectDetails=true")
    got = body(req)
    expect(NOW.match(got.pop("startTime", "")), "startTime is not now")
    expect(got == {"divisionId": 1, "monitor": {"id": 25, "name": "API"}, "name": "N", "productId": 2,
                   "status": {"id": 0, "name": "Active"},
                   "requestSettings": {"authentication": {"authenticationMethodType": {"id": 1, "name": "Basic"},
                                                          "passwordIds": [7]}},
                   "testRequestData": {"requestData": "x", "testId": 0,
                                       "transactionScriptType": {"id": 2, "name": "Javascript"}},
                   "testType": {"id": 9, "name": "API"}}, f"body {got}")


def create_missing_options(cli, stub):
    proc = run(cli, stub, ["test", "create"])
    input_error(proc, stub, ["--test-type is required when not using --from-file",
                             "--test-name is required when not using --from-file",
                             "--division-id is required when not using --from-file",
                             "--product-id is required when not using --from-file"], usage=True)


ENRICH_FILE = {"id": 42, "name": "E", "divisionId": 1, "productId": 2, "testType": {"name": "playwright"},
               "monitor": {"name": "CHROME"}, "status": {"name": "inactive"},
               "testRequestData": {"requestData": "s"},
               "scheduleSettings": {"nodes": [{"id": 8, "networkType": {"name": "backbone"}}]}}


def create_from_file_resolves_names_once(cli, stub):
    answer = {"completed": True, "data": {"sections": [
        {"section": "DomainStatus", "enumeration": [{"id": 0, "name": "Active"}, {"id": 1, "name": "Inactive"}]},
        {"section": "DisplayMonitorType", "enumeration": [{"id": None, "name": "Chrome"}, {"id": 18, "name": "chrome"}]},
        {"section": "NetworkType", "enumeration": [{"id": 1, "name": "Backbone"}]}]}}
    proc = run(cli, stub, ["test", "create", "--from-file", "{dir}/def.json"],
               files={"def.json": json.dumps(ENRICH_FILE)}, answers=[(200, answer), (200, {"completed": True})])
    expect(proc.returncode == 0, f"exit {proc.returncode}; stderr={proc.stderr!r}")
    expect(len(stub.requests) == 2, f"{len(stub.requests)} requests")
    enum_req, post = stub.requests
    expect((enum_req["method"], enum_req["path"]) == ("GET", "/api/v4/tests/enumeration"), "first is not the enumeration")
    expect(sorted(enum_req["query"].split("&")) == ["displayMonitorType=true", "domainStatus=true", "networkType=true"],
           f"query {enum_req['query']}")
    got = body(post)
    expect(NOW.match(got.pop("startTime", "")), "startTime is not now")
    expect(got == {"id": 0, "name": "E", "divisionId": 1, "productId": 2, "testType": {"id": 25, "name": "playwright"},
                   "monitor": {"id": 18, "name": "CHROME"}, "status": {"id": 1, "name": "inactive"},
                   "testRequestData": {"requestData": "s", "testId": 0,
                                       "transactionScriptType": {"id": 3, "name": "Playwright"}},
                   "scheduleSettings": {"nodes": [{"id": 8, "networkType": {"id": 1, "name": "backbone"}}]}},
           f"body {got}")


def create_from_file_failing_validation(cli, stub):
    definition = {"name": "V", "divisionId": 1, "productId": 2, "testType": {"id": 9}, "monitor": {"id": 18},
                  "testRequestData": {"requestData": "", "transactionScriptType": {"id": 1}}}
    proc = run(cli, stub, ["test", "create", "--from-file", "{dir}/def.json"], files={"def.json": json.dumps(definition)})
    input_error(proc, stub, ["monitor type Chrome is not compatible with test type API",
                             "transaction script type 'Selenium' is not supported; please use 'Javascript' instead",
                             "request data is required for API test type"], usage=False)


def create_from_missing_file(cli, stub):
    proc = run(cli, stub, ["test", "create", "--from-file", "{dir}/none.json"])
    expect(proc.returncode == 1 and not stub.requests, f"exit {proc.returncode}")
    expect(re.search(r"^Error: specified file does not exist: .*/none\.json$", proc.stderr, re.M), proc.stderr)


def create_service_errors_logged(cli, stub):
    answer = {"completed": False, "errors": [{"id": "E1", "message": "Name already used"}]}
    proc = run(cli, stub, ["test", "create", *API_OPTS, "--test-script", "x"], answers=[(400, answer)])
    expect(proc.returncode == 1 and len(stub.requests) == 1, f"exit {proc.returncode}")
    expect("Error: API Error: Name already used\n" in proc.stderr, proc.stderr)
    expect(proc.stderr.rstrip("\n").endswith("Error: 400 Bad Request"), proc.stderr)


CASES = [get_joins_ids, delete_ids, delete_empty_list_from_config, get_enums_sections, get_enums_all, enable_and_disable,
         enable_zero, update_values, update_bad_json, update_no_options, create_from_options, create_missing_options,
         create_from_file_resolves_names_once, create_from_file_failing_validation, create_from_missing_file,
         create_service_errors_logged]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("-k", default="")
    opts = parser.parse_args()
    stub = Stub()
    passed = failed = 0
    for case in CASES:
        if opts.k not in case.__name__:
            continue
        try:
            case(os.path.abspath(opts.cli), stub)
            passed += 1
        except Exception as exc:  # noqa: BLE001 - every failure is reported the same way
            failed += 1
            print(f"FAIL {case.__name__}: {exc}")
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
