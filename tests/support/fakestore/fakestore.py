#!/usr/bin/python3
"""A small stand-in for a WooCommerce REST API (v3) for the tests.

It listens on a free port of 127.0.0.1 only, keeps products, variations,
attributes, terms and orders in memory, answers as WooCommerce does
(error objects {"code", "message", "data": {"status"}}), and records every
request as it arrived: method, raw path, raw query in its order, headers and
body.

Authentication: over http a request must carry OAuth 1.0a query parameters
(one-legged, HMAC-SHA1); their signature is checked with the RFC 5849
signature functions of python3-oauthlib (not its endpoint classes, which
refuse oauth_version "1"), the timestamp must lie within 15 minutes of now and
a nonce may be used once. Over https (--tls) the consumer key and secret must
come as HTTP Basic authentication. Every request's check is recorded; with
--strict a failed check is answered 401 as WooCommerce does.

Control: one JSON command per line on stdin, one JSON answer per line on
stdout (the first line tells the port). Commands:
  {"cmd": "script", "responses": [...]}  answers for the next requests, in
      order: {"status", "body" (raw text), "content_type", "close" (drop the
      connection without an answer), "delay" (seconds before answering)}
  {"cmd": "requests"}   the recorded requests;  {"cmd": "clear"} forgets them
  {"cmd": "seed", "products": [...], "attributes": [...], "terms": {...},
   "orders": [...]}     adds store content;    {"cmd": "state"} shows it
  {"cmd": "quit"}
The store stops by itself when stdin closes or after --idle seconds without
a request or a command (--idle 0: never, for the demo). --seed FILE adds the
content of a JSON file of the seed command's form before the first request.
"""

import argparse
import base64
import binascii
import hmac
import json
import os
import re
import shutil
import socket
import ssl
import subprocess
import sys
import tempfile
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qsl

from oauthlib.oauth1.rfc5849 import signature as oauth_signature

TIMESTAMP_WINDOW = 15 * 60


def error_body(code, message, status):
    return {"code": code, "message": message, "data": {"status": status}}


class StoreError(Exception):
    def __init__(self, status, code, message):
        super().__init__(message)
        self.status = status
        self.code = code
        self.message = message


def slugify(text):
    slug = re.sub(r"[^0-9a-z]+", "-", text.lower()).strip("-")
    return slug or "x"


class Store:
    """The store's content and the request log, shared by all threads."""

    def __init__(self, args):
        self.args = args
        self.lock = threading.Lock()
        self.requests = []
        self.script = []
        self.nonces = set()
        self.next_id = 101
        self.products = {}      # id -> product (variations too, with parent_id)
        self.attributes = {}    # id -> attribute
        self.terms = {}         # attribute id -> {term id -> term}
        self.orders = []
        self.last_activity = time.monotonic()

    def new_id(self):
        value = self.next_id
        self.next_id += 1
        return value

    # -- authentication -------------------------------------------------
    def check_auth(self, method, raw_path, raw_query, headers, tls):
        """Returns a dict describing the check: ok, reason, base_string."""
        result = {"ok": False, "reason": "", "scheme": "https" if tls else "http"}
        auth_header = headers.get("Authorization", "")
        if tls:
            if not auth_header.startswith("Basic "):
                result["reason"] = "no Basic authentication"
                return result
            try:
                user, _, password = base64.b64decode(auth_header[6:], validate=True).decode("utf-8").partition(":")
            except (binascii.Error, UnicodeDecodeError):
                result["reason"] = "malformed Basic authentication"
                return result
            if not (hmac.compare_digest(user.encode(), self.args.key.encode())
                    and hmac.compare_digest(password.encode(), self.args.secret.encode())):
                result["reason"] = "wrong consumer key or secret"
                return result
            result["ok"] = True
            return result

        if auth_header.startswith("Basic "):
            try:
                decoded = base64.b64decode(auth_header[6:]).decode("utf-8", "replace")
            except binascii.Error:
                decoded = ""
            # A secret sent in the clear over http is a fault of the client.
            if self.args.secret and self.args.secret in decoded:
                result["secret_in_clear"] = True
        try:
            params = oauth_signature.collect_parameters(uri_query=raw_query, exclude_oauth_signature=False)
        except ValueError as e:
            result["reason"] = "malformed query: %s" % e
            return result
        oauth = {}
        for name, value in params:
            if name.startswith("oauth_"):
                if name in oauth:
                    result["reason"] = "duplicate %s" % name
                    return result
                oauth[name] = value
        for required in ("oauth_consumer_key", "oauth_signature", "oauth_signature_method",
                         "oauth_timestamp", "oauth_nonce"):
            if required not in oauth:
                result["reason"] = "missing %s" % required
                return result
        if oauth["oauth_signature_method"] != "HMAC-SHA1":
            result["reason"] = "unsupported signature method"
            return result
        if oauth.get("oauth_version", "1.0") not in ("1", "1.0"):
            result["reason"] = "unsupported version"
            return result
        if oauth["oauth_consumer_key"] != self.args.key:
            result["reason"] = "unknown consumer key"
            return result
        host = headers.get("Host", "127.0.0.1")
        uri = "http://%s%s" % (host, raw_path)
        signed = [(k, v) for k, v in params if k != "oauth_signature"]
        normalized = oauth_signature.normalize_parameters(signed)
        base_uri = oauth_signature.base_string_uri(uri)
        base_string = oauth_signature.signature_base_string(method.upper(), base_uri, normalized)
        result["base_string"] = base_string
        expected = oauth_signature.sign_hmac_sha1(base_string, self.args.secret, "")
        if not hmac.compare_digest(expected, oauth["oauth_signature"]):
            result["reason"] = "signature does not match"
            return result
        try:
            stamp = int(oauth["oauth_timestamp"])
        except ValueError:
            result["reason"] = "malformed timestamp"
            return result
        if abs(time.time() - stamp) > TIMESTAMP_WINDOW:
            result["reason"] = "timestamp outside the window"
            return result
        with self.lock:
            nonce_key = (oauth["oauth_consumer_key"], oauth["oauth_nonce"])
            if nonce_key in self.nonces:
                result["reason"] = "nonce used before"
                return result
            self.nonces.add(nonce_key)
        result["ok"] = True
        return result

    # -- the REST resources ----------------------------------------------
    def product_view(self, product):
        return dict(product)

    def find_product(self, pid, parent=None):
        product = self.products.get(pid)
        if product is None or product.get("status") == "trash" or (parent is not None and product.get("parent_id") != parent):
            raise StoreError(404, "woocommerce_rest_product_invalid_id", "Invalid ID.")
        return product

    def apply_product_fields(self, product, body):
        for key, value in body.items():
            if key == "stock_quantity":
                product[key] = int(value) if str(value).strip() else None
            elif key == "manage_stock":
                product[key] = str(value).lower() == "true"
            else:
                product[key] = value
        if "regular_price" in body:
            product["price"] = body["regular_price"]

    def check_sku(self, sku, own_id=None):
        if not sku:
            return
        for other in self.products.values():
            if other.get("sku") == sku and other["id"] != own_id and other.get("status") != "trash":
                raise StoreError(400, "product_invalid_sku", "Invalid or duplicated SKU.")

    def handle(self, method, path, query, body):
        prefix = self.args.prefix.rstrip("/")
        if not path.startswith(prefix + "/"):
            raise StoreError(404, "rest_no_route", "No route was found matching the URL and request method.")
        parts = path[len(prefix) + 1:].split("/")
        args = dict(parse_qsl(query, keep_blank_values=True))
        with self.lock:
            return self.route(method, parts, args, body)

    def parse_body(self, body):
        if not body:
            return {}
        try:
            value = json.loads(body)
        except ValueError:
            raise StoreError(400, "rest_invalid_json", "Invalid JSON body passed.")
        if not isinstance(value, dict):
            raise StoreError(400, "rest_invalid_json", "Invalid JSON body passed.")
        return value

    def route(self, method, parts, args, raw_body):
        no_route = StoreError(404, "rest_no_route", "No route was found matching the URL and request method.")
        if parts and parts[0] == "products":
            if len(parts) >= 2 and parts[1] == "attributes":
                return self.route_attributes(method, parts[2:], args, raw_body)
            if len(parts) == 1:
                if method == "GET":
                    items = [p for p in self.products.values() if p.get("status") != "trash"]
                    if "sku" in args:
                        items = [p for p in items if p.get("sku") == args["sku"]]
                    else:
                        items = [p for p in items if not p.get("parent_id")]
                    per_page = int(args.get("per_page", "10"))
                    if per_page < 1 or per_page > 100:
                        raise StoreError(400, "rest_invalid_param", "Invalid parameter(s): per_page")
                    return 200, [self.product_view(p) for p in items[:per_page]]
                if method == "POST":
                    body = self.parse_body(raw_body)
                    self.check_sku(body.get("sku", ""))
                    product = {"id": self.new_id(), "parent_id": 0, "status": "publish", "variations": []}
                    self.apply_product_fields(product, body)
                    self.products[product["id"]] = product
                    return 201, self.product_view(product)
                raise no_route
            if not parts[1].isdigit():
                raise no_route
            pid = int(parts[1])
            if len(parts) == 2:
                product = self.find_product(pid)
                if method == "GET":
                    return 200, self.product_view(product)
                if method == "PUT":
                    body = self.parse_body(raw_body)
                    self.check_sku(body.get("sku", product.get("sku")), pid)
                    self.apply_product_fields(product, body)
                    return 200, self.product_view(product)
                if method == "DELETE":
                    # Without force a product goes to the trash.
                    if args.get("force") == "true":
                        del self.products[pid]
                    else:
                        product["status"] = "trash"
                    for child in list(self.products.values()):
                        if child.get("parent_id") == pid:
                            del self.products[child["id"]]
                    return 200, self.product_view(product)
                raise no_route
            if parts[2] == "variations":
                parent = self.find_product(pid)
                if len(parts) == 3 and method == "POST":
                    body = self.parse_body(raw_body)
                    self.check_sku(body.get("sku", ""))
                    variation = {"id": self.new_id(), "parent_id": pid, "status": "publish"}
                    self.apply_product_fields(variation, body)
                    self.products[variation["id"]] = variation
                    parent.setdefault("variations", []).append(variation["id"])
                    return 201, self.product_view(variation)
                if len(parts) == 4 and parts[3].isdigit() and method == "PUT":
                    variation = self.find_product(int(parts[3]), pid)
                    body = self.parse_body(raw_body)
                    self.check_sku(body.get("sku", variation.get("sku")), variation["id"])
                    self.apply_product_fields(variation, body)
                    return 200, self.product_view(variation)
            raise no_route
        if parts == ["orders"] and method == "GET":
            status = args.get("status", "any")
            per_page = int(args.get("per_page", "10"))
            orders = [o for o in self.orders if status == "any" or o.get("status") == status]
            return 200, orders[:per_page]
        raise no_route

    def route_attributes(self, method, parts, args, raw_body):
        no_route = StoreError(404, "rest_no_route", "No route was found matching the URL and request method.")
        if not parts:
            if method == "GET":
                return 200, list(self.attributes.values())
            if method == "POST":
                body = self.parse_body(raw_body)
                name = body.get("name", "")
                if not name:
                    raise StoreError(400, "rest_missing_callback_param", "Missing parameter(s): name")
                slug = body.get("slug") or name
                slug = "pa_" + slugify(slug[3:] if slug.startswith("pa_") else slug)
                if any(a["slug"] == slug for a in self.attributes.values()):
                    raise StoreError(400, "woocommerce_rest_cannot_create", 'Slug "%s" is already in use. Change it, please.' % slug)
                attribute = {"id": self.new_id(), "name": name, "slug": slug,
                             "type": body.get("type", "select"), "order_by": body.get("order_by", "menu_order"),
                             "has_archives": str(body.get("has_archives", "false")).lower() == "true"}
                self.attributes[attribute["id"]] = attribute
                self.terms[attribute["id"]] = {}
                return 201, attribute
            raise no_route
        if not parts[0].isdigit() or int(parts[0]) not in self.attributes:
            raise StoreError(404, "woocommerce_rest_attribute_invalid", "Resource does not exist.")
        aid = int(parts[0])
        if len(parts) == 1:
            if method == "DELETE":
                if args.get("force") != "true":
                    raise StoreError(501, "woocommerce_rest_trash_not_supported", "Resource does not support trashing.")
                attribute = self.attributes.pop(aid)
                self.terms.pop(aid, None)
                return 200, attribute
            if method == "GET":
                return 200, self.attributes[aid]
            raise no_route
        if parts[1] != "terms":
            raise no_route
        terms = self.terms.setdefault(aid, {})
        if len(parts) == 2:
            if method == "GET":
                return 200, list(terms.values())
            if method == "POST":
                body = self.parse_body(raw_body)
                name = body.get("name", "")
                if not name:
                    raise StoreError(400, "rest_missing_callback_param", "Missing parameter(s): name")
                if any(t["name"] == name for t in terms.values()):
                    raise StoreError(400, "term_exists", "A term with the name provided already exists with this parent.")
                term = {"id": self.new_id(), "name": name, "slug": slugify(name), "description": "",
                        "menu_order": len(terms), "count": 0}
                terms[term["id"]] = term
                return 201, term
            raise no_route
        if len(parts) == 3 and parts[2].isdigit() and method == "DELETE":
            if int(parts[2]) not in terms:
                raise StoreError(404, "woocommerce_rest_term_invalid", "Resource does not exist.")
            if args.get("force") != "true":
                raise StoreError(501, "woocommerce_rest_trash_not_supported", "Resource does not support trashing.")
            return 200, terms.pop(int(parts[2]))
        raise no_route

    # -- control commands --------------------------------------------------
    def command(self, cmd):
        with self.lock:
            self.last_activity = time.monotonic()
            name = cmd.get("cmd")
            if name == "script":
                self.script.extend(cmd.get("responses", []))
                return {"ok": True}
            if name == "requests":
                return {"ok": True, "requests": list(self.requests)}
            if name == "clear":
                self.requests.clear()
                self.script.clear()
                return {"ok": True}
            if name == "seed":
                for product in cmd.get("products", []):
                    product = dict(product)
                    product.setdefault("id", self.new_id())
                    product.setdefault("parent_id", 0)
                    product.setdefault("status", "publish")
                    self.products[product["id"]] = product
                for attribute in cmd.get("attributes", []):
                    attribute = dict(attribute)
                    attribute.setdefault("id", self.new_id())
                    self.attributes[attribute["id"]] = attribute
                    self.terms.setdefault(attribute["id"], {})
                for aid, terms in cmd.get("terms", {}).items():
                    for term in terms:
                        term = dict(term)
                        term.setdefault("id", self.new_id())
                        self.terms.setdefault(int(aid), {})[term["id"]] = term
                self.orders.extend(cmd.get("orders", []))
                return {"ok": True}
            if name == "state":
                return {"ok": True, "products": list(self.products.values()),
                        "attributes": list(self.attributes.values()),
                        "terms": {str(k): list(v.values()) for k, v in self.terms.items()},
                        "orders": self.orders}
            return {"ok": False, "error": "unknown command"}


def make_handler(store, tls):
    class Handler(BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"
        server_version = "FakeStore/1.0"

        def log_message(self, format, *args):
            pass

        def do_any(self):
            raw_path, _, raw_query = self.path.partition("?")
            length = int(self.headers.get("Content-Length") or 0)
            body = self.rfile.read(length) if length > 0 else b""
            headers = {k: v for k, v in self.headers.items()}
            auth = store.check_auth(self.command, raw_path, raw_query, headers, tls)
            record = {"method": self.command, "path": raw_path, "query": raw_query,
                      "headers": [[k, v] for k, v in self.headers.items()],
                      "body": body.decode("utf-8", "replace"), "auth": auth}
            with store.lock:
                store.last_activity = time.monotonic()
                store.requests.append(record)

            if store.args.strict and not auth["ok"]:
                self.answer(401, json.dumps(error_body("woocommerce_rest_authentication_error",
                                                       "Invalid signature - " + auth["reason"] + ".", 401)))
                return
            with store.lock:
                scripted = store.script.pop(0) if store.script else None
            if scripted is not None:
                if scripted.get("delay"):
                    time.sleep(float(scripted["delay"]))
                if scripted.get("close"):
                    self.close_connection = True
                    try:
                        self.connection.shutdown(socket.SHUT_RDWR)
                    except OSError:
                        pass
                    return
                self.answer(int(scripted.get("status", 200)), scripted.get("body", ""),
                            scripted.get("content_type", "application/json; charset=UTF-8"))
                return
            try:
                status, value = store.handle(self.command, raw_path, raw_query, body.decode("utf-8"))
            except StoreError as e:
                status, value = e.status, error_body(e.code, e.message, e.status)
            except (ValueError, KeyError) as e:
                status, value = 400, error_body("rest_invalid_param", "Invalid parameter(s): %s" % e, 400)
            self.answer(status, json.dumps(value, ensure_ascii=False))

        def answer(self, status, text, content_type="application/json; charset=UTF-8"):
            data = text.encode("utf-8")
            self.send_response(status)
            self.send_header("Content-Type", content_type)
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data)

        do_GET = do_POST = do_PUT = do_DELETE = do_any

    return Handler


class QuietServer(ThreadingHTTPServer):
    """Says nothing of clients that drop the connection (a client's time-out,
    a refused certificate); other faults are printed as usual."""

    def handle_error(self, request, client_address):
        if isinstance(sys.exc_info()[1], (ConnectionError, ssl.SSLError, TimeoutError)):
            return
        super().handle_error(request, client_address)


def make_certificate(folder):
    """A self-signed certificate for 127.0.0.1, made with the openssl tool."""
    cert = os.path.join(folder, "cert.pem")
    key = os.path.join(folder, "key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                    "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                    "-keyout", key, "-out", cert], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return cert, key


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--strict", action="store_true")
    parser.add_argument("--tls", action="store_true")
    parser.add_argument("--prefix", default="/wp-json/wc/v3")
    parser.add_argument("--idle", type=float, default=300.0)
    parser.add_argument("--seed")
    args = parser.parse_args()
    args.key = os.environ.get("FAKESTORE_KEY", "ck_test")
    args.secret = os.environ.get("FAKESTORE_SECRET", "cs_test")

    store = Store(args)
    if args.seed:
        with open(args.seed, encoding="utf-8") as f:
            content = json.load(f)
        content["cmd"] = "seed"
        store.command(content)
    server = QuietServer(("127.0.0.1", 0), make_handler(store, args.tls))
    server.daemon_threads = True
    folder = tempfile.mkdtemp(prefix="fakestore-")
    hello = {"port": server.server_address[1]}
    if args.tls:
        cert, key = make_certificate(folder)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
        hello["cert"] = open(cert).read()
    scheme = "https" if args.tls else "http"
    hello["base"] = "%s://127.0.0.1:%d%s/" % (scheme, hello["port"], args.prefix.rstrip("/"))

    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    print(json.dumps(hello), flush=True)

    stop = threading.Event()

    def watch_idle():
        while not stop.wait(1.0):
            with store.lock:
                idle = time.monotonic() - store.last_activity
            if idle > args.idle:
                stop.set()
                os._exit(0)

    if args.idle > 0:
        threading.Thread(target=watch_idle, daemon=True).start()
    try:
        for line in sys.stdin:
            line = line.strip()
            if not line:
                continue
            try:
                cmd = json.loads(line)
            except ValueError:
                print(json.dumps({"ok": False, "error": "not JSON"}), flush=True)
                continue
            if cmd.get("cmd") == "quit":
                print(json.dumps({"ok": True}), flush=True)
                break
            print(json.dumps(store.command(cmd), ensure_ascii=False), flush=True)
    finally:
        stop.set()
        server.shutdown()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
