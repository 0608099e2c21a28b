"""Starts the stand-in service for a test run and talks to its control endpoints.

Standard library only. Used by test_standin.py and test_e2e.py.
"""
import json
import os
import shutil
import ssl
import subprocess
import tempfile
import time
import urllib.error
import urllib.request


class Standin:
    """One stand-in process over HTTPS on a free loopback port, with its own certificate."""

    def __init__(self, binary, token="e2e-token-5c1d", args=()):
        self.binary = binary
        self.token = token
        self.args = list(args)
        self.dir = tempfile.mkdtemp(prefix="standin-")
        self.cert = os.path.join(self.dir, "cert.pem")
        self.log_path = os.path.join(self.dir, "standin.log")
        self.process = None
        self.port = None
        self.exit_code = None
        self.final_log = ""

    def start(self):
        port_file = os.path.join(self.dir, "port")
        log = open(self.log_path, "wb")
        self.process = subprocess.Popen(
            [self.binary, "--port", "0", "--port-file", port_file, "--cert-out", self.cert,
             "--token", self.token] + self.args,
            stdout=log, stderr=subprocess.STDOUT)
        log.close()
        deadline = time.time() + 15
        while time.time() < deadline:
            if self.process.poll() is not None:
                raise RuntimeError("stand-in exited early:\n" + self.log())
            if os.path.exists(port_file):
                with open(port_file) as f:
                    text = f.read().strip()
                if text:
                    self.port = int(text)
                    return self
            time.sleep(0.05)
        raise RuntimeError("stand-in did not start in time:\n" + self.log())

    def stop(self):
        """Stops the process; keeps its exit status and log in exit_code and final_log."""
        if self.process is not None and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=20)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.exit_code = self.process.returncode if self.process is not None else None
        self.final_log = self.log()
        shutil.rmtree(self.dir, ignore_errors=True)

    def clean_exit_problem(self):
        """None when the stopped process exited normally without a sanitizer report."""
        marks = ("AddressSanitizer", "LeakSanitizer", "runtime error:")
        if self.exit_code != 0 or any(m in self.final_log for m in marks):
            return "the stand-in exited with %s; log tail:\n%s" % (self.exit_code, self.final_log[-4000:])
        return None

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    def log(self):
        try:
            with open(self.log_path, errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    @property
    def base(self):
        return "https://127.0.0.1:%d" % self.port

    @property
    def api_url(self):
        return self.base + "/api"

    def ssl_context(self):
        return ssl.create_default_context(cafile=self.cert)

    def request(self, method, path, body=None, token=None, headers=None, timeout=30):
        """Sends one request; returns (status, headers, body bytes). Token None = the right one."""
        data = None
        all_headers = {"Accept": "application/json"}
        if body is not None:
            data = body if isinstance(body, (bytes, str)) else json.dumps(body)
            data = data.encode() if isinstance(data, str) else data
            all_headers["Content-Type"] = "application/json"
        if token is not False:
            all_headers["Authorization"] = "Bearer " + (self.token if token is None else token)
        all_headers.update(headers or {})
        req = urllib.request.Request(self.base + path, data=data, method=method, headers=all_headers)
        try:
            with urllib.request.urlopen(req, context=self.ssl_context(), timeout=timeout) as resp:
                return resp.status, resp.headers, resp.read()
        except urllib.error.HTTPError as e:
            return e.code, e.headers, e.read()

    def json(self, method, path, body=None, **kw):
        status, _, raw = self.request(method, path, body, **kw)
        return status, json.loads(raw)

    def arm(self, fault, match="/api/v4", method="", times=1):
        status, answer = self.json("POST", "/__control/fault",
                                   {"fault": fault, "match": match, "method": method, "times": times})
        if status != 200:
            raise RuntimeError("cannot arm fault %s: %s" % (fault, answer))

    def clear_faults(self):
        self.json("DELETE", "/__control/fault")

    def reset(self):
        self.json("POST", "/__control/reset")
