#!/usr/bin/python3
"""A plain SMTP server for the error report tests: aiosmtpd on a free loopback
port without encryption or login, as a program's report address would see a
local relay. Each message is stored in --out as msgN.eml (the data as received)
and msgN.json (the envelope). Prints "READY <port>" when it listens, and stops
when its standard input closes or after three minutes."""

import argparse
import json
import os
import socket
import sys
import threading

from aiosmtpd.controller import Controller


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    args = parser.parse_args()

    class Handler:
        async def handle_DATA(self, server, session, envelope):
            number = len([n for n in os.listdir(args.out) if n.endswith(".eml")])
            base = os.path.join(args.out, "msg%03d" % number)
            with open(base + ".json", "w") as f:
                json.dump({"from": envelope.mail_from, "to": envelope.rcpt_tos}, f)
            with open(base + ".eml", "wb") as f:
                f.write(envelope.original_content)
            return "250 Message accepted for delivery"

    controller = None
    for _ in range(10):
        probe = socket.socket()
        probe.bind(("127.0.0.1", 0))
        port = probe.getsockname()[1]
        probe.close()
        try:
            controller = Controller(Handler(), hostname="127.0.0.1", port=port)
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
