#!/usr/bin/python3
"""SMTP server for the NetPost tests: aiosmtpd on a free loopback port, with
STARTTLS and AUTH LOGIN, both required before a message is taken (without --user
only STARTTLS is, and no login is offered before it; with --plain neither, as a
local relay takes a program's error reports; with --no-8bitmime the server does
not offer 8BITMIME). Each message is stored as msgN.eml (the data as
received, dot-stuffing undone) and msgN.json (envelope, MAIL options, login and
encryption). Prints "READY <port>" when it listens, and stops when its standard
input closes or after three minutes."""

import argparse
import json
import os
import socket
import ssl
import sys
import threading

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--plain", action="store_true")
    parser.add_argument("--out", required=True)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--user")
    parser.add_argument("--password")
    parser.add_argument("--no-8bitmime", action="store_true")
    args = parser.parse_args()
    if not args.plain and None in (args.cert, args.key):
        parser.error("--cert and --key are required without --plain")

    class Handler:
        async def handle_DATA(self, server, session, envelope):
            number = len([n for n in os.listdir(args.out) if n.endswith(".eml")])
            base = os.path.join(args.out, "msg%03d" % number)
            with open(base + ".json", "w") as f:
                json.dump({"from": envelope.mail_from, "to": envelope.rcpt_tos,
                           "mail_options": envelope.mail_options,
                           "authenticated": bool(session.authenticated),
                           "tls": session.ssl is not None}, f)
            with open(base + ".eml", "wb") as f:
                f.write(envelope.original_content)
            return "250 Message accepted for delivery"

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword) and args.user is not None
              and auth_data.login == args.user.encode()
              and auth_data.password == args.password.encode())
        return AuthResult(success=ok)

    secured = {}
    if not args.plain:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args.cert, args.key)
        secured = dict(tls_context=context, require_starttls=True, authenticator=authenticator,
                       auth_required=args.user is not None, auth_require_tls=True)

    controller = None
    for _ in range(10):
        probe = socket.socket()
        probe.bind(("127.0.0.1", 0))
        port = probe.getsockname()[1]
        probe.close()
        try:
            controller = Controller(Handler(), hostname="127.0.0.1", port=port,
                                    decode_data=args.no_8bitmime, **secured)
            controller.start()
            break
        except Exception:
            controller = None
    if controller is None:
        sys.exit(1)
    print("READY %d" % port, flush=True)

    done = threading.Event()
    threading.Thread(target=lambda: (sys.stdin.read(), done.set()), daemon=True).start()
    done.wait(180)
    controller.stop()


if __name__ == "__main__":
    main()
