/*
 * Reads dot-aliases from a text file into one process-wide map and expands typed lines with them.
 * Expand replaces alias words, with their arguments, until none is left, then passes the joined
 * line to ReplaceVariables, which fills in the $ variables with values that GetVariableValue
 * gathers from the databases, settings, display and tool services. The map, the file path and the
 * current aircraft are shared statics reached through accessor functions. Load the file before
 * expanding, or no alias is found, and set the current aircraft first for the variables that
 * describe it. Limits on steps, length and replacements bring self-referring text to an end.
 */
#include "tools/PYMAliasParser.h"

#include <cstdio>
#include <ctime>
#include <iterator>
#include <optional>

#include "model/ModelSettings.h"
#include "model/PYMAircraft.h"
#include "model/PYMAircraftDB.h"
#include "model/PYMController.h"
#include "model/PYMControllerDB.h"
#include "platform/Clock.h"
#include "platform/DataFolder.h"
#include "util/DisplayServices.h"
#include "util/Files.h"
#include "util/Format.h"
#include "util/Geometry.h"
#include "util/Text.h"
#include "util/ToolServices.h"

PYMAliasParser* gAliasParser = nullptr;

// The flag decides the pass of ReplaceVariables that handles a name: false for the plain names of
// the first pass, true for those followed by an argument in parentheses. The order matters too,
// since the second pass takes the first row it finds in the text.
const AliasVariable AliasVariableTable[kAliasVariableCount] = {
    {"$squawk", false},    {"$arr", false},       {"$dep", false},        {"$cruise", false},
    {"$calt", false},      {"$callsign", false},  {"$com1", false},       {"$myrealname", false},
    {"$winds", false},     {"$myrw", false},      {"$mypvtrw", false},    {"$metar", true},
    {"$altim", true},      {"$wind", true},       {"$radioname", true},   {"$freq", true},
    {"$time", false},      {"$dist", true},       {"$bear", true},        {"$oclock", true},
    {"$alt", false},       {"$temp", false},      {"$ftime", true},       {"$uc", true},
    {"$lc", true},         {"$aircraft", false},  {"$route", false},      {"$atiscode", false},
    {"$type", true},       {"$atccallsign", true},
};

namespace {

// The rows of AliasVariableTable by name.
enum VariableRow {
    // Counts from 0 in step with AliasVariableTable, up to kAtcCallsign at 29 for its thirtieth
    // row. A row added or moved in one must be added or moved in the other, or names get the wrong
    // values.
    kSquawk,
    kArr,
    kDep,
    kCruise,
    kCalt,
    kCallsign,
    kCom1,
    kMyRealName,
    kWinds,
    kMyRw,
    kMyPvtRw,
    kMetar,
    kAltim,
    kWind,
    kRadioName,
    kFreq,
    kTime,
    kDist,
    kBear,
    kOclock,
    kAlt,
    kTemp,
    kFtime,
    kUc,
    kLc,
    kAircraft,
    kRoute,
    kAtisCode,
    kType,
    kAtcCallsign,
};

// What fgets reads at most per call with a 1024-byte buffer.
constexpr size_t kLinePieceLength = 1023;
constexpr const char* kNoData = "----";
constexpr const char* kUnknownWind = "unknown";

AliasMap& Aliases()
{
    // Built on the first call, so it exists even for code that runs during static initialisation.
    static AliasMap aliases;
    return aliases;
}

std::string& StoredAliasFilePath()
{
    static std::string path;
    return path;
}

std::string Formatted(const char* format, int a, int b = 0, int c = 0, int d = 0)
{
    // Longer results are cut at 95 characters. The format may use up to four int values; those it
    // does not name are ignored.
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, format, a, b, c, d);
    return buffer;
}

// A frequency in kHz as MHz, divided in single precision as it always was.
std::string Megahertz(int32_t kilohertz)
{
    const float megahertz = static_cast<float>(kilohertz) / 1000.0f;
    return FormatFixed(static_cast<double>(megahertz), 3);
}

std::string UtcClock(int64_t seconds)
{
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    // Fails when the year does not fit the parts; the line then gets a fixed time rather than
    // garbage.
    if (gmtime_r(&time, &parts) == nullptr)
        return "00:00";
    return Formatted("%02d:%02d", parts.tm_hour, parts.tm_min);
}

std::string AltitudeText(int32_t feet)
{
    return FormatAltitude(feet, SettingInt("TransLevel"));
}

std::string AltitudeText(const std::string& text)
{
    return AltitudeText(AtoI(text));
}

bool IsTemporaryAltitude(int32_t feet)
{
    // Anything outside this range counts as no temporary altitude: $alt then falls back to the
    // cruise altitude and $temp to kNoData.
    return feet >= 1 && feet <= 99999;
}

FlightPlan PlanOf(const std::string& callsign)
{
    // Without a database the placeholder plan lets callers read fields with no null check.
    return gAircraftDB != nullptr ? gAircraftDB->GetFlightPlan(callsign) : FlightPlan::Placeholder();
}

const PYMAircraft* TargetOf(const std::string& callsign)
{
    // Null without a database, without a callsign or for an unknown aircraft, so each caller tests
    // it.
    return gAircraftDB != nullptr && !callsign.empty() ? gAircraftDB->FindAircraft(callsign) : nullptr;
}

std::string OrNoData(const std::string& value)
{
    return value.empty() ? kNoData : value;
}

std::string WindText(const ObservedWind& wind)
{
    // The order of the tests matters. A range comes first because its direction is set as well:
    // 240 to 300 at 8 gives "variable 240-300 at 8". Direction -1 must be caught before it is
    // printed as a number, and it also wins over "calm", so a variable wind of 2 reads "variable
    // at 2". Only a steady wind below 3 is calm.
    if (wind.rangeTo != -1) {
        if (wind.gust > 0)
            return Formatted("variable %03d-%03d at %d gust %d", wind.direction, wind.rangeTo, wind.speed, wind.gust);
        return Formatted("variable %03d-%03d at %d", wind.direction, wind.rangeTo, wind.speed);
    }
    if (wind.direction == -1)
        return Formatted("variable at %d", wind.speed);
    if (wind.speed < 3)
        return "calm";
    if (wind.gust > 0)
        return Formatted("%03d at %d gust %d", wind.direction, wind.speed, wind.gust);
    return Formatted("%03d at %d", wind.direction, wind.speed);
}

std::string StationWind(const std::string& station)
{
    std::optional<ObservedWind> wind = Tools().GetObservedWind(ToUpper(station));
    return wind ? WindText(*wind) : kUnknownWind;
}

// The controller holding a sector ID, with its callsign; null when nobody
// holds it or the controller is not in the database.
const PYMController* ControllerOfSector(const std::string& sectorId, std::string& callsign)
{
    if (gControllerDB == nullptr)
        return nullptr;
    // Written even when the controller's record is then not found, so callers go by the returned
    // pointer, not by this text.
    callsign = gControllerDB->FindCallsignBySectorId(sectorId);
    return callsign.empty() ? nullptr : gControllerDB->FindController(callsign);
}

// The current aircraft and a named point of the main scope, both in scene
// coordinates.
struct AircraftAndPoint {
    const PYMAircraft* target;
    GeoPoint aircraft;
    GeoPoint point;
};

std::optional<AircraftAndPoint> LocateFromPoint(const std::string& name)
{
    const PYMAircraft* target = TargetOf(AliasCurrentAircraft());
    if (target == nullptr || name.empty())
        return std::nullopt;
    std::optional<GeoPoint> point = Display().MainScopeFindNamedPoint(ToUpper(name));
    if (!point)
        return std::nullopt;
    // The aircraft's position is taken relative to the scene origin to match the point; otherwise
    // distance and bearing would be off by that origin.
    const GeoPoint origin = Display().MainScopeSceneOrigin();
    return AircraftAndPoint{target, target->GetPosition(origin.x, origin.y), *point};
}

std::string CompassWord(double heading)
{
    static const char* const kWords[] = {"north", "northeast", "east",      "southeast",
                                         "south", "southwest", "west",      "northwest"};
    // North straddles 0, so it is tested first. The other words cover 45 degrees each from 22.5
    // on: heading 100 gives 77.5 / 45 = 1.7, cut to 1, plus 1 is 2, "east". Just under 337.5 the
    // index is 7, the last word.
    if (heading < 22.5 || heading >= 337.5)
        return kWords[0];
    return kWords[static_cast<int>((heading - 22.5) / 45.0) + 1];
}

std::string ClockWord(double angle)
{
    static const char* const kWords[] = {"twelve o'clock", "one o'clock",   "two o'clock",   "three o'clock",
                                         "four o'clock",   "five o'clock",  "six o'clock",   "seven o'clock",
                                         "eight o'clock",  "nine o'clock",  "ten o'clock",   "eleven o'clock"};
    // The same scheme with 30-degree sectors centred on the hours: 100 gives 85 / 30 = 2.8, cut to
    // 2, plus 1 is "three o'clock".
    if (angle < 15.0 || angle >= 345.0)
        return kWords[0];
    return kWords[static_cast<int>((angle - 15.0) / 30.0) + 1];
}

// One piece of the file as fgets hands it over, line end included.
void TakeAliasLine(const std::string& line)
{
    // Only lines starting with a dot define aliases; other text in the file is passed over.
    if (line.empty() || line[0] != '.')
        return;
    std::vector<std::string> parts;
    // The limit of two splits off the name and keeps the rest whole as the body. A name without a
    // body is dropped.
    SplitByChars(line, parts, 2, " ");
    if (parts.size() < 2)
        return;
    std::string body = parts[1];
    AliasDefinition alias;
    for (int k = 1;; ++k) {
        // Counting stops at the first number missing from the body: "$1 $2" takes two arguments,
        // while "$1 $3" takes one and keeps "$3" as text.
        if (body.find("$" + std::to_string(k)) == std::string::npos)
            break;
        alias.argumentCount = k;
    }
    // The LF goes first, because only then is a CR before it the last character.
    if (!body.empty() && body.back() == '\n')
        body.pop_back();
    // A file written with CR LF line ends: the CR is no part of the body.
    if (!body.empty() && body.back() == '\r')
        body.pop_back();
    // Kept as words because Expand looks up and replaces whole words, including those that come
    // from a body.
    SplitByChars(body, alias.bodyWords, 0, " ");
    // The first definition of a name wins.
    Aliases().emplace(parts[0], std::move(alias));
}

}  // namespace

bool AliasNameLess::operator()(const std::string& a, const std::string& b) const
{
    // Orders the map's keys without regard to ASCII case, so ".Hello" and ".HELLO" are one alias.
    // When one name begins the other, the shorter comes first. The map relies on this being a
    // strict ordering.
    const size_t length = std::min(a.size(), b.size());
    for (size_t i = 0; i < length; ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    }
    return a.size() < b.size();
}

const std::string& AliasFilePath()
{
    return StoredAliasFilePath();
}

const AliasMap& PYMAliasMap()
{
    return Aliases();
}

std::string& AliasCurrentAircraft()
{
    // Callers write to it through the reference. Empty means no aircraft, and the variables about
    // it then give their missing-value texts.
    static std::string callsign;
    return callsign;
}

Status PYMAliasParser::LoadAliasFile(const std::string& path)
{
    // Kept even when loading fails, so AliasFilePath names the file last asked for.
    StoredAliasFilePath() = path;
    return LoadAliases(path);
}

Status PYMAliasParser::LoadAliases(const std::string& path)
{
    // Emptied before anything can fail: after an error there are no aliases, rather than those of
    // the previous file.
    Aliases().clear();
    if (path.empty())
        return Error{"No alias file is named."};
    Result<std::string> bytes = ReadFileBytes(DataFilePath(path));
    if (!bytes)
        return Error{bytes.error()};
    const std::string& content = bytes.value();
    size_t position = 0;
    while (position < content.size()) {
        const size_t lineFeed = content.find('\n', position);
        size_t end = lineFeed == std::string::npos ? content.size() : lineFeed + 1;
        // A longer line arrives in pieces: 1500 bytes become 1023 and 477, and TakeAliasLine
        // ignores the second unless it starts with a dot. The end is always past the position, so
        // the loop moves on.
        end = std::min(end, position + kLinePieceLength);
        TakeAliasLine(content.substr(position, end - position));
        position = end;
    }
    return Status::Ok();
}

bool PYMAliasParser::Expand(const std::string& input, std::string& output)
{
    std::vector<std::string> words;
    SplitByChars(input, words, 0, " ");
    // Spent on every word looked at, not only on replacements. It stops an alias that brings
    // itself back, such as ".a" with the body ".a". Running out returns false without a message
    // and leaves the output untouched.
    int budget = kStepBudget;
    // Each word with the blank after it, kept up to date with each
    // replacement: one more than the length of the joined line.
    size_t joined = 0;
    for (const std::string& word : words)
        joined += word.size() + 1;
    // A line typed longer than the limit is allowed its own length, so it is refused only if
    // aliases make it grow. For "ab c", joined is 3 + 2 = 5 and the line is 4 long.
    const size_t longest = std::max(kMaxExpandedLength, joined == 0 ? 0 : joined - 1);
    // The scan goes right to left and starts again from the end after every
    // replacement, so aliases inside a replacement are expanded too.
    long position = static_cast<long>(words.size()) - 1;
    // The position is signed, since it reaches -1 after the first word and starts there when there
    // are no words.
    while (position >= 0) {
        if (--budget == 0)
            return false;
        auto found = Aliases().find(words[static_cast<size_t>(position)]);
        if (found == Aliases().end()) {
            --position;
            continue;
        }
        const AliasDefinition& alias = found->second;
        std::vector<std::string> arguments;
        size_t present = 0;
        // The arguments are the words that follow the name. Those lie to the right and have been
        // scanned already, so they hold no unexpanded alias. A missing one becomes an empty text,
        // but only the words present are counted for removal: with two arguments wanted and one
        // typed, present is 1.
        for (int k = 1; k <= alias.argumentCount; ++k) {
            const size_t index = static_cast<size_t>(position) + static_cast<size_t>(k);
            if (index < words.size()) {
                arguments.push_back(words[index]);
                ++present;
            } else {
                arguments.emplace_back();
            }
        }
        std::vector<std::string> replacement =
            alias.argumentCount == 0 ? alias.bodyWords : SubstituteArguments(alias, arguments);
        // The new length is worked out before the words change: the name and its present arguments
        // are taken off, the replacement is added. An oversized result is thus refused before it
        // is built.
        auto first = words.begin() + position;
        for (auto word = first; word != first + 1 + static_cast<long>(present); ++word)
            joined -= word->size() + 1;
        for (const std::string& word : replacement)
            joined += word.size() + 1;
        // The extra 1 is the blank that joined counts after the last word.
        if (joined > longest + 1) {
            Display().ShowError("The aliases make the line longer than " + std::to_string(longest) +
                                " characters; it is not used.");
            return false;
        }
        // Erasing returns the place where the replacement goes in; iterators taken earlier are no
        // longer valid.
        first = words.erase(first, first + 1 + static_cast<long>(present));
        words.insert(first, replacement.begin(), replacement.end());
        position = static_cast<long>(words.size()) - 1;
    }
    // With no words, as for input of blanks only, the text goes back as typed.
    if (words.empty()) {
        output = input;
        return true;
    }
    // Variables come after all aliases, so an alias body may use them, while a dot-word inside a
    // value is not expanded. Joining also turns runs of typed blanks into one.
    output = ReplaceVariables(JoinStrings(words, " "));
    return true;
}

std::vector<std::string> PYMAliasParser::SubstituteArguments(const AliasDefinition& alias,
                                                             const std::vector<std::string>& arguments) const
{
    // A copy, so the stored definition can be used again. Tags are replaced inside words too:
    // "($1)" with the argument ABC becomes "(ABC)".
    std::vector<std::string> words = alias.bodyWords;
    for (int k = 1; k <= alias.argumentCount && static_cast<size_t>(k) <= arguments.size(); ++k) {
        const std::string tag = "$" + std::to_string(k);
        for (std::string& word : words)
            word = ReplaceAll(std::move(word), tag, arguments[static_cast<size_t>(k - 1)]);
    }
    return words;
}

std::string PYMAliasParser::ReplaceVariables(std::string text)
{
    // Pass 1, right to left per variable, so an inserted value is not searched again.
    for (int row = 0; row < kAliasVariableCount; ++row) {
        if (AliasVariableTable[row].takesArgument)
            continue;
        const std::string_view name = AliasVariableTable[row].name;
        size_t position = text.rfind(name);
        while (position != std::string::npos) {
            // "$alt" is also the start of "$altim", which needs its argument and must be left for
            // the second pass. The similar pair "$winds" and "$wind" needs no such test, as
            // "$winds" is replaced here before "$wind" is looked for.
            const bool isAltim = row == kAlt && text.compare(position, 6, "$altim") == 0;
            if (!isAltim)
                text.replace(position, name.size(), GetVariableValue(row, ""));
            // At 0 the subtraction below would wrap round and start the search again from the end.
            if (position == 0)
                break;
            position = text.rfind(name, position - 1);
        }
    }
    // Pass 2: the first variable (in table order) still in the text, its last
    // occurrence, then again from the first row, since values may hold more.
    for (int replacements = 0;; ++replacements) {
        // Starting from the top each time lets a nested variable that stands earlier in the table
        // go first: in "$lc($metar(KJFK))" the report is fetched, then lower-cased.
        int row = 0;
        for (; row < kAliasVariableCount; ++row) {
            if (AliasVariableTable[row].takesArgument && text.find(AliasVariableTable[row].name) != std::string::npos)
                break;
        }
        if (row == kAliasVariableCount)
            break;
        // Tested only once another variable has been found, so a line that needs exactly the limit
        // passes without a message.
        if (replacements == kMaxVariableReplacements) {
            Display().ShowError("Too many variables in one line; the rest is left as typed.");
            break;
        }
        const std::string_view name = AliasVariableTable[row].name;
        const size_t position = text.rfind(name);
        const size_t open = text.find('(', position);
        const size_t close = text.find(')', position);
        if (open == std::string::npos || close == std::string::npos) {
            // The name has to go, or the search would find it again on the next round.
            text.replace(position, name.size(), "????");
            continue;
        }
        const std::string argument = close > open ? text.substr(open + 1, close - open - 1) : std::string();
        // Replaces the name through the closing parenthesis: for "$wind(KJFK)" at position 0,
        // close is 10 and 11 characters go.
        text.replace(position, close - position + 1, GetVariableValue(row, argument));
    }
    return text;
}

std::string PYMAliasParser::GetVariableValue(int row, const std::string& argument)
{
    const std::string& current = AliasCurrentAircraft();
    switch (row) {
    case kSquawk: {
        if (current.empty() || gAircraftDB == nullptr)
            return kNoData;
        int16_t code = gAircraftDB->GetAssignedSquawk(current);
        // An assigned code of 0 means none, so the reported one is used. Four digits keep leading
        // zeros: 421 reads "0421".
        if (code == 0)
            code = gAircraftDB->GetReportedSquawk(current);
        return Formatted("%04d", code);
    }
    case kArr: return current.empty() ? kNoData : OrNoData(PlanOf(current).destination);
    case kDep: return current.empty() ? kNoData : OrNoData(PlanOf(current).departure);
    case kCruise: {
        const std::string cruise = current.empty() ? std::string() : PlanOf(current).cruiseAltitude;
        return cruise.empty() ? kNoData : AltitudeText(cruise);
    }
    case kCalt: {
        const PYMAircraft* target = TargetOf(current);
        return target != nullptr ? AltitudeText(target->GetAltitude()) : kNoData;
    }
    case kCallsign: return SettingString("Callsign");
    case kCom1: return Megahertz(Tools().PrimaryFrequency());
    case kMyRealName: return SettingString("RealName");
    case kWinds: {
        const PYMAircraft* target = TargetOf(current);
        if (target == nullptr)
            return kUnknownWind;
        const FlightPlan plan = PlanOf(current);
        // A ground speed above 50 is taken as under way, so the destination's wind is given; at 50
        // or less it is the departure's.
        return StationWind(target->GetGroundSpeed() > 50 ? plan.destination : plan.departure);
    }
    case kMyRw:
    case kMyPvtRw: return {};
    case kMetar: return Tools().GetMetar(ToUpper(argument));
    case kAltim: return Tools().GetAltimeter(ToUpper(argument));
    case kWind: return StationWind(argument);
    case kRadioName: {
        if (gControllerDB == nullptr)
            return {};
        // Without an argument the name is for the user's own callsign and frequency, otherwise for
        // whoever holds the sector.
        if (argument.empty())
            return gControllerDB->ComputeRadioName(SettingString("Callsign"), Tools().PrimaryFrequency());
        std::string callsign;
        const PYMController* controller = ControllerOfSector(argument, callsign);
        return controller != nullptr ? gControllerDB->ComputeRadioName(callsign, controller->GetFrequency())
                                     : std::string();
    }
    case kFreq: {
        int32_t frequency = 0;
        if (argument.empty()) {
            frequency = Tools().PrimaryFrequency();
        } else {
            std::string callsign;
            const PYMController* controller = ControllerOfSector(argument, callsign);
            frequency = controller != nullptr ? controller->GetFrequency() : 0;
        }
        // 0 stands for no frequency, which includes a sector without a known holder, and gives an
        // empty text.
        return frequency != 0 ? Megahertz(frequency) : std::string();
    }
    case kTime: return UtcClock(WallSeconds());
    case kDist: {
        std::optional<AircraftAndPoint> where = LocateFromPoint(argument);
        if (!where)
            return kNoData;
        // The distance is in degrees, at 60 nautical miles each. The cast below drops the
        // fraction: 0.275 degrees is 16.5 miles and reads 16.
        const double miles = ScaledDistance(where->aircraft.x, where->aircraft.y, where->point.x, where->point.y,
                                            LongitudeScale()) *
                             60.0;
        return FormatInt(static_cast<int64_t>(miles));
    }
    case kBear: {
        std::optional<AircraftAndPoint> where = LocateFromPoint(argument);
        if (!where)
            return kNoData;
        // Measured from the point to the aircraft, so the word tells where the aircraft is as seen
        // from the point. With bearing 15 and variation 10 the heading is 25, "northeast".
        const double bearing = BearingBetween(where->point.x, where->point.y, where->aircraft.x, where->aircraft.y,
                                              /*useScale=*/true);
        return CompassWord(NormalizeHeading(bearing + Display().MainScopeMagneticVariation()));
    }
    case kOclock: {
        std::optional<AircraftAndPoint> where = LocateFromPoint(argument);
        if (!where)
            return kNoData;
        // Here the direction runs from the aircraft to the point, less the aircraft's track.
        // Bearing 10 on track 350 gives -340, corrected to 20, which is "one o'clock".
        double angle = NormalizeHeading(BearingBetween(where->aircraft.x, where->aircraft.y, where->point.x,
                                                       where->point.y, /*useScale=*/false)) -
                       where->target->GetTrack();
        if (angle < 0.0)
            angle += 360.0;
        return ClockWord(angle);
    }
    case kAlt: {
        if (current.empty() || gAircraftDB == nullptr)
            return kNoData;
        const int32_t temporary = gAircraftDB->GetTemporaryAltitude(current);
        // The temporary altitude takes precedence over the cruise altitude in the plan.
        if (IsTemporaryAltitude(temporary))
            return AltitudeText(temporary);
        const std::string cruise = PlanOf(current).cruiseAltitude;
        return cruise.empty() ? kNoData : AltitudeText(cruise);
    }
    case kTemp: {
        const int32_t temporary =
            current.empty() || gAircraftDB == nullptr ? 0 : gAircraftDB->GetTemporaryAltitude(current);
        return IsTemporaryAltitude(temporary) ? AltitudeText(temporary) : kNoData;
    }
    // The argument is minutes from now: 15 adds 900 seconds. Widening to 64 bits first keeps the
    // product from overflowing.
    case kFtime: return UtcClock(WallSeconds() + int64_t{AtoI(argument)} * 60);
    case kUc: return ToUpper(argument);
    case kLc: return ToLower(argument);
    // Takes the display's selected aircraft, not AliasCurrentAircraft, which the other flight
    // variables use.
    case kAircraft: return OrNoData(Display().ASELCallsign());
    case kRoute: {
        if (current.empty())
            return kNoData;
        const FlightPlan plan = PlanOf(current);
        return plan.route.empty() ? kNoData : plan.RouteWithoutMark();
    }
    case kAtisCode: return "?";
    // The argument is a callsign, so this can ask about an aircraft other than the current one.
    case kType: return argument.empty() ? kNoData : OrNoData(PlanOf(ToUpper(argument)).typeCode);
    case kAtcCallsign: {
        if (argument.empty() || gControllerDB == nullptr)
            return kNoData;
        return OrNoData(gControllerDB->FindCallsignBySectorId(argument));
    }
    default: return {};
    }
}
