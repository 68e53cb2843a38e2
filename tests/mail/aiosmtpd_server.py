"""SMTP server for the mail tests: aiosmtpd on 127.0.0.1 with STARTTLS
required and AUTH PLAIN and LOGIN offered.

Prints "PORT <n>" once it listens. Every received mail is stored as
<n>.eml and summarised as <n>.json (parsed with the email package) in the
output directory; events.log lists the commands the server saw."""

import argparse
import asyncio
import email
import email.policy
import hashlib
import io
import json
import os
import ssl
import sys
import zipfile

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def part_summary(part):
    payload = part.get_payload(decode=True) or b""
    entry = {
        "content_type": part.get_content_type(),
        "charset": part.get_content_charset(),
        "transfer_encoding": part.get("Content-Transfer-Encoding", ""),
        "disposition": part.get_content_disposition(),
        "filename": part.get_filename(),
        "size": len(payload),
        "sha256": hashlib.sha256(payload).hexdigest(),
    }
    if part.get_content_maintype() == "text" and entry["disposition"] == "inline":
        entry["text"] = part.get_content()
    if entry["content_type"] == "application/zip":
        with zipfile.ZipFile(io.BytesIO(payload)) as archive:
            entry["zip_entries"] = archive.namelist()
            entry["zip_comment"] = archive.comment.decode("utf-8", "replace")
            entry["zip_bad_file"] = archive.testzip()
            entry["zip_methods"] = [info.compress_type for info in archive.infolist()]
            entry["zip_sha256"] = [hashlib.sha256(archive.read(name)).hexdigest()
                                   for name in archive.namelist()]
    return entry


def summarise(envelope, login):
    # Header fields in UTF-8 (SMTPUTF8) are read as such.
    message = email.message_from_string(envelope.original_content.decode("utf-8", "replace"),
                                        policy=email.policy.default)
    defects = [str(d) for d in message.defects]
    parts = []
    for part in message.iter_parts():
        defects += [str(d) for d in part.defects]
        parts.append(part_summary(part))
    return {
        "mail_from": envelope.mail_from,
        "rcpt_tos": envelope.rcpt_tos,
        "smtputf8": envelope.smtp_utf8,
        "login": login,
        "subject": str(message["subject"]),
        "from": [a.addr_spec for a in message["from"].addresses],
        "to": [a.addr_spec for a in message["to"].addresses] if message["to"] else [],
        "reply_to": [a.addr_spec for a in message["reply-to"].addresses] if message["reply-to"] else [],
        "reply_to_names": [a.display_name for a in message["reply-to"].addresses] if message["reply-to"] else [],
        "message_id": str(message["message-id"]),
        "date_ok": message["date"] is not None and message["date"].datetime is not None,
        "mime_version": str(message["mime-version"]),
        "content_type": message.get_content_type(),
        "is_multipart": message.is_multipart(),
        "defects": defects,
        "parts": parts,
    }


class Recorder:
    def __init__(self, out, user, password):
        self.out = out
        self.user = user
        self.password = password
        self.count = 0

    def event(self, text):
        with open(os.path.join(self.out, "events.log"), "a", encoding="utf-8") as log:
            log.write(text + "\n")

    def authenticate(self, server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword)
              and auth_data.login.decode() == self.user
              and auth_data.password.decode() == self.password)
        self.event("AUTH %s %s" % (mechanism, "ok" if ok else "refused"))
        if ok:
            session.tralvisync_login = self.user
        # Not "handled": aiosmtpd then sends the 535 refusal itself instead of
        # leaving the client waiting for a reply.
        return AuthResult(success=ok, handled=False)

    async def handle_EHLO(self, server, session, envelope, hostname, responses):
        self.event("EHLO tls=%s" % (session.ssl is not None))
        session.host_name = hostname
        return responses

    async def handle_MAIL(self, server, session, envelope, address, options):
        self.event("MAIL tls=%s" % (session.ssl is not None))
        envelope.mail_from = address
        return "250 OK"

    async def handle_RCPT(self, server, session, envelope, address, options):
        self.event("RCPT " + address)
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.out, str(self.count))
        with open(base + ".eml", "wb") as raw:
            raw.write(envelope.original_content)
        summary = summarise(envelope, getattr(session, "tralvisync_login", None))
        summary["tls"] = session.ssl is not None
        with open(base + ".json", "w", encoding="utf-8") as out:
            json.dump(summary, out, ensure_ascii=False, indent=1)
        self.event("DATA stored %d" % self.count)
        return "250 Message accepted"


async def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--user", default="tester")
    parser.add_argument("--password", default="")
    parser.add_argument("--smtputf8", action="store_true")
    args = parser.parse_args()

    recorder = Recorder(args.out, args.user, args.password)
    context = None
    if args.cert:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args.cert, args.key)

    def factory():
        return SMTP(recorder, hostname="tralvisync-test", tls_context=context,
                    require_starttls=context is not None, auth_require_tls=True,
                    authenticator=recorder.authenticate, data_size_limit=None, timeout=30,
                    enable_SMTPUTF8=args.smtputf8)

    loop = asyncio.get_running_loop()
    server = await loop.create_server(factory, host="127.0.0.1", port=0)
    print("PORT %d" % server.sockets[0].getsockname()[1], flush=True)
    # The test ends the server; an orphan ends itself after ten minutes.
    await asyncio.sleep(600)


if __name__ == "__main__":
    asyncio.run(main())
