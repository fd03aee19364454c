#!/usr/bin/env python3
"""A local stand-in for the league's web service and for Steam Community.

Serves what the reporter asks for, on 127.0.0.1:
  GET  /vantor-version.php          the current version document
  GET  /profiles/<steamid>?xml=1    a profile with a made-up name (and an avatar)
  GET  /avatars/<steamid>.png       a small picture, different for every id
  POST /ostrel/ostrel-report.php    a match report, printed as one line

The first stdout line is the port it listens on; then one line per report.
"""

import argparse
import base64
import binascii
import colorsys
import hashlib
import json
import re
import struct
import sys
import threading
import zlib
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

NAMES = [
    "Brother Kael", "Warboss Gritznak", "Farseer Ilyra", "Captain Voss",
    "Ørn Valkyrja", "Sister Mirela", "Hive Tyrant Xzar", "Inquisitor Thale",
    "Spiritseer Aenor", "Big Mek Rotgob", "Sergeant Dace", "Lord Vraxis",
    "Commissar Hollin", "Autarch Sylvaine", "Weirdboy Zogga", "Techmarine Ulric",
    "Chaplain Morvane", "Warlock Tiriel", "Kommando Skrag", "Lexicanum Ossian",
]

VERSION_DOCUMENT = b'{"ostrel_reporter": {"version": "0.3"}}'


class Names:
    """Gives every Steam id a name of its own, the same one each time."""

    def __init__(self):
        self.lock = threading.Lock()
        self.given = {}

    def of(self, steam_id):
        with self.lock:
            if steam_id not in self.given:
                taken = set(self.given.values())
                start = int(hashlib.sha1(steam_id.encode()).hexdigest(), 16) % len(NAMES)
                for step in range(len(NAMES)):
                    name = NAMES[(start + step) % len(NAMES)]
                    if name not in taken:
                        break
                else:
                    name = "%s %s" % (NAMES[start], steam_id[-3:])
                self.given[steam_id] = name
            return self.given[steam_id]


def png(width, height, rows):
    """Encodes RGB rows (bytes of 3 * width) as a PNG file."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    raw = b"".join(b"\x00" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def avatar(steam_id, size=64):
    """A mirrored 5x5 pattern in a colour taken from the id, on a dark ground."""
    digest = hashlib.sha1(steam_id.encode()).digest()
    hue = digest[-1] / 255.0
    fg = bytes(int(c * 255) for c in colorsys.hsv_to_rgb(hue, 0.65, 0.95))
    bg = bytes(int(c * 255) for c in colorsys.hsv_to_rgb(hue, 0.35, 0.22))
    cells = [[False] * 5 for _ in range(5)]
    for y in range(5):
        for x in range(3):
            on = bool(digest[1 + y * 3 + x] & 1)
            cells[y][x] = cells[y][4 - x] = on
    margin, cell = 7, (size - 14) // 5
    rows = []
    for y in range(size):
        row = bytearray()
        for x in range(size):
            cx, cy = (x - margin) // cell, (y - margin) // cell
            inside = 0 <= x - margin < 5 * cell and 0 <= y - margin < 5 * cell
            row += fg if inside and cells[cy][cx] else bg
        rows.append(bytes(row))
    return png(size, size, rows)


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "OstrelStandIn/1.0"

    def log_message(self, format, *args):
        pass

    def answer(self, status, body, content_type):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def do_GET(self):
        path, _, _ = self.path.partition("?")
        profile = re.fullmatch(r"/profiles/(\d+)/?", path)
        picture = re.fullmatch(r"/avatars/(\d+)\.png", path)
        if path == "/vantor-version.php":
            self.answer(200, VERSION_DOCUMENT, "application/json")
        elif profile:
            steam_id = profile.group(1)
            lines = ['<?xml version="1.0" encoding="UTF-8" standalone="yes"?>', "<profile>",
                     "<steamID64>%s</steamID64>" % steam_id,
                     "<steamID><![CDATA[%s]]></steamID>" % self.server.names.of(steam_id),
                     "<onlineState>online</onlineState>"]
            if self.server.has_avatar(steam_id):
                lines.append("<avatarIcon><![CDATA[http://127.0.0.1:%d/avatars/%s.png]]></avatarIcon>"
                             % (self.server.server_address[1], steam_id))
            lines.append("</profile>")
            xml = "\n".join(lines) + "\n"
            self.answer(200, xml.encode("utf-8"), "text/xml; charset=utf-8")
        elif picture:
            self.answer(200, avatar(picture.group(1)), "image/png")
        else:
            self.answer(404, b"not found\n", "text/plain")

    def do_POST(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length)
        if self.path.partition("?")[0] != "/ostrel/ostrel-report.php":
            self.answer(404, b"not found\n", "text/plain")
            return
        try:
            report = json.loads(body)
            if not isinstance(report, dict):
                raise ValueError("not a JSON object")
            replay = len(base64.b64decode(report.get("replay", ""), validate=True))
        except (ValueError, binascii.Error) as error:
            print("report refused, unreadable: %s" % error, flush=True)
            self.answer(400, b'{"result": "unreadable"}', "application/json")
            return
        with self.server.lock:
            self.server.received += 1
            refuse = self.server.received <= self.server.refuse_first
            judged = self.server.received == self.server.refuse_report
        players = ",".join(str(p.get("steam_id", "?")) for p in report.get("players", []))
        print("report %x map=%s players=%s winner=%s replay=%d bytes: %s" % (
            int(report.get("id", 0)), report.get("map"), players, report.get("winner"),
            replay, "refused (503)" if refuse else "refused for good (409)" if judged
            else "accepted"), flush=True)
        if refuse:
            self.answer(503, b'{"result": "busy"}', "application/json")
        elif judged:
            self.answer(409, b'{"error": "duplicate match"}', "application/json")
        else:
            self.answer(200, b'{"result": "ok"}', "application/json")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=0, help="port to listen on, 0 for any free one")
    parser.add_argument("--refuse-first", type=int, default=0, metavar="N",
                        help="answer the first N reports with 503")
    parser.add_argument("--refuse-report", type=int, default=0, metavar="N",
                        help="refuse the Nth report for good (409, duplicate match)")
    parser.add_argument("--avatars", choices=["all", "some", "none"], default="some",
                        help="which profiles have a picture: with 'some', those with an even id "
                             "(the others show their race icon in the reporter)")
    options = parser.parse_args()

    server = ThreadingHTTPServer(("127.0.0.1", options.port), Handler)
    server.daemon_threads = True
    server.names = Names()
    server.lock = threading.Lock()
    server.received = 0
    server.refuse_first = options.refuse_first
    server.refuse_report = options.refuse_report
    server.has_avatar = {"all": lambda steam_id: True,
                         "some": lambda steam_id: int(steam_id) % 2 == 0,
                         "none": lambda steam_id: False}[options.avatars]
    print(server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
