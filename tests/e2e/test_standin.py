#!/usr/bin/env python3
"""Black-box checks of the stand-in service itself, over HTTPS with its generated certificate.

    python3 tests/e2e/test_standin.py --standin build/server/marrowlake-standin
"""
import argparse
import http.client
import json
import os
import socket
import ssl
import subprocess
import sys
import threading
import time
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import Runner, expect  # noqa: E402
from standin import Standin  # noqa: E402

API_TEST = {
    "name": "Checkout API", "divisionId": 1, "productId": 2, "startTime": "2026-01-01T00:00:00Z",
    "status": {"id": 0}, "testType": {"id": 9}, "monitor": {"id": 25},
    "testRequestData": {"testId": 0, "requestData": "open https://shop.example.org", "transactionScriptType": {"id": 2}},
}


def with_changes(base, drop=(), **changes):
    out = json.loads(json.dumps(base))
    for key in drop:
        out.pop(key)
    out.update(changes)
    return out


def messages(answer):
    return [e["message"] for e in answer.get("errors") or []]


def create(s, body=API_TEST):
    status, answer = s.json("POST", "/api/v4/tests?objectDetails=true", body)
    expect(status == 200, "create failed", status, answer)
    return answer["data"]["id"], answer["data"]["test"]


# ---- authentication and transport ----------------------------------------------------------

def check_token(s):
    for token in (False, "wrong-token"):
        status, headers, raw = s.request("GET", "/api/v4/tests/1", token=token)
        answer = json.loads(raw)
        expect(status == 401, "a missing or wrong token must give 401", token, status)
        expect(answer["completed"] is False and messages(answer), "401 needs an error envelope", answer)
        expect("Bearer" in headers.get("WWW-Authenticate", ""), "401 names the scheme", headers)


def check_certificate_names(s):
    # Both the address and the name in the certificate verify with hostname checking on.
    for host in ("127.0.0.1", "localhost"):
        req = urllib.request.Request("https://%s:%d/__control/health" % (host, s.port))
        with urllib.request.urlopen(req, context=s.ssl_context(), timeout=10) as resp:
            expect(resp.status == 200, "health over TLS via " + host)


def check_unknown_route(s):
    status, answer = s.json("GET", "/api/v4/nothing-here")
    expect(status == 404 and messages(answer), "unknown routes answer 404 with an envelope", answer)


# ---- enumerations ---------------------------------------------------------------------------

def check_all_sections(s):
    status, answer = s.json("GET", "/api/v4/tests/enumeration")
    sections = answer["data"]["sections"]
    names = [x["section"] for x in sections]
    expect(status == 200 and answer["completed"] is True, "enumeration answer", status)
    expect(len(names) == 44 and len(set(names)) == 44, "44 distinct sections", names)
    expect(all(x["enumeration"] for x in sections), "every section has members")


def check_chosen_sections(s):
    status, answer = s.json("GET", "/api/v4/tests/enumeration?testFlag=true&dnsQueryType=true&domainStatus=false")
    names = sorted(x["section"] for x in answer["data"]["sections"])
    expect(names == ["DnsQueryType", "TestFlag"], "only the switched-on sections", names)
    status, answer = s.json("GET", "/api/v4/tests/enumeration?testFlag=maybe")
    expect(status == 400 and "testFlag" in messages(answer)[0], "a switch that is not a boolean is refused", answer)


def check_members_the_client_relies_on(s):
    _, answer = s.json("GET", "/api/v4/tests/enumeration")
    by_section = {x["section"]: {m["id"]: m["name"] for m in x["enumeration"]} for x in answer["data"]["sections"]}
    for section, member_id, name in [
            ("DisplayTestType", 9, "API"), ("DisplayTestType", 25, "Playwright"),
            ("DisplayMonitorType", 18, "Chrome"), ("DisplayMonitorType", 25, "API"),
            ("DomainStatus", 0, "Active"), ("DomainStatus", 1, "Inactive"),
            ("ApiTransactionScriptType", 2, "Javascript"), ("ApiTransactionScriptType", 3, "Playwright"),
            ("ApplicationVersionType", 1, "Stable"), ("SettingsType", 2, "Inherit & Add"),
            ("WebRequestHeaderType", 11, "Add Header")]:
        expect(by_section[section].get(member_id) == name, "member %s %d" % (section, member_id), by_section[section])


# ---- scheduled tests ------------------------------------------------------------------------

def check_create_and_get(s):
    test_id, test = create(s)
    expect(test["testType"] == {"id": 9, "name": "API"}, "names are filled in", test)
    expect(test["testRequestData"]["testId"] == test_id, "the request data carries the new ID", test)
    status, answer = s.json("GET", "/api/v4/tests/%d%%2C999999?showInheritedProperties=false" % test_id)
    expect(status == 200, "get with one missing ID still answers", status, answer)
    expect([t["id"] for t in answer["data"]["tests"]] == [test_id], "the found test only", answer)
    expect("999999" in answer["messages"][0]["information"], "the missing ID is reported", answer)
    status, answer = s.json("GET", "/api/v4/tests/999998")
    expect(status == 404 and "999998" in messages(answer)[0], "a missing test is 404", answer)


def check_create_refusals(s):
    cases = [
        ("missing startTime", with_changes(API_TEST, drop=["startTime"]), "missing required key 'startTime'"),
        ("unknown key", with_changes(API_TEST, legacy=1), "unknown key 'legacy'"),
        ("unknown nested key", with_changes(API_TEST, scheduleSettings={"cron": "*"}),
         "unknown key 'scheduleSettings.cron'"),
        ("wrong type", with_changes(API_TEST, divisionId="one"), "'divisionId' must be a 32-bit integer"),
        ("no test type id", with_changes(API_TEST, testType={"name": "API"}), "testType.id is required"),
        ("unknown test type", with_changes(API_TEST, testType={"id": 77}), "testType.id 77 is not a known"),
        ("monitor mismatch", with_changes(API_TEST, testType={"id": 25}, monitor={"id": 25}),
         "cannot run Playwright tests"),
        ("no script", with_changes(API_TEST, testRequestData={"testId": 0, "transactionScriptType": {"id": 2}}),
         "testRequestData.requestData is required for API tests"),
        ("bad start time", with_changes(API_TEST, startTime="yesterday"), "is not an RFC 3339 time"),
        ("empty name", with_changes(API_TEST, name=""), "name must not be empty"),
        ("not JSON", "{nope", "not valid JSON"),
    ]
    for label, body, text in cases:
        status, answer = s.json("POST", "/api/v4/tests", body)
        expect(status == 400, label + ": expected 400", status, answer)
        expect(any(text in m for m in messages(answer)), label + ": expected message " + repr(text), answer)


def check_patch(s):
    test_id, _ = create(s)
    path = "/api/v4/tests/%d?objectDetails=true" % test_id
    status, answer = s.json("PATCH", path, [
        {"op": "replace", "path": "/name", "value": "Renamed"},
        {"op": "replace", "path": "/scheduleSettings/frequency", "value": {"id": 5}},
        {"op": "replace", "path": "/noSuchProperty", "value": 1}])
    test = answer["data"]["test"]
    expect(status == 200 and test["name"] == "Renamed", "replace changes the name", answer)
    expect(test["scheduleSettings"] == {"frequency": {"id": 5}}, "a nested path creates its object", test)
    expect(answer["messages"][0]["ignoredPath"] == [{"ops": "replace", "path": "/noSuchProperty"}],
           "an unknown path is reported as ignored", answer)
    expect("noSuchProperty" not in test, "an ignored path leaves nothing behind", test)

    for label, ops, text in [
            ("add", [{"op": "add", "path": "/name", "value": "x"}], "only 'replace' is"),
            ("bad value", [{"op": "replace", "path": "/divisionId", "value": "x"}], "must be a 32-bit integer"),
            ("no slash", [{"op": "replace", "path": "name", "value": "x"}], "JSON Pointer"),
            ("not a list", {"op": "replace"}, "JSON array")]:
        status, answer = s.json("PATCH", path, ops)
        expect(status == 400 and any(text in m for m in messages(answer)), label + " is refused", answer)
    _, answer = s.json("GET", "/api/v4/tests/%d" % test_id)
    expect(answer["data"]["tests"][0]["name"] == "Renamed", "a refused patch changes nothing", answer)
    status, _ = s.json("PATCH", "/api/v4/tests/999997", [{"op": "replace", "path": "/name", "value": "x"}])
    expect(status == 404, "patching a missing test is 404", status)


def check_status_change(s):
    test_id, _ = create(s)
    status, answer = s.json("PATCH", "/api/v4/tests/status", [{"id": test_id, "status": {"id": 1, "name": "Inactive"}}])
    expect(status == 200 and answer["data"] == {"tests": [{"id": test_id, "status": {"id": 1, "name": "Inactive"}}]},
           "status answer holds a tests list", answer)
    _, answer = s.json("GET", "/api/v4/tests/%d" % test_id)
    expect(answer["data"]["tests"][0]["status"]["id"] == 1, "the test is now inactive", answer)
    status, answer = s.json("PATCH", "/api/v4/tests/status", [{"id": 999996, "status": {"id": 0}}])
    expect(status == 400 and "999996" in messages(answer)[0], "a missing test is reported", answer)
    status, answer = s.json("PATCH", "/api/v4/tests/status", [{"id": test_id, "status": {"id": 7}}])
    expect(status == 400, "an unknown status is refused", answer)


def check_delete(s):
    first, _ = create(s)
    second, _ = create(s)
    status, answer = s.json("DELETE", "/api/v4/tests/%d,%d" % (first, second))
    expect(status == 200 and answer["data"]["deleted"] == "%d,%d" % (first, second), "both deleted", answer)
    status, answer = s.json("DELETE", "/api/v4/tests/%d" % first)
    expect(status == 404, "deleting again is 404", answer)
    status, answer = s.json("DELETE", "/api/v4/tests/abc")
    expect(status == 400 and "abc" in messages(answer)[0], "a bad ID is 400", answer)


# ---- instant tests --------------------------------------------------------------------------

FULL_RUN = {"instantTestType": {"id": 25}, "monitorType": {"id": 18}, "transactionScriptTypeId": {"id": 3},
            "requestPostData": "await page.goto('https://shop.example.org')", "monitorVersionType": {"id": 1},
            "nodesIds": [{"id": 101}, {"id": 103}], "url": "https://shop.example.org/"}


def check_instant_runs(s):
    status, answer = s.json("POST", "/api/v4/instanttests?onDemand=true", FULL_RUN)
    expect(status == 200, "full run starts", answer)
    run_id = answer["data"]["id"]
    nodes = answer["data"]["instantTestNodes"]
    expect([n["id"] for n in nodes] == [101, 103] and all(n["instantTestStatus"] == "Queued" for n in nodes),
           "the run lists its nodes", nodes)

    status, answer = s.json("GET", "/api/v4/instanttests/%d?nodeId=103" % run_id)
    record = answer["data"]["instantTestRecord"]
    expect(status == 200 and answer["data"]["instantTestStatus"] == "Completed", "results answer", answer)
    expect(record["node"]["id"] == 103 and record["testResult"]["metrics"]["fields"], "a record with metrics", record)
    expect(len(record["testResult"]["transactionData"]["transactionSteps"]["transactionSteps"]) == 3,
           "a Playwright run has three steps", record)
    _, again = s.json("GET", "/api/v4/instanttests/%d?nodeId=103" % run_id)
    expect(again["data"]["instantTestRecord"] == record, "the record is the same on every fetch")

    _, answer = s.json("GET", "/api/v4/instanttests/%d?nodeId=103&stepId=2" % run_id)
    steps = answer["data"]["instantTestRecord"]["testResult"]["transactionData"]["transactionSteps"]["transactionSteps"]
    expect([x["stepNumber"] for x in steps] == [2], "a step ID narrows the steps", steps)

    for label, query, code in [("no node", "", 400), ("node not in run", "?nodeId=202", 404),
                               ("missing step", "?nodeId=101&stepId=9", 404)]:
        status, answer = s.json("GET", "/api/v4/instanttests/%d%s" % (run_id, query))
        expect(status == code and messages(answer), label, status, answer)
    status, _ = s.json("GET", "/api/v4/instanttests/1?nodeId=101")
    expect(status == 404, "a missing run is 404", status)


def check_instant_from_scheduled(s):
    test_id, _ = create(s)
    status, answer = s.json("POST", "/api/v4/instanttests/%d?onDemand=true" % test_id, {"nodesIds": [{"id": 202}]})
    expect(status == 200, "a stored test runs", answer)
    _, result = s.json("GET", "/api/v4/instanttests/%d?nodeId=202" % answer["data"]["id"])
    instant = result["data"]["instantTest"]
    expect(instant["instantTestType"]["id"] == 9 and instant["requestPostData"] == API_TEST["testRequestData"]["requestData"],
           "the run takes the stored test's type and script", instant)
    for label, path, body, code in [
            ("unknown node", "/api/v4/instanttests/%d" % test_id, {"nodesIds": [{"id": 5}]}, 400),
            ("no nodes", "/api/v4/instanttests/%d" % test_id, {"nodesIds": []}, 400),
            ("missing test", "/api/v4/instanttests/999995", {"nodesIds": [{"id": 101}]}, 404)]:
        status, answer = s.json("POST", path, body)
        expect(status == code and messages(answer), label, status, answer)
    status, answer = s.json("POST", "/api/v4/instanttests", with_changes(FULL_RUN, monitorType={"id": 25}))
    expect(status == 400 and "cannot run Playwright" in messages(answer)[0], "mismatched monitor", answer)


# ---- results that take time, failing nodes --------------------------------------------------

STAGES = ["Queued", "Running", "Completed"]


def stage_at(delay_ms, elapsed_s):
    """The stage a node is in `elapsed_s` after its run started: queued for the first half of the delay."""
    if elapsed_s * 1000 >= delay_ms:
        return 2
    return 0 if elapsed_s * 1000 < delay_ms / 2 else 1


def start_run(s, body=FULL_RUN, fault=None, path="/api/v4/instanttests?onDemand=true"):
    """Starts a run; returns (run ID, monotonic time before sending, monotonic time after the answer)."""
    before = time.monotonic()
    status, _, raw = s.request("POST", path, body, headers={"X-Standin-Fault": fault} if fault else None)
    after = time.monotonic()
    expect(status == 200, "the run starts", status, raw)
    return json.loads(raw)["data"]["id"], before, after


def follow(s, run_id, node_id, delay_ms, started):
    """`started` is what start_run returned. Polls one node until its record is ready. Every answer must show the stage of the moment it was asked
    (either neighbour near a boundary, since the exact moments are only known within bounds) and carry a
    record exactly when completed. Returns the completed data and the distinct stages seen, in order."""
    _, before, after = started
    seen = []
    deadline = time.monotonic() + delay_ms / 1000 + 15
    while time.monotonic() < deadline:
        sent = time.monotonic()
        status, answer = s.json("GET", "/api/v4/instanttests/%d?nodeId=%d" % (run_id, node_id))
        got = time.monotonic()
        expect(status == 200, "a result answer", status, answer)
        data = answer["data"]
        stage = data["instantTestStatus"]
        allowed = STAGES[stage_at(delay_ms, sent - after):stage_at(delay_ms, got - before) + 1]
        expect(stage in allowed, "node %d at %.3f-%.3f s: %s, expected one of %s" %
               (node_id, sent - after, got - before, stage, allowed))
        expect(("instantTestRecord" in data) == (stage == "Completed"), "a record exactly when completed", data)
        expect(data["instantTest"]["nodesIds"], "the answer describes the run", data)
        if not seen or seen[-1] != stage:
            seen.append(stage)
        if stage == "Completed":
            return data, seen
        time.sleep(0.03)
    raise AssertionError("node %d never completed; seen %s" % (node_id, seen))


def check_results_progress(s):
    started = start_run(s, fault="progress=1500")
    data, seen = follow(s, started[0], 103, 1500, started)
    expect(seen == STAGES, "queued, then running, then completed", seen)
    expect(data["instantTestRecord"]["node"]["id"] == 103 and data["instantTestRecord"]["errorMessage"] is None,
           "the full record of a passing node", data["instantTestRecord"])
    _, seen = follow(s, started[0], 101, 1500, started)
    expect(seen == ["Completed"], "every node of the run is ready by then", seen)

    # Armed on the request that starts a run: that run only.
    test_id, _ = create(s)
    s.arm("progress=60000", match="/api/v4/instanttests", method="POST")
    for label, delay_ms in [("armed run", 60000), ("next run", 0)]:
        started = start_run(s, {"nodesIds": [{"id": 202}]}, path="/api/v4/instanttests/%d" % test_id)
        _, answer = s.json("GET", "/api/v4/instanttests/%d?nodeId=202" % started[0])
        expect(answer["data"]["instantTestStatus"] == STAGES[stage_at(delay_ms, 0)], label, answer["data"])


def check_failing_nodes(s):
    run_id, _, _ = start_run(s, fault="fail-node=103:Certificate expired: CN=shop.example.org,fail-node=101")
    for node_id, text in [(103, "Certificate expired: CN=shop.example.org"), (101, "Connection timed out")]:
        _, answer = s.json("GET", "/api/v4/instanttests/%d?nodeId=%d" % (run_id, node_id))
        record = answer["data"]["instantTestRecord"]
        expect(answer["data"]["instantTestStatus"] == "Completed", "a failed node still completes", answer["data"])
        expect(record["errorMessage"] == text, "node %d reports its error" % node_id, record["errorMessage"])
        error = record["primaryErrorData"]
        expect(error["id"] not in (None, 0) and error["isWarning"] is False and error["message"] == text,
               "the primary error marks a failure", error)
        expect(record["testResult"]["metrics"]["items"], "the record keeps its measurements", record)
    run_id, _, _ = start_run(s)
    _, answer = s.json("GET", "/api/v4/instanttests/%d?nodeId=103" % run_id)
    record = answer["data"]["instantTestRecord"]
    expect(record["errorMessage"] is None and "primaryErrorData" not in record, "the next run passes", record)

    for fault, text in [("progress=-1", "progress must be milliseconds"), ("progress=600001", "progress must be"),
                        ("progress=soon", "progress must be"), ("fail-node=abc", "fail-node: 'abc' is not"),
                        ("fail-node=0:down", "positive node ID"), ("fail-node=", "fail-node: '' is not")]:
        status, _, raw = s.request("POST", "/api/v4/instanttests", FULL_RUN, headers={"X-Standin-Fault": fault})
        expect(status == 400 and text in raw.decode(), fault + " is refused", status, raw)


def check_concurrent_delayed_requests(s):
    run_id, _, _ = start_run(s)
    path = "/api/v4/instanttests/%d?nodeId=101" % run_id
    headers = {"Authorization": "Bearer " + s.token}
    conns = [http.client.HTTPSConnection("127.0.0.1", s.port, context=s.ssl_context(), timeout=20)
             for _ in range(20)]
    try:
        # Opened first, so that the timed part is the server's and not the handshakes.
        for conn in conns:
            conn.request("GET", path, headers=headers)
            resp = conn.getresponse()
            resp.read()
            expect(resp.status == 200 and not resp.will_close, "a kept-alive answer", resp.status,
                   resp.getheader("Connection"))
        sockets = [conn.sock for conn in conns]
        barrier = threading.Barrier(len(conns) + 1)
        answers = [None] * len(conns)

        def delayed(i):
            barrier.wait()
            conns[i].request("GET", path, headers=dict(headers, **{"X-Standin-Fault": "delay=200"}))
            resp = conns[i].getresponse()
            answers[i] = (resp.status, len(resp.read()))

        threads = [threading.Thread(target=delayed, args=(i,)) for i in range(len(conns))]
        for t in threads:
            t.start()
        barrier.wait()
        started = time.monotonic()
        for t in threads:
            t.join()
        elapsed = time.monotonic() - started
        expect(all(a and a[0] == 200 for a in answers), "every delayed request answered", answers)
        # One after another they would take 4 s; eight workers (the library's default) 0.6 s at least.
        expect(elapsed < 0.6, "20 requests delayed 200 ms each are served side by side: %.3f s" % elapsed)
        expect([conn.sock for conn in conns] == sockets, "the same connections served them")

        # Many requests on one connection: it stays open.
        for _ in range(12):
            conns[0].request("GET", path, headers=headers)
            resp = conns[0].getresponse()
            resp.read()
            expect(resp.status == 200 and not resp.will_close, "keep-alive holds", resp.getheader("Connection"))
        expect(conns[0].sock is sockets[0], "one connection for all of them")
    finally:
        for conn in conns:
            conn.close()


def check_progress_options(s):
    with Standin(s.binary, args=["--result-delay", "1000", "--fail-node", "102:Name not resolved",
                                 "--quiet"]) as slow:
        body = with_changes(FULL_RUN, nodesIds=[{"id": 101}, {"id": 102}])
        started = start_run(slow, body)
        data, seen = follow(slow, started[0], 102, 1000, started)
        expect(seen == STAGES, "the option delays every run", seen)
        expect(data["instantTestRecord"]["errorMessage"] == "Name not resolved", "the option fails the node", data)
        _, answer = slow.json("GET", "/api/v4/instanttests/%d?nodeId=101" % started[0])
        expect(answer["data"]["instantTestRecord"]["errorMessage"] is None, "other nodes pass", answer["data"])

        # A fault on the run's start overrides the delay and adds failing nodes.
        run_id, _, _ = start_run(slow, body, fault="progress=0,fail-node=101:Refused")
        for node_id, text in [(101, "Refused"), (102, "Name not resolved")]:
            _, answer = slow.json("GET", "/api/v4/instanttests/%d?nodeId=%d" % (run_id, node_id))
            expect(answer["data"]["instantTestStatus"] == "Completed" and
                   answer["data"]["instantTestRecord"]["errorMessage"] == text, "node %d" % node_id, answer["data"])
    problem = slow.clean_exit_problem()
    expect(problem is None, problem or "")

    for args, text in [(["--result-delay", "-1"], "--result-delay must be"), (["--result-delay", "1s"], "got '1s'"),
                       (["--result-delay", "600001"], "from 0 to 600000"), (["--fail-node", "x:down"], "'x:down'"),
                       (["--fail-node", "0"], "--fail-node: '0' is not"), (["--fail-node"], "needs a value")]:
        done = subprocess.run([s.binary] + args, capture_output=True, text=True, timeout=20)
        expect(done.returncode == 2 and text in done.stderr, "refused: %s" % args, done.returncode, done.stderr)


# ---- failure injection ----------------------------------------------------------------------

def raw_get(s, fault, path="/api/v4/tests/1"):
    """One request on a plain connection, so that broken answers surface as exceptions."""
    conn = http.client.HTTPSConnection("127.0.0.1", s.port, context=s.ssl_context(), timeout=20)
    try:
        conn.request("GET", path, headers={"Authorization": "Bearer " + s.token, "X-Standin-Fault": fault})
        resp = conn.getresponse()
        return resp.status, resp.getheader("Content-Type"), resp.read()
    finally:
        conn.close()


def check_header_faults(s):
    status, _, body = raw_get(s, "status=503")
    expect(status == 503 and json.loads(body)["errors"][0]["message"].startswith("Service Unavailable"),
           "status fault", status, body)
    status, _, body = raw_get(s, "malformed")
    expect(status == 200, "malformed keeps 200", status)
    try:
        json.loads(body)
        raise AssertionError("a malformed body must not parse: %r" % body)
    except ValueError:
        pass
    status, ctype, _ = raw_get(s, "content-type=text/plain")
    expect(ctype == "text/plain", "content type fault", ctype)
    _, _, body = raw_get(s, "huge=300000")
    expect(len(body) == 300000 and json.loads(body)["completed"] is True, "huge answer is valid JSON of that size")
    started = time.time()
    raw_get(s, "delay=700")
    expect(time.time() - started >= 0.7, "delay fault waits")
    status, _, body = raw_get(s, "nonsense")
    expect(status == 400 and b"unknown fault" in body, "an unknown fault is refused", body)


def check_broken_connections(s):
    for fault, errors in [("truncated", (http.client.IncompleteRead,)),
                          ("close", (http.client.RemoteDisconnected, ConnectionError, ssl.SSLError, socket.timeout))]:
        try:
            raw_get(s, fault)
            raise AssertionError(fault + ": the answer must break")
        except errors:
            pass
    status, _, _ = raw_get(s, "delay=0", path="/__control/health")
    expect(status == 200, "the server keeps serving after broken connections", status)


def check_armed_faults(s):
    s.arm("status=502", match="/api/v4/tests", method="GET", times=2)
    codes = [s.request("GET", "/api/v4/tests/enumeration")[0] for _ in range(3)]
    expect(codes == [502, 502, 200], "an armed fault runs out after its count", codes)
    s.arm("status=500", match="/api/v4/instanttests")
    expect(s.request("GET", "/api/v4/tests/enumeration")[0] == 200, "other paths are untouched")
    s.clear_faults()
    expect(s.request("GET", "/api/v4/instanttests/1?nodeId=1")[0] == 404, "clearing disarms")
    status, answer = s.json("POST", "/__control/fault", {"fault": "status=9000"})
    expect(status == 400, "a bad fault is refused", answer)


def check_reset(s):
    test_id, _ = create(s)
    s.reset()
    status, _ = s.json("GET", "/api/v4/tests/%d" % test_id)
    expect(status == 404, "reset drops tests", status)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--standin", required=True)
    args = parser.parse_args()
    runner = Runner()
    with Standin(args.standin) as s:
        for name, func in [(n, f) for n, f in globals().items() if n.startswith("check_")]:
            runner.run(name[len("check_"):], func, s)
        if runner.failed:
            print("--- stand-in log ---\n" + s.log()[-4000:])
    problem = s.clean_exit_problem()
    runner.run("stand-in exits cleanly", lambda: expect(problem is None, problem or ""))
    runner.finish()


if __name__ == "__main__":
    main()
