#!/usr/bin/env python3
"""A stand-in for Google's OAuth 2 and Gmail endpoints, for tests only.

Listens on 127.0.0.1 (a free port, printed as "PORT <n>" on the first line of
stdout) and stops by itself after --lifetime seconds. It checks what a client
sends the way Google does where it matters, with Python's own code rather
than ours: PKCE (S256 of the verifier), the client id and secret, the return
address, one use per code; and it parses every sent message with Python's
`email` package and records what that parser read back.

  GET  /o/oauth2/v2/auth   -> 302 to redirect_uri?code=..&state=..
  POST /token              -> authorization_code and refresh_token grants
  GET  /gmail/v1/users/me/profile
  POST /gmail/v1/users/me/messages/send   {"raw": base64url(RFC 5322)}
  POST /_control  {"refuse_refresh": bool, "refuse_code": bool,
                   "expire_access": true, "hang": bool}
  GET  /_log      -> {"requests": [...], "messages": [...]}
"""

import argparse
import base64
import email
import email.policy
import hashlib
import json
import os
import secrets
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

STATE = {
    "codes": {},
    "access": set(),
    "refresh": set(),
    "requests": [],
    "messages": [],
    "refuse_refresh": False,
    "refuse_code": False,
    "hang": False,
}
LOCK = threading.Lock()
ARGS = None


def parse_message(raw):
    msg = email.message_from_bytes(raw, policy=email.policy.default)
    body = msg.get_body(preferencelist=("plain", "html"))
    attachments = []
    for part in msg.iter_attachments():
        data = part.get_payload(decode=True) or b""
        attachments.append({
            "filename": part.get_filename(),
            "content_type": part.get_content_type(),
            "size": len(data),
            "sha256": hashlib.sha256(data).hexdigest(),
            "defects": [str(d) for d in part.defects],
        })
    return {
        "to": str(msg["To"]),
        "subject": str(msg["Subject"]),
        "date_ok": msg["Date"] is not None and msg["Date"].datetime is not None,
        "body_type": body.get_content_type() if body else None,
        "body": body.get_content() if body else None,
        "attachments": attachments,
        "defects": [str(d) for d in msg.defects] + ([] if body is None else [str(d) for d in body.defects]),
    }


class Handler(BaseHTTPRequestHandler):
    def log_message(self, fmt, *args):  # quiet
        pass

    def reply(self, status, obj=None, headers=None):
        data = b"" if obj is None else json.dumps(obj).encode()
        self.send_response(status)
        for k, v in (headers or {}).items():
            self.send_header(k, v)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def bearer(self):
        auth = self.headers.get("Authorization", "")
        return auth[7:] if auth.startswith("Bearer ") else None

    def record(self, body=b""):
        with LOCK:
            STATE["requests"].append({"method": self.command, "path": urllib.parse.urlsplit(self.path).path})

    def maybe_hang(self):
        if STATE["hang"]:
            time.sleep(ARGS.lifetime)
            return True
        return False

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        if url.path == "/_log":
            with LOCK:
                return self.reply(200, {"requests": STATE["requests"], "messages": STATE["messages"]})
        self.record()
        if self.maybe_hang():
            return
        q = dict(urllib.parse.parse_qsl(url.query))
        if url.path == "/o/oauth2/v2/auth":
            ok = (q.get("response_type") == "code" and q.get("client_id") == ARGS.client_id
                  and q.get("code_challenge_method") == "S256" and q.get("code_challenge")
                  and urllib.parse.urlsplit(q.get("redirect_uri", "")).hostname == "127.0.0.1")
            if not ok:
                return self.reply(400, {"error": "invalid_request"})
            code = secrets.token_urlsafe(16)
            with LOCK:
                STATE["codes"][code] = (q["redirect_uri"], q["code_challenge"])
            target = q["redirect_uri"] + "?" + urllib.parse.urlencode({"code": code, "state": q.get("state", "")})
            return self.reply(302, None, {"Location": target})
        if url.path == "/gmail/v1/users/me/profile":
            if self.bearer() in STATE["access"]:
                return self.reply(200, {"emailAddress": "verslun@example.is"})
            return self.reply(401, {"error": {"code": 401}})
        self.reply(404, {"error": "not found"})

    def do_POST(self):
        url = urllib.parse.urlsplit(self.path)
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        if url.path == "/_control":
            ctl = json.loads(body or b"{}")
            with LOCK:
                for key in ("refuse_refresh", "refuse_code", "hang"):
                    if key in ctl:
                        STATE[key] = bool(ctl[key])
                if ctl.get("expire_access"):
                    STATE["access"].clear()
            return self.reply(200, {})
        self.record(body)
        if self.maybe_hang():
            return
        if url.path == "/token":
            form = dict(urllib.parse.parse_qsl(body.decode()))
            if form.get("client_id") != ARGS.client_id or form.get("client_secret") != ARGS.client_secret:
                return self.reply(401, {"error": "invalid_client"})
            grant = form.get("grant_type")
            if grant == "authorization_code":
                with LOCK:
                    entry = STATE["codes"].pop(form.get("code", ""), None)
                if STATE["refuse_code"] or entry is None or entry[0] != form.get("redirect_uri"):
                    return self.reply(400, {"error": "invalid_grant"})
                verifier = form.get("code_verifier", "").encode()
                challenge = base64.urlsafe_b64encode(hashlib.sha256(verifier).digest()).rstrip(b"=").decode()
                if challenge != entry[1]:
                    return self.reply(400, {"error": "invalid_grant", "error_description": "PKCE"})
                access, refresh = "at-" + secrets.token_urlsafe(12), "rt-" + secrets.token_urlsafe(12)
                with LOCK:
                    STATE["access"].add(access)
                    STATE["refresh"].add(refresh)
                return self.reply(200, {"access_token": access, "refresh_token": refresh, "expires_in": 3599,
                                        "token_type": "Bearer", "scope": "gmail.send"})
            if grant == "refresh_token":
                if STATE["refuse_refresh"] or form.get("refresh_token") not in STATE["refresh"]:
                    return self.reply(400, {"error": "invalid_grant"})
                access = "at-" + secrets.token_urlsafe(12)
                with LOCK:
                    STATE["access"].add(access)
                return self.reply(200, {"access_token": access, "expires_in": 3599, "token_type": "Bearer"})
            return self.reply(400, {"error": "unsupported_grant_type"})
        if url.path == "/gmail/v1/users/me/messages/send":
            if self.bearer() not in STATE["access"]:
                return self.reply(401, {"error": {"code": 401}})
            raw = json.loads(body)["raw"]
            data = base64.urlsafe_b64decode(raw + "=" * (-len(raw) % 4))
            parsed = parse_message(data)
            with LOCK:
                STATE["messages"].append(parsed)
            return self.reply(200, {"id": secrets.token_hex(8), "labelIds": ["SENT"]})
        self.reply(404, {"error": "not found"})


def main():
    global ARGS
    p = argparse.ArgumentParser()
    p.add_argument("--client-id", required=True)
    p.add_argument("--client-secret", required=True)
    p.add_argument("--lifetime", type=float, default=300)
    ARGS = p.parse_args()
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    threading.Timer(ARGS.lifetime, lambda: os._exit(0)).start()
    print("PORT %d" % server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
