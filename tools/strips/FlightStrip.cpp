/*
 * Turns a strip and the host's facts about its flight into draw items, and answers later mouse
 * hits from the boxes recorded by that same layout. Draw therefore has to run before HitPart can
 * find anything useful, and again whenever the strip moves. An aircraft strip fetches its facts in
 * CurrentFacts, picks a background, then cuts and wraps its texts to the fields; a separator
 * centres one label. Draw also changes the strip: it stores the bounds, the annotation boxes, and
 * the facts or label it last saw.
 */
#include "tools/strips/FlightStrip.h"

#include <algorithm>
#include <cstdio>

#include "tools/strips/StripBayHost.h"
#include "util/Text.h"

namespace {

constexpr StripColor kSelectionRed{255, 0, 0};

std::string Printf3(int value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%03d", value);
    return text;
}

// "%03d%4c": the target number and the rules letter right-aligned in four
// places; a rules value of 0 ends the text there, as a C string would.
std::string TargetNumberAndRules(int number, int rules)
{
    // Three digits, three blanks, then the letter: number 7 with rules 'I' gives "007   I".
    std::string text = Printf3(number) + "   ";
    if (rules != 0)
        text += static_cast<char>(rules);
    return text;
}

// The decimal number at the start of the text, in hundreds of feet.
std::string FlightLevelText(const std::string& altitude)
{
    // A text that does not start with a digit leaves 0 and shows as "000", so "FL350" does, while
    // "35000" shows as "350".
    int feet = 0;
    if (!altitude.empty() && altitude[0] >= '0' && altitude[0] <= '9')
        feet = AtoI(altitude);
    return Printf3(feet / 100);
}

std::string BackgroundKey(const FlightPlan& plan, StripBayHost& host)
{
    // The order decides, as a plan can fit several cases: a local flight wins over its rules,
    // non-IFR rules win over the fields, and arrival wins over departure. Two empty fields are not
    // taken as a local flight.
    if (!plan.departure.empty() && plan.destination == plan.departure)
        return "ColorStripLocal";
    if (plan.flightRules != 'I')
        return "ColorStripVFR";
    if (host.IsArrivalField(plan.destination))
        return "ColorStripArrivals";
    if (host.IsDepartureField(plan.departure))
        return "ColorStripDepartures";
    return "ColorStripOverflights";
}

// The third route line when the route goes on: its last word gives way to " ...".
std::string EndWithEllipsis(std::string line)
{
    size_t space = line.rfind(' ');
    if (space != std::string::npos)
        return line.substr(0, space) + " ...";
    // The dots add or replace four characters, so a line without a space stays within the 39 that
    // 274 pixels hold at 7 each: 34 characters grow to 38, and 39 keep their first 35 plus the
    // dots.
    if (line.size() < 35)
        return line + " ...";
    return line.substr(0, line.size() - 4) + " ...";
}

StripDrawItem Text(int x, int y, int z, StripFont font, StripColor color, std::string text)
{
    StripDrawItem item;
    item.kind = StripDrawItem::Kind::Text;
    item.color = color;
    item.z = z;
    item.points = {{x, y}};
    item.font = font;
    item.text = std::move(text);
    return item;
}

// The text as far as it fits into width pixels of the strip font: a field's
// text stops at the field's edge instead of running over its neighbour.
std::string FitToWidth(const StripTextMeasure& measure, std::string text, int width)
{
    // Measured anew after each character dropped from the end; a width too small for anything ends
    // with an empty text.
    while (!text.empty() && measure.TextWidth(StripFont::Strip, text) > width)
        text.pop_back();
    return text;
}

StripDrawItem Rect(const StripBox& box, int z, StripColor color)
{
    return {StripDrawItem::Kind::FilledRect, color, z, {{box.left, box.bottom}, {box.right, box.top}}, {}, {}};
}

}  // namespace

std::string PYMFlightStrip::GetAnnotation(int index) const
{
    if (index < 0 || index >= static_cast<int>(annotations.size()))
        return {};
    return annotations[static_cast<size_t>(index)];
}

void PYMFlightStrip::SetAnnotation(int index, const std::string& text)
{
    if (index < 0 || index >= static_cast<int>(annotations.size()))
        return;
    annotations[static_cast<size_t>(index)] = text;
}

void PYMFlightStrip::SetAnnotations(const std::vector<std::string>& texts)
{
    for (size_t k = 0; k < texts.size() && k < annotations.size(); ++k)
        annotations[k] = texts[k];
}

int PYMFlightStrip::HitPart(int x, int y, int& annotationIndex) const
{
    // annotationIndex is written only when the result is 2; otherwise the caller's value stays.
    // The boxes are those of the last Draw, and all zero before the first one.
    if (!bounds.Contains(x, y))
        return 0;
    for (size_t k = 0; k < annotationBoxes.size(); ++k) {
        if (annotationBoxes[k].Contains(x, y)) {
            annotationIndex = static_cast<int>(k);
            return 2;
        }
    }
    return 1;
}

void PYMFlightStrip::RecordBounds(int x, int y)
{
    // The order is left, top, right, bottom. Row 2 is laid out at y 128 and ends at 191, one pixel
    // short of the next row at 192, so neighbouring strips share no edge.
    bounds = {x, y + kStripHeight, x + kStripWidth, y};
}

void PYMFlightStrip::AddOutline(int z, StripDrawList& out) const
{
    out.push_back({StripDrawItem::Kind::LineLoop, outlineColor, z,
                   {{bounds.right, bounds.top}, {bounds.left, bounds.top}, {bounds.left, bounds.bottom},
                    {bounds.right, bounds.bottom}},
                   {}, {}});
}

PYMFlightStripPYM::PYMFlightStripPYM(const std::string& text)
{
    // Upper case here lets StripBay find the strip by comparing with an upper-cased callsign.
    callsign = ToUpper(text);
    type = FlightStripType::Aircraft;
    selectionColor = kSelectionRed;
    // Boxes and texts have the same count, so an index from HitPart is valid for the annotations
    // too.
    annotationBoxes.resize(kAircraftAnnotationCount);
    annotations.resize(kAircraftAnnotationCount);
}

std::unique_ptr<PYMFlightStrip> PYMFlightStripPYM::Clone() const
{
    // Built anew rather than copied, so the bounds and boxes start at zero and are filled by the
    // copy's own first Draw.
    auto copy = std::make_unique<PYMFlightStripPYM>(callsign);
    copy->SetAnnotations(annotations);
    copy->lastKnown = lastKnown;
    return copy;
}

PYMFlightStripPYM::FlightFacts PYMFlightStripPYM::CurrentFacts(StripBayHost& host)
{
    // Without a plan in the host the remembered facts win. A strip that never saw a plan has none,
    // so it shows the host's present answers, which are not remembered; the first filed plan then
    // starts the memory.
    if (!host.HasFiledFlightPlan(callsign) && lastKnown.has_value())
        return *lastKnown;
    FlightFacts facts{host.GetFlightPlan(callsign), host.GetTargetNumber(callsign), host.GetAssignedSquawk(callsign),
                      host.GetTemporaryAltitude(callsign), host.GetScratchpad(callsign)};
    if (host.HasFiledFlightPlan(callsign))
        lastKnown = facts;
    return facts;
}

void PYMFlightStripPYM::Draw(int x, int y, int z, const StripDrawContext& context, StripDrawList& out)
{
    StripBayHost& host = context.host;
    const FlightFacts facts = CurrentFacts(host);
    const FlightPlan& plan = facts.plan;
    const StripColor background = StripColorOf(host.GetColor(BackgroundKey(plan, host)));

    RecordBounds(x, y);
    // Three columns of boxes; rows from the top: 0-2, 3-5, 6-8.
    const int columnLeft[3] = {x + 452, x + 485, x + 518};
    const int rowBottom[3] = {y + 43, y + 23, y + 1};
    const int rowTop[3] = {y + 62, y + 41, y + 20};
    // Box 4 is column 1, row 1: from (x + 485, y + 23) to (x + 516, y + 41).
    for (int k = 0; k < kAircraftAnnotationCount; ++k)
        annotationBoxes[static_cast<size_t>(k)] = {columnLeft[k % 3], rowTop[k / 3], columnLeft[k % 3] + 31, rowBottom[k / 3]};

    out.push_back(Rect(bounds, z, background));
    AddOutline(z + 1, out);
    StripDrawItem grid{StripDrawItem::Kind::Lines, outlineColor, z + 1, {}, {}, {}};
    // Points are taken in pairs, two for a line, so they must be added two at a time.
    for (int lineX : {69, 118, 167, 451, 484, 517}) {
        grid.points.push_back({x + lineX, y});
        grid.points.push_back({x + lineX, y + kStripHeight});
    }
    for (int lineY : {21, 42}) {
        grid.points.push_back({x + 69, y + lineY});
        grid.points.push_back({x + 118, y + lineY});
        grid.points.push_back({x + 451, y + lineY});
        grid.points.push_back({x + kStripWidth, y + lineY});
    }
    out.push_back(std::move(grid));

    const int textZ = z + 1;
    // Each field ends before the line that closes it on the right.
    auto text = [&](int dx, int dy, int fieldRight, std::string content) {
        out.push_back(Text(x + dx, y + dy, textZ, StripFont::Strip, textColor,
                           FitToWidth(context.measure, std::move(content), fieldRight - 1 - dx)));
    };
    const std::string cruise = FlightLevelText(plan.cruiseAltitude);
    const int temporary = facts.temporaryAltitude;
    char squawk[32];
    std::snprintf(squawk, sizeof squawk, "%04d", facts.assignedSquawk);
    text(5, 49, 69, callsign);
    text(5, 28, 69, plan.aircraftType);
    text(5, 7, 69, TargetNumberAndRules(facts.targetNumber, plan.flightRules));
    text(80, 49, 118, squawk);
    // A temporary altitude of 0 means none, and the cruise level then shows in both rows; 12000
    // feet shows as "120".
    text(84, 28, 118, temporary != 0 ? Printf3(temporary / 100) : cruise);
    text(84, 7, 118, cruise);
    text(129, 49, 167, plan.departure);
    text(129, 35, 167, plan.destination);
    text(129, 21, 167, plan.alternate);
    text(129, 7, 167, facts.scratchpad);

    // The route has room for three lines, at heights 49, 37 and 25. The dots go on the third only
    // when a fourth exists, so a route that just fits stays whole.
    std::vector<std::string> routeLines = WrapText(plan.RouteWithoutMark(), 7, 274);
    if (routeLines.size() > 3)
        routeLines[2] = EndWithEllipsis(routeLines[2]);
    for (size_t i = 0; i < routeLines.size() && i < 3; ++i)
        text(171, 49 - 12 * static_cast<int>(i), 451, routeLines[i]);
    std::vector<std::string> remarkLines = WrapText(plan.remarks, 7, 274);
    if (!remarkLines.empty()) {
        std::string first = remarkLines[0];
        // Just the first remark line has room. Its last word gives way to the dots when more
        // follows; a line without a space is shown as it is.
        size_t space = first.rfind(' ');
        if (remarkLines.size() > 1 && space != std::string::npos)
            first = first.substr(0, space) + " ...";
        text(171, 7, 451, first);
    }

    for (size_t k = 0; k < annotations.size() && k < annotationBoxes.size(); ++k) {
        if (annotations[k].empty())
            continue;
        const StripBox& box = annotationBoxes[k];
        const std::string note = FitToWidth(context.measure, annotations[k], box.right - box.left - 2);
        // Up to three characters are centred, longer notes start at the left edge. The count is
        // taken after the cut, so a wide note cut to three characters is centred too. In a box 31
        // wide, a text of 15 pixels starts 8 from the left.
        int left = box.left + 2;
        if (note.size() <= 3)
            left = box.left + (box.right - box.left - context.measure.TextWidth(StripFont::Strip, note)) / 2;
        out.push_back(Text(left, box.bottom + 6, textZ, StripFont::Strip, textColor, note));
    }

    if (host.GetASELCallsign() == callsign) {
        const StripBox& b = bounds;
        // One loop of eight points runs round the bounds and then one pixel further in, which
        // gives a frame two pixels thick.
        out.push_back({StripDrawItem::Kind::LineLoop, selectionColor, z + 1,
                       {{b.right, b.top},
                        {b.left, b.top},
                        {b.left, b.bottom},
                        {b.right, b.bottom},
                        {b.right - 1, b.top - 1},
                        {b.left + 1, b.top - 1},
                        {b.left + 1, b.bottom + 1},
                        {b.right - 1, b.bottom + 1}},
                       {}, {}});
    }
}

PYMFlightStripSeparator::PYMFlightStripSeparator(const std::string& label)
{
    callsign = label;
    annotationBoxes.resize(1);
    annotations.push_back(label);
}

std::unique_ptr<PYMFlightStrip> PYMFlightStripSeparator::Clone() const
{
    return std::make_unique<PYMFlightStripSeparator>(callsign);
}

void PYMFlightStripSeparator::Draw(int x, int y, int z, const StripDrawContext& context, StripDrawList& out)
{
    // An edit changes annotation 0 alone; the callsign, which GetCallsign and Clone read, catches
    // up here.
    if (callsign != annotations[0])
        callsign = annotations[0];
    RecordBounds(x, y);
    out.push_back(Rect(bounds, z, StripColorOf(context.host.GetColor("ColorStripSeparators"))));
    AddOutline(z + 1, out);

    // Two blanks stand in for an empty label, so that its box keeps a width and can still be
    // clicked.
    const std::string label = callsign.empty() ? std::string("  ") : callsign;
    const int width = context.measure.TextWidth(StripFont::Label, label);
    const int height = context.measure.TextHeight(StripFont::Label);
    const int left = x + (kStripWidth - width) / 2;
    // With a label height of 15 the baseline is y + 24 + 6 = y + 30. The annotation box encloses
    // just the label, so the rest of the separator can be grabbed for a drag.
    const int baseline = y + (kStripHeight - height) / 2 + 6;
    annotationBoxes[0] = {left, baseline + height, left + width, baseline};
    out.push_back(Text(left, baseline, z + 1, StripFont::Label, textColor, label));
}

std::vector<std::string> WrapText(const std::string& text, int charWidth, int width)
{
    if (text.empty())
        return {};
    // One pass: each pair of spaces becomes one.
    std::string single;
    // A pair is skipped as a whole, so three spaces become two, not one.
    for (size_t i = 0; i < text.size(); ++i) {
        single += text[i];
        if (text[i] == ' ' && i + 1 < text.size() && text[i + 1] == ' ')
            ++i;
    }
    std::vector<std::string> words;
    SplitByChars(single, words, 0, " .");
    // A text that splits into no words comes back as its own single line, so a text that is not
    // empty gives at least one line.
    if (words.empty())
        return {single};
    // A character width of 0 would divide by zero, and a piece of 0 would never advance the
    // cutting loop; both are raised to 1.
    const int w = charWidth == 0 ? 1 : charWidth;
    const size_t piece = static_cast<size_t>(std::max(1, width / w));
    std::vector<std::string> cut;
    for (const std::string& word : words) {
        if (static_cast<int>(word.size()) * w <= width) {
            cut.push_back(word);
            continue;
        }
        // At 7 pixels in 274 a piece is 39 characters, so a word of 90 becomes 39, 39 and 12.
        for (size_t at = 0; at < word.size(); at += piece)
            cut.push_back(word.substr(at, piece));
    }
    std::vector<std::string> lines;
    std::string line = cut[0];
    for (size_t i = 1; i < cut.size(); ++i) {
        // The extra character is the joining space. After a line of 30 characters 64 pixels
        // remain: a word of 8 needs 63 and joins, a word of 9 needs 70 and starts a new line.
        if (width - static_cast<int>(line.size()) * w >= (static_cast<int>(cut[i].size()) + 1) * w) {
            line += ' ';
            line += cut[i];
        } else {
            lines.push_back(line);
            line = cut[i];
        }
    }
    lines.push_back(line);
    return lines;
}
