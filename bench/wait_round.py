#!/usr/bin/env python3
"""How long one round of `test run --wait` takes over many nodes.

Each result request takes 200 ms on the stub. A round over 20 nodes, all asked at
once, should take about one such request (at most 1.5 times as long); asked one
after the other it would take 20 times as long. Measured on the stub's side:
from the arrival of a round's first request to the answer of its last, against
the same span of a single `test get-results`. Over HTTP/2 (TLS, one connection,
multiplexed) and, for comparison, over HTTP/1.1 (a few connections).

    python3 bench/wait_round.py --cli build/marrowlake-cli [--nodes 20] [--delay 0.2] [--reps 5]
"""
import argparse
import os
import statistics
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "cli"))
from wait_stub import Answer, Stub  # noqa: E402

RUN_ID = 42


def responder(nodes, delay):
    run = Answer(200, {"completed": True, "data": {"id": RUN_ID, "instantTestNodes": [
        {"id": n, "name": "node %d" % n} for n in nodes]}})
    done = Answer(200, {"completed": True, "data": {"instantTestStatus": "Completed",
                                                    "instantTestRecord": {"id": 1, "errorMessage": ""}}},
                  delay=delay)
    return lambda request, earlier: run if request.method == "POST" else done


def span(requests):
    return max(r.finished for r in requests) - min(r.started for r in requests)


def measure(cli, h2, nodes, delay):
    stub = Stub(responder(nodes, delay), h2=h2)
    env = dict(os.environ, MARROWLAKE_API_TOKEN="bench", **stub.env())
    try:
        subprocess.run([cli, "test", "run", "--test-id", "5", "--node-ids", ",".join(map(str, nodes)), "--wait",
                        "--poll-interval", "10ms"], env=env, check=True, capture_output=True)
        polls = [r for r in stub.requests if r.method == "GET"]
        assert len(polls) == len(nodes), "%d result requests" % len(polls)
        round_span = span(polls)
        before = len(stub.requests)
        subprocess.run([cli, "test", "get-results", "--instant-test-id", str(RUN_ID), "--node-id", str(nodes[0])],
                       env=env, check=True, capture_output=True)
        single_span = span(stub.requests[before:])
        return round_span, single_span
    finally:
        stub.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--nodes", type=int, default=20)
    parser.add_argument("--delay", type=float, default=0.2)
    parser.add_argument("--reps", type=int, default=5)
    parser.add_argument("--limit", type=float, default=1.5)
    args = parser.parse_args()
    nodes = [101 + i for i in range(args.nodes)]
    ok = True
    for label, h2 in (("HTTP/2", True), ("HTTP/1.1", False)):
        rounds, singles = [], []
        for _ in range(args.reps):
            r, s = measure(os.path.abspath(args.cli), h2, nodes, args.delay)
            rounds.append(r)
            singles.append(s)
        ratio = statistics.median(rounds) / statistics.median(singles)
        print("%-8s round over %d nodes: %.0f ms median; one request: %.0f ms; ratio %.2f (sequential: %d)" % (
            label, args.nodes, statistics.median(rounds) * 1000, statistics.median(singles) * 1000, ratio,
            args.nodes))
        if h2 and ratio > args.limit:
            print("HTTP/2 round takes more than %.1f times one request" % args.limit)
            ok = False
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
