#!/usr/bin/env python3
"""Serves the browser build's page folder, with the precompressed copies.

For a file X with a copy X.gz beside it, a browser that accepts gzip gets the copy with
"Content-Encoding: gzip" and the type of X; anyone else gets X itself. Everything is
served "no-cache": the browser keeps what it has and asks whether it is still current,
so a new build shows on the next load.
"""
import argparse
import email.utils
import http.server
import mimetypes
import os
import posixpath
import sys
import urllib.parse

TYPES = {
    ".wasm": "application/wasm",
    ".webmanifest": "application/manifest+json",
    ".data": "application/octet-stream",
    ".js": "text/javascript",
    ".css": "text/css",
    ".html": "text/html; charset=utf-8",
    ".svg": "image/svg+xml",
    ".png": "image/png",
}


def accepts_gzip(header):
    for part in (header or "").split(","):
        fields = part.strip().split(";")
        if fields[0].strip().lower() not in ("gzip", "*"):
            continue
        quality = 1.0
        for f in fields[1:]:
            name, _, value = f.strip().partition("=")
            if name == "q":
                try:
                    quality = float(value)
                except ValueError:
                    quality = 0.0
        if quality > 0:
            return True
    return False


class PageHandler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):
        if self.server.quiet:
            return
        super().log_message(fmt, *args)

    def local_path(self):
        path = urllib.parse.urlsplit(self.path).path
        path = posixpath.normpath(urllib.parse.unquote(path))
        parts = [p for p in path.split("/") if p and p not in (".", "..")]
        full = os.path.join(self.directory, *parts)
        if os.path.isdir(full):
            full = os.path.join(full, "index.html")
        return full

    def send_file(self, head_only):
        full = self.local_path()
        root = os.path.realpath(self.directory)
        if os.path.commonpath([os.path.realpath(full), root]) != root or not os.path.isfile(full):
            self.send_error(404, "not found")
            return
        ext = os.path.splitext(full)[1].lower()
        ctype = TYPES.get(ext) or mimetypes.guess_type(full)[0] or "application/octet-stream"
        body = full
        encoded = False
        if accepts_gzip(self.headers.get("Accept-Encoding")) and os.path.isfile(full + ".gz") \
                and os.path.getmtime(full + ".gz") >= os.path.getmtime(full):
            body = full + ".gz"
            encoded = True
        stat = os.stat(body)
        modified = email.utils.formatdate(os.path.getmtime(full), usegmt=True)
        tag = '"%x-%x%s"' % (int(os.path.getmtime(full)), os.path.getsize(full), "-gz" if encoded else "")
        if self.headers.get("If-None-Match") == tag:
            self.send_response(304)
            self.send_header("ETag", tag)
            self.send_header("Cache-Control", "no-cache")
            self.send_header("Vary", "Accept-Encoding")
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        self.send_response(200)
        self.send_header("Content-Type", ctype)
        self.send_header("Content-Length", str(stat.st_size))
        if encoded:
            self.send_header("Content-Encoding", "gzip")
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Cache-Control", "no-cache")
        self.send_header("Last-Modified", modified)
        self.send_header("ETag", tag)
        self.end_headers()
        if head_only:
            return
        with open(body, "rb") as f:
            while True:
                chunk = f.read(1 << 16)
                if not chunk:
                    break
                self.wfile.write(chunk)

    def do_GET(self):
        self.send_file(False)

    def do_HEAD(self):
        self.send_file(True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=8000)
    parser.add_argument("--bind", default="127.0.0.1")
    parser.add_argument("--directory", required=True)
    parser.add_argument("--quiet", action="store_true", help="no line per request")
    args = parser.parse_args()
    if not os.path.isdir(args.directory):
        print("page-server: no folder " + args.directory, file=sys.stderr)
        return 1

    def handler(*a, **kw):
        return PageHandler(*a, directory=args.directory, **kw)

    server = http.server.ThreadingHTTPServer((args.bind, args.port), handler)
    server.quiet = args.quiet
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
