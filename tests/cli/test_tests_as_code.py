#!/usr/bin/env python3
"""Black-box tests of `test export`, `test plan` and `test apply`: the real binary against the
stand-in service, whose request log says exactly what was sent.

    python3 tests/cli/test_tests_as_code.py --cli build/marrowlake-cli [--standin build/server/marrowlake-standin]
"""
import argparse
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from checks import Runner, expect  # noqa: E402
from standin import Standin  # noqa: E402

API_SCRIPT = "pm.test('status', () => pm.response.to.have.status(200))"


def definition(name, **extra):
    base = {"name": name, "divisionId": 3, "productId": 4, "testType": {"name": "API"},
            "monitor": {"name": "api"}, "status": {"name": "Active"},
            "testRequestData": {"requestData": API_SCRIPT, "transactionScriptType": {"id": 2}}}
    base.update(extra)
    return base


class Session:
    """One folder of definitions, the client and the stand-in's request log."""

    def __init__(self, cli, standin):
        self.cli, self.standin = cli, standin
        self.dir = tempfile.mkdtemp(prefix="tac-")
        self.folder = os.path.join(self.dir, "monitors")
        os.makedirs(self.folder)
        self.log_mark = len(standin.log())
        standin.reset()

    def close(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def write(self, name, content):
        path = os.path.join(self.folder, name)
        with open(path, "w") as f:
            if isinstance(content, str):
                f.write(content)
            elif name.endswith(".json"):
                json.dump(content, f, indent=2)
            else:
                f.write(yaml_of(content))
        return path

    def lock(self):
        with open(os.path.join(self.folder, "marrowlake.lock.json")) as f:
            return json.load(f)["tests"]

    def run(self, *args, stdin=subprocess.DEVNULL):
        env = {k: v for k, v in os.environ.items() if not k.startswith("MARROWLAKE_")}
        env.update({"SSL_CERT_FILE": self.standin.cert, "MARROWLAKE_API_URL": self.standin.api_url,
                    "MARROWLAKE_API_TOKEN": self.standin.token, "NO_PROXY": "127.0.0.1,localhost",
                    "HOME": self.dir})
        self.log_mark = len(self.standin.log())
        done = subprocess.run([self.cli, "test", *args], capture_output=True, text=True, env=env, cwd=self.dir,
                              stdin=stdin, timeout=120)
        time.sleep(0.3)  # the stand-in logs a request after answering it
        expect("AddressSanitizer" not in done.stderr and "runtime error:" not in done.stderr, "sanitizer report",
               done.stderr)
        return done

    def sent(self):
        """(method, path) of every API request of the last run."""
        calls = []
        for line in self.standin.log()[self.log_mark:].splitlines():
            parts = line.split()
            if len(parts) >= 3 and parts[0] == "standin:" and parts[2].startswith("/api/"):
                calls.append((parts[1], parts[2].split("?")[0]))
        return calls

    def count(self, method, prefix="/api/v4/tests"):
        return sum(1 for m, p in self.sent() if m == method and p.startswith(prefix))


def yaml_of(value, indent=""):
    """A small YAML writer for the tests' own files (block style, texts quoted)."""
    if isinstance(value, dict):
        out = ""
        for key, member in value.items():
            if isinstance(member, (dict, list)) and member:
                out += "%s%s:\n%s" % (indent, key, yaml_of(member, indent + "  "))
            else:
                out += "%s%s: %s\n" % (indent, key, json.dumps(member))
        return out
    out = ""
    for element in value:
        out += "%s- %s\n" % (indent, json.dumps(element))
    return out


def plan_json(session):
    done = session.run("plan", "--dir", session.folder, "--output-format", "JSON")
    expect(done.returncode == 0, "plan fails", done.stderr)
    return json.loads(done.stdout)


def apply(session, *extra):
    return session.run("apply", "--dir", session.folder, "--yes", *extra)


# ---- checks -------------------------------------------------------------------------------------

def check_three_new_files_create_three_tests(session):
    session.write("checkout.json", definition("Checkout"))
    session.write("login.yaml", definition("Login"))
    session.write("search.yml", definition("Search", description="finds things"))
    done = session.run("plan", "--dir", session.folder)
    expect(done.returncode == 0 and done.stdout.splitlines()[-1] ==
           "Plan: 3 to create, 0 to update, 0 to delete, 0 orphaned, 0 unchanged.", "plan", done.stdout, done.stderr)
    expect("+ create checkout (checkout.json)" in done.stdout, "review line", done.stdout)
    done = apply(session)
    expect(done.returncode == 0, "apply fails", done.stdout, done.stderr)
    expect(session.count("POST") == 3 and session.count("PATCH") == 0, "three POSTs", session.sent())
    lock = session.lock()
    expect(sorted(lock) == ["checkout", "login", "search"], "three lock entries", lock)
    expect(all(entry["id"] > 0 and entry["changeDate"] and entry["digest"] for entry in lock.values()),
           "entries hold ID, change date and digest", lock)
    # A second apply straight after the first plans nothing and only reads.
    done = apply(session)
    reads = [path for method, path in session.sent() if method == "GET" and "/enumeration" not in path]
    expect(done.returncode == 0 and all(method == "GET" for method, _ in session.sent()) and len(reads) == 1,
           "second apply reads the locked tests in one GET and changes nothing", session.sent(), done.stdout)
    expect(done.stdout.splitlines()[-1] == "Apply: 0 created, 0 updated, 0 deleted, 0 forgotten, 0 refused, 0 failed.",
           "nothing applied", done.stdout)


def check_an_edit_sends_one_patch_with_one_operation(session):
    session.write("login.json", definition("Login"))
    expect(apply(session).returncode == 0, "first apply")
    session.write("login.json", definition("Login v2"))
    done = session.run("plan", "--dir", session.folder, "--detailed-exitcode")
    test_id = session.lock()["login"]["id"]
    expect(done.returncode == 4, "detailed exit code", done.returncode, done.stderr)
    expect(done.stdout.splitlines() == ["~ update login (test %d)" % test_id, '    - /name: "Login"',
                                        '    + /name: "Login v2"',
                                        "Plan: 0 to create, 1 to update, 0 to delete, 0 orphaned, 0 unchanged."],
           "review", done.stdout)
    plan = plan_json(session)
    expect(plan["tests"][0]["operations"] == [{"op": "replace", "path": "/name", "value": "Login v2"}],
           "exact operations in JSON", plan)
    done = session.run("plan", "--dir", session.folder, "--output-format", "JSON", "--output-fields",
                       "summary.update")
    expect(done.stdout.strip() == "1", "--output-fields works on the plan", done.stdout)
    done = apply(session)
    expect(done.returncode == 0 and session.count("PATCH") == 1 and session.count("POST") == 0, "one PATCH",
           session.sent(), done.stderr)
    status, _, raw = session.standin.request("GET", "/api/v4/tests/%d" % test_id)
    expect(json.loads(raw)["data"]["tests"][0]["name"] == "Login v2", "the name changed")
    expect(plan_json(session)["summary"]["unchanged"] == 1, "then unchanged")


def check_a_status_goes_through_the_status_call(session):
    session.write("login.json", definition("Login"))
    expect(apply(session).returncode == 0, "first apply")
    session.write("login.json", definition("Login", status={"name": "Inactive"}))
    done = apply(session)
    expect(done.returncode == 0, "apply", done.stderr)
    expect(session.count("PATCH", "/api/v4/tests/status") == 1 and session.count("PATCH") == 1,
           "the status call alone", session.sent())
    expect(plan_json(session)["summary"]["unchanged"] == 1, "then unchanged")


def check_a_removed_file_is_kept_unless_asked(session):
    session.write("a.json", definition("A"))
    session.write("b.json", definition("B"))
    expect(apply(session).returncode == 0, "first apply")
    os.remove(os.path.join(session.folder, "b.json"))
    done = session.run("plan", "--dir", session.folder)
    expect(done.stdout.splitlines()[-1] == "Plan: 0 to create, 0 to update, 0 to delete, 1 orphaned, 1 unchanged.",
           "orphan planned", done.stdout)
    done = apply(session)
    expect(done.returncode == 0 and session.count("DELETE") == 0 and "b" in session.lock(), "kept", session.sent())
    done = apply(session, "--forget")
    expect(done.returncode == 0 and session.count("DELETE") == 0 and "b" not in session.lock(), "forgotten",
           session.sent())
    session.write("c.json", definition("C"))
    expect(apply(session).returncode == 0, "c created")
    os.remove(os.path.join(session.folder, "c.json"))
    done = apply(session, "--prune")
    expect(done.returncode == 0 and session.count("DELETE") == 1 and "c" not in session.lock(), "pruned",
           session.sent(), done.stdout)


def check_a_test_changed_after_the_plan_is_refused(session):
    session.write("a.json", definition("A"))
    session.write("b.json", definition("B"))
    expect(apply(session).returncode == 0, "first apply")
    session.write("a.json", definition("A2"))
    session.write("b.json", definition("B2"))
    plan_path = os.path.join(session.dir, "saved.plan.json")
    expect(session.run("plan", "--dir", session.folder, "--out", plan_path).returncode == 0, "plan saved")
    changed = session.run("update", "--test-id", str(session.lock()["a"]["id"]), "--path", "/description",
                          "--value", "changed elsewhere")
    expect(changed.returncode == 0, "changed elsewhere", changed.stderr)
    done = session.run("apply", "--plan", plan_path, "--yes")
    expect(done.returncode == 1, "exit 1", done.returncode, done.stdout, done.stderr)
    expect("refused a (test %d): it changed since the plan; plan again" % session.lock()["a"]["id"] in done.stdout,
           "refusal reported", done.stdout)
    expect(session.count("PATCH") == 1, "only b patched", session.sent())


def check_a_saved_plan_touches_no_test_or_lock_entry_that_moved_since(session):
    # b's file is removed and the plan saved; then, before it is applied, b changes on the service, or the
    # lock gives b another test (an apply of the folder dropped the old one and created b again).
    def b_edited(ids):
        done = session.run("update", "--test-id", str(ids["b"]), "--path", "/description", "--value", "edited")
        expect(done.returncode == 0, "b edited elsewhere", done.stderr)
        return "it changed since the plan; plan again"

    def b_recreated(ids):
        expect(session.run("delete", "--test-ids", str(ids["b"])).returncode == 0, "b deleted")
        session.write("b.json", definition("B"))
        expect(apply(session).returncode == 0 and "b" not in session.lock(), "the gone b dropped")
        expect(apply(session).returncode == 0 and session.lock()["b"]["id"] != ids["b"], "b created again")
        os.remove(os.path.join(session.folder, "b.json"))
        return "the lock file no longer names it; plan again"

    plan_path = os.path.join(session.dir, "saved.plan.json")
    for change in (b_edited, b_recreated):
        shutil.rmtree(session.folder)
        os.makedirs(session.folder)
        session.write("a.json", definition("A"))
        session.write("b.json", definition("B"))
        expect(apply(session).returncode == 0, "first apply")
        ids = {key: entry["id"] for key, entry in session.lock().items()}
        os.remove(os.path.join(session.folder, "b.json"))
        expect(session.run("plan", "--dir", session.folder, "--out", plan_path).returncode == 0, "plan saved")
        message = change(ids)
        before = session.lock()
        # A forget leaves the test as it is, whatever it became; only the lock entry must still be b's.
        for extra in (["--prune"], ["--forget"]) if change is b_recreated else (["--prune"],):
            done = session.run("apply", "--plan", plan_path, "--yes", *extra)
            expect(done.returncode == 1 and "refused b (test %d): %s" % (ids["b"], message) in done.stdout,
                   "refused", extra, done.returncode, done.stdout, done.stderr)
            expect(session.count("DELETE") == 0 and session.lock() == before, "nothing deleted or dropped",
                   extra, session.sent(), session.lock())


def check_a_503_on_the_second_post_is_retried(session):
    for name in ("a", "b", "c"):
        session.write(name + ".json", definition(name.upper()))
    session.standin.arm_skip("status=503", match="/api/v4/tests", method="POST", skip=1)
    done = apply(session)
    expect(done.returncode == 0, "apply", done.stderr)
    expect(session.count("POST") == 4 and len(session.lock()) == 3, "four POSTs, three tests", session.sent())
    expect("trying again" in done.stderr, "retry logged", done.stderr)


def check_a_400_on_a_patch_keeps_the_lock_whole(session):
    session.write("a.json", definition("A"))
    session.write("b.json", definition("B"))
    expect(apply(session).returncode == 0, "first apply")
    before = session.lock()
    session.write("a.json", definition("A2"))
    session.write("b.json", definition("B2"))
    session.write("c.json", definition("C"))
    session.standin.arm_skip("status=400", match="/api/v4/tests/%d" % before["a"]["id"], method="PATCH")
    done = apply(session)
    expect(done.returncode == 1 and "failed a (test %d)" % before["a"]["id"] in done.stdout, "a failed",
           done.stdout, done.stderr)
    lock = session.lock()
    expect(sorted(lock) == ["a", "b", "c"] and lock["a"]["id"] == before["a"]["id"], "lock whole", lock)
    done = apply(session)
    expect(done.returncode == 0 and session.count("POST") == 0 and session.count("PATCH") == 1,
           "the rerun creates nothing twice", session.sent(), done.stdout)


def check_without_a_terminal_apply_needs_yes(session):
    session.write("a.json", definition("A"))
    done = session.run("apply", "--dir", session.folder)
    expect(done.returncode == 2 and session.sent() == [], "exit 2, nothing sent", done.returncode, session.sent())


def check_bad_folders_are_input_errors(session):
    cases = [
        ("typo.json", definition("T", nme="x"), 'typo.json: unknown field "nme" at /nme'),
        ("deep.json", definition("D", scheduleSettings={"nodes": [{"nam": "x"}]}),
         'deep.json: unknown field "nam" at /scheduleSettings/nodes/0/nam'),
        ("list.json", "[1, 2]", "list.json: the definition is not an object of test fields"),
        ("nested.json", "[" * 5000 + "]" * 5000, "nested.json: "),
        ("twin.yaml", definition("T"), None),
    ]
    for name, content, message in cases:
        for other in os.listdir(session.folder):
            os.remove(os.path.join(session.folder, other))
        session.write(name, content)
        if name == "twin.yaml":
            session.write("twin.json", definition("T"))
            message = "twin.yaml: the key twin is already taken by twin.json"
        done = session.run("plan", "--dir", session.folder)
        expect(done.returncode == 2 and message in done.stderr and session.sent() == [], name, done.stderr)
    for other in os.listdir(session.folder):
        os.remove(os.path.join(session.folder, other))
    os.mkfifo(os.path.join(session.folder, "pipe.json"))
    done = session.run("plan", "--dir", session.folder)
    expect(done.returncode == 2 and "pipe.json: not a regular file" in done.stderr, "FIFO", done.stderr)


def check_a_deleted_test_is_gone(session):
    session.write("a.json", definition("A"))
    expect(apply(session).returncode == 0, "first apply")
    expect(session.run("delete", "--test-ids", str(session.lock()["a"]["id"])).returncode == 0, "deleted")
    done = session.run("plan", "--dir", session.folder)
    expect("! gone a (test %d)" % session.lock()["a"]["id"] in done.stdout, "gone", done.stdout)
    expect(apply(session).returncode == 0 and "a" not in session.lock(), "dropped from the lock")
    expect(plan_json(session)["summary"]["create"] == 1, "then created again")


def stored_test(session, name):
    status, _, raw = session.standin.request("POST", "/api/v4/tests", generated_definition(random.Random(name), 0)
                                             | {"name": name})
    expect(status == 200, "the stand-in takes the definition", raw)
    return json.loads(raw)["data"]["id"]


def check_an_export_that_stops_leaves_no_file_without_its_lock_entry(session):
    # Bee is already in the folder; exporting Alpha beside it stops at Bee, as a refusal before anything is
    # written, or at a write that fails. Either way every file in the folder is locked, so no plan creates a
    # second Alpha.
    def bee_as_yaml(bee):
        expect(session.run("export", "--test-ids", str(bee), "--dir", session.folder, "--file-format",
                           "YAML").returncode == 0, "bee exported")

    def bee_unwritable(bee):
        expect(session.run("export", "--test-ids", str(bee), "--dir", session.folder).returncode == 0,
               "bee exported")
        os.remove(os.path.join(session.folder, "bee.json"))
        os.mkdir(os.path.join(session.folder, "bee.json"))

    cases = [(bee_as_yaml, 2, "is already exported as bee.yaml", ["bee"]),
             (bee_unwritable, 1, "failed to write bee.json", ["alpha", "bee"])]
    for prepare, status, message, locked in cases:
        shutil.rmtree(session.folder)
        alpha, bee = stored_test(session, "Alpha"), stored_test(session, "Bee")
        prepare(bee)
        done = session.run("export", "--test-ids", "%d,%d" % (alpha, bee), "--dir", session.folder)
        expect(done.returncode == status and message in done.stderr, message, done.returncode, done.stderr)
        expect(sorted(session.lock()) == locked, "the lock names every file written", session.lock())
        if os.path.isdir(os.path.join(session.folder, "bee.json")):
            os.rmdir(os.path.join(session.folder, "bee.json"))
        done = session.run("plan", "--dir", session.folder)
        expect("Plan: 0 to create" in done.stdout, "no file is planned as a new test", done.stdout, done.stderr)


def check_an_exported_key_never_takes_another_tests(session):
    # "Delta <id of Delta>" is exported first, as delta-<id>; with delta.json written by hand, Delta's own
    # key would be that same delta-<id>.
    delta = stored_test(session, "Delta")
    other = stored_test(session, "Delta %d" % delta)
    expect(session.run("export", "--test-ids", str(other), "--dir", session.folder).returncode == 0, "first export")
    session.write("delta.json", definition("Delta by hand"))
    taken = "delta-%d" % delta
    with open(os.path.join(session.folder, taken + ".json")) as f:
        before = f.read()
    done = session.run("export", "--test-ids", str(delta), "--dir", session.folder)
    expect(done.returncode == 0, "second export", done.stderr)
    lock = session.lock()
    with open(os.path.join(session.folder, taken + ".json")) as f:
        expect(f.read() == before and lock[taken]["id"] == other, "the other test keeps its file and entry", lock)
    expect(lock[taken + "-2"]["id"] == delta and os.path.exists(os.path.join(session.folder, taken + "-2.json")),
           "delta gets a key of its own", lock, os.listdir(session.folder))


# ---- export, then plan: no change, over generated definitions ------------------------------------

def generated_definition(rng, n):
    texts = ["plain", "with \"quotes\" and \\", "ünïcödé ✓", "tab\there", "line\nbreak", "  padded  ", "", "123",
             "true", "null", "- dash", "key: value", "#hash"]
    scripted = rng.choice([(9, 25, 2), (25, 18, 3)])
    test = {"name": "Generated %d %s" % (n, rng.choice(texts)), "divisionId": rng.randint(1, 2**31 - 1),
            "productId": rng.randint(1, 99999), "testType": {"id": scripted[0]}, "monitor": {"id": scripted[1]},
            "status": {"id": rng.choice([0, 1])}, "startTime": "2026-01-0%dT10:00:00Z" % rng.randint(1, 9),
            "testRequestData": {"testId": 0, "requestData": rng.choice(texts[:6]) + " script",
                                "transactionScriptType": {"id": scripted[2]}}}
    optional = {
        "description": lambda: rng.choice(texts + [None]),
        "folderId": lambda: rng.choice([None, rng.randint(1, 2**31 - 1)]),
        "alertsPaused": lambda: rng.choice([True, False]),
        "dnsQueryTimeout": lambda: rng.randint(0, 60),
        "url": lambda: "https://example.org/%d" % rng.randint(0, 999),
        "labels": lambda: [{"name": rng.choice(texts), "values": [rng.choice(texts)]} for _ in range(rng.randint(0, 3))],
        "thresholdRestModel": lambda: {"availabilityApdexThresholdCritical": rng.choice([0.1, 0.25, 1e-7, 3.5, 100.0]),
                                       "testTimeApdexThresholdWarning": rng.choice([0.3, 2.0, 1234.5])},
        "advancedSettings": lambda: {"viewportHeight": rng.randint(100, 2000), "appliedTestFlags": [],
                                     "matchSelfZoneCriteria": rng.choice(texts)},
        "scheduleSettings": lambda: {"nodes": [{"id": rng.choice([101, 102, 201])}], "roundRobinAmount": 2},
        "endTime": lambda: "2030-0%d-01T00:00:00Z" % rng.randint(1, 9),
    }
    for key, make in optional.items():
        if rng.random() < 0.5:
            test[key] = make()
    return test


def check_export_then_plan_shows_no_change(session):
    rng = random.Random(20261217)
    ids = []
    for n in range(24):
        status, _, raw = session.standin.request("POST", "/api/v4/tests", generated_definition(rng, n))
        expect(status == 200, "the stand-in takes the generated definition", raw)
        ids.append(json.loads(raw)["data"]["id"])
    half = len(ids) // 2
    for chunk, file_format in ((ids[:half], "JSON"), (ids[half:], "YAML")):
        done = session.run("export", "--test-ids", ",".join(map(str, chunk)), "--dir", session.folder,
                           "--file-format", file_format)
        expect(done.returncode == 0, "export", done.stderr)
        expect(session.count("GET") == 1, "one GET per export", session.sent())
    expect(len(session.lock()) == len(ids), "one lock entry per test", session.lock())
    done = session.run("plan", "--dir", session.folder)
    expect(done.stdout.splitlines()[-1] == "Plan: 0 to create, 0 to update, 0 to delete, 0 orphaned, %d unchanged."
           % len(ids), "no change after export", done.stdout, done.stderr)
    expect(session.count("GET") == 1, "every locked test in one GET", session.sent())
    with open(os.path.join(session.folder, sorted(os.listdir(session.folder))[0])) as f:
        exported = f.read()
    expect('"changeDate"' not in exported and '"testId"' not in exported, "service-owned fields left out", exported)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--standin")
    args = parser.parse_args()
    cli = os.path.abspath(args.cli)
    standin_binary = args.standin or os.path.join(os.path.dirname(cli), "server", "marrowlake-standin")
    if not os.path.exists(standin_binary):
        print("test_tests_as_code: SKIPPED (no stand-in at %s)" % standin_binary)
        return
    runner = Runner()
    with Standin(standin_binary) as standin:
        def arm_skip(fault, match, method, skip=0):
            status, answer = standin.json("POST", "/__control/fault", {"fault": fault, "match": match,
                                                                       "method": method, "times": 1, "skip": skip})
            expect(status == 200, "fault armed", answer)
        standin.arm_skip = arm_skip
        for name, func in sorted(globals().items()):
            if name.startswith("check_"):
                session = Session(cli, standin)
                try:
                    runner.run(name[len("check_"):], func, session)
                finally:
                    session.close()
    runner.finish()


if __name__ == "__main__":
    main()
