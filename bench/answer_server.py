"""A loopback HTTP server that answers every GET with a pre-generated file.

The last path segment names the answer: /api/v4/tests/<id> and
/api/v4/instanttests/<id> both serve the file given for <id>, whole, from memory
(IDs are numbers because the commands only accept numeric IDs).
"""
import http.server
import threading


class _Handler(http.server.BaseHTTPRequestHandler):
    server_version = "bench"
    protocol_version = "HTTP/1.1"

    def do_GET(self):
        name = self.path.partition("?")[0].rstrip("/").rsplit("/", 1)[-1]
        body = self.server.answers.get(name)
        if body is None:
            self.send_error(404)
            return
        self.send_response(200)
        self.send_header("Content-Type", "application/json; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


class AnswerServer:
    def __init__(self, files_by_id):
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), _Handler)
        self.httpd.daemon_threads = True
        self.httpd.answers = {}
        for answer_id, path in files_by_id.items():
            with open(path, "rb") as f:
                self.httpd.answers[str(answer_id)] = f.read()
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    @property
    def base_url(self):
        return f"http://127.0.0.1:{self.httpd.server_address[1]}/api"

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()
