#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The advertisement server for the corner window's end-to-end test, on loopback only.

Serves one page, a plain coloured area the test can find on a screenshot, for every path
and logs each request line's path to LOG. Writes the port it listens on to PORTFILE.

    ad_page_server.py PORTFILE LOG
"""
import http.server
import os
import sys

PAGE = (b"<!DOCTYPE html><html><head><meta charset='utf-8'><title>ad</title></head>"
        b"<body style='margin:0;background:#1e90ff;height:100vh'></body></html>")


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        with open(sys.argv[2], "a", encoding="utf-8") as log:
            log.write(self.path + "\n")
        if self.path.startswith("/favicon"):
            self.send_error(404)
            return
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(PAGE)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(PAGE)

    def log_message(self, *args):
        pass


def main():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    with open(sys.argv[1] + ".new", "w", encoding="utf-8") as f:
        f.write(f"{server.server_address[1]}\n")
    os.replace(sys.argv[1] + ".new", sys.argv[1])
    server.serve_forever()


if __name__ == "__main__":
    main()
