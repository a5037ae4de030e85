#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The advertisement server for the corner window's end-to-end test, on loopback only.

Serves one page, a plain coloured area the test can find on a screenshot, for every path
and logs each request line's path to LOG. Writes the port it listens on to PORTFILE.
Two kinds of path answer otherwise:

    /status/CODE/...    answers with that HTTP status and an HTML body of its own
    /slow/MS/...        answers with the page after MS milliseconds, appending
                        "PATH TIME" to LOG.answered just before (TIME: milliseconds since
                        the epoch)

    ad_page_server.py PORTFILE LOG
"""
import http.server
import os
import re
import sys
import time

PAGE = (b"<!DOCTYPE html><html><head><meta charset='utf-8'><title>ad</title></head>"
        b"<body style='margin:0;background:#1e90ff;height:100vh'></body></html>")
# Longer than the 512 bytes below which browsers put their own error page in its place.
ERROR_PAGE = (b"<!DOCTYPE html><html><head><meta charset='utf-8'><title>error</title></head>"
              b"<body style='margin:0;background:#ff00ff;height:100vh'>" + b"<p>Server error</p>" * 40
              + b"</body></html>")
MAX_DELAY_MS = 20000


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        with open(sys.argv[2], "a", encoding="utf-8") as log:
            log.write(self.path + "\n")
        if self.path.startswith("/favicon"):
            self.send_error(404)
            return
        status = re.match(r"/status/(\d+)/", self.path)
        if status:
            self.answer(int(status.group(1)), ERROR_PAGE)
            return
        slow = re.match(r"/slow/(\d+)/", self.path)
        if slow:
            time.sleep(min(int(slow.group(1)), MAX_DELAY_MS) / 1000)
            # Written before the answer goes out: nothing the answer brings can come earlier.
            with open(sys.argv[2] + ".answered", "a", encoding="utf-8") as log:
                log.write(f"{self.path} {time.time_ns() // 1000000}\n")
        self.answer(200, PAGE)

    def answer(self, code, body):
        self.send_response(code)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(body)
        self.wfile.flush()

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
