#!/usr/bin/env python3
"""End-to-end: every command of marrowlake-cli against the stand-in service over HTTPS.

    python3 tests/e2e/test_e2e.py --cli build/marrowlake-cli --standin build/server/marrowlake-standin

The client trusts the stand-in's generated certificate through SSL_CERT_FILE, exactly as a
user would trust a private CA. Injected failures are armed through the stand-in's control
endpoint, since the client sends no headers of the caller's choosing.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import Runner, expect  # noqa: E402
from standin import Standin  # noqa: E402

RUN_TIMEOUT = 60  # seconds; a run that takes longer counts as a hang
SANITIZER_MARKS = ("AddressSanitizer", "runtime error:", "LeakSanitizer")
API_SCRIPT = "pm.test('status', () => pm.response.to.have.status(200))"


class Cli:
    def __init__(self, binary, standin, workdir, root=None):
        self.binary = binary
        self.standin = standin
        self.workdir = workdir
        self.root = root  # run the program with chroot there; every path must read the same inside

    def enter_root(self):
        os.chroot(self.root)
        os.chdir(self.workdir)

    def env(self, token=None):
        env = {k: v for k, v in os.environ.items()
               if not k.startswith("MARROWLAKE_") and k.lower() not in ("http_proxy", "https_proxy", "all_proxy")}
        env.update({"SSL_CERT_FILE": self.standin.cert,
                    "MARROWLAKE_API_URL": self.standin.api_url,
                    "MARROWLAKE_API_TOKEN": self.standin.token if token is None else token,
                    "NO_PROXY": "127.0.0.1,localhost", "HOME": self.workdir})
        return env

    def run(self, *args, token=None):
        started = time.time()
        try:
            done = subprocess.run([self.binary, *args], capture_output=True, text=True, env=self.env(token),
                                  cwd=self.workdir, timeout=RUN_TIMEOUT,
                                  preexec_fn=self.enter_root if self.root else None)
        except subprocess.TimeoutExpired:
            raise AssertionError("marrowlake-cli %s did not finish within %d s" % (" ".join(args), RUN_TIMEOUT))
        result = Result(args, done.returncode, done.stdout, done.stderr, time.time() - started)
        expect(done.returncode in (0, 1, 2), "the program must exit, not crash", result)
        expect(not any(mark in done.stderr for mark in SANITIZER_MARKS), "sanitizer report", result)
        return result

    def ok(self, *args):
        result = self.run(*args)
        expect(result.code == 0, "expected success", result)
        return result

    def ok_json(self, *args):
        result = self.ok(*args, "--output-format", "JSON")
        try:
            return json.loads(result.stdout)
        except ValueError:
            raise AssertionError("stdout is not JSON\n%s" % result)

    def file(self, name, content):
        path = os.path.join(self.workdir, name)
        with open(path, "w") as f:
            f.write(content if isinstance(content, str) else json.dumps(content, indent=2))
        return path


class Result:
    def __init__(self, args, code, stdout, stderr, elapsed):
        self.args, self.code, self.stdout, self.stderr, self.elapsed = args, code, stdout, stderr, elapsed

    def __str__(self):
        return "marrowlake-cli %s\n  exit %d after %.1fs\n  stdout: %r\n  stderr: %r" % (
            " ".join(self.args), self.code, self.elapsed, self.stdout[:1500], self.stderr[:1500])


def create_api_test(cli, name="E2E API check"):
    answer = cli.ok_json("test", "create", "--test-type", "API", "--test-name", name, "--division-id", "1",
                         "--product-id", "2", "--test-script", API_SCRIPT)
    return answer["data"]["id"]


# ---- scheduled tests ------------------------------------------------------------------------

def check_get_enums(cli):
    answer = cli.ok_json("test", "get-enums", "--sections", "dnsquerytype,TestFlag")
    names = sorted(s["section"] for s in answer["data"]["sections"])
    expect(names == ["DnsQueryType", "TestFlag"], "the chosen sections only", names)
    answer = cli.ok_json("test", "get-enums")
    expect(len(answer["data"]["sections"]) == 44, "no sections named means all 44", len(answer["data"]["sections"]))
    table = cli.ok("test", "get-enums", "--sections", "DomainStatus")
    expect("Active" in table.stdout and "Inactive" in table.stdout, "Table output lists the members", table)


def check_create_from_options(cli):
    answer = cli.ok_json("test", "create", "--test-type", "API", "--test-name", "E2E options", "--division-id", "1",
                         "--product-id", "2", "--test-script", API_SCRIPT, "--custom-header", "X-Env=e2e",
                         "--start-time", "2030-01-02T03:04:05Z")
    test = answer["data"]["test"]
    expect(answer["completed"] is True and answer["data"]["id"] == test["id"], "created", answer)
    expect(test["testType"]["id"] == 9 and test["monitor"]["id"] == 25, "API defaults: monitor API", test)
    expect(test["status"] == {"id": 0, "name": "Active"}, "default status Active", test)
    expect(test["startTime"] == "2030-01-02T03:04:05Z", "given start time", test)
    expect(test["testRequestData"]["transactionScriptType"]["id"] == 2, "API defaults: Javascript", test)
    expect(test["testRequestData"]["requestData"] == API_SCRIPT, "the script is the request data", test)
    header = test["requestSettings"]["httpHeaderRequests"][0]
    expect(header["headerName"] == "X-Env" and header["requestValue"] == "e2e" and
           header["requestHeaderType"]["id"] == 11, "the custom header", header)


def check_create_from_file_with_names(cli):
    path = cli.file("named.json", {
        "name": "E2E from file", "divisionId": 3, "productId": 4,
        "testType": {"name": "playwright"}, "monitor": {"name": "chrome"}, "status": {"name": "Inactive"},
        "testRequestData": {"testId": 0, "requestData": "await page.goto('https://shop.example.org')",
                            "transactionScriptType": {"name": "Playwright"}},
        "scheduleSettings": {"frequency": {"name": "5 Minutes"}, "networkType": {"name": "backbone"}},
    })
    answer = cli.ok_json("test", "create", "--from-file", path)
    test = answer["data"]["test"]
    expect(test["testType"]["id"] == 25 and test["monitor"]["id"] == 18, "type and monitor resolved", test)
    expect(test["status"]["id"] == 1, "status resolved by name", test)
    expect(test["scheduleSettings"]["frequency"]["id"] == 5 and test["scheduleSettings"]["networkType"]["id"] == 0,
           "schedule names resolved", test)
    expect(test["testRequestData"]["transactionScriptType"]["id"] == 3, "script type resolved", test)

    over = cli.ok_json("test", "create", "--from-file", path, "--test-name", "E2E overridden", "--status", "Active")
    expect(over["data"]["test"]["name"] == "E2E overridden" and over["data"]["test"]["status"]["id"] == 0,
           "options override the file", over)


def check_create_unknown_name(cli):
    path = cli.file("unknown-name.json", {
        "name": "E2E", "divisionId": 3, "productId": 4, "testType": {"id": 9}, "monitor": {"name": "Teletype"},
        "testRequestData": {"testId": 0, "requestData": "x"}})
    result = cli.run("test", "create", "--from-file", path)
    expect(result.code != 0 and result.stdout == "", "an unknown name stops the command", result)
    expect("value 'Teletype' not found in enumeration section 'DisplayMonitorType'" in result.stderr,
           "the unknown name is named", result)


def check_create_refused_by_service(cli):
    # The client does not compare the two times; the service does.
    path = cli.file("refused.json", {
        "name": "E2E", "divisionId": 3, "productId": 4, "testType": {"id": 9}, "monitor": {"id": 25},
        "startTime": "2030-01-01T00:00:00Z", "endTime": "2029-01-01T00:00:00Z",
        "testRequestData": {"testId": 0, "requestData": "x"}})
    result = cli.run("test", "create", "--from-file", path)
    expect(result.code == 1 and result.stdout == "", "a 400 answer fails with status 1", result)
    expect("Error: API Error: endTime must be after startTime" in result.stderr, "the service's reason", result)
    expect("400 Bad Request" in result.stderr, "the status line", result)


def check_create_input_error(cli):
    result = cli.run("test", "create", "--test-type", "API")
    expect(result.code == 2 and "--test-name is required when not using --from-file" in result.stderr,
           "missing options are input errors", result)


def check_get_table_and_fields(cli):
    first = create_api_test(cli, "E2E alpha")
    second = create_api_test(cli, "E2E beta")
    table = cli.ok("test", "get", "--test-ids", str(first))
    expect("E2E alpha" in table.stdout and not table.stdout.lstrip().startswith("{"), "Table output", table)
    ids = cli.ok_json("test", "get", "--test-ids", "%d,%d" % (first, second), "--output-fields", "data.tests[].id")
    expect(ids == [first, second], "field selection over two tests", ids)
    names = cli.ok("test", "get", "--test-ids", "%d,%d" % (first, second), "--output-fields", "data.tests[].name")
    expect(names.stdout == "[0]:\n  E2E alpha\n[1]:\n  E2E beta\n", "Table of selected fields", names)
    missing = cli.run("test", "get", "--test-ids", "424242")
    expect(missing.code == 1 and "Error: API Error: Test 424242 was not found." in missing.stderr,
           "a missing test is reported", missing)


def check_update(cli):
    test_id = create_api_test(cli)
    answer = cli.ok_json("test", "update", "--test-id", str(test_id), "--path", "/name", "--value", "E2E renamed")
    expect(answer["data"]["test"]["name"] == "E2E renamed", "the name changed", answer)
    got = cli.ok_json("test", "get", "--test-ids", str(test_id), "--output-fields", "data.tests[0].name")
    expect(got == "E2E renamed", "the change is stored", got)
    bad = cli.run("test", "update", "--test-id", str(test_id), "--path", "/divisionId", "--value", "many")
    expect(bad.code == 1 and "must be a 32-bit integer" in bad.stderr, "a wrong type is refused", bad)


def check_disable_enable(cli):
    test_id = create_api_test(cli)
    answer = cli.ok_json("test", "disable", "--test-ids", str(test_id))
    expect(answer["data"]["tests"] == [{"id": test_id, "status": {"id": 1, "name": "Inactive"}}], "disabled", answer)
    status = cli.ok_json("test", "get", "--test-ids", str(test_id), "--output-fields", "data.tests[0].status.name")
    expect(status == "Inactive", "stored as inactive", status)
    answer = cli.ok_json("test", "enable", "--test-ids", str(test_id))
    expect(answer["data"]["tests"][0]["status"]["id"] == 0, "enabled", answer)
    missing = cli.run("test", "enable", "--test-ids", "424243")
    expect(missing.code == 1 and "424243" in missing.stderr, "enabling a missing test fails", missing)


def check_delete(cli):
    test_id = create_api_test(cli)
    answer = cli.ok_json("test", "delete", "--test-ids", str(test_id))
    expect(answer["data"]["deleted"] == str(test_id), "deleted", answer)
    again = cli.run("test", "get", "--test-ids", str(test_id))
    expect(again.code == 1, "a deleted test is gone", again)


# ---- instant tests --------------------------------------------------------------------------

def check_run_scheduled_and_results(cli):
    test_id = create_api_test(cli)
    run = cli.ok_json("test", "run", "--test-id", str(test_id), "--node-ids", "101,103")
    run_id = run["data"]["id"]
    expect([n["id"] for n in run["data"]["instantTestNodes"]] == [101, 103], "the run's nodes", run)
    results = cli.ok_json("test", "get-results", "--instant-test-id", str(run_id), "--node-id", "103")
    record = results["data"]["instantTestRecord"]
    expect(results["data"]["instantTestStatus"] == "Completed", "completed", results)
    expect(record["node"]["id"] == 103 and record["testResult"]["metrics"]["items"], "metrics for the node", record)
    step = cli.ok_json("test", "get-results", "--instant-test-id", str(run_id), "--node-id", "101", "--step-id", "2",
                       "--output-fields", "data.instantTestRecord.testResult.transactionData.transactionSteps"
                       ".transactionSteps[].stepNumber")
    expect(step == 2, "a step narrows the record", step)
    wrong = cli.run("test", "get-results", "--instant-test-id", str(run_id), "--node-id", "202")
    expect(wrong.code == 1 and "did not run instant test" in wrong.stderr, "a node outside the run", wrong)


def check_run_wait(cli):
    test_id = create_api_test(cli)
    cli.standin.arm("progress=1000", match="/api/v4/instanttests", method="POST", times=1)
    waited = cli.ok_json("test", "run", "--test-id", str(test_id), "--node-ids", "101,103", "--wait",
                         "--poll-interval", "200ms", "--wait-timeout", "1m")
    expect(waited["result"] == "passed" and [n["result"] for n in waited["nodes"]] == ["passed", "passed"],
           "every node's result waited for", waited)


def check_run_definition(cli):
    run = cli.ok_json("test", "run", "--test-type", "Playwright", "--node-ids", "202",
                      "--test-script", "await page.goto('https://shop.example.org')")
    results = cli.ok_json("test", "get-results", "--instant-test-id", str(run["data"]["id"]), "--node-id", "202")
    instant = results["data"]["instantTest"]
    expect(instant["monitorType"]["id"] == 18 and instant["monitorVersionType"]["id"] == 1,
           "Playwright defaults reach the service", instant)
    expect(results["data"]["instantTestRecord"]["testResult"]["screenshot"]["url"], "a screenshot", results)

    path = cli.file("run.json", {"instantTestType": {"name": "API"}, "nodesIds": [{"id": 301}],
                                 "requestPostData": API_SCRIPT})
    run = cli.ok_json("test", "run", "--from-file", path)
    expect(run["data"]["instantTestNodes"][0]["id"] == 301, "a definition file runs", run)
    unknown = cli.run("test", "run", "--test-type", "API", "--test-script", "x", "--node-ids", "9")
    expect(unknown.code == 1 and "node 9 does not exist" in unknown.stderr, "an unknown node is refused", unknown)


# ---- failures -------------------------------------------------------------------------------

def check_wrong_token(cli):
    result = cli.run("test", "get", "--test-ids", "1", token="not-the-token")
    expect(result.code == 1 and result.stdout == "", "a wrong token fails with status 1", result)
    expect("401 Unauthorized" in result.stderr and
           "API Error: Authorization has been denied for this request." in result.stderr, "401 reported", result)


FAULTS = [
    # label, fault, command, texts that stderr must hold, texts it must not hold
    ("503 on get", "status=503", ["test", "get", "--test-ids", "1"],
     ["Error: 503 Service Unavailable", "Error: API Error: Service Unavailable (injected failure)"], []),
    ("500 on get", "status=500", ["test", "get", "--test-ids", "1"],
     ["Error: 500 Internal Server Error"], ["API Error"]),
    ("502 on enable", "status=502", ["test", "enable", "--test-ids", "1"],
     ["Error: API Error: Bad Gateway (injected failure)"], []),
    ("503 on create", "status=503",
     ["test", "create", "--test-type", "API", "--test-name", "F", "--division-id", "1", "--product-id", "2",
      "--test-script", "x"], ["503 Service Unavailable"], []),
    ("500 on run", "status=500", ["test", "run", "--test-id", "1", "--node-ids", "101"],
     ["500 Internal Server Error"], []),
    ("malformed body", "malformed", ["test", "get", "--test-ids", "1"], ["Error: "], []),
    ("malformed enumerations", "malformed", ["test", "get-enums"], ["Error: "], []),
    ("truncated body", "truncated", ["test", "get-enums"], ["Error: "], []),
    ("closed connection", "close", ["test", "get", "--test-ids", "1"], ["Error: "], []),
    ("closed on results", "close", ["test", "get-results", "--instant-test-id", "1", "--node-id", "1"],
     ["Error: "], []),
    ("text/plain answer", "content-type=text/plain", ["test", "get-enums"], ["undefined response type"], []),
]


def check_injected_failures(cli):
    for label, fault, command, present, absent in FAULTS:
        cli.standin.clear_faults()
        cli.standin.arm(fault, match="/api/v4/", times=1)
        result = cli.run(*command)
        expect(result.code == 1, label + ": status 1", result)
        expect(result.stdout == "", label + ": nothing on standard output", result)
        for text in present:
            expect(text in result.stderr, label + ": stderr must hold " + repr(text), result)
        for text in absent:
            expect(text not in result.stderr, label + ": stderr must not hold " + repr(text), result)
    cli.standin.clear_faults()


def check_delay_is_waited_out(cli):
    cli.standin.arm("delay=2000", match="/api/v4/tests/enumeration")
    result = cli.run("test", "get-enums", "--sections", "DomainStatus")
    expect(result.code == 0 and "Active" in result.stdout, "a slow answer still succeeds", result)
    expect(2.0 <= result.elapsed < 2.0 + 20, "the run lasts about the delay", result)


def check_huge_answer(cli):
    cli.standin.arm("huge=5000000", match="/api/v4/tests/")
    result = cli.run("test", "delete", "--test-ids", "1", "--output-format", "JSON")
    expect(result.code == 0 and "padding" not in result.stdout, "a large envelope decodes; extra keys drop", result)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--standin", required=True)
    parser.add_argument("-k", default="", help="run only checks whose name contains this text")
    parser.add_argument("--root", help="run the program with chroot in this folder (tests/systems/run.sh)")
    args = parser.parse_args()
    runner = Runner()
    with Standin(args.standin) as standin, tempfile.TemporaryDirectory(prefix="e2e-") as workdir:
        cli = Cli(os.path.abspath(args.cli), standin, workdir, root=args.root)
        for name, func in [(n, f) for n, f in globals().items() if n.startswith("check_")]:
            if args.k in name:
                runner.run(name[len("check_"):], func, cli)
                standin.clear_faults()
        if runner.failed:
            print("--- stand-in log (tail) ---\n" + standin.log()[-4000:])
    problem = standin.clean_exit_problem()
    runner.run("stand-in exits cleanly", lambda: expect(problem is None, problem or ""))
    runner.finish()


if __name__ == "__main__":
    main()
