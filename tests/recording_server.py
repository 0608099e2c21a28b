"""The loopback HTTP(S) server of the black-box tests: it records every request
as it arrived and answers each with what the test's `respond` function says.

    server = RecordingServer(respond)          # respond(request, exchange) -> Reply or None
    ... run the program against server.url ...
    server.requests                            # [Request, ...] in arrival order
    server.close()

`respond` returns the Reply to send; it returns None when it has answered (or
broken off) the exchange itself through `exchange`, the request handler, as
the fault tests do.
"""
import http.server
import ssl
import threading


class Headers(dict):
    """The headers of a request as they arrived, each name as sent (the first value of a name sent twice).
    Looking a name up ignores its case, as HTTP does."""

    def _name(self, name):
        return next((key for key in self if key.lower() == name.lower()), name)

    def __getitem__(self, name):
        return super().__getitem__(self._name(name))

    def __contains__(self, name):
        return super().__contains__(self._name(name))

    def get(self, name, default=None):
        return super().get(self._name(name), default)


class Request:
    """One request as it arrived: method, raw target (path and query), Headers, body bytes."""

    def __init__(self, method, target, headers, body):
        self.method, self.target, self.headers, self.body = method, target, headers, body

    @property
    def path(self):
        return self.target.partition("?")[0]

    @property
    def query(self):
        return self.target.partition("?")[2]


class Reply:
    """A whole answer. `length` overrides the announced Content-Length (for
    answers that break off); `content_type` None sends no Content-Type."""

    def __init__(self, status=200, body=b"", content_type="application/json", headers=(), length=None):
        self.status, self.body, self.content_type = status, body, content_type
        self.headers, self.length = list(headers), length


class _Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def send_reply(self, reply):
        self.send_response(reply.status)
        for name, value in reply.headers:
            self.send_header(name, value)
        if reply.content_type is not None:
            self.send_header("Content-Type", reply.content_type)
        self.send_header("Content-Length", str(len(reply.body) if reply.length is None else reply.length))
        self.end_headers()
        self.wfile.write(reply.body)
        self.wfile.flush()

    def _serve(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        request = Request(self.command, self.path, Headers(self.headers), body)
        owner = self.server.owner
        with owner.lock:
            owner.requests.append(request)
        reply = owner.respond(request, self)
        if reply is not None:
            self.send_reply(reply)

    do_GET = do_POST = do_PATCH = do_DELETE = _serve


class _Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    request_queue_size = 64  # a burst of parallel connections is accepted at once, not after a SYN retry


class RecordingServer:
    def __init__(self, respond, host="127.0.0.1", tls=None, protocol="HTTP/1.1", server_version=None):
        """`tls` is (certificate file, key file) for HTTPS; `protocol` is the
        HTTP version the server answers with."""
        handler = type("Handler", (_Handler,), {"protocol_version": protocol})
        if server_version is not None:
            handler.server_version = server_version
        self.respond, self.requests, self.lock = respond, [], threading.Lock()
        self.host, self.scheme = host, "https" if tls else "http"
        self.server = _Server((host, 0), handler)
        self.server.owner = self
        if tls:
            context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            context.load_cert_chain(*tls)
            self.server.socket = context.wrap_socket(self.server.socket, server_side=True)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    @property
    def port(self):
        return self.server.server_address[1]

    @property
    def url(self):
        return "%s://%s:%d" % (self.scheme, self.host, self.port)

    def close(self):
        self.server.shutdown()
        self.server.server_close()
