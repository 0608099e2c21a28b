#!/usr/bin/env python3
"""Secrets stay secret: the token and the password and passphrase values of
definition files never reach standard output or standard error, even at -vvv;
TLS verification stays on whatever the environment says; the token never
follows a redirect to another host or down to plain HTTP; the password of a
proxy is not shown either.

    python3 tests/secrets/test_secrets.py --cli build/marrowlake-cli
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

TOKEN = "tok-secret-9f3c2a71"
PASSWORD = "pw-secret-4e8b11"
PASSPHRASE = "pp-secret-7a2d90"
HEADER_VALUE = "header-value-1c5e"
PROXY_PASSWORD = "px-secret-5d0e62"
RUN_TIMEOUT = 60
SANITIZER_MARKS = ("AddressSanitizer", "runtime error:", "LeakSanitizer")

SCHEDULED_DEFINITION = {
    "name": "secret-holder", "divisionId": 1, "productId": 2, "startTime": "2025-01-01T00:00:00Z",
    "status": {"id": 0}, "testType": {"id": 9, "name": "API"}, "monitor": {"id": 25, "name": "API"},
    "passPhrase": PASSPHRASE,
    "requestSettings": {"authentication": {"userName": "svc", "password": PASSWORD}},
    "testRequestData": {"testId": 0, "requestData": "pm.test('x', () => true)"},
}
FULL_INSTANT_DEFINITION = {
    "instantTestType": {"id": 9, "name": "API"}, "monitorType": {"id": 25, "name": "API"},
    "nodesIds": [{"id": 1}], "requestSettings": {"authentication": {"userName": "svc", "password": PASSWORD}},
}
SCHEDULED_INSTANT_DEFINITION = {"nodesIds": [{"id": 1}], "authentication": {"userName": "svc", "password": PASSWORD}}

COMMANDS = [
    ("get", ["test", "get", "--test-ids", "1"]),
    ("create from file", ["test", "create", "--from-file", "{dir}/scheduled.json", "-H", "X-Trace=" + HEADER_VALUE]),
    ("create from options", ["test", "create", "--test-type", "API", "--test-name", "F", "--division-id", "1",
                             "--product-id", "2", "--test-script", "x", "--authentication-type", "Basic",
                             "--password-ids", "3", "-H", "X-Trace=" + HEADER_VALUE]),
    ("update", ["test", "update", "--test-id", "1", "--path", "/passPhrase", "--value", "n"]),
    ("delete", ["test", "delete", "--test-ids", "1"]),
    ("enable", ["test", "enable", "--test-ids", "1"]),
    ("disable", ["test", "disable", "--test-ids", "1"]),
    ("get-enums", ["test", "get-enums", "--sections", "DomainStatus"]),
    ("run full definition", ["test", "run", "--from-file", "{dir}/full.json", "--test-script", "x", "-H", "X-Trace=" + HEADER_VALUE]),
    ("run from scheduled", ["test", "run", "--test-id", "1", "--from-file", "{dir}/from_scheduled.json",
                            "--password-ids", "3"]),
    ("get-results", ["test", "get-results", "--instant-test-id", "1", "--node-id", "1"]),
]


class Stub:
    """Records every request; answers each by its path, or redirects all of them to `redirect`."""

    def __init__(self, host="127.0.0.1", tls=None):
        self.redirect = ""
        self.server = RecordingServer(self._respond, host=host, tls=tls)

    def _respond(self, request, _):
        if self.redirect:
            return Reply(302, b"", content_type=None, headers=[("Location", self.redirect + request.target)])
        if request.path == "/v4/tests/enumeration":
            answer = {"completed": True, "data": {"domainStatus": [{"id": 0, "name": "Active"}]}}
        elif request.path == "/v4/tests/status":
            answer = {"completed": True, "data": {"tests": [{"id": 1, "status": {"id": 0}}]}}
        else:
            answer = {"completed": True, "data": {"id": 7}}
        return Reply(200, json.dumps(answer).encode())

    @property
    def requests(self):
        return [(r.method, r.target, r.headers, r.body) for r in self.server.requests]

    @property
    def url(self):
        return self.server.url


def make_certificate(workdir):
    """A self-signed certificate for 127.0.0.1, or None when openssl is missing."""
    if not shutil.which("openssl"):
        return None
    key, cert = os.path.join(workdir, "key.pem"), os.path.join(workdir, "cert.pem")
    done = subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256",
                           "-nodes", "-keyout", key, "-out", cert, "-days", "2", "-subj", "/CN=127.0.0.1",
                           "-addext", "subjectAltName=IP:127.0.0.1"], capture_output=True)
    return (cert, key) if done.returncode == 0 else None


class Checks:
    def __init__(self, cli, workdir):
        self.cli, self.workdir = cli, workdir
        self.passed = self.failed = 0

    def run(self, url, args, extra_env=None):
        env = {k: v for k, v in os.environ.items()
               if not k.startswith("MARROWLAKE_") and k.lower() not in ("http_proxy", "https_proxy", "all_proxy")
               and k not in ("SSL_CERT_FILE", "SSL_CERT_DIR")}
        env.update({"MARROWLAKE_API_URL": url, "MARROWLAKE_API_TOKEN": TOKEN, "HOME": self.workdir,
                    "NO_PROXY": "127.0.0.1,127.0.0.2,localhost"})
        env.update(extra_env or {})
        args = [a.replace("{dir}", self.workdir) for a in args]
        try:
            return subprocess.run([self.cli, *args], capture_output=True, text=True, env=env, cwd=self.workdir,
                                  timeout=RUN_TIMEOUT, errors="replace")
        except subprocess.TimeoutExpired:
            return subprocess.CompletedProcess(args, None, "", "hang")

    def expect(self, ok, label, proc=None):
        if ok:
            self.passed += 1
            return
        self.failed += 1
        print("FAIL %s" % label)
        if proc is not None:
            print("  exit %r\n  stdout: %r\n  stderr: %r" % (proc.returncode, proc.stdout[-800:], proc.stderr[-1500:]))


def check_nothing_leaks_at_trace_level(checks, stub):
    for name, args in COMMANDS:
        stub.server.requests.clear()
        proc = checks.run(stub.url, ["-vvv", *args])
        label = "-vvv " + name
        checks.expect(proc.returncode == 0, label + ": succeeds", proc)
        checks.expect(not any(m in proc.stderr for m in SANITIZER_MARKS), label + ": no sanitizer report", proc)
        checks.expect("[TRC]" in proc.stderr, label + ": traced at -vvv", proc)
        for secret in (TOKEN, PASSWORD, PASSPHRASE):
            checks.expect(secret not in proc.stdout and secret not in proc.stderr,
                          "%s: %r stays off both streams" % (label, secret), proc)
        # the secrets did go to the service, so the check above is not vacuous
        sent = b"".join(h.get("Authorization", "").encode() + body for _, _, h, body in stub.requests)
        checks.expect(("Bearer " + TOKEN).encode() in sent, label + ": the token was sent")
        if "file" in name or "definition" in name or "scheduled" in name:
            checks.expect(PASSWORD.encode() in sent, label + ": the password was sent")


def check_tls_verification_cannot_be_switched_off(checks, tls):
    stub = Stub(tls=tls)
    insecure_env = {"MARROWLAKE_INSECURE": "true", "MARROWLAKE_SKIP_TLS_VERIFY": "true",
                    "MARROWLAKE_TLS_SKIP_VERIFY": "1", "CURL_INSECURE": "1", "CURLOPT_SSL_VERIFYPEER": "0",
                    "NODE_TLS_REJECT_UNAUTHORIZED": "0", "PYTHONHTTPSVERIFY": "0", "GIT_SSL_NO_VERIFY": "1",
                    "SSL_CERT_FILE": "/dev/null"}
    config = os.path.join(checks.workdir, "insecure.yaml")
    with open(config, "w") as f:
        f.write("insecure: true\nskip-tls-verify: true\ntls-skip-verify: true\n")
    for env, extra in (({}, []), (insecure_env, []), (insecure_env, ["--config-file", config])):
        proc = checks.run(stub.url, [*extra, "test", "get", "--test-ids", "1"], env)
        checks.expect(proc.returncode == 1, "untrusted certificate: status 1 (env %d keys)" % len(env), proc)
        checks.expect("certificate" in proc.stderr.lower(), "untrusted certificate: named in the message", proc)
    checks.expect(not stub.requests, "no request reached a server whose certificate is not trusted")
    # the same server, trusted explicitly, is reached: the failures above were the certificate
    proc = checks.run(stub.url, ["test", "get", "--test-ids", "1"], {"SSL_CERT_FILE": tls[0]})
    checks.expect(proc.returncode == 0, "trusted certificate: succeeds", proc)


def check_redirects_keep_the_token(checks, tls):
    other_host = Stub(host="127.0.0.2")
    plain = Stub()
    cases = [("to another host", Stub(), other_host)]
    if tls:
        cases.append(("from https down to http", Stub(tls=tls), plain))
    for label, first, target in cases:
        first.redirect = target.url
        target.server.requests.clear()
        proc = checks.run(first.url, ["test", "get", "--test-ids", "1"], {"SSL_CERT_FILE": tls[0]} if tls else {})
        checks.expect(proc.returncode == 1, "redirect %s: not followed, status 1" % label, proc)
        checks.expect(first.requests, "redirect %s: the first server was asked" % label)
        leaked = [r for r in target.requests if TOKEN in r[2].get("Authorization", "")]
        checks.expect(not leaked and not target.requests, "redirect %s: the token stays home" % label)


def check_proxy_credentials_stay_hidden(checks):
    # proxies the HTTP library cannot use, which it quotes whole in its error
    for variable, proxy in (("HTTPS_PROXY", "http://puser:%s@[::1"), ("https_proxy", "puser:%s@[::1"),
                            ("ALL_PROXY", "ftp://puser:%s@127.0.0.1:1"), ("all_proxy", "http://puser:%s@h:99999"),
                            ("http_proxy", "http://puser:%s@[::1")):
        scheme = "http" if variable == "http_proxy" else "https"
        proc = checks.run(scheme + "://127.0.0.1:9/api", ["-vvv", "test", "get", "--test-ids", "1"],
                          {variable: proxy % PROXY_PASSWORD, "NO_PROXY": ""})
        label = "unusable %s proxy" % variable
        checks.expect(proc.returncode == 1 and "proxy" in proc.stderr, label + ": fails naming the proxy", proc)
        checks.expect(PROXY_PASSWORD not in proc.stderr and PROXY_PASSWORD not in proc.stdout,
                      label + ": its password stays off both streams", proc)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    opts = parser.parse_args()
    with tempfile.TemporaryDirectory() as workdir:
        for name, content in (("scheduled.json", SCHEDULED_DEFINITION), ("full.json", FULL_INSTANT_DEFINITION),
                              ("from_scheduled.json", SCHEDULED_INSTANT_DEFINITION)):
            with open(os.path.join(workdir, name), "w") as f:
                json.dump(content, f)
        checks = Checks(os.path.abspath(opts.cli), workdir)
        check_nothing_leaks_at_trace_level(checks, Stub())
        tls = make_certificate(workdir)
        if tls:
            check_tls_verification_cannot_be_switched_off(checks, tls)
        else:
            print("SKIP TLS checks: openssl is not installed")
        check_redirects_keep_the_token(checks, tls)
        check_proxy_credentials_stay_hidden(checks)
    print("%d passed, %d failed" % (checks.passed, checks.failed))
    return 1 if checks.failed else 0


if __name__ == "__main__":
    sys.exit(main())
