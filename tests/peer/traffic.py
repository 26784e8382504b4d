"""Pilots of other servers of the network, for the loopback peer.

Each pilot flies a straight line at its speed and altitude inside a square
around a centre (turning back at its edge) and reports its position every
interval, the reports of all pilots spread evenly over the interval, as a
server sends them. Every pilot has a flight plan that the server answers
queries with. Once a second the server also pings each client that receives
the traffic; the client's answer says how many of the lines sent before the
ping it had handled, and how late.

Standard library only, like the peer.
"""

import math
import random

NAUTICAL_MILES_PER_DEGREE = 60.0


class Pilot:
    __slots__ = ("callsign", "latitude", "longitude", "altitude", "speed", "heading", "squawk")


class Traffic:
    def __init__(self, count, centre, spread, interval=5.0, seed=2000):
        """count pilots in the square of half-width spread degrees (latitude;
        longitude widened by the latitude) around centre (latitude, longitude);
        each reports every interval seconds."""
        self.interval = interval
        self.centre = centre
        self.spread = spread
        self.longitude_scale = max(0.1, math.cos(math.radians(centre[0])))
        rnd = random.Random(seed)
        self.pilots = []
        for number in range(count):
            pilot = Pilot()
            pilot.callsign = "PIL%04d" % number
            pilot.latitude = centre[0] + rnd.uniform(-spread, spread)
            pilot.longitude = centre[1] + rnd.uniform(-spread, spread) / self.longitude_scale
            pilot.altitude = rnd.randrange(2000, 41000, 100)
            pilot.speed = rnd.randrange(140, 500)
            pilot.heading = rnd.uniform(0.0, 360.0)
            pilot.squawk = "%04o" % (0o1000 + number % 0o6000)
            self.pilots.append(pilot)
        self.rnd = rnd
        self.started = None
        self.reported = 0  # reports made since the start, over all rounds

    def flight_plan(self, pilot):
        """The 15 fields of the pilot's plan, as "$FP" carries them."""
        number = int(pilot.callsign[3:])
        departure = "LS%02d" % (number % 40)
        destination = "ED%02d" % ((number * 7) % 40)
        return ["I", "B738/M", str(pilot.speed), departure, "1200", "1200", "FL%03d" % (pilot.altitude // 100),
                destination, "1", "20", "3", "00", "EDDF", "/v/", "DCT " + departure + " DCT " + destination]

    def start(self, now):
        if self.started is None:
            self.started = now

    def due(self, now):
        """The position lines that fall due up to now, in order."""
        if self.started is None or not self.pilots:
            return []
        wanted = int((now - self.started) * len(self.pilots) / self.interval)
        lines = []
        while self.reported < wanted:
            pilot = self.pilots[self.reported % len(self.pilots)]
            self.reported += 1
            self.move(pilot)
            lines.append(self.position_line(pilot))
        return lines

    def next_due(self, now):
        """Seconds until the next report falls due (at most 50 ms of them are sent together)."""
        if self.started is None or not self.pilots:
            return None
        step = self.interval / len(self.pilots)
        at = self.started + (self.reported + 1) * step
        return max(0.0, min(at - now, 0.05))

    def move(self, pilot):
        if self.reported <= len(self.pilots):
            return  # the first round reports where the pilots start
        distance = pilot.speed * self.interval / 3600.0 / NAUTICAL_MILES_PER_DEGREE
        heading = math.radians(pilot.heading)
        pilot.latitude += distance * math.cos(heading)
        pilot.longitude += distance * math.sin(heading) / self.longitude_scale
        dy = pilot.latitude - self.centre[0]
        dx = (pilot.longitude - self.centre[1]) * self.longitude_scale
        if abs(dy) > self.spread or abs(dx) > self.spread:
            # Back towards the middle of the square, with a little turn of its own.
            pilot.heading = (math.degrees(math.atan2(-dx, -dy)) + self.rnd.uniform(-30.0, 30.0)) % 360.0

    @staticmethod
    def position_line(pilot):
        # Heading in bits 2 to 11 of the packed attitude; pitch and bank level.
        packed = (int(pilot.heading / 360.0 * 1024.0) % 1024) << 2
        return "@N:%s:%s:1:%.5f:%.5f:%d:%d:%d:25" % (
            pilot.callsign, pilot.squawk, pilot.latitude, pilot.longitude, pilot.altitude, pilot.speed, packed)


class Intake:
    """What one client has taken in of the traffic, learnt from its answers
    to the server's pings."""

    def __init__(self):
        self.sent_lines = 0
        self.ping_number = 0
        self.next_ping = None
        # Pings on their way: number -> (lines sent before it, time sent).
        self.pings = {}

    def ping_due(self, now):
        if self.next_ping is None:
            self.next_ping = now + 1.0
            return False
        if now < self.next_ping:
            return False
        self.next_ping += 1.0
        if self.next_ping < now:
            self.next_ping = now + 1.0
        return True

    def new_ping(self, now):
        self.ping_number += 1
        self.pings[self.ping_number] = (self.sent_lines, now)
        return self.ping_number

    def answer(self, text, now):
        """The answer to a ping: (lines handled before it, lines sent since,
        milliseconds late), or None for an answer to no ping of ours."""
        try:
            number = int(text)
        except ValueError:
            return None
        sent = self.pings.pop(number, None)
        if sent is None:
            return None
        # Older pings can no longer be answered in order.
        for older in [n for n in self.pings if n < number]:
            del self.pings[older]
        handled, at = sent
        return handled, self.sent_lines - handled, int((now - at) * 1000.0)
