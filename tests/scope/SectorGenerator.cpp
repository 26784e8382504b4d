/*
 * Builds the text of a synthetic sector file in memory, section by section, and can write it to
 * disk. GenerateTestSector draws from one seeded Writer, turns points into coordinates with At and
 * Segment, and appends lines to Writer::text. All draws advance the same engine, so adding,
 * removing or moving one changes the random content after it. The fixed sections come first; the
 * coastline loop then fills the text up to the requested size. Points are in degrees, longitude in
 * x and latitude in y, while distances are in nautical miles.
 */
#include "tests/scope/SectorGenerator.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <random>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979;
const GeoPoint kCentre{-73.7786, 40.6397};

std::string Coordinate(double value, char positive, char negative)
{
    char hemisphere = value < 0 ? negative : positive;
    double magnitude = std::fabs(value);
    int degrees = static_cast<int>(magnitude);
    double minutesFull = (magnitude - degrees) * 60.0;
    int minutes = static_cast<int>(minutesFull);
    double seconds = (minutesFull - minutes) * 60.0;
    int wholeSeconds = static_cast<int>(seconds);
    int thousandths = static_cast<int>((seconds - wholeSeconds) * 1000.0);
    char text[32];
    std::snprintf(text, sizeof text, "%c%03d.%02d.%02d.%03d", hemisphere, degrees, minutes, wholeSeconds, thousandths);
    return text;
}

// Latitude then longitude, as every line of the file writes them.
std::string At(GeoPoint p)
{
    return Coordinate(p.y, 'N', 'S') + " " + Coordinate(p.x, 'E', 'W');
}

std::string Segment(GeoPoint a, GeoPoint b)
{
    return At(a) + " " + At(b);
}

// Bearings run clockwise from north, so the sine moves x and the cosine y. A degree of longitude
// is taken as 60 * 0.7585 = 45.51 miles at every latitude, in line with the 45.5 written to
// [INFO]. 18 miles at bearing 90 move x by 18 / 60 / 0.7585 = 0.3955 degrees.
GeoPoint Offset(GeoPoint from, double bearingDegrees, double nm)
{
    double r = bearingDegrees * kPi / 180.0;
    return {from.x + std::sin(r) * nm / 60.0 / 0.7585, from.y + std::cos(r) * nm / 60.0};
}

class Writer {
public:
    explicit Writer(unsigned seed) : random(seed) {}
    double Uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); }
    int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
    // Braces evaluate from left to right, so x draws its number before y. The factor 1.3 makes up
    // for the shorter degree of longitude: a spread of 2 reaches 2.6 degrees east or west and 2
    // north or south.
    GeoPoint Near(GeoPoint centre, double spreadDegrees)
    {
        return {centre.x + Uniform(-spreadDegrees, spreadDegrees) * 1.3, centre.y + Uniform(-spreadDegrees, spreadDegrees)};
    }
    void Line(const std::string& line) { text += line + "\r\n"; }
    std::string text;

private:
    std::mt19937 random;
};

// A closed blob of n points around a centre.
std::vector<GeoPoint> Blob(Writer& w, GeoPoint centre, double radiusNm, int points)
{
    std::vector<GeoPoint> outline;
    double phase = w.Uniform(0, 360);
    for (int i = 0; i < points; ++i) {
        double bearing = phase + i * 360.0 / points;
        // The factor lies between 0.75 - 0.25 - 0.05 = 0.45 and 1.05, and the bearings go round
        // once in even steps, so the outline does not cross itself and the centre lies inside. A
        // radius of 8 puts the corners 3.6 to 8.4 miles out.
        double radius = radiusNm * (0.75 + 0.25 * std::sin(i * 0.9) + w.Uniform(-0.05, 0.05));
        outline.push_back(Offset(centre, bearing, radius));
    }
    return outline;
}

}  // namespace

GeneratedSector GenerateTestSector(size_t targetBytes, unsigned seed)
{
    Writer w(seed);
    GeneratedSector result;
    result.centre = kCentre;
    w.Line("; Generated test sector: a made-up terminal area around one big airport");
    w.Line("#define coast 10526880");      // grey-blue
    w.Line("#define taxiway 8421504");     // grey
    w.Line("#define apron 4210752");
    // 9109504 is 139 * 65536, blue in the high byte of 0x00BBGGRR. regionColour below repeats the
    // number, so the two must change together.
    w.Line("#define water 9109504");       // dark blue
    w.Line("#define land 1579032");
    w.Line("#define runway 12632256");
    w.Line("#define labeltext 65535");     // yellow
    w.Line("[INFO]");
    w.Line("Generated Test Terminal");
    w.Line("GEN_APP");
    w.Line("KGEN");
    w.Line(Coordinate(kCentre.y, 'N', 'S'));
    w.Line(Coordinate(kCentre.x, 'E', 'W'));
    w.Line("60");
    w.Line("45.5");
    w.Line("-13");
    w.Line("1");
    w.Line("");

    std::vector<std::pair<std::string, GeoPoint>> vors;
    w.Line("[VOR]");
    for (int i = 0; i < 30; ++i) {
        GeoPoint p = w.Near(kCentre, 2.5);
        std::string name = "V" + std::string(1, static_cast<char>('A' + i % 26)) + std::to_string(i);
        vors.emplace_back(name, p);
        w.Line(name + " 11" + std::to_string(w.Int(0, 7)) + "." + std::to_string(w.Int(100, 950)) + " " + At(p));
    }
    w.Line("[NDB]");
    for (int i = 0; i < 30; ++i)
        w.Line("NB" + std::to_string(i) + " " + std::to_string(w.Int(200, 450)) + " " + At(w.Near(kCentre, 2.5)));

    std::vector<std::pair<std::string, GeoPoint>> airports{{"KGEN", kCentre}};
    for (int i = 1; i < 40; ++i)
        airports.emplace_back("K" + std::string(1, static_cast<char>('A' + i % 26)) + "G" + std::to_string(i),
                              w.Near(kCentre, 2.2));
    w.Line("[AIRPORT]");
    for (const auto& [name, p] : airports)
        w.Line(name + " 118." + std::to_string(w.Int(100, 950)) + " " + At(p) + " C");

    std::vector<std::pair<std::string, GeoPoint>> fixes;
    w.Line("[FIXES]");
    for (int i = 0; i < 600; ++i) {
        std::string name;
        for (int c = 0; c < 5; ++c)
            name += static_cast<char>('A' + (i * 7 + c * 11 + c * i) % 26);
        name += std::to_string(i % 10);
        GeoPoint p = w.Near(kCentre, 3.0);
        fixes.emplace_back(name, p);
        w.Line(name + " " + At(p));
    }

    w.Line("[RUNWAY]");
    for (const auto& [name, p] : airports) {
        int count = name == "KGEN" ? 3 : 1 + w.Int(0, 1);
        for (int r = 0; r < count; ++r) {
            // KGEN gets 40, 130 and 220 % 180 = 40: two parallels 1.2 miles apart and one across.
            // The others get a random multiple of ten. A zero becomes 180, so the ends are
            // numbered 18 and 36 rather than 00 and 18.
            int heading = (name == "KGEN" ? 40 + r * 90 : w.Int(1, 18) * 10) % 180;
            if (heading == 0)
                heading = 180;
            GeoPoint a = Offset(Offset(p, heading + 90, r * 0.6), heading + 180, 1.2);
            GeoPoint b = Offset(Offset(p, heading + 90, r * 0.6), heading, 1.2);
            char ends[16];
            std::snprintf(ends, sizeof ends, "%02d %02d %03d %03d", heading / 10, (heading + 180) / 10, heading,
                          heading + 180);
            w.Line(std::string(ends) + " " + At(a) + " " + At(b));
        }
    }

    auto boundary = [&w](const std::string& name, GeoPoint centre, double radiusNm, int points) {
        std::vector<GeoPoint> ring = Blob(w, centre, radiusNm, points);
        // The remainder closes the ring: with 24 points, the last segment runs from point 23 to
        // point 0.
        for (size_t i = 0; i < ring.size(); ++i)
            w.Line(name + " " + Segment(ring[i], ring[(i + 1) % ring.size()]));
    };
    w.Line("[ARTCC]");
    boundary("ZGEN", kCentre, 150, 24);
    w.Line("[ARTCC HIGH]");
    boundary("ZGEN_HI", kCentre, 110, 20);
    w.Line("[ARTCC LOW]");
    boundary("GEN_APP", kCentre, 60, 16);
    for (const char* header : {"[LOW AIRWAY]", "[HIGH AIRWAY]"}) {
        w.Line(header);
        for (int a = 0; a < 25; ++a) {
            std::string name = (header[1] == 'L' ? "V" : "J") + std::to_string(a * 3 + 1);
            for (int leg = 0; leg < 5; ++leg) {
                // Legs share their ends: airway a = 1 runs through fixes 13, 18, 23 and so on.
                // Each name is written twice because a line has a latitude and a longitude field
                // for either end.
                const auto& from = fixes[(a * 13 + leg * 5) % fixes.size()];
                const auto& to = fixes[(a * 13 + leg * 5 + 5) % fixes.size()];
                w.Line(name + " " + from.first + " " + from.first + " " + to.first + " " + to.first);
            }
        }
    }
    for (const char* header : {"[SID]", "[STAR]"}) {
        w.Line(header);
        for (int d = 0; d < 8; ++d) {
            std::string name = std::string(header[1] == 'S' && header[2] == 'I' ? "KGEN DEP " : "KGEN ARR ") +
                               std::to_string(d + 1);
            // Diagram names fill a column of 26 characters; later legs leave it blank and so
            // belong to the name above.
            name.resize(26, ' ');
            GeoPoint p = kCentre;
            for (int leg = 0; leg < 6; ++leg) {
                GeoPoint q = Offset(p, d * 45 + leg * 7, 6);
                w.Line((leg == 0 ? name : std::string(26, ' ')) + Segment(p, q));
                p = q;
            }
        }
    }

    w.Line("[LABELS]");
    result.labelPosition = Offset(kCentre, 200, 18);
    w.Line("\"HARBOUR\" " + At(result.labelPosition) + " labeltext");
    for (int i = 0; i < 300; ++i) {
        GeoPoint near = airports[i % airports.size()].second;
        w.Line("\"GATE " + std::to_string(i) + "\" " + At(Offset(near, i * 37 % 360, 0.4 + (i % 5) * 0.1)) +
               " labeltext");
    }

    w.Line("[REGIONS]");
    // The big water region south-west of the airport, with the label inside it.
    result.regionInside = result.labelPosition;
    result.regionColour = 9109504;
    std::vector<GeoPoint> lake = Blob(w, result.labelPosition, 8, 64);
    w.Line("water " + At(lake[0]));
    for (size_t i = 1; i < lake.size(); ++i)
        w.Line("  " + At(lake[i]));
    // A bow tie: its outline crosses itself once.
    GeoPoint tie = Offset(kCentre, 60, 25);
    GeoPoint tieA = Offset(tie, 300, 5), tieB = Offset(tie, 60, 5), tieC = Offset(tie, 120, 5), tieD = Offset(tie, 240, 5);
    result.bowTieInside = Offset(tie, 0, 2.5);
    // The order A, C, B, D makes A-C and B-D the diagonals, which meet at tie. Going round by
    // bearing, A, B, C, D, would give a plain rectangle.
    w.Line("land " + At(tieA));
    w.Line("  " + At(tieC));
    w.Line("  " + At(tieB));
    w.Line("  " + At(tieD));
    // Aprons at every airport.
    for (const auto& [name, p] : airports) {
        std::vector<GeoPoint> apron = Blob(w, Offset(p, 135, 0.6), 0.35, 12);
        w.Line("apron " + At(apron[0]));
        for (size_t i = 1; i < apron.size(); ++i)
            w.Line("  " + At(apron[i]));
    }

    w.Line("[GEO]");
    // Airport diagrams: taxiway grids.
    for (const auto& [name, p] : airports) {
        for (int t = 0; t < 30; ++t) {
            GeoPoint a = Offset(p, t * 12, 0.3 + (t % 4) * 0.2);
            GeoPoint b = Offset(a, t * 12 + 90, 0.4);
            w.Line(Segment(a, b) + " taxiway");
        }
    }
    // Coastlines: wandering lines until the file has its size. A fresh
    // coast starts wherever the last one drifted too far.
    GeoPoint p = Offset(kCentre, 160, 30);
    double heading = 70;
    // A coastline line takes 67 bytes with its CR LF, so the loop, if it runs, ends 134 to 200
    // bytes short of the target. A target of 200 or less gives 0 instead of wrapping round to a
    // huge size.
    size_t reserve = targetBytes > 200 ? targetBytes - 200 : 0;
    int step = 0;
    while (w.text.size() < reserve) {
        heading += w.Uniform(-25, 25);
        GeoPoint q = Offset(p, heading, 0.25 + w.Uniform(0, 0.2));
        w.Line(Segment(p, q) + " coast");
        p = q;
        // The step counter is reached only while the point is inside the limits, and each 4000th
        // such step starts a fresh coast. Near with 2.0 lands at most 2.6 by 2.0 degrees from the
        // centre, inside the limits of 3.5 and 2.5.
        if (std::fabs(p.x - kCentre.x) > 3.5 || std::fabs(p.y - kCentre.y) > 2.5 || ++step % 4000 == 0) {
            p = w.Near(kCentre, 2.0);
            heading = w.Uniform(0, 360);
        }
    }
    result.text = std::move(w.text);
    return result;
}

bool WriteTestSector(const std::string& path, size_t targetBytes, GeneratedSector* sector)
{
    GeneratedSector generated = GenerateTestSector(targetBytes);
    // Binary mode keeps the CR LF pairs as they are; text mode on Windows would add a second CR to
    // each.
    std::ofstream out(path, std::ios::binary);
    out << generated.text;
    bool ok = static_cast<bool>(out);
    // The caller gets the sector whether or not the write went well. The text can be moved out
    // because it has been streamed already.
    if (sector != nullptr)
        *sector = std::move(generated);
    return ok;
}
