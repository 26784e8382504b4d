/*
 * Builds the text of a sector file in memory, section by section, from a seed and a target size,
 * and can write it to a path. One Random passes through the section writers in turn, so a draw
 * added, removed or moved shifts the draws after it. The navaid, airport and fix writers also
 * record names and positions in a Sector, which later writers pick from, so those three have to
 * run first. Geography and regions then fill the bytes that the earlier sections leave, and labels
 * close the text.
 */
#include "tests/support/SectorFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979;
constexpr double kHalfHeight = 2.5;  // degrees of latitude either side of the centre
constexpr double kHalfWidth = 3.5;   // degrees of longitude
constexpr int kVORCount = 60;
constexpr int kNDBCount = 80;
constexpr int kAirportCount = 150;
// Counted from the front of the airport list. Diagrams indexes sector.airports up to this number,
// so it must not exceed kAirportCount.
constexpr int kLargeAirports = 20;  // these get several runways, diagrams and labels
constexpr int kFixCount = 3000;
constexpr int kDiagramsPerAirport = 6;

struct Point {
    double lat = 0.0;
    double lon = 0.0;
};

struct Named {
    std::string name;
    Point at;
};

// std::mt19937 gives the same numbers everywhere; the distributions of the
// standard library do not, so the conversions are our own.
class Random {
public:
    explicit Random(uint32_t seed) : m_engine(seed) {}
    // The divisor is 2^32, one more than the engine's largest value, so the result is at least 0
    // and always below 1.
    double Unit() { return m_engine() / 4294967296.0; }
    double Range(double low, double high) { return low + (high - low) * Unit(); }
    // n must be above zero. The remainder is taken unsigned because the engine's values reach past
    // the range of int.
    int Below(int n) { return static_cast<int>(m_engine() % static_cast<uint32_t>(n)); }

private:
    std::mt19937 m_engine;
};

// "N047.30.12.345": degrees, minutes, seconds and milliseconds.
std::string Coordinate(double value, char positive, char negative)
{
    // Rounded to whole milliseconds before the split, so a carry runs through all fields and no
    // field shows 60. 47.02 becomes 169272000 ms, which is written as N047.01.12.000.
    long long ms = std::llround(std::fabs(value) * 3600.0 * 1000.0);
    char text[32];
    std::snprintf(text, sizeof text, "%c%03lld.%02lld.%02lld.%03lld", value < 0 ? negative : positive, ms / 3600000,
                  (ms / 60000) % 60, (ms / 1000) % 60, ms % 1000);
    return text;
}

std::string At(Point p)
{
    return Coordinate(p.lat, 'N', 'S') + " " + Coordinate(p.lon, 'E', 'W');
}

std::string Ends(Point a, Point b)
{
    return At(a) + " " + At(b);
}

// The index in base 26 with A as zero, the last letter changing fastest: with length 2, 0 is AA,
// 27 is BB and 149 is FT. Names repeat from 26^length on, 676 for two letters, well above the
// counts used here.
std::string Letters(int index, int length)
{
    std::string text(static_cast<size_t>(length), 'A');
    for (int i = length - 1; i >= 0; --i) {
        text[static_cast<size_t>(i)] = static_cast<char>('A' + index % 26);
        index /= 26;
    }
    return text;
}

// Pronounceable five-letter fix names, all different: the index is scattered
// over the 200000 consonant-vowel patterns by a multiplier prime to it.
std::string FixName(int index)
{
    static const char consonants[] = "BDFGKLMNPRSTVWXZCHJY";
    static const char vowels[] = "AEIOU";
    // 20 * 5 * 20 * 5 * 20 patterns make the 200000. Index 1 gives code 7919, whose digits, taken
    // from the last letter to the first, spell BOYAY. Names stay different for indexes below
    // 200000.
    int code = static_cast<int>((static_cast<long long>(index) * 7919) % 200000);
    std::string name(5, ' ');
    for (int i = 4; i >= 0; --i) {
        bool vowel = i % 2 == 1;
        int base = vowel ? 5 : 20;
        name[static_cast<size_t>(i)] = vowel ? vowels[code % base] : consonants[code % base];
        code /= base;
    }
    return name;
}

std::string Number(int value, int width)
{
    char text[16];
    std::snprintf(text, sizeof text, "%0*d", width, value);
    return text;
}

// Bearing 0 is north and 90 is east. Degrees of longitude shrink with latitude, hence the
// division: at 47 degrees the cosine is about 0.682, so 0.1 due east adds about 0.147 to the
// longitude. A flat approximation, good for the short distances drawn here.
Point Offset(Point p, double bearingDegrees, double distanceDegrees)
{
    double radians = bearingDegrees * kPi / 180.0;
    double lonScale = std::cos(p.lat * kPi / 180.0);
    return {p.lat + distanceDegrees * std::cos(radians), p.lon + distanceDegrees * std::sin(radians) / lonScale};
}

Point InArea(Random& random, double margin = 0.0)
{
    // The braces fix the order of the two draws, latitude before longitude; as plain function
    // arguments they could come in either order. A margin of 0.2 keeps latitudes between 44.7 and
    // 49.3.
    return {random.Range(47.0 - kHalfHeight + margin, 47.0 + kHalfHeight - margin),
            random.Range(8.0 - kHalfWidth + margin, 8.0 + kHalfWidth - margin)};
}

// A closed blob: radius wobbling with two waves, n points.
std::vector<Point> Blob(Random& random, Point centre, double radius, int n)
{
    double phase1 = random.Range(0, 2 * kPi);
    double phase2 = random.Range(0, 2 * kPi);
    std::vector<Point> points;
    for (int i = 0; i < n; ++i) {
        // Stops short of 360, so the first point is not repeated at the end; whoever writes the
        // outline closes it.
        double angle = 360.0 * i / n;
        // The radius stays between 0.65 and 1.35 times the nominal one. Three and seven are whole
        // numbers of waves per turn, so the outline meets its start without a jump.
        double r = radius * (1.0 + 0.25 * std::sin(3 * angle * kPi / 180 + phase1) +
                             0.1 * std::sin(7 * angle * kPi / 180 + phase2));
        points.push_back(Offset(centre, angle, r));
    }
    return points;
}

// What later sections refer to by name or position. Airways holds pointers into these vectors
// while it sorts, so they must be complete by then.
struct Sector {
    std::vector<Named> vors;
    std::vector<Named> ndbs;
    std::vector<Named> airports;
    std::vector<Named> fixes;
};

void Header(std::string& text)
{
    text += "; Generated extended sector file for the scope's tests and benchmarks\r\n";
    // Blue is the high byte and red the low one: 12615680 is 192 * 65536 + 128 * 256, so blue 192,
    // green 128, red 0. The sections below refer to these colours by name, so a name changed here
    // must change there too.
    text += "#define coast 10526880\r\n";   // 0xA0A0A0
    text += "#define river 12615680\r\n";   // 0xC08000: blue
    text += "#define road 4210816\r\n";     // 0x404080
    text += "#define lake 8404992\r\n";     // 0x804000
    text += "#define apron 5263440\r\n";    // 0x505050
    text += "#define building 3158112\r\n"; // 0x303060
    text += "#define grass 1073152\r\n";    // 0x106000
    text += "#define taxiway 65535\r\n";    // 0x00FFFF: yellow
    text += "#define label 16777215\r\n";   // white
    text += "#define town 8454143\r\n";     // 0x80FFFF
    text += "#define sid 16744448\r\n";     // 0xFF8000
    text += "[INFO]\r\nTollmere Test Sector\r\nTLM_CTR\r\nLSAA\r\n";
    text += Coordinate(47.0, 'N', 'S') + "\r\n" + Coordinate(8.0, 'E', 'W') + "\r\n";
    text += "60\r\n40.9\r\n2\r\n1\r\n\r\n";
}

void Navaids(Random& random, Sector& sector, std::string& text)
{
    text += "[VOR]\r\n";
    for (int i = 0; i < kVORCount; ++i) {
        Named vor{"V" + Letters(i, 2), InArea(random, 0.1)};
        // Steps of 0.05 with 20 to the whole number: channel 873 gives 873 / 20 + 68 = 111 and 13
        // * 5 = 65, written 111.65.
        int channel = 800 + random.Below(200);  // 108.00 to 117.95
        text += vor.name + " " + Number(channel / 20 + 68, 3) + "." + Number(channel % 20 * 5, 2) + " " + At(vor.at) +
                "\r\n";
        sector.vors.push_back(vor);
    }
    text += "\r\n[NDB]\r\n";
    for (int i = 0; i < kNDBCount; ++i) {
        Named ndb{"N" + Letters(i, 2), InArea(random, 0.1)};
        text += ndb.name + " " + std::to_string(200 + random.Below(250)) + " " + At(ndb.at) + "\r\n";
        sector.ndbs.push_back(ndb);
    }
}

void Airports(Random& random, Sector& sector, std::string& text)
{
    text += "\r\n[AIRPORT]\r\n";
    for (int i = 0; i < kAirportCount; ++i) {
        // The first airport sits by the sector centre, where the views open.
        Point at = i == 0 ? Point{47.02, 8.03} : InArea(random, 0.2);
        // Index 0 becomes LSAA, the name that the header's constants for the first SID and STAR
        // rely on.
        Named airport{"LS" + Letters(i, 2), at};
        text += airport.name + " 118." + Number(random.Below(200) * 5, 3) + " " + At(at) + " " +
                static_cast<char>('A' + i % 5) + "\r\n";
        sector.airports.push_back(airport);
    }
    text += "\r\n[RUNWAY]\r\n";
    for (int i = 0; i < kAirportCount; ++i) {
        // Two or three runways at a large airport, by even or odd index, and one elsewhere.
        int runways = i < kLargeAirports ? 2 + i % 2 : 1;
        int heading = 10 + random.Below(170);
        for (int r = 0; r < runways; ++r) {
            // The second runway is turned 5 degrees from the first, and the third 70, so that it
            // crosses their direction. With a heading of 100 they are 100, 105 and 170.
            int h1 = heading + r * 5 + (r == 2 ? 60 : 0);
            // Keeps the opposite heading within 1 to 360: 180 gives 360, not 0, and 200 gives 20.
            int h2 = h1 + 180 > 360 ? h1 - 180 : h1 + 180;
            // Moves the runways apart sideways, seen along h1: the first 0.006 to the left, the
            // second 0.006 to the right, the third 0.018 to the right.
            Point mid = Offset(sector.airports[i].at, h1 + 90.0, (r - 0.5) * 0.012);
            double half = random.Range(0.008, 0.02);
            Point end1 = Offset(mid, h1 + 180.0, half);
            Point end2 = Offset(mid, h1, half);
            // The left runway seen from one end is the right one from the other, so the two
            // suffixes are swapped. A single runway and the third one have none.
            std::string suffix1 = runways == 1 || r == 2 ? "" : (r == 0 ? "L" : "R");
            std::string suffix2 = runways == 1 || r == 2 ? "" : (r == 0 ? "R" : "L");
            text += Number((h1 + 5) / 10, 2) + suffix1 + " " + Number((h2 + 5) / 10, 2) + suffix2 + " " +
                    Number(h1, 3) + " " + Number(h2, 3) + " " + Ends(end1, end2) + "\r\n";
        }
    }
}

void Fixes(Random& random, Sector& sector, std::string& text)
{
    text += "\r\n[FIXES]\r\n";
    for (int i = 0; i < kFixCount; ++i) {
        Named fix{FixName(i), InArea(random)};
        text += fix.name + " " + At(fix.at) + "\r\n";
        sector.fixes.push_back(fix);
    }
}

void ClosedBoundary(const std::string& name, const std::vector<Point>& points, std::string& text)
{
    // The remainder leads the last point back to the first, so n points give n segments. An empty
    // list writes nothing.
    for (size_t i = 0; i < points.size(); ++i)
        text += name + " " + Ends(points[i], points[(i + 1) % points.size()]) + "\r\n";
}

void Boundaries(Random& random, Sector& sector, std::string& text)
{
    Point centre{47.0, 8.0};
    text += "\r\n[ARTCC]\r\n";
    ClosedBoundary("TLM_CTR", Blob(random, centre, 2.3, 240), text);
    for (int i = 0; i < 4; ++i) {
        // Four spokes at bearings 20, 110, 200 and 290, which start a little away from the centre.
        Point from = Offset(centre, i * 90.0 + 20, 0.15);
        Point to = Offset(centre, i * 90.0 + 20, 2.2);
        text += "TLM_SECTORS " + Ends(from, to) + "\r\n";
    }
    text += "\r\n[ARTCC HIGH]\r\n";
    // Centres 60 degrees apart on a circle of 1.2 lie 1.2 from each other, less than two nominal
    // radii of 0.8, so neighbouring areas overlap.
    for (int i = 0; i < 6; ++i)
        ClosedBoundary("TLM_H" + std::to_string(i + 1), Blob(random, Offset(centre, i * 60.0, 1.2), 0.8, 60), text);
    text += "\r\n[ARTCC LOW]\r\n";
    for (int i = 0; i < 8; ++i)
        ClosedBoundary(sector.airports[static_cast<size_t>(i)].name + "_TMA",
                       Blob(random, sector.airports[static_cast<size_t>(i)].at, 0.3, 48), text);
}

// Diagrams start at an airport and end at a fix, written by name.
void Diagrams(Random& random, const Sector& sector, const char* header, const char* kind, std::string& text)
{
    text += std::string("\r\n") + header + "\r\n";
    for (int a = 0; a < kLargeAirports; ++a) {
        const Named& airport = sector.airports[static_cast<size_t>(a)];
        for (int d = 1; d <= kDiagramsPerAirport; ++d) {
            std::string name = airport.name + " " + kind + " " + std::to_string(d);
            // The name fills a column of exactly 26 characters, and the lines that continue the
            // diagram start with 26 spaces instead.
            name.resize(26, ' ');
            const Named& fix = sector.fixes[static_cast<size_t>(random.Below(kFixCount))];
            double bearing = d * 60.0 + random.Range(-20, 20);
            std::vector<Point> path{airport.at};
            // Each point is measured from the airport, not from the point before it, so the path
            // moves outward from 0.08 to 0.32 while its bearing wavers.
            for (int leg = 1; leg <= 4; ++leg)
                path.push_back(Offset(airport.at, bearing + random.Range(-15, 15), 0.08 * leg));
            std::string colour = d % 3 == 0 ? " sid" : "";
            for (size_t i = 0; i + 1 < path.size(); ++i)
                text += (i == 0 ? name : std::string(26, ' ')) + Ends(path[i], path[i + 1]) + colour + "\r\n";
            // A name stands for a coordinate, once in the latitude's place and once in the
            // longitude's. The fix was drawn from the whole sector, so this last line can be a
            // long one.
            text += std::string(26, ' ') + At(path.back()) + " " + fix.name + " " + fix.name + "\r\n";
        }
    }
}

void Airways(Random& random, const Sector& sector, const char* header, const std::string& prefix, int count,
             std::string& text)
{
    text += std::string("\r\n") + header + "\r\n";
    for (int i = 1; i <= count; ++i) {
        double bearing = random.Range(0, 180);
        double radians = bearing * kPi / 180.0;
        int length = 6 + random.Below(9);
        std::vector<const Named*> points;
        for (int k = 0; k < length; ++k) {
            // Points 0, 4, 8 and 12 are VORs and the others fixes, so an airway mixes both kinds
            // of name.
            const std::vector<Named>& pool = k % 4 == 0 ? sector.vors : sector.fixes;
            points.push_back(&pool[static_cast<size_t>(random.Below(static_cast<int>(pool.size())))]);
        }
        // Orders the points by how far they lie along the bearing, so that the airway runs one way
        // across the sector instead of zigzagging back. At bearing 0 this is order by latitude, at
        // 90 by longitude.
        std::sort(points.begin(), points.end(), [radians](const Named* a, const Named* b) {
            return a->at.lat * std::cos(radians) + a->at.lon * std::sin(radians) <
                   b->at.lat * std::cos(radians) + b->at.lon * std::sin(radians);
        });
        std::string name = prefix + std::to_string(i);
        for (size_t k = 0; k + 1 < points.size(); ++k) {
            const std::string& from = points[k]->name;
            const std::string& to = points[k + 1]->name;
            // Every fifth segment is written with coordinates and the rest with names, so both
            // notations occur. The shortest airway has 6 points and segments 0 to 4, so even that
            // one has a segment with coordinates.
            if (k % 5 == 4)
                text += name + " " + Ends(points[k]->at, points[k + 1]->at) + "\r\n";
            else
                text += name + " " + from + " " + from + " " + to + " " + to + "\r\n";
        }
    }
}

// Coastlines, rivers and roads: wandering polylines until the budget is spent.
void Geography(Random& random, const Sector& sector, size_t budget, std::string& text)
{
    text += "\r\n[GEO]\r\n";
    // Measured after the section header, which therefore does not count against the budget.
    size_t end = text.size() + budget;
    static const char* const colours[] = {"coast", "river", "road"};
    // Taxiways first, so that every airport has some.
    for (const Named& airport : sector.airports) {
        // Written whatever the budget is, though they count towards it: 150 airports with 6 lines
        // of 69 bytes make about 62 KB even when the budget is zero.
        for (int i = 0; i < 6; ++i) {
            Point a = Offset(airport.at, random.Range(0, 360), random.Range(0.002, 0.015));
            Point b = Offset(a, random.Range(0, 360), random.Range(0.002, 0.01));
            text += Ends(a, b) + " taxiway\r\n";
        }
    }
    int line = 0;
    while (text.size() < end) {
        const char* colour = colours[line++ % 3];
        Point p = InArea(random);
        double heading = random.Range(0, 360);
        int steps = 50 + random.Below(400);
        // The size is checked before each segment, so the section passes its budget by less than
        // one line once the taxiways fit.
        for (int s = 0; s < steps && text.size() < end; ++s) {
            heading += random.Range(-25, 25);
            Point q = Offset(p, heading, random.Range(0.004, 0.02));
            // A line that would leave the area ends at its last point inside, and the outer loop
            // begins another elsewhere in the next colour.
            if (std::fabs(q.lat - 47.0) > kHalfHeight || std::fabs(q.lon - 8.0) > kHalfWidth)
                break;
            text += Ends(p, q) + " " + colour + "\r\n";
            p = q;
        }
    }
}

// The colour stands only on the first line; the indented lines continue the same outline. The
// points must not be empty, and the first is not repeated at the end.
void Region(const char* colour, const std::vector<Point>& points, std::string& text)
{
    text += std::string(colour) + " " + At(points[0]) + "\r\n";
    for (size_t i = 1; i < points.size(); ++i)
        text += "  " + At(points[i]) + "\r\n";
}

// Lakes, aprons and buildings; every fortieth region is a bow tie whose
// outline crosses itself.
void Regions(Random& random, const Sector& sector, size_t budget, std::string& text)
{
    text += "\r\n[REGIONS]\r\n";
    size_t end = text.size() + budget;
    // A bow tie beside the first airport, where the close views look.
    Point tie = Offset(sector.airports[0].at, 45, 0.03);
    // The corners at 225, 45, 135 and 315 are taken out of turn: 225 to 45 and 135 to 315 are both
    // diagonals and cross at the centre. In order of angle they would make a plain square.
    Region("grass",
           {Offset(tie, 225, 0.01), Offset(tie, 45, 0.01), Offset(tie, 135, 0.01), Offset(tie, 315, 0.01)}, text);
    for (const Named& airport : sector.airports) {
        for (int i = 0; i < 3; ++i) {
            Point c = Offset(airport.at, random.Range(0, 360), random.Range(0.005, 0.02));
            double w = random.Range(0.002, 0.006);
            double heading = random.Range(0, 90);
            Region(i == 0 ? "apron" : "building",
                   {Offset(c, heading, w), Offset(c, heading + 90, w), Offset(c, heading + 180, w),
                    Offset(c, heading + 270, w)},
                   text);
        }
    }
    int count = 0;
    // Checked between regions only, so no outline is cut short; the last one may run past the
    // budget.
    while (text.size() < end) {
        Point c = InArea(random, 0.2);
        if (++count % 40 == 0) {
            double w = random.Range(0.01, 0.05);
            Region("grass", {Offset(c, 225, w), Offset(c, 45, w), Offset(c, 135, w), Offset(c, 315, w)}, text);
            continue;
        }
        Region("lake", Blob(random, c, random.Range(0.01, 0.12), 30 + random.Below(120)), text);
    }
}

void Labels(Random& random, const Sector& sector, int count, std::string& text)
{
    text += "\r\n[LABELS]\r\n";
    static const char* const parts[] = {"Toll", "mere", "bach", "berg", "wil", "dorf", "see", "au", "heim", "stein"};
    int written = 0;
    for (size_t a = 0; a < sector.airports.size() && written < count; ++a) {
        // 20 airports with 15 labels and 130 with 3 make 690. A count of 200, the minimum, is used
        // up at the fourteenth airport, and town names appear only above 690.
        int perAirport = a < kLargeAirports ? 15 : 3;
        for (int i = 0; i < perAirport && written < count; ++i, ++written) {
            Point at = Offset(sector.airports[a].at, random.Range(0, 360), random.Range(0.003, 0.02));
            // Gates, taxiways and aprons take turns. For a gate i is a multiple of 3, so i % 6 is
            // 0 or 3 and its letter is A or D.
            std::string name = i % 3 == 0 ? "GATE " + std::string(1, static_cast<char>('A' + i % 6)) +
                                                std::to_string(1 + random.Below(40))
                                          : (i % 3 == 1 ? "TWY " + std::string(1, static_cast<char>('A' + i % 26))
                                                        : "APRON " + std::to_string(i));
            text += "\"" + name + "\" " + At(at) + " label\r\n";
        }
    }
    // Counts on from the airport labels. In the name added below, the literal is split after \xDC
    // because the b and e that follow are hexadecimal digits and would be read as part of the
    // escape.
    while (written < count) {
        std::string name = parts[random.Below(10)];
        name += parts[random.Below(10)];
        // A few names with a byte above 127, which the label font draws as '?'.
        if (written % 97 == 0)
            name += " \xDC" "ber";
        text += "\"" + name + "\" " + At(InArea(random)) + " town\r\n";
        ++written;
    }
}

}  // namespace

std::string GenerateSectorFixture(const SectorFixtureOptions& options)
{
    Random random(options.seed);
    Sector sector;
    std::string text;
    text.reserve(options.targetBytes + 65536);
    Header(text);
    Navaids(random, sector, text);
    Airports(random, sector, text);
    Fixes(random, sector, text);
    Boundaries(random, sector, text);
    Diagrams(random, sector, "[SID]", "DEP", text);
    Diagrams(random, sector, "[STAR]", "ARR", text);
    Airways(random, sector, "[LOW AIRWAY]", "A", 80, text);
    Airways(random, sector, "[HIGH AIRWAY]", "UL", 60, text);

    // What is left goes to geography (three parts) and regions (one part);
    // labels come with the size, about 3000 in 10 MB.
    int labels = std::max(200, static_cast<int>(options.targetBytes / 3500));
    // An estimate of 45 bytes a label, set aside before the rest is shared out. The default size
    // gives 2995 labels and 134775 bytes.
    size_t labelBytes = static_cast<size_t>(labels) * 45;
    // Compared before subtracting, since size_t would wrap round to a huge budget when the target
    // is smaller than what is already written.
    size_t rest = options.targetBytes > text.size() + labelBytes ? options.targetBytes - text.size() - labelBytes : 0;
    Geography(random, sector, rest * 3 / 4, text);
    Regions(random, sector, rest / 4, text);
    Labels(random, sector, labels, text);
    return text;
}

bool WriteSectorFixture(const std::string& path, const SectorFixtureOptions& options)
{
    // Binary keeps the line ends as generated. If the file cannot be opened, the text is still
    // built, the write does nothing and the result is false.
    std::ofstream out(path, std::ios::binary);
    std::string text = GenerateSectorFixture(options);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return static_cast<bool>(out);
}
