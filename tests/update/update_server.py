#!/usr/bin/env python3
"""HTTPS server of the update tests, on 127.0.0.1.

Every request is answered from the route file (JSON, read anew per request):
{"/path": {"status": 200, "file": "/absolute/body", "stall": 0}}; a path
without a route gets 404. "stall" holds the body back for that many seconds
after the headers, "trickle" sends it a byte at a time with that many seconds
between, "location" adds that header, "repeat" sends the body that many times
(Content-Length says so), "endless_header" sends a header line that never
ends, and logs "<path> <bytes sent>" to transfers.log
once the client has taken them or gone away. A second port accepts connections and never answers. Prints
"PORT <https> <silent>" once both listen; logs "<path> <user agent>" lines to
requests.log beside the route file.
"""
import argparse
import http.server
import json
import os
import socket
import ssl
import time


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        with open(self.server.routes) as f:
            routes = json.load(f)
        with open(os.path.join(os.path.dirname(self.server.routes), "requests.log"), "a") as log:
            log.write("%s %s\n" % (self.path, self.headers.get("User-Agent", "")))
        route = routes.get(self.path, {"status": 404})
        if route.get("endless_header"):
            self.send_endless_header()
            return
        body = b""
        if "file" in route:
            with open(route["file"], "rb") as f:
                body = f.read()
        self.send_response(route["status"])
        if "location" in route:
            self.send_header("Location", route["location"])
        self.send_header("Content-Length", str(len(body) * route.get("repeat", 1)))
        self.end_headers()
        self.wfile.flush()
        time.sleep(route.get("stall", 0))
        if route.get("trickle", 0) > 0:
            for i in range(len(body)):
                self.wfile.write(body[i:i + 1])
                self.wfile.flush()
                time.sleep(route["trickle"])
        elif route.get("repeat", 1) > 1:
            self.send_repeated(body, route["repeat"])
        else:
            self.wfile.write(body)

    def send_endless_header(self):
        """One header line that never ends, until the client goes (at most
        two minutes), at a steady 3.2 MiB a second: what the client holds
        then shows how long it read, whatever the machine's speed."""
        try:
            self.wfile.write(b"HTTP/1.1 200 OK\r\nX-Endless: ")
            started = time.monotonic()
            while time.monotonic() - started < 120:
                self.wfile.write(b"a" * 65536)
                self.wfile.flush()
                time.sleep(0.02)
        except (OSError, ssl.SSLError):
            pass  # the client went away
        self.close_connection = True

    def send_repeated(self, body, times):
        sent = 0
        try:
            for _ in range(times):
                self.wfile.write(body)
                sent += len(body)
            self.wfile.flush()
        except (OSError, ssl.SSLError):
            pass  # the client went away
        with open(os.path.join(os.path.dirname(self.server.routes), "transfers.log"), "a") as log:
            log.write("%s %d\n" % (self.path, sent))

    def log_message(self, *args):
        pass


class Server(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        pass  # a client that went away (time-out, cancel) is what tests do


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--routes", required=True)
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    args = parser.parse_args()

    server = Server(("127.0.0.1", 0), Handler)
    server.routes = args.routes
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    # The handshake happens in the request's thread, so that one client that
    # never completes it holds up no other.
    server.socket = context.wrap_socket(server.socket, server_side=True, do_handshake_on_connect=False)

    # Connections to this one complete in the kernel's backlog and then hear
    # nothing, not even the TLS handshake.
    silent = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    silent.bind(("127.0.0.1", 0))
    silent.listen(16)

    print("PORT %d %d" % (server.server_address[1], silent.getsockname()[1]), flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
