#!/usr/bin/env python3
"""Black-box tests of the command-line shell: entry, exit statuses, help,
version, option errors, the pre-run's token check and shell completion.

    python3 tests/cli/test_shell.py --cli build/marrowlake-cli
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from recording_server import RecordingServer, Reply  # noqa: E402

LEAVES = ["create", "delete", "disable", "enable", "get", "get-enums", "get-results", "run", "update"]
INPUT_ERR = "Error: input validation failed with errors:\n    "
TOKEN_ISSUE = ("the API token must be set via --api-token or the "
               "'MARROWLAKE_API_TOKEN' environment variable")


class Stub:
    """Answers every request with one JSON body and remembers the requests."""

    def __init__(self):
        self.body = b"{}"
        self.server = RecordingServer(lambda request, _: Reply(200, self.body, "application/json"))

    @property
    def seen(self):
        return [(r.method, r.target, r.headers) for r in self.server.requests]


class Runner:
    def __init__(self, cli):
        self.cli = os.path.abspath(cli)
        self.home = tempfile.mkdtemp(prefix="ml-shell-")
        self.passed = 0
        self.failed = 0

    def run(self, args, token=None, env=None):
        base = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.home, "LANG": "C.UTF-8"}
        if token is not None:
            base["MARROWLAKE_API_TOKEN"] = token
        base.update(env or {})
        return subprocess.run([self.cli] + args, capture_output=True, text=True, env=base, timeout=30)

    def check(self, name, problems):
        problems = [p for p in problems if p]
        if problems:
            self.failed += 1
            print(f"FAIL {name}")
            for p in problems:
                print(f"    {p}")
        else:
            self.passed += 1
            print(f"ok   {name}")


def expect(r, status=None, stdout=None, stderr_has=(), stderr_lacks=(), stdout_has=()):
    problems = []
    if status is not None and r.returncode != status:
        problems.append(f"exit {r.returncode}, expected {status}; stderr={r.stderr[:600]!r}")
    if stdout is not None and r.stdout != stdout:
        problems.append(f"stdout {r.stdout[:400]!r}, expected {stdout!r}")
    for text in stderr_has:
        if text not in r.stderr:
            problems.append(f"stderr lacks {text!r}; stderr={r.stderr[:800]!r}")
    for text in stderr_lacks:
        if text in r.stderr:
            problems.append(f"stderr has {text!r}")
    for text in stdout_has:
        if text not in r.stdout:
            problems.append(f"stdout lacks {text!r}; stdout={r.stdout[:400]!r}")
    return problems


def usage_follows(r, marker, usage):
    at = r.stderr.find(marker)
    if at < 0:
        return [f"{marker!r} not on stderr: {r.stderr[:600]!r}"]
    if r.stderr.find(usage, at) < 0:
        return [f"no usage {usage!r} after {marker!r}: {r.stderr[at:at + 600]!r}"]
    return []


def test_entry_and_help(t):
    r = t.run(["--version"])
    t.check("version on the root", expect(r, 0, "", ["marrowlake-cli version 1.0.0\n"], ["Usage:"]))

    for args in ([], ["foo"], ["foo", "test"]):
        r = t.run(args)
        t.check(f"root help for {args}", expect(
            r, 0, "", ["All logging is done via stderr", "Available Commands:", "Manage 'test' and 'instant-test'"],
            ["Error:"]))

    r = t.run(["--help"])
    t.check("root --help lists global options, not the hidden one", expect(
        r, 0, "", ["--api-token string", "-v, --verbose count", "--output-format FormatterType",
                   "(default Table)", "--output-fields strings", "(default [.])", "Print version and exit"],
        ["--env", "Environment to use", "__complete"]))

    r = t.run(["test", "get", "-h"])
    t.check("leaf help has usage, examples and global options", expect(
        r, 0, "", ["Usage:\n  marrowlake-cli test get [flags]\n", "Examples:\n  # Get details for test with ID 123:\n",
                   "Global Flags:", "--api-token"]))

    r = t.run(["test", "--help"])
    order = [r.stderr.find("\n  %s " % name) for name in LEAVES]
    t.check("test help lists the nine leaves sorted", expect(r, 0, "") +
            ([] if all(p >= 0 for p in order) and order == sorted(order) else [f"leaf positions {order}"]))

    r = t.run(["help", "test"], token="t")
    t.check("help command shows the named command", expect(r, 0, "", ["Perform operations related to 'test'"]))


def test_input_errors(t):
    r = t.run(["test", "foo"])
    t.check("unknown word under test", expect(r, 2, "", [INPUT_ERR + "unknown command: foo\n"], [TOKEN_ISSUE]) +
            usage_follows(r, "unknown command: foo", "marrowlake-cli test [command]"))

    r = t.run(["test", "get", "--test-ids", "1", "extra", "more"])
    t.check("extra words report the first", expect(r, 2, "", [INPUT_ERR + "unknown command: extra\n"],
                                                     ["unknown command: more"]))

    r = t.run(["test", "get", "--bogus"])
    t.check("unknown option", expect(r, 2, "", [INPUT_ERR + "unknown flag: --bogus\n"]) +
            usage_follows(r, "unknown flag", "marrowlake-cli test get [flags]"))

    r = t.run(["test", "get", "--output-format", "nope"])
    t.check("bad enumeration value on the command line", expect(
        r, 2, "", [INPUT_ERR + 'invalid argument "nope" for "--output-format" flag: '
                   "nope is not a valid FormatterType, try [Unknown, JSON, Table]\n"]))

    for args in (["test", "delete", "--test-ids", "7"], ["test"], ["help"], ["completion", "bash"]):
        r = t.run(args)
        t.check(f"token required for {args}", expect(r, 2, "", [INPUT_ERR + TOKEN_ISSUE]))

    r = t.run(["test", "get", "--test-ids", "1", "--config-file", os.path.join(t.home, "missing.json")], token="t")
    t.check("missing configuration file", expect(r, 2, "", [INPUT_ERR + "error reading config file: "]))

    r = t.run(["test", "get", "--test-ids", "1", "--env", "PROD"], token="t")
    t.check("environment names are case-sensitive", expect(r, 2, "", [INPUT_ERR + "unknown environment: 'PROD'"]))


def test_success_path(t):
    stub = Stub()
    url = stub.server.url + "/api"
    try:
        stub.body = json.dumps({"completed": True, "data": {"deleted": "7"}}).encode()
        stub.server.requests.clear()
        r = t.run(["test", "delete", "--test-ids", "7", "--env", "bogus", "--version"], token="tok-1",
                  env={"MARROWLAKE_API_URL": url})
        sent = stub.seen[0] if stub.seen else ("", "", {})
        t.check("result on stdout, success line on stderr", expect(
            r, 0, "completed: true\ndata:\n  deleted: 7\n", ["Task Successful, returning command output...\n"],
            ["version 1.0.0"]) +
            ([] if sent[:2] == ("DELETE", "/api/v4/tests/7") else [f"request {sent[:2]}"]) +
            ([] if sent[2].get("User-Agent") == "Marrowlake-CLI/1.0.0" else [f"user agent {sent[2]}"]) +
            ([] if sent[2].get("Authorization") == "Bearer tok-1" else [f"authorization {sent[2]}"]))

        r = t.run(["test", "delete", "--test-ids", "7", "--api-token", "tok-2"], token="tok-1",
                  env={"MARROWLAKE_API_URL": url, "MARROWLAKE_VERBOSE": "3"})
        t.check("trace lines of the pre-run", expect(
            r, 0, None, ["[TRC] Starting command pre-run setup", "[TRC] Command pre-run setup complete"]) +
            ([] if stub.seen[-1][2].get("Authorization") == "Bearer tok-2" else ["--api-token does not win"]))

        # Keys of commands this run does not build (TestRunFlags) are known too.
        typo = os.path.join(t.home, "typo.yaml")
        with open(typo, "w") as f:
            f.write("verbos: 1\nTestDeleteFlags:\n  test-ids: [7]\nTestRunFlags: {wiat: true}\ncolour: red\n")
        r = t.run(["test", "delete", "--config-file", typo], token="t", env={"MARROWLAKE_API_URL": url})
        t.check("unknown configuration keys are warned about, nothing else changes", expect(
            r, 0, "completed: true\ndata:\n  deleted: 7\n", [
                f'Warning: unknown key "colour" in config file "{typo}" is ignored\n',
                f'Warning: unknown key "testrunflags.wiat" in config file "{typo}" is ignored; '
                'did you mean "TestRunFlags.wait"?\n',
                f'Warning: unknown key "verbos" in config file "{typo}" is ignored; did you mean "verbose"?\n']))
        with open(typo, "w") as f:
            f.write("verbose: 0\nTestDeleteFlags:\n  test-ids: [7]\nTestRunFlags: {wait: true}\napi-url: " + url + "\n")
        r = t.run(["test", "delete", "--config-file", typo], token="t")
        t.check("known configuration keys raise no warning", expect(r, 0, None, [], ["Warning"]))

        stub.body = b"{}"
        r = t.run(["test", "delete", "--test-ids", "7"], token="t", env={"MARROWLAKE_API_URL": url})
        t.check("empty result prints nothing", expect(r, 0, "", [], ["Task Successful"]))
    finally:
        stub.server.close()


INSIGHT_SECTIONS = ["InsightContentType", "InsightSourceType", "InsightType"]


def test_completion(t):
    r = t.run(["__complete", "test", ""])
    t.check("completion request needs no token and answers on stdout", expect(
        r, 0, None, [], ["Error:"], [name + "\t" for name in LEAVES] + [":4\n"]))

    r = t.run(["__completeNoDesc", "test", "get", "--test"])
    t.check("option names complete", expect(r, 0, "--test-ids\n:4\n"))

    r = t.run(["__completeNoDesc", "test", "get-enums", "--sections", ""])
    names = r.stdout.splitlines()
    t.check("--sections offers the 44 section names, no file names", expect(r, 0) + (
        [] if len(names) == 45 and names[-1] == ":4" and "DomainStatus" in names else [f"got {names!r}"]))
    r = t.run(["__completeNoDesc", "test", "get-enums", "-s", "DomainStatus,insight"])
    t.check("--sections completes the name after the last comma", expect(
        r, 0, "".join(f"DomainStatus,{n}\n" for n in INSIGHT_SECTIONS) + ":4\n"))

    for shell in ("bash", "zsh", "fish"):
        r = t.run(["--api-token", "none", "completion", shell])
        t.check(f"completion {shell} prints its script on stderr, nothing on stdout", expect(
            r, 0, "", [], ["Error:"]) + ([] if "__complete" in r.stderr else [f"no script: {r.stderr[:200]!r}"]))

    test_bash_completion(t)
    test_zsh_completion(t)
    test_fish_completion(t)


def shell_env(t):
    """No token set: the README's instructions must work as written without one."""
    return {"CLI": t.cli, "PATH": os.path.dirname(t.cli) + os.pathsep + os.environ.get("PATH", ""),
            "HOME": t.home, "LANG": "C.UTF-8"}


def run_shell(t, name, argv, want):
    if shutil.which(argv[0]) is None:
        t.check(f"{name} ({argv[0]} not installed; scripts/install-deps.sh installs it)", [])
        return
    r = subprocess.run(argv, capture_output=True, text=True, env=shell_env(t), timeout=60)
    lines = r.stdout.splitlines()
    t.check(name, [] if lines == want else [f"got {lines!r}, expected {want!r}; stderr={r.stderr[:400]!r}"])


def test_bash_completion(t):
    script = r"""
source <("$CLI" --api-token none completion bash 2>&1)
complete_line() {
    COMP_LINE="$1"; COMP_POINT=${#COMP_LINE}; COMPREPLY=()
    read -r -a COMP_WORDS <<< "$COMP_LINE"
    [[ "$COMP_LINE" == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$(( ${#COMP_WORDS[@]} - 1 ))
    __marrowlake_cli_complete 2>/dev/null
    echo "${COMPREPLY[*]}"
}
complete -p marrowlake-cli
complete_line "marrowlake-cli te"
complete_line "marrowlake-cli test get-"
complete_line "marrowlake-cli test get --output-format "
complete_line "marrowlake-cli test get-enums --sections Insight"
"""
    run_shell(t, "bash completes through the script loaded as the README says", ["bash", "-c", script], [
        "complete -F __marrowlake_cli_complete marrowlake-cli", "test", "get-enums get-results", "JSON Table",
        " ".join(INSIGHT_SECTIONS)])


def test_zsh_completion(t):
    # The completion system's helpers are stubbed to print what they would
    # offer; the script itself runs as zsh loads it: autoloaded from fpath
    # (the installed file) and sourced (the README's line).
    script = r"""
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$CLI" --api-token none completion zsh 2> "$dir/_marrowlake-cli"
_describe() { print -rl -- "${(@)${(@P)4}%%:*}"; }
_files() { print -r -- "<file names>"; }
compdef() { print -r -- "compdef $*"; }
fpath=("$dir" $fpath)
autoload -Uz _marrowlake-cli
words=(marrowlake-cli test get-r); CURRENT=3
_marrowlake-cli
words=(marrowlake-cli test get-enums --sections Insight); CURRENT=5
_marrowlake-cli
unfunction _marrowlake_cli
source <("$CLI" --api-token none completion zsh 2>&1)
words=(marrowlake-cli test get --output-format ''); CURRENT=5
_marrowlake_cli
"""
    run_shell(t, "zsh completes on the first TAB and offers section names", ["zsh", "-f", "-c", script], [
        "get-results"] + INSIGHT_SECTIONS + ["compdef _marrowlake_cli marrowlake-cli", "JSON", "Table"])


def test_fish_completion(t):
    script = r"""
"$CLI" --api-token none completion fish 2>&1 | source
complete -C 'marrowlake-cli test get-r'
complete -C 'marrowlake-cli test get-enums --sections Insight'
"""
    # HOME is a fresh folder, so no user's configuration is read (fish before
    # 3.3 has no --no-config).
    run_shell(t, "fish completes through the loaded script", ["fish", "-c", script], [
        "get-results\tGet the results of an instant test"] + INSIGHT_SECTIONS)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    t = Runner(parser.parse_args().cli)
    try:
        test_entry_and_help(t)
        test_input_errors(t)
        test_success_path(t)
        test_completion(t)
    finally:
        shutil.rmtree(t.home, ignore_errors=True)
    print(f"{t.passed} passed, {t.failed} failed")
    return 1 if t.failed else 0


if __name__ == "__main__":
    sys.exit(main())
