#!/usr/bin/env python3
"""A loopback stand-in for the network's web services, for the tests.

One HTTP (or, with --tls, HTTPS) server answers the status document, the
server feed, the server locator, the authentication service and the version
check. Every request is printed on stdout; stdin commands replace answers so
that a test can script bad ones. tests/peer/README.md describes both.

Standard library only; --tls also needs the openssl command-line tool, which
makes a throw-away certificate authority and a server certificate.
"""

import argparse
import http.server
import json
import os
import shutil
import ssl
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

OUTPUT_LOCK = threading.Lock()


def emit(*words):
    text = " ".join(str(word) for word in words)
    with OUTPUT_LOCK:
        sys.stdout.buffer.write(text.encode("latin-1", "replace") + b"\n")
        sys.stdout.buffer.flush()


def show(text):
    return text.replace("\r", "\\r").replace("\n", "\\n")


def make_certificates(folder, host):
    """A CA and a server certificate for host, signed by that CA."""
    def openssl(*arguments):
        subprocess.run(["openssl", *arguments], cwd=folder, check=True,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)

    curve = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
    openssl("req", "-x509", *curve, "-keyout", "ca.key", "-out", "ca.pem", "-days", "2",
            "-subj", "/CN=PYM test CA",
            "-addext", "basicConstraints=critical,CA:TRUE",
            "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    openssl("req", "-new", *curve, "-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=" + host)
    with open(os.path.join(folder, "server.ext"), "w") as extensions:
        extensions.write("subjectAltName=IP:%s,DNS:localhost\n" % host)
        extensions.write("basicConstraints=CA:FALSE\n")
        extensions.write("keyUsage=critical,digitalSignature,keyEncipherment\n")
        extensions.write("extendedKeyUsage=serverAuth\n")
    openssl("x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
            "-out", "server.pem", "-days", "2", "-extfile", "server.ext")
    return os.path.join(folder, "ca.pem"), os.path.join(folder, "server.pem"), os.path.join(folder, "server.key")


class Answer:
    """A scripted answer: status (or "close" to hang up), body, delay."""

    def __init__(self, status, body, content_type):
        self.status = status
        self.body = body
        self.content_type = content_type


class Routes:
    STATUS = "/status.json"
    FEED = "/servers.json"
    LOCATOR = "/"
    TOKEN = "/api/fsd-jwt"
    VERSION = "/api/version_check.php"

    def __init__(self, options):
        self.options = options
        self.base_url = None
        self.overrides = {}
        self.delays = {}
        self.holds = {}  # path -> Event, set once the held answers may go
        self.lock = threading.Lock()

    def default_feed(self):
        return [
            {"ident": "TEST-EAST", "hostname_or_ip": "127.0.0.1", "location": "Loopback",
             "name": "TEST-EAST", "client_connections_allowed": True, "is_sweatbox": False},
            {"ident": "TEST-WEST", "hostname_or_ip": "127.0.0.1", "location": "Loopback",
             "name": "TEST-WEST", "client_connections_allowed": True, "is_sweatbox": False},
            {"ident": "TEST-CLOSED", "hostname_or_ip": "127.0.0.9", "location": "Loopback",
             "name": "TEST-CLOSED", "client_connections_allowed": False, "is_sweatbox": False},
        ]

    def default_answer(self, method, path, query, body):
        options = self.options
        if path == self.STATUS and method == "GET":
            document = {"data": {"servers": [self.base_url + self.FEED]}}
            return Answer(200, json.dumps(document).encode(), "application/json")
        if path == self.FEED and method == "GET":
            return Answer(200, json.dumps(self.default_feed()).encode(), "application/json")
        if path == self.LOCATOR and method == "GET":
            return Answer(200, options.locator.encode("latin-1"), "text/plain")
        if path == self.TOKEN and method == "POST":
            form = urllib.parse.parse_qs(body.decode("latin-1"), keep_blank_values=True)
            cid = form.get("cid", [None])[0]
            password = form.get("password", [None])[0]
            if cid == options.cid and password == options.password:
                document = {"success": True, "token": options.token}
            else:
                document = {"success": False, "error_msg": "Invalid CID or password."}
            return Answer(200, json.dumps(document).encode(), "application/json")
        if path == self.VERSION and method == "GET":
            return Answer(200, ("latest_ver=%s\n" % options.latest).encode(), "text/plain")
        return Answer(404, b"not found\n", "text/plain")

    def answer(self, method, path, query, body):
        with self.lock:
            override = self.overrides.get(path)
            delay = self.delays.get(path, 0)
            hold = self.holds.get(path)
        return (override or self.default_answer(method, path, query, body)), delay, hold

    def set(self, path, status, body):
        content_type = "application/json" if path.endswith(".json") or path == self.TOKEN else "text/plain"
        with self.lock:
            self.overrides[path] = Answer(status, body, content_type)

    def set_delay(self, path, milliseconds):
        with self.lock:
            self.delays[path] = milliseconds / 1000.0

    def hold(self, path):
        with self.lock:
            if path not in self.holds:
                self.holds[path] = threading.Event()

    def release(self, path):
        with self.lock:
            paths = list(self.holds) if path == "*" else [path]
            for held in paths:
                event = self.holds.pop(held, None)
                if event is not None:
                    event.set()

    def reset(self, path):
        self.release(path)
        with self.lock:
            if path == "*":
                self.overrides.clear()
                self.delays.clear()
            else:
                self.overrides.pop(path, None)
                self.delays.pop(path, None)


def make_handler(routes):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *arguments):
            pass  # stdout carries the events; the access log is not wanted

        def do_GET(self):
            self.serve("GET")

        def do_POST(self):
            self.serve("POST")

        def do_HEAD(self):
            self.serve("HEAD")

        def serve(self, method):
            length = int(self.headers.get("Content-Length") or 0)
            body = self.rfile.read(length) if length > 0 else b""
            for name, value in self.headers.items():
                emit("HEADER", "%s: %s" % (name, show(value)))
            if body:
                emit("REQUEST", method, self.path, show(body.decode("latin-1")))
            else:
                emit("REQUEST", method, self.path)
            parsed = urllib.parse.urlsplit(self.path)
            answer, delay, hold = routes.answer(method, parsed.path, parsed.query, body)
            if hold is not None:
                hold.wait()
            if delay:
                time.sleep(delay)
            if answer.status == "close":
                self.close_connection = True
                return
            self.send_response(answer.status)
            self.send_header("Content-Type", answer.content_type)
            self.send_header("Content-Length", str(len(answer.body)))
            self.end_headers()
            if method != "HEAD":
                self.wfile.write(answer.body)

    return Handler


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    tls_context = None

    def get_request(self):
        sock, address = super().get_request()
        if self.tls_context is not None:
            # The handshake runs in the request's own thread, so a client that
            # never completes it cannot stall the accepting loop.
            sock = self.tls_context.wrap_socket(sock, server_side=True, do_handshake_on_connect=False)
        return sock, address

    def handle_error(self, request, client_address):
        pass  # a client hanging up or failing the handshake is not our error


def read_body(argument):
    if argument.startswith("@"):
        with open(argument[1:], "rb") as source:
            return source.read()
    return argument.encode("latin-1")


def run_command(routes, line):
    verb, _, rest = line.partition(" ")
    verb = verb.upper()
    words = rest.split(" ", 2)
    try:
        if verb == "SET" and len(words) >= 2:
            status = words[1] if words[1] == "close" else int(words[1])
            routes.set(words[0], status, read_body(words[2]) if len(words) > 2 else b"")
        elif verb == "DELAY" and len(words) == 2:
            routes.set_delay(words[0], int(words[1]))
        elif verb == "HOLD" and len(words) == 1 and words[0]:
            routes.hold(words[0])
        elif verb == "RELEASE" and len(words) == 1 and words[0]:
            routes.release(words[0])
        elif verb == "RESET" and len(words) == 1 and words[0]:
            routes.reset(words[0])
        else:
            emit("ERROR", verb, "unknown command or wrong arguments")
            return
    except (ValueError, OSError) as error:
        emit("ERROR", verb, str(error))
        return
    emit("OK", verb)


def main():
    parser = argparse.ArgumentParser(description="Loopback web services for the tests.")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--tls", action="store_true")
    parser.add_argument("--cert-dir", help="folder for the certificates (a temporary one when not given)")
    parser.add_argument("--cid", default="1234567")
    parser.add_argument("--password", default="secret")
    parser.add_argument("--token", default="test-token.eyJjaWQiOiIxMjM0NTY3In0.signature")
    parser.add_argument("--latest", default="1.3.0", help="the version the version check reports")
    parser.add_argument("--locator", default="127.0.0.1", help="the text the server locator answers")
    options = parser.parse_args()

    routes = Routes(options)
    server = Server((options.host, options.port), make_handler(routes))
    scheme = "http"
    own_folder = None
    if options.tls:
        folder = options.cert_dir
        if folder is None:
            own_folder = folder = tempfile.mkdtemp(prefix="pym-http-")
        try:
            ca_file, certificate, key = make_certificates(folder, options.host)
        except (OSError, subprocess.CalledProcessError) as error:
            detail = getattr(error, "stderr", b"") or b""
            emit("ERROR", "certificates:", error, show(detail.decode("latin-1")))
            return 1
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(certificate, key)
        server.tls_context = context
        scheme = "https"
        emit("CAFILE", ca_file)
    port = server.server_address[1]
    routes.base_url = "%s://%s:%d" % (scheme, options.host, port)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    emit("LISTENING", port)

    for raw in sys.stdin.buffer:
        line = raw.decode("latin-1").rstrip("\r\n")
        if line.strip().upper() == "QUIT":
            break
        if line.strip():
            run_command(routes, line)
    routes.release("*")
    server.shutdown()
    server.server_close()
    if own_folder is not None:
        shutil.rmtree(own_folder, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
