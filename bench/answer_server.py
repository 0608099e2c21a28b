"""A loopback HTTP server that answers every GET with a pre-generated answer.

The last path segment names the answer: /api/v4/tests/<id> and
/api/v4/instanttests/<id> both serve the answer given for <id>, whole, from memory
(IDs are numbers because the commands only accept numeric IDs). A POST, to any
path, gets the one POST answer when there is one. Every GET can be made to take
a fixed time on the server, as a slow service would.
"""
import http.server
import threading
import time


class _Handler(http.server.BaseHTTPRequestHandler):
    server_version = "bench"
    protocol_version = "HTTP/1.1"

    def do_GET(self):
        if self.server.get_delay:
            time.sleep(self.server.get_delay)
        name = self.path.partition("?")[0].rstrip("/").rsplit("/", 1)[-1]
        self._answer(self.server.answers.get(name))

    def do_POST(self):
        self.rfile.read(int(self.headers.get("Content-Length") or 0))
        self._answer(self.server.post_answer)

    def _answer(self, body):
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


class _Server(http.server.ThreadingHTTPServer):
    # A client polling many nodes opens its connections all at once; the default
    # backlog of 5 drops some of them and each dropped one costs a second.
    request_queue_size = 128
    daemon_threads = True


class AnswerServer:
    """`files_by_id` and `answers_by_id` (bytes) name the GET answers; `post_answer` (bytes) answers
    every POST; `get_delay` (seconds) is how long each GET takes on the server."""

    def __init__(self, files_by_id=None, answers_by_id=None, post_answer=None, get_delay=0.0):
        self.httpd = _Server(("127.0.0.1", 0), _Handler)
        self.httpd.answers = {str(answer_id): body for answer_id, body in (answers_by_id or {}).items()}
        for answer_id, path in (files_by_id or {}).items():
            with open(path, "rb") as f:
                self.httpd.answers[str(answer_id)] = f.read()
        self.httpd.post_answer = post_answer
        self.httpd.get_delay = get_delay
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    @property
    def base_url(self):
        return f"http://127.0.0.1:{self.httpd.server_address[1]}/api"

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()
