#include "scope/targets/TAAATSTrackLabel.h"

#include <cstdlib>

#include "scope/targets/TerminalRadarRules.h"
#include "util/Text.h"

namespace taaats {

namespace {

// The box colour is read only with hasBox; the frame colour matters only to the full label of my
// own track.
struct Alert {
    const char* text = nullptr;  // null: no alert
    Rgb textColour;
    bool hasBox = false;
    Rgb boxColour;
    Rgb frameColour;
};

// A temporary altitude overrides the filed cruise level; 0 means that neither is known.
int ClearedLevel(const PYMTargetRecord& target)
{
    return target.temporaryAltitude > 0 ? target.temporaryAltitude : target.cruiseAltitude;
}

// My track has left its cleared level: it moved since the last report, lies
// more than 400 feet off and is further off than it was.
bool IsLevelBust(const PYMTargetRecord& target)
{
    int cleared = ClearedLevel(target);
    if (!target.trackedByMe || cleared <= 0)
        return false;
    // Cleared to 10000, a move from 10300 to 10500 is a bust: 200 feet moved, 500 off now, 300
    // before. Going back from 10500 to 10450 is none, since the gap shrinks, and so a normal climb
    // toward a new level stays quiet.
    const int64_t offNow = AltitudeGap(target.altitude, cleared);
    const int64_t offBefore = AltitudeGap(target.previousAltitude, cleared);
    return AltitudeGap(target.altitude, target.previousAltitude) > 30 && offNow > 400 && offNow > offBefore;
}

// The first match wins, so the order is the priority: a coasting track in conflict shows CSTA, not
// STCA. A conflict on a track that is not mine falls through to the code checks.
Alert AlertOf(const PYMTargetRecord& target)
{
    if (target.coasting)
        return {"CSTA", kYellow, false, {}, kYellow};
    if (target.inConflict && target.trackedByMe)
        return {"STCA", kYellow, true, kRed, kYellow};
    if (target.squawk == kEmergencyCode)
        return {"EMRG", kRed, true, kYellow, kRed};
    if (target.squawk == kHijackCode)
        return {"HIJK", kRed, true, kYellow, kRed};
    if (target.squawk == kRadioFailureCode)
        return {"RDOF", kRed, true, kYellow, kYellow};
    if (IsLevelBust(target))
        return {"CLAM", kYellow, false, {}, kYellow};
    return {};
}

// The code does not tell who the flight is: a code other than the assigned
// one (an emergency code excepted), a VFR code, 0100 or 2000.
bool WantsShortLabel(const PYMTargetRecord& target, TargetSettings& settings)
{
    if (target.seeAll)
        return false;
    // Without an assigned code there is nothing to differ from. An emergency code passes this test
    // but still meets the one below.
    if (target.assignedSquawk != 0 && target.assignedSquawk != target.squawk && !IsEmergencyCode(target.squawk))
        return true;
    // Codes are octal digits read as a decimal number, so 0100 is compared as 100; a literal 0100
    // would be 64 in C++.
    return settings.IsVFRCode(target.squawk) || target.squawk == 100 || target.squawk == 2000;
}

void AddBox(TargetDrawList& list, Rgb colour, double depth, int left, int bottom, int right, int top)
{
    list.BeginShape(TargetPrimitive::Quads, colour);
    list.Vertex(left, bottom, depth);
    list.Vertex(right, bottom, depth);
    list.Vertex(right, top, depth);
    list.Vertex(left, top, depth);
}

// Must run once per refilled record: the result "L" for "S" would turn into "M" on a second pass,
// and AddFullLabel stores the result in the record.
std::string WakeCategory(const std::string& weightClass)
{
    if (weightClass == "S")
        return "L";
    if (weightClass == "S+" || weightClass == "L")
        return "M";
    return weightClass;
}

// Expects upper case. The length test comes first so that an empty suffix is never indexed.
bool IsRvsmEquipped(const std::string& equipment)
{
    return equipment.size() == 1 && std::string_view("JKLQW").find(equipment[0]) != std::string_view::npos;
}

const char* Trend(const PYMTargetRecord& target)
{
    // Below 40 knots a blank stands in for the arrow, which keeps the columns of the level line in
    // place.
    if (target.groundSpeed < 40)
        return " ";
    switch (TrendOf(target)) {
    case AltitudeTrend::Climbing: return "^";
    case AltitudeTrend::Descending: return "v";
    case AltitudeTrend::Level: break;
    }
    return ">";
}

const char* VoiceMark(int32_t voiceType)
{
    switch (voiceType) {
    case 1: return "T";
    case 2: return "R";
    case 3: return "";
    default: return "?";
    }
}

TagRect LabelRect(WindowPoint point0, WindowPoint origin, int width, int lines)
{
    return TagRectAt(point0, origin, width, 8 * lines);
}

TrackLabel AddShortLabel(TargetDrawList& list, const PYMTargetRecord& target, const Alert& alert,
                         WindowPoint point0, WindowPoint origin, int direction, Rgb colour)
{
    // On the left the short label is narrower, so it moves toward the target.
    if (direction == 1 || direction == 4 || direction == 7)
        origin.x += 40;
    // Taken after the shift above, which changed the local origin, so texts and click rectangle
    // move together.
    const int x = point0.x + origin.x;
    const int y = point0.y + origin.y;
    int lines = 2;
    int width = 4;
    // The alert adds a third line and widens the rectangle from 4 to 7 characters of 7 pixels:
    // three blanks end at 21, four letters at 49, which are the box's edges.
    if (alert.text != nullptr) {
        lines = 3;
        width = 7;
        list.Text(alert.textColour, kTagFont, x, y + 24, kLabelDepth,
                  FormatTagLine(kLabelLineLength, "   %s", alert.text));
        if (alert.hasBox)
            AddBox(list, alert.boxColour, kBoxDepth, x + 21, y + 22, x + 49, y + 34);
    }
    // Padding keeps leading zeros: code 100 reads "0100", and 4500 feet reads "045".
    list.Text(colour, kTagFont, x, y + 12, kLabelDepth, FormatTagLine(kLabelLineLength, "%04d", target.squawk));
    list.Text(colour, kTagFont, x, y, kLabelDepth, FormatTagLine(kLabelLineLength, "%03d", target.altitude / 100));
    return {LabelRect(point0, origin, 7 * width, lines), false};
}

TrackLabel AddFullLabel(TargetDrawList& list, PYMTargetRecord& target, const TargetBuildContext& context,
                        const Alert& alert, WindowPoint point0, WindowPoint origin, Rgb colour)
{
    // The record carries the destination when no scratchpad was entered, so an equal text is no
    // entry. This is compared before the cut to 5 characters below, which could make a longer text
    // look different.
    const bool scratchpadEntry = !target.scratchpad.empty() && target.scratchpad != target.destination;
    const bool onRequestList = context.IsRequested(target.callsign);
    const int cleared = ClearedLevel(target);
    // Scratchpad and alert share the top line and add one line between them; with the extended
    // line the count reaches 4.
    int lines = 2 + (scratchpadEntry || alert.text != nullptr ? 1 : 0) + (target.extendedDataBlock ? 1 : 0);

    if (scratchpadEntry && target.scratchpad.size() > 5)
        target.scratchpad.resize(5);
    target.weightClass = WakeCategory(target.weightClass);
    // Has to precede IsRvsmEquipped, whose letters are capitals only.
    target.tagAircraftType = ToUpper(target.tagAircraftType);
    const char* ruleMark = target.vfr ? "V" : IsRvsmEquipped(target.tagAircraftType) ? " " : "X";
    // A flight without RVSM equipment, or a VFR one, at RVSM levels.
    const bool ruleMarkWarns = ruleMark[0] != ' ' && (cleared >= 29000 || target.altitude >= 29000);

    const int x = point0.x + origin.x;
    const int y = point0.y + origin.y;

    // The top line: request mark, scratchpad, alert.
    if (onRequestList)
        list.Text(kWhite, kTagFont, x, y + 24, kLabelDepth, "C");
    if (scratchpadEntry)
        list.Text(colour, kTagFont, x, y + 24, kLabelDepth,
                  FormatTagLine(kLabelLineLength, " %s", target.scratchpad.c_str()));
    if (alert.text != nullptr) {
        if (alert.hasBox)
            AddBox(list, alert.boxColour, kLabelDepth, x + 49, y + 22, x + 77, y + 34);
        list.Text(alert.textColour, kTagFont, x + 49, y + 24, kLabelDepth, alert.text);
    }

    std::string callsignLine =
        FormatTagLine(kLabelLineLength, "%s %s", target.callsign.c_str(), target.weightClass.c_str());
    // The null test guards the string_view, which may not be made from null; comparing through it
    // compares the text, not the pointers.
    const bool conflict = alert.text != nullptr && std::string_view(alert.text) == "STCA";
    // The box follows the text length, 6 pixels a character plus 1: a line of 10 characters gets
    // 61.
    if (conflict)
        AddBox(list, kRed, kBoxDepth, x, y + 10, x + 6 * static_cast<int>(callsignLine.size()) + 1, y + 22);
    list.Text(conflict ? kYellow : colour, kTagFont, x, y + 12, kLabelDepth, callsignLine);

    // At 35000 feet, climbing to 37000 at 458 knots, this reads "350^370 45"; the divisions drop
    // the remainder.
    list.Text(colour, kTagFont, x, y, kLabelDepth,
              FormatTagLine(kLabelLineLength, "%03d%s%03d %02d", target.altitude / 100, Trend(target), cleared / 100,
                            target.groundSpeed / 10));
    if (ruleMark[0] != ' ')
        list.Text(ruleMarkWarns ? kAmber : colour, kTagFont, x + 49, y, kLabelDepth, ruleMark);

    if (target.extendedDataBlock)
        list.Text(colour, kTagFont, x, y - 12, kLabelDepth,
                  FormatTagLine(kLabelLineLength, "%s %s %s", target.destination.c_str(), target.typeCode.c_str(),
                                VoiceMark(target.voiceType)));

    // The frame has one fixed size, reaching down to y - 15 so that it also encloses the extended
    // line at y - 12.
    if (target.trackedByMe && alert.text != nullptr) {
        list.BeginShape(TargetPrimitive::LineLoop, alert.frameColour);
        list.Vertex(x - 2, y - 15, kBoxDepth);
        list.Vertex(x + 77, y - 15, kBoxDepth);
        list.Vertex(x + 77, y + 34, kBoxDepth);
        list.Vertex(x - 2, y + 34, kBoxDepth);
    }
    return {LabelRect(point0, origin, 77, lines), true};
}

}  // namespace

// Needs context.settings to be set. The direction matters only to the short label, which leaves
// the record unchanged.
TrackLabel AddTrackLabel(TargetDrawList& list, PYMTargetRecord& target, const TargetBuildContext& context,
                         WindowPoint point0, WindowPoint origin, int direction, Rgb colour)
{
    Alert alert = AlertOf(target);
    if (WantsShortLabel(target, *context.settings))
        return AddShortLabel(list, target, alert, point0, origin, direction, colour);
    return AddFullLabel(list, target, context, alert, point0, origin, colour);
}

}  // namespace taaats
