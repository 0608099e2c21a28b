"""Loopback stubs of the results service for the wait tests and the wait benchmark.

Two servers with one interface: `Stub(responder)` speaks HTTP/1.1 over plain TCP,
`Stub(responder, h2=True)` HTTP/2 over TLS (ALPN "h2", a throwaway certificate
whose file is `stub.cert` for SSL_CERT_FILE). Every request is recorded with the
connection it came on and when it arrived and was answered, so a test can see
whether the requests of a round overlapped and how many connections carried them.

    responder(request, earlier_requests) -> Answer
"""
import asyncio
import itertools
import json
import os
import ssl
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from recording_server import RecordingServer, Reply  # noqa: E402

try:
    import h2.config
    import h2.connection
    import h2.events
except ImportError:  # the Debian package, when the interpreter is not Debian's own
    sys.path.append("/usr/lib/python3/dist-packages")
    try:
        import h2.config
        import h2.connection
        import h2.events
    except ImportError:
        h2 = None

_CONTENT_TYPE = "application/json; charset=utf-8"


class Answer:
    def __init__(self, status=200, body=None, headers=None, delay=0.0, raw=None):
        """body: a JSON value (None: empty); raw: bytes sent as the body instead."""
        self.status, self.headers, self.delay = status, dict(headers or {}), delay
        self.body = raw if raw is not None else (b"" if body is None else json.dumps(body).encode())


class Request:
    def __init__(self, method, target, headers, body, connection):
        self.method, self.target, self.headers, self.body = method, target, headers, body
        self.path, _, query = target.partition("?")
        self.query = {k: v[0] for k, v in urllib.parse.parse_qs(query, keep_blank_values=True).items()}
        self.connection = connection
        self.started = time.monotonic()
        self.finished = None

    def node(self):
        return int(self.query.get("nodeId", "0"))


class _Recorder:
    def __init__(self, responder):
        self.responder, self.requests, self.lock = responder, [], threading.Lock()

    def begin(self, request):
        with self.lock:
            earlier = list(self.requests)
            self.requests.append(request)
        return self.responder(request, earlier)


def _h1_responder(recorder):
    """The HTTP/1.1 half: the RecordingServer's respond, recording the request as the HTTP/2 half does."""
    def respond(arrived, exchange):
        request = Request(arrived.method, arrived.target, {k.lower(): v for k, v in arrived.headers.items()},
                          arrived.body, "%s:%d" % exchange.client_address)
        answer = recorder.begin(request)
        time.sleep(answer.delay)
        try:
            exchange.send_reply(Reply(answer.status, answer.body, content_type=None,
                                      headers=[("Content-Type", _CONTENT_TYPE)] + list(answer.headers.items())))
        except (BrokenPipeError, ConnectionResetError):  # the client gave up on the answer
            pass
        request.finished = time.monotonic()
    return respond


def _certificate(folder):
    cert, key = os.path.join(folder, "cert.pem"), os.path.join(folder, "key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                    "-nodes", "-keyout", key, "-out", cert, "-days", "2", "-subj", "/CN=localhost",
                    "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost"],
                   check=True, capture_output=True)
    return cert, key


class _H2Protocol(asyncio.Protocol):
    ids = itertools.count(1)

    def __init__(self, recorder):
        self.recorder = recorder
        self.streams = {}

    def connection_made(self, transport):
        self.transport = transport
        self.name = "h2-%d" % next(self.ids)
        self.conn = h2.connection.H2Connection(h2.config.H2Configuration(client_side=False, header_encoding="utf-8"))
        self.conn.initiate_connection()
        self.transport.write(self.conn.data_to_send())

    def data_received(self, data):
        try:
            events = self.conn.receive_data(data)
        except Exception:  # a broken client: drop it
            self.transport.close()
            return
        for event in events:
            if isinstance(event, h2.events.RequestReceived):
                self.streams[event.stream_id] = [dict(event.headers), b""]
            elif isinstance(event, h2.events.DataReceived):
                self.streams[event.stream_id][1] += event.data
                self.conn.acknowledge_received_data(event.flow_controlled_length, event.stream_id)
            elif isinstance(event, h2.events.StreamEnded):
                headers, body = self.streams.pop(event.stream_id)
                asyncio.ensure_future(self.respond(event.stream_id, headers, body))
        self.transport.write(self.conn.data_to_send())

    async def respond(self, stream_id, headers, body):
        request = Request(headers[":method"], headers[":path"],
                          {k: v for k, v in headers.items() if not k.startswith(":")}, body, self.name)
        answer = self.recorder.begin(request)
        await asyncio.sleep(answer.delay)
        out = [(":status", str(answer.status)), ("content-type", _CONTENT_TYPE),
               ("content-length", str(len(answer.body)))] + [(k.lower(), v) for k, v in answer.headers.items()]
        try:
            self.conn.send_headers(stream_id, out, end_stream=not answer.body)
            if answer.body:
                self.conn.send_data(stream_id, answer.body, end_stream=True)
            self.transport.write(self.conn.data_to_send())
        except Exception:
            pass
        request.finished = time.monotonic()


class Stub:
    def __init__(self, responder, h2=False):
        self.recorder = _Recorder(responder)
        self.folder = tempfile.mkdtemp(prefix="ml-wait-stub-")
        self.cert = None
        if h2:
            self._start_h2()
        else:
            self.server = RecordingServer(_h1_responder(self.recorder))
            self.server.server.handle_error = lambda request, address: None  # a client interrupted on purpose
            self.url = self.server.url + "/api"

    def _start_h2(self):
        if h2 is None:
            raise RuntimeError("the HTTP/2 stub needs the python3-h2 package (scripts/install-deps.sh)")
        self.cert, key = _certificate(self.folder)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(self.cert, key)
        context.set_alpn_protocols(["h2"])
        self.loop = asyncio.new_event_loop()
        ready = threading.Event()

        def run():
            asyncio.set_event_loop(self.loop)
            server = self.loop.run_until_complete(self.loop.create_server(
                lambda: _H2Protocol(self.recorder), "127.0.0.1", 0, ssl=context))
            self.port = server.sockets[0].getsockname()[1]
            ready.set()
            self.loop.run_forever()

        threading.Thread(target=run, daemon=True).start()
        ready.wait(10)
        self.url = "https://127.0.0.1:%d/api" % self.port

    @property
    def requests(self):
        with self.recorder.lock:
            return list(self.recorder.requests)

    def env(self):
        env = {"MARROWLAKE_API_URL": self.url}
        if self.cert:
            env["SSL_CERT_FILE"] = self.cert
        return env

    def close(self):
        if self.cert is None:
            self.server.close()
        else:
            self.loop.call_soon_threadsafe(self.loop.stop)
