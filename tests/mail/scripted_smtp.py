"""A small scripted SMTP server for the mail tests: the SASL mechanisms that
aiosmtpd does not offer, and servers that misbehave on purpose.

Prints "PORT <n>" once it listens on 127.0.0.1 and serves one connection at
a time. events.log in the output directory lists what it saw."""

import argparse
import base64
import hashlib
import hmac
import os
import socket
import ssl
import sys
import time

# How long a misbehaving server keeps a connection open without a word.
SILENCE_SECONDS = 20
# How long a late server leaves its full listen queue alone.
LATE_ACCEPT_SECONDS = 0.3


class Session:
    def __init__(self, conn, args):
        self.conn = conn
        self.args = args
        self.file = conn.makefile("rb")
        # With --implicit-tls the connection is TLS from its first byte.
        self.tls = isinstance(conn, ssl.SSLSocket)

    def event(self, text):
        with open(os.path.join(self.args.out, "events.log"), "a", encoding="utf-8") as log:
            log.write(text + "\n")

    def send(self, text):
        self.conn.sendall(text.encode("latin-1") + b"\r\n")

    def line(self):
        data = self.file.readline(100000)
        if not data:
            raise EOFError()
        return data.rstrip(b"\r\n").decode("latin-1")

    def ehlo(self):
        mode = self.args.mode
        lines = ["tralvisync-test"]
        if not self.tls and mode != "no-starttls":
            lines.append("STARTTLS")
        if self.tls and self.args.auth:
            lines.append("AUTH " + self.args.auth)
        lines += ["8BITMIME", "SIZE 0"]
        if mode == "endless-reply":
            lines += ["X-FILLER %d" % i for i in range(500)]
        if mode == "dripping-reply":
            lines += ["X-DRIP %d" % i for i in range(60)]
        for i, text in enumerate(lines):
            self.send("250%s%s" % ("-" if i < len(lines) - 1 else " ", text))
            if mode == "dripping-reply":
                # Every line in time, the whole reply far too slow.
                time.sleep(0.2)

    def starttls(self):
        if self.args.mode == "refuse-starttls":
            self.send("454 TLS not available due to temporary reason")
            return
        if self.args.mode == "starttls-injection":
            # A reply smuggled in before the handshake must not be believed.
            self.conn.sendall(b"220 Go ahead\r\n250 injected\r\n")
        else:
            self.send("220 Go ahead")
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(self.args.cert, self.args.key)
        self.conn = context.wrap_socket(self.conn, server_side=True)
        self.file = self.conn.makefile("rb")
        self.tls = True
        self.event("TLS")

    def challenge(self, data):
        self.send("334 " + base64.b64encode(data).decode())
        answer = self.line()
        if answer == "*":
            return None
        return base64.b64decode(answer)

    def check_auth(self, mechanism, initial):
        user = self.args.user.encode()
        password = self.args.password.encode()
        if mechanism in ("CRAM-MD5", "CRAM-SHA1"):
            digest = hashlib.md5 if mechanism == "CRAM-MD5" else hashlib.sha1
            nonce = b"<1896.697170952@postoffice.example>"
            answer = self.challenge(nonce)
            expected = user + b" " + hmac.new(password, nonce, digest).hexdigest().encode()
            return answer == expected
        if mechanism == "ANONYMOUS":
            return initial is not None or self.challenge(b"") is not None
        if mechanism == "EXTERNAL":
            return initial == b""
        if mechanism == "OTP":
            if initial != b"\0" + user:
                return False
            answer = self.challenge(b"otp-md5 99 TeSt ext")
            return answer is not None and answer.lower() == b"hex:" + self.args.otp_response.encode()
        if mechanism == "SKEY":
            if initial != user:
                return False
            answer = self.challenge(b"99 TeSt")
            return answer is not None and answer.lower().replace(b" ", b"") == self.args.otp_response.encode()
        return False

    def auth(self, command):
        words = command.split(" ")
        mechanism = words[1].upper()
        initial = None
        if len(words) > 2:
            initial = b"" if words[2] == "=" else base64.b64decode(words[2])
        ok = mechanism in self.args.auth.split() and self.check_auth(mechanism, initial)
        self.event("AUTH %s %s" % (mechanism, "ok" if ok else "refused"))
        self.send("235 Authentication successful" if ok else "535 Authentication failed")

    def data(self):
        self.send("354 End data with <CR><LF>.<CR><LF>")
        size = 0
        digest = hashlib.sha256()
        while True:
            raw = self.file.readline(1 << 20)
            if not raw:
                raise EOFError()
            if raw == b".\r\n":
                break
            if raw.startswith(b"."):
                raw = raw[1:]
            size += len(raw)
            digest.update(raw)
            if self.args.mode == "drop-in-data" and size > 1000:
                self.event("DROP")
                # The buffered reader holds the socket open; shut it down.
                self.conn.shutdown(socket.SHUT_RDWR)
                raise EOFError()
        self.event("DATA %d %s" % (size, digest.hexdigest()))
        if self.args.mode == "refuse-data":
            self.send("554 Message refused")
        else:
            self.send("250 Message accepted")

    def run(self):
        mode = self.args.mode
        if mode == "silent":
            time.sleep(SILENCE_SECONDS)
            return
        if mode == "garbage":
            self.conn.sendall(b"Hello, this is not SMTP\r\n")
            time.sleep(SILENCE_SECONDS)
            return
        if mode == "long-line":
            self.conn.sendall(b"220 " + b"x" * 5000 + b"\r\n")
            time.sleep(SILENCE_SECONDS)
            return
        self.send("220-tralvisync-test scripted server")
        self.send("220-a reply of several lines")
        self.send("220 ready")
        while True:
            command = self.line()
            verb = command.split(" ")[0].upper()
            self.event(verb if verb != "AUTH" else "AUTH-COMMAND")
            if verb in ("EHLO", "HELO"):
                self.ehlo()
            elif verb == "STARTTLS":
                self.starttls()
            elif verb == "AUTH":
                self.auth(command)
            elif verb in ("MAIL", "RCPT", "RSET", "NOOP"):
                self.send("250 OK")
            elif verb == "DATA":
                self.data()
            elif verb == "QUIT":
                self.send("221 Bye")
                return
            else:
                self.send("500 Unknown command")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    parser.add_argument("--mode", default="normal")
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--auth", default="")
    parser.add_argument("--user", default="tester")
    parser.add_argument("--password", default="")
    parser.add_argument("--otp-response", default="")
    parser.add_argument("--implicit-tls", action="store_true")
    args = parser.parse_args()

    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(0 if args.mode == "late-accept" else 4)
    listener.settimeout(600)  # an orphaned server ends itself
    filler = None
    if args.mode == "late-accept":
        # A connection nobody accepts fills the queue of a listener with
        # backlog 0: the kernel drops the client's connection request, and
        # only its retransmission about a second later gets through.
        filler = socket.create_connection(listener.getsockname())
        time.sleep(0.1)
    print("PORT %d" % listener.getsockname()[1], flush=True)
    if filler:
        time.sleep(LATE_ACCEPT_SECONDS)
        listener.accept()[0].close()
        filler.close()
    while True:
        try:
            conn, _ = listener.accept()
        except socket.timeout:
            return
        conn.settimeout(60)
        if args.implicit_tls:
            context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
            context.load_cert_chain(args.cert, args.key)
            try:
                conn = context.wrap_socket(conn, server_side=True)
            except (OSError, ssl.SSLError):
                conn.close()
                continue
            with open(os.path.join(args.out, "events.log"), "a", encoding="utf-8") as log:
                log.write("TLS ON CONNECT\n")
        session = Session(conn, args)
        try:
            session.run()
        except (EOFError, OSError, ssl.SSLError, ValueError):
            pass
        finally:
            try:
                session.conn.close()
            except OSError:
                pass


if __name__ == "__main__":
    main()
