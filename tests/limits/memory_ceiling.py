#!/usr/bin/env python3
"""Memory ceilings: the peak resident size of the real binary reading large or
hostile inputs, measured with /usr/bin/time -v, each held to a ceiling.

    python3 tests/limits/memory_ceiling.py --cli build/marrowlake-cli [--table]

The address space is capped as well (ulimit -v), so that a regression fails
here at once instead of pushing the machine into swap. Not for sanitizer
builds, whose shadow memory would be measured too.
"""
import argparse
import json
import os
import re
import resource
import subprocess
import sys
import tempfile
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from recording_server import RecordingServer, Reply  # noqa: E402

TOKEN = "memory-test-token-41d0"
MIB = 1 << 20
ADDRESS_SPACE_CAP = 6 << 30
CREATED = json.dumps({"completed": True, "data": {"id": 7}}).encode()
RUN = json.dumps({"completed": True, "data": {"id": 42}}).encode()


def zeros_gzip(megabytes):
    out = zlib.compressobj(9, zlib.DEFLATED, 31)
    block = bytes(MIB)
    return b"".join(out.compress(block) for _ in range(megabytes)) + out.flush()


def many_headers(size):
    """A scheduled-test definition of about `size` bytes made of many small
    values, the shape that costs most as a document."""
    header = {"headerName": "X-Name", "requestValue": "value", "requestHeaderType": {"id": 11}}
    count = size // len(json.dumps(header))
    return {"testType": {"id": 9, "name": "API"}, "name": "big", "divisionId": 1, "productId": 2,
            "monitor": {"id": 1}, "testRequestData": {"requestData": "x"},
            "requestSettings": {"httpHeaderRequests": [header] * count}}


def long_script(size):
    return {"testType": {"id": 9, "name": "API"}, "name": "big", "divisionId": 1, "productId": 2,
            "testRequestData": {"requestData": "x" * size}}


def instant_many_nodes(size):
    node = {"id": 101, "name": "New York"}
    return {"instantTestType": {"id": 9, "name": "API"}, "requestPostData": "x",
            "nodesIds": [node] * (size // len(json.dumps(node)))}


YAML_LAUGHS = "a: &a [x, x, x, x, x, x, x, x, x, x]\n" + "".join(
    "%s: &%s [%s]\n" % (chr(ord("b") + i), chr(ord("b") + i), ", ".join(["*" + chr(ord("a") + i)] * 10))
    for i in range(8))

# name, arguments ({dir}: the work folder), files, service answer, ceiling in MiB
CASES = [
    ("create --from-file, 30 MB of small values", ["test", "create", "--from-file", "{dir}/def.json"],
     {"def.json": json.dumps(many_headers(30 * MIB))}, "ok", 200),
    ("create --from-file, 30 MB script text", ["test", "create", "--from-file", "{dir}/def.json"],
     {"def.json": json.dumps(long_script(30 * MIB))}, "ok", 130),
    # A million node models, handed on to the request body without a copy:
    # bound by the models (112 bytes for each 30-byte node) and the
    # document they are read from while they are made; the file's text goes
    # once it is parsed.
    ("run --from-file, 30 MB of nodes", ["test", "run", "--from-file", "{dir}/def.json"],
     {"def.json": json.dumps(instant_many_nodes(30 * MIB))}, "ok", 250),
    ("512 MB gzip bomb, 64 MiB ceiling", ["test", "get", "--test-ids", "1", "--max-response-size", "64MiB"],
     {}, "bomb", 200),
    ("config: YAML aliases 9 levels", ["test", "get", "--test-ids", "1", "--config-file", "{dir}/c.yaml"],
     {"c.yaml": YAML_LAUGHS}, "ok", 100),
    ("config: a link to /dev/zero", ["test", "get", "--test-ids", "1", "--config-file", "{dir}/zero.json"],
     {}, "ok", 60),
]


def max_rss_mib(stderr):
    found = re.search(r"Maximum resident set size \(kbytes\): (\d+)", stderr)
    return int(found.group(1)) / 1024 if found else None


def cap_address_space():
    resource.setrlimit(resource.RLIMIT_AS, (ADDRESS_SPACE_CAP, ADDRESS_SPACE_CAP))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--table", action="store_true", help="print every figure")
    opts = parser.parse_args()
    cli = os.path.abspath(opts.cli)
    bomb = zeros_gzip(512)
    answers = {"ok": lambda r: Reply(200, RUN if "instanttests" in r.path else CREATED),
               "bomb": lambda r: Reply(200, bomb, headers=[("Content-Encoding", "gzip")])}
    mode = {"answer": "ok"}
    server = RecordingServer(lambda request, exchange: answers[mode["answer"]](request))
    server.server.handle_error = lambda request, address: None  # the program hangs up on purpose
    failed = 0
    try:
        for name, args, files, answer, ceiling in CASES:
            with tempfile.TemporaryDirectory() as workdir:
                for file_name, text in files.items():
                    with open(os.path.join(workdir, file_name), "w") as f:
                        f.write(text)
                if name.endswith("/dev/zero"):
                    os.symlink("/dev/zero", os.path.join(workdir, "zero.json"))
                mode["answer"] = answer
                env = {k: v for k, v in os.environ.items() if not k.startswith("MARROWLAKE_")}
                env.update({"MARROWLAKE_API_URL": server.url + "/api", "MARROWLAKE_API_TOKEN": TOKEN,
                            "NO_PROXY": "127.0.0.1,localhost"})
                command = ["/usr/bin/time", "-v", cli] + [a.replace("{dir}", workdir) for a in args]
                done = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env,
                                      cwd=workdir, timeout=120, preexec_fn=cap_address_space)
                err = done.stderr.decode(errors="replace")
                peak = max_rss_mib(err)
                problems = []
                if peak is None:
                    problems.append("no figure from /usr/bin/time")
                elif peak > ceiling:
                    problems.append("peak %.0f MiB above the ceiling of %d MiB" % (peak, ceiling))
                if "Command terminated by signal" in err or "std::bad_alloc" in err:
                    problems.append("ended by a signal or out of memory")
            line = "%-45s peak %7.1f MiB  ceiling %4d MiB" % (name, peak or -1, ceiling)
            if problems:
                failed += 1
                print("FAIL " + line + ": " + "; ".join(problems) + "\n  stderr: " + repr(err[-600:]))
            elif opts.table:
                print("ok   " + line)
    finally:
        server.close()
    print("%d passed, %d failed" % (len(CASES) - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
