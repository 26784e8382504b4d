#include "tools/MetarDecoder.h"

#include <vector>

#include <re2/re2.h>

#include "util/Text.h"

namespace {

// The groups in order: station, time, wind, variable range, visibility,
// present weather, vertical visibility, clouds, temperature, dew point and the
// altimeter (or RMK, or the dddd.d form). The altimeter group is not
// optional, so a report without it or RMK does not match at all.
constexpr const char* kMetarPattern =
    "^([A-Z]\\w\\w\\w) (\\d{6}Z)(?: (?:AUTO|RTD|COR|CCA))? (\\S+(?:KT|MPS|KTS)|/////|/////KT)( \\d+V\\d+)?"
    "( P?M?(?:\\d \\d/|\\d/)?\\d+(?:SM|KM|M)?| \\d+NDV| CAVOK| 9999(?:NDV)? // CAVOK//| ////|(?: \\d{4}[NSEW])+)?"
    "(?: R\\S+FT)?(?: R\\d\\d\\w?/\\S+)*"
    "((?: ?(?:\\+|\\-)?(?:VC|TS|DU|GR|FU|GS|DZ|MI|PE|RA|SA|BC|FZ|PI|HZ|VA|SG|SH|FC|PO|BL|FG|SN|IC|BR|SQ|SS|PY|DR|DS|UP|//"
    "|/))*)"
    "( VV\\d\\d\\d| VV///)?"
    "((?: (?:NCD|FEW|SCT|BKN|OVC|SKC|CLR|NSC|NSW|//////|///)(?:\\d\\d\\d|///|\\d\\d\\d///)?(?:\\w{2,3})?)*)"
    "(?: (M?\\d\\d|//|XX)/(M?\\d\\d|//|XX)?)?"
    "( (?:(?:Q|A|Q |A )(?:\\d+|////|XXXX)|RMK|\\d\\d\\d\\.\\d))";

RE2::Options Latin1()
{
    RE2::Options options;
    options.set_encoding(RE2::Options::EncodingLatin1);
    options.set_log_errors(false);
    return options;
}

const RE2& MetarPattern()
{
    static const RE2 pattern(kMetarPattern, Latin1());
    return pattern;
}

const RE2& DirectionSpeedPattern()
{
    static const RE2 pattern("(\\d\\d\\d)(\\d\\d)(?:G(\\d\\d))?", Latin1());
    return pattern;
}

const RE2& VariableSpeedPattern()
{
    static const RE2 pattern("VRB(\\d\\d)", Latin1());
    return pattern;
}

const RE2& VariableRangePattern()
{
    static const RE2 pattern(" (\\d\\d\\d)V(\\d\\d\\d)", Latin1());
    return pattern;
}

re2::StringPiece Piece(const std::string& text)
{
    return re2::StringPiece(text.data(), text.size());
}

// Speeds in MPS are taken as they stand, and a three-digit speed gives its
// first two digits: the wind patterns read two digits.
void DecodeWind(MetarReport& report, const std::string& variableRange)
{
    std::string direction, speed, gust;
    if (RE2::PartialMatch(Piece(report.windText), DirectionSpeedPattern(), &direction, &speed, &gust)) {
        report.windDirection = AtoI(direction);
        report.windSpeed = AtoI(speed);
        report.windGust = AtoI(gust);
        report.windVariableTo = -1;
        report.windKnown = true;
    } else if (RE2::PartialMatch(Piece(report.windText), VariableSpeedPattern(), &speed)) {
        report.windDirection = -1;
        report.windVariableTo = -1;
        report.windSpeed = AtoI(speed);
        report.windGust = 0;
        report.windKnown = true;
    }
    // A wind group that does not decode ("/////KT") leaves the wind unknown,
    // and then a variable range alone says nothing about it either.
    if (!report.windKnown)
        return;
    std::string from, to;
    if (RE2::PartialMatch(Piece(variableRange), VariableRangePattern(), &from, &to)) {
        report.windDirection = AtoI(from);
        report.windVariableTo = AtoI(to);
    }
}

void DecodeAltimeter(MetarReport& report)
{
    std::string& text = report.altimeter;
    if (text.size() >= 2 && text[0] == ' ' && (text[1] == 'A' || text[1] == 'Q')) {
        report.altimeterHpa = text[1] == 'Q';
        text.erase(0, 2);
        // "Q 1013" as well as "Q1013".
        if (!text.empty() && text[0] == ' ')
            text.erase(0, 1);
    } else if (text == " RMK") {
        text = "????";
    }
    // The dddd.d form stays as matched, leading blank included.
}

}  // namespace

MetarReport ParseMetar(std::string_view text)
{
    MetarReport report;
    std::vector<std::string> pieces;
    SplitByChars(text, pieces, 0, "\r\n\t ");
    if (pieces.empty())
        return report;
    const std::string normalised = JoinStrings(pieces, " ");

    std::string variableRange;
    MetarReport matched;
    if (!RE2::PartialMatch(Piece(normalised), MetarPattern(), &matched.station, &matched.observationTime,
                           &matched.windText, &variableRange, &matched.visibility, &matched.weather,
                           &matched.verticalVisibility, &matched.clouds, &matched.temperature, &matched.dewPoint,
                           &matched.altimeter))
        return report;
    report = std::move(matched);
    DecodeWind(report, variableRange);
    DecodeAltimeter(report);
    return report;
}
