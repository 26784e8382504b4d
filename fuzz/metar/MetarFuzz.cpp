// Arbitrary bytes as a METAR report. Blanks, tabs and line breaks in runs
// count as one blank, so the text with its runs collapsed must decode the
// same; the wind numbers are what their digits hold, and the groups are the
// report's own text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tools/MetarDecoder.h"

namespace {

void Fail(const char* what)
{
    std::fprintf(stderr, "fuzz_metar: %s\n", what);
    std::abort();
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string Collapse(std::string_view text)
{
    std::string out;
    bool blank = false;
    for (char c : text) {
        if (IsBlank(c)) {
            blank = true;
            continue;
        }
        if (blank && !out.empty())
            out.push_back(' ');
        blank = false;
        out.push_back(c);
    }
    return out;
}

bool Same(const MetarReport& a, const MetarReport& b)
{
    return a.observationTime == b.observationTime && a.station == b.station && a.windKnown == b.windKnown &&
           a.windSpeed == b.windSpeed && a.windGust == b.windGust && a.windDirection == b.windDirection &&
           a.windVariableTo == b.windVariableTo && a.windText == b.windText && a.visibility == b.visibility &&
           a.weather == b.weather && a.verticalVisibility == b.verticalVisibility && a.clouds == b.clouds &&
           a.temperature == b.temperature && a.dewPoint == b.dewPoint && a.altimeter == b.altimeter &&
           a.altimeterHpa == b.altimeterHpa;
}

void CheckGroup(const std::string& collapsed, const std::string& group)
{
    // Groups keep a leading blank; what follows is the report's own text.
    std::string_view text = group;
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    if (!text.empty() && collapsed.find(text) == std::string::npos)
        Fail("a decoded group is not in the report");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const MetarReport report = ParseMetar(text);
    const std::string collapsed = Collapse(text);
    if (!Same(report, ParseMetar(collapsed)))
        Fail("the report with its blanks collapsed decodes otherwise");
    if (!report.IsDecoded())
        return 0;
    if (report.windKnown) {
        if (report.windSpeed < 0 || report.windGust < 0)
            Fail("a negative wind speed");
        // The report's three digits are kept as sent, even beyond 360.
        if (report.windDirection < -1 || report.windDirection > 999 || report.windVariableTo < -1 ||
            report.windVariableTo > 999)
            Fail("a wind direction that is no three digits");
    } else if (report.windSpeed != 0 || report.windGust != 0 || report.windDirection != -1 ||
               report.windVariableTo != -1) {
        Fail("wind numbers without a decoded wind");
    }
    for (const std::string* group : {&report.observationTime, &report.station, &report.windText, &report.visibility,
                                     &report.weather, &report.verticalVisibility, &report.clouds, &report.temperature,
                                     &report.dewPoint})
        CheckGroup(collapsed, *group);
    return 0;
}
