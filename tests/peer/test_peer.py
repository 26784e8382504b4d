"""Checks the loopback peer against a hand-written client.

The client side computes its challenge answers in the concrete form the
test constants give (client id 31281: slice order from entry 0, second half
of the challenge first), not through the peer's own functions.
"""

import hashlib
import os
import queue
import socket
import subprocess
import sys
import threading
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
PEER = os.path.join(HERE, "peer.py")
KEY = "5f1c2a9b7e3d4c8a1b6e0f9d2c7a4b3e"
CLIENT_ID = "7a31"
TIMEOUT = 30.0


def md5(text):
    return hashlib.md5(text.encode("latin-1")).hexdigest()


def answer(key, challenge, odd_split="drop"):
    # 31281 % 3 == 0: slices (0,12) (12,10) (22,10); 31281 is odd: second half first.
    # An odd challenge leaves one character over: dropped, or part of the first
    # or the second half.
    half = len(challenge) // 2
    first, second = challenge[:half], challenge[half:2 * half]
    if len(challenge) % 2 and odd_split == "first":
        first, second = challenge[:half + 1], challenge[half + 1:]
    elif len(challenge) % 2 and odd_split == "second":
        second = challenge[half:]
    return md5(key[0:12] + second + key[12:22] + first + key[22:32])


class PeerProcess:
    def __init__(self, *arguments, host="127.0.0.1"):
        self.process = subprocess.Popen(
            [sys.executable, PEER, "--host", host, "--port", "0", *arguments],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        self.events = queue.Queue()
        self.kept = []
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        line = self.wait(lambda e: e.startswith("LISTENING "))
        self.host = host
        self.port = int(line.split()[1])

    def _read(self):
        for raw in self.process.stdout:
            self.events.put(raw.rstrip(b"\n").decode("latin-1"))

    def command(self, line):
        self.process.stdin.write(line.encode("latin-1") + b"\n")
        self.process.stdin.flush()
        return self.wait(lambda e: e.startswith("OK ") or e.startswith("ERROR "))

    def wait(self, predicate, timeout=TIMEOUT):
        for index, event in enumerate(self.kept):
            if predicate(event):
                return self.kept.pop(index)
        end = time.monotonic() + timeout
        while True:
            left = end - time.monotonic()
            if left <= 0:
                raise AssertionError("no matching event; kept: %r" % self.kept)
            try:
                event = self.events.get(timeout=left)
            except queue.Empty:
                continue
            if predicate(event):
                return event
            self.kept.append(event)

    def stop(self):
        try:
            self.process.stdin.write(b"QUIT\n")
            self.process.stdin.close()
        except (OSError, ValueError):
            pass
        self.process.wait(timeout=TIMEOUT)
        self.reader.join(timeout=TIMEOUT)
        self.process.stdout.close()


class Client:
    def __init__(self, peer):
        self.sock = socket.create_connection((peer.host, peer.port), timeout=TIMEOUT)
        self.buffer = b""

    def line(self):
        while b"\r\n" not in self.buffer:
            data = self.sock.recv(65536)
            if not data:
                raise EOFError(self.buffer)
            self.buffer += data
        line, _, self.buffer = self.buffer.partition(b"\r\n")
        return line.decode("latin-1")

    def expect(self, prefix):
        while True:
            line = self.line()
            if line.startswith(prefix):
                return line

    def send(self, line):
        self.sock.sendall(line.encode("latin-1") + b"\r\n")

    def read_to_end(self):
        data = self.buffer
        while True:
            chunk = self.sock.recv(65536)
            if not chunk:
                return data
            data += chunk

    def login(self, callsign, client_id=CLIENT_ID, revision="100", cid="1234567", before=(), odd_split="drop",
              rating=5):
        self.greeting = self.line()
        server_challenge = self.greeting.split(":")[3]
        own_challenge = os.urandom(16).hex()
        self.odd_split = odd_split
        self.server_seed = answer(KEY, server_challenge, odd_split)
        self.server_key = self.server_seed
        self.client_seed = answer(KEY, own_challenge)
        self.client_key = self.client_seed
        self.callsign = callsign
        for line in before:
            self.send(line)
        self.send("$ID%s:SERVER:%s:PYM 1.3.0:1:3:%s:-12345:%s" % (callsign, client_id, cid, own_challenge))
        self.send("#AA%s:SERVER:Jane Doe:%s:token:%d:%s" % (callsign, cid, rating, revision))

    def answer_server(self, challenge, right=True):
        reply = answer(self.server_key, challenge, self.odd_split)
        self.server_key = md5(self.server_seed + reply)
        self.send("$ZR%s:SERVER:%s" % (self.callsign, reply if right else reply.upper()))

    def challenge_server(self):
        challenge = os.urandom(16).hex()
        expected = answer(self.client_key, challenge)
        self.client_key = md5(self.client_seed + expected)
        self.send("$ZC%s:SERVER:%s" % (self.callsign, challenge))
        return expected

    def close(self):
        self.sock.close()


class PeerTest(unittest.TestCase):
    def start(self, *arguments, host="127.0.0.1"):
        peer = PeerProcess(*arguments, host=host)
        self.addCleanup(peer.stop)
        return peer

    def connect(self, peer, callsign, odd_split="drop", rating=5):
        client = Client(peer)
        self.addCleanup(client.close)
        client.login(callsign, odd_split=odd_split, rating=rating)
        peer.wait(lambda e: e.startswith("LOGIN ") and e.endswith(" " + callsign))
        return client

    def test_login_and_both_challenge_chains(self):
        peer = self.start()
        client = self.connect(peer, "EDDF_TWR")
        # Two server challenges before any answer: answered in order, each
        # with the chain advanced by the one before.
        peer.command("CHALLENGE 1")
        peer.command("CHALLENGE 1")
        first = client.expect("$ZC").split(":")[2]
        second = client.expect("$ZC").split(":")[2]
        client.answer_server(first)
        client.answer_server(second)
        self.assertEqual(peer.wait(lambda e: e.startswith("ZR-")), "ZR-OK 1")
        self.assertEqual(peer.wait(lambda e: e.startswith("ZR-")), "ZR-OK 1")
        # An answer that differs only in letter case is wrong.
        peer.command("CHALLENGE 1")
        client.answer_server(client.expect("$ZC").split(":")[2], right=False)
        self.assertEqual(peer.wait(lambda e: e.startswith("ZR-")), "ZR-BAD 1")
        # The client's own challenges, two queued before the answers come.
        expected = [client.challenge_server(), client.challenge_server()]
        got = [client.expect("$ZR").split(":")[2] for _ in expected]
        self.assertEqual(got, expected)

    def test_login_failures(self):
        position = "%LOWW_APP:28050:5:150:5:48.1:16.5:0"
        rows = [
            ({"client_id": "7a32"}, "wrong client id 7a32", "LOWW_APP:016::Unauthorized client software"),
            ({"revision": "9"}, "wrong protocol revision 9", "LOWW_APP:010::Invalid protocol revision"),
            ({"callsign": "loww_app"}, "invalid callsign", "loww_app:002::Invalid callsign"),
            ({"callsign": "LOWW.APP"}, "invalid callsign", "LOWW.APP:002::Invalid callsign"),
            ({"callsign": "LOWW APP"}, "invalid callsign", "LOWW APP:002::Invalid callsign"),
            ({"callsign": "A" * 32}, "invalid callsign", "A" * 32 + ":002::Invalid callsign"),
            ({"callsign": "A"}, "invalid callsign", "A:002::Invalid callsign"),
            ({"callsign": "SERVER"}, "invalid callsign", "SERVER:002::Invalid callsign"),
            ({"before": [position]}, "% before the login", "CLIENT:004::Syntax error"),
            ({"before": ["$ZCLOWW_APP:SERVER:" + "ab" * 16]}, "$ZC before the login", "CLIENT:004::Syntax error"),
            ({"before": [""]}, "an empty line before the login", "CLIENT:004::Syntax error"),
            ({"before": ["$idLOWW_APP:SERVER:7a31:PYM:1:3:1234567:0:" + "ab" * 16]}, "$id before the login",
             "CLIENT:004::Syntax error"),
            ({"before": ["$IDLOWW_APP:SERVER\n"]}, "a line ended by LF alone", "CLIENT:004::Syntax error"),
        ]
        peer = self.start()
        for number, (change, reason, error) in enumerate(rows, start=1):
            with self.subTest(reason):
                client = Client(peer)
                arguments = {"callsign": "LOWW_APP"}
                arguments.update(change)
                client.login(**arguments)
                self.assertEqual(peer.wait(lambda e: e.startswith("LOGINFAIL ")),
                                 "LOGINFAIL %d %s" % (number, reason))
                self.assertEqual(client.expect("$ER"), "$ERSERVER:" + error)
                peer.wait(lambda e: e == "CLOSED %d" % number)
                self.assertEqual(client.read_to_end(), b"")
                client.close()

    def test_password_and_callsign_in_use(self):
        peer = self.start("--password", "token")
        self.connect(peer, "EGLL_N_TWR")
        twin = Client(peer)
        twin.login("EGLL_N_TWR")
        self.assertEqual(peer.wait(lambda e: e.startswith("LOGINFAIL")), "LOGINFAIL 2 callsign in use")
        twin.close()

    def test_relay_between_clients_and_server_answers(self):
        peer = self.start(host="127.0.0.2")
        a = self.connect(peer, "KJFK_APP")
        b = self.connect(peer, "KJFK_TWR")
        a.send("$HOKJFK_APP:kjfk_twr:AAL1")
        self.assertEqual(b.line(), "$HOKJFK_APP:kjfk_twr:AAL1")
        a.send("$CQKJFK_APP:NOBODY:RN")
        self.assertEqual(a.line(), "$ERSERVER:KJFK_APP:007:NOBODY:No such callsign")
        a.send("$CQKJFK_APP:@94835:IT:AAL1")
        self.assertEqual(b.line(), "$CQKJFK_APP:@94835:IT:AAL1")
        # A one-field "HT" is a packet like any other.
        a.send("$CQKJFK_APP:@94835:HT:AAL1")
        self.assertEqual(b.line(), "$CQKJFK_APP:@94835:HT:AAL1")
        # Validity: a controller is one whose position has a facility above 0.
        a.send("$CQKJFK_APP:SERVER:ATC:KJFK_APP")
        self.assertEqual(a.line(), "$CRSERVER:KJFK_APP:ATC:N:KJFK_APP")
        a.send("%KJFK_APP:28050:5:150:5:40.640000:-73.780000:0")
        self.assertTrue(b.line().startswith("%KJFK_APP:"))
        b.send("%KJFK_TWR:19100:0:50:5:40.640000:-73.780000:0")
        self.assertTrue(a.line().startswith("%KJFK_TWR:"))
        a.send("$CQKJFK_APP:SERVER:ATC:KJFK_APP")
        self.assertEqual(a.line(), "$CRSERVER:KJFK_APP:ATC:Y:KJFK_APP")
        a.send("$CQKJFK_APP:SERVER:ATC:KJFK_TWR")
        self.assertEqual(a.line(), "$CRSERVER:KJFK_APP:ATC:N:KJFK_TWR")
        a.send("$CQKJFK_APP:SERVER:ATC:KJFK_DEP")
        self.assertEqual(a.line(), "$CRSERVER:KJFK_APP:ATC:N:KJFK_DEP")
        a.send("$CQKJFK_APP:SERVER:ATC")
        self.assertEqual(a.line(), "$ERSERVER:KJFK_APP:004::Syntax error")
        # Packets a server does not know.
        a.send("$OBKJFK_APP:x")
        self.assertEqual(a.line(), "$ERSERVER:KJFK_APP:004::Syntax error")
        a.send("$QQKJFK_APP:KJFK_TWR:x")
        self.assertEqual(a.line(), "$ERSERVER:KJFK_APP:004::Syntax error")
        a.send("$CQKJFK_APP:SERVER:CAPS")
        self.assertEqual(a.expect("$CR"), "$CRSERVER:KJFK_APP:CAPS:VERSION=1:ATCINFO=1:SECPOS=1")
        a.send("$CQKJFK_APP:SERVER:IP")
        self.assertEqual(a.expect("$CR"), "$CRSERVER:KJFK_APP:IP:" + a.sock.getsockname()[0])
        a.send("$CQKJFK_APP:SERVER:FP:AAL1")
        self.assertEqual(a.expect("$ER"), "$ERSERVER:KJFK_APP:008:AAL1:No flightplan")
        amendment = "$AMKJFK_APP:SERVER:AAL1:I:B738:450:KJFK:1200:0:FL350:KBOS:1:0:3:0:KPVD:/v/:MERIT ROBUC3"
        a.send(amendment)
        self.assertEqual(b.line(), amendment)
        b.send("$CQKJFK_TWR:SERVER:FP:AAL1")
        self.assertEqual(b.line(), "$FPAAL1:KJFK_TWR:I:B738:450:KJFK:1200:0:FL350:KBOS:1:0:3:0:KPVD:/v/:MERIT ROBUC3")
        a.send("$PIKJFK_APP:SERVER:1700000000")
        self.assertEqual(a.expect("$PO"), "$POSERVER:KJFK_APP:1700000000")
        # A packet that claims another sender, or its own in other letters, is refused, not relayed.
        a.send("#TMKJFK_TWR:*:spoofed")
        self.assertEqual(a.line(), "$ERSERVER:KJFK_APP:005:KJFK_TWR:Invalid source callsign")
        a.send("#TMkjfk_app:*:lower")
        self.assertEqual(a.line(), "$ERSERVER:KJFK_APP:005:kjfk_app:Invalid source callsign")
        # A line longer than a server takes is cut.
        a.send("#TMKJFK_APP:KJFK_TWR:" + "x" * 5000)
        self.assertEqual(b.line(), "#TMKJFK_APP:KJFK_TWR:" + "x" * (4094 - 21))
        peer.wait(lambda e: e == "CUT 1 5023")
        # The others hear of a controller that leaves with its member id.
        a.send("#DAKJFK_APP:SERVER")
        self.assertEqual(b.line(), "#DAKJFK_APP:1234567")
        self.assertEqual(a.read_to_end(), b"")
        peer.wait(lambda e: e == "CLOSED 1")

    def test_refuses_what_a_server_refuses(self):
        peer = self.start()
        a = self.connect(peer, "KJFK_APP")
        b = self.connect(peer, "KJFK_TWR")
        supervisor = self.connect(peer, "KZNY_SUP", rating=11)

        def marker(client, number):
            # A ping answered by the server: everything sent before it is done.
            client.send("$PI%s:SERVER:%d" % (client.callsign, number))
            return client.expect("$PO")

        # Text to everyone and kills are for supervisors.
        a.send("#TMKJFK_APP:*:hello all")
        peer.wait(lambda e: e == "REFUSED 1 #TM from rating 5")
        a.send("$!!KJFK_APP:KJFK_TWR:go away")
        peer.wait(lambda e: e == "REFUSED 1 $!! from rating 5")
        # A wallop is anyone's.
        a.send("#TMKJFK_APP:*S:help")
        self.assertEqual(b.line(), "#TMKJFK_APP:*S:help")
        # Prefixes count as written.
        a.send("#tmKJFK_APP:KJFK_TWR:small letters")
        self.assertEqual(a.line(), "$ERSERVER:KJFK_APP:004::Syntax error")
        # A line ended by LF alone neither goes out nor takes the next one with it.
        a.send("#TMKJFK_APP:KJFK_TWR:first\n#TMKJFK_APP:KJFK_TWR:second")
        self.assertEqual(a.line(), "$ERSERVER:KJFK_APP:004::Syntax error")
        self.assertEqual(b.line(), "#TMKJFK_APP:KJFK_TWR:second")
        peer.wait(lambda e: e == "REFUSED 1 a line ended by LF alone")
        marker(a, 1)
        supervisor.send("#TMKZNY_SUP:*:hello all")
        self.assertEqual(b.line(), "#TMKZNY_SUP:*:hello all")
        self.assertEqual(a.line(), "#TMKZNY_SUP:*:hello all")
        # A supervisor's kill reaches the client, which the server then drops.
        supervisor.send("$!!KZNY_SUP:KJFK_TWR:rule violation")
        self.assertEqual(b.line(), "$!!KZNY_SUP:KJFK_TWR:rule violation")
        self.assertEqual(b.read_to_end(), b"")
        peer.wait(lambda e: e == "CLOSED 2")
        self.assertEqual(a.line(), "#DAKJFK_TWR:1234567")

    def test_input_without_line_ends_is_bounded(self):
        peer = self.start()
        a = self.connect(peer, "EGKK_APP")
        b = self.connect(peer, "EGKK_TWR")
        # 32 MiB that never end a line: the peer keeps the head only.
        chunk = b"#TMEGKK_APP:EGKK_TWR:" + b"x" * (1 << 20)
        a.sock.sendall(chunk + b"x" * ((32 << 20) - len(chunk)))
        a.sock.sendall(b"\r\n")
        peer.wait(lambda e: e == "CUT 1 %d" % ((32 << 20) + 2), timeout=60)
        self.assertEqual(b.line(), "#TMEGKK_APP:EGKK_TWR:" + "x" * (4094 - 21))
        with open("/proc/%d/status" % peer.process.pid) as status:
            peak = next(int(line.split()[1]) for line in status if line.startswith("VmHWM:"))
        self.assertLess(peak, 32 << 10, "peak resident memory of the peer in KiB")
        # A CR LF that is cut in two by the limit still ends the line.
        a.sock.sendall(b"#TMEGKK_APP:EGKK_TWR:" + b"y" * 5000 + b"\r")
        b.send("$PIEGKK_TWR:SERVER:1")
        b.expect("$PO")
        a.sock.sendall(b"\n")
        self.assertEqual(b.line(), "#TMEGKK_APP:EGKK_TWR:" + "y" * (4094 - 21))
        peer.wait(lambda e: e == "CUT 1 5023")

    def test_commands(self):
        peer = self.start()
        a = self.connect(peer, "A_GND")
        b = self.connect(peer, "B_GND")
        self.assertEqual(peer.command("SEND * #TMSERVER:*:hello all"), "OK SEND")
        self.assertEqual(a.line(), "#TMSERVER:*:hello all")
        self.assertEqual(b.line(), "#TMSERVER:*:hello all")
        self.assertEqual(peer.command("RAW 2 e90d0a"), "OK RAW")
        self.assertEqual(b.sock.recv(3), b"\xe9\r\n")
        self.assertEqual(peer.command("SEND 7 x"), "ERROR SEND unknown connection 7")
        self.assertEqual(peer.command("MODE 1 sulky"), "ERROR MODE unknown mode sulky")
        self.assertEqual(peer.command("CLOSE 1"), "OK CLOSE")
        self.assertEqual(a.read_to_end(), b"")
        self.assertEqual(b.line(), "#DAA_GND:1234567")
        b.send("")
        b.send("$")
        b.send("#TMB_GND:A_GND:gone")
        b.send("#TMB_GND:B_GND:\xe9\x00\x7f")
        peer.wait(lambda e: e == "RECV 2 #TMB_GND:B_GND:\xe9\x00\x7f")

    def test_misbehaviour(self):
        peer = self.start("--misbehave", "silent")
        silent = Client(peer)
        self.addCleanup(silent.close)
        peer.wait(lambda e: e == "CONNECTED 1")
        peer.command("SEND 1 #TMSERVER:CLIENT:first")
        self.assertEqual(silent.line(), "#TMSERVER:CLIENT:first")

        peer.command("MODE * close-mid-line")
        half = Client(peer)
        self.addCleanup(half.close)
        half.login("HALF_CTR")
        self.assertEqual(half.read_to_end()[-20:], b":this line never end")
        peer.wait(lambda e: e == "CLOSED 2")

        peer.command("MODE * garbage")
        messy = self.connect(peer, "MESSY_CTR")
        peer.command("SEND 3 #TMSERVER:MESSY_CTR:after")
        lines = []
        while not lines or lines[-1] != "#TMSERVER:MESSY_CTR:after":
            lines.append(messy.line())
        self.assertGreater(len(lines), 10)

        peer.command("MODE * wrong-answer")
        wrong = self.connect(peer, "WRONG_CTR")
        expected = wrong.challenge_server()
        self.assertNotEqual(wrong.expect("$ZR").split(":")[2], expected)

        peer.command("MODE * no-relay")
        quiet = self.connect(peer, "QUIET_CTR")
        wrong.send("#TMWRONG_CTR:QUIET_CTR:not relayed")
        quiet.send("#TMQUIET_CTR:WRONG_CTR:not relayed either")
        peer.command("SEND 5 #TMSERVER:QUIET_CTR:marker")
        self.assertEqual(quiet.line(), "#TMSERVER:QUIET_CTR:marker")
        peer.wait(lambda e: e == "RECV 5 #TMQUIET_CTR:WRONG_CTR:not relayed either")
        peer.command("SEND 4 #TMSERVER:WRONG_CTR:marker")
        self.assertEqual(wrong.line(), "#TMSERVER:WRONG_CTR:marker")

    def test_server_name_weather_form_and_clients_elsewhere(self):
        peer = self.start("--server-name", "server", "--metar-fields", "3", "--metar", "27010KT")
        a = self.connect(peer, "EDDF_APP")
        self.assertTrue(a.greeting.startswith("$DIserver:CLIENT:"))
        a.send("$AXEDDF_APP:SERVER:METAR:eddf")
        self.assertEqual(a.line(), "$ARserver:EDDF_APP:EDDF 27010KT")
        a.send("$PIEDDF_APP:SERVER:7")
        self.assertEqual(a.line(), "$POserver:EDDF_APP:7")
        # Positions a test sends in stand for clients of other servers.
        a.send("#TMEDDF_APP:LON_CTR:hi")
        self.assertEqual(a.line(), "$ERserver:EDDF_APP:007:LON_CTR:No such callsign")
        peer.command("SEND 1 %LON_CTR:27500:6:300:5:51.5:-0.1:0")
        self.assertTrue(a.line().startswith("%LON_CTR:"))
        a.send("#TMEDDF_APP:LON_CTR:hi")
        a.send("$CQEDDF_APP:SERVER:ATC:LON_CTR")
        self.assertEqual(a.line(), "$CRserver:EDDF_APP:ATC:Y:LON_CTR")
        peer.command("SEND 1 #DALON_CTR:SERVER")
        self.assertEqual(a.line(), "#DALON_CTR:SERVER")
        a.send("$CQEDDF_APP:SERVER:ATC:LON_CTR")
        self.assertEqual(a.line(), "$CRserver:EDDF_APP:ATC:N:LON_CTR")

    def test_odd_challenge_lengths(self):
        for length, split in [(31, "drop"), (33, "drop"), (31, "first"), (33, "second"), (32, "first")]:
            with self.subTest(length=length, split=split):
                peer = self.start("--challenge-length", str(length), "--odd-split", split)
                client = self.connect(peer, "EDDM_TWR", odd_split=split)
                self.assertEqual(len(client.greeting.split(":")[3]), length)
                peer.command("CHALLENGE 1")
                challenge = client.expect("$ZC").split(":")[2]
                self.assertEqual(len(challenge), length)
                client.answer_server(challenge)
                self.assertEqual(peer.wait(lambda e: e.startswith("ZR-")), "ZR-OK 1")
                if length % 2 and split != "drop":
                    # A client that leaves the odd character out answers wrongly here.
                    peer.command("CHALLENGE 1")
                    challenge = client.expect("$ZC").split(":")[2]
                    reply = answer(client.server_key, challenge, "drop")
                    client.server_key = md5(client.server_seed + answer(client.server_key, challenge, split))
                    client.send("$ZREDDM_TWR:SERVER:" + reply)
                    self.assertEqual(peer.wait(lambda e: e.startswith("ZR-")), "ZR-BAD 1")
                peer.stop()

    def test_scripted_di_starts_a_new_login(self):
        peer = self.start()
        client = self.connect(peer, "EDDM_DEL")
        peer.command("SEND 1 $DISERVER:CLIENT:VATSIM FSD V3.43:" + "ab" * 16)
        client.login("EDDM_DEL")
        peer.wait(lambda e: e == "LOGIN 1 EDDM_DEL")
        peer.command("CHALLENGE 1")
        client.answer_server(client.expect("$ZC").split(":")[2])
        self.assertEqual(peer.wait(lambda e: e.startswith("ZR-")), "ZR-OK 1")

    def test_pilots_report_in_turn_and_pings_measure_the_intake(self):
        peer = self.start("--pilots", "40", "--report-interval", "1", "--pilot-area", "47,8,1", host="127.0.0.7")
        client = self.connect(peer, "LSZH_APP")
        # One round: each pilot once, in turn, inside the area; then the rounds go on.
        seen = []
        ping = None
        while len(seen) < 80:
            line = client.line()
            if line.startswith("$PI"):
                ping = ping or line
                continue
            fields = line.split(":")
            self.assertEqual(fields[0], "@N")
            self.assertEqual(len(fields), 10)
            self.assertLessEqual(abs(float(fields[4]) - 47.0), 1.2)
            seen.append(fields[1])
        self.assertEqual(seen[:40], ["PIL%04d" % n for n in range(40)])
        self.assertEqual(seen[40:], seen[:40])
        # The server pings once a second; the answer tells how far the client had read.
        while ping is None:
            line = client.line()
            ping = line if line.startswith("$PI") else None
        self.assertTrue(ping.startswith("$PISERVER:LSZH_APP:"))
        client.send("$POLSZH_APP:SERVER:" + ping.split(":")[2])
        lag = peer.wait(lambda e: e.startswith("LAG ")).split()
        self.assertEqual(lag[1], "1")
        self.assertGreaterEqual(int(lag[2]), 40)
        self.assertGreaterEqual(int(lag[3]), 0)
        # An answer to no ping of ours is no measure.
        client.send("$POLSZH_APP:SERVER:999")
        # Every pilot has a flight plan and counts as a client elsewhere.
        client.send("$CQLSZH_APP:SERVER:FP:PIL0007")
        plan = client.expect("$FP").split(":")
        self.assertEqual(plan[:3], ["$FPPIL0007", "LSZH_APP", "I"])
        self.assertEqual(len(plan), 17)
        client.send("$CQLSZH_APP:PIL0007:RN")
        client.send("$CQLSZH_APP:SERVER:FP:NOBODY")
        self.assertEqual(client.expect("$ER"), "$ERSERVER:LSZH_APP:008:NOBODY:No flightplan")
        peer.wait(lambda e: e == "RECV 1 $CQLSZH_APP:SERVER:FP:NOBODY")
        self.assertFalse(any(e.startswith("LAG ") for e in peer.kept))

    def test_stops_when_stdin_closes(self):
        peer = PeerProcess()
        peer.process.stdin.close()
        self.assertEqual(peer.process.wait(timeout=TIMEOUT), 0)
        peer.stop()


if __name__ == "__main__":
    unittest.main()
