#!/usr/bin/env python3
"""Side-by-side benchmark of marrowlake-cli against `curl | jq` and `curl | gojq`.

    python3 bench/bench.py --cli build-bench/marrowlake-cli --answers build-bench/answers

Serves the answers written by gen_answers.py on loopback, runs every command of
one answer size in turn (round robin, so that a busy moment of the machine hits
all of them alike), and prints medians of wall time and peak memory with the
ratios ours / theirs. Peak memory of a pipeline is that of its largest process;
ours is also shown per answer byte above the program's base (the peak of a
small `test get`), and its growth from the 10 MB to the 50 MB answer.

The `wait` kind runs bench/wait_round.py: one polling round of `test run --wait` over
20 nodes whose result requests each take 200 ms on the server, against one such
request alone, over HTTP/2 and (for comparison) HTTP/1.1.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from answer_server import AnswerServer  # noqa: E402

# Answer IDs the server knows: (kind, size label) -> numeric ID.
IDS = {("tests", "small"): 1000, ("tests", "1mb"): 1001, ("tests", "10mb"): 1010, ("tests", "50mb"): 1050,
       ("instant", "1mb"): 2001, ("instant", "10mb"): 2010, ("instant", "50mb"): 2050,
       ("definitions", "1mb"): 3001, ("definitions", "10mb"): 3010, ("definitions", "50mb"): 3050,
       ("metrics", "1mb"): 4001, ("metrics", "10mb"): 4010, ("metrics", "50mb"): 4050}
# Answer shapes, each served at every size, and the wait scenario.
KINDS = ("tests", "instant", "definitions", "metrics", "wait")
SIZES = ("1mb", "10mb", "50mb")
REPS = {"1mb": 7, "10mb": 5, "50mb": 3}
# The command each kind of answer is fetched with, and the field selected from it.
TEST_GET, RESULTS = "test get", "get-results"
COMMANDS = {"tests": TEST_GET, "definitions": TEST_GET, "instant": RESULTS, "metrics": RESULTS}
FIELDS = {
    "tests": "data.tests[].id",
    "definitions": "data.tests[].id",
    "instant": "data.instantTestRecord.testResult.webRecords.items[].navigationUrl",
    "metrics": "data.instantTestRecord.testResult.transactionData.transactionSteps.transactionSteps[].stepName",
}
# Targets for the large answers: peak memory above the program's base per
# answer byte (at 50 MB), ours / jq time at 50 MB (the whole answer against
# `jq -S .`, a field path against jq with the same query), ours against
# the transfer alone (`curl > /dev/null`) at 50 MB, peak against jq's, and
# the 50 MB time as a multiple of the 10 MB time.
PEAK_PER_BYTE = 4.0
TIME_VS_JQ_50MB = 0.10
TIME_VS_TRANSFER_50MB = 2.5
PEAK_VS_JQ_50MB = 0.5
TIME_GROWTH = 5.5


def measure(argv, env=None):
    """Runs a command with its output discarded: (wall seconds, peak RSS bytes, user CPU seconds, exit status).

    Peak memory and user time come from GNU time: a child forked straight from
    this process would start with this process's own memory as its high-water
    mark. User time is shown beside wall time because the kernel's cost of
    fresh pages varies from run to run on some machines."""
    with tempfile.NamedTemporaryFile("r") as rss_file:
        start = time.perf_counter()
        status = subprocess.call(["/usr/bin/time", "-f", "%M %U", "-o", rss_file.name] + argv,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
        wall = time.perf_counter() - start
        fields = rss_file.read().split()
    rss = int(fields[-2]) * 1024 if len(fields) >= 2 else 0
    user = float(fields[-1]) if len(fields) >= 2 else 0.0
    return wall, rss, user, status


def shell(command):
    return ["bash", "-o", "pipefail", "-c", command]


class Case:
    def __init__(self, name, argv, env=None):
        self.name, self.argv, self.env = name, argv, env
        self.walls, self.rss, self.users = [], [], []

    def run(self):
        wall, rss, user, status = measure(self.argv, self.env)
        if status != 0:
            sys.exit(f"bench: {self.name} failed with exit status {status}: {' '.join(self.argv)}")
        self.walls.append(wall)
        self.rss.append(rss)
        self.users.append(user)

    @property
    def wall(self):
        return statistics.median(self.walls)

    @property
    def user(self):
        return statistics.median(self.users)

    @property
    def peak(self):
        return statistics.median(self.rss)


def run_round_robin(cases, reps):
    for case in cases:  # warm-up: page cache, server's first answer
        measure(case.argv, case.env)
    for _ in range(reps):
        for case in cases:
            case.run()


def cli_env(base_url):
    env = {k: v for k, v in os.environ.items() if not k.startswith("MARROWLAKE_")}
    env.update({"MARROWLAKE_API_URL": base_url, "MARROWLAKE_API_TOKEN": "bench-token", "HOME": "/nonexistent"})
    return env


def size_cases(cli, env, base_url, kind, size):
    answer_id = IDS[(kind, size)]
    if COMMANDS[kind] == TEST_GET:
        ours = [cli, "test", "get", "--test-ids", str(answer_id)]
        url = f"{base_url}/v4/tests/{answer_id}"
    else:
        ours = [cli, "test", "get-results", "--instant-test-id", str(answer_id), "--node-id", "1"]
        url = f"{base_url}/v4/instanttests/{answer_id}"
    field = FIELDS[kind]
    return {
        "ours JSON": Case("ours JSON", ours + ["--output-format", "JSON"], env),
        "ours Table": Case("ours Table", ours, env),
        "ours field": Case("ours field", ours + ["--output-format", "JSON", "--output-fields", field], env),
        "jq -S .": Case("jq -S .", shell(f"curl -s '{url}' | jq -S .")),
        "gojq .": Case("gojq .", shell(f"curl -s '{url}' | gojq .")),
        "jq field": Case("jq field", shell(f"curl -s '{url}' | jq -S '.{field}'")),
        # The floor: fetching the answer and throwing it away.
        "transfer": Case("transfer", ["curl", "-s", "-o", "/dev/null", url]),
    }


def fmt_ratio(value, limit):
    mark = "ok" if value <= limit else "MISSED"
    return f"{value:6.3f} (<= {limit:g} {mark})"


def report_size(kind, size, answer_bytes, cases, base):
    print(f"\n== {kind} {size}: answer {answer_bytes / 1e6:.1f} MB, {len(cases['ours JSON'].walls)} runs each")
    print(f"  {'command':<12} {'median s':>9} {'user s':>7} {'peak MB':>9} {'bytes/in':>9} {'above base/in':>14}")
    for case in cases.values():
        above = (case.peak - base) / answer_bytes
        print(f"  {case.name:<12} {case.wall:9.3f} {case.user:7.2f} {case.peak / 1e6:9.1f} "
              f"{case.peak / answer_bytes:9.2f} {above:14.2f}")
    jq, gojq, jq_field = cases["jq -S ."], cases["gojq ."], cases["jq field"]
    big = size != "1mb"  # the targets are set for the large answers
    misses = 0
    for name in ("ours JSON", "ours Table"):
        ours = cases[name]
        r_jq, r_gojq, r_mem = ours.wall / jq.wall, ours.wall / gojq.wall, ours.peak / jq.peak
        print(f"  {name}: time / jq -S . {fmt_ratio(r_jq, 0.25)}; time / gojq . {fmt_ratio(r_gojq, 0.5)}; "
              f"peak / jq -S . {fmt_ratio(r_mem, 1.0)}")
        if big:
            misses += (r_jq > 0.25) + (r_gojq > 0.5) + (r_mem > 1.0)
        if size == "50mb":
            misses += report_target(f"{name}: time / jq -S . at 50 MB", r_jq, TIME_VS_JQ_50MB)
            misses += report_target(f"{name}: time / transfer at 50 MB", ours.wall / cases["transfer"].wall,
                                    TIME_VS_TRANSFER_50MB)
            misses += report_target(f"{name}: peak / jq -S . at 50 MB", r_mem, PEAK_VS_JQ_50MB)
    r_field = cases["ours field"].wall / jq_field.wall
    r_field_mem = cases["ours field"].peak / jq.peak
    print(f"  ours field: time / jq field {fmt_ratio(r_field, 1.0)}; peak / jq -S . {fmt_ratio(r_field_mem, 1.0)}")
    if big:
        misses += (r_field > 1.0) + (r_field_mem > 1.0)
    if size == "50mb":
        misses += report_target("ours field: time / jq field at 50 MB", r_field, TIME_VS_JQ_50MB)
        misses += report_target("ours field: time / ours JSON at 50 MB",
                                cases["ours field"].wall / cases["ours JSON"].wall, 1.0)
        for name in ("ours JSON", "ours Table", "ours field"):
            above = (cases[name].peak - base) / answer_bytes
            misses += report_target(f"{name}: peak above base per answer byte", above, PEAK_PER_BYTE)
    return misses


def report_target(label, value, limit):
    print(f"  {label} {fmt_ratio(value, limit)}")
    return int(value > limit)


def report_growth(kind, results, base):
    """How peak memory and time grow from the 10 MB to the 50 MB answer.

    Memory is linear when each byte added from 10 to 50 MB costs no more than
    a byte of the 10 MB answer did (above the program's base)."""
    (s10, c10), (s50, c50) = (results[(kind, "10mb")], results[(kind, "50mb")])
    misses = 0
    for name in ("ours JSON", "ours Table", "ours field", "jq -S ."):
        slope = (c50[name].peak - c10[name].peak) / (s50 - s10)
        line = f"  {kind} {name:<11} grows {slope:5.2f} bytes per input byte (10 MB -> 50 MB)"
        if name.startswith("ours"):
            at10 = (c10[name].peak - base) / s10
            line += f", {at10:5.2f} above base at 10 MB"
            growth = c50[name].wall / c10[name].wall
            line += f"; time 50 MB / 10 MB {fmt_ratio(growth, TIME_GROWTH)}"
            linear = slope <= at10
            line += f"; memory {'linear' if linear else 'NOT LINEAR'}"
            misses += (growth > TIME_GROWTH) + (not linear)
        print(line)
    return misses


def run_wait(cli):
    """Times one polling round of `test run --wait` (bench/wait_round.py); returns the number of targets missed."""
    print("\n== wait: one polling round over 20 nodes, each result request taking 200 ms on the server", flush=True)
    done = subprocess.run([sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)), "wait_round.py"),
                           "--cli", cli])
    return int(done.returncode != 0)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--answers", required=True)
    parser.add_argument("--kinds", default=",".join(KINDS), help="a subset of " + ",".join(KINDS))
    parser.add_argument("--sizes", default=",".join(SIZES), help="a subset of " + ",".join(SIZES))
    parser.add_argument("--runs", type=int, default=0,
                        help="runs of every command at each size (default: %s)" %
                        ", ".join(f"{n} at {size}" for size, n in REPS.items()))
    args = parser.parse_args()
    kinds = args.kinds.split(",")
    if any(kind not in KINDS for kind in kinds):
        sys.exit(f"bench: --kinds takes a subset of {','.join(KINDS)}, got {args.kinds}")
    size_kinds = [kind for kind in kinds if kind != "wait"]
    for tool in ("curl", "jq", "gojq"):
        if shutil.which(tool) is None:
            sys.exit(f"bench: {tool} is not installed (scripts/install-deps.sh installs it)")
    cli = os.path.abspath(args.cli)
    files = {answer_id: os.path.join(args.answers, f"{kind}-{size}.json") for (kind, size), answer_id in IDS.items()}
    server = AnswerServer(files)
    env = cli_env(server.base_url)
    misses = 0
    try:
        print("marrowlake-cli benchmark: medians; ratios are ours / theirs from the same run")
        # Start-up and a small answer.
        version = Case("ours --version", [cli, "--version"])
        jq_version = Case("jq --version", ["jq", "--version"])
        small = Case("ours small", [cli, "test", "get", "--test-ids", str(IDS[("tests", "small")])], env)
        run_round_robin([version, jq_version, small], 21)
        r_version = version.wall / jq_version.wall
        print(f"\n== start-up: --version {version.wall * 1e3:.2f} ms, jq --version {jq_version.wall * 1e3:.2f} ms: "
              f"{fmt_ratio(r_version, 1.5)}")
        small_bytes = os.path.getsize(files[IDS[("tests", "small")]])
        print(f"== small test get ({small_bytes / 1e3:.0f} KB over loopback): {small.wall * 1e3:.2f} ms "
              f"(<= 20 ms {'ok' if small.wall <= 0.020 else 'MISSED'}), peak {small.peak / 1e6:.1f} MB")
        misses += (r_version > 1.5) + (small.wall > 0.020)
        # The program's base: what a run costs whatever its answer.
        base = small.peak

        results = {}
        for kind in size_kinds:
            for size in args.sizes.split(","):
                cases = size_cases(cli, env, server.base_url, kind, size)
                run_round_robin(list(cases.values()), args.runs or REPS[size])
                answer_bytes = os.path.getsize(files[IDS[(kind, size)]])
                results[(kind, size)] = (answer_bytes, cases)
                misses += report_size(kind, size, answer_bytes, cases, base)
        if size_kinds and all((kind, size) in results for kind in size_kinds for size in ("10mb", "50mb")):
            print("\n== memory growth")
            for kind in size_kinds:
                misses += report_growth(kind, results, base)
    finally:
        server.close()
    if "wait" in kinds:
        misses += run_wait(cli)
    print(f"\ntargets missed: {misses}")


if __name__ == "__main__":
    main()
