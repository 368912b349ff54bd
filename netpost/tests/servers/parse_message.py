#!/usr/bin/python3
"""Reads a received message with Python's email package, as a mail reader would,
and prints what a reader shows as JSON: the subject, the text part's decoded text, charset and
transfer encoding, and each attachment's file name (RFC 2231 decoded), its
Content-Type name (RFC 2047 decoded) and its decoded bytes' length."""

import email
import email.header
import email.policy
import json
import sys


def decoded_name(raw):
    if raw is None:
        return None
    return str(email.header.make_header(email.header.decode_header(str(raw))))


def main():
    with open(sys.argv[1], "rb") as f:
        message = email.message_from_binary_file(f, policy=email.policy.compat32)
    result = {"subject": decoded_name(message["Subject"]), "text": None, "charset": None, "transfer": None,
              "attachments": []}
    for part in message.walk():
        if part.is_multipart():
            continue
        filename = part.get_filename()
        if filename is None and part.get_content_maintype() == "text":
            payload = part.get_payload(decode=True)
            charset = part.get_content_charset()
            result["text"] = payload.decode(charset or "ascii")
            result["charset"] = charset
            result["transfer"] = part.get("Content-Transfer-Encoding")
        else:
            result["attachments"].append({
                "filename": filename,
                "name": decoded_name(part.get_param("name")),
                "size": len(part.get_payload(decode=True) or b""),
            })
    json.dump(result, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
