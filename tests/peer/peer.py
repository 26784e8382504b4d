#!/usr/bin/env python3
"""A loopback FSD-style server for the network tests.

It speaks the line protocol from the server's side, as strictly as the
network's servers do: it greets every client with "$DI", checks the "$ID" and
"#AA" login lines (nothing else may come first), runs both challenge chains,
answers the queries a client sends to the server, relays packets between
logged-in clients, and answers what a server refuses with its "$ER" error
lines. A test drives it through stdin commands and watches it through stdout
events; tests/peer/README.md describes both.

Standard library only, so that it runs wherever python3 does.
"""

import argparse
import collections
import fcntl
import hashlib
import os
import random
import re
import secrets
import selectors
import socket
import struct
import sys
import termios
import time
import traceback

from traffic import Intake, Traffic

MODES = ("none", "silent", "wrong-answer", "garbage", "close-mid-line", "no-relay")

ODD_SPLITS = ("drop", "first", "second")

SERVER_GREETING = "VATSIM FSD V3.43"
HEX32 = re.compile(r"[0-9a-f]{32}")
# A callsign as the network takes it: two to 31 capitals, digits, '_' and
# '-', and not the server's own name.
CALLSIGN = re.compile(r"[A-Z0-9_\-]{2,31}")
RESERVED_CALLSIGNS = frozenset(("SERVER",))
# Ratings from supervisor on may broadcast to everyone and kill clients.
SUPERVISOR_RATING = 11
# A line is cut after this many bytes, its CR LF included.
MAX_LINE_BYTES = 4096

# Error codes of "$ER" lines and the server's text for each.
ERR_CALLSIGN_IN_USE = 1
ERR_CALLSIGN_INVALID = 2
ERR_SYNTAX = 4
ERR_SOURCE_CALLSIGN = 5
ERR_CID_PASSWORD = 6
ERR_NO_SUCH_CALLSIGN = 7
ERR_NO_FLIGHT_PLAN = 8
ERR_REVISION = 10
ERR_CLIENT_SOFTWARE = 16
ERROR_TEXTS = {
    ERR_CALLSIGN_IN_USE: "Callsign in use",
    ERR_CALLSIGN_INVALID: "Invalid callsign",
    ERR_SYNTAX: "Syntax error",
    ERR_SOURCE_CALLSIGN: "Invalid source callsign",
    ERR_CID_PASSWORD: "Invalid CID/password",
    ERR_NO_SUCH_CALLSIGN: "No such callsign",
    ERR_NO_FLIGHT_PLAN: "No flightplan",
    ERR_REVISION: "Invalid protocol revision",
    ERR_CLIENT_SOFTWARE: "Unauthorized client software",
}

# The packets a client may send; anything else is a syntax error.
CLIENT_PREFIXES = frozenset((
    "#AA", "#AP", "#DA", "#DP", "#TM", "#PC", "#SB", "#WX", "#WD", "#CD", "#TD",
    "$ID", "$HO", "$HA", "$FP", "$AM", "$PI", "$PO", "$AX", "$AR", "$CQ", "$CR",
    "$!!", "$ZC", "$ZR", "@", "%", "'", "~",
))


# ---------------------------------------------------------------------------
# Challenge arithmetic, from the protocol's description of the client side.

def md5_hex(text):
    return hashlib.md5(text.encode("latin-1")).hexdigest()


def challenge_halves(challenge, odd_split="drop"):
    """The two halves of a challenge. An odd length leaves one character over:
    "drop" leaves it out, "first" gives it to the first half, "second" to the
    second."""
    half = len(challenge) // 2
    if len(challenge) % 2 == 0 or odd_split == "drop":
        return challenge[:half], challenge[half:2 * half]
    if odd_split == "first":
        return challenge[:half + 1], challenge[half + 1:]
    return challenge[:half], challenge[half:]


def challenge_answer(key, challenge, client_id, slices, odd_split="drop"):
    """MD5 over three key slices interleaved with the two challenge halves."""
    start = client_id % 3
    ordered = [slices[(start + i) % 3] for i in range(3)]
    pieces = [key[offset:offset + length] for offset, length in ordered]
    first_half, second_half = challenge_halves(challenge, odd_split)
    if client_id % 2:
        first_half, second_half = second_half, first_half
    return md5_hex(pieces[0] + first_half + pieces[1] + second_half + pieces[2])


def chain_next(seed, value):
    return md5_hex(seed + value)


def make_challenge(length=32):
    return secrets.token_hex((length + 1) // 2)[:length]


def parse_slices(text):
    slices = []
    for part in text.split(";"):
        offset, length = part.split(",")
        slices.append((int(offset), int(length)))
    if len(slices) != 3:
        raise argparse.ArgumentTypeError("the slice table needs three entries")
    return slices


def parse_area(text):
    try:
        latitude, longitude, spread = (float(part) for part in text.split(","))
    except ValueError:
        raise argparse.ArgumentTypeError("the area is LAT,LON,SPREAD")
    if spread <= 0:
        raise argparse.ArgumentTypeError("the spread must be positive")
    return latitude, longitude, spread


def split_packet(line):
    """Prefix and fields; "$" and "#" packets have three-character prefixes."""
    if not line:
        return "", []
    size = 3 if line[0] in "$#" else 1
    # Prefixes are matched as they are written: "$id" is no "$ID".
    return line[:size], line[size:].split(":")


def show(line):
    # An event is one stdout line: bare CR or LF bytes inside a packet are
    # written as escapes so that they cannot cut the event in two.
    return line.replace("\r", "\\r").replace("\n", "\\n")


# ---------------------------------------------------------------------------

class Connection:
    def __init__(self, number, sock, address, mode):
        self.number = number
        self.sock = sock
        self.address = address
        self.mode = mode
        self.inbuf = bytearray()
        self.scanned = 0          # bytes of inbuf already searched for a line end
        self.overflow = 0         # bytes of the current line dropped past the limit
        self.dropped_cr = False   # whether the last of them was a CR
        self.rating = 0           # from the client's "#AA"
        self.outbuf = bytearray()
        self.closed = False
        self.callsign = None      # set by a valid "#AA"
        self.logged_in = False
        self.ever_logged_in = False  # before the first login only "$ID" and "#AA" may come
        self.facility = 0         # from the client's "%" positions
        self.identification = None  # (callsign, cid) of a valid "$ID"
        self.cid = None
        self.claimed_callsign = None  # from the last "$ID", valid or not
        self.delete_announced = False
        # Server chain: the client answers our "$ZC" with it.
        self.server_challenge = None
        self.server_seed = None
        self.server_key = None
        self.pending_challenges = collections.deque()
        # Client chain: we answer the client's "$ZC" with it.
        self.client_seed = None
        self.client_key = None
        self.intake = None  # what the client took in of the traffic, once it receives it

    def addressee(self):
        return self.callsign or self.claimed_callsign or "CLIENT"


class Peer:
    def __init__(self, options):
        self.options = options
        self.selector = selectors.DefaultSelector()
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.listener.bind((options.host, options.port))
        self.listener.listen(16)
        self.listener.setblocking(False)
        self.selector.register(self.listener, selectors.EVENT_READ, "listener")
        self.selector.register(sys.stdin.fileno(), selectors.EVENT_READ, "stdin")
        self.connections = {}
        self.next_number = 1
        self.default_mode = options.misbehave
        self.stdin_buffer = b""
        self.running = True
        self.flight_plans = {}
        # Clients of the network that are not connected here (positions a
        # test sends in): callsign upper-cased -> facility (None for a pilot).
        self.remote_clients = {}
        self.garbage_random = random.Random(6809)
        self.name = options.server_name
        self.traffic = None
        if options.pilots > 0:
            latitude, longitude, spread = options.pilot_area
            self.traffic = Traffic(options.pilots, (latitude, longitude), spread, options.report_interval)
            for pilot in self.traffic.pilots:
                self.flight_plans[pilot.callsign] = (pilot.callsign, self.traffic.flight_plan(pilot))
                self.remote_clients[pilot.callsign] = None

    # -- events --------------------------------------------------------------

    @staticmethod
    def emit(*words):
        text = " ".join(str(word) for word in words)
        sys.stdout.buffer.write(text.encode("latin-1", "replace") + b"\n")
        sys.stdout.buffer.flush()

    # -- main loop -----------------------------------------------------------

    def run(self):
        self.emit("LISTENING", self.listener.getsockname()[1])
        while self.running:
            ready = self.selector.select(self.traffic.next_due(time.monotonic()) if self.traffic else None)
            # Commands first, so that a command written before a client acted
            # (a MODE before a connect) is in force when the client's bytes come.
            ready.sort(key=lambda item: 0 if item[0].data == "stdin" else 1)
            for key, events in ready:
                if not self.running:
                    break
                if key.data == "stdin":
                    self.read_commands()
                elif key.data == "listener":
                    self.accept()
                else:
                    connection = key.data
                    if connection.closed:
                        continue
                    if events & selectors.EVENT_WRITE:
                        self.flush(connection)
                    if events & selectors.EVENT_READ and not connection.closed:
                        self.receive(connection)
            if self.traffic and self.running:
                self.send_traffic()
        for connection in list(self.connections.values()):
            self.close(connection)
        self.selector.close()
        self.listener.close()

    def accept(self):
        while True:
            try:
                sock, address = self.listener.accept()
            except (BlockingIOError, InterruptedError):
                return
            sock.setblocking(False)
            sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            connection = Connection(self.next_number, sock, address, self.default_mode)
            self.next_number += 1
            self.connections[connection.number] = connection
            self.selector.register(sock, selectors.EVENT_READ, connection)
            self.emit("CONNECTED", connection.number)
            if connection.mode != "silent":
                self.send_server_challenge(connection, make_challenge(self.options.challenge_length))

    def receive(self, connection):
        try:
            data = connection.sock.recv(65536)
        except (BlockingIOError, InterruptedError):
            return
        except OSError:
            data = b""
        if not data:
            self.close(connection)
            return
        connection.inbuf += data
        # Each byte is looked at once: the search for a line end goes on
        # where the last one stopped, the lines found are cut off the buffer
        # together, and a line that grows past the limit keeps only its head,
        # so no input, however long, costs more than its length in time or
        # the limit in memory.
        lines = []
        start = 0
        buffer = connection.inbuf
        while True:
            end = buffer.find(b"\n", max(start, connection.scanned))
            if end < 0:
                break
            cut_here = connection.overflow and end - start == MAX_LINE_BYTES - 2
            # The byte before the LF: the last one dropped when the line was
            # cut right there, else the last one kept.
            ended_by_cr = connection.dropped_cr if cut_here else end > start and buffer[end - 1] == 0x0D
            kept_end = end - 1 if ended_by_cr and not cut_here else end
            lines.append((bytes(buffer[start:kept_end]).decode("latin-1"),
                          end - start + connection.overflow + 1, ended_by_cr))
            start = end + 1
            connection.overflow = 0
        del buffer[:start]
        connection.scanned = len(buffer)
        if len(buffer) > MAX_LINE_BYTES - 2:
            connection.overflow += len(buffer) - (MAX_LINE_BYTES - 2)
            connection.dropped_cr = buffer[-1] == 0x0D
            del buffer[MAX_LINE_BYTES - 2:]
            connection.scanned = len(buffer)
        for line, length, ended_by_cr in lines:
            if connection.closed:
                break
            if length > MAX_LINE_BYTES:
                # The server keeps what fits and drops the rest.
                self.emit("CUT", connection.number, length)
                line = line[:MAX_LINE_BYTES - 2]
            self.emit("RECV", connection.number, show(line))
            try:
                if ended_by_cr:
                    self.handle_line(connection, line)
                else:
                    self.refuse_line(connection, "a line ended by LF alone")
            except Exception:
                # A fault of the peer must not take the test's server away;
                # the traceback lands in the test log.
                traceback.print_exc()

    # -- output --------------------------------------------------------------

    def send_bytes(self, connection, data):
        if connection.closed:
            return
        connection.outbuf += data
        self.flush(connection)

    def send_line(self, connection, line):
        self.send_bytes(connection, line.encode("latin-1", "replace") + b"\r\n")

    def flush(self, connection):
        while connection.outbuf:
            try:
                sent = connection.sock.send(connection.outbuf)
            except (BlockingIOError, InterruptedError):
                break
            except OSError:
                connection.outbuf.clear()
                self.close(connection)
                return
            del connection.outbuf[:sent]
        if connection.closed:
            return
        wanted = selectors.EVENT_READ | (selectors.EVENT_WRITE if connection.outbuf else 0)
        self.selector.modify(connection.sock, wanted, connection)

    def close(self, connection, drain=False):
        if connection.closed:
            return
        # What is queued still goes out (a half line of close-mid-line, a
        # "$ER" before a refused login); a client that reads nothing gets 2 s.
        if connection.outbuf:
            try:
                connection.sock.settimeout(2.0)
                connection.sock.sendall(bytes(connection.outbuf))
            except OSError:
                pass
            connection.outbuf.clear()
        connection.closed = True
        self.selector.unregister(connection.sock)
        if drain:
            # Closing with unread input makes the kernel send a reset, which can
            # destroy the "$ER" still on its way; a client that sent several
            # lines at once gets them read (for at most half a second) first.
            try:
                connection.sock.shutdown(socket.SHUT_WR)
                connection.sock.settimeout(0.5)
                while connection.sock.recv(65536):
                    pass
            except OSError:
                pass
        try:
            connection.sock.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        connection.sock.close()
        del self.connections[connection.number]
        self.emit("CLOSED", connection.number)
        if connection.logged_in and not connection.delete_announced:
            connection.delete_announced = True
            self.announce_delete(connection)

    def unsent_bytes(self, connection):
        """What the client has not received yet: our queue and the system's."""
        queued = 0
        try:
            queued = struct.unpack("i", fcntl.ioctl(connection.sock.fileno(), termios.TIOCOUTQ, b"\0" * 4))[0]
        except OSError:
            pass
        return len(connection.outbuf) + queued

    # -- traffic ---------------------------------------------------------------

    def send_traffic(self):
        now = time.monotonic()
        receivers = [c for c in self.connections.values() if c.logged_in and self.relays(c)]
        if not receivers:
            return
        self.traffic.start(now)
        lines = self.traffic.due(now)
        for connection in receivers:
            if connection.intake is None:
                connection.intake = Intake()
            if lines:
                connection.intake.sent_lines += len(lines)
                self.send_bytes(connection, "".join(line + "\r\n" for line in lines).encode("latin-1"))
            if connection.intake.ping_due(now):
                number = connection.intake.new_ping(now)
                self.send_line(connection, "$PI%s:%s:%d" % (self.name, connection.callsign, number))

    def note_ping_answer(self, connection, value):
        if connection.intake is None:
            return
        answer = connection.intake.answer(value, time.monotonic())
        if answer is not None:
            handled, behind, late = answer
            self.emit("LAG", connection.number, handled, behind, late, self.unsent_bytes(connection))

    # -- login and challenges --------------------------------------------------

    def send_error(self, connection, code, parameter="", text=None):
        self.send_line(connection, "$ER%s:%s:%03d:%s:%s" % (
            self.name, connection.addressee(), code, parameter, text or ERROR_TEXTS.get(code, "Error")))

    def compute(self, key, challenge):
        options = self.options
        return challenge_answer(key, challenge, options.client_id, options.slices, options.odd_split)

    def send_server_challenge(self, connection, challenge):
        self.send_line(connection, "$DI%s:CLIENT:%s:%s" % (self.name, SERVER_GREETING, challenge))
        self.start_login(connection, challenge)

    def start_login(self, connection, challenge):
        """A "$DI" went out: both chains start again and the client logs in anew."""
        connection.server_challenge = challenge
        connection.server_seed = self.compute(self.options.client_key, challenge)
        connection.server_key = connection.server_seed
        connection.pending_challenges.clear()
        connection.client_seed = None
        connection.client_key = None
        connection.identification = None
        connection.logged_in = False

    def refuse_login(self, connection, code, reason):
        self.emit("LOGINFAIL", connection.number, reason)
        self.send_error(connection, code)
        self.close(connection, drain=True)

    def handle_identification(self, connection, fields):
        options = self.options
        if connection.server_challenge is None:
            return self.refuse_login(connection, ERR_SYNTAX, "$ID before $DI")
        if len(fields) != 9:
            connection.claimed_callsign = fields[0]
            return self.refuse_login(connection, ERR_SYNTAX, "$ID has %d fields, not 9" % len(fields))
        callsign, to, client_id, _name, major, minor, cid, _serial, challenge = fields
        connection.claimed_callsign = callsign
        if not CALLSIGN.fullmatch(callsign) or callsign in RESERVED_CALLSIGNS:
            return self.refuse_login(connection, ERR_CALLSIGN_INVALID, "invalid callsign")
        if to.upper() != "SERVER":
            return self.refuse_login(connection, ERR_SYNTAX, "$ID not addressed to SERVER")
        if client_id != "%04x" % options.client_id:
            return self.refuse_login(connection, ERR_CLIENT_SOFTWARE, "wrong client id " + client_id)
        if not (major.isdigit() and minor.isdigit()):
            return self.refuse_login(connection, ERR_SYNTAX, "version is not numeric")
        if not cid:
            return self.refuse_login(connection, ERR_SYNTAX, "empty CID")
        if not HEX32.fullmatch(challenge):
            return self.refuse_login(connection, ERR_SYNTAX, "client challenge is not 32 hex digits")
        connection.identification = (callsign, cid)
        connection.client_seed = self.compute(options.client_key, challenge)
        connection.client_key = connection.client_seed

    def handle_login(self, connection, fields):
        if connection.identification is None:
            return self.refuse_login(connection, ERR_SYNTAX, "#AA before $ID")
        if len(fields) != 7:
            return self.refuse_login(connection, ERR_SYNTAX, "#AA has %d fields, not 7" % len(fields))
        callsign, to, _real_name, cid, password, rating, revision = fields
        id_callsign, id_cid = connection.identification
        if callsign != id_callsign:
            return self.refuse_login(connection, ERR_SOURCE_CALLSIGN, "callsign differs from $ID")
        if to.upper() != "SERVER":
            return self.refuse_login(connection, ERR_SYNTAX, "#AA not addressed to SERVER")
        if cid != id_cid:
            return self.refuse_login(connection, ERR_CID_PASSWORD, "CID differs from $ID")
        if self.options.password is not None and password != self.options.password:
            return self.refuse_login(connection, ERR_CID_PASSWORD, "wrong password")
        if not rating.isdigit():
            return self.refuse_login(connection, ERR_SYNTAX, "rating is not numeric")
        if revision != "100":
            return self.refuse_login(connection, ERR_REVISION, "wrong protocol revision " + revision)
        if self.find_client(callsign, other_than=connection):
            return self.refuse_login(connection, ERR_CALLSIGN_IN_USE, "callsign in use")
        connection.callsign = callsign
        connection.cid = cid
        connection.rating = int(rating)
        connection.logged_in = True
        connection.ever_logged_in = True
        connection.delete_announced = False
        # The misbehaviour goes out before the event, so a test that has seen
        # LOGIN knows it is on its way ahead of anything it sends itself.
        if connection.mode == "garbage":
            self.send_garbage(connection)
        self.emit("LOGIN", connection.number, callsign)
        if connection.mode == "close-mid-line":
            self.close_mid_line(connection)

    def handle_client_challenge(self, connection, fields):
        if connection.client_key is None or len(fields) < 3:
            return
        answer = self.compute(connection.client_key, fields[2])
        connection.client_key = chain_next(connection.client_seed, answer)
        if connection.mode == "wrong-answer":
            answer = md5_hex("not the answer to " + answer)
        self.send_line(connection, "$ZR%s:%s:%s" % (self.name, connection.addressee(), answer))

    def handle_client_answer(self, connection, fields):
        if not connection.pending_challenges or len(fields) < 3:
            self.emit("ZR-BAD", connection.number)
            return
        challenge = connection.pending_challenges.popleft()
        expected = self.compute(connection.server_key, challenge)
        connection.server_key = chain_next(connection.server_seed, expected)
        self.emit("ZR-OK" if fields[2] == expected else "ZR-BAD", connection.number)

    def challenge_client(self, connection):
        challenge = make_challenge(self.options.challenge_length)
        connection.pending_challenges.append(challenge)
        self.send_line(connection, "$ZC%s:%s:%s" % (self.name, connection.addressee(), challenge))

    # -- misbehaviour ----------------------------------------------------------

    def send_garbage(self, connection):
        """Random bytes and packets a client must drop without harm."""
        rnd = self.garbage_random
        me = connection.callsign
        lines = [
            bytes(rnd.randrange(256) for _ in range(60)),
            bytes(rnd.randrange(32, 127) for _ in range(80)),
            b"\x00\x01\x02\x7f",
            b"",
            b"$",
            b"#T",
            b"#TM",
            b"$CQSERVER",
            b"@N:GARB1",
            b"%GARB2:1:2",
            b"$FPGARB3:*A:I:B738",
            b"#PCSERVER:" + me.encode("latin-1") + b":CCP",
            b"$CRSERVER:" + me.encode("latin-1") + b":CAPS",
            b"$ZC",
            b"$HOGARB4",
            b"@N:GARB5:12x0:1:north:east:high:fast:-1:?",
            b"#TMSERVER:" + me.encode("latin-1") + b":" + b"A" * 5000,
            b"#TMSERVER:" + me.encode("latin-1") + b":" + bytes(range(128, 256)),
            b"#SBGARB6:" + me.encode("latin-1") + b":I:short",
            b"#SBGARB7:" + me.encode("latin-1") + b":PI:X",
            b"$CQGARB8:@94835",
            b":::::::::::",
            b"#TM:::",
        ]
        self.send_bytes(connection, b"".join(line + b"\r\n" for line in lines))

    def close_mid_line(self, connection):
        self.send_bytes(connection, b"#TM" + self.name.encode("latin-1") + b":" +
                        connection.callsign.encode("latin-1") + b":this line never end")
        self.close(connection)

    # -- packets ---------------------------------------------------------------

    def find_client(self, callsign, other_than=None):
        wanted = callsign.upper()
        for connection in self.connections.values():
            if connection is not other_than and connection.logged_in and connection.callsign.upper() == wanted:
                return connection
        return None

    def is_controller(self, callsign):
        """A controller with a facility above 0 (observers have 0), here or elsewhere on the network."""
        connection = self.find_client(callsign)
        if connection is not None:
            return connection.facility > 0
        facility = self.remote_clients.get(callsign.upper())
        return facility is not None and facility > 0

    def relays(self, connection):
        return connection.mode != "no-relay"

    def relay_to_others(self, sender, line):
        if not self.relays(sender):
            return
        for connection in list(self.connections.values()):
            if connection is not sender and connection.logged_in and self.relays(connection):
                self.send_line(connection, line)

    def announce_delete(self, connection):
        # The others hear of a controller that leaves with its member id.
        self.relay_to_others(connection, "#DA%s:%s" % (connection.callsign, connection.cid))

    def refuse_line(self, connection, reason):
        """A line no server takes as it stands (one ended by LF alone)."""
        if connection.mode == "silent":
            return
        if not connection.ever_logged_in:
            return self.refuse_login(connection, ERR_SYNTAX, reason)
        self.emit("REFUSED", connection.number, reason)
        self.send_error(connection, ERR_SYNTAX)

    def handle_line(self, connection, line):
        if connection.mode == "silent":
            return
        prefix, fields = split_packet(line)
        if not connection.ever_logged_in and prefix not in ("$ID", "#AA"):
            return self.refuse_login(connection, ERR_SYNTAX, "%s before the login" % (prefix or "an empty line"))
        if prefix == "$ID":
            return self.handle_identification(connection, fields)
        if prefix == "#AA":
            return self.handle_login(connection, fields)
        if not connection.logged_in:
            return  # lines that crossed a scripted "$DI" on their way
        if prefix not in CLIENT_PREFIXES or not fields:
            return self.send_error(connection, ERR_SYNTAX)
        if prefix == "$ZC":
            return self.handle_client_challenge(connection, fields)
        if prefix == "$ZR":
            return self.handle_client_answer(connection, fields)
        if prefix in ("@", "~"):
            return  # pilot positions; a controller client has none to give
        sender = fields[0]
        if sender != connection.callsign:
            return self.send_error(connection, ERR_SOURCE_CALLSIGN, sender)
        if prefix == "#DA":
            connection.delete_announced = True
            self.announce_delete(connection)
            self.close(connection)
            return
        if prefix == "%":
            if len(fields) < 8:
                return self.send_error(connection, ERR_SYNTAX)
            connection.facility = int(fields[2]) if fields[2].isdigit() else 0
            return self.relay_to_others(connection, line)
        if prefix == "'":
            return  # secondary visibility centres are for the server only
        if len(fields) < 2:
            return self.send_error(connection, ERR_SYNTAX)
        to = fields[1]
        # Kills and text to everyone are the supervisors' own: anyone else's
        # goes nowhere.
        if (prefix == "$!!" or (prefix == "#TM" and to == "*")) and connection.rating < SUPERVISOR_RATING:
            return self.emit("REFUSED", connection.number, "%s from rating %d" % (prefix, connection.rating))
        if to.upper() == "SERVER":
            return self.answer_server_packet(connection, prefix, fields, line)
        if to.upper() == "FP":
            return  # the flight-plan service's commands get no answer here
        if to.startswith("*") or to.startswith("@"):
            return self.relay_to_others(connection, line)
        target = self.find_client(to, other_than=connection)
        if target is not None:
            if self.relays(connection) and self.relays(target):
                self.send_line(target, line)
            if prefix == "$!!":
                # The killed client hears why, then the server hangs up.
                self.close(target)
            return
        if to.upper() in self.remote_clients:
            return  # on its way to another server of the network
        self.send_error(connection, ERR_NO_SUCH_CALLSIGN, to)

    def answer_server_packet(self, connection, prefix, fields, line):
        me = connection.callsign
        if prefix == "$PI" and len(fields) >= 3:
            self.send_line(connection, "$PO%s:%s:%s" % (self.name, me, fields[2]))
        elif prefix == "$PO" and len(fields) >= 3:
            self.note_ping_answer(connection, fields[2])
        elif prefix == "$AX" and len(fields) >= 4:
            report = "%s %s" % (fields[3].upper(), self.options.metar)
            if self.options.metar_fields == 3:
                self.send_line(connection, "$AR%s:%s:%s" % (self.name, me, report))
            else:
                self.send_line(connection, "$AR%s:%s:METAR:%s" % (self.name, me, report))
        elif prefix == "$AM":
            if len(fields) != 18:
                return self.send_error(connection, ERR_SYNTAX)
            aircraft = fields[2]
            self.flight_plans[aircraft.upper()] = (aircraft, fields[3:])
            self.relay_to_others(connection, line)
        elif prefix == "$CQ" and len(fields) >= 3:
            self.answer_query(connection, fields)

    def answer_query(self, connection, fields):
        me = connection.callsign
        kind = fields[2]
        if kind == "ATC":
            if len(fields) < 4 or not fields[3]:
                return self.send_error(connection, ERR_SYNTAX)
            asked = fields[3]
            valid = "Y" if self.is_controller(asked) else "N"
            self.send_line(connection, "$CR%s:%s:ATC:%s:%s" % (self.name, me, valid, asked))
        elif kind == "CAPS":
            self.send_line(connection, "$CR%s:%s:CAPS:%s" % (self.name, me, self.options.caps))
        elif kind == "IP":
            self.send_line(connection, "$CR%s:%s:IP:%s" % (self.name, me, connection.address[0]))
        elif kind == "FP" and len(fields) >= 4:
            plan = self.flight_plans.get(fields[3].upper())
            if plan is None:
                self.send_error(connection, ERR_NO_FLIGHT_PLAN, fields[3])
            else:
                self.send_line(connection, "$FP%s:%s:%s" % (plan[0], me, ":".join(plan[1])))

    def note_scripted_line(self, line):
        """The sender of a line a test sends in stands for a client of another
        server of the network, until its "#DA" or "#DP"; a "%" position makes
        it a controller with that facility."""
        prefix, fields = split_packet(line)
        sender = fields[1] if prefix in ("@", "~") and len(fields) >= 2 else fields[0] if fields else ""
        if not sender or sender.upper() == "SERVER":
            return
        if prefix in ("#DA", "#DP"):
            self.remote_clients.pop(sender.upper(), None)
        elif prefix == "%" and len(fields) >= 3:
            self.remote_clients[sender.upper()] = int(fields[2]) if fields[2].isdigit() else 0
        else:
            self.remote_clients.setdefault(sender.upper(), None)

    # -- commands --------------------------------------------------------------

    def read_commands(self):
        try:
            data = os.read(sys.stdin.fileno(), 65536)
        except InterruptedError:
            return
        except OSError:
            data = b""
        if not data:
            self.running = False
            return
        self.stdin_buffer += data
        while self.running:
            end = self.stdin_buffer.find(b"\n")
            if end < 0:
                break
            line = self.stdin_buffer[:end].decode("latin-1")
            self.stdin_buffer = self.stdin_buffer[end + 1:]
            if line.endswith("\r"):
                line = line[:-1]
            if line.strip():
                self.run_command(line)

    def targets(self, word):
        """The connections a command names: a number or "*" for all."""
        if word == "*":
            return list(self.connections.values())
        if word.isdigit() and int(word) in self.connections:
            return [self.connections[int(word)]]
        return None

    def run_command(self, line):
        verb, _, rest = line.partition(" ")
        verb = verb.upper()
        if verb == "QUIT":
            self.running = False
            return
        if verb in ("SEND", "RAW", "MODE"):
            word, _, argument = rest.partition(" ")
        else:
            word, argument = rest.strip(), ""
        if verb == "MODE" and word == "*":
            if argument not in MODES:
                return self.emit("ERROR", verb, "unknown mode", argument)
            self.default_mode = argument
        if verb not in ("SEND", "RAW", "CHALLENGE", "CLOSE", "MODE"):
            return self.emit("ERROR", verb, "unknown command")
        connections = self.targets(word)
        if connections is None:
            return self.emit("ERROR", verb, "unknown connection", word)
        if verb == "SEND":
            self.note_scripted_line(argument)
            for connection in connections:
                self.send_line(connection, argument)
                parts = argument[3:].split(":")
                if argument[:3].upper() == "$DI" and len(parts) == 4:
                    # A well-formed scripted "$DI" makes the client log in again
                    # with that challenge.
                    self.start_login(connection, parts[3])
        elif verb == "RAW":
            try:
                data = bytes.fromhex(argument)
            except ValueError:
                return self.emit("ERROR", verb, "bad hex")
            for connection in connections:
                self.send_bytes(connection, data)
        elif verb == "CHALLENGE":
            for connection in connections:
                self.challenge_client(connection)
        elif verb == "CLOSE":
            for connection in connections:
                self.close(connection)
        elif verb == "MODE":
            if argument not in MODES:
                return self.emit("ERROR", verb, "unknown mode", argument)
            for connection in connections:
                self.change_mode(connection, argument)
        self.emit("OK", verb)

    def change_mode(self, connection, mode):
        connection.mode = mode
        if not connection.logged_in:
            return
        if mode == "garbage":
            self.send_garbage(connection)
        elif mode == "close-mid-line":
            self.close_mid_line(connection)


def main():
    parser = argparse.ArgumentParser(description="Loopback FSD-style test server.")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--client-id", type=int, default=31281)
    parser.add_argument("--client-key", default="5f1c2a9b7e3d4c8a1b6e0f9d2c7a4b3e")
    parser.add_argument("--slices", type=parse_slices, default=parse_slices("0,12;12,10;22,10"))
    parser.add_argument("--misbehave", choices=MODES, default="none")
    parser.add_argument("--server-name", default="SERVER",
                        help="how the server writes its own name in the packets it sends")
    parser.add_argument("--challenge-length", type=int, default=32,
                        help="the number of hexadecimal digits of the server's challenges")
    parser.add_argument("--odd-split", choices=ODD_SPLITS, default="drop",
                        help="where the odd character of an odd-length challenge goes")
    parser.add_argument("--password", default=None,
                        help="the password (login token) that #AA must carry; any when not given")
    parser.add_argument("--caps", default="VERSION=1:ATCINFO=1:SECPOS=1",
                        help="the capabilities the server reports")
    parser.add_argument("--metar", default="011200Z 27010KT 9999 FEW030 15/08 Q1013",
                        help="the weather report after the station name in METAR answers")
    parser.add_argument("--metar-fields", type=int, choices=(3, 4), default=4,
                        help="4: weather answers carry a \"METAR\" field before the report; 3: they do not")
    parser.add_argument("--pilots", type=int, default=0,
                        help="pilots of other servers whose positions every logged-in client receives")
    parser.add_argument("--pilot-area", type=parse_area, default=parse_area("47.0,8.0,4.0"),
                        help="LAT,LON,SPREAD: the square (half-width SPREAD degrees) the pilots fly in")
    parser.add_argument("--report-interval", type=float, default=5.0,
                        help="seconds between two position reports of one pilot")
    options = parser.parse_args()
    try:
        Peer(options).run()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
